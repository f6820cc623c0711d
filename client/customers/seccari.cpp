/*
 * Customer-selection dialog. A row of status buttons and a search box fill a grid of customers
 * from the server, and the focused row's fields appear in a side panel. Choosing a row sets the
 * session's customer and accepts. Every list request goes through listCustomers, which replaces
 * the CARILER table only when the server call succeeds. The grid's context menu asks for dates and
 * fetches reports into the documents folder, or raises balancesRequested for the caller.
 * CariSecimiAc builds the dialog and shows it only when prepare succeeds, while Vazgeç ends the
 * program.
 */
#include "customers/seccari.h"

#include "common/programend.h"
#include "common/utils.h"
#include "core/session.h"
#include "core/useraction.h"
#include "customers/boardicons.h"
#include "customers/seccarirules.h"
#include "customers/tarihsec.h"
#include "login/loginflow.h"
#include "widgets/appicons.h"
#include "widgets/datagrid.h"
#include "widgets/externalopen.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace {

// The side panel's preferred width, used in showEvent.
constexpr int kPanelWidth = 380;

// Typed letters go into the box as capitals, as the workstation's language writes them.
class UpperCaseValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // The text is rewritten in place through upperTyped and always accepted, so typing is never
    // refused. The position argument is not touched.
    State validate(QString& input, int&) const override {
        input = vk::upperTyped(input);
        return Acceptable;
    }
};

QToolButton* boardButton(BoardIcon icon, const QString& tooltip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    // 155 pixels wide where the screen has room; narrower on a 1024-pixel screen.
    b->setMinimumSize(96, 60);
    b->setMaximumSize(155, 60);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setIcon(boardIcon(icon));
    b->setIconSize(QSize(34, 34));
    // The counts are later set as the button text beside the icon, by SepetSayisiYaz and
    // TusSonuclari.
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setToolTip(tooltip);
    QFont f = b->font();
    f.setPixelSize(20);
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral(
        "QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF,"
        " stop:1 #E9F0F3); border: 1px solid #C9D3D9; border-radius: 6px; color: #27323A;"
        " padding-left: 8px; text-align: left; }"
        "QToolButton:hover { border-color: #1AA6B7; background: #E3F4F7; }"
        "QToolButton:pressed { background: #CDEBF0; }"));
    return b;
}

} // namespace

