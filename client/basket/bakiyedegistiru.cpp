/*
 * Provides the two edit dialogs for a basket line. Tbakiyedegistir shows the line's texts
 * read-only and asks for a new balance count in a BalanceSpinBox. Tfiyatdegistir edits the price
 * and the discount and shows the net and VAT-inclusive price, recalculated through the rules in
 * balancerules. Both dialogs get their "Değiştir" and "Vazgeç" buttons from okCancel, which accept
 * or reject the dialog. The entered values are then read from adet, or through fiyat() and
 * iskonto().
 */
#include "basket/bakiyedegistiru.h"

#include "basket/balancerules.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The text is plain, so characters in line texts that look like markup show literally. It is
// selectable with the mouse, so a value such as the barcode can be copied.
QLabel* valueLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setStyleSheet(QStringLiteral("font-weight: bold; color: #1F2A33;"));
    return l;
}

// "Değiştir" and "Vazgeç" at the bottom right.
QHBoxLayout* okCancel(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(QStringLiteral("Değiştir"), dialog);
    cancel = new QPushButton(QStringLiteral("Vazgeç"), dialog);
    // Auto-default is off on both buttons, so Enter pressed in an input box does not click either
    // of them. In the balance dialog, Enter is handled by BalanceSpinBox instead.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    for (QPushButton* b : {ok, cancel}) {
        b->setMinimumSize(110, 34);
        row->addWidget(b);
    }
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

} // namespace

BalanceSpinBox::BalanceSpinBox(QWidget* parent) : QSpinBox(parent) {
    // The range starts at 1, so neither the arrows nor typed text can give a zero or negative
    // balance.
    setRange(1, 1000);
    setValue(1);
}

void BalanceSpinBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QSpinBox::keyPressEvent(event);
        return;
    }
    // The event is accepted even when the typed text is rejected. Enter therefore never reaches
    // the dialog, and a bad entry leaves the dialog open.
    event->accept();
    bool ok = false;
    // Parses cleanText with the widget's locale instead of using value(), because text still being
    // typed may not be in value() yet. Typing "25" and pressing Enter sets 25 and confirms. Empty
    // text, text that is not a number, or 0 does nothing.
    const int typed = locale().toInt(cleanText(), &ok);
    if (!ok || typed <= 0)
        return;
    setValue(typed);
    emit confirmed();
}

Tbakiyedegistir::Tbakiyedegistir(const BalanceLineTexts& line, QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    // A tool window with only a title and a close button. The fixed 545×320 size keeps the layout
    // from being resized.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(545, 320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("bakiyeTop"));
    top->setStyleSheet(QStringLiteral("#bakiyeTop { background: #F7F9FA; border: 1px solid"
                                      " #DCE2E6; border-radius: 3px; }"));
    auto* topForm = new QFormLayout(top);
    topForm->setContentsMargins(10, 6, 10, 6);
    topForm->setVerticalSpacing(3);
    barkod = valueLabel(top);
    adi = valueLabel(top);
    finishkod = valueLabel(top);
    marka = valueLabel(top);
    model = valueLabel(top);
    topForm->addRow(QStringLiteral("Barkod:"), barkod);
    topForm->addRow(QStringLiteral("Açıklama:"), adi);
    topForm->addRow(QStringLiteral("Finish Kod:"), finishkod);
    topForm->addRow(QStringLiteral("Marka:"), marka);
    topForm->addRow(QStringLiteral("Model:"), model);
    layout->addWidget(top);

    auto* middle = new QGridLayout;
    middle->setContentsMargins(10, 8, 10, 0);
    middle->setHorizontalSpacing(10);
    alinansiparis = valueLabel(this);
    teslimedilen = valueLabel(this);
    elimizde = valueLabel(this);
    eskibakiye = valueLabel(this);
    const std::pair<QString, QLabel*> pairs[] = {
        {QStringLiteral("Alınan sipariş:"), alinansiparis},
        {QStringLiteral("Teslim Edilen:"), teslimedilen},
        {QStringLiteral("Elimizde:"), elimizde},
        {QStringLiteral("Eski bakiye:"), eskibakiye},
    };
    // Places two pairs per row: i/2 gives rows 0,0,1,1, and (i%2)*2 gives caption columns 0,2,0,2,
    // with each value in the column after its caption. For example, i=3 ("Eski bakiye:") lands in
    // row 1, caption column 2, value column 3, which leaves row 2 free for "Yeni bakiye:".
    for (int i = 0; i < 4; ++i) {
        middle->addWidget(new QLabel(pairs[i].first, this), i / 2, (i % 2) * 2);
        middle->addWidget(pairs[i].second, i / 2, (i % 2) * 2 + 1);
    }
    auto* yeni = new QLabel(QStringLiteral("Yeni bakiye:"), this);
    QFont bold = yeni->font();
    bold.setBold(true);
    yeni->setFont(bold);
    adet = new BalanceSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setStyleSheet(QStringLiteral("QSpinBox { background: #FFFDE7; }"));
    adet->setMinimumSize(120, 30);
    adet->setFont(bold);
    middle->addWidget(yeni, 2, 0);
    middle->addWidget(adet, 2, 1);
    // Only the value columns 1 and 3 stretch, so extra width goes to the values and not to the
    // captions.
    middle->setColumnStretch(1, 1);
    middle->setColumnStretch(3, 1);
    layout->addLayout(middle);
    layout->addStretch();
    layout->addLayout(okCancel(this, Button1, Button2));
    // Enter in the spin box accepts the dialog just as "Değiştir" does.
    connect(adet, &BalanceSpinBox::confirmed, this, &QDialog::accept);

    barkod->setText(line.barkod);
    adi->setText(line.adi);
    finishkod->setText(line.finishkod);
    marka->setText(line.marka);
    model->setText(line.model);
    alinansiparis->setText(line.alinansiparis);
    teslimedilen->setText(line.teslimedilen);
    elimizde->setText(line.elimizde);
    // Only the value label is hidden when showElimizde is false. Its caption "Elimizde:" is a
    // separate label and stays visible.
    elimizde->setVisible(line.showElimizde);
    eskibakiye->setText(line.eskibakiye);
    adet->setFocus();
}

