/*
 * Stores one table column in one of two ways: an untyped column keeps a QVariantList, and a typed
 * column keeps a null flag per row plus the single vector that storeOf picks for its kind. The
 * QVariant writers (append, set) convert each value in setTyped, where a value that cannot be read
 * as a date or time becomes a null cell. The decoder's appendX methods push straight into one
 * store and mark the row non-null, so they belong only to a typed column whose store matches. Text
 * cells are Spans into one shared UTF-16 buffer; replaced or removed text is counted as dead and
 * reclaimed by compactText.
 */
#include "core/gateway/tablecolumn.h"

#include <QStringDecoder>

#include <limits>
#include <stdexcept>

namespace vk {

namespace {

// A QVariant counts as null both when it is invalid and when it is valid but holds a null value.
bool isNullVariant(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Where a kind keeps its cells.
enum class Store { Ints, Doubles, Text, Bytes };

// Every kind listed above the break, including Boolean, Date, Time and DateTime, falls out of the
// switch into the Ints store.
Store storeOf(FieldType type) {
    switch (type) {
    case FieldType::String:
        return Store::Text;
    case FieldType::Float:
        return Store::Doubles;
    case FieldType::Blob:
        return Store::Bytes;
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        break;
    }
    return Store::Ints;
}

} // namespace

// The column stays untyped, and m_size is taken from the list so that it matches m_variants.
TableColumn::TableColumn(std::initializer_list<QVariant> cells) : m_size(qsizetype(cells.size())) {
    m_variants = cells;
}

// Only the null flags and the kind's own store are reserved. Text characters are reserved
// separately through reserveText, because a row count says nothing about text length.
void TableColumn::reserve(qsizetype rows) {
    if (!m_typed) {
        m_variants.reserve(rows);
        return;
    }
    m_null.reserve(size_t(rows));
    switch (storeOf(m_type)) {
    case Store::Ints:
        m_ints.reserve(size_t(rows));
        break;
    case Store::Doubles:
        m_doubles.reserve(size_t(rows));
        break;
    case Store::Text:
        m_spans.reserve(size_t(rows));
        break;
    case Store::Bytes:
        m_bytes.reserve(size_t(rows));
        break;
    }
}

bool TableColumn::isNull(qsizetype row) const {
    return m_typed ? bool(m_null[size_t(row)]) : isNullVariant(m_variants[row]);
}

// A null row returns an invalid QVariant before any store is read, so the stored 0 or empty
// placeholder never reaches the caller.
QVariant TableColumn::value(qsizetype row) const {
    if (!m_typed)
        return m_variants[row];
    const size_t r = size_t(row);
    if (m_null[r])
        return {};
    switch (m_type) {
    case FieldType::String:
        return QVariant(textView(row).toString());
    case FieldType::Integer: {
        const qint64 v = m_ints[r];
        // An Integer cell comes back as int when it fits and as qint64 otherwise. For example, 5
        // gives QVariant(int 5), while 3000000000 exceeds INT_MAX and stays qint64.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return QVariant(int(v));
        return QVariant(v);
    }
    case FieldType::LargeInt:
        return QVariant(m_ints[r]);
    case FieldType::Float:
        return QVariant(m_doubles[r]);
    case FieldType::Boolean:
        return QVariant(m_ints[r] != 0);
    case FieldType::Date:
        return QVariant(QDate::fromJulianDay(m_ints[r]));
    case FieldType::Time:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(m_ints[r])));
    case FieldType::DateTime:
        return QVariant(QDateTime::fromMSecsSinceEpoch(m_ints[r], Qt::UTC));
    case FieldType::Blob:
        return QVariant(m_bytes[r]);
    }
    return {};
}

// m_ints is read directly only for kinds whose stored number is the value itself. A Date stores a
// Julian day, so it goes through value() instead. A null row gives 0 on the direct path, because
// appendNull and setTyped store 0 there.
qint64 TableColumn::toInt64(qsizetype row) const {
    if (m_typed && (m_type == FieldType::Integer || m_type == FieldType::LargeInt ||
                    m_type == FieldType::Boolean))
        return m_ints[size_t(row)];
    return value(row).toLongLong();
}

