/*
 * Holds the process-wide gateway factory and the fallback control. The factory lives in one
 * function-local static made on first use; SetCardGatewayFactory swaps it, and
 * CreateCardGatewayControl calls it when set, otherwise returning an UnavailableCardGateway whose
 * every call gives the same error reply.
 */
#include "platform/cardgateway/CardGateway.h"

#include "core/text/HtmlEscape.h"
#include "core/text/Tr.h"

namespace {
namespace cardgateway_detail {

CardGatewayFactory& Slot() {
    static CardGatewayFactory factory;
    return factory;
}

} // namespace cardgateway_detail
} // namespace

QString UnavailableCardGateway::Reply() {
    const QString text = Tr(5346, QStringLiteral("The card terminal control is not available on this system."));
    // The message is escaped before it goes into the XML, so characters such as < or & cannot
    // break the document.
    return QStringLiteral("<?xml version=\"1.0\"?><RStream><CmdResponse><ResponseOrigin>Client</ResponseOrigin>"
                          "<CmdStatus>Error</CmdStatus><TextResponse>%1</TextResponse></CmdResponse></RStream>")
        .arg(HtmlEscape(text));
}

QString UnavailableCardGateway::ServerConfig(const QString&, int) { return Reply(); }

QString UnavailableCardGateway::ProcessTransaction(const QString&, int, const QString&, const QString&) {
    return Reply();
}

std::unique_ptr<CardGatewayControl> CreateCardGatewayControl() {
    const CardGatewayFactory& factory = cardgateway_detail::Slot();
    if (factory)
        return factory();
    return std::make_unique<UnavailableCardGateway>();
}

CardGatewayFactory SetCardGatewayFactory(CardGatewayFactory factory) {
    CardGatewayFactory previous = std::move(cardgateway_detail::Slot());
    cardgateway_detail::Slot() = std::move(factory);
    return previous;
}
