/*
 * Keeps a MemTable's content in a TableData of typed columns, together with a cursor (the current
 * row plus eof and bof flags) and an active flag, and tells each registered listener about every
 * change. Row edits and whole-content changes announce to listeners first, then change m_data,
 * announce completion, and then call notifyCurrent so listeners learn the current row. replace,
 * reached through assign, is the one path for whole-content changes used by defineFields,
 * clearRows and the loaders. The free functions turn reader, packet and stream results into
 * content, and one of them hands old content to the thread pool to be freed.
 */
#include "core/gateway/memtable.h"

#include <utility>

#include "core/errors.h"
#include "core/numberformat.h"

#include <QDate>
#include <QDateTime>
#include <QThreadPool>
#include <QTime>

#include <algorithm>
#include <memory>

namespace vk {

// The list is emptied before the loop, so the loop runs over its own copy, and a removeListener
// call made meanwhile finds nothing to remove.
MemTable::~MemTable() {
    // A model that outlives its table (a window's members go before its child widgets) drops it.
    const QList<MemTableListener*> listeners = std::exchange(m_listeners, {});
    for (MemTableListener* l : listeners)
        l->tableDestroyed();
}

void MemTable::close() {
    for (MemTableListener* l : m_listeners)
        l->tableAboutToBeReset();
    // Clearing drops both the fields and the rows, which is what makes a closed table have no
    // fields.
    m_data.clear();
    m_active = false;
    m_current = -1;
    m_eof = m_bof = true;
    for (MemTableListener* l : m_listeners)
        l->tableReset();
    notifyCurrent();
}

void MemTable::defineFields(const QList<FieldDef>& fields) {
    TableData d;
    d.setFields(fields);
    assign(std::move(d));
}

int MemTable::requireField(QStringView name) const {
    const int i = m_data.fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("%1: alan bulunamadı").arg(name));
    return i;
}

void MemTable::setDisplayFormat(int column, const QString& format) {
    // Setting the format a column already has sends no notification.
    if (m_data.fields[column].displayFormat == format)
        return;
    m_data.fields[column].displayFormat = format;
    for (MemTableListener* l : m_listeners)
        l->displayFormatChanged(column);
}

void MemTable::setValue(int row, int column, const QVariant& v) {
    m_data.columns[size_t(column)].set(row, v);
    for (MemTableListener* l : m_listeners)
        l->cellChanged(row, column);
}

// Values beyond fieldCount are ignored and missing ones become null: with three fields, {1} stores
// 1, null, null. The new row's index is the old count, which listeners need before the columns
// grow. Appending also opens the table and makes the new row current.
int MemTable::appendRow(const QVariantList& values) {
    const int row = recordCount();
    for (MemTableListener* l : m_listeners)
        l->rowsAboutToBeInserted(row, row);
    for (int c = 0; c < fieldCount(); ++c)
        m_data.columns[size_t(c)].append(c < values.size() ? values[c] : QVariant());
    ++m_data.rowCount;
    m_active = true;
    for (MemTableListener* l : m_listeners)
        l->rowsInserted();
    m_current = row;
    m_eof = m_bof = false;
    notifyCurrent();
    return row;
}

void MemTable::removeRow(int row) {
    for (MemTableListener* l : m_listeners)
        l->rowsAboutToBeRemoved(row, row);
    for (TableColumn& col : m_data.columns)
        col.removeAt(row);
    --m_data.rowCount;
    for (MemTableListener* l : m_listeners)
        l->rowsRemoved();
    if (m_data.rowCount == 0) {
        m_current = -1;
        m_eof = m_bof = true;
    } else {
        // The index is only clamped, not shifted: with three rows, current at 2, removing row 0
        // leaves current at 1.
        m_current = std::min(m_current, recordCount() - 1);
    }
    notifyCurrent();
}

// Rebuilding through assign gives listeners one reset rather than a removal per row; the copied
// fields keep their display formats.
void MemTable::clearRows() {
    TableData d;
    d.setFields(m_data.fields);
    assign(std::move(d));
}

void MemTable::assign(TableData data) {
    replace(std::move(data));
}

