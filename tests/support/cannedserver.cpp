/*
 * Runs loopback servers for tests. CannedServer wraps an httplib server on its own thread, which
 * answers POSTs to server methods. Each call is logged under m_mutex, looked up in the reply
 * table, optionally checked against the session lists, and then answered whole or cut short after
 * any set delay. The mutex guards the reply table, the call log and the session state, which the
 * test thread and the server's handler both touch. closedPort and Blackhole give ports that refuse
 * or hang, and RawReplyServer writes fixed bytes back over plain sockets on its own accept thread.
 */
#include "cannedserver.h"

#include <QMutexLocker>
#include <QThread>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vk::test {

CannedServer::CannedServer() : m_server(std::make_unique<httplib::Server>()) {
    // The method name may be wrapped in a plain or a percent-encoded double quote, and the capture
    // group holds only the name, so both spellings record and look up the same method.
    m_server->Post(
        R"(/datasnap/rest/TServerMethods1/(?:%22|")([A-Za-z0-9_]+)(?:%22|"))",
        [this](const httplib::Request& req, httplib::Response& res) {
            const QString method = QString::fromStdString(req.matches[1]);
            const QByteArray pragma = QByteArray::fromStdString(req.get_header_value("Pragma"));
            CannedReply r;
            {
                QMutexLocker lock(&m_mutex);
                m_calls.append({method, QByteArray::fromStdString(req.body), pragma});
                r = m_replies.value(method,
                                    CannedReply{500, R"({"error":"no canned reply"})", 0, -1});
                if (m_issueSessions) {
                    const qsizetype at = pragma.indexOf("dssession=");
                    QByteArray id = at < 0 ? QByteArray() : pragma.mid(at + 10).split(',').at(0);
                    // The expired check comes first, so an expired id is never swapped for a fresh
                    // one. The return skips the canned reply, its headers and its delay.
                    if (m_expiredSessions.contains(id)) {
                        res.status = 403;
                        res.set_content(R"({"SessionExpired":"Session )" + id.toStdString() +
                                            R"( is expired"})",
                                        "application/json");
                        return;
                    }
                    // An empty or unknown id gets the next number ("S1", then "S2"), and a live id
                    // is echoed back unchanged.
                    if (!m_liveSessions.contains(id)) {
                        id = "S" + QByteArray::number(++m_lastSession);
                        m_liveSessions.append(id);
                    }
                    res.set_header("Pragma",
                                   "dssession=" + id.toStdString() + ",dssessionexpires=1200000");
                }
            }
            // The reply is applied from the copy r outside the lock, so a reply() made during the
            // delay does not change this answer.
            for (const auto& [name, value] : r.headers)
                res.set_header(name.toStdString(), value.toStdString());
            if (r.delayMs > 0)
                QThread::msleep(static_cast<unsigned long>(r.delayMs * slowdown()));
            res.status = r.status;
            if (r.cutAfter < 0) {
                res.set_content(r.body.toStdString(), "application/json");
                return;
            }
            const std::string body = r.body.toStdString();
            const size_t cut = static_cast<size_t>(r.cutAfter);
            // The announced length is the whole body, but the provider writes only up to cut. For
            // a 100-byte body with cutAfter 40, it writes bytes 0 to 39 and then returns false at
            // offset 40, which ends the transfer early.
            res.set_content_provider(body.size(), "application/json",
                                     [body, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset < cut)
                                             sink.write(body.data() + offset, cut - offset);
                                         return offset < cut;
                                     });
        });
    // The port is chosen by the system on loopback only. The accept loop then runs on m_thread.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() before the accept loop runs would be lost and the destructor would wait forever
    while (!m_server->is_running())
        QThread::msleep(1);
}

CannedServer::~CannedServer() {
    // stop() ends the accept loop, which lets the join return.
    m_server->stop();
    m_thread.join();
}

void CannedServer::get(const QString& path, const QByteArray& body, int status) {
    const std::string b = body.toStdString();
    // The body is copied into the handler, so every request gets the same status and bytes
    // whatever happens to the caller's array.
    m_server->Get(path.toStdString(), [b, status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(b, "text/plain");
    });
}

