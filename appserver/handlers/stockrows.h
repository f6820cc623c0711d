#pragma once

// The rows of a stock list as the client's grids read them: the article's columns, then what the
// caller's dealer pays for it. The stock search and the published lists share them.

#include "core/gateway/wirevalue.h"

#include "pricing/pricing.h"

namespace vk::server {

class Row;

class StockRows {
public:
    // oldPrice adds ESKIFIYAT, the list price before a campaign.
    StockRows(int discountClass, bool seesCampaigns, bool oldPrice = false);

    int discountClass() const { return m_discountClass; }
    // The terms the dealer buys the article of a row (StockColumn order) on.
    ArticleTerms termsOf(const Row& row) const;
    void add(const Row& row, const ArticleTerms& terms);
    void add(const Row& row) { add(row, termsOf(row)); }
    void reserve(int rows);

    TablePtr table() const { return m_table; }

private:
    int m_discountClass;
    bool m_seesCampaigns;
    bool m_oldPrice;
    TablePtr m_table;
};

} // namespace vk::server
