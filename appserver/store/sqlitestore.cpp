/*
 * Runs the store on SQLite through Qt SQL, with one connection per store and per thread, named by
 * the store's prefix and the thread id. Each connection lives in a thread_local table and is
 * closed when its thread ends or its store is destroyed. Prepared QSqlQuery statements are cached
 * per connection and lent out in pairs of acquireStatement and releaseStatement calls. forEachRow
 * skips Qt and steps a native statement, reading each column in place. Writes take the lock up
 * front with BEGIN IMMEDIATE. writeManyArticles detaches the stok triggers around a bulk write and
 * rebuilds the search index once.
 */
#include "store/sqlitestore.h"

#include "store/sqliteschema.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <sstream>
#include <thread>
#include <unordered_map>

namespace vk::server {

namespace {

// Gives each store its own connection name prefix, so two stores used on one thread never share a
// connection name.
QAtomicInt g_storeCounter;

struct CachedStatement {
    QSqlQuery query;
    // Set while the query is lent out by acquireStatement; releaseStatement clears it.
    bool busy = false;
};

struct ThreadConnection {
    QString name;
    // Keyed by the statement's SQL text, so the same text reuses one prepared query.
    std::unordered_map<QString, std::unique_ptr<CachedStatement>> statements;
};

// Closes this thread's connections when the thread ends.
struct ThreadConnections {
    // Keyed by store address. A store's destructor erases only the entry of the thread it runs on,
    // so entries on other threads can outlive it; connection() checks the name before reusing one.
    std::unordered_map<const void*, ThreadConnection> byStore;
    ~ThreadConnections() {
        for (auto& [store, c] : byStore) {
            // Queries go first, so no query still holds the connection when it is removed.
            c.statements.clear();
            if (QSqlDatabase::contains(c.name)) {
                QSqlDatabase::database(c.name, false).close();
                QSqlDatabase::removeDatabase(c.name);
            }
        }
    }
};

// thread_local: the destructor above runs as each thread exits, closing that thread's connections.
thread_local ThreadConnections t_connections;

void execOrThrow(QSqlDatabase& db, const QString& statement) {
    QSqlQuery q(db);
    if (!q.exec(statement))
        throw StoreError(
            QStringLiteral("SQL çalıştırılamadı: %1 [%2]").arg(q.lastError().text(), statement));
}

// The driver hands its handle as a QVariant; the type name is checked before the cast, so another
// driver throws instead of being misread.
sqlite3* nativeHandle(const QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw StoreError(QStringLiteral("SQLite bağlantısına erişilemedi"));
    sqlite3* native = *static_cast<sqlite3* const*>(h.constData());
    if (!native)
        throw StoreError(QStringLiteral("SQLite bağlantısı kapalı"));
    return native;
}

constexpr int kBusyTimeoutMs = 10000;

// SQLite's own wait for a lock another connection holds (the delays of its busy timeout), counted:
// the writers of this process queue before their transaction, so only another process's
// (the admin commands) should ever make a connection wait here.
int waitWhileBusy(void* waits, int count) {
    // The pause for each successive busy call of one wait. From the twelfth call on, each pause is
    // 100 ms. Trace: on call 108 (count 108), prior is 228 + 100 × 97 = 9928 ms, so the pause is
    // cut to 72 ms. On call 109, prior is 10028 ms, the delay is negative, and 0 ends the wait
    // with SQLITE_BUSY.
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int kLast = int(std::size(kDelays)) - 1;
    int prior = 0;
    for (int i = 0; i < std::min(count, kLast); ++i)
        prior += kDelays[i];
    if (count > kLast)
        prior += kDelays[kLast] * (count - kLast);
    int delay = kDelays[std::min(count, kLast)];
    if (prior + delay > kBusyTimeoutMs)
        delay = kBusyTimeoutMs - prior;
    if (delay <= 0)
        return 0;
    // Every pause is counted in the store's m_busyWaits, which open() passes as the handler's
    // context.
    static_cast<std::atomic<qint64>*>(waits)->fetch_add(1, std::memory_order_relaxed);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    return 1;
}

} // namespace

SqliteStore::SqliteStore(QString path)
    : m_path(std::move(path)),
      m_prefix(QStringLiteral("vk-sqlite-%1-").arg(g_storeCounter.fetchAndAddRelaxed(1))) {
    // Opening here reports a bad path at once instead of at the first request.
    connection();
}

// Clears only the calling thread's cached statements. It then closes every connection name any
// thread opened, under the mutex, since other threads add names too.
SqliteStore::~SqliteStore() {
    if (auto it = t_connections.byStore.find(this); it != t_connections.byStore.end())
        it->second.statements.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QString& name : std::as_const(m_names)) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    t_connections.byStore.erase(this);
}

