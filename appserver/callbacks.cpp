/*
 * Keeps callback tunnels keyed by manager id in one map guarded by a single mutex; each Tunnel
 * holds its queued messages and a condition variable that poll waits on. open creates or refreshes
 * a tunnel, broadcast queues a message on every tunnel listening to a channel and wakes its
 * poller, close marks a tunnel closed and removes it, and shutdown wakes every poller for good.
 * Idle tunnels are pruned by expire only when open or broadcast runs. Tunnels are shared_ptr, so a
 * waiting poll keeps its tunnel alive after close or expiry removes it from the map.
 */
#include "callbacks.h"

#include "core/errors.h"

#include <QJsonArray>

namespace vk::server {

namespace {

// Marks the value in each broadcast array as JSON: a message reads {"broadcast":[value,1]}.
constexpr int kJsonArgument = 1; // the argument type of a JSON value

QJsonObject timeoutAnswer() {
    return QJsonObject{{QStringLiteral("timeout"), true}};
}

} // namespace

struct CallbackTunnels::Tunnel {
    QString channel;
    QString callbackId;
    QStringList channels;
    std::deque<QJsonObject> queued;
    std::condition_variable changed;
    Clock::time_point lastPoll;
    unsigned pollNumber = 0; // the latest poll; an earlier one still waiting gives way
    // The number of polls now waiting; expire never drops a tunnel while this is above zero.
    int polling = 0;
    bool closed = false;
};

CallbackTunnels::CallbackTunnels(Options options) : m_options(options) {}

CallbackTunnels::~CallbackTunnels() {
    shutdown();
}

void CallbackTunnels::expire(Clock::time_point now) {
    // Runs with m_mutex held. With idleDrop at 120 s, an unpolled tunnel last polled 121 s ago is
    // dropped and one polled 119 s ago stays.
    for (auto it = m_tunnels.begin(); it != m_tunnels.end();) {
        const Tunnel& t = *it->second;
        if (t.polling == 0 && now - t.lastPoll > m_options.idleDrop)
            it = m_tunnels.erase(it);
        else
            ++it;
    }
}

void CallbackTunnels::open(const QString& managerId, const QString& channel,
                           const QString& callbackId, const QStringList& channels) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Clock::time_point now = Clock::now();
    expire(now);
    // operator[] inserts an empty pointer for a new id, so the size is checked after that insert:
    // above maxTunnels means the table was already full, and the empty entry is erased before
    // throwing.
    std::shared_ptr<Tunnel>& t = m_tunnels[managerId];
    if (!t) {
        if (m_tunnels.size() > m_options.maxTunnels) {
            m_tunnels.erase(managerId);
            throw vk::Error(QStringLiteral("Sunucu daha fazla bildirim kanalı açamıyor"));
        }
        t = std::make_shared<Tunnel>();
    }
    // Renewing replaces the channels and clears closed but keeps queued messages and pollNumber.
    t->channel = channel;
    t->callbackId = callbackId;
    t->channels = channels;
    t->closed = false;
    t->lastPoll = now;
}

QJsonObject CallbackTunnels::poll(const QString& managerId, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto found = m_tunnels.find(managerId);
    if (m_shutdown || found == m_tunnels.end())
        return timeoutAnswer();
    const std::shared_ptr<Tunnel> t = found->second; // held while waiting, even if dropped
    // The new number and the notify make any older poll of this tunnel see a changed pollNumber
    // and return a time-out, so at most one poll per tunnel takes messages.
    const unsigned mine = ++t->pollNumber;
    t->changed.notify_all(); // an earlier poll of the tunnel gives way
    // wait can only shorten the hold: with pollWait at 30 s, wait 5 s holds 5 s, wait 60 s holds
    // 30 s, and zero or less holds 30 s.
    const auto hold = wait.count() > 0 ? std::min(wait, m_options.pollWait) : m_options.pollWait;
    const Clock::time_point until = Clock::now() + hold;
    ++t->polling;
    ++m_waiting;
    t->changed.wait_until(lock, until, [&] {
        return m_shutdown || t->closed || t->pollNumber != mine || !t->queued.empty();
    });
    --t->polling;
    --m_waiting;
    t->lastPoll = Clock::now();
    // closed is checked first, so a closed tunnel answers close even with messages queued or after
    // shutdown.
    if (t->closed)
        return QJsonObject{{QStringLiteral("close"), true}};
    // A poll superseded by a newer one leaves the queued messages for that newer poll.
    if (m_shutdown || t->pollNumber != mine || t->queued.empty())
        return timeoutAnswer();
    QJsonObject message = std::move(t->queued.front());
    t->queued.pop_front();
    return message;
}

bool CallbackTunnels::close(const QString& managerId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_tunnels.find(managerId);
    if (found == m_tunnels.end())
        return false;
    found->second->closed = true;
    found->second->changed.notify_all();
    // The tunnel leaves the map at once; a waiting poller still holds its shared_ptr and reads
    // closed after waking.
    m_tunnels.erase(found);
    return true;
}

size_t CallbackTunnels::broadcast(const QString& channel, const QJsonValue& value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    expire(Clock::now());
    size_t reached = 0;
    for (auto& [id, t] : m_tunnels) {
        // The tunnel's own channel gets the bare broadcast; a match through its further channels
        // also names the channel.
        const bool own = t->channel == channel;
        if (!own && !t->channels.contains(channel))
            continue;
        QJsonObject message{{QStringLiteral("broadcast"), QJsonArray{value, kJsonArgument}}};
        if (!own)
            message.insert(QStringLiteral("channel"), channel);
        // Once maxQueued messages are kept, the oldest gives way: with 64 kept, a 65th evicts the
        // first.
        if (t->queued.size() >= m_options.maxQueued)
            t->queued.pop_front();
        t->queued.push_back(std::move(message));
        t->changed.notify_all();
        ++reached;
    }
    return reached;
}

void CallbackTunnels::shutdown() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_shutdown is never reset, so every later poll returns a time-out at once; the tunnels stay
    // in the map.
    m_shutdown = true;
    for (auto& [id, t] : m_tunnels)
        t->changed.notify_all();
}

size_t CallbackTunnels::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tunnels.size();
}

size_t CallbackTunnels::waiting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting;
}

} // namespace vk::server
