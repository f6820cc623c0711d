/*
 * Call and Dispatcher together run one server method. Call holds a vector of wire values indexed
 * by parameter position, with the result in the slot after them. Its typed readers return an empty
 * default when a slot holds another type or nothing, and its setters write outputs back into the
 * same vector. Dispatcher keeps one handler per MethodId in a fixed array. invoke places the
 * inputs, runs the handler, then hands the vector to encodeReply, which writes only the
 * out-parameters and the result.
 */
#include "dispatcher.h"

#include "core/gateway/jsonwriter.h"

namespace vk::server {

Call::Call(const MethodSpec& spec, std::vector<WireValue> values, Store& store, CallOrigin origin)
    : m_spec(spec), m_values(std::move(values)), m_store(store), m_origin(std::move(origin)) {
    // Every parameter position and the slot after them must exist, because setOut and setResult
    // write through at() and would throw on a shorter vector.
    m_values.resize(spec.params.size() + 1);
}

void Call::checkMethod(MethodId id) const {
    // M comes from the Arg type that named the parameter at compile time. An Arg of another method
    // therefore fails here at run time, not by reading a wrong slot.
    if (id != m_spec.id)
        throw vk::Error(QStringLiteral("TServerMethods1.%1 başka bir yöntemin parametresini okudu")
                            .arg(QString::fromLatin1(m_spec.name)));
}

QString Call::text(int pos) const {
    const auto* s = std::get_if<QString>(&m_values.at(pos));
    return s ? *s : QString();
}

qint32 Call::int32(int pos) const {
    const auto* i = std::get_if<qint64>(&m_values.at(pos));
    // Int32 inputs travel as qint64 and are narrowed here. Null or any other type reads as 0.
    return i ? static_cast<qint32>(*i) : 0;
}

double Call::real(int pos) const {
    const WireValue& v = m_values.at(pos);
    // A whole number sent for a Double parameter is accepted as well; for example, 5 reads as 5.0.
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<qint64>(&v))
        return double(*i);
    return 0.0;
}

bool Call::boolean(int pos) const {
    const auto* b = std::get_if<bool>(&m_values.at(pos));
    return b && *b;
}

const TransferRecord* Call::record(int pos) const {
    const auto* r = std::get_if<RecordPtr>(&m_values.at(pos));
    return r ? r->get() : nullptr;
}

void Call::setOut(int pos, WireValue value) {
    m_values.at(pos) = std::move(value);
}

void Call::setResult(WireValue value) {
    m_values.at(m_spec.resultPosition()) = std::move(value);
}

Dispatcher::Dispatcher(Store& store) : m_store(store) {}

void Dispatcher::add(MethodId id, Handler handler) {
    // Handlers are indexed by the enum's value. Adding the same id again replaces the earlier
    // handler.
    m_handlers[static_cast<int>(id)] = std::move(handler);
}

bool Dispatcher::supports(MethodId id) const {
    return static_cast<bool>(m_handlers[static_cast<int>(id)]);
}

QByteArray Dispatcher::invoke(const MethodSpec& spec, std::vector<WireValue> inputs,
                              const CallOrigin& origin) {
    const Handler& handler = m_handlers[static_cast<int>(spec.id)];
    if (!handler)
        throw vk::Error(QStringLiteral("TServerMethods1.%1 bu sunucuda desteklenmiyor")
                            .arg(QString::fromLatin1(spec.name)));
    // Inputs are consumed in order, and out positions are skipped. For example, parameters (in a,
    // out b, in c) with inputs [x, y] give [x, null, y, null]. Surplus inputs are ignored, and
    // missing ones stay null, which the readers turn into defaults.
    std::vector<WireValue> values(spec.params.size() + 1);
    size_t next = 0;
    for (int pos = 0; pos < spec.resultPosition(); ++pos) {
        if (!spec.params[pos].out && next < inputs.size())
            values[pos] = std::move(inputs[next++]);
    }
    Call call(spec, std::move(values), m_store, origin);
    handler(call);
    // The reply is built from the vector as the handler left it.
    return encodeReply(spec, call.values());
}

QByteArray encodeReply(const MethodSpec& spec, const std::vector<WireValue>& values) {
    // Tables already encoded as JSON are counted in up front.
    qsizetype size = 1024; // a table written already is copied in without regrowing the reply
    for (const WireValue& v : values) {
        if (const auto* e = std::get_if<EncodedTable>(&v))
            size += e->json.size();
    }
    JsonWriter w(size);
    MarshalContext ctx;
    w.beginObject();
    w.key("result");
    w.beginArray();
    auto put = [&](int pos, WireType type) {
        static const WireValue kUnset;
        // A position past the vector reads as unset rather than throwing.
        const WireValue& v = pos < int(values.size()) ? values[pos] : kUnset;
        // An output the handler left unset goes out as its type's empty value.
        if (std::holds_alternative<std::monostate>(v)) {
            switch (type) {
            case WireType::String:
                w.value(QString());
                return;
            case WireType::Int32:
            case WireType::Int64:
                w.value(qint64(0));
                return;
            case WireType::Double:
                w.value(0.0);
                return;
            case WireType::Boolean:
                w.value(false);
                return;
            // An unset value of any other type (records, tables) is left to encodeWireValue.
            default:
                break;
            }
        }
        encodeWireValue(w, v, type, ctx);
    };
    // Out-parameters are written first, in declared order, and the result comes last; for example,
    // {"result":[b, r]}.
    for (int pos = 0; pos < spec.resultPosition(); ++pos) {
        if (spec.params[pos].out)
            put(pos, spec.params[pos].type);
    }
    if (spec.hasResult())
        put(spec.resultPosition(), spec.result);
    w.endArray();
    w.endObject();
    return w.take();
}

QByteArray encodeError(const QString& message) {
    // The 16 extra bytes cover the {"error":""} wrapping around the message.
    JsonWriter w(message.size() + 16);
    w.beginObject();
    w.key("error");
    w.value(message);
    w.endObject();
    return w.take();
}

} // namespace vk::server
