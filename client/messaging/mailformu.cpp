/*
 * Runs the mail window. The subject and body are checked, then sent in a background task over the
 * window's own connection together with this machine's customer data from the server. m_sending is
 * set for the whole send; while it is set Gönder is disabled, and Kapat, Escape and the window's
 * close button do nothing. sent reports the outcome on the window and then clears the flag.
 */
#include "messaging/mailformu.h"

#include "core/dialogs.h"
#include "core/gateway/connect.h"
#include "core/gateway/mobilstokunit.h"
#include "core/session.h"
#include "core/useraction.h"
#include "core/workstation.h"
#include "messaging/mailrules.h"
#include "widgets/task.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What the background send found: whether the server was reached, and whether the mail went.
struct SendResult {
    // False when the connection could not be made, in which case no mail was tried.
    bool connected = false;
    bool ok = false;
};

} // namespace

Tmailform::Tmailform(const vk::Session& session, QWidget* owner)
    : QDialog(owner), con(session.clone()), Bilgim(session.recordCopy()) {
    setWindowTitle(QStringLiteral("Mail Gönder"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    baslik = new QLineEdit(this);
    konu = new QPlainTextEdit(this);
    konu->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars
    konu->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Konu:"), baslik);
    form->addRow(QStringLiteral("Mail:"), konu);
    layout->addLayout(form, 1);
    auto* buttons = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Gönder"), this);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    // Kapat goes through Button1Click rather than straight to reject, so it can be refused during
    // a send.
    connect(Button2, &QPushButton::clicked, this, vk::userAction([this] { Button2Click(); }));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    resize(671, 451);
    baslik->setFocus();
}

Tmailform::~Tmailform() = default;

bool Tmailform::MailKontrol() {
    const MailCheck check = checkMail(baslik->text(), konu->toPlainText());
    if (check == MailCheck::None)
        return true;
    if (check == MailCheck::Subject) {
        baslik->selectAll();
        baslik->setFocus();
    } else {
        konu->selectAll();
        konu->setFocus();
    }
    ShowDialog(mailCheckMessage(check), vk::DialogKind::Warning, vk::DialogButton::OK,
               vk::DialogButton::OK);
    return false;
}

void Tmailform::Button2Click() {
    // m_sending stops a second send while one is under way.
    if (m_sending || !MailKontrol())
        return;
    m_sending = true;
    Button2->setEnabled(false);
    // MailiGonder: the texts as they are now, the window's own connection, in the background.
    const QString id = GetMachineId();
    // The id, subject and body are copied now, so edits made during the send do not change what
    // goes out.
    const QString subject = baslik->text();
    const QString text = commaText(textLines(konu->toPlainText()));
    // The task captures the shared pointer, not this window.
    std::shared_ptr<vk::ServerConnection> connection = con;
    vk::runTask(
        this,
        [connection, id, subject, text] {
            SendResult r;
            try {
                r.connected = vk::Session::callOn(
                    *connection,
                    [&](TServerMethods1Client& proxy) {
                        TMobilCariBilgisi none;
                        const TMobilCariBilgisi* found = proxy.MobilCariBilgisiGetir(0, id);
                        // With no customer record an empty one supplies empty fields, so the mail
                        // still goes, with blank firm data.
                        const TMobilCariBilgisi& c = found ? *found : none;
                        proxy.MailGonserCariNormal(
                            id, subject, c.CARIADI(), c.ADRES1(), c.ADRES2(), c.ILCE(), c.SEHIR(),
                            c.TEL1(), c.FAX1(), c.VERGIDAIRESI(), c.VERGINO(), c.YETKILI(),
                            c.KULLANICIADI(), c.SIFRE(), c.MAIL(), QString(), text);
                    },
                    vk::ConnectFailure::Silent);
                // callOn's result counts as both connected and sent; a vk::Error thrown after
                // connecting lands in the catch as connected but not sent.
                r.ok = r.connected;
            } catch (const vk::Error&) {
                r.connected = true;
                r.ok = false;
            }
            return r;
        },
        [this](const SendResult& r) { sent(r.connected, r.ok); });
}

void Tmailform::sent(bool connected, bool ok) {
    // A connection failure shows two dialogs: the connection message, then the send error, since
    // ok is false as well.
    if (!connected)
        ShowDialog(vk::kConnectionFailedMessage, vk::DialogKind::Error, vk::DialogButton::OK,
                   vk::DialogButton::OK);
    if (ok)
        ShowDialog(QStringLiteral("Mail Gönderildi !"), vk::DialogKind::Information,
                   vk::DialogButton::OK, vk::DialogButton::OK);
    else
        ShowDialog(QStringLiteral("Mail Göndermede Hata\nLütfen Tekrar Deneyin !"),
                   vk::DialogKind::Error, vk::DialogButton::OK, vk::DialogButton::OK);
    // Only after the result has been shown is the window released and Gönder enabled again.
    m_sending = false;
    Button2->setEnabled(true);
}

// Gönder is disabled during a send, so Kapat does nothing then.
void Tmailform::Button1Click() {
    if (Button2->isEnabled())
        QDialog::reject();
}

void Tmailform::reject() {
    // Escape and any other reject are refused while sending.
    if (!m_sending)
        QDialog::reject();
}

void Tmailform::closeEvent(QCloseEvent* event) {
    // The window's close button is ignored while sending.
    if (m_sending)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
