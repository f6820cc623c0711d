/*
 * Provides the client's common helpers. These are per-user folders under Qt's standard locations,
 * created on demand, and a percent-encoder for URLs. They also include the picture address prefix
 * built from the compiled-in server host and a search for a browser executable in fixed paths,
 * then on PATH. The embedded browser engine's major version is kept in one atomic:
 * setEmbeddedBrowserVersion writes it and GetIEMajorVersion reads it back, 0 until written.
 */
#include "common/utils.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#ifndef VK_DEFAULT_SERVER_HOST
// The build can supply its own host through this macro; otherwise the loopback address is used.
#define VK_DEFAULT_SERVER_HOST "127.0.0.1"
#endif

namespace {

// Being atomic, it can be written and read from different threads without a data race.
std::atomic<int> g_embeddedBrowserVersion{0};

// An empty base falls back to the home folder, and an empty sub uses base itself. mkpath's result
// is not checked, so the path is returned either way.
QString ensureFolder(QString base, const QString& sub) {
    if (base.isEmpty())
        base = QDir::homePath();
    const QString path = sub.isEmpty() ? base : QDir(base).filePath(sub);
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

} // namespace

namespace vk {

void setEmbeddedBrowserVersion(int majorVersion) {
    g_embeddedBrowserVersion = majorVersion;
}

} // namespace vk

// Built during static initialisation. DefaultServerHost only returns a literal, so it depends on
// no other global being ready.
QString PictureUrlPrefix =
    QStringLiteral("http://") + DefaultServerHost() + QStringLiteral("/resimgoster.ashx?id=");

QString DefaultServerHost() {
    return QStringLiteral(VK_DEFAULT_SERVER_HOST);
}

QString GetDataFolder() {
    return ensureFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                        QStringLiteral("velkab2b"));
}

QString GetLocalDataFolder() {
    return ensureFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                        QStringLiteral("velkab2b"));
}

QString GetDocumentsFolder() {
    return ensureFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), {});
}

QString UrlEncode(const QString& url) {
    static const char hex[] = "0123456789ABCDEF";
    auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    auto literal = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
    };
    const QByteArray in = url.toUtf8();
    QByteArray out;
    out.reserve(in.size() * 3 / 2);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // A NUL byte is always escaped: strchr would match the set's own terminator and otherwise
        // let it through as literal.
        if (c != '\0' && literal(c)) {
            out.append(c);
        } else if (c == '%' && i + 2 < in.size() && isHex(in[i + 1]) && isHex(in[i + 2])) {
            out.append(c); // an escape that is already there stays as it is
        } else {
            // Any other byte becomes %XY from its high and low nibble, including each byte of a
            // multi-byte UTF-8 character. A space gives %20, and "ç" (C3 A7) gives %C3%A7.
            const auto u = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[u >> 4]);
            out.append(hex[u & 0xF]);
        }
    }
    // The output holds only ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(out);
}

int GetIEMajorVersion() {
    return g_embeddedBrowserVersion;
}

// The fixed install paths are tried first and must be executable. After that, the names are looked
// up on PATH. An empty string means none was found.
QString FindChromePath() {
    static const char* const kPaths[] = {
        "/usr/bin/chromium",      "/usr/bin/chromium-browser", "/usr/bin/google-chrome-stable",
        "/usr/bin/google-chrome", "/opt/google/chrome/chrome", "/snap/bin/chromium",
    };
    for (const char* p : kPaths) {
        const QFileInfo fi(QString::fromLatin1(p));
        if (fi.exists() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    for (const char* name :
         {"chromium", "google-chrome", "chromium-browser", "google-chrome-stable"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}
