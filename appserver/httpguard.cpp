/*
 * Reads each HTTP request on a connection whole before the library sees it, and refuses what
 * breaks the limits. process_and_close_socket counts each client address's open connections under
 * the mutex, then either hands the socket to serve or answers 503. serve loops over requests: it
 * skips blank lines, waits for the first bytes within the idle time, and reads head and body
 * against one deadline. It checks the head with inspectHead and gives the library's
 * process_request a RequestStream holding the rebuilt head and the body. Bytes beyond one request
 * stay pending for the next, each refusal ends in lingeringClose, and the socket is closed in one
 * place.
 */
#include "httpguard.h"

#include "headertext.h"

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vk::server {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Longest single poll, so a stop is seen within about this time even during a long wait.
constexpr milliseconds kStopCheck{100}; // how soon a waiting connection notices a stop
// Cap on the linger after a refusal; serve uses the smaller of this and the request deadline.
constexpr milliseconds kLongestLinger{5000};
// The most a lingering close reads away; the linger time bounds it too.
constexpr size_t kMostDrained = size_t(256) << 20;
// Size of the stack buffer each recv reads into; one receive call takes at most this much.
constexpr size_t kReceiveBytes = size_t(64) << 10;

using Endpoint = HttpEndpoint;

// Numeric address and port of the peer (remote) or of this end. Any failure gives an empty
// endpoint, so connections whose peer can't be read all count under the empty address.
Endpoint endpointOf(socket_t sock, bool remote) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* a = reinterpret_cast<sockaddr*>(&address);
    if ((remote ? ::getpeername(sock, a, &length) : ::getsockname(sock, a, &length)) != 0)
        return {};
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(a, length, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    return {host, std::atoi(service)};
}

enum class Wait { Ready, TimedOut, Stopped };

// Waits for the events until the time, in slices so that a stop is noticed while waiting.
Wait waitFor(socket_t sock, short events, Clock::time_point until,
             const std::function<bool()>& stopping) {
    for (;;) {
        if (stopping && stopping())
            return Wait::Stopped;
        // left is truncated to whole milliseconds; a deadline reached or under a millisecond away
        // ends the wait.
        const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return Wait::TimedOut;
        pollfd p{sock, events, 0};
        // Each slice lasts at most kStopCheck. The extra millisecond makes the last slice reach
        // past the truncated remainder: with 3.6 ms left, poll waits 4 ms and the next pass times
        // out instead of polling again for a fraction.
        const int r = ::poll(&p, 1, int(std::min(left, kStopCheck).count()) + 1);
        if (r > 0)
            return Wait::Ready; // readable, writable, or closed: the next call tells
        // A poll failure other than an interrupt counts as ready, so the recv or send that follows
        // meets the error itself.
        if (r < 0 && errno != EINTR)
            return Wait::Ready;
    }
}

// Appends what the socket holds, without waiting; false when the peer closed or the socket
// failed.
bool receive(socket_t sock, std::string& into) {
    // One chunk per call: after poll reports readable, the caller takes what came and decides
    // whether to wait again.
    char buffer[kReceiveBytes];
    for (;;) {
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            into.append(buffer, size_t(n));
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing there yet (EAGAIN) keeps the connection alive; zero is the peer's close, and any
        // other error fails.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

bool sendAll(socket_t sock, const char* data, size_t size, milliseconds timeout) {
    while (size > 0) {
        // Each partial send gets a fresh full timeout, so the timeout bounds a stall rather than
        // the whole transfer. There is no stop check, so an answer already under way is still sent
        // during a stop.
        if (waitFor(sock, POLLOUT, Clock::now() + timeout, nullptr) != Wait::Ready)
            return false;
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the failure comes back as a
        // failed send instead.
        const ssize_t n = ::send(sock, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// A request read whole, given to the library as if it came from the socket; the answer goes to
// the socket.
class RequestStream final : public httplib::Stream {
public:
    // remote and local are held by reference, so the stream must not outlive the endpoints serve
    // keeps for the connection.
    RequestStream(socket_t sock, std::string request, const Endpoint& remote, const Endpoint& local,
                  milliseconds writeTimeout)
        : m_sock(sock), m_request(std::move(request)), m_remote(remote), m_local(local),
          m_writeTimeout(writeTimeout) {}

    using httplib::Stream::write;

    bool is_readable() const override { return m_read < m_request.size(); }
    bool is_writable() const override {
        return waitFor(m_sock, POLLOUT, Clock::now() + m_writeTimeout, nullptr) == Wait::Ready;
    }
    // Copies the next part of the held request; once it is used up, the call returns 0, which is
    // end of data.
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, m_request.size() - m_read);
        std::memcpy(ptr, m_request.data() + m_read, n);
        m_read += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        return sendAll(m_sock, ptr, size, m_writeTimeout) ? ssize_t(size) : -1;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = m_remote.ip;
        port = m_remote.port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = m_local.ip;
        port = m_local.port;
    }
    socket_t socket() const override { return m_sock; }

private:
    socket_t m_sock;
    std::string m_request;
    size_t m_read = 0;
    const Endpoint& m_remote;
    const Endpoint& m_local;
    milliseconds m_writeTimeout;
};

// Reason phrases for the statuses the guard answers with itself; any other status gets the text
// Error.
const char* reasonPhrase(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 417:
        return "Expectation Failed";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Case-insensitive match against one comma-separated item, each trimmed of blanks; token must be
// given in lower case. For the list "keep-alive, Close" and the token close, the second item
// matches.
bool hasToken(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (lowered(trimmedHeaderText(list.substr(0, comma))) == token)
            return true;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

// Where the head ends (after its empty line), or npos while it has not come whole. from is
// where the last look stopped, so that a head coming in small pieces is scanned once.
size_t headEnd(const std::string& bytes, size_t& from) {
    // Ends at a newline that follows another newline or CR LF. For "GET / HTTP/1.1" CR LF CR LF,
    // the newline at 15 follows the 1, but the one at 17 follows CR at 16 and newline at 15, so
    // the head is 18 bytes.
    for (;;) {
        const size_t nl = bytes.find('\n', from);
        if (nl == std::string::npos) {
            // Every byte so far has been looked at; the next call starts after them.
            from = bytes.size();
            return std::string::npos;
        }
        from = nl + 1;
        // A blank line of bare LF also ends the head here, but inspectHead then refuses it for
        // lacking CR.
        if (nl > 0 &&
            (bytes[nl - 1] == '\n' || (bytes[nl - 1] == '\r' && nl > 1 && bytes[nl - 2] == '\n')))
            return nl + 1;
    }
}

// A request head read whole, and what the guard makes of it.
struct Head {
    int status = 0; // a refusal's status; 0 when the request goes on
    QString why;
    size_t contentLength = 0;
    bool expectContinue = false;
    bool close = false;
    std::string forwarded; // the head the library reads: without Expect, which is answered here
};

// Walks the head line by line, rebuilding forwarded as it goes. A refusal returns at once with
// status and why set.
Head inspectHead(std::string_view head, size_t maxBody) {
    Head h;
    auto refuse = [&h](int status, const QString& why) {
        h.status = status;
        h.why = why;
        return h;
    };
    bool lengthSeen = false;
    bool first = true;
    while (!head.empty()) {
        const size_t nl = head.find('\n');
        const std::string_view whole = head.substr(0, nl + 1);
        head.remove_prefix(nl + 1);
        // Every line, the closing blank one included, must end in CR LF, or the head is refused
        // 400.
        if (whole.size() < 2 || whole[whole.size() - 2] != '\r')
            return refuse(400, QStringLiteral("İstek başlığı geçersiz: satırlar CRLF ile bitmeli"));
        const std::string_view line = whole.substr(0, whole.size() - 2);
        if (line.empty())
            break;
        // The request line is passed on as it came, without checks here.
        if (first) {
            first = false;
            h.forwarded.append(whole);
            continue;
        }
        const size_t colon = line.find(':');
        const std::string_view name =
            colon == std::string_view::npos ? std::string_view() : line.substr(0, colon);
        // Refuses a line with no colon, an empty name, or blanks or tabs in the name; folded
        // continuation lines, which begin with a blank, fall under this too.
        if (name.empty() || name.find_first_of(" \t") != std::string_view::npos)
            return refuse(400, QStringLiteral("İstek başlığı geçersiz"));
        const std::string key = lowered(name);
        const std::string_view value = trimmedHeaderText(line.substr(colon + 1));
        if (key == "content-length") {
            // Only 1 to 15 digits pass; 15 digits stay below 10^15, so stoull can neither overflow
            // nor throw.
            if (value.empty() || value.size() > 15 ||
                value.find_first_not_of("0123456789") != std::string_view::npos)
                return refuse(400, QStringLiteral("Content-Length geçersiz"));
            const size_t length = std::stoull(std::string(value));
            // A repeated Content-Length with the same value is kept, and both lines go on. A
            // different value is refused, so the body can't be framed two ways.
            if (lengthSeen && length != h.contentLength)
                return refuse(400, QStringLiteral("Content-Length farklı değerlerle verilmiş"));
            lengthSeen = true;
            h.contentLength = length;
        } else if (key == "transfer-encoding") {
            // Any Transfer-Encoding is refused, so Content-Length alone frames the body.
            return refuse(400, QStringLiteral("İstek gövdesi Transfer-Encoding ile gönderilemez; "
                                              "Content-Length ile gönderilmeli"));
        } else if (key == "content-encoding") {
            if (lowered(value) != "identity")
                return refuse(415, QStringLiteral("Sıkıştırılmış istek gövdesi kabul edilmiyor"));
        } else if (key == "expect") {
            if (lowered(value) != "100-continue")
                return refuse(417, QStringLiteral("Expect başlığı desteklenmiyor"));
            // Expect is left out of the forwarded head; serve answers it with 100 Continue itself.
            h.expectContinue = true;
            continue;
        } else if (key == "connection") {
            // A close token in any Connection header ends the connection after this answer.
            h.close = h.close || hasToken(value, "close");
        }
        h.forwarded.append(whole);
    }
    // The body limit is checked only after all headers, so a malformed header gets 400 before any
    // 413. The message gives the limit in whole MB: 8 for 8<<20 bytes.
    if (h.contentLength > maxBody)
        return refuse(413,
                      QStringLiteral("İstek gövdesi %1 MB sınırını aşıyor").arg(maxBody >> 20));
    // Closes the rebuilt head with its blank line.
    h.forwarded.append("\r\n");
    return h;
}

// Closes after the peer has had the chance to read what was sent: bytes it sent and nobody read
// would make the close a reset, which can throw away the answer before the peer reads it. With
// no linger time only what has come already is read.
void lingeringClose(socket_t sock, milliseconds linger, size_t most) {
    ::shutdown(sock, SHUT_WR);
    // Without a linger time, recv never blocks, and the first empty read ends it. With one, each
    // read first waits within the shared deadline.
    const bool wait = linger.count() > 0;
    const Clock::time_point until = Clock::now() + linger;
    char buffer[kReceiveBytes];
    // The count is checked between reads, so up to one buffer past most may be read.
    for (size_t drained = 0; drained < most;) {
        if (wait && waitFor(sock, POLLIN, until, nullptr) != Wait::Ready)
            return;
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, wait ? 0 : MSG_DONTWAIT);
        // Stops on the peer's close, an error, or, when not waiting, on nothing left to read.
        if (n <= 0)
            return;
        drained += size_t(n);
    }
}

} // namespace

GuardedHttpServer::GuardedHttpServer(GuardOptions options) : m_options(std::move(options)) {}

// Waits ask this to end early once the listening socket of the base server is INVALID_SOCKET.
bool GuardedHttpServer::stopping() const {
    return svr_sock_ == INVALID_SOCKET;
}

void GuardedHttpServer::refuse(socket_t sock, const std::string& peer, int status,
                               const QString& why) {
    // The refusal callback, when set, shapes the content type and body; otherwise the reason goes
    // out as plain UTF-8 text.
    auto [type, body] =
        m_options.refusal
            ? m_options.refusal(status, why)
            : std::pair<std::string, std::string>{"text/plain; charset=utf-8", why.toStdString()};
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + ' ' + reasonPhrase(status) +
                              "\r\nContent-Type: " + type +
                              "\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    // The send's result is ignored, since the connection ends after a refusal either way.
    sendAll(sock, reply.data(), reply.size(), m_options.writeTimeout);
    if (m_options.log)
        m_options.log(QStringLiteral("%1 HTTP %2 hata: %3")
                          .arg(QString::fromStdString(peer))
                          .arg(status)
                          .arg(why));
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    const Endpoint remote = endpointOf(sock, true);
    bool admitted = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // operator[] creates a new address's entry at zero, so a refused address still at zero (a
        // limit of 0) is erased again, keeping the map from growing.
        size_t& held = m_connections[remote.ip];
        // With a limit of 1024, an address's 1025th open connection is refused.
        admitted = held < m_options.maxConnectionsPerAddress;
        if (admitted)
            ++held;
        else if (held == 0)
            m_connections.erase(remote.ip);
    }
    if (admitted) {
        serve(sock, remote);
        std::lock_guard<std::mutex> lock(m_mutex);
        // The count drops only after serve returns, under the mutex again, and the entry goes at
        // zero, so the map holds only addresses with open connections.
        if (--m_connections[remote.ip] == 0)
            m_connections.erase(remote.ip);
    } else {
        // A refused connection must not hold a worker: only what has come already is read.
        refuse(sock, remote.ip, 503,
               QStringLiteral("Bu adresten açık bağlantı sınırı (%1) aşıldı; biraz sonra "
                              "yeniden deneyin")
                   .arg(m_options.maxConnectionsPerAddress));
        lingeringClose(sock, milliseconds(0), m_options.maxHeadBytes);
    }
    ::close(sock);
    // The socket is closed here and true is returned, whatever serve ended with.
    return true;
}

void GuardedHttpServer::serve(socket_t sock, const Endpoint& remote) {
    const Endpoint local = endpointOf(sock, false);
    const std::function<bool()> stop = [this] { return stopping(); };
    const milliseconds linger = std::min(m_options.requestDeadline, kLongestLinger);
    auto refuseAndClose = [&](int status, const QString& why) {
        refuse(sock, remote.ip, status, why);
        // A refused body may be larger than the limit (413): what the client still sends is read
        // away for the linger time, so that it gets to read the answer.
        lingeringClose(sock, linger, kMostDrained);
    };
    const QString headTooLarge =
        QStringLiteral("İstek başlıkları %1 KB sınırını aşıyor").arg(m_options.maxHeadBytes >> 10);

    std::string pending; // bytes read and not yet answered: the next requests' beginnings
    for (size_t served = 0; served < m_options.maxRequestsPerConnection; ++served) {
        // Blank lines before a request are allowed and skipped.
        for (;;) {
            // Drops leading CR and LF. When pending holds only those, find gives npos, min turns
            // it into the size, and everything is erased.
            pending.erase(0, std::min(pending.find_first_not_of("\r\n"), pending.size()));
            if (!pending.empty())
                break;
            // An idle timeout, a stop or a peer close ends the connection without an answer.
            if (waitFor(sock, POLLIN, Clock::now() + m_options.idleTimeout, stop) != Wait::Ready ||
                !receive(sock, pending))
                return;
        }
        // One deadline, counted from the request's first bytes, covers head and body together.
        const Clock::time_point deadline = Clock::now() + m_options.requestDeadline;
        auto readMore = [&]() -> bool {
            switch (waitFor(sock, POLLIN, deadline, stop)) {
            case Wait::Ready:
                return receive(sock, pending);
            case Wait::TimedOut:
                refuseAndClose(408, QStringLiteral("İstek %1 saniye içinde tamamlanmadı")
                                        .arg(double(m_options.requestDeadline.count()) / 1000));
                return false;
            case Wait::Stopped:
                return false;
            }
            return false;
        };

        size_t headSize = 0;
        size_t scanned = 0;
        while ((headSize = headEnd(pending, scanned)) == std::string::npos) {
            // Only checked while the head is incomplete, and one read can add up to 64 KB more;
            // the check after the loop catches a head found past the limit.
            if (pending.size() > m_options.maxHeadBytes) {
                refuseAndClose(431, headTooLarge);
                return;
            }
            if (!readMore())
                return;
        }
        if (headSize > m_options.maxHeadBytes) {
            refuseAndClose(431, headTooLarge);
            return;
        }
        const Head head =
            inspectHead(std::string_view(pending).substr(0, headSize), m_options.maxBodyBytes);
        if (head.status != 0) {
            refuseAndClose(head.status, head.why);
            return;
        }
        // contentLength is within maxBodyBytes here, so the sum can't overflow.
        const size_t whole = headSize + head.contentLength;
        // 100 Continue is sent only when the body hasn't already arrived with the head.
        if (head.expectContinue && pending.size() < whole) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            if (!sendAll(sock, kContinue.data(), kContinue.size(), m_options.writeTimeout))
                return;
        }
        // Reads until head and body are both in; bytes of the following requests may come along.
        while (pending.size() < whole) {
            if (!readMore())
                return;
        }

        // The library gets the rebuilt head and exactly contentLength body bytes.
        RequestStream stream(sock, head.forwarded + pending.substr(headSize, head.contentLength),
                             remote, local, m_options.writeTimeout);
        // Whatever follows this request stays in pending for the next turn of the loop.
        pending.erase(0, whole);
        // A client close, the last request allowed, or a stop ends the connection after this
        // answer.
        const bool closeAfter =
            head.close || served + 1 >= m_options.maxRequestsPerConnection || stopping();
        bool closed = false;
        // A failure, a close reported by the library, or closeAfter ends serve;
        // process_and_close_socket then closes the socket.
        if (!process_request(stream, closeAfter, closed, nullptr) || closed || closeAfter)
            return;
    }
}

} // namespace vk::server
