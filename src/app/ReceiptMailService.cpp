/*
 * Hands each receipt mail's subject and body to the mail thread's Send.
 */
#include "app/ReceiptMailService.h"

#include "reports/mail/SendEmailThr.h"

void ReceiptMailService::SendReceiptMail(const QString& subject, const QString& body) {
    TSendEmailThr::Send(subject, body);
}
