/*
 * Builds the reports dialog: a date range, a button, and two tabs, each holding a grid bound to an
 * in-memory table whose columns are defined before any data arrives. Button1Click runs the report
 * of the visible tab. That report method turns both dates into day numbers and fetches rows over
 * the dialog's own connection, sending the session's login record. It then loads the rows into the
 * tab's table, formats its float fields and fits the grid's columns to the new values.
 */
#include "reports/raporformu.h"

#include "core/gateway/connection.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "core/useraction.h"
#include "widgets/datagrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using vk::FieldDef;
using vk::FieldType;
using vk::GridFooterItem;

namespace {

// The tables' designed columns: the grids bind them before the first report arrives.
void defineOrders(vk::MemTable& t) {
    // Two helpers keep the field list short: text fields take a size, and other fields take only a
    // type.
    const auto text = [](const char* name, int size) {
        return FieldDef::make(QString::fromLatin1(name), FieldType::String, size);
    };
    const auto of = [](const char* name, FieldType type) {
        return FieldDef::make(QString::fromLatin1(name), type);
    };
    t.defineFields({text("SATICIADI", 50), of("IDNO", FieldType::Float),
                    of("CARINO", FieldType::Integer), of("TARIH", FieldType::Date), text("KUR", 5),
                    of("KURTL", FieldType::Float), of("VERENIDNO", FieldType::Integer),
                    text("KARGO", 50), text("TESLIM", 50), text("VEREN", 50), text("CARIKOD", 25),
                    text("CARIADI", 100), text("DURUM", 100), text("KARGOADI", 50),
                    of("VERGI", FieldType::Float), of("NETTUTAR", FieldType::Float),
                    of("TUTAR", FieldType::Float)});
    FormatFloatFields(t);
}

void defineStocks(vk::MemTable& t) {
    const auto text = [](const char* name, int size) {
        return FieldDef::make(QString::fromLatin1(name), FieldType::String, size);
    };
    const auto real = [](const char* name) {
        return FieldDef::make(QString::fromLatin1(name), FieldType::Float);
    };
    t.defineFields({text("BARKOD", 50), text("KOD", 50), text("ADI", 100), text("DEPARTMAN", 50),
                    real("MIKTAR"), real("NETTUTAR"), real("TLVERGI"), real("TUTAR")});
    FormatFloatFields(t);
}

// A column with no caption of its own: its header shows the field name.
vk::GridColumn bound(const char* field) {
    return vk::gridColumn(field, QString());
}

// Every column as wide as its values and its footer; the names take what the grid has left.
void fitColumns(vk::DataGrid* grid, const QString& names) {
    // The total counts visible columns only, the names column included, so any spare room is added
    // on top of its fitted width. With a 1000-pixel viewport and 820 pixels used, the names column
    // grows by 180. If the columns already overflow the viewport, no width changes.
    grid->bestFit();
    int used = 0;
    for (int i = 0; i < grid->columnCount(); ++i) {
        const vk::GridColumn& c = grid->column(i);
        if (c.visible)
            used += grid->columnWidth(c.field);
    }
    const int room = grid->view()->viewport()->width() - used;
    if (room > 0)
        grid->setColumnWidth(names, grid->columnWidth(names) + room);
}

void lookOfReportGrid(vk::DataGrid* grid) {
    grid->setGroupingBox(true);
    grid->setSortingEnabled(true);
}

} // namespace

double reportDayNumber(const QDate& day) {
    // The result is the difference in days from the base day, so the base day gives 0, the next
    // day 1, and earlier days give negative numbers. No time of day is added.
    return double(QDate(1899, 12, 30).daysTo(day));
}

