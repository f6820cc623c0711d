// A request to the method port decoded to typed inputs, as the server does before it calls a
// handler: the first line holds the HTTP method and the target, the rest is the body.
#include "restbinding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, lineEnd);
    const size_t space = std::min(line.find(' '), line.size());
    const std::string method(line.substr(0, space));
    const std::string target(line.substr(std::min(space + 1, line.size())));
    const std::string body(input.substr(std::min(lineEnd + 1, input.size())));
    try {
        const vk::server::RestCall call = vk::server::decodeRestRequest(method, target, body);
        // A call decoded has its method and exactly one value per input parameter.
        if (!call.spec || call.method != QLatin1StringView(call.spec->name) ||
            call.inputs.size() != size_t(call.spec->inputCount()))
            __builtin_trap();
    } catch (const vk::server::RestRequestError& e) {
        if (e.text().isEmpty())
            __builtin_trap();
    }
    return 0;
}
