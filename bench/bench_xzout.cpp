// The property close report (X/Z-out kind 1) of the generated shop's last day, 5,000 orders on top of
// ten years of history, once plain and once through a template with the item and item-category
// blocks (print mode 2); and the monthly Z-out over a whole month (the shop's
// last finished month, its closes dated into the current month whatever day the bench runs). Each
// against its floor: the statements the report reads the day with, prepared once and run on the plain
// driver. The day is reconciled and closed first by the program's own drawer reconciliation and end of
// day.

#include "support/RatioMain.h"
#include "support/XZOutFloor.h"

#include "gen/BenchData.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "reports/drawer/DrawerLogic.h"
#include "reports/endofday/EndOfDayLogic.h"
#include "reports/xzout/XZOutReports.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QString S(const char* t) { return QString::fromLatin1(t); }

struct Shop {
    QTemporaryDir dir;
    Db::Database db;
    int site = 0; // the last day's close
    int dayOrders = 0, monthOrders = 0, monthSites = 0;
    int templateId = 0;

    Shop() {
        QElapsedTimer t;
        t.start();
        const QString path = Bench::CopyGeneratedDatabase(dir);
        if (path.isEmpty())
            qFatal("cannot copy the bench database");
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open the bench database: %s", qPrintable(error));
        closeLastDay();
        monthIntoThisMonth();
        dayOrders = Db::Sql::value(db, S("select count(*) from SOrder where zsiteid = ?"), {site}).toInt();
        std::fprintf(stderr,
                     "bench shop ready in %.1f s: the day's close %d with %d orders; %d closes this month "
                     "with %d orders\n",
                     t.elapsed() / 1000.0, site, dayOrders, monthSites, monthOrders);
    }

    // Every till of the last day reconciled (its counted tenders counted as expected), then the end of day.
    void closeLastDay() {
        QList<int> tills;
        QSqlQuery q = Db::Sql::select(db, S("select distinct workstationid from OrderPmnt where status = 1"));
        while (q.next())
            tills << q.value(0).toInt();
        q = QSqlQuery();
        for (int till : std::as_const(tills)) {
            POSUtils::LogOn().WorkstationId = till;
            XZOutReports::SetTillLocation();
            Db::Transaction tx(db);
            Drawer::DrawerLogic logic(db);
            for (int method : logic.MethodsToCount()) {
                const Drawer::CountEntry entry = logic.PrepareCount(method);
                logic.StoreCount(entry, entry.begin, entry.begin + logic.ExpectedNet(method), entry.leave, QString());
            }
            logic.Reconcile(QDateTime::currentDateTime());
            tx.commit();
        }
        Db::Transaction tx(db);
        EndOfDay::EndOfDayLogic endOfDay(db);
        site = endOfDay.CloseDay(1, QDateTime::currentDateTime(), false);
        tx.commit();
    }

    // The closes of the last finished month (the month before the last day) take the same day numbers
    // of the current month, so the monthly report covers a whole month on any day of the month. The
    // last day's close moves to another month.
    void monthIntoThisMonth() {
        const QDate lastDay =
            Db::Sql::value(db, S("select max(sdate) from SOrder where zsiteid is not null and zsiteid < ?"), {site})
                .toDateTime()
                .date();
        const QDate first(lastDay.year(), lastDay.month(), 1);
        const QDate today = QDate::currentDate();
        Db::Transaction tx(db);
        Db::Sql::exec(db, S("update ZSite set sdate = ? where zsiteid = ?"),
                      {QDateTime(today.addMonths(-2), QTime(23, 30)), site});
        QSqlQuery q = Db::Sql::select(db, S("select zsiteid, sdate from ZSite where sdate >= ? and sdate < ?"),
                                      {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))});
        QList<std::pair<int, int>> sites;
        while (q.next())
            sites.append({q.value(0).toInt(), q.value(1).toDateTime().date().day()});
        q = QSqlQuery();
        for (const auto& [id, dayNo] : sites) {
            const QDate day(today.year(), today.month(), std::min(dayNo, today.daysInMonth()));
            Db::Sql::exec(db, S("update ZSite set sdate = ? where zsiteid = ?"), {QDateTime(day, QTime(23, 30)), id});
        }
        tx.commit();
        monthSites = int(sites.size());
        monthOrders = Db::Sql::value(db,
                                     S("select count(*) from SOrder where zsiteid in (select zsiteid from ZSite "
                                       "where sdate >= ? and sdate < ?)"),
                                     {QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)),
                                      QDateTime(QDate(today.year(), today.month(), 1).addMonths(1), QTime(0, 0))})
                          .toInt();
    }
};

