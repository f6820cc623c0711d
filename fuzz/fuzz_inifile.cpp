// The settings file: any bytes decoded as the reader does (UTF-8, or code page 1254 when the
// bytes are not UTF-8) and parsed. Writing what was read and reading that again gives the same
// settings.
#include "core/textcodec.h"
#include "login/inifile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (vk::decodeWindows1254(bytes).size() != bytes.size())
        __builtin_trap(); // one character per byte
    const vk::IniFile ini = vk::IniFile::parse(vk::decodeSettingsText(bytes));
    const QString text = ini.toText();
    const vk::IniFile again = vk::IniFile::parse(vk::decodeSettingsText(text.toUtf8()));
    if (again.toText() != text)
        __builtin_trap();
    // The keys the login reads.
    for (const char16_t* key : {u"isim", u"sifre", u"hatırla"}) {
        const QString k = QString::fromUtf16(key);
        if (again.value(QStringLiteral("kullanici"), k) !=
            ini.value(QStringLiteral("kullanici"), k))
            __builtin_trap();
    }
    return 0;
}
