// What happened to a dealer's orders: the orders with their amounts and state, one order's lines
// and footer, and the order lines of all orders or of one article, with what was delivered and
// what is still open. The calls name the dealer, not the caller: when the session knows the
// caller's workstation, a dealer it may not act for is refused, and an order of another dealer
// gives nothing.

#include "handlers/access.h"
#include "handlers/handlers.h"
#include "handlers/orderlines.h"

#include "orders/orderstate.h"

#include "core/discount.h"
#include "core/gateway/baglantiu.h"
#include "core/numberformat.h"
#include "dispatcher.h"
#include "store/store.h"
#include "store/tablereply.h"

#include <QDateTime>

#include <algorithm>
#include <map>

namespace vk::server {

namespace {

// The calls carry no login record: the session's workstation, when it is known, must be one
// that may act for the dealer.
void checkDealer(Call& c, int carino) {
    // With no workstation in the session, no check is made. Otherwise callerActingFor refuses by
    // throwing, and its returned caller is not needed here.
    if (!c.sessionWorkstation().isEmpty())
        callerActingFor(c.store(), c.sessionWorkstation(), carino);
}

// Turns a refusal from checkDealer into false for callers that must answer with an empty result
// instead of an error. StoreError is rethrown in its own handler before the vk::Error handler, so
// a storage failure still propagates instead of reading as a refusal.
bool mayActFor(Call& c, int carino) {
    try {
        checkDealer(c, carino);
        return true;
    } catch (const StoreError&) {
        throw;
    } catch (const vk::Error&) {
        return false;
    }
}

// An order's stamp "yyyy-MM-dd HH:mm:ss" as the lists carry times (wall-clock, kept in UTC).
QDateTime stampOf(const QString& text) {
    // The first ten characters are read as the date and everything after position 10 as the time.
    // The result is labelled UTC as it stands, with no conversion from local time.
    return QDateTime(QDate::fromString(text.left(10), Qt::ISODate),
                     QTime::fromString(text.mid(11), Qt::ISODate), Qt::UTC);
}

using Column = TableReply::Column;

// A line's amounts as the basket computes them from its quantity, price, VAT and rates.
LineAmounts amountsOf(double miktar, double price, double kdv, const Rates& r) {
    // The four discount rates of r are passed to basketLineAmounts in order, so a line's amounts
    // here match what the basket computed for it.
    return basketLineAmounts(miktar, price, kdv, r[0], r[1], r[2], r[3]);
}

// The order list's fields. oncekiSiparisler adds each row's eighteen values in exactly this order,
// so a field added here needs its value at the same place in addRow.
constexpr Column kOrderColumns[] = {
    {"CARINO", FieldType::Integer},     {"IDNO", FieldType::Integer},
    {"TARIH", FieldType::DateTime},     {"KUR", FieldType::String},
    {"KURTL", FieldType::Float},        {"VERENIDNO", FieldType::Integer},
    {"KARGO", FieldType::String},       {"TESLIM", FieldType::String},
    {"VEREN", FieldType::String},       {"CARIKOD", FieldType::String},
    {"CARIADI", FieldType::String},     {"VERGI", FieldType::Float},
    {"NETTUTAR", FieldType::Float},     {"TUTAR", FieldType::Float},
    {"DURUM", FieldType::String},       {"KARGOADI", FieldType::String},
    {"VERENINNOTU", FieldType::String}, {"ALANNOTU", FieldType::String},
};

// The dealer's orders, newest first. NETTUTAR and VERGI are the sums of the lines' net amounts
// and VAT, rounded after every addition as the basket sums them; TUTAR is what the order costs
// with its VAT.
void oncekiSiparisler(Call& c) {
    const int carino = c.get(arg::OncekiSiparisler::carino);
    // The dealer check runs before any query, so a refused dealer gets an error and no data.
    checkDealer(c, carino);
    struct Sums {
        double net = 0;
        double vat = 0;
    };
    // Per-order sums keyed by idno, filled in a first pass over all of the dealer's order lines.
    std::map<qint64, Sums> sums;
    // Lines come sorted by order and stokhar_no, so each order's running, rounded sum always adds
    // its lines in the same sequence and gives the same result every time.
    c.store().forEachRow(
        QStringLiteral("SELECT l.idno, l.miktar, l.birimfiyat, l.kdv, l.ind1, l.ind2, l.ind3,"
                       " l.ind4 FROM siparis_satir l JOIN siparis o ON o.idno = l.idno"
                       " WHERE o.carino = ? ORDER BY l.idno, l.stokhar_no"),
        {carino}, [&](const Row& r) {
            const LineAmounts a = amountsOf(r.real(1), r.real(2), r.real(3),
                                            {r.real(4), r.real(5), r.real(6), r.real(7)});
            // operator[] creates a zero Sums the first time an order number appears, and later
            // lines of that order add to it.
            Sums& s = sums[r.integer(0)];
            s.net = IkiHaneYuvarla(s.net + a.netTutar);
            s.vat = IkiHaneYuvarla(s.vat + a.vergiTutari);
        });

    TableReply reply(kOrderColumns);
    // Second pass over the orders themselves, joined with their dealer and with the names of cargo
    // type, delivery kind, ordering user and cargo firm. Missing names become empty strings.
    Sql q(c.store(),
          QStringLiteral("SELECT o.carino, o.idno, o.tarih, o.kur, o.kurtl,"
                         " COALESCE(o.veren_sirano, 0), COALESCE(kt.adi, ''), COALESCE(ts.adi, ''),"
                         " COALESCE(k.adi, ''), ca.carikod, ca.cariadi, o.durum,"
                         " COALESCE(kf.adi, ''), o.aciklama, o.alan_notu"
                         " FROM siparis o JOIN cari ca ON ca.carino = o.carino"
                         " LEFT JOIN kargo_turu kt ON kt.id = o.kargo_turu_id"
                         " LEFT JOIN teslim_sekli ts ON ts.id = o.teslim_id"
                         " LEFT JOIN kullanici k ON k.sirano = o.veren_sirano"
                         " LEFT JOIN kargo_firma kf ON kf.sirano = o.kargo_firma_id"
                         " WHERE o.carino = ? ORDER BY o.tarih DESC, o.idno DESC"),
          {carino});
    q.exec();
    while (q.next()) {
        // An order with no lines has no entry yet. operator[] then inserts zeros, so that order
        // shows 0 amounts.
        const Sums s = sums[q.value(1).toLongLong()];
        // TUTAR is net plus VAT, rounded once more: net 100.00 with VAT 18.00 gives 118.00. The
        // values follow kOrderColumns one for one.
        reply.addRow({q.value(0).toInt(), q.value(1).toInt(), stampOf(q.value(2).toString()),
                      q.value(3).toString(), q.value(4).toDouble(), q.value(5).toInt(),
                      q.value(6).toString(), q.value(7).toString(), q.value(8).toString(),
                      q.value(9).toString(), q.value(10).toString(), s.vat, s.net,
                      IkiHaneYuvarla(s.net + s.vat), orderStateText(q.value(11).toInt()),
                      q.value(12).toString(), q.value(13).toString(), q.value(14).toString()});
    }
    // The encoded table becomes the call's result; an order-less dealer gets a table with fields
    // and no rows.
    c.setResult(reply.finish());
}

// The columns of order lines, for one order's lines and for the lines of all orders; the order
// balances read the same columns.
constexpr Column kLineColumns[] = {
    {"VERILISTARIHI", FieldType::DateTime},
    {"SIRANO", FieldType::Integer},
    {"SIPARISNO", FieldType::Integer},
    {"TARIH", FieldType::Date},
    {"AKTAR", FieldType::Integer},
    {"STOKNO", FieldType::Integer},
    {"BARKOD", FieldType::String},
    {"FINISHKOD", FieldType::String},
    {"OEMNO", FieldType::String},
    {"STOKADI", FieldType::String},
    {"MIKTAR", FieldType::Float},
    {"BIRIMFIYAT", FieldType::Float},
    {"ILKFIYAT", FieldType::Float},
    {"TUTAR", FieldType::Float},
    {"INDIRIMYAZI", FieldType::String},
    {"INDIRIMORANI1", FieldType::Float},
    {"INDIRIMORANI2", FieldType::Float},
    {"INDIRIMORANI3", FieldType::Float},
    {"INDIRIMORANI4", FieldType::Float},
    {"INDIRIMTUTAR", FieldType::Float},
    {"NETBIRIMFIYAT", FieldType::Float},
    {"KDV", FieldType::Float},
    {"VERGITUTARI", FieldType::Float},
    {"NETTUTAR", FieldType::Float},
    {"KUR", FieldType::String},
    {"KURTL", FieldType::Float},
    {"VERENIDNO", FieldType::Integer},
    {"SAAT", FieldType::String},
    {"TESLIMID", FieldType::Integer},
    {"KARGOID", FieldType::Integer},
    {"ACIKLAMA", FieldType::String},
    {"IDNO", FieldType::Integer},
    {"VERENSIRANO", FieldType::Integer},
    {"VEREN", FieldType::String},
    {"CARINO", FieldType::Integer},
    {"CARIKOD", FieldType::String},
    {"CARIADI", FieldType::String},
    {"OEM1", FieldType::String},
    {"OEM2", FieldType::String},
    {"OEM3", FieldType::String},
    {"OEM4", FieldType::String},
    {"STOK_STOKNO", FieldType::Integer},
    {"URETICIKODU", FieldType::String},
    {"DIGERADI", FieldType::String},
    {"DPKOD", FieldType::String},
    {"MARKA", FieldType::String},
    {"MODEL", FieldType::String},
    {"ANAGRUP", FieldType::String},
    {"OZELKOD", FieldType::String},
    {"PKOD", FieldType::String},
    {"TESLIM", FieldType::String},
    {"KARGO", FieldType::String},
    {"TESLIMEDILEN", FieldType::Float},
    {"KALAN", FieldType::Float},
    {"STOKHAR_NO", FieldType::Integer},
    {"ELDEKI", FieldType::Float},
    {"DURUM", FieldType::Integer},
    {"ALINANSIPARIS", FieldType::Float},
    {"VERILENSIPARIS", FieldType::Float},
};

} // namespace

// Shared by one order's lines and by all lines of a dealer's orders. The dealer's number is always
// bound first, for the fixed o.carino = ?. The values follow it for the ? marks of condition, in
// their order. Condition and order are pasted into the statement as text. Each row's amounts are
// recomputed from the stored quantity, price, VAT and rates, the way the basket computes them.
EncodedTable orderLines(Store& store, int carino, const QString& condition, const QString& order,
                        std::initializer_list<QVariant> values) {
    TableReply reply(kLineColumns);
    QVariantList bound = {carino};
    for (const QVariant& v : values)
        bound.append(v);
    const QString statement =
        QStringLiteral(
            "SELECT o.tarih, l.sepet_sirano, o.idno, l.stokno, l.barkod,"
            " COALESCE(s.finishkod, ''), COALESCE(s.oemno, ''), l.stokadi, l.miktar,"
            " l.birimfiyat, l.ilkfiyat, l.ind1, l.ind2, l.ind3, l.ind4, l.kdv, l.kampanya,"
            " o.kur, o.kurtl, COALESCE(l.veren_sirano, o.veren_sirano, 0),"
            " COALESCE(o.teslim_id, 0), COALESCE(o.kargo_turu_id, 0), COALESCE(s.adi, l.stokadi),"
            " COALESCE(k.adi, ''), o.carino, ca.carikod, ca.cariadi, COALESCE(s.oem1, ''),"
            " COALESCE(s.oem2, ''), COALESCE(s.oem3, ''), COALESCE(s.oem4, ''),"
            " COALESCE(s.ureticikodu, ''), COALESCE(s.digeradi, ''), COALESCE(s.dpkod, ''),"
            " COALESCE(s.marka, ''), COALESCE(s.model, ''), COALESCE(s.anagrup, ''),"
            " COALESCE(s.ozelkod, ''), COALESCE(s.pkod, ''), COALESCE(ts.adi, ''),"
            " COALESCE(kt.adi, ''), l.teslimedilen, l.iptal, l.stokhar_no,"
            " COALESCE(s.kalan, 0), COALESCE(s.durum, 0), COALESCE(s.alinansiparis, 0),"
            " COALESCE(s.verilensiparis, 0)"
            " FROM siparis_satir l JOIN siparis o ON o.idno = l.idno"
            " JOIN cari ca ON ca.carino = o.carino"
            " LEFT JOIN stok s ON s.stokno = l.stokno"
            " LEFT JOIN kullanici k ON k.sirano = COALESCE(l.veren_sirano, o.veren_sirano)"
            " LEFT JOIN teslim_sekli ts ON ts.id = o.teslim_id"
            " LEFT JOIN kargo_turu kt ON kt.id = o.kargo_turu_id"
            " WHERE o.carino = ? AND ") +
        condition + QStringLiteral(" ORDER BY ") + order;
    // Each add below fills the next field of kLineColumns, so the adds must follow that list one
    // for one. The indexes of q follow the SELECT list.
    store.forEachRow(statement, bound, [&](const Row& q) {
        TableReply& r = reply;
        const auto real = [&](int i) { return q.real(i); };
        // The order's stamp gives VERILISTARIHI; its date gives TARIH and its HH:mm gives SAAT.
        const QDateTime verilis = stampOf(q.value(0).toString());
        const double miktar = real(8);
        const double kdv = real(15);
        ArticleTerms t;
        t.listPrice = real(10);
        t.price = real(9);
        t.campaign = int(q.integer(16));
        // A line sold in a campaign (campaign above 0) has its own price as the campaign price;
        // otherwise the campaign price is 0. These terms feed discountText.
        t.campaignPrice = t.campaign > 0 ? t.price : 0;
        t.rates = {real(11), real(12), real(13), real(14)};
        // Amounts use the line's own price, not the list price, with its four rates.
        const LineAmounts a = amountsOf(miktar, t.price, kdv, t.rates);
        const int veren = int(q.integer(19));
        const double teslim = real(41);
        r.add(QVariant(verilis));
        r.add(int(q.integer(1)));
        r.add(int(q.integer(2)));
        r.add(QVariant(verilis.date()));
        // AKTAR is always sent as 0.
        r.add(0);
        r.add(int(q.integer(3)));
        // Barcode, finish code, OEM number and the name stored on the line.
        for (int i = 4; i <= 7; ++i)
            r.addText(q, i);
        r.add(miktar);
        r.add(t.price);
        r.add(t.listPrice);
        r.add(a.tutar);
        r.add(discountText(t));
        for (double rate : t.rates)
            r.add(rate);
        r.add(a.indirimTutar);
        r.add(a.netBirimFiyat);
        r.add(kdv);
        r.add(a.vergiTutari);
        r.add(a.netTutar);
        r.addText(q, 17);
        r.add(real(18));
        r.add(veren);
        r.add(verilis.time().toString(QStringLiteral("HH:mm")));
        r.add(int(q.integer(20)));
        r.add(int(q.integer(21)));
        // ACIKLAMA carries the article's current name, or the name stored on the line when the
        // article is not found.
        r.addText(q, 22);
        // IDNO repeats the order number and VERENSIRANO the ordering user. STOK_STOKNO further
        // down repeats the article number.
        r.add(int(q.integer(2)));
        r.add(veren);
        r.addText(q, 23);
        r.add(int(q.integer(24)));
        // Dealer code and name, then the four OEM codes.
        for (int i = 25; i <= 30; ++i)
            r.addText(q, i);
        r.add(int(q.integer(3)));
        // Ten text fields, from the manufacturer code to the delivery and cargo type names.
        for (int i = 31; i <= 40; ++i)
            r.addText(q, i);
        r.add(teslim);
        // KALAN is what is neither delivered nor cancelled, never below 0. With 10 ordered, 4
        // delivered and 3 cancelled it is 3; with 8 delivered and 5 cancelled it is 0.
        r.add(std::max(0.0, miktar - teslim - real(42)));
        r.add(int(q.integer(43)));
        // ELDEKI comes from the article's kalan and is 0 when the article is not found; DURUM and
        // the two order quantities after it work the same way.
        r.add(real(44));
        r.add(int(q.integer(45)));
        r.add(real(46));
        r.add(real(47));
    });
    return reply.finish();
}

namespace {

// One order's lines; an order of another dealer, or none, gives no rows.
void siparisAyrintisi2(Call& c) {
    const int carino = c.get(arg::SiparisAyrintisi2::carino);
    checkDealer(c, carino);
    // The fixed o.carino = ? together with o.idno = ? is what makes another dealer's order give no
    // rows.
    c.setResult(orderLines(c.store(), carino, QStringLiteral("o.idno = ?"),
                           QStringLiteral("l.stokhar_no"),
                           {c.get(arg::SiparisAyrintisi2::idnosu)}));
}

// The lines of all the dealer's orders, or of one article's (stokno not 0), newest first.
void tumSiparislerVer(Call& c) {
    const int carino = c.get(arg::TumSiparislerVer::carino);
    const int stokno = c.get(arg::TumSiparislerVer::stokno);
    checkDealer(c, carino);
    // stokno is bound twice. A stokno of 0 makes the first test true and keeps every line; any
    // other number keeps only that article's lines.
    c.setResult(orderLines(c.store(), carino, QStringLiteral("(? = 0 OR l.stokno = ?)"),
                           QStringLiteral("o.tarih DESC, o.idno DESC, l.stokhar_no"),
                           {stokno, stokno}));
}

// The footer of one order. The client names no dealer (carino 0); one that is named must be the
// order's. An unknown order, or one of a dealer the caller may not act for, gives no record.
void siparisAytintisiDip(Call& c) {
    const int carino = c.get(arg::SiparisAytintisiDip::carino);
    // The order is read by its number alone, because its owner is needed for the access check that
    // follows.
    Sql q(c.store(),
          QStringLiteral("SELECT o.carino, o.aciklama, o.durum, COALESCE(k.adi, ''),"
                         " COALESCE(kf.adi, ''), o.alan_notu, COALESCE(ts.adi, ''),"
                         " COALESCE(kt.adi, ''), o.satici_notu"
                         " FROM siparis o"
                         " LEFT JOIN kullanici k ON k.sirano = o.veren_sirano"
                         " LEFT JOIN kargo_firma kf ON kf.sirano = o.kargo_firma_id"
                         " LEFT JOIN teslim_sekli ts ON ts.id = o.teslim_id"
                         " LEFT JOIN kargo_turu kt ON kt.id = o.kargo_turu_id"
                         " WHERE o.idno = ?"),
          {c.get(arg::SiparisAytintisiDip::siranosu)});
    q.exec();
    if (!q.next()) {
        c.setResult(RecordPtr());
        return;
    }
    const int owner = q.value(0).toInt();
    auto record = std::make_unique<TSiparisDipAyrinti>();
    record->setSizinMesaj(q.value(1).toString());
    record->setDurumu(orderStateText(q.value(2).toInt()));
    record->setVeren(q.value(3).toString());
    record->setKargo(q.value(4).toString());
    record->setBizimMesaj(q.value(5).toString());
    record->setTeslimCinsi(q.value(6).toString());
    record->setKargoCinsi(q.value(7).toString());
    record->setSaticiNotu(q.value(8).toString());
    // A named dealer that is not the owner is refused without consulting the session. Otherwise
    // the session's workstation must be allowed to act for the owner. Either refusal gives the
    // same empty record as an unknown order.
    if ((carino != 0 && carino != owner) || !mayActFor(c, owner)) {
        c.setResult(RecordPtr());
        return;
    }
    c.setResult(RecordPtr(std::move(record)));
}

} // namespace

// Binds this file's four method ids to their handlers in the dispatcher.
void registerOrderHistoryHandlers(Dispatcher& d) {
    d.add(MethodId::OncekiSiparisler, oncekiSiparisler);
    d.add(MethodId::SiparisAyrintisi2, siparisAyrintisi2);
    d.add(MethodId::SiparisAytintisiDip, siparisAytintisiDip);
    d.add(MethodId::TumSiparislerVer, tumSiparislerVer);
}

} // namespace vk::server
