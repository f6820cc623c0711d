#pragma once

// Notifying the running server's clients from the command line. The serve command records the
// address of its method port in the settings (metot_adresi); a command that changes what the
// clients show asks that server to broadcast on the clients' channel. The server takes a
// broadcast from its own machine only.

#include <QJsonValue>
#include <QString>

namespace vk::server {

class Store;

inline const QString kServerAddressSetting = QStringLiteral("metot_adresi");

struct ServerAddress {
    QString host;
    int port = 0;
};

// The address the serve command listening on bind:port records (a wildcard bind is reached on
// the machine's own address).
void recordServerAddress(Store& store, const QString& bind, int port);

// The server to notify: "HOST:PORT" given on the command line, or else the recorded one. Raises
// vk::Error when neither is known or the text is not an address.
ServerAddress serverToNotify(Store& store, const QString& given);

// Sends the message to every client listening on the channel; raises vk::Error, saying why,
// when the server cannot be reached or refuses.
void notifyClients(const ServerAddress& server, const QJsonValue& message);

// After a change: notifies the clients and tells what came of it in one line (a change stays
// saved when no server runs).
QString notifyAfterChange(Store& store, const QString& given);

} // namespace vk::server
