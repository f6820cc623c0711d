#pragma once

// The tab "Sanal Pos": the distributor's card-payment page for the customer's current balance,
// in the embedded browser when the program has one, else in an installed Chromium or Chrome.

#include <QString>
#include <QWidget>

class QUrl;

namespace vk {
class Session;
}

// The one argument the external browser gets: the page address with every escape kept.
QString externalPaymentArgument(const QUrl& address);

class PaymentPage : public QWidget {
    Q_OBJECT
public:
    explicit PaymentPage(vk::Session& session, QWidget* parent = nullptr);

    QWidget* sitem = nullptr; // the embedded browser; none without one

    QString CariDurumAl(); // the balance text; empty on any failure
    void ssShow();

signals:
    // Without a balance the page cannot open: the main window goes back to the stock list.
    void stockListRequested();

private:
    vk::Session& m_session;
};
