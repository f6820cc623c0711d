/*
 * Shows the server's basket as a grid and drives every basket action from it. The constructor
 * builds the grid, a strip with the select-all buttons and the overdue warning, and a bottom panel
 * holding delivery, cargo type, cargo firm, note, totals and buttons. Every change goes through
 * m_basket; its changed signal runs basketChanged, which refits the widths, re-emits the tab count
 * and recomputes the totals. ssepetShow starts the warning check, reloads the basket and fills the
 * delivery and cargo-type groups. A cargo type must be clicked before its firms are loaded into
 * kargo and kargocombo. Sending reads all three choices.
 */
#include "basket/basketpage.h"

#include "basket/basketlayout.h"
#include "basket/onaysip.h"
#include "basket/ordersubmit.h"
#include "catalogue/stokayarintiU.h"
#include "common/countcaption.h"
#include "core/dialogs.h"
#include "core/gateway/connect.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/numberformat.h"
#include "core/session.h"
#include "core/useraction.h"
#include "export/excelkaydet.h"
#include "widgets/appicons.h"
#include "widgets/buttons.h"
#include "widgets/datagrid.h"
#include "widgets/labelrows.h"
#include "widgets/radiogroup.h"
#include "widgets/task.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The basket's bottom panel inside a frameless sideways scroll area that is exactly as tall as
// the panel, plus the scroll bar only while one is shown.
class BottomScroll final : public QScrollArea {
public:
    // Only the horizontal bar can appear, so the panel's height never has to be scrolled.
    explicit BottomScroll(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The area watches its own horizontal scroll bar so that it can regrow or shrink when the
        // bar appears or goes.
        horizontalScrollBar()->installEventFilter(this);
    }
    void setPanel(QWidget* panel) {
        setWidget(panel);
        fitHeight();
    }
    // A zero minimum width lets layouts squeeze the area to any width, leaving the panel to
    // scroll, while the fixed height stays the minimum.
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == horizontalScrollBar() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            fitHeight();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // The height is the panel's height plus the bar's hint height only while the bar is visible.
    // With the 131-pixel panel and no bar it is 131; when the bar shows it becomes 131 plus the
    // bar's height.
    void fitHeight() {
        const int bar = horizontalScrollBar()->isVisibleTo(this)
                            ? horizontalScrollBar()->sizeHint().height()
                            : 0;
        // With no widget set yet, only the bar's height counts.
        setFixedHeight((widget() ? widget()->height() : 0) + bar);
    }
};

} // namespace

