// The kitchen/bar screen's logic on a template database: which lines a location lists (the date
// window, open orders, sent or cooked), marking cooked and uncooked (never a modifier or separator
// row, whatever the indent), the recipe of any row, the 30-second timer with a settable clock and the
// refresh with its sound.

#include "sales/kitchen/KitchenBar.h"

#include "core/db/Sql.h"
#include "platform/sound/FakeSound.h"
#include "support/SalesTill.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace KitchenBar;
using TestSupport::SalesTill;

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }
} // namespace

class TestKitchenBar : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    int m_kitchen = 0, m_bar = 0, m_admin = 0, m_cook = 0, m_waitress = 0;
    int m_soup = 0, m_beer = 0, m_extra = 0, m_t1 = 0, m_t2 = 0;
    QDateTime m_now; // the test's clock: today (a line finished now stays listed), whole seconds

    Db::Database& db() { return m_till->db(); }
    int ins(const char* sql, const Db::Params& p, const char* key) {
        return Db::Sql::insertReturning(db(), S(sql), p, QString::fromLatin1(key)).toInt();
    }
    int order(int number, int tableId, int status = 0) {
        return ins("insert into SOrder (orderno, ordertype, status, persons, partscount, istaxfree, sdate, workerid, "
                   "tableid, waitressid) values (?, 1, ?, 1, 1, '0', CURRENT_TIMESTAMP, ?, ?, ?) returning orderid",
                   {number, status, m_admin, tableId, m_waitress}, "ORDERID");
    }
    // A line sent at a time, finished (when given) some days and hours before today's start.
    int line(int orderId, int itemId, int status = 1, const char* finished = nullptr) {
        const int id = ins("insert into MenuItem (orderid, itemid, price, qty, status, rcvdtime) "
                           "values (?, ?, 4, 1, ?, CURRENT_TIMESTAMP) returning menuitemid",
                           {orderId, itemId, status}, "MENUITEMID");
        if (finished)
            Db::Sql::exec(db(), S("update MenuItem set fnshtime = ") + S(finished) + S(" where menuitemid = ?"), {id});
        return id;
    }
    int mod(int lineId) {
        return ins("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 1, 0.5) returning menumodid",
                   {lineId, m_extra}, "MENUMODID");
    }
    QList<int> lineIds(TKitchenBarLogic& logic) {
        QList<int> ids;
        for (const DisplayRow& r : logic.Rows())
            if (r.kind == RowKind::Line)
                ids << r.lineId;
        return ids;
    }
    int rowOf(TKitchenBarLogic& logic, RowKind kind, int lineId) {
        for (int i = 0; i < logic.Rows().size(); ++i)
            if (logic.Rows()[i].kind == kind && logic.Rows()[i].lineId == lineId)
                return i;
        return -1;
    }
    std::unique_ptr<TKitchenBarLogic> logic() {
        auto l = std::make_unique<TKitchenBarLogic>(db(), [this] { return m_now; });
        l->LoadLocations();
        l->Rebuild();
        return l;
    }

