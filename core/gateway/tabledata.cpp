/*
 * Converts tables between typed in-memory columns and their JSON wire form, in both directions.
 * Decoding walks a JSON object through one template, decodeTableAs, which is instantiated over two
 * adapters: QtJson for values parsed by Qt and SimdJson for values parsed by simdjson. Both
 * adapters expose the same static checks and accessors, so one set of rules applies to either
 * parser. The template reads the "table" descriptors into FieldDefs, matches each descriptor to
 * its cell array by name, checks that every array has the same length, and fills one TableColumn
 * per field. Encoding writes the same object back through a JsonWriter, cell by cell, with dates
 * and times as text and blobs and memos as bytes.
 */
#include "core/gateway/tabledata.h"

#include "core/errors.h"
#include "core/gateway/jsonkind.h"
#include "core/textcodec.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTime>

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace vk {

bool fieldTypeOf(int dataType, int subType, FieldType* type) {
    // The memo check must come before the switch. Otherwise a Blob code would fall into the Blob
    // case, and a memo would become a binary column instead of text.
    if (dataType == DbxType::Blob &&
        (subType == DbxSubType::Memo || subType == DbxSubType::WideMemo)) {
        *type = FieldType::String;
        return true;
    }
    switch (dataType) {
    case DbxType::AnsiString:
    case DbxType::WideString:
        *type = FieldType::String;
        return true;
    case DbxType::Date:
        *type = FieldType::Date;
        return true;
    case DbxType::Time:
        *type = FieldType::Time;
        return true;
    case DbxType::DateTime:
    case DbxType::TimeStamp:
        *type = FieldType::DateTime;
        return true;
    case DbxType::Boolean:
        *type = FieldType::Boolean;
        return true;
    case DbxType::Int8:
    case DbxType::UInt8:
    case DbxType::Int16:
    case DbxType::UInt16:
    case DbxType::Int32:
        *type = FieldType::Integer;
        return true;
    case DbxType::UInt32:
    case DbxType::Int64:
    case DbxType::UInt64:
        *type = FieldType::LargeInt;
        return true;
    case DbxType::Double:
    case DbxType::BCD:
    case DbxType::Currency:
    case DbxType::Single:
        *type = FieldType::Float;
        return true;
    case DbxType::Blob:
    case DbxType::Bytes:
    case DbxType::VarBytes:
    case DbxType::BinaryBlob:
        *type = FieldType::Blob;
        return true;
    default:
        return false;
    }
}

// This is the reverse of fieldTypeOf, but it is not a round trip. String maps to WideString, never
// to Blob, so a FieldDef built from a kind alone is never a memo.
int dataTypeOf(FieldType type) {
    switch (type) {
    case FieldType::String:
        return DbxType::WideString;
    case FieldType::Integer:
        return DbxType::Int32;
    case FieldType::LargeInt:
        return DbxType::Int64;
    case FieldType::Float:
        return DbxType::Double;
    case FieldType::Boolean:
        return DbxType::Boolean;
    case FieldType::Date:
        return DbxType::Date;
    case FieldType::Time:
        return DbxType::Time;
    case FieldType::DateTime:
        return DbxType::TimeStamp;
    case FieldType::Blob:
        return DbxType::Blob;
    }
    // This is reached only for a FieldType value outside the enumerators handled above.
    return DbxType::WideString;
}

bool isNumeric(FieldType type) {
    return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Float;
}

// The remaining members keep their defaults: subType 0, scale 0, precision 0, nullable true,
// hidden false.
FieldDef FieldDef::make(const QString& name, FieldType type, int size) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.dataType = dataTypeOf(type);
    f.size = size;
    return f;
}

