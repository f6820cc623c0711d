// The stock search on SQLite: words of three characters or more are looked up in the FTS5
// trigram index (stok_ara), shorter ones are matched with LIKE over the rows the index gives (or
// over the whole catalogue when no word is long enough).

#include "store/sqlitestore.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vk::server {

namespace {

constexpr int kIndexedLength = 3; // the trigram index finds substrings of this length and more

// The statement in two steps: the matching articles ranked on a few narrow columns, then the
// rows kept read in full in that order: CROSS JOIN keeps the ranked rows the outer loop, so they
// need no second sort (sorting the full rows instead, or all matches before the limit, is
// slower). Most articles of a broad search are matched by their names alone: the first test of
// the rank sends them there at the price of one instr. Empty word lists skip their subqueries.
QString searchStatement(const QString& from, const QString& where) {
    return QString::fromLatin1(kStockColumnsSelect) +
           QStringLiteral(
               " FROM (SELECT s.stokno AS no, s.barkod AS barkod,"
               "  CASE WHEN instr(s.arama_kod, ?) = 0 THEN"
               "         CASE WHEN instr(s.arama_kod, ?) > 0 OR (? <> '[]' AND EXISTS"
               "           (SELECT 1 FROM json_each(?) k WHERE instr(s.arama_kod, k.value) > 0))"
               "         THEN 2 ELSE 3 END"
               "       WHEN instr(' ' || s.arama_kod || ' ', ?) > 0 THEN 0"
               "       WHEN instr(' ' || s.arama_kod, ?) > 0 THEN 1"
               "       ELSE 2 END AS sira") +
           from + QStringLiteral(" WHERE ") + where +
           QStringLiteral(
               "  AND s.aktif = 1 AND (? = '[]' OR NOT EXISTS (SELECT 1 FROM json_each(?) w"
               "   WHERE s.arama_kod NOT LIKE json_extract(w.value, '$[0]') ESCAPE '\\'"
               "     AND s.arama_ad NOT LIKE json_extract(w.value, '$[1]') ESCAPE '\\'))"
               "  ORDER BY sira, s.barkod, s.stokno LIMIT ?) a"
               " CROSS JOIN stok s ON s.stokno = a.no"
               " LEFT JOIN stok_iskonto si ON si.stokno = s.stokno AND si.sinif = ?"
               " LEFT JOIN iskonto_grup ig ON ig.anagrup = s.anagrup AND ig.sinif = ?");
}

// Only words shorter than the index can look up: the catalogue is read through.
const QString& scanningStatement() {
    static const QString s = searchStatement(QStringLiteral(" FROM stok s"), QStringLiteral("1"));
    return s;
}

QString likePattern(const QString& text) {
    QString p = text;
    p.replace(u'\\', QStringLiteral("\\\\"));
    p.replace(u'%', QStringLiteral("\\%"));
    p.replace(u'_', QStringLiteral("\\_"));
    return QStringLiteral("%") + p + QStringLiteral("%");
}

QString phrase(const QString& text) {
    QString p = text;
    p.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("\"") + p + QStringLiteral("\"");
}

QString json(const QJsonArray& a) {
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

} // namespace

// Through the index: CROSS JOIN keeps it the outer loop, each hit then read by its key.
const QString& SqliteStore::indexedSearchStatement() {
    static const QString s =
        searchStatement(QStringLiteral(" FROM stok_ara f CROSS JOIN stok s ON s.stokno = f.rowid"),
                        QStringLiteral("f.stok_ara MATCH ?"));
    return s;
}

void SqliteStore::searchStock(const StockSearch& search,
                              const std::function<void(const Row&)>& fn) {
    if (search.words.isEmpty())
        return;
    QJsonArray otherKeys; // the code keys of the words after the first
    QStringList match;    // full-text terms of the words the index can look up
    QJsonArray shorter;   // [code pattern, name pattern] of the others
    for (const StockSearch::Word& w : search.words) {
        if (&w != &search.words.first())
            otherKeys.append(w.key);
        if (w.key.size() >= kIndexedLength) {
            // A word that is its own code key is looked up once, in both columns.
            match.append(w.key == w.folded ? phrase(w.key)
                                           : QStringLiteral("(arama_kod : %1 OR arama_ad : %2)")
                                                 .arg(phrase(w.key), phrase(w.folded)));
        } else {
            shorter.append(QJsonArray{likePattern(w.key), likePattern(w.folded)});
        }
    }
    const bool indexed = !match.isEmpty();
    const QString others = json(otherKeys);
    const QString shorterWords = json(shorter);
    QVariantList values = {search.wholeKey,
                           search.words.first().key,
                           others,
                           others,
                           QStringLiteral(" ") + search.wholeKey + QStringLiteral(" "),
                           QStringLiteral(" ") + search.wholeKey};
    if (indexed)
        values.append(match.join(QStringLiteral(" AND ")));
    values << shorterWords << shorterWords << search.limit << search.discountClass
           << search.discountClass;
    forEachRow(indexed ? indexedSearchStatement() : scanningStatement(), values, fn);
}

} // namespace vk::server
