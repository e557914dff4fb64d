/*
 * Looks up a line's net unit price in the list the totals filled.
 */
#include "sales/order/OrderModel.h"

double TOrderModel::NetPriceOf(int lineId) const {
    for (const TOrderItem& item : items_)
        if (item.LineId == lineId)
            return item.NetPrice;
    return 0;
}
