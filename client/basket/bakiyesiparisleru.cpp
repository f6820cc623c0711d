/*
 * Builds and runs the order balances window: a grid over the in-memory table bakiyesepet, a
 * context menu of three line changes, an optional state legend, and a bottom panel with the
 * focused order's footer, notes and totals. BakiyeAlalim fetches the dealer's rows, replaces the
 * table inside a grid update bracket, then recomputes totals and column widths. Moving the grid
 * focus fetches that row's order footer by IDNO into m_asagi and writes it into the panel. Each
 * line change reads the focused row's keys, sends a fresh copy of m_bilgi with them to the server,
 * and then reloads through BakiyeAlalim.
 */
#include "basket/bakiyesiparisleru.h"

#include "basket/bakiyedegistiru.h"
#include "basket/basketlayout.h"
#include "core/dialogs.h"
#include "core/gateway/proxim.h"
#include "core/numberformat.h"
#include "core/session.h"
#include "core/useraction.h"
#include "export/excelkaydet.h"
#include "widgets/appicons.h"
#include "widgets/buttons.h"
#include "widgets/datagrid.h"
#include "widgets/labelrows.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The grid's columns in display order. The optional columns ILKFIYAT, ELDEKI, ALINANSIPARIS and
// VERILENSIPARIS start hidden and not offered, and the constructor turns them on through
// showColumn. DURUM starts visible and offered, but showColumn can switch it off too.
QList<vk::GridColumn> balanceColumns() {
    const QString none;
    vk::GridColumn indirimYazi = vk::gridColumn("INDIRIMYAZI", QStringLiteral("İn.Oranı%"), 2);
    indirimYazi.alignment = Qt::AlignCenter;
    vk::GridColumn durum = vk::gridColumn("DURUM", QStringLiteral("Durum"));
    durum.kind = vk::GridColumn::Kind::Icon;
    // Codes 0 to 6 get their own icon. Any other code in DURUM shows the icon for -1, set as the
    // fallback below.
    for (int code = 0; code <= 6; ++code)
        durum.icons.insert(code, vk::stockStateIcon(code));
    durum.iconFallback = vk::stockStateIcon(-1);
    durum.alignment = Qt::AlignCenter;
    return {
        vk::gridColumn("VERILISTARIHI", QStringLiteral("Sipariş Tarihi")),
        vk::gridColumn("SIRANO", none, 0).hidden().notOffered(),
        vk::gridColumn("SIPARISNO", QStringLiteral("Sipariş No"), 0).hidden().notOffered(),
        vk::gridColumn("TARIH", QStringLiteral("Tarih")).hidden(),
        vk::gridColumn("AKTAR", none, 0).hidden().notOffered(),
        vk::gridColumn("STOKNO", none, 0).hidden().notOffered(),
        vk::gridColumn("BARKOD", QStringLiteral("Barkod"), 2),
        vk::gridColumn("FINISHKOD", QStringLiteral("FinishKod"), 2),
        vk::gridColumn("OEMNO", QStringLiteral("OEMNo"), 2),
        vk::gridColumn("STOKADI", QStringLiteral("Stok Açıklama"), 3),
        vk::gridColumn("MIKTAR", QStringLiteral("Miktar")),
        vk::gridColumn("BIRIMFIYAT", QStringLiteral("Birim Fiyat")),
        vk::gridColumn("ILKFIYAT", QStringLiteral("İlk Fiyat")).hidden().notOffered(),
        vk::gridColumn("TUTAR", QStringLiteral("Tutar")),
        indirimYazi,
        vk::gridColumn("INDIRIMORANI1", QStringLiteral("İn.Oranı%")).hidden(),
        vk::gridColumn("INDIRIMORANI2", none).hidden(),
        vk::gridColumn("INDIRIMORANI3", none).hidden(),
        vk::gridColumn("INDIRIMORANI4", none).hidden(),
        vk::gridColumn("INDIRIMTUTAR", QStringLiteral("İndirim Tutar")).hidden().notOffered(),
        vk::gridColumn("NETBIRIMFIYAT", QStringLiteral("Net Fiyat")),
        vk::gridColumn("KDV", QString()),
        vk::gridColumn("VERGITUTARI", QStringLiteral("Vergi Tutarı")),
        vk::gridColumn("NETTUTAR", QStringLiteral("Net Tutar")),
        vk::gridColumn("KUR", QStringLiteral("Kur")).hidden(),
        vk::gridColumn("KURTL", none).hidden().notOffered(),
        vk::gridColumn("VERENIDNO", none).hidden().notOffered(),
        vk::gridColumn("SAAT", QStringLiteral("Saat")).hidden(),
        vk::gridColumn("TESLIMID", none).hidden().notOffered(),
        vk::gridColumn("KARGOID", none).hidden().notOffered(),
        vk::gridColumn("ACIKLAMA", QStringLiteral("Açıklama")).hidden(),
        vk::gridColumn("IDNO", none).hidden().notOffered(),
        vk::gridColumn("VERENSIRANO", none).hidden().notOffered(),
        vk::gridColumn("VEREN", QStringLiteral("Veren")),
        vk::gridColumn("CARIKOD", QStringLiteral("Cari Kod")).hidden().notOffered(),
        vk::gridColumn("CARIADI", QStringLiteral("Cari Adı")).hidden().notOffered(),
        vk::gridColumn("OEM1", none).hidden(),
        vk::gridColumn("OEM3", none).hidden(),
        vk::gridColumn("OEM2", none).hidden(),
        vk::gridColumn("OEM4", none).hidden(),
        vk::gridColumn("STOK_STOKNO", none).hidden().notOffered(),
        vk::gridColumn("URETICIKODU", none).hidden().notOffered(),
        vk::gridColumn("DIGERADI", none).hidden(),
        vk::gridColumn("DPKOD", none).hidden(),
        vk::gridColumn("MARKA", QStringLiteral("Marka")).hidden(),
        vk::gridColumn("MODEL", QStringLiteral("Model")).hidden(),
        vk::gridColumn("ANAGRUP", QStringLiteral("Ana Grup")).hidden(),
        vk::gridColumn("OZELKOD", QStringLiteral("Özel Kod")).hidden(),
        vk::gridColumn("PKOD", none).hidden(),
        vk::gridColumn("TESLIM", none, 0).hidden().notOffered(),
        vk::gridColumn("KARGO", none, 0).hidden().notOffered(),
        vk::gridColumn("TESLIMEDILEN", QStringLiteral("Teslim Edilen")),
        vk::gridColumn("KALAN", QStringLiteral("Kalan Bakiye")),
        vk::gridColumn("STOKHAR_NO", none, 0).hidden().notOffered(),
        vk::gridColumn("ELDEKI", QStringLiteral("Eldeki")).hidden().notOffered(),
        durum,
        vk::gridColumn("ALINANSIPARIS", none).hidden().notOffered(),
        vk::gridColumn("VERILENSIPARIS", none).hidden().notOffered(),
    };
}

