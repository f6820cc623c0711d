#pragma once

// An HTTP server on an ephemeral loopback port that answers server method calls with canned
// replies and records what it was sent. Runs on its own thread for the life of the object.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace vk::test {

// How many times slower than usual the test runs: 20 under valgrind (the memcheck tests set
// VK_UNDER_VALGRIND), else 1. Time-outs and delays that a test sets against each other scale by it.
int slowdown();

struct CannedReply {
    int status = 200;
    QByteArray body;
    int delayMs = 0;      // wait this long before answering
    qint64 cutAfter = -1; // announce the whole body but close the link after this many bytes
    QList<QPair<QByteArray, QByteArray>> headers = {}; // sent besides the usual ones
};

struct ReceivedCall {
    QString method;    // the method name without quotes
    QByteArray body;   // the request body
    QByteArray pragma; // the request's Pragma header, empty when it had none
};

class CannedServer {
public:
    CannedServer();
    ~CannedServer();

    int port() const { return m_port; }
    void reply(const QString& method, CannedReply r);
    void reply(const QString& method, const QByteArray& body, int status = 200) {
        reply(method, CannedReply{status, body, 0, -1});
    }
    // A plain GET route (the IP echo, a download) answered with the given status and body.
    void get(const QString& path, const QByteArray& body, int status = 200);
    // A GET route answered with the bodies in turn; the last one answers every later request.
    void get(const QString& path, const QList<QByteArray>& bodies);
    QList<ReceivedCall> calls() const;
    QByteArray lastBody(const QString& method) const;

    // Sessions as a server of the platform keeps them: a call without a session id it knows
    // gets a new one ("S1", "S2", ...), and every reply names the caller's session in
    // "Pragma: dssession=<id>,dssessionexpires=<ms>". A call with an expired id is answered
    // 403 {"SessionExpired":...} and nothing else happens.
    void issueSessions();
    void expireSessions(); // every id given so far

    // A port on which nothing listens (bound, then released).
    static int closedPort();
    // A port whose connects hang until they time out, as with a host that drops packets: its
    // listener never accepts and its one-place queue is already full. Lives as long as the object.
    class Blackhole {
    public:
        Blackhole();
        ~Blackhole();
        Blackhole(const Blackhole&) = delete;
        Blackhole& operator=(const Blackhole&) = delete;
        int port() const { return m_port; }

    private:
        int m_listener = -1;
        int m_filler = -1;
        int m_port = 0;
    };

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, CannedReply> m_replies;
    QList<ReceivedCall> m_calls;
    bool m_issueSessions = false;
    int m_lastSession = 0;
    QList<QByteArray> m_liveSessions;
    QList<QByteArray> m_expiredSessions;
};

// A server that answers every request with the same bytes as they stand, status line included
// (the stand-in above cannot choose the reason of its status line), then closes the link.
class RawReplyServer {
public:
    explicit RawReplyServer(QByteArray response);
    ~RawReplyServer();

    int port() const { return m_port; }
    int requestCount() const;

private:
    QByteArray m_response;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable QMutex m_mutex;
    int m_requests = 0;
};

} // namespace vk::test
