/*
 * A test double for the card gateway. Factory hands out a closure that builds a fresh Control each
 * time it is called. Every Control shares the one FakeCardGateway through a shared_ptr, so the
 * script lives as long as the test or any control still holds it. Each call is appended to calls
 * with its arguments and answered by Next(). controlsMade and controlsFreed count construction and
 * destruction, so a test can check that every control was freed.
 */
#include "platform/cardgateway/FakeCardGateway.h"

namespace {
namespace fakecardgateway_detail {

class Control final : public CardGatewayControl {
public:
    explicit Control(std::shared_ptr<FakeCardGateway> script) : m_script(std::move(script)) {
        ++m_script->controlsMade;
    }
    ~Control() override { ++m_script->controlsFreed; }
    QString ServerConfig(const QString& hostList, int processControl) override {
        m_script->calls.append({FakeCardGateway::Call::ServerConfig, hostList, processControl, {}, {}});
        return m_script->Next();
    }
    QString ProcessTransaction(const QString& command, int processControl, const QString& password,
                               const QString& userTrace) override {
        m_script->calls.append(
            {FakeCardGateway::Call::ProcessTransaction, command, processControl, password, userTrace});
        return m_script->Next();
    }

private:
    std::shared_ptr<FakeCardGateway> m_script;
};

} // namespace fakecardgateway_detail
} // namespace

// self is captured by value, so each control made later keeps this script alive even after the
// test drops its own pointer.
CardGatewayFactory FakeCardGateway::Factory(std::shared_ptr<FakeCardGateway> self) {
    return [self]() -> std::unique_ptr<CardGatewayControl> {
        return std::make_unique<fakecardgateway_detail::Control>(self);
    };
}

QString FakeCardGateway::Reply(const QString& cmdStatus, const QString& textResponse, const QString& extra) {
    // The three-argument arg() fills %1 to %3 in a single pass, so a status or text that itself
    // contains "%2" is not substituted again. The values are inserted as given.
    return QStringLiteral("<?xml version=\"1.0\"?><RStream><CmdResponse><CmdStatus>%1</CmdStatus>"
                          "<TextResponse>%2</TextResponse></CmdResponse>%3</RStream>")
        .arg(cmdStatus, textResponse, extra);
}

// Replies are consumed front to back. An empty list is not an error: every later call gets
// defaultReply.
QString FakeCardGateway::Next() { return replies.isEmpty() ? defaultReply : replies.takeFirst(); }
