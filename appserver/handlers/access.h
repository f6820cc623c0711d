#pragma once

// Who is calling, for which dealer they may act, and on which terms that dealer buys.

#include "pricing/pricing.h"

#include <QString>

class TSonucBilgisi;

namespace vk::server {

class Store;

// The user of the calling workstation, acting for one dealer.
struct Caller {
    int user = 0;          // kullanici.sirano
    int type = 0;          // 1, 2 representatives; 3, 4 dealers' users
    int discountClass = 0; // the dealer's cari.iskonto_sinifi

    bool representative() const { return type == 1 || type == 2; }
    bool seesCampaigns() const { return type != 4; }
};

// The active user of the workstation the login record names, when it may act for carino:
// representatives for any active dealer, dealers' users only for their own. Anything else raises
// vk::Error("Bu işlem için yetkiniz yok").
Caller callerActingFor(Store& store, const TSonucBilgisi* record, int carino);

// An active article with the terms the caller's dealer buys it on.
inline Article articleFor(Store& store, int stokno, const Caller& caller) {
    return articleFor(store, stokno, caller.discountClass, caller.seesCampaigns());
}

} // namespace vk::server
