#pragma once

namespace vk {

// Server calls made on the UI thread run on a helper thread while the windows keep painting
// under the busy cursor; the user's input waits until the call is done.
void installForegroundWait();

} // namespace vk
