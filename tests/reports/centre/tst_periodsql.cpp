// Periods as date ranges, side by side with the SQL they replaced: a small shop of orders on every day
// of two years around month, quarter, year and week ends (at the business day's edges, just after
// midnight, and at the last millisecond of a day), asked for every period kind of the report centre,
// the HTML pages, the order list, the daily totals and the monthly Z-out scope, at moments around those
// edges and with several MidnightMinutes. The old SQL texts are kept here as the reference; where they
// were wrong (the week of a year's end, "This Day" just after midnight) the test says so. Also: no
// SQL builder keeps a function of a date column compared with today, the engine's plans read the
// periods and the order search through indexes, and the order search finds what the old joined "like"
// found.

#include "core/db/LikePattern.h"
#include "core/db/Sql.h"
#include "core/db/StatementPlan.h"
#include "core/db/Transaction.h"
#include "core/prefs/PeriodRange.h"
#include "core/prefs/Prefs.h"
#include "core/state/Clock.h"
#include "reports/centre/ReportPeriod.h"
#include "reports/html/Report.h"
#include "reports/xzout/ReportScope.h"
#include "sales/orderlist/OrderListLogic.h"
#include "support/TestDb.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QtTest>

using Reports::ReportPeriod;

namespace {

QString S(const char* s) { return QString::fromLatin1(s); }

// ---- The old SQL, as it was built before the ranges (the reference) ----

// The report centre's clause; today is what the SQL compared with (current_date).
QString oldCentreWhere(const ReportPeriod& p, const QString& c, const QString& t) {
    QString cond;
    const QString ds = Reports::DayShiftSql(c, p.midnightMinutes);
    auto same = [&](const char* part) {
        return QStringLiteral("extract(") + QLatin1String(part) + QStringLiteral(" FROM ") + ds +
               QStringLiteral(")=extract(") + QLatin1String(part) + QStringLiteral(" FROM ") + t + QLatin1Char(')');
    };
    if (p.forDate) {
        cond = QStringLiteral("(") + c + QStringLiteral(" < :fdate)");
    } else {
        switch (p.choice) {
        case ReportPeriod::AllDates: break;
        case ReportPeriod::Between:
            cond = QStringLiteral("(") + c + QStringLiteral(" Between :sdate and :edate)");
            break;
        case ReportPeriod::ForLast: {
            static const char* const units[] = {"DAY", "WEEK", "MONTH", "MONTH", "YEAR"};
            const int n = (p.last - 1) * (p.lastUnit == ReportPeriod::Quarter ? 3 : 1);
            cond = QStringLiteral(" (DateDiff(") + QLatin1String(units[p.lastUnit]) + QLatin1Char(',') + c +
                   QStringLiteral(", ") + t + QStringLiteral(") <= ") + QString::number(n) + QStringLiteral(") ");
            break;
        }
        case ReportPeriod::This:
            switch (p.thisUnit) {
            case ReportPeriod::Day: cond = same("MONTH") + S(" And ") + same("YEAR") + S(" And ") + same("DAY"); break;
            case ReportPeriod::Week: cond = same("WEEK") + S(" And ") + same("YEAR"); break;
            case ReportPeriod::Month: cond = same("MONTH") + S(" And ") + same("YEAR"); break;
            case ReportPeriod::Quarter: {
                auto q = [](const QString& x) { return S("((extract(month from ") + x + S(")-1) / 3)+1"); };
                cond = q(ds) + QLatin1Char('=') + q(t) + S(" And ") + same("YEAR");
                break;
            }
            case ReportPeriod::Year: cond = same("YEAR"); break;
            }
            break;
        }
    }
    QString where = S(" WHERE ");
    if (!cond.isEmpty())
        where += cond + S(" and ");
    return where + S(" not (") + c + S(" is null) ");
}

// The order list's period condition (calendar, unshifted closing date).
QString oldListPeriod(int period, const QString& today) {
    const QString e = S("SOrder.edate");
    auto same = [&](const char* part) {
        return QStringLiteral("extract(%1 from %2) = extract(%1 from %3)").arg(S(part), e, today);
    };
    auto quarter = [](const QString& f) { return QStringLiteral("((extract(month from %1)-1) / 3)+1").arg(f); };
    switch (period) {
    case OrderList::Today: return same("day") + S(" and ") + same("month") + S(" and ") + same("year");
    case OrderList::Last2Days: return QStringLiteral(" DateDiff(DAY,SOrder.edate, %1) <= 2 ").arg(today);
    case OrderList::CurrentWeek: return same("WEEK") + S(" and ") + same("year");
    case OrderList::CurrentMonth: return same("month") + S(" and ") + same("year");
    case OrderList::CurrentQuarter: return quarter(e) + S(" = ") + quarter(today) + S(" and ") + same("year");
    case OrderList::CurrentYear: return same("year");
    default: return {};
    }
}

// The order list's search: the names joined to every order, matched with "like".
QString oldListSearch() {
    static const char* const contains[] = {"Client.fname",   "Client.lname",   "Worker.login",
                                           "Worker.fname",   "Worker.lname",   "Waitress.login",
                                           "Waitress.fname", "Waitress.lname", "OrderTag.name"};
    static const char* const equals[] = {"RTable.code", "SOrder.orderno", "SOrder.chit"};
    QStringList any;
    for (const char* c : contains)
        any << QStringLiteral("lower(%1) like cast(:findpattern as varchar(1024)) escape '\\'").arg(S(c));
    for (const char* c : equals)
        any << QStringLiteral("lower(%1) = cast(:findtext as varchar(255))").arg(S(c));
    return S("(") + any.join(S(" or ")) + S(")");
}

// The HTML pages' calendar day of ForDate.
QString oldHtmlWhere(const QString& field, const QDate& d) {
    return S(" where extract(MONTH FROM ") + field + S(")=") + QString::number(d.month()) +
           S(" And extract(YEAR FROM ") + field + S(")=") + QString::number(d.year()) + S(" And extract(DAY FROM ") +
           field + S(")=") + QString::number(d.day()) + S(" ");
}

// The monthly Z-out's closes and the daily totals.
QString oldMonthlyCloses(int mm, const QString& today) {
    const QString d = Reports::DayShiftSql(S("sdate"), mm);
    return QStringLiteral("select zsiteid from ZSite where extract(MONTH FROM %1)=extract(MONTH FROM %2) "
                          "And extract(YEAR FROM %1)=extract(YEAR FROM %2)")
        .arg(d, today);
}

QString oldDailyTotal(int status, const char* field, int mm, const QString& today) {
    return QStringLiteral("select sum(total) from sorder where status=%1 and ordertype=1 and cast(%2 as date) = %3")
        .arg(status)
        .arg(Reports::DayShiftSql(S(field), mm), today);
}

QString dateSql(const QDate& d) { return QStringLiteral("cast('%1' as date)").arg(d.toString(Qt::ISODate)); }

// ---- The engine's plan of a statement, through the client library ----

QString planOf(Db::Database& db, const QString& sql) { return Db::StatementPlan(db, sql); }

// A named parameter's place taken by a typed literal, for the plan (which is the same for both).
QString withLiterals(QString sql) {
    static const QRegularExpression named(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    return sql.replace(named, S("?"));
}

} // namespace

class TestPeriodSql : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reportCentreSideBySide();
    void thisDayJustAfterMidnight();
    void htmlDaySideBySide();
    void orderListPeriodsSideBySide();
    void dailyTotalsAndMonthlyClosesSideBySide();
    void orderSearchFindsWhatTheJoinedLikeFound();
    void plansUseTheIndexes();
    void noDateFunctionComparedWithTodayIsLeft();

private:
    QList<int> ids(const QString& sql, const Db::Params& params = {});
    TestSupport::TemplateCopy m_db;
    int m_yearEndSpurious = 0; // rows the old This Week took from another January
    QList<QDateTime> m_nows;
};