int TableData::fieldIndex(QStringView name) const {
    // This is a linear scan, and the first case-insensitive match wins.
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Replacing the fields discards every cell. The new columns are empty, one per field and in field
// order, so columns[i] always matches fields[i].
void TableData::setFields(QList<FieldDef> f) {
    fields = std::move(f);
    columns.clear();
    columns.reserve(size_t(fields.size()));
    for (const FieldDef& field : fields)
        columns.emplace_back(field.type);
    rowCount = 0;
}

void TableData::clear() {
    fields.clear();
    columns.clear();
    rowCount = 0;
}

namespace {

[[noreturn]] void fail(const QString& what) {
    throw ProtocolError(what);
}

// Date and time texts, read alike from Qt's UTF-16 and simdjson's UTF-8.
template <class Ch> int digits(std::basic_string_view<Ch> s, size_t at, size_t n) {
    // Reads n ASCII digits starting at position at, or returns -1 if any of them is not a digit.
    // The callers check the length first, and n is at most 4, so v cannot overflow.
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        const Ch c = s[i];
        if (c < Ch('0') || c > Ch('9'))
            return -1;
        v = v * 10 + int(c - Ch('0'));
    }
    return v;
}

template <class Ch> QDate parseDate(std::basic_string_view<Ch> s) {
    // Only the first ten characters are examined, so trailing text is left for the caller to
    // accept or reject. For "2026-03-05", digits gives y=2026, m=3 and d=5. Out-of-range parts
    // such as month 13 produce an invalid QDate, which the callers treat as failure.
    if (s.size() < 10 || s[4] != Ch('-') || s[7] != Ch('-'))
        return {};
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d);
}

// The milliseconds after the "." as a plain number of one to three digits: a server of the
// platform does not pad them, so ".5" is 5 ms and ".250" is 250 ms. -1 for anything else.
template <class Ch> int parseMillis(std::basic_string_view<Ch> s) {
    // For example, "5" gives 5 and "250" gives 250. An empty text, or "1234" (too long), gives -1.
    if (s.empty() || s.size() > 3)
        return -1;
    return digits(s, 0, s.size());
}

// HH:mm:ss with optional milliseconds; the text must be the whole time.
template <class Ch> QTime parseTime(std::basic_string_view<Ch> s, bool* ok) {
    *ok = false;
    // Trailing text other than "." plus one to three digits fails. So "12:30:45.25" gives 25 ms,
    // while "12:30:45Z" fails. An hour of 24 or a minute of 60 passes the digit check, but the
    // resulting QTime is invalid, so ok stays false.
    if (s.size() < 8 || s[2] != Ch(':') || s[5] != Ch(':'))
        return {};
    const int h = digits(s, 0, 2), mi = digits(s, 3, 2), se = digits(s, 6, 2);
    if (h < 0 || mi < 0 || se < 0)
        return {};
    int ms = 0;
    if (s.size() > 8) {
        if (s[8] != Ch('.'))
            return {};
        ms = parseMillis(s.substr(9));
        if (ms < 0)
            return {};
    }
    QTime t(h, mi, se, ms);
    *ok = t.isValid();
    return t;
}

// The Julian day number of 1970-01-01.
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr qint64 kMsecsPerDay = 86400000;

// The date, then " HH:mm:ss[.ms]" (or "T" for the space), or only ".ms": a server of the
// platform drops the time at midnight ("2026-03-05.0"). Milliseconds since the epoch, UTC.
template <class Ch> bool parseDateTime(std::basic_string_view<Ch> s, qint64* msecs) {
    // For example, "1970-01-02 00:00:01.5" gives Julian day 2440589, which is 1 day after the
    // epoch: 86400000 ms plus 1005 ms of time, 86401005 in all. Any other character after the date
    // leaves ok false. msecs is still written in that case, but the caller discards it.
    const QDate d = parseDate(s);
    if (!d.isValid())
        return false;
    const std::basic_string_view<Ch> rest = s.substr(10);
    int timeMs = 0;
    bool ok = false;
    if (rest.empty()) {
        ok = true;
    } else if (rest[0] == Ch('.')) {
        timeMs = parseMillis(rest.substr(1));
        ok = timeMs >= 0;
    } else if (rest[0] == Ch(' ') || rest[0] == Ch('T')) {
        const QTime t = parseTime(rest.substr(1), &ok);
        timeMs = ok ? t.msecsSinceStartOfDay() : 0;
    }
    *msecs = (d.toJulianDay() - kUnixEpochJulianDay) * kMsecsPerDay + timeMs;
    return ok;
}

// A memo cell: the blob's bytes as text.
bool memoText(const FieldDef& f, const QByteArray& bytes, QString* text) {
    // A plain memo is decoded as 8-bit text and cannot fail. A wide memo is read as UTF-16LE, low
    // byte first, so it needs an even byte count. An odd count returns false, and the cell is then
    // rejected.
    if (f.subType != DbxSubType::WideMemo) {
        *text = decodeEightBitText(bytes);
        return true;
    }
    if (bytes.size() % 2 != 0)
        return false;
    text->resize(bytes.size() / 2);
    QChar* out = text->data();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < text->size(); ++i)
        out[i] = QChar(char16_t(b[2 * i] | b[2 * i + 1] << 8));
    return true;
}

