/*
 * Implements the engine-independent half of Store: reading and advancing the schema version, the
 * write-transaction wrapper, the default bulk read, and Sql, which borrows a prepared statement
 * from the backend's per-thread cache. Sql takes its query in the constructor and gives it back,
 * finished, in its destructor, so each statement must live in a scope. Values are bound by
 * position through m_bound, and exec resets that position so one Sql can run again. write queues
 * the process's writers on m_writers and marks the thread so that a nested write throws. migrate
 * runs each pending migration through write.
 */
#include "store/store.h"

#include <QScopeGuard>
#include <QSqlError>

namespace vk::server {

// Uses a plain QSqlQuery rather than a cached statement, and puts the failing SQL text into the
// error for the log.
void Store::execute(const QString& statement) {
    QSqlQuery q(connection());
    if (!q.exec(statement))
        throw StoreError(
            QStringLiteral("SQL çalıştırılamadı: %1 [%2]").arg(q.lastError().text(), statement));
}

// A failed SELECT, such as one on an empty database with no schema_version table, and a table with
// no row both give 0, so every migration then runs.
int Store::schemaVersion() {
    QSqlQuery q(connection());
    if (!q.exec(QStringLiteral("SELECT version FROM schema_version")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

int Store::migrate() {
    const Migrations& steps = migrations();
    int version = schemaVersion();
    // With 3 migrations, a stored version of 4 throws; a stored version of 3 skips the loop and
    // returns 3.
    if (version > int(steps.size()))
        throw StoreError(QStringLiteral("Veritabanı şeması (%1) bu sunucudan yeni (%2)")
                             .arg(version)
                             .arg(steps.size()));
    // Each step commits on its own, so a failing step rolls back only itself and leaves the
    // version at the last committed step.
    for (; version < int(steps.size()); ++version) {
        write([&] {
            for (const char* statement : steps[size_t(version)])
                execute(QString::fromUtf8(statement));
            // The table keeps a single row, replaced in the same transaction as the schema
            // statements so both commit together; at version 1 this writes 2.
            execute(QStringLiteral("DELETE FROM schema_version"));
            execute(
                QStringLiteral("INSERT INTO schema_version(version) VALUES (%1)").arg(version + 1));
        });
    }
    return version;
}

QString storedStamp(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString storedNow() {
    return storedStamp(QDateTime::currentDateTime());
}

namespace {
// The flag is per thread because connections are. It is checked before the non-recursive m_writers
// lock, which a nested call on the same thread could otherwise never take.
thread_local bool t_writing = false;
}

void Store::write(const std::function<void()>& fn) {
    if (t_writing)
        throw StoreError(QStringLiteral("İç içe yazma işlemi başlatılamaz"));
    // Writers of this process queue here instead of sleeping in the database's busy handler,
    // which then only waits for other processes (the admin commands).
    std::lock_guard<std::mutex> queued(m_writers);
    t_writing = true;
    // Clears the flag on every exit, including an exception from begin, fn or commit.
    const auto done = qScopeGuard([] { t_writing = false; });
    QSqlDatabase db = connection();
    begin(db);
    try {
        fn();
    } catch (...) {
        rollback(db);
        throw;
    }
    commit(db);
}

namespace {

// Adapts a positioned Sql to Row. It holds a reference, so it is usable only while that Sql lives
// and only for its current row.
class QueryRow final : public Row {
public:
    explicit QueryRow(const Sql& q) : m_q(q) {}
    QVariant value(int i) const override { return m_q.value(i); }
    double real(int i) const override { return m_q.value(i).toDouble(); }
    qint64 integer(int i) const override { return m_q.value(i).toLongLong(); }
    CellType type(int i) const override {
        const QVariant v = m_q.value(i);
        if (v.isNull())
            return CellType::Null;
        // Only these Qt type ids are told apart; any other non-null value (a string, a date, a
        // bool) reports Text.
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return CellType::Integer;
        case QMetaType::Double:
            return CellType::Real;
        case QMetaType::QByteArray:
            return CellType::Blob;
        default:
            return CellType::Text;
        }
    }
    QByteArrayView text(int i) const override {
        // The converted bytes are kept in the mutable member so the returned view stays valid
        // until the next text call, as Row requires.
        m_text = m_q.value(i).toString().toUtf8();
        return m_text;
    }

private:
    const Sql& m_q;
    mutable QByteArray m_text;
};

} // namespace

void Store::forEachRow(const QString& statement, const QVariantList& values,
                       const std::function<void(const Row&)>& fn) {
    Sql q(*this, statement);
    // A forward-only query lets the driver skip keeping rows already passed.
    q.query().setForwardOnly(true);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    // One row object serves every row, because it reads whatever row q is on.
    const QueryRow row(q);
    while (q.next())
        fn(row);
}

Sql::Sql(Store& store, const QString& statement)
    : m_store(store), m_text(statement), m_query(store.acquireStatement(statement)) {}

Sql::~Sql() {
    // Releases the result set before the statement goes back to the cache for reuse.
    m_query->finish();
    m_store.releaseStatement(m_text, m_query);
}

Sql::Sql(Store& store, const QString& statement, std::initializer_list<QVariant> values)
    : Sql(store, statement) {
    for (const QVariant& v : values)
        bind(v);
}

Sql& Sql::bind(const QVariant& value) {
    // A null QString would be bound as SQL NULL; text is never NULL here (pass QVariant() for
    // that).
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        m_query->bindValue(m_bound++, QStringLiteral(""));
    else
        m_query->bindValue(m_bound++, value);
    return *this;
}

Sql& Sql::exec() {
    if (!m_query->exec())
        throw StoreError(QStringLiteral("SQL çalıştırılamadı: %1 [%2]")
                             .arg(m_query->lastError().text(), m_text));
    // Later bind calls start again at position 0 for the next run.
    m_bound = 0;
    return *this;
}

Sql& Sql::exec(std::initializer_list<QVariant> values) {
    // Resetting first makes these values replace the earlier ones rather than follow them.
    m_bound = 0;
    for (const QVariant& v : values)
        bind(v);
    return exec();
}

QVariant Sql::scalar(const QVariant& fallback) {
    // Advances the cursor, so a second call gives the next row's first column.
    return m_query->next() ? m_query->value(0) : fallback;
}

} // namespace vk::server
