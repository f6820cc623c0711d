/*
 * The tab that shows the dealer's account statement in a grid over EKSTRE, with the sums of BORC
 * and ALACAK in its footer. A ListLoad fetches the statement for the dealer current when
 * sccariekstreShow starts it, and BakiyeHesapla then runs over the rows the load leaves. When the
 * dealer changes, customerChanged either clears and reloads, or defers the reload until the
 * running load ends. The context menu and a double-click both lead to H1Click, which opens the
 * focused line's invoice or collection in a modal window.
 */
#include "account/cariekstre.h"

#include "account/ayrinti_faturau.h"
#include "account/ayrinti_tahsilatu.h"
#include "core/gateway/proxim.h"
#include "core/ledger.h"
#include "core/session.h"
#include "core/useraction.h"
#include "widgets/appicons.h"
#include "widgets/datagrid.h"
#include "widgets/listload.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Takes the column by value and returns it with its alignment set, so an alignment can wrap a
// column built inside the column list.
vk::GridColumn aligned(vk::GridColumn c, Qt::Alignment alignment) {
    c.alignment = alignment;
    return c;
}

} // namespace

CariEkstrePage::CariEkstrePage(vk::Session& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    cxGridDBTableView4 = new vk::DataGrid(this);
    cxGridDBTableView4->setObjectName(QStringLiteral("cxGridDBTableView4"));
    const QString none;
    const Qt::Alignment left = Qt::AlignLeft;
    const Qt::Alignment right = Qt::AlignRight;
    // Amount columns are right-aligned, the one-letter side column D is centred, and everything
    // else is left-aligned.
    cxGridDBTableView4->setColumns({
        aligned(vk::gridColumn("CARINO", none).hidden().notOffered(), left),
        aligned(vk::gridColumn("TARIH", QStringLiteral("Tarih")).sized(96), left),
        aligned(vk::gridColumn("TURADI", QStringLiteral("Tür Adı")).sized(150), left),
        aligned(vk::gridColumn("EVRAK", QStringLiteral("Evrak No")).sized(140), left),
        aligned(vk::gridColumn("BORC", QStringLiteral("Borç")).sized(115), right),
        aligned(vk::gridColumn("ALACAK", QStringLiteral("Alacak")).sized(115), right),
        aligned(vk::gridColumn("KUR", QStringLiteral("Kur")).sized(44), left),
        aligned(vk::gridColumn("BAKIYE", QStringLiteral("Bakiye")).sized(125), right),
        aligned(vk::gridColumn("D", QStringLiteral("D")).sized(34), Qt::AlignHCenter),
        aligned(vk::gridColumn("IDNO", none).hidden().notOffered(), left),
        aligned(vk::gridColumn("ACIKLAMA", QStringLiteral("Açıklama")).sized(160), left),
    });
    cxGridDBTableView4->setHeaderHeight(40);
    cxGridDBTableView4->setRowHeight(40);
    // The running balance follows the server's order: the user cannot re-sort the lines.
    cxGridDBTableView4->setSortingEnabled(false);
    cxGridDBTableView4->setFooter({{QStringLiteral("BORC"), vk::GridFooterItem::Kind::Sum},
                                   {QStringLiteral("ALACAK"), vk::GridFooterItem::Kind::Sum}});
    // The description takes what the other columns leave of a wide window.
    cxGridDBTableView4->view()->horizontalHeader()->setStretchLastSection(true);
    cxGridDBTableView4->setTable(&EKSTRE);
    layout->addWidget(cxGridDBTableView4);

    PopupMenu1 = new QMenu(cxGridDBTableView4);
    H1 = PopupMenu1->addAction(vk::appIcon(vk::AppIcon::Statement),
                               QStringLiteral("Hareket İncele"));
    cxGridDBTableView4->setContextMenu(PopupMenu1);
    connect(H1, &QAction::triggered, this, vk::userAction([this] { H1Click(); }));
    connect(cxGridDBTableView4, &vk::DataGrid::rowDoubleClicked, this,
            vk::userAction([this] { H1Click(); }));

    // The load owns the fetch into EKSTRE and refreshes the grid. It is a child of this page.
    m_load = new vk::ListLoad(m_session, EKSTRE, *cxGridDBTableView4, this);
    // runningChanged is passed on as loadingChanged for the tab's busy indicator before any
    // deferred reload starts.
    connect(m_load, &vk::ListLoad::runningChanged, this, [this](bool running) {
        emit loadingChanged(running);
        // Another dealer was chosen while a load ran: its statement loads now.
        if (!running && m_reloadAfterLoad) {
            m_reloadAfterLoad = false;
            vk::runUserAction([this] { sccariekstreShow(); });
        }
    });
    connect(&m_session, &vk::Session::customerChanged, this, &CariEkstrePage::customerChanged);
}

