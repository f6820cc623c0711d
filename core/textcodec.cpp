#include "core/textcodec.h"

#include "core/errors.h"

#include <QStringDecoder>

namespace vk {

QString decodeWindows1254(const QByteArray& bytes) {
    // Qt's codec of the system's ICU: the code page as Windows maps it, one character a byte.
    QStringDecoder codepage("windows-1254");
    if (!codepage.isValid())
        throw Error(QStringLiteral("Bu sistemde Windows-1254 kod sayfası çözülemiyor"));
    return codepage.decode(bytes);
}

QString decodeEightBitText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeWindows1254(bytes) : text;
}

} // namespace vk
