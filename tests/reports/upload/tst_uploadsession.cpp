// The daily upload against loopback FTP peers: each format stored byte for byte in passive and active
// mode, both sites, a refused log-in (the second site is not tried), a port that is no number, Cancel.

#include "core/net/FtpClient.h"
#include "core/text/Codec8.h"
#include "reports/upload/UploadFormats.h"
#include "reports/upload/UploadSession.h"
#include "support/FtpPeer.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "UploadFixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using UploadReport::UploadSession;

namespace {

// Describes one upload site on the loopback peer, with its login, transfer mode, report type and
// folder. The file name pattern is made only of date tags, so the stored name comes from the
// context's fixed time.
TFTPServer SiteOf(const TestSupport::FtpPeer& peer, int type, bool passive, const QString& folder = QString()) {
    TFTPServer s;
    s.Site = QStringLiteral("127.0.0.1");
    s.Port = QString::number(peer.port());
    s.Passive = passive;
    s.UserName = peer.options().user;
    s.UserPassword = peer.options().password;
    s.RemoteFolder = folder;
    s.FileName = QStringLiteral("<yyyy><mm><dd>.csv");
    s.ReportType = type;
    return s;
}

// Runs the session until it asks to close or stops on an error.
bool RunSession(UploadSession& session, QSignalSpy& closed, int timeoutMs = 20000) {
    // Start only begins the work; the loop below gives it the event loop in 10 ms steps.
    session.Start();
    QElapsedTimer timer;
    timer.start();
    // Waiting ends on a close request, or on a failure once the session has also stopped running.
    // False means only a timeout, so a true result says nothing about success; callers check the
    // spy and Failed themselves.
    while (closed.isEmpty() && !(session.Failed() && !session.IsRunning())) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace

class TestUploadSession : public QObject {
    Q_OBJECT
    const QDateTime m_at{QDate(2024, 3, 7), QTime(23, 10)};

    // Builds the context for one close with two server slots; the second is default-constructed
    // unless given. The fixed time m_at decides the date tags in stored names.
    UploadReport::UploadContext context(Db::Database& db, int siteId, const TFTPServer& site0,
                                        const TFTPServer& site1 = TFTPServer()) {
        UploadReport::UploadContext c;
        c.db = &db;
        c.siteId = siteId;
        c.servers = {site0, site1};
        c.branchCode = QStringLiteral("BR1");
        c.workstationCode = QStringLiteral("WS7");
        c.at = m_at;
        return c;
    }

private slots:
    void eachFormatIsStoredByteForByte_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("passive");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("stored");
        // A folder with a leading slash still lands under the peer's home, so the expected path is
        // given relative to it; a folder without a trailing slash runs into the file name.
        QTest::newRow("csv, passive, folder with slash") << 0 << true << "/in/"
                                                         << "in/20240307.csv";
        QTest::newRow("csv, active, folder without slash") << 0 << false << "/in"
                                                           << "in20240307.csv";
        QTest::newRow("TDSRP, active, relative folder") << 1 << false << "in/"
                                                        << "in/20240307.csv";
        QTest::newRow("TDSR, passive, no folder") << 2 << true << ""
                                                  << "20240307.csv";
    }
    // Each row uploads one format to a fresh peer and compares the stored file with the text that
    // the format functions make for the same close.
    void eachFormatIsStoredByteForByte() {
        QFETCH(int, type);
        QFETCH(bool, passive);
        QFETCH(QString, folder);
        QFETCH(QString, stored);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        UploadFixture f(t.db());
        TestSupport::FtpPeer peer;
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        // Creates the folder that three of the rows store into; the row without a folder does not
        // use it.
        QVERIFY(QDir(peer.home()).mkdir(QStringLiteral("in")));
        // A file of that name from an earlier upload is replaced, not appended to.
        {
            // The 4096 bytes of 'x' are longer than any of the uploaded texts, so an append or a
            // partial overwrite would leave some of them in the file and fail the byte comparison.
            QFile stale(QDir(peer.home()).filePath(stored));
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(QByteArray(4096, 'x'));
        }
        TestSupport::RecordingPrompt prompt;

        UploadSession session(context(t.db(), f.site, SiteOf(peer, type, passive, folder)));
        // The spies are connected before Start, so no signal is missed.
        QSignalSpy closed(&session, &UploadSession::closeRequested);
        QSignalSpy status(&session, &UploadSession::status);
        QVERIFY(RunSession(session, closed));
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        QCOMPARE(closed.size(), 1);
        QVERIFY(session.Uploaded());
        QCOMPARE(prompt.informations, QStringList{QStringLiteral("File has been uploaded")});
        QVERIFY(status.size() > 3); // the server's replies passed through

        // The expected bytes are the same report text encoded with the 8-bit codec, so any change
        // of encoding or line ends during the transfer would show up.
        const QByteArray expected = Codec8::Encode(
            UploadReport::UploadText(t.db(), type, f.site, QStringLiteral("BR1"), QStringLiteral("WS7")));
        QCOMPARE(peer.file(stored), expected);
        // In the CSV, the accented letter of the cake's name is the single byte given in the
        // literal, not a multi-byte sequence.
        if (type == 0)
            QVERIFY(expected.contains("300,\"Cr\xe8me cake\",5.00,1,5.00")); // the shop's code page
    }

    void bothSitesInTurn() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        UploadFixture f(t.db());
        TestSupport::FtpPeer primary, secondary;
        QVERIFY2(primary.start(), qPrintable(primary.error()));
        TestSupport::FtpPeer::Options other;
        other.user = QStringLiteral("office");
        other.password = QStringLiteral("other pass");
        QVERIFY2(secondary.start(other), qPrintable(secondary.error()));
        TestSupport::RecordingPrompt prompt;

        // Site 0 gets the type 2 summary in passive mode, and site 1 gets the CSV in active mode
        // with its own login, so each stored file shows which site received it.
        UploadSession session(context(t.db(), f.site, SiteOf(primary, 2, true), SiteOf(secondary, 0, false)));
        QSignalSpy closed(&session, &UploadSession::closeRequested);
        QVERIFY(RunSession(session, closed));
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        QCOMPARE(closed.size(), 1);
        // After both uploads the index rests on the last site, 1.
        QCOMPARE(session.SiteIndex(), 1);
        // One success message is shown per site.
        QCOMPARE(prompt.informations.size(), 2);
        // The summary arrives as a single line with the close's sums and no line end.
        QCOMPARE(primary.file(QStringLiteral("20240307.csv")), QByteArray("TDSR,BR1,WS7,$ 21.50,$ -5.00"));
        QVERIFY(secondary.file(QStringLiteral("20240307.csv")).startsWith("\"menuitem_number\""));
    }

