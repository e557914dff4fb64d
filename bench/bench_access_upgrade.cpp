// Upgrading an old Access database's staging copy from version 1 to 56: a version-1 .mdb written from
// the generated shop's first 20,000 orders and 60,000 lines (with its items, workers and pay options)
// is loaded once per iteration (not timed) and upgraded (BM_AccessUpgrade: the row procedures as
// prepared statements, one transaction per step), against the same steps with every row procedure
// done as one bulk statement (BM_BulkUpgrade).

#include "support/RatioMain.h"

#include "gen/BenchData.h"
#include "support/mdbwriter/MdbWriter.h"

#include "core/db/Database.h"
#include "core/state/Flavour.h"
#include "exchange/access/AccessDbUpgrader.h"
#include "platform/access/AccessSource.h"
#include "platform/access/AccessStaging.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

using MdbWriter::Type;

// Built once by TheShop. It writes a version-1 .mdb into its own temporary directory. orders
// counts the written order rows and is the items count of both benchmarks.
struct Shop {
    QTemporaryDir dir;
    QString mdb;
    qint64 orders = 0;

    Shop() {
        const QString fdb = Bench::CopyGeneratedDatabase(dir);
        if (fdb.isEmpty())
            qFatal("cannot copy the bench data");
        Db::Database db;
        QString error;
        if (!db.open(Db::ParseLocation(fdb), {}, &error))
            qFatal("cannot open the bench data: %s", qPrintable(error));
        // The tables are written in this order: Order, MenuItem, Item, Table, PayOption, Worker,
        // Country, State. Each beginTable closes the previous table, and its rows follow.
        mdb = dir.filePath(QStringLiteral("v1.mdb"));
        MdbWriter::Writer w;
        bool ok = w.open(mdb);
        // Orders: closed ones as version 1 kept them (status 1), every tenth a deposit order (2).
        ok = ok && w.beginTable(QStringLiteral("Order"), {{"ORDERID", Type::Counter},
                                                          {"SDATE", Type::Date},
                                                          {"EDATE", Type::Date},
                                                          {"STATUS", Type::Long},
                                                          {"SUBTOTAL", Type::Money},
                                                          {"TOTAL", Type::Money},
                                                          {"TAX", Type::Money},
                                                          {"TAX_PERC", Type::Single},
                                                          {"TIPS", Type::Money},
                                                          {"TIPS_PERC", Type::Long},
                                                          {"WORKERID", Type::Long},
                                                          {"PAYOPTIONID", Type::Long},
                                                          {"TABLEID", Type::Long},
                                                          {"PERSONS", Type::Long}});
        // The orders are read sorted by orderid, so after the loop this holds the highest id
        // written. The line select then keeps only lines of those orders.
        qint64 lastOrder = 0;
        each(db,
             QStringLiteral("select first 20000 orderid, sdate, edate, status, cast(subtotal * 10000 as bigint), "
                            "cast(total * 10000 as bigint), cast(tax * 10000 as bigint), tax_perc, workerid, "
                            "tableid from sorder order by orderid"),
             [&](const QSqlQuery& q) {
                 // A source status of 0 stays 0. Any other status becomes 2 when orderid is a
                 // multiple of 10, and 1 otherwise. For example, orderid 30 becomes 2 and orderid
                 // 31 becomes 1.
                 const int status = q.value(3).toInt() == 0 ? 0 : (q.value(0).toLongLong() % 10 == 0 ? 2 : 1);
                 lastOrder = q.value(0).toLongLong();
                 ++orders;
                 // The values follow the column order. A null EDATE stays null rather than being
                 // converted. TIPS is a qint64 zero for the Money column. PAYOPTIONID is 1 +
                 // orderid % 4, so it lies in 1..4, which matches the four pay options written
                 // below. PERSONS is always 1.
                 ok = ok && w.addRow({q.value(0).toInt(), q.value(1).toDateTime(),
                                      q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toDateTime()), status,
                                      q.value(4).toLongLong(), q.value(5).toLongLong(), q.value(6).toLongLong(),
                                      q.value(7).toDouble(), qint64(0), 0, q.value(8).toInt(),
                                      int(1 + q.value(0).toLongLong() % 4), q.value(9), 1});
             });
        ok = ok && w.beginTable(QStringLiteral("MenuItem"), {{"MENUITEMID", Type::Counter},
                                                             {"ORDERID", Type::Long},
                                                             {"ITEMID", Type::Long},
                                                             {"QTY", Type::Single},
                                                             {"STATUS", Type::Long}});
        // Collects every itemid used by a written line, so that the Item table gets only the items
        // the lines refer to.
        QSet<int> items;
        each(db,
             QStringLiteral("select first 60000 menuitemid, orderid, itemid, qty, status from menuitem "
                            "where orderid <= %1 order by menuitemid")
                 .arg(lastOrder),
             [&](const QSqlQuery& q) {
                 items.insert(q.value(2).toInt());
                 ok = ok && w.addRow({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toDouble(),
                                      q.value(4).toInt()});
             });
        ok = ok && w.beginTable(QStringLiteral("Item"), {{"ITEMID", Type::Counter},
                                                         {"NAME", Type::Text, 100},
                                                         {"PRICE", Type::Money},
                                                         {"NOTE", Type::Text, 150},
                                                         {"STATUS", Type::Long}});
        // Names are cut to 100 characters to fit the Text size of 100. NOTE is written as null.
        each(db, QStringLiteral("select itemid, name, cast(price * 10000 as bigint), status from item order by itemid"),
             [&](const QSqlQuery& q) {
                 if (items.contains(q.value(0).toInt()))
                     ok = ok && w.addRow({q.value(0).toInt(), q.value(1).toString().left(100), q.value(2).toLongLong(),
                                          QVariant(), q.value(3).toInt()});
             });
        // The Table table gets 40 rows, with ids 1..40 and codes T1..T40.
        ok = ok && w.beginTable(QStringLiteral("Table"), {{"TABLEID", Type::Counter}, {"CODE", Type::Text, 20}});
        for (int i = 1; i <= 40; ++i)
            ok = ok && w.addRow({i, QStringLiteral("T%1").arg(i)});
        ok = ok && w.beginTable(QStringLiteral("PayOption"), {{"PAYOPTIONID", Type::Counter}, {"NAME", Type::Text}});
        // The pre-increment gives the four pay options ids 1 to 4, in the listed order.
        int payOption = 0;
        for (const char* name : {"Cash", "Check", "Visa", "Bank Cheque"})
            ok = ok && w.addRow({++payOption, QString::fromLatin1(name)});
        ok = ok && w.beginTable(QStringLiteral("Worker"), {{"WORKERID", Type::Counter},
                                                           {"FNAME", Type::Text},
                                                           {"LNAME", Type::Text},
                                                           {"LOGIN", Type::Text},
                                                           {"ISADMIN", Type::Bool}});
        each(db, QStringLiteral("select workerid, fname, lname, login from worker order by workerid"),
             [&](const QSqlQuery& q) {
                 // Only the worker with id 1 is written with ISADMIN true.
                 ok = ok && w.addRow({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString(), q.value(0).toInt() == 1});
             });
        // Country and State are written with columns but no rows.
        ok = ok && w.beginTable(QStringLiteral("Country"), {{"COUNTRYID", Type::Long}, {"NAME", Type::Text}});
        ok = ok && w.beginTable(QStringLiteral("State"), {{"STATEID", Type::Long}, {"NAME", Type::Text}});
        if (!ok || !w.finish())
            qFatal("cannot write the Access file: %s", qPrintable(w.errorString()));
        std::fprintf(stderr, "access upgrade: %lld orders\n", qlonglong(orders));
    }

    // Runs a forward-only select and calls f once per row, in the select's order. A failed select
    // ends the process.
    template <typename F> static void each(Db::Database& db, const QString& sql, F f) {
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            qFatal("cannot read the bench data: %s", qPrintable(q.lastError().text()));
        while (q.next())
            f(q);
    }
};

