// Replies of server methods: the first byte picks one of a few methods that cover every kind of
// output, the second the HTTP status, then the status line's reason up to a line break and the
// body. A reply either raises ServerError or ProtocolError with a text, or gives exactly one value
// of the declared kind for every output.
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

    std::vector<std::pair<int, vk::WireValue>> outputs;
    try {
        outputs = vk::decodeReply(spec, reply);
    } catch (const vk::ServerError& e) {
        check(!e.text().isEmpty());
        return 0;
    } catch (const vk::ProtocolError& e) {
        check(e.text().startsWith(QStringLiteral("Sunucu yanıtı geçersiz")));
        return 0;
    }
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