void CannedServer::get(const QString& path, const QList<QByteArray>& bodies) {
    auto served = std::make_shared<std::atomic<qsizetype>>(0);
    m_server->Get(path.toStdString(),
                  [bodies, served](const httplib::Request&, httplib::Response& res) {
                      // The atomic counter keeps the count right across httplib's worker threads.
                      // The index is clamped to the last body, so with three bodies the fourth
                      // request and every later one get the third.
                      const qsizetype i = std::min(served->fetch_add(1), bodies.size() - 1);
                      res.set_content(bodies.value(i).toStdString(), "text/plain");
                  });
}

void CannedServer::reply(const QString& method, CannedReply r) {
    QMutexLocker lock(&m_mutex);
    // A later reply for the same method replaces the earlier one.
    m_replies.insert(method, std::move(r));
}

QList<ReceivedCall> CannedServer::calls() const {
    QMutexLocker lock(&m_mutex);
    // A copy is returned, taken under the lock, so the caller can read it while the handler keeps
    // appending.
    return m_calls;
}

QByteArray CannedServer::lastBody(const QString& method) const {
    QMutexLocker lock(&m_mutex);
    // The walk goes backward so the newest call wins. The result is empty when the method was
    // never called.
    for (qsizetype i = m_calls.size() - 1; i >= 0; --i) {
        if (m_calls[i].method == method)
            return m_calls[i].body;
    }
    return {};
}

int slowdown() {
    // The variable is read once, and every later call returns the cached factor.
    static const int factor = qEnvironmentVariableIsSet("VK_UNDER_VALGRIND") ? 20 : 1;
    return factor;
}

void CannedServer::issueSessions() {
    QMutexLocker lock(&m_mutex);
    // Only calls made after this one get session handling.
    m_issueSessions = true;
}

void CannedServer::expireSessions() {
    QMutexLocker lock(&m_mutex);
    // m_lastSession is not reset, so a call without an id after expiry gets a number past every
    // expired one.
    m_expiredSessions += m_liveSessions;
    m_liveSessions.clear();
}

int CannedServer::closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname reads the choice back, and close releases it so
    // nothing listens there.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The listener never accepts, and the filler's connect takes the queue place that backlog 0
// leaves, so a test's connect to m_port waits.
CannedServer::Blackhole::Blackhole() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listener, 0);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(m_filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
}

CannedServer::Blackhole::~Blackhole() {
    ::close(m_filler);
    ::close(m_listener);
}

// Each connection is read, answered with m_response and closed, one at a time on m_thread.
RawReplyServer::RawReplyServer(QByteArray response) : m_response(std::move(response)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listener, 8);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] {
        for (;;) {
            // accept fails once the destructor shuts the listener down, which ends the thread.
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return; // the listener was shut down
            // The request's head, then as many body bytes as it announces.
            QByteArray request;
            char buf[4096];
            qsizetype headEnd = -1;
            qint64 want = -1;
            // want stays -1 until the head is complete. For a head ending at 100 with
            // Content-Length 20, want is 100+4+20 = 124.
            while (want < 0 || request.size() < want) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, n);
                if (headEnd < 0 && (headEnd = request.indexOf("\r\n\r\n")) >= 0) {
                    // Searching the lowercased copy matches the header name in any case; 15 is the
                    // length of "content-length:".
                    const qsizetype at = request.toLower().indexOf("content-length:");
                    const qint64 length =
                        at < 0 ? 0
                               : request.mid(at + 15, request.indexOf('\r', at) - at - 15)
                                     .trimmed()
                                     .toLongLong();
                    want = headEnd + 4 + length;
                }
            }
            {
                QMutexLocker lock(&m_mutex);
                // The count also goes up when the client closed before sending everything.
                ++m_requests;
            }
            // send may write only part of the bytes, so it loops. MSG_NOSIGNAL stops a closed peer
            // from raising SIGPIPE.
            for (qsizetype sent = 0; sent < m_response.size();) {
                const ssize_t n = ::send(fd, m_response.constData() + sent,
                                         size_t(m_response.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            ::close(fd);
        }
    });
}

RawReplyServer::~RawReplyServer() {
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
}

int RawReplyServer::requestCount() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

} // namespace vk::test
