// The kitchen/bar page as the kitchen sees it: the lines of the shown location, Prior/Next, marking
// through the buttons as the logged-on worker, the recipe of the second line of an order, the timers
// only while shown, and a "1" datagram on 127.0.0.1 to the real refresh listener rebuilding the page
// with its sound.

#include "sales/kitchen/KitchenBarForm.h"

#include "app/main/RefreshListener.h"
#include "core/db/Sql.h"
#include "platform/sound/FakeSound.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageModel.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

using TestSupport::SalesTill;

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }
} // namespace

class TestKitchenBarWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    // Ids of the rows that init creates, reused by the tests to check the lines and the workers.
    int m_admin = 0, m_cook = 0, m_soup = 0, m_beer = 0, m_order = 0, m_kitchen = 0;
    // The fake sound service records the paths of played files, so a test can check which file
    // played without any audio output.
    std::shared_ptr<FakeSound> m_sound;

    Db::Database& db() { return m_till->db(); }
    // Returns the value of the named key column that the insert's returning clause yields.
    int ins(const char* sql, const Db::Params& p, const char* key) {
        return Db::Sql::insertReturning(db(), S(sql), p, QString::fromLatin1(key)).toInt();
    }
    // Status 1 with no finish time is a sent, uncooked line, the kind the page lists.
    int line(int orderId, int itemId) {
        return ins("insert into MenuItem (orderid, itemid, price, qty, status, rcvdtime) "
                   "values (?, ?, 4, 1, 1, CURRENT_TIMESTAMP) returning menuitemid",
                   {orderId, itemId}, "MENUITEMID");
    }

