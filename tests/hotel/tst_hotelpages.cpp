/*
 * Drives the hotel back-office pages as a user would, with button clicks, typed text, ticked boxes
 * and clicks in the calendar, and then checks the rows stored in the test database. init builds a
 * fresh desk, program settings with taxes 1 and 2 switched on and named, and the hotel data module
 * over the desk's connection. cleanup tears these down in reverse order. The helper one reads a
 * single value, and type enters text like a keyboard and ends with Tab, which moves the focus off
 * the field before the test clicks Save.
 */
#include "hotel/charges/ProgressForm.h"
#include "hotel/data/HotelData.h"
#include "hotel/setup/HotelSetupForm.h"
#include "hotel/RoomCalendarForm.h"
#include "reports/html/hotel/RoomCalendar.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/services/HotelDocuments.h"
#include "core/services/HotelPages.h"
#include "core/state/Clock.h"
#include "core/state/Settings.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDateTimePicker.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QLabel>
#include <QTextBrowser>
#include <QtTest>

class TestHotelPages : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    std::unique_ptr<POSUtils::ScopedSettings> m_settings;
    std::unique_ptr<Hotel::TfrmDMHotel> m_hotel;
    // The connection of the desk's data module: the pages and the checking queries share it, so
    // the tests read what the pages wrote.
    Db::Database& db() { return m_desk->dm.co(); }
    QVariant one(const QString& sql, const Db::Params& params = {}) { return Db::Sql::value(db(), sql, params); }

    // Focus and select-all make the typed text replace whatever the field held; the closing Tab
    // moves the focus away, as a user leaving the field would.
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

