#pragma once

// The connection to the application server: its settings, and a link that Open establishes and
// Close drops. Calls between the two reuse the link. Not thread-safe: each task has its own
// connection (Clone copies the settings, never the link).
//
// The server's session travels in a "Pragma: dssession=<id>" header. The last id a server gave is
// kept per connection settings and sent back with every later call; a connection and its clones
// share the ids, from any thread.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace vk {

struct HttpReply {
    int status = 0;
    QByteArray reason; // of the status line
    QByteArray body;
};

// The session id of a "Pragma" header value ("dssession=<id>,dssessionexpires=<ms>"), or empty
// when it names none or one that cannot be sent back as it stands.
QByteArray sessionIdOfPragma(const QByteArray& pragma);

class SessionIds;

class ServerConnection {
public:
    static constexpr int kDefaultPort = 9090;
    static constexpr int kDefaultConnectTimeoutMs = 5000;
    static constexpr int kDefaultCallTimeoutMs = 60000;

    ServerConnection();
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    QString connectionName() const { return m_connectionName; }
    QString driverName() const { return m_driverName; }
    bool loginPrompt() const { return false; }

    // "HostName", "Port", "CommunicationProtocol", "DatasnapContext", "Filters", "DSProxyPort".
    QString param(const QString& key) const { return m_params.value(key); }
    void setParam(const QString& key, const QString& value) { m_params.insert(key, value); }
    const QMap<QString, QString>& params() const { return m_params; }

    QString hostName() const { return param(QStringLiteral("HostName")); }
    void setHostName(const QString& host) { setParam(QStringLiteral("HostName"), host); }
    int port() const;
    void setPort(int port) { setParam(QStringLiteral("Port"), QString::number(port)); }

    // Time to establish the link, and the longest a whole call may take.
    int connectTimeoutMs() const { return m_connectTimeoutMs; }
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
    int callTimeoutMs() const { return m_callTimeoutMs; }
    void setCallTimeoutMs(int ms) { m_callTimeoutMs = ms; }

    // Establishes the link; raises ConnectionError when the server cannot be reached.
    void Open();
    void Close();
    bool Connected() const;

    // A new connection with the same settings and no link.
    std::unique_ptr<ServerConnection> Clone() const;

    // The REST path of a server method: "/datasnap/rest/<class>/%22<method>%22".
    QByteArray methodPath(const char* serverClass, const char* method) const;

    // Sends one POST over the open link and returns the status and body. A link that cannot
    // carry the request or breaks before the whole reply arrived raises ConnectionError. When the
    // server no longer knows the session sent with it, the call is made once more without one.
    HttpReply post(const QByteArray& path, const QByteArray& body);
    // The same as a GET without a body.
    HttpReply get(const QByteArray& path);

    // From any thread: the call in progress fails at once with ConnectionError, and so does
    // every later Open and call of this connection.
    void interrupt();

    // The session id sent with the next call; empty before a server gave one.
    QByteArray sessionId() const;

private:
    struct Link;

    QString sessionKey() const;
    // One request, with the session id when there is one; keeps the id the reply names.
    HttpReply request(const char* method, const QByteArray& path, const QByteArray& body);
    HttpReply send(const char* method, const QByteArray& path, const QByteArray& body,
                   const QString& sessionKey, const QByteArray& session);
    void dropLink();

    QString m_connectionName = QStringLiteral("DataSnapCONNECTION");
    QString m_driverName = QStringLiteral("DataSnap");
    QMap<QString, QString> m_params;
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    int m_callTimeoutMs = kDefaultCallTimeoutMs;
    std::unique_ptr<Link> m_link;
    std::mutex m_linkMutex; // m_link's replacement against interrupt()
    std::atomic<bool> m_interrupted{false};
    std::shared_ptr<SessionIds> m_sessions;
};

} // namespace vk
