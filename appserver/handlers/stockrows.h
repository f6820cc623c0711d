#pragma once

// The rows of a stock list as the client's grids read them: the article's columns, then what the
// caller's dealer pays for it. The stock search and the published lists share them.

#include "core/gateway/wirevalue.h"

#include "pricing/pricing.h"
#include "store/tablereply.h"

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

    // The table of the rows added; the rows are given away.
    EncodedTable finish() { return m_reply.finish(); }

private:
    int m_discountClass;
    bool m_seesCampaigns;
    bool m_oldPrice;
    TableReply m_reply;
};

} // namespace vk::server
