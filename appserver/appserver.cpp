#include "appserver.h"

#include "handlers/handlers.h"
#include "httpguard.h"
#include "restbinding.h"
#include "store/store.h"
#include "taskqueue.h"
#include "tunnelbinding.h"
#include "webhost.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <httplib.h>

#include <algorithm>
#include <cstdio>

#include <sys/socket.h>

namespace vk::server {

namespace {

// The keep-alive idle time, write timeout and per-connection request cap go both to the guard and,
// in configure, to the library, so what the library announces matches what the guard enforces.
constexpr std::chrono::seconds kKeepAlive{5};
constexpr std::chrono::seconds kWriteTimeout{30};
constexpr size_t kRequestsPerConnection = 1000;

GuardOptions guardOptions(const ServerOptions& o, bool jsonErrors,
                          std::function<void(const QString&)> log) {
    GuardOptions g;
    g.requestDeadline = o.requestDeadline;
    g.idleTimeout = kKeepAlive;
    g.writeTimeout = kWriteTimeout;
    g.maxBodyBytes = o.maxBodyBytes;
    // With no per-address limit set, one address may hold half the workers and at least one:
    // maxThreads 4096 gives 2048, and maxThreads 1 gives 0, raised to 1.
    g.maxConnectionsPerAddress = o.maxConnectionsPerAddress > 0
                                     ? o.maxConnectionsPerAddress
                                     : std::max<size_t>(1, o.maxThreads / 2);
    g.maxRequestsPerConnection = kRequestsPerConnection;
    // Only the API guard gets a JSON refusal body through encodeError; the web guard leaves
    // refusal unset.
    if (jsonErrors)
        g.refusal = [](int, const QString& why) {
            return std::pair<std::string, std::string>("application/json",
                                                       encodeError(why).toStdString());
        };
    g.log = std::move(log);
    return g;
}

void configure(httplib::Server& s, const ServerOptions& o) {
    const size_t maxThreads = o.maxThreads;
    // Each server gets a task queue that grows with its connections up to maxThreads workers.
    s.new_task_queue = [maxThreads] { return new ElasticTaskQueue(maxThreads); };
    s.set_payload_max_length(o.maxBodyBytes);
    s.set_tcp_nodelay(true); // headers and body go out as separate writes: no Nagle delay
    // What the library announces in Keep-Alive; the guard keeps to the same.
    s.set_keep_alive_max_count(kRequestsPerConnection);
    s.set_keep_alive_timeout(kKeepAlive.count());
    // The read timeout equals the whole-request deadline, so no single read waits longer than the
    // request as a whole may take.
    s.set_read_timeout(o.requestDeadline);
    s.set_write_timeout(kWriteTimeout);
}

// Every Pragma header of a request, joined.
std::string pragmaOf(const httplib::Request& req) {
    std::string all;
    const size_t count = req.get_header_value_count("Pragma");
    for (size_t i = 0; i < count; ++i)
        all += (i ? "," : "") + req.get_header_value("Pragma", i);
    return all;
}

// The text with control characters and backslashes written as escapes (\n, \x01, \\).
QString escapedForLog(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else if ((u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

int bindPort(httplib::Server& s, const QString& host, int port, const char* what) {
    // The library listens with a backlog of 5: a burst of clients (everyone reconnecting after a
    // restart) would overflow it and have connections reset. Listening again widens it.
    socket_t listening = INVALID_SOCKET;
    // The socket hook records the listening socket as it is made; SO_REUSEADDR lets the port be
    // bound again while connections from an earlier run linger.
    s.set_socket_options([&listening](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    const std::string h = host.toStdString();
    // Port 0 asks for any free port and returns the one chosen; otherwise the requested port comes
    // back on success and -1 on failure, and any result of zero or less raises vk::Error naming
    // the kind of port.
    const int bound = port == 0 ? s.bind_to_any_port(h) : (s.bind_to_port(h, port) ? port : -1);
    if (bound <= 0)
        throw vk::Error(QStringLiteral("%1 kapısı açılamadı: %2:%3")
                            .arg(QString::fromLatin1(what), host)
                            .arg(port));
    // Calling listen again on a socket that is already listening only changes its backlog, here to
    // SOMAXCONN.
    if (listening != INVALID_SOCKET)
        ::listen(listening, SOMAXCONN);
    return bound;
}

// Polls is_running every millisecond; start() calls this after starting each accept thread, so a
// stop() right after start() is not missed.
void waitRunning(httplib::Server& s) {
    // stop() before the accept loop runs would be lost: wait until it runs.
    while (!s.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

// The members built from settings read m_options, not the moved-from options parameter, which
// works only because m_options is declared before them.
AppServer::AppServer(Store& store, ServerOptions options)
    : m_store(store), m_options(std::move(options)), m_dispatcher(store),
      m_sessions(m_options.maxSessions, m_options.sessionIdleTime),
      m_tunnels(CallbackTunnels::Options{m_options.tunnelPollWait, m_options.tunnelIdleDrop}),
      m_api(std::make_unique<GuardedHttpServer>(
          guardOptions(m_options, true, [this](const QString& l) { log(l); }))),
      m_web(std::make_unique<GuardedHttpServer>(
          guardOptions(m_options, false, [this](const QString& l) { log(l); }))) {
    // Every handler is registered at construction, so tests that reach dispatcher() before start()
    // add to the full set.
    registerHandlers(m_dispatcher);
}

AppServer::~AppServer() {
    // stop() acts only on joinable threads, so destroying a server that never started or was
    // already stopped does nothing more.
    stop();
}

void AppServer::log(const QString& line) const {
    // With requestLog off, nothing is formatted at all.
    if (!m_options.requestLog)
        return;
    const QString stamped =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) +
        escapedForLog(line);
    // The sink receives the stamped line without a newline; standard error receives it with one,
    // encoded as UTF-8.
    if (m_options.logSink)
        m_options.logSink(stamped);
    else
        std::fputs((stamped + u'\n').toUtf8().constData(), stderr);
}

void AppServer::serveApi() {
    configure(*m_api, m_options);
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        QElapsedTimer timer;
        timer.start();
        const QString peer = QString::fromStdString(req.remote_addr);
        const SessionTable::Session session = m_sessions.open(pragmaOf(req));
        res.set_header("Pragma", m_sessions.replyPragma(session.id));
        // Tunnel addresses go to the callback tunnels with only the peer address; every other call
        // goes to the dispatcher with the peer and the workstation the session already holds.
        const RestOutcome out =
            isTunnelRequest(req.target)
                ? handleTunnelCall(m_tunnels, req.method, req.target, req.body, peer)
                : handleRestCall(m_dispatcher, req.method, req.target, req.body,
                                 CallOrigin{peer, session.workstation});
        // A workstation reported by the call that differs from the session's replaces it for the
        // session's later calls.
        if (!out.workstation.isEmpty() && out.workstation != session.workstation)
            m_sessions.setWorkstation(session.id, out.workstation);
        res.status = out.status;
        res.set_content(out.body.toStdString(), "application/json");
        // The log line holds the peer, the method or "-", the elapsed milliseconds with one
        // decimal (2 500 000 ns gives 2.5), then "ok" or the error.
        log(QStringLiteral("%1 %2 %3 ms %4")
                .arg(peer, out.method.isEmpty() ? QStringLiteral("-") : out.method)
                .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1)
                .arg(out.error.isEmpty() ? QStringLiteral("ok")
                                         : QStringLiteral("hata: ") + out.error));
    };
    // One pattern for all four verbs sends every path under /datasnap/rest/ to the same handler;
    // other paths get the library's 404, which the error handler turns into JSON.
    const char* pattern = R"(/datasnap/rest/.*)";
    m_api->Get(pattern, handle);
    m_api->Post(pattern, handle);
    m_api->Put(pattern, handle);
    m_api->Delete(pattern, handle);
    m_api->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        // A body that is already set means an answer was written; only empty error replies are
        // filled in here.
        if (!res.body.empty())
            return;
        if (!res.has_header("Pragma"))
            res.set_header("Pragma", m_sessions.replyPragma(m_sessions.open(pragmaOf(req)).id));
        const QString why = res.status == 404
                                ? QStringLiteral("Bilinmeyen adres")
                                : QStringLiteral("Sunucu hatası (HTTP %1)").arg(res.status);
        res.set_content(encodeError(why).toStdString(), "application/json");
        log(QStringLiteral("%1 %2 %3 hata: %4")
                .arg(QString::fromStdString(req.remote_addr), QString::fromStdString(req.method),
                     QString::fromStdString(req.path), why));
    });
}

void AppServer::start() {
    serveApi();
    m_port = bindPort(*m_api, m_options.bind, m_options.port, "Sunucu");
    // webPort -1 leaves the web host unconfigured and its thread unstarted, so stop() skips it.
    if (m_options.webPort >= 0) {
        configure(*m_web, m_options);
        installWebHost(*m_web, m_store,
                       WebHostOptions{m_options.filesDir, [this](const QString& l) { log(l); }});
        m_webPort = bindPort(*m_web, m_options.bind, m_options.webPort, "Web");
        // The web host is bound and running before the API accept loop starts, so start() returns
        // with both ports serving.
        m_webThread = std::thread([this] { m_web->listen_after_bind(); });
        waitRunning(*m_web);
    }
    m_apiThread = std::thread([this] { m_api->listen_after_bind(); });
    waitRunning(*m_api);
}

void AppServer::stop() {
    // Only a started server is stopped; a second call finds the threads joined and does nothing.
    if (m_apiThread.joinable()) {
        m_tunnels.shutdown(); // waiting polls are answered, so that the workers can end
        m_api->stop();
        m_apiThread.join();
    }
    if (m_webThread.joinable()) {
        m_web->stop();
        m_webThread.join();
    }
}

} // namespace vk::server

namespace vk::server {

// Adds each group of handlers to the dispatcher in a fixed order.
void registerHandlers(Dispatcher& dispatcher) {
    registerBasicHandlers(dispatcher);
    registerLoginHandlers(dispatcher);
    registerCatalogueHandlers(dispatcher);
    registerBasketHandlers(dispatcher);
    registerOrderHandlers(dispatcher);
    registerOrderHistoryHandlers(dispatcher);
    registerMessagingHandlers(dispatcher);
    registerStatementHandlers(dispatcher);
    registerCustomerHandlers(dispatcher);
    registerReportHandlers(dispatcher);
    registerBalanceHandlers(dispatcher);
    registerSalesReportHandlers(dispatcher);
    registerPromotionHandlers(dispatcher);
    registerPublishedListHandlers(dispatcher);
}

} // namespace vk::server
