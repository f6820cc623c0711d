// Replies of server methods: the first byte picks one of a few methods that cover every kind of
// output, the second the HTTP status, then the status line's reason up to a line break and the
// body. A reply either raises ServerError or ProtocolError with a text, or gives exactly one value
// of the declared kind for every output; and it reads the same with Qt's JSON alone.
#include "core/errors.h"
#include "core/gateway/connection.h"
#include "core/gateway/servercommand.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr vk::MethodId kMethods[] = {
    vk::MethodId::StokAraGetir,     // data packet
    vk::MethodId::OncekiSiparisler, // table
    vk::MethodId::BelgeIndir2,      // stream with Int64 and String out-parameters
    vk::MethodId::ResimVer6,        // JSON array
    vk::MethodId::BuyukGetir,       // record
    vk::MethodId::AcilisEkranlarVer2,
    vk::MethodId::KurlariAl,          // Double out-parameters, Int32 result
    vk::MethodId::SiparisKaydet,      // Boolean
    vk::MethodId::SepetSecimGuncelle, // no output
    vk::MethodId::KayanYaziGetir,     // String
    vk::MethodId::MobilStokaraAdimli, // record array with Boolean and Int32 out-parameters
};
constexpr size_t kMethodCount = sizeof kMethods / sizeof kMethods[0];
constexpr int kStatuses[] = {200, 500, 403, 200, 500, 201, 404, 204};

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

bool holds(const vk::WireValue& v, vk::WireType type) {
    using vk::WireType;
    switch (type) {
    case WireType::String:
    case WireType::Callback:
        return std::holds_alternative<QString>(v);
    case WireType::Int32: {
        const auto* i = std::get_if<qint64>(&v);
        return i && *i >= INT32_MIN && *i <= INT32_MAX;
    }
    case WireType::Int64:
        return std::holds_alternative<qint64>(v);
    case WireType::Double:
        return std::holds_alternative<double>(v);
    case WireType::Boolean:
        return std::holds_alternative<bool>(v);
    case WireType::Record:
    case WireType::Object:
        return std::holds_alternative<vk::RecordPtr>(v);
    case WireType::Table:
    case WireType::DataPacket: {
        const auto* t = std::get_if<vk::TablePtr>(&v);
        return t && *t;
    }
    case WireType::Stream:
        return std::holds_alternative<QByteArray>(v);
    case WireType::JsonArray:
        return std::holds_alternative<QJsonArray>(v);
    case WireType::Void:
        break;
    }
    return false;
}

// What one reading gave: the outputs, or the error's kind and text.
struct Reading {
    std::vector<std::pair<int, vk::WireValue>> outputs;
    int error = 0; // 1 ServerError, 2 ProtocolError
    QString text;
};

template <class Decode> Reading read(Decode&& decode) {
    Reading r;
    try {
        r.outputs = decode();
    } catch (const vk::ServerError& e) {
        r.error = 1;
        r.text = e.text();
    } catch (const vk::ProtocolError& e) {
        r.error = 2;
        r.text = e.text();
    }
    return r;
}

bool sameTable(const vk::TableData& a, const vk::TableData& b) {
    if (a.rowCount != b.rowCount || a.fields.size() != b.fields.size())
        return false;
    for (qsizetype c = 0; c < a.fields.size(); ++c) {
        const vk::FieldDef& x = a.fields[c];
        const vk::FieldDef& y = b.fields[c];
        if (x.name != y.name || x.type != y.type || x.dataType != y.dataType ||
            x.subType != y.subType || x.scale != y.scale || x.size != y.size ||
            x.precision != y.precision || x.nullable != y.nullable || x.hidden != y.hidden ||
            a.columns[size_t(c)] != b.columns[size_t(c)])
            return false;
    }
    return true;
}

bool sameValue(const vk::WireValue& a, const vk::WireValue& b) {
    if (a.index() != b.index())
        return false;
    if (const auto* t = std::get_if<vk::TablePtr>(&a))
        return sameTable(**t, *std::get<vk::TablePtr>(b));
    if (const auto* r = std::get_if<vk::RecordPtr>(&a))
        return bool(*r) == bool(std::get<vk::RecordPtr>(b));
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const vk::MethodSpec& spec = vk::methodSpec(kMethods[data[0] % kMethodCount]);
    vk::HttpReply reply;
    reply.status = data[1] < 8 ? kStatuses[data[1]] : 100 + 2 * data[1];
    const QByteArray rest(reinterpret_cast<const char*>(data + 2),
                          static_cast<qsizetype>(size - 2));
    const qsizetype lineEnd = rest.indexOf('\n');
    reply.reason = lineEnd < 0 ? QByteArray() : rest.left(lineEnd);
    reply.body = lineEnd < 0 ? rest : rest.mid(lineEnd + 1);

    const Reading fast = read([&] { return vk::decodeReply(spec, reply); });
    const Reading qt = read([&] { return vk::decodeReplyWithQt(spec, reply); });
    check(fast.error == qt.error && fast.text == qt.text);
    check(fast.outputs.size() == qt.outputs.size());
    for (size_t i = 0; i < fast.outputs.size(); ++i)
        check(fast.outputs[i].first == qt.outputs[i].first &&
              sameValue(fast.outputs[i].second, qt.outputs[i].second));
    if (fast.error == 1) {
        check(!fast.text.isEmpty());
        return 0;
    }
    if (fast.error == 2) {
        check(fast.text.startsWith(QStringLiteral("Sunucu yanıtı geçersiz")));
        return 0;
    }
    const auto& outputs = fast.outputs;
    check(reply.status == 200);
    check(outputs.size() == size_t(spec.outputCount()));
    size_t next = 0;
    for (int pos = 0; pos < spec.resultPosition(); ++pos) {
        if (!spec.params[pos].out)
            continue;
        check(outputs[next].first == pos && holds(outputs[next].second, spec.params[pos].type));
        ++next;
    }
    if (spec.hasResult())
        check(outputs[next].first == spec.resultPosition() &&
              holds(outputs[next].second, spec.result));
    return 0;
}