BasketPage::BasketPage(vk::Session& session, vk::Basket& basket, QWidget* parent)
    : QWidget(parent), sepet(basket.sepet()), m_session(session), m_basket(basket) {
    QWidget* page = this;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    cxGridDBTableView1 = new vk::DataGrid(page);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    const QString none;
    // The checkbox column holding each line's selection flag, which the totals and sending are
    // based on.
    vk::GridColumn sec = vk::gridColumn("SEC", QStringLiteral("Seç")).notOffered().sized(74);
    sec.kind = vk::GridColumn::Kind::CheckBox;
    sec.searchable = false;
    sec.alignment = Qt::AlignCenter;
    vk::GridColumn indirimYazi =
        vk::gridColumn("INDIRIMYAZI", QStringLiteral("İndirim Oran"), 2).sized(100);
    indirimYazi.alignment = Qt::AlignCenter;
    vk::GridColumn durum = vk::gridColumn("DURUM", QStringLiteral("Durum")).sized(74);
    durum.kind = vk::GridColumn::Kind::Icon;
    // Codes 0 to 6 each get their own stock-state icon; any other DURUM value shows the icon for
    // -1.
    for (int code = 0; code <= 6; ++code)
        durum.icons.insert(code, vk::stockStateIcon(code));
    durum.iconFallback = vk::stockStateIcon(-1);
    durum.alignment = Qt::AlignCenter;
    cxGridDBTableView1->setColumns({
        sec,
        vk::gridColumn("VERILISTARIHI", QStringLiteral("Sipariş Tarihi")),
        vk::gridColumn("SIRANO", none, 0).hidden().notOffered(),
        vk::gridColumn("SIPARISNO", QStringLiteral("Sipariş No"), 0).hidden(),
        vk::gridColumn("CARINO", none, 0).hidden().notOffered(),
        vk::gridColumn("TARIH", QStringLiteral("Tarih")).hidden(),
        vk::gridColumn("AKTAR", none, 0).hidden().notOffered(),
        vk::gridColumn("STOKNO", none, 0).hidden().notOffered(),
        vk::gridColumn("BARKOD", QStringLiteral("Barkod"), 2).sized(196),
        vk::gridColumn("FINISHKOD", QStringLiteral("FinishKod"), 2).sized(169),
        vk::gridColumn("OEMNO", QStringLiteral("OEMNo"), 2).sized(178),
        vk::gridColumn("STOKADI", QStringLiteral("Stok Açıklama"), 3).sized(291),
        vk::gridColumn("MIKTAR", QStringLiteral("Miktar")),
        vk::gridColumn("BIRIMFIYAT", QStringLiteral("Birim Fiyat")),
        vk::gridColumn("TUTAR", QStringLiteral("Tutar")),
        indirimYazi,
        vk::gridColumn("INDIRIMORANI1", QStringLiteral("İndirim Oranı %")).hidden().notOffered(),
        vk::gridColumn("INDIRIMORANI2", none).hidden().notOffered(),
        vk::gridColumn("INDIRIMORANI3", none).hidden().notOffered(),
        vk::gridColumn("INDIRIMTUTAR", QStringLiteral("İndirim Tutar")).hidden().notOffered(),
        vk::gridColumn("NETBIRIMFIYAT", QStringLiteral("Net Fiyat")),
        vk::gridColumn("KDV", none).hidden(),
        vk::gridColumn("VERGITUTARI", QStringLiteral("Vergi Tutarı")),
        vk::gridColumn("NETTUTAR", QStringLiteral("Net Tutar")),
        vk::gridColumn("KUR", QStringLiteral("Kur")).hidden().sized(44),
        vk::gridColumn("KURTL", none).hidden().notOffered(),
        vk::gridColumn("VERENIDNO", none).hidden().notOffered(),
        vk::gridColumn("SAAT", QStringLiteral("Saat")).hidden(),
        vk::gridColumn("TESLIMID", none).hidden().notOffered(),
        vk::gridColumn("KARGOID", none).hidden().notOffered(),
        vk::gridColumn("ACIKLAMA", QStringLiteral("Açıklama")).hidden(),
        vk::gridColumn("IDNO", none).hidden().notOffered(),
        vk::gridColumn("VERENSIRANO", none).hidden().notOffered(),
        vk::gridColumn("VEREN", QStringLiteral("Veren")).sized(133),
        vk::gridColumn("CARIKOD", QStringLiteral("Cari Kod")).hidden().notOffered().sized(204),
        vk::gridColumn("CARIADI", QStringLiteral("Cari Adı")).hidden().notOffered().sized(404),
        vk::gridColumn("OEM1", none).hidden().sized(244),
        vk::gridColumn("OEM2", none).hidden().sized(244),
        vk::gridColumn("OEM3", none).hidden().sized(244),
        vk::gridColumn("OEM4", none).hidden().sized(244),
        vk::gridColumn("STOK_STOKNO", none).hidden().notOffered(),
        vk::gridColumn("URETICIKODU", none).hidden().notOffered().sized(404),
        vk::gridColumn("DIGERADI", none).hidden().sized(404),
        vk::gridColumn("DPKOD", none).hidden().sized(404),
        vk::gridColumn("MARKA", QStringLiteral("Marka")).hidden().sized(404),
        vk::gridColumn("MODEL", QStringLiteral("Model")).hidden().sized(404),
        vk::gridColumn("ANAGRUP", QStringLiteral("Ana Grup")).hidden().sized(404),
        vk::gridColumn("OZELKOD", QStringLiteral("Özel Kod")).hidden().sized(204),
        vk::gridColumn("PKOD", none).hidden().sized(404),
        durum,
        vk::gridColumn("KALAN", QStringLiteral("Kalan")).hidden().notOffered().sized(74),
        vk::gridColumn("INDIRIMORANI4", none, 0).hidden(),
    });
    cxGridDBTableView1->setHeaderHeight(40);
    cxGridDBTableView1->setRowHeight(40);
    // The footer counts lines under the order date and sums quantity and net amount.
    cxGridDBTableView1->setFooter(
        {{QStringLiteral("VERILISTARIHI"), vk::GridFooterItem::Kind::Count},
         {QStringLiteral("MIKTAR"), vk::GridFooterItem::Kind::Sum},
         {QStringLiteral("NETTUTAR"), vk::GridFooterItem::Kind::Sum}});
    // The grid shows sepet, the basket's own table, so reloads and local flag changes appear in it
    // without copying.
    cxGridDBTableView1->setTable(&sepet);
    layout->addWidget(cxGridDBTableView1, 1);

    popup = new QMenu(cxGridDBTableView1);
    Deitir1 = popup->addAction(QStringLiteral("Satır Değiştir"));
    popup->addSeparator();
    SatrSil1 = popup->addAction(vk::appIcon(vk::AppIcon::Clear), QStringLiteral("Satır Sil"));
    popup->addSeparator();
    HepsiniSil1 = popup->addAction(vk::appIcon(vk::AppIcon::Close), QStringLiteral("Hepsini Sil"));
    cxGridDBTableView1->setContextMenu(popup);
    // Every user-triggered handler is wrapped in vk::userAction; a double click on a row does the
    // same as "Satır Değiştir".
    connect(Deitir1, &QAction::triggered, this, vk::userAction([this] { Deitir1Click(); }));
    connect(SatrSil1, &QAction::triggered, this, vk::userAction([this] { SatrSil1Click(); }));
    connect(HepsiniSil1, &QAction::triggered, this, vk::userAction([this] { HepsiniSil1Click(); }));
    connect(cxGridDBTableView1, &vk::DataGrid::rowDoubleClicked, this,
            vk::userAction([this] { Deitir1Click(); }));
    // Column widths are refitted on each resize, but only while the grid is enabled.
    connect(cxGridDBTableView1, &vk::DataGrid::resized, this, [this] {
        if (cxGridDBTableView1->isEnabled())
            SepetKolonGenislikAyarla();
    });

    // The strip under the grid: the two selection buttons and the overdue warning.
    auto* strip = new QWidget(page);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(8, 4, 8, 4);
    Button4 = new QPushButton(QStringLiteral("Hepsini Seç"), strip);
    Button5 = new QPushButton(QStringLiteral("Seçimleri Kaldır"), strip);
    lbluyarbakiye = new QLabel(strip);
    QFont warning;
    warning.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    warning.setPixelSize(16);
    warning.setBold(true);
    lbluyarbakiye->setFont(warning);
    lbluyarbakiye->setStyleSheet(QStringLiteral("color: #C62828;"));
    // A long warning wraps onto a second line rather than widening the window.
    lbluyarbakiye->setWordWrap(true);
    lbluyarbakiye->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stripRow->addWidget(Button4);
    stripRow->addWidget(Button5);
    stripRow->addSpacing(16);
    stripRow->addWidget(lbluyarbakiye, 1, Qt::AlignVCenter);
    layout->addWidget(strip);
    connect(Button4, &QPushButton::clicked, this, vk::userAction([this] { Button4Click(); }));
    connect(Button5, &QPushButton::clicked, this, vk::userAction([this] { Button5Click(); }));

    // The bottom panel: delivery, cargo type, cargo firm, the note with the totals, the buttons.
    // On a screen too narrow for it (below 1024 pixels) it scrolls sideways; nothing in it ever
    // makes the window wider than the screen.
    auto* bottomScroll = new BottomScroll(page);
    // The panel's fixed 131 pixels is what BottomScroll sizes itself to in setPanel.
    bottomPanel = new QWidget(bottomScroll);
    bottomPanel->setObjectName(QStringLiteral("basketBottom"));
    bottomPanel->setFixedHeight(131);
    auto* bottom = new QHBoxLayout(bottomPanel);
    bottom->setContentsMargins(8, 0, 8, 6);
    bottom->setSpacing(6);
    teslimbox = new vk::RadioGroup(QStringLiteral("Teslim Durumu"), bottomPanel);
    teslimbox->setFixedWidth(135);
    boxkargo = new vk::RadioGroup(QStringLiteral("Kargo Türleri"), bottomPanel);
    boxkargo->setFixedWidth(208);
    kargoBox = new QGroupBox(QStringLiteral("Kargo"), bottomPanel);
    kargoBox->setMinimumWidth(150);
    kargoBox->setMaximumWidth(224);
    auto* kargoColumn = new QVBoxLayout(kargoBox);
    kargoColumn->setContentsMargins(6, 4, 6, 4);
    kargocombo = new QComboBox(kargoBox);
    kargocombo->setEditable(false);
    kargocombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    kargocombo->setMinimumContentsLength(8);
    uyarikargo = new QLabel(kargoBox);
    // The firm warning has a fixed height and ignores its text's width, so a long warning wraps
    // inside the box instead of widening the panel or changing its height.
    uyarikargo->setFixedHeight(59);
    uyarikargo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    uyarikargo->setWordWrap(true);
    uyarikargo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    uyarikargo->setStyleSheet(QStringLiteral("color: #C62828;"));
    kargoColumn->addWidget(kargocombo);
    kargoColumn->addWidget(uyarikargo);
    kargoColumn->addStretch(1);
    bottom->addWidget(teslimbox);
    bottom->addWidget(boxkargo);
    bottom->addWidget(kargoBox, 1); // up to its 224 pixels when there is room

    mesajBox = new QGroupBox(QStringLiteral("Mesaj"), bottomPanel);
    auto* mesajRow = new QHBoxLayout(mesajBox);
    mesajRow->setContentsMargins(6, 4, 6, 4);
    aciklamagir = new QPlainTextEdit(mesajBox);
    QFont noteFont;
    noteFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    noteFont.setBold(true);
    aciklamagir->setFont(noteFont);
    aciklamagir->setTabChangesFocus(true);
    aciklamagir->setMinimumWidth(60);
    mesajRow->addWidget(aciklamagir, 1);
    mesajRow->addWidget(buildTotals());
    // The note and totals box takes four parts of the spare width for every one part given to the
    // cargo box.
    bottom->addWidget(mesajBox, 4);

    Button1 =
        new QPushButton(vk::appIcon(vk::AppIcon::Send), QStringLiteral("Gönder"), bottomPanel);
    Button2 = vk::excelButton(bottomPanel);
    // Each button's text is repeated as its tooltip.
    for (QPushButton* b : {Button1, Button2})
        b->setToolTip(b->text());
    bottom->addLayout(vk::buttonColumn({Button1, Button2}, 100));
    bottomScroll->setPanel(bottomPanel);
    layout->addWidget(bottomScroll);

    connect(boxkargo, &vk::RadioGroup::clicked, this, vk::userAction([this] { boxkargoClick(); }));
    // Connected directly, without userAction; KargoFirmalariDoldur blocks this signal while it
    // rebuilds the list.
    connect(kargocombo, &QComboBox::currentIndexChanged, this, &BasketPage::kargocomboChange);
    connect(Button1, &QPushButton::clicked, this, vk::userAction([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, vk::userAction([this] { Button2Click(); }));

    connect(&basket, &vk::Basket::changed, this, &BasketPage::basketChanged);
    // The totals are computed once here so that the labels and the visibility of the discount and
    // tax rows are set before the first reload.
    SepetToplamHesapla();
}

BasketPage::~BasketPage() = default;

// Builds the five label pairs of the totals. The row helper stores each value label through its
// reference argument and returns the caption label; only the discount and tax captions are kept,
// because SepetToplamHesapla hides those rows together with their values.
QWidget* BasketPage::buildTotals() {
    auto* panel = new QWidget(mesajBox);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 0, 4, 0);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(12);
    auto row = [&](int r, const QString& caption, QLabel*& value, bool bold) {
        const vk::LabelRow added = vk::addAmountRow(grid, r, caption, bold);
        value = added.value;
        return added.caption;
    };
    row(0, QStringLiteral("Toplam:"), aratoplaml, false);
    m_indirimCaption = row(1, QStringLiteral("İndirim Toplam:"), indiriml, false);
    row(2, QStringLiteral("Ara Toplam:"), nettutarl, false);
    m_vergiCaption = row(3, QStringLiteral("Vergi:"), vergil, false);
    row(4, QStringLiteral("Genel Toplam:"), geneltoplaml, true);
    return panel;
}

// The remaining-stock column is shown and offered only when the user type sees stock quantities.
// The state column is only ever hidden here, never shown again, so a later call with a type that
// sees it does not bring it back.
void BasketPage::applyUserType(const vk::UserType& type) {
    cxGridDBTableView1->setColumnVisible(QStringLiteral("KALAN"), type.seesStockQuantities());
    cxGridDBTableView1->setColumnOffered(QStringLiteral("KALAN"), type.seesStockQuantities());
    if (!type.seesBasketState()) {
        cxGridDBTableView1->setColumnVisible(QStringLiteral("DURUM"), false);
        cxGridDBTableView1->setColumnOffered(QStringLiteral("DURUM"), false);
    }
}

// The warning check runs as a task and does not hold up the reload or the filling of delivery and
// cargo types.
void BasketPage::ssepetShow() {
    CariBakiyeUyariBak();
    SepetiYenile();
    TeslimKargoDoldur();
}

void BasketPage::SepetiYenile() {
    m_basket.reload();
}

// After every reload: the widths (best fit depends on the lines), the tab's count, the totals.
void BasketPage::basketChanged() {
    if (cxGridDBTableView1->isEnabled())
        SepetKolonGenislikAyarla();
    emit countChanged(countCaption(sepet.recordCount(), QStringLiteral("Sepet")));
    SepetToplamHesapla();
}

// The free function of the same name computes the totals from sepet while the grid's repaints are
// held. Its amounts are then formatted for the current locale into the five labels; the discount
// and tax rows show only when its flags ask for them.
BasketTotals BasketPage::SepetToplamHesapla() {
    cxGridDBTableView1->beginUpdate();
    const BasketTotals t = ::SepetToplamHesapla(sepet);
    cxGridDBTableView1->endUpdate();
    const QLocale locale;
    aratoplaml->setText(vk::formatAmount(t.toplam, locale));
    indiriml->setText(vk::formatAmount(t.indirim, locale));
    nettutarl->setText(vk::formatAmount(t.araToplam, locale));
    vergil->setText(vk::formatAmount(t.vergi, locale));
    geneltoplaml->setText(vk::formatAmount(t.genelToplam, locale));
    m_indirimCaption->setVisible(t.showIndirim);
    indiriml->setVisible(t.showIndirim);
    m_vergiCaption->setVisible(t.showVergi);
    vergil->setVisible(t.showVergi);
    return t;
}

bool BasketPage::SepetSecimYaz(int sirano, int secim) {
    return m_basket.setSelection(sirano, secim);
}

// Sets every line's SEC to value, writing each to the server first. If the SEC or SIRANO field is
// missing, nothing is marked, but the totals are still recomputed and the search box is still
// asked for focus. For example, with five lines and a server failure on the third, only the first
// two change locally.
void BasketPage::setAllSelections(int value) {
    const int sec = sepet.fieldIndex(u"SEC");
    const int sirano = sepet.fieldIndex(u"SIRANO");
    if (sec >= 0 && sirano >= 0) {
        cxGridDBTableView1->beginUpdate();
        // A line is marked only once the server has stored it; the first failure (reported
        // once) ends the walk, so that the table keeps what the server holds.
        for (int row = 0; row < sepet.recordCount(); ++row) {
            if (!SepetSecimYaz(sepet.value(row, sirano).toInt(), value))
                break;
            sepet.setValue(row, sec, value);
        }
        cxGridDBTableView1->endUpdate();
    }
    SepetToplamHesapla();
    emit focusSearchRequested();
}

// With no screen the width counts as 0, which picks best fit. A 1920-pixel screen uses weights
// over the grid's current width; a 1152-pixel screen is not above the limit and gets best fit.
void BasketPage::SepetKolonGenislikAyarla() {
    const QScreen* screen = this->screen();
    if (basketUsesWeights(screen ? screen->geometry().width() : 0))
        cxGridDBTableView1->applyWeights(cxGridDBTableView1->width(), 30);
    else
        cxGridDBTableView1->bestFit();
}

// Fetches the customer's overdue-payment text on a clone of the session, so the task uses its own
// connection. m_warnings counts checks that have started and not yet delivered a result;
// warningRunning reads it.
void BasketPage::CariBakiyeUyariBak() {
    std::shared_ptr<vk::ServerConnection> clone = m_session.clone();
    const int carino = m_session.carino();
    ++m_warnings;
    vk::runTask(
        this,
        [clone, carino]() -> std::optional<QString> {
            QString text;
            try {
                if (!vk::Session::callOn(
                        *clone,
                        [&](TServerMethods1Client& proxy) {
                            text = proxy.CariVadeGunGecmismiBul(carino);
                        },
                        vk::ConnectFailure::Silent))
                    return std::nullopt; // the line keeps its text
            } catch (const vk::Error&) {
                return QString();
            }
            return text;
        },
        [this](const std::optional<QString>& text) {
            // The counter drops before the text is applied, including when no text came back.
            --m_warnings;
            if (text)
                lbluyarbakiye->setText(*text);
        });
}

// Opens the line editor for the focused row unless the focused column is SEC. On SEC it toggles
// the flag instead. The row is first made the table's current row by its SIRANO, because the rest
// reads sepet.currentRow().
void BasketPage::Deitir1Click() {
    const int row = cxGridDBTableView1->focusedRow();
    if (row < 0)
        return;
    const int sirano = sepet.value(row, u"SIRANO").toInt();
    sepet.Locate(u"SIRANO", sirano);
    if (cxGridDBTableView1->focusedField().compare(u"SEC", Qt::CaseInsensitive) != 0) {
        SepetSatiriAc(m_basket, sirano, window());
        return;
    }
    // Any nonzero flag becomes 0 and 0 becomes 1; for example, 1 gives 0 and 0 gives 1. The local
    // value is set before the server write, and the write's result is not checked.
    const int value = sepet.value(sepet.currentRow(), u"SEC").toInt() == 0 ? 1 : 0;
    sepet.setValue(sepet.currentRow(), u"SEC", value);
    SepetSecimYaz(sirano, value);
    SepetToplamHesapla();
}

// Deletes the focused line after a confirmation whose default is No. The note sent with the
// deletion is the line's shown barcode and description joined by a dash.
void BasketPage::SatrSil1Click() {
    const int row = cxGridDBTableView1->focusedRow();
    if (row < 0)
        return;
    const int sirano = sepet.value(row, u"SIRANO").toInt();
    sepet.Locate(u"SIRANO", sirano);
    if (ShowDialog(QStringLiteral("Satırı silmek istiyor musunuz "), vk::DialogKind::Question,
                   vk::DialogButton::Yes | vk::DialogButton::No,
                   vk::DialogButton::No) != vk::DialogButton::Yes)
        return;
    const int current = sepet.currentRow();
    const QString note = sepet.displayText(current, sepet.requireField(u"BARKOD")) + u'-' +
                         sepet.displayText(current, sepet.requireField(u"STOKADI"));
    // When the deletion fails, the basket is not reloaded and no success message appears.
    if (!m_basket.deleteLine(sirano, note))
        return;
    SepetiYenile();
    ShowDialog(QStringLiteral("Satır silindi !"), vk::DialogKind::Information, vk::DialogButton::OK,
               vk::DialogButton::OK);
}

// An empty basket returns at once without asking. The success message is shown before the reload
// here, whereas a single-line deletion reloads first.
void BasketPage::HepsiniSil1Click() {
    if (!HasRecords(sepet))
        return;
    if (ShowDialog(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), vk::DialogKind::Question,
                   vk::DialogButton::Yes | vk::DialogButton::No,
                   vk::DialogButton::No) != vk::DialogButton::Yes)
        return;
    if (!m_basket.clear())
        return;
    ShowDialog(QStringLiteral("Sepet Silindi !"), vk::DialogKind::Information, vk::DialogButton::OK,
               vk::DialogButton::OK);
    SepetiYenile();
}

