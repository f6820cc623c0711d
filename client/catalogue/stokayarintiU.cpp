/*
 * Shows the stock detail dialog that adds an article to the basket or edits a basket line, and
 * fetches its picture. Each entry point goes through openDialog. openDialog reads the values with
 * detailValues, loads a server picture first in the new-stock and campaign modes, then runs the
 * dialog modally with a callback that changes the basket. Inside the dialog, QuantityBox keeps the
 * quantity whole, and quantity changes or key releases in an amount box recompute through
 * YenidenHesapla. confirm hands the clamped quantity and the unit price to the callback before
 * accepting.
 */
#include "catalogue/stokayarintiU.h"

#include "common/httpget.h"
#include "common/utils.h"
#include "core/basket.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/numberformat.h"
#include "core/session.h"
#include "widgets/appicons.h"
#include "widgets/task.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString quantityText(double q) {
    // Truncates toward zero, so 12.9 shows as 12.
    return QString::number(qint64(q));
}

QPixmap defaultPicture(QSize size) {
    QPixmap p(size);
    p.fill(QColor(0xF4F6F7));
    QPainter painter(&p);
    // The icon takes a third of the shorter side and is centred. For example, 320×240 gives an
    // 80-pixel icon at (120, 80).
    const int s = std::min(size.width(), size.height()) / 3;
    painter.drawPixmap((size.width() - s) / 2, (size.height() - s) / 2,
                       vk::appIcon(vk::AppIcon::Picture).pixmap(s, s, QIcon::Disabled));
    return p;
}

// Closes the connection however the call ends.
struct CloseAfter {
    vk::ServerConnection* connection;
    ~CloseAfter() { connection->Close(); }
};

// The first matching type names the message prefix. Any other vk::Error is shown as "Hata".
QString kindOf(const vk::Error& e) {
    if (dynamic_cast<const vk::ServerError*>(&e))
        return QStringLiteral("Sunucu hatası");
    if (dynamic_cast<const vk::ConnectionError*>(&e))
        return QStringLiteral("Bağlantı hatası");
    if (dynamic_cast<const vk::ProtocolError*>(&e))
        return QStringLiteral("Yanıt hatası");
    return QStringLiteral("Hata");
}

} // namespace

QuantityBox::QuantityBox(QWidget* parent) : QLineEdit(parent) {
    // Whole pieces only: the server refuses a fraction of one.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textEdited fires only for typing. setQuantity emits quantityChanged itself, so changes made
    // in code recompute too.
    connect(this, &QLineEdit::textEdited, this, &QuantityBox::quantityChanged);
}

void QuantityBox::setQuantity(double quantity) {
    const QString t = quantityText(clampQuantity(quantity));
    // An unchanged text emits nothing. For example, stepping up from 10000 clamps back to 10000,
    // and no recomputation runs.
    if (t == text())
        return;
    setText(t);
    emit quantityChanged();
}

void QuantityBox::step(int by) {
    // A box holding no number steps from 1, so Up gives 2. Down from 1 clamps back to 1.
    setQuantity(wholeQuantity(text()) + by);
    selectAll();
}

void QuantityBox::clamp() {
    bool ok = false;
    const qint64 v = text().trimmed().toLongLong(&ok);
    // Only numbers out of range are rewritten: 0 becomes 1 and 99999 becomes 10000. Text that is
    // not a number is left for confirm to reject.
    if (ok && (v < 1 || v > 10000))
        setQuantity(double(v));
}

void QuantityBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void QuantityBox::focusOutEvent(QFocusEvent* event) {
    clamp();
    QLineEdit::focusOutEvent(event);
}

void QuantityBox::wheelEvent(QWheelEvent* event) {
    // Each wheel event moves exactly one step whatever its size. A zero vertical delta counts as
    // down.
    step(event->angleDelta().y() > 0 ? 1 : -1);
}

