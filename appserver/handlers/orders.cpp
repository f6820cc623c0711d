#include "handlers/access.h"
#include "handlers/handlers.h"
#include "handlers/orderlines.h"
#include "handlers/statement.h"

#include "core/gateway/baglantiu.h"
#include "core/numberformat.h"
#include "dispatcher.h"
#include "store/store.h"

#include <QDateTime>
#include <QLocale>

#include <initializer_list>

namespace vk::server {

namespace {

struct Column {
    const char* name;
    FieldType type;
};

// A table with the given columns filled from the statement's columns in the same order.
TablePtr tableOf(Store& store, std::initializer_list<Column> columns, const QString& statement,
                 std::initializer_list<QVariant> values = {}) {
    auto table = std::make_shared<TableData>();
    for (const Column& col : columns)
        table->fields.append(FieldDef::make(QString::fromLatin1(col.name), col.type));
    table->columns.resize(columns.size());
    Sql q(store, statement, values);
    q.exec();
    while (q.next()) {
        int i = 0;
        for (const Column& col : columns) {
            const QVariant v = q.value(i);
            table->columns[size_t(i)].append(
                col.type == FieldType::Integer ? QVariant(v.toInt()) : QVariant(v.toString()));
            ++i;
        }
        ++table->rowCount;
    }
    return table;
}

// Delivery options, by position: the id, then the name.
void teslimVer(Call& c) {
    c.setResult(tableOf(c.store(), {{"ID", FieldType::Integer}, {"ADI", FieldType::String}},
                        QStringLiteral("SELECT id, adi FROM teslim_sekli ORDER BY sira, id")));
}

// Cargo types, by position: the id, then the name.
void kargoVer(Call& c) {
    c.setResult(tableOf(c.store(), {{"ID", FieldType::Integer}, {"ADI", FieldType::String}},
                        QStringLiteral("SELECT id, adi FROM kargo_turu ORDER BY sira, id")));
}

// The cargo firms of one cargo type with the warning shown when one is picked.
void kargolarVer(Call& c) {
    c.setResult(tableOf(
        c.store(),
        {{"ADI", FieldType::String}, {"SIRANO", FieldType::Integer}, {"UYARI", FieldType::String}},
        QStringLiteral("SELECT adi, sirano, uyari FROM kargo_firma"
                       " WHERE kargo_turu_id = ? ORDER BY sira, sirano"),
        {c.get(arg::KargolarVer::gn)}));
}

bool exists(Store& store, const QString& statement, int id) {
    return Sql(store, statement, {id}).exec().scalar().isValid();
}

// Whether the delivery option, the cargo type, the firm of that type and the ordering user are
// all known.
bool choicesHold(Store& store, int teslim, int kargoTuru, int kargoFirma, int veren) {
    if (!exists(store, QStringLiteral("SELECT 1 FROM teslim_sekli WHERE id = ?"), teslim) ||
        !exists(store, QStringLiteral("SELECT 1 FROM kargo_turu WHERE id = ?"), kargoTuru) ||
        !exists(store, QStringLiteral("SELECT 1 FROM kullanici WHERE sirano = ?"), veren))
        return false;
    Sql firm(store, QStringLiteral("SELECT kargo_turu_id FROM kargo_firma WHERE sirano = ?"),
             {kargoFirma});
    const QVariant type = firm.exec().scalar();
    return type.isValid() && type.toInt() == kargoTuru;
}

// Turns the dealer's selected basket lines into one order and takes them out of the basket;
// unselected lines stay. Each line is ordered at its terms as the basket shows them: the day's,
// or the price a representative set by hand. Nothing selected, or a choice that is not known,
// answers false and changes nothing. The selection is read inside the write transaction, so the
// same basket sent twice at once makes one order.
void siparisKaydet(Call& c) {
    namespace p = arg::SiparisKaydet;
    const int carino = c.get(p::_carino);
    const int teslim = c.get(p::_teslim);
    const int kargoTuru = c.get(p::_kargo);
    const QString aciklama = c.get(p::_aciklama);
    const int veren = c.get(p::_verenid);
    const int kargoFirma = c.get(p::_kargoyeni);
    bool saved = false;
    c.store().write([&] {
        Store& store = c.store();
        const Caller caller = callerActingFor(store, c.get(p::BB), carino);
        if (!choicesHold(store, teslim, kargoTuru, kargoFirma, veren))
            return;
        if (!exists(store, QStringLiteral("SELECT 1 FROM sepet WHERE carino = ? AND sec = 1"),
                    carino))
            return;

        const qint64 idno = store.insertReturningKey(
            QStringLiteral("INSERT INTO siparis(carino, tarih, veren_sirano, teslim_id,"
                           " kargo_turu_id, kargo_firma_id, aciklama, durum, kur, kurtl)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, 2, 'TL', 1)"),
            QStringLiteral("idno"),
            {carino, storedNow(), veren, teslim, kargoTuru, kargoFirma, aciklama});
        Sql lines(store,
                  QStringLiteral("SELECT b.sirano, b.stokno, b.barkod, b.stokadi, b.miktar, s.kdv,"
                                 " b.veren_sirano, ") +
                      lineTermsColumns() +
                      QStringLiteral(" FROM sepet b"
                                     " JOIN stok s ON s.stokno = b.stokno"
                                     " JOIN cari ca ON ca.carino = b.carino") +
                      lineTermsJoins() +
                      QStringLiteral(" WHERE b.carino = ? AND b.sec = 1 ORDER BY b.sirano"),
                  {carino});
        Sql line(store,
                 QStringLiteral("INSERT INTO siparis_satir(idno, sepet_sirano, stokno, barkod,"
                                " stokadi, miktar, teslimedilen, iptal, birimfiyat, ilkfiyat,"
                                " ind1, ind2, ind3, ind4, kdv, kampanya, veren_sirano)"
                                " VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        int count = 0;
        lines.exec();
        while (lines.next()) {
            const ArticleTerms t = lineTerms(lines, 7).terms(); // after the 7 columns above
            const QVariant giver = lines.value(6).isNull() ? QVariant() : lines.value(6);
            line.exec({idno, lines.value(0), lines.value(1), lines.value(2), lines.value(3),
                       lines.value(4), t.price, t.listPrice, t.rates[0], t.rates[1], t.rates[2],
                       t.rates[3], lines.value(5), t.campaign, giver});
            ++count;
        }
        // What dealers have ordered and not yet received grows by the new open lines.
        Sql(store, orderedQuantitiesStatement(), {idno, idno}).exec();
        Sql(store, QStringLiteral("DELETE FROM sepet WHERE carino = ? AND sec = 1"), {carino})
            .exec();
        Sql(store,
            QStringLiteral("INSERT INTO sepet_log(zaman, carino, kullanici_sirano, islem, aciklama)"
                           " VALUES (?, ?, ?, 'siparis', ?)"),
            {storedNow(), carino, caller.user,
             QStringLiteral("Sipariş %1, %2 satır").arg(idno).arg(count)})
            .exec();
        saved = true;
    });
    c.setResult(saved);
}

// The dealer's balance, the statement's last running balance, as the client shows amounts.
void cariDurumVer(Call& c) {
    const int carino = c.get(arg::CariDurumVer::carino);
    if (!exists(c.store(), QStringLiteral("SELECT 1 FROM cari WHERE carino = ?"), carino))
        throw vk::Error(QStringLiteral("Cari bulunamadı"));
    c.setResult(vk::formatAmount(statementBalance(c.store(), carino), QLocale(QLocale::Turkish)));
}

} // namespace

// Each article's sum reads the order's own lines (by the order's index; the unary + keeps the
// article's index, over every order ever given for it, out of the lookup).
const QString& orderedQuantitiesStatement() {
    static const QString s =
        QStringLiteral("UPDATE stok SET alinansiparis = alinansiparis +"
                       " (SELECT SUM(miktar) FROM siparis_satir l"
                       "  WHERE l.idno = ? AND +l.stokno = stok.stokno)"
                       " WHERE stokno IN (SELECT stokno FROM siparis_satir WHERE idno = ?)");
    return s;
}

void registerOrderHandlers(Dispatcher& d) {
    d.add(MethodId::TeslimVer, teslimVer);
    d.add(MethodId::KargoVer, kargoVer);
    d.add(MethodId::KargolarVer, kargolarVer);
    d.add(MethodId::SiparisKaydet, siparisKaydet);
    d.add(MethodId::CariDurumVer, cariDurumVer);
}

} // namespace vk::server
