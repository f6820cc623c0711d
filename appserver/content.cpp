/*
 * Checks pictures and stores them as banners or as listed content in the store. Each stored
 * picture first passes checkedFormat, which detects the format from the bytes, requires it to be
 * one the place or kind allows, requires the file to reach its format's end mark, and decodes it
 * fully; any failure raises vk::Error and nothing is written. A banner place keeps its earlier
 * rows: setting deactivates them and inserts a new active row, and clearing only deactivates.
 * Content rows get the next sort position within their kind and are removed or listed by kind.
 */
#include "content.h"

#include "store/store.h"

#include "core/banner.h"
#include "core/errors.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace vk::server {

namespace {

// 32 << 20 is 32 MiB; readPictureFile refuses larger files.
constexpr qint64 kMostPictureBytes = qint64(32) << 20;

struct PictureRule {
    QList<QByteArray> formats; // as QImageReader names them
    QString expected;          // what the error says was expected
};

// Whether the file runs to its format's end mark: decoders fill in a cut-off picture quietly.
bool reachesItsEnd(const QByteArray& format, const QByteArray& bytes) {
    // Trailing NUL bytes are chopped from a copy before the end mark is checked.
    QByteArray b = bytes;
    while (b.endsWith('\0')) // padding some programs write after the end
        b.chop(1);
    if (format == "jpeg")
        return b.endsWith("\xFF\xD9");
    if (format == "gif")
        return b.endsWith(';');
    // PNG passes when the chunk name IEND appears anywhere in the bytes.
    if (format == "png")
        return b.contains("IEND");
    if (format == "bmp") {
        if (bytes.size() < 6)
            return false;
        const auto* u = reinterpret_cast<const unsigned char*>(bytes.constData());
        // BMP keeps its file size little-endian in bytes 2 to 5; the file passes when at least
        // that many bytes are present, so a declared 1000 with 999 bytes fails.
        const quint32 declared = u[2] | (u[3] << 8) | (u[4] << 16) | (quint32(u[5]) << 24);
        return declared <= quint32(bytes.size());
    }
    // Formats without a known end mark pass this check.
    return true;
}

// The format of a whole, readable picture of one of the rule's formats; raises vk::Error.
QByteArray checkedFormat(const QByteArray& bytes, const PictureRule& rule) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The format comes from the content alone and is lowered to match the rule's names.
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || !rule.formats.contains(format))
        throw vk::Error(QStringLiteral("Dosya %1 değil; kaydedilmedi").arg(rule.expected));
    QImage image;
    // The end check, a full read and the null test must all pass; the read uses the same reader
    // that detected the format.
    if (!reachesItsEnd(format, bytes) || !reader.read(&image) || image.isNull())
        throw vk::Error(QStringLiteral("Dosya bozuk ya da eksik, resim okunamadı; kaydedilmedi"));
    return format;
}

PictureRule bannerRule(BannerPlace place) {
    // Header takes any of four formats, Top only GIF and Bottom only BMP; a place outside these
    // gets an empty rule that refuses every file.
    switch (place) {
    case BannerPlace::Header:
        return {{"gif", "png", "jpeg", "bmp"},
                QStringLiteral("bir GIF, PNG, JPEG ya da BMP resmi")};
    case BannerPlace::Top:
        return {{"gif"}, QStringLiteral("bir GIF resmi")};
    case BannerPlace::Bottom:
        return {{"bmp"}, QStringLiteral("bir BMP (Windows bitmap) resmi")};
    }
    return {};
}

} // namespace

BannerPlace bannerPlaceNamed(const QString& name) {
    // Names match exactly and case-sensitively; anything else raises vk::Error.
    if (name == u"header")
        return BannerPlace::Header;
    if (name == u"top")
        return BannerPlace::Top;
    if (name == u"bottom")
        return BannerPlace::Bottom;
    throw vk::Error(QStringLiteral("Banner yeri header, top ya da bottom olmalı: %1").arg(name));
}

QByteArray readPictureFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw vk::Error(QStringLiteral("Dosya açılamadı: %1 (%2)").arg(path, f.errorString()));
    // The size is checked from the open file before reading, so an oversized file is never loaded.
    if (f.size() > kMostPictureBytes)
        throw vk::Error(QStringLiteral("Dosya %1 MB sınırını aşıyor: %2")
                            .arg(kMostPictureBytes >> 20)
                            .arg(path));
    return f.readAll();
}

