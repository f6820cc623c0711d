#include "core/textcodec.h"

#include <QStringDecoder>

namespace vk {

QString decodeWindows1254(const QByteArray& bytes) {
    // 0x80-0x9F as Windows maps them (undefined codes stay as the C1 controls), then Latin-1
    // but for the six Turkish letters.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x008E, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char16_t u = b;
        if (b >= 0x80 && b < 0xA0)
            u = high[b - 0x80];
        else if (b == 0xD0)
            u = 0x011E;
        else if (b == 0xDD)
            u = 0x0130;
        else if (b == 0xDE)
            u = 0x015E;
        else if (b == 0xF0)
            u = 0x011F;
        else if (b == 0xFD)
            u = 0x0131;
        else if (b == 0xFE)
            u = 0x015F;
        out.append(QChar(u));
    }
    return out;
}

QString decodeEightBitText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeWindows1254(bytes) : text;
}

} // namespace vk
