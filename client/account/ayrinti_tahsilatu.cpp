/*
 * A window that shows one collection's lines in a grid over TAH, with a hidden "PDF Al" button and
 * buttons for Excel and close. TahsilatAl must run before belgeyazClick, because it sets sirano,
 * which the PDF request sends, and it decides whether "PDF Al" shows at all. belgeyazClick asks
 * the session's connection for the receipt, saves it in the documents folder and opens the saved
 * file.
 */
#include "account/ayrinti_tahsilatu.h"

#include "account/receiptfile.h"
#include "common/utils.h"
#include "core/dialogs.h"
#include "core/gateway/connection.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "core/useraction.h"
#include "export/excelkaydet.h"
#include "widgets/appicons.h"
#include "widgets/buttons.h"
#include "widgets/datagrid.h"
#include "widgets/externalopen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

Tayrinti_tahsilat::Tayrinti_tahsilat(vk::Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("ayrinti_tahsilat"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    auto* layout = new QVBoxLayout(this);

    cxGrid1DBTableView1 = new vk::DataGrid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // No column has a caption of its own: each header shows its field name.
    const QString fieldName;
    cxGrid1DBTableView1->setColumns({
        vk::gridColumn("Tarih", fieldName).sized(100),
        vk::gridColumn("Türü", fieldName).sized(120),
        vk::gridColumn("Cins", fieldName).sized(150),
        vk::gridColumn("Vade", fieldName).sized(100),
        vk::gridColumn("Tutar", fieldName).sized(130),
        vk::gridColumn("Açıklama", fieldName).sized(300),
        vk::gridColumn("EvrakNo", fieldName).hidden().sized(130),
        vk::gridColumn("Ref", fieldName).hidden().sized(110),
        vk::gridColumn("Saat", fieldName).hidden().sized(60),
        vk::gridColumn("Kur", fieldName).hidden().notOffered(),
        vk::gridColumn("KurTL", fieldName).hidden().notOffered(),
        vk::gridColumn("Döviz Tutar", fieldName).hidden().notOffered(),
    });
    cxGrid1DBTableView1->setHeaderHeight(40);
    cxGrid1DBTableView1->setRowHeight(40);
    // The last shown column takes what the others leave.
    cxGrid1DBTableView1->view()->horizontalHeader()->setStretchLastSection(true);
    cxGrid1DBTableView1->setTable(&TAH);
    layout->addWidget(cxGrid1DBTableView1, 1);

    auto* buttons = new QHBoxLayout;
    belgeyaz = new QPushButton(QStringLiteral("PDF Al"), this);
    // "PDF Al" stays hidden until TahsilatAl finds a card payment number greater than 0.
    belgeyaz->setVisible(false);
    Button2 = vk::excelButton(this);
    Button1 = vk::closeButton(this);
    buttons->addWidget(belgeyaz);
    buttons->addStretch(1);
    // The three buttons share one minimum size. With autoDefault off, Enter does not press
    // whichever button happens to have focus.
    for (QPushButton* b : {belgeyaz, Button2, Button1}) {
        b->setMinimumSize(120, 36);
        b->setAutoDefault(false);
    }
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    connect(belgeyaz, &QPushButton::clicked, this, vk::userAction([this] { belgeyazClick(); }));
    connect(Button2, &QPushButton::clicked, this,
            vk::userAction([this] { ExcelKaydet(cxGrid1DBTableView1); }));
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    // The design size, centred on the main window.
    resize(1064, 529);
}

Tayrinti_tahsilat::~Tayrinti_tahsilat() = default;

void Tayrinti_tahsilat::TahsilatAl(int idno) {
    // sirano is cleared before the call, so a failed call cannot leave the previous collection's
    // payment number in place.
    sirano = 0;
    int number = 0;
    // One session call sends both requests. number stays 0 unless the proxy returns one, and the
    // lines fill TAH only after both answers have arrived.
    m_session.call([&](TServerMethods1Client& proxy) {
        vk::TableReader* lines = proxy.Tahsilat(idno);
        number = proxy.SanalposSiranoVer(idno);
        vk::loadFromReader(TAH, *lines);
    });
    sirano = number;
    // For example, a payment number of 42 shows "PDF Al", while 0 or a negative number keeps it
    // hidden.
    belgeyaz->setVisible(sirano > 0);
}

void Tayrinti_tahsilat::EnIyile() {
    FormatFloatFields(TAH);
}

void Tayrinti_tahsilat::belgeyazClick() {
    const QString folder = GetDocumentsFolder();
    vk::ServerConnection& con = m_session.bagc();
    // One attempt: a server that cannot be reached ends the action with its own message.
    con.Open();
    ReceiptSave saved;
    {
        // The guard closes the connection when the block ends, including when SAnalPosPdfVer or
        // saveReceipt throws. It is built only after Open has succeeded, so a failed Open never
        // reaches Close.
        struct CloseAfter {
            vk::ServerConnection& c;
            ~CloseAfter() { c.Close(); }
        } close{con};
        TServerMethods1Client proxy(&con);
        qint64 boy = 0;
        // boy receives the size the server reports, and saveReceipt is given it together with the
        // stream.
        vk::ByteStream* stream = proxy.SAnalPosPdfVer(sirano, boy);
        saved = saveReceipt(folder, sirano, stream, boy);
    }
    if (!saved.written()) {
        ShowDialog(saved.error, vk::DialogKind::Error, vk::DialogButton::OK, vk::DialogButton::OK);
        return;
    }
    // The saved path becomes a file URL, so the desktop's program for PDFs opens it.
    vk::openExternally(QUrl::fromLocalFile(saved.path));
}