Tstokayarinti::Tstokayarinti(DetailMode mode, const DetailValues& values, QWidget* owner)
    : QDialog(owner), m_mode(mode), m_values(values) {
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    setObjectName(QStringLiteral("stokayarinti"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);

    auto* header = new QGridLayout;
    header->setHorizontalSpacing(10);
    header->setVerticalSpacing(4);
    auto headerRow = [&](int row, const QString& caption, QLabel*& value, const QString& v) {
        auto* c = new QLabel(caption, this);
        c->setStyleSheet(QStringLiteral("color: #8A96A0; font-weight: bold;"));
        value = new QLabel(v, this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        value->setStyleSheet(QStringLiteral("color: #3C4650; font-weight: bold;"));
        header->addWidget(c, row, 0, Qt::AlignRight | Qt::AlignTop);
        header->addWidget(value, row, 1);
    };
    headerRow(0, QStringLiteral("Barkod:"), barkod, values.barkod);
    headerRow(1, QStringLiteral("Açıklama:"), adi, values.adi);
    headerRow(2, QStringLiteral("Finish Kod:"), finishkod, values.finishkod);
    headerRow(3, QStringLiteral("Marka:"), marka, values.marka);
    headerRow(4, QStringLiteral("Model:"), model, values.model);
    header->setColumnStretch(1, 1);
    layout->addLayout(header);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(16);
    resim = new QLabel(this);
    resim->setFixedSize(320, 240);
    resim->setAlignment(Qt::AlignCenter);
    resim->setStyleSheet(QStringLiteral("border: 1px solid #D5DBDF; background: white;"));
    resim->setPixmap(defaultPicture(resim->size()));
    middle->addWidget(resim);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setVerticalSpacing(8);
    auto* quantityRow = new QHBoxLayout;
    adet = new QuantityBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        // Without focus, clicking an arrow keeps the focus and the selection in the quantity box.
        // Auto-repeat keeps stepping while the button is held.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up, &QToolButton::clicked, this, [this] { adet->step(1); });
    connect(down, &QToolButton::clicked, this, [this] { adet->step(-1); });
    quantityRow->addWidget(adet, 1);
    quantityRow->addWidget(up);
    quantityRow->addWidget(down);
    form->addRow(QStringLiteral("Adet:"), quantityRow);

    auto amountBox = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setReadOnly(true);
        e->installEventFilter(this);
        return e;
    };
    birimfiyat = amountBox("birimfiyat");
    // Only the unit price can become editable. The other three amounts stay read-only and are
    // always computed.
    birimfiyat->setReadOnly(!values.priceEditable);
    indtutar = amountBox("indtutar");
    kdvdahiltutar = amountBox("kdvdahiltutar");
    geneltutar = amountBox("geneltutar");
    Label2 = new QLabel(values.priceLabel, this);
    indirimoran = new QLabel(values.discountLabel, this);
    form->addRow(Label2, birimfiyat);
    form->addRow(indirimoran, indtutar);
    form->addRow(QStringLiteral("KDV Dahil:"), kdvdahiltutar);
    auto* totalCaption = new QLabel(QStringLiteral("Tutar:"), this);
    QFont bold = totalCaption->font();
    bold.setBold(true);
    totalCaption->setFont(bold);
    geneltutar->setFont(bold);
    form->addRow(totalCaption, geneltutar);
    middle->addLayout(form, 1);
    layout->addLayout(middle);

    auto* buttons = new QHBoxLayout;
    Button1 =
        new QPushButton(vk::appIcon(vk::AppIcon::Basket), QStringLiteral("Sipariş ekle"), this);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    for (QPushButton* b : {Button1, Button2}) {
        // Neither button is auto-default, so Enter does not press a button by itself. It confirms
        // only through the event filter on the quantity box.
        b->setAutoDefault(false);
        b->setMinimumSize(130, 36);
    }
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tstokayarinti::confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // The amounts come computed for the quantity, which is set last.
    setAmount(birimfiyat, values.birimfiyat);
    setAmount(indtutar, values.indtutar);
    setAmount(kdvdahiltutar, values.kdvdahiltutar);
    setAmount(geneltutar, values.geneltutar);
    adet->installEventFilter(this);
    connect(adet, &QuantityBox::quantityChanged, this, &Tstokayarinti::YenidenHesapla);
    {
        // The signal is already connected, so the blocker keeps this first setQuantity from
        // recomputing over the amounts passed in.
        const QSignalBlocker block(adet);
        adet->setQuantity(values.quantity);
    }
    adet->setFocus();
    adet->selectAll();
}

Tstokayarinti::~Tstokayarinti() = default;

void Tstokayarinti::setAmount(QLineEdit* box, double value) {
    box->setText(vk::formatAmount(value, QLocale()));
}

double Tstokayarinti::amount(QLineEdit* box) const {
    QString t = box->text().trimmed();
    // Group separators are removed first. For example, "1.234,50" with dot grouping and comma
    // decimals reads as 1234.5. Text that still fails to parse counts as 0.
    t.remove(QLocale().groupSeparator());
    bool ok = false;
    const double v = QLocale().toDouble(t, &ok);
    return ok ? v : 0.0;
}

void Tstokayarinti::YenidenHesapla() {
    // The unit price is read back from its box, so a price the user typed counts. The rates stay
    // those of the row the dialog opened with.
    const DetailAmounts a =
        yenidenHesapla(amount(birimfiyat), wholeQuantity(adet->text()), m_values.kdvoran,
                       m_values.ind1, m_values.ind2, m_values.ind3, m_values.ind4);
    setAmount(indtutar, a.indtutar);
    setAmount(kdvdahiltutar, a.kdvdahiltutar);
    setAmount(geneltutar, a.geneltutar);
}

bool Tstokayarinti::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == adet)
                confirm();
            // Enter confirms only from the quantity box. In the amount boxes it is swallowed and
            // does nothing, and from other widgets it passes on.
            return watched == adet || watched == birimfiyat || watched == indtutar ||
                   watched == kdvdahiltutar || watched == geneltutar;
        }
    } else if (event->type() == QEvent::KeyRelease && watched != adet) {
        // A key release in an amount box recomputes, which picks up a typed unit price. The
        // quantity box recomputes through quantityChanged instead.
        YenidenHesapla();
    }
    return QDialog::eventFilter(watched, event);
}

