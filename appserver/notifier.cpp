/*
 * Lets the admin commands reach a running server. serve records its address in the ayar table, and
 * later commands find it again, from --server or from that setting, and post a message that the
 * server broadcasts to its clients. recordServerAddress and parseAddress share a HOST:PORT form
 * with IPv6 hosts in brackets. notifyAfterChange turns any failure into a message, so a change
 * already saved stays saved.
 */
#include "notifier.h"

#include "admin.h"
#include "store/store.h"

#include "core/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

namespace vk::server {

namespace {

// One ten-second bound covers connecting, reading and writing, so a stuck server fails the command
// instead of hanging it.
constexpr std::chrono::seconds kNotifyTimeout{10};

// Splits at the last colon so an IPv6 host keeps its own colons: "[::1]:9090" gives host ::1 and
// port 9090. Text with no colon, one starting with a colon, or a port outside 1..65535 throws.
ServerAddress parseAddress(const QString& text) {
    const qsizetype colon = text.lastIndexOf(u':');
    bool ok = false;
    const int port = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
    QString host = colon > 0 ? text.left(colon).trimmed() : QString();
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    if (!ok || port <= 0 || port > 65535 || host.isEmpty())
        throw vk::Error(QStringLiteral("Sunucu adresi HOST:KAPI biçiminde olmalı: %1").arg(text));
    return {host, port};
}

} // namespace

// A wildcard bind is stored as the loopback of its family, and an IPv6 host gets brackets for
// parseAddress: bind :: with port 9090 is stored as "[::1]:9090".
void recordServerAddress(Store& store, const QString& bind, int port) {
    QString host = bind;
    if (host.isEmpty() || host == u"0.0.0.0")
        host = QStringLiteral("127.0.0.1");
    else if (host == u"::")
        host = QStringLiteral("::1");
    if (host.contains(u':'))
        host = u'[' + host + u']';
    setSetting(store, kServerAddressSetting, host + u':' + QString::number(port));
}

// A --server value wins over the recorded address; with neither, the error asks for --server.
ServerAddress serverToNotify(Store& store, const QString& given) {
    if (!given.isEmpty())
        return parseAddress(given);
    Sql q(store, QStringLiteral("SELECT deger FROM ayar WHERE anahtar = ?"),
          {kServerAddressSetting});
    const QString recorded = q.exec().scalar().toString();
    if (recorded.isEmpty())
        throw vk::Error(
            QStringLiteral("Çalışan sunucunun adresi bilinmiyor: sunucu bu "
                           "veritabanıyla hiç başlatılmamış; --server HOST:KAPI verin"));
    return parseAddress(recorded);
}

void notifyClients(const ServerAddress& server, const QJsonValue& message) {
    httplib::Client client(server.host.toStdString(), server.port);
    client.set_connection_timeout(kNotifyTimeout);
    client.set_read_timeout(kNotifyTimeout);
    client.set_write_timeout(kNotifyTimeout);
    // QJsonDocument writes only arrays and objects, so the value goes in a one-element array: an
    // empty string ends up sent as "" with its quotes.
    const QByteArray body = QJsonDocument(QJsonArray{message}).toJson(QJsonDocument::Compact);
    // The message alone: the array's brackets off.
    const std::string text = body.mid(1, body.size() - 2).toStdString();
    const QString where = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    const auto reply = client.Post("/datasnap/rest/DSAdmin/%22BroadcastToChannel%22/Pelmaris/",
                                   text, "text/plain;charset=UTF-8");
    if (!reply) {
        const httplib::Error e = reply.error();
        const QString why = e == httplib::Error::Connection
                                ? QStringLiteral("bağlantı kurulamadı, sunucu çalışıyor mu?")
                            : e == httplib::Error::ConnectionTimeout || e == httplib::Error::Read
                                ? QStringLiteral("sunucu zamanında yanıt vermedi")
                                : QString::fromStdString(httplib::to_string(e));
        throw vk::Error(QStringLiteral("Sunucuya ulaşılamadı (%1): %2").arg(where, why));
    }
    // Any status other than 200 is a refusal; an "error" field in a JSON body is appended to the
    // message.
    if (reply->status != 200) {
        const QString why = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body))
                                .object()
                                .value(QLatin1StringView("error"))
                                .toString();
        throw vk::Error(QStringLiteral("Sunucu bildirimi reddetti (%1, HTTP %2)%3")
                            .arg(where)
                            .arg(reply->status)
                            .arg(why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
}

// Always returns a line to print instead of throwing vk::Error, and sends an empty string as the
// message.
QString notifyAfterChange(Store& store, const QString& given) {
    try {
        notifyClients(serverToNotify(store, given), QJsonValue(QString()));
        return QStringLiteral("Çalışan istemcilere bildirildi.");
    } catch (const vk::Error& e) {
        return QStringLiteral("Değişiklik kaydedildi, ancak istemcilere bildirilemedi: %1")
            .arg(e.text());
    }
}

} // namespace vk::server
