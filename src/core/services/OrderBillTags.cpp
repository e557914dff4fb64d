/*
 * Keeps the installed order-bill tag passes; until one is set, or after SetOrderBillTags(nullptr),
 * the null passes leave texts unchanged.
 */
#include "core/services/OrderBillTags.h"

namespace Services {

namespace {
NullOrderBillTags g_nullOrderBillTags;
IOrderBillTags* g_orderBillTags = &g_nullOrderBillTags;
} // namespace

IOrderBillTags& OrderBillTags() { return *g_orderBillTags; }

IOrderBillTags* SetOrderBillTags(IOrderBillTags* service) {
    IOrderBillTags* previous = g_orderBillTags;
    g_orderBillTags = service ? service : &g_nullOrderBillTags;
    return previous;
}

} // namespace Services
