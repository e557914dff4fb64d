// The preferences window's logic without widgets: its control table (keys, bounds, items, flavour
// visibility, the order OK applies), filling and applying, the changes made at once, and a bad value
// that applies nothing.

#include "app/preferences/PrefControls.h"
#include "app/preferences/PreferencesModel.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/money/ConvertError.h"
#include "core/prefs/PrefKeys.h"
#include "core/prefs/Prefs.h"
#include "core/services/AskOnce.h"
#include "core/services/MultiChoice.h"
#include "core/state/Settings.h"

#include <QtTest>

using namespace PrefsWindow;
using POSUtils::ProgramSettings;

namespace {

// The stored value of a row's key, and setting it, outside the model (a configuration the program
// itself wrote).
QVariant storedOf(const PrefControl& c, const TPrefs& prefs, const ProgramSettings& s, int server = 0) {
    // For Prefs and FtpServer rows the preferences key table is searched by name; an FTP row is
    // built from the server's KeyPrefix plus the row key, so server 1 reaches the second server's
    // key. rowsResolveTheirKeys checks that a "Secondary" form of each FTP key exists.
    if (c.holder == Holder::Prefs || c.holder == Holder::FtpServer) {
        const QString name = c.holder == Holder::FtpServer ? prefs.FTPServer(server).KeyPrefix + c.key : c.key;
        return Preferences::Value(prefs, *Preferences::FindKey(name));
    }
    // PropSettings rows hold only Takepayment, as rowsResolveTheirKeys checks, so it is read
    // directly.
    if (c.holder == Holder::PropSettings)
        return s.Takepayment;
    // The main settings key carries a variant of pointers to ProgramSettings members. The visit
    // reads whichever member it holds with that member's own type, so the QVariant keeps the type
    // (bool, int, string, time) that otherValue switches on.
    const POSUtils::SettingKey* k = POSUtils::FindMainSettingKey(c.key);
    return std::visit([&](auto ProgramSettings::*m) { return QVariant::fromValue(s.*m); }, k->member);
}

// Mirrors storedOf: the same three holder cases reach the same key or member, here to write
// instead of read.
void setStored(const PrefControl& c, const QVariant& v, TPrefs& prefs, ProgramSettings& s, int server = 0) {
    if (c.holder == Holder::Prefs || c.holder == Holder::FtpServer) {
        const QString name = c.holder == Holder::FtpServer ? prefs.FTPServer(server).KeyPrefix + c.key : c.key;
        Preferences::SetValue(prefs, *Preferences::FindKey(name), v);
        return;
    }
    if (c.holder == Holder::PropSettings) {
        s.Takepayment = v.toBool();
        return;
    }
    const POSUtils::SettingKey* k = POSUtils::FindMainSettingKey(c.key);
    std::visit(
        [&](auto ProgramSettings::*m) {
            using T = std::remove_cvref_t<decltype(s.*m)>;
            // The QVariant is converted to the member's exact type, with const and reference
            // stripped. A string "9600" given to an int member is stored as 9600.
            s.*m = v.value<T>();
        },
        k->member);
}

// A value of the key's type away from the current one that the row's control can show.
QVariant otherValue(const PrefControl& c, const QVariant& current, int server) {
    // Needs at least four items. It takes item 2, or item 3 when the current value already equals
    // item 2's English text, so the result always differs from the current value and is still a
    // listed item.
    if (c.kind == CtlKind::ChoiceText) { // another item of the list, as the key's type
        const QString other = c.items[current.toString() == c.items[2].text.english ? 3 : 2].text.english;
        // An int key gets the item text as a number, as the speed list stores; a string key keeps
        // the text.
        return current.typeId() == QMetaType::Int ? QVariant(other.toInt()) : QVariant(other);
    }
    // The caller-ID device list saves only "modem" or "whozzcalling" (see
    // valuesTheControlsCannotShow), so the value flips between those two.
    if (c.kind == CtlKind::List && current.typeId() == QMetaType::QString) // the caller-ID device
        return current.toString() == QLatin1String("modem") ? QStringLiteral("whozzcalling") : QStringLiteral("modem");
    // A fixed two-tier value in the same semicolon-joined amount/discount form that KeyValue
    // builds from the grid.
    if (c.kind == CtlKind::Grid)
        return QStringLiteral("100;2.5;500;7.5");
    // Adds 3600 + 420 = 4020 seconds (1 h 7 min). addSecs wraps past midnight, so 23:30 becomes
    // 00:37.
    if (c.kind == CtlKind::Time)
        return current.toTime().addSecs(3600 + 60 * 7);
    switch (current.typeId()) {
    case QMetaType::Bool: return !current.toBool();
    case QMetaType::Int:
        // An int list toggles 1 to 0 and anything else to 1, so the index stays among the first
        // two items.
        if (c.kind == CtlKind::List)
            return current.toInt() == 1 ? 0 : 1;
        if (c.kind == CtlKind::Spin)
            return std::clamp(current.toInt() + 7, c.min, c.max);
        // Unbounded ints, such as an edit with bounds 0..0, move by 250.
        return current.toInt() + 250;
    case QMetaType::Double: return current.toDouble() + 0.25;
    // Strings become "s<server>-<key>", e.g. "s1-FTPSite", so the two upload servers get different
    // values and a swap between them would show.
    default: return QStringLiteral("s%1-%2").arg(server).arg(c.key);
    }
}

// While it lives it is the installed multi-choice service; the constructor keeps the one it
// replaced and the destructor puts that back, so it must live inside one test scope.
class FakeChooser : public Services::IMultiChoice {
public:
    FakeChooser() { m_previous = Services::SetMultiChoice(this); }
    ~FakeChooser() override { Services::SetMultiChoice(m_previous); }
    // The list text the model offered on the last call, kept for the test to inspect.
    QString offered;
    // What the next call returns; an empty optional acts as a cancelled choice.
    std::optional<QString> answer;
    std::optional<QString> ChooseFromList(const QString&, const QString& list) override {
        offered = list;
        return answer;
    }

private:
    Services::IMultiChoice* m_previous = nullptr;
};

} // namespace

