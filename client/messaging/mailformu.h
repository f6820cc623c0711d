#pragma once

// "Mail Gönder": a subject and a free text sent to the distributor through the server with the
// sender's customer data. The send runs in the background; meanwhile the window cannot be closed.
// Another mail can be sent from the same window.

#include <QDialog>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TSonucBilgisi;

namespace vk {
class ServerConnection;
class Session;
} // namespace vk

class Tmailform : public QDialog {
    Q_OBJECT
public:
    // Ac: a copy of the login record and a connection of its own, made with the session's.
    Tmailform(const vk::Session& session, QWidget* owner = nullptr);
    ~Tmailform() override;

    QLineEdit* baslik;    // "Konu:"
    QPlainTextEdit* konu; // "Mail:"
    QPushButton* Button2; // "Gönder"
    QPushButton* Button1; // "Kapat"

    void Button2Click();
    void Button1Click();
    bool sending() const { return m_sending; }

public slots:
    void reject() override; // refused while a mail is being sent

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool MailKontrol();
    void sent(bool connected, bool ok);

    std::shared_ptr<vk::ServerConnection> con;
    std::unique_ptr<TSonucBilgisi> Bilgim;
    bool m_sending = false;
};