// Visibility and the offered state are always set to the same value, so a column that this view
// turns off is both hidden and not offered.
void showColumn(vk::DataGrid* grid, const char* field, bool shown) {
    const QString f = QString::fromLatin1(field);
    grid->setColumnVisible(f, shown);
    grid->setColumnOffered(f, shown);
}

// Value labels for the "Sipariş Bilgileri" box, bold and dark, so they stand apart from their
// captions.
QLabel* plainValue(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText); // an ampersand is text, not an accelerator
    l->setStyleSheet(QStringLiteral("font-weight: bold; color: #1F2A33;"));
    return l;
}

} // namespace

// m_bilgi starts from session.recordCopy() and only its CARINO is replaced. Every server call of
// this window is therefore made for carino.
Tbakiyesiparisler::Tbakiyesiparisler(vk::Session& session, BalancesVariant variant, int carino,
                                     QWidget* parent)
    : QWidget(parent), m_session(session), m_variant(variant), m_bilgi(session.recordCopy()) {
    m_bilgi->setCARINO(carino);
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    resize(1284, 636);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    cxGrid2 = new vk::DataGrid(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setColumns(balanceColumns());
    cxGrid2->setHeaderHeight(40);
    cxGrid2->setRowHeight(40);
    cxGrid2->setFooter({{QStringLiteral("VERILISTARIHI"), vk::GridFooterItem::Kind::Count},
                        {QStringLiteral("MIKTAR"), vk::GridFooterItem::Kind::Sum},
                        {QStringLiteral("KALAN"), vk::GridFooterItem::Kind::Sum}});
    // The grid shows bakiyesepet directly. The table stays empty until the opener calls
    // BakiyeAlalim.
    cxGrid2->setTable(&bakiyesepet);
    layout->addWidget(cxGrid2, 1);

    // The view depends on both the opening variant and the user type. For example, the
    // FromCustomers variant always shows ELDEKI, the order quantities and DURUM (see
    // balancesView).
    const BalancesView view = balancesView(variant, session.userType());
    showColumn(cxGrid2, "ILKFIYAT", view.ilkFiyat);
    showColumn(cxGrid2, "ELDEKI", view.eldeki);
    showColumn(cxGrid2, "ALINANSIPARIS", view.orderQuantities);
    showColumn(cxGrid2, "VERILENSIPARIS", view.orderQuantities);
    showColumn(cxGrid2, "DURUM", view.durum);

    popup = new QMenu(cxGrid2);
    B1 = popup->addAction(vk::appIcon(vk::AppIcon::Clear), QStringLiteral("Bakiyeyi Sil"));
    popup->addSeparator();
    B2 = popup->addAction(vk::appIcon(vk::AppIcon::Balances), QStringLiteral("Bakiye Değiştir"));
    // The separator before "Fiyat Değiştir" is hidden together with it. Otherwise the menu would
    // end in a bare separator when price changes are not allowed.
    popup->addSeparator()->setVisible(view.ilkFiyat);
    F1 = popup->addAction(QStringLiteral("Fiyat Değiştir"));
    F1->setVisible(view.ilkFiyat);
    cxGrid2->setContextMenu(popup);
    connect(B1, &QAction::triggered, this, vk::userAction([this] { B1Click(); }));
    connect(B2, &QAction::triggered, this, vk::userAction([this] { B2Click(); }));
    connect(F1, &QAction::triggered, this, vk::userAction([this] { F1Click(); }));
    // Focus changes go through vk::runUserAction, like the menu entries, because
    // focusedLineChanged makes a server call that can fail.
    connect(cxGrid2, &vk::DataGrid::focusedRowChanged, this,
            [this](int row) { vk::runUserAction([&] { focusedLineChanged(row); }); });
    // Column widths are recomputed on every resize of the grid, not only after a load.
    connect(cxGrid2, &vk::DataGrid::resized, this, &Tbakiyesiparisler::BakiyeKolonGenislikAyarla);

    // As a tab, the main window's own legend stands right below: one is enough.
    if (variant != BalancesVariant::Tab)
        layout->addWidget(buildLegend());
    // buildBottom creates Button1 and the totals and footer labels. It must run before the
    // setVisible call below and before BakiyeToplamHesapla, which write to them.
    layout->addWidget(buildBottom());
    // Embedded in its tab the window has no "Kapat".
    Button1->setVisible(variant != BalancesVariant::Tab);
    // At construction the table is still empty, so this shows zero totals and writes the
    // default-constructed m_asagi into the footer panel.
    BakiyeToplamHesapla();
}

Tbakiyesiparisler::~Tbakiyesiparisler() = default;

QWidget* Tbakiyesiparisler::buildLegend() {
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("bakiyeLegend"));
    legend->setFixedHeight(27);
    legend->setStyleSheet(
        QStringLiteral("#bakiyeLegend { background: #F7F9FA; border-top: 1px solid #DCE2E6; }"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Durum Açıklaması:"), legend);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #3C4650;"));
    row->addWidget(title);
    // Legend entries appear in this order: 1, 2, 3, 5, 4, 0. Each code takes its icon from
    // vk::stockStateIcon, the same source the DURUM column uses.
    const std::pair<int, QString> states[] = {
        {1, QStringLiteral("Stok mevcut")},  {2, QStringLiteral("Telefon Açınız")},
        {3, QStringLiteral("Yolda")},        {5, QStringLiteral("Tedarik Sürecinde")},
        {4, QStringLiteral("Özel Sipariş")}, {0, QStringLiteral("Yok")},
    };
    for (const auto& [code, name] : states) {
        auto* icon = new QLabel(legend);
        icon->setPixmap(vk::stockStateIcon(code).pixmap(18, 18));
        row->addSpacing(8);
        row->addWidget(icon);
        // The spaces on both sides keep each caption from touching the next icon. The addSpacing
        // call above adds 8 more pixels between entries.
        row->addWidget(new QLabel(u' ' + name + u' ', legend));
    }
    row->addStretch();
    return legend;
}