class TestPrefsWindow : public QObject {
    Q_OBJECT

private slots:
    // Fixes the default locale to US English, so locale-dependent number and time text does not
    // vary with the machine running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Every row names a key that exists where it says, and every design name is used once.
    void rowsResolveTheirKeys() {
        // Every design name goes into the set once; a second row with the same name fails on its
        // own name.
        QSet<QString> names;
        for (const PrefControl& c : Controls()) {
            QVERIFY2(!names.contains(c.name), qPrintable(c.name));
            names.insert(c.name);
            // A row's page must index into Pages().
            QVERIFY2(c.page >= 0 && c.page < int(Pages().size()), qPrintable(c.name));
            switch (c.holder) {
            case Holder::Prefs: QVERIFY2(Preferences::FindKey(c.key), qPrintable(c.key)); break;
            case Holder::FtpServer:
                // An FTP row names the main server's key, and the key with the "Secondary" prefix
                // must exist too; the main key's server field must be 0.
                QVERIFY2(Preferences::FindKey(c.key) && Preferences::FindKey("Secondary" + c.key), qPrintable(c.key));
                QCOMPARE(Preferences::FindKey(c.key)->server, 0);
                break;
            case Holder::Settings: QVERIFY2(POSUtils::FindMainSettingKey(c.key), qPrintable(c.key)); break;
            case Holder::PropSettings: QCOMPARE(c.key, QStringLiteral("Takepayment")); break;
            // Rows with no holder, such as buttons, must carry no key.
            case Holder::None: QVERIFY2(c.key.isEmpty(), qPrintable(c.name)); break;
            }
        }
        // There are 26 pages and none may be empty; fonts (8) and hardware (15) count as non-empty
        // through unkeyed controls, as okWithoutChangeKeepsTheConfiguration allows.
        QCOMPARE(int(Pages().size()), 26);
        for (int p = 0; p < int(Pages().size()); ++p)
            QVERIFY2(!ControlsOfPage(p).empty(), qPrintable(Pages()[size_t(p)].name));
        QCOMPARE(Pages()[2].parent, 1); // Order Buttons under Order
        QCOMPARE(Pages()[16].parent, 15); // Barcode Reader under Hardware
    }

