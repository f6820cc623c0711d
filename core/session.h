#pragma once

// Who is logged in and how the program reaches the server: the login record (sbilgi) and the
// main connection (bagc) for the whole run, shared by every page and window. A foreground call
// goes through call() or callOnClone(); a background task takes a clone and calls with callOn.
// Choosing another dealer is setCustomer, to which the basket and the lists react.

#include "core/gateway/baglantiu.h"
#include "core/gateway/connect.h"
#include "core/gateway/connection.h"
#include "core/gateway/proxim.h"
#include "core/usertype.h"

#include <QObject>

#include <memory>
#include <utility>

namespace vk {

// What a call does when the server cannot be reached: say nothing, or show the connection
// message ("Bağlantı Kurulamıyor ..."); or open once, without retries, and raise the failure
// to open (vk::ConnectionError) for the general error display.
enum class ConnectFailure { Silent, Report, Raise };

class Session : public QObject {
    Q_OBJECT
public:
    Session();
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The login record and the main connection; only the UI thread touches them.
    TSonucBilgisi& sbilgi() { return m_sbilgi; }
    const TSonucBilgisi& sbilgi() const { return m_sbilgi; }
    ServerConnection& bagc() { return m_bagc; }
    const ServerConnection& bagc() const { return m_bagc; }

    // A fresh copy of the login record for one call: a call consumes the record it is given.
    std::unique_ptr<TSonucBilgisi> recordCopy() const;
    int carino() const { return m_sbilgi.CARINO(); }
    UserType userType() const { return UserType(m_sbilgi.MusteriTipi()); }

    // The dealer every later call acts for (a representative's choice).
    void setCustomer(int carino, const QString& carikod, const QString& cariAdi);

    // A new connection with the main connection's settings, for a background task.
    std::shared_ptr<ServerConnection> clone() const;

    // One call on a connection: EnsureConnected (its message only when failure is Report), a
    // proxy for the call, the connection closed however the call ends. False when the server
    // could not be reached and nothing was called; an error of the call reaches the caller.
    template <class Call>
    static bool callOn(ServerConnection& connection, Call&& call, ConnectFailure failure);

    // The same on the main connection, and on a fresh clone of it, for the UI thread.
    template <class Call> bool call(Call&& c, ConnectFailure failure = ConnectFailure::Report) {
        return callOn(m_bagc, std::forward<Call>(c), failure);
    }
    template <class Call>
    bool callOnClone(Call&& c, ConnectFailure failure = ConnectFailure::Report) const {
        const std::shared_ptr<ServerConnection> connection = clone();
        return callOn(*connection, std::forward<Call>(c), failure);
    }

signals:
    void customerChanged();

private:
    TSonucBilgisi m_sbilgi;
    ServerConnection m_bagc;
};

template <class Call>
bool Session::callOn(ServerConnection& connection, Call&& call, ConnectFailure failure) {
    if (failure == ConnectFailure::Raise) {
        connection.Close();
        try {
            connection.Open();
        } catch (...) {
            connection.Close();
            throw;
        }
    } else if (!EnsureConnected(connection, failure == ConnectFailure::Report ? 1 : 0)) {
        return false;
    }
    struct CloseAfter {
        ServerConnection& c;
        ~CloseAfter() { c.Close(); }
    } close{connection};
    TServerMethods1Client proxy(&connection);
    std::forward<Call>(call)(proxy);
    return true;
}

} // namespace vk
