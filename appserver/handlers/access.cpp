#include "handlers/access.h"

#include "common/errors.h"
#include "server/baglantiu.h"
#include "store/store.h"

namespace vk::server {

namespace {

[[noreturn]] void refuse() {
    throw vk::Error(QStringLiteral("Bu işlem için yetkiniz yok"));
}

} // namespace

Caller callerActingFor(Store& store, const TSonucBilgisi* record, int carino) {
    if (!record)
        refuse();
    Sql user(store,
             QStringLiteral("SELECT k.sirano, k.tip, COALESCE(k.carino, 0)"
                            " FROM bilgisayar b"
                            " JOIN kullanici k ON k.sirano = b.kullanici_sirano"
                            " WHERE b.bilgisayarid = ? AND k.aktif = 1"),
             {record->BILGISAYARID()});
    user.exec();
    if (!user.next())
        refuse();
    Caller c;
    c.user = user.value(0).toInt();
    c.type = user.value(1).toInt();
    if (!c.representative() && user.value(2).toInt() != carino)
        refuse();
    Sql dealer(store,
               QStringLiteral("SELECT iskonto_sinifi FROM cari WHERE carino = ? AND aktif = 1"),
               {carino});
    const QVariant discountClass = dealer.exec().scalar();
    if (!discountClass.isValid())
        refuse();
    c.discountClass = discountClass.toInt();
    return c;
}

} // namespace vk::server
