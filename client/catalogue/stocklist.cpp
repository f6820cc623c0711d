/*
 * Builds the stock list tab: a data grid bound to the in-memory table stok, a context menu, and
 * the background search that refills stok. search checks the text, marks the page busy, detaches
 * the grid and runs the server call in a task on a cloned connection. StokListesiGetirDone then
 * swaps the rows in, reattaches the grid, clears the busy state and relays the outcome through
 * signals. StokKolonDuzenle switches between two layouts: a wide one with separate price columns
 * and a narrow one that folds the prices into a custom-painted "Fiyat Bilgisi" cell sized by
 * priceInfoWidth.
 */
#include "catalogue/stocklist.h"

#include "catalogue/stocklistrules.h"
#include "catalogue/stokayarintiU.h"
#include "common/countcaption.h"
#include "core/basket.h"
#include "core/dialogs.h"
#include "core/gateway/connect.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "core/useraction.h"
#include "widgets/appicons.h"
#include "widgets/datagrid.h"
#include "widgets/task.h"

#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Codes 0 to 6 get their own state icons. Any other DURUM value falls back to the icon passed for
// -1 in the column list.
QHash<int, QIcon> stateIcons() {
    QHash<int, QIcon> icons;
    for (int code = 0; code <= 6; ++code)
        icons.insert(code, vk::stockStateIcon(code));
    return icons;
}

// Builds a centred icon column in which a cell's value picks from icons. A value that is not in
// the map shows fallback, which is an empty icon unless one is given.
vk::GridColumn iconCol(const char* field, const QString& caption, QHash<int, QIcon> icons,
                       QIcon fallback = QIcon()) {
    vk::GridColumn c = vk::gridColumn(field, caption);
    c.kind = vk::GridColumn::Kind::Icon;
    c.icons = std::move(icons);
    c.iconFallback = std::move(fallback);
    c.alignment = Qt::AlignCenter;
    return c;
}

const QString kCaption = QStringLiteral("Stok Listesi");
const QString kPriceInfo = QStringLiteral("Fiyat Bilgisi");

} // namespace

