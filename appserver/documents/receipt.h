#pragma once

// The receipt of a card payment through the virtual payment terminal, as the dealer downloads it
// ("PDF Al"): who paid what, when, with which card, the card's number and holder masked.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vk::server {

struct CardPayment {
    int sirano = 0;     // the payment's number
    QString number;     // the collection document's number (TAH...)
    QDateTime when;     // when the terminal took the payment
    QString dealerName; // cari.cariadi
    QString dealerCode; // cari.carikod
    double amount = 0;  // in TL
    QString card;       // the card number as stored (masked or not)
    QString holder;     // the card holder's name as stored
    QString approval;   // the terminal's approval code
    QString issuer;     // the distributor's name, the document's title
    QString webSite;    // printed at the foot; empty: none
};

// The card number with every digit but the first six and the last four hidden, in groups of
// four: "4543 60** **** 1234". A number of fewer than ten digits keeps only its last four.
QString maskedCardNumber(const QString& card);
// Each word of the name with its first two letters kept and the rest hidden: "AH*** YI****".
QString maskedHolder(const QString& holder);

// The receipt as a PDF document; the same payment gives the same bytes.
QByteArray cardPaymentReceipt(const CardPayment& payment);

} // namespace vk::server
