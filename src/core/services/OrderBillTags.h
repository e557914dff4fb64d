#pragma once
// The tag passes that belong to the order screen's current order, as the bill renderer and the
// invoice printing call them: each fills the tags of a template text in place. The sales library
// installs its own; until then (and in tests) a null one leaves the text as it is.

#include <QString>

namespace Services {

class IOrderBillTags {
public:
    virtual ~IOrderBillTags() = default;
    virtual void ReplaceOrderTags(QString& text) = 0;
    virtual void ReplacePaymentTags(QString& text) = 0;
    virtual void ReplaceQrCodeKsaTag(QString& text) = 0;
    virtual void ReplaceQrCodeTag(QString& text) = 0;
    // Hands the order's invoice data to the e-invoice fiscal driver (normal: from the bill).
    virtual void SetFiscalInvoiceData(bool normal) = 0;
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
