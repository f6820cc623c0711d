#include "handlers/access.h"
#include "handlers/handlers.h"

#include "core/discount.h"
#include "core/gateway/baglantiu.h"
#include "core/searchtext.h"
#include "dispatcher.h"
#include "store/store.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace vk::server {

namespace {

constexpr int kDefaultRowLimit = 10000;
constexpr int kShortestText = 3;
// A search costs in proportion to its text: longer texts and more words are refused.
constexpr int kLongestText = 200;
constexpr int kMostWords = 20;

// Words are parted by white space and by control characters, which no code or name holds.
QStringList words(const QString& text) {
    static const QRegularExpression separator(QStringLiteral("[\\s\\p{Cc}]+"));
    return text.split(separator, Qt::SkipEmptyParts);
}

// A search text taken apart: every word must occur in a code key (as its own code key) or in the
// names (folded). Texts of fewer than three characters and words without a letter or digit find
// nothing.
std::optional<StockSearch> parseSearch(const QString& text) {
    if (text.size() > kLongestText)
        throw vk::Error(
            QStringLiteral("Arama metni en çok %1 karakter olabilir").arg(kLongestText));
    const QString folded = foldSearchText(text).trimmed();
    const QStringList all = words(folded);
    if (all.size() > kMostWords)
        throw vk::Error(QStringLiteral("Arama metni en çok %1 kelime olabilir").arg(kMostWords));
    if (folded.size() < kShortestText)
        return std::nullopt;
    StockSearch s;
    s.wholeKey = searchCodeKey(folded);
    QSet<QString> seen;
    for (const QString& word : all) {
        const QString key = searchCodeKey(word);
        if (key.isEmpty() || seen.contains(word))
            continue;
        seen.insert(word);
        s.words.append({key, word});
    }
    if (s.words.isEmpty())
        return std::nullopt;
    return s;
}

int rowLimit(Store& store) {
    Sql q(store, QStringLiteral("SELECT deger FROM ayar WHERE anahtar = 'arama_en_cok'"));
    bool ok = false;
    const int n = q.exec().scalar().toString().toInt(&ok);
    return ok && n > 0 ? n : kDefaultRowLimit;
}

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

TablePtr emptyResult() {
    auto t = std::make_shared<TableData>();
    for (const Column& c : kColumns)
        t->fields.append(FieldDef::make(QString::fromLatin1(c.name), c.type));
    t->columns.resize(std::size(kColumns));
    return t;
}

void stokAraGetir(Call& c) {
    const TSonucBilgisi* bilgi = c.get(arg::StokAraGetir::bilgi);
    const Caller caller = callerActingFor(c.store(), bilgi, bilgi ? bilgi->CARINO() : 0);
    TablePtr table = emptyResult();
    std::optional<StockSearch> search = parseSearch(c.get(arg::StokAraGetir::kod));
    if (!search) {
        c.setResult(table);
        return;
    }
    const int limit = rowLimit(c.store());
    search->limit = limit;
    search->discountClass = caller.discountClass;

    std::vector<QVariantList>& col = table->columns;
    for (QVariantList& column : col)
        column.reserve(std::min(limit, 1024)); // spares the first regrowths of broad searches
    qsizetype rows = 0;
    const auto addRow = [&](const Row& row) {
        for (int i = 0; i < kPlainColumns; ++i)
            col[size_t(i)].append(row.value(i));
        const double kdv = row.real(kKdv);
        const Rates classRates = {row.real(kInd1), row.real(kInd2), row.real(kInd3),
                                  row.real(kInd4)};
        const ArticleTerms t =
            articleTerms(row.real(kListefiyat), row.real(kKampfiyat), int(row.integer(kKampanya)),
                         classRates, caller.seesCampaigns());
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
        for (double r : t.rates)
            col[size_t(i++)].append(r);
        col[size_t(i++)].append(discountText(t));
        col[size_t(i++)].append(one.netTutar);
        col[size_t(i++)].append(one.kdvDahilTutar);
        col[size_t(i++)].append(int(row.integer(kYeni)));
        col[size_t(i++)].append(t.campaign);
        ++rows;
    };
    c.store().searchStock(*search, addRow);
    table->rowCount = rows;
    c.setResult(table);
}

// The article's picture (a JPEG) and its size; none: no bytes and 0.
void resimVer5(Call& c) {
    Sql q(c.store(), QStringLiteral("SELECT resim FROM stok_resim WHERE stokno = ?"),
          {c.get(arg::ResimVer5::stokno)});
    const QByteArray bytes = q.exec().scalar().toByteArray();
    c.setOut(arg::ResimVer5::boy, qint64(bytes.size()));
    c.setResult(bytes);
}

} // namespace

void registerCatalogueHandlers(Dispatcher& d) {
    d.add(MethodId::StokAraGetir, stokAraGetir);
    d.add(MethodId::ResimVer5, resimVer5);
}

} // namespace vk::server