StockListPage::StockListPage(vk::Session& session, vk::Basket& basket, QWidget* parent)
    : QWidget(parent), m_session(session), m_basket(basket) {
    cxGrid1DBTableView1 = new vk::DataGrid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1DBTableView1);

    const QString none; // a column without a caption of its own shows its field name
    vk::GridColumn oem1 = vk::gridColumn("OEM1", QStringLiteral("Oem1"), 2);
    oem1.wordWrap = true;
    vk::GridColumn adi = vk::gridColumn("ADI", QStringLiteral("Açıklama"), 3);
    adi.wordWrap = true;
    vk::GridColumn indirim = vk::gridColumn("INDIRIMYAZI", QStringLiteral("İndirim Oran"), 2);
    indirim.alignment = Qt::AlignCenter;
    vk::GridColumn info;
    info.caption = kPriceInfo;
    info.weight = 2;
    info.kind = vk::GridColumn::Kind::Custom;
    // Paints the price cell straight from stok's numbers, not from display text. A field missing
    // from stok counts as 0, which also drops the campaign line.
    info.paint = [this](QPainter* p, const QStyleOptionViewItem& option, int row) {
        auto value = [this, row](const char* field) {
            const int c = stok.fieldIndex(QString::fromLatin1(field));
            return c < 0 ? 0.0 : stok.value(row, c).toDouble();
        };
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, QColor::fromRgb(priceInfoBackground(selected, row)));
        p->setPen(option.palette.color(QPalette::Text));
        p->setFont(option.font);
        // A line wider than the cell loses the start of its caption, never its amount.
        const QRect r = option.rect.adjusted(6, 0, -6, 0);
        const QFontMetrics fm(option.font);
        // priceInfoText ends every line with \r\n. Trimming first removes the final break, so the
        // split leaves no empty last line to push the centred text upward.
        QStringList lines = priceInfoText(value("LISTEFIYAT1"), value("KAMPFIYAT"),
                                          value("NETFIYAT"), value("KDVDAHIL"))
                                .trimmed()
                                .split(QStringLiteral("\r\n"));
        for (QString& line : lines)
            line = fm.elidedText(line, Qt::ElideLeft, r.width());
        p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, lines.join(QLatin1Char('\n')));
    };
    // The cell's text is the net price alone, as stok formats it.
    info.text = [this](int row) {
        const int c = stok.fieldIndex(u"NETFIYAT");
        return c < 0 ? QString() : stok.displayText(row, c);
    };

    // K shows NoFlag for 0 and the campaign flag for every other value, matching the k == 0 test
    // in detailValues.
    cxGrid1DBTableView1->setColumns({
        iconCol("DURUM", QStringLiteral("Durum"), stateIcons(), vk::stockStateIcon(-1)),
        oem1,
        vk::gridColumn("OEM2", QStringLiteral("Oem2"), 2),
        vk::gridColumn("OEM3", QStringLiteral("Oem3"), 2),
        vk::gridColumn("BARKOD", QStringLiteral("Barkod"), 2).hidden(),
        adi,
        vk::gridColumn("OEM4", QStringLiteral("Oem4"), 2).hidden(),
        vk::gridColumn("STOK_STOKNO", none).hidden().notOffered(),
        vk::gridColumn("FINISHKOD", QStringLiteral("Finish Kod"), 2),
        vk::gridColumn("URETICIKODU", QStringLiteral("Üretici Kod"), 2).hidden(),
        iconCol("RESIM", QStringLiteral("Resim"), {{1, vk::appIcon(vk::AppIcon::Picture)}}),
        vk::gridColumn("BARKOD_BARKODNO", none).hidden().notOffered(),
        vk::gridColumn("DIGERADI", QStringLiteral("Diğer Adı"), 3).hidden(),
        vk::gridColumn("DPKOD", none, 2).hidden().notOffered(),
        vk::gridColumn("OEMNO", QStringLiteral("Oem No"), 2).hidden(),
        vk::gridColumn("BIRIM", QStringLiteral("Birim")).hidden(),
        vk::gridColumn("MARKA", QStringLiteral("Marka"), 2),
        vk::gridColumn("MODEL", QStringLiteral("Model"), 2),
        vk::gridColumn("ANAGRUP", QStringLiteral("Ana Grup"), 2).hidden(),
        vk::gridColumn("OZELKOD", QStringLiteral("Özel Kod"), 2).hidden(),
        vk::gridColumn("KALAN", none).hidden().notOffered(),
        vk::gridColumn("PKOD", none).hidden().notOffered(),
        vk::gridColumn("KDV", none).hidden(),
        vk::gridColumn("ALINANSIPARIS", none).hidden().notOffered(),
        vk::gridColumn("VERILENSIPARIS", none).hidden().notOffered(),
        vk::gridColumn("LISTEFIYAT1", QStringLiteral("Liste Fiyatı"), 2),
        vk::gridColumn("KAMPFIYAT", QStringLiteral("Kampanyalı Fiyat"), 2),
        vk::gridColumn("FIYAT", QStringLiteral("Liste Fiyatı"), 2).hidden(),
        iconCol("Y", QStringLiteral("Yeni"), {{1, vk::appIcon(vk::AppIcon::New)}}),
        iconCol("K", QStringLiteral("Kampanyalı"), {{0, vk::appIcon(vk::AppIcon::NoFlag)}},
                vk::appIcon(vk::AppIcon::CampaignFlag)),
        indirim,
        vk::gridColumn("NETFIYAT", QStringLiteral("Net Fiyatı"), 2),
        vk::gridColumn("KDVDAHIL", QStringLiteral("KDV Dahil Fiyat"), 3),
        info,
    });
    cxGrid1DBTableView1->setHeaderHeight(40);
    cxGrid1DBTableView1->setRowIndicator(true);
    // Sorts by KALAN, largest first, even for users for whom KALAN is hidden.
    cxGrid1DBTableView1->setInitialSort(QStringLiteral("KALAN"), Qt::DescendingOrder);
    cxGrid1DBTableView1->setFooter({{QStringLiteral("OEM1"), vk::GridFooterItem::Kind::Count}});
    cxGrid1DBTableView1->setTable(&stok);

    popstok = new QMenu(cxGrid1DBTableView1);
    S2 = popstok->addAction(vk::appIcon(vk::AppIcon::Basket), QStringLiteral("Sepete Ekle"));
    popstok->addSeparator();
    siparisBakiyeleri = popstok->addAction(vk::appIcon(vk::AppIcon::Balances),
                                           QStringLiteral("Sipariş Bakiyeleriniz"));
    popstok->addSeparator();
    S3 = popstok->addAction(vk::appIcon(vk::AppIcon::PreviousOrders),
                            QStringLiteral("Siparişleri Göster"));
    connect(siparisBakiyeleri, &QAction::triggered, this, &StockListPage::balancesRequested);
    cxGrid1DBTableView1->setContextMenu(popstok);
    connect(S2, &QAction::triggered, this, vk::userAction([this] { S2Click(); }));
    connect(S3, &QAction::triggered, this, vk::userAction([this] { S3Click(); }));
    connect(cxGrid1DBTableView1, &vk::DataGrid::rowDoubleClicked, this,
            vk::userAction([this] { S2Click(); }));
    // A resize during a search is ignored. StokListesiGetirDone calls StokKolonDuzenle once the
    // rows are in, so the layout catches up.
    connect(cxGrid1DBTableView1, &vk::DataGrid::resized, this, [this] {
        if (!m_searching)
            StokKolonDuzenle();
    });
    connect(&session, &vk::Session::customerChanged, this, &StockListPage::resetForNewCustomer);
}

