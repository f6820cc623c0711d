/*
 * Implements the server link over an HTTP client: Open checks the settings and connects a socket,
 * and post and get pass through request, which calls send. send stamps the session id, collects
 * the body with a size and time limit and keeps any id the reply names. Session ids live in a
 * shared table keyed by host, port and context. interrupt sets a flag and stops the link, and Open
 * and send check that flag before they use the link.
 */
#include "core/gateway/connection.h"

#include "core/errors.h"
#include "core/foreground.h"
#include "core/version.h"

#include <httplib.h>

#include <QHash>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace vk {

namespace {

// No reply of this system comes near this; anything larger is not a reply to trust.
constexpr qsizetype kMaxReplyBytes = qsizetype(256) << 20;

// Set by the content receiver when it ends a transfer, so the error text tells a time-out or an
// oversized reply from a plain cancel.
enum class Abort { None, TimedOut, TooLarge };

// An abort reason takes precedence over the client's error code, since ending the transfer from
// the receiver makes the client report its own error as well.
QString describe(httplib::Error err, Abort abort) {
    if (abort == Abort::TimedOut)
        return QStringLiteral("yanıt zamanında gelmedi");
    if (abort == Abort::TooLarge)
        return QStringLiteral("yanıt %1 MB sınırını aşıyor").arg(kMaxReplyBytes >> 20);
    switch (err) {
    case httplib::Error::Connection:
        return QStringLiteral("bağlantı kurulamadı");
    case httplib::Error::ConnectionTimeout:
        return QStringLiteral("bağlantı zaman aşımına uğradı");
    case httplib::Error::Read:
        return QStringLiteral("yanıt okunamadı, bağlantı koptu");
    case httplib::Error::Write:
        return QStringLiteral("istek gönderilemedi, bağlantı koptu");
    case httplib::Error::Canceled:
        return QStringLiteral("istek yarıda kesildi");
    default:
        return QString::fromStdString(httplib::to_string(err));
    }
}

} // namespace

// The session ids servers gave, by connection settings.
class SessionIds {
public:
    QByteArray get(const QString& key) const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_ids.value(key);
    }
    void keep(const QString& key, const QByteArray& id) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_ids.insert(key, id);
    }
    // Another thread may have received a new id meanwhile: only the expired one is dropped.
    void drop(const QString& key, const QByteArray& id) {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Removes the entry only if it still holds the id that was sent, so a newer id stored
        // meanwhile survives.
        if (m_ids.value(key) == id)
            m_ids.remove(key);
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_ids;
};

// The first directive named dssession decides; if its value is unusable the result is empty even
// when a later directive would qualify, so "dssession=abc, dssessionexpires=1200" gives "abc".
QByteArray sessionIdOfPragma(const QByteArray& pragma) {
    for (const QByteArray& part : pragma.split(',')) {
        const QByteArray directive = part.trimmed();
        const qsizetype eq = directive.indexOf('=');
        if (eq < 0 || directive.left(eq).trimmed().toLower() != "dssession")
            continue;
        const QByteArray id = directive.mid(eq + 1).trimmed();
        // Sent back inside a header: visible ASCII without the separators of the header.
        constexpr qsizetype kMaxIdLength = 256;
        const bool safe = !id.isEmpty() && id.size() <= kMaxIdLength &&
                          std::all_of(id.begin(), id.end(), [](char c) {
                              return c > ' ' && c < 0x7F && c != ',' && c != ';' && c != '"';
                          });
        return safe ? id : QByteArray();
    }
    return {};
}

// The HTTP client with a way to establish its TCP link before the first request, so that Open
// tells whether the server can be reached.
struct ServerConnection::Link : httplib::ClientImpl {
    Link(const std::string& host, int port) : httplib::ClientImpl(host, port) {}

    // Connects the client's own socket under its socket mutex, so the first request finds the link
    // already open; an already open socket counts as success.
    bool connectNow(httplib::Error& err) {
        std::lock_guard<std::mutex> guard(socket_mutex_);
        if (socket_.is_open())
            return true;
        return create_and_connect_socket(socket_, err);
    }
};