TableData MemTable::replace(TableData data) {
    for (MemTableListener* l : m_listeners)
        l->tableAboutToBeReset();
    // After the swap, data holds the old content, which is returned to the caller.
    std::swap(m_data, data);
    // The column list is made to match the field count, adding default columns or dropping surplus
    // ones.
    m_data.columns.resize(size_t(m_data.fields.size()));
    m_active = true;
    m_current = m_data.rowCount > 0 ? 0 : -1;
    m_eof = m_bof = m_data.rowCount == 0;
    for (MemTableListener* l : m_listeners)
        l->tableReset();
    notifyCurrent();
    return data;
}

void MemTable::setCurrentRow(int row) {
    if (m_data.rowCount == 0)
        return;
    // Out-of-range rows are clamped, not refused: with 5 rows, 9 gives 4 and -3 gives 0. An empty
    // table is left as it is.
    m_current = std::clamp(row, 0, recordCount() - 1);
    m_eof = m_bof = false;
    notifyCurrent();
}

void MemTable::first() {
    setCurrentRow(0);
    // setCurrentRow cleared both flags, so bof is set again afterwards. On an empty table
    // setCurrentRow returns early and eof stays true.
    m_bof = true;
    m_eof = m_data.rowCount == 0;
}

void MemTable::last() {
    setCurrentRow(recordCount() - 1);
    m_eof = true;
    m_bof = m_data.rowCount == 0;
}

void MemTable::next() {
    if (m_current + 1 < recordCount()) {
        setCurrentRow(m_current + 1);
    } else {
        // At the last row only eof changes; the current row stays and listeners hear nothing.
        m_eof = true;
    }
}

void MemTable::prior() {
    if (m_current > 0) {
        setCurrentRow(m_current - 1);
    } else {
        m_bof = true;
    }
}

QVariant MemTable::fieldValue(QStringView field) const {
    const int c = requireField(field);
    return m_current < 0 ? QVariant() : value(m_current, c);
}

double MemTable::currentNumber(QStringView field) const {
    const int c = fieldIndex(field);
    // An unknown field or no current row gives 0.0 instead of throwing, unlike fieldValue.
    return c < 0 || m_current < 0 ? 0.0 : m_data.columns[size_t(c)].toDouble(m_current);
}

QString MemTable::currentText(QStringView field) const {
    const int c = fieldIndex(field);
    return c < 0 || m_current < 0 ? QString() : displayText(m_current, c);
}

void MemTable::setFieldValue(QStringView field, const QVariant& v) {
    const int c = requireField(field);
    if (m_current >= 0)
        setValue(m_current, c, v);
}

bool MemTable::rowMatches(int row, const QList<int>& columns, const QVariantList& values,
                          LocateOptions options) const {
    for (int i = 0; i < columns.size(); ++i) {
        const FieldDef& f = m_data.fields[columns[i]];
        const QVariant cell = value(row, columns[i]);
        const QVariant& wanted = i < values.size() ? values[i] : QVariant();
        // The null rules: an invalid cell matches only a null or missing wanted value, and a valid
        // cell never matches one. Values shorter than the field list count as missing.
        if (!cell.isValid() || !wanted.isValid() || wanted.isNull()) {
            if (cell.isValid() != (wanted.isValid() && !wanted.isNull()))
                return false;
            continue;
        }
        // Numeric fields compare as doubles, and a wanted value that cannot be converted never
        // matches. Fields of types other than numeric and text need QVariant equality.
        if (isNumeric(f.type)) {
            bool ok = false;
            const double w = wanted.toDouble(&ok);
            if (!ok || cell.toDouble() != w)
                return false;
        } else if (f.type == FieldType::String) {
            const Qt::CaseSensitivity cs =
                options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString text = cell.toString();
            const QString w = wanted.toString();
            const bool match =
                options.partialKey ? text.startsWith(w, cs) : text.compare(w, cs) == 0;
            if (!match)
                return false;
        } else if (cell != wanted) {
            return false;
        }
    }
    return true;
}

bool MemTable::Locate(QStringView field, const QVariant& value, LocateOptions options) {
    return Locate(QStringList{field.toString()}, QVariantList{value}, options);
}

