/*
 * Turns hexadecimal text into bytes, two characters per byte. hexDigit maps one UTF-16 unit to
 * 0–15, or to -1 for a non-hex digit.
 */
#include "core/hexcoz.h"

#include "core/errors.h"

namespace {

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

QByteArray HexCoz(const QString& text) {
    const qsizetype n = text.size();
    QByteArray out;
    // (n + 1) / 2 bytes: 5 characters give 3 bytes, the last from one digit; an empty text gives
    // an empty array.
    out.resize((n + 1) / 2);
    char* dst = out.data();
    const char16_t* src = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < n; i += 2) {
        const int hi = hexDigit(src[i]);
        const int lo = i + 1 < n ? hexDigit(src[i + 1]) : 0;
        // The reported position i + 1 is the 1-based index of the pair's first character, and
        // mid(i, 2) shows the pair, or the lone final character.
        if (hi < 0 || lo < 0)
            throw vk::ProtocolError(
                QStringLiteral(
                    "Resim verisi okunamadı: %1. karakterdeki \"%2\" onaltılık bir sayı değil")
                    .arg(i + 1)
                    .arg(text.mid(i, 2)));
        // The last digit of an odd-length text is a value of its own.
        *dst++ = static_cast<char>(i + 1 < n ? hi * 16 + lo : hi);
    }
    return out;
}
