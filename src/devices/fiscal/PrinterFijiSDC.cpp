/*
 * Builds an e-invoice signing request as JSON text, posts it over HTTPS with a client certificate,
 * and reads the answer. DoBeginReceipt resets the per-receipt state and writes the head line from
 * the invoice data given by SetInvoiceData; each sale or refund appends an item object to Items
 * and remembers its tax labels. DoEndReceipt checks the settings, appends payment type and items,
 * posts, and keeps the journal and QR code; a normal invoice's number is then stored on the order,
 * any other fills the ReceiptText template as a copy.
 */
#include "devices/fiscal/PrinterFijiSDC.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/orders/OrderNumbers.h"
#include "core/services/Devices.h"
#include "core/services/Prompt.h"
#include "core/text/ExSysUtils.h"
#include "core/text/HtmlEscape.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"
#include "core/util/NetUtils.h"
#include "core/util/VelmorFileUtils.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "platform/companion/Companion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QSslCertificate>

#include <exception>

namespace {

const QString kSdcCrLf = QStringLiteral("\r\n");
const QString kSdcSection = QStringLiteral("frmBillConfig");

QString SdcL(const char* text) { return QString::fromLatin1(text); }

void ShowSdcError(const QString& text) { Services::Prompt().error(Tr(776, QStringLiteral("Error")), text); }

// One member of the first request line: "name":"value", with the value a JSON string.
QString SdcHeadMember(const char* name, const QString& value) {
    // Each member ends with a comma because payment type and items always follow the head;
    // SdcHeadMember("IT", "Normal") gives "IT":"Normal",.
    return QLatin1Char('"') + SdcL(name) + QLatin1Char('"') + QLatin1Char(':') + TPrinterFijiSDC::JsonString(value) +
           QLatin1Char(',');
}

// The answer as a JSON object; false when it is no JSON object (the plain text search reads it then).
bool SdcParseAnswer(const QString& answer, QJsonObject* object) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8(), &error);
    // A parse error, or a document whose top level is an array, counts as no object.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *object = doc.object();
    return true;
}

// A JSON value as the text the plain search would give: strings as they are, numbers in their
// shortest form with ".", true/false; objects, arrays and null read as empty.
QString SdcValueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: return ExSysUtils::FloatToStrDot(value.toDouble());
    case QJsonValue::Bool: return value.toBool() ? SdcL("true") : SdcL("false");
    default: return QString();
    }
}

// The plain text search: a string member is the text between "name":" and the next double quote; a
// number member (no quote after the colon) the text after "name": up to the next comma.
QString SdcSearchMember(const QString& text, const QString& name) {
    // The string form is tried first: "Rate":"18" yields 18 without quotes, while
    // "Rate":18.5,"Amount" yields 18.5. Without a closing quote or comma the rest of the text is
    // returned. The first occurrence anywhere wins, nested objects included.
    const QString stringKey = QLatin1Char('"') + name + QStringLiteral("\":\"");
    qsizetype at = text.indexOf(stringKey);
    if (at >= 0) {
        const qsizetype start = at + stringKey.size();
        const qsizetype end = text.indexOf(QLatin1Char('"'), start);
        return end < 0 ? text.mid(start) : text.mid(start, end - start);
    }
    const QString numberKey = QLatin1Char('"') + name + QStringLiteral("\":");
    at = text.indexOf(numberKey);
    if (at < 0)
        return QString();
    const qsizetype start = at + numberKey.size();
    const qsizetype end = text.indexOf(QLatin1Char(','), start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

// Money text of a tax item's amount: the number as read, else the text read as people type amounts.
double SdcAmountOf(const QJsonValue& value) {
    // A numeric amount is taken as is; any other kind goes through the amount parser, and text it
    // rejects with an exception counts as 0.
    if (value.isDouble())
        return value.toDouble();
    try {
        return POSUtils::ParseAmount(SdcValueText(value));
    } catch (const std::exception&) {
        return 0;
    }
}

// The same fallback to 0 for text found by the plain search.
double SdcAmountOf(const QString& text) {
    try {
        return POSUtils::ParseAmount(text);
    } catch (const std::exception&) {
        return 0;
    }
}

QString SdcTaxRow(const QString& label, const QString& category, const QString& rate, double amount) {
    // All four cells are escaped because the row goes into an HTML template; the rate gets a
    // percent sign after it.
    return QStringLiteral("<tr><td>") + HtmlEscape(label) + QStringLiteral("</td><td>") + HtmlEscape(category) +
           QStringLiteral("</td><td class=\"number\">") + HtmlEscape(rate) +
           QStringLiteral("%</td><td class=\"number\">") + HtmlEscape(POSUtils::FormatMoney(amount)) +
           QStringLiteral("</td></tr>");
}

// The locale's long time format without its time zone: the answer's time is the service's own.
QString SdcLongTimeFormat() {
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    // The quote character toggles the state before the check, so quoted literal text stays whole;
    // only unquoted t letters are dropped, and "HH:mm:ss t" becomes "HH:mm:ss" after trimming.
    for (const QChar ch : format) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t'))
            continue;
        out += ch;
    }
    return out.trimmed();
}

// "DT" of the answer (year-month-dayThour:minute:second, anything after the seconds ignored) in the
// short date and long time; the text as it came when it is no such time.
QString SdcAnswerTime(const QString& dt) {
    // Only the first 19 characters, through the seconds, are parsed, so a fraction or zone after
    // them is ignored; the result is taken as local time.
    const QDateTime t = QDateTime::fromString(dt.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!t.isValid())
        return dt;
    return QLocale().toString(t.date(), DateText::ShortDateFormat()) + QLatin1Char(' ') +
           QLocale().toString(t.time(), SdcLongTimeFormat());
}

} // namespace

