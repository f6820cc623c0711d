// 1,000 callback tunnels waiting on one server (in this process, on loopback): SepetVer2 p50 /
// p99 from 8 clients without and with the tunnels, in one run; the time from a broadcast to the
// last of the 1,000 tunnels answered; and the process's resident memory before and with them
// (the tunnels' client ends are bare sockets, so the growth is the server's).

#include "appserver.h"
#include "seed/demoseed.h"
#include "store/sqlitestore.h"
#include "store/store.h"

#include "core/gateway/connection.h"
#include "core/gateway/proxim.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads the kernel's VmRSS line, which is in kB. For example, "VmRSS:\t  123456 kB" becomes "\t
// 123456 kB" after the 6-character prefix is cut, then "123456 kB" once trimmed, and the first
// space-separated token, 123456, is returned. It returns -1 when the file cannot be opened or has
// no such line.
long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Opens a blocking TCP socket to the loopback address. If socket() or connect() fails, the whole
// process exits with status 1, so callers never get back a bad descriptor.
int connectTo(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("connect");
        std::exit(1);
    }
    return s;
}

void sendText(int s, const std::string& text) {
    // The whole text must go out in one send(). A short write counts as failure and ends the
    // process. MSG_NOSIGNAL makes a peer that has closed show up as an error here instead of a
    // SIGPIPE.
    if (::send(s, text.data(), text.size(), MSG_NOSIGNAL) != ssize_t(text.size())) {
        std::perror("send");
        std::exit(1);
    }
}

// Reads until the reply's body (Content-Length) has come whole; returns the body.
std::string readReply(int s) {
    std::string in;
    char buffer[4096];
    for (;;) {
        // The body length is looked at only once the blank line ending the headers has arrived.
        // Until then the loop keeps reading.
        const size_t head = in.find("\r\n\r\n");
        if (head != std::string::npos) {
            const size_t at = in.find("Content-Length: ");
            // A Content-Length counts only if it appears before the end of the headers; otherwise
            // the body is taken as empty. Example: headers end at offset 100 with "Content-Length:
            // 7", so the loop waits for 111 bytes and returns bytes 104 to 110.
            const size_t length = at < head ? std::stoul(in.substr(at + 16)) : 0;
            if (in.size() >= head + 4 + length)
                return in.substr(head + 4, length);
        }
        const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
        // A closed connection or a receive error gives an empty string. Callers that search it for
        // a word then see no match.
        if (n <= 0)
            return {};
        in.append(buffer, size_t(n));
    }
}

