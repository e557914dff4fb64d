// Loading an old Access database into the SQLite staging copy: an .mdb written by the test writer
// from the generated shop's first 100,000 orders and their lines is read through libmdb and loaded
// whole (BM_AccessLoad), against inserting the same rows into the same kind of SQLite file from memory
// in one transaction (BM_MemoryInsert). Both report rows per second.

#include "support/RatioMain.h"

#include "gen/BenchData.h"
#include "support/mdbwriter/MdbWriter.h"

#include "core/db/Database.h"
#include "platform/access/AccessSource.h"
#include "platform/access/AccessStaging.h"
#include "platform/access/JetRewriter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using MdbWriter::Type;

struct TableData {
    QString name;
    QList<MdbWriter::Column> columns;
    std::vector<QVariantList> rows;
};

// Built once by TheShop and shared by both benchmarks. It owns the temporary directory that holds
// the copied database and the written .mdb. It keeps every row in memory so that BM_MemoryInsert
// can reuse them. rows is the order count plus the line count, and it drives the rows-per-second
// figure.
struct Shop {
    QTemporaryDir dir;
    QString mdb;
    std::vector<TableData> tables;
    qint64 rows = 0;

    // The steps run in order: copy the generated database, read the orders, read only the lines of
    // those orders, then write the .mdb. Any failure ends the process through qFatal.
    Shop() {
        const QString fdb = Bench::CopyGeneratedDatabase(dir);
        if (fdb.isEmpty())
            qFatal("cannot copy the bench data");
        Db::Database db;
        QString error;
        if (!db.open(Db::ParseLocation(fdb), {}, &error))
            qFatal("cannot open the bench data: %s", qPrintable(error));
        // Money read as whole ten-thousandths, as the currency type keeps it.
        tables.push_back({QStringLiteral("Order"),
                          {{"ORDERID", Type::Counter},
                           {"ORDERNO", Type::Long},
                           {"SDATE", Type::Date},
                           {"EDATE", Type::Date},
                           {"STATUS", Type::Long},
                           {"SUBTOTAL", Type::Money},
                           {"TOTAL", Type::Money},
                           {"TAX", Type::Money},
                           {"DISCOUNT", Type::Money},
                           {"DISC_PERC", Type::Single},
                           {"ISTAXFREE", Type::Bool},
                           {"ADDRESS", Type::Text, 250},
                           {"WORKSTATIONID", Type::Long},
                           {"WORKERID", Type::Long},
                           {"TABLEID", Type::Long}},
                          {}});
        // Money is scaled to ten-thousandths and cast to bigint, so a subtotal of 12.34 arrives as
        // 123400 and read() keeps it through toLongLong. The select lists columns in the same
        // order as the column list above.
        read(db,
             QStringLiteral("select first 100000 orderid, orderno, sdate, edate, status, "
                            "cast(subtotal * 10000 as bigint), cast(total * 10000 as bigint), "
                            "cast(tax * 10000 as bigint), cast(discount * 10000 as bigint), disc_perc, "
                            "istaxfree, address, workstationid, workerid, tableid from sorder order by orderid"),
             &tables.back());
        // The orders are sorted by orderid, so the last row holds the highest id. It is 0 when no
        // order was read. The line select uses it to keep only lines of loaded orders.
        const qint64 lastOrder = tables.back().rows.empty() ? 0 : tables.back().rows.back()[0].toLongLong();
        tables.push_back({QStringLiteral("MenuItem"),
                          {{"MENUITEMID", Type::Counter},
                           {"ORDERID", Type::Long},
                           {"ITEMID", Type::Long},
                           {"QTY", Type::Single},
                           {"PRICE", Type::Money},
                           {"COST", Type::Money},
                           {"STATUS", Type::Long},
                           {"ADDTIME", Type::Date},
                           {"NOTES", Type::Memo}},
                          {}});
        // Notes are cast to varchar(200) so they come back as a string value, which read() stores
        // with toString for the Memo column.
        read(db,
             QStringLiteral("select menuitemid, orderid, itemid, qty, cast(price * 10000 as bigint), "
                            "cast(cost * 10000 as bigint), status, addtime, cast(notes as varchar(200)) "
                            "from menuitem where orderid <= %1 order by menuitemid")
                 .arg(lastOrder),
             &tables.back());
        // ok is chained with &&, so after the first failed call no later beginTable or addRow
        // runs. finish is called only while ok still holds.
        mdb = dir.filePath(QStringLiteral("shop.mdb"));
        MdbWriter::Writer w;
        bool ok = w.open(mdb);
        for (const TableData& t : tables) {
            ok = ok && w.beginTable(t.name, t.columns);
            for (const QVariantList& r : t.rows)
                ok = ok && w.addRow(r);
            rows += qint64(t.rows.size());
        }
        if (!ok || !w.finish())
            qFatal("cannot write the Access file: %s", qPrintable(w.errorString()));
        // tables[0] is the orders and tables[1] the lines, because that is the order in which they
        // were pushed.
        std::fprintf(stderr, "access load: %lld orders, %lld lines\n", qlonglong(tables[0].rows.size()),
                     qlonglong(tables[1].rows.size()));
    }

