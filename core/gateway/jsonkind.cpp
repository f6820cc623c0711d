/*
 * Turns loosely typed JSON values into kind names for error texts and into checked integers and
 * byte arrays. jsonToBytes builds on jsonToInt32, which builds on jsonToInt64, so each narrower
 * form adds its own range check on top of the whole-number check below it.
 */
#include "core/gateway/jsonkind.h"

#include <QJsonArray>

#include <limits>

namespace vk {

const char* jsonKindName(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return "mantıksal değer";
    case QJsonValue::Double:
        return "sayı";
    case QJsonValue::String:
        return "metin";
    case QJsonValue::Array:
        return "dizi";
    case QJsonValue::Object:
        return "nesne";
    // Undefined leaves the switch, so it shares the fallback name below with any type value the
    // switch does not list.
    case QJsonValue::Undefined:
        break;
    }
    return "değer yok";
}

bool jsonToInt64(const QJsonValue& v, qint64* out) {
    // The minimum serves as the "no integer" answer, so one comparison covers non-numbers and
    // fractions: 2.5 gives the sentinel and false, while 3.0 gives 3.
    constexpr qint64 kNotInteger = std::numeric_limits<qint64>::min();
    const qint64 i = v.isDouble() ? v.toInteger(kNotInteger) : kNotInteger;
    if (i == kNotInteger)
        return false;
    *out = i;
    return true;
}

bool jsonToInt32(const QJsonValue& v, qint32* out) {
    qint64 i = 0;
    // A whole number can pass the 64-bit check and still fail here: 3e9 becomes 3000000000, which
    // is above 2147483647, so the answer is false.
    if (!jsonToInt64(v, &i) || i < std::numeric_limits<qint32>::min() ||
        i > std::numeric_limits<qint32>::max())
        return false;
    *out = static_cast<qint32>(i);
    return true;
}

bool jsonToBytes(const QJsonValue& v, QByteArray* out, qsizetype* badIndex) {
    if (!v.isArray())
        return false;
    const QJsonArray values = v.toArray();
    QByteArray bytes;
    bytes.reserve(values.size());
    for (const auto value : values) {
        qint32 x = -1;
        // One byte is appended per accepted element, so bytes.size() is the failing element's
        // position: [1, 300] reports 1. On failure *out is left untouched.
        if (!jsonToInt32(value, &x) || x < 0 || x > 255) {
            if (badIndex)
                *badIndex = bytes.size();
            return false;
        }
        bytes.append(char(x));
    }
    *out = std::move(bytes);
    return true;
}

} // namespace vk