// Float and integer-backed kinds skip the QVariant; a null row yields the stored 0 or 0.0.
double TableColumn::toDouble(qsizetype row) const {
    if (m_typed) {
        if (m_type == FieldType::Float)
            return m_doubles[size_t(row)];
        if (m_type == FieldType::Integer || m_type == FieldType::LargeInt ||
            m_type == FieldType::Boolean)
            return double(m_ints[size_t(row)]);
    }
    return value(row).toDouble();
}

bool TableColumn::toBool(qsizetype row) const {
    if (m_typed && m_type == FieldType::Boolean)
        return m_ints[size_t(row)] != 0;
    return value(row).toBool();
}

QString TableColumn::toString(qsizetype row) const {
    if (m_typed && m_type == FieldType::String)
        return textView(row).toString();
    return value(row).toString();
}

// The null check comes first because the placeholder 0 of a null row would otherwise be read as a
// Julian day.
QDate TableColumn::toDate(qsizetype row) const {
    if (m_typed && m_type == FieldType::Date)
        return m_null[size_t(row)] ? QDate() : QDate::fromJulianDay(m_ints[size_t(row)]);
    return value(row).toDate();
}

QTime TableColumn::toTime(qsizetype row) const {
    if (m_typed && m_type == FieldType::Time)
        return m_null[size_t(row)] ? QTime()
                                   : QTime::fromMSecsSinceStartOfDay(int(m_ints[size_t(row)]));
    return value(row).toTime();
}

QDateTime TableColumn::toDateTime(qsizetype row) const {
    if (m_typed && m_type == FieldType::DateTime)
        return m_null[size_t(row)] ? QDateTime()
                                   : QDateTime::fromMSecsSinceEpoch(m_ints[size_t(row)], Qt::UTC);
    return value(row).toDateTime();
}

// The view points into m_chars. Any later append, set or compaction may reallocate or move the
// text, leaving an earlier view dangling.
QStringView TableColumn::textView(qsizetype row) const {
    if (!m_typed || m_type != FieldType::String)
        return {};
    const Span s = m_spans[size_t(row)];
    return QStringView(m_chars.data() + s.start, qsizetype(s.length));
}

// A typed append first adds a null row to the flag and store vectors and then converts v into it,
// so every vector is exactly m_size long even when v turns out null.
void TableColumn::append(const QVariant& v) {
    if (!m_typed) {
        m_variants.append(v);
        ++m_size;
        return;
    }
    appendNull();
    setTyped(m_size - 1, v);
}

void TableColumn::set(qsizetype row, const QVariant& v) {
    if (m_typed)
        setTyped(row, v);
    else
        m_variants[row] = v;
}

// The null flag is computed from v first. Date, Time and DateTime then recompute it from the
// converted value, and it is written last.
void TableColumn::setTyped(qsizetype row, const QVariant& v) {
    const size_t r = size_t(row);
    bool null = isNullVariant(v);
    switch (m_type) {
    case FieldType::String: {
        // The old text is not overwritten: its length is counted as dead, and the new text goes to
        // the end of m_chars. For example, with 10000 chars in the buffer and 5001 dead, the
        // buffer is compacted; 3000 dead out of 4000 is not, since 3000 does not exceed 4096.
        m_deadChars += m_spans[r].length;
        m_spans[r] = null ? Span() : storeText(v.toString());
        // Replaced texts stay in the buffer until they outweigh the live ones.
        if (m_deadChars > 4096 && m_deadChars > qsizetype(m_chars.size()) / 2)
            compactText();
        break;
    }
    case FieldType::Integer:
    case FieldType::LargeInt:
        m_ints[r] = null ? 0 : v.toLongLong();
        break;
    case FieldType::Boolean:
        // A Boolean is stored as 1 or 0, and a null one stores 0.
        m_ints[r] = !null && v.toBool();
        break;
    case FieldType::Float:
        m_doubles[r] = null ? 0.0 : v.toDouble();
        break;
    case FieldType::Date: {
        const QDate d = null ? QDate() : v.toDate();
        // A valid QVariant that does not convert, such as a string that is not a date, gives an
        // invalid QDate and so becomes a null cell storing 0.
        null = !d.isValid();
        m_ints[r] = null ? 0 : d.toJulianDay();
        break;
    }
    case FieldType::Time: {
        const QTime t = null ? QTime() : v.toTime();
        null = !t.isValid();
        m_ints[r] = null ? 0 : t.msecsSinceStartOfDay();
        break;
    }
    case FieldType::DateTime: {
        const QDateTime dt = null ? QDateTime() : v.toDateTime();
        null = !dt.isValid();
        m_ints[r] = null ? 0 : dt.toMSecsSinceEpoch();
        break;
    }
    case FieldType::Blob:
        m_bytes[r] = null ? QByteArray() : v.toByteArray();
        break;
    }
    m_null[r] = null;
}