    // Converts each value by the type of its target column, taken by position, so the select must
    // list exactly the columns of t, in the same order. A null Bool becomes false, and any other
    // null stays a null QVariant. A Bool is true only when its text is "1". Counter and Long fall
    // through to toInt.
    static void read(Db::Database& db, const QString& sql, TableData* t) {
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            qFatal("cannot read the bench data: %s", qPrintable(q.lastError().text()));
        const int n = int(t->columns.size());
        while (q.next()) {
            QVariantList r;
            r.reserve(n);
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                const Type type = t->columns[i].type;
                if (v.isNull())
                    r.append(type == Type::Bool ? QVariant(false) : QVariant());
                else if (type == Type::Money)
                    r.append(v.toLongLong());
                else if (type == Type::Bool)
                    r.append(v.toString() == QLatin1String("1"));
                else if (type == Type::Date)
                    r.append(v.toDateTime());
                else if (type == Type::Text || type == Type::Memo)
                    r.append(v.toString());
                else if (type == Type::Single)
                    r.append(v.toDouble());
                else
                    r.append(v.toInt());
            }
            t->rows.push_back(std::move(r));
        }
    }
};

// The function-local static builds the shop on its first call. That call comes before the timed
// loop of whichever benchmark runs first, so the build is never timed.
Shop& TheShop() {
    static Shop shop;
    return shop;
}

// Each iteration opens the .mdb, creates a new staging database and loads every table into it. The
// source and staging objects are destroyed at the end of each iteration, inside the timing.
void BM_AccessLoad(benchmark::State& state) {
    Shop& shop = TheShop();
    for (auto _ : state) {
        Access::AccessSource src;
        Access::AccessStaging staging;
        QString error;
        // The calls short-circuit, so error holds the message of the first step that failed, and
        // the loop stops.
        if (!src.Open(shop.mdb, QString(), &error) || !staging.Create(&error) || !staging.Load(src, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    // For example, 3 iterations of 100,000 orders plus their lines report three times that row
    // count.
    state.SetItemsProcessed(state.iterations() * shop.rows);
}
BENCHMARK(BM_AccessLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Maps a writer column type to the staging column type through StagingType. Only Counter passes
// true as the third argument. Text keeps its declared size, and Memo, like any type not listed,
// falls to "memo".
QString TypeOf(const MdbWriter::Column& c) {
    switch (c.type) {
    case Type::Counter: return Access::StagingType(QStringLiteral("counter"), 0, true);
    case Type::Long: return Access::StagingType(QStringLiteral("integer"), 0, false);
    case Type::Date: return Access::StagingType(QStringLiteral("datetime"), 0, false);
    case Type::Money: return Access::StagingType(QStringLiteral("money"), 0, false);
    case Type::Single: return Access::StagingType(QStringLiteral("real"), 0, false);
    case Type::Bool: return Access::StagingType(QStringLiteral("bit"), 0, false);
    case Type::Text: return Access::StagingType(QStringLiteral("varchar"), c.size, false);
    default: return Access::StagingType(QStringLiteral("memo"), 0, false);
    }
}

// The same rows, already in memory, into the same staging file layout in one transaction.
void BM_MemoryInsert(benchmark::State& state) {
    // The whole build, from table creation to the last insert, runs in one transaction on the
    // staging connection.
    Shop& shop = TheShop();
    for (auto _ : state) {
        Access::AccessStaging staging;
        QString error;
        if (!staging.Create(&error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        QSqlDatabase db = staging.Database();
        db.transaction();
        for (const TableData& t : shop.tables) {
            QStringList defs, marks;
            for (const auto& c : t.columns) {
                defs << QStringLiteral("\"%1\" %2").arg(c.name, TypeOf(c));
                marks << QStringLiteral("?");
            }
            QSqlQuery q(db);
            // The result of the create is not checked here. If the create fails, the inserts that
            // follow fail and skip the benchmark.
            q.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.name, defs.join(QStringLiteral(", "))));
            QSqlQuery insert(db);
            // One statement is prepared per table and reused for every row. Values are bound by
            // position, one placeholder per column.
            insert.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(t.name, marks.join(QLatin1Char(','))));
            for (const QVariantList& r : t.rows) {
                for (int i = 0; i < r.size(); ++i)
                    insert.bindValue(i, Access::AccessStaging::StagingValue(r[i]));
                if (!insert.exec()) {
                    state.SkipWithError(qPrintable(insert.lastError().text()));
                    // The return ends the benchmark, so SetItemsProcessed is not reached for this
                    // run.
                    return;
                }
            }
        }
        db.commit();
    }
    state.SetItemsProcessed(state.iterations() * shop.rows);
}
BENCHMARK(BM_MemoryInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The QCoreApplication exists before any benchmark runs. RunWithRatios receives the pair
// BM_AccessLoad and BM_MemoryInsert with the factor 2.0.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return Bench::RunWithRatios(argc, argv,
                                {{QStringLiteral("BM_AccessLoad"), QStringLiteral("BM_MemoryInsert"), 2.0}});
}
