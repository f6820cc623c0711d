#pragma once

// Acts in the next modal window of type W that opens while the object lives: the action runs
// from the modal window's own event loop, so a test can drive a flow that asks a question. Gives
// up after the deadline, so that a window that never opens fails the test (acted() is false)
// instead of catching a later one.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vk::test {

template <class W> class NextModal {
public:
    explicit NextModal(std::function<void(W*)> act, int deadlineMs = 10000)
        : m_act(std::move(act)), m_deadlineMs(deadlineMs) {
        m_elapsed.start();
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    NextModal(const NextModal&) = delete;
    NextModal& operator=(const NextModal&) = delete;

    bool acted() const { return m_acted; }

private:
    void poll() {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            m_timer.stop();
            m_acted = true;
            m_act(w);
        } else if (m_elapsed.elapsed() > m_deadlineMs) {
            m_timer.stop();
        }
    }

    std::function<void(W*)> m_act;
    int m_deadlineMs;
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    bool m_acted = false;
};

} // namespace vk::test