Shop& shop() {
    static Shop s;
    return s;
}

// The program state the report reads: a restaurant with tax 1 and tips by payment, the report
// neither previewed nor printed.
struct ReportState {
    POSUtils::ScopedLogOn logOn;
    POSUtils::ScopedSettings settings;
    POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
    POSUtils::ScopedFlavour flavour{0};
    Preferences::ScopedPrefs prefs;
    XZOutReports::OutputHooks saved = XZOutReports::Output();
    ReportState() {
        POSUtils::LogOn().WorkstationId = 1;
        POSUtils::LogOn().CurrentWorkerId = 1;
        POSUtils::EditSettings().CalcTax[0] = true;
        POSUtils::EditSettings().CalcTips = true;
        POSUtils::EditSettings().TipsCalcMethod = 1;
        XZOutReports::Output().preview = nullptr;
        XZOutReports::Output().printer = nullptr;
    }
    ~ReportState() { XZOutReports::Output() = saved; }
};

// The close template with the blocks that read the day's lines: items and categories.
const QString kTemplate = S("<report>\r\n<items><itemcode> <itemname> <itemqty> x <itemprice> = <itemtotal>\r\n"
                            "</items><itemcats><itemcatname>: <itemcatqty> <itemcattotal>\r\n</itemcats>");

void useTemplate(bool on) {
    Shop& s = shop();
    Db::Sql::exec(s.db, S("delete from Template where templatetype = 4"));
    if (on)
        Db::Sql::exec(s.db, S("insert into Template (name, body, templatetype) values ('Close', ?, 4)"), {kTemplate});
}

void BM_DayZOut(benchmark::State& state) {
    Shop& s = shop();
    ReportState rs;
    useTemplate(false);
    for (auto _ : state)
        XZOutReports::BuildXZOutReport(s.db, XZOutReports::rkZOutSite, 2, false);
}
void BM_DayZOutTemplate(benchmark::State& state) {
    Shop& s = shop();
    ReportState rs;
    useTemplate(true);
    for (auto _ : state)
        XZOutReports::BuildXZOutReport(s.db, XZOutReports::rkZOutSite, 2, false);
    useTemplate(false);
}
void BM_MonthZOut(benchmark::State& state) {
    Shop& s = shop();
    ReportState rs;
    useTemplate(false);
    for (auto _ : state)
        XZOutReports::BuildXZOutReport(s.db, XZOutReports::rkZOutMonthly, 2, false);
}

void BM_DayZOutRaw(benchmark::State& state) {
    Shop& s = shop();
    Bench::XZOutFloor floor(s.db, XZOutReports::ReportScope::Site(s.site));
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::XZOutFloor::Run(floor.plain));
}
void BM_DayZOutTemplateRaw(benchmark::State& state) {
    Shop& s = shop();
    Bench::XZOutFloor floor(s.db, XZOutReports::ReportScope::Site(s.site));
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::XZOutFloor::Run(floor.plain) + Bench::XZOutFloor::Run(floor.withTemplate));
}
void BM_MonthZOutRaw(benchmark::State& state) {
    Shop& s = shop();
    Bench::XZOutFloor floor(s.db, XZOutReports::ReportScope(XZOutReports::rkZOutMonthly, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::XZOutFloor::Run(floor.plain));
}

BENCHMARK(BM_DayZOut)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DayZOutRaw)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DayZOutTemplate)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DayZOutTemplateRaw)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_MonthZOut)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_MonthZOutRaw)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return Bench::RunWithRatios(
        argc, argv,
        {{S("BM_DayZOut"), S("BM_DayZOutRaw"), 1.5},
         {S("BM_DayZOutTemplate"), S("BM_DayZOutTemplateRaw"), 1.5},
         {S("BM_MonthZOut"), S("BM_MonthZOutRaw"), 1.5}},
        {{S("BM_DayZOut"), 200.0}, {S("BM_DayZOutTemplate"), 200.0}, {S("BM_MonthZOut"), 2000.0}});
}