QWidget* Tbakiyesiparisler::buildBottom() {
    auto* panel = new QWidget(this);
    panel->setFixedHeight(138);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 6);
    row->setSpacing(6);

    auto* info = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), panel);
    info->setFixedWidth(256);
    auto* infoGrid = new QGridLayout(info);
    infoGrid->setContentsMargins(8, 2, 8, 4);
    infoGrid->setVerticalSpacing(2);
    _sipdurun = plainValue(info);
    _teslimcinsi = plainValue(info);
    _kargocinsi = plainValue(info);
    _kargo = plainValue(info);
    _veren = plainValue(info);
    const std::pair<QString, QLabel*> pairs[] = {
        {QStringLiteral("Sipariş Durumu:"), _sipdurun},
        {QStringLiteral("Teslim Cinsi:"), _teslimcinsi},
        {QStringLiteral("Kargo Cinsi:"), _kargocinsi},
        {QStringLiteral("Kargo:"), _kargo},
        {QStringLiteral("Veren:"), _veren},
    };
    // The loop bound 5 is the number of entries in pairs. The Ignored horizontal policy lets a
    // long value be cut off instead of widening the box, whose width is fixed at 256.
    for (int i = 0; i < 5; ++i) {
        infoGrid->addWidget(new QLabel(pairs[i].first, info), i, 0);
        pairs[i].second->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        infoGrid->addWidget(pairs[i].second, i, 1);
    }
    infoGrid->setColumnStretch(1, 1);
    row->addWidget(info);

    // Creates a caption over a read-only plain text edit in its own column with stretch 1, so the
    // two notes share the free width equally. The new edit is stored in the member passed by
    // reference.
    auto note = [&](const QString& caption, QPlainTextEdit*& edit) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(new QLabel(caption, panel));
        edit = new QPlainTextEdit(panel);
        edit->setReadOnly(true);
        edit->setMinimumWidth(80);
        column->addWidget(edit, 1);
        row->addLayout(column, 1);
    };
    note(QStringLiteral("Mesajınız:"), _sizin);
    note(QStringLiteral("Siparişi Alanın Notu:"), _bizim);

    auto* tutar = new QGroupBox(QStringLiteral("Tutar"), panel);
    auto* grid = new QGridLayout(tutar);
    grid->setContentsMargins(8, 0, 8, 2);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(12);
    // Stores the value label returned by vk::addAmountRow in the member passed by reference. Only
    // "Genel Toplam" is bold.
    auto total = [&](int r, const QString& caption, QLabel*& value, bool bold) {
        value = vk::addAmountRow(grid, r, caption, bold).value;
    };
    total(0, QStringLiteral("Toplam:"), toplaml, false);
    total(1, QStringLiteral("İndirim Toplam:"), indiriml, false);
    total(2, QStringLiteral("Ara Toplam:"), aratoplaml, false);
    total(3, QStringLiteral("Vergi:"), vergil, false);
    total(4, QStringLiteral("Genel Toplam:"), geneltoplaml, true);
    row->addWidget(tutar);

    Button1 = vk::closeButton(panel);
    Button2 = vk::excelButton(panel);
    row->addLayout(vk::buttonColumn({Button1, Button2}));
    // "Kapat" only emits closeRequested, and the owner decides what closing means. BakiyeFormuAc
    // connects it to accepting its dialog.
    connect(Button1, &QPushButton::clicked, this, &Tbakiyesiparisler::closeRequested);
    connect(Button2, &QPushButton::clicked, this, vk::userAction([this] { Button2Click(); }));
    return panel;
}

