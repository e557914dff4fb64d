#pragma once
// The e-invoice fiscal driver: it drives no printer but has every bill signed by the tax authority's
// signing service. The lines of one receipt are collected as a JSON invoice; at the end of the receipt
// the invoice is posted over HTTPS with the shop's client certificate ("cert.pem" in the data folder,
// certificate and enciphered key, unlocked by the certificate password). The answer's journal text and
// verification QR picture (Base64 GIF) go to the bill renderer; a normal invoice stores the answer's
// invoice number on the order, a copy (the invoice printing) gets the answer filled into its template
// (ReceiptText) and the QR picture written as "qrcode.gif".
//
// The request is built line by line, each line ending CR LF, in the exact shape the service expects:
// "." decimals whatever the locale, three decimals for quantities, two for prices and totals. Texts of
// the order and the settings are written as JSON strings (quotes, backslashes and control characters
// escaped), so that an item called 12" pizza still gives a valid invoice.
//
// The service's address is ServerURL, else one of the two built-in addresses of section
// "frmBillConfig" (kTestUrlKey in training mode, kProductionUrlKey otherwise); no host is written into
// the program. An unreachable service cannot hold the till longer than the two time-outs.

#include "devices/fiscal/POSFiscPrinter.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace Companion {
class Library;
}

class TPrinterFijiSDC final : public TPOSFiscPrinter {
public:
    static constexpr const char* kSelector = "FijiSDC";
    // Keys of section "frmBillConfig" holding the built-in service addresses (without the path).
    static constexpr const char* kTestUrlKey = "SDCTestURL";
    static constexpr const char* kProductionUrlKey = "SDCProductionURL";
    // Appended to the service address.
    static constexpr const char* kSignPath = "/api/Sign/SignInvoice";
    // Name of the client certificate file in the data folder.
    static constexpr const char* kCertFileName = "cert.pem";
    // Name of the QR picture of an invoice copy, in the per-user application-data folder.
    static constexpr const char* kQrFileName = "qrcode.gif";

    // ---- The driver's fields, in the order the receipt fills them (ReceiptText and Labels: base class)
    QString Request; // the JSON request being built, one line per step
    QString Items; // the JSON objects of the lines, comma-separated
    bool IsRefund = false;
    bool IsTaxFree = false;
    // Media type of the last payment handed over in this receipt (-1: none yet, sent as "Other").
    int MediaType = -1;
    int OrderId = 0;
    QString ReferentNumber;
    QString CertificatePassword;
    QString ServerURL;
    QString AccessCode;
    QString BuyerId;
    QString Cashier;
    QString InvoiceNumber;
    bool IsNormal = true;

    // ---- Injectable surroundings (tests); the defaults are the program's own.
    // Folder of "cert.pem"; empty: the data module's data folder.
    QString DataFolder;
    // The per-user application-data folder; empty: the system's.
    QString AppDataFolder;
    // The clock of "DateAndTimeOfIssue"; empty: the system's local time.
    std::function<QDateTime()> Now;
    // Time-outs of the post: reaching the service, and the whole exchange.
    int ConnectTimeoutMs = 10000;
    int TimeoutMs = 30000;
    // PEM certificates the service is trusted by instead of the system's store (setting
    // "ServerCAFile"); empty: the system's store.
    QString CaFile;
    // The companion calls to post through; null: the real ones with the time-outs above.
    Companion::Library* Poster = nullptr;

    QString Journal() const override { return m_journal; }
    QString VerificationQRCode() const override { return m_qrCode; }
    void ApplySetup(const Services::FiscalSetup& setup) override;
    void SetInvoiceData(const Services::FiscalInvoiceData& data) override;
    void SetPaymentMediaType(int mediaType) override { MediaType = mediaType; }

    // ---- The pieces of the request, each testable alone.
    // The text as a JSON string, quotes included.
    static QString JsonString(const QString& text);
    // "Card", "Cash", "Check" or "Other".
    static QString PaymentTypeName(int mediaType);
    // The labels of a line, each quoted, comma-separated without blanks ("A","E").
    static QString LineLabels(const TItemRec& rec, bool taxFree);
    // One line's JSON object.
    static QString ItemObject(const QString& name, const TItemRec& rec, double quantity, double price,
                              const QString& labels);
    // "DateAndTimeOfIssue": the local time as it stands, followed by "Z".
    static QString IssueTime(const QDateTime& local);

    // ---- Reading the answer: a JSON parser when the answer parses, else the plain text search.
    // A member of the answer's top level as text ("" when absent).
    static QString AnswerMember(const QString& answer, const QString& name);
    // The journal with every escaped "\r\n" made a real CR LF.
    static QString JournalText(const QString& raw);
    // The table rows of "TaxItems".
    static QString TaxItemRows(const QString& answer);

    // The message of the settings check, empty when the settings allow a post.
    QString SettingsError() const;
    // The message for a CA file that is missing, unreadable or holds no certificate; empty when none is
    // set or it is usable.
    QString CaFileError() const;
    // The service address (with the path) that would be posted to; empty when none is set.
    QString SignAddress() const;

    // Installs the maker under "FijiSDC" in the fiscal-driver factory.
    static void Register();

protected:
    void DoBeginReceipt() override;
    void DoEndReceipt() override;
    void DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) override;

private:
    QString DataFolderPath() const;
    QString QrFilePath() const;
    // The invoice copy: the QR picture to its file, the template filled with the answer.
    void FillCopy(const QString& answer);
    void StoreInvoiceNo(const QString& invoiceNo);

    QString m_journal;
    QString m_qrCode;
    QString m_paymentType; // as sent
};
