#pragma once

// The callback channel: the server's notifications to every running client. A thread of the
// channel keeps a tunnel open on the server (register, then poll after poll, each answered with
// a message or a time-out) and hands each message to the callback, whose Execute queues it for
// the UI thread and answers true. A lost link is opened again after a pause that starts at half
// a second and doubles up to 30 s; a time-out of the tunnel registers again at once. Each channel
// has a manager id of its own, so two clients never share a tunnel. Every request carries the
// session of the connection settings it was made from.

#include "core/gateway/connection.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vk {

// The named callback of the channel. Execute runs on the channel's thread: it hands the value on
// (without waiting for what is done with it) and answers true.
class TGeriBildirim {
public:
    TGeriBildirim(QString name, std::function<void(const QJsonValue&)> geriBildirimAlQue);
    const QString& name() const { return m_name; }
    QJsonValue Execute(const QJsonValue& arg);

private:
    QString m_name;
    std::function<void(const QJsonValue&)> m_queue;
};

class CallbackChannel : public QObject {
    Q_OBJECT
public:
    static inline const QString kChannelName = QStringLiteral("Pelmaris");

    // The channel uses the connection's settings and sessions; start() begins listening.
    explicit CallbackChannel(const ServerConnection& connection, QObject* parent = nullptr);
    // Stops listening: the poll in progress is cut off and the thread ends.
    ~CallbackChannel() override;

    void start();
    // The pauses after a lost link (tests shorten them).
    void setBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    QString managerId() const { return m_managerId; }

signals:
    // Every message of the server, on the thread of the channel object.
    void notification(const QJsonValue& value);
    // The tunnel has been (re)registered.
    void registered();

private:
    void run();
    // One life of a tunnel: register, then poll until it times out or the link is lost. True
    // when the server closed the channel for good.
    bool listen(ServerConnection& link);
    bool stopping() const;
    // Waits the time unless the channel stops first.
    void pause(std::chrono::milliseconds time);

    std::unique_ptr<ServerConnection> m_settings;
    const QString m_managerId;
    const QString m_token;
    TGeriBildirim m_callback;
    std::chrono::milliseconds m_firstBackoff{500};
    std::chrono::milliseconds m_longestBackoff{30000};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    ServerConnection* m_current = nullptr; // the link in use, to cut off when stopping
    std::thread m_thread;
};

} // namespace vk
