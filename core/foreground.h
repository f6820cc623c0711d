#pragma once

// Server calls the program makes while the user waits (on the UI thread). Such a call blocks the
// user's input, as it must, but the window keeps painting: with a waiter installed the work runs
// on a helper thread while the UI thread waits in an event loop that holds user input back.

#include <functional>

namespace vk {

using BlockingWork = std::function<void()>;
// Runs work to completion and returns (or throws what work threw) when it is done.
using BlockingWaiter = std::function<void(const BlockingWork& work)>;

// Runs work: through the installed waiter when called on the UI thread, in place otherwise (in
// background tasks, without a waiter, and inside work that already runs through the waiter).
void runBlocking(const BlockingWork& work);

// Installs the waiter the UI provides; returns the previous one (empty: none).
BlockingWaiter setBlockingWaiter(BlockingWaiter waiter);

} // namespace vk
