/*
 * Builds the column table the client's stock grids read, one value per column for each row. The
 * constructor lays down the fixed columns, plus ESKIFIYAT when asked for. add copies a row's
 * leading columns as read, then appends stock, price and discount columns worked out from the
 * dealer's terms. termsOf turns a row's list price, campaign price and class discounts into those
 * terms, and add(row) alone chains the two. Each add must append exactly one value to every
 * column, or the columns drift out of step with rowCount.
 */
#include "handlers/stockrows.h"

#include "core/discount.h"
#include "store/store.h"

#include <iterator>

namespace vk::server {

namespace {

struct Column {
    const char* name;
    FieldType type;
};

// The order here is the order add appends in. The first kPlainColumns entries must match the Row's
// own column order, and the rest must follow add's 16 appends from KALAN on. With 37 entries, that
// leaves 21 plain columns.
constexpr Column kColumns[] = {
    {"STOK_STOKNO", FieldType::Integer}, {"DURUM", FieldType::Integer},
    {"OEM1", FieldType::String},         {"OEM2", FieldType::String},
    {"OEM3", FieldType::String},         {"OEM4", FieldType::String},
    {"OEMNO", FieldType::String},        {"BARKOD", FieldType::String},
    {"ADI", FieldType::String},          {"DIGERADI", FieldType::String},
    {"FINISHKOD", FieldType::String},    {"URETICIKODU", FieldType::String},
    {"OZELKOD", FieldType::String},      {"DPKOD", FieldType::String},
    {"PKOD", FieldType::String},         {"BARKOD_BARKODNO", FieldType::String},
    {"MARKA", FieldType::String},        {"MODEL", FieldType::String},
    {"ANAGRUP", FieldType::String},      {"BIRIM", FieldType::String},
    {"RESIM", FieldType::Integer},       {"KALAN", FieldType::Float},
    {"ALINANSIPARIS", FieldType::Float}, {"VERILENSIPARIS", FieldType::Float},
    {"KDV", FieldType::Float},           {"LISTEFIYAT1", FieldType::Float},
    {"KAMPFIYAT", FieldType::Float},     {"FIYAT", FieldType::Float},
    {"IND1", FieldType::Float},          {"IND2", FieldType::Float},
    {"IND3", FieldType::Float},          {"IND4", FieldType::Float},
    {"INDIRIMYAZI", FieldType::String},  {"NETFIYAT", FieldType::Float},
    {"KDVDAHIL", FieldType::Float},      {"Y", FieldType::Integer},
    {"K", FieldType::Integer},
};

// The columns up to resimvar go out as they are read.
constexpr int kPlainColumns = kResimvar + 1;

} // namespace

StockRows::StockRows(int discountClass, bool seesCampaigns, bool oldPrice)
    : m_discountClass(discountClass), m_seesCampaigns(seesCampaigns), m_oldPrice(oldPrice),
      m_table(std::make_shared<TableData>()) {
    for (const Column& c : kColumns)
        m_table->fields.append(FieldDef::make(QString::fromLatin1(c.name), c.type));
    if (oldPrice)
        m_table->fields.append(FieldDef::make(QStringLiteral("ESKIFIYAT"), FieldType::Float));
    // One TableColumn per field, ESKIFIYAT included when made, so add can address the columns by
    // position alone.
    m_table->columns.resize(size_t(m_table->fields.size()));
}

void StockRows::reserve(int rows) {
    for (TableColumn& column : m_table->columns)
        column.reserve(rows);
}

ArticleTerms StockRows::termsOf(const Row& row) const {
    // The row's IND1..IND4 go in as the class rates, together with its list and campaign prices,
    // its campaign value and whether the dealer sees campaigns.
    const Rates classRates = {row.real(kInd1), row.real(kInd2), row.real(kInd3), row.real(kInd4)};
    return articleTerms(row.real(kListefiyat), row.real(kKampfiyat), int(row.integer(kKampanya)),
                        classRates, m_seesCampaigns);
}

void StockRows::add(const Row& row, const ArticleTerms& t) {
    std::vector<TableColumn>& col = m_table->columns;
    for (int i = 0; i < kPlainColumns; ++i)
        col[size_t(i)].append(row.value(i));
    const double kdv = row.real(kKdv);
    // NETFIYAT and KDVDAHIL are the basket amounts of a single unit at the terms' price and rates,
    // so the grid shows per-piece net and VAT-inclusive prices.
    const LineAmounts one =
        basketLineAmounts(1, t.price, kdv, t.rates[0], t.rates[1], t.rates[2], t.rates[3]);
    int i = kPlainColumns;
    col[size_t(i++)].append(row.real(kKalan));
    col[size_t(i++)].append(row.real(kAlinansiparis));
    col[size_t(i++)].append(row.real(kVerilensiparis));
    col[size_t(i++)].append(kdv);
    col[size_t(i++)].append(t.listPrice);
    col[size_t(i++)].append(t.campaignPrice);
    col[size_t(i++)].append(t.price);
    // The terms' rates fill IND1..IND4 in order, one column each.
    for (double r : t.rates)
        col[size_t(i++)].append(r);
    col[size_t(i++)].append(discountText(t));
    col[size_t(i++)].append(one.netTutar);
    col[size_t(i++)].append(one.kdvDahilTutar);
    col[size_t(i++)].append(int(row.integer(kYeni)));
    col[size_t(i++)].append(t.campaign);
    // ESKIFIYAT repeats the terms' list price and is appended only when the constructor made the
    // column.
    if (m_oldPrice)
        col[size_t(i++)].append(t.listPrice);
    // rowCount goes up only after every column has its value for this row.
    ++m_table->rowCount;
}

} // namespace vk::server
