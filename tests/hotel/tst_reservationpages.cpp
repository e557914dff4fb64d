/*
 * Qt widget tests for the reservation list page and the reservation page, run on a fresh
 * back-office desk logged on as admin. The helpers insert clients, rooms, reservations and
 * reserved rooms straight into the desk's database, so each test builds exactly the rows its page
 * shows. The tests then drive the pages by key clicks or by calling their click handlers, and
 * check the result in the database, in the recorded prompts and in the replaceable openers and
 * printout. Each of these replaceable hooks returns the one it replaces, and the tests put it back
 * so later tests get the default.
 */
#include "hotel/clients/HotelClientTarget.h"
#include "hotel/reservations/ReservationForm.h"
#include "hotel/reservations/ReservationListForm.h"

#include "core/db/Sql.h"
#include "core/services/HotelPages.h"
#include "core/config/ConfigFile.h"
#include "core/state/LogOnState.h"
#include "core/state/ReportMail.h"
#include "support/AnsweringYesNo.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestReservationPages : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    // All helpers and every page opened here use this one database, so rows inserted by a helper
    // are the rows the pages read.
    Db::Database& db() { return m_desk->dm.co(); }
    // Returns the first value of a query; used for counts and single fields.
    QVariant one(const QString& sql, const Db::Params& params = {}) { return Db::Sql::value(db(), sql, params); }
    // Appends " returning <key>" to the insert and reads the new key under its upper-case name,
    // e.g. "clientid" is read as "CLIENTID", then converts it to int.
    int insert(const QString& sql, const Db::Params& params, const QString& key) {
        return Db::Sql::insertReturning(db(), sql + QStringLiteral(" returning ") + key, params, key.toUpper()).toInt();
    }
    int client(const QString& first, const QString& last) {
        return insert(QStringLiteral("insert into client (fname, lname, accountbalance) values (?, ?, 0)"),
                      {first, last}, QStringLiteral("clientid"));
    }
    // The clean flag is stored as the text "1" or "0"; a "0" room is one that Check In refuses as
    // dirty.
    int room(const QString& code, const QString& clean) {
        return insert(QStringLiteral("insert into room (code, isclean) values (?, ?)"), {code, clean},
                      QStringLiteral("roomid"));
    }
    // Active reservation (status 0) from 10 March 14:00 to 12 March 12:00; a null clientId leaves
    // it without a guest.
    int reservation(QVariant clientId) {
        return insert(
            QStringLiteral("insert into stayres (clientid, fromdate, todate, status) values (?, ?, ?, 0)"),
            {clientId, QDateTime(QDate(2026, 3, 10), QTime(14, 0)), QDateTime(QDate(2026, 3, 12), QTime(12, 0))},
            QStringLiteral("stayresid"));
    }
    // Reserves one room for the same dates as the reservation, for one adult and no child.
    void reserve(int resId, int roomId) {
        insert(
            QStringLiteral("insert into stayresroom (stayresid, roomid, fromdate, todate, personsadults, "
                           "personschilds) values (?, ?, ?, ?, 1, 0)"),
            {resId, roomId, QDateTime(QDate(2026, 3, 10), QTime(14, 0)), QDateTime(QDate(2026, 3, 12), QTime(12, 0))},
            QStringLiteral("stayresroomid"));
    }
    // Walks the page's own list data set from first to eof and collects the stayresid values in
    // the order the grid shows them.
    QList<int> listed(TfrmStayResList& page) {
        QList<int> ids;
        Db::DataSet& list = page.List();
        // The loop stops as soon as first() or next() reports no row, so an empty list gives an
        // empty result.
        for (bool more = list.first(); more && !list.eof(); more = list.next())
            ids << list.value(QStringLiteral("stayresid")).toInt();
        return ids;
    }

