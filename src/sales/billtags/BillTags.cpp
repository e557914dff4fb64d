/*
 * Fills bill templates from an order snapshot. It covers order, waiter, client and date tags,
 * loyalty point totals, payment lines with a repeated <payments> block, a QR code picture, a
 * TLV-encoded QR payload, and the e-invoice data given to an e-invoice printer driver. Tags are
 * found in any letter case and replaced in place. In print mode 2 (HTML), database and user values
 * are escaped and line breaks become <br>. Tags that need a query are looked up only when the
 * template contains them. ReplacePaymentTags also tenders the payments to a fiscal printer on each
 * call that qualifies.
 */
#include "sales/billtags/BillTags.h"

#include "core/config/ConfigFile.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/state/BillValues.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/templates/TemplateTags.h"
#include "core/text/CodeBaseX.h"
#include "core/text/FastStrings.h"
#include "core/text/HtmlEscape.h"
#include "core/text/NumberFormat.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"
#include "core/util/QrModules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QThread>

#include <cmath>

namespace {
namespace billtags_detail {

QString L(const char* text) { return QString::fromLatin1(text); }

// An invalid variant and a SQL NULL both count as null, so absent fields and NULL columns print as
// empty text.
bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

QString Text(const QVariant& v) { return IsNull(v) ? QString() : v.toString(); }

// Values of the database and of users: escaped in HTML mode, as they are otherwise.
struct Out {
    bool html = false;
    QString operator()(const QString& value) const { return html ? HtmlEscape(value) : value; }
};

void Put(QString& text, const char* tag, const QString& value) {
    POSUtils::ReplaceTagValue(text, QLatin1String(tag), value);
}

bool Has(const QString& text, const QString& tag) {
    // FindTextNoCase counts positions from 1, so any result above 0 is a hit.
    return FastStrings1::FindTextNoCase(text, tag, text.size(), 1, tag.size()) > 0;
}
bool Has(const QString& text, const char* tag) { return Has(text, QLatin1String(tag)); }

// Position (from 0) of the tag in any letter case at or after from; -1 when none.
qsizetype Find(const QString& text, const QString& tag, qsizetype from = 0) {
    // Converts between this code's 0-based positions and the 1-based search: the search starts at
    // from+1, and a hit at 1 comes back as 0.
    const qsizetype at = FastStrings1::FindTextNoCase(text, tag, text.size(), from + 1, tag.size());
    return at > 0 ? at - 1 : -1;
}

QString NumberText(const QVariant& v, const QString& format) {
    if (IsNull(v))
        return QString();
    // A null value gives empty text rather than a formatted zero; an empty format falls back to
    // "0".
    return NumberFormat::FormatNumber(v.toDouble(), format.isEmpty() ? L("0") : format);
}

QString DateOf(const QVariant& v) { return IsNull(v) ? QString() : DateText::ShortDate(v.toDateTime().date()); }
QString TimeOf(const QVariant& v) {
    return IsNull(v) ? QString() : QLocale().toString(v.toDateTime().time(), QLocale::LongFormat);
}

// The line of a tag deleted; DeleteTagLine compares exactly, so it is given the text's own spelling.
void DeleteTagLines(QString& text, const QString& tag) {
    // Each pass searches from the start again, because deleting a line shifts everything after it.
    for (qsizetype at = Find(text, tag); at >= 0; at = Find(text, tag)) {
        const qsizetype before = text.size();
        POSUtils::DeleteTagLine(text, text.mid(at, tag.size()));
        // When DeleteTagLine removed nothing, the loop stops instead of finding the same
        // occurrence forever.
        if (text.size() == before)
            return;
    }
}

// The bytes of a value cut to at most 255, never inside a character.
QByteArray Utf8Cut255(const QString& value) {
    QByteArray bytes = value.toUtf8();
    if (bytes.size() <= 255)
        return bytes;
    // For example, if byte 255 (the first beyond the limit) continues a 3-byte character that
    // starts at 253, end steps back to 253 and that whole character is dropped.
    qsizetype end = 255;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

} // namespace billtags_detail
} // namespace

namespace BillTags {

namespace bd = billtags_detail;

// Uses the preference's order number format; a null number gives empty text.
QString FormatOrderNo(const QVariant& orderNo) { return bd::NumberText(orderNo, Preferences::Prefs()->OrderNoFormat); }

void ReplaceOrderTags(QString& text, const OrderSnapshot& s, Db::Database& db) {
    const auto prefs = Preferences::Prefs();
    // Only print mode 2 escapes; all other modes put values in unchanged.
    const bd::Out out{s.printMode == 2};
    const bool hasLines = !s.lines.isEmpty(); // the bill-line values come with the order's lines

    bd::Put(text, "<tableno>", out(bd::Text(s.value("tablecode"))));
    bd::Put(text, "<couverts>", out(bd::Text(s.value("persons"))));
    bd::Put(text, "<address>", out(bd::Text(s.value("address"))));
    // Without order lines, the client type number tag is emptied.
    bd::Put(text, "<clienttypeno>",
            hasLines ? bd::NumberText(s.value("clienttypeno"), prefs->ClientTypeOrderNoFormat) : QString());

    // Without a row, the tags in this block stay in the text unreplaced.
    if (s.hasRow) {
        bd::Put(text, "<orderno>", FormatOrderNo(s.value("orderno")));
        bd::Put(text, "<shortno>", bd::Text(s.value("shortno")));
        bd::Put(text, "<chitno>", out(bd::Text(s.value("chit"))));
        // Reads the waiter's fields, escaped like every other database value.
        auto waiter = [&](const char* f) { return out(bd::Text(s.waitress.value(QLatin1String(f)))); };
        bd::Put(text, "<waitressno>", waiter("workerid"));
        bd::Put(text, "<waitressfirstname>", waiter("fname"));
        bd::Put(text, "<waitresslastname>", waiter("lname"));
        bd::Put(text, "<waitresslogin>", waiter("login"));
        // The client's texts go through the same escaping as every other database value.
        POSUtils::ReplaceClientTags(
            [&](const QString& field) -> QVariant {
                const QVariant v = s.client.value(field);
                if (out.html && !bd::IsNull(v) && v.typeId() == QMetaType::QString)
                    return HtmlEscape(v.toString());
                return v;
            },
            text, s.printMode);
        bd::Put(text, "<ordertypename>", out(bd::Text(s.orderType.value(bd::L("name")))));
        bd::Put(text, "<ordertagname>", hasLines ? out(bd::Text(s.value("ordertagname"))) : QString());
        bd::Put(text, "<clienttypename>", out(bd::Text(s.clientType.value(bd::L("name")))));
        bd::Put(text, "<clienttypecode>", out(bd::Text(s.clientType.value(bd::L("code")))));
        // The client act name costs a query, so it is looked up only when the template holds the
        // tag.
        if (bd::Has(text, "<clientactname>")) {
            const QVariant act = Db::Sql::value(db,
                                                bd::L("select clientact.name from clientact inner join client on "
                                                      "clientact.clientactid=client.clientactid "
                                                      "where client.clientid=:clientid"),
                                                {{bd::L("clientid"), s.clientId()}});
            bd::Put(text, "<clientactname>", out(bd::Text(act)));
        }
        // A negative total marks a refund; zero and positive totals give 0.
        bd::Put(text, "<isrefund>", s.totals.OrderTotal < 0 ? bd::L("1") : bd::L("0"));
        // Ticket status 2 is printed as a copy.
        bd::Put(text, "<printcopy>", s.ticketStatus == 2 ? bd::L("1") : bd::L("0"));
        bd::Put(text, "<orderstatuscode>", bd::Text(s.value("status")));
        const QVariant sdate = s.value("sdate");
        bd::Put(text, "<orderdate>", bd::DateOf(sdate));
        bd::Put(text, "<ordertime>", bd::TimeOf(sdate));
        // The year comes from the order's start date; a null date gives empty text.
        bd::Put(text, "<orderyear>", bd::IsNull(sdate) ? QString() : sdate.toDateTime().toString(bd::L("yyyy")));
        const QVariant edate = s.value("edate");
        bd::Put(text, "<orderdateclosed>", bd::DateOf(edate));
        bd::Put(text, "<ordertimeclosed>", bd::TimeOf(edate));
        bd::Put(text, "<orderduedate>", bd::DateOf(s.value("duedate")));
    }

    QString orderPoints, total, totalWith;
    // Without the loyalty program, all three point tags are emptied.
    if (prefs->UseLoyaltyPointsProgram) {
        orderPoints = QString::number(s.totals.OrderPoints);
        const bool hasClient = s.clientId() != 0;
        // The sum is queried when the total tag is present, or when the with-order tag is present
        // and there is a client. Otherwise both totals stay empty.
        if (bd::Has(text, "<totalloyaltypoints>") || (bd::Has(text, "<totalwithorderloyaltypoints>") && hasClient)) {
            // A client with no point rows gets a NULL sum, which reads as 0.
            const qint64 booked =
                Db::Sql::value(db, bd::L("select sum(points) as total from loyaltypoint where clientid=:clientid"),
                               {{bd::L("clientid"), s.clientId()}})
                    .toLongLong();
            // For example, 120 booked points and an open order of 15 give 120 and 135; once the
            // order is closed, both show 120.
            total = QString::number(booked);
            // While the order is open its points are not booked yet.
            totalWith = QString::number(s.opened ? booked + s.totals.OrderPoints : booked);
        }
    }
    // These tags are always replaced, with empty text when not computed.
    bd::Put(text, "<orderloyaltypoints>", orderPoints);
    bd::Put(text, "<totalloyaltypoints>", total);
    bd::Put(text, "<totalwithorderloyaltypoints>", totalWith);
}

void ReplacePaymentTags(QString& text, const OrderSnapshot& s, Services::IPOSPrinter* printer) {
    const auto prefs = Preferences::Prefs();
    const auto& bill = POSUtils::BillValues();
    const bool html = s.printMode == 2;
    const bd::Out out{html};
    // Line breaks follow the mode, because plain text goes to the printer and HTML to a page.
    const QString lineBreak = html ? bd::L("<br>") : bd::L("\r\n");
    const int width = bill.BillCharsCount;
    const QString openTag = bd::L("<payments>"), closeTag = bd::L("</payments>");

    QString blockTemplate;
    bool hasBlock = false;
    {
        // The text between the first <payments> and the next </payments> becomes the per-payment
        // template. Without a closing tag after the opening one, no block is used and the tags
        // stay.
        const qsizetype open = bd::Find(text, openTag);
        const qsizetype close = open >= 0 ? bd::Find(text, closeTag, open + openTag.size()) : -1;
        if (close >= 0) {
            hasBlock = true;
            blockTemplate = text.mid(open + openTag.size(), close - open - openTag.size());
        }
    }

    // Counts every payment in the snapshot, including zero amounts.
    bd::Put(text, "<paymentcount>", QString::number(s.payments.size()));
    // A kitchen ticket (mode 0) is no fiscal document: its pass never tenders payments, also with the
    // e-invoice driver, which takes them for bills and invoices.
    const bool toFiscal =
        bill.IsFiscalPrinter && printer && s.printMode != 0 && (s.printMode == 1 || printer->IsEInvoiceDriver());
    // When toFiscal holds, every payment is sent to the fiscal printer in this loop, once per
    // call.
    QString lines, names, blocks;
    for (const PaymentRow& p : s.payments) {
        if (toFiscal)
            printer->FiscalPayment(p.fiscalName, p.paid, p.mediaType);
        const QString amount = POSUtils::FormatMoney(p.paid);
        const QString label = Tr(767, bd::L("Payment")) + bd::L(": ") + p.name;
        // The label is padded so that label, space and amount fill the bill width. For example,
        // width 38 and amount "12.50" (5 characters) pad the label to 32.
        lines += out(POSUtils::PadText(label, width - amount.size() - 1, true, u' ')) + u' ' + amount + lineBreak;
        if (!names.isEmpty())
            names += bd::L(", ");
        names += p.name;
        if (hasBlock) {
            QString block = blockTemplate;
            // An invalid payment date leaves <paymentdate> empty.
            const QString date = p.date.isValid() ? DateText::ShortDate(p.date.date()) + u' ' +
                                                        QLocale().toString(p.date.time(), QLocale::LongFormat)
                                                  : QString();
            bd::Put(block, "<paymentdate>", date);
            bd::Put(block, "<paymentpaid>", POSUtils::FormatMoney(p.paid));
            bd::Put(block, "<paymentnet>", POSUtils::FormatMoney(p.net));
            bd::Put(block, "<paymentchange>", POSUtils::FormatMoney(p.change));
            bd::Put(block, "<paymentname>", out(p.name));
            bd::Put(block, "<paymentmediatype>", QString::number(p.mediaType));
            blocks += block;
        }
        // Card payments (media type 0) with card processing on add three full-width lines:
        // authCode prefixed C, transId prefixed T, then mediaNumber.
        if (p.mediaType == 0 && prefs->ProcessCreditCards) {
            for (const QString& cardLine : {bd::L("C ") + p.authCode, bd::L("T ") + p.transId, p.mediaNumber})
                lines += out(POSUtils::PadText(cardLine, width, true, u' ')) + lineBreak;
        }
        // Media type 1 adds a Change line with the amount right-aligned to the full width.
        if (p.mediaType == 1) {
            const QString change = POSUtils::FormatMoney(p.change);
            lines += out(POSUtils::PadText(Tr(544, bd::L("Change")), width - change.size(), true, u' ')) + change +
                     lineBreak;
        }
    }

    const QString paymentTag = bd::L("<payment>");
    // Lines go into <payment> only when there are some and the tag exists. Otherwise HTML empties
    // the tag and plain text deletes its whole line, so no blank line is left.
    if (!lines.isEmpty() && bd::Has(text, paymentTag))
        bd::Put(text, "<payment>", lines);
    else if (html)
        bd::Put(text, "<payment>", QString());
    else
        bd::DeleteTagLines(text, paymentTag);
    bd::Put(text, "<paymentnames>", out(names));

    if (hasBlock) {
        // The block is searched again because the replacements above moved it. The whole block,
        // tags included, becomes the filled copies, or nothing when there are no payments.
        const qsizetype open = bd::Find(text, openTag);
        const qsizetype close = open >= 0 ? bd::Find(text, closeTag, open + openTag.size()) : -1;
        if (close >= 0)
            text = text.left(open) + blocks + text.mid(close + closeTag.size());
    }
}

QString KsaAmount(double amount) {
    const int precision = POSUtils::MoneyPrecision();
    // The decimals come from the money precision. For example, precision 100 gives round(log10
    // 100) = 2, so 12.5 prints as 12.50; a precision of 1 or less gives none.
    const int decimals = precision <= 1 ? 0 : static_cast<int>(std::lround(std::log10(precision)));
    return QString::number(POSUtils::RoundMoney(amount), 'f', decimals);
}

QByteArray KsaTlv(const QString& sellerName, const QString& vatId, const QDateTime& momentUtc, double total,
                  double vat) {
    // The five fields in tag order 1 to 5: seller name, VAT id, ISO date and time, total, and VAT.
    const QString values[5] = {sellerName, vatId, POSUtils::FormatIsoDateTime(false, momentUtc), KsaAmount(total),
                               KsaAmount(vat)};
    QByteArray tlv;
    for (int i = 0; i < 5; ++i) {
        const QByteArray bytes = bd::Utf8Cut255(values[i]);
        // Each field is a one-byte tag, a one-byte length and the bytes, which is why values are
        // cut to 255 bytes.
        tlv.append(static_cast<char>(i + 1));
        tlv.append(static_cast<char>(static_cast<unsigned char>(bytes.size())));
        tlv.append(bytes);
    }
    return tlv;
}

void ReplaceQrCodeKsaTag(QString& text, const OrderSnapshot& s, const QDateTime& momentUtc) {
    if (!bd::Has(text, "<qrcodeksa>"))
        return;
    // The VAT field uses only the order's first tax.
    const QByteArray tlv = KsaTlv(POSUtils::GetPropertyName(), POSUtils::Settings().VATID, momentUtc,
                                  s.totals.OrderTotal, s.totals.OrderTax1());
    // The tag is replaced by the Base64 of the raw TLV bytes.
    bd::Put(text, "<qrcodeksa>", QString::fromLatin1(CodeBaseX::Base64Encode(tlv)));
}

QImage QrCodePicture(const QString& content) { return QrModules::Encode(content.toUtf8(), QrModules::Level::High, 10); }

bool ReplaceQrCodeTag(QString& text, const QString& dataFolder, bool fiscalPrinter) {
    // With a fiscal printer the tag is left as it stands and false is returned.
    if (fiscalPrinter)
        return false;
    const QString openTag = bd::L("<qrcode>"), closeTag = bd::L("</qrcode>");
    const qsizetype open = bd::Find(text, openTag);
    if (open < 0)
        return false;
    const qsizetype close = bd::Find(text, closeTag, open + openTag.size());
    if (close < 0)
        return false;
    // Only the first <qrcode>…</qrcode> pair is used; its inner text is encoded as UTF-8.
    const QString content = text.mid(open + openTag.size(), close - open - openTag.size());
    const QImage picture = QrCodePicture(content);
    if (picture.isNull())
        return false;
    // dataFolder is joined directly to the file name, so it must end with a separator. Each call
    // overwrites the same file.
    const QString path = dataFolder + bd::L("qrcode.jpg");
    // Written beside and renamed, so a bill never shows half a picture.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "JPEG") || !file.commit())
        return false;
    const QString element =
        bd::L("<img src=\"") + HtmlEscape(QFileInfo(path).absoluteFilePath()) + bd::L("\" class=\"qrcode\">");
    // The whole tag pair is replaced by an img element pointing to the absolute path of the saved
    // picture.
    text = text.left(open) + element + text.mid(close + closeTag.size());
    return true;
}

Services::FiscalInvoiceData InvoiceData(const OrderSnapshot& s, bool normal, Db::Database& db, int workerId) {
    Services::FiscalInvoiceData d;
    d.Normal = normal;
    d.Refund = s.totals.OrderTotal < 0;
    // The order counts as tax free only when the istaxfree column reads exactly 1.
    d.TaxFree = bd::Text(s.value("istaxfree")) == bd::L("1");
    // Normal documents refer to refno, the others to invno.
    d.ReferentNo = bd::Text(s.value(normal ? "refno" : "invno"));
    d.OrderId = s.orderId;
    d.BuyerVatId = bd::Text(s.client.value(bd::L("vatid")));
    // The logged-on worker by id, whatever row a worker list happens to stand on.
    if (workerId != 0)
        d.Cashier = bd::Text(Db::Sql::value(db, bd::L("select lname from Worker where workerid=:workerid"),
                                            {{bd::L("workerid"), workerId}}));
    d.OrderNo = FormatOrderNo(s.value("orderno"));
    return d;
}

void SetFiscalInvoiceData(const OrderSnapshot& s, bool normal, Db::Database& db, Services::IPOSPrinter* printer) {
    // Only an e-invoice driver takes the data; otherwise nothing is built or queried.
    if (!printer || !printer->IsEInvoiceDriver())
        return;
    // The cashier is the worker logged on now, not the order's waiter.
    printer->SetFiscalInvoiceData(InvoiceData(s, normal, db, POSUtils::CurrentWorkerId()));
}

} // namespace BillTags

namespace Order {

void WaitProcessingMessages(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        // Sleeps in slices of at most 250 ms and processes events after each, so the interface
        // keeps responding. For example, 600 ms gives about 250, 250 and 100; zero or less returns
        // at once.
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(250, ms - timer.elapsed())));
        QCoreApplication::processEvents();
    }
}

} // namespace Order