// The range runs from 0 to maximum with two decimals, a " TL" suffix and group separators. There
// are no arrow buttons, so the amount can only be typed.
AmountBox::AmountBox(double maximum, QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(2);
    setRange(0, maximum);
    setSuffix(QStringLiteral(" TL"));
    setGroupSeparatorShown(true);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The base class handles the key first, so the box's text is already updated when keyReleased lets
// a listener read cleanText.
void AmountBox::keyReleaseEvent(QKeyEvent* event) {
    QDoubleSpinBox::keyReleaseEvent(event);
    emit keyReleased();
}

// kdvOrani is kept for every later recalculation. The price box allows up to 99999999.99 and the
// discount box up to 100.
Tfiyatdegistir::Tfiyatdegistir(double fiyat, double iskonto, double kdvOrani, QWidget* owner)
    : QDialog(owner), m_kdvOrani(kdvOrani) {
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(432, 246);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 10);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    grid->setHorizontalSpacing(12);
    QFont caption = font();
    caption.setBold(true);
    caption.setPixelSize(20);
    _fiyat = new AmountBox(99999999.99, this);
    _iskonto = new AmountBox(100, this);
    LBLNET = new QLabel(QStringLiteral("0,00"), this);
    LABELKDV = new QLabel(QStringLiteral("0,00"), this);
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("Fiyat:"), _fiyat},
        {QStringLiteral("İndirim Oranı %:"), _iskonto},
        {QStringLiteral("Net Fiyat:"), LBLNET},
        {QStringLiteral("KDV Dahil Fiyat:"), LABELKDV},
    };
    for (int r = 0; r < 4; ++r) {
        auto* c = new QLabel(rows[r].first, this);
        c->setFont(caption);
        grid->addWidget(c, r, 0);
        rows[r].second->setFont(caption);
        rows[r].second->setMinimumHeight(32);
        grid->addWidget(rows[r].second, r, 1);
    }
    for (QLabel* l : {LBLNET, LABELKDV})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(okCancel(this, Button1, Button2));

    // LBLNET and LABELKDV keep "0,00" until a key is first released in either box, because
    // NetFiyatHesapla runs only from keyReleased.
    _fiyat->setValue(fiyat);
    _iskonto->setValue(iskonto);
    connect(_fiyat, &AmountBox::keyReleased, this, &Tfiyatdegistir::NetFiyatHesapla);
    connect(_iskonto, &AmountBox::keyReleased, this, &Tfiyatdegistir::NetFiyatHesapla);
    _fiyat->setFocus();
    // The whole price is selected, so the first keystroke replaces it instead of adding to it.
    _fiyat->selectAll();
}

double Tfiyatdegistir::fiyat() const {
    // Reads the shown text without its suffix, instead of value(), so an amount still being typed
    // is counted. The text is parsed with the box's locale through amountOrZero.
    return amountOrZero(_fiyat->cleanText(), _fiyat->locale());
}

double Tfiyatdegistir::iskonto() const {
    return amountOrZero(_iskonto->cleanText(), _iskonto->locale());
}

void Tfiyatdegistir::NetFiyatHesapla() {
    // The leading :: calls the free function from balancerules. Without it, the name would resolve
    // to this member, which takes no arguments.
    const NetPrice p = ::NetFiyatHesapla(fiyat(), iskonto(), m_kdvOrani);
    LBLNET->setText(priceDialogText(p.net, locale()));
    LABELKDV->setText(priceDialogText(p.kdvDahil, locale()));
}
