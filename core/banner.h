#pragma once

// The largest banner picture the server sends and the client takes: a banner is a strip of a
// few hundred pixels, and a stream travels as a JSON array of byte values (about four times its
// size), so anything above this would only stall both ends.

#include <QtGlobal>

namespace vk {

constexpr qint64 kMaxBannerBytes = 4 * 1024 * 1024;

} // namespace vk
