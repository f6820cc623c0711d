/*
 * Runs the login dialog. On creation it reads the deployment settings, the machine id and the
 * remembered credentials. Enter in the name box moves to the password box, and Enter there or the
 * Giriş button starts the login. The login runs as two chained tasks: first the public IP, then a
 * server call on a clone of the session connection that returns a Fetch. afterFetch copies the
 * record into the session's login record, lets decideLogin choose a LoginStep and acts on it.
 * While a login is under way Button1 stays disabled, which is also what stops a second start, and
 * every refusing path enables it again.
 */
#include "login/girisformu.h"

#include "basket/bakiyesiparisleru.h"
#include "common/deployment.h"
#include "common/programend.h"
#include "common/utils.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/connect.h"
#include "core/gateway/connection.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "core/workstation.h"
#include "customers/seccari.h"
#include "login/dosyaindiru.h"
#include "messaging/formistekyeniu.h"
#include "widgets/appicons.h"
#include "widgets/busyindicator.h"
#include "widgets/task.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Every typed letter becomes a capital, as the workstation's language writes capitals.
class UpperCaseValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the input in place through upperTyped and accepts every string, so no key is ever
    // refused. The typed name and password reach decideLogin already in capitals, which its exact
    // comparison needs.
    State validate(QString& input, int&) const override {
        input = vk::upperTyped(input);
        return Acceptable;
    }
};

// One warning serves both WrongCredentials and Inactive, so the message does not tell the two
// cases apart.
const QString kWrongCredentials =
    QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");

// Bold, coloured caption for a field, parented to the window so the window deletes it.
QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #3C4650;"));
    return l;
}

} // namespace

// What the server step brings back to the window.
struct Tgirisform::Fetch {
    // Set only at the end of the successful path. While it is false, decideLogin gets
    // fetched=false and the login ends as ConnectionFailed, whatever else is filled.
    bool ok = false;
    QString error; // the text of an error the call raised
    // The Fetch's own copy of the server's answer; null unless the call returned a record.
    std::shared_ptr<TSonucBilgisi> record;
    // Workstation facts gathered after the record arrived. afterFetch writes them into the session
    // record over what the server sent.
    QString computerName, computerUser, localIp, machineId, publicIp;
};

