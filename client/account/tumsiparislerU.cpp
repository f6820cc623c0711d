/*
 * A modal window lists the dealer's order lines, for one article or for all, in a grid built over
 * the in-memory table bakiyesepet. Set bilgi, stokno and bagim first, then call applyUserType,
 * Getir and Goster, then exec; SiparisHareketleriAc does this in that order. Getir fills the table
 * from the server on the window's own connection, and the grid shows the table. Whenever the grid
 * is resized or a column is shown or hidden, spreadColumns shares the width out again.
 */
#include "account/tumsiparislerU.h"

#include "account/columnwidths.h"
#include "core/foreground.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/connection.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "core/useraction.h"
#include "export/excelkaydet.h"
#include "widgets/appicons.h"
#include "widgets/buttons.h"
#include "widgets/datagrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

Ttumsiparisler::Ttumsiparisler(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    cxGridDBTableView1 = new vk::DataGrid(this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    const QString none; // the field name shows
    vk::GridColumn durum = vk::gridColumn("DURUM", QStringLiteral("Durum"));
    durum.kind = vk::GridColumn::Kind::Icon;
    // Each state code from 0 to 6 gets its own stock-state icon in the "Durum" column.
    for (int code = 0; code <= 6; ++code)
        durum.icons.insert(code, vk::stockStateIcon(code));
    // Any other code in DURUM shows the icon that stockStateIcon gives for -1.
    durum.iconFallback = vk::stockStateIcon(-1);
    durum.alignment = Qt::AlignCenter;
    durum.searchable = false;
    // Columns marked hidden start invisible. Those also marked notOffered are kept out of what the
    // user can choose to show, until applyUserType changes that for ELDEKI and DURUM.
    cxGridDBTableView1->setColumns({
        vk::gridColumn("VERILISTARIHI", QStringLiteral("Sipariş Tarihi"), 2),
        vk::gridColumn("BARKOD", QStringLiteral("Barkod"), 2),
        vk::gridColumn("FINISHKOD", QStringLiteral("FinishKod"), 2),
        vk::gridColumn("OEMNO", QStringLiteral("OEMNo"), 2),
        vk::gridColumn("STOKADI", QStringLiteral("Stok Açıklama"), 4),
        vk::gridColumn("MIKTAR", QStringLiteral("Miktar")),
        vk::gridColumn("BIRIMFIYAT", QStringLiteral("Birim Fiyat")),
        vk::gridColumn("TUTAR", QStringLiteral("Tutar")),
        vk::gridColumn("INDIRIMORANI1", QStringLiteral("İn.Oranı%")),
        vk::gridColumn("NETBIRIMFIYAT", QStringLiteral("Net Fiyat")),
        vk::gridColumn("KDV", none),
        vk::gridColumn("VERGITUTARI", QStringLiteral("Vergi Tutarı")),
        vk::gridColumn("NETTUTAR", QStringLiteral("Net Tutar")),
        vk::gridColumn("VEREN", QStringLiteral("Veren")),
        vk::gridColumn("TESLIMEDILEN", QStringLiteral("Teslim Edilen")),
        vk::gridColumn("KALAN", QStringLiteral("Kalan Bakiye")),
        vk::gridColumn("ELDEKI", QStringLiteral("Eldeki")).hidden().notOffered(),
        durum,
        vk::gridColumn("TARIH", QStringLiteral("Tarih")).hidden(),
        vk::gridColumn("KUR", QStringLiteral("Kur")).hidden(),
        vk::gridColumn("SAAT", QStringLiteral("Saat")).hidden(),
        vk::gridColumn("ACIKLAMA", QStringLiteral("Açıklama")).hidden(),
        vk::gridColumn("OEM1", none).hidden(),
        vk::gridColumn("OEM3", none).hidden(),
        vk::gridColumn("OEM2", none).hidden(),
        vk::gridColumn("OEM4", none).hidden(),
        vk::gridColumn("DIGERADI", none).hidden(),
        vk::gridColumn("DPKOD", none).hidden(),
        vk::gridColumn("MARKA", QStringLiteral("Marka")).hidden(),
        vk::gridColumn("MODEL", QStringLiteral("Model")).hidden(),
        vk::gridColumn("ANAGRUP", QStringLiteral("Ana Grup")).hidden(),
        vk::gridColumn("OZELKOD", QStringLiteral("Özel Kod")).hidden(),
        vk::gridColumn("PKOD", none).hidden(),
        vk::gridColumn("SIRANO", none).hidden().notOffered(),
        vk::gridColumn("SIPARISNO", QStringLiteral("Sipariş No")).hidden().notOffered(),
        vk::gridColumn("AKTAR", none).hidden().notOffered(),
        vk::gridColumn("STOKNO", none).hidden().notOffered(),
        vk::gridColumn("ILKFIYAT", QStringLiteral("İlk Fiyat")).hidden().notOffered(),
        vk::gridColumn("INDIRIMORANI2", none).hidden().notOffered(),
        vk::gridColumn("INDIRIMORANI3", none).hidden().notOffered(),
        vk::gridColumn("INDIRIMTUTAR", QStringLiteral("İndirim Tutar")).hidden().notOffered(),
        vk::gridColumn("KURTL", none).hidden().notOffered(),
        vk::gridColumn("VERENIDNO", none).hidden().notOffered(),
        vk::gridColumn("TESLIMID", none).hidden().notOffered(),
        vk::gridColumn("KARGOID", none).hidden().notOffered(),
        vk::gridColumn("IDNO", none).hidden().notOffered(),
        vk::gridColumn("VERENSIRANO", none).hidden().notOffered(),
        vk::gridColumn("CARIKOD", QStringLiteral("Cari Kod")).hidden().notOffered(),
        vk::gridColumn("CARIADI", QStringLiteral("Cari Adı")).hidden().notOffered(),
        vk::gridColumn("STOK_STOKNO", none).hidden().notOffered(),
        vk::gridColumn("URETICIKODU", none).hidden().notOffered(),
        vk::gridColumn("TESLIM", none).hidden().notOffered(),
        vk::gridColumn("KARGO", none).hidden().notOffered(),
        vk::gridColumn("STOKHAR_NO", none).hidden().notOffered(),
        vk::gridColumn("ALINANSIPARIS", none).hidden().notOffered(),
        vk::gridColumn("VERILENSIPARIS", none).hidden().notOffered(),
    });
    // Rows and header are 40 pixels high, tall enough for the state icons.
    cxGridDBTableView1->setHeaderHeight(40);
    cxGridDBTableView1->setRowHeight(40);
    // The footer shows a row count under the order date and sums of the quantity and of the open
    // balance.
    cxGridDBTableView1->setFooter(
        {{QStringLiteral("VERILISTARIHI"), vk::GridFooterItem::Kind::Count},
         {QStringLiteral("MIKTAR"), vk::GridFooterItem::Kind::Sum},
         {QStringLiteral("KALAN"), vk::GridFooterItem::Kind::Sum}});
    // The grid shows bakiyesepet, so the rows appear once Getir has filled it.
    cxGridDBTableView1->setTable(&bakiyesepet);
    layout->addWidget(cxGridDBTableView1, 1);
    // Both signals re-run spreadColumns, so the weights are applied again after a resize and after
    // any column is shown or hidden.
    connect(cxGridDBTableView1, &vk::DataGrid::resized, this, &Ttumsiparisler::spreadColumns);
    connect(cxGridDBTableView1, &vk::DataGrid::columnVisibilityChanged, this,
            &Ttumsiparisler::spreadColumns);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button2 = vk::excelButton(this);
    Button1 = vk::closeButton(this);
    // Both buttons get the same minimum width: 110 pixels, or the Excel button's hinted width when
    // that is wider.
    for (QPushButton* b : {Button2, Button1}) {
        b->setMinimumWidth(std::max(110, Button2->sizeHint().width()));
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    // The export runs through vk::userAction, like the other actions the user starts here.
    connect(Button2, &QPushButton::clicked, this,
            vk::userAction([this] { ExcelKaydet(cxGridDBTableView1); }));
}

Ttumsiparisler::~Ttumsiparisler() = default;

void Ttumsiparisler::applyUserType(const vk::UserType& type) {
    vk::DataGrid* g = cxGridDBTableView1;
    // ELDEKI is made visible and offered only for user types that see stock quantities; for other
    // types it stays hidden and not offered, as the columns list set it.
    if (type.seesStockQuantities()) {
        g->setColumnVisible(QStringLiteral("ELDEKI"), true);
        g->setColumnOffered(QStringLiteral("ELDEKI"), true);
    }
    // Types that do not see the basket state lose the DURUM column, both from the grid and from
    // the user's column choice.
    if (!type.seesBasketState()) {
        g->setColumnVisible(QStringLiteral("DURUM"), false);
        g->setColumnOffered(QStringLiteral("DURUM"), false);
    }
}

void Ttumsiparisler::Getir() {
    // bagim is dereferenced without a check, so it must be set before Getir is called.
    vk::ServerConnection& connection = *bagim;
    // The connection is opened inside vk::runBlocking. If opening fails, what it raises leaves
    // Getir before the table is touched.
    vk::runBlocking([&connection] { connection.Open(); });
    // CloseAfter closes the connection when Getir leaves, both after a normal return and when the
    // server call throws.
    struct CloseAfter {
        vk::ServerConnection& c;
        ~CloseAfter() { c.Close(); }
    } close{connection};
    TServerMethods1Client proxy(&connection);
    // The article number goes to the server with the dealer's CARINO; a stokno of 0 asks for the
    // lines of every article.
    vk::loadFromReader(bakiyesepet, *proxy.TumSiparislerVer(bilgi->CARINO(), stokno));
    // The floating-point fields get their display format only after the table has been loaded.
    FormatFloatFields(bakiyesepet);
}

void Ttumsiparisler::Goster() {
    // The window takes the screen of its owner, or its own screen when it has no owner.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect area = screen->availableGeometry();
    // The window sits 50 pixels in from the left and top, 50 from the right and 100 from the
    // bottom. On an available area of 1920×1040 at 0,0 that gives 50,50 with a size of 1820×890.
    setGeometry(area.left() + 50, area.top() + 50, area.width() - 100, area.height() - 150);
}

// The shown columns share the grid's width by their weights, none narrower than its content.
void Ttumsiparisler::spreadColumns() {
    vk::DataGrid* g = cxGridDBTableView1;
    const int scrollBar = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
    // The grid's width is shared out less one scroll bar's width and 10 pixels more, so the
    // columns fit without a horizontal scroll bar when the vertical one shows.
    applyWeightsKeepingContent(*g, g->width(), scrollBar + 10);
}

void SiparisHareketleriAc(vk::Session& session, int stokno, QWidget* owner) {
    // The window lives on the stack and is destroyed when this function returns, after exec ends.
    Ttumsiparisler window(owner);
    window.bilgi = &session.sbilgi();
    window.stokno = stokno;
    // session.clone() gives the window a connection of its own, which Getir opens and closes.
    window.bagim = session.clone();
    window.applyUserType(session.userType());
    // Getir runs before Goster and exec; when it throws, the window is never shown.
    window.Getir();
    window.Goster();
    window.exec();
}
