#pragma once

// SQLite through QtSql: one connection per thread, WAL journal, immediate write transactions.
// Bulk reads go to SQLite's own interface on the same connection. The stock search runs on an
// FTS5 trigram index of the search columns.

#include "store/store.h"

#include <QSet>

#include <atomic>
#include <mutex>

namespace vk::server {

class SqliteStore final : public Store {
public:
    explicit SqliteStore(QString path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    QString backendName() const override { return QStringLiteral("sqlite"); }
    QString location() const override { return m_path; }
    QSqlDatabase connection() override;
    QSqlQuery* acquireStatement(const QString& statement) override;
    void releaseStatement(const QString& statement, QSqlQuery* query) override;
    void forEachRow(const QString& statement, const QVariantList& values,
                    const std::function<void(const Row&)>& fn) override;
    qint64 insertReturningKey(const QString& statement, const QString& keyColumn,
                              const QVariantList& values) override;
    void searchStock(const StockSearch& search, const std::function<void(const Row&)>& fn) override;
    void writeManyArticles(const std::function<void()>& fn) override;
    const Migrations& migrations() const override;

    // How many times a connection has waited for a lock another connection held.
    qint64 busyWaits() const { return m_busyWaits.load(std::memory_order_relaxed); }

    // The statement of a stock search through the full-text index (to look at its query plan).
    static const QString& indexedSearchStatement();

protected:
    void begin(QSqlDatabase& db) override;
    void commit(QSqlDatabase& db) override;
    void rollback(QSqlDatabase& db) override;

private:
    QSqlDatabase open(const QString& name);

    QString m_path;
    QString m_prefix;
    std::mutex m_mutex;
    QSet<QString> m_names;
    std::atomic<qint64> m_busyWaits{0};
};

} // namespace vk::server
