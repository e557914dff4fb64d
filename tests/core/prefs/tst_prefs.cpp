/*
 * Checks the preferences record against its key table: each key appears exactly once, in the
 * expected counts, and every key is loaded from an in-memory ini file, given its default, parsed
 * by kind, saved back and read again. The helpers walk KeyTable(), so NonDefaultPrefs and
 * FirstDifference cover every key without naming any. IniOf turns text lines into an in-memory ini
 * file, as if a file had been read. Tests that install the shared record through LoadPrefs or
 * SetPrefs end with SetPrefs(nullptr), which leaves Prefs() returning a default record for the
 * tests that follow.
 */
#include "core/config/VelmorMemIniFile.h"
#include "core/prefs/PrefKeys.h"
#include "core/prefs/Prefs.h"

#include <QtTest>

#include <atomic>
#include <thread>

using namespace Preferences;

namespace {

// A record in which every key holds something other than its default.
TPrefs NonDefaultPrefs() {
    // Each value is shifted by an amount tied to the key name's length, so keys of the same kind
    // usually get different values. For an integer key whose name has ten characters, the value is
    // its default plus 17.
    TPrefs p;
    for (const PrefKey& k : KeyTable()) {
        switch (k.kind) {
        case PrefKind::Bool: SetValue(p, k, !k.defaultValue.toBool()); break;
        case PrefKind::Integer:
        case PrefKind::Colour: SetValue(p, k, k.defaultValue.toInt() + 7 + int(k.name.size())); break;
        case PrefKind::Real: SetValue(p, k, k.defaultValue.toDouble() + 0.125 * double(k.name.size())); break;
        case PrefKind::Text: SetValue(p, k, QStringLiteral("v-%1 x").arg(k.name)); break;
        case PrefKind::Font: SetValue(p, k, QStringLiteral("0;-16777208;Tahoma;0;%1;b").arg(k.name.size())); break;
        // Two tiers, each given as a threshold and a discount; the load-back test expects a count
        // of 2 and a second discount of 10.5.
        case PrefKind::Tiers: SetValue(p, k, QStringLiteral("1000;5;5000;10.5")); break;
        case PrefKind::Time: SetValue(p, k, QTime(9, 15)); break;
        }
    }
    return p;
}

// The first key whose value differs, or empty when every value is equal.
QString FirstDifference(const TPrefs& a, const TPrefs& b) {
    // Values are compared as the QVariant that Value() returns. The result is "name: first /
    // second", ready to use as a failure message.
    for (const PrefKey& k : KeyTable()) {
        if (Value(a, k) != Value(b, k))
            return k.name + QStringLiteral(": ") + Value(a, k).toString() + QStringLiteral(" / ") +
                   Value(b, k).toString();
    }
    return {};
}

// SetStrings parses the lines the way the text of a stored file is read.
TVelmorMemIniFile IniOf(const QStringList& lines) {
    TVelmorMemIniFile ini;
    ini.SetStrings(lines);
    return ini;
}

} // namespace

