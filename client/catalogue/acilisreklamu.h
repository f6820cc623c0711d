#pragma once

// The opening adverts: one picture at a time with its title, paged with the buttons or the
// arrow keys; any other key closes the window, a click on a picture with a link closes it with
// OK and the link for the main window to follow.

#include "core/session.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;

namespace vk {
class BusyIndicator;
}

class Tacilisreklam : public QDialog {
    Q_OBJECT
public:
    // Ac: its own connection clone and copy of the login record, page 1 loading.
    Tacilisreklam(vk::Session& session, QWidget* owner);
    ~Tacilisreklam() override;

    QLabel* Label1;       // the title
    QLabel* cxImage1;     // the picture
    QSlider* zoom;        // the picture's scale in per cent
    QPushButton* Button1; // previous
    QPushButton* Button2; // next
    vk::BusyIndicator* busy;
    QLabel* Label2; // "2 / 5"
    QPushButton* kapat;

    int adet = 0;
    int sirasi = 1;
    QString arama; // the link of the page shown

    bool loading() const { return m_loading; }
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void REsimGoster(); // loads page sirasi
    void showCounter();
    void showPicture();

    std::shared_ptr<vk::ServerConnection> m_connection;
    std::unique_ptr<TSonucBilgisi> Bilgim;
    QImage m_picture;
    bool m_loading = false;
};