bool MemTable::Locate(const QStringList& fields, const QVariantList& values,
                      LocateOptions options) {
    QList<int> columns;
    // An unknown field name throws before any row is scanned. The scan then runs from row 0, and
    // the first match wins.
    for (const QString& f : fields)
        columns.append(requireField(f));
    for (int row = 0; row < recordCount(); ++row) {
        if (rowMatches(row, columns, values, options)) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

QString MemTable::displayText(int row, int column, const QLocale& locale) const {
    const TableColumn& cells = m_data.columns[size_t(column)];
    // A null cell shows as empty whatever its type.
    if (cells.isNull(row))
        return {};
    const FieldDef& f = m_data.fields[column];
    switch (f.type) {
    case FieldType::Float:
        if (!f.displayFormat.isEmpty())
            return formatFloat(f.displayFormat, cells.toDouble(row), locale);
        // Without a format, 15 significant digits under the given locale.
        return locale.toString(cells.toDouble(row), 'g', 15);
    case FieldType::Integer:
    case FieldType::LargeInt:
        // Integer columns ignore both the locale and any display format.
        return QString::number(cells.toInt64(row));
    case FieldType::Boolean:
        return cells.toBool(row) ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    case FieldType::Date:
        return locale.toString(cells.toDate(row), QLocale::ShortFormat);
    case FieldType::Time:
        return locale.toString(cells.toTime(row), QLocale::ShortFormat);
    case FieldType::DateTime: {
        const QDateTime dt = cells.toDateTime(row);
        return locale.toString(dt.date(), QLocale::ShortFormat) + u' ' +
               locale.toString(dt.time(), QLocale::ShortFormat);
    }
    case FieldType::Blob:
        return {};
    case FieldType::String:
        break;
    }
    return cells.toString(row);
}

void MemTable::addListener(MemTableListener* listener) {
    // Adding the same listener twice keeps a single entry, so it is told each change once.
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void MemTable::removeListener(MemTableListener* listener) {
    m_listeners.removeAll(listener);
}

void MemTable::notifyCurrent() {
    for (MemTableListener* l : m_listeners)
        l->currentRowChanged(m_current);
}

TableData tableOf(TableReader& reader) {
    TableData d;
    const int columns = reader.columnCount();
    for (int c = 0; c < columns; ++c) {
        FieldDef f = reader.column(c);
        // Formats coming from the reader are dropped, so the loaded table starts unformatted.
        f.displayFormat.clear();
        d.fields.append(std::move(f));
    }
    d.columns.reserve(size_t(columns));
    for (const FieldDef& f : d.fields)
        d.columns.emplace_back(f.type);
    while (reader.next()) {
        for (int c = 0; c < columns; ++c)
            d.columns[size_t(c)].append(reader.value(c));
        ++d.rowCount;
    }
    return d;
}

void loadFromReader(MemTable& table, TableReader& reader) {
    table.assign(tableOf(reader));
}

void loadFromDataPacket(MemTable& table, DataPacket packet) {
    table.assign(packet.takeData());
}

void releaseInBackground(TableData data) {
    // Empty content gets no pool task.
    if (data.fields.isEmpty() && data.columns.empty())
        return;
    // The task holds the only reference, so the content goes where the task runs.
    auto held = std::make_shared<TableData>(std::move(data));
    // The lambda is mutable so that it can reset its captured pointer, which frees the content on
    // the pool thread.
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

std::optional<QByteArray> readStreamBytes(ByteStream* stream, qint64 announcedSize) {
    if (!stream || announcedSize == 0)
        return std::nullopt;
    constexpr qint64 kBlock = 1024;
    QByteArray bytes;
    char block[kBlock];
    for (;;) {
        // The loop stops on the first short read: 2500 bytes come as 1024, 1024 and 452. Exactly
        // 2048 bytes need a third read that returns 0.
        const qint64 n = stream->read(block, kBlock);
        bytes.append(block, static_cast<qsizetype>(n));
        if (n < kBlock)
            break;
    }
    if (bytes.size() != announcedSize)
        return std::nullopt;
    return bytes;
}

} // namespace vk

void FormatFloatFields(vk::MemTable& table) {
    for (int c = 0; c < table.fieldCount(); ++c) {
        // setDisplayFormat notifies only the Float columns whose format actually changes.
        if (table.field(c).type == vk::FieldType::Float)
            table.setDisplayFormat(c, vk::kAmountFormat);
    }
}

bool HasRecords(const vk::MemTable& table) {
    // Appending a row also sets active, so a table built that way counts once it holds a row.
    return table.active() && table.recordCount() > 0;
}