// ---- Set-up

void TPrinterFijiSDC::ApplySetup(const Services::FiscalSetup& setup) {
    // The admin password serves as the certificate password; the CA file is trimmed so a blank
    // setting counts as none.
    CertificatePassword = setup.AdminPassword;
    ServerURL = setup.ServerURL;
    CaFile = setup.ServerCAFile.trimmed();
    AccessCode = setup.AccessCode;
}

void TPrinterFijiSDC::SetInvoiceData(const Services::FiscalInvoiceData& data) {
    IsNormal = data.Normal;
    IsRefund = data.Refund;
    IsTaxFree = data.TaxFree;
    ReferentNumber = data.ReferentNo;
    OrderId = data.OrderId;
    BuyerId = data.BuyerVatId;
    Cashier = data.Cashier;
    InvoiceNumber = data.OrderNo;
}

// ---- The request

QString TPrinterFijiSDC::JsonString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (ch.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(ch.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// The -1 that DoBeginReceipt sets, like any unlisted code, gives Other.
QString TPrinterFijiSDC::PaymentTypeName(int mediaType) {
    switch (mediaType) {
    case 0: return SdcL("Card");
    case 1: return SdcL("Cash");
    case 2: return SdcL("Check");
    default: return SdcL("Other");
    }
}

// Tax-free wins over non-taxable, which wins over the six apply flags; each set flag adds its
// quoted letter in flag order, so flags 1 and 3 give "A","E", and no flag gives an empty list.
QString TPrinterFijiSDC::LineLabels(const TItemRec& rec, bool taxFree) {
    if (taxFree)
        return SdcL("\"N-TAX\"");
    if (rec.NonTaxable)
        return SdcL("\"B\"");
    const bool apply[6] = {rec.ApplyTax1, rec.ApplyTax2, rec.ApplyTax3, rec.ApplyTax4, rec.ApplyTax5, rec.ApplyTax6};
    static const char* const letters[6] = {"A", "P", "E", "F", "D", "G"};
    QStringList labels;
    for (int i = 0; i < 6; ++i)
        if (apply[i])
            labels << QLatin1Char('"') + SdcL(letters[i]) + QLatin1Char('"');
    return labels.join(QLatin1Char(','));
}

QString TPrinterFijiSDC::ItemObject(const QString& name, const TItemRec& rec, double quantity, double price,
                                    const QString& labels) {
    // GTIN is written only when CField1 holds one; the labels go between brackets as given.
    // Quantity 1.5 at 2 gives Quantity 1.500, UnitPrice 2.00 and TotalAmount 3.00.
    QString object = QStringLiteral("{");
    if (!rec.CField1.isEmpty())
        object += QStringLiteral("\"GTIN\":") + JsonString(rec.CField1) + QLatin1Char(',');
    object += QStringLiteral("\"Name\":") + JsonString(name) + QStringLiteral(",\"Quantity\":") +
              ExSysUtils::FormatFloatDot(SdcL("0.000"), quantity) + QStringLiteral(",\"UnitPrice\":") +
              ExSysUtils::FormatFloatDot(SdcL("0.00"), price) + QStringLiteral(",\"Labels\": [") + labels +
              QStringLiteral("],\"TotalAmount\":") + ExSysUtils::FormatFloatDot(SdcL("0.00"), quantity * price) +
              QLatin1Char('}');
    return object;
}

QString TPrinterFijiSDC::IssueTime(const QDateTime& local) {
    // The service takes the till's local time with a "Z" after it, as its peers have always sent it;
    // the time is written as it stands, not converted to UTC.
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

void TPrinterFijiSDC::DoBeginReceipt() {
    Request.clear();
    Items.clear();
    Labels.clear();
    m_journal.clear();
    m_qrCode.clear();
    m_paymentType.clear();
    MediaType = -1;
    // A set Now function replaces the clock.
    const QDateTime now = Now ? Now() : QDateTime::currentDateTime();
    QString line = QStringLiteral("{");
    line += SdcHeadMember("DateAndTimeOfIssue", IssueTime(now));
    line += SdcHeadMember("IT", IsNormal ? SdcL("Normal") : SdcL("Copy"));
    // A reference number is sent for a refund or any invoice that is not normal; a normal sale
    // omits it.
    if (IsRefund || !IsNormal)
        line += SdcHeadMember("ReferentDocumentNumber", ReferentNumber);
    line += SdcHeadMember("TT", IsRefund ? SdcL("Refund") : SdcL("Sale"));
    line += SdcHeadMember("PAC", AccessCode);
    // Cashier and buyer are left out when empty, while PAC and InvoiceNumber are always written,
    // even when empty.
    if (!Cashier.isEmpty())
        line += SdcHeadMember("Cashier", Cashier);
    if (!BuyerId.isEmpty())
        line += SdcHeadMember("BD", BuyerId);
    line += SdcHeadMember("InvoiceNumber", InvoiceNumber);
    // The head line is left open with a trailing comma; DoEndReceipt completes the object.
    Request += line + kSdcCrLf;
}

void TPrinterFijiSDC::DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    // Overwritten per line, so after the receipt Labels holds the labels of the line added last.
    Labels = LineLabels(rec, IsTaxFree);
    // A comma only between objects keeps Items a valid array body.
    if (!Items.isEmpty())
        Items += QLatin1Char(',');
    Items += ItemObject(name, rec, quantity, price, Labels);
}

// The price stays positive: the whole invoice is a refund through "TT".
void TPrinterFijiSDC::DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) {
    DoSellItem(name, rec, quantity, price);
}

// ---- Settings and address

QString TPrinterFijiSDC::DataFolderPath() const {
    // With no DataFolder and no data module the result is empty, and the certificate name is then
    // taken relative to the working folder.
    QString folder = DataFolder;
    if (folder.isEmpty())
        folder = HasDataModule() ? frmDM().DataFolder() : QString();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString TPrinterFijiSDC::SignAddress() const {
    // The Server setting wins; only when it is blank is the configuration file read, under the
    // test key in training mode and the production key otherwise.
    QString base = ServerURL.trimmed();
    if (base.isEmpty()) {
        const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
        const QString key = SdcL(TrainingMode ? kTestUrlKey : kProductionUrlKey);
        base = ini ? ini->ReadString(kSdcSection, key, QString()).trimmed() : QString();
    }
    if (base.isEmpty())
        return QString();
    // "https://host/" and "https://host" are the same service.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + SdcL(kSignPath);
}

QString TPrinterFijiSDC::CaFileError() const {
    if (CaFile.isEmpty())
        return QString();
    if (!QFileInfo(CaFile).isFile())
        return Tr(12608, QStringLiteral("The CA file of the signing service was not found:\n%1")).arg(CaFile);
    QFile file(CaFile);
    // A file the TLS library cannot take would only fail inside the post, with a less clear word.
    if (!file.open(QIODevice::ReadOnly) || QSslCertificate::fromData(file.readAll(), QSsl::Pem).isEmpty())
        return Tr(12609, QStringLiteral("The CA file of the signing service cannot be read or holds no PEM "
                                        "certificate:\n%1"))
            .arg(CaFile);
    return QString();
}

QString TPrinterFijiSDC::SettingsError() const {
    // In this order, a later failure replacing the message of an earlier one.
    QString message;
    // Every check runs, so only the last failing one is shown: an empty PAC together with an empty
    // password shows only the password message.
    if (AccessCode.isEmpty())
        message = Tr(11600, QStringLiteral("Access Code (PAC) is empty"));
    if (CertificatePassword.isEmpty())
        message = Tr(11601, QStringLiteral("Password for certificate is empty (See Admin Password field)."));
    const QString folder = DataFolderPath();
    if (!QFileInfo(folder + SdcL(kCertFileName)).isFile())
        message = Tr(11602, QStringLiteral("Certificate file not found in\n")) + folder;
    // The internet check runs only when the address is to come from the configuration file rather
    // than the Server setting.
    if (ServerURL.trimmed().isEmpty() && !NetUtils::IsInternetConnected())
        message = Tr(11603, QStringLiteral("Computer is not connected to internet\nCannot communicate with V-SDC."));
    if (const QString ca = CaFileError(); !ca.isEmpty())
        message = ca;
    if (SignAddress().isEmpty())
        message = Tr(11604, QStringLiteral("No address of the signing service is set: enter it as Server, or as "
                                           "%1 (training mode) or %2 in section [frmBillConfig] of the "
                                           "configuration file."))
                      .arg(SdcL(kTestUrlKey), SdcL(kProductionUrlKey));
    return message;
}

// ---- The post and the answer

void TPrinterFijiSDC::DoEndReceipt() {
    const QString settings = SettingsError();
    if (!settings.isEmpty()) {
        MarkReceiptFailed();
        ShowSdcError(Tr(11605, QStringLiteral("Error in settings:\n")) + settings);
        return;
    }
    // Kept for the copy's <paymenttype> as well as the request.
    m_paymentType = PaymentTypeName(MediaType);
    // These two lines complete the object begun by DoBeginReceipt; a receipt without lines sends
    // an empty Items array.
    Request += QStringLiteral("\"PaymentType\":") + JsonString(m_paymentType) + QLatin1Char(',') + kSdcCrLf;
    Request += QStringLiteral("\"Items\": [") + Items + QStringLiteral("]}") + kSdcCrLf;

    // An injected Poster is used as is; otherwise a library is made for this one post with the CA
    // file and both time-outs, and freed when the method returns.
    std::unique_ptr<Companion::Library> own;
    Companion::Library* poster = Poster;
    if (!poster) {
        own = Companion::MakeLibrary(Companion::Options{CaFile, ConnectTimeoutMs, TimeoutMs});
        poster = own.get();
    }
    Services::Prompt().setBusy(true);
    const Companion::Result result =
        poster->HttpsPostWithCert(SignAddress(), DataFolderPath() + SdcL(kCertFileName), CertificatePassword, Request);
    Services::Prompt().setBusy(false);

    const QString answer = result.text;
    // Read first but cleared below when no journal came back, so a failed signing leaves no QR
    // code for VerificationQRCode.
    m_qrCode = AnswerMember(answer, SdcL("VerificationQRCode"));
    m_journal = JournalText(AnswerMember(answer, SdcL("Journal")));
    // A missing journal is taken as failure, whether the transport failed or the service answered
    // with a message.
    if (m_journal.isEmpty()) {
        m_qrCode.clear();
        MarkReceiptFailed();
        QString message = AnswerMember(answer, SdcL("Message"));
        if (message.isEmpty()) {
            message = Tr(11606, QStringLiteral("No error message was provided from TaxCore.\nVerify your certificate "
                                               "password or certificate itselt."));
            // What the transport said (time-out, refused certificate) is the useful part then.
            if (!result.ok && !result.error.isEmpty())
                message += QLatin1Char('\n') + result.error;
        }
        ShowSdcError(Tr(11607, QStringLiteral("Error during sending sign invoice request to TaxCore:\n")) + message);
        return;
    }
    const QString invoiceNo = AnswerMember(answer, SdcL("IN"));
    if (IsNormal)
        StoreInvoiceNo(invoiceNo);
    else
        FillCopy(answer);
}

void TPrinterFijiSDC::StoreInvoiceNo(const QString& invoiceNo) {
    // Without a data module or a positive order id there is no order to store on.
    if (!HasDataModule() || OrderId <= 0)
        return;
    try {
        DBLogic::SetOrderInvoiceNo(frmDM().co(), OrderId, invoiceNo, ReferentNumber);
    } catch (const std::exception& e) {
        // The service has signed the invoice: the bill is printed all the same, so it is not signed twice.
        ShowSdcError(Tr(11608, QStringLiteral("The invoice number %1 could not be stored on the order:\n%2"))
                         .arg(invoiceNo, QString::fromUtf8(e.what())));
    }
}

QString TPrinterFijiSDC::AnswerMember(const QString& answer, const QString& name) {
    QJsonObject object;
    // Read through JSON, a number member gives its shortest dot form, so 12.50 reads 12.5, and an
    // object or null reads empty.
    if (SdcParseAnswer(answer, &object))
        return SdcValueText(object.value(name));
    return SdcSearchMember(answer, name);
}

QString TPrinterFijiSDC::JournalText(const QString& raw) {
    QString text = raw;
    // The plain search does not unescape, so its journal holds literal backslash-r backslash-n
    // pairs, which become real CR LF here; a journal read through JSON already holds real breaks.
    text.replace(QStringLiteral("\\r\\n"), kSdcCrLf);
    return text;
}

QString TPrinterFijiSDC::TaxItemRows(const QString& answer) {
    QString rows;
    QJsonObject object;
    if (SdcParseAnswer(answer, &object)) {
        // A missing or non-array TaxItems gives no rows.
        for (const QJsonValue& v : object.value(SdcL("TaxItems")).toArray()) {
            const QJsonObject item = v.toObject();
            rows += SdcTaxRow(SdcValueText(item.value(SdcL("Label"))), SdcValueText(item.value(SdcL("CategoryName"))),
                              SdcValueText(item.value(SdcL("Rate"))), SdcAmountOf(item.value(SdcL("Amount"))));
        }
        return rows;
    }
    // The list runs to the first closing bracket after the key, or the end of the text; each
    // closing brace ends one item, and the comma added to each item lets the number search end its
    // last member.
    const QString key = QStringLiteral("\"TaxItems\":[");
    const qsizetype at = answer.indexOf(key);
    if (at < 0)
        return rows;
    const qsizetype start = at + key.size();
    qsizetype end = answer.indexOf(QLatin1Char(']'), start);
    if (end < 0)
        end = answer.size();
    const QString list = answer.mid(start, end - start);
    // The piece after the last brace has no opening brace and is skipped.
    for (const QString& piece : list.split(QLatin1Char('}'))) {
        const qsizetype open = piece.indexOf(QLatin1Char('{'));
        if (open < 0)
            continue;
        const QString item = piece.mid(open) + QLatin1Char(',');
        // The rate is trimmed because the number search keeps any blanks after the colon.
        rows += SdcTaxRow(SdcSearchMember(item, SdcL("Label")), SdcSearchMember(item, SdcL("CategoryName")),
                          SdcSearchMember(item, SdcL("Rate")).trimmed(),
                          SdcAmountOf(SdcSearchMember(item, SdcL("Amount"))));
    }
    return rows;
}

QString TPrinterFijiSDC::QrFilePath() const {
    // A set AppDataFolder replaces the user's application data folder.
    const QString base = AppDataFolder.isEmpty() ? VelmorFileUtils::GetAppDataFolder() : AppDataFolder;
    return QDir(base).filePath(QStringLiteral("Velmor Counterline 14/") + SdcL(kQrFileName));
}

void TPrinterFijiSDC::FillCopy(const QString& answer) {
    const QString path = QrFilePath();
    // The folder is made first, since the save file cannot be opened in a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside and renamed, so the copy never shows half a picture or an older one.
    QSaveFile file(path);
    // A write failure is only shown; the template is still filled below.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromBase64(m_qrCode.toLatin1())) < 0 ||
        !file.commit())
        ShowSdcError(Tr(11609, QStringLiteral("The QR code picture could not be written to %1.")).arg(path));

    // The invoice template is HTML: the values are escaped, the template's markup is kept.
    auto put = [this](const char* tag, const QString& value) { ReceiptText.replace(SdcL(tag), HtmlEscape(value)); };
    put("<tin>", AnswerMember(answer, SdcL("TIN")));
    put("<businessname>", AnswerMember(answer, SdcL("BusinessName")));
    put("<locationname>", AnswerMember(answer, SdcL("LocationName")));
    put("<addr>", AnswerMember(answer, SdcL("Address")));
    put("<district>", AnswerMember(answer, SdcL("District")));
    // The template gets the picture's file name, not its full path.
    put("<qrcode>", SdcL(kQrFileName));
    put("<in>", AnswerMember(answer, SdcL("IN")));
    put("<ic>", AnswerMember(answer, SdcL("IC")));
    put("<dt>", SdcAnswerTime(AnswerMember(answer, SdcL("DT"))));
    put("<paymenttype>", m_paymentType);
    put("<refno>", ReferentNumber);
    put("<cashier>", Cashier);
    put("<bd>", BuyerId);
    // Not escaped: the rows are already HTML built from escaped cells.
    ReceiptText.replace(QStringLiteral("<taxitems>"), TaxItemRows(answer));
    // Outside training mode a refund copy reads COPY REFUND; in training mode a sale reads
    // TRAINING SALE.
    put("<invtype>", (TrainingMode ? SdcL("TRAINING") : SdcL("COPY")) +
                         (IsRefund ? QStringLiteral(" REFUND") : QStringLiteral(" SALE")));
}

void TPrinterFijiSDC::Register() {
    FiscalDrivers::RegisterDriver(QString::fromLatin1(kSelector),
                                  [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterFijiSDC()); });
}