Shop& TheShop() {
    static Shop shop;
    return shop;
}

// Opens the .mdb, creates a new staging database and loads it. The chain stops at the first
// failure, leaving that step's message in error.
bool LoadStaging(Access::AccessStaging* staging, QString* error) {
    Access::AccessSource src;
    return src.Open(TheShop().mdb, QString(), error) && staging->Create(error) && staging->Load(src, error);
}

// Each iteration loads a new staging copy while timing is paused, so only the upgrade is measured.
// The staging object is also destroyed while timing is paused. restaurant holds flavour 0 for the
// whole benchmark.
void BM_AccessUpgrade(benchmark::State& state) {
    POSUtils::ScopedFlavour restaurant(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto staging = std::make_unique<Access::AccessStaging>();
        QString error;
        if (!LoadStaging(staging.get(), &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.ResumeTiming();
        Access::TAccessDbUpgrader up(*staging);
        // The upgrade counts as failed when it returns false or when it collected any errors. Both
        // messages are joined into the skip text.
        if (!up.UpgradeDatabase(&error) || !up.CollectedErrors().isEmpty()) {
            state.SkipWithError(qPrintable(error + up.CollectedErrors()));
            break;
        }
        state.PauseTiming();
        staging.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TheShop().orders);
}
BENCHMARK(BM_AccessUpgrade)->Unit(benchmark::kMillisecond)->Iterations(3);

// What each row procedure does, as one statement over the whole table (staging SQL).
const std::map<Access::RowProcedure, QStringList>& BulkForms() {
    using P = Access::RowProcedure;
    // Each procedure maps to a list of statements run in order. EndDates joins the first ten
    // characters of sdate to the rest of edate. MostFrequentWorkstation gives null workstations
    // the most common one, or 1 if none is set. OrderDiscounts with disc_perc 10 and subtotal
    // 250000 sets discount 25000. DiscountsFromTotals with subtotal 1000, total 900, tax 50 and
    // the other taxes null sets discount 1000 − 900 + 50 = 150.
    static const std::map<P, QStringList> forms = {
        {P::EndDates,
         {"UPDATE \"Order\" SET edate=substr(sdate,1,10)||substr(edate,11) WHERE sdate IS NOT NULL AND edate IS "
          "NOT NULL"}},
        {P::MenuItemPrices,
         {"UPDATE MenuItem SET price=(SELECT price FROM Item WHERE Item.itemid=MenuItem.itemid) WHERE itemid IN "
          "(SELECT itemid FROM Item)"}},
        {P::ModifierPrices,
         {"UPDATE MenuMod SET price=(SELECT price FROM Modifier m WHERE m.modifierid=MenuMod.modifierid) WHERE "
          "modifierid IN (SELECT modifierid FROM Modifier)"}},
        {P::PaymentsFromOrders,
         {"INSERT INTO OrderPmnt(orderid,payoptionid,workerid,edate,paid,net,change,workstationid) SELECT orderid,"
          "payoptionid,workerid,edate,total,total,0,workstationid FROM \"Order\" WHERE status=1 ORDER BY orderid"}},
        {P::MostFrequentWorkstation,
         {"UPDATE \"Order\" SET workstationid=coalesce((SELECT workstationid FROM \"Order\" WHERE workstationid IS "
          "NOT NULL GROUP BY workstationid ORDER BY count(*) DESC LIMIT 1),1) WHERE workstationid IS NULL"}},
        {P::PaymentDrawers,
         {"UPDATE OrderPmnt SET (zdrawerid,zsiteid,status)=(SELECT o.zdrawerid,o.zsiteid,o.status FROM \"Order\" o "
          "WHERE o.orderid=OrderPmnt.orderid) WHERE orderid IN (SELECT orderid FROM \"Order\")"}},
        {P::ClosedPaymentDrawers,
         {"UPDATE OrderPmnt SET (zdrawerid,zsiteid,status)=(SELECT o.zdrawerid,o.zsiteid,o.status FROM \"Order\" o "
          "WHERE o.orderid=OrderPmnt.orderid) WHERE status<2 AND orderid IN (SELECT orderid FROM \"Order\" WHERE "
          "status=2)"}},
        {P::OrderDiscounts,
         {"UPDATE \"Order\" SET (discount,disc_perc)=(SELECT CAST(ROUND(d.disc_perc*\"Order\".subtotal*1.0/100) AS "
          "INTEGER),d.disc_perc FROM OrderDisc d WHERE d.orderdiscid=\"Order\".orderdiscid) WHERE discount=0 AND "
          "orderdiscid IN (SELECT orderdiscid FROM OrderDisc)"}},
        {P::DiscountsFromTotals,
         {"UPDATE \"Order\" SET discount=subtotal-total+ifnull(tax,0)+ifnull(tax2,0)+ifnull(tax3,0)+ifnull(tax4,0) "
          "WHERE discount=0 AND (((total>0) AND (total<subtotal)) OR ((total<0) AND (total>subtotal)))"}},
    };
    // The map is built on the first call and shared by every later call.
    return forms;
}

// Replays every upgrade statement for versions 2 to 56, one transaction per version. Each
// version's statements run in table order. Row procedures are replaced by their BulkForms
// statements, and at() throws if a procedure has no entry.
void BM_BulkUpgrade(benchmark::State& state) {
    POSUtils::ScopedFlavour restaurant(0);
    int count = 0;
    // The statement table and its count are fetched once, outside the timed loop.
    const Access::UpgradeStatement* all = Access::UpgradeStatements(&count);
    for (auto _ : state) {
        state.PauseTiming();
        auto staging = std::make_unique<Access::AccessStaging>();
        QString error;
        if (!LoadStaging(staging.get(), &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.ResumeTiming();
        for (int version = 2; version <= 56; ++version) {
            staging->Database().transaction();
            // Every version scans the whole statement table and runs only the statements whose
            // step equals that version.
            for (int i = 0; i < count; ++i) {
                const Access::UpgradeStatement& s = all[i];
                if (s.step != version)
                    continue;
                QString jet = QString::fromUtf8(s.jet);
                bool ok = true;
                if (s.kind == Access::StatementKind::Procedure) {
                    // The && chain stops later statements in the list after a failure, and error
                    // keeps that query's message.
                    for (const QString& sql : BulkForms().at(s.procedure)) {
                        QSqlQuery q(staging->Database());
                        ok = ok && q.exec(sql);
                        if (!ok)
                            error = q.lastError().text();
                    }
                } else if (s.kind == Access::StatementKind::Formatted) {
                    // The first "%d" becomes 1, and any remaining ones become 2. For example, "a
                    // %d b %d" turns into "a 1 b 2".
                    jet.replace(jet.indexOf(QLatin1String("%d")), 2, QStringLiteral("1"));
                    ok = staging->ExecJet(jet.replace(QStringLiteral("%d"), QStringLiteral("2")), {}, &error);
                } else if (s.kind == Access::StatementKind::Parameterised) {
                    // The one named parameter, btcolor, is bound to a fixed value.
                    ok = staging->ExecJet(jet, {{QStringLiteral("btcolor"), 12639424}}, &error);
                } else {
                    ok = staging->ExecJet(jet, {}, &error);
                }
                if (!ok) {
                    state.SkipWithError(qPrintable(error));
                    return;
                }
            }
            // The version row is updated from version 3 onward, and the result of that update is
            // not checked.
            if (version > 2)
                staging->ExecJet(QStringLiteral("UPDATE DbInfo SET val=\"%1\" WHERE param=\"version\"").arg(version),
                                 {}, &error);
            // Committing after each version gives one transaction per step, the same pattern as
            // the upgrader's run.
            staging->Database().commit();
        }
        state.PauseTiming();
        staging.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TheShop().orders);
}
BENCHMARK(BM_BulkUpgrade)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // The QCoreApplication exists before any benchmark runs. RunWithRatios receives the pair
    // BM_AccessUpgrade and BM_BulkUpgrade with the factor 3.0.
    QCoreApplication app(argc, argv);
    return Bench::RunWithRatios(argc, argv,
                                {{QStringLiteral("BM_AccessUpgrade"), QStringLiteral("BM_BulkUpgrade"), 3.0}});
}
