/*
 * The tab that lists the dealer's earlier orders in a grid over ONCEKILER, with a count of IDNO in
 * the footer and two note columns that wrap. soncekiShow starts a background load for the current
 * dealer, and loaded then sizes the columns. A dealer change during a load is remembered and
 * handled once the load ends. "Siparişi İncele" and a double-click open the focused order's
 * detail, and "Tüm Siparişler" is passed to the owner through orderLinesRequested.
 */
#include "account/oncekisiparisler.h"

#include "account/ayrinti_siparisu.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "core/useraction.h"
#include "widgets/appicons.h"
#include "widgets/datagrid.h"
#include "widgets/listload.h"

#include <QMenu>
#include <QVBoxLayout>

#include <utility>

namespace {

// The width both note columns get after the other columns have been fitted to their content.
constexpr int kNoteWidth = 200;

} // namespace

PreviousOrdersPage::PreviousOrdersPage(vk::Session& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    cxGridDBTableView2 = new vk::DataGrid(this);
    cxGridDBTableView2->setObjectName(QStringLiteral("cxGridDBTableView2"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGridDBTableView2);

    const QString none;
    vk::GridColumn vereninNotu = vk::gridColumn("VERENINNOTU", QStringLiteral("Verenin Notu"));
    // Because the note columns wrap, a long note grows downward in its cell instead of widening
    // the column.
    vereninNotu.wordWrap = true;
    vk::GridColumn alanNotu = vk::gridColumn("ALANNOTU", QStringLiteral("Alanın Notu"));
    alanNotu.wordWrap = true;
    cxGridDBTableView2->setColumns({
        vk::gridColumn("CARINO", none).hidden().notOffered(),
        vk::gridColumn("IDNO", QStringLiteral("Sipariş No")),
        vk::gridColumn("TARIH", QStringLiteral("Tarih")),
        vk::gridColumn("KUR", QStringLiteral("Kur")).hidden().notOffered(),
        vk::gridColumn("KURTL", QStringLiteral("Kur TL")).hidden().notOffered(),
        vk::gridColumn("VERENIDNO", none).hidden().notOffered(),
        vk::gridColumn("KARGO", QStringLiteral("Kargo Türü")),
        vk::gridColumn("TESLIM", QStringLiteral("Teslim")),
        vk::gridColumn("VEREN", QStringLiteral("Veren")),
        vk::gridColumn("CARIKOD", QStringLiteral("Cari Kod")).hidden(),
        vk::gridColumn("CARIADI", QStringLiteral("Cari Adı")).hidden(),
        vk::gridColumn("VERGI", QStringLiteral("Vergi Tutarı")),
        vk::gridColumn("NETTUTAR", QStringLiteral("Net Tutar")),
        vk::gridColumn("TUTAR", QStringLiteral("Tutar")),
        vk::gridColumn("DURUM", QStringLiteral("Durum")),
        vk::gridColumn("KARGOADI", QStringLiteral("Kargo Adı")),
        vereninNotu,
        alanNotu,
    });
    cxGridDBTableView2->setHeaderHeight(40);
    cxGridDBTableView2->setRowHeight(40);
    cxGridDBTableView2->setFooter({{QStringLiteral("IDNO"), vk::GridFooterItem::Kind::Count}});
    cxGridDBTableView2->setTable(&ONCEKILER);

    poponceki = new QMenu(cxGridDBTableView2);
    S1 = poponceki->addAction(vk::appIcon(vk::AppIcon::Search), QStringLiteral("Siparişi İncele"));
    poponceki->addSeparator();
    siparisBakiyeleri = poponceki->addAction(vk::appIcon(vk::AppIcon::Balances),
                                             QStringLiteral("Sipariş Bakiyeleriniz"));
    poponceki->addSeparator();
    T1 = poponceki->addAction(vk::appIcon(vk::AppIcon::PreviousOrders),
                              QStringLiteral("Tüm Siparişler"));
    // The main window opens the order balances for it.
    cxGridDBTableView2->setContextMenu(poponceki);
    connect(S1, &QAction::triggered, this, vk::userAction([this] { S1Click(); }));
    connect(T1, &QAction::triggered, this, vk::userAction([this] { T1Click(); }));
    connect(cxGridDBTableView2, &vk::DataGrid::rowDoubleClicked, this,
            vk::userAction([this] { S1Click(); }));

    // The load fills ONCEKILER, refreshes the grid and is a child of this page.
    m_load = new vk::ListLoad(session, ONCEKILER, *cxGridDBTableView2, this);
    connect(m_load, &vk::ListLoad::runningChanged, this, [this](bool running) {
        emit loadingChanged(running);
        // std::exchange reads the flag and clears it in one step, so a dealer change during the
        // load causes exactly one rerun of customerChanged. That rerun happens with no load
        // running.
        if (!running && std::exchange(m_reloadWhenDone, false))
            customerChanged();
    });
    connect(&session, &vk::Session::customerChanged, this, &PreviousOrdersPage::customerChanged);
}

PreviousOrdersPage::~PreviousOrdersPage() = default;

bool PreviousOrdersPage::loading() const {
    return m_load->running();
}

void PreviousOrdersPage::soncekiShow() {
    // The load is for the dealer current when it starts. No check against a later dealer is made
    // here.
    const int carino = m_session.carino();
    m_load->start(
        [carino](TServerMethods1Client& proxy) {
            return vk::tableOf(*proxy.OncekiSiparisler(carino));
        },
        {nullptr, [this](bool) { loaded(); }});
}

// Every column as wide as its content, the two notes at a set width (they wrap).
void PreviousOrdersPage::loaded() {
    cxGridDBTableView2->beginUpdate();
    cxGridDBTableView2->bestFit();
    // bestFit widens every column to its content, and the notes are then set back to 200, so long
    // notes wrap instead of stretching the grid.
    cxGridDBTableView2->setColumnWidth(QStringLiteral("VERENINNOTU"), kNoteWidth);
    cxGridDBTableView2->setColumnWidth(QStringLiteral("ALANNOTU"), kNoteWidth);
    cxGridDBTableView2->endUpdate();
}

// Another dealer's orders are not left on show: the list empties, and loads again when it is
// on screen (after the load that runs, which was for the previous dealer).
void PreviousOrdersPage::customerChanged() {
    // Unlike the statement tab, the flag is set even while the tab is hidden. Visibility is
    // checked only when customerChanged runs again after the load.
    if (m_load->running()) {
        m_reloadWhenDone = true;
        return;
    }
    // clearRows is called only on an active table, so a list that has never loaded is left alone.
    if (ONCEKILER.active())
        ONCEKILER.clearRows();
    if (isVisible())
        soncekiShow();
}

void PreviousOrdersPage::S1Click() {
    const int row = cxGridDBTableView2->focusedRow();
    if (row < 0)
        return;
    // IDNO is read from the focused row. A value that is not a number becomes 0 through
    // QVariant::toInt.
    SiparisAyrintisiAc(m_session, ONCEKILER.value(row, u"IDNO").toInt(), window());
}

void PreviousOrdersPage::T1Click() {
    // The focused row plays no part here. The request goes to whatever is connected to
    // orderLinesRequested.
    emit orderLinesRequested(0);
}