class TestPrefs : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Names are unique regardless of case, and FindKey looks names up regardless of case,
    // returning the table entry itself. Each key falls into exactly one group, checked in the
    // order run-only, server, font, plain. That makes the four counts sum to 238, so adding or
    // removing a key means updating them.
    void tableHoldsEveryKeyOnce() {
        const auto& table = KeyTable();
        int plain = 0, fonts = 0, server = 0, runOnly = 0;
        QSet<QString> names;
        for (const PrefKey& k : table) {
            QVERIFY2(!names.contains(k.name.toLower()), qPrintable(k.name));
            names.insert(k.name.toLower());
            QCOMPARE(FindKey(k.name.toUpper()), &k);
            if (k.runOnly)
                ++runOnly;
            else if (k.server >= 0)
                ++server;
            else if (k.kind == PrefKind::Font)
                ++fonts;
            else
                ++plain;
        }
        QCOMPARE(plain, 206);
        QCOMPARE(fonts, 10);
        QCOMPARE(server, 16);
        QCOMPARE(runOnly, 6);
        QVERIFY(!FindKey(QStringLiteral("NoSuchKey")));
        // Stored files carry these spellings.
        QVERIFY(FindKey(QStringLiteral("AwaysNewOrder")));
        QVERIFY(FindKey(QStringLiteral("WorkerLogggingEvents")));
        QVERIFY(FindKey(QStringLiteral("CCPOSTtoURL")));
    }

    // Server index 0 holds the primary FTP keys and index 1 the secondary ones. The secondary
    // names are "Secondary" plus the primary name in the same order, giving 8 each, which accounts
    // for the 16 server keys counted above.
    void secondaryServerKeysArePrefixed() {
        QStringList primary, secondary;
        for (const PrefKey& k : KeyTable()) {
            if (k.server == 0)
                primary << k.name;
            if (k.server == 1)
                secondary << k.name;
        }
        QCOMPARE(primary, (QStringList{"FTPSite", "FTPPort", "FTPPassive", "FTPUserName", "FTPUserPassword",
                                       "FTPRemoteFolder", "FTPFileName", "FTPReportType"}));
        for (qsizetype i = 0; i < primary.size(); ++i)
            QCOMPARE(secondary[i], QStringLiteral("Secondary") + primary[i]);

        const TVelmorMemIniFile ini = IniOf({"[Main]", "FTPSite=main.example", "SecondaryFTPSite=backup.example",
                                             "SecondaryFTPPort=2121", "SecondaryFTPPassive=1", "FTPReportType=2"});
        TPrefs p;
        p.Load(ini);
        // The file sets no FTPPort for the primary, so it keeps its default "21". FTPReportType is
        // set only for the primary, so the secondary reports 0. An index outside 0 and 1 throws
        // std::out_of_range.
        QCOMPARE(p.FTPServer(0).Site, QStringLiteral("main.example"));
        QCOMPARE(p.FTPServer(0).Port, QStringLiteral("21"));
        QCOMPARE(p.FTPServer(0).ReportType, 2);
        QCOMPARE(p.FTPServer(0).KeyPrefix, QString());
        QCOMPARE(p.FTPServer(1).Site, QStringLiteral("backup.example"));
        QCOMPARE(p.FTPServer(1).Port, QStringLiteral("2121"));
        QVERIFY(p.FTPServer(1).Passive);
        QCOMPARE(p.FTPServer(1).ReportType, 0);
        QCOMPARE(p.FTPServer(1).KeyPrefix, QStringLiteral("Secondary"));
        QCOMPARE(p.FTPServer(1).FileName, QStringLiteral("<yyyy><mm><dd>.csv"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, p.FTPServer(2));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, p.FTPServer(-1));
    }

    // The record starts with non-default values, so every check below proves that Load overwrote
    // it. Font and tier keys load as empty text rather than as their table default.
    void withoutMainSectionEveryKeyHasItsDefault() {
        const TVelmorMemIniFile ini = IniOf({"[PropSettings]", "Name=Shop", "[frmLogin]", "Left=3"});
        TPrefs p = NonDefaultPrefs();
        p.Load(ini);
        for (const PrefKey& k : KeyTable()) {
            if (k.kind == PrefKind::Font || k.kind == PrefKind::Tiers)
                QVERIFY2(Value(p, k).toString().isEmpty(), qPrintable(k.name));
            else
                QVERIFY2(Value(p, k) == k.defaultValue, qPrintable(k.name));
        }
        QCOMPARE(p.TurnoverDiscount.Count(), 0);
        QCOMPARE(FirstDifference(p, TPrefs()), QString());
    }

    // The defaults as the program has always used them, independently of the table.
    void defaultsOfAnEmptyConfiguration() {
        const TPrefs p;
        QCOMPARE(p.OrdersOpenSelFillColor, 0);
        QCOMPARE(p.OrdersOpenNormalFillColor, -16777211);
        QCOMPARE(p.OrdersClosedNormalFillColor, -16777201);
        QCOMPARE(p.OrderFlaggedItemsColor, -16777201);
        QVERIFY(p.ChooseItemFont.isEmpty());
        QVERIFY(p.ShowItemCodeField && p.UseTables && p.UseInventoryModule && p.GroupSameItems);
        QVERIFY(!p.AwaysNewOrder && !p.UseWebServer && !p.Is18DigitsBarcode);
        QCOMPARE(p.MaxShortNo, 100);
        QCOMPARE(p.BarcodeDigitsAfterDecimal, 4);
        QCOMPARE(p.CallerIDComSpeed, 9600);
        QCOMPARE(p.CurrToPointsRate, 10);
        QCOMPARE(p.OrderNoFormat, QStringLiteral("0"));
        QCOMPARE(p.InvQtyFormat, QStringLiteral("0.000"));
        QCOMPARE(p.EmailFromName, QStringLiteral("<propertyname>"));
        QCOMPARE(p.CallerIDDevice, QStringLiteral("modem"));
        QCOMPARE(p.CallerIDInitCmd, QStringLiteral("AT#CID=1"));
        QCOMPARE(p.CCMarketType, QStringLiteral("2"));
        QCOMPARE(p.CCPadType, QStringLiteral("None"));
        QCOMPARE(p.CCSecureDevice, QStringLiteral("PDC2"));
        QVERIFY(p.CCPOSTtoURL.startsWith(QLatin1String("https://")));
        QVERIFY(p.CCPOSTtoURL.endsWith(QLatin1String("/xml/v1/request.api")));
        QCOMPARE(p.BackupFileName, QStringLiteral("backup<yyyy><mm><dd>-<hh><nn>.zip"));
        QVERIFY(p.AccountTax.isEmpty() && p.AccountAP.isEmpty() && p.Tax5VendorName.isEmpty());
        QCOMPARE(p.CheckOutTime, QTime(12, 0));
        QCOMPARE(p.CheckInTime, QTime(14, 0));
        QVERIFY(!p.UseLockSystem);
        QCOMPARE(p.LockSystemConnectionType, 0);
        QVERIFY(p.SetRoomDirtyAfterCheckOut);
        QVERIFY(p.Tax6VendorName.isEmpty());
    }

    // Is18DigitsBarcode=1 gives an 18-digit price barcode with 11 value digits. Both "0" and an
    // absent key give 13 and 6. The missing row adds no key line at all.
    void barcodeHelpers_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("digits");
        QTest::newRow("on") << "1" << 18 << 11;
        QTest::newRow("off") << "0" << 13 << 6;
        QTest::newRow("missing") << "" << 13 << 6;
    }
    void barcodeHelpers() {
        QFETCH(QString, value);
        QFETCH(int, length);
        QFETCH(int, digits);
        QStringList lines{"[Main]"};
        if (!value.isEmpty())
            lines << QStringLiteral("Is18DigitsBarcode=") + value;
        TPrefs p;
        p.Load(IniOf(lines));
        QCOMPARE(p.PriceBarcodeLength(), length);
        QCOMPARE(p.PriceBarcodeValueDigits(), digits);
    }

    // Client accounts are on in a fresh record and turn off only when the file sets
    // UseClientAccounts=0.
    void clientAccountsFollowTheirKey() {
        TPrefs p;
        QVERIFY(p.ClientAccountsEnabled());
        p.Load(IniOf({"[Main]", "UseClientAccounts=0"}));
        QVERIFY(!p.ClientAccountsEnabled());
    }

    // Values as the configuration's rules read them, and what saving writes back.
    void storedForms_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("saved");
        // These rows show the reading rules. "2" counts as true and is saved as "1". A word the
        // parser cannot read, such as "no" or "yes", falls back to the key's default rather than
        // being read as its meaning. Hex "0x20" reads as 32 and is saved in decimal. "12,5" is not
        // read as 12.5 even under a German locale. An empty text stays empty instead of taking the
        // default. A time is saved as hh:mm unless it has seconds, and an unreadable time takes
        // its default, 14:00.
        QTest::newRow("boolean 2") << "ShowChitNumber"
                                   << "2" << QVariant(true) << "1";
        QTest::newRow("boolean word") << "UseTables"
                                      << "no" << QVariant(true) << "1";
        QTest::newRow("boolean word, default off") << "ShowChitNumber"
                                                   << "yes" << QVariant(false) << "0";
        QTest::newRow("integer hex") << "MaxShortNo"
                                     << "0x20" << QVariant(32) << "32";
        QTest::newRow("integer word") << "CallerIDComSpeed"
                                      << "fast" << QVariant(9600) << "9600";
        QTest::newRow("colour negative") << "OrderFlaggedItemsColor"
                                         << "-16777208" << QVariant(-16777208) << "-16777208";
        QTest::newRow("real with dot") << "TotalRoundAmount"
                                       << "0.05" << QVariant(0.05) << "0.05";
        QTest::newRow("real with comma") << "RequireMinTotal"
                                         << "12,5" << QVariant(0.0) << "0";
        QTest::newRow("text kept as is") << "EmailFromName"
                                         << "<propertyname>  shop" << QVariant("<propertyname>  shop")
                                         << "<propertyname>  shop";
        QTest::newRow("empty text is not the default") << "CallerIDComPort"
                                                       << "" << QVariant(QString()) << "";
        QTest::newRow("time") << "CheckOutTime"
                              << "11:30" << QVariant(QTime(11, 30)) << "11:30";
        QTest::newRow("time with seconds") << "CheckInTime"
                                           << "15:00:20" << QVariant(QTime(15, 0, 20)) << "15:00:20";
        QTest::newRow("time unreadable") << "CheckInTime"
                                         << "noon" << QVariant(QTime(14, 0)) << "14:00";
    }
    void storedForms() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QVariant, value);
        QFETCH(QString, saved);
        // A locale with "," must not change what files hold.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TVelmorMemIniFile ini = IniOf({"[Main]", key + QLatin1Char('=') + stored});
        TPrefs p;
        p.Load(ini);
        const PrefKey* k = FindKey(key);
        QVERIFY(k);
        QCOMPARE(Value(p, *k), value);
        p.Save(ini);
        QCOMPARE(ini.ReadString(QStringLiteral("Main"), key, QStringLiteral("<none>")), saved);
    }

    void absentFontsAreNotWritten() {
        TVelmorMemIniFile ini =
            IniOf({"[Main]", "OrdersOpenSelFont=", "ChooseItemFont=1;-16777208;Liberation Mono;2;11;bi"});
        TPrefs p;
        p.Load(ini);
        QVERIFY(p.OrdersOpenSelFont.isEmpty());
        QCOMPARE(p.ChooseItemFont, QStringLiteral("1;-16777208;Liberation Mono;2;11;bi"));

        // The output file starts with an empty entry and an unrelated font already set, so the
        // checks can tell "not written" apart from "written empty".
        TVelmorMemIniFile out = IniOf({"[Main]", "OrdersOpenSelFont=", "KitchenBarItemsFont=0;0;Arial;0;9;"});
        p.Save(out);
        QCOMPARE(out.ReadString(QStringLiteral("Main"), QStringLiteral("OrdersOpenSelFont"), QStringLiteral("<none>")),
                 QString());
        // Absent in the record: whatever the file holds for it stays.
        QCOMPARE(out.ReadString(QStringLiteral("Main"), QStringLiteral("KitchenBarItemsFont"), QString()),
                 QStringLiteral("0;0;Arial;0;9;"));
        QCOMPARE(out.ReadString(QStringLiteral("Main"), QStringLiteral("ChooseItemFont"), QString()), p.ChooseItemFont);
        // An empty font in the record creates no entry in a file that lacks one.
        QVERIFY(!out.ValueExists(QStringLiteral("Main"), QStringLiteral("OrderGrandTotalFont")));
    }

    void saveWritesEveryKeyInTableOrderAndLoadsBackEqual() {
        const TPrefs original = NonDefaultPrefs();
        // This guards the round trip below: if NonDefaultPrefs matched the defaults, an equal
        // reload would prove nothing.
        QCOMPARE(FirstDifference(original, TPrefs()).isEmpty(), false);
        TVelmorMemIniFile ini;
        original.Save(ini);
        QStringList expected;
        for (const PrefKey& k : KeyTable())
            expected << k.name;
        // ReadSection lists the key names in the order they sit in the file, so this checks both
        // that every key was written and the order of writing.
        QCOMPARE(ini.ReadSection(QStringLiteral("Main")), expected);

        // Through the file's text form, as at a restart.
        TVelmorMemIniFile reread;
        reread.SetStrings(ini.GetStrings());
        TPrefs loaded;
        loaded.Load(reread);
        QCOMPARE(FirstDifference(loaded, original), QString());
        QCOMPARE(loaded.TurnoverDiscount.Count(), 2);
        QCOMPARE(loaded.TurnoverDiscount.GetDiscountAt(1), 10.5);
    }

    // The hotel values set in the preferences window used to be lost at every restart.
    void hotelValuesSurviveARestart() {
        auto changed = std::make_shared<TPrefs>();
        changed->CheckOutTime = QTime(10, 45);
        changed->CheckInTime = QTime(15, 30);
        changed->UseLockSystem = true;
        changed->LockSystemConnectionType = 1;
        changed->SetRoomDirtyAfterCheckOut = false;
        changed->Tax6VendorName = QStringLiteral("Revenue office");
        ScopedPrefs scope(changed);
        TVelmorMemIniFile ini;
        // SavePrefs writes the record installed by the scope above, not a record passed in. The
        // time is stored as "10:45".
        SavePrefs(ini);
        QCOMPARE(ini.ReadString(QStringLiteral("Main"), QStringLiteral("CheckOutTime"), QString()),
                 QStringLiteral("10:45"));

        const auto loaded = LoadPrefs(ini);
        QCOMPARE(loaded->CheckOutTime, QTime(10, 45));
        QCOMPARE(loaded->CheckInTime, QTime(15, 30));
        QVERIFY(loaded->UseLockSystem);
        QCOMPARE(loaded->LockSystemConnectionType, 1);
        QVERIFY(!loaded->SetRoomDirtyAfterCheckOut);
        QCOMPARE(loaded->Tax6VendorName, QStringLiteral("Revenue office"));
    }

    // A malformed number in the tiers used to stop the start-up, then cost every tier after it.
    void malformedTurnoverTextKeepsTheOtherTiers() {
        const TVelmorMemIniFile ini =
            IniOf({"[Main]", "TurnoverDiscount=1000;5;2x00;10;3000;7", "UseLoyaltyPointsProgram=1",
                   "AutoCreateTransNumbers=0", "CheckOutTime=11:00"});
        // QtTest fails this test if no warning matching this pattern is emitted, so the bad tier
        // must be reported, naming its text.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("[Tt]urnover discount.*2x00")));
        std::shared_ptr<const TPrefs> p;
        try {
            p = LoadPrefs(ini);
        } catch (...) {
            QFAIL("loading the preferences raised");
        }
        // Only the malformed threshold becomes 0. The tiers before and after it keep their values.
        QCOMPARE(p->TurnoverDiscount.SaveToText(), QStringLiteral("1000;5;0;10;3000;7"));
        // The keys after it are still read.
        QVERIFY(p->UseLoyaltyPointsProgram);
        QVERIFY(!p->AutoCreateTransNumbers);
        QCOMPARE(p->CheckOutTime, QTime(11, 0));
        // Saving the preferences keeps the tiers.
        TVelmorMemIniFile out;
        p->Save(out);
        QCOMPARE(out.ReadString(QStringLiteral("Main"), QStringLiteral("TurnoverDiscount"), {}),
                 QStringLiteral("1000;5;0;10;3000;7"));
        SetPrefs(nullptr);
    }

    void reloadReplacesTheRecordAndHeldCopiesKeepTheirValues() {
        TVelmorMemIniFile full;
        NonDefaultPrefs().Save(full);
        // LoadPrefs installs the loaded record as the shared one and returns that same pointer.
        const std::shared_ptr<const TPrefs> first = LoadPrefs(full);
        QCOMPARE(Prefs(), first);
        QCOMPARE(FirstDifference(*first, NonDefaultPrefs()), QString());

        // This copy of the shared pointer keeps the first record alive after the next load
        // replaces it.
        const std::shared_ptr<const TPrefs> held = Prefs();
        const std::shared_ptr<const TPrefs> second = LoadPrefs(IniOf({"[Main]", "UseTables=0"}));
        QVERIFY(second.get() != first.get());
        QCOMPARE(Prefs(), second);
        // Every value replaced: nothing of the first configuration is left over (tiers not appended).
        TPrefs expected;
        expected.UseTables = false;
        QCOMPARE(FirstDifference(*second, expected), QString());
        QCOMPARE(second->TurnoverDiscount.Count(), 0);
        // The holder still sees the first configuration whole.
        QCOMPARE(FirstDifference(*held, NonDefaultPrefs()), QString());
        // Clearing does not leave the shared record null: Prefs() then returns a record equal to a
        // default TPrefs.
        SetPrefs(nullptr);
        QVERIFY(Prefs());
        QCOMPARE(FirstDifference(*Prefs(), TPrefs()), QString());
    }

    // A reader on another thread always sees one record whole while records are replaced.
    void readerThreadSeesConsistentRecords() {
        // Every record written sets all three fields to the same number. If a read ever mixed
        // fields from two records they would differ, and that read counts as torn.
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0}, reads{0};
        std::thread reader([&] {
            while (!stop.load()) {
                const std::shared_ptr<const TPrefs> p = Prefs();
                if (p->EmailUserName != p->EmailPassword || p->SMTPServer != p->EmailPassword)
                    ++torn;
                ++reads;
            }
        });
        for (int i = 0; i < 2000; ++i) {
            auto p = std::make_shared<TPrefs>();
            p->EmailUserName = p->EmailPassword = p->SMTPServer = QString::number(i);
            SetPrefs(std::move(p));
        }
        // The writer may finish all 2000 records before the reader starts. Waiting for 100 reads
        // makes sure the reader really ran before it is stopped.
        while (reads.load() < 100)
            std::this_thread::yield();
        stop = true;
        reader.join();
        QCOMPARE(torn.load(), 0);
        SetPrefs(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestPrefs)
#include "tst_prefs.moc"
