// The stay page and the stays list over the hotel line's main window, the desk's whole road: Hotel >
// Stays..., New Stay, the guest chosen through the Clients page's target, two rooms from the picker,
// the folio (charges posted), one charge removed in Edit Charges, a refused check-out, a deposit that
// pays the balance, the check-out, and the list again. With VELMOR_SCREENSHOTS set, pictures of the
// page checked in and checked out.
#include "app/Startup.h"
#include "app/logon/LoginForm.h"
#include "app/main/MainWindow.h"

#include "core/accounts/ClientAccounts.h"
#include "core/accounts/DepositServices.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/ClientChooser.h"
#include "core/services/FolioDocuments.h"
#include "core/services/HotelPages.h"
#include "core/state/Clock.h"
#include "core/state/LogOnState.h"
#include "devices/DeviceHolder.h"
#include "hotel/charges/StayRoomChargesForm.h"
#include "hotel/data/HotelData.h"
#include "hotel/picker/AvRoomsForm.h"
#include "hotel/stay/StayForm.h"
#include "hotel/stay/StaysForm.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageModel.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QtTest>

namespace {

// Stands in for the deposit payment dialog. It installs itself as the current window when
// constructed and puts back whatever was installed before when destroyed, so it must not outlive
// the test method that creates it.
class FakeDepositWindow : public DBLogic::IDepositPaymentWindow {
public:
    explicit FakeDepositWindow(Db::Database& db) : m_db(db) { m_previous = DBLogic::SetDepositPaymentWindow(this); }
    ~FakeDepositWindow() override { DBLogic::SetDepositPaymentWindow(m_previous); }
    double amount = 0;
    // Shows nothing. It posts a Deposit account move of minus amount for the client and reports
    // amount as the net total. With amount 240 the stay's balance of 240 drops to 0; with the
    // default 0 the move carries nothing.
    bool TakeDepositPayment(int depositId, int clientId, double& netTotal) override {
        DBLogic::AddClientAccountMove(m_db, clientId, DBLogic::AccountMoveType::Deposit, depositId, 0, -amount);
        netTotal = amount;
        return true;
    }

private:
    Db::Database& m_db;
    DBLogic::IDepositPaymentWindow* m_previous = nullptr;
};

// Counts folio previews instead of showing them. It is installed and restored around its own
// lifetime in the same way as FakeDepositWindow.
class RecordingFolios : public Services::IFolioDocuments {
public:
    RecordingFolios() { m_previous = Services::SetFolioDocuments(this); }
    ~RecordingFolios() override { Services::SetFolioDocuments(m_previous); }
    int previews = 0;
    void ShowTemplateFolio(int, int, const QString&) override {}
    void PreviewFolio(int, int) override { ++previews; }

private:
    Services::IFolioDocuments* m_previous = nullptr;
};

} // namespace

// Drives the main window end to end on a private copy of the template database. Members are
// created in initTestCase and released in cleanupTestCase in the reverse order.
class TestStayPage : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // Collects the error prompts the pages raise; the check-out steps count them.
    TestSupport::RecordingPrompt m_prompt;
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<ScopedDataModule> m_installed;
    std::unique_ptr<Preferences::ScopedPrefs> m_prefs;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<Hotel::TfrmDMHotel> m_hotel;
    Db::Database& db() { return m_dm->co(); }
    QVariant one(const QString& sql, const Db::Params& params = {}) { return Db::Sql::value(db(), sql, params); }
    // Appends " returning key" to the insert and reads the generated key back under its upper-case
    // name, so "roomtypeid" is read as ROOMTYPEID.
    int insert(const QString& sql, const Db::Params& params, const QString& key) {
        return Db::Sql::insertReturning(db(), sql + QStringLiteral(" returning ") + key, params, key.toUpper()).toInt();
    }
    void shot(QWidget* w, const char* name) {
        if (!TestSupport::ScreenshotsWanted())
            return;
        // Lets pending paints and layouts run so the picture shows the page as last changed. The
        // whole top-level window is saved, not just the page widget.
        QCoreApplication::processEvents();
        TestSupport::SaveScreenshot(w->window(), QString::fromLatin1(name));
    }