// The wide form is written low byte first, mirroring memoText. The plain form is written as UTF-8.
QByteArray memoBytes(const FieldDef& f, const QString& text) {
    if (f.subType != DbxSubType::WideMemo)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The JSON a table is read from, seen the same way whether Qt parsed it (requests, and replies
// the fast parser refuses) or simdjson did (replies): one set of rules for both.
struct QtJson {
    using Value = QJsonValue;
    // These are thin wrappers over QJsonValue. Qt has already settled numbers to doubles, so there
    // is no cheap way to learn a text's size ahead of time.
    static bool isNull(const Value& v) { return v.isNull(); }
    static bool isString(const Value& v) { return v.isString(); }
    static QString text(const Value& v) { return v.toString(); }
    // Calls fn with the string's text as a std::basic_string_view; false when not a string.
    template <class Fn> static bool withText(const Value& v, Fn&& fn) {
        if (!v.isString())
            return false;
        const QString s = v.toString();
        return fn(std::u16string_view(reinterpret_cast<const char16_t*>(s.constData()),
                                      size_t(s.size())));
    }
    static constexpr bool kCheapTextSize = false;
    static qsizetype textSize(const Value&) { return 0; }
    static bool appendText(TableColumn& c, const Value& v) {
        if (!v.isString())
            return false;
        c.appendText(v.toString());
        return true;
    }
    static bool isNumber(const Value& v) { return v.isDouble(); }
    static double number(const Value& v) { return v.toDouble(); }
    static bool numberOf(const Value& v, double* out) {
        *out = v.toDouble();
        return v.isDouble();
    }
    static bool whole(const Value& v, qint64* out) { return jsonToInt64(v, out); }
    static bool isBool(const Value& v) { return v.isBool(); }
    static bool boolean(const Value& v) { return v.toBool(); }
    static bool isArray(const Value& v) { return v.isArray(); }
    static bool isObject(const Value& v) { return v.isObject(); }
    static const char* kind(const Value& v) { return jsonKindName(v); }
    static qsizetype size(const Value& v) { return v.toArray().size(); }
    template <class Fn> static void forEach(const Value& v, Fn&& fn) {
        const QJsonArray a = v.toArray();
        for (const auto e : a) // QJsonValueConstRef: no copy of the cell
            fn(e);
    }
    template <class Fn> static void forEachMember(const Value& v, Fn&& fn) {
        const QJsonObject o = v.toObject();
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            fn(it.key(), it.value());
    }
};

// This adapter reads a simdjson DOM element. Each get_* call reports an error through get(), which
// returns true on failure; that is why every success test here is negated.
struct SimdJson {
    using Value = simdjson::dom::element;
    static bool isNull(const Value& v) { return v.is_null(); }
    static bool isString(const Value& v) { return v.is_string(); }
    static QString text(const Value& v) {
        std::string_view s;
        return v.get_string().get(s) ? QString() : QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    template <class Fn> static bool withText(const Value& v, Fn&& fn) {
        std::string_view s;
        return !v.get_string().get(s) && fn(s);
    }
    // The text's UTF-8 size, at least as many UTF-16 units as it decodes to.
    static constexpr bool kCheapTextSize = true;
    // This size is summed by decodeColumn so that the column's text buffer is reserved once, with
    // no regrowth.
    static qsizetype textSize(const Value& v) {
        std::string_view s;
        return v.get_string().get(s) ? 0 : qsizetype(s.size());
    }
    static bool appendText(TableColumn& c, const Value& v) {
        std::string_view s;
        if (v.get_string().get(s))
            return false;
        c.appendUtf8(s);
        return true;
    }
    static bool isNumber(const Value& v) { return v.is_number(); }
    // One look at the value: a number (of any of the parser's kinds) as a double.
    static bool numberOf(const Value& v, double* out) { return !v.get_double().get(*out); }
    static double number(const Value& v) {
        double d = 0;
        return v.get_double().get(d) ? 0.0 : d;
    }
    // As Qt reads numbers: exact 64-bit integers, and fractions-free doubles that fit.
    static bool whole(const Value& v, qint64* out) {
        // Only signed 64-bit integers and doubles are accepted. An unsigned integer above the
        // signed range has the UINT64 type and falls to the default, so it is rejected.
        switch (v.type()) {
        case simdjson::dom::element_type::INT64: {
            int64_t i = 0;
            if (v.get_int64().get(i))
                return false;
            *out = qint64(i);
            return true;
        }
        case simdjson::dom::element_type::DOUBLE: {
            const double d = number(v);
            constexpr double kLimit = 9223372036854775808.0; // 2^63
            // NaN fails both comparisons. 2^63 itself is excluded because it does not fit in
            // qint64, while -2^63 fits. A value such as 3.5 fails the trunc test, and 3.0 becomes
            // 3.
            if (!(d >= -kLimit && d < kLimit) || d != std::trunc(d))
                return false;
            *out = qint64(d);
            return true;
        }
        default:
            return false;
        }
    }
    static bool isBool(const Value& v) { return v.is_bool(); }
    static bool boolean(const Value& v) {
        bool b = false;
        return !v.get_bool().get(b) && b;
    }
    static bool isArray(const Value& v) { return v.is_array(); }
    static bool isObject(const Value& v) { return v.is_object(); }
    // This returns the same kind names that jsonKindName gives for Qt values, for use in error
    // messages. Every number kind reaches the default.
    static const char* kind(const Value& v) {
        switch (v.type()) {
        case simdjson::dom::element_type::NULL_VALUE:
            return "null";
        case simdjson::dom::element_type::BOOL:
            return "mantıksal değer";
        case simdjson::dom::element_type::STRING:
            return "metin";
        case simdjson::dom::element_type::ARRAY:
            return "dizi";
        case simdjson::dom::element_type::OBJECT:
            return "nesne";
        default:
            return "sayı";
        }
    }
    static qsizetype size(const Value& v) {
        simdjson::dom::array a;
        return v.get_array().get(a) ? 0 : qsizetype(a.size());
    }
    template <class Fn> static void forEach(const Value& v, Fn&& fn) {
        simdjson::dom::array a;
        if (!v.get_array().get(a)) {
            for (const Value e : a)
                fn(e);
        }
    }
    template <class Fn> static void forEachMember(const Value& v, Fn&& fn) {
        simdjson::dom::object o;
        if (!v.get_object().get(o)) {
            for (const simdjson::dom::key_value_pair m : o)
                fn(QString::fromUtf8(m.key.data(), qsizetype(m.key.size())), m.value);
        }
    }
};

// Accepts only whole numbers in the qint32 range. For example, 2147483648 is rejected, and so is
// 1.5.
template <class J, class V> bool wholeInt32(const V& v, qint32* out) {
    qint64 i = 0;
    if (!J::whole(v, &i) || i < std::numeric_limits<qint32>::min() ||
        i > std::numeric_limits<qint32>::max())
        return false;
    *out = qint32(i);
    return true;
}

// An array of byte values (whole numbers 0 to 255) as bytes.
template <class J, class V> bool bytesOf(const V& v, QByteArray* out) {
    // The first bad element clears ok, and every later element is skipped. For example, [72, 256]
    // fails and leaves out unchanged. An empty array succeeds with no bytes.
    if (!J::isArray(v))
        return false;
    QByteArray bytes;
    bytes.reserve(J::size(v));
    bool ok = true;
    J::forEach(v, [&](const auto& e) {
        qint32 x = -1;
        if (!ok || !wholeInt32<J>(e, &x) || x < 0 || x > 255) {
            ok = false;
            return;
        }
        bytes.append(char(x));
    });
    if (ok)
        *out = std::move(bytes);
    return ok;
}

template <class J, class V>
[[noreturn]] void badCell(const FieldDef& f, qsizetype row, const V& v) {
    // badCell throws, so the append that follows each call to it runs only for a valid cell. The
    // row number in the message is 1-based.
    fail(QStringLiteral("\"%1\" sütununun %2. satırı bu sütunun türünde değil (%3)")
             .arg(f.name)
             .arg(row + 1)
             .arg(QString::fromUtf8(J::kind(v))));
}

// out is rebuilt, so any cells it held before are dropped. Null is accepted in every column: the
// field's nullable flag is not checked here. row counts every cell, nulls included, so that error
// messages point at the true row.
template <class J>
void decodeColumn(const FieldDef& f, const typename J::Value& cells, TableColumn& out) {
    out = TableColumn(f.type);
    out.reserve(J::size(cells));
    if constexpr (J::kCheapTextSize) {
        // One buffer for the column's texts, allocated once.
        if (f.type == FieldType::String && !f.isMemo()) {
            // This extra pass over the cells happens only for the simdjson adapter, and only for
            // plain text columns. The +1 leaves room beyond the summed UTF-8 sizes.
            qsizetype chars = 0;
            J::forEach(cells, [&](const auto& v) { chars += J::textSize(v); });
            out.reserveText(chars + 1);
        }
    }
    qsizetype row = 0;
    J::forEach(cells, [&](const auto& v) {
        if (J::isNull(v)) {
            out.appendNull();
            ++row;
            return;
        }
        switch (f.type) {
        case FieldType::String: {
            if (!f.isMemo()) {
                if (!J::appendText(out, v))
                    badCell<J>(f, row, v);
                break;
            }
            // Memo cells arrive as byte arrays, not strings, and are then turned into text by
            // subtype.
            QByteArray bytes;
            QString text;
            if (!bytesOf<J>(v, &bytes) || !memoText(f, bytes, &text))
                badCell<J>(f, row, v);
            out.appendText(text);
            break;
        }
        case FieldType::Integer: {
            qint32 i = 0;
            if (!wholeInt32<J>(v, &i))
                badCell<J>(f, row, v);
            out.appendInteger(i);
            break;
        }
        case FieldType::LargeInt: {
            qint64 i = 0;
            if (!J::whole(v, &i))
                badCell<J>(f, row, v);
            out.appendInteger(i);
            break;
        }
        case FieldType::Float: {
            double d = 0;
            if (!J::numberOf(v, &d))
                badCell<J>(f, row, v);
            out.appendFloat(d);
            break;
        }
        case FieldType::Boolean:
            if (!J::isBool(v))
                badCell<J>(f, row, v);
            out.appendBool(J::boolean(v));
            break;
        case FieldType::Date: {
            QDate d;
            // The lambda always returns true. A non-string, or a text that is not exactly ten
            // characters, leaves d invalid, and the invalid date is what rejects the cell.
            J::withText(v, [&](auto s) {
                if (s.size() == 10)
                    d = parseDate(s);
                return true;
            });
            if (!d.isValid())
                badCell<J>(f, row, v);
            out.appendDate(d);
            break;
        }
        case FieldType::Time: {
            QTime t;
            if (!J::withText(v, [&](auto s) {
                    bool ok = false;
                    t = parseTime(s, &ok);
                    return ok;
                }))
                badCell<J>(f, row, v);
            out.appendTime(t);
            break;
        }
        case FieldType::DateTime: {
            qint64 msecs = 0;
            if (!J::withText(v, [&](auto s) { return parseDateTime(s, &msecs); }))
                badCell<J>(f, row, v);
            out.appendDateTime(msecs);
            break;
        }
        case FieldType::Blob: {
            QByteArray b;
            if (!bytesOf<J>(v, &b))
                badCell<J>(f, row, v);
            out.appendBytes(std::move(b));
            break;
        }
        }
        ++row;
    });
}

// The descriptor's entries as Qt reads a short array: past its end, or not a whole number in
// range, an entry counts as 0 (false for the flags).
template <class J> FieldDef decodeDescriptor(const typename J::Value& value, int index) {
    // The elements are copied into a vector so that positions can be read by index with either
    // adapter. Position 2 (the ordinal) is never read; the field's place in the array sets its
    // order. For example, ["Id",6] gives an Integer column named Id that is nullable and not
    // hidden.
    std::vector<typename J::Value> d;
    if (J::isArray(value))
        J::forEach(value, [&](const auto& e) { d.emplace_back(e); });
    if (d.size() < 2 || !J::isString(d[0]) || !J::isNumber(d[1]))
        fail(QStringLiteral("%1. sütun tanımı geçersiz").arg(index + 1));
    auto integer = [&](size_t i) {
        qint32 v = 0;
        return i < d.size() && wholeInt32<J>(d[i], &v) ? int(v) : 0;
    };
    auto flag = [&](size_t i) { return i < d.size() && J::isBool(d[i]) && J::boolean(d[i]); };
    FieldDef f;
    f.name = J::text(d[0]);
    if (f.name.isEmpty())
        fail(QStringLiteral("%1. sütunun adı boş").arg(index + 1));
    f.dataType = integer(1);
    f.subType = integer(3);
    if (!fieldTypeOf(f.dataType, f.subType, &f.type))
        fail(
            QStringLiteral("\"%1\" sütununun veri türü %2 bilinmiyor").arg(f.name).arg(f.dataType));
    f.scale = integer(4);
    f.size = integer(5);
    f.precision = integer(6);
    // When there are fewer than nine entries, nullable defaults to true rather than false.
    f.nullable = d.size() > 8 ? flag(8) : true;
    f.hidden = flag(9);
    return f;
}

// The first pass over the members collects the descriptors and the cell arrays, and nothing is
// decoded yet. A key seen twice throws JsonKeyGivenTwice. QJsonObject keys are unique, so only
// simdjson's reading can reach that throw.
template <class J> TableData decodeTableAs(const typename J::Value& value) {
    if (!J::isObject(value))
        fail(QStringLiteral("tablo beklenirken %1 geldi").arg(QString::fromUtf8(J::kind(value))));
    std::optional<typename J::Value> descriptors;
    QHash<QString, typename J::Value> cellsByName;
    J::forEachMember(value, [&](const QString& key, const auto& v) {
        if (key == QLatin1StringView("table") ? descriptors.has_value() : cellsByName.contains(key))
            throw JsonKeyGivenTwice();
        if (key == QLatin1StringView("table"))
            descriptors.emplace(v);
        else
            cellsByName.insert(key, v);
    });
    if (!descriptors || !J::isArray(*descriptors))
        fail(QStringLiteral("tabloda sütun tanımları (\"table\") yok"));

    TableData t;
    QHash<QString, int> byName;
    int index = 0;
    // Descriptor names must be unique, and the comparison here is case-sensitive, although
    // fieldIndex later compares without case.
    J::forEach(*descriptors, [&](const auto& d) {
        FieldDef f = decodeDescriptor<J>(d, index);
        if (byName.contains(f.name))
            fail(QStringLiteral("\"%1\" sütunu iki kez tanımlanmış").arg(f.name));
        byName.insert(f.name, index++);
        t.fields.append(std::move(f));
    });
    // Qt's object keeps its keys sorted: the first key without a descriptor is named alike.
    QStringList keys = cellsByName.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
        if (!byName.contains(key))
            fail(QStringLiteral("\"%1\" sütununun tanımı yok").arg(key));
    }

    // Every column slot exists before any decoding starts. The first column fixes rowCount, so a
    // table with no fields keeps rowCount at 0.
    t.columns.resize(size_t(t.fields.size()));
    for (int i = 0; i < t.fields.size(); ++i) {
        const FieldDef& f = t.fields[i];
        const auto cells = cellsByName.constFind(f.name);
        if (cells == cellsByName.constEnd() || !J::isArray(*cells))
            fail(QStringLiteral("\"%1\" sütununun değerleri yok").arg(f.name));
        // The length check runs before the column is decoded, so a mismatched column fails without
        // doing any cell work.
        const qsizetype n = J::size(*cells);
        if (i == 0)
            t.rowCount = n;
        else if (n != t.rowCount)
            fail(QStringLiteral("sütunların uzunlukları farklı (\"%1\": %2, \"%3\": %4)")
                     .arg(t.fields[0].name)
                     .arg(t.rowCount)
                     .arg(f.name)
                     .arg(n));
        decodeColumn<J>(f, *cells, t.columns[size_t(i)]);
    }
    return t;
}

} // namespace

// Decodes a value parsed by Qt, through the QtJson adapter.
TableData decodeTable(const QJsonValue& value) {
    return decodeTableAs<QtJson>(value);
}

// Decodes a value parsed by simdjson, through the SimdJson adapter.
TableData decodeTable(const simdjson::dom::element& value) {
    return decodeTableAs<SimdJson>(value);
}

namespace {

// Writes a two-digit number with a leading zero, for values 0 to 99. For example, 7 is written as
// "07".
void writeTwo(QString& s, int v) {
    s.append(QChar(u'0' + v / 10));
    s.append(QChar(u'0' + v % 10));
}

QString dateText(QDate d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// For example, 09:05:03 with 7 ms gives "09:05:03.007". With no milliseconds and alwaysMs false,
// it gives "09:05:03".
QString timeText(QTime t, bool alwaysMs) {
    QString s;
    s.reserve(12);
    writeTwo(s, t.hour());
    s.append(u':');
    writeTwo(s, t.minute());
    s.append(u':');
    writeTwo(s, t.second());
    if (alwaysMs || t.msec() != 0)
        s.append(u'.' + QString::number(t.msec()).rightJustified(3, u'0'));
    return s;
}

} // namespace

// An invalid or null QVariant is written as JSON null, whatever the column kind. Integer and
// LargeInt are both written as 64-bit values.
void encodeCell(JsonWriter& w, const FieldDef& f, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        w.null();
        return;
    }
    switch (f.type) {
    case FieldType::String:
        if (f.isMemo())
            w.bytes(memoBytes(f, v.toString()));
        else
            w.value(v.toString());
        break;
    case FieldType::Integer:
    case FieldType::LargeInt:
        w.value(v.toLongLong());
        break;
    case FieldType::Float:
        w.value(v.toDouble());
        break;
    case FieldType::Boolean:
        w.value(v.toBool());
        break;
    case FieldType::Date:
        w.value(dateText(v.toDate()));
        break;
    case FieldType::Time:
        w.value(timeText(v.toTime(), false));
        break;
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime().toUTC();
        // Date-times are converted to UTC and always carry milliseconds. This matches
        // parseDateTime, which reads them back as UTC milliseconds.
        w.value(dateText(dt.date()) + u' ' + timeText(dt.time(), true));
        break;
    }
    case FieldType::Blob:
        w.bytes(v.toByteArray());
        break;
    }
}

