// Text cells written from the bytes a database stores: any bytes through JsonWriter::utf8Value
// give the same JSON text as the text Qt reads from them, and that JSON reads back as that text.
#include "core/gateway/jsonwriter.h"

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
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    vk::JsonWriter fromBytes, fromText;
    fromBytes.beginArray();
    fromBytes.utf8Value(bytes);
    fromBytes.endArray();
    fromText.beginArray();
    fromText.value(text);
    fromText.endArray();
    check(fromBytes.data() == fromText.data());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(fromBytes.data(), &error);
    check(error.error == QJsonParseError::NoError);
    // Qt's JSON reader drops a byte order mark at the start of a string, as its UTF-8 reader does.
    const QString back = doc.array().at(0).toString();
    check(back == text || (text.startsWith(QChar(0xFEFF)) && back == text.mid(1)));
    return 0;
}
