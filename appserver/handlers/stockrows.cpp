#include "handlers/stockrows.h"

#include "core/discount.h"
#include "store/store.h"

namespace vk::server {

namespace {

struct Column {
    const char* name;
    FieldType type;
};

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

namespace {

QList<FieldDef> fieldsOf(bool oldPrice) {
    QList<FieldDef> fields;
    for (const Column& c : kColumns)
        fields.append(FieldDef::make(QString::fromLatin1(c.name), c.type));
    if (oldPrice)
        fields.append(FieldDef::make(QStringLiteral("ESKIFIYAT"), FieldType::Float));
    return fields;
}

} // namespace

StockRows::StockRows(int discountClass, bool seesCampaigns, bool oldPrice)
    : m_discountClass(discountClass), m_seesCampaigns(seesCampaigns), m_oldPrice(oldPrice),
      m_reply(fieldsOf(oldPrice)) {}

void StockRows::reserve(int rows) {
    m_reply.reserve(rows);
}

ArticleTerms StockRows::termsOf(const Row& row) const {
    const Rates classRates = {row.real(kInd1), row.real(kInd2), row.real(kInd3), row.real(kInd4)};
    return articleTerms(row.real(kListefiyat), row.real(kKampfiyat), int(row.integer(kKampanya)),
                        classRates, m_seesCampaigns);
}

void StockRows::add(const Row& row, const ArticleTerms& t) {
    TableReply& r = m_reply;
    for (int i = 0; i < kPlainColumns; ++i)
        r.add(row, i);
    const double kdv = row.real(kKdv);
    const LineAmounts one =
        basketLineAmounts(1, t.price, kdv, t.rates[0], t.rates[1], t.rates[2], t.rates[3]);
    r.add(row.real(kKalan));
    r.add(row.real(kAlinansiparis));
    r.add(row.real(kVerilensiparis));
    r.add(kdv);
    r.add(t.listPrice);
    r.add(t.campaignPrice);
    r.add(t.price);
    for (double rate : t.rates)
        r.add(rate);
    r.add(discountText(t));
    r.add(one.netTutar);
    r.add(one.kdvDahilTutar);
    r.add(int(row.integer(kYeni)));
    r.add(t.campaign);
    if (m_oldPrice)
        r.add(t.listPrice);
}

} // namespace vk::server
