/*
 * Builds an invoice or quote from an order snapshot, either as a job for the built-in preview or
 * as an HTML template filled with tags. PrintInvoice reads the order screen, loads the snapshot
 * with the screen's totals and branches on UseInvoiceTemplate. FillInvoiceTemplate then runs the
 * BillTags passes and the invoice tag passes in a fixed order. For an invoice with an e-invoice
 * fiscal driver, a fiscal receipt is opened before the item tags, receives the lines and payments,
 * and is closed before the script runs; a refusal stops printing. The bill width in BillValues is
 * shared state, changed only for the payment pass and put back afterwards.
 */
#include "sales/billtags/InvoicePrinting.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/prefs/Prefs.h"
#include "core/script/TemplateScript.h"
#include "core/services/HtmlViewer.h"
#include "core/services/OrderScreen.h"
#include "core/state/BillValues.h"
#include "core/state/ReportMail.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "core/templates/ChooseTemplate.h"
#include "core/templates/TemplateTags.h"
#include "core/text/Tr.h"
#include "sales/billtags/BillTags.h"
#include "sales/billtags/InvoiceTags.h"

namespace Order {

namespace {

// Used for every text field of the built-in layout; a column absent from the row and a null one
// both end up as an empty string.
QString Field(const BillTags::Row& row, const char* column) {
    const QVariant v = row.value(QLatin1String(column));
    return !v.isValid() || v.isNull() ? QString() : v.toString();
}

// The bill width as it was, put back on every way out of the payment pass.
struct KeepBillWidth {
    // Read when the guard is built, so the destructor restores the width that was in force before
    // the ini value was written, on any way out of the enclosing block.
    int saved = POSUtils::BillValues().BillCharsCount;
    ~KeepBillWidth() { POSUtils::BillValues().BillCharsCount = saved; }
};

} // namespace

Services::InvoicePrintJob InvoiceJob(const BillTags::OrderSnapshot& s, bool quote) {
    Services::InvoicePrintJob job;
    job.quote = quote;
    job.company = Field(s.client, "company");
    job.fname = Field(s.client, "fname");
    job.lname = Field(s.client, "lname");
    job.street1 = Field(s.client, "street1");
    job.street2 = Field(s.client, "street2");
    job.zip = Field(s.client, "zip");
    job.city = Field(s.client, "city");
    job.orderNo = BillTags::FormatOrderNo(s.value("orderno"));
    job.date = s.value("sdate").toDateTime();
    job.notes = Field(s.order, "address");
    job.discountPercent = s.value("disc_perc").toDouble();
    // Each modifier follows its line, indented by five spaces, with its own quantity and price;
    // the line's quantity is not multiplied in.
    for (const BillTags::BillLine& line : s.lines) {
        job.lines.append({Field(line.fields, "itemname"), line.fields.value(QStringLiteral("qty")).toDouble(),
                          line.fields.value(QStringLiteral("price")).toDouble()});
        for (const BillTags::Row& m : line.modifiers)
            job.lines.append({QStringLiteral("     ") + Field(m, "name"), m.value(QStringLiteral("qty")).toDouble(),
                              m.value(QStringLiteral("price")).toDouble()});
    }
    job.totals = s.totals;
    return job;
}

QString InvoiceMailSubject(bool quote, const QVariant& orderNo) {
    const QString number = BillTags::FormatOrderNo(orderNo);
    const QString from = QStringLiteral(" from ") + POSUtils::Settings().PropertyName;
    // Only the quote prefix goes through Tr; the invoice prefix is fixed English text.
    return (quote ? Tr(10800, QStringLiteral("Quote #")) : QStringLiteral("Invoice #")) + number + from;
}

InvoiceFill FillInvoiceTemplate(QString& text, BillTags::OrderSnapshot& s, bool quote, const InvoiceSources& src) {
    // The document is HTML from the first tag on: every value of the order is escaped.
    s.printMode = 2;
    POSUtils::ConvertBraceTags(text);
    POSUtils::ReplacePropertyTags(text);
    if (src.db)
        BillTags::ReplaceOrderTags(text, s, *src.db);
    // Only the e-invoice driver takes an invoice; it signs it as a copy of the order's bill.
    Services::IPOSPrinter* eInvoice =
        !quote && src.printer && POSUtils::BillValues().IsFiscalPrinter && src.printer->IsEInvoiceDriver() ? src.printer
                                                                                                           : nullptr;
    QStringList taxLabels;
    // The invoice fields are set before FiscalBeginReceipt opens the receipt; without a database
    // they are not set at all.
    if (eInvoice) {
        if (src.db)
            BillTags::SetFiscalInvoiceData(s, false, *src.db, eInvoice);
        eInvoice->FiscalBeginReceipt();
        // The lines go on the receipt before the item pass because that pass needs the tax labels
        // the driver returns for each line; tips and a subtotal are sent too.
        taxLabels = SendInvoiceFiscalLines(s, *eInvoice, true);
    }
    ReplaceInvoiceItemTags(text, s, taxLabels);
    ReplaceInvoiceTotalTags(text, s);
    // An unset nowUtc means the current UTC moment, so a caller can fix the time stamp of the KSA
    // payload.
    BillTags::ReplaceQrCodeKsaTag(text, s, src.nowUtc.isValid() ? src.nowUtc : QDateTime::currentDateTimeUtc());
    BillTags::ReplaceQrCodeTag(text, src.dataFolder, POSUtils::BillValues().IsFiscalPrinter);
    // Quotes get no payment lines, so any payment tags stay in a quote's text as written.
    if (!quote) {
        KeepBillWidth keep;
        const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
        // The width is the bill configuration's CharsCount, or 38 when there is no ini; the guard
        // restores the previous width when this block ends.
        POSUtils::BillValues().BillCharsCount =
            ini ? ini->ReadInteger(QStringLiteral("frmBillConfig"), QStringLiteral("CharsCount"), 38) : 38;
        // The payments reach the e-invoice driver's receipt; no other driver has one open.
        BillTags::ReplacePaymentTags(text, s, eInvoice);
    }
    if (eInvoice) {
        eInvoice->SetFiscalReceiptText(text);
        // A refusal returns before the script runs. Only after a successful end does the document
        // become the text the driver hands back.
        if (!eInvoice->FiscalEndReceipt())
            return InvoiceFill::Refused;
        text = eInvoice->FiscalReceiptText();
    }
    // ScriptFailed still leaves the filled text for the caller to show.
    return POSUtils::RunTemplateScript(text) ? InvoiceFill::Filled : InvoiceFill::ScriptFailed;
}

void PrintInvoice(Db::Database& db, const QString& dataFolder, Services::IPOSPrinter* printer) {
    Services::IOrderScreen& screen = Services::OrderScreen();
    if (screen.OrderOpened())
        screen.UpdateOrder();
    // OrderKind 0 prints as a quote; every other kind prints as an invoice.
    const bool quote = screen.OrderKind() == 0;
    BillTags::OrderSnapshot s = BillTags::LoadOrderSnapshot(db, screen.OrderId());
    s.opened = screen.OrderOpened();
    s.ticketStatus = screen.TicketStatus();
    // Totals come from the screen's current calculation rather than the database, like the opened
    // flag and ticket status.
    s.totals = POSUtils::CurrentOrderTotals();
    const auto prefs = Preferences::Prefs();
    if (!prefs || !prefs->UseInvoiceTemplate) {
        Services::InvoicePrintout().ShowInvoicePreview(InvoiceJob(s, quote));
        return;
    }
    int templateId = 0;
    QString text;
    const QString title =
        quote ? Tr(911, QStringLiteral("Choose Quote Template")) : Tr(910, QStringLiteral("Choose Invoice Template"));
    // The first argument is 1 for a quote and 0 for an invoice; cancelling the choice prints
    // nothing.
    if (!ChooseTemplate::TTemplateSelector(db).SelectTemplate(quote ? 1 : 0, title, templateId, true, text))
        return;
    // No UTC moment is passed, so the KSA payload takes the current time. Print mode 2 is set only
    // on this local snapshot. A failed script still shows the document.
    if (FillInvoiceTemplate(text, s, quote, {&db, dataFolder, {}, printer}) == InvoiceFill::Refused)
        return;
    // The subject is set before the viewer opens, which may print at once with AutoPrintInvoice.
    SendMail::SetReportMailSubject(InvoiceMailSubject(quote, s.value("orderno")));
    Services::HtmlViewer().ShowHtml(text, prefs->AutoPrintInvoice);
}

} // namespace Order
