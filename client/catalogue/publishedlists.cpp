/*
 * Builds the grids for the new-parts list, the campaign list and the announcements, and loads each
 * one through a vk::ListLoad bound to its own table and grid. The two stock lists share their
 * columns up to "Özel Kod" and then add their own price and flag columns. applyUserType shows or
 * hides columns by user type and lays out the widths again. A double-click on a stock row opens
 * its basket line, or else the new-stock or campaign-stock dialog. The announcements page turns
 * each loaded picture into a pixmap once, and its custom column paints it.
 */
#include "catalogue/publishedlists.h"

#include "basket/basketlayout.h"
#include "catalogue/stokayarintiU.h"
#include "common/countcaption.h"
#include "core/basket.h"
#include "core/gateway/mobilstokunit.h"
#include "core/gateway/proxim.h"
#include "core/hexcoz.h"
#include "core/session.h"
#include "core/useraction.h"
#include "widgets/appicons.h"
#include "widgets/datagrid.h"
#include "widgets/listload.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// icons pairs a field value with the icon it shows; fallback is given for the other values.
vk::GridColumn iconCol(const char* field, const QString& caption, QHash<int, QIcon> icons,
                       QIcon fallback = QIcon()) {
    vk::GridColumn c = vk::gridColumn(field, caption);
    c.kind = vk::GridColumn::Kind::Icon;
    c.icons = std::move(icons);
    c.iconFallback = std::move(fallback);
    c.alignment = Qt::AlignCenter;
    return c;
}

// The columns both lists begin with, up to "Özel Kod"; the campaign list has "Resim" among them.
QList<vk::GridColumn> stockColumns(bool picture) {
    const QString none; // no caption of its own: the field name
    QList<vk::GridColumn> c = {
        vk::gridColumn("OEM1", QStringLiteral("Oem1"), 2).hidden(),
        vk::gridColumn("OEM2", QStringLiteral("Oem2"), 2).hidden(),
        vk::gridColumn("OEM3", QStringLiteral("Oem3"), 2).hidden(),
        vk::gridColumn("BARKOD", QStringLiteral("Barkod"), 2),
        vk::gridColumn("ADI", QStringLiteral("Açıklama"), 3),
        vk::gridColumn("OEM4", QStringLiteral("Oem4"), 2).hidden(),
        vk::gridColumn("STOK_STOKNO", none).hidden().notOffered(),
    };
    // Only the campaign list has the picture column, between STOK_STOKNO and FINISHKOD, so the
    // columns after it sit one position later than in the new-parts list.
    if (picture)
        c.append(
            iconCol("RESIM", QStringLiteral("Resim"), {{1, vk::appIcon(vk::AppIcon::Picture)}}));
    c += {
        vk::gridColumn("FINISHKOD", QStringLiteral("Finish Kod"), 2),
        vk::gridColumn("URETICIKODU", QStringLiteral("Üretici Kod"), 2).hidden(),
        vk::gridColumn("BARKOD_BARKODNO", none).hidden().notOffered(),
        vk::gridColumn("DIGERADI", QStringLiteral("Diğer Adı"), 3).hidden(),
        vk::gridColumn("DPKOD", none, 2).hidden().notOffered(),
        vk::gridColumn("OEMNO", QStringLiteral("Oem No"), 2).hidden(),
        vk::gridColumn("BIRIM", QStringLiteral("Birim")),
        vk::gridColumn("MARKA", QStringLiteral("Marka"), 2),
        vk::gridColumn("MODEL", QStringLiteral("Model"), 2),
        vk::gridColumn("ANAGRUP", QStringLiteral("Ana Grup"), 2).hidden(),
        vk::gridColumn("OZELKOD", QStringLiteral("Özel Kod"), 2).hidden(),
        vk::gridColumn("KALAN", none).hidden().notOffered(),
        vk::gridColumn("PKOD", none).hidden().notOffered(),
        vk::gridColumn("KDV", none).hidden(),
        vk::gridColumn("ALINANSIPARIS", none).hidden().notOffered(),
        vk::gridColumn("VERILENSIPARIS", none).hidden().notOffered(),
    };
    return c;
}

vk::GridColumn centred(vk::GridColumn c) {
    c.alignment = Qt::AlignCenter;
    return c;
}

