/*
 * Shows one invoice: a grid of its lines over the fatura table, a box of header facts, and a box
 * of totals from the alt table. The caller first loads both tables with FaturaSatirlariAl and
 * FaturaAltAl, then calls EnIyile. EnIyile formats the amounts, fits the columns and records each
 * fitted width in m_fitted, fills both boxes and places the window. From then on shareWidth
 * spreads the grid's width over the shown columns whenever the grid is resized or a column is
 * shown or hidden. Before EnIyile has run, m_fitted is empty and shareWidth does nothing.
 */
#include "account/ayrinti_faturau.h"

#include "core/gateway/proxim.h"
#include "core/numberformat.h"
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
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Visible columns come first, in the order they show. After them come hidden ones, then hidden
// ones marked notOffered.
QList<vk::GridColumn> invoiceColumns() {
    using vk::gridColumn;
    const QString none;
    QList<vk::GridColumn> c = {
        gridColumn("OEMNO", QStringLiteral("Oem No")),
        gridColumn("STOKADI", QStringLiteral("Açıklama")),
        gridColumn("FINISHKOD", QStringLiteral("Finish Kod")),
        gridColumn("MARKA", QStringLiteral("Marka")),
        gridColumn("MODEL", QStringLiteral("Model")),
        gridColumn("ANAGRUP", QStringLiteral("Ana Grup")),
        gridColumn("BIRIM", QStringLiteral("Birim")),
        gridColumn("STOKHAR_MIKTAR", QStringLiteral("Miktar")),
        gridColumn("STOKHAR_TLBIRIMFIYATI", QStringLiteral("Birim Fiyat")),
        gridColumn("STOKHAR_TLTUTAR", QStringLiteral("Tutar")),
        gridColumn("STOKHAR_INDIRIM1", QStringLiteral("%İnd1 ")),
        gridColumn("STOKHAR_INDIRIM2", QStringLiteral("%İnd2")),
        gridColumn("KDV", QStringLiteral("Kdv")),
        gridColumn("STOKHAR_TOPLAMINDIRIM", QStringLiteral("İndirim Tutarı")),
        gridColumn("STOKHAR_TOPLAMMASRAF", QStringLiteral("Masraf Toplamı")),
        gridColumn("STOKHAR_NETTLBIRIMFIYATI", QStringLiteral("Net Birim Fiyat")),
        gridColumn("STOKHAR_NETTLTUTAR", QStringLiteral("Net Tutar")),
        gridColumn("OZELKOD", QStringLiteral("Özel Kod")).hidden(),
        gridColumn("BARKOD", QStringLiteral("Barkod")).hidden(),
        gridColumn("STOKHAR_HAREKETTARIHI", QStringLiteral("Tarih")).hidden(),
        gridColumn("STOKHAR_HAREKETTIPI2", QStringLiteral("Türü")).hidden(),
        gridColumn("EVRAKNO", QStringLiteral("Evrak No")).hidden(),
        gridColumn("STOKHAR_TLVERGI", QStringLiteral("Vergi")).hidden(),
        gridColumn("IRSALIYEEVRAKNO", QStringLiteral("İrsaliye No")).hidden(),
        gridColumn("STOKHAR_IRSTARIHI", QStringLiteral("İrsaliye Tarihi")).hidden(),
        gridColumn("SATIRACIKLMASI", QStringLiteral("Açıklama")).hidden(),
        gridColumn("STOKHAR_SAAT", QStringLiteral("Saat")).hidden(),
        gridColumn("STOKHAR_VADE", QStringLiteral("Vade(Gün)")).hidden(),
        gridColumn("SIPARISEVRAKNO", QStringLiteral("Sipariş EvrakNo")).hidden(),
        gridColumn("SIPARISTARIHI", QStringLiteral("Sipariş Tarihi")).hidden(),
        gridColumn("IRSALIYETIP2", QStringLiteral("İrsaliye Tipi")).hidden(),
    };
    // Adds STOKHAR_INDIRIM3 to STOKHAR_INDIRIM8, captioned "%İnd3" to "%İnd8".
    for (int i = 3; i <= 8; ++i) {
        const QByteArray field = "STOKHAR_INDIRIM" + QByteArray::number(i);
        c.append(
            gridColumn(field.constData(), QStringLiteral("%İnd%1").arg(i)).hidden().notOffered());
    }
    const std::pair<const char*, QString> notOffered[] = {
        {"STOKHAR_DOVIZBIRIMFIYATI", QStringLiteral("Döviz Birim Fiyat")},
        {"STOKHAR_DOVIZVERGI", QStringLiteral("Döviz Vergi")},
        {"STOKHAR_DOVIZTUTAR", QStringLiteral("Döviz Tutar")},
        {"STOKHAR_PARTI", QStringLiteral("Parti")},
        {"STOKHAR_BEDEN", QStringLiteral("Beden")},
        {"STOKHAR_RENK", QStringLiteral("Renk")},
        {"STOKHAR_MASRAF1", QStringLiteral("%Masraf1")},
        {"STOKHAR_MASRAF2", QStringLiteral("%Masraf2")},
        {"STOKHAR_DOVIZTOPLAMINDIRIM", QStringLiteral("Döviz İndirim Tutar")},
        {"STOKHAR_DOVIZTOPLAMMASRAF", QStringLiteral("Döviz Masraf Tutarı")},
        {"STOKHAR_NETDOVIZBIRIMFIYATI", QStringLiteral("Net Döviz Birim Fiyat")},
        {"STOKHAR_NETDOVIZTUTAR", QStringLiteral("Net Döviz Tutar")},
        {"STOKHAR_KURTL", QStringLiteral("KurTL")},
        {"SIPARISTIPI", none},
        {"IRSALIYETIPINO", none},
        {"STOKCARIKOD", none},
        {"SUBE_NO", none},
        {"STOKHAR_CARINO", none},
        {"KUR_KURSIMGE", none},
        {"SATICIADI", QStringLiteral("Satıcısı")},
        {"URETICIKODU", none},
        {"DPKOD", none},
        {"ENADI", none},
        {"PKOD", none},
        {"BELGENO", none},
        {"IDNO", none},
    };
    // SATICIADI is among these, yet BilgileriYaz still reads it from the table for the Temsilci
    // label.
    for (const auto& [field, caption] : notOffered)
        c.append(gridColumn(field, caption).hidden().notOffered());
    return c;
}

