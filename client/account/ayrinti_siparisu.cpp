/*
 * Shows one order: its lines in a grid over sepet, an info box, two read-only note boxes and a
 * totals box. SiparisAyrintisiAc drives it. It builds the window and loads the lines with
 * SiparisSatirlariAl, giving up without showing anything if that fails. It then loads the footer
 * facts into asagi with SiparisDipAl and calls SepetHesapla. SepetHesapla computes the totals from
 * the loaded lines and then runs DipBilgileriYaz to fill the labels and place the window, before
 * the dialog runs modally. Column widths are recomputed on every resize of the grid.
 */
#include "account/ayrinti_siparisu.h"

#include "account/columnwidths.h"
#include "account/ordertotals.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "core/useraction.h"
#include "export/excelkaydet.h"
#include "widgets/appicons.h"
#include "widgets/buttons.h"
#include "widgets/datagrid.h"
#include "widgets/labelrows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The bottom strip has a fixed height, so all extra height goes to the grid.
constexpr int kBottomHeight = 150;

QLabel* valueLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText); // an ampersand or a tag in a name is shown as it is
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // An Ignored horizontal policy keeps a long value from widening its box; the tooltip set in
    // DipBilgileriYaz shows the whole text.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

QPlainTextEdit* noteBox(QWidget* parent) {
    auto* e = new QPlainTextEdit(parent);
    e->setReadOnly(true);
    // Tab moves focus instead of being typed into the read-only text.
    e->setTabChangesFocus(true);
    e->setMinimumWidth(80);
    return e;
}

} // namespace