    void aRefusedLogInStopsBeforeTheSecondSite() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        UploadFixture f(t.db());
        TestSupport::FtpPeer refusing, secondary;
        TestSupport::FtpPeer::Options refuse;
        refuse.refuseLogin = true;
        QVERIFY2(refusing.start(refuse), qPrintable(refusing.error()));
        QVERIFY2(secondary.start(), qPrintable(secondary.error()));
        TestSupport::RecordingPrompt prompt;

        // Both sites use the passive CSV, and only the first refuses the login.
        UploadSession session(context(t.db(), f.site, SiteOf(refusing, 0, true), SiteOf(secondary, 0, true)));
        QSignalSpy closed(&session, &UploadSession::closeRequested);
        QSignalSpy status(&session, &UploadSession::status);
        QVERIFY(RunSession(session, closed));
        QVERIFY(closed.isEmpty()); // the window stays open until Cancel
        QVERIFY(session.Failed());
        QVERIFY(!session.Uploaded());
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].contains(QStringLiteral("Login refused by the test peer")),
                 qPrintable(prompt.errors[0]));
        // The password must appear neither in the error message nor in any status text, even
        // though server replies pass through status.
        QVERIFY(!prompt.errors[0].contains(refusing.options().password));
        for (const QList<QVariant>& s : status)
            QVERIFY(!s.at(0).toString().contains(refusing.options().password));
        QVERIFY(prompt.informations.isEmpty());
        // The index stays on the failed first site, and both homes stay empty: after a failure no
        // further site is tried and nothing is stored.
        QCOMPARE(session.SiteIndex(), 0);
        QVERIFY(QDir(secondary.home()).isEmpty());
        QVERIFY(QDir(refusing.home()).isEmpty());
        // On a failed session, Cancel requests the close at once, so the signal is already there
        // on the next line.
        session.Cancel();
        QCOMPARE(closed.size(), 1);
    }

    void aPortThatIsNoNumber() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        UploadFixture f(t.db());
        TestSupport::FtpPeer peer;
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        TestSupport::RecordingPrompt prompt;
        TFTPServer site = SiteOf(peer, 0, true);
        // The port is checked before any connection is made, so the peer's home stays empty; the
        // error text checked below is the message shown to the user.
        site.Port = QStringLiteral("21a");
        UploadSession session(context(t.db(), f.site, site));
        QSignalSpy closed(&session, &UploadSession::closeRequested);
        QVERIFY(RunSession(session, closed));
        QCOMPARE(prompt.errors, QStringList{QStringLiteral("\"21a\" is not a valid integer value")});
        QVERIFY(closed.isEmpty());
        QVERIFY(QDir(peer.home()).isEmpty());
    }

    void cancelAbortsATransferInProgress() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        UploadFixture f(t.db());
        TestSupport::FtpPeer slow;
        TestSupport::FtpPeer::Options stall;
        // The peer holds back its reply to the password for 30 seconds, longer than any wait here,
        // so Cancel falls inside the login.
        stall.stallLoginSeconds = 30;
        QVERIFY2(slow.start(stall), qPrintable(slow.error()));
        TestSupport::RecordingPrompt prompt;
        UploadSession session(context(t.db(), f.site, SiteOf(slow, 0, true)));
        QSignalSpy closed(&session, &UploadSession::closeRequested);
        QSignalSpy status(&session, &UploadSession::status);
        session.Start();
        // The session reports running right after Start, because the work goes on over the event
        // loop.
        QVERIFY(session.IsRunning());
        // Wait until the password is out and the server sits on it.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(status.cbegin(), status.cend(),
                        [](const QList<QVariant>& s) { return s.at(0).toString().startsWith("331"); }),
            10000);
        // Cancelling mid-login ends in one close request, with neither a success message nor an
        // error message.
        session.Cancel();
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
        QVERIFY(!session.IsRunning());
        QVERIFY(!session.Uploaded());
        QVERIFY(prompt.errors.isEmpty());
        QVERIFY(prompt.informations.isEmpty());
    }

    // UrlFor puts host and port in front of the path. A leading slash of the path becomes %2F
    // after the separator, while spaces and # are percent-encoded so that they stay part of the
    // path.
    void clientAddresses() {
        Net::FtpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = 2121;
        const Net::FtpClient client(s);
        QCOMPARE(client.UrlFor(QStringLiteral("/in/20240307.csv")),
                 QByteArray("ftp://127.0.0.1:2121/%2Fin/20240307.csv"));
        QCOMPARE(client.UrlFor(QStringLiteral("in/a b#1.csv")), QByteArray("ftp://127.0.0.1:2121/in/a%20b%231.csv"));
        QCOMPARE(client.UrlFor(QStringLiteral("x.csv")), QByteArray("ftp://127.0.0.1:2121/x.csv"));
    }
};

QTEST_MAIN(TestUploadSession)
#include "tst_uploadsession.moc"
