/*
 * Opens the card-payment page for the logged-in customer. ssShow first fetches the customer's
 * balance on a session clone through CariDurumAl and builds the address from it. The page is shown
 * in the embedded web view when that is available and the version check allows it; otherwise it
 * opens in an external Chrome, and failing both a warning is shown.
 */
#include "basket/sanalpos.h"

#include "basket/ordersubmit.h"
#include "common/deployment.h"
#include "common/utils.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/gateway/proxim.h"
#include "core/session.h"

#include <QProcess>
#include <QUrl>
#include <QVBoxLayout>

#ifdef VK_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

#include <memory>

QString externalPaymentArgument(const QUrl& address) {
    // The address's fully percent-encoded text is passed through UrlEncode to form the one
    // argument given to the external browser.
    return UrlEncode(address.toString(QUrl::FullyEncoded));
}

PaymentPage::PaymentPage(vk::Session& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
#ifdef VK_HAVE_WEBENGINE
    auto* view = new QWebEngineView(this);
    sitem = view;
    layout->addWidget(view);
    // Qt 6's engine is Chromium 90 or newer.
    vk::setEmbeddedBrowserVersion(90);
#endif
}

// A vk::Error gives an empty balance. A connection failure is silent and leaves the balance empty
// too.
QString PaymentPage::CariDurumAl() {
    QString balance;
    try {
        const int carino = m_session.carino();
        m_session.callOnClone(
            [&](TServerMethods1Client& proxy) { balance = proxy.CariDurumVer(carino); },
            vk::ConnectFailure::Silent);
    } catch (const vk::Error&) {
        return {};
    }
    return balance;
}

void PaymentPage::ssShow() {
    const QString balance = CariDurumAl();
    // An empty balance, whether from a failure or from the server itself, is treated as a
    // connection error, and the stock list is asked for in place of this page.
    if (balance.isEmpty()) {
        ShowDialog(QStringLiteral("Bağlantı Hatası \nLütfen Sonra Tekrar Deneyiniz !"),
                   vk::DialogKind::Error, vk::DialogButton::OK, vk::DialogButton::OK);
        emit stockListRequested();
        return;
    }
    const QUrl address = paymentPageUrl(vk::deployment().paymentHost, m_session.carino(),
                                        m_session.sbilgi().CariAdi(), balance);
    // The embedded view is used only when it exists; otherwise the external browser is tried.
    if (GetIEMajorVersion() >= 15 && sitem) {
#ifdef VK_HAVE_WEBENGINE
        static_cast<QWebEngineView*>(sitem)->load(address);
#endif
        return;
    }
    const QString chrome = FindChromePath().trimmed();
    if (!chrome.isEmpty()) {
        QProcess::startDetached(chrome, {externalPaymentArgument(address)});
        return;
    }
    ShowDialog(QStringLiteral("Sisteminiz Güvenli Değil\nÖdeme Alamıyoruz !\nLütfen Windows'u "
                              "güncelleyiniz"),
               vk::DialogKind::Warning, vk::DialogButton::OK, vk::DialogButton::OK);
}
