/*
 * Keeps the EMAILMSG rows in a data set and mails the current one, one copy per recipient, on a
 * worker thread. Send does all checks and database work on the calling thread: it builds the
 * shared base message from the preferences, stamps and posts the sent date, reads the recipient
 * group, and then hands copies of all of this to Run on a new QThread. Run personalizes and sends
 * each mail through one SmtpClient and posts progress and the final result back as queued calls,
 * so status and finished are emitted on the object's thread. A non-null m_thread is what marks a
 * mailing as running; Ended or StopAndWait joins the thread and clears it.
 */
#include "backoffice/emailsender/EmailSender.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/DataSetModel.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"

#include <QMetaObject>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

namespace EmailSender {

namespace {

// Shown by Send when the sender name, sender address or SMTP server preference is empty.
QString senderMissingSettingsText() {
    return Tr(630, QStringLiteral("Please define email parameters in menu Configuration – Preferences – Email"));
}

// Prefix of each per-recipient status line and of the closing summary.
QString senderSentToText() { return Tr(631, QStringLiteral("Sent to")); }

} // namespace

// A null destid maps to -1 and falls to the default, so a new row with no group chosen yet shows
// "Clients", as does any other unknown value such as 7.
QString GroupName(const QVariant& destId) {
    switch (destId.isNull() ? -1 : destId.toInt()) {
    case Vendors: return QStringLiteral("Vendors");
    case Workers: return QStringLiteral("Workers");
    default: return QStringLiteral("Clients");
    }
}

// Send reads the EMAIL, FNAME and LNAME columns from the result, so each of the three tables must
// have them; a null destid is turned into Clients by the caller.
QString RecipientsSql(int destId) {
    switch (destId) {
    case Vendors: return QStringLiteral("select * from Vendor where not email is null and email<>'' order by vendorid");
    case Workers: return QStringLiteral("select * from Worker where not email is null and email<>'' order by workerid");
    default: return QStringLiteral("select * from Client where not email is null and email<>'' order by clientid");
    }
}

// The replacements run in this order over the growing result, so a tag that appears inside a value
// substituted by an earlier step is replaced by a later one.
QString PersonalText(const QString& text, const Recipient& r, const QString& businessName) {
    QString out = text;
    out.replace(QLatin1String("<email>"), r.email, Qt::CaseInsensitive);
    out.replace(QLatin1String("<firstname>"), r.firstName, Qt::CaseInsensitive);
    out.replace(QLatin1String("<lastname>"), r.lastName, Qt::CaseInsensitive);
    out.replace(QLatin1String("<propertyname>"), businessName, Qt::CaseInsensitive);
    return out;
}

QString MailboxText(const QString& name, const QString& address) {
    if (name.isEmpty())
        return address;
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    const bool quote = std::any_of(name.begin(), name.end(), [](QChar c) { return specials.contains(c); });
    QString shown = name;
    if (quote) {
        shown.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        shown.replace(QLatin1Char('"'), QLatin1String("\\\""));
        shown = QLatin1Char('"') + shown + QLatin1Char('"');
    }
    return shown + QStringLiteral(" <") + address + QLatin1Char('>');
}

// On a rejected value the message comes back default-built and only *error tells the caller, so
// callers must test the error text rather than the message.
Net::MailMessage BaseMessage(const QString& subject, bool readReceipt, bool deliveryReceipt, const TPrefs& prefs,
                             const QString& businessName, QString* error) {
    Net::MailMessage m;
    QString senderName = prefs.EmailFromName;
    senderName.replace(QLatin1String("<propertyname>"), businessName, Qt::CaseInsensitive);
    // The name and the address are both checked under the label "From", so LineBreakError reports
    // either under that header; the first value it rejects ends the call before any field is
    // filled.
    for (const auto& [what, value] : {std::pair{QStringLiteral("Subject"), subject},
                                      {QStringLiteral("From"), senderName},
                                      {QStringLiteral("From"), prefs.EmailFromAddress}}) {
        if (QString fault = Net::SmtpClient::LineBreakError(what, value); !fault.isEmpty()) {
            if (error)
                *error = fault;
            return {};
        }
    }
    m.subject = subject;
    m.from = {senderName, prefs.EmailFromAddress};
    // An empty organization says nothing, so none is written without a business name.
    if (senderName != businessName && !businessName.isEmpty())
        m.headers.append({QStringLiteral("Organization"), businessName});
    // A read receipt asks for two headers: a plain one holding the address, and an address header
    // that carries the sender name with it.
    if (readReceipt) {
        m.headers.append({QStringLiteral("X-Confirm-Reading-To"), prefs.EmailFromAddress});
        m.addressHeaders.append({QStringLiteral("Disposition-Notification-To"), {senderName, prefs.EmailFromAddress}});
    }
    if (deliveryReceipt)
        m.headers.append({QStringLiteral("Return-Receipt-To"), prefs.EmailFromAddress});
    // Cleared on success so a caller that reuses one error string does not see an earlier fault.
    if (error)
        error->clear();
    return m;
}

// m_now defaults to the clock; SetNow replaces it, and both the creation stamp and the sent stamp
// go through it.
TEmailSender::TEmailSender(Db::Database& db, QObject* parent)
    : QObject(parent), m_messages(db, QStringLiteral("qryEmailMsgs")),
      m_now([] { return QDateTime::currentDateTime(); }) {
    m_messages.setSql(QStringLiteral("select * from EmailMsg order by emailmsgid"));
    m_messages.setTable(QStringLiteral("EmailMsg"), QStringLiteral("emailmsgid"), QStringLiteral("GEN_EMAILMSGID"));
    m_messages.setOpenFetch(20);
    // destname has no column in EmailMsg; the calcFields hook below fills it from destid for each
    // row.
    m_messages.addCalculatedField(QStringLiteral("destname"), QMetaType(QMetaType::QString), 20);
    m_messages.setDisplayLabel(QStringLiteral("destname"), QStringLiteral("Recipients"));
    m_messages.setDisplayLabel(QStringLiteral("cdate"), QStringLiteral("Creation Date"));
    m_messages.setDisplayLabel(QStringLiteral("sdate"), QStringLiteral("Sent Date"));
    m_messages.setDisplayLabel(QStringLiteral("subject"), QStringLiteral("Subject"));
    m_messages.setFieldReadOnly(QStringLiteral("emailmsgid"), true);
    // New rows get their creation time and both receipt flags set to false here, so the editors
    // never start on a null flag; destid is left as it is, which GroupName reads as the clients.
    Db::DataSetHooks hooks;
    hooks.newRecord = [this](Db::DataSet& ds) {
        ds.setValue(QStringLiteral("cdate"), m_now());
        DM::SetFlag(ds, QStringLiteral("deliveryreceipt"), false);
        DM::SetFlag(ds, QStringLiteral("readreceipt"), false);
    };
    hooks.calcFields = [](Db::RowRef row) {
        row.setValue(QStringLiteral("destname"), GroupName(row.value(QStringLiteral("destid"))));
    };
    // The link returned by attachHooks is kept for the lifetime of the sender.
    m_links.push_back(m_messages.attachHooks(std::move(hooks)));
}

// Run works on this object from the mailing thread, so the destructor stops and joins that thread
// before the members go away.
TEmailSender::~TEmailSender() { StopAndWait(); }

// Opens the data set only once; on an SQL error the prompt shows it and the set stays closed,
// which New and Send then see as closed.
void TEmailSender::Show() {
    try {
        if (!m_messages.isOpen())
            m_messages.open();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
}

// Posts any pending edit; the result is false when the post fails.
bool TEmailSender::Hide() { return POSUtils::PostIfEditing(m_messages); }

// Opens the set on demand, then commits the current edit before appending, so an unsaved message
// is posted and not lost.
bool TEmailSender::New() {
    if (!m_messages.isOpen())
        Show();
    return m_messages.isOpen() && POSUtils::PostIfEditing(m_messages) && Db::RowEditor(m_messages).append();
}

bool TEmailSender::Save() { return POSUtils::PostIfEditing(m_messages); }

// A row still being inserted has never reached the database, so it is cancelled instead of
// removed.
bool TEmailSender::Delete() {
    if (!m_messages.isOpen() || m_messages.isEmpty())
        return false;
    if (!Services::Prompt().askOkCancel(QString(),
                                        Tr(629, QStringLiteral("Are you sure you want to delete this message?"))))
        return false;
    if (m_messages.state() == Db::DataSet::State::Insert) {
        m_messages.cancel();
        return true;
    }
    return POSUtils::PostIfEditing(m_messages) && Db::RowEditor(m_messages).remove();
}

// The order matters: the preferences and the base message are checked first, so a missing setting
// or a line break in a header stops the mailing before the sent date is written. The recipients
// are read on this thread, so the mailing thread touches no database.
bool TEmailSender::Send() {
    if (m_thread || !m_messages.isOpen() || m_messages.isEmpty())
        return false;
    // The shared snapshot keeps one consistent set of preferences for the whole call, even if the
    // preferences are changed meanwhile.
    const std::shared_ptr<const TPrefs> prefs = Preferences::Prefs();
    if (prefs->EmailFromName.isEmpty() || prefs->EmailFromAddress.isEmpty() || prefs->SMTPServer.isEmpty()) {
        Services::Prompt().error(QString(), senderMissingSettingsText());
        return false;
    }
    const QString business = POSUtils::GetPropertyName();
    QString error;
    const Net::MailMessage base = BaseMessage(
        m_messages.value(QStringLiteral("subject")).toString(), DM::GetFlag(m_messages, QStringLiteral("readreceipt")),
        DM::GetFlag(m_messages, QStringLiteral("deliveryreceipt")), *prefs, business, &error);
    if (!error.isEmpty()) {
        Services::Prompt().error(QString(), error);
        return false;
    }
    // The message counts as sent from here on, whatever follows.
    Db::RowEditor row(m_messages);
    // This continues an edit that is already open or starts one; a failed edit, set or post ends
    // the call before any recipient is read.
    if (!(m_messages.isEditing() || row.edit()) || !row.setValue(QStringLiteral("sdate"), m_now()) || !row.post())
        return false;
    QList<Recipient> recipients;
    try {
        const QVariant dest = m_messages.value(QStringLiteral("destid"));
        // A null destid reads as the clients, matching the text GroupName shows for the row.
        QSqlQuery q = Db::Sql::select(m_messages.database(), RecipientsSql(dest.isNull() ? Clients : dest.toInt()));
        while (q.next())
            recipients.append({Db::FieldValue(q, QStringLiteral("EMAIL")).toString().trimmed(),
                               Db::FieldValue(q, QStringLiteral("FNAME")).toString(),
                               Db::FieldValue(q, QStringLiteral("LNAME")).toString()});
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
    Net::SmtpSettings settings;
    settings.server = prefs->SMTPServer.trimmed();
    settings.login = prefs->EmailDoAuth;
    settings.userName = prefs->EmailUserName;
    settings.password = prefs->EmailPassword;
    settings.caFile = m_caFile;
    const QString body = m_messages.value(QStringLiteral("body")).toString();
    // Each mailing gets a new flag. The thread holds its own shared copy, so setting it through
    // m_stop reaches the running loop, and a later mailing cannot inherit an old stop.
    m_stop = std::make_shared<std::atomic_bool>(false);
    // The lambda captures copies of every input, so the editing that follows on the window's
    // thread cannot change a mailing in progress. A non-null m_thread is what the check at the top
    // of Send and IsSending test.
    m_thread = QThread::create([this, stop = m_stop, settings, base, body, recipients, business] {
        Run(stop, settings, base, body, recipients, business);
    });
    m_thread->setObjectName(QStringLiteral("EmailSender"));
    m_thread->start();
    return true;
}

// On the mailing's own thread: everything it needs was copied in; it reports through queued calls.
void TEmailSender::Run(std::shared_ptr<std::atomic_bool> stop, Net::SmtpSettings settings, Net::MailMessage base,
                       QString body, QList<Recipient> recipients, QString businessName) {
    // Queued to this object, so status is always emitted on the object's thread and never on the
    // mailing thread.
    auto report = [this](const QString& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { emit status(text); }, Qt::QueuedConnection);
    };
    const Net::SmtpClient client(settings);
    int sent = 0;
    QString error;
    // The flag is read only between recipients, so a stop request lets the mail in progress
    // finish.
    for (const Recipient& r : std::as_const(recipients)) {
        if (*stop)
            break;
        Net::MailMessage m = base;
        // Example: "Ann" and "" give "Ann " and then "Ann"; two empty names give "", so
        // MailboxText shows the address alone.
        const QString name = (r.firstName + QLatin1Char(' ') + r.lastName).trimmed();
        m.to = {{name, r.email}};
        m.body = PersonalText(body, r, businessName);
        // The same report callback goes to the client, so any status text it produces follows the
        // same queued path.
        const Net::SmtpResult result = client.Send(m, report);
        if (!result.ok) {
            error = result.error;
            // The first failure ends the mailing; the recipients before it keep their mails and
            // sent counts them.
            break;
        }
        ++sent;
        report(senderSentToText() + QLatin1Char(' ') + MailboxText(name, r.email));
    }
    // A stop request still set after the loop makes ok false even when the last mail went out.
    // When ok is true, no break happened, so sent equals total.
    const bool ok = error.isEmpty() && !*stop;
    const int total = static_cast<int>(recipients.size());
    // Queued like the status texts, so Ended, which deletes the thread, runs on the object's
    // thread and never on the thread being deleted.
    QMetaObject::invokeMethod(
        this, [this, ok, sent, total, error] { Ended(ok, sent, total, error); }, Qt::QueuedConnection);
}

// Ended is queued as Run's last step, so wait returns as soon as the thread has left Run. If
// StopAndWait got there first, m_thread is already null and only the reporting runs. A stop
// without an error shows neither the summary nor a prompt, but finished is emitted in every case.
void TEmailSender::Ended(bool ok, int sent, int total, const QString& error) {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    if (ok)
        emit status(Tr(472, QStringLiteral("Done!")) + QLatin1Char(' ') + senderSentToText() + QLatin1Char(' ') +
                    QString::number(total) + QLatin1Char(' ') + Tr(633, QStringLiteral("recipients")) +
                    QLatin1Char('.'));
    else if (!error.isEmpty())
        Services::Prompt().error(QString(), error);
    emit finished(ok, sent);
}

// This blocks the caller until the current mail is done. The Ended call that was already queued
// still arrives later and only reports.
void TEmailSender::StopAndWait() {
    if (!m_thread)
        return;
    if (m_stop)
        *m_stop = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

} // namespace EmailSender
