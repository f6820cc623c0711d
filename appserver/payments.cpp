/*
 * Parses typed amounts and records a dealer's collection. addPayment checks the amount and draws a
 * card's approval code. Then, inside one store.write, it finds the dealer and takes the next
 * collection number from its own range and the year's next printed number. It inserts the
 * collection, a card payment row for a card, and a credit line in the dealer's statement. A
 * vk::Error raised in those steps is thrown inside the write.
 */
#include "payments.h"

#include "documents/receipt.h"
#include "store/store.h"

#include "core/numberformat.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace vk::server {

namespace {

// Collections are numbered in a range of their own, below the payments made to dealers.
constexpr int kFirstCollection = 300001;
// The upper end of the range; addPayment raises once it is used up.
constexpr int kLastCollection = 599999;
// Nine integer digits and two decimals, the most the amount pattern admits.
constexpr double kLargestAmount = 999999999.99;

QString day(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd"));
}

// The next number of the year's collections: TAH2026000124 after TAH2026000123.
QString nextNumber(Store& store, int year) {
    const QString prefix = QStringLiteral("TAH%1").arg(year);
    Sql q(store, QStringLiteral("SELECT MAX(evrakno) FROM tahsilat WHERE evrakno LIKE ?"),
          {prefix + u'%'});
    const QString last = q.exec().scalar().toString();
    // With no collection that year MAX is NULL, last is empty and the first number ends in 000001.
    const int serial = last.isEmpty() ? 0 : last.mid(prefix.size()).toInt();
    return prefix + QString::number(serial + 1).rightJustified(6, u'0');
}

} // namespace

double parsePaymentAmount(const QString& text) {
    // One to nine digits, then an optional point or comma with one or two decimals; thousands
    // separators, as in "1.500,75", fail.
    static const QRegularExpression amount(QStringLiteral("^\\d{1,9}([.,]\\d{1,2})?$"));
    const QString t = text.trimmed();
    if (!amount.match(t).hasMatch())
        throw vk::Error(
            QStringLiteral("Tutar geçersiz: \"%1\" (örnek: 1500 ya da 1500,75)").arg(text));
    const double value = QString(t).replace(u',', u'.').toDouble();
    // The pattern lets "0" and "0,00" through, and this refuses them.
    if (!(value > 0) || value > kLargestAmount)
        throw vk::Error(QStringLiteral("Tutar 0'dan büyük olmalı"));
    return value;
}

AddedPayment addPayment(Store& store, const NewPayment& p) {
    // An amount that IkiHaneYuvarla changes has more than two decimals and is refused.
    if (!(p.amount > 0) || p.amount > kLargestAmount || IkiHaneYuvarla(p.amount) != p.amount)
        throw vk::Error(QStringLiteral("Tutar 0'dan büyük olmalı ve en çok iki ondalık taşımalı"));
    const QDateTime when = p.when.isValid() ? p.when : QDateTime::currentDateTime();
    // A card's approval is a random number from 100000 to 999999; cash has none and stores an
    // empty ref.
    const QString approval =
        p.card ? QString::number(QRandomGenerator::global()->bounded(100000, 1000000)) : QString();
    AddedPayment added;
    store.write([&] {
        Sql dealer(store, QStringLiteral("SELECT yetkili FROM cari WHERE carino = ?"), {p.carino});
        dealer.exec();
        if (!dealer.next())
            throw vk::Error(QStringLiteral("Cari bulunamadı: %1").arg(p.carino));
        const QString contact = dealer.value(0).toString();

        Sql last(store,
                 QStringLiteral("SELECT MAX(belge_idno) FROM tahsilat"
                                " WHERE belge_idno BETWEEN ? AND ?"),
                 {kFirstCollection, kLastCollection});
        // MAX over the range is NULL when no collection is in it, giving 1, which max lifts to
        // 300001; after 300123 comes 300124.
        added.belge = std::max(kFirstCollection, last.exec().scalar(0).toInt() + 1);
        if (added.belge > kLastCollection)
            throw vk::Error(QStringLiteral("Tahsilat numaraları tükendi"));
        // The serial follows the payment's own year, not today's.
        added.number = nextNumber(store, when.date().year());

        const QString kind = p.card ? QStringLiteral("Kredi Kartı") : QStringLiteral("Nakit");
        const QString detail = p.card ? QStringLiteral("Sanal POS") : QStringLiteral("TL");
        const QString note = p.card
                                 ? QStringLiteral("Sanal POS tek çekim, provizyon %1").arg(approval)
                                 : QStringLiteral("Kasa tahsilatı");
        Sql(store,
            QStringLiteral("INSERT INTO tahsilat(belge_idno, carino, tarih, turu, cins, vade,"
                           " tutar, aciklama, evrakno, ref, saat)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {added.belge, p.carino, day(when), kind, detail, day(when), p.amount, note,
             added.number, approval, when.toString(QStringLiteral("HH:mm"))})
            .exec();
        if (p.card) {
            // The card number is stored masked; a blank holder falls back to the dealer's contact,
            // and any other holder has its whitespace collapsed.
            added.sirano = int(store.insertReturningKey(
                QStringLiteral("INSERT INTO sanalpos_odeme(belge_idno, carino, zaman, tutar, kart,"
                               " kart_sahibi) VALUES (?, ?, ?, ?, ?, ?)"),
                QStringLiteral("sirano"),
                {added.belge, p.carino, storedStamp(when), p.amount, maskedCardNumber(p.cardNumber),
                 p.holder.trimmed().isEmpty() ? contact : p.holder.simplified()}));
        }
        // The amount goes to alacak with borc 0, crediting the dealer, and the line's IDNO is the
        // collection's belge.
        Sql(store,
            QStringLiteral("INSERT INTO cari_hareket(carino, tarih, turadi, evrakno, borc, alacak,"
                           " belge_idno, aciklama, vade_tarihi)"
                           " VALUES (?, ?, 'Tahsilat', ?, 0, ?, ?, ?, ?)"),
            {p.carino, day(when), added.number, p.amount, added.belge, kind, day(when)})
            .exec();
    });
    return added;
}

} // namespace vk::server
