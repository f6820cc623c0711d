/*
 * Runs one server method over HTTP, with one slot per parameter position plus one for the result;
 * type-checked setters fill the inputs and execute fills the outputs. execute writes the inputs as
 * {"_parameters":[...]}, posts them to the method's path, checks the status and decodes the
 * reply's "result" array, first with simdjson and, when that declines, with Qt's JSON, which also
 * supplies the error texts. Getters then read outputs by position under the same type rules. Calls
 * go in this order: set every input, execute, read; each execute clears the previous outputs.
 */
#include "core/gateway/servercommand.h"

#include "core/errors.h"
#include "core/gateway/connection.h"
#include "core/gateway/jsonkind.h"
#include "core/textcodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <simdjson.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vk {

// One slot per position: 3 parameters and a result give 4 slots, with the result at index 3.
ServerCommand::ServerCommand(ServerConnection& connection, const MethodSpec& spec)
    : m_connection(connection), m_spec(spec),
      m_path(connection.methodPath("TServerMethods1", spec.name)),
      m_slots(spec.params.size() + (spec.hasResult() ? 1 : 0)) {}

ServerCommand::~ServerCommand() = default;

QString ServerCommand::text() const {
    return QStringLiteral("TServerMethods1.") + QString::fromLatin1(m_spec.name);
}

// Positions below the parameter count give that parameter's type; the parameter count itself is
// valid only when the method has a result; anything else throws.
WireType ServerCommand::typeAt(int pos) const {
    if (pos >= 0 && pos < m_spec.resultPosition())
        return m_spec.params[pos].type;
    if (pos == m_spec.resultPosition() && m_spec.hasResult())
        return m_spec.result;
    throw std::out_of_range("no such parameter position");
}

// Out-parameters and the result position are refused, and a Record setter also fits a position
// declared Object.
ServerCommand::Slot& ServerCommand::inputSlot(int pos, WireType expected) {
    if (pos < 0 || pos >= m_spec.resultPosition() || m_spec.params[pos].out)
        throw std::logic_error("parameter position is not an input");
    const WireType t = m_spec.params[pos].type;
    const bool fits = t == expected || (expected == WireType::Record && t == WireType::Object);
    if (!fits)
        throw std::logic_error("parameter set with the wrong type");
    return m_slots[pos];
}

void ServerCommand::setString(int pos, const QString& v) {
    inputSlot(pos, WireType::String).input = v;
}

// Widened to qint64, the one integer alternative the input holds and that requestBody writes.
void ServerCommand::setInt32(int pos, qint32 v) {
    inputSlot(pos, WireType::Int32).input = qint64(v);
}

void ServerCommand::setDouble(int pos, double v) {
    inputSlot(pos, WireType::Double).input = v;
}

void ServerCommand::setBoolean(int pos, bool v) {
    inputSlot(pos, WireType::Boolean).input = v;
}

// Only the pointer is stored and the record is encoded during execute, so it must stay alive until
// then.
void ServerCommand::setRecord(int pos, const TransferRecord* record) {
    inputSlot(pos, WireType::Record).input = record;
}

// A null callback clears the slot, which requestBody then writes as JSON null.
void ServerCommand::setCallback(int pos, const DSCallback* callback) {
    Slot& s = inputSlot(pos, WireType::Callback);
    if (callback)
        s.input = callback->name();
    else
        s.input = std::monostate();
}

