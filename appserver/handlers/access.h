#pragma once

// Who is calling, for which dealer they may act, and on which terms that dealer buys.

#include "core/usertype.h"

#include "pricing/pricing.h"

#include <QString>

class TSonucBilgisi;

namespace vk::server {

class Sql;
class Store;

// The user of the calling workstation, acting for one dealer.
struct Caller {
    int user = 0;          // kullanici.sirano
    int type = 0;          // 1, 2 representatives; 3, 4 dealers' users
    int discountClass = 0; // the dealer's cari.iskonto_sinifi

    bool representative() const { return vk::UserType(type).isRepresentative(); }
    bool seesCampaigns() const { return vk::UserType(type).seesCampaigns(); }
};

// The active user of the workstation the login record names, when it may act for carino:
// representatives for any active dealer, dealers' users only for their own. Anything else raises
// vk::Error("Bu işlem için yetkiniz yok").
Caller callerActingFor(Store& store, const TSonucBilgisi* record, int carino);
// The same for the workstation of a login record.
Caller callerActingFor(Store& store, const QString& workstation, int carino);

// An active article with the terms the caller's dealer buys it on.
inline Article articleFor(Store& store, int stokno, const Caller& caller) {
    return articleFor(store, stokno, caller.discountClass, caller.seesCampaigns());
}

// The terms of a basket line: a price and rates a representative set by hand stay; any other line
// is priced on what its dealer pays for the article today, with the campaigns seen by the one who
// put it in.
// A statement reads them with lineTermsColumns() in its select list, over
// "sepet b JOIN stok s ON s.stokno = b.stokno JOIN cari ca ON ca.carino = b.carino" followed by
// lineTermsJoins().
QString lineTermsColumns();
QString lineTermsJoins();
struct LineTerms {
    ArticleTerms today;  // what the dealer pays for the article today
    ArticleTerms stored; // what the line was given
    bool byHand = false; // a representative set the stored price and rates by hand

    const ArticleTerms& terms() const { return byHand ? stored : today; }
};
// The terms of the line a statement is on, read from its column `at` on.
LineTerms lineTerms(const Sql& row, int at);

} // namespace vk::server