Traporform::Traporform(const vk::Session& session, QWidget* owner)
    : QDialog(owner), m_session(session), bag(session.clone()) {
    setWindowTitle(QStringLiteral("Raporlar"));
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Tarihler"), this));
    // Both pickers start at today, so a first Göster with no change covers the current day only.
    const QDate today = QDate::currentDate();
    tarih1 = new QDateEdit(today, this);
    tarih2 = new QDateEdit(today, this);
    for (QDateEdit* picker : {tarih1, tarih2}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setMinimumWidth(120);
        bar->addWidget(picker);
    }
    tarih1->setAccessibleName(QStringLiteral("Başlangıç tarihi"));
    tarih2->setAccessibleName(QStringLiteral("Bitiş tarihi"));
    Button1 = new QPushButton(QStringLiteral("Göster"), this);
    bar->addWidget(Button1);
    bar->addStretch();
    layout->addLayout(bar);

    pages = new QTabWidget(this);
    tabsiparis = new QWidget(pages);
    tabstok = new QWidget(pages);
    pages->addTab(tabsiparis, QStringLiteral("Alınan Siparişler"));
    pages->addTab(tabstok, QStringLiteral("Satılan Stoklar"));
    layout->addWidget(pages, 1);

    defineOrders(siparis);
    siparisGrid = new vk::DataGrid(tabsiparis);
    (new QVBoxLayout(tabsiparis))->addWidget(siparisGrid);
    // Column order here is the display order, not the table's field order. SATICIADI stays bound
    // but hidden because the grid groups by it below. IDNO, CARINO, KUR, KURTL and VERENIDNO are
    // bound and hidden as well.
    siparisGrid->setColumns({bound("SATICIADI").hidden(), bound("TARIH"), bound("VERGI"),
                             bound("NETTUTAR"), bound("TUTAR"), bound("KARGO"), bound("TESLIM"),
                             bound("VEREN"), bound("CARIKOD"), bound("CARIADI"), bound("DURUM"),
                             bound("KARGOADI"), bound("IDNO").hidden(), bound("CARINO").hidden(),
                             bound("KUR").hidden(), bound("KURTL").hidden(),
                             bound("VERENIDNO").hidden()});
    siparisGrid->setTable(&siparis);
    siparisGrid->setRowIndicator(true);
    // The footer shows a count of orders under TARIH and the total amount under TUTAR.
    siparisGrid->setFooter({{QStringLiteral("TARIH"), GridFooterItem::Kind::Count},
                            {QStringLiteral("TUTAR"), GridFooterItem::Kind::Sum}});
    lookOfReportGrid(siparisGrid);
    // Rows are grouped by the hidden seller column.
    siparisGrid->groupBy(QStringLiteral("SATICIADI"));

    defineStocks(stok);
    stokGrid = new vk::DataGrid(tabstok);
    (new QVBoxLayout(tabstok))->addWidget(stokGrid);
    // ADI alone gets a starting width of 260; fitColumns later adds the viewport's spare room to
    // it.
    stokGrid->setColumns({bound("BARKOD"), bound("KOD"), bound("ADI").sized(260),
                          bound("DEPARTMAN"), bound("MIKTAR"), bound("NETTUTAR"), bound("TLVERGI"),
                          bound("TUTAR")});
    stokGrid->setTable(&stok);
    stokGrid->setFooter({{QStringLiteral("MIKTAR"), GridFooterItem::Kind::Sum},
                         {QStringLiteral("NETTUTAR"), GridFooterItem::Kind::Sum},
                         {QStringLiteral("TLVERGI"), GridFooterItem::Kind::Sum},
                         {QStringLiteral("TUTAR"), GridFooterItem::Kind::Sum}});
    lookOfReportGrid(stokGrid);

    connect(Button1, &QPushButton::clicked, this, vk::userAction([this] { Button1Click(); }));
    resize(1000, 640);
    // The size set before maximizing is the one the window takes when it is restored from
    // maximized.
    setWindowState(Qt::WindowMaximized);
}

Traporform::~Traporform() = default;

void Traporform::Button1Click() {
    // Any page other than tabsiparis runs the stock report; the dialog adds only these two tabs.
    if (pages->currentWidget() == tabsiparis)
        SiparisRaporuAl();
    else
        StokRaporuAl();
}

void Traporform::SiparisRaporuAl() {
    // Both ends go to the server as day numbers, in the order they were picked.
    const double from = reportDayNumber(tarih1->date());
    const double to = reportDayNumber(tarih2->date());
    // Unreachable, the server is silently left alone and the rows stay.
    const bool called = vk::Session::callOn(
        *bag,
        [&](TServerMethods1Client& proxy) {
            vk::loadFromReader(siparis,
                               *proxy.RaporAlinanSiparisler(m_session.recordCopy(), from, to));
        },
        vk::ConnectFailure::Silent);
    // When callOn reports false, formatting, column fitting and collapsing are skipped as well.
    // The grid then keeps the layout of the last successful load.
    if (!called)
        return;
    FormatFloatFields(siparis);
    // Fitting comes after the load, so widths follow the new values. CARIADI takes whatever room
    // is left.
    fitColumns(siparisGrid, QStringLiteral("CARIADI"));
    siparisGrid->collapseAll(); // one row per seller with its footer
}

void Traporform::StokRaporuAl() {
    const double from = reportDayNumber(tarih1->date());
    const double to = reportDayNumber(tarih2->date());
    const bool called = vk::Session::callOn(
        *bag,
        [&](TServerMethods1Client& proxy) {
            vk::loadFromReader(stok,
                               *proxy.RaporEnCokSatilanStoklar(m_session.recordCopy(), from, to));
        },
        vk::ConnectFailure::Silent);
    if (!called)
        return;
    FormatFloatFields(stok);
    // Puts the table's current row on the first record before the columns are fitted.
    stok.first();
    fitColumns(stokGrid, QStringLiteral("ADI"));
    // This grid sets no grouping of its own, so collapseAll acts only on whatever grouping is
    // present.
    stokGrid->collapseAll();
}
