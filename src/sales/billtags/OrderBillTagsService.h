#pragma once
// The order screen's tag passes as the bill renderer and the invoice printing reach them
// (Services::OrderBillTags()): each call takes a snapshot of the screen's current order, with the
// screen's ticket status, print mode and open state and the published totals, and runs the pass.

#include "core/services/Devices.h"
#include "core/services/OrderBillTags.h"
#include "sales/billtags/OrderSnapshot.h"

#include <QString>
#include <functional>

namespace Db {
class Database;
}

namespace BillTags {

class TOrderBillTags : public Services::IOrderBillTags {
public:
    struct Sources {
        std::function<Db::Database&()> db;
        std::function<Services::IPOSPrinter*()> printer; // may give nullptr
        std::function<QString()> dataFolder; // with the closing separator
        std::function<QDateTime()> nowUtc; // unset: the clock's current UTC time
    };
    explicit TOrderBillTags(Sources sources);

    void ReplaceOrderTags(QString& text) override;
    void ReplacePaymentTags(QString& text) override;
    void ReplaceQrCodeKsaTag(QString& text) override;
    void ReplaceQrCodeTag(QString& text) override;
    void SetFiscalInvoiceData(bool normal) override;
    std::optional<Services::SampleOrder> MakeSampleOrder(int printMode) override;

    // The order screen's current order now.
    OrderSnapshot CurrentOrder();

private:
    Sources m_src;
};

// Installs one for its lifetime and puts the previous one back at its end.
class ScopedOrderBillTags {
public:
    explicit ScopedOrderBillTags(TOrderBillTags::Sources sources);
    ~ScopedOrderBillTags();
    ScopedOrderBillTags(const ScopedOrderBillTags&) = delete;
    ScopedOrderBillTags& operator=(const ScopedOrderBillTags&) = delete;
    TOrderBillTags& tags() { return m_tags; }

private:
    TOrderBillTags m_tags;
    Services::IOrderBillTags* m_previous;
};

} // namespace BillTags