Tseccari::Tseccari(vk::Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setWindowTitle(QStringLiteral("Cari Seçimi"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    // buildBoard creates the status buttons and NEdit1, buildGrid the grid, and buildDetails the
    // panel. The connections further down use those pointers, so they must come after these calls.
    layout->addWidget(buildBoard());

    buildGrid();
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(cxGrid1DBTableView1);
    splitter->addWidget(buildDetails());
    // The grid on the left takes all extra width, and the details panel keeps its size. Neither
    // side can be collapsed by dragging.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    for (QPushButton* b : {Button1, Button2})
        b->setMinimumSize(120, 34);
    // With auto-default off, neither button becomes the dialog's default. Return therefore never
    // picks a customer or ends the program by itself.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    C1 = PopupMenu1->addAction(QStringLiteral("Cari Özeti Göster"));
    PopupMenu1->addSeparator();
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyelerini Göster"));
    PopupMenu1->addSeparator();
    CariAlSatTablosuSatcl1 =
        PopupMenu1->addAction(QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"));
    CariTopluAlacakVadeleri1 = PopupMenu1->addAction(QStringLiteral("Cari Toplu Alacak Vadeleri"));
    cxGrid1DBTableView1->setContextMenu(PopupMenu1);

    connect(Button1, &QPushButton::clicked, this, vk::userAction([this] { CariSec(); }));
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(cxGrid1DBTableView1, &vk::DataGrid::rowDoubleClicked, this,
            vk::userAction([this] { CariSec(); }));
    connect(cxGrid1DBTableView1, &vk::DataGrid::focusedRowChanged, this,
            [this](int row) { cxGrid1DBTableView1FocusedRecordChanged(row); });
    connect(C1, &QAction::triggered, this, vk::userAction([this] { C1Click(); }));
    connect(B1, &QAction::triggered, this, vk::userAction([this] { B1Click(); }));
    connect(CariAlSatTablosuSatcl1, &QAction::triggered, this,
            vk::userAction([this] { CariAlSatTablosuSatcl1Click(); }));
    connect(CariTopluAlacakVadeleri1, &QAction::triggered, this,
            vk::userAction([this] { CariTopluAlacakVadeleri1Click(); }));

    // Each board button passes its number to CariSepetVer: 1 for the basket, then 2 to 7 for
    // received, approved, seen, prepared in part, prepared and shipped. Only the basket button
    // puts the focus back into the search box afterwards.
    const std::pair<QToolButton*, int> states[] = {
        {sepettus, 1},          {alinditus, 2},     {onaylanditus, 3}, {goruldutus, 4},
        {parcalihazirlandi, 5}, {hazirlanditus, 6}, {sevktus, 7}};
    for (const auto& [button, n] : states) {
        connect(button, &QToolButton::clicked, this, vk::userAction([this, n] {
                    DurumCarileriGetir(n);
                    if (n == 1)
                        selectSearchText();
                }));
    }
    // The all-customers button empties the box and then searches with that empty text.
    connect(sBitBtn2, &QToolButton::clicked, this, vk::userAction([this] {
                NEdit1->clear();
                CarileriAra();
                selectSearchText();
            }));
    // The panel stays hidden until a row gets the focus.
    cariBilgileri->setVisible(false);
    NEdit1->setFocus();
}

Tseccari::~Tseccari() {
    // Detaches the grid from CARILER before the dialog's child widgets are deleted, so the grid no
    // longer points at the table while it is torn down.
    cxGrid1DBTableView1->setTable(nullptr);
}

QWidget* Tseccari::buildBoard() {
    auto* board = new QWidget(this);
    auto* column = new QVBoxLayout(board);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The buttons share a strip no wider than eight of 155 pixels: on a narrow screen they shrink.
    auto* strip = new QWidget(board);
    // 8 × 155 + 7 × 6 = 1282: eight buttons at their maximum width plus the seven gaps of 6 set on
    // the row below.
    strip->setMaximumWidth(8 * 155 + 7 * 6);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    sBitBtn2 = boardButton(BoardIcon::AllCustomers, QStringLiteral("Tüm Carileri Listeler"), board);
    sepettus =
        boardButton(BoardIcon::Basket,
                    QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."), board);
    alinditus = boardButton(BoardIcon::Received,
                            QStringLiteral("Yeni Alınan \nSiparişleri Listeler"), board);
    onaylanditus = boardButton(BoardIcon::Approved, QStringLiteral("Onaylanan Siparişler"), board);
    goruldutus = boardButton(BoardIcon::Seen, QStringLiteral("Görülen Siparişler"), board);
    parcalihazirlandi = boardButton(BoardIcon::PreparedInPart,
                                    QStringLiteral("Eksik Hazırlanan siparişler"), board);
    hazirlanditus =
        boardButton(BoardIcon::Prepared, QStringLiteral("Hazırlanan Siparişler"), board);
    sevktus = boardButton(BoardIcon::Shipped, QStringLiteral("Sevk Edilen Siparişler"), board);
    for (QToolButton* b : {sBitBtn2, sepettus, alinditus, onaylanditus, goruldutus,
                           parcalihazirlandi, hazirlanditus, sevktus})
        row->addWidget(b);
    column->addWidget(strip);

    auto* searchRow = new QHBoxLayout;
    auto* icon = new QLabel(board);
    icon->setPixmap(vk::appIcon(vk::AppIcon::Search).pixmap(28, 28));
    searchRow->addWidget(icon);
    NEdit1 = new QLineEdit(board);
    QFont f = NEdit1->font();
    f.setPixelSize(18);
    NEdit1->setFont(f);
    // The validator is a child of the box, which deletes it.
    NEdit1->setValidator(new UpperCaseValidator(NEdit1));
    NEdit1->setMinimumWidth(420);
    NEdit1->setPlaceholderText(QStringLiteral("Cari kodu, adı, şehri veya vergi no ile arayın"));
    NEdit1->setAccessibleName(QStringLiteral("Cari arama"));
    // The dialog filters the box's keys, so Return runs a search (see eventFilter).
    NEdit1->installEventFilter(this);
    searchRow->addWidget(NEdit1);
    searchRow->addStretch();
    column->addLayout(searchRow);
    return board;
}

void Tseccari::buildGrid() {
    cxGrid1DBTableView1 = new vk::DataGrid(this);
    const QString fieldName; // a null caption: the header shows the field name
    QList<vk::GridColumn> columns;
    // Each entry names a CARILER field and whether its column is visible. The details panel does
    // not depend on this flag, because it reads fields from CARILER directly.
    const struct {
        const char* field;
        bool shown;
    } fields[] = {
        {"CARINO", false},
        {"CARIKOD", true},
        {"CARIADI", true},
        {"SATICISI", true},
        {"TLBAKIYE", true},
        {"DURUM", true},
        {"OZELKOD", false},
        {"KOD1", false},
        {"KOD2", false},
        {"KOD3", false},
        {"KOD4", false},
        {"KOD5", false},
        {"TEL1", false},
        {"TEL2", false},
        {"ILCE", false},
        {"IL", false},
        {"GSM", false},
        {"SEPET", true},
        {"YETKILI", false},
        {"INDIRIM", false},
        {"VADE", false},
        {"VADEKONTROLGUN", false},
        {"VADEKONTROLAY", false},
        {"VERGIDAIRESI", false},
        {"VERGINO", false},
        {"ADRES1", false},
        {"ADRES2", false},
        {"ANAGRUP", false},
        {"ALTGRUP", false},
        {"FAX1", false},
        {"FAX2", false},
        {"EMAIL", false},
        {"ALINDI", true},
        {"ONAYLANDI", true},
        {"GORULDU", true},
        {"HAZIRLANDI", true},
        {"PARCALIHAZIRLANDI", true},
    };
    for (const auto& f : fields) {
        vk::GridColumn c = vk::gridColumn(f.field, fieldName);
        if (!f.shown)
            c.hidden();
        columns.append(c);
    }
    cxGrid1DBTableView1->setColumns(columns);
    // The footer counts the rows under the CARIKOD column.
    cxGrid1DBTableView1->setFooter({{QStringLiteral("CARIKOD"), vk::GridFooterItem::Kind::Count}});
    cxGrid1DBTableView1->setTable(&CARILER);
}

QWidget* Tseccari::buildDetails() {
    cariBilgileri = new QGroupBox(QStringLiteral("Cari Bilgileri"), this);
    cariBilgileri->setMinimumWidth(240);
    auto* outer = new QVBoxLayout(cariBilgileri);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* scroll = new QScrollArea(cariBilgileri);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    // Each "-" becomes a horizontal rule across both columns. Every other entry becomes a caption
    // and a value label, stored in m_details under the caption text. The focused-row handler and
    // detailText find the labels by that text, so their strings must match these exactly.
    const char* labels[] = {"CariKod:",   "Cari Adı:",   "Yetkili:", "-",       "Özel Kod:",
                            "Ana Grup:",  "Alt Grup:",   "-",        "Adres:",  "Vergi D.:",
                            "Telefon:",   "Fax:",        "Gsm:",     "E-mail:", "-",
                            "İndirim %:", "Vade (Gün):", "-",        "Bakiye:"};
    int row = 0;
    for (const char* raw : labels) {
        const QString label = QString::fromUtf8(raw);
        if (label == QStringLiteral("-")) {
            auto* line = new QFrame(inner);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            grid->addWidget(line, row++, 0, 1, 2);
            continue;
        }
        auto* caption = new QLabel(label, inner);
        caption->setStyleSheet(QStringLiteral("color: #5A6670; font-weight: bold;"));
        auto* value = new QLabel(inner);
        value->setWordWrap(true);
        // Plain text, so values from the server are never read as markup.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (label == QStringLiteral("Bakiye:")) {
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QFont f = value->font();
            f.setBold(true);
            f.setPixelSize(16);
            value->setFont(f);
        }
        grid->addWidget(caption, row, 0, Qt::AlignTop | Qt::AlignRight);
        grid->addWidget(value, row++, 1);
        m_details.insert(label, value);
    }
    // Stretching the row after the last one keeps the rows packed at the top.
    grid->setRowStretch(row, 1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    return cariBilgileri;
}

void Tseccari::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) {
        const QRect work = s->availableGeometry();
        // Each time the dialog is shown, it fills the screen's available area less 50 on every
        // side. A 1920 × 1040 area gives a 1820 × 940 window.
        setGeometry(work.left() + 50, work.top() + 50, work.width() - 100, work.height() - 100);
    }
    // The panel takes its 380 pixels, but no more than a third of a narrow window.
    const int panel = std::min(kPanelWidth, splitter->width() / 3);
    // With a 900-wide splitter, the panel gets 300 and the grid 600. With 1500, the panel gets 380
    // and the grid 1120. max keeps the grid's share from going negative.
    splitter->setSizes({std::max(0, splitter->width() - panel), panel});
}

bool Tseccari::eventFilter(QObject* watched, QEvent* event) {
    // Only Return and Enter in the search box are taken. They are consumed so the line edit does
    // not handle them too, and every other key passes on.
    if (watched == NEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            vk::runUserAction([this] { NEdit1KeyDown(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns kNotShown when prepare does not report success. Otherwise it returns exec's result:
// Accepted after CariSec, or kProgramEnded from Vazgeç.
int Tseccari::CariSecimiAc(vk::Session& session, QWidget* parent,
                           const std::function<void(int carino)>& showBalances) {
    Tseccari window(session, parent);
    if (showBalances)
        connect(&window, &Tseccari::balancesRequested, &window,
                [&showBalances](int carino) { vk::runUserAction([&] { showBalances(carino); }); });
    bool prepared = false;
    vk::runUserAction([&] { prepared = window.prepare(); });
    if (!prepared)
        return kNotShown;
    return window.exec();
}

bool Tseccari::SepetSayisiYaz() {
    // Writes the basket count into the basket button's text. The returned value is whether the
    // server call went through.
    return m_session.call([&](TServerMethods1Client& proxy) {
        sepettus->setText(basketCounterCaption(proxy.SepetSayisi(m_session.recordCopy())));
    });
}

bool Tseccari::TusSonuclari() {
    return m_session.call([&](TServerMethods1Client& proxy) {
        TTusSonuclari counts; // all 0 when no record comes back
        if (TTusSonuclari* r = proxy.TusSonuclariVer(m_session.recordCopy()))
            counts.Kopyala(*r);
        // Each state button shows its own count, in the same order as the board.
        alinditus->setText(stateCounterCaption(counts.Alindi()));
        onaylanditus->setText(stateCounterCaption(counts.Onaylandi()));
        goruldutus->setText(stateCounterCaption(counts.Goruldu()));
        parcalihazirlandi->setText(stateCounterCaption(counts.ParcaliHazirlandi()));
        hazirlanditus->setText(stateCounterCaption(counts.Hazirlandi()));
        sevktus->setText(stateCounterCaption(counts.SevkEdildi()));
    });
}

// The rows of one call replace the list; when the call fails the list keeps its rows.
void Tseccari::listCustomers(const std::function<vk::TableReader*(TServerMethods1Client&)>& fetch) {
    vk::TableData fresh;
    // The rows are first read into fresh. CARILER is replaced only after the call succeeds, so a
    // failed call leaves the current list and focus as they were.
    const bool reached =
        m_session.call([&](TServerMethods1Client& proxy) { fresh = vk::tableOf(*fetch(proxy)); });
    if (!reached)
        return;
    // Detaching around the assignment and the float formatting keeps the grid from reading the
    // table while it changes.
    cxGrid1DBTableView1->detach();
    CARILER.assign(std::move(fresh));
    FormatFloatFields(CARILER);
    cxGrid1DBTableView1->attach();
    cxGrid1DBTableView1->bestFit();
    // With rows, the first shown row gets the focus, which fills the panel through
    // focusedRowChanged. With none, the handler is called directly with -1 to hide the panel.
    if (CARILER.recordCount() > 0)
        cxGrid1DBTableView1->focusFirstShownRow();
    else
        cxGrid1DBTableView1FocusedRecordChanged(-1);
}

void Tseccari::CarileriAra() {
    const QString text = customerSearchText(NEdit1->text());
    listCustomers(
        [&](TServerMethods1Client& proxy) { return proxy.CariAra(m_session.recordCopy(), text); });
}

void Tseccari::DurumCarileriGetir(int n) {
    listCustomers([&](TServerMethods1Client& proxy) {
        // n is captured by reference, which holds because listCustomers runs the lambda before
        // this function returns.
        return proxy.CariSepetVer(m_session.recordCopy(), n);
    });
}

void Tseccari::NEdit1KeyDown() {
    CarileriAra();
    selectSearchText();
}

void Tseccari::selectSearchText() {
    NEdit1->selectAll();
    NEdit1->setFocus();
}

void Tseccari::CariSec() {
    // With no focused row, or a CARINO of 0 or less (a value that does not convert gives 0), the
    // dialog stays open and the session is unchanged.
    const int row = cxGrid1DBTableView1->focusedRow();
    if (row < 0)
        return;
    const int carino = CARILER.value(row, u"CARINO").toInt();
    if (carino <= 0)
        return;
    // The session takes the number, code and name from the same row before the dialog is accepted.
    m_session.setCustomer(carino, CARILER.value(row, u"CARIKOD").toString(),
                          CARILER.value(row, u"CARIADI").toString());
    accept();
}

void Tseccari::Button2Click() {
    // The program is ended and the dialog closes with kProgramEnded, so the caller can tell this
    // apart from a selection.
    vk::endProgram();
    done(kProgramEnded);
}

void Tseccari::cxGrid1DBTableView1FocusedRecordChanged(int row) {
    // A row outside CARILER, such as -1 after an empty list, hides the panel.
    if (row < 0 || row >= CARILER.recordCount()) {
        cariBilgileri->setVisible(false);
        return;
    }
    // A field missing from the table shows as empty text.
    auto v = [&](const char* field) {
        const int i = CARILER.fieldIndex(QString::fromLatin1(field));
        return i < 0 ? QString() : CARILER.displayText(row, i);
    };
    // m_details.value gives null for an unknown caption, so every caption used here must be one
    // created in buildDetails.
    auto set = [&](const char* label, const QString& text) {
        m_details.value(QString::fromUtf8(label))->setText(text);
    };
    set("CariKod:", v("CARIKOD"));
    set("Cari Adı:", v("CARIADI"));
    set("Yetkili:", v("YETKILI"));
    set("Özel Kod:", v("OZELKOD"));
    set("Ana Grup:", v("ANAGRUP"));
    set("Alt Grup:", v("ALTGRUP"));
    set("Adres:", v("ADRES1") + u'\n' + v("ADRES2") + u'\n' + v("ILCE") + u'/' + v("IL"));
    set("Vergi D.:", v("VERGIDAIRESI") + u'/' + v("VERGINO"));
    set("Telefon:", v("TEL1") + u'\n' + v("TEL2"));
    set("Fax:", v("FAX1") + u'\n' + v("FAX2"));
    set("Gsm:", v("GSM"));
    set("E-mail:", v("EMAIL"));
    set("İndirim %:", v("INDIRIM"));
    set("Vade (Gün):", v("VADE"));
    // The balance and DURUM are joined by a space. With no balance, the value stays empty even
    // when DURUM has text.
    const QString balance = v("TLBAKIYE");
    set("Bakiye:", balance.isEmpty() ? QString() : balance + u' ' + v("DURUM"));
    cariBilgileri->setVisible(true);
}

// Returns an empty string for a caption that buildDetails did not create.
QString Tseccari::detailText(const QString& label) const {
    const QLabel* l = m_details.value(label);
    return l ? l->text() : QString();
}

std::optional<int> Tseccari::focusedCarino() const {
    const int row = cxGrid1DBTableView1->focusedRow();
    if (row < 0)
        return std::nullopt;
    const int carino = CARILER.value(row, u"CARINO").toInt();
    if (carino <= 0)
        return std::nullopt;
    return carino;
}

// Returns false when the date dialog is cancelled. When two is false, second gets a copy of first,
// so callers can pass a variable they ignore.
bool Tseccari::askDates(bool two, QDate& first, QDate& second) {
    Ttarihsec dates(this);
    dates.setSecondDateShown(two);
    if (dates.exec() != QDialog::Accepted)
        return false;
    first = dates.tarih1();
    second = two ? dates.tarih2() : first;
    return true;
}

void Tseccari::C1Click() {
    const std::optional<int> carino = focusedCarino();
    if (!carino)
        return;
    // The seller comes from the same focused row as carino.
    const QString seller = CARILER.value(cxGrid1DBTableView1->focusedRow(), u"SATICISI").toString();
    QDate day;
    QDate unused;
    if (!askDates(false, day, unused))
        return;
    const ReportRequest r = customerSummaryReport(*carino, seller, day);
    RaporAl(r.raporno, r.carino, r.seller, r.first, r.second);
}

void Tseccari::CariAlSatTablosuSatcl1Click() {
    // The focused row only has to exist and supply the seller. The report is built for the
    // session's customer, m_session.carino().
    if (!focusedCarino())
        return;
    const QString seller = CARILER.value(cxGrid1DBTableView1->focusedRow(), u"SATICISI").toString();
    QDate first;
    QDate second;
    if (!askDates(true, first, second))
        return;
    const ReportRequest r = salesBySellerReport(m_session.carino(), seller, first, second);
    RaporAl(r.raporno, r.carino, r.seller, r.first, r.second);
}

void Tseccari::CariTopluAlacakVadeleri1Click() {
    // No focused row is needed: the report uses the session's sbilgi customer type and name with
    // the chosen date.
    QDate day;
    QDate unused;
    if (!askDates(false, day, unused))
        return;
    const ReportRequest r =
        receivablesReport(m_session.sbilgi().MusteriTipi(), m_session.sbilgi().ADI(), day);
    RaporAl(r.raporno, r.carino, r.seller, r.first, r.second);
}

void Tseccari::RaporAl(int raporno, int carino, const QString& seller, const QDate& first,
                       const QDate& second) {
    // fetchReport writes into the documents folder. Only when it returns a path is that file
    // opened with the desktop's handler.
    const std::optional<QString> written = fetchReport(
        m_session, ReportRequest{raporno, carino, seller, first, second}, GetDocumentsFolder());
    if (written)
        vk::openExternally(QUrl::fromLocalFile(*written));
}

void Tseccari::B1Click() {
    const int row = cxGrid1DBTableView1->focusedRow();
    if (row < 0)
        return;
    // CariSecimiAc connects this signal only when it was given a handler. The CARINO is read from
    // the focused row without further checks.
    emit balancesRequested(CARILER.value(row, u"CARINO").toInt());
}
