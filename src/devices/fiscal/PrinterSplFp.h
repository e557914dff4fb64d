#pragma once
// The fiscal driver of a vendor automation server ("SlpFp.Exchange", platform/comfiscal): sets the
// server's passwords and port, opens the port once per session (again at the next bill after a
// failure), and sends each sale, refund and the closing of a bill. A failed call shows the server's
// error (code, its text and the English text of the code), marks the receipt as failed, and the bill
// goes on. The server also owns the drawer: the cash drawer opens through OpenDrawer when this driver
// is selected.

#include "devices/fiscal/POSFiscPrinter.h"
#include "platform/comfiscal/ComFiscal.h"

#include <memory>

class TPrinterSplFp final : public TPOSFiscPrinter {
public:
    static constexpr const char* kSelector = "SlpFp";
    static constexpr const char* kServerClass = "SlpFp.Exchange";

    // Null (error says why) when the server cannot be made.
    static std::unique_ptr<TPrinterSplFp> Create(QString* error = nullptr);
    ~TPrinterSplFp() override;

    QString Port = QStringLiteral("COM1");
    QString AdminPassword = QStringLiteral("908172");
    QString OperatorPassword = QStringLiteral("002005");
    quint8 NewCheck = 0;
    bool Opened() const { return m_opened; }

    void ApplySetup(const Services::FiscalSetup& setup) override;

    // Sets the three properties and opens the port; true on success (no message otherwise).
    bool OpenPort();
    void OpenDrawer();

    // "Error Code: ...\nError Message: ...\nEnglish Message: ..." of a failed call.
    QString ErrorText() const;
    // The English text of a server error code (its low 8 bits); empty for an unlisted code.
    static QString EnglishError(int code);

    // Makes the driver for the fiscal-driver factory; when no server exists, shows why and gives
    // nothing, so that the factory falls back to the null driver.
    static void Register();

protected:
    void DoBeginReceipt() override;
    void DoEndReceipt() override;
    void DoSellItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoRefundItem(const QString& name, const TItemRec& rec, double quantity, double price) override;
    void DoXReport() override;
    void DoZReport() override;

private:
    explicit TPrinterSplFp(std::unique_ptr<ComFiscal::IFiscalServer> server);
    void Check(int result);

    std::unique_ptr<ComFiscal::IFiscalServer> m_server;
    bool m_opened = false;
};