bool Tstokayarinti::event(QEvent* e) {
    // Both showing and reactivating the dialog start a new picture fetch.
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
        ResimGoster();
    return QDialog::event(e);
}

void Tstokayarinti::ResimGoster() {
    // The picture over HTTP; a body under 1200 bytes means the part has none. An answer that
    // comes after the dialog closed goes nowhere (the task's context is the dialog).
    const QString url = PictureUrlPrefix + QString::number(m_values.stokno);
    vk::runTask(
        this, [url] { return vk::httpGet(url, 10000); },
        [this](const std::optional<QByteArray>& body) {
            // A failed, missing or short body leaves the current picture, either the server's or
            // the default.
            if (!body || body->size() < 1200)
                return;
            QImage image;
            if (image.loadFromData(*body))
                setPicture(image);
        });
}

void Tstokayarinti::setPicture(const QImage& image) {
    // A null image, such as a server picture that could not be read, keeps the picture already
    // shown.
    if (image.isNull())
        return;
    // Scaled to the label's size less 4 pixels each way, keeping the aspect ratio.
    QPixmap p = QPixmap::fromImage(image).scaled(resim->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
    resim->setPixmap(p);
    m_hasPicture = true;
}

void Tstokayarinti::confirm() {
    // Clamping first turns an out-of-range number into a valid one, so only text that is not a
    // number at all reaches the error.
    adet->clamp();
    bool ok = false;
    const qint64 quantity = adet->text().trimmed().toLongLong(&ok);
    if (!ok) {
        vk::showGeneralError(QStringLiteral("'%1' geçerli bir miktar değil").arg(adet->text()));
        return;
    }
    try {
        // A vk::Error from the callback keeps the dialog open and shows its message. Only success
        // accepts.
        if (onConfirm)
            onConfirm(clampQuantity(double(quantity)), amount(birimfiyat));
    } catch (const vk::Error& e) {
        vk::showGeneralError(e.text());
        return;
    }
    accept();
}

namespace {

void openDialog(vk::Basket& basket, DetailMode mode, const vk::MemTable& source, QWidget* owner,
                std::function<void(double, double)> confirm) {
    vk::Session& session = basket.session();
    const DetailValues v = detailValues(mode, source, session.userType());
    // In the new-stock and campaign modes the server picture is fetched with a blocking call
    // before the dialog is built. A failure shows a message and leaves the default picture.
    const QImage fromServer = v.pictureFromServer ? StokResmiGetir(session, v.stokno) : QImage();
    Tstokayarinti dialog(mode, v, owner);
    dialog.setPicture(fromServer);
    dialog.onConfirm = std::move(confirm);
    dialog.exec();
}

} // namespace

void SepetSatiriAc(vk::Basket& basket, int sirano, QWidget* owner) {
    vk::MemTable& sepet = basket.sepet();
    // A line number not found in the basket opens nothing.
    if (!sepet.Locate(u"SIRANO", sirano))
        return;
    openDialog(basket, DetailMode::BasketLine, sepet, owner,
               [&basket, sirano](double q, double price) { basket.update(sirano, q, price); });
}

void StokSatiriAc(vk::Basket& basket, vk::MemTable& stok, int, QWidget* owner) {
    openDialog(basket, DetailMode::StockList, stok, owner,
               [&basket, &stok](double q, double) { basket.add(stok, q); });
}

void YeniStokAc(vk::Basket& basket, vk::MemTable& yeniler, int, QWidget* owner) {
    openDialog(basket, DetailMode::NewStock, yeniler, owner,
               [&basket, &yeniler](double q, double) { basket.add(yeniler, q); });
}

void KampanyaliStokAc(vk::Basket& basket, vk::MemTable& kampstok, int, QWidget* owner) {
    openDialog(basket, DetailMode::Campaign, kampstok, owner,
               [&basket, &kampstok](double q, double) { basket.add(kampstok, q); });
}

QImage StokResmiGetir(vk::Session& session, int stokno) {
    QImage image;
    try {
        session.call([&](TServerMethods1Client& proxy) {
            qint64 boy = 0;
            vk::ByteStream* stream = proxy.ResimVer5(stokno, boy);
            // boy carries the picture's length from the server call into readStreamBytes. When no
            // bytes come back, the image stays null.
            const std::optional<QByteArray> bytes = vk::readStreamBytes(stream, boy);
            if (bytes)
                image = QImage::fromData(*bytes, "JPEG");
        });
    } catch (const vk::Error& e) {
        // The error is shown here with its kind, and a null image is returned, so the dialog still
        // opens with the default picture.
        vk::showPlainMessage(kindOf(e) + QStringLiteral(": ") + e.text());
        return {};
    }
    return image;
}