StockListPage::~StockListPage() = default;

void StockListPage::applyUserType(const vk::UserType& type) {
    m_userType = type;
    for (const char* f : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
        cxGrid1DBTableView1->setColumnVisible(QString::fromLatin1(f), type.seesStockQuantities());
        cxGrid1DBTableView1->setColumnOffered(QString::fromLatin1(f), type.seesStockQuantities());
    }
    // Campaign columns are only hidden here. KAMPFIYAT's visibility is set again from
    // seesCampaigns by the StokKolonDuzenle call below.
    if (!type.seesCampaigns()) {
        for (const char* f : {"KAMPFIYAT", "K"}) {
            cxGrid1DBTableView1->setColumnVisible(QString::fromLatin1(f), false);
            cxGrid1DBTableView1->setColumnOffered(QString::fromLatin1(f), false);
        }
    }
    StokKolonDuzenle();
}

void StockListPage::search(const QString& text) {
    emit showRequested();
    // A text shorter than three characters after trimming stops here with a warning, before the
    // busy state is set, so the search bar stays usable.
    if (!searchTextLongEnough(text)) {
        ShowDialog(QStringLiteral("Lütfen en az 3 harf giriniz !"), vk::DialogKind::Warning,
                   vk::DialogButton::OK, vk::DialogButton::OK);
        return;
    }
    m_searching = true;
    emit searchingChanged(true);
    // detach here pairs with attach in StokListesiGetirDone, and stok is replaced between them.
    // Filters are cleared so that an old filter cannot hide the new rows.
    cxGrid1DBTableView1->detach();
    cxGrid1DBTableView1->clearFilters();

    // StokListesiGetir: its own clone of the connection and its own copy of the login record.
    std::shared_ptr<vk::ServerConnection> clone = m_session.clone();
    // Both shared pointers are captured by value into the background lambda, which keeps them
    // alive until the call finishes.
    std::shared_ptr<TSonucBilgisi> record = m_session.recordCopy();
    // The rows travel in a shared holder so that the table takes them over without a copy.
    struct Result {
        bool ok = false;
        vk::DataPacket packet;
    };
    vk::runTask(
        this,
        [clone, record, text] {
            auto r = std::make_shared<Result>();
            try {
                // A false result and a thrown vk::Error both end as ok == false. Either way
                // StokListesiGetirDone shows the same connection-failed dialog.
                r->ok = vk::Session::callOn(
                    *clone,
                    [&](TServerMethods1Client& proxy) {
                        auto copy = std::make_unique<TSonucBilgisi>();
                        copy->Kopyala(*record);
                        // The proxy receives its own copy, made with Kopyala from the shared
                        // record, for each call.
                        r->packet = proxy.StokAraGetir(text, std::move(copy));
                    },
                    vk::ConnectFailure::Silent);
            } catch (const vk::Error&) {
                r->ok = false;
            }
            return r;
        },
        [this](const std::shared_ptr<Result>& r) {
            // The packet is moved out of the shared result, which nothing reads afterwards.
            StokListesiGetirDone(r->ok, std::move(r->packet));
        });
}

void StockListPage::StokListesiGetirDone(bool ok, vk::DataPacket packet) {
    if (ok) {
        vk::releaseInBackground(stok.replace(packet.takeData()));
        ok = stok.fieldIndex(u"IND1") >= 0; // a result without IND1 is a failed search
    }
    if (ok) {
        FormatFloatFields(stok);
        emit countChanged(countCaption(stok.recordCount(), kCaption));
    }
    // The busy state ends on every path, and before any error dialog, so the search bar is enabled
    // again when the message appears.
    m_searching = false;
    emit searchingChanged(false);
    cxGrid1DBTableView1->attach();
    // The first row as shown is the one Tab and Enter open, not the first the server sent.
    cxGrid1DBTableView1->focusFirstShownRow();
    emit focusSearchRequested();
    if (!ok) {
        // On failure the list is emptied. If replace already ran, this removes the rows lacking
        // IND1; if it did not run, it removes the previous result. Either way no stale rows stay
        // under the error.
        if (stok.active())
            stok.clearRows();
        ShowDialog(vk::kConnectionFailedMessage, vk::DialogKind::Error, vk::DialogButton::OK,
                   vk::DialogButton::OK);
        // The caption loses its count and reads "Stok Listesi" instead of "12=Stok Listesi".
        emit countChanged(kCaption);
    }
    // Layout runs after the rows are in, because the narrow layout's price-cell width depends on
    // the largest amounts in stok.
    StokKolonDuzenle();
    emit searchFinished(ok);
}

