// The order list page's refresh on a shop of 200,000 orders (the generator at scale 0.2): building the
// SQL, opening the list and reading its first screen of rows into the grid's model, against the same
// SQL with the same values run through the plain driver, reading the same number of rows.
//
// Pairs (each in the same run, on the same database):
//   BM_PageOpenOrders    vs BM_RawOpenOrders      open orders, all dates
//   BM_PageClosedToday   vs BM_RawClosedToday     closed orders of today
//   BM_PageClientSearch  vs BM_RawClientSearch    every status, searched by a client's last name
//
// Run with --benchmark_repetitions=5 for medians.

#include "BenchData.h"
#include "Generator.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/db/driver/FbResult.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "sales/orderlist/OrderListLogic.h"
#include "sales/orderlist/OrdersForm.h"
#include "support/RatioMain.h"
#include "widgets/dbcontrols/RVComboBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct ListBench {
    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<ScopedDataModule> dmScope;
    Db::Database raw; // the baseline's own connection
    std::unique_ptr<TfrmOrders> page;
    QString clientName;
};
ListBench* g_bench = nullptr;

bool prepare(ListBench& b, QString* error) {
    const QString path = b.dir.filePath(QStringLiteral("list.fdb"));
    const QString templ = qEnvironmentVariable("VELMOR_TEMPLATE_DB");
    if (templ.isEmpty() || !QFile::copy(templ, path)) {
        *error = QStringLiteral("no template database to copy (VELMOR_TEMPLATE_DB)");
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Bench::GenerateStats stats;
    if (!Bench::Generate(path, 0.2, error, &stats))
        return false;
    std::fprintf(stderr, "bench_order_list: %lld orders, %lld payments\n", stats.orders, stats.payments);
    b.dm = std::make_unique<DataModule>();
    if (!b.dm->Connect(Db::ParseLocation(path))) {
        *error = QStringLiteral("cannot connect the data module");
        return false;
    }
    b.dmScope = std::make_unique<ScopedDataModule>(*b.dm);
    if (!b.raw.open(Db::ParseLocation(path), {}, error))
        return false;
    // Today's orders: the generator's last day is open; it is moved to today so the day filter finds it.
    const QVariant last = Db::Sql::value(b.raw, QStringLiteral("select max(edate) from SOrder"));
    const int days = int(last.toDateTime().date().daysTo(QDate::currentDate()));
    Db::Sql::exec(b.raw,
                  QStringLiteral("update SOrder set edate = dateadd(? day to edate), sdate = dateadd(? day to "
                                 "sdate) where edate >= ?"),
                  {days, days, QDateTime(last.toDateTime().date(), QTime(0, 0))});
    b.clientName = Db::Sql::value(b.raw, QStringLiteral("select first 1 lname from Client where lname is not null "
                                                        "and exists (select 1 from SOrder where clientid = "
                                                        "Client.clientid) order by clientid"))
                       .toString();
    POSUtils::LogOn().CurrentWorkerId = 1;
    b.page = std::make_unique<TfrmOrders>();
    b.page->SetOrderKind(1);
    return true;
}

struct Case {
    bool open, closed, all;
    int period;
    bool search;
};
const Case kOpenOrders{true, false, false, OrderList::AllDates, false};
const Case kClosedToday{false, true, false, OrderList::Today, false};
const Case kClientSearch{true, true, true, OrderList::AllDates, true};

void setCase(const Case& c) {
    TfrmOrders& p = *g_bench->page;
    p.mniOpenOrders->setChecked(c.open || c.all);
    p.mniClosedOrders->setChecked(c.closed || c.all);
    p.mniZCounterOrders->setChecked(c.all);
    p.mniZStoreOrders->setChecked(c.all);
    POSUtils::EditSettings().OrderFilterPeriod = c.period;
    p.cbxFindText->setEditText(c.search ? g_bench->clientName : QString());
    p.btnFindClick();
}

OrderList::TListQuery queryOf(const Case& c) {
    TfrmOrders& p = *g_bench->page;
    setCase(c);
    return OrderList::BuildListQuery(OrderList::CurrentFilter(
        p.mniOpenOrders->isChecked(), p.mniClosedOrders->isChecked(), p.mniZCounterOrders->isChecked(),
        p.mniZStoreOrders->isChecked(), 1, c.period, p.SearchText(), QStringLiteral("Order.orderid"), true));
}

void pageRefresh(benchmark::State& state, const Case& c) {
    setCase(c);
    Db::DataSet& list = frmDM().qryOrders;
    for (auto _ : state)
        g_bench->page->RefreshList();
    state.counters["rows"] = list.fetchedCount();
    list.close();
}

// The same SQL and values through the plain driver, read-only as the data sets read, the same rows.
void rawRefresh(benchmark::State& state, const OrderList::TListQuery& query) {
    QString sql = query.sql;
    QVariantList values;
    static const QRegularExpression placeholder(QStringLiteral(":([a-z][a-z0-9]*)\\b"));
    for (auto m = placeholder.match(sql); m.hasMatch(); m = placeholder.match(sql)) {
        for (const auto& [name, value] : query.params)
            if (name == m.captured(1))
                values << value;
        sql.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("?"));
    }
    const int rows = std::max(1, frmDM().qryOrders.openFetch());
    for (auto _ : state) {
        QSqlQuery q(g_bench->raw.handle());
        q.setForwardOnly(true);
        Db::SetReadOnlySelects(q, true);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        q.exec();
        const int columns = q.record().count();
        for (int r = 0; r < rows && q.next(); ++r)
            for (int col = 0; col < columns; ++col)
                benchmark::DoNotOptimize(q.value(col));
    }
}

void BM_PageOpenOrders(benchmark::State& state) { pageRefresh(state, kOpenOrders); }
void BM_RawOpenOrders(benchmark::State& state) { rawRefresh(state, queryOf(kOpenOrders)); }
void BM_PageClosedToday(benchmark::State& state) { pageRefresh(state, kClosedToday); }
void BM_RawClosedToday(benchmark::State& state) { rawRefresh(state, queryOf(kClosedToday)); }
void BM_PageClientSearch(benchmark::State& state) { pageRefresh(state, kClientSearch); }
void BM_RawClientSearch(benchmark::State& state) { rawRefresh(state, queryOf(kClientSearch)); }
BENCHMARK(BM_PageOpenOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOpenOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageClosedToday)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawClosedToday)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageClientSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawClientSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ListBench bench;
    QString error;
    if (!prepare(bench, &error)) {
        std::fprintf(stderr, "bench_order_list: %s\n", qPrintable(error));
        return 1;
    }
    g_bench = &bench;
    const int rc =
        Bench::RunWithRatios(argc, argv,
                             {{QStringLiteral("BM_PageOpenOrders"), QStringLiteral("BM_RawOpenOrders"), 1.2},
                              {QStringLiteral("BM_PageClosedToday"), QStringLiteral("BM_RawClosedToday"), 1.2},
                              {QStringLiteral("BM_PageClientSearch"), QStringLiteral("BM_RawClientSearch"), 1.2}});
    bench.page.reset();
    g_bench = nullptr;
    return rc;
}
