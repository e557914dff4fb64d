/*
 * Wraps an automation server made from kServerClass: Create gives a driver only when the server
 * exists, and Register puts a factory in the fiscal-driver list that shows the creation error and
 * returns null otherwise. Before each sale, refund and close, the receipt hooks set the operator
 * password. Every result code then goes through Check, which marks the receipt failed and shows
 * ErrorText when the code is not zero. NewCheck is 1 from DoBeginReceipt until the first sale or
 * refund, and only CheckItem receives it. The destructor ends the server session.
 */
#include "devices/fiscal/PrinterSplFp.h"

#include "core/services/Devices.h"
#include "core/services/Prompt.h"
#include "devices/fiscal/FiscalDrivers.h"

std::unique_ptr<TPrinterSplFp> TPrinterSplFp::Create(QString* error) {
    std::unique_ptr<ComFiscal::IFiscalServer> server =
        ComFiscal::CreateServer(QString::fromLatin1(kServerClass), error);
    if (!server)
        return nullptr;
    // std::make_unique cannot reach the private constructor, so the driver is built with a plain
    // new.
    return std::unique_ptr<TPrinterSplFp>(new TPrinterSplFp(std::move(server)));
}

TPrinterSplFp::TPrinterSplFp(std::unique_ptr<ComFiscal::IFiscalServer> server) : m_server(std::move(server)) {}

TPrinterSplFp::~TPrinterSplFp() {
    // An exception must not leave a destructor, where it would end the program, so any failure of
    // DoneServer is swallowed.
    try {
        m_server->DoneServer();
    } catch (...) {
        // The session ends anyway; nothing is left to tell the user.
    }
}

void TPrinterSplFp::ApplySetup(const Services::FiscalSetup& setup) {
    Port = setup.Port;
    AdminPassword = setup.AdminPassword;
    OperatorPassword = setup.OperatorPassword;
}

bool TPrinterSplFp::OpenPort() {
    // ApplySetup only stores the passwords and port; they reach the server here, so a changed
    // setup takes effect at the next open.
    m_server->SetAdmPassword(AdminPassword);
    m_server->SetPassword(OperatorPassword);
    m_server->SetPort(Port);
    // A non-zero code leaves m_opened false and shows nothing, so DoBeginReceipt tries the open
    // again at the next bill.
    if (m_server->OpenPort() != 0)
        return false;
    m_opened = true;
    return true;
}

void TPrinterSplFp::OpenDrawer() { m_server->OpenMoneyBox(); }

QString TPrinterSplFp::EnglishError(int code) {
    // Only the low byte picks the text: 0x105 reads as 5. Codes 9 to 15, 19 and 32 to 255 have no
    // entry and give an empty string.
    switch (code & 0xFF) {
    case 0: return QStringLiteral("Success");
    case 1: return QStringLiteral("Password is incorrect");
    case 2: return QStringLiteral("Shift is open");
    case 3: return QStringLiteral("Date of last operation is more then current");
    case 4: return QStringLiteral("Till is not fiscally");
    case 5: return QStringLiteral("Datum is not correct");
    case 6: return QStringLiteral("Document is not closed");
    case 7: return QStringLiteral("Fiscally number is more than admissible");
    case 8: return QStringLiteral("Name of organization is not correct");
    case 16: return QStringLiteral("Fiscal memory overloaded");
    case 17: return QStringLiteral("Unknown mistake (error)!");
    case 18: return QStringLiteral("License is finished");
    case 20: return QStringLiteral("From last unfastening of Z account lapsed more then 24 hours");
    case 21: return QStringLiteral("FM number is not correct");
    case 22: return QStringLiteral("Document is open");
    case 23: return QStringLiteral("There is no necessary amount in till");
    case 24: return QStringLiteral("Section is not correct");
    case 25: return QStringLiteral("Cashier has changed");
    case 26: return QStringLiteral("Document is closed");
    case 27: return QStringLiteral("Discount is more than 100%");
    case 28: return QStringLiteral("Section is closed");
    case 29: return QStringLiteral("Document is nullified");
    case 30: return QStringLiteral("Check paper in FR");
    case 31: return QStringLiteral("In FR is switched - ONLINE");
    default: return QString();
    }
}

QString TPrinterSplFp::ErrorText() const {
    // The code is read once, so the number shown and its English text come from the same value.
    const int code = m_server->ErrorCode();
    return QStringLiteral("Error Code: ") + QString::number(code) + QStringLiteral("\nError Message: ") +
           m_server->ErrorMessage() + QStringLiteral("\nEnglish Message: ") + EnglishError(code);
}

void TPrinterSplFp::Check(int result) {
    if (result == 0)
        return;
    MarkReceiptFailed();
    // The server speaks English only; its text is shown as it comes.
    Services::Prompt().error(QString(), ErrorText());
}

void TPrinterSplFp::DoBeginReceipt() {
    // A port that failed to open is tried again with the next bill.
    if (!m_opened && !OpenPort())
        MarkReceiptFailed();
    // Set even when the open failed, so the first sale of the bill still asks the server for a new
    // check.
    NewCheck = 1;
}

void TPrinterSplFp::DoSellItem(const QString& name, const TItemRec&, double quantity, double price) {
    m_server->SetPassword(OperatorPassword);
    QString itemName = name;
    double itemPrice = price;
    // The quantity goes as a whole number, rounding halves to even: 2.5 units go as 2, 3.5 as 4,
    // and 0.4 as 0.
    Check(m_server->CheckItem(itemName, int(RoundValue(quantity)), itemPrice, 0, 1, NewCheck));
    // Only the first item after DoBeginReceipt carries 1; every later CheckItem of the bill gets
    // 0.
    NewCheck = 0;
}

void TPrinterSplFp::DoRefundItem(const QString& name, const TItemRec&, double quantity, double price) {
    m_server->SetPassword(OperatorPassword);
    double itemPrice = price;
    // RestoreStock gets no new-check flag, yet clears it, so a sale that follows a refund in the
    // same bill does not ask for a new check.
    Check(m_server->RestoreStock(name, int(RoundValue(quantity)), itemPrice, 0, 1));
    NewCheck = 0;
}

void TPrinterSplFp::DoEndReceipt() {
    m_server->SetPassword(OperatorPassword);
    double discount = Discount;
    // The driver's Discount at the moment of closing is the only discount sent; the two leading
    // arguments are always 0.
    Check(m_server->CheckClose(0, 0, discount));
}

// The report results are not checked: a failed X or Z report shows nothing and marks no receipt.
void TPrinterSplFp::DoXReport() { m_server->StocksXReport(); }

void TPrinterSplFp::DoZReport() { m_server->StocksZReport(); }

void TPrinterSplFp::Register() {
    // The factory runs each time a driver is asked for under kSelector; every failed attempt shows
    // its own error text.
    FiscalDrivers::RegisterDriver(QString::fromLatin1(kSelector), []() -> std::unique_ptr<TPOSFiscPrinter> {
        QString error;
        std::unique_ptr<TPrinterSplFp> driver = Create(&error);
        if (!driver)
            Services::Prompt().error(QString(), error);
        return driver;
    });
}
