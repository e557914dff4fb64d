#pragma once
// Mail sending: the background mail of a bill or X/Z-out text to the notification address
// (TSendEmailThr, which calls SendText on its own thread) and the compose dialog's mail of the
// report page as an attachment (ComposeMail). Both send through the program's SMTP client; the
// background mail to the one public provider below goes through the companion library's SMTPS call.
// Nothing here needs widgets.

#include "core/net/SmtpClient.h"
#include "core/prefs/Prefs.h"

#include <QString>

#include <memory>

namespace SendMail {

// The public mail provider whose server the background mail reaches over SMTPS on port 465
// (compared with the lower-cased SMTPServer setting).
inline constexpr const char* ProviderSmtpHost = "smtp.gmail.com";

// Windows language ids of the Arabic locales: their background mails name the ISO-8859-6 charset.
inline constexpr const char* ArabicLocales =
    "1401,3C01,0C01,0801,2C01,3401,3001,1001,1801,2001,4001,0401,2801,1C01,3801,2401";

// "report.htm" in "Velmor Counterline 14" under the user's application-data folder; the HTML
// viewer writes it, the compose dialog attaches it.
QString ReportAttachmentPath();

// The text-630 message (missing e-mail settings).
QString MissingSettingsText();

// True when the background mail's settings are all there (sender name and address, server, recipient).
bool BackgroundSettingsComplete(const TPrefs& prefs);

// The background mail's whole work (called on the mail thread). Missing settings: the text-630
// error is posted to the user-interface thread, false. Provider host: the message text goes to the
// companion library's SMTPS call, false. Otherwise the SMTP client sends it; true when the server
// took it. A failure is written to the application's log with the server's reply, never shown.
bool SendText(const QString& subject, const QString& body, const TPrefs& prefs);

// The six texts of the library route, in their order (address, message, sender, recipient, user
// name, password); exposed so that tests can check them without a network.
QStringList ProviderCall(const QString& subject, const QString& body, const TPrefs& prefs);

// What the compose dialog holds.
struct ComposeInput {
    QString from;
    QString to;
    QString subject;
    QString message;
    bool copyToSelf = false;
    bool readReceipt = false;
    bool deliveryReceipt = false;
};

// "<propertyname>" (any letter case) in EmailFromName replaced by the business name.
QString SenderDisplayName(const TPrefs& prefs, const QString& businessName);

// The content type of an attachment by its file name ("report.htm" text/html, "report.pdf"
// application/pdf, ...).
QString AttachmentType(const QString& fileName);

// The compose dialog's mail with the attachment's content under attachmentName; error set (nothing to
// send) when a field holds a line break or the settings are missing.
Net::MailMessage ComposeMessage(const ComposeInput& input, const TPrefs& prefs, const QString& businessName,
                                const QByteArray& attachment, QString* error,
                                const QString& attachmentName = QStringLiteral("report.htm"));

struct SendOutcome {
    bool ok = false;
    QString error; // the settings, the attachment, the server's or libcurl's own text
};

// The compose dialog's send (user-interface thread, blocking): settings check, the attachment read
// from attachmentPath (attached under its file name), the mail built and sent through SMTPServer;
// status texts go to status.
SendOutcome ComposeMail(const ComposeInput& input, const TPrefs& prefs, const QString& businessName,
                        const QString& attachmentPath, const Net::SmtpStatus& status = {});

// For tests: trusted certificates for SMTP servers given as "smtps://" (empty: the system's).
void SetMailCaFile(const QString& caFile);

} // namespace SendMail
