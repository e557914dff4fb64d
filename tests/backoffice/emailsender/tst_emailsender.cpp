// The e-mail sender against the loopback SMTP peer: one personal mail per recipient with an address,
// the sender under the business name, receipt headers, progress and the closing count, a refused
// recipient stopping the mailing, missing settings refusing it.

#include "backoffice/emailsender/EmailSender.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "support/MailText.h"
#include "support/RecordingPrompt.h"
#include "support/SmtpPeer.h"
#include "support/TestDb.h"

#include <QSignalSpy>
#include <QtTest>

using EmailSender::TEmailSender;
using namespace TestSupport;

namespace {

// A fixed instant handed to the sender through SetNow, so the creation date of a new message and
// the send date written by Send can be compared exactly instead of against the wall clock.
const QDateTime kNow(QDate(2026, 5, 4), QTime(9, 30));

// Fresh preferences holding only the three mail settings that missingSettings clears one at a
// time. The sender name is the business-name placeholder, which mailsEachClient shows ends up as
// the From display name with no Organization header; the server is the address of the chosen SMTP
// peer.
std::shared_ptr<TPrefs> prefsFor(const QString& server) {
    auto p = std::make_shared<TPrefs>();
    p->EmailFromName = QStringLiteral("<PropertyName>");
    p->EmailFromAddress = QStringLiteral("shop@velmor.test");
    p->SMTPServer = server;
    return p;
}

} // namespace

// The two loopback SMTP peers live for the whole test case and keep every message they receive, so
// each test first reads messageCount() and then checks only what arrived after that point.
class TestEmailSender : public QObject {
    Q_OBJECT

    SmtpPeer plain, refusing;

    // One per test. Members are built in declaration order: database copy, configuration, then
    // data module; open() adds the scoped module and the sender. Destruction runs in reverse, so
    // the sender goes before the connection it was built on.
    struct Fixture {
        TestSupport::TemplateCopy t;
        ScopedConfigIni config;
        DataModule dm;
        std::unique_ptr<ScopedDataModule> scoped;
        std::unique_ptr<TEmailSender> sender;
        bool open() {
            // Connect first, then make this data module the current one, since the business name
            // write and the sender both depend on it; a failed copy or connection reports false
            // and creates nothing.
            if (!t.ok() || !dm.Connect(Db::ParseLocation(t.path())))
                return false;
            scoped = std::make_unique<ScopedDataModule>(dm);
            POSUtils::ConfigIni()->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"),
                                               QStringLiteral("Oasis"));
            // Every address in the three tables is cleared, so the recipient counts below depend
            // only on the rows a test adds with person().
            for (const char* table : {"client", "vendor", "worker"})
                Db::Sql::exec(db(), QStringLiteral("update %1 set email=null").arg(QLatin1String(table)));
            sender = std::make_unique<TEmailSender>(dm.co());
            // The clock is fixed before Show, so any date the sender stamps from here on is kNow.
            sender->SetNow([] { return kNow; });
            sender->Show();
            return true;
        }
        Db::Database& db() { return dm.co(); }
        // Inserts a row with just an address and two names. The address is a QVariant so a test
        // can pass a null value as well as an empty string.
        void person(const char* table, const QVariant& email, const QString& first, const QString& last) {
            Db::Sql::exec(
                db(), QStringLiteral("insert into %1 (email, fname, lname) values (?, ?, ?)").arg(QLatin1String(table)),
                {email, first, last});
        }
        // A new message, saved.
        bool message(int dest, const QString& subject, const QString& body, bool read = false) {
            // The && chain stops at the first step that fails and returns false without reaching
            // Save. In these tests the group number is 0 for clients, 1 for vendors and 2 for
            // workers.
            Db::DataSet& m = sender->Messages();
            return sender->New() && m.setValue(QStringLiteral("destid"), dest) &&
                   m.setValue(QStringLiteral("subject"), subject) && m.setValue(QStringLiteral("body"), body) &&
                   DM::SetFlag(m, QStringLiteral("readreceipt"), read) && sender->Save();
        }
        // Read from the table rather than the data set, so this is what Send wrote; a null result
        // means the message was never dated.
        QVariant sentDate() {
            return Db::Sql::value(db(), QStringLiteral("select sdate from emailmsg where emailmsgid=?"),
                                  {sender->Messages().value(QStringLiteral("emailmsgid"))});
        }
    };

    // Runs the mailing of the current message to its end; the status texts it gave.
    static bool sendAndWait(TEmailSender& sender, QStringList* statuses, bool* ok) {
        // The spy is connected before Send, so a finished signal that fires early is not missed.
        QSignalSpy done(&sender, &TEmailSender::finished);
        // Every status text is appended to the caller's list; the connection lasts as long as the
        // sender does.
        QObject::connect(&sender, &TEmailSender::status, &sender, [statuses](const QString& t) { *statuses << t; });
        // A false here means the send was refused before any mailing started, so there is no
        // finished signal to wait for.
        if (!sender.Send())
            return false;
        // A mailing that has not finished within 30 seconds reports false, so the caller's QVERIFY
        // fails instead of hanging.
        if (!done.wait(30000))
            return false;
        *ok = done.at(0).at(0).toBool();
        return true;
    }

