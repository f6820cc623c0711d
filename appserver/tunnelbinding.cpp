/*
 * Serves the callback-tunnel calls that arrive under a fixed path prefix. handleTunnelCall takes
 * the method name and positional arguments from the path segments after the prefix, then opens,
 * polls, closes or broadcasts through CallbackTunnels. Every answer is wrapped as
 * {"result":[value]}. Failures, including a vk::Error thrown by the tunnels, become a RestOutcome
 * with a status and an encoded error. Broadcasts are accepted only from a loopback peer.
 */
#include "tunnelbinding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>

namespace vk::server {

namespace {

const QByteArray kTunnelPrefix = "/datasnap/rest/DSAdmin/";

// Each segment is percent-decoded, then read as UTF-8; an index past the end gives a null QString,
// which counts as empty.
QString segmentText(const QList<QByteArray>& segments, qsizetype i) {
    return i < segments.size() ? QString::fromUtf8(QByteArray::fromPercentEncoding(segments[i]))
                               : QString();
}

// A value of true gives {"result":[true]}.
QByteArray resultOf(const QJsonValue& value) {
    return QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{value}}})
        .toJson(QJsonDocument::Compact);
}

// The message a broadcast carries: the body's JSON value ({"_parameters":[v]} gives v), or the
// body as a text when it is not JSON.
QJsonValue messageOf(const std::string& body) {
    // Wrapping the body in brackets lets a bare scalar such as 42 parse, since the document must
    // be an array or object. The size check rejects a body like 1,2. A body of
    // {"_parameters":["x"]} gives "x", and hello gives the text hello.
    const QByteArray text = QByteArray::fromStdString(body).trimmed();
    if (text.isEmpty())
        return QJsonValue(QString());
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson("[" + text + "]", &e);
    if (e.error != QJsonParseError::NoError || d.array().size() != 1)
        return QJsonValue(QString::fromUtf8(text));
    const QJsonValue v = d.array().at(0);
    const QJsonValue params = v.toObject().value(QLatin1StringView("_parameters"));
    if (params.isArray() && !params.toArray().isEmpty())
        return params.toArray().at(0);
    return v;
}

} // namespace

bool isTunnelRequest(const std::string& target) {
    return QByteArray::fromStdString(target).startsWith(kTunnelPrefix);
}

bool isLoopbackAddress(const QString& address) {
    QString a = address;
    if (a.startsWith(QLatin1StringView("::ffff:"), Qt::CaseInsensitive))
        a = a.mid(7);
    return a == u"::1" || a.startsWith(QLatin1StringView("127."));
}

RestOutcome handleTunnelCall(CallbackTunnels& tunnels, const std::string& httpMethod,
                             const std::string& target, const std::string& body,
                             const QString& peer) {
    RestOutcome out;
    QByteArray path = QByteArray::fromStdString(target);
    if (const qsizetype q = path.indexOf('?'); q >= 0)
        path.truncate(q);
    // A prefix followed by ConsumeClientChannel/ch/mgr/cb/a,ch splits into the name, ch, mgr, cb
    // and a,ch.
    const QList<QByteArray> segments = path.mid(kTunnelPrefix.size()).split('/');
    QString name = segmentText(segments, 0);
    // Strips matching quotes, so "CloseClientChannel" in quotes becomes CloseClientChannel.
    if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') &&
        name.back() == name.front())
        name = name.mid(1, name.size() - 2);
    out.method = QStringLiteral("DSAdmin.") + name;
    // Fills out and returns a copy of it, so each failure path ends with a single return.
    auto fail = [&out](int status, const QString& why) {
        out.status = status;
        out.error = why;
        out.body = encodeError(why);
        return out;
    };
    try {
        if (name == u"ConsumeClientChannel" || name == u"ConsumeClientChannelTimeout") {
            const QString channel = segmentText(segments, 1);
            const QString managerId = segmentText(segments, 2);
            if (managerId.isEmpty())
                return fail(500, QStringLiteral("Bildirim kanalının istemci kimliği verilmemiş"));
            std::chrono::milliseconds wait{0};
            if (name == u"ConsumeClientChannelTimeout")
                wait = std::chrono::seconds(qMax(0, segmentText(segments, 6).toInt()));
            // A named channel opens a tunnel, its other channels coming from segment 4 without the
            // channel itself. Without one, the manager's queue is polled for up to wait.
            if (!channel.isEmpty()) {
                QStringList channels = segmentText(segments, 4).split(u',', Qt::SkipEmptyParts);
                channels.removeAll(channel);
                tunnels.open(managerId, channel, segmentText(segments, 3), channels);
                out.body = resultOf(QJsonObject{{QStringLiteral("created"), true}});
            } else {
                out.body = resultOf(tunnels.poll(managerId, wait));
            }
        } else if (name == u"CloseClientChannel") {
            out.body = resultOf(tunnels.close(segmentText(segments, 1)));
        } else if (name == u"BroadcastToChannel") {
            if (!isLoopbackAddress(peer))
                return fail(403, QStringLiteral("Bildirim yalnızca sunucunun kendi makinesinden "
                                                "gönderilebilir"));
            const QString channel = segmentText(segments, 1);
            if (channel.isEmpty())
                return fail(500, QStringLiteral("Bildirim kanalı verilmemiş"));
            tunnels.broadcast(channel, messageOf(body));
            out.body = resultOf(true);
        } else {
            return fail(500, QStringLiteral("Bilinmeyen sunucu metodu: DSAdmin.%1").arg(name));
        }
    } catch (const vk::Error& e) {
        return fail(500, e.text());
    }
    // PUT answers 201 and any other method 200.
    out.status = httpMethod == "PUT" ? 201 : 200;
    return out;
}

} // namespace vk::server