// Fills the delivery and cargo-type groups in one call on a session clone, with connection
// failures reported to the user.
void BasketPage::TeslimKargoDoldur() {
    // Results are read by position: column 0 the id, column 1 the name.
    auto fill = [](vk::RadioGroup* group, vk::TableReader* reader) {
        group->clear();
        // A missing reader or one with fewer than two columns leaves the group empty.
        while (reader && reader->columnCount() >= 2 && reader->next())
            group->addItem(reader->value(1).toString(), reader->value(0).toInt());
    };
    const std::shared_ptr<vk::ServerConnection> clone = m_session.clone();
    const bool reached = vk::Session::callOn(
        *clone,
        [&](TServerMethods1Client& proxy) {
            fill(teslimbox, proxy.TeslimVer());
            // The second delivery option is preselected when there are at least two. With one
            // option the first is chosen; with none the index is -1.
            teslimbox->setItemIndex(teslimbox->count() > 1 ? 1 : teslimbox->count() - 1);
            TServerMethods1Client cargo(clone.get()); // a new gateway object on the same clone
            fill(boxkargo, cargo.KargoVer());
            // No cargo type is preselected, so no firm list is loaded until the user clicks a
            // type.
            boxkargo->setItemIndex(-1);
        },
        vk::ConnectFailure::Report);
    // When the server was not reached, the groups keep their current widths.
    if (!reached)
        return;
    // The groups keep their designed widths unless an option's text needs more.
    teslimbox->setFixedWidth(std::max(135, teslimbox->widthForTexts()));
    boxkargo->setFixedWidth(std::max(208, boxkargo->widthForTexts()));
}