// Removing a text cell only adds its length to the dead count. Compaction happens only when
// setTyped writes a String cell.
void TableColumn::removeAt(qsizetype row) {
    --m_size;
    if (!m_typed) {
        m_variants.removeAt(row);
        return;
    }
    const size_t r = size_t(row);
    m_null.erase(m_null.begin() + row);
    switch (storeOf(m_type)) {
    case Store::Ints:
        m_ints.erase(m_ints.begin() + row);
        break;
    case Store::Doubles:
        m_doubles.erase(m_doubles.begin() + row);
        break;
    case Store::Text:
        m_deadChars += m_spans[r].length;
        m_spans.erase(m_spans.begin() + row);
        break;
    case Store::Bytes:
        m_bytes.erase(m_bytes.begin() + row);
        break;
    }
}

// Pushes a 0, 0.0, empty Span or empty QByteArray placeholder so that every store stays indexable
// by row.
void TableColumn::appendNull() {
    ++m_size;
    if (!m_typed) {
        m_variants.append(QVariant());
        return;
    }
    m_null.push_back(true);
    switch (storeOf(m_type)) {
    case Store::Ints:
        m_ints.push_back(0);
        break;
    case Store::Doubles:
        m_doubles.push_back(0.0);
        break;
    case Store::Text:
        m_spans.push_back(Span());
        break;
    case Store::Bytes:
        m_bytes.emplace_back();
        break;
    }
}

// Serves appendBool, appendDate, appendTime and appendDateTime as well. It touches only m_ints and
// m_null, so the column must be typed with the Ints store.
void TableColumn::appendInteger(qint64 v) {
    m_ints.push_back(v);
    m_null.push_back(false);
    ++m_size;
}

void TableColumn::appendFloat(double v) {
    m_doubles.push_back(v);
    m_null.push_back(false);
    ++m_size;
}

void TableColumn::appendBool(bool v) {
    appendInteger(v ? 1 : 0);
}

void TableColumn::appendText(QStringView v) {
    m_spans.push_back(storeText(v));
    m_null.push_back(false);
    ++m_size;
}

void TableColumn::appendUtf8(std::string_view utf8) {
    m_spans.push_back(storeUtf8(utf8));
    m_null.push_back(false);
    ++m_size;
}

void TableColumn::appendDate(QDate v) {
    appendInteger(v.toJulianDay());
}

void TableColumn::appendTime(QTime v) {
    appendInteger(v.msecsSinceStartOfDay());
}

void TableColumn::appendDateTime(qint64 msecsSinceEpochUtc) {
    appendInteger(msecsSinceEpochUtc);
}

void TableColumn::appendBytes(QByteArray v) {
    m_bytes.push_back(std::move(v));
    m_null.push_back(false);
    ++m_size;
}

// The Span fields are 32-bit, so the buffer's new end must fit in quint32. Otherwise length_error
// is thrown before anything is written.
TableColumn::Span TableColumn::storeText(QStringView v) {
    const size_t start = m_chars.size();
    if (start + size_t(v.size()) > std::numeric_limits<quint32>::max())
        throw std::length_error("column text too long");
    m_chars.insert(m_chars.end(), v.utf16(), v.utf16() + v.size());
    return {quint32(start), quint32(v.size())};
}