void setBanner(Store& store, BannerPlace place, const QByteArray& picture) {
    // The server would refuse to send it, and the client to take it.
    if (picture.size() > vk::kMaxBannerBytes)
        throw vk::Error(QStringLiteral("Banner resmi çok büyük (%1 bayt); en çok %2 bayt olabilir;"
                                       " kaydedilmedi")
                            .arg(picture.size())
                            .arg(vk::kMaxBannerBytes));
    // The size limit is checked before decoding, so an oversized picture is refused without being
    // read.
    const QByteArray format = checkedFormat(picture, bannerRule(place));
    store.write([&] {
        // Earlier rows for the place are kept but deactivated, so only the new row is active
        // there; the place is stored as its enum number.
        Sql(store, QStringLiteral("UPDATE banner SET aktif = 0 WHERE konum = ?"), {int(place)})
            .exec();
        Sql(store,
            QStringLiteral("INSERT INTO banner(konum, bicim, resim, aktif) VALUES (?, ?, ?, 1)"),
            {int(place), QString::fromLatin1(format), picture})
            .exec();
    });
}

bool clearBanner(Store& store, BannerPlace place) {
    bool cleared = false;
    store.write([&] {
        // aktif <> 0 counts only rows that were active, so clearing a place that has none returns
        // false.
        Sql q(store, QStringLiteral("UPDATE banner SET aktif = 0 WHERE konum = ? AND aktif <> 0"),
              {int(place)});
        cleared = q.exec().rowsAffected() > 0;
    });
    return cleared;
}

int addContent(Store& store, ContentKind kind, const QByteArray& picture, const QString& title,
               const QString& link) {
    // Content pictures must be JPEG; the detected format is not stored.
    checkedFormat(picture, {{"jpeg"}, QStringLiteral("bir JPEG resmi")});
    int sirano = 0;
    store.write([&] {
        // sira is one above the highest in the same kind, or 1 for the first row: with sira 1 and
        // 3 present, the new row gets 4.
        Sql(store,
            QStringLiteral("INSERT INTO reklam(tur, baslik, arama, resim, sira, aktif) VALUES "
                           "(?, ?, ?, ?, (SELECT COALESCE(MAX(sira), 0) + 1 FROM reklam"
                           " WHERE tur = ?), 1)"),
            {int(kind), title, link, picture, int(kind)})
            .exec();
        // last_insert_rowid is read inside the same write callback right after the insert, giving
        // the new row's key.
        sirano = Sql(store, QStringLiteral("SELECT last_insert_rowid()")).exec().scalar().toInt();
    });
    return sirano;
}

bool removeContent(Store& store, ContentKind kind, int sirano) {
    bool removed = false;
    store.write([&] {
        // Both sirano and kind must match, so a number from another kind removes nothing.
        Sql q(store, QStringLiteral("DELETE FROM reklam WHERE sirano = ? AND tur = ?"),
              {sirano, int(kind)});
        removed = q.exec().rowsAffected() > 0;
    });
    return removed;
}

void listContent(Store& store, ContentKind kind, QTextStream& out) {
    // Rows are sorted by position, then by number; length(resim) shows the stored picture's size
    // in bytes.
    Sql q(store,
          QStringLiteral("SELECT sirano, sira, aktif, length(resim), baslik, arama FROM reklam"
                         " WHERE tur = ? ORDER BY sira, sirano"),
          {int(kind)});
    q.exec();
    out << "No    Sıra  Aktif  Bayt      Başlık | Bağlantı\n";
    while (q.next()) {
        out << QString::number(q.value(0).toInt()).leftJustified(6)
            << QString::number(q.value(1).toInt()).leftJustified(6)
            << (q.value(2).toInt() ? QStringLiteral("evet   ") : QStringLiteral("hayır  "))
            << QString::number(q.value(3).toLongLong()).leftJustified(10) << q.value(4).toString()
            << " | " << q.value(5).toString() << '\n';
    }
}

} // namespace vk::server
