/*
 * Drives the card-terminal control with XML requests built in the inherited Request text, and
 * reads the replies through SetResponse and ResponseValue. Every command is built in the same
 * order: AddCommonFields clears the request and adds the shared fields, the caller appends its own
 * elements, WrapRequest encloses the result, and SendCommand posts it and checks the reply.
 * ProcessCardPayment calls Sale only on a client whose Initialize succeeded.
 */
#include "sales/cards/NETePay.h"

#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/text/Tr.h"
#include "platform/cardgateway/CardGateway.h"
#include "sales/cards/ProcessCard.h"

TNETePay::TNETePay() : Control(CreateCardGatewayControl()) {}

TNETePay::~TNETePay() = default;

void TNETePay::AddCommonFields() {
    const auto prefs = Preferences::Prefs();
    // Clearing first keeps elements of an earlier command out of this one.
    ClearRequest();
    AddElement(QStringLiteral("MerchantID"), prefs->CCMerchantID);
    AddElement(QStringLiteral("TerminalID"), prefs->CCTerminalID);
    AddElement(QStringLiteral("OperatorID"), QString::number(POSUtils::CurrentWorkerId()));
    AddElement(QStringLiteral("SecureDevice"), prefs->CCSecureDevice);
    AddElement(QStringLiteral("ComPort"), QString::number(prefs->CCCOMPort));
    // Zero-padded to eight base-10 digits: SequenceNo 42 gives "00000042"; a number with more
    // digits is written in full, not cut.
    AddElement(QStringLiteral("SequenceNo"), QStringLiteral("%1").arg(SequenceNo, 8, 10, QChar(u'0')));
    AddElement(QStringLiteral("TerminalName"), QString::number(POSUtils::WorkstationId()));
}

// The built body is copied out before the request is cleared. With command "Admin" and body
// "<A>1</A>", the request becomes <?xml version="1.0"?><TStream><Admin><A>1</A></Admin></TStream>.
void TNETePay::WrapRequest(const QString& command) {
    const QString body = Request;
    ClearRequest();
    Request = QStringLiteral("<?xml version=\"1.0\"?><TStream><") + command + u'>' + body + QStringLiteral("</") +
              command + QStringLiteral("></TStream>");
}

bool TNETePay::SendCommand() {
    const auto prefs = Preferences::Prefs();
    SetResponse(Control->ProcessTransaction(Request, ProcessControl, prefs->CCClientServerPassword, QString()));
    // Counted up after every send, whatever the reply, so a refused command still uses up its
    // number.
    ++SequenceNo;
    return CheckResponse();
}

bool TNETePay::CheckResponse() {
    const QString status = ResponseValue(QStringLiteral("CmdStatus"));
    if (status == QLatin1String("Approved") || status == QLatin1String("Success"))
        return true;
    Services::Prompt().error(Tr(776, QStringLiteral("Error")), Tr(5345, QStringLiteral("NETePay error:")) + u'\n' +
                                                                   ResponseValue(QStringLiteral("TextResponse")));
    return false;
}

bool TNETePay::Initialize() {
    const auto prefs = Preferences::Prefs();
    // The server-configuration reply is checked on its own; if it is refused, the error box shows
    // and the device set-up is never sent.
    SetResponse(Control->ServerConfig(prefs->CCHostList, ProcessControl));
    if (!CheckResponse())
        return false;
    AddCommonFields();
    AddElement(QStringLiteral("TranCode"), QStringLiteral("SecureDeviceInit"));
    AddElement(QStringLiteral("TranType"), QStringLiteral("Setup"));
    AddElement(QStringLiteral("PadType"), prefs->CCPadType);
    WrapRequest(QStringLiteral("Admin"));
    return SendCommand();
}

bool TNETePay::Sale() {
    POSUtils::TCardTransData& card = POSUtils::CardTransData();
    AddCommonFields();
    AddElement(QStringLiteral("TranCode"), QStringLiteral("Sale"));
    AddElement(QStringLiteral("TranType"), QStringLiteral("Credit"));
    AddElement(QStringLiteral("InvoiceNo"), QString::number(card.InvoiceNo));
    AddElement(QStringLiteral("RefNo"), QString::number(card.InvoiceNo));
    AppendRaw(QStringLiteral("<Account>"));
    AddElement(QStringLiteral("AcctNo"), QStringLiteral("SecureDevice")); // the control reads the card
    AppendRaw(QStringLiteral("</Account>"));
    AppendRaw(QStringLiteral("<Amount>"));
    // Throws std::invalid_argument for a non-finite amount, before anything is sent;
    // ProcessCardPayment turns that into an error box.
    AddElement(QStringLiteral("Purchase"), ProcessCard::FixedAmountText(card.Amount));
    AppendRaw(QStringLiteral("</Amount>"));
    WrapRequest(QStringLiteral("Transaction"));
    if (!SendCommand())
        return false;
    // The card record is overwritten only after approval; a refusal leaves it as it was.
    card.AccountNumber = ResponseValue(QStringLiteral("AcctNo"));
    card.ExpDate = ResponseValue(QStringLiteral("ExpDate"));
    card.TransId = ResponseValue(QStringLiteral("RefNo"));
    return true;
}