// The dialog lives on the stack, and the window is its child, so both are destroyed when this
// returns. The data is loaded before exec, so a load error leaves here before anything is shown.
int Tbakiyesiparisler::BakiyeFormuAc(vk::Session& session, BalancesVariant variant, int carino,
                                     QWidget* owner) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* window = new Tbakiyesiparisler(session, variant, carino, &dialog);
    layout->addWidget(window);
    connect(window, &Tbakiyesiparisler::closeRequested, &dialog, &QDialog::accept);
    window->BakiyeAlalim();
    if (variant == BalancesVariant::FromCustomers) {
        dialog.setWindowState(Qt::WindowMaximized);
    } else {
        // Goster: 50 pixels from the left, the screen less 100 wide and less 150 high.
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        // Without any screen, a 1384×786 area is assumed. The geometry then becomes 50,50 with
        // size 1284×636 (1384−100, 786−150), the same size the constructor gives the window.
        const QRect s = screen ? screen->availableGeometry() : QRect(0, 0, 1384, 786);
        dialog.setGeometry(s.left() + 50, s.top() + 50, s.width() - 100, s.height() - 150);
    }
    return dialog.exec();
}

// The dealer number comes from m_bilgi, where the constructor set it to carino.
void Tbakiyesiparisler::BakiyeAlalim() {
    const int carino = m_bilgi->CARINO();
    m_session.call(
        [&](TServerMethods1Client& proxy) {
            vk::TableReader* reader = proxy.BakiyelerVer2(carino);
            cxGrid2->beginUpdate();
            // This guard ends the grid update even if tableOf or FormatFloatFields throws, so the
            // grid is never left inside an update bracket.
            struct EndUpdate {
                vk::DataGrid* grid;
                ~EndUpdate() { grid->endUpdate(); }
            } end{cxGrid2};
            // The whole table is replaced, not merged, so rows removed on the server disappear
            // here. Formatting the float fields then runs on the new rows.
            bakiyesepet.assign(vk::tableOf(*reader));
            FormatFloatFields(bakiyesepet);
        },
        vk::ConnectFailure::Raise);
    // Totals and widths are computed after the update bracket has closed, from the newly loaded
    // table.
    BakiyeToplamHesapla();
    BakiyeKolonGenislikAyarla();
    // An empty result leaves the focus alone, so focusedLineChanged is not asked to fetch a footer
    // for a row that does not exist.
    if (bakiyesepet.recordCount() > 0)
        cxGrid2->focusFirstShownRow();
}