// After the shared columns: a hidden list price, a campaign flag for the value 1, then the list,
// campaign, discount, net and VAT-inclusive prices.
QList<vk::GridColumn> newColumns() {
    QList<vk::GridColumn> c = stockColumns(false);
    c += {
        vk::gridColumn("FIYAT", QStringLiteral("Liste Fiyatı2"), 2).hidden(),
        iconCol("K", QStringLiteral("Kampanyalı"), {{1, vk::appIcon(vk::AppIcon::CampaignFlag)}}),
        vk::gridColumn("LISTEFIYAT1", QStringLiteral("Liste Fiyatı"), 2),
        vk::gridColumn("KAMPFIYAT", QStringLiteral("Kampanyalı Fiyatı"), 2),
        centred(vk::gridColumn("INDIRIMYAZI", QStringLiteral("Indirim Oran"), 2)),
        vk::gridColumn("INDIRIM", QStringLiteral("İndirim Oran")).hidden().notOffered(),
        vk::gridColumn("NETFIYAT", QStringLiteral("Net Fiyatı"), 2),
        vk::gridColumn("KDVDAHIL", QStringLiteral("KDV Dahil Fiyat"), 2),
    };
    return c;
}

QList<vk::GridColumn> campaignColumns() {
    QHash<int, QIcon> states;
    // Codes 0 to 6 each get their own state icon; any other value falls back to
    // stockStateIcon(-1).
    for (int code = 0; code <= 6; ++code)
        states.insert(code, vk::stockStateIcon(code));
    QList<vk::GridColumn> c = stockColumns(true);
    // Here the campaign flag is the other way round from the new-parts list: 0 shows NoFlag, and
    // any other value shows the campaign flag.
    c += {
        vk::gridColumn("ESKIFIYAT", QStringLiteral("Liste Fiyatı"), 2),
        vk::gridColumn("FIYAT", QStringLiteral("Kampanyalı Fiyatı"), 2),
        iconCol("Y", QStringLiteral("Yeni"), {{1, vk::appIcon(vk::AppIcon::New)}}),
        iconCol("K", QStringLiteral("Kampanyalı"), {{0, vk::appIcon(vk::AppIcon::NoFlag)}},
                vk::appIcon(vk::AppIcon::CampaignFlag)),
        vk::gridColumn("INDIRIM", QStringLiteral("İndirim Oran")).hidden().notOffered(),
        centred(vk::gridColumn("INDIRIMYAZI", QStringLiteral("İndirim Oran"), 2)),
        vk::gridColumn("NETFIYAT", QStringLiteral("Net Fiyatı"), 2),
        vk::gridColumn("KDVDAHIL", QStringLiteral("KDV Dahil Fiyat"), 2),
        iconCol("DURUM", QStringLiteral("Durum"), states, vk::stockStateIcon(-1)),
    };
    return c;
}

// 0 while the widget has no screen; layoutColumns then receives a width of 0.
int screenWidthOf(const QWidget* w) {
    const QScreen* screen = w->screen();
    return screen ? screen->geometry().width() : 0;
}

} // namespace