private slots:
    void init() {
        // A new desk for every test, so no rows or logon state carry over from the previous test.
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        m_desk->logOnAsAdmin();
    }
    void cleanup() {
        // Registered pages are forgotten before the desk goes, so a page registered in one test is
        // not reused by the next one.
        PageRegistry::ForgetPages();
        m_desk.reset();
    }

    // The list searches by part of a name typed in the box (Enter), keeps the search in the box's
    // history, and Clear shows every reservation again; Delete asks and removes the reservation with
    // its rooms.
    void listSearchAndDelete() {
        // Smith gets a reserved room (101) and Jones none; only Smith's rows in stayresroom matter
        // for the delete check below.
        const int smith = reservation(client(QStringLiteral("Ann"), QStringLiteral("Smith")));
        reserve(smith, room(QStringLiteral("101"), QStringLiteral("1")));
        const int jones = reservation(client(QStringLiteral("Carl"), QStringLiteral("Jones")));
        TfrmStayResList page(db());
        page.resize(900, 600);
        page.show();
        // Unfiltered, the list shows both reservations in the order they were made.
        QCOMPARE(listed(page), (QList<int>{smith, jones}));
        page.cmbSearch->setFocus();
        // "SMI" matches the last name "Smith" although the case differs; Return starts the search.
        QTest::keyClicks(page.cmbSearch->lineEdit(), QStringLiteral("SMI"));
        QTest::keyClick(page.cmbSearch->lineEdit(), Qt::Key_Return);
        QCOMPARE(page.SearchText(), QStringLiteral("SMI"));
        QCOMPARE(listed(page), QList<int>{smith});
        // The search just run becomes the first entry of the box's history.
        QCOMPARE(page.cmbSearch->itemText(0), QStringLiteral("SMI"));
        page.ClearClick();
        QCOMPARE(listed(page).size(), 2);
        // Enter on a row opens that reservation.
        int opened = 0;
        // The opener is replaced to record which id Enter opens; the previous one is restored once
        // the check is done.
        const auto previous = Services::SetReservationOpener([&](int id) { opened = id; });
        QVERIFY(page.List().locate(QStringLiteral("stayresid"), jones));
        page.grdList->setFocus();
        QTest::keyClick(page.grdList, Qt::Key_Return);
        QCOMPARE(opened, jones);
        Services::SetReservationOpener(previous);

        TestSupport::AnsweringYesNo yesNo(false);
        QVERIFY(page.List().locate(QStringLiteral("stayresid"), smith));
        page.DeleteClick();
        QCOMPARE(yesNo.questions, QStringList{QStringLiteral("Are you sure you want to delete this reservation?")});
        QCOMPARE(listed(page).size(), 2);
        yesNo.answer = true;
        // The row is located again so the second Delete acts on Smith's reservation.
        QVERIFY(page.List().locate(QStringLiteral("stayresid"), smith));
        page.DeleteClick();
        QCOMPARE(listed(page), QList<int>{jones});
        // Only Smith had a reserved room, so a count of zero shows the rooms went with the
        // reservation.
        QCOMPARE(one("select count(*) from stayresroom").toInt(), 0);
        // A screenshot is saved only when VELMOR_SCREENSHOTS names a folder.
        if (const QString dir = qEnvironmentVariable("VELMOR_SCREENSHOTS"); !dir.isEmpty())
            page.grab().save(dir + QStringLiteral("/stayreslist.png"));
    }

    // The page shows its commands by state and right: an active reservation is editable and offers
    // Check In with right 31; Check In refuses a dirty room by code and makes nothing; once checked in
    // the page is read only and shows the stay's code; the stay page is asked for the new stay.
    void pageStatesAndCheckIn() {
        // Records the error boxes, so the dirty-room refusal can be checked as text.
        TestSupport::RecordingPrompt prompt;
        int shownStay = -1;
        const auto previous = Services::SetStayOpener([&](int id) { shownStay = id; });
        // The reservation has no guest: a null int is stored as clientid.
        const int res = reservation(QVariant(QMetaType::fromType<int>()));
        const int dirty = room(QStringLiteral("102"), QStringLiteral("0"));
        reserve(res, room(QStringLiteral("101"), QStringLiteral("1")));
        reserve(res, dirty);
        // Without right 31 the active reservation is still editable (Save and Add shown), but
        // Check In is hidden; the stay, deposit and cancel buttons are hidden too.
        POSUtils::LogOn().WorkerRights[31] = false;
        TfrmStayRes page(db());
        page.resize(1000, 700);
        page.show();
        QVERIFY(page.SetReservation(res));
        QVERIFY(page.btnSaveReservation->isVisible());
        QVERIFY(page.btnAdd->isVisible());
        QVERIFY(!page.btnCheckIn->isVisible());
        QVERIFY(!page.btnStay->isVisible());
        QVERIFY(!page.btnMakeDeposit->isVisible());
        QVERIFY(!page.btnCancelReservation->isVisible());
        POSUtils::LogOn().WorkerRights[31] = true;
        // UpdateControls applies the changed right; after it Check In is shown.
        page.UpdateControls();
        QVERIFY(page.btnCheckIn->isVisible());

        // Room 102 is dirty, so the first Check In gives one error naming it, makes no stay and
        // never calls the stay opener.
        page.CheckInClick();
        QCOMPARE(prompt.errors,
                 QStringList{QStringLiteral("Cannot check in because the following rooms are dirty: 102")});
        QCOMPARE(one("select count(*) from stay").toInt(), 0);
        QCOMPARE(shownStay, -1);

        // With 102 clean the second Check In succeeds and adds no error box.
        Db::Sql::exec(db(), QStringLiteral("update room set isclean='1' where roomid=?"), {dirty});
        page.CheckInClick();
        QCOMPARE(prompt.errors.size(), 1);
        const int stayId = one("select stayid from stay where stayresid=?", {res}).toInt();
        QVERIFY(stayId > 0);
        QCOMPARE(shownStay, stayId);
        // Once checked in the page turns read only: no Check In or Save, the guest button
        // disabled, and the stay button and stay code shown.
        QVERIFY(!page.btnCheckIn->isVisible());
        QVERIFY(!page.btnSaveReservation->isVisible());
        QVERIFY(!page.btnGuest->isEnabled());
        QVERIFY(page.btnStay->isVisible());
        QCOMPARE(page.lblStayCodeValue->text(), QString::number(stayId));
        if (const QString dir = qEnvironmentVariable("VELMOR_SCREENSHOTS"); !dir.isEmpty())
            page.grab().save(dir + QStringLiteral("/stayres.png"));
        Services::SetStayOpener(previous);
    }

    // Through the registered pages: New Reservation stores one at once in edit mode; the Clients page's
    // choose command in mode 2 writes the guest and shows the reservation again.
    void openerAndGuestOfReservation() {
        // Registering the pages makes reservations showable and gives the client target a handler
        // for mode 2.
        StayResPages::RegisterPages();
        QVERIFY(Services::CanShowReservation());
        QVERIFY(Hotel::THotelClientTarget::Instance().TakesMode(2));
        // Id 0 asks for a new reservation, which is stored at once (status 0) and left in edit
        // mode.
        Services::ShowReservation(0);
        auto* page = qobject_cast<TfrmStayRes*>(PageRegistry::PageOf(QStringLiteral("StayRes")));
        QVERIFY(page);
        const int res = page->Data().ReservationId();
        QVERIFY(res > 0);
        QCOMPARE(one("select status from stayres where stayresid=?", {res}).toInt(), 0);
        QVERIFY(page->Data().qryStayRes.isEditing());
        const int guest = client(QStringLiteral("Bo"), QStringLiteral("Lind"));
        // Stands in for the Clients page's choose command in mode 2 for this reservation.
        Hotel::THotelClientTarget::Instance().ClientChosen(2, res, guest);
        QCOMPARE(one("select clientid from stayres where stayresid=?", {res}).toInt(), guest);
        QCOMPARE(page->Data().ReservationId(), res);
        QCOMPARE(page->edtGuest->text(), QStringLiteral("Bo Lind"));
        // Print Reservation hands the guest and the reservation to the printout, with the mail subject set.
        QList<int> printed;
        // The printout is replaced to record the guest and reservation ids it gets; the previous
        // one is restored right after.
        const auto previousPrint = StayRes::SetPrintout([&](int c, int r) { printed << c << r; });
        page->PrintClick();
        QCOMPARE(printed, (QList<int>{guest, res}));
        QCOMPARE(SendMail::ReportMailSubject(), QStringLiteral("Reservation from ") + POSUtils::GetPropertyName());
        StayRes::SetPrintout(previousPrint);
        // The opener and the mode 2 handler set by RegisterPages are cleared, so later tests start
        // without them.
        Services::SetReservationOpener({});
        Hotel::THotelClientTarget::Instance().SetHandler(2, {});
    }
};

// A full GUI application, since these tests show widgets, send key clicks and grab screenshots.
QTEST_MAIN(TestReservationPages)
#include "tst_reservationpages.moc"