    void visibilityByFlavour_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("flavour");
        QTest::addColumn<bool>("visible");
        // Each of these restaurant-only controls gets two rows: hidden in flavour 1 and shown in
        // flavour 0.
        for (const char* n :
             {"chkUseTables", "chkShowKitchenBarButton", "chkShowFlaggedOrders", "cbxTillLocation",
              "chkPrintNotifsAfterPrintBill", "chkPrintNotifsBeforeCloseOrder", "chkShowListOfOrders"}) {
            QTest::addRow("%s retail", n) << n << 1 << false;
            QTest::addRow("%s restaurant", n) << n << 0 << true;
        }
        QTest::newRow("choose waitress retail") << "chkShowChooseWaitress" << 1 << true;
        QTest::newRow("choose waitress restaurant") << "chkShowChooseWaitress" << 0 << true;
        QTest::newRow("choose waitress hotel") << "chkShowChooseWaitress" << 2 << false;
        QTest::newRow("charging to room hotel") << "chkAllowChargingToRoom" << 2 << true;
        QTest::newRow("charging to room retail") << "chkAllowChargingToRoom" << 1 << false;
        QTest::newRow("due balance hotel variant") << "chkAllowCheckoutWithDueBalance" << 5 << false;
        QTest::newRow("note button everywhere") << "chkShowNoteItem" << 3 << true;
        QTest::newRow("sales locations everywhere") << "chkUseSalesLocations" << 5 << true;
        QTest::newRow("touch screen") << "chkUseTouchScreen" << 1 << true;
        QTest::newRow("touch panel") << "chkUseTouchPanel" << 1 << true;
        // These two stay hidden even in flavour 0, where the restaurant controls above are shown.
        QTest::newRow("order number period hidden") << "cbxOrderNoResetPeriod" << 0 << false;
        QTest::newRow("order number reset hidden") << "chkAutoResetOrderNo" << 0 << false;
        QTest::newRow("autostart") << "chbAutostart" << 1 << true;
        QTest::newRow("ftp test") << "btnFTPTest" << 1 << true;
        QTest::newRow("inventory method") << "cbxInvMethod" << 0 << true;
    }
    void visibilityByFlavour() {
        QFETCH(QString, control);
        QFETCH(int, flavour);
        QFETCH(bool, visible);
        const PrefControl* c = FindControl(control);
        QVERIFY(c);
        QCOMPARE(VisibleIn(*c, flavour), visible);
    }

    void boundsAndItems_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("flavour");
        QTest::addColumn<QString>("expected"); // "min..max" or the items joined by "|"
        QTest::newRow("max short number") << "edtMaxShortNo" << 1 << "1..10000";
        QTest::newRow("icon width") << "edtItemIconWidth" << 1 << "10..1000";
        QTest::newRow("icon height") << "edtItemIconHeight" << 1 << "10..1000";
        // ItemsIn filters the items by flavour; flavour 0 adds "Tables Plan" to the three items
        // flavour 1 shows.
        QTest::newRow("after close, retail") << "cbxWindowAfterCloseOrder" << 1 << "Order|Orders|Clients";
        QTest::newRow("after close, restaurant")
            << "cbxWindowAfterCloseOrder" << 0 << "Order|Orders|Clients|Tables Plan";
        QTest::newRow("rounding") << "cbxTotalRoundMethod" << 1 << "Nearest|Down";
        QTest::newRow("z-out printing") << "cbxZOutPrintMode" << 1 << "Ask|Yes|No";
        QTest::newRow("till") << "cbxTillLocation" << 0 << "Workstation's cash drawer|Server's change apron";
        QTest::newRow("reset period") << "cbxOrderNoResetPeriod" << 0 << "year|month|week|day";
        QTest::newRow("servers") << "cbxFTPServer" << 1 << "Main|Secondary";
        QTest::newRow("report type") << "cbxFTPReportType" << 1 << "Type A|Type B|Type C";
        QTest::newRow("barcode digits") << "edtBarcodeDigitsAfterDecimal" << 1 << "0..6";
        QTest::newRow("card reader port") << "edtCCCOMPort" << 1 << "0..255";
        QTest::newRow("points rate") << "edtCurrToPointsRate" << 1 << "1..1000";
        // "0..0" means the spin has both bounds at 0, which otherValue treats as unbounded.
        QTest::newRow("midnight minutes, no bounds") << "edtMidnightMinutes" << 1 << "0..0";
        QTest::newRow("inventory method") << "cbxInvMethod" << 1 << "Weighted Average|FIFO|LIFO";
        QTest::newRow("gateways") << "cbxCCGateway" << 1 << "Authorize.Net|Datacap NETePay";
        QTest::newRow("pads") << "cbxCCPadType" << 1 << "None|VFI1000|VX810|UIC795|IPAD100|L5300";
        // The first item's text is empty, so the joined string starts with "|".
        QTest::newRow("accounting export") << "cbxAccExportType" << 1 << "|Velmor Tallwick|QuickBooks";
        QTest::newRow("lock connection") << "cbxLockSystemConnectionType" << 2 << "USB|proUSB";
        QTest::newRow("init commands") << "cbxCallerIDInitCmd" << 1
                                       << "AT#CID=1|AT+VCID=1|AT#CID=2|AT%CCID=1|AT%CCID=2|AT#CC1|AT*ID1";
    }
    void boundsAndItems() {
        QFETCH(QString, control);
        QFETCH(int, flavour);
        QFETCH(QString, expected);
        const PrefControl* c = FindControl(control);
        QVERIFY(c);
        // Spin rows are checked by their bounds; every other kind by the English texts of the
        // items visible in the flavour.
        if (c->kind == CtlKind::Spin) {
            QCOMPARE(QStringLiteral("%1..%2").arg(c->min).arg(c->max), expected);
            return;
        }
        QStringList items;
        for (const ListItem& i : ItemsIn(*c, flavour))
            items << i.text.english;
        QCOMPARE(items.join('|'), expected);
        // A fixed check that does not depend on the data row: the font type list has 10 items
        // whatever the flavour.
        QCOMPARE(FindControl("cbxFontType")->items.size(), size_t(10));
    }

    // Stored values a control cannot show, and what OK then saves.
    void valuesTheControlsCannotShow_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QVariant>("saved");
        // Any device string other than "modem" shows as index 1 and saves back as "whozzcalling".
        // The check is case-sensitive, so "Modem" is treated the same way.
        QTest::newRow("whozzcalling") << "cbxCallerIDDevice" << QVariant("whozzcalling") << QVariant(1)
                                      << QVariant("whozzcalling");
        QTest::newRow("other device") << "cbxCallerIDDevice" << QVariant("Modem") << QVariant(1)
                                      << QVariant("whozzcalling");
        QTest::newRow("modem") << "cbxCallerIDDevice" << QVariant("modem") << QVariant(0) << QVariant("modem");
        // A speed the list lacks shows as "9600" and saves as the int 9600.
        QTest::newRow("speed not listed")
            << "cbxCallerIDComSpeed" << QVariant(12345) << QVariant("9600") << QVariant(9600);
        QTest::newRow("pad not listed") << "cbxCCPadType" << QVariant("X1") << QVariant("None") << QVariant("None");
        // An empty secure device shows and saves as "PDC2".
        QTest::newRow("device not listed")
            << "cbxCCSecureDevice" << QVariant("") << QVariant("PDC2") << QVariant("PDC2");
        // 300 is above the 0..255 bound, so it shows as 255 and saves 255.
        QTest::newRow("card port 300") << "edtCCCOMPort" << QVariant(300) << QVariant("255") << QVariant(255);
        // Kept as they are: a device path as the caller-ID port, a price level the list lacks.
        QTest::newRow("port path") << "cbxCallerIDComPort" << QVariant("/dev/ttyUSB0") << QVariant("/dev/ttyUSB0")
                                   << QVariant("/dev/ttyUSB0");
        QTest::newRow("port COM24") << "cbxCallerIDComPort" << QVariant("COM24") << QVariant("COM24")
                                    << QVariant("COM24");
        QTest::newRow("price level") << "cbxPriceLevel" << QVariant(77) << QVariant(77) << QVariant(77);
        // The grid splits the tiers into cells and adds one empty row of two cells. Joining the
        // filled rows gives back the stored string.
        QTest::newRow("tiers") << "grdTurnoverDiscount" << QVariant("1000;5;2500.5;7.25")
                               << QVariant(QStringList{"1000", "5", "2500.5", "7.25", "", ""})
                               << QVariant("1000;5;2500.5;7.25");
    }
    void valuesTheControlsCannotShow() {
        QFETCH(QString, control);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, shown);
        QFETCH(QVariant, saved);
        const PrefControl* c = FindControl(control);
        QVERIFY(c);
        // ShownValue turns the stored value into what the control holds; KeyValue turns that back
        // into the key's value.
        const QVariant s = ShownValue(*c, stored);
        // Compared as text because the types differ, e.g. an int index against an expected string.
        QCOMPARE(s.toString(), shown.toString());
        // String lists are also compared cell by cell.
        if (shown.typeId() == QMetaType::QStringList)
            QCOMPARE(s.toStringList(), shown.toStringList());
        QCOMPARE(KeyValue(*c, s).toString(), saved.toString());
    }

    // Tier rows with an empty cell are skipped; a discount that is no number stops OK with nothing applied.
    void turnoverRows() {
        const PrefControl* grid = FindControl(QStringLiteral("grdTurnoverDiscount"));
        // Cells are taken as amount/discount pairs: ("100","") is skipped, ("200","3") is kept,
        // ("","4") and ("","") are skipped, so the result is "200;3".
        QCOMPARE(KeyValue(*grid, QStringList{"100", "", "200", "3", "", "4", "", ""}).toString(),
                 QStringLiteral("200;3"));
        // With no complete row, the key value is an empty string.
        QCOMPARE(KeyValue(*grid, QStringList{"", ""}).toString(), QString());
        // A discount that is not a number throws from KeyValue instead of being skipped.
        QVERIFY_THROWS_EXCEPTION(POSUtils::EConvertError, KeyValue(*grid, QStringList{"100", "x"}));

        POSUtils::ScopedSettings scoped;
        TPreferencesModel model;
        // Gift cards are flipped so that any partial write by Apply would show in the final
        // comparison.
        const bool gift = model.Value(QStringLiteral("chkUseGiftCards")).toBool();
        model.SetValue(QStringLiteral("chkUseGiftCards"), !gift);
        model.SetValue(QStringLiteral("grdTurnoverDiscount"), QStringList{"100", "five"});
        // Apply returns an empty result on success; a set one names the failing control and its
        // page.
        const auto problem = model.Apply();
        QVERIFY(problem);
        QCOMPARE(problem->control, QStringLiteral("grdTurnoverDiscount"));
        QCOMPARE(problem->page, PageIndex(QStringLiteral("shtLoyaltyPrograms")));
        // The gift-card flag still has its old value, so the earlier edit was not written.
        QCOMPARE(Preferences::Prefs()->UseGiftCards, gift);
    }

    // OK writes in the window's order: shell switches, order-screen keys, shift switches, the upload
    // server and the sound, then the other preferences with the inventory keys before the order details.
    void applyOrder() {
        QStringList keys;
        // The keys in the order Apply writes them.
        for (const PrefControl* c : ApplyOrder())
            keys << c->key;
        // The first key written is CloseOrderAfterPrint.
        QCOMPARE(keys.first(), QStringLiteral("CloseOrderAfterPrint"));
        const QStringList chain = {"CloseOrderAfterPrint",
                                   "UseTouchScreen",
                                   "UseTouchPanel",
                                   "Takepayment",
                                   "ItemIconWidth",
                                   "ShowItemCodeField",
                                   "ShowChooseWaitress",
                                   "AutoClockIn",
                                   "OnlyAdminCanSeeAllShifts",
                                   "FTPSite",
                                   "FTPReportType",
                                   "KitchenBarNewItemsSound",
                                   "ShowOpenCashDrawer",
                                   "ForbidDupItemsOnImport",
                                   "ShowItemBtnsLeft",
                                   "ItemsInfoTemplate",
                                   "TillLocation",
                                   "ShowNewOrderButton",
                                   "ClientTypeOrderNoFormat",
                                   "RequireClientChoosingForRefunds",
                                   "ShowBackupDataOption",
                                   "ProcessCreditCards",
                                   "SetClientDiscountOnTurnover",
                                   "TurnoverDiscount",
                                   "UseLoyaltyPointsProgram",
                                   "Tax5VendorName",
                                   "Tax6VendorName",
                                   "AccountServiceCharge",
                                   "AutoCreateTransNumbers",
                                   "CheckOutTime",
                                   "CheckInTime",
                                   "UseLockSystem",
                                   "SetRoomDirtyAfterCheckOut",
                                   "LockSystemConnectionType"};
        int last = -1;
        // Each key must come after the one before it. With last starting at -1 and indexOf giving
        // -1 for a missing key, a key absent from the order fails too.
        for (const QString& k : chain) {
            const int at = int(keys.indexOf(k));
            QVERIFY2(at > last, qPrintable(k));
            last = at;
        }
        // The logged-events key is not in the OK order.
        QVERIFY(!keys.contains(QStringLiteral("WorkerLogggingEvents"))); // stored by its own button
    }

    // For each page: a configuration the program wrote, shown by the window and applied unchanged,
    // saves as it was, for values away from the defaults.
    void okWithoutChangeKeepsTheConfiguration_data() {
        QTest::addColumn<int>("page");
        // One data row per page, named after the page.
        for (int p = 0; p < int(Pages().size()); ++p)
            QTest::newRow(qPrintable(Pages()[size_t(p)].name)) << p;
    }
    void okWithoutChangeKeepsTheConfiguration() {
        QFETCH(int, page);
        // Settings are loaded from an empty in-memory file, so the test starts from what such a
        // file yields.
        POSUtils::ScopedSettings scoped;
        TVelmorMemIniFile empty;
        POSUtils::LoadSettings(empty);

        // An edited copy is installed later with SetPrefs; the current object itself is never
        // changed.
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        ProgramSettings settings = POSUtils::Settings();
        int changed = 0;
        for (const PrefControl* c : ControlsOfPage(page)) {
            if (c->holder == Holder::None)
                continue;
            // FTP rows are changed for both servers, other keyed rows once; unkeyed rows are
            // skipped.
            for (int server = 0; server < (c->holder == Holder::FtpServer ? 2 : 1); ++server) {
                // Each value is moved away from what is stored, so a round trip that fell back to
                // a default value would change the file.
                setStored(*c, otherValue(*c, storedOf(*c, *prefs, settings, server), server), *prefs, settings, server);
                ++changed;
            }
        }
        QVERIFY(changed > 0 || page == 8 || page == 15); // the fonts and hardware pages have no keyed control
        Preferences::SetPrefs(prefs);
        POSUtils::SetSettings(settings);
        TVelmorMemIniFile written;
        // The configuration as the program writes it; it is loaded again and the window is built
        // from that.
        POSUtils::SaveSettings(written);

        POSUtils::LoadSettings(written);
        TPreferencesModel model;
        // With no edits, Apply must report no problem, and saving again must give exactly the same
        // strings.
        QVERIFY(!model.Apply());
        TVelmorMemIniFile again;
        POSUtils::SaveSettings(again);
        QCOMPARE(again.GetStrings(), written.GetStrings());
        // The values of the run that the file does not keep (the hotel's) are kept as well.
        for (const PrefControl* c : ControlsOfPage(page))
            if (c->holder == Holder::Prefs)
                QCOMPARE(storedOf(*c, *Preferences::Prefs(), settings), storedOf(*c, *prefs, settings));
    }

    // A value that cannot be converted stops OK before anything is written, even the values OK takes
    // earlier; with it put right, OK applies the whole window.
    void badValueAppliesNothing_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("good");
        // Bad inputs: empty, trailing letters, an inner minus and a lone plus, each with a value
        // that converts.
        QTest::newRow("empty account limit") << "edtDefaultCAccountLimit"
                                             << ""
                                             << "500";
        QTest::newRow("pasted account limit") << "edtDefaultCAccountLimit"
                                              << "12a"
                                              << "12";
        QTest::newRow("rounding amount") << "edtTotalRoundAmount"
                                         << "1-2"
                                         << "0.05";
        QTest::newRow("minimum total") << "edtRequireMinTotal"
                                       << "+"
                                       << "20";
    }
    void badValueAppliesNothing() {
        QFETCH(QString, control);
        QFETCH(QString, bad);
        QFETCH(QString, good);
        POSUtils::ScopedSettings scoped;
        TPreferencesModel model;
        model.SetValue(QStringLiteral("chkUseTouchScreen"), true); // applied first
        // Two more preference switches that Apply would write before the bad value if it wrote as
        // it went.
        model.SetValue(QStringLiteral("chkShowChitNumber"), true);
        model.SetValue(QStringLiteral("chkUseTickets"), true);
        model.SetValue(control, bad);
        // The prefs object is compared by pointer below: the same object afterwards means no new
        // preferences were installed.
        const auto prefsBefore = Preferences::Prefs();
        const ProgramSettings settingsBefore = POSUtils::Settings();

        const auto problem = model.Apply();
        QVERIFY(problem);
        QCOMPARE(problem->control, control);
        QCOMPARE(problem->page, FindControl(control)->page);
        // The problem message quotes the text that failed.
        QVERIFY(problem->message.contains(bad));
        QCOMPARE(Preferences::Prefs().get(), prefsBefore.get());
        QVERIFY(POSUtils::Settings() == settingsBefore);

        // Once the value is fixed, the same model applies every edit, including the touch-screen
        // setting and both switches.
        model.SetValue(control, good);
        QVERIFY(!model.Apply());
        QVERIFY(POSUtils::Settings().UseTouchScreen);
        QVERIFY(Preferences::Prefs()->ShowChitNumber);
        QVERIFY(Preferences::Prefs()->UseTickets);
    }

    void spinEdits_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed"); // what the spin edit holds at OK
        QTest::addColumn<int>("saved");
        // An emptied spin edit saves the lower bound, 1.
        QTest::newRow("emptied short number") << "edtMaxShortNo" << 100 << "100"
                                              << "" << 1;
        // 20000 is above 10000, so the edit shows 10000 and saves it.
        QTest::newRow("short number above the bound") << "edtMaxShortNo" << 20000 << "10000"
                                                      << "10000" << 10000;
        // 5 is below the bound of 10, so the edit shows and saves 10.
        QTest::newRow("icon width below the bound") << "edtItemIconWidth" << 5 << "10"
                                                    << "10" << 10;
        // A typed value inside the bounds is saved as typed.
        QTest::newRow("icon height typed") << "edtItemIconHeight" << 65 << "65"
                                           << "120" << 120;
    }
    void spinEdits() {
        QFETCH(QString, control);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(int, saved);
        POSUtils::ScopedSettings scoped;
        const PrefControl& c = *FindControl(control);
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        // These rows are Prefs rows, so the settings argument is not touched; the edited copy is
        // installed before the model reads it.
        setStored(c, stored, *prefs, POSUtils::EditSettings());
        Preferences::SetPrefs(prefs);
        TPreferencesModel model;
        // The model shows the spin value as text, already clamped.
        QCOMPARE(model.Value(control).toString(), shown);
        model.SetValue(control, typed);
        QVERIFY(!model.Apply());
        QCOMPARE(storedOf(c, *Preferences::Prefs(), POSUtils::Settings()).toInt(), saved);
    }

    // Switching the server stores the shown one at once (kept after Cancel too) and back again shows
    // what was typed; OK stores the shown server's values, trimmed where the window trims them.
    void uploadServers() {
        POSUtils::ScopedSettings scoped;
        TPreferencesModel model;
        // The window starts on the main server (0).
        QCOMPARE(model.CurrentFTPServer(), 0);
        model.SetValue("edtFTPSite", "  main.example ");
        model.SetValue("edtFTPRemoteFolder", " /in ");
        model.SetValue("chkFTPPassive", true);
        // Switching stores server 0 at once: the site is stored trimmed to "main.example", while
        // the remote folder keeps its spaces.
        model.ChangeFTPServer(1);
        QCOMPARE(Preferences::Prefs()->FTPServer(0).Site, QStringLiteral("main.example"));
        QCOMPARE(Preferences::Prefs()->FTPServer(0).RemoteFolder, QStringLiteral(" /in "));
        // Server 1 has nothing stored, so its site is empty and passive is off.
        QCOMPARE(model.Value("edtFTPSite").toString(), QString());
        QCOMPARE(model.Value("chkFTPPassive").toBool(), false);
        model.SetValue("edtFTPSite", "second.example");
        model.SetValue("edtFTPPort", " 2121 ");
        model.SetValue("cbxFTPReportType", 2);
        // Back on server 0 the stored values show again.
        model.ChangeFTPServer(0);
        QCOMPARE(model.Value("edtFTPSite").toString(), QStringLiteral("main.example"));
        QCOMPARE(model.Value("chkFTPPassive").toBool(), true);
        model.ChangeFTPServer(1);
        // The port typed for server 1 comes back trimmed to "2121".
        QCOMPARE(model.Value("edtFTPPort").toString(), QStringLiteral("2121"));
        model.SetValue("edtFTPUserName", " user ");
        // OK stores the shown server 1, with the user name trimmed; server 0 keeps what the switch
        // stored.
        QVERIFY(!model.Apply());
        const TFTPServer& second = Preferences::Prefs()->FTPServer(1);
        QCOMPARE(second.Site, QStringLiteral("second.example"));
        QCOMPARE(second.UserName, QStringLiteral("user"));
        QCOMPARE(second.ReportType, 2);
        QCOMPARE(Preferences::Prefs()->FTPServer(0).Site, QStringLiteral("main.example"));
    }

    // Fonts, fill colours and the logged events change at once; edited values wait for OK.
    void changesMadeAtOnce() {
        POSUtils::ScopedSettings scoped;
        FakeChooser chooser;
        // A fresh TPrefs with events "1,5" replaces the current preferences, so the event list
        // below starts from a known value.
        auto start = std::make_shared<TPrefs>();
        start->WorkerLogggingEvents = QStringLiteral("1,5");
        Preferences::SetPrefs(start);
        TPreferencesModel model;
        // An edited value: it must still be unapplied at the end of the test.
        model.SetValue("chkUseTickets", true);

        // A font is written to the preferences at once, without Apply.
        model.SetFont(6, QStringLiteral("1;0;Arial;0;14;b"));
        QCOMPARE(Preferences::Prefs()->OrderGrandTotalFont, QStringLiteral("1;0;Arial;0;14;b"));
        // Item 6 has no fill colour, so the query is empty and the next SetFillColor is ignored.
        QVERIFY(!model.FillColor(6));
        model.SetFillColor(6, 0x123456); // an item without fill colour changes nothing
        // Item 7 reports its stored colour; setting it writes at once.
        QCOMPARE(model.FillColor(7), std::optional<qint32>(-16777201));
        model.SetFillColor(7, 0x00FF00);
        QCOMPARE(Preferences::Prefs()->OrderFlaggedItemsColor, 0x00FF00);

        chooser.answer = QStringLiteral("2,4");
        model.ChooseEvents();
        // Each offered entry carries its event number and whether it is in the current list: 1 is
        // in "1,5" so it is true, 4 is not so it is false.
        QVERIFY(chooser.offered.contains(QStringLiteral("Created order\t1\ttrue")));
        QVERIFY(chooser.offered.contains(QStringLiteral("Closed order\t4\tfalse")));
        // The chosen list is stored at once as returned.
        QCOMPARE(Preferences::Prefs()->WorkerLogggingEvents, QStringLiteral("2,4"));
        // An empty answer is a cancel, and the stored list stays "2,4".
        chooser.answer.reset(); // cancelled: the list stays
        model.ChooseEvents();
        QCOMPARE(Preferences::Prefs()->WorkerLogggingEvents, QStringLiteral("2,4"));

        QVERIFY(!Preferences::Prefs()->UseTickets); // not applied: the window was not confirmed
    }

    // "Make Close Order after Print Bill" is the remembered answer of the question after Print Bill: an
    // answer given with "don't show again" is changed back here.
    void rememberedAnswersAreEditable() {
        POSUtils::ScopedSettings scoped;
        ProgramSettings& s = POSUtils::EditSettings();
        // With both AskFor switches false the answers are remembered: close after print true,
        // print bill after close false.
        s.AskForCloseOrder = false;
        s.CloseOrderAfterPrint = true;
        s.AskForPrintBillAfterCloseOrder = false;
        s.PrintBillAfterCloseOrder = false;
        TPreferencesModel model;
        // The window shows the remembered answer as the switch value.
        QCOMPARE(model.Value("chkCloseOrderAfterPrint").toBool(), true);
        model.SetValue("chkCloseOrderAfterPrint", false);
        model.SetValue("chkPrintBillAfterCloseOrder", true);
        QVERIFY(!model.Apply());
        // After OK the remembered answers read back as the values set in the window.
        QCOMPARE(Tip::AskOnce(Tip::Question::CloseOrderAfterPrint), false);
        QCOMPARE(Tip::AskOnce(Tip::Question::PrintBillAfterCloseOrder), true);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestPrefsWindow)
#include "tst_prefswindow.moc"
