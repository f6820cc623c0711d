/*
 * Converts TransferRecord objects to and from their JSON envelope, and reads the scalar field
 * kinds with typed errors. marshalRecord writes the "type", a fresh "id" and then the record's own
 * writeFields inside "fields". Ids come from a MarshalContext shared across the whole message.
 * unmarshalRecord checks the envelope and stores each object with an id in the UnmarshalContext.
 * It resolves a "ref" to a stored object's fields, builds the record through createRecord and
 * passes the fields to readFields. Nested records reach the same code again through
 * FieldIO<QList<R>>, with the same context.
 */
#include "core/gateway/transferrecord.h"

#include "core/gateway/jsonkind.h"

#include <limits>

namespace vk {

namespace {} // namespace

// Joins the two names with a dot, e.g. unit "baglantiu" and class "TSonucBilgisi" give
// "baglantiu.TSonucBilgisi", the string unmarshalRecord compares with the wire "type".
QString TransferRecord::typeName() const {
    return QString::fromLatin1(unitName()) + u'.' + QString::fromLatin1(className());
}

// Class and field names are ASCII identifiers read as Latin-1, while the expected kind is read as
// UTF-8 because callers pass Turkish text. Being [[noreturn]], it lets the readers below assign
// after the check without an else.
void throwFieldTypeError(const char* recordClass, const char* field, const char* expected) {
    throw ProtocolError(QStringLiteral("%1 kaydının %2 alanı %3 olmalı")
                            .arg(QString::fromLatin1(recordClass), QString::fromLatin1(field),
                                 QString::fromUtf8(expected)));
}

// A JSON null is accepted and empties the string, unlike the number and boolean readers, which
// reject null.
void FieldIO<QString>::read(const QJsonValue& v, QString& out, UnmarshalContext&, const char* rec,
                            const char* field) {
    if (v.isString())
        out = v.toString();
    else if (v.isNull())
        out.clear();
    else
        throwFieldTypeError(rec, field, "metin");
}

// Range and kind checking is left to jsonToInt32; a false result raises the field error.
void FieldIO<qint32>::read(const QJsonValue& v, qint32& out, UnmarshalContext&, const char* rec,
                           const char* field) {
    if (!jsonToInt32(v, &out))
        throwFieldTypeError(rec, field, "32 bitlik tamsayı");
}

void FieldIO<double>::read(const QJsonValue& v, double& out, UnmarshalContext&, const char* rec,
                           const char* field) {
    if (!v.isDouble())
        throwFieldTypeError(rec, field, "sayı");
    out = v.toDouble();
}

void FieldIO<bool>::read(const QJsonValue& v, bool& out, UnmarshalContext&, const char* rec,
                         const char* field) {
    if (!v.isBool())
        throwFieldTypeError(rec, field, "mantıksal değer");
    out = v.toBool();
}

void marshalRecord(JsonWriter& w, const TransferRecord* record, MarshalContext& ctx) {
    if (!record) {
        w.null();
        return;
    }
    w.beginObject();
    w.key("type");
    w.value(record->typeName());
    w.key("id");
    // Post-increment: the first record of a message gets 1. The id is taken before writeFields
    // runs, so records nested in the fields get higher ids than their parent.
    w.value(qint64(ctx.nextId++));
    w.key("fields");
    w.beginObject();
    record->writeFields(w, ctx);
    w.endObject();
    w.endObject();
}

// A fresh context per call, so every standalone message numbers its objects from 1.
QByteArray marshalRecord(const TransferRecord* record) {
    JsonWriter w;
    MarshalContext ctx;
    marshalRecord(w, record, ctx);
    return w.take();
}

std::unique_ptr<TransferRecord> unmarshalRecord(const QJsonValue& value, QStringView expectedType,
                                                UnmarshalContext& ctx) {
    // Null is checked before any type check, so even a typed read yields an empty pointer here;
    // FieldIO<QList<R>> turns that into an error for array items.
    if (value.isNull())
        return nullptr;
    // Used only in error texts; an untyped read says "kayıt".
    const QString expected =
        expectedType.isEmpty() ? QStringLiteral("kayıt") : expectedType.toString();
    if (!value.isObject())
        throw ProtocolError(QStringLiteral("%1 beklenirken %2 geldi")
                                .arg(expected, QString::fromUtf8(jsonKindName(value))));
    const QJsonObject obj = value.toObject();
    const QJsonValue typeValue = obj.value(QLatin1StringView("type"));
    if (!typeValue.isString())
        throw ProtocolError(QStringLiteral("%1 nesnesinde \"type\" yok").arg(expected));
    const QString type = typeValue.toString();
    // With no expected type any "type" string passes here; an unknown one is rejected by
    // createRecord below.
    if (!expectedType.isEmpty() && type != expectedType)
        throw ProtocolError(QStringLiteral("%1 beklenirken %2 geldi").arg(expected, type));

    QJsonObject fields;
    const QJsonValue ref = obj.value(QLatin1StringView("ref"));
    if (!ref.isUndefined()) {
        // A non-integer "ref" becomes -1 and is looked up like any other id.
        const qint64 refId = ref.toInteger(-1);
        const auto it = ctx.objects.constFind(refId);
        if (it == ctx.objects.constEnd())
            throw ProtocolError(
                QStringLiteral("%1 için çözülemeyen ref %2").arg(type, QString::number(refId)));
        if (it->value(QLatin1StringView("type")).toString() != type)
            throw ProtocolError(
                QStringLiteral("ref %1 başka türde bir nesneyi gösteriyor").arg(refId));
        // A ref builds a new record from the stored fields, so two refs give two separate objects
        // with equal values, not one shared object.
        fields = it->value(QLatin1StringView("fields")).toObject();
    } else {
        const QJsonValue fieldsValue = obj.value(QLatin1StringView("fields"));
        if (!fieldsValue.isObject())
            throw ProtocolError(QStringLiteral("%1 nesnesinde \"fields\" yok").arg(type));
        fields = fieldsValue.toObject();
        const QJsonValue id = obj.value(QLatin1StringView("id"));
        // Only a numeric "id" is remembered, and a repeated id replaces the earlier object. The
        // object is stored before its own fields are read, so a ref nested inside it already
        // resolves.
        if (id.isDouble())
            ctx.objects.insert(id.toInteger(), obj);
    }

    std::unique_ptr<TransferRecord> record = createRecord(type);
    if (!record)
        throw ProtocolError(QStringLiteral("bilinmeyen kayıt türü %1").arg(type));
    // readFields may call back into unmarshalRecord with the same ctx for nested records.
    record->readFields(fields, ctx);
    return record;
}

} // namespace vk
