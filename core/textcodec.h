#pragma once

// Text that arrives as 8-bit bytes without a stated encoding: settings files that older
// installations wrote, and memo columns of a server that keeps its text in a code page.

#include <QByteArray>
#include <QString>

namespace vk {

// The Windows Turkish code page (1254), one character per byte.
QString decodeWindows1254(const QByteArray& bytes);

// UTF-8 when the bytes are valid UTF-8 (a byte order mark is kept as a character), else code
// page 1254.
QString decodeEightBitText(const QByteArray& bytes);

} // namespace vk
