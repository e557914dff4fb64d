// The available-rooms picker, the room-charges dialog and the key-card commands over the hotel line's
// main window, as the stay and reservation pages reach them; with VELMOR_SCREENSHOTS set, pictures of
// both dialogs over the window.
#include "app/Startup.h"
#include "app/logon/LoginForm.h"
#include "app/main/MainWindow.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/Clock.h"
#include "core/state/LogOnState.h"
#include "devices/DeviceHolder.h"
#include "hotel/charges/RoomCharges.h"
#include "hotel/charges/StayRoomChargesForm.h"
#include "hotel/data/HotelData.h"
#include "hotel/keycard/prorfl.h"
#include "hotel/picker/AvRoomsForm.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"

#include <QLineEdit>
#include <QScreen>
#include <QtTest>

namespace {

// Builds a moment on a given day and hour of one fixed month, matching the non-GUI test's helper.
QDateTime at(int day, int hour = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); }

// The dialog as the user sees it over the main window.
void picture(QDialog& dialog, const QString& name) {
    // Does nothing unless screenshots are wanted. Otherwise it processes pending events first so
    // the dialog is painted, then saves the whole screen and the dialog alone.
    if (!TestSupport::ScreenshotsWanted())
        return;
    QCoreApplication::processEvents();
    if (QScreen* screen = dialog.screen())
        TestSupport::SaveScreenshot(screen->grabWindow(0), name + QStringLiteral("-screen"));
    TestSupport::SaveScreenshot(&dialog, name);
}

} // namespace

// Runs the real main window once for the whole case. Each test then installs a runner that drives
// the dialog the production code opens, in place of a modal exec.
class TestHotelPickerGui : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // Collects error and information prompts from every test; tests clear or inspect the lists
    // they rely on.
    TestSupport::RecordingPrompt m_prompt;
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<ScopedDataModule> m_installed;
    std::unique_ptr<Preferences::ScopedPrefs> m_prefs;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<Hotel::TfrmDMHotel> m_hotel;
    Db::Database& db() { return m_dm->co(); }
    QVariant one(const QString& sql, const Db::Params& params = {}) { return Db::Sql::value(db(), sql, params); }
    int insert(const QString& sql, const Db::Params& params, const QString& key) {
        return Db::Sql::insertReturning(db(), sql + QStringLiteral(" returning ") + key, params, key.toUpper()).toInt();
    }

