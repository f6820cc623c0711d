/*
 * Works out what a dealer pays for an article. articleFor reads the article with its discount
 * class's rates, each rate taken from the article's own row, else from the main group's, else 0.
 * It hands them to articleTerms, which chooses between those rates on the list price and the
 * campaign price. samePriceAndRates and discountText compare and describe the result.
 */
#include "pricing/pricing.h"

#include "core/discount.h"
#include "core/errors.h"
#include "store/store.h"

#include <cmath>

namespace vk::server {

ArticleTerms articleTerms(double listPrice, double campaignPrice, int campaign,
                          const Rates& classRates, bool seesCampaigns) {
    ArticleTerms t;
    t.listPrice = listPrice;
    t.price = listPrice;
    t.rates = classRates;
    // The own terms stand unless the user sees campaigns, the article has a positive campaign and
    // the campaign price is above 0.
    if (!seesCampaigns || campaign <= 0 || !(campaignPrice > 0))
        return t;
    const double ownNet =
        IndirimHesapla(listPrice, classRates[0], classRates[1], classRates[2], classRates[3], 1)
            .net;
    // The campaign wins only when strictly below the dealer's own net; at an equal price the own
    // terms stay.
    if (campaignPrice < ownNet) {
        t.campaignPrice = campaignPrice;
        t.campaign = campaign;
        t.price = campaignPrice;
        // The rates are cleared so the campaign price is not discounted again.
        t.rates = {};
    }
    return t;
}

ArticleTerms handSetTerms(double listPrice, double price, const Rates& rates) {
    ArticleTerms t;
    t.listPrice = listPrice;
    t.price = price;
    t.rates = rates;
    return t;
}

bool samePriceAndRates(const ArticleTerms& a, const ArticleTerms& b) {
    // Prices match within half a cent, rates within 1e-9.
    if (!(std::fabs(a.price - b.price) < 0.005))
        return false;
    for (size_t i = 0; i < a.rates.size(); ++i) {
        if (!(std::fabs(a.rates[i] - b.rates[i]) < 1e-9))
            return false;
    }
    return true;
}

QString discountText(const ArticleTerms& t) {
    if (t.campaign <= 0)
        return discountRatesText(t.rates[0], t.rates[1], t.rates[2], t.rates[3]);
    if (t.listPrice <= 0)
        return QString();
    // Example: list price 200 and price 170 give 30 / 200 × 100 = 15.
    return QString::number(std::lround((t.listPrice - t.price) / t.listPrice * 100));
}

Article articleFor(Store& store, int stokno, int discountClass, bool seesCampaigns) {
    Sql q(store,
          QStringLiteral("SELECT s.barkod, s.adi, s.kdv, s.listefiyat, s.kampfiyat,"
                         " s.kampanya, COALESCE(si.ind1, ig.ind1, 0),"
                         " COALESCE(si.ind2, ig.ind2, 0), COALESCE(si.ind3, ig.ind3, 0),"
                         " COALESCE(si.ind4, ig.ind4, 0)"
                         " FROM stok s"
                         " LEFT JOIN stok_iskonto si ON si.stokno = s.stokno AND si.sinif = ?"
                         " LEFT JOIN iskonto_grup ig ON ig.anagrup = s.anagrup AND ig.sinif = ?"
                         " WHERE s.stokno = ? AND s.aktif = 1"),
          {discountClass, discountClass, stokno});
    q.exec();
    if (!q.next())
        throw vk::Error(QStringLiteral("Stok bulunamadı"));
    Article a;
    a.barkod = q.value(0).toString();
    a.adi = q.value(1).toString();
    a.kdv = q.value(2).toDouble();
    const Rates rates = {q.value(6).toDouble(), q.value(7).toDouble(), q.value(8).toDouble(),
                         q.value(9).toDouble()};
    a.terms = articleTerms(q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toInt(), rates,
                           seesCampaigns);
    return a;
}

} // namespace vk::server
