#pragma once

// The sessions of the method port. Every reply names one (Pragma: dssession=<id>,
// dssessionexpires=<ms>); a request that names none, or one no longer held, gets a new one. No
// method requires a session: it carries what earlier calls told about the caller, today the
// workstation of the login record they carried. The table forgets a session idle for longer than
// the idle time and holds at most a fixed number, dropping the longest idle first, so that
// clients sending request after request without a session cannot grow it.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>

namespace vk::server {

// The session id a request's Pragma header names ("dssession=<id>" among its directives);
// empty when it names none.
QByteArray sessionIdOf(std::string_view pragma);

class SessionTable {
public:
    using Clock = std::chrono::steady_clock;

    SessionTable(size_t capacity, Clock::duration idle,
                 std::function<Clock::time_point()> now = &Clock::now);

    struct Session {
        QByteArray id;
        QString workstation; // empty until a call of the session carries a login record
    };

    // The session the request's Pragma header names, marked as used now; a new one when it
    // names none that is held.
    Session open(std::string_view pragma);
    void setWorkstation(const QByteArray& id, const QString& workstation);

    // The Pragma header of a reply in the session.
    std::string replyPragma(const QByteArray& id) const;

    size_t size() const;

private:
    struct Entry {
        QByteArray id;
        QString workstation;
        Clock::time_point used;
    };
    void expire(Clock::time_point now);

    const size_t m_capacity;
    const Clock::duration m_idle;
    const std::function<Clock::time_point()> m_now;
    mutable std::mutex m_mutex;
    std::list<Entry> m_byUse; // the most recently used first
    QHash<QByteArray, std::list<Entry>::iterator> m_byId;
};

} // namespace vk::server