// bagim and Bilgim point into the session's connection and login record, so what the login sets on
// them is seen through the session afterwards.
Tgirisform::Tgirisform(vk::Session& session, QWidget* parent)
    : QDialog(parent), m_session(session), bagim(&session.bagc()), Bilgim(&session.sbilgi()) {
    setWindowTitle(QStringLiteral("Giriş"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The fixed size is the area that paintEvent's logo and rule and the layout margins below are
    // placed in.
    setFixedSize(368, 550);
    setObjectName(QStringLiteral("girisform"));

    auto* layout = new QVBoxLayout(this);
    // The 150-pixel top margin leaves room for what paintEvent draws: the logo at y 26, up to 96
    // pixels tall, and the rule at y 132.
    layout->setContentsMargins(34, 150, 34, 18);
    layout->setSpacing(6);

    benihatirla = new QCheckBox(QStringLiteral("Beni hatırla"), this);
    // Checked by default, so a first run with no settings file remembers the credentials;
    // AyarlariOku may clear it.
    benihatirla->setChecked(true);
    layout->addWidget(benihatirla);
    layout->addSpacing(6);

    auto* userLabel = fieldLabel(QStringLiteral(" Kullanıcı Adı:"), this);
    adi = new QLineEdit(this);
    adi->setValidator(new UpperCaseValidator(adi));
    adi->addAction(vk::appIcon(vk::AppIcon::User), QLineEdit::LeadingPosition);
    userLabel->setBuddy(adi);
    layout->addWidget(userLabel);
    layout->addWidget(adi);

    auto* passwordLabel = fieldLabel(QStringLiteral(" Şifre:"), this);
    sifre = new QLineEdit(this);
    sifre->setEchoMode(QLineEdit::Password);
    sifre->setValidator(new UpperCaseValidator(sifre));
    sifre->addAction(vk::appIcon(vk::AppIcon::Lock), QLineEdit::LeadingPosition);
    passwordLabel->setBuddy(sifre);
    layout->addWidget(passwordLabel);
    layout->addWidget(sifre);
    for (QLineEdit* e : {adi, sifre}) {
        e->setMinimumHeight(32);
        QFont f = e->font();
        f.setPointSizeF(f.pointSizeF() * 1.15);
        e->setFont(f);
        // The window filters key presses on both boxes so eventFilter handles Enter before the
        // edit sees it.
        e->installEventFilter(this);
    }

    layout->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Giriş"), this);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    // No button is default or auto-default, so Enter in a box never clicks one; eventFilter alone
    // decides what Enter does.
    Button1->setDefault(false);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    for (QPushButton* b : {Button1, Button2})
        b->setMinimumSize(110, 34);
    // Spinner between the two buttons, started and stopped around the public IP and server steps.
    gifgiris = new vk::BusyIndicator(this);
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(gifgiris);
    buttons->addStretch();
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    layout->addStretch();

    // Fixed contact text, centred at the bottom of the window.
    auto* address = new QLabel(this);
    address->setText(QStringLiteral("Velkor Otomotiv Parts San. ve Tic. A.Ş.\n"
                                    "İkitelli OSB Mah. Otomotivciler Sitesi 7. Blok No: 12\n"
                                    "Başakşehir / İSTANBUL\n"
                                    "Tel: 0 (212) 555 01 00 - 0 (212) 555 01 01\n"
                                    "siparis@velkorotomotiv.com.tr"));
    address->setAlignment(Qt::AlignCenter);
    address->setStyleSheet(QStringLiteral("color: #5A6670; font-size: 11px;"));
    layout->addWidget(address);

    connect(Button1, &QPushButton::clicked, this, &Tgirisform::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tgirisform::Button2Click);

    // Runs after every widget exists, because AyarlariOku writes into benihatirla, adi and sifre.
    FormCreate();
    adi->setFocus();
}

Tgirisform::~Tgirisform() = default;

void Tgirisform::paintEvent(QPaintEvent*) {
    // The background picture: a light panel with the distributor's mark at the top.
    QPainter p(this);
    // Vertical gradient over the whole window, then a coloured strip four pixels high along the
    // top edge.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xE6F5F7));
    g.setColorAt(0.35, QColor(0xF7F9FA));
    g.setColorAt(1, QColor(0xE4E9EC));
    p.fillRect(rect(), g);
    p.fillRect(QRect(0, 0, width(), 4), QColor(0x1AA6B7));
    const QPixmap logo = vk::logoPixmap(QSize(300, 96));
    // The pixmap's width is in device pixels, so it is divided by the pixel ratio to centre it in
    // logical pixels. For example, a 600-pixel logo at ratio 2 is 300 wide, giving x = (368 - 300)
    // / 2 = 34.
    p.drawPixmap((width() - logo.width() / int(logo.devicePixelRatio())) / 2, 26, logo);
    p.setPen(QColor(0xC9D2D8));
    // The rule spans the same 34-pixel side margins the layout uses.
    p.drawLine(34, 132, width() - 34, 132);
}

// The order matters: the deployment file is read first, then the machine id is kept in idsi for
// the server call and the request form, then the remembered settings fill the boxes.
void Tgirisform::FormCreate() {
    IpDosyasiOku();
    idsi = GetMachineId();
    AyarlariOku();
}

void Tgirisform::IpDosyasiOku() {
    vk::deployment(); // reads "ip.txt" beside the program, once
}

void Tgirisform::AyarlariOku() {
    vk::LoginSettings s;
    // With no readable settings file the checkbox keeps its checked default and both boxes stay
    // empty.
    if (!vk::readLoginSettings(vk::loginSettingsPath(), &s))
        return;
    benihatirla->setChecked(s.hatirla);
    // The name and password are filled only when the file says to remember them; otherwise the
    // boxes start empty and the checkbox unchecked.
    if (benihatirla->isChecked()) {
        adi->setText(s.isim);
        sifre->setText(s.sifre);
    }
}

void Tgirisform::AyarlariKaydet() {
    try {
        // The current texts are written even when the box is unchecked; hatırla=0 then keeps
        // AyarlariOku from filling them on the next start.
        vk::writeLoginSettings(vk::loginSettingsPath(),
                               {adi->text(), sifre->text(), benihatirla->isChecked()});
    } catch (const vk::Error&) {
        // Remembering the credentials is a convenience; a read-only folder does not stop a login.
    }
}

bool Tgirisform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Key_Return is the main keyboard key and Key_Enter the keypad one; both are treated
        // alike.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == adi)
                adiKeyDown();
            else if (watched == sifre)
                sifreKeyDown();
            return true; // Enter never reaches the edit or a default button
        }
    }
    // Every other event goes on as usual.
    return QDialog::eventFilter(watched, event);
}

