#pragma once

// The window "Sipariş Hareketleri": the dealer's order lines across all orders, or only those of
// one article, with what was delivered and what is still open.

#include "core/gateway/memtable.h"
#include "core/usertype.h"

#include <QDialog>

#include <memory>

class QPushButton;
class TSonucBilgisi;

namespace vk {
class DataGrid;
class ServerConnection;
class Session;
} // namespace vk

class Ttumsiparisler : public QDialog {
    Q_OBJECT
public:
    explicit Ttumsiparisler(QWidget* owner = nullptr);
    ~Ttumsiparisler() override;

    // Handed over before the window is shown: the login record (not owned), the article (0 for
    // all) and a connection of the window's own.
    const TSonucBilgisi* bilgi = nullptr;
    int stokno = 0;
    std::shared_ptr<vk::ServerConnection> bagim;

    vk::MemTable bakiyesepet;
    vk::DataGrid* cxGridDBTableView1;
    QPushButton* Button1; // "Kapat"
    QPushButton* Button2; // "Excel Kaydet"

    // "Eldeki" for the representatives, no "Durum" for type 3.
    void applyUserType(const vk::UserType& type);
    // The lines from the server, on the window's connection opened in a single attempt; a
    // failure raises vk::Error.
    void Getir();
    // The window's place and size on the screen.
    void Goster();

private:
    void spreadColumns();
};

// SiparisHareketleriAc: the order lines of the article (0: of every article) for the dealer of
// the session, modally over owner. When they cannot be had the error ends the action and no
// window is shown.
void SiparisHareketleriAc(vk::Session& session, int stokno, QWidget* owner);
