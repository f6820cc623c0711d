#pragma once

// The callback tunnels of the method port (class DSAdmin): a client registers a tunnel under its
// own manager id, then polls it again and again; a poll waits until a message comes for the
// tunnel or the wait ends, and is answered with the message or with a time-out. A message sent
// while no poll waits is kept for the next poll, so nothing is lost between two polls. A tunnel
// that no poll has come for within the idle time is dropped.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace vk::server {

class CallbackTunnels {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        std::chrono::milliseconds pollWait{30000};  // the longest a poll is held
        std::chrono::milliseconds idleDrop{120000}; // a tunnel without a poll for this long goes
        size_t maxTunnels = 20000;
        size_t maxQueued = 64; // messages kept for one tunnel; the oldest go first
    };

    explicit CallbackTunnels(Options options);
    ~CallbackTunnels();
    CallbackTunnels(const CallbackTunnels&) = delete;
    CallbackTunnels& operator=(const CallbackTunnels&) = delete;

    // Registers the tunnel, or renews one the manager id already has (its kept messages stay).
    // channels are the further channels it listens on. Raises vk::Error when the table is full.
    void open(const QString& managerId, const QString& channel, const QString& callbackId,
              const QStringList& channels);
    // Waits at most the poll wait (or wait, when shorter and positive) for the tunnel's next
    // message: {"broadcast":[value,1]} or {"invoke":[callbackId,value,1]}, {"timeout":true} when
    // none came or the tunnel is not held, {"close":true} when it was closed meanwhile. A later
    // poll of the same tunnel ends this one with a time-out.
    QJsonObject poll(const QString& managerId, std::chrono::milliseconds wait = {});
    // Ends the tunnel; a poll waiting on it is answered {"close":true}. False when none is held.
    bool close(const QString& managerId);
    // Sends the value to every tunnel on the channel; returns how many it reached.
    size_t broadcast(const QString& channel, const QJsonValue& value);
    // Answers every waiting poll with a time-out and every later one at once (the server stops).
    void shutdown();

    size_t size() const;
    size_t waiting() const;

private:
    struct Tunnel;
    void expire(Clock::time_point now);

    const Options m_options;
    mutable std::mutex m_mutex;
    std::unordered_map<QString, std::shared_ptr<Tunnel>> m_tunnels;
    size_t m_waiting = 0;
    bool m_shutdown = false;
};

} // namespace vk::server
