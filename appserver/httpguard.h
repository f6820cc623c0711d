#pragma once

// The HTTP servers' connections, held to what a hostile client may take. The library reads a
// request as it goes, with a time-out per read only, trusts its framing headers and drops the
// bytes of pipelined requests; here every request is first read whole by this class, on its own
// deadline and within its size limits, and only then handed to the library to route and answer
// from memory:
// * a request must arrive whole within the deadline from its first byte; an idle kept-alive
//   connection is closed after the idle time;
// * one client address holds at most a bounded number of connections (and so of workers) at
//   once; one more is answered 503 and closed;
// * a body comes only with a Content-Length: Transfer-Encoding, a Content-Encoding other than
//   identity, a Content-Length that is malformed or given twice differently, or one over the
//   limit are answered at once (400, 415, 413) without reading the body;
// * requests sent one after another without waiting are answered in order.

#include <QString>

#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace vk::server {

struct GuardOptions {
    std::chrono::milliseconds requestDeadline{30000};
    std::chrono::milliseconds idleTimeout{5000}; // between requests on one connection
    std::chrono::milliseconds writeTimeout{30000};
    size_t maxHeadBytes = size_t(64) << 10;
    size_t maxBodyBytes = size_t(8) << 20;
    size_t maxConnectionsPerAddress = 1024;
    size_t maxRequestsPerConnection = 1000;
    // The content type and body of an answer the guard gives itself, from its status and text.
    std::function<std::pair<std::string, std::string>(int status, const QString& why)> refusal;
    std::function<void(const QString&)> log;
};

// One end of a connection: its numeric address and port.
struct HttpEndpoint {
    std::string ip;
    int port = 0;
};

class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(GuardOptions options);

private:
    bool process_and_close_socket(socket_t sock) override;
    void serve(socket_t sock, const HttpEndpoint& remote);
    bool stopping() const;
    void refuse(socket_t sock, const std::string& peer, int status, const QString& why);

    const GuardOptions m_options;
    std::mutex m_mutex;
    std::unordered_map<std::string, size_t> m_connections; // by client address
};

} // namespace vk::server