// Returns this thread's connection for the store, opening one on the first call from a thread.
QSqlDatabase SqliteStore::connection() {
    auto it = t_connections.byStore.find(this);
    if (it != t_connections.byStore.end()) {
        if (QSqlDatabase::contains(it->second.name))
            return QSqlDatabase::database(it->second.name, false);
        // The name is gone, which happens when a destroyed store's entry remains on this thread
        // and a new store reuses its address.
        t_connections.byStore.erase(it); // left by an earlier store at the same address
    }
    std::ostringstream tid;
    tid << std::this_thread::get_id();
    const QString name = m_prefix + QString::fromStdString(tid.str());
    QSqlDatabase db = open(name);
    t_connections.byStore.emplace(this, ThreadConnection{name, {}});
    // m_names collects the names from all threads, so the destructor can close every one.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_names.insert(name);
    return db;
}

QSqlDatabase SqliteStore::open(const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_path);
    if (!db.open()) {
        const QString why = db.lastError().text();
        // The handle is dropped before removeDatabase, so the connection is no longer in use when
        // it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw StoreError(QStringLiteral("Veritabanı açılamadı (%1): %2").arg(m_path, why));
    }
    sqlite3_busy_handler(nativeHandle(db), waitWhileBusy, &m_busyWaits);
    // Write-ahead logging lets readers go on while one writer holds the lock.
    execOrThrow(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    execOrThrow(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
    execOrThrow(db, QStringLiteral("PRAGMA foreign_keys=ON"));
    execOrThrow(db, QStringLiteral("PRAGMA temp_store=MEMORY"));
    // Pages read through a shared mapping instead of copied into every thread's own cache.
    execOrThrow(db, QStringLiteral("PRAGMA mmap_size=1073741824"));
    return db;
}

// The pointer returned must go back to releaseStatement with the same text. A cached query is lent
// out only when it is not busy, so a nested call with the same statement gets its own prepared
// query.
QSqlQuery* SqliteStore::acquireStatement(const QString& statement) {
    QSqlDatabase db = connection();
    ThreadConnection& c = t_connections.byStore.at(this);
    auto it = c.statements.find(statement);
    if (it != c.statements.end() && !it->second->busy) {
        it->second->busy = true;
        return &it->second->query;
    }
    auto fresh = std::make_unique<CachedStatement>(CachedStatement{QSqlQuery(db), true});
    if (!fresh->query.prepare(statement))
        throw StoreError(QStringLiteral("SQL hazırlanamadı: %1 [%2]")
                             .arg(fresh->query.lastError().text(), statement));
    // The prepared query moves to the heap and is not cached; releaseStatement sees a pointer
    // other than the cached one and deletes it.
    if (it != c.statements.end()) // the cached one is being read: this one lives for one use
        return new QSqlQuery(std::move(fresh->query));
    QSqlQuery* q = &fresh->query;
    c.statements.emplace(statement, std::move(fresh));
    return q;
}

void SqliteStore::releaseStatement(const QString& statement, QSqlQuery* query) {
    if (auto c = t_connections.byStore.find(this); c != t_connections.byStore.end()) {
        if (auto it = c->second.statements.find(statement);
            it != c->second.statements.end() && &it->second->query == query) {
            it->second->busy = false;
            return;
        }
    }
    // Reached for one-use queries, and when this thread's connection entry is already gone.
    delete query;
}

void SqliteStore::begin(QSqlDatabase& db) {
    // Taking the write lock up front: a deferred transaction that upgrades later can fail with
    // "database is locked" without waiting for the busy timeout.
    execOrThrow(db, QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteStore::commit(QSqlDatabase& db) {
    execOrThrow(db, QStringLiteral("COMMIT"));
}

void SqliteStore::rollback(QSqlDatabase& db) {
    QSqlQuery q(db);
    // The result is not checked, so a rollback that fails does not throw.
    q.exec(QStringLiteral("ROLLBACK"));
}

namespace {

// The statement, finalized when it goes out of scope.
class NativeStatement {
public:
    // m_text is a reference, so the statement text must outlive this object; it is read only to
    // build error messages.
    NativeStatement(sqlite3* db, const QString& text) : m_db(db), m_text(text) {
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) !=
            SQLITE_OK)
            fail();
    }
    ~NativeStatement() { sqlite3_finalize(m_stmt); }
    NativeStatement(const NativeStatement&) = delete;
    NativeStatement& operator=(const NativeStatement&) = delete;

    // Text goes in as UTF-8, the database's own encoding; a null QString binds as ''.
    void bind(int i, const QVariant& v) {
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(m_stmt, i);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = v.isNull() ? sqlite3_bind_null(m_stmt, i)
                            : sqlite3_bind_int64(m_stmt, i, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = v.isNull() ? sqlite3_bind_null(m_stmt, i)
                            : sqlite3_bind_double(m_stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, i, b.constData(), sqlite3_uint64(b.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            // An empty string passes a non-null pointer, so it binds as empty text, not as NULL.
            rc = sqlite3_bind_text64(m_stmt, i, t.isEmpty() ? "" : t.constData(),
                                     sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
        if (rc != SQLITE_OK)
            fail();
    }

    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }

    sqlite3_stmt* get() const { return m_stmt; }

private:
    [[noreturn]] void fail() const {
        throw StoreError(QStringLiteral("SQL çalıştırılamadı: %1 [%2]")
                             .arg(QString::fromUtf8(sqlite3_errmsg(m_db)), m_text));
    }

    sqlite3* m_db;
    const QString& m_text;
    sqlite3_stmt* m_stmt = nullptr;
};

class NativeRow final : public Row {
public:
    // Reads whatever row the statement is on now, so it is valid only until the next step.
    explicit NativeRow(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    QVariant value(int i) const override {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, i));
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(m_stmt, i);
            return QVariant(
                QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, i)));
        }
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, i)));
        }
        }
    }
    double real(int i) const override { return sqlite3_column_double(m_stmt, i); }
    qint64 integer(int i) const override { return sqlite3_column_int64(m_stmt, i); }
    CellType type(int i) const override {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            return CellType::Integer;
        case SQLITE_FLOAT:
            return CellType::Real;
        case SQLITE_NULL:
            return CellType::Null;
        case SQLITE_BLOB:
            return CellType::Blob;
        default:
            return CellType::Text;
        }
    }
    // The view points into SQLite's buffer and lasts only until the statement steps again.
    QByteArrayView text(int i) const override {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        return {text, sqlite3_column_bytes(m_stmt, i)};
    }

