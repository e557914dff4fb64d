/*
 * Runs the order screen's bill tag service. Each pass loads a fresh snapshot of the screen's
 * current order through LoadOrderSnapshot, lays the screen's state and the published totals over
 * it, and hands it to the headless BillTags function of the same name together with the database
 * or printer from the injected Sources. Unset sources fall back: no printer gives nullptr, no data
 * folder an empty path, and no clock the current UTC time. ScopedOrderBillTags registers the
 * service globally for its lifetime.
 */
#include "sales/billtags/OrderBillTagsService.h"

#include "core/services/OrderScreen.h"
#include "core/state/BillValues.h"
#include "core/state/SalesState.h"
#include "core/state/Clock.h"
#include "sales/billtags/BillTags.h"
#include "sales/billtags/SampleOrder.h"

namespace BillTags {

TOrderBillTags::TOrderBillTags(Sources sources) : m_src(std::move(sources)) {}

OrderSnapshot TOrderBillTags::CurrentOrder() {
    const Services::IOrderScreen& screen = Services::OrderScreen();
    OrderSnapshot s = LoadOrderSnapshot(m_src.db(), screen.OrderId());
    // This overrides the open flag that LoadOrderSnapshot derived from the row's status, so these
    // assignments must come after the load.
    s.opened = screen.OrderOpened();
    s.ticketStatus = screen.TicketStatus();
    s.printMode = screen.PrintMode();
    s.totals = POSUtils::CurrentOrderTotals();
    return s;
}

void TOrderBillTags::ReplaceOrderTags(QString& text) { BillTags::ReplaceOrderTags(text, CurrentOrder(), m_src.db()); }

void TOrderBillTags::ReplacePaymentTags(QString& text) {
    BillTags::ReplacePaymentTags(text, CurrentOrder(), m_src.printer ? m_src.printer() : nullptr);
}

void TOrderBillTags::ReplaceQrCodeKsaTag(QString& text) {
    // Checking the text first spares the several database reads of CurrentOrder when there is no
    // KSA QR tag.
    if (!text.contains(QLatin1String("<qrcodeksa>"), Qt::CaseInsensitive))
        return; // no order read for a text without the tag
    BillTags::ReplaceQrCodeKsaTag(text, CurrentOrder(),
                                  m_src.nowUtc ? m_src.nowUtc() : QDateTime::currentDateTimeUtc());
}

void TOrderBillTags::ReplaceQrCodeTag(QString& text) {
    BillTags::ReplaceQrCodeTag(text, m_src.dataFolder ? m_src.dataFolder() : QString(),
                               POSUtils::BillValues().IsFiscalPrinter);
}

void TOrderBillTags::SetFiscalInvoiceData(bool normal) {
    Services::IPOSPrinter* printer = m_src.printer ? m_src.printer() : nullptr;
    // No order is loaded unless there is a printer and it is an e-invoice driver.
    if (!printer || !printer->IsEInvoiceDriver())
        return;
    BillTags::SetFiscalInvoiceData(CurrentOrder(), normal, m_src.db(), printer);
}

std::optional<Services::SampleOrder> TOrderBillTags::MakeSampleOrder(int printMode) {
    return BillTags::MakeSampleOrder(SampleOrderSnapshot(Clock::Now(), printMode), m_src.db);
}

ScopedOrderBillTags::ScopedOrderBillTags(TOrderBillTags::Sources sources)
    : m_tags(std::move(sources)), m_previous(Services::SetOrderBillTags(&m_tags)) {}

ScopedOrderBillTags::~ScopedOrderBillTags() { Services::SetOrderBillTags(m_previous); }

} // namespace BillTags