void Tgirisform::adiKeyDown() {
    // A name of only spaces counts as empty: beep, warn, and leave the focus in the name box with
    // its text selected for retyping.
    if (adi->text().trimmed().isEmpty()) {
        QApplication::beep();
        ShowDialog(QStringLiteral("Lütfen kullanıcı adını giriniz !"), vk::DialogKind::Warning,
                   vk::DialogButton::OK, vk::DialogButton::OK);
        adi->selectAll();
        adi->setFocus();
        return;
    }
    // Otherwise Enter moves to the password box with its text selected, so typing replaces a
    // remembered password.
    sifre->selectAll();
    sifre->setFocus();
}

void Tgirisform::sifreKeyDown() {
    if (sifre->text().trimmed().isEmpty()) {
        QApplication::beep();
        ShowDialog(QStringLiteral("Lütfen kullanıcı şifresini giriniz !"), vk::DialogKind::Warning,
                   vk::DialogButton::OK, vk::DialogButton::OK);
        sifre->selectAll();
        sifre->setFocus();
        return;
    }
    // Enter on a filled password starts the login the same way as the button. This call bypasses
    // the disabled button, so Button1Click's own check is what stops a second start while one is
    // under way.
    Button1Click();
}

void Tgirisform::Button1Click() {
    if (!Button1->isEnabled())
        return; // a login is already on its way
    Button1->setText(QStringLiteral("Bağlanıyor..."));
    // The disabled button marks the login as running. Only Devamet's blank-IP path and refuse
    // enable it again; the other steps close the window.
    Button1->setEnabled(false);
    gifgiris->start();
    // The echo URL is captured by value, so the task holds its own copy.
    const QString echo = vk::deployment().ipEchoUrl;
    vk::runTask(
        this, [echo] { return vk::fetchPublicIp(echo); },
        [this](const QString& ip) {
            Button1->setText(QStringLiteral("Giriş!"));
            gifgiris->stop();
            Devamet(ip);
        });
}

void Tgirisform::Button2Click() {
    // Cancel ends the program as well as closing the dialog.
    vk::endProgram();
    reject();
}

void Tgirisform::Devamet(const QString& ip) {
    if (ip.trimmed().isEmpty()) {
        ShowDialog(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"),
                   vk::DialogKind::Error, vk::DialogButton::OK, vk::DialogButton::OK);
        Button1->setEnabled(true);
        return;
    }
    // Stored now, then overwritten in afterFetch by a second fetch made after the record arrives.
    Bilgim->setDisip(ip);
    const vk::Deployment& d = vk::deployment();
    // Host and port are set on the session connection before Clone is called on it.
    bagim->setHostName(d.serverHost);
    bagim->setPort(d.serverPort);
    PictureUrlPrefix = d.pictureUrlPrefix();

    gifgiris->start();
    // The server step works on its own connection; the window's objects stay on this thread.
    std::shared_ptr<vk::ServerConnection> clone = bagim->Clone();
    // The task captures copies of the id and URL and the shared clone, never this window's
    // members.
    const QString id = idsi;
    const QString echo = d.ipEchoUrl;
    vk::runTask(
        this,
        [clone, id, echo] {
            Fetch r;
            // A failed connection returns with ok false and no error text; afterFetch then shows
            // only refuse's connection message.
            if (!EnsureConnected(*clone, 0))
                return r;
            try {
                TServerMethods1Client proxy(clone.get());
                const TSonucBilgisi* answer = proxy.BuyukGetir(id);
                // A missing record becomes a ProtocolError, so it takes the same path as other
                // server errors and its text is shown.
                if (!answer)
                    throw vk::ProtocolError(
                        QStringLiteral("Sunucu bu bilgisayar için kayıt göndermedi"));
                r.record = std::make_shared<TSonucBilgisi>();
                // Kopyala fills the Fetch's own record from the answer instead of keeping the
                // proxy's pointer.
                r.record->Kopyala(*answer);
            } catch (const vk::Error& e) {
                r.error = e.text();
                return r;
            }
            // The connection is closed once the record is in hand, before the workstation queries
            // and the second IP fetch.
            clone->Close();
            r.computerName = GetWorkstationName();
            r.computerUser = GetWorkstationUser();
            r.localIp = GetLocalIp();
            r.machineId = GetMachineId();
            r.publicIp = vk::fetchPublicIp(echo);
            r.ok = true;
            return r;
        },
        [this](const Fetch& r) { afterFetch(r); });
}

