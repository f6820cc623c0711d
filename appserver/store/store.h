#pragma once

// The application server's storage seam. Business code talks plain SQL with bound parameters
// through this interface; what differs between database engines is a backend's: connections (one
// per worker thread), write transactions, the schema and its migrations, the stock search, and
// the key of a row just inserted. SQLite is the backend today; another one is a new subclass with
// its own migrations.

#include "core/errors.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace vk::server {

// A storage failure. Its text is for the log; callers answer clients with a general message.
class StoreError : public vk::Error {
public:
    using vk::Error::Error;
};

// How a cell is stored.
enum class CellType { Null, Integer, Real, Text, Blob };

// One row of a bulk read, valid only inside the callback that receives it.
class Row {
public:
    virtual ~Row() = default;
    virtual QVariant value(int i) const = 0; // typed as Sql::value types it
    virtual double real(int i) const = 0;
    virtual qint64 integer(int i) const = 0;
    virtual CellType type(int i) const = 0;
    // The UTF-8 bytes of a text cell, valid until the next call on the row.
    virtual QByteArrayView text(int i) const = 0;
};

// A stock search taken apart into code keys and folded words (the catalogue handler's rules).
// An article matches when every word is in one of its code keys (arama_kod) or in its folded
// names (arama_ad). Rows come ranked: an article with a code key equal to wholeKey first, then
// one with a code key starting with it, then one with the first or any other word's key in its
// code keys, then the ones matched by their names alone; within a rank by barkod, then stokno.
struct StockSearch {
    struct Word {
        QString key;    // searchCodeKey of the word, never empty
        QString folded; // the word as foldSearchText gives it
    };
    QString wholeKey;      // searchCodeKey of the whole text
    QList<Word> words;     // distinct, in the order typed; at least one
    int limit = 0;         // at most this many rows
    int discountClass = 0; // the rates read are this dealer class's
};

// The columns of a stock search row, in order: the article's, then its rates for the class
// (from the article's own chain, else its main group's, else 0).
enum StockColumn : int {
    kStokno,
    kDurum,
    kOem1,
    kOem2,
    kOem3,
    kOem4,
    kOemno,
    kBarkod,
    kAdi,
    kDigeradi,
    kFinishkod,
    kUreticikodu,
    kOzelkod,
    kDpkod,
    kPkod,
    kBarkodno,
    kMarka,
    kModel,
    kAnagrup,
    kBirim,
    kResimvar,
    kKalan,
    kAlinansiparis,
    kVerilensiparis,
    kKdv,
    kListefiyat,
    kKampfiyat,
    kKampanya,
    kYeni,
    kInd1,
    kInd2,
    kInd3,
    kInd4,
    kStockColumnCount
};

// The SELECT list of those columns, over the article as s and its rates as si (stok_iskonto)
// and ig (iskonto_grup).
inline constexpr char kStockColumnsSelect[] =
    "SELECT s.stokno, s.durum, s.oem1, s.oem2, s.oem3, s.oem4, s.oemno, s.barkod, s.adi,"
    " s.digeradi, s.finishkod, s.ureticikodu, s.ozelkod, s.dpkod, s.pkod, s.barkodno, s.marka,"
    " s.model, s.anagrup, s.birim, s.resimvar, s.kalan, s.alinansiparis, s.verilensiparis, s.kdv,"
    " s.listefiyat, s.kampfiyat, s.kampanya, s.yeni, COALESCE(si.ind1, ig.ind1, 0),"
    " COALESCE(si.ind2, ig.ind2, 0), COALESCE(si.ind3, ig.ind3, 0), COALESCE(si.ind4, ig.ind4, 0)";

// The schema as a list of migrations; migration i (counted from 0) takes version i to i + 1.
// Each migration is a list of single SQL statements in the backend's dialect.
using Migrations = std::vector<std::vector<const char*>>;

class Store {
public:
    virtual ~Store() = default;

    virtual QString backendName() const = 0;
    virtual QString location() const = 0;

    // The calling thread's connection, opened (and configured) on first use.
    virtual QSqlDatabase connection() = 0;

    // A prepared statement on the calling thread's connection, for the caller alone until it
    // gives it back. Statements are prepared once per thread and reused.
    virtual QSqlQuery* acquireStatement(const QString& statement) = 0;
    virtual void releaseStatement(const QString& statement, QSqlQuery* query) = 0;

    // Runs a read statement with its values bound and hands every row to fn, in order. For large
    // results: a backend may read its rows natively; this default goes through Sql.
    virtual void forEachRow(const QString& statement, const QVariantList& values,
                            const std::function<void(const Row&)>& fn);

    // Runs fn inside one write transaction: committed when fn returns, rolled back when it
    // throws (the exception passes on). Writers of one process wait for each other in a lock
    // before the transaction; readers never wait for it. Transactions do not nest: a nested call
    // throws.
    void write(const std::function<void()>& fn);

    // Runs an INSERT of one row with its values bound and answers the key the row was given in
    // keyColumn (the table's generated primary key).
    virtual qint64 insertReturningKey(const QString& statement, const QString& keyColumn,
                                      const QVariantList& values) = 0;

    // The articles matching a search, ranked (see StockSearch), each row with the columns of
    // StockColumn, handed to fn in order.
    virtual void searchStock(const StockSearch& search,
                             const std::function<void(const Row&)>& fn) = 0;

    // Runs fn, which writes many articles inside a write transaction; a backend may bring its
    // search index up to date once afterwards instead of row by row.
    virtual void writeManyArticles(const std::function<void()>& fn) { fn(); }

    // The backend's schema migrations.
    virtual const Migrations& migrations() const = 0;

    // Brings the schema to the newest version, each migration in a transaction of its own;
    // returns the version reached. A schema newer than the backend's raises StoreError.
    int migrate();
    int schemaVersion(); // 0 for an empty database

protected:
    // Runs one statement without binding or caching it (schema changes, transaction control).
    void execute(const QString& statement);

    virtual void begin(QSqlDatabase& db) = 0;
    virtual void commit(QSqlDatabase& db) = 0;
    virtual void rollback(QSqlDatabase& db) = 0;

private:
    std::mutex m_writers;
};

// A moment as the tables store it: "yyyy-MM-dd HH:mm:ss", local wall-clock time.
QString storedStamp(const QDateTime& when);
QString storedNow(); // the present moment in that form

// A prepared statement on the calling thread's connection. Every value is bound, never pasted
// into the text. Failures raise StoreError.
class Sql {
public:
    Sql(Store& store, const QString& statement);
    Sql(Store& store, const QString& statement, std::initializer_list<QVariant> values);
    ~Sql();
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    Sql& bind(const QVariant& value); // a null QString binds as '' (QVariant() binds NULL)
    Sql& exec();
    Sql& exec(std::initializer_list<QVariant> values); // rebinds all values, then runs

    bool next() { return m_query->next(); }
    QVariant value(int i) const { return m_query->value(i); }
    QVariant value(const QString& name) const { return m_query->value(name); }
    QSqlQuery& query() { return *m_query; }
    // The key SQLite gave the row just inserted: for tests that know their store. Code that runs
    // on any backend uses Store::insertReturningKey.
    qint64 lastInsertId() const { return m_query->lastInsertId().toLongLong(); }
    int rowsAffected() const { return m_query->numRowsAffected(); }

    // The first column of the first row, or the fallback when there is no row.
    QVariant scalar(const QVariant& fallback = {});

private:
    Store& m_store;
    QString m_text;
    QSqlQuery* m_query;
    int m_bound = 0;
};

} // namespace vk::server