private slots:
    void initTestCase() {
        // HOME and XDG_CONFIG_HOME point into the temporary directory before anything reads them,
        // so this run's data folder and preferences stay out of the user's own.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toLocal8Bit());
        {
            // A throwaway DataModule used only to learn the data folder. Its scope ends before the
            // real one is created.
            DataModule probe;
            const QString dataFolder = probe.DataFolder();
            QVERIFY(QDir().mkpath(dataFolder));
            // The database comes from the template on each run. QFile::copy fails if the target
            // already exists, so a leftover file fails the test case.
            QVERIFY(QFile::copy(TestSupport::TemplateDbPath(), dataFolder + QStringLiteral("vantor.fdb")));
            // Makes the copy readable and writable by its owner, whatever permissions the template
            // carried.
            QFile::setPermissions(dataFolder + QStringLiteral("vantor.fdb"), QFile::ReadOwner | QFile::WriteOwner);
        }
        MainParts::SetProductFlavour(2);
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        m_dm = std::make_unique<DataModule>();
        m_installed = std::make_unique<ScopedDataModule>(*m_dm);
        // Answers the login dialog once its event loop runs. A zero-delay timer fills in the user,
        // presses OK, and rejects the dialog if it is still open, so a failed login ends the
        // dialog instead of blocking the test.
        TfrmMain::LoginHook() = [](TfrmLogin& form) {
            QTimer::singleShot(0, &form, [&form] {
                form.edtUserName->setText(QStringLiteral("admin"));
                form.edtUserPsw->setText(QStringLiteral("740382"));
                form.btnOK->click();
                if (form.isVisible())
                    form.reject();
            });
        };
        m_prefs = std::make_unique<Preferences::ScopedPrefs>(Preferences::Prefs());
        m_main = std::make_unique<TfrmMain>(*m_dm, std::make_unique<DeviceHolder>());
        QVERIFY(m_main->FormCreate());
        m_main->resize(1280, 780);
        m_main->show();
        // Waits until the window is on screen, so later clicks and screenshots act on a shown
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        m_main->activateWindow();
        m_hotel = std::make_unique<Hotel::TfrmDMHotel>(db());
        Stay::RegisterStayPages();
    }
    // Clears the dialog runners and the stay opener set during the run. It then releases objects
    // in the reverse of their creation order and sets the product flavour back to 1.
    void cleanupTestCase() {
        AvRooms::SetRunner({});
        StayRoomCharges::SetRunner({});
        Services::SetStayOpener({});
        m_hotel.reset();
        m_main.reset();
        TfrmMain::LoginHook() = nullptr;
        m_prefs.reset();
        m_installed.reset();
        m_dm.reset();
        m_logOn.reset();
        MainParts::SetProductFlavour(1);
    }

    void deskRoad() {
        RecordingFolios folios;
        FakeDepositWindow deposits(db());
        auto& rights = POSUtils::LogOn().WorkerRights;
        // The logged-on worker's rights are set before any page is opened, so every page below
        // sees them.
        for (int r : {32, 33, 34, 35})
            rights[r] = true;
        rights[36] = false;
        // Room type priced at 80 per day with all six taxes off, so posted charges carry no tax: 2
        // rooms × 2 nights × 80 = 320.
        const int type = insert(QStringLiteral("insert into roomtype (name, priceday, rcperiodid, applytax1, "
                                               "applytax2, applytax3, applytax4, applytax5, applytax6) values "
                                               "('Double', 80, 1, '0', '0', '0', '0', '0', '0')"),
                                {}, QStringLiteral("roomtypeid"));
        // Two clean rooms of that type, one for each picker pass below.
        for (const char* code : {"101", "102"})
            insert(QStringLiteral("insert into room (code, roomtypeid, isclean) values (?, ?, '1')"),
                   {QString::fromLatin1(code), type}, QStringLiteral("roomid"));
        // No folio template: Print Folio previews the built-in folio.
        Db::Sql::exec(db(), QStringLiteral("delete from template where templatetype=5"));
        const int guest = insert(QStringLiteral("insert into client (fname, lname, accountbalance) "
                                                "values ('Ann', 'Lee', 0)"),
                                 {}, QStringLiteral("clientid"));

        // Hotel > Stays... opens the list; its button shows in the hotel line.
        QVERIFY(m_main->ToolButton(QStringLiteral("btnStays"))->isVisible());
        m_main->Action(QStringLiteral("actStays"))->trigger();
        // Triggering the action makes the stays list the current page.
        auto* list = qobject_cast<TfrmStays*>(POSUtils::CurrentPage());
        QVERIFY(list);
        // No stay exists yet, so the list starts empty.
        QCOMPARE(list->grdStays->model()->rowCount(), 0);

        // New Stay: stored at once, checked in, no guest.
        list->btnNewStay->click();
        auto* page = qobject_cast<TfrmStay*>(POSUtils::CurrentPage());
        QVERIFY(page);
        // New Stay stores the stay at once, so it already has a key.
        const int stay = page->Logic().StayId();
        QVERIFY(stay > 0);
        // Stored status 0 goes with the page's "Checked In" text.
        QCOMPARE(one(QStringLiteral("select status from stay where stayid=?"), {stay}).toInt(), 0);
        QCOMPARE(page->edtStatus->text(), QStringLiteral("Checked In"));
        QVERIFY(page->btnAdd->isVisible() && page->btnCheckOut->isVisible() && page->btnMakeDeposit->isVisible());
        QVERIFY(!page->pnlReservation->isVisible());

        // The guest through the Clients page's target.
        Services::IClientChooseTarget* target = Services::ClientChooseTarget();
        QVERIFY(target && target->TakesMode(3) && target->TakesMode(4));
        // Hands the guest to the open stay as if picked on the Clients page, passing the stay's
        // key and the client's key.
        target->ClientChosen(3, stay, guest);
        QCOMPARE(page->edtGuest->text(), QStringLiteral("Ann Lee"));

        // Two nights, two rooms from the picker.
        const QDate today = Clock::Today();
        // Check-in at 14:00 today and check-out at 12:00 two days later make the two nights
        // charged below.
        page->cidate->setDateTime(QDateTime(today, QTime(14, 0)));
        page->codate->setDateTime(QDateTime(today.addDays(2), QTime(12, 0)));
        // Runs in place of the room picker. If Add is disabled it rejects; otherwise it clicks Add
        // and returns the dialog's result, so each btnAdd click below takes one room.
        AvRooms::SetRunner([](TfrmAvRooms& dialog) {
            if (!dialog.btnAdd->isEnabled())
                return int(QDialog::Rejected);
            dialog.btnAdd->click();
            return dialog.result();
        });
        page->btnAdd->click();
        page->btnAdd->click();
        QCOMPARE(page->grdStayRooms->model()->rowCount(), 2);
        shot(page, "stay-checked-in");

        // The folio posts the charges: 2 rooms x 2 nights x 80.
        page->btnPrintFolio->click();
        QCOMPARE(folios.previews, 1);
        // Printing posted the room charges before the preview, so the balance is already 320.
        QCOMPARE(page->Logic().BalanceDue(), 320.0);
        QCOMPARE(page->edtBalanceDue->text(), POSUtils::FormatMoney(320));

        // Edit Charges: the first charge goes (a first night stays gone at the next posting).
        StayRoomCharges::SetRunner([](TfrmStayRoomCharges& dialog) {
            dialog.btnDelete->click();
            return int(QDialog::Accepted);
        });
        page->btnEditCharges->click();
        QCOMPARE(page->edtBalanceDue->text(), POSUtils::FormatMoney(240));

        // Check Out with a balance due is refused; a deposit on the page pays it; then it checks out.
        m_prompt.errors.clear();
        page->btnCheckOut->click();
        // The refused check-out raises exactly one error and leaves the stay checked in.
        QCOMPARE(m_prompt.errors.size(), 1);
        QCOMPARE(page->edtStatus->text(), QStringLiteral("Checked In"));
        // The deposit equals the balance exactly, leaving 0 due.
        deposits.amount = 240;
        page->btnMakeDeposit->click();
        QCOMPARE(page->edtBalanceDue->text(), POSUtils::FormatMoney(0));
        page->btnCheckOut->click();
        // The count is still 1, so the second check-out raised no error.
        QCOMPARE(m_prompt.errors.size(), 1);
        QCOMPARE(page->edtStatus->text(), QStringLiteral("Checked Out"));
        // Stored status moves from 0 to 1.
        QCOMPARE(one(QStringLiteral("select status from stay where stayid=?"), {stay}).toInt(), 1);
        // After check-out the page hides every action that changes the stay. The object name
        // reports which button is still showing.
        for (TVelmorButton* b : {page->btnCheckOut, page->btnAdd, page->btnDelete, page->btnMakeDeposit,
                                 page->btnCancelStay, page->btnRecalcCharges})
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
        // Print Folio stays available, while the guest and the check-in date are locked.
        QVERIFY(page->btnPrintFolio->isVisible() && !page->btnGuest->isEnabled() && !page->cidate->isEnabled());
        shot(page, "stay-checked-out");

        // The list again: checked-in stays only, then every stay.
        page->btnStays->click();
        QCOMPARE(POSUtils::CurrentPage(), list);
        // The default list shows checked-in stays only, so the checked-out stay appears only once
        // All Stays is ticked.
        QCOMPARE(list->grdStays->model()->rowCount(), 0);
        list->chkAllStays->setChecked(true);
        QCOMPARE(list->grdStays->model()->rowCount(), 1);
        // Opening the row returns to the same page object, now showing the same stay.
        list->btnOpen->click();
        QCOMPARE(POSUtils::CurrentPage(), page);
        QCOMPARE(page->Logic().StayId(), stay);
    }
};

QTEST_MAIN(TestStayPage)
#include "tst_staypage.moc"
