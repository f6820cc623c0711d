/*
 * Handles a dealer's basket: listing its lines with amounts, adding, changing, selecting and
 * deleting lines, and a warning about overdue debt. Every change runs inside one store().write
 * transaction. In that transaction, callerActingFor settles who may act for the dealer before
 * anything is read or written. dealerLine then makes sure the named line still belongs to that
 * dealer. Deletions leave a row in sepet_log. Dealers keep the terms a line already has, while a
 * representative's price and rates are stored and flagged as set by hand when they differ from the
 * day's terms.
 */
#include "handlers/access.h"
#include "handlers/handlers.h"

#include "core/discount.h"
#include "core/gateway/baglantiu.h"
#include "core/numberformat.h"
#include "dispatcher.h"
#include "store/store.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vk::server {

namespace {

// Upper bound for both the quantity a call sends and the total a line reaches when more is added
// to it.
constexpr double kMaxQuantity = 10000;

// Whole pieces from 1 to 10000.
void checkQuantity(double miktar) {
    // Written negated so that NaN is refused too. For example 0, -3 and 10001 fail here, while 2.5
    // passes this test and fails the whole-number test below.
    if (!(miktar > 0 && miktar <= kMaxQuantity))
        throw vk::Error(QStringLiteral("Miktar 0'dan büyük ve en çok 10000 olmalı"));
    if (miktar != std::trunc(miktar))
        throw vk::Error(QStringLiteral("Miktar tam sayı olmalı: %1 adet sepete yazılamaz")
                            .arg(QLocale(QLocale::Turkish).toString(miktar, 'g', 15)));
}

// The terms a representative sends: today's where they ask the same price and rates, else set
// by hand.
struct SentTerms {
    ArticleTerms terms;
    bool byHand = false;
};
// Today's terms are compared against sent terms built on today's list price. When they match,
// today's terms are kept whole, campaign included, and the line is not marked as set by hand.
SentTerms sentTerms(double price, const Rates& rates, const ArticleTerms& today) {
    // The negated test also refuses NaN; there is no upper bound on the price.
    if (!(price >= 0))
        throw vk::Error(QStringLiteral("Fiyat 0'dan küçük olamaz"));
    // Each of the four rates must lie from 0 to 100, so a single bad rate refuses the whole call.
    for (double r : rates) {
        if (!(r >= 0 && r <= 100))
            throw vk::Error(QStringLiteral("İndirim oranları 0 ile 100 arasında olmalı"));
    }
    const ArticleTerms sent = handSetTerms(today.listPrice, price, rates);
    if (samePriceAndRates(sent, today))
        return {today, false};
    return {sent, true};
}

const QString& lineGone() {
    // Built once and shared by every handler that finds a line missing.
    static const QString text =
        QStringLiteral("Sepet satırı bulunamadı; başka bir oturumda silinmiş olabilir.");
    return text;
}

// A line of the dealer's basket as a call names it. Numbers are never given out twice, so a
// line that is gone, another dealer's or another article's means the caller's basket is stale:
// the call is refused before anything changes.
struct BasketLine {
    int stokno = 0;
    QString barkod;
    QString stokadi;
};

BasketLine dealerLine(Store& store, int sirano, int carino) {
    // Matching on both sirano and carino makes another dealer's line look missing, so it is
    // refused with the same text.
    Sql q(store,
          QStringLiteral("SELECT stokno, barkod, stokadi FROM sepet"
                         " WHERE sirano = ? AND carino = ?"),
          {sirano, carino});
    q.exec();
    if (!q.next())
        throw vk::Error(lineGone());
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}

[[noreturn]] void otherArticle(const BasketLine& line) {
    // The message names the article the line really holds, so the user can see which line changed.
    throw vk::Error(QStringLiteral("Sepet satırı başka bir ürüne ait (%1 %2); sepet başka bir "
                                   "oturumda değişmiş olabilir.")
                        .arg(line.barkod, line.stokadi));
}

void writeLog(Store& store, int carino, int user, const QString& islem, const QString& aciklama) {
    // The time comes from storedNow, and user is the caller's kullanici.sirano.
    Sql(store,
        QStringLiteral("INSERT INTO sepet_log(zaman, carino, kullanici_sirano, islem, aciklama)"
                       " VALUES (?, ?, ?, ?, ?)"),
        {storedNow(), carino, user, islem, aciklama})
        .exec();
}

struct Column {
    const char* name;
    FieldType type;
};

// The order here is the order of the values sepetVer2 puts in each row: column i receives row[i],
// so a column added or moved here needs its value at the same position there.
constexpr Column kBasketColumns[] = {
    {"SEC", FieldType::Integer},         {"VERILISTARIHI", FieldType::DateTime},
    {"SIRANO", FieldType::Integer},      {"SIPARISNO", FieldType::Integer},
    {"CARINO", FieldType::Integer},      {"TARIH", FieldType::Date},
    {"AKTAR", FieldType::Integer},       {"STOKNO", FieldType::Integer},
    {"BARKOD", FieldType::String},       {"FINISHKOD", FieldType::String},
    {"OEMNO", FieldType::String},        {"STOKADI", FieldType::String},
    {"MIKTAR", FieldType::Float},        {"BIRIMFIYAT", FieldType::Float},
    {"TUTAR", FieldType::Float},         {"INDIRIMYAZI", FieldType::String},
    {"INDIRIMORANI1", FieldType::Float}, {"INDIRIMORANI2", FieldType::Float},
    {"INDIRIMORANI3", FieldType::Float}, {"INDIRIMTUTAR", FieldType::Float},
    {"NETBIRIMFIYAT", FieldType::Float}, {"KDV", FieldType::Float},
    {"VERGITUTARI", FieldType::Float},   {"NETTUTAR", FieldType::Float},
    {"KUR", FieldType::String},          {"KURTL", FieldType::Float},
    {"VERENIDNO", FieldType::Integer},   {"SAAT", FieldType::String},
    {"TESLIMID", FieldType::Integer},    {"KARGOID", FieldType::Integer},
    {"ACIKLAMA", FieldType::String},     {"IDNO", FieldType::Integer},
    {"VERENSIRANO", FieldType::Integer}, {"VEREN", FieldType::String},
    {"CARIKOD", FieldType::String},      {"CARIADI", FieldType::String},
    {"OEM1", FieldType::String},         {"OEM2", FieldType::String},
    {"OEM3", FieldType::String},         {"OEM4", FieldType::String},
    {"STOK_STOKNO", FieldType::Integer}, {"URETICIKODU", FieldType::String},
    {"DIGERADI", FieldType::String},     {"DPKOD", FieldType::String},
    {"MARKA", FieldType::String},        {"MODEL", FieldType::String},
    {"ANAGRUP", FieldType::String},      {"OZELKOD", FieldType::String},
    {"PKOD", FieldType::String},         {"DURUM", FieldType::Integer},
    {"KALAN", FieldType::Float},         {"INDIRIMORANI4", FieldType::Float},
};

// The basket lines of a dealer with their amounts at the line's terms, in the order they were
// put in.
void sepetVer2(Call& c) {
    // The table is filled column by column; an empty basket still returns every field with zero
    // rows.
    auto table = std::make_shared<TableData>();
    for (const Column& col : kBasketColumns)
        table->fields.append(FieldDef::make(QString::fromLatin1(col.name), col.type));
    table->columns.resize(std::size(kBasketColumns));

    // The 29 columns listed first take indices 0 to 28, and lineTermsColumns follows from 29,
    // which is why lineTerms reads from there.
    Sql q(c.store(),
          QStringLiteral(
              "SELECT b.sec, b.zaman, b.sirano, b.carino, b.stokno, b.barkod, s.finishkod,"
              " s.oemno, b.stokadi, b.miktar, s.kdv, COALESCE(b.veren_sirano, 0),"
              " COALESCE(k.adi, ''), ca.carikod, ca.cariadi, s.oem1, s.oem2, s.oem3, s.oem4,"
              " s.ureticikodu, s.digeradi, s.dpkod, s.marka, s.model, s.anagrup, s.ozelkod,"
              " s.pkod, s.durum, s.kalan, ") +
              lineTermsColumns() +
              QStringLiteral(" FROM sepet b"
                             " JOIN stok s ON s.stokno = b.stokno"
                             " JOIN cari ca ON ca.carino = b.carino") +
              lineTermsJoins() +
              QStringLiteral(" LEFT JOIN kullanici k ON k.sirano = b.veren_sirano"
                             " WHERE b.carino = ? ORDER BY b.sirano"),
          {c.get(arg::SepetVer2::carino)});
    q.exec();
    while (q.next()) {
        // zaman is stored as text: the date is read from the first ten characters and the time
        // from index 11 on, both taken as UTC.
        const QDateTime zaman =
            QDateTime(QDate::fromString(q.value(1).toString().left(10), Qt::ISODate),
                      QTime::fromString(q.value(1).toString().mid(11), Qt::ISODate), Qt::UTC);
        const double miktar = q.value(9).toDouble();
        const double kdv = q.value(10).toDouble();
        // terms() gives the stored terms for a line set by hand and today's terms for any other,
        // so a dealer's line follows the current price.
        const ArticleTerms t = lineTerms(q, 29).terms(); // after the 29 columns above
        const Rates& rates = t.rates;
        const LineAmounts a =
            basketLineAmounts(miktar, t.price, kdv, rates[0], rates[1], rates[2], rates[3]);
        // The giving user's number fills both VERENIDNO and VERENSIRANO.
        const QVariant veren = q.value(11);
        // Fields the basket does not hold get fixed values: 0 for the order, transfer, delivery,
        // cargo and id numbers, an empty note, currency TL at rate 1.0. The stokno fills STOKNO
        // and STOK_STOKNO, and the fourth rate goes last to match INDIRIMORANI4.
        const QVariantList row = {
            q.value(0),
            zaman,
            q.value(2),
            0,
            q.value(3),
            zaman.date(),
            0,
            q.value(4),
            q.value(5),
            q.value(6),
            q.value(7),
            q.value(8),
            miktar,
            t.price,
            a.tutar,
            discountText(t),
            rates[0],
            rates[1],
            rates[2],
            a.indirimTutar,
            a.netBirimFiyat,
            kdv,
            a.vergiTutari,
            a.netTutar,
            QStringLiteral("TL"),
            1.0,
            veren,
            zaman.time().toString(QStringLiteral("HH:mm")),
            0,
            0,
            QString(),
            0,
            veren,
            q.value(12),
            q.value(13),
            q.value(14),
            q.value(15),
            q.value(16),
            q.value(17),
            q.value(18),
            q.value(4),
            q.value(19),
            q.value(20),
            q.value(21),
            q.value(22),
            q.value(23),
            q.value(24),
            q.value(25),
            q.value(26),
            q.value(27),
            q.value(28).toDouble(),
            rates[3],
        };
        // Each value is appended to its own column, so row and kBasketColumns must have the same
        // length.
        for (size_t i = 0; i < std::size(kBasketColumns); ++i)
            table->columns[i].append(row[qsizetype(i)]);
        ++table->rowCount;
    }
    c.setResult(table);
}

// Puts an article in a dealer's basket, or adds to its line there. Dealers buy on the day's
// terms whatever they send, and adding to a line keeps its terms; a representative's price and
// rates stand, set by hand where they differ from the day's. Whether the line is a campaign's is
// the catalogue's word, not the caller's.
void sepetEkle2(Call& c) {
    namespace p = arg::SepetEkle2;
    const int carino = c.get(p::carino);
    const int stokno = c.get(p::stokno);
    const double miktar = c.get(p::miktar);
    // The caller is checked before the quantity, so a caller who may not act for the dealer is
    // refused before any validation message reveals anything.
    c.store().write([&] {
        const Caller caller = callerActingFor(c.store(), c.get(p::bilgim), carino);
        checkQuantity(miktar);
        // The article is priced with the dealer's discount class and the caller's campaign
        // visibility.
        const Article article = articleFor(c.store(), stokno, caller);
        // A dealer gets today's terms whatever price and rates were sent; only a representative's
        // fields are read.
        SentTerms given{article.terms, false};
        if (caller.representative())
            given = sentTerms(c.get(p::fiyat),
                              {c.get(p::ind1), c.get(p::ind2), c.get(p::ind3), c.get(p::ind4)},
                              article.terms);
        const ArticleTerms& t = given.terms;
        // Only the oldest line of the same article is added to, even if several exist.
        Sql line(c.store(),
                 QStringLiteral("SELECT sirano, miktar FROM sepet"
                                " WHERE carino = ? AND stokno = ?"
                                " ORDER BY sirano LIMIT 1"),
                 {carino, stokno});
        line.exec();
        if (line.next()) {
            const int sirano = line.value(0).toInt();
            const double sum = line.value(1).toDouble() + miktar;
            // The sum is checked as well, e.g. 9000 pieces already in the basket plus 2000 sent
            // gives 11000 and is refused before anything changes.
            checkQuantity(sum);
            // A dealer adding to a line changes only its quantity, so the terms it was first given
            // stay.
            if (!caller.representative()) {
                Sql(c.store(), QStringLiteral("UPDATE sepet SET miktar = ? WHERE sirano = ?"),
                    {sum, sirano})
                    .exec();
                return;
            }
            // A representative rewrites the line's terms, VAT rate, by-hand flag and campaign
            // visibility along with the new total.
            Sql(c.store(),
                QStringLiteral("UPDATE sepet SET miktar = ?, birimfiyat = ?, ilkfiyat = ?,"
                               " ind1 = ?, ind2 = ?, ind3 = ?, ind4 = ?, kampanya = ?, kdv = ?,"
                               " elle_fiyat = ?, kampanya_gorur = ? WHERE sirano = ?"),
                {sum, t.price, t.listPrice, t.rates[0], t.rates[1], t.rates[2], t.rates[3],
                 t.campaign, article.kdv, given.byHand ? 1 : 0, caller.seesCampaigns() ? 1 : 0,
                 sirano})
                .exec();
            return;
        }
        // A new line is selected (sec 1). veren_sirano is verenid when that user exists and the
        // caller's own number otherwise.
        Sql(c.store(),
            QStringLiteral("INSERT INTO sepet(carino, stokno, barkod, stokadi, miktar, kdv,"
                           " birimfiyat, ilkfiyat, ind1, ind2, ind3, ind4, kampanya,"
                           " veren_sirano, sec, zaman, elle_fiyat, kampanya_gorur)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                           " COALESCE((SELECT sirano FROM kullanici WHERE sirano = ?), ?), 1, ?,"
                           " ?, ?)"),
            {carino, stokno, article.barkod, article.adi, miktar, article.kdv, t.price, t.listPrice,
             t.rates[0], t.rates[1], t.rates[2], t.rates[3], t.campaign, c.get(p::verenid),
             caller.user, storedNow(), given.byHand ? 1 : 0, caller.seesCampaigns() ? 1 : 0})
            .exec();
    });
    c.setResult(qint64(1));
}

// Changes a line's quantity; a representative's price and rates too, set by hand where they
// differ from the day's terms. The client names the line's article by its code (its stokno is
// 0); a caller that gives the stokno is held to it.
void sepetGuncelle2(Call& c) {
    namespace p = arg::SepetGuncelle2;
    const int carino = c.get(p::carino);
    const int stokno = c.get(p::stokno);
    const QString barkod = c.get(p::barkod);
    const int sirano = c.get(p::_sepetsirano);
    const double miktar = c.get(p::miktar);
    c.store().write([&] {
        const Caller caller = callerActingFor(c.store(), c.get(p::bilgim), carino);
        // stokno 0 or an empty barkod skips that half of the check; a given value must match the
        // line.
        const BasketLine named = dealerLine(c.store(), sirano, carino);
        if ((stokno != 0 && stokno != named.stokno) ||
            (!barkod.isEmpty() && barkod != named.barkod))
            otherArticle(named);
        // The line is read again with its terms joined in; if its article or dealer row no longer
        // joins, the call fails as a missing line.
        Sql line(c.store(),
                 QStringLiteral("SELECT ") + lineTermsColumns() +
                     QStringLiteral(" FROM sepet b"
                                    " JOIN stok s ON s.stokno = b.stokno"
                                    " JOIN cari ca ON ca.carino = b.carino") +
                     lineTermsJoins() + QStringLiteral(" WHERE b.sirano = ? AND b.carino = ?"),
                 {sirano, carino});
        line.exec();
        if (!line.next())
            throw vk::Error(lineGone());
        checkQuantity(miktar);
        if (caller.representative()) {
            // The sent terms are compared against today's terms for the line's dealer, not its
            // stored ones; the VAT rate and campaign visibility stay as they were.
            const SentTerms given = sentTerms(
                c.get(p::fiyat), {c.get(p::ind1), c.get(p::ind2), c.get(p::ind3), c.get(p::ind4)},
                lineTerms(line, 0).today);
            const ArticleTerms& t = given.terms;
            Sql(c.store(),
                QStringLiteral("UPDATE sepet SET miktar = ?, birimfiyat = ?, ilkfiyat = ?,"
                               " ind1 = ?, ind2 = ?, ind3 = ?, ind4 = ?, kampanya = ?,"
                               " elle_fiyat = ? WHERE sirano = ?"),
                {miktar, t.price, t.listPrice, t.rates[0], t.rates[1], t.rates[2], t.rates[3],
                 t.campaign, given.byHand ? 1 : 0, sirano})
                .exec();
        } else {
            // A dealer changes only the quantity; the stored terms and by-hand flag stay.
            Sql(c.store(), QStringLiteral("UPDATE sepet SET miktar = ? WHERE sirano = ?"),
                {miktar, sirano})
                .exec();
        }
    });
    c.setResult(qint64(1));
}

// The call names no dealer: a line that is gone is refused, and when the caller's session knows
// its workstation, so is a line of a dealer it may not act for.
void sepetSecimGuncelle(Call& c) {
    const int sirano = c.get(arg::SepetSecimGuncelle::sirano);
    const int secim = c.get(arg::SepetSecimGuncelle::secim);
    if (secim != 0 && secim != 1)
        throw vk::Error(QStringLiteral("Seçim 0 ya da 1 olmalı"));
    c.store().write([&] {
        Sql line(c.store(), QStringLiteral("SELECT carino FROM sepet WHERE sirano = ?"), {sirano});
        // An invalid result means no line has that number.
        const QVariant carino = line.exec().scalar();
        if (!carino.isValid())
            throw vk::Error(lineGone());
        // Without a session workstation, any existing line may be selected or cleared.
        if (!c.sessionWorkstation().isEmpty())
            callerActingFor(c.store(), c.sessionWorkstation(), carino.toInt());
        Sql(c.store(), QStringLiteral("UPDATE sepet SET sec = ? WHERE sirano = ?"), {secim, sirano})
            .exec();
    });
}

// Deletes a line. The client's note is the line's code, "-" and name: a note naming another
// article's code refuses the deletion.
void sepetSatirSil(Call& c) {
    const TSonucBilgisi* bilgi = c.get(arg::SepetSatirSil::bilgi);
    // A null record gives carino 0, and callerActingFor then refuses the null record.
    const int carino = bilgi ? bilgi->CARINO() : 0;
    const int sirano = c.get(arg::SepetSatirSil::satirno);
    const QString note = c.get(arg::SepetSatirSil::aciklamam);
    c.store().write([&] {
        const Caller caller = callerActingFor(c.store(), bilgi, carino);
        const BasketLine line = dealerLine(c.store(), sirano, carino);
        // The note must start with the line's code and a hyphen, e.g. code AB12 accepts
        // "AB12-Filter" but refuses "CD34-Filter". An empty note skips the check.
        if (!note.isEmpty() && !note.startsWith(line.barkod + u'-'))
            otherArticle(line);
        Sql(c.store(), QStringLiteral("DELETE FROM sepet WHERE sirano = ?"), {sirano}).exec();
        // The log is written in the same transaction, so a failed insert also undoes the deletion.
        writeLog(c.store(), carino, caller.user, QStringLiteral("satir_sil"), note);
    });
    c.setResult(qint64(1));
}

void sepetHepsiniSil(Call& c) {
    const TSonucBilgisi* bilgi = c.get(arg::SepetHepsiniSil::bilgi);
    const int carino = bilgi ? bilgi->CARINO() : 0;
    c.store().write([&] {
        const Caller caller = callerActingFor(c.store(), bilgi, carino);
        Sql del(c.store(), QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {carino});
        // The deleted count is logged, e.g. "3 satır"; an empty basket is still logged as "0
        // satır".
        const int lines = del.exec().rowsAffected();
        writeLog(c.store(), carino, caller.user, QStringLiteral("hepsini_sil"),
                 QStringLiteral("%1 satır").arg(lines));
    });
    c.setResult(qint64(1));
}

// Invoices are paid off oldest first by everything the dealer paid; what is left of those due
// before today is overdue.
void cariVadeGunGecmismiBul(Call& c) {
    // Rows are ordered by date and movement number so that invoices are paid off oldest first
    // below.
    Sql q(c.store(),
          QStringLiteral("SELECT borc, alacak, vade_tarihi FROM cari_hareket"
                         " WHERE carino = ? ORDER BY tarih, hareket_no"),
          {c.get(arg::CariVadeGunGecmismiBul::carino)});
    q.exec();
    struct Invoice {
        double amount;
        QDate due;
    };
    std::vector<Invoice> invoices;
    double credit = 0;
    while (q.next()) {
        // Every credit is summed over all rows, whatever its date, and then spent against the
        // invoices in order.
        credit += q.value(1).toDouble();
        const double borc = q.value(0).toDouble();
        const QDate due = QDate::fromString(q.value(2).toString(), Qt::ISODate);
        // Only a positive debt with a readable due date becomes an invoice; other rows still add
        // their credit.
        if (borc > 0 && due.isValid())
            invoices.push_back({borc, due});
    }
    const QDate today = QDate::currentDate();
    double overdue = 0;
    QDate oldest;
    // E.g. invoices of 100 and 50 with 120 credit: the first is paid fully, the second gets 20 and
    // keeps 30 open, which counts as overdue if its due date is before today.
    for (const Invoice& inv : invoices) {
        const double paid = std::min(credit, inv.amount);
        credit -= paid;
        const double open = inv.amount - paid;
        if (open > 0 && inv.due < today) {
            overdue += open;
            // The earliest due date among overdue invoices gives the day count in the message.
            if (!oldest.isValid() || inv.due < oldest)
                oldest = inv.due;
        }
    }
    // Less than half a kuruş overdue counts as none, and the empty string means no warning.
    if (overdue <= 0.005) {
        c.setResult(QString());
        return;
    }
    // The amount is formatted for the Turkish locale, and the days run from the oldest overdue due
    // date to today.
    c.setResult(QStringLiteral("Vadesi geçmiş %1 TL borcunuz bulunmaktadır (en eski %2 gün).")
                    .arg(vk::formatAmount(overdue, QLocale(QLocale::Turkish)))
                    .arg(oldest.daysTo(today)));
}

} // namespace

void registerBasketHandlers(Dispatcher& d) {
    // Each basket method id is bound to its handler; this has to run before the dispatcher can
    // route these calls.
    d.add(MethodId::SepetVer2, sepetVer2);
    d.add(MethodId::SepetEkle2, sepetEkle2);
    d.add(MethodId::SepetGuncelle2, sepetGuncelle2);
    d.add(MethodId::SepetSecimGuncelle, sepetSecimGuncelle);
    d.add(MethodId::SepetSatirSil, sepetSatirSil);
    d.add(MethodId::SepetHepsiniSil, sepetHepsiniSil);
    d.add(MethodId::CariVadeGunGecmismiBul, cariVadeGunGecmismiBul);
}

} // namespace vk::server
