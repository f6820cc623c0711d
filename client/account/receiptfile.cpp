/*
 * Builds a payment receipt's file path and saves the receipt's bytes through QSaveFile, returning
 * either the written path or an error text for the user.
 */
#include "account/receiptfile.h"

#include "core/gateway/memtable.h"
#include "core/gateway/results.h"

#include <QDir>
#include <QSaveFile>

QString receiptFilePath(const QString& folder, int sirano) {
    return QDir(folder).filePath(QStringLiteral("sanalposodeme%1.pdf").arg(sirano));
}

ReceiptSave saveReceipt(const QString& folder, int sirano, vk::ByteStream* stream,
                        qint64 announcedSize) {
    // A null stream or a size of zero or less stops here, before anything is read, and no file is
    // touched.
    if (!stream || announcedSize <= 0)
        return {{}, QStringLiteral("Bu ödemenin dekontu sunucudan alınamadı.")};
    const std::optional<QByteArray> bytes = vk::readStreamBytes(stream, announcedSize);
    // An empty result means fewer bytes arrived than were announced. The message gives both the
    // expected count and the stream's size.
    if (!bytes)
        return {{},
                QStringLiteral("Dekont eksik geldi (%1 bayt beklenirken %2 bayt alındı); dosya "
                               "yazılmadı. Lütfen tekrar deneyiniz.")
                    .arg(announcedSize)
                    .arg(stream->size())};
    const QString path = receiptFilePath(folder, sirano);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves any earlier receipt as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return {{},
                QStringLiteral("Dekont kaydedilemedi: \"%1\" klasörüne yazılamıyor (%2).")
                    .arg(QDir::toNativeSeparators(folder), file.errorString())};
    return {path, {}};
}
