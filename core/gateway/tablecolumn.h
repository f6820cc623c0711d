#pragma once

// One column of a table's cells, stored by its kind: a null flag per row and one typed vector
// (texts in one UTF-16 buffer, whole numbers, dates, times and timestamps as 64-bit integers,
// amounts as doubles, blobs as byte arrays). A column made without a kind keeps the QVariants it
// is given, for tables put together cell by cell before their fields are settled.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vk {

// The client-side kind of a column. Cells hold QString, int, qint64, double, bool, QDate, QTime,
// QDateTime (wall-clock time kept in UTC so that nothing shifts it) or QByteArray; a null cell is
// an invalid QVariant.
enum class FieldType : unsigned char {
    String,
    Integer,
    LargeInt,
    Float,
    Boolean,
    Date,
    Time,
    DateTime,
    Blob
};

// Leaves new elements of a vector uninitialised: text is written over them right away.
template <class T> struct UninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class TableColumn {
public:
    TableColumn() = default; // keeps QVariants
    explicit TableColumn(FieldType type) : m_typed(true), m_type(type) {}
    TableColumn(std::initializer_list<QVariant> cells); // keeps QVariants

    bool typed() const { return m_typed; }
    FieldType type() const { return m_type; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    void reserve(qsizetype rows);
    void reserveText(qsizetype chars) { m_chars.reserve(size_t(chars)); }

    // A cell as a QVariant of the column's kind; invalid when null.
    QVariant value(qsizetype row) const;
    QVariant operator[](qsizetype row) const { return value(row); }
    QVariant at(qsizetype row) const { return value(row); }
    bool isNull(qsizetype row) const;
    // The cell read as one kind, without a QVariant in a typed column; 0, false or empty when
    // null.
    qint64 toInt64(qsizetype row) const;
    double toDouble(qsizetype row) const;
    bool toBool(qsizetype row) const;
    QString toString(qsizetype row) const;
    QDate toDate(qsizetype row) const;
    QTime toTime(qsizetype row) const;
    QDateTime toDateTime(qsizetype row) const;
    // The stored whole number of a typed column kept as one (Integer, LargeInt, Boolean, Date as
    // its Julian day, Time and DateTime as milliseconds): their order is the cells' order.
    qint64 toInt64Raw(qsizetype row) const { return m_ints[size_t(row)]; }
    // The text of a cell of a typed String column, pointing into the column (valid until it
    // changes); empty for other columns.
    QStringView textView(qsizetype row) const;

    // A QVariant is converted to the column's kind (a null or invalid one, and an invalid date or
    // time, is a null cell).
    void append(const QVariant& v);
    void push_back(const QVariant& v) { append(v); }
    void set(qsizetype row, const QVariant& v);
    void removeAt(qsizetype row);

    // Cells of a typed column by kind: the decoder's way in, no QVariant per cell.
    void appendNull();
    void appendInteger(qint64 v);                   // Integer, LargeInt
    void appendFloat(double v);                     // Float
    void appendBool(bool v);                        // Boolean
    void appendText(QStringView v);                 // String
    void appendUtf8(std::string_view utf8);         // String, from valid UTF-8
    void appendDate(QDate v);                       // Date, valid
    void appendTime(QTime v);                       // Time, valid
    void appendDateTime(qint64 msecsSinceEpochUtc); // DateTime
    void appendBytes(QByteArray v);                 // Blob

    QVariantList toList() const;
    friend bool operator==(const TableColumn& a, const TableColumn& b);
    friend bool operator!=(const TableColumn& a, const TableColumn& b) { return !(a == b); }

private:
    struct Span {
        quint32 start = 0;
        quint32 length = 0;
    };
    void appendTyped(const QVariant& v);
    void setTyped(qsizetype row, const QVariant& v);
    Span storeText(QStringView v);
    Span storeUtf8(std::string_view utf8);
    void compactText();

    bool m_typed = false;
    FieldType m_type = FieldType::String;
    qsizetype m_size = 0;
    std::vector<quint8> m_null;    // typed columns: a flag per row
    std::vector<qint64> m_ints;    // Integer, LargeInt, Boolean, Date (Julian day), Time (ms of the
                                   // day), DateTime (ms since the epoch, UTC)
    std::vector<double> m_doubles; // Float
    std::vector<Span> m_spans;     // String: each cell's place in m_chars
    std::vector<char16_t, UninitialisedAllocator<char16_t>> m_chars; // String
    qsizetype m_deadChars = 0;       // String: chars of replaced or removed cells
    std::vector<QByteArray> m_bytes; // Blob
    QVariantList m_variants;         // a column without a kind
};

} // namespace vk