// The session table is created here and shared by every clone of this connection.
ServerConnection::ServerConnection() : m_sessions(std::make_shared<SessionIds>()) {
    m_params.insert(QStringLiteral("HostName"), QString());
    m_params.insert(QStringLiteral("Port"), QString::number(kDefaultPort));
    m_params.insert(QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip"));
    m_params.insert(QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/"));
    m_params.insert(QStringLiteral("Filters"), QStringLiteral("{}"));
    m_params.insert(QStringLiteral("DSProxyPort"), QStringLiteral("8090"));
}

ServerConnection::~ServerConnection() = default;

int ServerConnection::port() const {
    bool ok = false;
    const int p = param(QStringLiteral("Port")).trimmed().toInt(&ok);
    // A port that is not a number gives -1, which Open rejects together with 0 and values above
    // 65535.
    return ok ? p : -1;
}

void ServerConnection::Open() {
    if (m_interrupted)
        throw ConnectionError(QStringLiteral("istek yarıda kesildi"));
    // An existing link is kept as it is, without checking the settings again.
    if (m_link)
        return;
    const QString host = hostName().trimmed();
    const int p = port();
    const QString where = host + u':' + param(QStringLiteral("Port"));
    if (host.isEmpty())
        throw ConnectionError(QStringLiteral("Sunucu adresi belirtilmemiş"));
    if (p <= 0 || p > 65535)
        throw ConnectionError(QStringLiteral("Sunucu kapısı geçersiz: %1").arg(where));
    const QString protocol = param(QStringLiteral("CommunicationProtocol")).trimmed().toLower();
    // An empty protocol is accepted, as are "tcp/ip" and "http" in any case.
    if (!protocol.isEmpty() && protocol != u"tcp/ip" && protocol != u"http")
        throw ConnectionError(
            QStringLiteral("Desteklenmeyen iletişim protokolü: %1").arg(protocol));

    // The link is built and connected outside the mutex, so interrupt is not held up by a slow
    // connect.
    auto link = std::make_unique<Link>(host.toStdString(), p);
    link->set_keep_alive(true);
    link->set_url_encode(false);
    link->set_tcp_nodelay(true);
    link->set_connection_timeout(std::chrono::milliseconds(m_connectTimeoutMs));
    link->set_read_timeout(std::chrono::milliseconds(m_callTimeoutMs));
    link->set_write_timeout(std::chrono::milliseconds(m_callTimeoutMs));
    httplib::Error err = httplib::Error::Success;
    if (!link->connectNow(err))
        throw ConnectionError(QStringLiteral("Sunucuya bağlanılamadı (%1): %2")
                                  .arg(where, describe(err, Abort::None)));
    std::lock_guard<std::mutex> guard(m_linkMutex);
    m_link = std::move(link);
    // Checked again under the lock: an interrupt that ran while m_link was still empty had no link
    // to stop.
    if (m_interrupted)
        m_link->stop();
}

void ServerConnection::Close() {
    dropLink();
}

void ServerConnection::dropLink() {
    std::lock_guard<std::mutex> guard(m_linkMutex);
    m_link.reset();
}

void ServerConnection::interrupt() {
    std::lock_guard<std::mutex> guard(m_linkMutex);
    m_interrupted = true;
    if (m_link)
        m_link->stop();
}

bool ServerConnection::Connected() const {
    return m_link != nullptr;
}

// The sessions pointer is shared, not the table copied, so an id one clone receives is sent by
// all; the link and the interrupt flag are not carried over.
std::unique_ptr<ServerConnection> ServerConnection::Clone() const {
    auto c = std::make_unique<ServerConnection>();
    c->m_connectionName = m_connectionName;
    c->m_driverName = m_driverName;
    c->m_params = m_params;
    c->m_connectTimeoutMs = m_connectTimeoutMs;
    c->m_callTimeoutMs = m_callTimeoutMs;
    c->m_sessions = m_sessions;
    return c;
}

QByteArray ServerConnection::methodPath(const char* serverClass, const char* method) const {
    QByteArray context = param(QStringLiteral("DatasnapContext")).trimmed().toUtf8();
    while (context.startsWith('/'))
        context.remove(0, 1);
    if (!context.isEmpty() && !context.endsWith('/'))
        context.append('/');
    // "datasnap/" with class C and method M gives "/datasnap/rest/C/%22M%22"; an empty context
    // gives "/rest/C/%22M%22".
    return '/' + context + "rest/" + serverClass + "/%22" + method + "%22";
}

QString ServerConnection::sessionKey() const {
    // The host is lowercased, so different spellings of the same host share one session id.
    return hostName().trimmed().toLower() + u':' + QString::number(port()) + u'/' +
           param(QStringLiteral("DatasnapContext")).trimmed();
}

QByteArray ServerConnection::sessionId() const {
    return m_sessions->get(sessionKey());
}

HttpReply ServerConnection::post(const QByteArray& path, const QByteArray& body) {
    return request("POST", path, body);
}

HttpReply ServerConnection::get(const QByteArray& path) {
    return request("GET", path, QByteArray());
}

HttpReply ServerConnection::request(const char* method, const QByteArray& path,
                                    const QByteArray& body) {
    const QString key = sessionKey();
    const QByteArray session = m_sessions->get(key);
    HttpReply reply = send(method, path, body, key, session);
    // Retried once, only when an id was sent and the 403 body names SessionExpired; the second
    // call goes without an id and may receive a new one.
    if (!session.isEmpty() && reply.status == 403 && reply.body.contains("SessionExpired")) {
        m_sessions->drop(key, session);
        reply = send(method, path, body, key, QByteArray());
    }
    return reply;
}

HttpReply ServerConnection::send(const char* method, const QByteArray& path, const QByteArray& body,
                                 const QString& sessionKey, const QByteArray& session) {
    if (!m_link)
        throw ConnectionError(QStringLiteral("Sunucu bağlantısı açık değil"));
    if (m_interrupted) {
        dropLink();
        throw ConnectionError(QStringLiteral("istek yarıda kesildi"));
    }

    using Clock = std::chrono::steady_clock;
    // The deadline covers the whole reply body and is only checked when a chunk arrives.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_callTimeoutMs);
    Abort abort = Abort::None;
    QByteArray replyBody;

    httplib::Request req;
    req.method = method;
    req.path = path.toStdString();
    req.set_header("Accept", "application/json");
    // Built once per process from the client version.
    static const std::string agent = "VelkorB2B/" + std::to_string(kClientVersion);
    req.set_header("User-Agent", agent);
    if (req.method != "GET")
        req.set_header("Content-Type", "text/plain;charset=UTF-8");
    if (!session.isEmpty())
        req.set_header("Pragma", "dssession=" + session.toStdString());
    req.body.assign(body.constData(), static_cast<size_t>(body.size()));
    // Returning false ends the transfer; the body collects here, and only this buffer is returned.
    req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        if (Clock::now() > deadline) {
            abort = Abort::TimedOut;
            return false;
        }
        if (replyBody.size() + qsizetype(length) > kMaxReplyBytes) {
            abort = Abort::TooLarge;
            return false;
        }
        replyBody.append(data, static_cast<qsizetype>(length));
        return true;
    };

    httplib::Response res;
    httplib::Error err = httplib::Error::Success;
    bool sent = false;
    // Run through runBlocking so that on the UI thread the window keeps painting during the call.
    runBlocking([&] { sent = m_link->send(req, res, err); });
    if (!sent) {
        dropLink(); // a broken link is not reused
        throw ConnectionError(describe(err, abort));
    }
    const auto [first, last] = res.headers.equal_range("Pragma");
    for (auto it = first; it != last; ++it) {
        const QByteArray id = sessionIdOfPragma(QByteArray::fromStdString(it->second));
        if (!id.isEmpty())
            m_sessions->keep(sessionKey, id);
    }
    // Any HTTP status is returned as it is; only a failed transfer throws here.
    return HttpReply{res.status, QByteArray::fromStdString(res.reason), std::move(replyBody)};
}

} // namespace vk
