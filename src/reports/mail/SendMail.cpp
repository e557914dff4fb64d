/*
 * Sends mail on two routes: background notifications to the configured notification address
 * (SendText), and mail the user composed with one file attached (ComposeMail through
 * ComposeMessage). Both check the settings first and refuse line breaks in header values before
 * anything is sent. SendText hands the message to the companion's SMTPS call when the server is
 * the provider host and otherwise, like ComposeMail, uses Net::SmtpClient with settings from
 * SmtpSettingsOf. The CA file is shared state: SetMailCaFile writes it and every send reads it,
 * both under one mutex, because SendText also runs on background threads.
 */
#include "reports/mail/SendMail.h"

#include "core/i18n/Translator.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"
#include "platform/companion/Companion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>

Q_LOGGING_CATEGORY(lcVelmorMail, "velmor.mail")

namespace {
namespace sendmail_detail {

QMutex g_caMutex;
QString g_caFile;

// Returns a copy taken under the lock, so a concurrent SetMailCaFile cannot change it mid-read.
QString CaFile() {
    QMutexLocker lock(&g_caMutex);
    return g_caFile;
}

Net::SmtpSettings SmtpSettingsOf(const TPrefs& prefs) {
    Net::SmtpSettings s;
    // Only the server is trimmed; user name and password go as stored, and login follows
    // EmailDoAuth.
    s.server = prefs.SMTPServer.trimmed();
    s.login = prefs.EmailDoAuth;
    s.userName = prefs.EmailUserName;
    s.password = prefs.EmailPassword;
    s.caFile = CaFile();
    return s;
}

// Shown through the user-interface thread, whichever thread found the settings missing.
void PostMissingSettings() {
    // Queued on the application object, the prompt runs on that object's thread; with no
    // application instance nothing is shown.
    auto show = [] { Services::Prompt().error(Tr(5690, QStringLiteral("Error")), SendMail::MissingSettingsText()); };
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
}

void LogFailure(const QString& route, const QString& subject, const QString& to, const QString& error) {
    qCWarning(lcVelmorMail).noquote()
        << QStringLiteral("Mail \"%1\" to %2 was not sent (%3): %4").arg(subject.left(80), to, route, error);
}

} // namespace sendmail_detail
} // namespace