private slots:
    void initTestCase() {
        // Points the home and config folders at a temporary directory, so the data folder and
        // preferences land there and not in the user's own.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toLocal8Bit());
        {
            // A short-lived DataModule only reports where the data folder is. The template
            // database is copied there and made owner-writable, because the copy might otherwise
            // keep read-only permissions.
            DataModule probe;
            const QString dataFolder = probe.DataFolder();
            QVERIFY(QDir().mkpath(dataFolder));
            QVERIFY(QFile::copy(TestSupport::TemplateDbPath(), dataFolder + QStringLiteral("vantor.fdb")));
            QFile::setPermissions(dataFolder + QStringLiteral("vantor.fdb"), QFile::ReadOwner | QFile::WriteOwner);
        }
        // Switches the product flavour before the main window is built; cleanupTestCase sets it
        // back to 1.
        MainParts::SetProductFlavour(2);
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        m_dm = std::make_unique<DataModule>();
        m_installed = std::make_unique<ScopedDataModule>(*m_dm);
        // When the login form appears, a zero-delay timer fills in the credentials and clicks OK.
        // If the form is still visible after that, it is rejected, so a failed login ends the
        // dialog instead of leaving it open.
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
        // FormCreate must succeed before the window is shown and waited on. The hotel data module
        // is built last, over the connection the main window opened.
        m_main = std::make_unique<TfrmMain>(*m_dm, std::make_unique<DeviceHolder>());
        QVERIFY(m_main->FormCreate());
        m_main->resize(1280, 780);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        m_main->activateWindow();
        m_hotel = std::make_unique<Hotel::TfrmDMHotel>(db());
    }
    void cleanupTestCase() {
        // Clears both dialog runners and unloads the key-card library, then releases the objects
        // in the reverse order of their creation.
        AvRooms::SetRunner({});
        StayRoomCharges::SetRunner({});
        prorfl::UnloadKeyCardLibrary();
        m_hotel.reset();
        m_main.reset();
        TfrmMain::LoginHook() = nullptr;
        m_prefs.reset();
        m_installed.reset();
        m_dm.reset();
        m_logOn.reset();
        MainParts::SetProductFlavour(1);
    }

    // The stay page's Add: clean rooms free for the period; Add (the default button, by keyboard)
    // gives the current one. With nothing free, Add is disabled and the picker gives no room.
    void availableRooms() {
        // One room type with room 101 clean and room 102 dirty.
        const int type = insert(QStringLiteral("insert into roomtype (name, priceday, rcperiodid, applytax1, "
                                               "applytax2, applytax3, applytax4, applytax5, applytax6) values "
                                               "('Double', 80, 1, '0', '0', '0', '0', '0', '0')"),
                                {}, QStringLiteral("roomtypeid"));
        const int free = insert(QStringLiteral("insert into room (code, roomtypeid, isclean) values ('101', ?, '1')"),
                                {type}, QStringLiteral("roomid"));
        insert(QStringLiteral("insert into room (code, roomtypeid, isclean) values ('102', ?, '0')"), {type},
               QStringLiteral("roomid"));
        // Closes the shared room-type query so the next open reads the type just inserted.
        m_hotel->qryRoomTypes.close();

        // The runner rejects unless the grid shows exactly the one clean room and Add is enabled.
        // Return then fires the default button, and its result becomes SelectRoom's result.
        AvRooms::SetRunner([](TfrmAvRooms& dialog) {
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog))
                return int(QDialog::Rejected);
            picture(dialog, QStringLiteral("avrooms"));
            if (dialog.grdAvRooms->model()->rowCount() != 1 || !dialog.btnAdd->isEnabled())
                return int(QDialog::Rejected);
            QTest::keyClick(&dialog, Qt::Key_Return);
            return dialog.result();
        });
        int roomId = -1;
        QVERIFY(AvRooms::SelectRoom(roomId, true, at(12), at(14)));
        QCOMPARE(roomId, free);

        // This stay runs from the 11th to the 13th, which overlaps the 12-14 period on calendar
        // days, so 101 becomes busy. Room 102 is dirty, so the clean-only list comes out empty.
        const int stay = insert(QStringLiteral("insert into stay (status) values (0)"), {}, QStringLiteral("stayid"));
        insert(QStringLiteral("insert into stayroom (stayid, roomid, fromdate, todate) values (?, ?, ?, ?)"),
               {stay, free, at(11, 14), at(13, 12)}, QStringLiteral("stayroomid"));
        bool addEnabled = true;
        // Clicking the disabled Add does nothing, so the dialog's result is still Rejected and
        // SelectRoom leaves roomId at -1.
        AvRooms::SetRunner([&addEnabled](TfrmAvRooms& dialog) {
            dialog.show();
            addEnabled = dialog.btnAdd->isEnabled();
            dialog.btnAdd->click();
            return dialog.result();
        });
        roomId = -1;
        QVERIFY(!AvRooms::SelectRoom(roomId, true, at(12), at(14)));
        QVERIFY(!addEnabled);
        QCOMPARE(roomId, -1);
    }

    // Edit Charges: Delete removes the current charge at once; closing with Cancel keeps the removal.
    void roomCharges() {
        const int guest = insert(QStringLiteral("insert into client (fname, lname, accountbalance) values ('Ann', "
                                                "'Guest', 0)"),
                                 {}, QStringLiteral("clientid"));
        const int type = insert(QStringLiteral("insert into roomtype (name, priceday, rcperiodid, applytax1, "
                                               "applytax2, applytax3, applytax4, applytax5, applytax6) values "
                                               "('Single', 60, 1, '0', '0', '0', '0', '0', '0')"),
                                {}, QStringLiteral("roomtypeid"));
        const int room = insert(QStringLiteral("insert into room (code, roomtypeid, isclean) values ('301', ?, '1')"),
                                {type}, QStringLiteral("roomid"));
        const int stay = insert(QStringLiteral("insert into stay (clientid, status) values (?, 0)"), {guest},
                                QStringLiteral("stayid"));
        insert(QStringLiteral("insert into stayroom (stayid, roomid, fromdate, todate, pricetype) values (?, ?, ?, "
                              "?, 0)"),
               {stay, room, at(1, 14), at(3, 12)}, QStringLiteral("stayroomid"));
        // Default settings use the real clock, and both nights fall in the past, so the posting
        // charges 2 nights at 60 and the guest's balance becomes 120.
        HotelDBLogic::ChargeSettings settings;
        QVERIFY(HotelDBLogic::PostRoomCharges(db(), stay, settings).ok);
        QCOMPARE(one(QStringLiteral("select accountbalance from client where clientid=?"), {guest}).toDouble(), 120.0);

        int rowsShown = 0;
        // Deletes the current charge and then cancels. ShowRoomCharges therefore returns false,
        // yet one charge remains and the balance falls from 120 to 60, because the delete was
        // already written.
        StayRoomCharges::SetRunner([&rowsShown](TfrmStayRoomCharges& dialog) {
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog))
                return int(QDialog::Rejected);
            rowsShown = dialog.grdCharges->model()->rowCount();
            picture(dialog, QStringLiteral("stayroomcharges"));
            dialog.btnDelete->click();
            dialog.btnCancel->click();
            return dialog.result();
        });
        QVERIFY(!StayRoomCharges::ShowRoomCharges(stay));
        QCOMPARE(rowsShown, 2);
        QCOMPARE(one(QStringLiteral("select count(*) from roomcharge where stayid=?"), {stay}).toInt(), 1);
        QCOMPARE(one(QStringLiteral("select accountbalance from client where clientid=?"), {guest}).toDouble(), 60.0);
        QVERIFY(m_prompt.errors.isEmpty());
    }

    // With "Use Lock System" on and the demo lock in the program folder, the stay page's three card
    // commands show their messages.
    void demoLockCommands() {
        // Turns the lock system on through a copy of the current preferences, so the other
        // preference values stay as they were.
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->UseLockSystem = true;
        Preferences::SetPrefs(prefs);
        QVERIFY(QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libproRFL.so")));
        // Pins the clock so the card's issue time and the info text are reproducible.
        Clock::ScopedClock clock(QDateTime(QDate(2026, 3, 1), QTime(15, 30)));
        m_prompt.informations.clear();
        // The library is loaded from the program folder, which the check above requires to hold
        // it.
        QVERIFY(prorfl::LoadKeyCardLibrary());
        QVERIFY(prorfl::IssueGuestCard(QStringLiteral("301"),
                                       prorfl::GuestCardEndTime(at(3, 14), Preferences::Prefs()->CheckOutTime)));
        prorfl::ShowKeyCardInfo();
        QVERIFY(prorfl::EraseKeyCard());
        // Only the issue and info commands add information prompts; the erase adds none, so the
        // count stays at two.
        QCOMPARE(m_prompt.informations.size(), 2);
        QVERIFY2(m_prompt.informations[0].startsWith(QStringLiteral("The card was successfully issued\n")),
                 qPrintable(m_prompt.informations[0]));
        QVERIFY2(m_prompt.informations[1].endsWith(QStringLiteral("Card Type: Guest Card\n"
                                                                  "Expiry[YYMMDDHHMM]: 2603031200\n")),
                 qPrintable(m_prompt.informations[1]));
        QVERIFY(m_prompt.errors.isEmpty());
    }
};

QTEST_MAIN(TestHotelPickerGui)
#include "tst_hotelpickergui.moc"
