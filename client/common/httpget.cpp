/*
 * Fetches the body of an http or https address through cpp-httplib and returns it, or no value
 * with the reason written to the optional error string. QUrl checks and splits the address, a
 * client is built from scheme, host and port, and the body streams into a buffer that stops once
 * it would pass maxBytes. Only a 200 reply counts as success.
 */
#include "common/httpget.h"

#include <QUrl>

#include <httplib.h>

namespace vk {

std::optional<QByteArray> httpGet(const QString& url, int timeoutMs, QString* error,
                                  qint64 maxBytes) {
    // Every failure path, including a thrown exception, goes through this lambda, so error is left
    // untouched on success.
    auto fail = [error](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QUrl u(url, QUrl::TolerantMode);
    if (!u.isValid() || u.host().isEmpty() || (u.scheme() != u"http" && u.scheme() != u"https"))
        return fail(QStringLiteral("Adres geçersiz: %1").arg(url));
    // With no port in the address, 443 is used for https and 80 for http.
    const int port = u.port(u.scheme() == u"https" ? 443 : 80);
    QString host = u.host();
    // QUrl returns an IPv6 host without brackets. They are put back so that the scheme-host-port
    // string given to the client can be parsed.
    if (host.contains(u':'))
        host = u'[' + host + u']';
    try {
        httplib::Client client(
            (u.scheme() + QStringLiteral("://") + host + u':' + QString::number(port))
                .toStdString());
        const auto timeout = std::chrono::milliseconds(timeoutMs);
        client.set_connection_timeout(timeout);
        client.set_read_timeout(timeout);
        client.set_follow_location(true);
        QString path = u.path(QUrl::FullyEncoded);
        if (path.isEmpty())
            path = QStringLiteral("/");
        if (u.hasQuery())
            path += u'?' + u.query(QUrl::FullyEncoded);
        QByteArray body;
        bool tooLarge = false;
        // Returning false from the receiver stops the download. The flag tells this cut apart from
        // a network error, which is why it is tested before r.
        const httplib::Result r = client.Get(path.toStdString(), [&](const char* data, size_t n) {
            if (body.size() + qint64(n) > maxBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, qsizetype(n));
            return true;
        });
        if (tooLarge)
            return fail(QStringLiteral("Yanıt çok büyük"));
        if (!r)
            return fail(QString::fromStdString(httplib::to_string(r.error())));
        if (r->status != 200)
            return fail(QStringLiteral("HTTP %1").arg(r->status));
        return body;
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace vk
