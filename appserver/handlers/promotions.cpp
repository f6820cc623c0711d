// What the distributor publishes around the lists: the scrolling text, the three banners, the
// opening adverts one by one, and the counters on the client's tabs.

#include "handlers/access.h"
#include "handlers/handlers.h"

#include "core/banner.h"
#include "core/errors.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/mobilstokunit.h"
#include "dispatcher.h"
#include "store/store.h"

namespace vk::server {

namespace {

// Where a banner stands (banner.konum).
enum class BannerPlace { Header = 1, TopStrip = 2, BottomTicker = 3 };

// KayanYaziGetir: the scrolling text as the distributor wrote it (simple HTML); empty when none.
void kayanYaziGetir(Call& c) {
    Sql q(c.store(), QStringLiteral("SELECT deger FROM ayar WHERE anahtar = 'kayan_yazi'"));
    c.setResult(q.exec().scalar().toString());
}

// The active banner of a place, newest first; no bytes when there is none. A banner above the
// size the client takes is refused rather than sent, so the client keeps the one it shows.
QByteArray activeBanner(Store& store, BannerPlace place) {
    Sql q(store,
          QStringLiteral("SELECT resim FROM banner WHERE konum = ? AND aktif = 1"
                         " ORDER BY id DESC LIMIT 1"),
          {int(place)});
    const QByteArray bytes = q.exec().scalar().toByteArray();
    if (bytes.size() > vk::kMaxBannerBytes)
        throw vk::Error(QStringLiteral("Banner resmi çok büyük (%1 bayt); en çok %2 bayt olabilir")
                            .arg(bytes.size())
                            .arg(vk::kMaxBannerBytes));
    return bytes;
}

template <class SizeArg> void sendBanner(Call& c, BannerPlace place, SizeArg size) {
    const QByteArray bytes = activeBanner(c.store(), place);
    c.setOut(size, qint64(bytes.size()));
    c.setResult(bytes);
}

const QString kActiveAdverts = QStringLiteral("FROM reklam WHERE tur = 1 AND aktif = 1");

int advertCount(Store& store) {
    Sql q(store, QStringLiteral("SELECT COUNT(*) ") + kActiveAdverts);
    return q.exec().scalar().toInt();
}

// AcilisREklamVer: the active opening advert at position sira (from 0) in the distributor's
// order, its picture as hexadecimal text.
void acilisReklamVer(Call& c) {
    const int sira = c.get(arg::AcilisREklamVer::sira);
    if (sira < 0 || sira >= advertCount(c.store()))
        throw vk::Error(QStringLiteral("%1. açılış reklamı yok").arg(sira + 1));
    Sql q(c.store(),
          QStringLiteral("SELECT sirano, resim, baslik, arama ") + kActiveAdverts +
              QStringLiteral(" ORDER BY sira, sirano LIMIT 1 OFFSET ?"),
          {sira});
    q.exec();
    if (!q.next())
        throw vk::Error(QStringLiteral("%1. açılış reklamı yok").arg(sira + 1));
    auto r = std::make_unique<TAcilisEkran>();
    r->setSiraNo(q.value(0).toInt());
    r->setResim(QString::fromLatin1(q.value(1).toByteArray().toHex().toUpper()));
    r->setBaslik(q.value(2).toString());
    r->setArama(q.value(3).toString());
    c.setResult(RecordPtr(std::move(r)));
}

// BalonGetir: one row of the tab counters for the dealer the login record acts for: basket
// lines, new articles, campaign articles (none for a user who does not see campaigns), active
// announcements (the client does not show it), and the open order balance lines (a Double on
// the wire, read as such).
void balonGetir(Call& c) {
    const TSonucBilgisi* bil = c.get(arg::BalonGetir::bil);
    const Caller caller = callerActingFor(c.store(), bil, bil ? bil->CARINO() : 0);
    const int carino = bil->CARINO();
    auto count = [&](const QString& sql, std::initializer_list<QVariant> values = {}) {
        Sql q(c.store(), sql, values);
        return q.exec().scalar().toLongLong();
    };
    auto table = std::make_shared<TableData>();
    table->fields = {FieldDef::make(QStringLiteral("SEPET"), FieldType::Integer),
                     FieldDef::make(QStringLiteral("YENISTOK"), FieldType::Integer),
                     FieldDef::make(QStringLiteral("KAMPANYALI"), FieldType::Integer),
                     FieldDef::make(QStringLiteral("DUYURU"), FieldType::Integer),
                     FieldDef::make(QStringLiteral("BAKIYE"), FieldType::Float)};
    table->columns.resize(5);
    table->columns[0].append(
        int(count(QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = ?"), {carino})));
    table->columns[1].append(
        int(count(QStringLiteral("SELECT COUNT(*) FROM stok WHERE aktif = 1 AND yeni > 0"))));
    table->columns[2].append(
        caller.seesCampaigns() ? int(count(QStringLiteral(
                                     "SELECT COUNT(*) FROM stok WHERE aktif = 1 AND kampanya > 0")))
                               : 0);
    table->columns[3].append(
        int(count(QStringLiteral("SELECT COUNT(*) FROM reklam WHERE tur = 2 AND aktif = 1"))));
    table->columns[4].append(
        double(count(QStringLiteral("SELECT COUNT(*) FROM siparis_satir l JOIN siparis o"
                                    " ON o.idno = l.idno WHERE o.carino = ?"
                                    " AND l.miktar - l.teslimedilen - l.iptal > 0"),
                     {carino})));
    table->rowCount = 1;
    c.setResult(table);
}

} // namespace

void registerPromotionHandlers(Dispatcher& d) {
    d.add(MethodId::KayanYaziGetir, kayanYaziGetir);
    d.add(MethodId::BannerResimVer,
          [](Call& c) { sendBanner(c, BannerPlace::Header, arg::BannerResimVer::size); });
    d.add(MethodId::BannerResimVer2,
          [](Call& c) { sendBanner(c, BannerPlace::TopStrip, arg::BannerResimVer2::size); });
    d.add(MethodId::BannerResimVer3,
          [](Call& c) { sendBanner(c, BannerPlace::BottomTicker, arg::BannerResimVer3::size); });
    d.add(MethodId::AcilisReklamAdet, [](Call& c) { c.setResult(qint64(advertCount(c.store()))); });
    d.add(MethodId::AcilisREklamVer, acilisReklamVer);
    d.add(MethodId::BalonGetir, balonGetir);
}

} // namespace vk::server
