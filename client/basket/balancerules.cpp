/*
 * Widget-free rules for the order balances window. They decide which optional columns and menu
 * entry an opening shows, compute the net price and the price with VAT, and read and format
 * amounts and quantities.
 */
#include "basket/balancerules.h"

#include "core/numberformat.h"

#include <cmath>

BalancesView balancesView(BalancesVariant variant, const vk::UserType& type) {
    BalancesView v;
    const bool representative = type.isRepresentative();
    v.ilkFiyat = type.repricesBalances();
    v.eldeki = variant == BalancesVariant::FromCustomers || representative;
    switch (variant) {
    case BalancesVariant::Tab:
        v.orderQuantities = representative;
        break;
    case BalancesVariant::FromOrders:
        v.orderQuantities = false;
        break;
    case BalancesVariant::FromCustomers:
        v.orderQuantities = true;
        break;
    }
    v.durum = variant == BalancesVariant::FromCustomers || type.seesBasketState();
    return v;
}

NetPrice NetFiyatHesapla(double fiyat, double iskonto, double kdvOrani) {
    NetPrice p;
    // Example: a price of 200 with a discount of 10 and VAT of 20 gives a net of 200−20=180 and
    // 180×1.2=216 with VAT. A discount of 0 or below leaves the price unchanged.
    p.net = iskonto > 0 ? fiyat - fiyat * iskonto / 100 : fiyat;
    p.kdvDahil = p.net * (1 + kdvOrani / 100);
    return p;
}

// Example: "1.234,50 TL" becomes 1234.5 under a Turkish locale. Unreadable, NaN or infinite input
// gives 0.
double amountOrZero(const QString& text, const QLocale& locale) {
    QString t = text.trimmed();
    if (t.endsWith(QStringLiteral("TL")))
        t = t.chopped(2).trimmed();
    bool ok = false;
    const double value = locale.toDouble(t, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString priceDialogText(double value, const QLocale& locale) {
    return vk::formatFloat(u"#,###,##00.00", value, locale);
}

QString quantityText(double value, const QLocale& locale) {
    // 'g' with precision 15 drops trailing zeros and keeps up to 15 significant digits.
    return locale.toString(value, 'g', 15);
}