QByteArray ServerCommand::requestBody() const {
    JsonWriter w;
    // One marshal context is shared by all records written into this body.
    MarshalContext ctx;
    w.beginObject();
    w.key("_parameters");
    w.beginArray();
    // Only inputs, in position order: parameters (In a, Out b, In c) give [a, c], and an input
    // never set writes null.
    for (int pos = 0; pos < m_spec.resultPosition(); ++pos) {
        if (m_spec.params[pos].out)
            continue;
        const Input& in = m_slots[pos].input;
        if (const auto* s = std::get_if<QString>(&in))
            w.value(*s);
        else if (const auto* i = std::get_if<qint64>(&in))
            w.value(*i);
        else if (const auto* d = std::get_if<double>(&in))
            w.value(*d);
        else if (const auto* b = std::get_if<bool>(&in))
            w.value(*b);
        else if (const auto* r = std::get_if<const TransferRecord*>(&in))
            encodeRecordValue(w, *r, ctx);
        else
            w.null();
    }
    w.endArray();
    w.endObject();
    return w.take();
}

namespace {

[[noreturn]] void protocolError(const MethodSpec& spec, const QString& detail) {
    throw ProtocolError(QStringLiteral("Sunucu yanıtı geçersiz (%1): %2")
                            .arg(QString::fromLatin1(spec.name), detail));
}

// The first character of the body that is not white space; 0 for a blank body.
char firstVisible(const QByteArray& body) {
    // Only space, tab, CR and LF count as white space.
    for (char c : body) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c;
    }
    return 0;
}

// The body as one JSON value of any kind (a server may answer an error with a bare string).
QJsonValue parseBody(const MethodSpec& spec, const QByteArray& body) {
    QJsonParseError parseError;
    // A body starting with '{' is read as one object document; anything else, e.g. "msg", is read
    // as ["msg"] and its single element returned, while a body like 1,2 parses as two values and
    // is refused.
    if (firstVisible(body) == '{') {
        const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error == QJsonParseError::NoError)
            return doc.object();
    } else {
        // A document holds only an object or an array: anything else is read inside an array.
        const QJsonDocument doc = QJsonDocument::fromJson('[' + body + ']', &parseError);
        if (parseError.error == QJsonParseError::NoError && doc.array().size() == 1)
            return doc.array().at(0);
        if (parseError.error == QJsonParseError::NoError)
            protocolError(spec, QStringLiteral("JSON okunamadı: birden çok değer"));
        // The offset counts in the wrapped text, one byte ahead of the body because of the added
        // '['; the clamp keeps a failure at that '[' at 0.
        parseError.offset = std::max(parseError.offset - 1, 0);
    }
    protocolError(spec, QStringLiteral("JSON okunamadı: %1 (%2. bayt)")
                            .arg(parseError.errorString())
                            .arg(parseError.offset));
}

// An error reply: {"error":"<message>"}, a bare JSON string, or an empty body with the message
// in the status line.
[[noreturn]] void serverError(const MethodSpec& spec, const HttpReply& reply) {
    QString text;
    // A blank body takes the reason text of the status line instead.
    if (firstVisible(reply.body) == 0) {
        text = decodeEightBitText(reply.reason).trimmed();
    } else {
        const QJsonValue value = parseBody(spec, reply.body);
        // From an object only its "error" member counts; an error that is not a string leaves the
        // text empty.
        const QJsonValue error =
            value.isObject() ? value.toObject().value(QLatin1StringView("error")) : value;
        if (error.isString())
            text = error.toString();
    }
    // An empty message still gets a text when the body mentions SessionExpired anywhere.
    if (text.trimmed().isEmpty() && reply.body.contains("SessionExpired"))
        text = QStringLiteral("Sunucudaki oturum sona erdi");
    if (text.trimmed().isEmpty())
        protocolError(spec, QStringLiteral("HTTP %1 yanıtında hata metni yok").arg(reply.status));
    throw ServerError(text);
}

} // namespace

