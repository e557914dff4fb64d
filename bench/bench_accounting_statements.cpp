// The balance sheet and the profit and loss on the generated shop with a journal: a chart of 300
// accounts up to depth 4 in two currencies and 1,000,000 splits over the shop's two years. The balance
// sheet as of the last day and the profit and loss of the last year, rendered, each against its floor:
// the document's totals select and the account select run raw on the plain driver with every row read.
// The plans of the totals selects are printed.

#include "support/RatioMain.h"

#include "gen/BenchData.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/db/StatementPlan.h"
#include "core/prefs/Prefs.h"
#include "reports/html/accounting/AccountingReports.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

struct Journal {
    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<ScopedDataModule> dmScope;
    QDate first, last;

    Journal() {
        QElapsedTimer t;
        t.start();
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("cannot copy the bench database");
        dm = std::make_unique<DataModule>();
        if (!dm->Connect(Db::ParseLocation(path)))
            qFatal("cannot connect the data module");
        dmScope = std::make_unique<ScopedDataModule>(*dm);
        Db::Database& db = dm->co();
        last = Db::Sql::value(db, S("select max(sdate) from SOrder")).toDateTime().date();
        first = last.addYears(-2).addDays(1);
        for (const char* table : {"split", "trans", "account", "currency"})
            Db::Sql::exec(db, S("delete from ") + QLatin1String(table));
        const int eur = Db::Sql::insertReturning(
                            db, S("insert into currency (code, currsymbol) values ('EUR', 'E') returning currencyid"),
                            {}, S("CURRENCYID"))
                            .toInt();
        const int usd = Db::Sql::insertReturning(
                            db, S("insert into currency (code, currsymbol) values ('USD', '$') returning currencyid"),
                            {}, S("CURRENCYID"))
                            .toInt();
        // 300 accounts: per type 60, as 3 top-level accounts with 4 children, each with 4 grandchildren
        // (3 + 12 + 48 = 63 > 60: the last grandchildren are left out); every fourth at depth 3 gets one
        // child at depth 4 in place of a grandchild. Every seventh account is kept in USD.
        QList<int> leaves;
        int n = 0;
        auto add = [&](int type, int parent) {
            const int cur = (++n % 7 == 0) ? usd : eur;
            const int id = Db::Sql::insertReturning(
                               db,
                               S("insert into account (name, acctype, parentaccountid, currencyid) "
                                 "values (?, ?, ?, ?) returning accountid"),
                               {S("Account %1").arg(n, 3, 10, QLatin1Char('0')), type, parent, cur}, S("ACCOUNTID"))
                               .toInt();
            leaves << id;
            return id;
        };
        for (int type = 0; type < 5; ++type) {
            int made = 0;
            for (int top = 0; top < 3 && made < 60; ++top) {
                const int a = add(type, 0);
                ++made;
                for (int c = 0; c < 4 && made < 60; ++c) {
                    const int b = add(type, a);
                    ++made;
                    for (int g = 0; g < 3 && made < 60; ++g) {
                        const int d = add(type, b);
                        ++made;
                        if (g == 0 && made < 60) {
                            add(type, d);
                            ++made;
                        }
                    }
                }
            }
        }
        if (n != 300)
            qFatal("the chart has %d accounts", n);
        // 500,000 transactions of two splits each, spread over the two years by the database itself.
        // The numbers are the bench's own, written into the block's text.
        Db::Sql::exec(db, S("execute block as "
                            "declare variable i int = 0; declare variable t int; declare variable a int; "
                            "declare variable b int; declare variable amt decimal(18,4); begin "
                            "while (i < 500000) do begin "
                            "insert into trans (tdate, currencyid) values (dateadd(mod(:i * 7, %2) minute to "
                            "cast('%3' as timestamp)), %4) returning transid into :t; "
                            "a = %1 + mod(i * 37, 300); b = %1 + mod(i * 53 + 11, 300); "
                            "amt = mod(i * 31, 100000) / 100.0 + 1; "
                            "insert into split (transid, accountid, tramount, accamount) values (:t, :a, :amt, :amt); "
                            "insert into split (transid, accountid, tramount, accamount) values (:t, :b, 0 - :amt, "
                            "0 - :amt); "
                            "i = i + 1; end end")
                              .arg(leaves.first())
                              .arg((first.daysTo(last) + 1) * 1440)
                              .arg(first.toString(Qt::ISODate))
                              .arg(eur));
        // Index statistics as a shop's database has them after its journal grew (a restore recomputes them).
        QSqlQuery indexes = Db::Sql::select(
            db, S("select trim(rdb$index_name) from rdb$indices where rdb$relation_name in ('SPLIT', 'TRANS')"));
        QStringList names;
        while (indexes.next())
            names << indexes.value(0).toString();
        for (const QString& name : std::as_const(names))
            Db::Sql::exec(db, S("set statistics index ") + name);
        std::fprintf(stderr, "bench journal ready in %.1f s; %s to %s\n", t.elapsed() / 1000.0,
                     qPrintable(first.toString(Qt::ISODate)), qPrintable(last.toString(Qt::ISODate)));
    }
};

