// Stream results as the callers read them. The first byte chooses the input's form (the rest as
// the JSON value of the stream, or the rest as the stream's bytes sent through the encoder and
// decoded again) and the announced size (the true length or one taken from the input). The
// stream is read in 1024-byte pieces and its length compared with the announced size; a second
// reader takes pieces of the sizes the input gives.
#include "core/errors.h"
#include "core/gateway/memtable.h"
#include "core/gateway/wirevalue.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 2),
                          static_cast<qsizetype>(size - 2));

    QJsonValue json;
    if (mode & 1) {
        QJsonParseError e;
        json = QJsonDocument::fromJson('[' + rest + ']', &e).array().at(0);
        if (e.error != QJsonParseError::NoError)
            return 0;
    } else {
        vk::JsonWriter w;
        vk::MarshalContext mctx;
        w.beginArray();
        vk::encodeWireValue(w, vk::WireValue(rest), vk::WireType::Stream, mctx);
        w.endArray();
        json = QJsonDocument::fromJson(w.data()).array().at(0);
    }

    QByteArray bytes;
    try {
        vk::UnmarshalContext ctx;
        bytes = std::get<QByteArray>(vk::decodeWireValue(json, vk::WireType::Stream, nullptr, ctx));
    } catch (const vk::ProtocolError& e) {
        check((mode & 1) && !e.text().isEmpty());
        return 0;
    }
    if (!(mode & 1))
        check(bytes == rest);

    const qint64 announced = (mode & 2) ? bytes.size() : qint64(data[1]) * 97;
    vk::ByteStream stream(bytes);
    const std::optional<QByteArray> got = vk::readStreamBytes(&stream, announced);
    check(got.has_value() == (announced != 0 && announced == bytes.size()));
    if (got)
        check(*got == bytes);
    check(stream.readCount() == (announced == 0 ? 0 : int(bytes.size() / 1024) + 1));

    // Pieces of 1 to 256 bytes, the sizes cycling through the input.
    vk::ByteStream pieces(bytes);
    QByteArray joined;
    char buffer[256];
    for (size_t i = 0;; ++i) {
        const qint64 want = qint64(data[i % size]) + 1;
        const qint64 n = pieces.read(buffer, want);
        check(n >= 0 && n <= want);
        if (n == 0)
            break;
        joined.append(buffer, static_cast<qsizetype>(n));
    }
    check(joined == bytes && pieces.read(buffer, 1) == 0);
    return 0;
}
