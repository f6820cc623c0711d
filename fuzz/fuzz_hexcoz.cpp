// Pictures sent as hexadecimal text: any UTF-8 text through HexCoz. A text that decodes is all
// hexadecimal digits and gives one byte per pair (and one for a final single digit); a text that
// does not holds a character that is not a hexadecimal digit.
#include "core/errors.h"
#include "core/hexcoz.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool allHex = std::all_of(text.begin(), text.end(), isHexDigit);
    QByteArray bytes;
    try {
        bytes = HexCoz(text);
    } catch (const vk::ProtocolError& e) {
        check(!allHex && !e.text().isEmpty());
        return 0;
    }
    check(allHex);
    const qsizetype pairs = text.size() / 2;
    check(bytes.size() == pairs + text.size() % 2);
    check(bytes.left(pairs) == QByteArray::fromHex(text.left(pairs * 2).toLatin1()));
    if (text.size() % 2)
        check(QByteArray(1, bytes.back()).toHex().back() == text.back().toLower().toLatin1() &&
              static_cast<unsigned char>(bytes.back()) < 16);
    return 0;
}