// Loads the firms of one cargo type into kargo and kargocombo. The firms go into a local table
// first, so a failed call leaves both the old list and the old table in place.
void BasketPage::KargoFirmalariDoldur(int kargoTuru) {
    // The list and the table change together or not at all: the firm is found by position.
    vk::MemTable firms;
    if (!m_session.call([&](TServerMethods1Client& proxy) {
            vk::loadFromReader(firms, *proxy.KargolarVer(kargoTuru));
        }))
        return;
    kargo.assign(firms.data());
    // Blocking the combo's signals keeps kargocomboChange from running while the list is rebuilt.
    const QSignalBlocker quiet(kargocombo);
    kargocombo->clear();
    // The blank first entry shifts every firm one place down the list, so list index 1 is table
    // row 0. cargoFirmRow relies on this.
    kargocombo->addItem(QStringLiteral(" "));
    const int adi = kargo.fieldIndex(u"ADI");
    for (int row = 0; adi >= 0 && row < kargo.recordCount(); ++row)
        kargocombo->addItem(kargo.value(row, adi).toString());
    // No entry is chosen after a refill, so the user has to pick a firm.
    kargocombo->setCurrentIndex(-1);
}

void BasketPage::boxkargoClick() {
    // The old firm's warning goes on every click; the firms are reloaded only when a type is
    // chosen.
    uyarikargo->clear();
    if (boxkargo->itemIndex() >= 0)
        KargoFirmalariDoldur(boxkargo->chosenId());
}

