/*
 * Computes basket and order-balance totals from a MemTable and drives the server's basket calls
 * for the session's current dealer. The free functions sum lines and build argument sets from a
 * table's current row. Basket holds the sepet table and refills it on a clone of the session's
 * connection, emitting changed() only when the server was reached. After add or update it reloads
 * only on the answer 1, while deleteLine and clear leave reloading to the caller. A customer
 * change reloads at once only when the table is already open.
 */
#include "core/basket.h"

#include "core/gateway/memtable.h"
#include "core/numberformat.h"
#include "core/session.h"
#include "core/useraction.h"

#include <cmath>

BasketTotals linesTotals(const vk::MemTable& lines, const std::function<bool(int row)>& counted) {
    BasketTotals t;
    const int tutar = lines.fieldIndex(u"TUTAR");
    const int indirim = lines.fieldIndex(u"INDIRIMTUTAR");
    const int vergi = lines.fieldIndex(u"VERGITUTARI");
    // active() is checked on every pass, so a closed table yields all-zero totals and both show
    // flags false.
    for (int row = 0; lines.active() && row < lines.recordCount(); ++row) {
        // A null predicate counts every row; BakiyeToplamHesapla relies on this.
        if (counted && !counted(row))
            continue;
        // fieldIndex gives a negative index for a missing column, and such a column reads as 0 on
        // every row.
        auto cell = [&](int c) { return c < 0 ? 0.0 : lines.value(row, c).toDouble(); };
        // Each running sum goes through IkiHaneYuvarla after every row, not once at the end.
        t.toplam = IkiHaneYuvarla(t.toplam + cell(tutar));
        t.indirim = IkiHaneYuvarla(t.indirim + cell(indirim));
        t.vergi = IkiHaneYuvarla(t.vergi + cell(vergi));
    }
    // With whole values T=100, I=15 and V=17, this gives N=85 and then G=102.
    t.araToplam = IkiHaneYuvarla(t.toplam - t.indirim);
    t.genelToplam = IkiHaneYuvarla(t.araToplam + t.vergi);
    // The test is strictly above 1, so a discount or tax of exactly 1 stays hidden.
    t.showIndirim = t.indirim > 1;
    t.showVergi = t.vergi > 1;
    return t;
}

BasketTotals SepetToplamHesapla(const vk::MemTable& sepet) {
    const int sec = sepet.fieldIndex(u"SEC");
    // When sepet has no SEC column, no row counts and every total is 0.
    return linesTotals(sepet,
                       [&](int row) { return sec >= 0 && sepet.value(row, sec).toInt() == 1; });
}

BasketTotals BakiyeToplamHesapla(const vk::MemTable& bakiyesepet) {
    return linesTotals(bakiyesepet);
}

bool SeciliSatirVarmi(const vk::MemTable& sepet) {
    const int sec = sepet.fieldIndex(u"SEC");
    // A closed table or a missing SEC column answers false before any row is read.
    if (!sepet.active() || sec < 0)
        return false;
    for (int row = 0; row < sepet.recordCount(); ++row) {
        if (sepet.value(row, sec).toInt() == 1)
            return true;
    }
    return false;
}

