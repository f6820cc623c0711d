/*
 * Converts between WireValue and JSON, one WireType at a time. Decoding checks the JSON kind and
 * builds the matching alternative, raising ProtocolError with the expected wire type and the JSON
 * kind on a mismatch. Encoding takes the alternative that fits the type and writes null or an
 * empty default when another is held. Records pass through marshalRecord and unmarshalRecord with
 * the caller's contexts, so ids and refs span the whole message.
 */
#include "core/gateway/wirevalue.h"

#include "core/gateway/jsonkind.h"

#include <QJsonDocument>

#include <limits>

namespace vk {

namespace {

// The text names the expected wire type and the JSON kind that came.
[[noreturn]] void mismatch(WireType type, const QJsonValue& v) {
    throw ProtocolError(
        QStringLiteral("%1 beklenirken %2 geldi")
            .arg(QString::fromUtf8(wireTypeName(type)), QString::fromUtf8(jsonKindName(v))));
}

} // namespace

WireValue decodeWireValue(const QJsonValue& json, WireType type, const char* recordType,
                          UnmarshalContext& ctx) {
    switch (type) {
    case WireType::Void:
        // Void has no value to decode; it leaves the switch and reaches the ProtocolError at the
        // end.
        break;
    case WireType::String:
    // A callback travels as a string; null reads as an empty string.
    case WireType::Callback:
        if (json.isNull())
            return QString();
        if (!json.isString())
            mismatch(type, json);
        return json.toString();
    case WireType::Int32: {
        qint32 i = 0;
        if (!jsonToInt32(json, &i))
            mismatch(type, json);
        // Widened to qint64 because the variant has one integer alternative for both integer
        // types.
        return qint64(i);
    }
    case WireType::Int64: {
        qint64 i = 0;
        if (!jsonToInt64(json, &i))
            mismatch(type, json);
        return i;
    }
    case WireType::Double:
        if (!json.isDouble())
            mismatch(type, json);
        return json.toDouble();
    case WireType::Boolean:
        if (!json.isBool())
            mismatch(type, json);
        return json.toBool();
    case WireType::Record:
        // Passes the traits' kRecord as the expected type, so only that record type is accepted.
        return unmarshalRecord(json, QString::fromLatin1(recordType), ctx);
    case WireType::Object:
        return unmarshalRecord(json, QStringView(), ctx);
    case WireType::Table:
    case WireType::DataPacket:
        // Both table kinds decode through decodeTable into a shared TableData.
        return std::make_shared<TableData>(decodeTable(json));
    case WireType::Stream: {
        if (json.isNull())
            return QByteArray();
        if (!json.isArray())
            mismatch(type, json);
        QByteArray out;
        qsizetype bad = 0;
        if (!jsonToBytes(json, &out, &bad))
            throw ProtocolError(QStringLiteral("akışta bayt olmayan değer (%1. öğe)").arg(bad + 1));
        return out;
    }
    case WireType::JsonArray:
        // Unlike String and Stream, a null here is a mismatch.
        if (!json.isArray())
            mismatch(type, json);
        return json.toArray();
    }
    throw ProtocolError(QStringLiteral("beklenmeyen değer"));
}

// Takes a raw pointer, so an input the caller still owns need not be moved into a WireValue.
void encodeRecordValue(JsonWriter& w, const TransferRecord* record, MarshalContext& ctx) {
    marshalRecord(w, record, ctx);
}

void encodeWireValue(JsonWriter& w, const WireValue& value, WireType type, MarshalContext& ctx) {
    switch (type) {
    case WireType::Void:
        w.null();
        return;
    case WireType::String:
    case WireType::Callback:
        if (const auto* s = std::get_if<QString>(&value))
            w.value(*s);
        else
            w.null();
        return;
    case WireType::Int32:
    case WireType::Int64:
        // Both integer types write the qint64 as it is; no Int32 range check is made on the way
        // out.
        if (const auto* i = std::get_if<qint64>(&value))
            w.value(*i);
        else
            w.null();
        return;
    case WireType::Double:
        // A qint64 held for a Double is written as its double value rather than as null.
        if (const auto* d = std::get_if<double>(&value))
            w.value(*d);
        else if (const auto* i = std::get_if<qint64>(&value))
            w.value(double(*i));
        else
            w.null();
        return;
    case WireType::Boolean:
        if (const auto* b = std::get_if<bool>(&value))
            w.value(*b);
        else
            w.null();
        return;
    case WireType::Record:
    case WireType::Object: {
        const auto* r = std::get_if<RecordPtr>(&value);
        // An empty RecordPtr, or any other alternative, reaches marshalRecord as nullptr and is
        // written as null.
        marshalRecord(w, r ? r->get() : nullptr, ctx);
        return;
    }
    case WireType::Table:
    case WireType::DataPacket: {
        // An EncodedTable is already JSON and is copied raw, without re-encoding rows.
        if (const auto* e = std::get_if<EncodedTable>(&value)) {
            w.rawValue(e->json);
            return;
        }
        const auto* t = std::get_if<TablePtr>(&value);
        if (t && *t)
            encodeTable(w, **t);
        else
            encodeTable(w, TableData());
        return;
    }
    case WireType::Stream: {
        const auto* b = std::get_if<QByteArray>(&value);
        // A missing byte array is written as an empty stream.
        w.bytes(b ? *b : QByteArray());
        return;
    }
    case WireType::JsonArray:
        // Written compact; any other alternative writes an empty array.
        if (const auto* a = std::get_if<QJsonArray>(&value))
            w.rawValue(QJsonDocument(*a).toJson(QJsonDocument::Compact));
        else
            w.rawValue(QByteArrayLiteral("[]"));
        return;
    }
}

} // namespace vk
