/*
 * Runs the client end of the server's notification tunnel on a worker thread. run() loops: it
 * clones a link from the stored settings, publishes it as m_current under the mutex so the
 * destructor can interrupt it, and calls listen(). listen() registers, then polls, passing each
 * message to TGeriBildirim, which posts it back as the notification signal. An Error counts as a
 * lost link and adds a growing pause, a time-out registers again at once, and a close ends the
 * thread. m_stop and m_current are shared with the destructor under m_mutex, and m_wake wakes the
 * pause.
 */
#include "core/callbackchannel.h"

#include "core/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>

namespace vk {

namespace {

using Clock = std::chrono::steady_clock;

// A time-out that comes sooner than this after the poll went out is a server that cannot hold
// polls (it is stopping, or it lost the tunnel at once): treated as a lost link, not a loop.
constexpr std::chrono::milliseconds kShortestHold{1000};

QString randomId() {
    // The 64-bit random value is written in hex and padded to 16 digits, so 0xabc becomes
    // "0000000000000abc".
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
}

QByteArray segment(const QString& text) {
    // Percent-encoding keeps a '/' inside a name from splitting the request path.
    return QUrl::toPercentEncoding(text);
}

// The one answer object of a tunnel reply ({"result":[{...}]}).
QJsonObject answerOf(const HttpReply& reply) {
    QJsonParseError e;
    const QJsonObject top = QJsonDocument::fromJson(reply.body, &e).object();
    // The status is checked before the parse result, so a non-JSON error page still yields the
    // HTTP status message.
    if (reply.status != 200) {
        const QString why = top.value(QLatin1StringView("error")).toString();
        throw ServerError(
            why.isEmpty() ? QStringLiteral("Bildirim kanalı açılamadı (HTTP %1)").arg(reply.status)
                          : why);
    }
    const QJsonArray result = top.value(QLatin1StringView("result")).toArray();
    // A reply counts only when it parsed and its result holds exactly one object.
    if (e.error != QJsonParseError::NoError || result.size() != 1 || !result.at(0).isObject())
        throw ProtocolError(QStringLiteral("Bildirim kanalının yanıtı geçersiz"));
    return result.at(0).toObject();
}

} // namespace

TGeriBildirim::TGeriBildirim(QString name, std::function<void(const QJsonValue&)> queue)
    : m_name(std::move(name)), m_queue(std::move(queue)) {}

QJsonValue TGeriBildirim::Execute(const QJsonValue& arg) {
    m_queue(arg);
    return QJsonValue(true);
}

CallbackChannel::CallbackChannel(const ServerConnection& connection, QObject* parent)
    : QObject(parent), m_settings(connection.Clone()),
      m_managerId(QStringLiteral("PelmarisId-") + randomId()), m_token(randomId()),
      m_callback(kChannelName, [this](const QJsonValue& value) {
          // GeriBildirimAlQue: handed to the object's thread; dropped if the object is gone.
          QMetaObject::invokeMethod(
              this, [this, value] { emit notification(value); }, Qt::QueuedConnection);
      }) {}

CallbackChannel::~CallbackChannel() {
    {
        // m_stop is set and the link cut off under the same lock that run() uses to publish a
        // link, so no new link can slip in unseen.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        if (m_current)
            m_current->interrupt();
    }
    // Wakes a pause() in progress so join does not wait out the backoff.
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CallbackChannel::setBackoff(std::chrono::milliseconds first,
                                 std::chrono::milliseconds longest) {
    m_firstBackoff = first;
    m_longestBackoff = longest;
}

void CallbackChannel::start() {
    // A second start() does nothing while the thread exists.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

bool CallbackChannel::stopping() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

void CallbackChannel::pause(std::chrono::milliseconds time) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_for(lock, time, [this] { return m_stop; });
}

void CallbackChannel::run() {
    // With the defaults, the pauses run 500, 1000, 2000, 4000, 8000 and 16000 ms, then stay at
    // 30000.
    std::chrono::milliseconds backoff = m_firstBackoff;
    while (!stopping()) {
        std::unique_ptr<ServerConnection> link = m_settings->Clone();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // m_stop is tested again under the lock, because the destructor may have set it after
            // stopping() returned.
            if (m_stop)
                return;
            m_current = link.get();
        }
        bool closed = false;
        bool lost = false;
        try {
            closed = listen(*link);
            // Any tunnel that ended without an error resets the backoff.
            backoff = m_firstBackoff;
        } catch (const Error&) {
            lost = true;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_current = nullptr;
        }
        if (closed)
            return;
        // A time-out, being neither closed nor lost, loops back without a pause.
        if (lost) {
            pause(backoff);
            backoff = std::min(backoff * 2, m_longestBackoff);
        }
    }
}

bool CallbackChannel::listen(ServerConnection& link) {
    link.Open();
    const QByteArray consume = link.methodPath("DSAdmin", "ConsumeClientChannel");
    const QByteArray channel = segment(kChannelName);
    const QByteArray id = segment(m_managerId);
    const QByteArray token = segment(m_token);
    const QJsonObject created =
        answerOf(link.get(consume + '/' + channel + '/' + id + '/' + segment(m_callback.name()) +
                          '/' + channel + '/' + token + "//"));
    if (!created.value(QLatin1StringView("created")).toBool())
        throw ProtocolError(QStringLiteral("Bildirim kanalı kaydedilemedi"));
    QMetaObject::invokeMethod(
        this, [this] { emit registered(); }, Qt::QueuedConnection);

    // The first poll answers "false"; each later poll carries the result of Execute on the
    // previous message.
    QByteArray answer = "false";
    for (;;) {
        const Clock::time_point sent = Clock::now();
        const QJsonObject m =
            answerOf(link.post(consume + "//" + id + "///" + token + '/' + answer + '/', {}));
        QJsonValue value;
        if (m.contains(QLatin1StringView("broadcast"))) {
            // A broadcast's value is element 0 of its array, and an invoke's is element 1.
            value = m.value(QLatin1StringView("broadcast")).toArray().at(0);
        } else if (m.contains(QLatin1StringView("invoke"))) {
            value = m.value(QLatin1StringView("invoke")).toArray().at(1);
        } else if (m.contains(QLatin1StringView("timeout"))) {
            // Thrown as a ConnectionError, a too-quick time-out takes the lost-link path and its
            // backoff instead of re-registering in a tight loop.
            if (Clock::now() - sent < kShortestHold)
                throw ConnectionError(QStringLiteral("Bildirim kanalı sunucuda tutulamadı"));
            return false; // register again
        } else if (m.contains(QLatin1StringView("close"))) {
            return true;
        } else {
            throw ProtocolError(QStringLiteral("Bildirim kanalının yanıtı geçersiz"));
        }
        answer = m_callback.Execute(value).toBool() ? "true" : "false";
    }
}

} // namespace vk
