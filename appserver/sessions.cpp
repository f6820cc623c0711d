#include "sessions.h"

#include "headertext.h"

#include <QRandomGenerator>

namespace vk::server {

namespace {

constexpr qsizetype kLongestId = 64;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // Only s is lowercased, so prefix must already be lowercase.
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    }
    return true;
}

QByteArray newId() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // Sixteen random bytes give 32 hex characters, within kLongestId.
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

} // namespace

QByteArray sessionIdOf(std::string_view pragma) {
    constexpr std::string_view key = "dssession=";
    while (!pragma.empty()) {
        const size_t comma = pragma.find(',');
        const std::string_view directive = trimmedHeaderText(pragma.substr(0, comma));
        pragma = comma == std::string_view::npos ? std::string_view() : pragma.substr(comma + 1);
        // The first dssession directive decides. An empty or overlong id yields no session rather
        // than trying later directives.
        if (startsWithNoCase(directive, key)) {
            const std::string_view id = trimmedHeaderText(directive.substr(key.size()));
            if (id.empty() || id.size() > size_t(kLongestId))
                return {};
            return QByteArray(id.data(), qsizetype(id.size()));
        }
    }
    return {};
}

SessionTable::SessionTable(size_t capacity, Clock::duration idle,
                           std::function<Clock::time_point()> now)
    : m_capacity(capacity > 0 ? capacity : 1), m_idle(idle), m_now(std::move(now)) {}

void SessionTable::expire(Clock::time_point now) {
    // The back of m_byUse is the least recently used entry, because open moves each hit to the
    // front.
    while (!m_byUse.empty() &&
           (m_byUse.size() > m_capacity || now - m_byUse.back().used >= m_idle)) {
        m_byId.remove(m_byUse.back().id);
        m_byUse.pop_back();
    }
}

SessionTable::Session SessionTable::open(std::string_view pragma) {
    const QByteArray wanted = sessionIdOf(pragma);
    std::lock_guard<std::mutex> lock(m_mutex);
    const Clock::time_point now = m_now();
    // Expiring before the lookup keeps an idle-expired id from being revived.
    expire(now);
    if (auto it = m_byId.constFind(wanted); !wanted.isEmpty() && it != m_byId.constEnd()) {
        // splice moves the node without invalidating the iterator stored in m_byId.
        m_byUse.splice(m_byUse.begin(), m_byUse, it.value());
        m_byUse.front().used = now;
        return {m_byUse.front().id, m_byUse.front().workstation};
    }
    m_byUse.push_front(Entry{newId(), {}, now});
    m_byId.insert(m_byUse.front().id, m_byUse.begin());
    // Trims the table back to capacity after the insert.
    expire(now);
    return {m_byUse.front().id, {}};
}

void SessionTable::setWorkstation(const QByteArray& id, const QString& workstation) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (auto it = m_byId.constFind(id); it != m_byId.constEnd())
        it.value()->workstation = workstation;
}

std::string SessionTable::replyPragma(const QByteArray& id) const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_idle).count();
    return "dssession=" + id.toStdString() + ",dssessionexpires=" + std::to_string(ms);
}

size_t SessionTable::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_byUse.size();
}

} // namespace vk::server