// Content-Length is always sent, with 0 for an empty body, so each request on a connection that
// stays open has a known end.
std::string request(const char* method, const std::string& path, const std::string& body = {}) {
    return std::string(method) + ' ' + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Latencies in milliseconds. calls counts every timed call, failed ones included.
struct Figures {
    double p50 = 0;
    double p99 = 0;
    long calls = 0;
    long failures = 0;
};

// Each of the client threads opens its own connection and times callsEach SepetVer2 calls for the
// same carino. Samples stay in the thread's own vector and are merged under the mutex only after
// its loop, so locking never falls inside a timed call.
Figures basketCalls(int port, int carino, int clients, int callsEach) {
    std::mutex merge;
    std::vector<double> all;
    std::atomic<long> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t) {
        // Capturing by reference holds because every thread is joined before these locals go out
        // of scope.
        threads.emplace_back([&] {
            vk::ServerConnection c;
            c.setHostName(QStringLiteral("127.0.0.1"));
            c.setPort(port);
            c.Open();
            TServerMethods1Client proxy(&c);
            std::vector<double> mine;
            QElapsedTimer timer;
            for (int i = 0; i < callsEach; ++i) {
                timer.start();
                try {
                    proxy.SepetVer2(carino);
                } catch (const std::exception&) {
                    ++failures;
                }
                // A call that threw is still timed and counted among the samples.
                mine.push_back(timer.nsecsElapsed() / 1e6);
            }
            std::lock_guard<std::mutex> lock(merge);
            all.insert(all.end(), mine.begin(), mine.end());
        });
    }
    for (std::thread& t : threads)
        t.join();
    std::sort(all.begin(), all.end());
    Figures f;
    f.calls = long(all.size());
    f.failures = failures;
    if (!all.empty()) {
        f.p50 = all[all.size() / 2];
        // Percentiles are indexes into the sorted samples. With 8 clients x 250 calls = 2000
        // samples, p50 is index 1000 and p99 is index 1980.
        f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return f;
}

void print(const char* what, const Figures& f) {
    std::printf("%-32s p50 %7.2f ms  p99 %7.2f ms  (%ld calls, %ld failed)\n", what, f.p50, f.p99,
                f.calls, f.failures);
}

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform so the benchmark runs without a display, unless the
    // variable is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The tunnel count comes from the first argument; atoi yields 0 for text that is not a number.
    const int tunnels = argc > 1 ? std::atoi(argv[1]) : 1000;

    QTemporaryDir dir;
    vk::server::SqliteStore store(dir.filePath(QStringLiteral("bench.db")));
    store.migrate();
    vk::server::DemoSeedOptions seed;
    seed.articles = 3000;
    seed.today = QDate(2026, 12, 1);
    vk::server::seedDemo(store, seed);
    // Picks the carino with the most sepet rows, so every SepetVer2 call returns the largest
    // seeded basket.
    const int carino =
        vk::server::Sql(store, QStringLiteral("SELECT carino FROM sepet GROUP BY carino "
                                              "ORDER BY COUNT(*) DESC LIMIT 1"))
            .exec()
            .scalar(0)
            .toInt();

    vk::server::ServerOptions o;
    o.port = 0;
    o.webPort = -1;
    o.requestLog = false;
    vk::server::AppServer server(store, o);
    server.start();
    // The port actually listened on is read back after start(); both the RPC clients and the raw
    // sockets use it.
    const int port = server.port();

    constexpr int kClients = 8;
    constexpr int kCallsEach = 250;
    // A short warm-up whose figures are thrown away, so first-call costs do not land in the
    // "without" run.
    basketCalls(port, carino, kClients, 20); // warm up
    const Figures without = basketCalls(port, carino, kClients, kCallsEach);
    // Measured after the "without" run, so both memory readings include what the client threads
    // left behind.
    const long rssBefore = residentKb();

    std::vector<int> sockets;
    sockets.reserve(size_t(tunnels));
    QElapsedTimer timer;
    timer.start();
    // Each tunnel first GETs its channel with a unique id and must get a reply containing
    // "created", or the benchmark stops. It then POSTs on the same socket without reading the
    // answer; that pending reply is what the broadcast later completes.
    for (int i = 0; i < tunnels; ++i) {
        const int s = connectTo(port);
        const std::string id = "PelmarisId-bench" + std::to_string(i);
        sendText(s, request("GET", "/datasnap/rest/DSAdmin/ConsumeClientChannel/Pelmaris/" + id +
                                       "/Pelmaris/Pelmaris/t//"));
        if (readReply(s).find("created") == std::string::npos) {
            std::fprintf(stderr, "tunnel %d not created\n", i);
            return 1;
        }
        sendText(s, request("POST",
                            "/datasnap/rest/DSAdmin/ConsumeClientChannel//" + id + "///t/false/"));
        sockets.push_back(s);
    }
    // Waits for the server to report every tunnel as waiting, so the memory reading and the second
    // run see all of them. There is no timeout here.
    while (server.tunnels().waiting() < size_t(tunnels))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::printf("%d tunnels registered and waiting in %.0f ms\n", tunnels,
                timer.nsecsElapsed() / 1e6);
    // Taken before the "with" run starts its client threads.
    const long rssWith = residentKb();
    const Figures with = basketCalls(port, carino, kClients, kCallsEach);

    std::printf("SepetVer2, %d clients, carino %d\n", kClients, carino);
    print("  without tunnels", without);
    print("  with tunnels waiting", with);
    std::printf("resident memory: %ld KB before, %ld KB with %d tunnels (%.1f KB a tunnel)\n",
                rssBefore, rssWith, tunnels, double(rssWith - rssBefore) / tunnels);

    // A broadcast, as velkor-appserver notify sends it, and every tunnel's answer.
    timer.start();
    // The timer started before this connection, so the figure covers connecting, sending the
    // broadcast and its own reply.
    const int notifier = connectTo(port);
    sendText(notifier, request("POST", "/datasnap/rest/DSAdmin/%22BroadcastToChannel%22/Pelmaris/",
                               "\"bench\""));
    readReply(notifier);
    ::close(notifier);
    std::vector<pollfd> waiting;
    for (const int s : sockets)
        waiting.push_back({s, POLLIN, 0});
    int answered = 0;
    int broadcasts = 0;
    while (answered < tunnels) {
        // If no socket becomes readable for 10 seconds, or poll fails, the loop ends and answered
        // reports fewer than the tunnel count.
        if (::poll(waiting.data(), waiting.size(), 10000) <= 0)
            break;
        for (pollfd& p : waiting) {
            // Any revents counts, so a hangup or error also ends that tunnel. readReply then
            // returns an empty string, and only replies containing "broadcast" add to broadcasts.
            if (p.fd >= 0 && p.revents) {
                broadcasts += readReply(p.fd).find("broadcast") != std::string::npos;
                ++answered;
                // poll skips negative descriptors. -fd - 1 keeps even descriptor 0 negative (0
                // becomes -1, 7 becomes -8).
                p.fd = -p.fd - 1; // answered: no longer watched
            }
        }
    }
    std::printf("broadcast to the last of %d tunnels answered: %.1f ms (%d carried it)\n", answered,
                timer.nsecsElapsed() / 1e6, broadcasts);
    // The tunnel sockets are closed before the server stops.
    for (const int s : sockets)
        ::close(s);
    server.stop();
    return 0;
}