void BasketPage::kargocomboChange() {
    // The blank entry or no choice gives row -1, which clears the warning, as does a table without
    // an UYARI field.
    const int row = cargoFirmRow(kargo, kargocombo->currentIndex());
    const int uyari = kargo.fieldIndex(u"UYARI");
    uyarikargo->setText(row >= 0 && uyari >= 0 ? kargo.value(row, uyari).toString() : QString());
}

// Runs the checks in order and stops at the first failure with its warning. A missing firm also
// moves the focus to the firm list.
void BasketPage::Button1Click() {
    const OrderCheck check = checkOrder({SeciliSatirVarmi(sepet), teslimbox->itemIndex() >= 0,
                                         boxkargo->itemIndex() >= 0, kargocombo->currentText()});
    if (check != OrderCheck::Passed) {
        ShowDialog(orderCheckMessage(check), vk::DialogKind::Warning, vk::DialogButton::OK,
                   vk::DialogButton::OK);
        if (check == OrderCheck::NoCargoFirm)
            kargocombo->setFocus();
        return;
    }
    const int firmRow = cargoFirmRow(kargo, kargocombo->currentIndex());
    // The firm sent is the SIRANO of its table row, or 0 when no row matches.
    const int kargoFirma = firmRow >= 0 ? kargo.value(firmRow, u"SIRANO").toInt() : 0;
    const int teslim = teslimbox->chosenId();
    const int kargoTuru = boxkargo->chosenId();

    TONAYSIP onay(window());
    const TSonucBilgisi& sbilgi = m_session.sbilgi();
    onay.Label2->setText(orderSummaryText({sbilgi.ADI(), sbilgi.CariAdi(), teslimbox->chosenText(),
                                           boxkargo->chosenText(), geneltoplaml->text(),
                                           kargocombo->currentText(), aciklamagir->toPlainText()})
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (onay.exec() != QDialog::Accepted)
        return;
    if (SiparisGonder(kargoFirma, kargoTuru, teslim)) {
        ShowDialog(QStringLiteral("Siparişiniz Gönderildi !"), vk::DialogKind::Information,
                   vk::DialogButton::OK, vk::DialogButton::OK);
        SepetiYenile();
        // The note is cleared only after a successful send, so a failed send keeps it for another
        // try.
        aciklamagir->clear();
    } else {
        ShowDialog(QStringLiteral("Sipariş Göndermede Hata"), vk::DialogKind::Error,
                   vk::DialogButton::OK, vk::DialogButton::OK);
    }
}

bool BasketPage::SiparisGonder(int kargoFirma, int kargoTuru, int teslim) {
    // The arguments are passed to submitOrder in a different order from this method's own:
    // delivery, cargo type, note, then firm.
    return m_basket.submitOrder(teslim, kargoTuru, aciklamagir->toPlainText(), kargoFirma);
}

void BasketPage::Button2Click() {
    // Exports the grid as it is shown.
    ExcelKaydet(cxGridDBTableView1);
}
