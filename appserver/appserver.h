#pragma once

// The application server: the method endpoint on one port, the web host on another, both on
// workers that grow with the number of connections.

#include "callbacks.h"
#include "dispatcher.h"
#include "sessions.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace vk::server {

class Store;

struct ServerOptions {
    QString bind = QStringLiteral("127.0.0.1");
    int port = 9090;  // 0 picks a free port
    int webPort = 80; // 0 picks a free port; -1 serves no web host
    QString filesDir; // the web host's /exe/ folder
    bool requestLog = true;
    // Where log lines go instead of the standard error (tests read them).
    std::function<void(const QString&)> logSink;
    size_t maxThreads = 4096;
    // One client address holds at most this many connections, and so workers, at once; 0: half
    // of maxThreads.
    size_t maxConnectionsPerAddress = 0;
    size_t maxBodyBytes = size_t(8) << 20;
    // A request must arrive whole within this time from its first byte.
    std::chrono::milliseconds requestDeadline{30000};
    size_t maxSessions = 20000;
    std::chrono::milliseconds sessionIdleTime{20 * 60 * 1000};
    // The callback tunnels: the longest a poll is held, and when a tunnel without polls goes.
    std::chrono::milliseconds tunnelPollWait{30000};
    std::chrono::milliseconds tunnelIdleDrop{120000};
};

class AppServer {
public:
    AppServer(Store& store, ServerOptions options);
    ~AppServer();
    AppServer(const AppServer&) = delete;
    AppServer& operator=(const AppServer&) = delete;

    // Every method handler this server has; tests may add their own before start().
    Dispatcher& dispatcher() { return m_dispatcher; }
    CallbackTunnels& tunnels() { return m_tunnels; }

    // Binds both ports and starts serving; raises vk::Error when a port cannot be bound.
    void start();
    // Stops accepting; requests in progress are answered before it returns.
    void stop();

    int port() const { return m_port; }
    int webPort() const { return m_webPort; }

    // Writes one line to the log; control characters in it are written escaped, so that no
    // text a client sent can start a line of its own.
    void log(const QString& line) const;

private:
    void serveApi();

    Store& m_store;
    ServerOptions m_options;
    Dispatcher m_dispatcher;
    SessionTable m_sessions;
    CallbackTunnels m_tunnels;
    std::unique_ptr<httplib::Server> m_api;
    std::unique_ptr<httplib::Server> m_web;
    std::thread m_apiThread;
    std::thread m_webThread;
    int m_port = 0;
    int m_webPort = 0;
};

// Registers every method this server implements.
void registerHandlers(Dispatcher& dispatcher);

} // namespace vk::server
