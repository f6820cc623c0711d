#include "handlers/access.h"
#include "handlers/handlers.h"
#include "handlers/stockrows.h"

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

void stokAraGetir(Call& c) {
    const TSonucBilgisi* bilgi = c.get(arg::StokAraGetir::bilgi);
    const Caller caller = callerActingFor(c.store(), bilgi, bilgi ? bilgi->CARINO() : 0);
    StockRows rows(caller.discountClass, caller.seesCampaigns());
    std::optional<StockSearch> search = parseSearch(c.get(arg::StokAraGetir::kod));
    if (!search) {
        c.setResult(rows.finish());
        return;
    }
    const int limit = rowLimit(c.store());
    search->limit = limit;
    search->discountClass = caller.discountClass;
    rows.reserve(std::min(limit, 1024)); // spares the first regrowths of broad searches
    c.store().searchStock(*search, [&](const Row& row) { rows.add(row); });
    c.setResult(rows.finish());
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
