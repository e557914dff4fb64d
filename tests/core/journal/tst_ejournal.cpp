// The electronic journal: file name, header block, command stripping, the header after a Z report,
// and write errors that reach the caller as a message instead of an exception.

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/journal/EJournal.h"
#include "core/state/BillValues.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Codec8.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace POSUtils;

namespace {

// Decodes the bytes with Codec8 so 8-bit text compares as a QString. It returns "<missing>" rather
// than failing, so a missing file shows up plainly in a comparison.
QString ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return Codec8::Decode(f.readAll());
}

} // namespace

// Each slot runs against an in-memory config and scoped settings, bill values and log-on state,
// which init sets up and cleanup tears down.
class TestEJournal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fileNames();
    void firstBillWritesHeaderThenBill();
    void zReportAppendsHeaderAfter();
    void commandBlocksAreLeftOut_data();
    void commandBlocksAreLeftOut();
    void missingFolderIsMade();
    void writeErrorIsReported();

private:
    // Holds the config that was in place before init; cleanup puts it back.
    std::unique_ptr<TVelmorMemIniFile> m_previousIni;
    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<ScopedBillValues> m_bill;
    std::unique_ptr<ScopedLogOn> m_logOn;
};

// Shop name, phone, e-mail, workstation code and a 20-character bill width feed the header. The
// name has outer blanks to check that they are trimmed before centring.
void TestEJournal::init() {
    m_previousIni = SetConfigIni(std::make_unique<TVelmorMemIniFile>());
    ConfigIni()->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"), QStringLiteral(" Blue Cafe "));
    ConfigIni()->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Phone"), QStringLiteral("555"));
    ProgramSettings s;
    s.Email = QStringLiteral("a@b.c");
    m_settings = std::make_unique<ScopedSettings>(s);
    m_bill = std::make_unique<ScopedBillValues>();
    BillValues().BillCharsCount = 20;
    m_logOn = std::make_unique<ScopedLogOn>();
    LogOn().WorkstationCode = QStringLiteral("W1");
}

// Releases the scoped state in reverse order of init, then restores the config that init replaced.
void TestEJournal::cleanup() {
    m_logOn.reset();
    m_bill.reset();
    m_settings.reset();
    SetConfigIni(std::move(m_previousIni));
}

void TestEJournal::fileNames() {
    // The name is ej or ejfc, then the day, month and four-digit year with zero padding, so 2
    // January 2026 gives 02012026.
    QCOMPARE(EJournalFileName(QDate(2026, 12, 10), false), QStringLiteral("ej10122026.txt"));
    QCOMPARE(EJournalFileName(QDate(2026, 1, 2), true), QStringLiteral("ejfc02012026.txt"));
}

void TestEJournal::firstBillWritesHeaderThenBill() {
    QTemporaryDir dir;
    const QDate day(2026, 12, 10);
    QVERIFY(AppendEJournalTo(dir.path(), day, QStringLiteral("BILL 1"), false, false));
    const QString text = ReadAll(dir.filePath(QStringLiteral("ej10122026.txt")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Ten header lines, one empty line, the bill, and the final line end.
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines[0], QStringLiteral("eJournal 10/12/2026 ")); // 19 characters centred in 20
    // "Blue Cafe" has 9 characters, leaving 11 spare: 5 go left and 6 go right, so an odd blank
    // falls on the right.
    QCOMPARE(lines[1], QStringLiteral("     Blue Cafe      ")); // trimmed, then centred
    QCOMPARE(lines[2], QString(20, u' ')); // no address
    // "555" leaves 17 spare, split 8 left and 9 right.
    QCOMPARE(lines[3], QStringLiteral("        555         "));
    QCOMPARE(lines[4], QStringLiteral("       a@b.c        "));
    QCOMPARE(lines[9], QStringLiteral("         W1         "));
    QCOMPARE(lines[10], QString());
    QCOMPARE(lines[11], QStringLiteral("BILL 1"));
    QCOMPARE(lines[12], QString());
    // Every LF belongs to a CRLF, so no bare line feeds are written.
    QVERIFY(!text.contains(QLatin1Char('\n')) || text.count(QLatin1Char('\n')) == text.count(QStringLiteral("\r\n")));

    // The next bill of the day: no second header.
    QVERIFY(AppendEJournalTo(dir.path(), day, QStringLiteral("BILL 2"), false, false));
    // Once the file exists, only the bill and its CRLF are appended.
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("ej10122026.txt"))), text + QStringLiteral("BILL 2\r\n"));
    // The second journal is its own file.
    QVERIFY(AppendEJournalTo(dir.path(), day, QStringLiteral("FC"), true, false));
    // The new ejfc file starts with its own header, which ends in the empty line before the bill.
    QVERIFY(ReadAll(dir.filePath(QStringLiteral("ejfc10122026.txt"))).endsWith(QStringLiteral("\r\n\r\nFC\r\n")));
}

