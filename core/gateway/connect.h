#pragma once

// Opening the connection before a call: up to 11 attempts 500 ms apart, each bounded so that
// the whole wait stays under 20 s, and the message shown when the server cannot be reached.

#include <QString>

#include <functional>

namespace vk {
class ServerConnection;

// The text shown when the server cannot be reached.
inline const QString kConnectionFailedMessage =
    QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// The pause EnsureConnected makes after a failed attempt (QThread::msleep unless replaced).
// Returns the previous function; an empty function restores the default.
std::function<void(int ms)> setRetryWait(std::function<void(int ms)> wait);
} // namespace vk

// Opens the connection with up to 11 attempts, pausing 500 ms after every failure; with
// showMessage 1 a final failure is reported to the user. Returns whether it is open.
bool EnsureConnected(vk::ServerConnection& connection, int showMessage);