void StockListPage::SpeedButton1Click() {
    if (m_searching)
        return;
    if (stok.active()) {
        stok.clearRows();
        emit countChanged(kCaption);
    }
    emit showRequested();
    cxGrid1DBTableView1->clearFilters();
}

void StockListPage::resetForNewCustomer() {
    if (stok.active())
        stok.clearRows();
    // Unlike the bare caption set after Temizle, this one goes through countCaption with 0.
    emit countChanged(countCaption(0, kCaption));
    emit showRequested();
    emit focusSearchRequested();
}

void StockListPage::S2Click() {
    const int row = cxGrid1DBTableView1->focusedRow();
    // A negative row means nothing is focused, so nothing opens.
    if (row < 0)
        return;
    const int stokno = stok.value(row, u"STOK_STOKNO").toInt();
    // Moves stok's current record to the article, because detailValues reads the current row and
    // not the focused one.
    stok.Locate(u"STOK_STOKNO", stokno);
    // An article already in the basket opens its basket line for editing instead of being added
    // again. A result of 0 means the article is not in the basket.
    if (const int sirano = m_basket.lineOfArticle(stokno))
        SepetSatiriAc(m_basket, sirano, window());
    else
        StokSatiriAc(m_basket, stok, stokno, window());
}

void StockListPage::S3Click() {
    const int row = cxGrid1DBTableView1->focusedRow();
    if (row < 0)
        return;
    emit orderLinesRequested(stok.value(row, u"STOK_STOKNO").toInt());
}

// Wide enough for the longest line of "Fiyat Bilgisi" the list can show, so that no amount is
// ever cut: the lines of the largest amounts, in the grid's font, with the cell's margins.
int StockListPage::priceInfoWidth() const {
    double largest[4] = {0, 0, 0, 0};
    const char* fields[4] = {"LISTEFIYAT1", "KAMPFIYAT", "NETFIYAT", "KDVDAHIL"};
    // Keeps the largest absolute value of each field over all rows. A field missing from stok
    // stays 0.
    for (int f = 0; f < 4; ++f) {
        const int column = stok.fieldIndex(QString::fromLatin1(fields[f]));
        for (int row = 0; column >= 0 && row < stok.recordCount(); ++row)
            largest[f] = std::max(largest[f], std::abs(stok.value(row, column).toDouble()));
    }
    const QFontMetrics metrics = cxGrid1DBTableView1->view()->fontMetrics();
    int widest = 0;
    const QString text =
        priceInfoText(largest[0], std::max(largest[1], 1.0), largest[2], largest[3]);
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Adds 10 pixels on each side plus 4, more than the 6-pixel inset per side that the painter
    // uses, so the measured line fits.
    return widest + 2 * 10 + 4;
}

void StockListPage::StokKolonDuzenle() {
    vk::DataGrid* g = cxGrid1DBTableView1;
    // The width comes from the top-level window, not the grid, so the 1152-pixel switch follows
    // the main window.
    const StockListLayout l = stockListLayout(window()->width(), m_userType.seesCampaigns(),
                                              g->view()->fontMetrics().lineSpacing());
    g->beginUpdate();
    g->setColumnVisible(QStringLiteral("KDVDAHIL"), l.priceColumns);
    g->setColumnVisible(QStringLiteral("NETFIYAT"), l.priceColumns);
    g->setColumnVisible(QStringLiteral("LISTEFIYAT1"), l.priceColumns);
    g->setColumnVisible(QStringLiteral("KAMPFIYAT"), l.campaignPrice);
    g->setColumnVisible(kPriceInfo, l.priceInfo);
    g->setRowHeight(l.rowHeight);
    const int scrollBar = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
    // Narrow: the codes and the price cell have set widths (the price cell as wide as its longest
    // amount needs), and the other columns share the rest by weight, so that the row fits.
    QHash<QString, int> fixed;
    if (!l.wide)
        fixed = {{QStringLiteral("OEM1"), 80},
                 {QStringLiteral("OEM2"), 70},
                 {QStringLiteral("OEM3"), 70},
                 {QStringLiteral("OZELKOD"), 60},
                 {kPriceInfo, std::max(150 - scrollBar, priceInfoWidth())}};
    // In the wide layout fixed is empty, so every visible column is sized by weight alone.
    g->applyWeights(g->width(), scrollBar + 10, fixed);
    g->endUpdate();
}
