// What the distributor publishes for every dealer: the new articles, the articles in a campaign
// (each priced as the dealer buys it) and the announcements.

#include "handlers/access.h"
#include "handlers/handlers.h"
#include "handlers/stockrows.h"

#include "core/gateway/mobilstokunit.h"
#include "dispatcher.h"
#include "store/store.h"

namespace vk::server {

namespace {

// Announcements are the opening screens of this kind; the others are the opening adverts.
constexpr int kAnnouncement = 2;

// The articles of a condition on stok s, with the columns of a stock search row.
QString publishedStatement(const QString& condition) {
    return QString::fromLatin1(kStockColumnsSelect) +
           QStringLiteral(" FROM stok s"
                          " LEFT JOIN stok_iskonto si ON si.stokno = s.stokno AND si.sinif = ?"
                          " LEFT JOIN iskonto_grup ig ON ig.anagrup = s.anagrup AND ig.sinif = ?"
                          " WHERE s.aktif = 1 AND ") +
           condition + QStringLiteral(" ORDER BY s.barkod, s.stokno");
}

// The caller for a dealer. A session that named its workstation is its user, who must be one
// that may act for the dealer; one that named none is served as a user of the type it says
// (a dealer's user when it says none), on the dealer's discount class.
Caller listCaller(Call& c, int carino, int type) {
    if (!c.sessionWorkstation().isEmpty())
        return callerActingFor(c.store(), c.sessionWorkstation(), carino);
    Caller caller;
    caller.type = type >= 1 && type <= 4 ? type : 3;
    Sql dealer(c.store(),
               QStringLiteral("SELECT iskonto_sinifi FROM cari WHERE carino = ? AND aktif = 1"),
               {carino});
    dealer.exec();
    if (!dealer.next())
        throw vk::Error(QStringLiteral("Cari bulunamadı"));
    caller.discountClass = dealer.value(0).toInt();
    return caller;
}

void yenilerVer2(Call& c) {
    const Caller caller = listCaller(c, c.get(arg::YenilerVer2::carino), 0);
    StockRows rows(caller.discountClass, caller.seesCampaigns());
    c.store().forEachRow(publishedStatement(QStringLiteral("s.yeni > 0")),
                         {caller.discountClass, caller.discountClass},
                         [&](const Row& row) { rows.add(row); });
    c.setResult(rows.finish());
}

// The articles the dealer buys on a campaign today: FIYAT is the campaign's price and ESKIFIYAT
// the list price. A user who sees no campaigns gets none.
void kampanyaliVer2(Call& c) {
    const Caller caller =
        listCaller(c, c.get(arg::KampanyaliVer2::cario), c.get(arg::KampanyaliVer2::satici));
    StockRows rows(caller.discountClass, caller.seesCampaigns(), true);
    if (caller.seesCampaigns())
        c.store().forEachRow(publishedStatement(QStringLiteral("s.kampanya > 0")),
                             {caller.discountClass, caller.discountClass}, [&](const Row& row) {
                                 const ArticleTerms terms = rows.termsOf(row);
                                 if (terms.campaign > 0)
                                     rows.add(row, terms);
                             });
    c.setResult(rows.finish());
}

// The active announcements in their order, each picture as hexadecimal text.
void acilisEkranlarVer2(Call& c) {
    Sql q(c.store(),
          QStringLiteral("SELECT sirano, resim, baslik, arama FROM reklam"
                         " WHERE tur = ? AND aktif = 1 ORDER BY sira, sirano"),
          {kAnnouncement});
    q.exec();
    QList<TAcilisEkran> screens;
    while (q.next()) {
        TAcilisEkran screen;
        screen.setSiraNo(q.value(0).toInt());
        screen.setResim(QString::fromLatin1(q.value(1).toByteArray().toHex().toUpper()));
        screen.setBaslik(q.value(2).toString());
        screen.setArama(q.value(3).toString());
        screens.append(screen);
    }
    auto list = std::make_unique<TAcilisEkranlariki>();
    list->setEkranlar(screens);
    c.setResult(RecordPtr(std::move(list)));
}

} // namespace

void registerPublishedListHandlers(Dispatcher& d) {
    d.add(MethodId::YenilerVer2, yenilerVer2);
    d.add(MethodId::KampanyaliVer2, kampanyaliVer2);
    d.add(MethodId::AcilisEkranlarVer2, acilisEkranlarVer2);
}

} // namespace vk::server