namespace {

// The same rule for a cell of a table column, read without a QVariant where the column is typed.
void encodeCell(JsonWriter& w, const FieldDef& f, const TableColumn& cells, qsizetype r) {
    // A row past the column's end is written as null. This lets encodeTable write columns that are
    // shorter than rowCount.
    if (r >= cells.size() || cells.isNull(r)) {
        w.null();
        return;
    }
    switch (f.type) {
    case FieldType::String:
        // In a typed column, text is written from a view of its storage instead of through a
        // temporary QString.
        if (f.isMemo())
            w.bytes(memoBytes(f, cells.toString(r)));
        else if (cells.typed())
            w.value(cells.textView(r));
        else
            w.value(cells.toString(r));
        break;
    case FieldType::Integer:
    case FieldType::LargeInt:
        w.value(cells.toInt64(r));
        break;
    case FieldType::Float:
        w.value(cells.toDouble(r));
        break;
    case FieldType::Boolean:
        w.value(cells.toBool(r));
        break;
    case FieldType::Date:
        w.value(dateText(cells.toDate(r)));
        break;
    case FieldType::Time:
        w.value(timeText(cells.toTime(r), false));
        break;
    case FieldType::DateTime: {
        const QDateTime dt = cells.toDateTime(r).toUTC();
        w.value(dateText(dt.date()) + u' ' + timeText(dt.time(), true));
        break;
    }
    case FieldType::Blob:
        w.bytes(cells.value(r).toByteArray());
        break;
    }
}

} // namespace