void TestEJournal::zReportAppendsHeaderAfter() {
    QTemporaryDir dir;
    const QDate day(2026, 12, 10);
    QVERIFY(AppendEJournalTo(dir.path(), day, QStringLiteral("BILL"), false, false));
    // With the Z report flag set, the text is written and a fresh header is appended after it.
    QVERIFY(AppendEJournalTo(dir.path(), day, QStringLiteral("Z REPORT"), false, true));
    const QString header = EJournalHeader(day, 20);
    // There are 11 CRLFs: ten header lines plus the empty separator line.
    QCOMPARE(header.count(QStringLiteral("\r\n")), 11);
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("ej10122026.txt"))),
             header + QStringLiteral("BILL\r\nZ REPORT\r\n") + header);
}

void TestEJournal::commandBlocksAreLeftOut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one block") << "A<command>27,112</command>B"
                               << "AB";
    QTest::newRow("two blocks") << "<command>1</command>A\r\nB<command>2</command>"
                                << "A\r\nB";
    // An unclosed <command> drops everything up to the end of the text.
    QTest::newRow("unclosed takes the rest") << "A<command>27 B"
                                             << "A";
    QTest::newRow("none") << "plain"
                          << "plain";
}

// Checks the helper alone, then checks that AppendEJournalTo writes the stripped text after the
// header.
void TestEJournal::commandBlocksAreLeftOut() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripCommandBlocks(text), expected);
    QTemporaryDir dir;
    QVERIFY(AppendEJournalTo(dir.path(), QDate(2026, 1, 1), text, false, false));
    QVERIFY(ReadAll(dir.filePath(QStringLiteral("ej01012026.txt")))
                .endsWith(QStringLiteral("\r\n\r\n") + expected + QStringLiteral("\r\n")));
}

void TestEJournal::missingFolderIsMade() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data/sub"));
    // Both missing parent folders are created before the file is written.
    QVERIFY(AppendEJournalTo(folder, QDate(2026, 1, 1), QStringLiteral("X"), false, false));
    QVERIFY(QFile::exists(folder + QStringLiteral("/ej01012026.txt")));
}

// Both failures return false and fill the optional error string instead of throwing. The second
// message names the journal file.
void TestEJournal::writeErrorIsReported() {
    QTemporaryDir dir;
    // A file where the folder should be: neither the folder nor the journal can be made.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QString error;
    QVERIFY(!AppendEJournalTo(blocker + QStringLiteral("/inner"), QDate(2026, 1, 1), QStringLiteral("X"), false, false,
                              &error));
    QVERIFY(!error.isEmpty());
    // A journal file that is a folder cannot be opened for appending.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ej01012026.txt")));
    error.clear();
    QVERIFY(!AppendEJournalTo(dir.path(), QDate(2026, 1, 1), QStringLiteral("X"), false, false, &error));
    QVERIFY2(error.contains(QLatin1String("ej01012026.txt")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestEJournal)
#include "tst_ejournal.moc"
