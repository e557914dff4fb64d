#include "hotel/keycard/prorfl.h"
#include "platform/keycard/KeyCardLibrary.h"

#include "core/prefs/Prefs.h"
#include "core/state/Clock.h"
#include "support/RecordingPrompt.h"

#include <dlfcn.h>
#include <QTemporaryDir>
#include <QtTest>

// The buffers the library writes into: 128 characters of card data and 17 of expiry, each with its zero.
static_assert(sizeof(KeyCard::CardDataBuffer) == 129);
static_assert(sizeof(KeyCard::ExpiryBuffer) == 18);

namespace {

const QString kSimDir = QStringLiteral(VELMOR_KEYCARD_SIM_DIR);
const QString kPartialDir = QStringLiteral(VELMOR_KEYCARD_PARTIAL_DIR);

// Card data as the simulated encoder lays it out: type at 8, hotel id at 9-14, card number at 25-32.
QString card(const QString& type, const QString& hotel, const QString& cardNo,
             const QString& prefix = QStringLiteral("551501")) {
    QString data = prefix + QStringLiteral("0") + type + hotel + QStringLiteral("0000000000") + cardNo;
    return data.leftJustified(128, QLatin1Char('0'));
}

} // namespace

class TestKeyCard : public QObject {
    Q_OBJECT
    // The test's own handle keeps the simulated encoder (and its card) loaded while the program loads
    // and frees it.
    void* m_steer = nullptr;
    using Control = void (*)(const char*, char*, int);
    Control m_control = nullptr;
    std::unique_ptr<TestSupport::RecordingPrompt> m_prompt;
    std::unique_ptr<Preferences::ScopedPrefs> m_prefs;

