/*
 * Session's out-of-line members: a fresh login-record copy for each call, the dealer switch that
 * updates the record and then emits customerChanged, and clones of the main connection.
 */
#include "core/session.h"

namespace vk {

Session::Session() = default;
Session::~Session() = default;

std::unique_ptr<TSonucBilgisi> Session::recordCopy() const {
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(m_sbilgi);
    return copy;
}

void Session::setCustomer(int carino, const QString& carikod, const QString& cariAdi) {
    m_sbilgi.setCARINO(carino);
    m_sbilgi.setcarikod(carikod);
    m_sbilgi.setCariAdi(cariAdi);
    emit customerChanged();
}

std::shared_ptr<ServerConnection> Session::clone() const {
    return m_bagc.Clone();
}

} // namespace vk
