/*
 * Turns the current row of a source table into the values the stock detail dialog opens with, and
 * computes the line amounts for a price and quantity. detailValues reads the shared identity
 * fields first. It then picks field names by mode: basket lines use the basket's column names, and
 * the other modes read stock columns plus the campaign flag K to choose labels. Every mode
 * finishes through withAmounts, so the amounts match the quantity the dialog will show.
 * yenidenHesapla only renames the results of basketLineAmounts.
 */
#include "catalogue/stockdetail.h"

#include "core/discount.h"
#include "core/gateway/memtable.h"

#include <algorithm>
#include <cmath>

namespace {

// The amounts of the quantity the dialog opens with.
DetailValues withAmounts(DetailValues v) {
    // The quantity is clamped before it is converted to int. For example, a source quantity of 0
    // is computed as 1 and 25000 as 10000, the same values the quantity box will display.
    const DetailAmounts a = yenidenHesapla(v.birimfiyat, int(clampQuantity(v.quantity)), v.kdvoran,
                                           v.ind1, v.ind2, v.ind3, v.ind4);
    v.indtutar = a.indtutar;
    v.kdvdahiltutar = a.kdvdahiltutar;
    v.geneltutar = a.geneltutar;
    return v;
}

} // namespace

DetailValues detailValues(DetailMode mode, const vk::MemTable& t, const vk::UserType& user) {
    DetailValues v;
    v.barkod = t.currentText(u"BARKOD");
    v.finishkod = t.currentText(u"FINISHKOD");
    v.marka = t.currentText(u"MARKA");
    v.model = t.currentText(u"MODEL");
    v.pictureFromServer = mode == DetailMode::NewStock || mode == DetailMode::Campaign;
    v.priceEditable = user.isRepresentative() && mode != DetailMode::Campaign;

    if (mode == DetailMode::BasketLine) {
        v.adi = t.currentText(u"STOKADI");
        v.stokno = int(t.currentNumber(u"STOKNO"));
        v.kdvoran = t.currentNumber(u"KDV");
        v.ind1 = t.currentNumber(u"INDIRIMORANI1");
        v.ind2 = t.currentNumber(u"INDIRIMORANI2");
        v.ind3 = t.currentNumber(u"INDIRIMORANI3");
        v.ind4 = t.currentNumber(u"INDIRIMORANI4");
        v.discountLabel = QStringLiteral("İndirim: %") + t.currentText(u"INDIRIMYAZI");
        v.birimfiyat = t.currentNumber(u"BIRIMFIYAT");
        // The fraction is dropped here because the dialog's quantity box accepts digits only.
        v.quantity = std::trunc(t.currentNumber(u"MIKTAR"));
        return withAmounts(v);
    }

    v.adi = t.currentText(u"ADI");
    v.stokno = int(t.currentNumber(u"STOK_STOKNO"));
    // K is the campaign flag. 0 selects the plain labels and a value above 0 the campaign ones.
    // Only StockList treats a negative value separately.
    const int k = int(t.currentNumber(u"K"));
    auto fillPlain = [&] {
        v.kdvoran = t.currentNumber(u"KDV");
        v.ind1 = t.currentNumber(u"IND1");
        v.ind2 = t.currentNumber(u"IND2");
        v.ind3 = t.currentNumber(u"IND3");
        v.ind4 = t.currentNumber(u"IND4");
        v.birimfiyat = t.currentNumber(u"FIYAT");
    };
    auto campaignVariant = [&] {
        v.priceLabel = QStringLiteral("Kampanyalı Fiyat:");
        v.discountLabel = QStringLiteral("Kampanyalı ") + t.currentText(u"INDIRIMYAZI");
    };
    switch (mode) {
    case DetailMode::StockList:
        // A negative campaign flag leaves amounts, rates and labels as they start.
        if (k >= 0) {
            fillPlain();
            if (k == 0)
                v.discountLabel = QStringLiteral("İndirim: %") + t.currentText(u"INDIRIMYAZI");
            else
                campaignVariant();
        }
        break;
    case DetailMode::NewStock:
        fillPlain();
        v.discountLabel = QStringLiteral("İndirim:  % ") + t.currentText(u"INDIRIMYAZI");
        if (k > 0)
            campaignVariant();
        break;
    case DetailMode::Campaign:
        fillPlain();
        campaignVariant();
        break;
    case DetailMode::BasketLine:
        break;
    }
    return withAmounts(v);
}

DetailAmounts yenidenHesapla(double birimfiyat, int quantity, double kdvoran, double ind1,
                             double ind2, double ind3, double ind4) {
    const LineAmounts line =
        basketLineAmounts(quantity, birimfiyat, kdvoran, ind1, ind2, ind3, ind4);
    DetailAmounts a;
    a.indtutar = line.indirimTutar;
    a.kdvdahiltutar = line.kdvDahilBirimFiyat;
    a.geneltutar = line.kdvDahilTutar;
    return a;
}

int wholeQuantity(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    // Any text that is not a finite number gives 1, for example "abc". The clamp to ±1e9 keeps the
    // int conversion in range. With a comma decimal separator, "12,7" gives 12.
    if (!ok || !std::isfinite(v))
        return 1;
    return int(std::clamp(std::trunc(v), -1e9, 1e9));
}

double clampQuantity(double quantity) {
    return std::clamp(quantity, 1.0, 10000.0);
}
