/*
 * Turns a workstation id into the calling user and checks which dealer that user may act for,
 * refusing with one fixed vk::Error otherwise. callerActingFor builds on callingUser and adds the
 * dealer's discount class, which pricing needs. The file also supplies the SQL pieces that
 * handlers splice into statements to read a basket line's terms, and lineTerms, which decodes
 * those columns by position.
 */
#include "handlers/access.h"

#include "core/errors.h"
#include "core/gateway/baglantiu.h"
#include "store/store.h"

namespace vk::server {

namespace {

[[noreturn]] void refuse() {
    throw vk::Error(QStringLiteral("Bu işlem için yetkiniz yok"));
}

} // namespace

Caller callingUser(Store& store, const QString& workstation) {
    // Only an active user bound to the workstation counts. A missing dealer or representative
    // number reads as 0, and discountClass stays 0 until callerActingFor sets it.
    Sql user(
        store,
        QStringLiteral("SELECT k.sirano, k.tip, COALESCE(k.carino, 0), COALESCE(k.satici_no, 0)"
                       " FROM bilgisayar b"
                       " JOIN kullanici k ON k.sirano = b.kullanici_sirano"
                       " WHERE b.bilgisayarid = ? AND k.aktif = 1"),
        {workstation});
    user.exec();
    if (!user.next())
        refuse();
    Caller c;
    c.user = user.value(0).toInt();
    c.type = user.value(1).toInt();
    c.ownDealer = user.value(2).toInt();
    c.representativeNo = user.value(3).toInt();
    return c;
}

Caller callingUser(Store& store, const TSonucBilgisi* record) {
    // A null login record is refused like an unknown workstation, before its BILGISAYARID is read.
    if (!record)
        refuse();
    return callingUser(store, record->BILGISAYARID());
}

Caller callingRepresentative(Store& store, const TSonucBilgisi* record) {
    const Caller c = callingUser(store, record);
    if (!c.representative())
        refuse();
    return c;
}

QString dealersOfSql(const Caller& caller, const QString& alias) {
    // Type 1 is narrowed to dealers whose satici_no is his own number, written into the text as an
    // integer; every other type sees all active dealers.
    if (caller.type == 1)
        return alias + QStringLiteral(".aktif = 1 AND ") + alias +
               QStringLiteral(".satici_no = %1").arg(caller.representativeNo);
    return alias + QStringLiteral(".aktif = 1");
}

Caller callerActingFor(Store& store, const TSonucBilgisi* record, int carino) {
    if (!record)
        refuse();
    return callerActingFor(store, record->BILGISAYARID(), carino);
}

Caller callerActingFor(Store& store, const QString& workstation, int carino) {
    Caller c = callingUser(store, workstation);
    // A dealer's user passes only for his own carino. Representatives go on to the dealer checks,
    // where an unknown or inactive dealer is refused.
    if (!c.representative() && c.ownDealer != carino)
        refuse();
    Sql dealer(store,
               QStringLiteral("SELECT iskonto_sinifi, COALESCE(satici_no, 0) FROM cari"
                              " WHERE carino = ? AND aktif = 1"),
               {carino});
    dealer.exec();
    if (!dealer.next())
        refuse();
    // A type-1 representative acts only for the dealers assigned to him.
    if (c.type == 1 && dealer.value(1).toInt() != c.representativeNo)
        throw vk::Error(kNotYourDealer);
    c.discountClass = dealer.value(0).toInt();
    return c;
}

QString lineTermsColumns() {
    return QStringLiteral("b.elle_fiyat, b.ilkfiyat, b.birimfiyat, b.ind1, b.ind2, b.ind3, b.ind4,"
                          " s.listefiyat, s.kampfiyat, s.kampanya, COALESCE(si.ind1, ig.ind1, 0),"
                          " COALESCE(si.ind2, ig.ind2, 0), COALESCE(si.ind3, ig.ind3, 0),"
                          " COALESCE(si.ind4, ig.ind4, 0), b.kampanya_gorur");
}

QString lineTermsJoins() {
    return QStringLiteral(
        " LEFT JOIN stok_iskonto si ON si.stokno = s.stokno AND si.sinif = ca.iskonto_sinifi"
        " LEFT JOIN iskonto_grup ig ON ig.anagrup = s.anagrup AND ig.sinif = ca.iskonto_sinifi");
}

// Offsets follow lineTermsColumns: 1 and 2 are the stored list and unit price, 3 to 6 the stored
// rates, 7 to 9 today's list price, campaign price and flag, 10 to 13 the class rates (article
// first, then main group, else 0), and 14 the campaign-visibility flag.
LineTerms lineTerms(const Sql& row, int at) {
    auto real = [&](int i) { return row.value(at + i).toDouble(); };
    LineTerms t;
    t.byHand = row.value(at).toInt() != 0;
    t.stored = handSetTerms(real(1), real(2), {real(3), real(4), real(5), real(6)});
    t.today =
        articleTerms(real(7), real(8), row.value(at + 9).toInt(),
                     {real(10), real(11), real(12), real(13)}, row.value(at + 14).toInt() != 0);
    return t;
}

} // namespace vk::server
