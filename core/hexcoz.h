#pragma once

// Pictures that the server sends as hexadecimal text.

#include <QByteArray>
#include <QString>

// The text read two characters at a time from the start, each pair a hexadecimal byte (upper or
// lower case digits); a text of odd length ends with a one-digit final value. A pair that is not
// hexadecimal raises vk::ProtocolError naming where it stands.
QByteArray HexCoz(const QString& text);
