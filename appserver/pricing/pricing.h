#pragma once

// What a dealer pays for an article: one rule for the stock search, the basket, the orders and
// the demo data.

#include <QString>

#include <array>

namespace vk::server {

class Store;

using Rates = std::array<double, 4>;

// The terms a dealer buys an article on: its own, the list price less the rates of its discount
// class, or the campaign's, the campaign price with no further discount. The campaign's only
// where its price is below the dealer's own net price and the user sees campaigns.
struct ArticleTerms {
    double listPrice = 0;
    double campaignPrice = 0; // the campaign's price when bought on it, else 0
    int campaign = 0;         // stok.kampanya when bought on the campaign, else 0
    double price = 0;         // what the rates apply to
    Rates rates{};
};
ArticleTerms articleTerms(double listPrice, double campaignPrice, int campaign,
                          const Rates& classRates, bool seesCampaigns);

// Terms someone set by hand: their price and rates, on no campaign.
ArticleTerms handSetTerms(double listPrice, double price, const Rates& rates);

// Whether two terms ask the same price (to the cent) and the same rates.
bool samePriceAndRates(const ArticleTerms& a, const ArticleTerms& b);

// The INDIRIMYAZI of terms: on a campaign the whole percentage its price is below the list
// price ("15"), otherwise the rates ("25+10").
QString discountText(const ArticleTerms& t);

// An active article with the terms a dealer of the discount class buys it on: the article's own
// rates for the class where it has them, else its main group's, else none. An unknown or
// inactive article raises vk::Error("Stok bulunamadı").
struct Article {
    QString barkod;
    QString adi;
    double kdv = 0;
    ArticleTerms terms;
};
Article articleFor(Store& store, int stokno, int discountClass, bool seesCampaigns);

} // namespace vk::server