// Delegates the arithmetic to the free ::BakiyeToplamHesapla over the table, which runs inside a
// grid update bracket, then writes the five totals with the default locale.
BasketTotals Tbakiyesiparisler::BakiyeToplamHesapla() {
    cxGrid2->beginUpdate();
    const BasketTotals t = ::BakiyeToplamHesapla(bakiyesepet);
    cxGrid2->endUpdate();
    const QLocale locale;
    toplaml->setText(vk::formatAmount(t.toplam, locale));
    indiriml->setText(vk::formatAmount(t.indirim, locale));
    aratoplaml->setText(vk::formatAmount(t.araToplam, locale));
    vergil->setText(vk::formatAmount(t.vergi, locale));
    // Unlike the other four totals, the grand total uses the pattern "#,###,##00.00", which keeps
    // at least two integer digits: 5 shows as 05,00.
    geneltoplaml->setText(vk::formatFloat(u"#,###,##00.00", t.genelToplam, locale));
    // This rewrites the footer panel from m_asagi, which is not fetched again here. After a reload
    // the panel shows whatever the last focused line left there until the focus changes.
    BakiyeDipYaz();
    return t;
}

// The screen width decides the mode; 0 is passed when the window has no screen. In weight mode the
// columns are spread over the grid's current width; otherwise each column gets its best fit.
void Tbakiyesiparisler::BakiyeKolonGenislikAyarla() {
    const QScreen* screen = this->screen();
    if (basketUsesWeights(screen ? screen->geometry().width() : 0))
        cxGrid2->applyWeights(cxGrid2->width(), 30);
    else
        cxGrid2->bestFit();
}