namespace SendMail {

QString ReportAttachmentPath() {
    return QDir(VelmorFileUtils::GetAppDataFolder()).filePath(QStringLiteral("Velmor Counterline 14/report.htm"));
}

QString MissingSettingsText() {
    return Tr(630, QStringLiteral("Please define email parameters in menu Configuration – Preferences – Email"));
}

bool BackgroundSettingsComplete(const TPrefs& p) {
    // The notification address is required here because it is the only recipient; ComposeMail
    // checks only the other three, since it has its own To.
    return !p.EmailFromName.isEmpty() && !p.EmailFromAddress.isEmpty() && !p.SMTPServer.isEmpty() &&
           !p.NotifEmail.isEmpty();
}

QStringList ProviderCall(const QString& subject, const QString& body, const TPrefs& prefs) {
    // The result holds six strings in a fixed order (URL, raw message, From, To, user name,
    // password) that SendText reads by position, so the two must change together; the message is
    // raw headers, a blank line, then the body.
    QString message = QStringLiteral("Subject: ") + subject;
    if (agTranslator::UserLocaleInList(QLatin1String(ArabicLocales)))
        message += QStringLiteral("\r\nContent-Type: text/plain; charset=ISO-8859-6");
    message += QStringLiteral("\r\n\r\n") + body;
    return {QStringLiteral("smtps://%1:465").arg(QLatin1String(ProviderSmtpHost)),
            message,
            prefs.EmailFromAddress,
            prefs.NotifEmail,
            prefs.EmailUserName,
            prefs.EmailPassword};
}

bool SendText(const QString& subject, const QString& body, const TPrefs& prefs) {
    using namespace sendmail_detail;
    if (!BackgroundSettingsComplete(prefs)) {
        PostMissingSettings();
        return false;
    }
    // The message text is built from the subject, so a line break there would add headers of its own.
    if (QString fault = Net::SmtpClient::LineBreakError(QStringLiteral("Subject"), subject); !fault.isEmpty()) {
        LogFailure(QStringLiteral("refused"), subject, prefs.NotifEmail, fault);
        return false;
    }
    if (prefs.SMTPServer.toLower() == QLatin1String(ProviderSmtpHost)) {
        const QStringList a = ProviderCall(subject, body, prefs);
        const Companion::Result r = Companion::Current().SendMailSmtps(a[0], a[1], a[2], a[3], a[4], a[5]);
        if (!r.ok)
            LogFailure(a[0], subject, prefs.NotifEmail, r.error);
        return false;
    }
    // The direct route sends the sender address without a display name to the notification address
    // alone.
    Net::MailMessage m;
    m.from.address = prefs.EmailFromAddress;
    m.to.append(Net::MailAddress{QString(), prefs.NotifEmail});
    m.subject = subject;
    m.body = body;
    const Net::SmtpResult r = Net::SmtpClient(SmtpSettingsOf(prefs)).Send(m);
    if (!r.ok)
        LogFailure(prefs.SMTPServer.trimmed(), subject, prefs.NotifEmail, r.error);
    return r.ok;
}

QString AttachmentType(const QString& fileName) {
    // The suffix is compared in lower case, so "Report.HTM" gives text/html; an unknown or missing
    // suffix gives application/octet-stream.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return QStringLiteral("text/html");
    if (suffix == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (suffix == QLatin1String("csv"))
        return QStringLiteral("text/csv");
    if (suffix == QLatin1String("txt"))
        return QStringLiteral("text/plain");
    return QStringLiteral("application/octet-stream");
}

QString SenderDisplayName(const TPrefs& prefs, const QString& businessName) {
    QString name = prefs.EmailFromName;
    // The placeholder is replaced in any case: "<PropertyName> Sales" with business name "Cafe"
    // becomes "Cafe Sales".
    return name.replace(QLatin1String("<propertyname>"), businessName, Qt::CaseInsensitive);
}

Net::MailMessage ComposeMessage(const ComposeInput& input, const TPrefs& prefs, const QString& businessName,
                                const QByteArray& attachment, QString* error, const QString& attachmentName) {
    Net::MailMessage m;
    // On any fault the message comes back empty with the text in error; ComposeMail tells failure
    // by that text, so success clears it.
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return Net::MailMessage{};
    };
    // From, To and Subject are checked in that order, and the first fault found is returned.
    for (const auto& [what, value] : {std::pair{QStringLiteral("From"), input.from},
                                      {QStringLiteral("To"), input.to},
                                      {QStringLiteral("Subject"), input.subject}}) {
        if (QString fault = Net::SmtpClient::LineBreakError(what, value); !fault.isEmpty())
            return fail(fault);
    }
    const QString displayName = SenderDisplayName(prefs, businessName);
    // The display name is checked on its own because it comes from the preferences after the
    // placeholder is replaced, not from the input.
    if (QString fault = Net::SmtpClient::LineBreakError(QStringLiteral("From"), displayName); !fault.isEmpty())
        return fail(fault);
    m.subject = input.subject;
    m.from = {displayName, input.from.trimmed()};
    // An empty organization header says nothing, so none is written without a business name.
    if (displayName != businessName && !businessName.isEmpty())
        m.headers.append({QStringLiteral("Organization"), businessName});
    // The copy to self goes as Bcc, so other recipients do not see it.
    if (input.copyToSelf)
        m.bcc.append({QString(), input.from.trimmed()});
    if (input.readReceipt) {
        // Both receipt headers name the address from the preferences, not the From typed in the
        // input.
        m.headers.append({QStringLiteral("X-Confirm-Reading-To"), prefs.EmailFromAddress});
        m.addressHeaders.append({QStringLiteral("Disposition-Notification-To"), {displayName, prefs.EmailFromAddress}});
    }
    if (input.deliveryReceipt)
        m.headers.append({QStringLiteral("Return-Receipt-To"), prefs.EmailFromAddress});
    // A blank To adds no recipient.
    if (!input.to.trimmed().isEmpty())
        m.to.append({QString(), input.to.trimmed()});
    m.body = input.message;
    // The attachment is always set, even for an empty file, with its type taken from the name.
    m.attachment = Net::MailAttachment{attachmentName, attachment, AttachmentType(attachmentName)};
    if (error)
        error->clear();
    return m;
}

SendOutcome ComposeMail(const ComposeInput& input, const TPrefs& prefs, const QString& businessName,
                        const QString& attachmentPath, const Net::SmtpStatus& status) {
    SendOutcome out;
    if (prefs.EmailFromName.isEmpty() || prefs.EmailFromAddress.isEmpty() || prefs.SMTPServer.isEmpty()) {
        out.error = MissingSettingsText();
        return out;
    }
    QFile file(attachmentPath);
    // The whole file is read into memory before the message is built.
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = Tr(5180, QStringLiteral("Cannot open file %1")).arg(QDir::toNativeSeparators(attachmentPath)) +
                    QStringLiteral(": ") + file.errorString();
        return out;
    }
    const QByteArray data = file.readAll();
    const Net::MailMessage m =
        ComposeMessage(input, prefs, businessName, data, &out.error, QFileInfo(attachmentPath).fileName());
    if (!out.error.isEmpty())
        return out;
    // A new client, and so a new connection, is made for each message.
    const Net::SmtpResult r = Net::SmtpClient(sendmail_detail::SmtpSettingsOf(prefs)).Send(m, status);
    out.ok = r.ok;
    out.error = r.error;
    return out;
}

void SetMailCaFile(const QString& caFile) {
    // Applies to every send that starts afterwards, since SmtpSettingsOf reads the value per send.
    QMutexLocker lock(&sendmail_detail::g_caMutex);
    sendmail_detail::g_caFile = caFile;
}

} // namespace SendMail