// A caption and its value on one row of a box.
} // namespace

Tayrinti_fatura::Tayrinti_fatura(vk::Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("ayrinti_fatura"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    auto* layout = new QVBoxLayout(this);

    cxGrid1DBTableView1 = new vk::DataGrid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setColumns(invoiceColumns());
    cxGrid1DBTableView1->setHeaderHeight(40);
    cxGrid1DBTableView1->setRowHeight(40);
    // The footer counts the lines under OEMNO and sums the quantities under STOKHAR_MIKTAR.
    cxGrid1DBTableView1->setFooter(
        {{QStringLiteral("OEMNO"), vk::GridFooterItem::Kind::Count},
         {QStringLiteral("STOKHAR_MIKTAR"), vk::GridFooterItem::Kind::Sum}});
    cxGrid1DBTableView1->setTable(&fatura);
    layout->addWidget(cxGrid1DBTableView1, 1);
    // Both signals re-share the width, so the layout follows the window size and the column
    // chooser.
    connect(cxGrid1DBTableView1, &vk::DataGrid::resized, this, [this] { shareWidth(); });
    connect(cxGrid1DBTableView1, &vk::DataGrid::columnVisibilityChanged, this,
            [this] { shareWidth(); });

    auto* bottom = new QHBoxLayout;
    bilgiBox = new QGroupBox(QStringLiteral("Evrak Bilgileri"), this);
    auto* bilgi = new QGridLayout(bilgiBox);
    bilgi->setHorizontalSpacing(12);
    // Only the value labels are kept; BilgileriYaz writes into them.
    tarihl = vk::addLabelRow(bilgi, 0, QStringLiteral("Tarih:")).value;
    cinsl = vk::addLabelRow(bilgi, 1, QStringLiteral("Evrak Cinsi:")).value;
    temsilcil = vk::addLabelRow(bilgi, 2, QStringLiteral("Temsilci:")).value;
    evraknol = vk::addLabelRow(bilgi, 3, QStringLiteral("Evrak No:")).value;
    vadel = vk::addLabelRow(bilgi, 4, QStringLiteral("Vade (Gün):")).value;
    bilgi->setColumnStretch(1, 1);
    bottom->addWidget(bilgiBox, 1);

    toplamBox = new QGroupBox(this);
    auto* toplam = new QGridLayout(toplamBox);
    toplam->setHorizontalSpacing(16);
    toplaml = vk::addAmountRow(toplam, 0, QStringLiteral("Toplam:")).value;
    indiriml = vk::addAmountRow(toplam, 1, QStringLiteral("İndirim Toplam:")).value;
    aratoplaml = vk::addAmountRow(toplam, 2, QStringLiteral("Ara Toplam:")).value;
    vergil = vk::addAmountRow(toplam, 3, QStringLiteral("Vergi:")).value;
    geneltoplaml = vk::addAmountRow(toplam, 4, QStringLiteral("Genel Toplam:"), true).value;
    bottom->addWidget(toplamBox);

    auto* buttons = new QVBoxLayout;
    Button2 = vk::excelButton(this);
    Button1 = vk::closeButton(this);
    // Both buttons keep a fixed width and grow vertically to the box height. With autoDefault off,
    // neither becomes the default button that Enter would press.
    for (QPushButton* b : {Button2, Button1}) {
        b->setMinimumWidth(120);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    bottom->addLayout(buttons);
    layout->addLayout(bottom);

    // Kapat closes the dialog with a rejected result.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this,
            vk::userAction([this] { ExcelKaydet(cxGrid1DBTableView1); }));
}

Tayrinti_fatura::~Tayrinti_fatura() = default;

// The carino is taken from the session before the call; the lambda runs inside call() and fills
// fatura from the server's reader.
bool Tayrinti_fatura::FaturaSatirlariAl(int idno) {
    const int carino = m_session.carino();
    return m_session.call([&](TServerMethods1Client& proxy) {
        vk::loadFromReader(fatura, *proxy.FaturaGetir(carino, idno));
    });
}

// The totals are asked for by idno alone.
bool Tayrinti_fatura::FaturaAltAl(int idno) {
    return m_session.call([&](TServerMethods1Client& proxy) {
        vk::loadFromReader(alt, *proxy.FaturaAltGetir(idno));
    });
}

void Tayrinti_fatura::EnIyile() {
    // The amounts are fitted as they show, with their thousands separators.
    FormatFloatFields(fatura);
    cxGrid1DBTableView1->bestFit();
    // Cleared first so no width from an earlier fitting survives. Every column is then recorded,
    // hidden ones included.
    m_fitted.clear();
    for (int i = 0; i < cxGrid1DBTableView1->columnCount(); ++i) {
        const QString field = cxGrid1DBTableView1->column(i).field;
        m_fitted.insert(field, cxGrid1DBTableView1->columnWidth(field));
    }
    BilgileriYaz();
    // Called explicitly because no resize signal is guaranteed once the widths have been recorded.
    shareWidth();
}

void Tayrinti_fatura::BilgileriYaz() {
    // Both boxes read the row their table stands on after loading: the last one received.
    alt.last();
    fatura.last();
    toplaml->setText(vk::formatAmount(alt.currentNumber(u"TOPLAM")));
    indiriml->setText(vk::formatAmount(alt.currentNumber(u"TOPLAMINDIRIM")));
    aratoplaml->setText(vk::formatAmount(alt.currentNumber(u"MATRAH")));
    vergil->setText(vk::formatAmount(alt.currentNumber(u"KDVTUTAR")));
    geneltoplaml->setText(vk::formatAmount(alt.currentNumber(u"KDVDAHIL")));

    tarihl->setText(fatura.currentText(u"STOKHAR_HAREKETTARIHI"));
    cinsl->setText(fatura.currentText(u"STOKHAR_HAREKETTIPI2"));
    temsilcil->setText(fatura.currentText(u"SATICIADI"));
    evraknol->setText(fatura.currentText(u"EVRAKNO"));
    vadel->setText(fatura.currentText(u"STOKHAR_VADE"));

    // 40 pixels from the screen's left edge, as wide as the screen less 80 pixels and as high
    // as it less 150, in the middle of its height.
    const QScreen* s = parentWidget() ? parentWidget()->screen() : screen();
    const QRect area = s->availableGeometry();
    const int h = std::max(200, area.height() - 150);
    setGeometry(area.left() + 40, area.top() + (area.height() - h) / 2,
                std::max(320, area.width() - 80), h);
}

// The shown columns share the grid's width in proportion to their fitted widths; when their
// content needs more room than the grid has, they keep their fitted widths and the grid scrolls.
void Tayrinti_fatura::shareWidth() {
    // Ignores resizes that happen before EnIyile, such as those while the dialog is being built
    // and shown.
    if (m_fitted.isEmpty())
        return;
    QList<QString> shown;
    int total = 0;
    for (int i = 0; i < cxGrid1DBTableView1->columnCount(); ++i) {
        const vk::GridColumn& c = cxGrid1DBTableView1->column(i);
        if (!c.visible)
            continue;
        if (!m_fitted.contains(c.field)) // shown from the column chooser after the fitting
            m_fitted.insert(c.field, cxGrid1DBTableView1->columnWidth(c.field));
        shown.append(c.field);
        total += m_fitted.value(c.field);
    }
    const QTableView* view = cxGrid1DBTableView1->view();
    const int available = view->viewport()->width();
    // A total of 0 would make the division below meaningless, so that case also just restores the
    // fitted widths.
    if (total <= 0 || available <= total) {
        for (const QString& field : shown)
            cxGrid1DBTableView1->setColumnWidth(field, m_fitted.value(field));
        return;
    }
    int left = available;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const int fitted = m_fitted.value(shown[i]);
        // Every column but the last gets its share rounded down; the last takes what is left, so
        // the widths add up to the viewport exactly. Example: 1000 px over fitted widths 100, 200
        // and 300 gives 166, 333 and 501.
        const int width = i + 1 == shown.size() ? left : fitted * available / total;
        cxGrid1DBTableView1->setColumnWidth(shown[i], width);
        left -= width;
    }
}