PublishedStockPage::PublishedStockPage(Kind kind, vk::Session& session, vk::Basket& basket,
                                       QWidget* parent)
    : QWidget(parent), m_kind(kind), m_session(session), m_basket(basket) {
    grid = new vk::DataGrid(this);
    grid->setObjectName(kind == Kind::New ? QStringLiteral("cxGridDBTableView5")
                                          : QStringLiteral("cxGridDBTableViewkampanyali"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    grid->setColumns(kind == Kind::New ? newColumns() : campaignColumns());
    grid->setHeaderHeight(40);
    grid->setRowHeight(40);
    // The footer counts the rows by the OEM1 field.
    grid->setFooter({{QStringLiteral("OEM1"), vk::GridFooterItem::Kind::Count}});
    // The grid shows rows, the table that m_load fills.
    grid->setTable(&rows);

    m_load = new vk::ListLoad(session, rows, *grid, this);
    connect(m_load, &vk::ListLoad::runningChanged, this, &PublishedStockPage::loadingChanged);
    connect(grid, &vk::DataGrid::rowDoubleClicked, this, vk::userAction([this] { openRow(); }));
    // The campaign list keeps its widths while it loads; the new parts' follow every resize.
    connect(grid, &vk::DataGrid::resized, this, [this] {
        // The campaign grid is laid out again only while it is enabled.
        if (m_kind == Kind::New || grid->isEnabled())
            layoutForScreen();
    });
}

PublishedStockPage::~PublishedStockPage() = default;

void PublishedStockPage::applyUserType(const vk::UserType& type) {
    // Applied in both directions, so a later call with another type can bring the quantity columns
    // back.
    for (const char* f : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
        grid->setColumnVisible(QString::fromLatin1(f), type.seesStockQuantities());
        grid->setColumnOffered(QString::fromLatin1(f), type.seesStockQuantities());
    }
    // Only the new-parts page hides its campaign columns; in the campaign list, the campaign
    // columns stay.
    if (m_kind == Kind::New && !type.seesCampaigns()) {
        for (const char* f : {"K", "KAMPFIYAT"}) {
            grid->setColumnVisible(QString::fromLatin1(f), false);
            grid->setColumnOffered(QString::fromLatin1(f), false);
        }
    }
    layoutForScreen();
}

bool PublishedStockPage::loading() const {
    return m_load->running();
}

void PublishedStockPage::load() {
    // The customer number and the user type are read now and captured by value, so the background
    // call does not touch the session.
    const int carino = m_session.carino();
    const int type = m_session.userType().value();
    const bool isNew = m_kind == Kind::New;
    const QString title = isNew ? QStringLiteral("Yeni Stoklar") : QStringLiteral("Kampanyalı");
    m_load->start(
        [carino, type, isNew](TServerMethods1Client& proxy) {
            return isNew ? proxy.YenilerVer2(carino).takeData()
                         : proxy.KampanyaliVer2(carino, type).takeData();
        },
        {[this, title](bool ok) {
             if (ok)
                 emit countChanged(countCaption(rows.recordCount(), title));
         },
         [this](bool) { layoutForScreen(); }});
}

void PublishedStockPage::openRow() {
    const int row = grid->focusedRow();
    // -1 means no row has the focus.
    if (row < 0)
        return;
    const int stokno = rows.value(row, u"STOK_STOKNO").toInt();
    // The table's current record is moved to the article before the dialogs that receive rows
    // open.
    rows.Locate(u"STOK_STOKNO", stokno);
    // A non-zero line number means the basket already holds the article, and that line opens
    // instead of a new one.
    if (const int sirano = m_basket.lineOfArticle(stokno))
        SepetSatiriAc(m_basket, sirano, window());
    else if (m_kind == Kind::New)
        YeniStokAc(m_basket, rows, stokno, window());
    else
        KampanyaliStokAc(m_basket, rows, stokno, window());
}

void PublishedStockPage::layoutColumns(int screenWidth) {
    // Above 1152 pixels (see basketUsesWeights) the grid is spread by weights over its own width;
    // otherwise each column fits its content.
    if (basketUsesWeights(screenWidth))
        grid->applyWeights(grid->width(), 30);
    else
        grid->bestFit();
}

void PublishedStockPage::layoutForScreen() {
    layoutColumns(screenWidthOf(this));
}

AnnouncementsPage::AnnouncementsPage(vk::Session& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    cxGridduyuruBandedDuyuru = new vk::DataGrid(this);
    cxGridduyuruBandedDuyuru->setObjectName(QStringLiteral("cxGridduyuruBandedDuyuru"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridduyuruBandedDuyuru);

    // A painted column with no field of its own: its text is the row's BASLIK, and it is left out
    // of searches.
    vk::GridColumn picture;
    picture.caption = QStringLiteral("Resim");
    picture.kind = vk::GridColumn::Kind::Custom;
    picture.searchable = false;
    picture.designWidth = kPictureWidth;
    // The row index is the table row, the same index as in m_pictures; the background is filled
    // first, so the area around a smaller picture is plain.
    picture.paint = [this](QPainter* p, const QStyleOptionViewItem& option, int row) {
        p->fillRect(option.rect, option.palette.base());
        const QPixmap pixmap = m_pictures.value(row);
        if (pixmap.isNull())
            return;
        // Drawn centred at its own size: rebuildPictures has already shrunk it to fit the row.
        QRect target(QPoint(), pixmap.size());
        target.moveCenter(option.rect.center());
        p->drawPixmap(target, pixmap);
    };
    picture.text = [this](int row) { return duyurular.value(row, u"BASLIK").toString(); };
    vk::DataGrid* g = cxGridduyuruBandedDuyuru;
    g->setColumns({picture,
                   vk::gridColumn("BASLIK", QStringLiteral("Başlık")).hidden().notOffered(),
                   vk::gridColumn("ARAMA", QStringLiteral("Arama")).hidden().notOffered()});
    // Sorting is off and the sections are fixed, so each row keeps exactly the picture's height.
    g->setSortingEnabled(false);
    g->setRowIndicator(false);
    g->setRowHeight(kPictureHeight);
    g->setColumnWidth(QStringLiteral("Resim"), kPictureWidth);
    QTableView* view = g->view();
    view->horizontalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setFocusPolicy(Qt::NoFocus); // no focus frame on the picture
    view->setShowGrid(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The viewport's events come to eventFilter for the title tooltips.
    view->viewport()->installEventFilter(this);
    g->setTable(&duyurular);

    m_load = new vk::ListLoad(session, duyurular, *g, this);
    connect(m_load, &vk::ListLoad::runningChanged, this, &AnnouncementsPage::loadingChanged);
    connect(g, &vk::DataGrid::rowDoubleClicked, this, vk::userAction([this] { follow(); }));
}

AnnouncementsPage::~AnnouncementsPage() = default;

bool AnnouncementsPage::loading() const {
    return m_load->running();
}

void AnnouncementsPage::load() {
    m_load->start(
        [](TServerMethods1Client& proxy) {
            // The table is built here from the announcement list, with its three columns in the
            // order of the field definitions.
            vk::TableData t;
            t.fields = {vk::FieldDef::make(QStringLiteral("RESIM"), vk::FieldType::Blob),
                        vk::FieldDef::make(QStringLiteral("BASLIK"), vk::FieldType::String),
                        vk::FieldDef::make(QStringLiteral("ARAMA"), vk::FieldType::String)};
            t.columns.resize(3);
            const TAcilisEkranlariki* list = proxy.AcilisEkranlarVer2();
            // A null list gives an empty table instead of a failure.
            for (const TAcilisEkran& screen : list ? list->Ekranlar() : QList<TAcilisEkran>()) {
                // A picture that is not hexadecimal text fails the whole load.
                t.columns[0].append(screen.Resim().isEmpty() ? QByteArray()
                                                             : HexCoz(screen.Resim()));
                t.columns[1].append(screen.Baslik());
                t.columns[2].append(screen.Arama());
                // rowCount is kept in step with the three columns.
                ++t.rowCount;
            }
            return t;
        },
        {[this](bool) { rebuildPictures(); }, nullptr});
}

// Each picture as the row shows it: whole, made smaller to fit 605 × 405 when it is larger.
void AnnouncementsPage::rebuildPictures() {
    // Cleared first, so a table that is now shorter leaves no stale pictures.
    m_pictures.clear();
    for (int row = 0; row < duyurular.recordCount(); ++row) {
        // The format is detected from the bytes; empty or unreadable bytes give a null image,
        // which is still appended so that the indices stay in line.
        QImage image = QImage::fromData(duyurular.value(row, u"RESIM").toByteArray());
        // Only larger pictures are shrunk, never enlarged; for example, 1210 × 810 becomes 605 ×
        // 405.
        if (!image.isNull() && (image.width() > kPictureWidth || image.height() > kPictureHeight))
            image = image.scaled(kPictureWidth, kPictureHeight, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        m_pictures.append(QPixmap::fromImage(image));
    }
}

void AnnouncementsPage::follow() {
    const int row = cxGridduyuruBandedDuyuru->focusedRow();
    if (row < 0)
        return;
    const QString link = duyurular.value(row, u"ARAMA").toString();
    const LinkTarget target = linkTarget(link);
    // A blank link does nothing; any other link is emitted unchanged with its target.
    if (target != LinkTarget::Nothing)
        emit linkFollowed(target, link);
}

// The title of the announcement under the mouse as its tooltip.
bool AnnouncementsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip &&
        watched == cxGridduyuruBandedDuyuru->view()->viewport()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The view row is mapped through shownRows to the table row, and the bounds check covers
        // the empty space below the last row.
        const int viewRow = cxGridduyuruBandedDuyuru->view()->rowAt(help->pos().y());
        const QList<int> shown = cxGridduyuruBandedDuyuru->shownRows();
        const QString title = viewRow >= 0 && viewRow < shown.size()
                                  ? duyurular.value(shown[viewRow], u"BASLIK").toString()
                                  : QString();
        if (title.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), title, cxGridduyuruBandedDuyuru->view());
        // The tooltip event is consumed whether a title was shown or hidden.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
