#pragma once

// The rules of the order balances window and its price dialog that need no widgets: which
// columns and menu entries each opening shows, what the balance dialog is filled with, and the
// net price of a new price and discount.

#include "core/usertype.h"

#include <QLocale>
#include <QString>

namespace vk {
class MemTable;
}

// How the balances window is opened: embedded in the tab "Bakiyeler", from "Sipariş
// Bakiyeleriniz" for the current dealer, from the customer selection for the chosen dealer.
enum class BalancesVariant { Tab, FromOrders, FromCustomers };

// What an opening shows, for the user type of the login record.
struct BalancesView {
    bool ilkFiyat = false;        // ILKFIYAT shown and offered, "Fiyat Değiştir" in the menu
    bool eldeki = false;          // ELDEKI shown and offered
    bool orderQuantities = false; // ALINANSIPARIS and VERILENSIPARIS shown and offered
    bool durum = true;            // DURUM shown and offered
};
BalancesView balancesView(BalancesVariant variant, const vk::UserType& type);

// NetFiyatHesapla: the price less the discount (a discount of 0 or below leaves the price), and
// that with the line's VAT; no rounding before display.
struct NetPrice {
    double net = 0;
    double kdvDahil = 0;
};
NetPrice NetFiyatHesapla(double fiyat, double iskonto, double kdvOrani);

// The value of an amount box's text ("1.234,50 TL", "200"), 0 when it cannot be read.
double amountOrZero(const QString& text, const QLocale& locale = QLocale());

// An amount as the price dialog's results show it ("#,###,##00.00": 5 is 05,00).
QString priceDialogText(double value, const QLocale& locale = QLocale());

// A quantity in the locale's shortest general form (5 → "5", 2.5 → "2,5").
QString quantityText(double value, const QLocale& locale = QLocale());
