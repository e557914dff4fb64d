// The order list page's refresh on the generated shop (1,000,000 orders over ten years): building the
// SQL, opening the list and reading its first screen of rows into the grid's model, against the floor:
// the same SQL with the same values, prepared once and run again on the plain driver, reading the same
// number of rows.
//
// Pairs (each in the same run, on the same database):
//   BM_PageOpenOrders    vs BM_RawOpenOrders      open orders, all dates
//   BM_PageClosedToday   vs BM_RawClosedToday     closed orders of today (the shop's last day moved to today)
//   BM_PageClientSearch  vs BM_RawClientSearch    every status, searched by a client's last name
//   BM_PageOrderNoSearch vs BM_RawOrderNoSearch   every status, searched by one order number of long ago
//   BM_PageNobodySearch  vs BM_RawNobodySearch    every status, searched by a name nobody has
// Figures: the order-number search against 50 ms and the name search against 300 ms; the searches'
// peak memory (the process's resident high-water mark, reset before each) is printed with them.
//
// Run with --benchmark_repetitions=5 for medians.

#include "BenchData.h"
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

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

struct ListBench {
    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<ScopedDataModule> dmScope;
    Db::Database raw; // the baseline's own connection
    std::unique_ptr<TfrmOrders> page;
    QString clientName;
    QString orderNo; // an order number of long ago, found once
};
ListBench* g_bench = nullptr;

bool prepare(ListBench& b, QString* error) {
    const QString path = Bench::CopyGeneratedDatabase(b.dir);
    if (path.isEmpty()) {
        *error = QStringLiteral("cannot copy the generated shop");
        return false;
    }
    b.dm = std::make_unique<DataModule>();
    if (!b.dm->Connect(Db::ParseLocation(path))) {
        *error = QStringLiteral("cannot connect the data module");
        return false;
    }
    b.dmScope = std::make_unique<ScopedDataModule>(*b.dm);
    if (!b.raw.open(Db::ParseLocation(path), {}, error))
        return false;
    // Today's orders: the generator's last day waits for its close; it is moved to today so the day
    // filter finds it.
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
    b.orderNo =
        Db::Sql::value(b.raw, QStringLiteral("select orderno from SOrder where orderid = (select (min(orderid) + "
                                             "max(orderid)) / 3 from SOrder)"))
            .toString();
    std::fprintf(stderr, "bench_order_list: client \"%s\", order number %s\n", qPrintable(b.clientName),
                 qPrintable(b.orderNo));
    POSUtils::LogOn().CurrentWorkerId = 1;
    b.page = std::make_unique<TfrmOrders>();
    b.page->SetOrderKind(1);
    return true;
}

enum class Search { None, Client, OrderNo, Nobody };
struct Case {
    bool open, closed, all;
    int period;
    Search search;
};
const Case kOpenOrders{true, false, false, OrderList::AllDates, Search::None};
const Case kClosedToday{false, true, false, OrderList::Today, Search::None};
const Case kClientSearch{true, true, true, OrderList::AllDates, Search::Client};
const Case kOrderNoSearch{true, true, true, OrderList::AllDates, Search::OrderNo};
const Case kNobodySearch{true, true, true, OrderList::AllDates, Search::Nobody};

QString searchText(Search s) {
    switch (s) {
    case Search::Client: return g_bench->clientName;
    case Search::OrderNo: return g_bench->orderNo;
    case Search::Nobody: return QStringLiteral("Quxwvzy");
    default: return {};
    }
}

std::map<Search, double> g_peaks; // the searches' peak memory, for the closing table

// The resident high-water mark of the process in MB; resetPeak() starts it again from the current size.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
double peakMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void setCase(const Case& c) {
    TfrmOrders& p = *g_bench->page;
    p.mniOpenOrders->setChecked(c.open || c.all);
    p.mniClosedOrders->setChecked(c.closed || c.all);
    p.mniZCounterOrders->setChecked(c.all);
    p.mniZStoreOrders->setChecked(c.all);
    POSUtils::EditSettings().OrderFilterPeriod = c.period;
    p.cbxFindText->setEditText(searchText(c.search));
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
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        state.ResumeTiming();
        g_bench->page->RefreshList();
        peak = std::max(peak, peakMb());
    }
    state.counters["rows"] = list.fetchedCount();
    state.counters["peak_mb"] = peak;
    if (c.search != Search::None)
        g_peaks[c.search] = std::max(g_peaks[c.search], peak);
    list.close();
}

