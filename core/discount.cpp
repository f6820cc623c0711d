/*
 * Computes the discount chain and the amounts of one basket line, and formats the rates for lists.
 * IndirimHesapla applies up to four rates in turn to what is left; basketLineAmounts builds on its
 * net and net unit price and adds VAT. Every amount that leaves these functions, except the
 * chain's discountAmount, passes through IkiHaneYuvarla.
 */
#include "core/discount.h"

#include "core/numberformat.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

DiscountChain IndirimHesapla(double gross, double ind1, double ind2, double ind3, double ind4,
                             double quantity) {
    double t = gross;
    // Each rate acts on the remainder, not on the gross: gross 100 with 10 and 5 gives 100 → 90 →
    // 85.5, so the discount is 14.5, not 15.
    for (double rate : {ind1, ind2, ind3, ind4}) {
        if (rate > 0)
            t = t - t * rate / 100;
    }
    DiscountChain r;
    r.discountAmount = gross - t;
    r.net = IkiHaneYuvarla(t);
    // A zero quantity gives a unit price of 0 instead of dividing by zero: net 85.5 over quantity
    // 3 gives 28.5.
    r.netUnitPrice = quantity != 0 ? IkiHaneYuvarla(r.net / quantity) : 0.0;
    return r;
}

QString discountRatesText(double ind1, double ind2, double ind3, double ind4) {
    static const QLocale turkish(QLocale::Turkish);
    QString text;
    for (double rate : {ind1, ind2, ind3, ind4}) {
        // Written as a negation so that NaN is skipped as well as 0 and negative rates.
        if (!(rate > 0))
            continue;
        if (!text.isEmpty())
            text.append(u'+');
        const double r = IkiHaneYuvarla(rate);
        // Whole rates, nearly all of them, need no locale.
        if (r == std::floor(r) && r < 1e15)
            text.append(QString::number(qint64(r)));
        else
            text.append(turkish.toString(r, 'g', 15));
    }
    return text;
}

LineAmounts basketLineAmounts(double miktar, double birimFiyat, double kdv, double ind1,
                              double ind2, double ind3, double ind4) {
    LineAmounts a;
    a.tutar = IkiHaneYuvarla(miktar * birimFiyat);
    const DiscountChain c = IndirimHesapla(a.tutar, ind1, ind2, ind3, ind4, miktar);
    a.netTutar = c.net;
    // Taken from the two rounded amounts rather than from the chain's unrounded discount, so that
    // tutar always equals netTutar plus indirimTutar.
    a.indirimTutar = IkiHaneYuvarla(a.tutar - a.netTutar);
    a.netBirimFiyat = c.netUnitPrice;
    a.vergiTutari = IkiHaneYuvarla(a.netTutar * kdv / 100);
    a.kdvDahilTutar = IkiHaneYuvarla(a.netTutar + a.vergiTutari);
    // Built from the rounded unit price: quantity 3, price 10, VAT 20, one rate of 10 gives net
    // 27, tax 5.4, total 32.4 and a unit price with VAT of 10.8.
    a.kdvDahilBirimFiyat = IkiHaneYuvarla(a.netBirimFiyat * (1 + kdv / 100));
    return a;
}
