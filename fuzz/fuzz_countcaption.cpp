// Tab captions "<count>=<title>" split into count and title, from any text.
#include "common/countcaption.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString caption =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TSonuc r = parseCountCaption(caption);
    if (r.baslik.size() > 100)
        __builtin_trap();
    (void)countCaption(r.sayi, r.baslik);
    return 0;
}