// The same SQL and values through the plain driver, read-only as the data sets read, the same rows;
// prepared once.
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
    QSqlQuery q(g_bench->raw.handle());
    q.setForwardOnly(true);
    Db::SetReadOnlySelects(q, true);
    q.prepare(sql);
    for (auto _ : state) {
        for (int i = 0; i < int(values.size()); ++i)
            q.bindValue(i, values[i]);
        q.exec();
        const int columns = q.record().count();
        for (int r = 0; r < rows && q.next(); ++r)
            for (int col = 0; col < columns; ++col)
                benchmark::DoNotOptimize(q.value(col));
        q.finish();
    }
}

void BM_PageOpenOrders(benchmark::State& state) { pageRefresh(state, kOpenOrders); }
void BM_RawOpenOrders(benchmark::State& state) { rawRefresh(state, queryOf(kOpenOrders)); }
void BM_PageClosedToday(benchmark::State& state) { pageRefresh(state, kClosedToday); }
void BM_RawClosedToday(benchmark::State& state) { rawRefresh(state, queryOf(kClosedToday)); }
void BM_PageClientSearch(benchmark::State& state) { pageRefresh(state, kClientSearch); }
void BM_RawClientSearch(benchmark::State& state) { rawRefresh(state, queryOf(kClientSearch)); }
void BM_PageOrderNoSearch(benchmark::State& state) { pageRefresh(state, kOrderNoSearch); }
void BM_RawOrderNoSearch(benchmark::State& state) { rawRefresh(state, queryOf(kOrderNoSearch)); }
void BM_PageNobodySearch(benchmark::State& state) { pageRefresh(state, kNobodySearch); }
void BM_RawNobodySearch(benchmark::State& state) { rawRefresh(state, queryOf(kNobodySearch)); }
BENCHMARK(BM_PageOpenOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOpenOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageClosedToday)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawClosedToday)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageClientSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawClientSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageOrderNoSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOrderNoSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageNobodySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawNobodySearch)->Unit(benchmark::kMillisecond);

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
    const int rc = Bench::RunWithRatios(
        argc, argv,
        {{QStringLiteral("BM_PageOpenOrders"), QStringLiteral("BM_RawOpenOrders"), 1.2},
         {QStringLiteral("BM_PageClosedToday"), QStringLiteral("BM_RawClosedToday"), 1.2},
         {QStringLiteral("BM_PageClientSearch"), QStringLiteral("BM_RawClientSearch"), 1.2},
         {QStringLiteral("BM_PageOrderNoSearch"), QStringLiteral("BM_RawOrderNoSearch"), 1.2},
         {QStringLiteral("BM_PageNobodySearch"), QStringLiteral("BM_RawNobodySearch"), 1.2}},
        {{QStringLiteral("BM_PageOrderNoSearch"), 50.0}, {QStringLiteral("BM_PageNobodySearch"), 300.0}});
    for (const auto& [search, name] : {std::pair{Search::OrderNo, "BM_PageOrderNoSearch peak memory"},
                                       std::pair{Search::Nobody, "BM_PageNobodySearch peak memory"}}) {
        const double mb = g_peaks[search];
        std::printf("figure %s = %.1f MB (limit 150 MB)%s\n", name, mb, mb > 150 ? " OVER" : "");
        Bench::SummaryRow(QString::fromLatin1(name), QString::number(mb, 'f', 1) + QStringLiteral(" MB"),
                          QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("< 150 MB"),
                          mb > 150 ? QStringLiteral("NO") : QStringLiteral("yes"));
    }
    bench.page.reset();
    g_bench = nullptr;
    return rc;
}
