#pragma once

// Small readers of HTTP header text, shared by the connection guard and the session table.

#include <string_view>

namespace vk::server {

// Without the blanks and tabs around it.
inline std::string_view trimmedHeaderText(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace vk::server
