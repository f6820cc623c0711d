/*
 * Shows the opening adverts one page at a time, loading each page in the background over the
 * dialog's own connection and then showing its title, picture and counter. REsimGoster locks the
 * paging buttons, starts the busy indicator and sets m_loading. The background step fills a Page,
 * and the completion step copies it into adet, Label1, arama and m_picture. Paging through the
 * buttons or the arrow keys moves sirasi and loads again. Every key press inside the window goes
 * through eventFilter to keyPressEvent, and a click on the picture ends the dialog.
 */
#include "catalogue/acilisreklamu.h"

#include "core/dialogs.h"
#include "core/gateway/connect.h"
#include "core/hexcoz.h"
#include "widgets/busyindicator.h"
#include "widgets/task.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One page as the background load brings it; none when the server could not be reached or the
// page could not be read.
struct Page {
    // Starts true: when the call throws before its result is assigned, the page is not reported as
    // a connection failure.
    bool reached = true; // false: the server could not be reached
    // Set only as the last step inside the call, so a page that failed part way is never applied.
    bool read = false;   // the page came whole
    int adet = 0;
    QString baslik;
    QString arama;
    QImage picture;
};

} // namespace

// The dialog owns its connection clone and its copy of the login record, so the background load
// never uses the session directly.
Tacilisreklam::Tacilisreklam(vk::Session& session, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_connection(session.clone()),
      Bilgim(session.recordCopy()) {
    setFixedSize(606, 480);
    setObjectName(QStringLiteral("acilisreklam"));
    setStyleSheet(
        QStringLiteral("#acilisreklam { background: white; border: 1px solid #8A96A0; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 3);
    column->setSpacing(2);

    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #1F4E79;"));
    column->addWidget(Label1);

    auto* area = new QScrollArea(this);
    area->setAlignment(Qt::AlignCenter);
    area->setFrameShape(QFrame::NoFrame);
    // The filter lets eventFilter catch the mouse release that ends the dialog.
    cxImage1 = new QLabel(area);
    cxImage1->setAlignment(Qt::AlignCenter);
    cxImage1->setCursor(Qt::PointingHandCursor);
    cxImage1->installEventFilter(this);
    area->setWidget(cxImage1);
    area->setWidgetResizable(true);
    column->addWidget(area, 1);

    auto* bar = new QHBoxLayout;
    Button1 = new QPushButton(this);
    Button1->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Button1->setToolTip(QStringLiteral("Önceki"));
    Button2 = new QPushButton(this);
    Button2->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Button2->setToolTip(QStringLiteral("Sonraki"));
    busy = new vk::BusyIndicator(this);
    Label2 = new QLabel(this);
    Label2->setMinimumWidth(60);
    Label2->setAlignment(Qt::AlignCenter);
    zoom = new QSlider(Qt::Horizontal, this);
    // A percentage of the 600 × 400 box that showPicture fits the picture into.
    zoom->setRange(50, 200);
    zoom->setValue(100);
    zoom->setToolTip(QStringLiteral("Yakınlaştır"));
    zoom->setFixedWidth(140);
    kapat = new QPushButton(QStringLiteral("Kapat"), this);
    bar->addWidget(Button1);
    bar->addWidget(Button2);
    bar->addWidget(busy);
    bar->addWidget(Label2);
    bar->addStretch();
    bar->addWidget(zoom);
    bar->addWidget(kapat);
    column->addLayout(bar);

    // Keys go to the window first, whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &Tacilisreklam::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tacilisreklam::Button2Click);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    // The slider's value is not passed on: showPicture reads it again itself.
    connect(zoom, &QSlider::valueChanged, this, &Tacilisreklam::showPicture);

    // sirasi counts from 1; REsimGoster asks the server for sirasi - 1.
    sirasi = 1;
    REsimGoster();
}

Tacilisreklam::~Tacilisreklam() = default;

// Uses adet from the last page that loaded, so while a page loads, the count is the previous one.
void Tacilisreklam::showCounter() {
    Label2->setText(QStringLiteral("%1 / %2").arg(sirasi).arg(adet));
}

void Tacilisreklam::showPicture() {
    // A page whose picture did not decode as JPEG leaves a null image, and the label is emptied.
    if (m_picture.isNull()) {
        cxImage1->clear();
        return;
    }
    // Always scaled from the original image, so repeated zooming loses nothing; at zoom 150 the
    // box is 900 × 600, and a 1200 × 600 picture shows at 900 × 450.
    const QSize size = QSize(600, 400) * (zoom->value() / 100.0);
    cxImage1->setPixmap(
        QPixmap::fromImage(m_picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void Tacilisreklam::REsimGoster() {
    // Both buttons stay disabled until the completion step runs, and the click handlers check
    // m_loading as well, so only one load runs at a time.
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    busy->start();
    m_loading = true;
    const int sira = sirasi - 1;
    // The task keeps its own shared_ptr copy, so the connection lives as long as the task's
    // function does.
    std::shared_ptr<vk::ServerConnection> connection = m_connection;
    vk::runTask(
        this,
        [connection, sira] {
            Page page;
            try {
                // callOn's result goes into reached; when it is false, the completion step shows
                // the connection-failure dialog itself.
                page.reached = vk::Session::callOn(
                    *connection,
                    [&](TServerMethods1Client& p) {
                        // The count is fetched with every page, so the upper paging limit follows
                        // the server.
                        page.adet = p.AcilisReklamAdet();
                        const TAcilisEkran* e = p.AcilisREklamVer(sira);
                        page.baslik = e->Baslik();
                        page.arama = e->Arama();
                        // The picture arrives as hexadecimal text, which is turned back into bytes
                        // and then read as JPEG.
                        page.picture = QImage::fromData(HexCoz(e->Resim()), "JPEG");
                        page.read = true;
                    },
                    vk::ConnectFailure::Silent);
            } catch (...) {
                page.read = false; // a failing page (a picture text that is not hexadecimal
                                   // too) leaves the page shown
            }
            return page;
        },
        [this](const Page& loaded) {
            m_loading = false;
            busy->stop();
            // The buttons are enabled again whatever the outcome, so paging still works after a
            // failure.
            Button1->setEnabled(true);
            Button2->setEnabled(true);
            if (!loaded.reached)
                ShowDialog(vk::kConnectionFailedMessage, vk::DialogKind::Error,
                           vk::DialogButton::OK, vk::DialogButton::OK);
            // An unread page leaves the title, link, picture and counter as they were; an
            // unreachable server lands here too after its dialog.
            if (!loaded.read)
                return;
            const Page* page = &loaded;
            // adet is set before showCounter, so both the counter and Button2Click's limit use the
            // new count.
            adet = page->adet;
            Label1->setText(page->baslik);
            arama = page->arama;
            m_picture = page->picture;
            showPicture();
            showCounter();
        });
}

void Tacilisreklam::Button1Click() {
    // Ignored while a page loads, so sirasi cannot move past the page being fetched.
    if (m_loading || sirasi <= 1)
        return;
    --sirasi;
    showCounter();
    REsimGoster();
}

void Tacilisreklam::Button2Click() {
    // Before any page has loaded, adet is 0 and moving forward is refused.
    if (m_loading || sirasi >= adet)
        return;
    ++sirasi;
    showCounter();
    REsimGoster();
}

// Reached both directly and through eventFilter, for key presses in any child widget.
void Tacilisreklam::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        Button1Click();
        break;
    case Qt::Key_Right:
        Button2Click();
        break;
    default:
        reject(); // any other key, a modifier alone included
    }
}

bool Tacilisreklam::eventFilter(QObject* watched, QEvent* event) {
    // Every key press on a filtered widget is consumed here, so the slider and the buttons never
    // get keys of their own.
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    if (watched == cxImage1 && event->type() == QEvent::MouseButtonRelease) {
        // A blank link rejects the dialog; any other link accepts it, with arama left for the
        // caller.
        if (arama.trimmed().isEmpty())
            reject();
        else
            accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
