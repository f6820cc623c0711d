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
    int user = 0;             // kullanici.sirano
    int type = 0;             // 1, 2 representatives; 3, 4 dealers' users
    int discountClass = 0;    // the dealer's cari.iskonto_sinifi
    int ownDealer = 0;        // a dealer's user's own carino
    int representativeNo = 0; // a representative's satici_no

    bool representative() const { return vk::UserType(type).isRepresentative(); }
    bool seesCampaigns() const { return vk::UserType(type).seesCampaigns(); }
};

// What a type-1 representative is told when he would act for another representative's dealer.
inline const QString kNotYourDealer =
    QStringLiteral("Bu cari size bağlı değil; bu işlem için yetkiniz yok");

// The active user of the workstation the login record names, when it may act for carino:
// type 2 for any active dealer, type 1 for the active dealers assigned to him (kNotYourDealer
// otherwise), dealers' users only for their own. Anything else raises
// vk::Error("Bu işlem için yetkiniz yok").
Caller callerActingFor(Store& store, const TSonucBilgisi* record, int carino);
// The same for the workstation of a login record.
Caller callerActingFor(Store& store, const QString& workstation, int carino);

// The active user of a workstation, whoever he may act for; refused as above when there is none.
Caller callingUser(Store& store, const QString& workstation);
Caller callingUser(Store& store, const TSonucBilgisi* record);
// The same, refused unless the user is a representative (type 1 or 2).
Caller callingRepresentative(Store& store, const TSonucBilgisi* record);
// The condition on the dealer table under alias that keeps the dealers a representative sees:
// active ones, and for type 1 only his own.
QString dealersOfSql(const Caller& caller, const QString& alias);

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
