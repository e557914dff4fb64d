#pragma once
// Gateway 1: the card-terminal control, which reads the card itself. Every command is the common
// fields plus the command's own, wrapped in "TStream" and the command's element, and sent through the
// control; the reply is approved for CmdStatus "Approved" or "Success", otherwise an error box shows
// its TextResponse. SequenceNo counts every command sent for as long as the client lives.

#include "sales/cards/XmlTrans.h"

#include <memory>

class CardGatewayControl;

class TNETePay : public TXMLTrans {
public:
    // Creates the control (CreateCardGatewayControl).
    TNETePay();
    ~TNETePay();

    // Clears the request and adds MerchantID, TerminalID, OperatorID, SecureDevice, ComPort,
    // SequenceNo (eight digits) and TerminalName.
    void AddCommonFields();
    // '<?xml version="1.0"?>' + "<TStream><command>" + request + "</command></TStream>".
    void WrapRequest(const QString& command);
    // Sends the (wrapped) request, keeps the reply, counts SequenceNo up and checks the reply.
    bool SendCommand();
    bool CheckResponse();
    // Server configuration, then the secure device's set-up; true when both were approved.
    bool Initialize();
    // Charges CardTransData.Amount; when approved, the account number, expiry and reference number of
    // the reply go into CardTransData.
    bool Sale();

    int SequenceNo = 0;
    short ProcessControl = 1;
    std::unique_ptr<CardGatewayControl> Control;
};
