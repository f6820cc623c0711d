/*
 * Builds the password change request dialog over its own server connection and a copy of the login
 * record. The constructor fills the user name and firm name from the record. BilgileriDoldur then
 * fills the address, phone and tax fields from the server's customer data for this machine id.
 * Gönder checks the required boxes in a fixed order and, when all are filled, sends every box with
 * the machine id in one server call; Kapat only closes.
 */
#include "messaging/kullanicikayitu.h"

#include "core/dialogs.h"
#include "core/gateway/mobilstokunit.h"
#include "core/session.h"
#include "core/useraction.h"
#include "core/workstation.h"
#include "messaging/mailrules.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Two boxes in one form row, with zero margins so they line up with the single boxes.
QWidget* pair(QLineEdit* left, QLineEdit* right, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(left);
    row->addWidget(right);
    return w;
}

} // namespace

// The window holds its own connection and record copy, both taken from the session when it is
// created.
Tkullanicikayit::Tkullanicikayit(const vk::Session& session, QWidget* owner)
    : QDialog(owner), con(session.clone()), Bilgim(session.recordCopy()) {
    setWindowTitle(QStringLiteral("Şifre Değiştirme İsteği"));
    idsi = GetMachineId();
    auto* layout = new QVBoxLayout(this);
    lblid = new QLabel(QStringLiteral("Bilgisayar ID: ") + idsi, this);
    layout->addWidget(lblid);
    // One form, so that every box starts at the same place under both headings.
    auto box = [this] { return new QLineEdit(this); };
    firmaadi = box();
    adres1 = box();
    adres2 = box();
    ilce = box();
    sehir = box();
    telefon = box();
    fax = box();
    vd = box();
    vn = box();
    yetkili = box();
    kullaniciadi = box();
    sifre = box(); // shown in plain characters
    mail = box();
    kargoambar = box();
    auto* form = new QFormLayout;
    form->addRow(heading(QStringLiteral("Firma Bilgileri"), this));
    form->addRow(QStringLiteral("Firma Adı:"), firmaadi);
    form->addRow(QStringLiteral("Adres:"), adres1);
    form->addRow(QStringLiteral("Adres2:"), adres2);
    form->addRow(QStringLiteral("İlçe/Şehir:"), pair(ilce, sehir, this));
    form->addRow(QStringLiteral("Telefon/Fax:"), pair(telefon, fax, this));
    form->addRow(QStringLiteral("Vergi Dairesi / No:"), pair(vd, vn, this));
    form->addRow(QStringLiteral("Yetkili:"), yetkili);
    form->addRow(heading(QStringLiteral("Kullanıcı Bilgileri"), this));
    form->addRow(QStringLiteral("Kullanıcı Adı:"), kullaniciadi);
    form->addRow(QStringLiteral("Şifre:"), sifre);
    form->addRow(QStringLiteral("Mail:"), mail);
    form->addRow(QStringLiteral("Kargo Ambar:"), kargoambar);
    layout->addLayout(form);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Gönder"), this);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    // Gönder runs through userAction; Kapat rejects directly.
    connect(Button2, &QPushButton::clicked, this, vk::userAction([this] { Button2Click(); }));
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    resize(705, 514);

    // The name and firm come from the login record before the server call, so they are filled even
    // when that call fails.
    kullaniciadi->setText(Bilgim->ADI());
    firmaadi->setText(Bilgim->CariAdi());
    // Runs after every box exists, since the callback writes into them.
    vk::runUserAction([this] { BilgileriDoldur(); });
}

Tkullanicikayit::~Tkullanicikayit() = default;

void Tkullanicikayit::BilgileriDoldur() {
    vk::Session::callOn(
        *con,
        [&](TServerMethods1Client& proxy) {
            const TMobilCariBilgisi* c = proxy.MobilCariBilgisiGetir(0, idsi);
            if (!c)
                return; // the boxes it would fill stay empty
            // Firm name, contact person, user name, password, mail and cargo box are not taken
            // from the customer data.
            adres1->setText(c->ADRES1());
            adres2->setText(c->ADRES2());
            ilce->setText(c->ILCE());
            sehir->setText(c->SEHIR());
            telefon->setText(c->TEL1());
            fax->setText(c->FAX1());
            vd->setText(c->VERGIDAIRESI());
            vn->setText(c->VERGINO());
        },
        vk::ConnectFailure::Report);
}

QList<QLineEdit*> Tkullanicikayit::requiredBoxes() const {
    // The order must match requestRequiredFields, because AlanKontrol uses one index for both the
    // box and its message.
    return {firmaadi, adres1, ilce, sehir, telefon, yetkili, kullaniciadi, sifre, mail};
}

bool Tkullanicikayit::AlanKontrol() {
    const QList<QLineEdit*> boxes = requiredBoxes();
    QStringList texts;
    for (const QLineEdit* b : boxes)
        texts.append(b->text());
    // A negative result means every required box passed. Otherwise it indexes both lists: for
    // example, 1 selects adres1 and the message at index 1.
    const int blank = firstBlankRequired(texts);
    if (blank < 0)
        return true;
    // The box is selected and focused before the modal warning, so the focus is already there when
    // the warning closes.
    boxes[blank]->selectAll();
    boxes[blank]->setFocus();
    ShowDialog(QString::fromUtf8(requestRequiredFields()[blank].message), vk::DialogKind::Warning,
               vk::DialogButton::OK, vk::DialogButton::OK);
    return false;
}

void Tkullanicikayit::Button2Click() {
    // Nothing is sent until every required box is filled.
    if (!AlanKontrol())
        return;
    SifreIstegiGonder();
}

void Tkullanicikayit::SifreIstegiGonder() {
    // The confirmation is shown only when callOn returns true; when it returns false the function
    // returns without it.
    if (!vk::Session::callOn(
            *con,
            [&](TServerMethods1Client& proxy) {
                // The password goes in plain text together with every other box, in this argument
                // order.
                proxy.MailGonserCari(idsi, QStringLiteral("Şifre Değiştirme İsteği"),
                                     firmaadi->text(), adres1->text(), adres2->text(), ilce->text(),
                                     sehir->text(), telefon->text(), fax->text(), vd->text(),
                                     vn->text(), yetkili->text(), kullaniciadi->text(),
                                     sifre->text(), mail->text(), kargoambar->text());
            },
            vk::ConnectFailure::Report))
        return;
    ShowDialog(QStringLiteral("İsteğiniz Gönderildi!"), vk::DialogKind::Information,
               vk::DialogButton::OK, vk::DialogButton::OK);
}