private:
    sqlite3_stmt* m_stmt;
};

} // namespace

// Values bind by position from 1. fn sees each row while it is current and must copy anything it
// keeps.
void SqliteStore::forEachRow(const QString& statement, const QVariantList& values,
                             const std::function<void(const Row&)>& fn) {
    NativeStatement stmt(nativeHandle(connection()), statement);
    for (int i = 0; i < values.size(); ++i)
        stmt.bind(i + 1, values[i]);
    // One row object serves every step, since it only reads the statement's current row.
    const NativeRow row(stmt.get());
    while (stmt.step())
        fn(row);
}

const Migrations& SqliteStore::migrations() const {
    return sqliteMigrations();
}

// The key column's name is not needed here; the rowid of the insert is the key.
qint64 SqliteStore::insertReturningKey(const QString& statement, const QString&,
                                       const QVariantList& values) {
    Sql q(*this, statement);
    for (const QVariant& v : values)
        q.bind(v);
    return q.exec().lastInsertId();
}

// Row by row through the triggers the index takes several times as long as one pass after the
// articles. Merging its segments while it is built (automerge) slows the pass and hardly changes
// what searches read; it is back at its default after.
void SqliteStore::writeManyArticles(const std::function<void()>& fn) {
    // The triggers are read with their SQL, so each one can be created again exactly as stored.
    Sql list(*this, QStringLiteral("SELECT name, sql FROM sqlite_master"
                                   " WHERE type = 'trigger' AND tbl_name = 'stok'"));
    list.exec();
    QList<std::pair<QString, QString>> triggers;
    while (list.next())
        triggers.append({list.value(0).toString(), list.value(1).toString()});
    for (const auto& [name, sql] : std::as_const(triggers))
        execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
    // fn writes the articles while no trigger updates stok_ara row by row.
    fn();
    const QString setting =
        QStringLiteral("INSERT INTO stok_ara(stok_ara, rank) VALUES ('automerge', ?)");
    // Automerge off for the rebuild, then set to 4 once the index is whole.
    Sql(*this, setting, {0}).exec();
    Sql(*this, QStringLiteral("INSERT INTO stok_ara(stok_ara) VALUES ('rebuild')")).exec();
    Sql(*this, setting, {4}).exec();
    // Restored from the saved SQL, so later writes keep the index in step again.
    for (const auto& [name, sql] : std::as_const(triggers))
        execute(sql);
}

} // namespace vk::server
