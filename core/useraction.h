#pragma once

// The edge of a user action: a button, a menu item, a tab shown, the reaction to another dealer.
// A failure no screen handled ends the action there and is shown with its own text (the general
// error display); the program goes on. Nothing is thrown through Qt's event and signal
// machinery, where a throw is undefined and the next receiver of the signal would never run.

#include "core/dialogs.h"
#include "core/errors.h"

#include <exception>
#include <utility>

namespace vk {

template <class F> void runUserAction(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (const Error& e) {
        showGeneralError(e.text());
    } catch (const std::exception& e) {
        showGeneralError(QString::fromLocal8Bit(e.what()));
    }
}

// f as a receiver for connect(): whatever the signal carries, f runs as one user action.
template <class F> auto userAction(F f) {
    return [f = std::move(f)]() mutable { runUserAction(f); };
}

} // namespace vk