private slots:
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_admin = Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        m_cook = ins("insert into Worker (login, fname, lname) values ('cook', 'Kim', 'Rao') returning workerid", {},
                     "WORKERID");
        m_waitress = ins("insert into Worker (login, fname, lname, iswaitress) values ('w', 'Mia', 'Cole', '1') "
                         "returning workerid",
                         {}, "WORKERID");
        m_kitchen =
            ins("insert into NPrinter (locname, cntype) values ('Kitchen', 0) returning nprinterid", {}, "NPRINTERID");
        m_bar = ins("insert into NPrinter (locname, cntype) values ('Bar', 0) returning nprinterid", {}, "NPRINTERID");
        const int food = ins("insert into ItemCat (name, nprinterid) values ('Food', ?) returning itemcatid",
                             {m_kitchen}, "ITEMCATID");
        const int drinks = ins("insert into ItemCat (name, nprinterid) values ('Drinks', ?) returning itemcatid",
                               {m_bar}, "ITEMCATID");
        m_soup = ins("insert into Item (name, code, itemcatid, status, issaleitem, price, recipe) "
                     "values ('Soup', 'S1', ?, 0, '1', 4, '<p>Boil <b>well</b></p>') returning itemid",
                     {food}, "ITEMID");
        m_beer = ins("insert into Item (name, code, itemcatid, status, issaleitem, price) "
                     "values ('Beer', 'B1', ?, 0, '1', 3) returning itemid",
                     {drinks}, "ITEMID");
        const int modCat = ins("insert into ModCat (name) values ('Extras') returning modcatid", {}, "MODCATID");
        m_extra = ins("insert into Modifier (name, modcatid, price, pos) values ('Extra', ?, 0.5, 1) "
                      "returning modifierid",
                      {modCat}, "MODIFIERID");
        m_t1 = ins("insert into RTable (code) values ('T1') returning tableid", {}, "TABLEID");
        m_t2 = ins("insert into RTable (code) values ('T2') returning tableid", {}, "TABLEID");
        POSUtils::LogOn().CurrentWorkerId = m_cook;
        m_now = QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), 0, 0));
    }
    void cleanup() { m_till.reset(); }

    // Sent and cooked lines of open orders at this location, finished never or since yesterday's start.
    void listedLines() {
        const int open = order(1, m_t1);
        const int sent = line(open, m_soup);
        const int cookedToday = line(open, m_soup, 2, "CURRENT_TIMESTAMP");
        const int cookedYesterday = line(open, m_soup, 2, "dateadd(1 hour to cast(current_date - 1 as timestamp))");
        line(open, m_soup, 2, "dateadd(23 hour to cast(current_date - 2 as timestamp))"); // the day before yesterday
        line(open, m_soup, 0); // not sent yet
        line(open, m_beer); // the bar's
        line(order(2, m_t1, 1), m_soup); // a closed order

        auto l = logic();
        QCOMPARE(l->Locations().size(), 2);
        QCOMPARE(l->LocationName(), S("Kitchen"));
        QCOMPARE(lineIds(*l), (QList<int>{sent, cookedToday, cookedYesterday}));
        const DisplayRow& row = l->Rows().first();
        QCOMPARE(row.cells.mid(0, 2), (QStringList{S("1"), S("Soup")}));
        QCOMPARE(row.cells.mid(4, 3), (QStringList{S("T1"), S("admin"), S("Mia Cole")}));
        QVERIFY(!row.cells[7].isEmpty());
        QVERIFY(row.cells[8].isEmpty());

        QVERIFY(l->Next());
        QCOMPARE(l->LocationName(), S("Bar"));
        QCOMPARE(lineIds(*l).size(), 1);
        QVERIFY(!l->Next());
        QVERIFY(l->Prior());
        QCOMPARE(l->LocationName(), S("Kitchen"));
    }

    // The database's order by table: lines of one table together, an empty row between tables.
    void sortedByTable() {
        const int a = line(order(1, m_t2), m_soup);
        const int b = line(order(2, m_t1), m_soup);
        const int c = line(order(3, m_t2), m_soup);
        auto l = logic();
        l->SetSortByCol(4);
        QCOMPARE(lineIds(*l), (QList<int>{b, a, c}));
        QCOMPARE(l->Rows().size(), 4);
        QCOMPARE(l->Rows()[1].kind, RowKind::Separator);
    }

    // Cooked: status 2, finished now, by the logged-on cook; back to uncooked: status 1, no finish time,
    // the worker who unmarked it. A modifier row (with any indent, even when its menumodid is another
    // line's id) and a separator row mark nothing.
    void marking() {
        const int first = line(order(1, m_t1), m_soup);
        const int second = line(order(2, m_t2), m_soup);
        int modId = mod(first);
        while (modId < second) // the modifier's own id equal to the other line's id
            modId = mod(first);
        Db::Sql::exec(db(), S("delete from MenuMod where menumodid <> ?"), {modId});
        Db::Sql::exec(db(), S("update MenuMod set menumodid = ? where menumodid = ?"), {second, modId});

        for (int indent : {0, 3}) {
            auto l = logic();
            l->SetModifierIndent(indent);
            l->SetSortByCol(4);
            const int modRow = rowOf(*l, RowKind::Modifier, first);
            const int separator = rowOf(*l, RowKind::Separator, 0);
            QVERIFY(modRow >= 0 && separator >= 0);
            QCOMPARE(l->Rows()[modRow].modId, second);
            QVERIFY(!l->Mark(modRow, 2, m_cook));
            QVERIFY(!l->Mark(separator, 2, m_cook));
            QVERIFY(!l->Mark(99, 2, m_cook));
            QCOMPARE(m_till->count(S("select count(*) from MenuItem where status = 1 and cookerid is null")), 2);
        }

        auto l = logic();
        QVERIFY(l->Mark(rowOf(*l, RowKind::Line, first), 2, m_cook));
        QVERIFY(rowOf(*l, RowKind::Line, first) >= 0);
        QSqlQuery q =
            Db::Sql::select(db(), S("select status, cookerid, fnshtime from MenuItem where menuitemid = ?"), {first});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toInt(), m_cook);
        QCOMPARE(q.value(2).toDateTime(), m_now);
        QCOMPARE(l->Rows()[rowOf(*l, RowKind::Line, first)].imageIndex, 2);

        QVERIFY(l->Mark(rowOf(*l, RowKind::Line, first), 1, m_admin));
        q = Db::Sql::select(db(), S("select status, cookerid, fnshtime from MenuItem where menuitemid = ?"), {first});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), m_admin);
        QVERIFY(q.value(2).isNull());
        QCOMPARE(m_till->count(S("select count(*) from MenuItem where menuitemid = ? and status = 1 and cookerid "
                                 "is null"),
                               {second}),
                 1);
    }

    // Every row of a line finds its recipe, the second line of an order (no number shown) too.
    void recipeOfEveryRow() {
        const int o = order(1, m_t1);
        const int a = line(o, m_soup);
        mod(a);
        line(o, m_soup);
        line(o, m_beer);
        auto l = logic();
        l->SetSortByCol(0);
        QCOMPARE(l->Rows().size(), 3);
        QVERIFY(l->Rows()[2].cells[0].isEmpty());
        for (int row = 0; row < 3; ++row)
            QCOMPARE(l->RecipeOf(row), S("<p>Boil <b>well</b></p>"));
        QVERIFY(l->RecipeOf(-1).isEmpty());
    }

    // The timer rebuilds when never built or one interval after the last rebuild, whatever caused it.
    void timerWithClock() {
        auto fake = std::make_shared<FakeSound>();
        SetSoundService(fake);
        TKitchenBarLogic l(db(), [this] { return m_now; });
        l.LoadLocations();
        QVERIFY(l.TimerTick());
        QCOMPARE(l.RebuildCount(), 1);

        m_now = m_now.addSecs(20);
        l.RefreshWithSound(QStringLiteral("/nonexistent/ding.wav")); // broadcast: rebuilt, silent
        QCOMPARE(l.RebuildCount(), 2);
        QVERIFY(fake->played.isEmpty());
        m_now = m_now.addSecs(15); // 35 s after the first, 15 s after the broadcast
        QVERIFY(!l.TimerTick());
        m_now = m_now.addSecs(15);
        QVERIFY(l.TimerTick());
        QCOMPARE(l.RebuildCount(), 3);
        QCOMPARE(l.LastRefresh(), m_now);

        QTemporaryDir dir;
        const QString wav = dir.filePath(S("ding.wav"));
        QFile f(wav);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        l.RefreshWithSound(wav);
        QCOMPARE(fake->played, QStringList{wav});
        QCOMPARE(l.RebuildCount(), 4);
        SetSoundService(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestKitchenBar)
#include "tst_kitchenbar.moc"