private slots:
    // Soup and salad reach the Kitchen through the Food category, and beer reaches the Bar. The
    // soup recipe is HTML and the salad recipe is RTF, so both recipe formats get exercised.
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_sound = std::make_shared<FakeSound>();
        SetSoundService(m_sound);
        m_admin = Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        m_cook = ins("insert into Worker (login, fname, lname) values ('cook', 'Kim', 'Rao') returning workerid", {},
                     "WORKERID");
        m_kitchen =
            ins("insert into NPrinter (locname, cntype) values ('Kitchen', 0) returning nprinterid", {}, "NPRINTERID");
        const int bar =
            ins("insert into NPrinter (locname, cntype) values ('Bar', 0) returning nprinterid", {}, "NPRINTERID");
        const int food = ins("insert into ItemCat (name, nprinterid) values ('Food', ?) returning itemcatid",
                             {m_kitchen}, "ITEMCATID");
        const int drinks =
            ins("insert into ItemCat (name, nprinterid) values ('Drinks', ?) returning itemcatid", {bar}, "ITEMCATID");
        m_soup = ins("insert into Item (name, code, itemcatid, status, issaleitem, price, recipe) values ('Soup', "
                     "'S1', ?, 0, '1', 4, '<p>Boil the <b>stock</b> for an hour.</p>') returning itemid",
                     {food}, "ITEMID");
        const int salad = ins("insert into Item (name, code, itemcatid, status, issaleitem, price, recipe) values "
                              "('Salad', 'S2', ?, 0, '1', 5, ?) returning itemid",
                              {food, S("{\\rtf1\\ansi Wash the leaves.\\par}")}, "ITEMID");
        m_beer = ins("insert into Item (name, code, itemcatid, status, issaleitem, price) "
                     "values ('Beer', 'B1', ?, 0, '1', 3) returning itemid",
                     {drinks}, "ITEMID");
        const int table = ins("insert into RTable (code) values ('T4') returning tableid", {}, "TABLEID");
        m_order =
            ins("insert into SOrder (orderno, ordertype, status, persons, partscount, istaxfree, sdate, workerid, "
                "tableid) values (12, 1, 0, 1, 1, '0', CURRENT_TIMESTAMP, ?, ?) returning orderid",
                {m_admin, table}, "ORDERID");
        line(m_order, m_soup);
        line(m_order, salad);
        line(m_order, m_beer);
        // The worker lists of the data module may point at anyone: the cook is who is logged on.
        POSUtils::LogOn().CurrentWorkerId = m_cook;
    }
    // The page is no longer current and the sound service is cleared before the database copy is
    // destroyed.
    void cleanup() {
        POSUtils::ResetCurrentPage();
        SetSoundService(nullptr);
        m_till.reset();
    }

    void listMarkAndRecipe() {
        TfrmKitchenBar page(db());
        page.resize(1100, 560);
        // With sort column 0 the order number shows only on the order's first row, which is why
        // row 1's first cell is empty.
        page.Logic().SetSortByCol(0);
        POSUtils::ShowPage(&page);
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.lblLocation->text(), S("Kitchen"));
        // Only soup and salad belong to the Kitchen; the beer line appears only under Bar.
        QCOMPARE(page.grdItems->topLevelItemCount(), 2);
        QCOMPARE(page.grdItems->topLevelItem(0)->text(0), S("12"));
        QVERIFY(page.grdItems->topLevelItem(1)->text(0).isEmpty());
        QVERIFY(page.tmrRefresh->isActive() && page.tmrClock->isActive());
        QVERIFY(!page.pnlClock->text().isEmpty());
        // No row is current yet, so the recipe panel stays hidden.
        QVERIFY(page.pnlRecipe->isHidden());

        // The second line of the order (no number shown) finds its recipe, stored as RTF: plain text.
        page.grdItems->setCurrentItem(page.grdItems->topLevelItem(1));
        QVERIFY(page.pnlRecipe->isVisible());
        // The RTF recipe is converted, so only its plain text appears.
        QCOMPARE(page.txtRecipe->toPlainText().trimmed(), S("Wash the leaves."));
        page.grdItems->setCurrentItem(page.grdItems->topLevelItem(0));
        QCOMPARE(page.txtRecipe->toPlainText().trimmed(), S("Boil the stock for an hour."));
        // The HTML recipe keeps its markup: the bold tag survives as weight 700.
        QVERIFY(page.txtRecipe->toHtml().contains(S("font-weight:700")));
        if (TestSupport::ScreenshotsWanted()) {
            // Waits until the splitter has given the recipe panel a height, so the screenshot is
            // not taken too early.
            QTRY_VERIFY(page.txtRecipe->height() > 20); // the splitter has laid the recipe out
            TestSupport::SaveScreenshot(&page, S("kitchenbar"));
        }

        // Acts on the current row, the soup, and records the logged-on cook rather than any worker
        // from the data module's lists.
        page.btnMarkAsCooked->click();
        QSqlQuery q = Db::Sql::select(db(), S("select status, cookerid from MenuItem where itemid = ?"), {m_soup});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toInt(), m_cook);
        page.btnMarkAsUncooked->click();
        q = Db::Sql::select(db(), S("select status, cookerid, fnshtime from MenuItem where itemid = ?"), {m_soup});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // Unmarking clears the finish time as well as resetting the status to 1.
        QVERIFY(q.value(2).isNull());

        page.btnNext->click();
        QCOMPARE(page.lblLocation->text(), S("Bar"));
        QCOMPARE(page.grdItems->topLevelItemCount(), 1);
        QCOMPARE(page.grdItems->topLevelItem(0)->text(1), S("Beer"));
        page.btnPrior->click();
        QCOMPARE(page.lblLocation->text(), S("Kitchen"));

        page.hide();
        // The timers run only while the page is shown; hiding it stops both.
        QVERIFY(!page.tmrRefresh->isActive() && !page.tmrClock->isActive());
    }

    void broadcastRefreshesTheShownPage() {
        QTemporaryDir dir;
        const QString wav = dir.filePath(S("ding.wav"));
        QFile f(wav);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        POSUtils::ProgramSettings settings;
        // Points the new-items sound at an existing empty file; ScopedSettings applies it only for
        // this test.
        settings.KitchenBarNewItemsSound = wav;
        POSUtils::ScopedSettings scope(settings);

        // RefreshKind travels in a signal, so it must be registered before QSignalSpy and queued
        // connections can carry it.
        qRegisterMetaType<MainParts::RefreshKind>();
        MainParts::TRefreshListener listener;
        // Port 0 lets the system choose a free port, which the sender reads back through Port().
        QVERIFY(listener.Start(QHostAddress::LocalHost, 0));
        QSignalSpy handled(&listener, &MainParts::TRefreshListener::datagramHandled);

        TfrmKitchenBar page(db());
        POSUtils::ShowPage(&page);
        QCOMPARE(page.grdItems->topLevelItemCount(), 2);
        // The baseline lets the check below prove the datagram caused exactly one rebuild.
        const int rebuilds = page.Logic().RebuildCount();
        // Inserted directly into the database, so the page still shows 2 rows until something
        // refreshes it.
        line(m_order, m_soup); // another till sent a new soup

        QUdpSocket sender;
        QCOMPARE(sender.writeDatagram(QByteArray("1"), QHostAddress::LocalHost, listener.Port()), qint64(1));
        // QTRY_COMPARE keeps the event loop running until the listener has read and handled the
        // datagram.
        QTRY_COMPARE(handled.size(), 1);
        QCOMPARE(page.grdItems->topLevelItemCount(), 3);
        QCOMPARE(page.Logic().RebuildCount(), rebuilds + 1);
        QCOMPARE(m_sound->played, QStringList{wav});
    }
};

QTEST_MAIN(TestKitchenBarWindow)
#include "tst_kitchenbarwindow.moc"