CariEkstrePage::~CariEkstrePage() = default;

bool CariEkstrePage::loading() const {
    return m_load->running();
}

void CariEkstrePage::sccariekstreShow() {
    // The dealer number is taken when the load starts, so the first callback can compare it with
    // the dealer current when the rows arrive.
    const int carino = m_session.carino();
    m_load->start(
        [carino](TServerMethods1Client& proxy) {
            return vk::tableOf(*proxy.CariEkstreVer(carino));
        },
        {[this, carino](bool ok) {
             // The rows of a dealer no longer acted for are not shown.
             if (ok && carino != m_session.carino())
                 EKSTRE.clearRows();
             // BakiyeHesapla runs on whatever rows remain, whether or not the load succeeded and
             // also when they have just been cleared.
             BakiyeHesapla(EKSTRE);
         },
         [this](bool) { cxGridDBTableView4->focusFirstShownRow(); }});
}

// For example, if the tab is hidden and a load is running when the dealer changes, the flag stays
// false and nothing reloads. The load's own callback then clears the old dealer's rows, because
// the captured carino no longer matches.
void CariEkstrePage::customerChanged() {
    if (m_load->running()) {
        m_reloadAfterLoad = isVisible();
        return;
    }
    EKSTRE.clearRows();
    if (isVisible())
        sccariekstreShow();
}

void CariEkstrePage::H1Click() {
    // A negative row means no line has focus, so nothing opens.
    const int row = cxGridDBTableView4->focusedRow();
    if (row < 0)
        return;
    const int turadi = EKSTRE.fieldIndex(u"TURADI");
    const int idno = EKSTRE.fieldIndex(u"IDNO");
    // A table without TURADI or IDNO gives an empty kind and document 0, and HareketTuruBul
    // decides what that means.
    const QString kind = turadi < 0 ? QString() : EKSTRE.value(row, turadi).toString();
    const int document = idno < 0 ? 0 : EKSTRE.value(row, idno).toInt();
    switch (HareketTuruBul(kind)) {
    case vk::MovementKind::Invoice:
        FaturaAc(document);
        break;
    case vk::MovementKind::Collection:
        TahsilatAc(document);
        break;
    // A line whose kind is neither an invoice nor a collection opens nothing.
    case vk::MovementKind::None:
        break;
    }
}

// The window is parented to the top-level window and destroyed on return. If FaturaSatirlariAl
// fails, FaturaAltAl is never called, and if either call fails, no window is shown.
void CariEkstrePage::FaturaAc(int idno) {
    Tayrinti_fatura w(m_session, window());
    if (!w.FaturaSatirlariAl(idno) || !w.FaturaAltAl(idno))
        return;
    w.EnIyile();
    w.exec();
}

// Unlike the invoice case, the collection window opens even when TahsilatAl got nothing, so it may
// show an empty grid.
void CariEkstrePage::TahsilatAc(int idno) {
    Tayrinti_tahsilat w(m_session, window());
    w.TahsilatAl(idno);
    w.EnIyile();
    w.exec();
}
