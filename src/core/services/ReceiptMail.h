#pragma once
// The mail of a closed sale's bill, sent in the background as the preferences' e-mail keys say. The
// application installs the mail thread's sender; until then (and in tests) the null one sends nothing.

#include <QString>

namespace Services {

class IReceiptMail {
public:
    virtual ~IReceiptMail() = default;
    // Starts the mail and returns at once; a mail that fails is the mail thread's to log.
    virtual void SendReceiptMail(const QString& subject, const QString& body) = 0;
};

class NullReceiptMail : public IReceiptMail {
public:
    void SendReceiptMail(const QString&, const QString&) override {}
};

IReceiptMail& ReceiptMail();
// Installs a sender (not owned); nullptr restores the null one. Returns the previous one.
IReceiptMail* SetReceiptMail(IReceiptMail* mail);

} // namespace Services
