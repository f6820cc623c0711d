#pragma once

// The states an order goes through at the distributor (siparis.durum) and their names, as the
// order lists and the order's footer show them.

#include <QString>

namespace vk::server {

enum OrderState : int {
    kOrderReceived = 2,
    kOrderApproved = 3,
    kOrderSeen = 4,
    kOrderPreparedInPart = 5,
    kOrderPrepared = 6,
    kOrderShipped = 7,
};

bool isOrderState(int state);
// "Alındı" to "Sevk Edildi"; a state this server does not know shows as its number.
QString orderStateText(int state);

} // namespace vk::server