Tayrinti_siparis::Tayrinti_siparis(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    cxGridDBTableView1 = new vk::DataGrid(this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    const QString none; // the field name shows
    vk::GridColumn indirimYazi = vk::gridColumn("INDIRIMYAZI", QStringLiteral("İn.Oranı%"), 2);
    // The discount text is centred in its column.
    indirimYazi.alignment = Qt::AlignCenter;
    cxGridDBTableView1->setColumns({
        vk::gridColumn("VERILISTARIHI", QStringLiteral("Sipariş Tarihi")),
        vk::gridColumn("BARKOD", QStringLiteral("Barkod"), 2),
        vk::gridColumn("FINISHKOD", QStringLiteral("FinishKod"), 2),
        vk::gridColumn("OEMNO", QStringLiteral("OEMNo"), 2),
        vk::gridColumn("STOKADI", QStringLiteral("Stok Açıklama"), 3),
        vk::gridColumn("MIKTAR", QStringLiteral("Miktar")),
        vk::gridColumn("BIRIMFIYAT", QStringLiteral("Birim Fiyat")),
        vk::gridColumn("TUTAR", QStringLiteral("Tutar")),
        indirimYazi,
        vk::gridColumn("NETBIRIMFIYAT", QStringLiteral("Net Fiyat")),
        vk::gridColumn("KDV", none),
        vk::gridColumn("VERGITUTARI", QStringLiteral("Vergi Tutarı")),
        vk::gridColumn("NETTUTAR", QStringLiteral("Net Tutar")),
        vk::gridColumn("VEREN", QStringLiteral("Veren")),
        vk::gridColumn("TESLIMEDILEN", QStringLiteral("Teslim Edilen")),
        vk::gridColumn("KALAN", QStringLiteral("Kalan Bakiye")),
        vk::gridColumn("SIPARISNO", QStringLiteral("Sipariş No"), 0).hidden(),
        vk::gridColumn("TARIH", QStringLiteral("Tarih")).hidden(),
        vk::gridColumn("INDIRIMORANI1", QStringLiteral("İn.Oranı%")).hidden(),
        vk::gridColumn("INDIRIMORANI2", none).hidden(),
        vk::gridColumn("INDIRIMORANI3", none).hidden(),
        vk::gridColumn("INDIRIMORANI4", none).hidden(),
        vk::gridColumn("KUR", QStringLiteral("Kur")).hidden(),
        vk::gridColumn("SAAT", QStringLiteral("Saat")).hidden(),
        vk::gridColumn("ACIKLAMA", QStringLiteral("Açıklama")).hidden(),
        vk::gridColumn("OEM1", none).hidden(),
        vk::gridColumn("OEM2", none).hidden(),
        vk::gridColumn("OEM3", none).hidden(),
        vk::gridColumn("OEM4", none).hidden(),
        vk::gridColumn("DIGERADI", none).hidden(),
        vk::gridColumn("DPKOD", none).hidden(),
        vk::gridColumn("MARKA", QStringLiteral("Marka")).hidden(),
        vk::gridColumn("MODEL", QStringLiteral("Model")).hidden(),
        vk::gridColumn("ANAGRUP", QStringLiteral("Ana Grup")).hidden(),
        vk::gridColumn("OZELKOD", QStringLiteral("Özel Kod")).hidden(),
        vk::gridColumn("PKOD", none).hidden(),
        vk::gridColumn("SIRANO", none).hidden().notOffered(),
        vk::gridColumn("CARINO", none).hidden().notOffered(),
        vk::gridColumn("AKTAR", none).hidden().notOffered(),
        vk::gridColumn("STOKNO", none).hidden().notOffered(),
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
    });
    cxGridDBTableView1->setHeaderHeight(40);
    cxGridDBTableView1->setRowHeight(40);
    // The footer counts lines under VERILISTARIHI and sums MIKTAR and KALAN.
    cxGridDBTableView1->setFooter(
        {{QStringLiteral("VERILISTARIHI"), vk::GridFooterItem::Kind::Count},
         {QStringLiteral("MIKTAR"), vk::GridFooterItem::Kind::Sum},
         {QStringLiteral("KALAN"), vk::GridFooterItem::Kind::Sum}});
    cxGridDBTableView1->setTable(&sepet);
    layout->addWidget(cxGridDBTableView1, 1);
    connect(cxGridDBTableView1, &vk::DataGrid::resized, this, &Tayrinti_siparis::SutunlariOranla);

    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(kBottomHeight);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(buildInfo(), 4);
    auto* sizinBox = new QGroupBox(QStringLiteral("Mesajınız:"), bottom);
    auto* bizimBox = new QGroupBox(QStringLiteral("Siparişi Alanın Notu:"), bottom);
    _sizin = noteBox(sizinBox);
    _bizim = noteBox(bizimBox);
    // Each note box gets its editor and a stretch of 2, against the info box's 4; the totals box
    // takes no stretch.
    for (auto [box, edit] : {std::pair{sizinBox, _sizin}, std::pair{bizimBox, _bizim}}) {
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(6, 4, 6, 6);
        column->addWidget(edit);
        row->addWidget(box, 2);
    }
    row->addWidget(buildTotals());

    Button1 = vk::closeButton(bottom);
    Button2 = vk::excelButton(bottom);
    row->addLayout(vk::buttonColumn({Button1, Button2}));
    layout->addWidget(bottom);

    // close() ends the modal exec() that SiparisAyrintisiAc runs.
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(Button2, &QPushButton::clicked, this,
            vk::userAction([this] { ExcelKaydet(cxGridDBTableView1); }));
}

Tayrinti_siparis::~Tayrinti_siparis() = default;

QWidget* Tayrinti_siparis::buildInfo() {
    auto* box = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    box->setMinimumWidth(220);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(8);
    // Holding the addresses of the member pointers lets one loop both create the labels and store
    // them. This array and captions must stay the same length and in the same order.
    QLabel** values[] = {&_sipdurun, &_teslimcinsi, &_kargocinsi, &_kargo, &_veren};
    const QString captions[] = {QStringLiteral("Sipariş Durumu:"), QStringLiteral("Teslim Cinsi:"),
                                QStringLiteral("Kargo Cinsi:"), QStringLiteral("Kargo:"),
                                QStringLiteral("Veren:")};
    for (int r = 0; r < 5; ++r) {
        grid->addWidget(new QLabel(captions[r], box), r, 0, Qt::AlignRight);
        *values[r] = valueLabel(box);
        grid->addWidget(*values[r], r, 1);
    }
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* Tayrinti_siparis::buildTotals() {
    auto* box = new QGroupBox(QStringLiteral("Tutar"), this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(12);
    // The member names do not follow the captions: "Toplam:" goes into aratoplaml and "Ara
    // Toplam:" into nettutarl. SepetHesapla writes into each the text that matches its caption.
    QLabel** values[] = {&aratoplaml, &indiriml, &nettutarl, &vergil, &geneltoplaml};
    const QString captions[] = {QStringLiteral("Toplam:"), QStringLiteral("İndirim Toplam:"),
                                QStringLiteral("Ara Toplam:"), QStringLiteral("Vergi:"),
                                QStringLiteral("Genel Toplam:")};
    for (int r = 0; r < 5; ++r)
        *values[r] = vk::addAmountRow(grid, r, captions[r], r == 4).value;
    return box;
}

void Tayrinti_siparis::SepetHesapla() {
    // The totals are computed here from the loaded lines rather than read from the server.
    const OrderTotalTexts t = orderTotalTexts(SiparisToplamHesapla(sepet));
    aratoplaml->setText(t.toplam);
    indiriml->setText(t.indirim);
    nettutarl->setText(t.araToplam);
    vergil->setText(t.vergi);
    geneltoplaml->setText(t.genelToplam);
    // The window is placed here as well, so this must run after both the lines and the footer
    // facts have been loaded.
    DipBilgileriYaz();
}

void Tayrinti_siparis::DipBilgileriYaz() {
    const std::pair<QLabel*, QString> values[] = {{_sipdurun, asagi.Durumu()},
                                                  {_teslimcinsi, asagi.TeslimCinsi()},
                                                  {_kargocinsi, asagi.KargoCinsi()},
                                                  {_kargo, asagi.Kargo()},
                                                  {_veren, asagi.Veren()}};
    for (const auto& [label, text] : values) {
        label->setText(text);
        label->setToolTip(text); // the whole text when the box is too narrow for it
    }
    _sizin->setPlainText(asagi.SizinMesaj());
    QString bizim = asagi.BizimMesaj();
    // The seller note is appended under a separator only when it holds more than whitespace. It is
    // appended as received, untrimmed.
    if (!asagi.SaticiNotu().trimmed().isEmpty())
        bizim += QStringLiteral("\n----------------------\nSatıcı Notu:\n") + asagi.SaticiNotu();
    _bizim->setPlainText(bizim);

    const QScreen* screen = (parentWidget() ? parentWidget()->screen() : this->screen());
    const QRect area = screen->availableGeometry();
    // Example: an available area of 1920 x 1040 at the origin gives 1820 x 890 placed at (50, 75).
    const QSize size(area.width() - 100, area.height() - 150);
    setGeometry(
        QRect(QPoint(area.left() + 50, area.top() + (area.height() - size.height()) / 2), size));
}

void Tayrinti_siparis::SutunlariOranla() {
    // Recomputed from the grid's whole width on every resize.
    applyWeightsKeepingContent(*cxGridDBTableView1, cxGridDBTableView1->width(), 30);
}

bool SiparisSatirlariAl(vk::Session& session, vk::MemTable& sepet, int idno) {
    const int carino = session.carino();
    return session.call([&](TServerMethods1Client& proxy) {
        vk::loadFromReader(sepet, *proxy.SiparisAyrintisi2(carino, idno));
        // The amounts are formatted as part of the same load, before any total is computed.
        FormatFloatFields(sepet);
    });
}

bool SiparisDipAl(vk::Session& session, TSiparisDipAyrinti& asagi, int idno) {
    return session.call([&](TServerMethods1Client& proxy) {
        // When no footer object comes back, asagi keeps whatever it already held.
        if (const TSiparisDipAyrinti* dip = proxy.SiparisAytintisiDip(0, idno)) {
            asagi.setDurumu(dip->Durumu());
            asagi.setTeslimCinsi(dip->TeslimCinsi());
            asagi.setKargoCinsi(dip->KargoCinsi());
            asagi.setKargo(dip->Kargo());
            asagi.setVeren(dip->Veren());
            asagi.setSizinMesaj(dip->SizinMesaj());
            asagi.setBizimMesaj(dip->BizimMesaj());
            asagi.setSaticiNotu(dip->SaticiNotu());
        }
    });
}

void SiparisAyrintisiAc(vk::Session& session, int idno, QWidget* owner) {
    Tayrinti_siparis window(owner);
    if (!SiparisSatirlariAl(session, window.sepet, idno))
        return;
    // This result is not checked, so the window still shows when only the footer call fails.
    SiparisDipAl(session, window.asagi, idno);
    window.SepetHesapla();
    // The window lives on the stack: exec() blocks until it is closed, and it is destroyed when
    // this function returns.
    window.exec();
}