void Tgirisform::afterFetch(const Fetch& r) {
    gifgiris->stop();
    if (r.ok) {
        // Only a successful fetch touches the session record: the server's fields are copied
        // first, then the workstation facts replace theirs.
        Bilgim->Kopyala(*r.record);
        Bilgim->setBilgiSayarAdi(r.computerName);
        Bilgim->setBilgisayarKullanici(r.computerUser);
        Bilgim->setIcip(r.localIp);
        Bilgim->setBILGISAYARID(r.machineId);
        Bilgim->setDisip(r.publicIp);
    } else if (!r.error.isEmpty()) {
        // A server error is shown as it was sent. decideLogin then still yields ConnectionFailed,
        // so refuse's message follows it.
        vk::showPlainMessage(r.error);
    }
    // adi and sifre hold text in capitals, so the record's name and password must be stored in
    // capitals to match.
    const vk::LoginStep step = vk::decideLogin(r.ok, *Bilgim, adi->text(), sifre->text());
    m_lastStep = step;
    // Credentials are saved whenever they matched, even for an inactive account, and before the
    // switch may close the window.
    if (vk::savesCredentials(step))
        AyarlariKaydet();
    switch (step) {
    case vk::LoginStep::ConnectionFailed:
        // The empty message makes refuse show the connection failure text as an error.
        refuse(QString());
        return;
    case vk::LoginStep::UpdateRequired:
        GuncellemeIndir();
        return;
    case vk::LoginStep::UnknownWorkstation:
        IstekFormuAc();
        return;
    case vk::LoginStep::AcceptChooseCustomer:
        CariSecimiAc();
        return;
    case vk::LoginStep::Accept:
        accept();
        return;
    case vk::LoginStep::Inactive:
    case vk::LoginStep::WrongCredentials:
        refuse(kWrongCredentials);
        return;
    }
}

// Back to the idle window with the step's message.
void Tgirisform::refuse(const QString& message) {
    // Empty means the connection step failed, shown as an error; any other text is shown as a
    // warning. Either way the window goes back to idle with the name selected for retyping.
    if (message.isEmpty())
        ShowDialog(QStringLiteral("Bağlantı Kurulamadı !"), vk::DialogKind::Error,
                   vk::DialogButton::OK, vk::DialogButton::OK);
    else
        ShowDialog(message, vk::DialogKind::Warning, vk::DialogButton::OK, vk::DialogButton::OK);
    Button1->setEnabled(true);
    adi->selectAll();
    adi->setFocus();
}

void Tgirisform::GuncellemeIndir() {
    Tdosyaindir download(this, Bilgim->Version(), vk::deployment().installerUrl(), bagim);
    download.exec(); // ends the program in every case
    // reject is reached only if exec returns.
    reject();
}

void Tgirisform::IstekFormuAc() {
    Tformistekyeni form(this);
    // The request form opens a page whose address is built from this machine's id.
    form.navigate(vk::deployment().requestFormUrl(idsi));
    form.exec();
    // An unknown workstation never logs in: once the form closes, the program ends.
    vk::endProgram();
    reject();
}

// A representative chooses the dealer to act for before the program goes on; without one it
// ends.
void Tgirisform::CariSecimiAc() {
    auto showBalances = [this](int carino) {
        Tbakiyesiparisler::BakiyeFormuAc(m_session, BalancesVariant::FromCustomers, carino, this);
    };
    // The chooser gets a callback that opens the balances window for the dealer number it passes.
    const int result = Tseccari::CariSecimiAc(m_session, this, showBalances);
    if (result == QDialog::Accepted) {
        accept();
        return;
    }
    // Any result other than Accepted and kProgramEnded calls endProgram here; both non-accepting
    // results then reject the dialog.
    if (result != Tseccari::kProgramEnded)
        vk::endProgram();
    reject();
}
