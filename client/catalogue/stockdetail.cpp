#include "catalogue/stockdetail.h"

#include "core/discount.h"
#include "core/gateway/memtable.h"

#include <algorithm>
#include <cmath>

namespace {

double number(const vk::MemTable& t, const char* field) {
    const int c = t.fieldIndex(QString::fromLatin1(field));
    return c < 0 || t.currentRow() < 0 ? 0.0 : t.value(t.currentRow(), c).toDouble();
}

QString text(const vk::MemTable& t, const char* field) {
    const int c = t.fieldIndex(QString::fromLatin1(field));
    return c < 0 || t.currentRow() < 0 ? QString() : t.displayText(t.currentRow(), c);
}

// The amounts of the quantity the dialog opens with.
DetailValues withAmounts(DetailValues v) {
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
    v.barkod = text(t, "BARKOD");
    v.finishkod = text(t, "FINISHKOD");
    v.marka = text(t, "MARKA");
    v.model = text(t, "MODEL");
    v.pictureFromServer = mode == DetailMode::NewStock || mode == DetailMode::Campaign;
    v.priceEditable = user.isRepresentative() && mode != DetailMode::Campaign;

    if (mode == DetailMode::BasketLine) {
        v.adi = text(t, "STOKADI");
        v.stokno = int(number(t, "STOKNO"));
        v.kdvoran = number(t, "KDV");
        v.ind1 = number(t, "INDIRIMORANI1");
        v.ind2 = number(t, "INDIRIMORANI2");
        v.ind3 = number(t, "INDIRIMORANI3");
        v.ind4 = number(t, "INDIRIMORANI4");
        v.discountLabel = QStringLiteral("İndirim: %") + text(t, "INDIRIMYAZI");
        v.birimfiyat = number(t, "BIRIMFIYAT");
        v.quantity = std::trunc(number(t, "MIKTAR"));
        return withAmounts(v);
    }

    v.adi = text(t, "ADI");
    v.stokno = int(number(t, "STOK_STOKNO"));
    const int k = int(number(t, "K"));
    auto fillPlain = [&] {
        v.kdvoran = number(t, "KDV");
        v.ind1 = number(t, "IND1");
        v.ind2 = number(t, "IND2");
        v.ind3 = number(t, "IND3");
        v.ind4 = number(t, "IND4");
        v.birimfiyat = number(t, "FIYAT");
    };
    auto campaignVariant = [&] {
        v.priceLabel = QStringLiteral("Kampanyalı Fiyat:");
        v.discountLabel = QStringLiteral("Kampanyalı ") + text(t, "INDIRIMYAZI");
    };
    switch (mode) {
    case DetailMode::StockList:
        // A negative campaign flag leaves amounts, rates and labels as they start.
        if (k >= 0) {
            fillPlain();
            if (k == 0)
                v.discountLabel = QStringLiteral("İndirim: %") + text(t, "INDIRIMYAZI");
            else
                campaignVariant();
        }
        break;
    case DetailMode::NewStock:
        fillPlain();
        v.discountLabel = QStringLiteral("İndirim:  % ") + text(t, "INDIRIMYAZI");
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
    if (!ok || !std::isfinite(v))
        return 1;
    return int(std::clamp(std::trunc(v), -1e9, 1e9));
}

double clampQuantity(double quantity) {
    return std::clamp(quantity, 1.0, 10000.0);
}