private slots:
    // Started once for all tests; each peer's server() address goes into the preferences.
    void initTestCase() {
        QVERIFY(plain.start());
        // This peer rejects only b@…, so in failureStops the second of the three workers is the
        // one refused.
        QVERIFY(refusing.start({.refuseRecipients = {"b@velmor.test"}}));
    }

    // Everyone of the group with an address gets a mail of their own, personalised whatever the case
    // of the placeholders; the sender shows under the business name without an organization.
    void mailsEachClient() {
        Fixture f;
        QVERIFY(f.open());
        Preferences::ScopedPrefs prefs(prefsFor(plain.server()));
        RecordingPrompt prompt;
        f.person("client", QStringLiteral("ann@velmor.test"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        // A null address and an empty address, both skipped: out of four clients only Ann and Bo
        // are mailed, and the vendor is outside the group.
        f.person("client", QVariant(QMetaType(QMetaType::QString)), QStringLiteral("No"), QStringLiteral("Mail"));
        f.person("client", QString(""), QStringLiteral("Empty"), QStringLiteral("Mail"));
        f.person("client", QStringLiteral("bo@velmor.test"), QStringLiteral("Bo"), QStringLiteral("Smith, Jr."));
        f.person("vendor", QStringLiteral("vendor@velmor.test"), QStringLiteral("Val"), QStringLiteral("Vend"));
        // The placeholders are typed in three different cases, and the read receipt is on while
        // the delivery receipt stays off.
        QVERIFY(f.message(0, QStringLiteral("Spring offers"),
                          QStringLiteral("Dear <FirstName> <lastname>,\nyour address <Email> at <propertyname>."),
                          true));
        const int before = plain.messageCount();
        QStringList statuses;
        bool ok = false;
        QVERIFY(sendAndWait(*f.sender, &statuses, &ok));
        QVERIFY(ok);
        QVERIFY(prompt.errors.isEmpty());
        // Exactly two new messages arrived, Ann's and Bo's; peer messages are numbered from 1, so
        // before + 1 is the first one sent here.
        QCOMPARE(plain.messageCount(), before + 2);
        QCOMPARE(f.sentDate().toDateTime(), kNow);

        const MailPart ann = ParseMailPart(plain.message(before + 1));
        // In the header the display name is always quoted, even the plain "Ann Lee" that
        // MailboxText leaves bare in the status line.
        QCOMPARE(ann.raw("To"), QByteArray("\"Ann Lee\" <ann@velmor.test>"));
        QCOMPARE(ann.raw("From"), QByteArray("\"Oasis\" <shop@velmor.test>"));
        QVERIFY(!ann.has("Organization"));
        QCOMPARE(ann.raw("Subject"), QByteArray("Spring offers"));
        // The read receipt asks for confirmation at the sender address in two headers;
        // Return-Receipt-To is absent because the delivery receipt is off.
        QCOMPARE(ann.raw("X-Confirm-Reading-To"), QByteArray("shop@velmor.test"));
        QVERIFY(ann.raw("Disposition-Notification-To").contains("shop@velmor.test"));
        QVERIFY(!ann.has("Return-Receipt-To"));
        // Every placeholder is replaced, the business name from the configuration included, and
        // the body's line break comes out as CRLF with a closing CRLF added.
        QCOMPARE(ann.decoded(), QByteArray("Dear Ann Lee,\r\nyour address ann@velmor.test at Oasis.\r\n"));
        const MailPart bo = ParseMailPart(plain.message(before + 2));
        // In the body, a last name containing a comma is inserted as it is, with no quoting.
        QVERIFY(bo.decoded().startsWith("Dear Bo Smith, Jr.,"));
        // The SMTP envelope names the recipient too, not only the To header.
        QVERIFY(plain.envelope(before + 2).contains("to bo@velmor.test"));

        QVERIFY(statuses.contains(QStringLiteral("Sent to Ann Lee <ann@velmor.test>")));
        // Status lines use MailboxText, so only the name containing a comma is quoted.
        QVERIFY(statuses.contains(QStringLiteral("Sent to \"Bo Smith, Jr.\" <bo@velmor.test>")));
        QCOMPARE(statuses.last(), QStringLiteral("Done! Sent to 2 recipients."));
        QVERIFY(!f.sender->IsSending());
    }

    // The group chooses the table; a group without addresses sends nothing and counts 0; sending again
    // dates the message again.
    void groups() {
        Fixture f;
        QVERIFY(f.open());
        auto p = prefsFor(plain.server());
        // A sender name other than the business name keeps that name in From and moves the
        // business name into an Organization header.
        p->EmailFromName = QStringLiteral("Till 1");
        Preferences::ScopedPrefs prefs(p);
        RecordingPrompt prompt;
        f.person("client", QStringLiteral("client@velmor.test"), QStringLiteral("C"), QStringLiteral("C"));
        f.person("vendor", QStringLiteral("vendor@velmor.test"), QStringLiteral("V"), QStringLiteral("V"));
        QVERIFY(f.message(1, QStringLiteral("Price list"), QStringLiteral("For <email>")));
        // Group 1 shows as "Vendors" once the message is saved.
        QCOMPARE(f.sender->Messages().text(QStringLiteral("destname")), QStringLiteral("Vendors"));
        int before = plain.messageCount();
        QStringList statuses;
        bool ok = false;
        QVERIFY(sendAndWait(*f.sender, &statuses, &ok));
        QVERIFY(ok);
        // Only the vendor is mailed; the client with an address is outside this group.
        QCOMPARE(plain.messageCount(), before + 1);
        const MailPart m = ParseMailPart(plain.message(before + 1));
        QCOMPARE(m.raw("To"), QByteArray("\"V V\" <vendor@velmor.test>"));
        QCOMPARE(m.raw("Organization"), QByteArray("Oasis")); // the sender is not the business name
        QCOMPARE(m.raw("From"), QByteArray("\"Till 1\" <shop@velmor.test>"));

        // Nobody of the workers has an address.
        const QDateTime later = kNow.addSecs(3600);
        // A second clock, one hour later, so the test can tell that the second send dates the
        // message again.
        f.sender->SetNow([later] { return later; });
        // The saved message has to be put into edit before its group can change.
        QVERIFY(f.sender->Messages().edit());
        // Group 2 is the workers, and open() cleared every worker address.
        QVERIFY(f.sender->Messages().setValue(QStringLiteral("destid"), 2));
        QVERIFY(f.sender->Save());
        before = plain.messageCount();
        statuses.clear();
        QVERIFY(sendAndWait(*f.sender, &statuses, &ok));
        QVERIFY(ok);
        // No mail leaves, yet the mailing still finishes successfully and reports a count of 0.
        QCOMPARE(plain.messageCount(), before);
        QCOMPARE(statuses.last(), QStringLiteral("Done! Sent to 0 recipients."));
        // The send date is overwritten with the later time even though nobody was mailed.
        QCOMPARE(f.sentDate().toDateTime(), later);
        QVERIFY(prompt.errors.isEmpty());
    }

    // A refused recipient stops the mailing there: those before have their mail, the message stays
    // dated, the failure is shown and nothing after it is sent.
    void failureStops() {
        Fixture f;
        QVERIFY(f.open());
        Preferences::ScopedPrefs prefs(prefsFor(refusing.server()));
        RecordingPrompt prompt;
        // Workers a, b and c are inserted in that order; the refusing peer rejects b.
        for (const char* who : {"a", "b", "c"})
            f.person("worker", QStringLiteral("%1@velmor.test").arg(QLatin1String(who)), QLatin1String(who),
                     QStringLiteral("W"));
        QVERIFY(f.message(2, QStringLiteral("Rota"), QStringLiteral("Hello <firstname>")));
        QStringList statuses;
        // ok starts out true, so the next check proves that finished itself reported failure.
        bool ok = true;
        QVERIFY(sendAndWait(*f.sender, &statuses, &ok));
        QVERIFY(!ok);
        // Only a's mail got through; c's was never attempted once b was refused.
        QCOMPARE(refusing.messageCount(), 1);
        QVERIFY(refusing.envelope(1).contains("to a@velmor.test"));
        QCOMPARE(prompt.errors.size(), 1);
        // The message was dated when the mailing started and keeps that date after the failure.
        QCOMPARE(f.sentDate().toDateTime(), kNow);
        // The closing "Done!" count never appears after a failure.
        QVERIFY(!statuses.last().startsWith(QStringLiteral("Done!")));
    }

    // Missing sender name, address or server: the message of text 630, nothing sent, no send date.
    void missingSettings_data() {
        // 0, 1 and 2 pick the setting that gets cleared: sender name, sender address or server.
        QTest::addColumn<int>("missing");
        QTest::newRow("sender name") << 0;
        QTest::newRow("sender address") << 1;
        QTest::newRow("server") << 2;
    }
    void missingSettings() {
        QFETCH(int, missing);
        Fixture f;
        QVERIFY(f.open());
        auto p = prefsFor(plain.server());
        (missing == 0 ? p->EmailFromName : missing == 1 ? p->EmailFromAddress : p->SMTPServer).clear();
        Preferences::ScopedPrefs prefs(p);
        RecordingPrompt prompt;
        f.person("client", QStringLiteral("ann@velmor.test"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        QVERIFY(f.message(0, QStringLiteral("S"), QStringLiteral("B")));
        const int before = plain.messageCount();
        // Refused synchronously: Send returns false and no mailing starts.
        QVERIFY(!f.sender->Send());
        QCOMPARE(prompt.errors,
                 QStringList{QString::fromUtf8("Please define email parameters in menu Configuration – Preferences – "
                                               "Email")});
        // The settings are checked before anything is dated, so sdate stays null.
        QVERIFY(f.sentDate().isNull());
        QCOMPARE(plain.messageCount(), before);
    }

    // A subject with a line break would make headers of its own: refused before anything is dated.
    void lineBreakInSubject() {
        Fixture f;
        QVERIFY(f.open());
        Preferences::ScopedPrefs prefs(prefsFor(plain.server()));
        RecordingPrompt prompt;
        // The CRLF inside the subject would start a Bcc header of its own; Send has to refuse the
        // message.
        QVERIFY(f.message(0, QStringLiteral("Hi\r\nBcc: all@velmor.test"), QStringLiteral("B")));
        QVERIFY(!f.sender->Send());
        QCOMPARE(prompt.errors.size(), 1);
        // The refusal happens before dating, so the message remains unsent.
        QVERIFY(f.sentDate().isNull());
    }

    // Delete asks first; a new message is created now with both receipts off.
    void newAndDelete() {
        Fixture f;
        QVERIFY(f.open());
        RecordingPrompt prompt;
        QVERIFY(f.sender->New());
        Db::DataSet& m = f.sender->Messages();
        // A new message takes its creation date from the injected clock.
        QCOMPARE(m.value(QStringLiteral("cdate")).toDateTime(), kNow);
        // Both receipt flags are stored as the text "0".
        QCOMPARE(m.value(QStringLiteral("readreceipt")).toString(), QStringLiteral("0"));
        QCOMPARE(m.value(QStringLiteral("deliveryreceipt")).toString(), QStringLiteral("0"));
        // The default group of a new message is the clients.
        QCOMPARE(m.text(QStringLiteral("destname")), QStringLiteral("Clients"));
        QVERIFY(f.sender->Save());
        // A "no" answer makes Delete return false and leaves the row in place.
        prompt.answer = false;
        QVERIFY(!f.sender->Delete());
        QCOMPARE(prompt.questions, QStringList{QStringLiteral("Are you sure you want to delete this message?")});
        QCOMPARE(Db::Sql::value(f.db(), QStringLiteral("select count(*) from emailmsg")).toInt(), 1);
        prompt.answer = true;
        // Answered yes, the single saved message is removed.
        QVERIFY(f.sender->Delete());
        QCOMPARE(Db::Sql::value(f.db(), QStringLiteral("select count(*) from emailmsg")).toInt(), 0);
    }

    // Quoting rules for a mailbox: a plain name stays bare, a comma forces quotes, inner quotes
    // are escaped with a backslash inside the quotes, and an empty name leaves just the address.
    void mailboxText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Ann Lee"
                               << "Ann Lee <a@b.c>";
        QTest::newRow("comma") << "Smith, Jr."
                               << "\"Smith, Jr.\" <a@b.c>";
        QTest::newRow("quote") << "Ann \"Nan\" Lee"
                               << "\"Ann \\\"Nan\\\" Lee\" <a@b.c>";
        QTest::newRow("no name") << ""
                                 << "a@b.c";
    }
    void mailboxText() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(EmailSender::MailboxText(name, QStringLiteral("a@b.c")), expected);
    }
};

QTEST_MAIN(TestEmailSender)
#include "tst_emailsender.moc"
