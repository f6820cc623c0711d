/*
 * Tests whether a number is an order state and names each state. isOrderState relies on the states
 * running without gaps from kOrderReceived (2) to kOrderShipped (7); an unknown state such as 9
 * prints as "9".
 */
#include "orders/orderstate.h"

namespace vk::server {

bool isOrderState(int state) {
    return state >= kOrderReceived && state <= kOrderShipped;
}

QString orderStateText(int state) {
    switch (state) {
    case kOrderReceived:
        return QStringLiteral("Alındı");
    case kOrderApproved:
        return QStringLiteral("Onaylandı");
    case kOrderSeen:
        return QStringLiteral("Görüldü");
    case kOrderPreparedInPart:
        return QStringLiteral("Parçalı Hazırlandı");
    case kOrderPrepared:
        return QStringLiteral("Hazırlandı");
    case kOrderShipped:
        return QStringLiteral("Sevk Edildi");
    default:
        return QString::number(state);
    }
}

} // namespace vk::server