// Rows outside the table are ignored, for example -1 when the focus is cleared.
void Tbakiyesiparisler::focusedLineChanged(int row) {
    if (row < 0 || row >= bakiyesepet.recordCount())
        return;
    // IDNO is a hidden column and serves only as the key of the order footer.
    BakiyeDipAl(bakiyesepet.value(row, u"IDNO").toInt());
    BakiyeDipYaz();
}

void Tbakiyesiparisler::BakiyeDipAl(int idno) {
    m_session.call(
        [&](TServerMethods1Client& proxy) {
            // When the server returns no footer, a default one is copied in. This clears the panel
            // instead of leaving the previous line's footer showing.
            if (const TSiparisDipAyrinti* dip = proxy.SiparisAytintisiDip(0, idno))
                m_asagi.Kopyala(*dip);
            else
                m_asagi.Kopyala(TSiparisDipAyrinti());
        },
        vk::ConnectFailure::Raise);
}

void Tbakiyesiparisler::BakiyeDipYaz() {
    _sipdurun->setText(m_asagi.Durumu());
    _teslimcinsi->setText(m_asagi.TeslimCinsi());
    _kargocinsi->setText(m_asagi.KargoCinsi());
    _kargo->setText(m_asagi.Kargo());
    _veren->setText(m_asagi.Veren());
    _sizin->setPlainText(m_asagi.SizinMesaj());
    _bizim->setPlainText(m_asagi.BizimMesaj());
}

// Each server call receives its own new copy of the login record, so m_bilgi itself is never
// handed over or changed.
std::unique_ptr<TSonucBilgisi> Tbakiyesiparisler::recordCopy() const {
    auto k = std::make_unique<TSonucBilgisi>();
    k->Kopyala(*m_bilgi);
    return k;
}

// The focused row's keys and amounts are read before the confirmation dialog, and the barcode is
// read as display text.
void Tbakiyesiparisler::B1Click() {
    const int row = cxGrid2->focusedRow();
    if (row < 0)
        return;
    auto number = [&](const char16_t* f) { return bakiyesepet.value(row, QStringView(f)); };
    const int stokno = number(u"STOK_STOKNO").toInt();
    const int sirano = number(u"SIRANO").toInt();
    const int stokhar = number(u"STOKHAR_NO").toInt();
    const double miktar = number(u"MIKTAR").toDouble();
    const double kalan = number(u"KALAN").toDouble();
    const QString barkod = bakiyesepet.displayText(row, bakiyesepet.requireField(u"BARKOD"));
    // The default button is No here, so pressing Enter at the question keeps the balance. The
    // change dialog in B2Click defaults to Yes instead.
    if (ShowDialog(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"),
                   vk::DialogKind::Question, vk::DialogButton::Yes | vk::DialogButton::No,
                   vk::DialogButton::No) != vk::DialogButton::Yes)
        return;
    m_session.call(
        [&](TServerMethods1Client& proxy) {
            // The row's MIKTAR and KALAN are sent as they stand in the table, together with its
            // stock, order and movement numbers.
            proxy.BakiyeDuzenle(recordCopy(), stokno, sirano, stokhar, miktar, kalan, barkod);
        },
        vk::ConnectFailure::Raise);
    // The table is reloaded from the server so the grid and totals show the server's state after
    // the change.
    BakiyeAlalim();
}