// Each descriptor has 13 entries, in the order given in the header. The ordinal is the field's
// position. ChildPosition and ParameterDirection are always 0, and ValueParameter and Literal are
// always false. decodeDescriptor reads back positions 0, 1 and 3 to 9.
void encodeFields(JsonWriter& w, const QList<FieldDef>& fields) {
    w.key("table");
    w.beginArray();
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        w.beginArray();
        w.value(f.name);
        w.value(qint64(f.dataType));
        w.value(qint64(i));
        w.value(qint64(f.subType));
        w.value(qint64(f.scale));
        w.value(qint64(f.size));
        w.value(qint64(f.precision));
        w.value(qint64(0));
        w.value(f.nullable);
        w.value(f.hidden);
        w.value(qint64(0));
        w.value(false);
        w.value(false);
        w.endArray();
    }
    w.endArray();
}

// Cells are written column by column, each as an array of rowCount entries. A field with no column
// slot uses the empty kNoCells column, so all of its rows are written as null.
void encodeTable(JsonWriter& w, const TableData& table) {
    w.beginObject();
    encodeFields(w, table.fields);
    for (int i = 0; i < table.fields.size(); ++i) {
        const FieldDef& f = table.fields[i];
        w.key(f.name);
        w.beginArray();
        static const TableColumn kNoCells;
        const TableColumn& cells =
            size_t(i) < table.columns.size() ? table.columns[size_t(i)] : kNoCells;
        for (qsizetype r = 0; r < table.rowCount; ++r)
            encodeCell(w, f, cells, r);
        w.endArray();
    }
    w.endObject();
}

} // namespace vk
