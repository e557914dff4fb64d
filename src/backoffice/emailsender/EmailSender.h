#pragma once
// The e-mail sender without any widget: the circular mails kept in EMAILMSG and their mailing to every
// client, vendor or worker with an e-mail address. Each recipient gets the message on its own, with
// "<email>", "<firstname>", "<lastname>" and "<propertyname>" (any letter case) in the text replaced by
// the recipient's address and names and the business name.
//
// A mailing runs on a thread of its own through the program's SMTP client, so the window never waits:
// progress comes back as status texts on the user-interface thread. The recipients are read before it
// starts; a failure to connect or send stops it at that recipient (the ones before have their mails)
// and is shown through the prompt.

#include "core/db/DataSet.h"
#include "core/net/SmtpClient.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;
class TPrefs;

namespace EmailSender {

// EMAILMSG.DESTID.
enum EmailRecipientGroup { Clients = 0, Vendors = 1, Workers = 2 };

struct Recipient {
    QString email;
    QString firstName;
    QString lastName;
};

// "Clients", "Vendors" or "Workers" for a DESTID (every unknown value is the clients).
QString GroupName(const QVariant& destId);
// The select of the recipients of a group: those with an e-mail address, in key order.
QString RecipientsSql(int destId);
// The message text for one recipient.
QString PersonalText(const QString& text, const Recipient& r, const QString& businessName);
// The recipient in mailbox form: the name, a blank and the address in angle brackets; a name holding
// special characters is quoted. Without a name, the address alone.
QString MailboxText(const QString& name, const QString& address);
// The mail every recipient gets, before its recipient and text: subject, sender (EmailFromName with
// the business name), organization, receipt headers. Empty error when it can be sent.
Net::MailMessage BaseMessage(const QString& subject, bool readReceipt, bool deliveryReceipt, const TPrefs& prefs,
                             const QString& businessName, QString* error);

class TEmailSender : public QObject {
    Q_OBJECT
public:
    explicit TEmailSender(Db::Database& db, QObject* parent = nullptr);
    ~TEmailSender() override;

    // "qryEmailMsgs": "select * from EmailMsg order by emailmsgid".
    Db::DataSet& Messages() { return m_messages; }

    // The time written as created and sent; replaced by tests.
    void SetNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Trusted certificates for "smtps://" servers (tests).
    void SetCaFile(const QString& caFile) { m_caFile = caFile; }

    void Show();
    bool Hide();
    bool New();
    bool Save();
    // Deletes the current message after the question (text 629) is answered OK.
    bool Delete();
    // Starts the mailing of the current message; false when it does not start (settings missing, no
    // message, a mailing still running, the database's refusal).
    bool Send();
    bool IsSending() const { return m_thread != nullptr; }
    // Asks a running mailing to stop after the mail being sent, and waits for it.
    void StopAndWait();

signals:
    // Progress of the mailing, for the main window's status bar.
    void status(const QString& text);
    // The mailing has ended: ok when every recipient's mail was taken; sent counts those taken.
    void finished(bool ok, int sent);

private:
    void Run(std::shared_ptr<std::atomic_bool> stop, Net::SmtpSettings settings, Net::MailMessage base, QString body,
             QList<Recipient> recipients, QString businessName);
    void Ended(bool ok, int sent, int total, const QString& error);

    Db::DataSet m_messages;
    std::vector<Db::HookLink> m_links;
    std::function<QDateTime()> m_now;
    QString m_caFile;
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_stop;
};

} // namespace EmailSender