void Tbakiyesiparisler::B2Click() {
    const int row = cxGrid2->focusedRow();
    if (row < 0)
        return;
    auto number = [&](const char16_t* f) { return bakiyesepet.value(row, QStringView(f)); };
    const int stokno = number(u"STOK_STOKNO").toInt();
    const int sirano = number(u"SIRANO").toInt();
    const int stokhar = number(u"STOKHAR_NO").toInt();
    const BalanceLineTexts line = balanceLineTexts(row);
    if (ShowDialog(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"),
                   vk::DialogKind::Question, vk::DialogButton::Yes | vk::DialogButton::No,
                   vk::DialogButton::Yes) != vk::DialogButton::Yes)
        return;
    // The dialog is parented to the top-level window, not to this widget, which may be embedded in
    // a tab.
    Tbakiyedegistir dialog(line, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The value is taken from the spin box, whose range is 1 to 1000. The dialog accepts only when
    // the typed number is above 0.
    const double bakiye = dialog.adet->value();
    m_session.call(
        [&](TServerMethods1Client& proxy) {
            // The new balance is passed in both quantity parameters.
            proxy.BakiyeDegistir(recordCopy(), stokno, sirano, stokhar, bakiye, bakiye,
                                 line.barkod);
        },
        vk::ConnectFailure::Raise);
    // The information message comes only after the reload has succeeded. A failed call throws
    // before reaching it.
    BakiyeAlalim();
    ShowDialog(QStringLiteral("Bakiye Değiştirildi !"), vk::DialogKind::Information,
               vk::DialogButton::OK, vk::DialogButton::OK);
}

// Quantities go through quantityText, so 2.5 shows as "2,5" under a comma locale and 5 as "5".
// Texts are the table's display texts.
BalanceLineTexts Tbakiyesiparisler::balanceLineTexts(int row) const {
    auto number = [&](const char16_t* f) {
        return bakiyesepet.value(row, QStringView(f)).toDouble();
    };
    auto text = [&](const char16_t* f) {
        return bakiyesepet.displayText(row, bakiyesepet.requireField(QStringView(f)));
    };
    BalanceLineTexts line;
    line.barkod = text(u"BARKOD");
    // The name shown is taken from ACIKLAMA, not from STOKADI.
    line.adi = text(u"ACIKLAMA");
    line.finishkod = text(u"FINISHKOD");
    line.marka = text(u"MARKA");
    line.model = text(u"MODEL");
    line.alinansiparis = quantityText(number(u"MIKTAR"));
    line.teslimedilen = quantityText(number(u"TESLIMEDILEN"));
    line.eskibakiye = quantityText(number(u"KALAN"));
    line.elimizde = text(u"ELDEKI");
    // The stock-on-hand line is hidden when the record's MusteriTipi is 0.
    line.showElimizde = m_bilgi->MusteriTipi() != 0;
    return line;
}

// Returns whenever the view hides price changes, whatever triggered the action.
void Tbakiyesiparisler::F1Click() {
    if (!F1->isVisible())
        return;
    const int row = cxGrid2->focusedRow();
    if (row < 0)
        return;
    auto number = [&](const char16_t* f) { return bakiyesepet.value(row, QStringView(f)); };
    const double miktar = number(u"MIKTAR").toDouble();
    const int sirano = number(u"SIRANO").toInt();
    const int stokhar = number(u"STOKHAR_NO").toInt();
    const QString barkod = bakiyesepet.displayText(row, bakiyesepet.requireField(u"BARKOD"));
    // The dialog opens with the row's unit price, first discount rate and VAT rate. The VAT rate
    // is used only for the price with VAT shown in the dialog.
    Tfiyatdegistir dialog(number(u"BIRIMFIYAT").toDouble(), number(u"INDIRIMORANI1").toDouble(),
                          number(u"KDV").toDouble(), window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const double fiyat = dialog.fiyat();
    const double ind = dialog.iskonto();
    m_session.call(
        [&](TServerMethods1Client& proxy) {
            // The row's MIKTAR is sent in both quantity parameters, along with the new price and
            // discount read from the dialog.
            proxy.BakiyeFiyatDegistir(recordCopy(), 0, sirano, stokhar, miktar, miktar, barkod,
                                      fiyat, ind);
        },
        vk::ConnectFailure::Raise);
    BakiyeAlalim();
    ShowDialog(QStringLiteral("Fiyat Değiştirildi !"), vk::DialogKind::Information,
               vk::DialogButton::OK, vk::DialogButton::OK);
}

// Exports the grid as it is, through ExcelKaydet.
void Tbakiyesiparisler::Button2Click() {
    ExcelKaydet(cxGrid2);
}
