// A dealer's open order balances: the order lines not yet delivered in full, and the three
// changes of one: its open balance cancelled, set to a new quantity, or repriced. A change names
// the line by its number (siparissirano) and carries the login record; the server checks who may
// change it and does every change in one transaction.

#include "handlers/access.h"
#include "handlers/handlers.h"
#include "handlers/orderlines.h"

#include "core/gateway/baglantiu.h"
#include "core/numberformat.h"
#include "dispatcher.h"
#include "store/store.h"

#include <QLocale>

#include <cmath>

namespace vk::server {

namespace {

constexpr double kMaxBalance = 1000;

[[noreturn]] void refuse(const QString& text) {
    throw vk::Error(text);
}

QString pieces(double n) {
    return QLocale(QLocale::Turkish).toString(n, 'g', 15);
}

// The open balances of the dealer, oldest order first. When the session knows the caller's
// workstation, a dealer it may not act for is refused.
void bakiyelerVer2(Call& c) {
    const int carino = c.get(arg::BakiyelerVer2::carino);
    if (!c.sessionWorkstation().isEmpty())
        callerActingFor(c.store(), c.sessionWorkstation(), carino);
    c.setResult(orderLines(c.store(), carino,
                           QStringLiteral("l.miktar - l.teslimedilen - l.iptal > 0"),
                           QStringLiteral("o.tarih, o.idno, l.stokhar_no"), {}));
}

// The order line a change names, as it stands inside the change's transaction.
struct BalanceLine {
    int stokhar = 0;
    int stokno = 0;
    int carino = 0;
    double miktar = 0;
    double teslim = 0;
    double open = 0; // ordered, less delivered and cancelled
    Caller caller;
};

// The line, checked against what the client showed and against who calls: the caller acts for
// the line's dealer (the one the login record is for), and the line still has an open balance.
BalanceLine balanceLine(Call& c, const TSonucBilgisi* k, int stokhar, int stokno, int sepetsirano) {
    Sql q(c.store(),
          QStringLiteral("SELECT l.stokno, o.carino, l.miktar, l.teslimedilen, l.iptal,"
                         " l.sepet_sirano FROM siparis_satir l JOIN siparis o ON o.idno = l.idno"
                         " WHERE l.stokhar_no = ?"),
          {stokhar});
    q.exec();
    if (!q.next())
        refuse(QStringLiteral("Sipariş satırı bulunamadı; başka bir oturumda silinmiş olabilir."));
    BalanceLine l;
    l.stokhar = stokhar;
    l.stokno = q.value(0).toInt();
    l.carino = q.value(1).toInt();
    l.miktar = q.value(2).toDouble();
    l.teslim = q.value(3).toDouble();
    l.open = l.miktar - l.teslim - q.value(4).toDouble();
    l.caller = callerActingFor(c.store(), k, l.carino);
    if (k->CARINO() != l.carino)
        refuse(QStringLiteral("Sipariş satırı seçili cariye ait değil."));
    if ((stokno != 0 && stokno != l.stokno) ||
        (sepetsirano != 0 && sepetsirano != q.value(5).toInt()))
        refuse(QStringLiteral("Sipariş satırı başka bir ürüne ait; bakiyeleri yeniden açın."));
    if (!(l.open > 0))
        refuse(QStringLiteral("Bu sipariş satırının açık bakiyesi kalmamış; başka bir oturumda"
                              " silinmiş ya da teslim edilmiş olabilir."));
    return l;
}

// What dealers await of the article follows the line's open balance.
void adjustAwaited(Store& store, int stokno, double change) {
    Sql(store,
        QStringLiteral("UPDATE stok SET alinansiparis = MAX(alinansiparis + ?, 0)"
                       " WHERE stokno = ?"),
        {change, stokno})
        .exec();
}

// The open balance is cancelled: what was delivered stays, the rest will not come.
void bakiyeDuzenle(Call& c) {
    namespace p = arg::BakiyeDuzenle;
    c.store().write([&] {
        const BalanceLine l = balanceLine(c, c.get(p::k), c.get(p::siparissirano), c.get(p::stokno),
                                          c.get(p::sepetsirano));
        Sql(c.store(),
            QStringLiteral("UPDATE siparis_satir SET iptal = miktar - teslimedilen"
                           " WHERE stokhar_no = ?"),
            {l.stokhar})
            .exec();
        adjustAwaited(c.store(), l.stokno, -l.open);
    });
    c.setResult(qint64(1));
}

// The open balance becomes Bakiye pieces: less is cancelled; more raises the ordered quantity.
void bakiyeDegistir(Call& c) {
    namespace p = arg::BakiyeDegistir;
    const double bakiye = c.get(p::Bakiye);
    if (!(bakiye >= 1 && bakiye <= kMaxBalance) || bakiye != std::trunc(bakiye))
        refuse(QStringLiteral("Yeni bakiye 1 ile 1000 arasında tam sayı olmalı: %1 olamaz")
                   .arg(pieces(bakiye)));
    c.store().write([&] {
        const BalanceLine l = balanceLine(c, c.get(p::k), c.get(p::siparissirano), c.get(p::stokno),
                                          c.get(p::sepetsirano));
        const double miktar = std::max(l.miktar, l.teslim + bakiye);
        Sql(c.store(),
            QStringLiteral("UPDATE siparis_satir SET miktar = ?, iptal = ? - teslimedilen - ?"
                           " WHERE stokhar_no = ?"),
            {miktar, miktar, bakiye, l.stokhar})
            .exec();
        adjustAwaited(c.store(), l.stokno, bakiye - l.open);
    });
    c.setResult(qint64(1));
}

// The line's unit price and first discount rate, set by a type-2 representative.
void bakiyeFiyatDegistir(Call& c) {
    namespace p = arg::BakiyeFiyatDegistir;
    const double fiyat = c.get(p::fiyat);
    const double ind = c.get(p::ind);
    if (!(fiyat >= 0) || !std::isfinite(fiyat))
        refuse(QStringLiteral("Fiyat 0'dan küçük olamaz"));
    if (!(ind >= 0 && ind <= 100))
        refuse(QStringLiteral("İndirim oranı 0 ile 100 arasında olmalı"));
    c.store().write([&] {
        const BalanceLine l = balanceLine(c, c.get(p::k), c.get(p::siparissirano), c.get(p::stokno),
                                          c.get(p::sepetsirano));
        if (!UserType(l.caller.type).repricesBalances())
            refuse(QStringLiteral("Bakiye fiyatını yalnızca yönetici değiştirebilir."));
        Sql(c.store(),
            QStringLiteral("UPDATE siparis_satir SET birimfiyat = ?, ind1 = ?"
                           " WHERE stokhar_no = ?"),
            {IkiHaneYuvarla(fiyat), IkiHaneYuvarla(ind), l.stokhar})
            .exec();
    });
    c.setResult(qint64(1));
}

} // namespace

void registerBalanceHandlers(Dispatcher& d) {
    d.add(MethodId::BakiyelerVer2, bakiyelerVer2);
    d.add(MethodId::BakiyeDuzenle, bakiyeDuzenle);
    d.add(MethodId::BakiyeDegistir, bakiyeDegistir);
    d.add(MethodId::BakiyeFiyatDegistir, bakiyeFiyatDegistir);
}

} // namespace vk::server