    QString sim(const QString& command) {
        QByteArray reply(4096, 0);
        m_control(command.toLatin1().constData(), reply.data(), reply.size());
        return QString::fromLatin1(reply.constData());
    }
    // The calls the program made since the last look, without their arguments.
    QStringList calls() {
        QStringList names;
        for (const QString& line : sim(QStringLiteral("log")).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names << line.section(QLatin1Char(' '), 0, 0);
        return names;
    }
    void useSim(int connectionType = 0) {
        auto prefs = std::make_shared<TPrefs>();
        prefs->LockSystemConnectionType = connectionType;
        m_prefs.reset();
        m_prefs = std::make_unique<Preferences::ScopedPrefs>(prefs);
        prorfl::SetLibraryFolder(kSimDir);
    }

private slots:
    void initTestCase() {
        m_steer = dlopen(QFile::encodeName(kSimDir + QStringLiteral("/libproRFL.so")).constData(), RTLD_NOW);
        QVERIFY2(m_steer, dlerror());
        m_control = reinterpret_cast<Control>(dlsym(m_steer, "SimulatorControl"));
        QVERIFY(m_control);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init() {
        prorfl::UnloadKeyCardLibrary();
        sim(QStringLiteral("reset"));
        m_prompt = std::make_unique<TestSupport::RecordingPrompt>();
        useSim();
    }
    void cleanup() {
        prorfl::UnloadKeyCardLibrary();
        prorfl::SetLibraryFolder(QString());
        m_prompt.reset();
        m_prefs.reset();
    }

    // No file in the folder, a file that does not load, or a library lacking one of the eight exports:
    // one error box, not loaded, and the next command tries again.
    void loadFailures() {
        QTemporaryDir empty;
        prorfl::SetLibraryFolder(empty.path());
        QVERIFY(!prorfl::LoadKeyCardLibrary());
        const QString folder = QDir::cleanPath(empty.path()) + QLatin1Char('/');
        QCOMPARE(m_prompt->errors,
                 QStringList{QStringLiteral("libproRFL.so is not found in the following path:\n") + folder +
                             QStringLiteral("libproRFL.so\nExtract all proRFL DLLs as instructed in the manual "
                                            "to:\n") +
                             folder});

        // A file that is no library.
        QFile junk(empty.filePath(QStringLiteral("libproRFL.so")));
        QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a library") > 0);
        junk.close();
        m_prompt->errors.clear();
        QVERIFY(!prorfl::LoadKeyCardLibrary());
        QCOMPARE(m_prompt->errors.size(), 1);
        QVERIFY2(m_prompt->errors[0].startsWith(QStringLiteral("Loading libproRFL.so returned the error code:\n")) &&
                     m_prompt->errors[0].size() > 46,
                 qPrintable(m_prompt->errors[0]));

        m_prompt->errors.clear();
        prorfl::SetLibraryFolder(kPartialDir);
        QVERIFY(!prorfl::LoadKeyCardLibrary());
        QCOMPARE(m_prompt->errors.size(), 1);
        QVERIFY2(m_prompt->errors[0].startsWith(QStringLiteral("Loading libproRFL.so returned the error code:\n")),
                 qPrintable(m_prompt->errors[0]));
        QVERIFY2(m_prompt->errors[0].endsWith(QStringLiteral("has no export \"GuestCard\"")),
                 qPrintable(m_prompt->errors[0]));
        QVERIFY(!prorfl::ReadKeyCard());

        prorfl::SetLibraryFolder(kSimDir);
        QVERIFY(prorfl::LoadKeyCardLibrary());
        QCOMPARE(m_prompt->errors.size(), 1);
    }

    // The encoder type comes from the preference; a failed initialisation is reported once and the
    // library still counts as loaded: the next command neither loads nor initialises again.
    void initialisedOnceEvenAfterFailure() {
        useSim(1);
        sim(QStringLiteral("fail initializeUSB 7"));
        QVERIFY(prorfl::LoadKeyCardLibrary());
        QCOMPARE(m_prompt->errors, QStringList{QStringLiteral("Open USB Failure\n7")});
        QCOMPARE(sim(QStringLiteral("log")), QStringLiteral("initializeUSB 1\n"));
        QCOMPARE(prorfl::EncoderType(), std::uint8_t(1));
        QVERIFY(prorfl::LoadKeyCardLibrary());
        QVERIFY(prorfl::ReadKeyCard());
        QCOMPARE(calls(), QStringList{QStringLiteral("ReadCard")});
        QCOMPARE(m_prompt->errors.size(), 1);
    }

    // Issue, read back, erase: the guest card runs from now to the room's last day at the check-out
    // time, for the lock; the card then shows as a guest card with that expiry; erased, as blank.
    // Every buffer reaches the library zero-filled, also when the last read left data in it.
    void cardRoad() {
        Clock::ScopedClock clock(QDateTime(QDate(2026, 12, 13), QTime(9, 5)));
        QVERIFY(prorfl::LoadKeyCardLibrary());
        const QDateTime end = prorfl::GuestCardEndTime(QDateTime(QDate(2026, 12, 14), QTime(14, 0)), QTime(12, 0));
        QCOMPARE(end, QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
        sim(QStringLiteral("log"));

        QVERIFY(prorfl::IssueGuestCard(QStringLiteral("0101"), end));
        QCOMPARE(sim(QStringLiteral("log")), QStringLiteral("ReadCard 0 clean\n"
                                                            "GuestCard 0 65537 42 0 0 1 2612130905 2612141200 0101 "
                                                            "clean\n"));
        QCOMPARE(m_prompt->informations,
                 QStringList{QStringLiteral("The card was successfully issued\nCard No: 00000042\nExpiration date: "
                                            "Monday, December 14, 2026 12:00")});
        QCOMPARE(prorfl::CardNo(), QStringLiteral("00000042"));
        QCOMPARE(prorfl::HotelId(), QStringLiteral("65537"));

        m_prompt->informations.clear();
        prorfl::ShowKeyCardInfo();
        QCOMPARE(m_prompt->informations, QStringList{QStringLiteral("Card No: 00000042\nHotel ID: 65537\n"
                                                                    "Card Type: Guest Card\n"
                                                                    "Expiry[YYMMDDHHMM]: 2612141200\n")});
        QCOMPARE(sim(QStringLiteral("log")), QStringLiteral("ReadCard 0 clean\nGetCardTypeByCardDataStr clean\n"
                                                            "GetGuestETimeByCardDataStr 65537 clean\n"));
        QVERIFY(QString::fromLatin1(prorfl::CardData().data()).startsWith(QStringLiteral("55150106010001")));

        QVERIFY(prorfl::EraseKeyCard());
        QCOMPARE(calls(), (QStringList{QStringLiteral("ReadCard"), QStringLiteral("CardErase")}));
        m_prompt->informations.clear();
        prorfl::ShowKeyCardInfo();
        QCOMPARE(m_prompt->informations,
                 QStringList{QStringLiteral("Card No: 00000042\nHotel ID: 65537\nCard Type: Blank Card\n")});
        QVERIFY(m_prompt->errors.isEmpty());
    }

    // A failed read ends every command after its one error box; no further call reaches the library.
    // So does a card that is not one of this lock system's, and a blank card.
    void refusedReads_data() {
        QTest::addColumn<QString>("steer");
        QTest::addColumn<QString>("error");
        QTest::newRow("read fails") << QStringLiteral("fail ReadCard 3") << QStringLiteral("Read Card Failure\n3");
        const QString foreign =
            card(QStringLiteral("6"), QStringLiteral("010001"), QStringLiteral("00000042"), QStringLiteral("551502"));
        QTest::newRow("other prefix") << QStringLiteral("card ") + foreign
                                      << QStringLiteral("No Valid Card On Reader\n") + foreign;
        const QString notHex = card(QStringLiteral("6"), QStringLiteral("0x4G01"), QStringLiteral("00000042"));
        QTest::newRow("hotel id not hexadecimal")
            << QStringLiteral("card ") + notHex << QStringLiteral("No Valid Card On Reader\n") + notHex;
        QTest::newRow("too short") << QStringLiteral("card 5515010601")
                                   << QStringLiteral("No Valid Card On Reader\n"
                                                     "5515010601");
        QTest::newRow("blank") << QStringLiteral("card ") +
                                      card(QStringLiteral("F"), QStringLiteral("010001"), QStringLiteral("FFFFFFFF"))
                               << QStringLiteral("This is a blank card, put on a card which can unlock door lock");
    }
    void refusedReads() {
        QFETCH(QString, steer);
        QFETCH(QString, error);
        QVERIFY(prorfl::LoadKeyCardLibrary());
        sim(steer);
        const std::function<bool()> commands[] = {
            [] { return prorfl::IssueGuestCard(QStringLiteral("1"), QDateTime(QDate(2026, 12, 14), QTime(12, 0))); },
            [] { return prorfl::EraseKeyCard(); },
            [] {
                prorfl::ShowKeyCardInfo();
                return false;
            },
        };
        for (const auto& command : commands) {
            sim(QStringLiteral("log"));
            m_prompt->errors.clear();
            QVERIFY(!command());
            QCOMPARE(m_prompt->errors, QStringList{error});
            QCOMPARE(calls(), QStringList{QStringLiteral("ReadCard")});
            QVERIFY(m_prompt->informations.isEmpty());
        }
    }

    // The hotel id: characters 9-10 are the high part, 11-14 the low part taken modulo 16384.
    void hotelId() {
        QVERIFY(prorfl::LoadKeyCardLibrary());
        sim(QStringLiteral("card ") + card(QStringLiteral("6"), QStringLiteral("014001"), QStringLiteral("00001234")));
        QVERIFY(prorfl::ReadKeyCard());
        QCOMPARE(prorfl::HotelId(), QStringLiteral("65537"));
        QCOMPARE(prorfl::CardNo(), QStringLiteral("00001234"));
        sim(QStringLiteral("card ") + card(QStringLiteral("6"), QStringLiteral("ff3fff"), QStringLiteral("00001234")));
        QVERIFY(prorfl::ReadKeyCard());
        QCOMPARE(prorfl::HotelId(), QString::number(255 * 65536 + 16383));
    }

    // A failing write or erase is one error box with the library's result, and gives false.
    void writeFailures() {
        QVERIFY(prorfl::LoadKeyCardLibrary());
        sim(QStringLiteral("fail GuestCard 9"));
        QVERIFY(!prorfl::IssueGuestCard(QStringLiteral("1"), QDateTime(QDate(2026, 12, 14), QTime(12, 0))));
        sim(QStringLiteral("fail CardErase 4"));
        QVERIFY(!prorfl::EraseKeyCard());
        QCOMPARE(m_prompt->errors,
                 (QStringList{QStringLiteral("Issue Card Error\n9"), QStringLiteral("Erase Card Error\n4")}));
        QVERIFY(m_prompt->informations.isEmpty());
    }

    // A card type's name, or nothing for a code outside the list; type and expiry lines are left out
    // when the library cannot give them.
    void cardTypeNames() {
        const QStringList codes{"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                "9", "A", "B", "C", "D", "E", "F", "G", ""};
        const QStringList names{"Reset Card",
                                "Record Card",
                                "Lock No. Setting Card",
                                "Clock Setting Card",
                                "Lost Card",
                                "Group No. Setting Card",
                                "Guest Card",
                                "Terminate Card",
                                "Group Card",
                                "Unknown",
                                "Emergency Card",
                                "Master Card",
                                "Building Card",
                                "Floor Card",
                                "Unknown",
                                "Blank Card",
                                "",
                                ""};
        for (int i = 0; i < codes.size(); ++i)
            QCOMPARE(prorfl::CardTypeName(codes[i]), names[i]);

        QVERIFY(prorfl::LoadKeyCardLibrary());
        sim(QStringLiteral("fail GetCardTypeByCardDataStr 2"));
        prorfl::ShowKeyCardInfo();
        QCOMPARE(m_prompt->informations, QStringList{QStringLiteral("Card No: 00000042\nHotel ID: 65537\n")});
    }
};

QTEST_GUILESS_MAIN(TestKeyCard)
#include "tst_keycard.moc"
