#pragma once
// The card-terminal gateway control: a component that talks to the payment server and drives the
// card reader or PIN pad itself. The program needs two of its operations, both text in, reply XML
// out; the reply carries CmdStatus, TextResponse and, for a sale, AcctNo, ExpDate and RefNo.
//
// Linux has no such control: the default answers every call with an error reply saying that it is
// not available on this system. Tests install a FakeCardGateway through SetCardGatewayFactory.

#include <QString>

#include <functional>
#include <memory>

class CardGatewayControl {
public:
    virtual ~CardGatewayControl() = default;
    // Points the control at the payment servers (hostList: host names or addresses).
    virtual QString ServerConfig(const QString& hostList, int processControl) = 0;
    // Runs one command (an XML "TStream" document) and returns the reply document.
    virtual QString ProcessTransaction(const QString& command, int processControl, const QString& password,
                                       const QString& userTrace) = 0;
};

// Answers every call with CmdStatus "Error" and a TextResponse saying the control is not available.
class UnavailableCardGateway final : public CardGatewayControl {
public:
    QString ServerConfig(const QString& hostList, int processControl) override;
    QString ProcessTransaction(const QString& command, int processControl, const QString& password,
                               const QString& userTrace) override;
    static QString Reply();
};

using CardGatewayFactory = std::function<std::unique_ptr<CardGatewayControl>()>;

// A new control from the installed factory (the unavailable one until another is installed).
std::unique_ptr<CardGatewayControl> CreateCardGatewayControl();
// Installs factory (nullptr: the default again) and returns the previous one.
CardGatewayFactory SetCardGatewayFactory(CardGatewayFactory factory);
