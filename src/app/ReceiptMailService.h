#pragma once
// The receipt mail of a closed sale, sent by the background mail thread.

#include "core/services/ReceiptMail.h"

class ReceiptMailService : public Services::IReceiptMail {
public:
    void SendReceiptMail(const QString& subject, const QString& body) override;
};