namespace vk {

AddLineArgs addLineArgs(const MemTable& source, const TSonucBilgisi& sbilgi, double quantity) {
    AddLineArgs a;
    a.carino = sbilgi.CARINO();
    // The int conversion drops any fraction of the number.
    a.stokno = int(source.currentNumber(u"STOK_STOKNO"));
    a.barkod = source.currentText(u"BARKOD");
    a.stokadi = source.currentText(u"ADI");
    a.miktar = quantity;
    // std::trunc cuts toward zero, so a rate of 18.9 is sent as 18.
    a.kdv = std::trunc(source.currentNumber(u"KDV"));
    a.fiyat = source.currentNumber(u"FIYAT");
    a.ind1 = source.currentNumber(u"IND1");
    a.verenid = sbilgi.Sirano();
    a.k = int(source.currentNumber(u"K"));
    a.ind2 = source.currentNumber(u"IND2");
    a.ind3 = source.currentNumber(u"IND3");
    a.ind4 = source.currentNumber(u"IND4");
    return a;
}

ChangeLineArgs changeLineArgs(const MemTable& sepet, const TSonucBilgisi& sbilgi, int lineNo,
                              double quantity, double unitPrice) {
    // stokno is left at its default of 0.
    ChangeLineArgs a;
    a.carino = sbilgi.CARINO();
    a.barkod = sepet.currentText(u"BARKOD");
    a.stokadi = sepet.currentText(u"STOKADI");
    a.miktar = quantity;
    a.kdv = std::trunc(sepet.currentNumber(u"KDV"));
    a.fiyat = unitPrice;
    a.ind1 = sepet.currentNumber(u"INDIRIMORANI1");
    a.verenid = sbilgi.Sirano();
    a.sepetsirano = lineNo;
    a.ind2 = sepet.currentNumber(u"INDIRIMORANI2");
    a.ind3 = sepet.currentNumber(u"INDIRIMORANI3");
    a.ind4 = sepet.currentNumber(u"INDIRIMORANI4");
    return a;
}

Basket::Basket(Session& session) : m_session(session) {
    connect(&session, &Session::customerChanged, this, &Basket::customerChanged);
}

Basket::~Basket() = default;

void Basket::customerChanged() {
    // Another dealer's basket: reloaded at once when it was shown, else when it is next needed.
    if (loaded())
        runUserAction([this] { reload(); });
}

bool Basket::reload() {
    const int carino = m_session.carino();
    // The lambda runs only when the clone reached the server, and callOnClone's answer becomes the
    // return value.
    const bool reached = m_session.callOnClone([&](TServerMethods1Client& proxy) {
        loadFromDataPacket(m_sepet, proxy.SepetVer2(carino));
        FormatFloatFields(m_sepet);
    });
    // When the server was not reached, no signal fires and the table keeps its old rows.
    if (reached)
        emit changed();
    return reached;
}

int Basket::lineOfArticle(int stokno) {
    // If this reload fails, the table stays closed and the next test returns 0.
    if (!loaded())
        reload();
    if (!m_sepet.active() || m_sepet.fieldIndex(u"STOKNO") < 0 ||
        !m_sepet.Locate(u"STOKNO", stokno))
        return 0;
    // Locate made the found row current, so SIRANO is read from that row.
    return m_sepet.value(m_sepet.currentRow(), u"SIRANO").toInt();
}

bool Basket::setSelection(int sirano, int sec) {
    try {
        return m_session.callOnClone(
            [&](TServerMethods1Client& proxy) { proxy.SepetSecimGuncelle(sirano, sec); });
    } catch (const Error&) {
        return false;
    }
}

bool Basket::add(const MemTable& source, double quantity) {
    const AddLineArgs a = addLineArgs(source, m_session.sbilgi(), quantity);
    qint32 result = 0;
    // The record copy is moved into the call, so each request needs a fresh copy.
    auto copy = m_session.recordCopy();
    if (!m_session.call([&](TServerMethods1Client& proxy) {
            result =
                proxy.SepetEkle2(std::move(copy), a.carino, a.stokno, a.barkod, a.stokadi, a.miktar,
                                 a.kdv, a.fiyat, a.ind1, a.verenid, a.k, a.ind2, a.ind3, a.ind4);
        }))
        return false;
    // Any answer other than 1 returns false and leaves the table unreloaded.
    if (result == 1)
        reload();
    return result == 1;
}

bool Basket::update(int sirano, double quantity, double unitPrice) {
    // Locate makes the line current, and changeLineArgs reads barkod, KDV and the rates from the
    // current row; without it they would come from another line.
    if (!m_sepet.Locate(u"SIRANO", sirano))
        return false;
    const ChangeLineArgs a =
        changeLineArgs(m_sepet, m_session.sbilgi(), sirano, quantity, unitPrice);
    qint32 result = 0;
    auto copy = m_session.recordCopy();
    if (!m_session.call([&](TServerMethods1Client& proxy) {
            // a.stokno is always 0 here, because changeLineArgs never sets it.
            result = proxy.SepetGuncelle2(std::move(copy), a.carino, a.stokno, a.barkod, a.stokadi,
                                          a.miktar, a.kdv, a.fiyat, a.ind1, a.verenid,
                                          a.sepetsirano, a.ind2, a.ind3, a.ind4);
        }))
        return false;
    if (result == 1)
        reload();
    return result == 1;
}

bool Basket::deleteLine(int sirano, const QString& note) {
    auto copy = m_session.recordCopy();
    // Returns only whether the call was made; the table and its totals stay stale until the caller
    // reloads.
    return m_session.call(
        [&](TServerMethods1Client& proxy) { proxy.SepetSatirSil(std::move(copy), sirano, note); });
}

bool Basket::clear() {
    auto copy = m_session.recordCopy();
    return m_session.call(
        [&](TServerMethods1Client& proxy) { proxy.SepetHepsiniSil(std::move(copy)); });
}

bool Basket::submitOrder(int teslim, int kargoTuru, const QString& aciklama, int kargoFirma) {
    auto copy = m_session.recordCopy();
    const TSonucBilgisi& r = m_session.sbilgi();
    bool accepted = false;
    // call's own result is ignored: when the server is not reached, accepted stays false.
    m_session.call([&](TServerMethods1Client& proxy) {
        accepted = proxy.SiparisKaydet(std::move(copy), r.CARINO(), teslim, kargoTuru, aciklama,
                                       r.Sirano(), kargoFirma);
    });
    return accepted;
}

} // namespace vk
