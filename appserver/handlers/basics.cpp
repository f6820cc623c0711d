/*
 * Registers two string handlers: one echoes its argument back, and one returns it reversed.
 */
#include "handlers/handlers.h"

#include "dispatcher.h"

#include <algorithm>

namespace vk::server {

void registerBasicHandlers(Dispatcher& d) {
    d.add(MethodId::EchoString, [](Call& c) { c.setResult(c.get(arg::EchoString::Value)); });
    d.add(MethodId::ReverseString, [](Call& c) {
        // Reversed by code points, so that surrogate pairs stay whole.
        const QList<uint> codes = c.get(arg::ReverseString::Value).toUcs4();
        QList<uint> reversed(codes.crbegin(), codes.crend());
        // toUcs4 yields 32-bit units, so the buffer can be read as char32_t with the same element
        // count.
        c.setResult(QString::fromUcs4(reinterpret_cast<const char32_t*>(reversed.constData()),
                                      reversed.size()));
    });
}

} // namespace vk::server
