// The item import and the item picker's search:
// - importing a 10,000-line item file with cost and quantity (10,000 items, 10,000 stock movements, one
//   transaction) against the same inserts in plain SQL in one transaction;
// - the picker's search for a 3-letter text over 100,000 items (open, first rows read, as the window
//   shows them) against reading the first rows of all items by name.

#include "support/RatioMain.h"

#include "backoffice/inventory/InvChange.h"
#include "backoffice/items/ChooseItem.h"
#include "backoffice/items/DataImport.h"
#include "core/choose/CheckListItems.h"
#include "core/db/DataSet.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Lines per generated import file, and so items and stock movements per import round.
constexpr int kLines = 10000;
constexpr int kPickerItems = 100000;

// Stops the run with the path and the driver's error when the database will not open.
void openOrDie(Db::Database& db, const QString& path) {
    QString error;
    if (!db.open(Db::ParseLocation(path), {}, &error))
        qFatal("cannot open %s: %s", qPrintable(path), qPrintable(error));
}

// Copies the template database to a named file in the temporary directory and makes it
// owner-writable for the inserts.
QString copyTemplate(const QTemporaryDir& dir, const QString& name) {
    const QString path = QDir(dir.path()).filePath(name);
    if (!QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), path))
        qFatal("cannot copy the template database (VELMOR_TEMPLATE_DB)");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Names made of syllables, so a 3-letter text matches a share of them as real names would.
QString itemName(int i) {
    static const char* syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "be", "da", "fo", "gu"};
    QString name;
    // Takes four base-12 digits of i, lowest first. For i = 13: 13 % 12 = 1 gives "lo", then 1
    // gives "lo", then "ka", "ka", so the name is "lolokaka 13". The syllables repeat every 12⁴ =
    // 20736 items, and the number suffix keeps names distinct.
    for (int n = i, k = 0; k < 4; ++k, n /= 12)
        name += QLatin1String(syllables[n % 12]);
    return name + QLatin1Char(' ') + QString::number(i);
}

// Imports and the picker use separate copies, so the items added by imports never grow the table
// the picker searches.
struct Fixture {
    QTemporaryDir dir;
    Db::Database importDb;
    Db::Database pickerDb;
    int run = 0;

    Fixture() {
        Inventory::InstallStockEngine();
        openOrDie(importDb, copyTemplate(dir, QStringLiteral("import.fdb")));
        openOrDie(pickerDb, copyTemplate(dir, QStringLiteral("picker.fdb")));
        // All 100,000 picker items go in under one transaction, with barcodes counting up from
        // 4000000.
        Db::Transaction tx(pickerDb);
        Db::Statement insert(pickerDb,
                             QStringLiteral("insert into item (code, barcode, name, price, issaleitem, "
                                            "ispurchaseitem, isstockitem) values (?, ?, ?, 1, '1', '1', '0')"));
        for (int i = 0; i < kPickerItems; ++i)
            insert.exec({QStringLiteral("C%1").arg(i), QStringLiteral("%1").arg(4000000 + i), itemName(i)});
        tx.commit();
    }

    QString file() {
        ++run;
        QString text;
        text.reserve(kLines * 40);
        for (int i = 0; i < kLines; ++i)
            text += QStringLiteral("R%1-%2,\"Item %2, imported\",%3.50,1.25,%4\n")
                        .arg(run)
                        .arg(i)
                        .arg(i % 90 + 1)
                        .arg(i % 7 + 1);
        return text;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ImportItems(benchmark::State& state) {
    Fixture& f = fixture();
    TCheckBoxListItems cols;
    // Five columns, in the file's field order: code, name, price, cost and onhqty.
    for (const char* spec : {"code,string,20", "name,string,100", "price,float", "cost", "onhqty"})
        cols.AddItem(QLatin1String(spec), QLatin1String(spec), true);
    for (auto _ : state) {
        // Building the file is kept out of the timing.
        state.PauseTiming();
        const QString text = f.file();
        state.ResumeTiming();
        DataImport::TDataImporter importer(f.importDb, QStringLiteral("Item"), cols);
        QString error;
        // Write runs only if Load succeeded; either failure marks the benchmark with the error
        // text.
        if (!importer.Load(text, QLatin1Char(','), &error) || !importer.Write({}, &error))
            state.SkipWithError(qPrintable(error));
    }
}
// The number of rounds is fixed because every round adds 10,000 items and 10,000 movements for
// good.
BENCHMARK(BM_ImportItems)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainItemInserts(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Shares the run counter with file(), and the "P" prefix keeps these codes apart from the
        // importer's "R" codes.
        ++f.run;
        Db::Transaction tx(f.importDb);
        Db::Statement item(f.importDb,
                           QStringLiteral("INSERT INTO ITEM (CODE,NAME,PRICE) VALUES (?,?,?) RETURNING ITEMID"));
        Db::Statement move(f.importDb,
                           QStringLiteral("insert into InvChange (stocklocid, itemid, qty, avqty, changetypeid, "
                                          "orderitemid, sdate, cost) values (1, ?, ?, ?, 14, 0, ?, ?)"));
        for (int i = 0; i < kLines; ++i) {
            item.exec({QStringLiteral("P%1-%2").arg(f.run).arg(i), QStringLiteral("Item %1, imported").arg(i),
                       double(i % 90 + 1) + 0.5});
            // The new item's id is read from RETURNING, and finish() releases the result so the
            // statement can run again on the next line.
            item.query().next();
            const int id = item.query().value(0).toInt();
            item.query().finish();
            const double qty = i % 7 + 1;
            // The stock movement uses the id just returned, with the same quantity as qty and
            // avqty, as in the import file.
            move.exec({id, qty, qty, QDateTime::currentDateTime(), 1.25});
        }
        if (!tx.commit())
            state.SkipWithError("the inserts did not commit");
    }
}
BENCHMARK(BM_PlainItemInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

// In the generated names, "ruk" can only come from "ru" followed by "ka".
void BM_PickerSearch3Letters(benchmark::State& state) {
    Fixture& f = fixture();
    Db::DataSet items(f.pickerDb);
    for (auto _ : state) {
        ChooseItem::Search(items, 1, QStringLiteral("ruk"));
        benchmark::DoNotOptimize(items.fetchedCount());
    }
}
BENCHMARK(BM_PickerSearch3Letters)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PickerAllItems(benchmark::State& state) {
    Fixture& f = fixture();
    Db::DataSet items(f.pickerDb);
    for (auto _ : state) {
        // An empty text gives the unfiltered list, the baseline for the search above.
        ChooseItem::Search(items, 1, QString());
        benchmark::DoNotOptimize(items.fetchedCount());
    }
}
BENCHMARK(BM_PickerAllItems)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The import must stay within 4.0 times the plain inserts.
    return Bench::RunWithRatios(argc, argv,
                                {{QStringLiteral("BM_ImportItems"), QStringLiteral("BM_PlainItemInserts"), 4.0},
                                 {QStringLiteral("BM_PickerSearch3Letters"), QStringLiteral("BM_PickerAllItems"), 0}});
}