Journal& journal() {
    static Journal j;
    return j;
}

std::unique_ptr<TAccounting> document(bool balanceSheet) {
    Journal& j = journal();
    if (balanceSheet) {
        auto doc = std::make_unique<TBalanceSheet>(frmDM().co());
        doc->ForDate = QDateTime(j.last, QTime(0, 0));
        return doc;
    }
    Reports::DocumentContext context;
    context.reportId = 78;
    context.period.choice = Reports::ReportPeriod::Between;
    context.period.fromDate = j.last.addYears(-1).addDays(1);
    context.period.toDate = j.last;
    return std::make_unique<TProfitAndLoss>(frmDM().co(), context);
}

void render(benchmark::State& state, bool balanceSheet) {
    qsizetype size = 0;
    for (auto _ : state)
        size = document(balanceSheet)->Render().size();
    state.counters["bytes"] = double(size);
}

// The floor: the totals select and the account select, prepared once on the plain driver, every row read.
void floor(benchmark::State& state, bool balanceSheet) {
    const std::unique_ptr<TAccounting> doc = document(balanceSheet);
    QSqlQuery totals(frmDM().co().handle());
    QSqlQuery accounts(frmDM().co().handle());
    totals.setForwardOnly(true);
    accounts.setForwardOnly(true);
    if (!totals.prepare(doc->TotalsSql()) || !accounts.prepare(S("select * from account  order by acctype, "
                                                                 "parentaccountid, name"))) {
        state.SkipWithError("the selects did not prepare");
        return;
    }
    for (auto _ : state) {
        int n = 0;
        for (QSqlQuery* q : {&totals, &accounts}) {
            if (q == &totals)
                for (const auto& [name, value] : doc->TotalsParams())
                    q->bindValue(QLatin1Char(':') + name, value);
            q->exec();
            while (q->next())
                for (int i = 0; i < q->record().count(); ++i)
                    n += q->value(i).isValid();
            q->finish();
        }
        benchmark::DoNotOptimize(n);
    }
}

// The engine's plan of a statement, through the client library.
QString planOf(Db::Database& db, QString sql) {
    static const QRegularExpression named(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    sql.replace(named, S("?"));
    return Db::StatementPlan(db, sql);
}

void printPlans() {
    for (const bool balanceSheet : {true, false}) {
        const std::unique_ptr<TAccounting> doc = document(balanceSheet);
        const QString plan = planOf(frmDM().co(), doc->TotalsSql());
        std::fprintf(stderr, "plan of the %s totals: %s\n", balanceSheet ? "balance sheet" : "profit and loss",
                     qPrintable(plan));
    }
}

void BM_BalanceSheet(benchmark::State& state) { render(state, true); }
void BM_BalanceSheetRaw(benchmark::State& state) { floor(state, true); }
void BM_ProfitAndLoss(benchmark::State& state) { render(state, false); }
void BM_ProfitAndLossRaw(benchmark::State& state) { floor(state, false); }

BENCHMARK(BM_BalanceSheet)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BalanceSheetRaw)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ProfitAndLoss)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ProfitAndLossRaw)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Preferences::ScopedPrefs prefs;
    journal();
    printPlans();
    // One run of each first, so that no figure pays for reading the freshly filled pages.
    for (const bool balanceSheet : {true, false})
        document(balanceSheet)->Render();
    return Bench::RunWithRatios(
        argc, argv,
        {{S("BM_BalanceSheet"), S("BM_BalanceSheetRaw"), 1.3}, {S("BM_ProfitAndLoss"), S("BM_ProfitAndLossRaw"), 1.3}});
}