namespace {

using Outputs = std::vector<std::pair<int, WireValue>>;

// The outputs in order, each read by decodeOne(index into "result", type, record type, ctx); a
// value that does not fit names its parameter.
template <class DecodeOne> Outputs decodeOutputs(const MethodSpec& spec, DecodeOne&& decodeOne) {
    Outputs decoded;
    decoded.reserve(spec.outputCount());
    UnmarshalContext ctx;
    int next = 0;
    // next counts entries of "result" independently of positions: parameters (In, Out, Out) with a
    // result map result[0], [1] and [2] to positions 1, 2 and 3. A ProtocolError from decodeOne is
    // rethrown with the parameter's name, or labelled as the result.
    auto decodeAt = [&](int pos, const char* name, WireType type, const char* recordType) {
        try {
            decoded.emplace_back(pos, decodeOne(next++, type, recordType, ctx));
        } catch (const ProtocolError& e) {
            protocolError(spec, name ? QStringLiteral("\"%1\" parametresi: %2")
                                           .arg(QString::fromLatin1(name), e.text())
                                     : QStringLiteral("sonuç: %1").arg(e.text()));
        }
    };
    // Out-parameters come first in position order, then the result, matching the order of the
    // "result" array.
    for (int pos = 0; pos < spec.resultPosition(); ++pos) {
        const ParamSpec& p = spec.params[pos];
        if (p.out)
            decodeAt(pos, p.name, p.type, p.recordType);
    }
    if (spec.hasResult())
        decodeAt(spec.resultPosition(), nullptr, spec.result, spec.resultRecordType);
    return decoded;
}

// A small value simdjson read, as Qt's JSON holds it (records, texts, numbers: the outputs that
// are not tables).
QJsonValue qtValueOf(const simdjson::dom::element& e) {
    switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: {
        const simdjson::dom::array items = e.get_array().value_unsafe();
        QJsonArray a;
        for (const simdjson::dom::element item : items)
            a.append(qtValueOf(item));
        return a;
    }
    case simdjson::dom::element_type::OBJECT: {
        const simdjson::dom::object members = e.get_object().value_unsafe();
        QJsonObject o;
        for (const simdjson::dom::key_value_pair m : members) {
            const QString key = QString::fromUtf8(m.key.data(), qsizetype(m.key.size()));
            // QJsonObject::insert would silently overwrite a repeated key, so a repeat aborts the
            // fast path and Qt's reading decides.
            if (o.contains(key))
                throw JsonKeyGivenTwice();
            o.insert(key, qtValueOf(m.value));
        }
        return o;
    }
    case simdjson::dom::element_type::INT64:
        return qint64(e.get_int64().value_unsafe());
    // simdjson reports UINT64 only for integers above the qint64 range, so these become double and
    // may lose precision.
    case simdjson::dom::element_type::UINT64:
        return double(e.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE:
        return e.get_double().value_unsafe();
    case simdjson::dom::element_type::STRING: {
        const std::string_view s = e.get_string().value_unsafe();
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    case simdjson::dom::element_type::BOOL:
        return e.get_bool().value_unsafe();
    case simdjson::dom::element_type::NULL_VALUE:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

// A well-formed reply read with simdjson: tables straight from its reading. Nothing when the
// reply is anything else (not JSON simdjson takes, no "result" array of the right length, a key
// given twice): Qt's reading then decides, with its error texts.
std::optional<Outputs> decodeWithSimdjson(const MethodSpec& spec, const QByteArray& body) {
    simdjson::dom::parser parser; // per reply: its buffers are as large as the reply, not kept
    simdjson::dom::element root;
    // A parse error, or a root that is not an object, hands the reply to the Qt path.
    if (parser.parse(body.constData(), size_t(body.size())).get(root))
        return std::nullopt;
    simdjson::dom::object object;
    if (root.get_object().get(object))
        return std::nullopt;
    std::optional<simdjson::dom::array> results;
    for (const simdjson::dom::key_value_pair m : object) {
        if (m.key != "result")
            continue;
        simdjson::dom::array a;
        // A second "result" key or a value that is not an array also declines.
        if (results || m.value.get_array().get(a))
            return std::nullopt;
        results = a;
    }
    // A count mismatch declines too, so the Qt path reports it with both numbers.
    if (!results || results->size() != size_t(spec.outputCount()))
        return std::nullopt;
    std::vector<simdjson::dom::element> items(results->begin(), results->end());
    try {
        return decodeOutputs(
            spec,
            [&](int i, WireType type, const char* recordType, UnmarshalContext& ctx) -> WireValue {
                const simdjson::dom::element& item = items[size_t(i)];
                // Tables and data packets are decoded straight from the simdjson element without
                // converting to Qt values; every other output goes through qtValueOf.
                if (type == WireType::Table || type == WireType::DataPacket)
                    return std::make_shared<TableData>(decodeTable(item));
                return decodeWireValue(qtValueOf(item), type, recordType, ctx);
            });
    } catch (const JsonKeyGivenTwice&) {
        return std::nullopt;
    }
}

Outputs decodeWithQt(const MethodSpec& spec, const QByteArray& body) {
    const QJsonValue rootValue = parseBody(spec, body);
    const QJsonObject root = rootValue.toObject();
    // A reply without "result" is a server error when it carries a non-blank "error" string, even
    // under status 200; otherwise it is a protocol error naming what the body was.
    if (!root.contains(QLatin1StringView("result"))) {
        const QJsonValue error = root.value(QLatin1StringView("error"));
        if (error.isString() && !error.toString().trimmed().isEmpty())
            throw ServerError(error.toString());
        protocolError(spec, rootValue.isObject()
                                ? QStringLiteral("yanıtta \"result\" yok")
                                : QStringLiteral("yanıt bir nesne değil (%1)")
                                      .arg(QString::fromUtf8(jsonKindName(rootValue))));
    }
    const QJsonValue resultValue = root.value(QLatin1StringView("result"));
    if (!resultValue.isArray())
        protocolError(spec, QStringLiteral("\"result\" bir dizi değil"));
    const QJsonArray results = resultValue.toArray();
    // E.g. a method with one out-parameter and a result expects exactly 2 entries.
    if (results.size() != spec.outputCount())
        protocolError(spec, QStringLiteral("%1 sonuç beklenirken %2 geldi")
                                .arg(spec.outputCount())
                                .arg(results.size()));
    return decodeOutputs(spec,
                         [&](int i, WireType type, const char* recordType, UnmarshalContext& ctx) {
                             return decodeWireValue(results.at(i), type, recordType, ctx);
                         });
}

void checkStatus(const MethodSpec& spec, const HttpReply& reply) {
    // Only 500 and 403 are read as server errors that carry a message; any other status but 200 is
    // a protocol error.
    if (reply.status == 500 || reply.status == 403)
        serverError(spec, reply);
    if (reply.status != 200)
        protocolError(spec, QStringLiteral("HTTP durum kodu %1").arg(reply.status));
}

} // namespace

Outputs decodeReply(const MethodSpec& spec, const HttpReply& reply) {
    checkStatus(spec, reply);
    if (std::optional<Outputs> fast = decodeWithSimdjson(spec, reply.body))
        return std::move(*fast);
    return decodeWithQt(spec, reply.body);
}

// The same checks and outputs as decodeReply, but always through Qt's JSON.
Outputs decodeReplyWithQt(const MethodSpec& spec, const HttpReply& reply) {
    checkStatus(spec, reply);
    return decodeWithQt(spec, reply.body);
}

void ServerCommand::execute() {
    // Outputs of the previous run are dropped first, so a failing call leaves no old values
    // behind; readers and streams handed out earlier are destroyed here.
    for (Slot& s : m_slots) {
        s.output = std::monostate();
        s.reader.reset();
        s.stream.reset();
    }
    // The request body is kept in m_lastRequest after the call.
    m_lastRequest = requestBody();
    HttpReply reply;
    try {
        reply = m_connection.post(m_path, m_lastRequest);
    } catch (const ConnectionError& e) {
        // The connection error is rethrown with the method name added.
        throw ConnectionError(QStringLiteral("Sunucu çağrısı başarısız (%1): %2")
                                  .arg(QString::fromLatin1(m_spec.name), e.text()));
    }
    // The slots are filled only when the whole reply is valid.
    for (auto& [pos, value] : decodeReply(m_spec, reply)) {
        Slot& s = m_slots[pos];
        const WireType t = typeAt(pos);
        // Tables become a TableReader and streams a ByteStream in their own slot members; every
        // other output stays in output.
        if (t == WireType::Table)
            s.reader = std::make_unique<TableReader>(std::get<TablePtr>(value));
        else if (t == WireType::Stream)
            s.stream = std::make_unique<ByteStream>(std::get<QByteArray>(std::move(value)));
        else
            s.output = std::move(value);
    }
}

const WireValue& ServerCommand::outputAt(int pos, WireType expected) const {
    const WireType t = typeAt(pos);
    // Reading as Int64 also fits an Int32 position and reading as Record fits an Object position;
    // input positions are refused, while the result position passes.
    const bool fits = t == expected || (expected == WireType::Record && t == WireType::Object) ||
                      (expected == WireType::Int64 && t == WireType::Int32);
    if (!fits || (pos < m_spec.resultPosition() && !m_spec.params[pos].out))
        throw std::logic_error("parameter read with the wrong type");
    return m_slots[pos].output;
}

QString ServerCommand::getString(int pos) const {
    const WireValue& v = outputAt(pos, WireType::String);
    const auto* s = std::get_if<QString>(&v);
    // An output left empty yields a default: empty text here, and 0 or false in the getters below.
    return s ? *s : QString();
}

qint32 ServerCommand::getInt32(int pos) const {
    const WireValue& v = outputAt(pos, WireType::Int32);
    const auto* i = std::get_if<qint64>(&v);
    // The stored qint64 is narrowed to 32 bits by the cast.
    return i ? static_cast<qint32>(*i) : 0;
}

qint64 ServerCommand::getInt64(int pos) const {
    const WireValue& v = outputAt(pos, WireType::Int64);
    const auto* i = std::get_if<qint64>(&v);
    return i ? *i : 0;
}

double ServerCommand::getDouble(int pos) const {
    const WireValue& v = outputAt(pos, WireType::Double);
    const auto* d = std::get_if<double>(&v);
    return d ? *d : 0.0;
}

bool ServerCommand::getBoolean(int pos) const {
    const WireValue& v = outputAt(pos, WireType::Boolean);
    const auto* b = std::get_if<bool>(&v);
    return b && *b;
}

TableReader* ServerCommand::getReader(int pos) {
    // Checks only the type; the reader is null until an execute has filled it.
    if (typeAt(pos) != WireType::Table)
        throw std::logic_error("position holds no table");
    return m_slots[pos].reader.get();
}

DataPacket ServerCommand::takeDataPacket(int pos) {
    outputAt(pos, WireType::DataPacket);
    auto* t = std::get_if<TablePtr>(&m_slots[pos].output);
    // The slot gives up its table, so a second call returns a null packet, and the packet may be
    // the rows' only holder, which lets takeData move them.
    return t ? DataPacket(std::exchange(*t, nullptr)) : DataPacket();
}

ByteStream* ServerCommand::getStream(int pos) {
    if (typeAt(pos) != WireType::Stream)
        throw std::logic_error("position holds no stream");
    return m_slots[pos].stream.get();
}

QJsonArray* ServerCommand::getJsonArray(int pos) {
    outputAt(pos, WireType::JsonArray);
    // The pointer refers into the slot and holds until the next execute; it is null when the
    // output is not an array.
    return std::get_if<QJsonArray>(&m_slots[pos].output);
}

TransferRecord* ServerCommand::getRecord(int pos) {
    const WireValue& v = outputAt(pos, WireType::Record);
    // The slot still holds the record; null when the output holds none.
    const auto* r = std::get_if<RecordPtr>(&v);
    return r ? r->get() : nullptr;
}

} // namespace vk