// Grows the buffer to the worst case, decodes in place, then shrinks it to what was written. For
// example, "é" is C3 A9 and decodes to (0x03<<6)|0x29 = 0xE9, one unit from two bytes.
TableColumn::Span TableColumn::storeUtf8(std::string_view utf8) {
    const size_t start = m_chars.size();
    // At most one UTF-16 unit per byte, and a spare one for Qt's decoder.
    if (start + utf8.size() + 1 > std::numeric_limits<quint32>::max())
        throw std::length_error("column text too long");
    m_chars.resize(start + utf8.size() + 1);
    char16_t* const first = m_chars.data() + start;
    char16_t* out = first;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    // Qt drops a byte order mark at the start of a text (and keeps one anywhere else).
    if (end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    // The text is valid UTF-8 (the parser checked it); anything else, such as a surrogate an
    // escape made, is left to Qt's decoder, as Qt would read it.
    while (p < end) {
        const unsigned c = *p;
        // ASCII takes one byte and C2..DF two. E0..EF takes three, except ED followed by A0 or
        // higher, which would decode to U+D800..U+DFFF. F0..F4 takes four and becomes a surrogate
        // pair. Any other lead byte, or a sequence cut short by the end, goes to the decoder.
        if (c < 0x80) {
            *out++ = char16_t(c);
            ++p;
        } else if (c >= 0xC2 && c < 0xE0 && end - p >= 2) {
            *out++ = char16_t((c & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (c >= 0xE0 && c < 0xF0 && end - p >= 3 && !(c == 0xED && p[1] >= 0xA0)) {
            *out++ = char16_t((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else if (c >= 0xF0 && c < 0xF5 && end - p >= 4) {
            // For example, F0 9F 98 80 gives 0x1F600, and 0x1F600 minus 0x10000 is 0xF600. That
            // splits into high 0xD800+0x3D = 0xD83D and low 0xDC00+0x200 = 0xDE00.
            const char32_t cp = char32_t((c & 0x07) << 18 | (p[1] & 0x3F) << 12 |
                                         (p[2] & 0x3F) << 6 | (p[3] & 0x3F)) -
                                0x10000;
            *out++ = char16_t(0xD800 + (cp >> 10));
            *out++ = char16_t(0xDC00 + (cp & 0x3FF));
            p += 4;
        } else {
            // A thread_local decoder is reused within each thread. Stateless carries nothing
            // between calls. ConvertInitialBom keeps a byte order mark at the start of rest, which
            // lies mid-text here.
            thread_local QStringDecoder decoder(QStringDecoder::Utf8,
                                                QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
            const QByteArrayView rest(reinterpret_cast<const char*>(p), end - p);
            const size_t done = size_t(out - first);
            // The buffer is sized for the units already written plus the decoder's upper bound.
            // The base pointer is taken again after resize, because resize may move the buffer.
            m_chars.resize(start + done + size_t(decoder.requiredSpace(rest.size())));
            auto* at = reinterpret_cast<QChar*>(m_chars.data() + start);
            out = reinterpret_cast<char16_t*>(decoder.appendToBuffer(at + done, rest));
            m_chars.resize(start + size_t(out - reinterpret_cast<char16_t*>(at)));
            // The fallback decodes all the remaining bytes, so the span ends where the decoder
            // stopped writing.
            return {quint32(start), quint32(m_chars.size() - start)};
        }
    }
    const size_t length = size_t(out - first);
    m_chars.resize(start + length);
    return {quint32(start), quint32(length)};
}

// Copies each row's live text into a fresh buffer in row order and rewrites each span's start.
// Text no span refers to is dropped, and null rows have length 0, so they copy nothing.
void TableColumn::compactText() {
    decltype(m_chars) chars;
    chars.reserve(m_chars.size() - size_t(m_deadChars));
    for (Span& s : m_spans) {
        const size_t start = chars.size();
        chars.insert(chars.end(), m_chars.begin() + s.start, m_chars.begin() + s.start + s.length);
        s.start = quint32(start);
    }
    m_chars = std::move(chars);
    m_deadChars = 0;
}

// A typed column is turned into QVariants row by row through value().
QVariantList TableColumn::toList() const {
    if (!m_typed)
        return m_variants;
    QVariantList list;
    list.reserve(m_size);
    for (qsizetype r = 0; r < m_size; ++r)
        list.append(value(r));
    return list;
}

// Rows are compared through value(), so the storage mode does not matter, only the resulting
// QVariants. The size check first saves reading rows past the end of the shorter column.
bool operator==(const TableColumn& a, const TableColumn& b) {
    if (a.m_size != b.m_size)
        return false;
    for (qsizetype r = 0; r < a.m_size; ++r) {
        if (a.value(r) != b.value(r))
            return false;
    }
    return true;
}

} // namespace vk
