#pragma once

// "Şifre Değiştirme İsteği": the firm's and the user's data, pre-filled from the login record and
// the server's customer data, sent to the distributor as a request to change the password.

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TSonucBilgisi;

namespace vk {
class ServerConnection;
class Session;
} // namespace vk

class Tkullanicikayit : public QDialog {
    Q_OBJECT
public:
    // Ac: its own connection and a copy of the login record, then BilgileriDoldur.
    Tkullanicikayit(const vk::Session& session, QWidget* owner = nullptr);
    ~Tkullanicikayit() override;

    QLabel* lblid;
    QLineEdit* firmaadi;
    QLineEdit* adres1;
    QLineEdit* adres2;
    QLineEdit* ilce;
    QLineEdit* sehir;
    QLineEdit* telefon;
    QLineEdit* fax;
    QLineEdit* vd;
    QLineEdit* vn;
    QLineEdit* yetkili;
    QLineEdit* kullaniciadi;
    QLineEdit* sifre;
    QLineEdit* mail;
    QLineEdit* kargoambar;
    QPushButton* Button2; // "Gönder"
    QPushButton* Button1; // "Kapat"

    QString idsi;

    void Button2Click();

private:
    void BilgileriDoldur();
    bool AlanKontrol();
    void SifreIstegiGonder();
    // The required boxes in the order they are examined.
    QList<QLineEdit*> requiredBoxes() const;

    std::shared_ptr<vk::ServerConnection> con;
    std::unique_ptr<TSonucBilgisi> Bilgim;
};
