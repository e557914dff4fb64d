#pragma once
// The tag passes that belong to the order screen's current order, as the bill renderer and the
// invoice printing call them: each fills the tags of a template text in place. The sales library
// installs its own; until then (and in tests) a null one leaves the text as it is.

#include "core/state/OrderTotals.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace Services {

class IOrderBillTags;

// A made-up order that lives only in memory, for the bill configuration's preview: its lines as the
// bill renderer reads them, its totals, and the order's tag passes over it (nothing of it is in the
// database).
struct SampleOrderLine {
    int categoryId = 0;
    QString categoryName;
    QString name, code;
    int vatId = 0;
    std::array<QString, 6> applyTax; // "1" / "0" as stored
    QString nonTaxable;
    double qty = 0;
    double price = 0;
};

struct SampleOrder {
    QList<SampleOrderLine> lines;
    POSUtils::OrderTotals totals;
    int partsCount = 1;
    std::shared_ptr<IOrderBillTags> tags; // null: the order's tags stay as written
};

class IOrderBillTags {
public:
    virtual ~IOrderBillTags() = default;
    virtual void ReplaceOrderTags(QString& text) = 0;
    virtual void ReplacePaymentTags(QString& text) = 0;
    virtual void ReplaceQrCodeKsaTag(QString& text) = 0;
    virtual void ReplaceQrCodeTag(QString& text) = 0;
    // Hands the order's invoice data to the e-invoice fiscal driver (normal: from the bill).
    virtual void SetFiscalInvoiceData(bool normal) = 0;
    // The sample order of the preview (two lines, the shop's enabled taxes, a cash payment with
    // change), its tags printed as the given print mode; none where the order's tags are not there.
    virtual std::optional<SampleOrder> MakeSampleOrder(int /*printMode*/) { return std::nullopt; }
};

class NullOrderBillTags : public IOrderBillTags {
public:
    void ReplaceOrderTags(QString&) override {}
    void ReplacePaymentTags(QString&) override {}
    void ReplaceQrCodeKsaTag(QString&) override {}
    void ReplaceQrCodeTag(QString&) override {}
    void SetFiscalInvoiceData(bool) override {}
};

IOrderBillTags& OrderBillTags();
IOrderBillTags* SetOrderBillTags(IOrderBillTags* tags);

} // namespace Services
