#pragma once

// A card payment's receipt saved where the dealer keeps his documents: "sanalposodeme" + the
// payment's number + ".pdf". Only bytes that arrived whole are written, and written atomically:
// the file is either the new receipt or what it was before, never a torn one.

#include <QString>

namespace vk {
class ByteStream;
}

// The receipt's file in the folder; for payment 57, <folder>/sanalposodeme57.pdf.
QString receiptFilePath(const QString& folder, int sirano);

struct ReceiptSave {
    QString path;  // the file this call wrote; empty when it wrote none
    QString error; // what went wrong, for the user; empty when the file was written
    bool written() const { return !path.isEmpty(); }
};

// Reads the stream as the receipt's bytes (1024-byte blocks, as every stream is read) and, when
// exactly the announced size arrived, writes them to the receipt's file. An announced size of
// 0, bytes missing or a folder that cannot be written write nothing and say why.
ReceiptSave saveReceipt(const QString& folder, int sirano, vk::ByteStream* stream,
                        qint64 announcedSize);
