/*
 * Routes blocking work through a waiter that the UI installs, but only on the UI thread; any other
 * thread, or no application object, runs the work in place.
 */
#include "core/foreground.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>
#include <utility>

namespace vk {

namespace {

std::mutex g_mutex;
BlockingWaiter g_waiter;

bool onUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void runBlocking(const BlockingWork& work) {
    BlockingWaiter waiter;
    // The waiter is copied under the lock and called outside it, so work may itself call
    // setBlockingWaiter without deadlocking.
    if (onUiThread()) {
        std::lock_guard<std::mutex> lock(g_mutex);
        waiter = g_waiter;
    }
    if (waiter)
        waiter(work);
    else
        work();
}

BlockingWaiter setBlockingWaiter(BlockingWaiter waiter) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::exchange(g_waiter, std::move(waiter));
}

} // namespace vk
