#pragma once

// Collections the distributor enters from the command line: a dealer paid an amount, in cash or
// by card through the virtual payment terminal. The collection, its statement movement and, for
// a card, the payment its receipt is drawn from are written in one transaction; the dealer's
// statement and balance show it at the next call. Nobody is notified.

#include <QDateTime>
#include <QString>

namespace vk::server {

class Store;

struct NewPayment {
    int carino = 0;
    double amount = 0; // in TL, more than 0, at most two decimals
    bool card = false;
    QString cardNumber; // a card payment's card; kept masked, never whole
    QString holder;     // a card payment's holder; empty: the dealer's contact person
    QDateTime when;     // invalid: now
};

struct AddedPayment {
    int belge = 0;  // the collection's document number (the statement line's IDNO)
    QString number; // its printed number, TAH + year + serial
    int sirano = 0; // the card payment's number; 0 for cash
};

// An amount as typed on the command line: digits with "." or "," before at most two decimals
// ("1500", "1500.75", "1500,75"). Anything else raises vk::Error saying so.
double parsePaymentAmount(const QString& text);

AddedPayment addPayment(Store& store, const NewPayment& payment);

} // namespace vk::server
