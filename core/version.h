#pragma once

// The client's version: the project's major version. The login compares it with the version the
// server expects, and the server expects it unless told otherwise.

#ifndef VK_CLIENT_VERSION
#error "VK_CLIENT_VERSION comes from the project version (core/CMakeLists.txt)"
#endif

namespace vk {
inline constexpr int kClientVersion = VK_CLIENT_VERSION;
} // namespace vk
