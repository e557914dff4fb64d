/*
 * Keeps the three print callbacks in one function-local static, created on first use. The setters
 * replace them, and the getters return references that stay empty until the application sets them.
 */
#include "backoffice/inventory/InventoryPrint.h"

namespace InventoryPrint {

namespace {
struct Installed {
    TransferSlipFn slip;
    PhysInvLayoutFn layout;
    PhysInvHtmlFn html;
};
// The object is built on first call, so setters and getters can run in any order.
Installed& installed() {
    static Installed i;
    return i;
}
} // namespace

void SetTransferSlipPrint(TransferSlipFn fn) { installed().slip = std::move(fn); }
void SetPhysInvPrint(PhysInvLayoutFn layout, PhysInvHtmlFn html) {
    installed().layout = std::move(layout);
    installed().html = std::move(html);
}

const TransferSlipFn& TransferSlipPrint() { return installed().slip; }
const PhysInvLayoutFn& PhysInvLayoutPrint() { return installed().layout; }
const PhysInvHtmlFn& PhysInvHtmlPrint() { return installed().html; }

} // namespace InventoryPrint