private slots:
    // Runs before each test, so each test starts from a new desk and database and from these
    // settings.
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        POSUtils::ProgramSettings s;
        // Only the first two of the six taxes are switched on; roomTypeTaxes expects exactly their
        // two boxes.
        s.CalcTax = {true, true, false, false, false, false};
        s.TaxName[0] = QStringLiteral("VAT");
        s.TaxName[1] = QStringLiteral("City tax");
        m_settings = std::make_unique<POSUtils::ScopedSettings>(s);
        // The hotel module is built last because it takes the desk's database; cleanup resets it
        // first for the same reason.
        m_hotel = std::make_unique<Hotel::TfrmDMHotel>(db());
    }
    // Reverse order of init: the module goes before the settings and the desk whose database it
    // uses.
    void cleanup() {
        m_hotel.reset();
        m_settings.reset();
        m_desk.reset();
    }

    // Only the taxes switched on get a box, labelled with the tax's name; a new type applies those
    // taxes and is charged "In Check Out"; a box ticked for tax 6 (once switched on) is stored.
    void roomTypeTaxes() {
        TfrmRoomTypes page(*m_hotel);
        page.show();
        QStringList shown;
        // Collects the captions of the visible boxes; with CalcTax set as in init this gives VAT
        // and City tax.
        for (auto* box : page.chkApplyTax)
            if (!box->isHidden())
                shown << box->text();
        QCOMPARE(shown, (QStringList{QStringLiteral("VAT"), QStringLiteral("City tax")}));
        page.btnNew->click();
        type(page.edtName, QStringLiteral("Double"));
        type(page.edtPriceDay, QStringLiteral("85"));
        page.btnSave->click();
        // The concatenation reads applytax1=1, applytax2=1, applytax3=0, applytax6=0 and
        // rcperiodid=0, the "In Check Out" period, which gives "11000".
        QCOMPARE(one(QStringLiteral("select applytax1 || applytax2 || applytax3 || applytax6 || rcperiodid from "
                                    "roomtype where name='Double'"))
                     .toString(),
                 QStringLiteral("11000"));

        // Tax 6 is switched on through the live settings, and the page is hidden and shown again
        // so that it re-reads which boxes to show.
        POSUtils::EditSettings().CalcTax[5] = true;
        page.hide();
        page.show();
        QVERIFY(!page.chkApplyTax[5]->isHidden());
        // Makes "Double" the current row again, so the click on the tax 6 box and Save go to that
        // type.
        QVERIFY(m_hotel->qryRoomTypes.locate(QStringLiteral("name"), QStringLiteral("Double")));
        page.chkApplyTax[5]->click();
        page.btnSave->click();
        QCOMPARE(one(QStringLiteral("select applytax6 from roomtype where name='Double'")).toString(),
                 QStringLiteral("1"));
    }

    // A schedule row starts with all weekdays, the type's day price and the type; Delete removes it.
    void priceSchedule() {
        Db::Sql::exec(db(), QStringLiteral("insert into roomtype (name, priceday, applytax1, applytax2, applytax3, "
                                           "applytax4, applytax5, applytax6) values ('Single', 55, '0', '0', '0', "
                                           "'0', '0', '0')"));
        TfrmRoomTypes page(*m_hotel);
        page.show();
        // Save comes straight after Add, with nothing typed, so the stored row holds only what Add
        // filled in.
        page.btnSchedAdd->click();
        page.btnSchedSave->click();
        QSqlQuery q = Db::Sql::select(
            db(), QStringLiteral("select s.priceday, s.dsunday || s.dmonday || s.dtuesday || s.dwednesday || "
                                 "s.dthursday || s.dfriday || s.dsaturday, t.name from roomsched s join roomtype t on "
                                 "t.roomtypeid=s.roomtypeid"));
        QVERIFY(q.next());
        // Schedule prices are decimals, read through DecimalValue so the comparison is against
        // 55.0 exactly.
        QCOMPARE(Db::DecimalValue(q.value(0)), 55.0);
        QCOMPARE(q.value(1).toString(), QStringLiteral("1111111"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Single"));
        // daysrange is derived from the seven weekday flags; all of them set reads "All Days".
        QCOMPARE(m_hotel->qryPriceSchedules.value(QStringLiteral("daysrange")).toString(), QStringLiteral("All Days"));
        page.btnSchedDelete->click();
        QCOMPARE(one(QStringLiteral("select count(*) from roomsched")).toInt(), 0);
    }

    // A season ends at a moment: the To Date picker shows the stored time and takes one typed by the
    // keyboard, so "30 April 23:59" can be set where "30 April 00:00" would leave the night of the 30th out.
    void seasonEndsAtTheTimeTyped() {
        Db::Sql::exec(db(), QStringLiteral("insert into roomtype (name, priceday, applytax1, applytax2, applytax3, "
                                           "applytax4, applytax5, applytax6) values ('Single', 55, '0', '0', '0', "
                                           "'0', '0', '0')"));
        // The end date is stored at 00:00 on 30 April, the case in which the night of the 30th
        // would fall outside the season.
        Db::Sql::exec(db(),
                      QStringLiteral("insert into roomsched (roomtypeid, priceday, fromdate, todate) select "
                                     "max(roomtypeid), 70, ?, ? from roomtype"),
                      {QDateTime(QDate(2026, 4, 1), QTime(14, 30)), QDateTime(QDate(2026, 4, 30), QTime(0, 0))});
        TfrmRoomTypes page(*m_hotel);
        page.show();
        page.pgcMain->setCurrentWidget(page.tabPriceSchedule);
        page.activateWindow();
        // Key clicks only reach the picker once the window is active, so the test waits for that
        // before typing.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY2(page.dtpSchedFrom->text().contains(QLatin1String("14:30")), qPrintable(page.dtpSchedFrom->text()));
        QVERIFY2(page.dtpSchedTo->text().contains(QLatin1String("00:00")), qPrintable(page.dtpSchedTo->text()));
        page.dtpSchedTo->setFocus();
        // Selecting a section first makes the typed digits replace just the hour and then just the
        // minute, leaving the date as it was.
        page.dtpSchedTo->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(page.dtpSchedTo, QStringLiteral("23"));
        page.dtpSchedTo->setSelectedSection(QDateTimeEdit::MinuteSection);
        QTest::keyClicks(page.dtpSchedTo, QStringLiteral("59"));
        page.btnSchedSave->click();
        // Read back from the database: the typed 23:59 must be what was saved, not only what the
        // picker showed.
        QCOMPARE(one(QStringLiteral("select todate from roomsched")).toDateTime(),
                 QDateTime(QDate(2026, 4, 30), QTime(23, 59)));
    }

    // Rooms: a new room is clean and shows its type's name; Delete asks nothing.
    void rooms() {
        TestSupport::RecordingPrompt prompt;
        Db::Sql::exec(db(), QStringLiteral("insert into roomtype (name, applytax1, applytax2, applytax3, applytax4, "
                                           "applytax5, applytax6) values ('Suite', '0', '0', '0', '0', '0', '0')"));
        TfrmRooms page(*m_hotel);
        page.show();
        page.btnNew->click();
        type(page.edtCode, QStringLiteral("101"));
        type(page.edtLockNo, QStringLiteral("7"));
        // The type is picked by its visible name, so the combo box must list the type inserted
        // above.
        const int suite = page.cmbRoomType->findText(QStringLiteral("Suite"));
        QVERIFY(suite >= 0);
        page.cmbRoomType->setCurrentIndex(suite);
        // setCurrentIndex alone does not emit activated, and the page reacts to the user's choice,
        // so the signal is sent by hand.
        emit page.cmbRoomType->activated(suite); // as the user's choice
        page.btnSave->click();
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(QLatin1Char('\n'))));
        QCOMPARE(one(QStringLiteral("select r.code || '/' || r.lockno || '/' || r.isclean || '/' || t.name from room r "
                                    "join roomtype t on t.roomtypeid=r.roomtypeid"))
                     .toString(),
                 QStringLiteral("101/7/1/Suite"));
        // The derived columns of the query show the type's name and "Clean" for the new room
        // without a reload.
        QCOMPARE(m_hotel->qryRooms.value(QStringLiteral("roomtypename")).toString(), QStringLiteral("Suite"));
        QCOMPARE(m_hotel->qryRooms.value(QStringLiteral("iscleanname")).toString(), QStringLiteral("Clean"));
        page.btnDelete->click();
        QCOMPARE(one(QStringLiteral("select count(*) from room")).toInt(), 0);
        QVERIFY(prompt.questions.isEmpty());
    }

    // Deleting a room type asks nothing; one that rooms still have is refused, since room charges
    // never reach a room whose type is gone.
    void roomTypeDelete() {
        TestSupport::RecordingPrompt prompt;
        for (const char* name : {"Used", "Unused"})
            Db::Sql::exec(db(),
                          QStringLiteral("insert into roomtype (name, applytax1, applytax2, applytax3, applytax4, "
                                         "applytax5, applytax6) values (?, '0', '0', '0', '0', '0', '0')"),
                          {QString::fromLatin1(name)});
        // A room that uses "Used" is what makes that type count as in use.
        Db::Sql::exec(db(), QStringLiteral("insert into room (code, isclean, roomtypeid) select '301', '1', roomtypeid "
                                           "from roomtype where name='Used'"));
        TfrmRoomTypes page(*m_hotel);
        page.show();
        QVERIFY(m_hotel->qryRoomTypes.locate(QStringLiteral("name"), QStringLiteral("Used")));
        page.btnDelete->click();
        // The refusal raises exactly one error, and "Used" is still there afterwards.
        QCOMPARE(prompt.errors, QStringList{Hotel::RoomTypeInUseMessage()});
        QVERIFY(m_hotel->qryRoomTypes.locate(QStringLiteral("name"), QStringLiteral("Unused")));
        page.btnDelete->click();
        // list() joins the remaining names: only "Used" is left, so the unused type was deleted
        // and the one in use was kept.
        QCOMPARE(one(QStringLiteral("select list(name) from roomtype")).toString(), QStringLiteral("Used"));
        QVERIFY(prompt.questions.isEmpty());
    }

    // A discount needs a name; Delete asks first, and No keeps the row.
    void discounts() {
        TestSupport::RecordingPrompt prompt;
        TfrmRoomDiscounts page(db());
        QStringList asked;
        bool answer = false;
        // Replaces the page's confirmation, recording each question and giving the answer that the
        // test sets.
        page.confirm = [&](const QString& q) {
            asked << q;
            return answer;
        };
        page.show();
        page.btnNew->click();
        type(page.edtDiscount, QStringLiteral("15"));
        page.btnSave->click();
        // Save without a name raises only the missing-name error and writes no row.
        QCOMPARE(prompt.errors, QStringList{HotelPages::DiscountNameMissingMessage()});
        QCOMPARE(one(QStringLiteral("select count(*) from roomdisc")).toInt(), 0);
        type(page.edtDiscName, QStringLiteral("Long stay"));
        page.btnSave->click();
        QCOMPARE(one(QStringLiteral("select disc_perc from roomdisc where disc_name='Long stay'")).toDouble(), 15.0);
        page.btnDelete->click();
        // The question names the discount; with answer false the row stays.
        QCOMPARE(asked, QStringList{QStringLiteral("Are you sure you want to delete Long stay?")});
        QCOMPARE(one(QStringLiteral("select count(*) from roomdisc")).toInt(), 1);
        // The same Delete now confirmed removes the row.
        answer = true;
        page.btnDelete->click();
        QCOMPARE(one(QStringLiteral("select count(*) from roomdisc")).toInt(), 0);
    }

    // Ticking "Is Clean" is kept also when the page is closed right after.
    void cleaningKeptOnClose() {
        Db::Sql::exec(db(), QStringLiteral("insert into room (code, isclean) values ('201', '0')"));
        TfrmRoomCleaning page(*m_hotel);
        page.show();
        QCOMPARE(m_hotel->qryRooms.value(QStringLiteral("iscleanname")).toString(), QStringLiteral("Dirty"));
        QVERIFY(!page.chkIsClean->isChecked());
        // The click alone must store the flag: the page is hidden right after, with no Save, and
        // the row already reads "1".
        page.chkIsClean->click();
        page.hide();
        QCOMPARE(one(QStringLiteral("select isclean from room where code='201'")).toString(), QStringLiteral("1"));
    }

    // Hotel > Rooms Calendar: the registered page shows the calendar document of this month; a click on
    // the reserved night opens the reservation, on the occupied night the stay; a booking changed
    // meanwhile shows when the page is shown again.
    void roomCalendarPage() {
        // Fixes now at 10 March 2026, so the page opens on March and the month label reads March
        // 2026.
        Clock::ScopedClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        // The calendar maker and the two openers are service hooks; each setter returns the
        // previous hook, and the end of the test restores them in reverse order.
        const auto previousMaker = Services::SetRoomCalendarMaker(
            [](Db::Database& db, const QDate& month, bool links) { return TRoomCalendar(db, month, links).Render(); });
        QList<int> reservations, stays;
        const auto previousRes = Services::SetReservationOpener([&](int id) { reservations << id; });
        const auto previousStay = Services::SetStayOpener([&](int id) { stays << id; });
        auto insert = [this](const char* sql, const Db::Params& params) {
            return one(QString::fromLatin1(sql), params).toInt();
        };
        const int ann = insert("insert into client (fname, lname) values ('Ann', 'Res') returning clientid", {});
        const int bob = insert("insert into client (fname, lname) values ('Bob', 'Stay') returning clientid", {});
        const int r101 = insert("insert into room (code, isclean) values ('101', '1') returning roomid", {});
        const int r102 = insert("insert into room (code, isclean) values ('102', '1') returning roomid", {});
        // Ann's reservation covers the nights of 12 to 14 March in room 101; Bob's stay covers 5
        // to 8 March in room 102, so both names appear in the month shown.
        const QDateTime resFrom(QDate(2026, 3, 12), QTime(14, 0)), resTo(QDate(2026, 3, 15), QTime(12, 0));
        const int res = insert("insert into stayres (clientid, status, fromdate, todate) values (?, 0, ?, ?) "
                               "returning stayresid",
                               {ann, resFrom, resTo});
        insert("insert into stayresroom (stayresid, roomid, fromdate, todate) values (?, ?, ?, ?) returning "
               "stayresroomid",
               {res, r101, resFrom, resTo});
        const QDateTime stayFrom(QDate(2026, 3, 5), QTime(14, 0)), stayTo(QDate(2026, 3, 9), QTime(12, 0));
        const int stay = insert("insert into stay (clientid, status) values (?, 0) returning stayid", {bob});
        insert("insert into stayroom (stayid, roomid, fromdate, todate) values (?, ?, ?, ?) returning stayroomid",
               {stay, r102, stayFrom, stayTo});

        HotelPages::RegisterPages();
        // Creates the page through the registry the main window uses, so the test also covers the
        // registration of the page.
        auto* page = qobject_cast<TfrmRoomCalendar*>(
            PageRegistry::CreatePage(QStringLiteral("RoomCalendar"), QStringLiteral("Rooms Calendar"), 826));
        QVERIFY(page);
        page->resize(1000, 500);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QCOMPARE(page->lblMonth->text(), QLocale().monthName(3) + QStringLiteral(" 2026"));
        // Finds the name in the rendered document and clicks one character inside it, which lands
        // on that night's link and not on its edge.
        auto click = [page](const QString& text) {
            QTextDocument* doc = page->wbCalendar->document();
            const QTextCursor found = doc->find(text);
            QVERIFY2(!found.isNull(), qPrintable(text));
            QTextCursor at(doc);
            at.setPosition(found.selectionStart() + 1);
            QTest::mouseClick(page->wbCalendar->viewport(), Qt::LeftButton, {},
                              page->wbCalendar->cursorRect(at).center());
        };
        click(QStringLiteral("Ann Res"));
        click(QStringLiteral("Bob Stay"));
        // Each click reached just its own opener, once, with the id of the reservation or of the
        // stay.
        QCOMPARE(reservations, QList<int>{res});
        QCOMPARE(stays, QList<int>{stay});

        // The name is changed while the page is hidden; showing the page again must render the
        // calendar anew, and then it reads "Ann Moved".
        page->hide();
        Db::Sql::exec(db(), QStringLiteral("update client set lname='Moved' where clientid=?"), {ann});
        page->show();
        QVERIFY(page->wbCalendar->toPlainText().contains(QLatin1String("Ann Moved")));

        // Clears the registry and deletes the page before the hooks are restored, so the page
        // cannot call a hook that holds references to locals of this test.
        PageRegistry::ForgetPages();
        delete page;
        Services::SetStayOpener(previousStay);
        Services::SetReservationOpener(previousRes);
        Services::SetRoomCalendarMaker(previousMaker);
    }

    // The main window's command posts the daily charges behind the progress window, which is gone after.
    void calcRoomChargesCommand() {
        // Registers the pages so that RunCommand can find the command.
        HotelPages::RegisterPages();
        Db::Sql::exec(db(), QStringLiteral("insert into client (fname, lname, accountbalance) values ('', 'G', 0)"));
        const int guest = one(QStringLiteral("select max(clientid) from client")).toInt();
        Db::Sql::exec(db(), QStringLiteral("insert into roomtype (name, priceday, rcperiodid, applytax1, applytax2, "
                                           "applytax3, applytax4, applytax5, applytax6) values ('D', 30, 1, '0', "
                                           "'0', '0', '0', '0', '0')"));
        Db::Sql::exec(db(), QStringLiteral("insert into room (code, roomtypeid) select 'D1', max(roomtypeid) from "
                                           "roomtype"));
        Db::Sql::exec(db(), QStringLiteral("insert into stay (clientid, status) values (?, 0)"), {guest});
        // The stay runs from 1 January 14:00 to 3 January 12:00: two nights at the type's 30,
        // which gives the two charges and the balance of 60 checked below.
        Db::Sql::exec(db(),
                      QStringLiteral("insert into stayroom (stayid, roomid, fromdate, todate) select max(s.stayid), "
                                     "max(r.roomid), ?, ? from stay s, room r"),
                      {QDateTime(QDate(2026, 1, 1), QTime(14, 0)), QDateTime(QDate(2026, 1, 3), QTime(12, 0))});
        QVERIFY(PageRegistry::RunCommand(QStringLiteral("CalcRoomCharges"), 0, QString(), 0));
        QVERIFY(!Prog::ProgressShown());
        // The progress window is gone once the command returns, and the two nights are posted to
        // the guest's account.
        QCOMPARE(one(QStringLiteral("select count(*) from roomcharge")).toInt(), 2);
        QCOMPARE(Db::DecimalValue(one(QStringLiteral("select accountbalance from client where clientid=?"), {guest})),
                 60.0);
        // A second run posts no more charges for nights already charged, so the count stays at 2.
        QVERIFY(PageRegistry::RunCommand(QStringLiteral("CalcRoomCharges"), 0, QString(), 0));
        QCOMPARE(one(QStringLiteral("select count(*) from roomcharge")).toInt(), 2);
    }
};

QTEST_MAIN(TestHotelPages)
#include "tst_hotelpages.moc"