QList<int> TestPeriodSql::ids(const QString& sql, const Db::Params& params) {
    QSqlQuery q = Db::Sql::select(m_db.db(), sql, params);
    QSet<int> set;
    while (q.next())
        set.insert(q.value(0).toInt());
    QList<int> list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

void TestPeriodSql::initTestCase() {
    QVERIFY2(m_db.ok(), qPrintable(m_db.error()));
    Db::Database& db = m_db.db();
    // Names, tables and tags the search looks through.
    QList<int> clients, workers, tables, tags;
    const char* const names[][2] = {
        {"Anna", "Berg"}, {"Bruno", "12"}, {"Carla", "O'Neil"}, {"Dieter", "100%"}, {"Eva_Lind", nullptr}};
    for (const auto& name : names)
        clients << Db::Sql::insertReturning(db, S("insert into Client (fname, lname) values (?, ?) returning clientid"),
                                            {S(name[0]), name[1] ? QVariant(S(name[1])) : QVariant()}, S("CLIENTID"))
                       .toInt();
    for (const char* login : {"mara", "nils7", "Otto"})
        workers << Db::Sql::insertReturning(
                       db, S("insert into Worker (login, fname, lname) values (?, ?, 'Staff') returning workerid"),
                       {S(login), S(login).toUpper()}, S("WORKERID"))
                       .toInt();
    for (const char* code : {"12", "T5", "Bar", "7"})
        tables << Db::Sql::insertReturning(db, S("insert into RTable (code) values (?) returning tableid"), {S(code)},
                                           S("TABLEID"))
                      .toInt();
    for (const char* tag : {"Delivery", "Take away"})
        tags << Db::Sql::insertReturning(db, S("insert into OrderTag (name) values (?) returning ordertagid"), {S(tag)},
                                         S("ORDERTAGID"))
                    .toInt();
    const char* const chits[] = {"A12b", "12", "x-9", nullptr, "a12B"};

    // Every day of two years around the ends, at the edges of calendar and business days (one
    // transaction: a commit per row would wait for the disk each time).
    Db::Transaction tx(db);
    Db::Statement insert(db, S("insert into SOrder (orderno, status, ordertype, total, sdate, edate, clientid, "
                               "workerid, waitressid, tableid, ordertagid, chit, invno) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QTime moments[] = {QTime(0, 0), QTime(0, 20), QTime(1, 59, 59, 999), QTime(2, 0), QTime(23, 59, 59, 999)};
    int i = 0;
    for (QDate d(2024, 12, 20); d <= QDate(2027, 1, 12); d = d.addDays(1)) {
        for (const QTime& t : moments) {
            ++i;
            const QDateTime at(d, t);
            const int status = i % 11 == 0 ? 0 : 1 + i % 3;
            const QVariant edate = status == 0 ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(at);
            const QVariant none(QMetaType(QMetaType::Int));
            insert.exec(Db::Params::fromList(
                {i % 700, status, i % 29 == 0 ? 0 : 1, 1 + i % 7, at.addSecs(-3600), edate,
                 i % 3 == 0 ? none : QVariant(clients[i % clients.size()]), workers[i % workers.size()],
                 i % 2 ? QVariant(workers[(i + 1) % workers.size()]) : none,
                 i % 4 == 0 ? none : QVariant(tables[i % tables.size()]), i % 5 == 0 ? QVariant(tags[i % 2]) : none,
                 chits[i % 5] ? QVariant(S(chits[i % 5])) : QVariant(QMetaType(QMetaType::QString)),
                 i % 13 == 0 ? QVariant(QString::number(i)) : QVariant(QMetaType(QMetaType::QString))}));
        }
    }
    // Closes of the Z-out around month ends.
    for (QDate d(2025, 12, 28); d <= QDate(2027, 1, 4); d = d.addDays(1))
        for (const QTime& t : {QTime(0, 30), QTime(1, 59, 59, 999), QTime(2, 0), QTime(23, 0)})
            Db::Sql::exec(db, S("insert into ZSite (workerid, sdate) values (1, ?)"), {QDateTime(d, t)});
    QVERIFY(tx.commit());

    m_nows = {QDateTime(QDate(2026, 4, 1), QTime(0, 30)),   QDateTime(QDate(2026, 4, 1), QTime(12, 0)),
              QDateTime(QDate(2026, 12, 13), QTime(12, 0)), QDateTime(QDate(2026, 12, 14), QTime(1, 0)),
              QDateTime(QDate(2025, 12, 30), QTime(12, 0)), QDateTime(QDate(2026, 1, 1), QTime(12, 0)),
              QDateTime(QDate(2027, 1, 1), QTime(0, 30)),   QDateTime(QDate(2027, 1, 2), QTime(12, 0)),
              QDateTime(QDate(2026, 2, 28), QTime(23, 30)), QDateTime(QDate(2026, 3, 1), QTime(0, 0))};
}

// Every kind of the report centre: the old clause (with the business day as its "today" for This,
// the calendar day for For Last) and the range take the same orders.
void TestPeriodSql::reportCentreSideBySide() {
    const QString column = S("SOrder.edate");
    int compared = 0;
    for (const QDateTime& now : m_nows) {
        for (int mm : {0, 120, -30}) {
            QList<ReportPeriod> periods;
            ReportPeriod p;
            p.now = now;
            p.midnightMinutes = mm;
            periods << p; // All Dates
            p.choice = ReportPeriod::This;
            for (ReportPeriod::Unit u : {ReportPeriod::Day, ReportPeriod::Week, ReportPeriod::Month,
                                         ReportPeriod::Quarter, ReportPeriod::Year}) {
                p.thisUnit = u;
                periods << p;
            }
            p.choice = ReportPeriod::ForLast;
            for (ReportPeriod::Unit u : {ReportPeriod::Day, ReportPeriod::Week, ReportPeriod::Month,
                                         ReportPeriod::Quarter, ReportPeriod::Year})
                for (int last : {1, 2, 5}) {
                    p.lastUnit = u;
                    p.last = last;
                    periods << p;
                }
            p.choice = ReportPeriod::Between;
            p.fromDate = now.date().addDays(-3);
            p.fromTime = QTime(0, 20);
            p.toDate = now.date();
            p.toTime = QTime(23, 59, 59);
            periods << p;
            p.fromTime = QTime(0, 0);
            p.toDate = p.fromDate;
            p.toTime = QTime(2, 0);
            periods << p;
            p.forDate = true;
            p.forDateValue = now.date().addMonths(-1);
            periods << p;

            for (const ReportPeriod& period : periods) {
                const QDate today = period.choice == ReportPeriod::This ? Periods::BusinessDay(now, mm) : now.date();
                const QString oldWhere = oldCentreWhere(period, column, dateSql(today));
                Db::Params used;
                for (const char* n : {"sdate", "edate", "fdate"})
                    if (oldWhere.contains(S(":") + S(n)))
                        used.add(S(n), period.Param(S(n), 0));
                QList<int> before = ids(S("select orderid from SOrder") + oldWhere, used);
                Db::Params newParams;
                for (const char* n : {"periodfrom", "periodto"})
                    if (period.Where(column).contains(S(":") + S(n)))
                        newParams.add(S(n), period.Param(S(n), 0));
                const QList<int> after = ids(S("select orderid from SOrder") + period.Where(column), newParams);
                const QByteArray at = (now.toString(Qt::ISODate) + S(" mm ") + QString::number(mm) + S(" ") +
                                       period.Text() + S(" ") + oldWhere)
                                          .toUtf8();
                if (period.choice == ReportPeriod::This && period.thisUnit == ReportPeriod::Week) {
                    // The old week number with the year took the same week number of another January
                    // too (on 30 December 2025: 1 to 5 January 2025). Only days of the week are kept.
                    QList<int> near;
                    const QList<int> nearWeek =
                        ids(S("select orderid from SOrder where edate between ? and ?"),
                            {QDateTime(today.addDays(-8), QTime(0, 0)), QDateTime(today.addDays(9), QTime(0, 0))});
                    for (int id : before)
                        if (nearWeek.contains(id))
                            near << id;
                    m_yearEndSpurious += int(before.size() - near.size());
                    before = near;
                }
                QVERIFY2(after == before, at.constData());
                QVERIFY2(!after.isEmpty() || period.choice == ReportPeriod::Between, at.constData());
                ++compared;
            }
        }
    }
    QVERIFY(compared > 500);
    QVERIFY(m_yearEndSpurious > 0); // the old fault was seen (30 December 2025)
}

// Just after midnight with the business day running until 02:00, "This Day" is the day that began
// the evening before (the old SQL compared with the calendar date, and showed the next day's sales).
void TestPeriodSql::thisDayJustAfterMidnight() {
    ReportPeriod p;
    p.choice = ReportPeriod::This;
    p.thisUnit = ReportPeriod::Day;
    p.midnightMinutes = 120;
    p.now = QDateTime(QDate(2026, 4, 1), QTime(0, 30));
    const Periods::DateRange r = p.Range();
    QCOMPARE(r.from, QDateTime(QDate(2026, 3, 31), QTime(2, 0)));
    QCOMPARE(r.to, QDateTime(QDate(2026, 4, 1), QTime(2, 0)));
    // Tonight's sales before 02:00 count, those of the night before do not.
    const QList<int> day = ids(S("select orderid from SOrder") + p.Where(S("SOrder.edate")),
                               {{S("periodfrom"), r.from}, {S("periodto"), r.to}});
    const QString night = S("select orderid from SOrder where edate >= ? and edate < ?");
    const QList<int> tonight = ids(night, {QDateTime(QDate(2026, 4, 1), QTime(0, 0)), r.to});
    const QList<int> lastNight = ids(night, {QDateTime(QDate(2026, 3, 31), QTime(0, 0)), r.from});
    QVERIFY(!tonight.isEmpty() && !lastNight.isEmpty());
    for (int id : tonight)
        QVERIFY(day.contains(id));
    for (int id : lastNight)
        QVERIFY(!day.contains(id));
    const QList<int> oldDay =
        ids(S("select orderid from SOrder") + oldCentreWhere(p, S("SOrder.edate"), dateSql(p.now.date())));
    for (int id : tonight)
        QVERIFY(!oldDay.contains(id)); // the old clause's fault
    // The program's clock is what a new period counts from.
    Clock::ScopedClock clock(p.now);
    QCOMPARE(ReportPeriod().now, p.now);
}

void TestPeriodSql::htmlDaySideBySide() {
    for (const QDateTime& now : m_nows) {
        for (const QString& field : {S("SOrder.edate"), S("SOrder.sdate")}) {
            TReport r;
            r.DateField = field;
            r.ForDate = now;
            r.BuildDateWhere();
            QCOMPARE(ids(S("select orderid from SOrder") + r.Where, r.WhereParams),
                     ids(S("select orderid from SOrder") + oldHtmlWhere(field, now.date())));
        }
    }
}

void TestPeriodSql::orderListPeriodsSideBySide() {
    using namespace OrderList;
    for (const QDateTime& now : m_nows) {
        Clock::ScopedClock clock(now);
        for (int period = AllDates; period <= CurrentYear; ++period) {
            TListFilter f;
            f.Period = period;
            const TListQuery q = BuildListQuery(f);
            Db::Params params;
            for (const auto& [name, value] : q.params)
                params.add(name, value);
            QString old = ListSelectSql() + S(" WHERE ( SOrder.status=0 or  SOrder.status=1 or  SOrder.status=2 or "
                                              " SOrder.status=3) and  SOrder.ordertype=1");
            const QString cond = oldListPeriod(period, dateSql(now.date()));
            if (!cond.isEmpty())
                old += S(" and ((") + cond + S(") or SOrder.edate is null)");
            QList<int> before = ids(old);
            if (period == CurrentWeek) { // the old fault at a year's end, as above
                const QList<int> nearWeek = ids(
                    S("select orderid from SOrder where edate between ? and ? or edate is null"),
                    {QDateTime(now.date().addDays(-8), QTime(0, 0)), QDateTime(now.date().addDays(9), QTime(0, 0))});
                QList<int> near;
                for (int id : before)
                    if (nearWeek.contains(id))
                        near << id;
                before = near;
            }
            QVERIFY2(ids(q.sql, params) == before,
                     qPrintable(now.toString(Qt::ISODate) + S(" period ") + QString::number(period)));
        }
    }
}

void TestPeriodSql::dailyTotalsAndMonthlyClosesSideBySide() {
    for (const QDateTime& now : m_nows) {
        for (int mm : {0, 120}) {
            if (Periods::BusinessDay(now, mm) != now.date())
                continue; // just after midnight: the old totals showed the calendar day (see above)
            auto prefs = std::make_shared<TPrefs>();
            prefs->MidnightMinutes = mm;
            Preferences::ScopedPrefs scopedPrefs(prefs);
            Clock::ScopedClock clock(now);
            const QString today = dateSql(now.date());
            const OrderList::TDailyTotals t = OrderList::DailyTotals(m_db.db());
            QCOMPARE(t.open, Db::DecimalValue(Db::Sql::value(m_db.db(), oldDailyTotal(0, "sdate", mm, today))));
            QCOMPARE(t.closed, Db::DecimalValue(Db::Sql::value(m_db.db(), oldDailyTotal(1, "edate", mm, today))));

            const XZOutReports::ReportScope monthly(XZOutReports::rkZOutMonthly, 0);
            Db::Params params;
            monthly.Bind(params);
            QCOMPARE(ids(S("select zsiteid from ZSite where") + monthly.Condition(), params),
                     ids(oldMonthlyCloses(mm, today)));
        }
    }
}

// Texts the old search found (names, logins, tables, chits in any case, order numbers, quotes and
// like characters) are found again; a number finds its order id and invoice number besides.
void TestPeriodSql::orderSearchFindsWhatTheJoinedLikeFound() {
    using namespace OrderList;
    const int someOrder =
        Db::Sql::value(m_db.db(), S("select max(orderid) from SOrder where ordertype = 1 and mod(orderid, 7) = 3"))
            .toInt();
    const QString invoice = Db::Sql::value(m_db.db(), S("select first 1 invno from SOrder where invno is not null "
                                                        "and ordertype = 1 order by orderid desc"))
                                .toString();
    QStringList texts{S("anna"),  S("BERG"),       S("o'neil"), S("100%"),   S("eva_"),
                      S("_"),     S("%"),          S("nils7"),  S("ott"),    S("staff"),
                      S("12"),    S("t5"),         S("bar"),    S("a12b"),   S("X-9"),
                      S("deliv"), S("take a"),     S("7"),      S("nobody"), QString::number(someOrder),
                      invoice,    S("99999999999")};
    for (const QString& text : texts) {
        TListFilter f;
        f.SearchText = text;
        const TListQuery q = BuildListQuery(f);
        Db::Params params;
        for (const auto& [name, value] : q.params)
            params.add(name, value);
        const QString lower = SearchLower(text);
        const QString old = ListSelectSql() +
                            S(" WHERE ( SOrder.status=0 or  SOrder.status=1 or  SOrder.status=2 or "
                              " SOrder.status=3) and  SOrder.ordertype=1 and ") +
                            oldListSearch();
        const QList<int> before =
            ids(old, {{S("findpattern"), S("%") + Db::EscapeLike(lower) + S("%")}, {S("findtext"), lower}});
        const QList<int> after = ids(q.sql, params);
        bool number = false;
        const int n = text.toInt(&number);
        QSet<int> extra(after.begin(), after.end());
        extra.subtract(QSet<int>(before.begin(), before.end()));
        for (int id : before)
            QVERIFY2(after.contains(id), qPrintable(text));
        for (int id : extra) {
            // Only a number finds more: its order id or its invoice number.
            const QVariant inv = Db::Sql::value(m_db.db(), S("select invno from SOrder where orderid = ?"), {id});
            QVERIFY2(number && (id == n || inv.toString() == text), qPrintable(text));
        }
        if (text != S("nobody") && text != S("99999999999"))
            QVERIFY2(!after.isEmpty(), qPrintable(text));
    }
}

// The engine reads the periods and the search through indexes: the closing date's for the report
// centre, the list and the HTML pages, the keys for the search (no full read of the orders).
void TestPeriodSql::plansUseTheIndexes() {
    Db::Database& db = m_db.db();
    ReportPeriod p;
    p.choice = ReportPeriod::This;
    p.thisUnit = ReportPeriod::Month;
    const QString centre =
        planOf(db, withLiterals(S("select count(*), sum(total) from SOrder") + p.Where(S("SOrder.edate"))));
    QVERIFY2(centre.contains(S("SORDER_EDATE_DESC_IDX")), qPrintable(centre));

    TReport r;
    r.ForDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    r.BuildDateWhere();
    const QString html = planOf(db, withLiterals(S("select count(*) from SOrder") + r.Where));
    QVERIFY2(html.contains(S("SORDER_EDATE_DESC_IDX")), qPrintable(html));

    OrderList::TListFilter f;
    f.Period = OrderList::Today;
    const QString list = planOf(db, withLiterals(OrderList::BuildListQuery(f).sql));
    QVERIFY2(list.contains(S("SORDER_EDATE_DESC_IDX")), qPrintable(list));

    f.Period = OrderList::AllDates;
    f.SearchText = S("1234");
    const QString search = planOf(db, withLiterals(OrderList::BuildListQuery(f).sql));
    for (const char* index : {"SORDER_ORDERNO_DESC_IDX", "PK_SORDER", "SORDER_INVNO_IDX", "XI_SORDER_21",
                              "XI_SORDER_22", "XI_SORDER_23", "XI_SORDER_24", "SORDER_ORDERTAGID_IDX", "XI_SORDER_5"})
        QVERIFY2(search.contains(S(index)), qPrintable(search));
    // No part reads the orders in their natural order (a full read of the table).
    QVERIFY2(!search.contains(S("SORDER NATURAL")), qPrintable(search));
    qInfo("report centre: %s", qPrintable(centre));
    qInfo("order list today: %s", qPrintable(list));
    qInfo("order search: %s", qPrintable(search));
}

// The SQL builders keep no function of a date column compared with today or a day count, which no
// index can serve.
void TestPeriodSql::noDateFunctionComparedWithTodayIsLeft() {
    static const QRegularExpression extractToday(QStringLiteral("extract\\s*\\([^;]*?current_date"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dateDiffBound(QStringLiteral("datediff\\s*\\([^;]*?\\)\\s*<="),
                                                  QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    QDirIterator it(QStringLiteral(VELMOR_SOURCE_DIR), {S("*.cpp"), S("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        ++files;
        for (const QRegularExpression* rx : {&extractToday, &dateDiffBound})
            if (rx->match(text).hasMatch())
                found << file.fileName();
    }
    QVERIFY(files > 100);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestPeriodSql)
#include "tst_periodsql.moc"
