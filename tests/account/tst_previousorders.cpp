// The dealer's previous orders in the main window against a live application server with the
// demo data: the tab's list, an order's detail with its totals and footer, the order lines of all
// orders and of one article, a delivery seen in the lines, the server down, a long history; and
// the rules of the detail window: its totals, the seller's note, the columns by user type.

#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"

#include "account/ayrinti_siparisu.h"
#include "account/oncekisiparisler.h"
#include "account/ordertotals.h"
#include "account/tumsiparislerU.h"
#include "app/unit1.h"
#include "cannedserver.h"
#include "catalogue/stocklist.h"
#include "core/gateway/proxim.h"
#include "core/numberformat.h"
#include "core/useraction.h"
#include "orders/orderdesk.h"
#include "store/store.h"
#include "widgets/datagrid.h"
#include "widgets/tabcontrol.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

using vk::server::Sql;

namespace {

// Tests the dealer's previous orders tab and the windows it opens, against a live application
// server started once for the whole class, plus a few checks that build a detail or order lines
// window on its own. initTestCase registers the workstation and reads the dealer's carino; each
// live test then builds a fresh main window with mainWindow, shows the tab with showPreviousOrders
// and opens a row through openRow, whose NextModal hands the modal window to a check lambda and
// closes it. The live tests share the server's data and run in declaration order: sentOrderOpens
// stores the order it sends in newOrder, and deliveryShowsInTheLines and
// orderLinesOfAllAndOfOneArticle read it. RecordingDialogs catches every message box, so a test
// fails when an unexpected message shows.
void fillLines(vk::MemTable& t, const QList<QVariantList>& rows) {
    t.defineFields({vk::FieldDef::make(QStringLiteral("TUTAR"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("INDIRIMTUTAR"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("VERGITUTARI"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("KDV"), vk::FieldType::Float)});
    for (const QVariantList& r : rows)
        t.appendRow(r);
}

// Texts separated by '|'.
QStringList texts(const char* joined) {
    // Each '|' starts a new text, so "0,00|00,00" gives two texts and an empty string gives one
    // empty text.
    return QString::fromUtf8(joined).split(u'|');
}

} // namespace

class PreviousOrdersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> server;
    // Its serial is the workstation name registered on the server, so the client identifies as
    // HIST-WS.
    std::unique_ptr<vk::test::FakePlatform> platform;
    // The dealer's account number read from kullanici for user BAYI; every count query filters on
    // it.
    int carino = 0;
    // Zero until sentOrderOpens succeeds; deliveryShowsInTheLines checks it first, so it fails
    // cleanly when run alone instead of delivering order 0.
    int newOrder = 0; // the order sent by the first live test

    // Runs a one-value query on the server's own store rather than through the client, so the
    // expected counts do not depend on the code under test.
    qint64 number(const QString& sql, std::initializer_list<QVariant> values = {}) {
        Sql q(server->store(), sql, values);
        return q.exec().scalar().toLongLong();
    }

    // Logs in the way the client does: open the connection, copy the workstation's user data
    // (BuyukGetir) into sbilgi, close it, then set the grids and columns from that user's type.
    std::unique_ptr<TForm1> mainWindow() {
        auto w = std::make_unique<TForm1>();
        w->session().bagc().setHostName(QStringLiteral("127.0.0.1"));
        w->session().bagc().setPort(server->port());
        w->session().bagc().Open();
        {
            TServerMethods1Client proxy(&w->session().bagc());
            w->session().sbilgi().Kopyala(*proxy.BuyukGetir(QStringLiteral("HIST-WS")));
        }
        w->session().bagc().Close();
        // MusteriTipi decides the user type, and orderLinesColumnsByUserType shows that the type
        // changes which columns are offered.
        w->applyUserType(vk::UserType(w->session().sbilgi().MusteriTipi()));
        w->resize(1400, 900);
        w->show();
        return w;
    }

    // Shows the tab and waits for its list.
    void showPreviousOrders(TForm1& w) {
        // Switching to the stock list first makes the next switch a real page change even when the
        // tab is already showing, so a second call reloads the list; serverDown relies on that to
        // reload with the server down.
        w.sPageControl1->setCurrentPage(w.sstoklistesi);
        w.sPageControl1->setCurrentPage(w.sonceki);
        // The load runs in the background, and loading() stays true until the list arrives or
        // fails.
        QTRY_VERIFY_WITH_TIMEOUT(!w.previousOrdersPage()->loading(), 30000);
    }

    // Opens the list's row in the detail window and hands the window to look.
    bool openRow(PreviousOrdersPage* page, int row,
                 const std::function<void(Tayrinti_siparis*)>& look, bool byDoubleClick = false) {
        // The handler runs inside the modal window's own event loop: it checks the window and then
        // presses Button1 to close it, which lets the trigger below return.
        vk::test::NextModal<Tayrinti_siparis> detail([&](Tayrinti_siparis* d) {
            look(d);
            QTest::mouseClick(d->Button1, Qt::LeftButton);
        });
        // Both the menu action and the double click open the focused row, so the row is focused
        // first.
        page->cxGridDBTableView2->setFocusedRow(row);
        if (byDoubleClick) {
            QTableView* view = page->cxGridDBTableView2->view();
            // Column 1 of the focused row gives a cell with a visible rectangle to aim the mouse
            // at.
            const QModelIndex cell = view->model()->index(view->currentIndex().row(), 1);
            const QPoint at = view->visualRect(cell).center();
            // The single click places the focus on the cell before the double click.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            page->S1->trigger();
        }
        // False when no Tayrinti_siparis opened, which is how the callers tell "nothing opened"
        // from a window they could check.
        return detail.acted();
    }

private slots:
    void initTestCase() {
        // Test mode sends settings and standard folders to test locations, so the runs leave the
        // user's real settings untouched.
        QStandardPaths::setTestModeEnabled(true);
        // Every expected text uses Turkish formatting, with '.' for thousands and ',' for
        // decimals, as in "1.250,00".
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        server = std::make_unique<vk::test::LiveServer>(300);
        platform = std::make_unique<vk::test::FakePlatform>();
        platform->serial = QStringLiteral("HIST-WS");
        server->registerWorkstation(QStringLiteral("HIST-WS"), QStringLiteral("BAYI"));
        // Points the client's deployment at the live server; cleanupTestCase sets it back to
        // empty.
        vk::setDeployment(server->deployment());
        carino = int(number(QStringLiteral("SELECT carino FROM kullanici WHERE adi = 'BAYI'")));
        // Without a dealer account every later count would be taken for carino 0.
        QVERIFY(carino > 0);
    }

    void cleanupTestCase() {
        // The deployment is cleared before the server goes, so nothing points at a stopped server.
        vk::setDeployment({});
        platform.reset();
        server.reset();
    }

    // The "Tutar" box: sums rounded after every addition, the tax the lines' own (20 %, 10 %
    // and 1 % here, not a fixed 18 %), an empty amount counted as 0, and the grand total with
    // two integer digits.
    void orderTotals_data() {
        // Each row lists the four fields in the order fillLines defines them; a default QVariant
        // stands for an empty value.
        QTest::addColumn<QList<QVariantList>>("lines"); // TUTAR, INDIRIMTUTAR, VERGITUTARI, KDV
        QTest::addColumn<QStringList>("texts");
        const QVariant none;
        // The fifth text, the grand total, has two integer digits, so zero shows as "00,00" while
        // the other totals show "0,00".
        QTest::newRow("no lines") << QList<QVariantList>{} << texts("0,00|0,00|0,00|0,00|00,00");
        // Rounding after each step: 10.004 rounds to 10.00, then 10.00 + 10.004 = 20.004 rounds to
        // 20.00; summing first and rounding once would also give 20.00 here, but three such lines
        // would give 30.01 rather than 30.00.
        QTest::newRow("rounded after every addition")
            << QList<QVariantList>{{10.004, 0.0, 0.0, 0.0}, {10.004, 0.0, 0.0, 0.0}}
            << texts("20,00|0,00|20,00|0,00|20,00");
        // Tax is the sum of the lines' own VERGITUTARI: 20 + 10 + 1 = 31; total 150 + 100 + 1000 =
        // 1250, discount 50 + 0 + 900 = 950, subtotal 1250 - 950 = 300, grand total 300 + 31 =
        // 331.
        QTest::newRow("the lines' VAT") << QList<QVariantList>{{150.0, 50.0, 20.0, 20.0},
                                                               {100.0, 0.0, 10.0, 10.0},
                                                               {1000.0, 900.0, 1.0, 1.0}}
                                        << texts("1.250,00|950,00|300,00|31,00|331,00");
        // Empty amounts count as 0: total 0 + 12.5 = 12.50, discount 0, subtotal 12.50, tax 0 +
        // 2.5 = 2.50, grand total 15.00.
        QTest::newRow("empty amounts count as 0")
            << QList<QVariantList>{{none, none, none, 20.0}, {12.5, none, 2.5, 20.0}}
            << texts("12,50|0,00|12,50|2,50|15,00");
        // 5 - 0.5 = 4.50, plus 0.9 tax gives 5.40, which the two-digit integer part pads to
        // "05,40".
        QTest::newRow("below ten")
            << QList<QVariantList>{{5.0, 0.5, 0.9, 20.0}} << texts("5,00|0,50|4,50|0,90|05,40");
    }
    void orderTotals() {
        QFETCH(QList<QVariantList>, lines);
        QFETCH(QStringList, texts);
        vk::MemTable t;
        fillLines(t, lines);
        const OrderTotalTexts o =
            orderTotalTexts(SiparisToplamHesapla(t), QLocale(QLocale::Turkish, QLocale::Turkey));
        // The five texts go in the order the "Tutar" box shows them: total, discount, subtotal,
        // tax, grand total.
        QCOMPARE((QStringList{o.toplam, o.indirim, o.araToplam, o.vergi, o.genelToplam}), texts);
    }

    // The seller's note follows the distributor's under a rule, unless it is only blanks.
    void sellerNote_data() {
        QTest::addColumn<QString>("bizim");
        QTest::addColumn<QString>("satici");
        QTest::addColumn<QString>("shown");
        // No seller's note: the distributor's message shows as it is, with no rule added.
        QTest::newRow("none") << "Kısmi sevkiyat"
                              << ""
                              << "Kısmi sevkiyat";
        // A note of only blanks counts as none.
        QTest::newRow("blanks") << "Kısmi sevkiyat"
                                << "   "
                                << "Kısmi sevkiyat";
        // A note is appended untrimmed, its leading and trailing blanks kept, after a line break,
        // a rule of dashes and the "Satıcı Notu:" label.
        QTest::newRow("a note") << "Kısmi sevkiyat"
                                << " Vade 60 gün "
                                << "Kısmi sevkiyat\n----------------------\nSatıcı Notu:\n"
                                   " Vade 60 gün ";
        // With no distributor message the text still starts with the line break before the rule.
        QTest::newRow("only the seller's") << ""
                                           << "Arandı"
                                           << "\n----------------------\nSatıcı Notu:\nArandı";
    }
    void sellerNote() {
        QFETCH(QString, bizim);
        QFETCH(QString, satici);
        QFETCH(QString, shown);
        Tayrinti_siparis d;
        d.asagi.setBizimMesaj(bizim);
        d.asagi.setSaticiNotu(satici);
        // DipBilgileriYaz builds the text from asagi alone, so no server is needed.
        d.DipBilgileriYaz();
        QCOMPARE(d._bizim->toPlainText(), shown);
    }

    // The order lines window: "Eldeki" for the representatives, no "Durum" at all for type 3.
    void orderLinesColumnsByUserType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("eldeki");
        QTest::addColumn<bool>("durum");
        // Types 1 and 2 see both columns, type 3 neither, type 4 only Durum.
        QTest::newRow("1") << 1 << true << true;
        QTest::newRow("2") << 2 << true << true;
        QTest::newRow("3") << 3 << false << false;
        QTest::newRow("4") << 4 << false << true;
    }
    void orderLinesColumnsByUserType() {
        QFETCH(int, type);
        QFETCH(bool, eldeki);
        QFETCH(bool, durum);
        Ttumsiparisler w;
        w.applyUserType(vk::UserType(type));
        vk::DataGrid* g = w.cxGridDBTableView1;
        // A hidden column that is still offered could be shown again from the column chooser, so
        // both visibility and the offer are checked.
        QCOMPARE(g->isColumnVisible(QStringLiteral("ELDEKI")), eldeki);
        QCOMPARE(g->isColumnOffered(QStringLiteral("ELDEKI")), eldeki);
        QCOMPARE(g->isColumnVisible(QStringLiteral("DURUM")), durum);
        QCOMPARE(g->isColumnOffered(QStringLiteral("DURUM")), durum);
    }

    // The detail grid's weighted widths: on a wide screen exactly by weight, a shown weight-0
    // column with none; on a small one no column narrower than its values and caption's words.
    void detailColumnWidths_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("small screen") << 900;
        QTest::newRow("wide screen") << 3000;
    }
    void detailColumnWidths() {
        QFETCH(int, width);
        Tayrinti_siparis d;
        // Only the fields set here get values; the other grid columns stay empty, which is what
        // the small-screen case measures the captions against.
        d.sepet.defineFields(
            {vk::FieldDef::make(QStringLiteral("VERILISTARIHI"), vk::FieldType::String),
             vk::FieldDef::make(QStringLiteral("BARKOD"), vk::FieldType::String),
             vk::FieldDef::make(QStringLiteral("STOKADI"), vk::FieldType::String),
             vk::FieldDef::make(QStringLiteral("MIKTAR"), vk::FieldType::Float),
             vk::FieldDef::make(QStringLiteral("TUTAR"), vk::FieldType::Float),
             vk::FieldDef::make(QStringLiteral("SIPARISNO"), vk::FieldType::Integer)});
        d.sepet.appendRow({QStringLiteral("30.11.2026 16:20"), QStringLiteral("VLK-976657"),
                           QStringLiteral("FREN HORTUMU ÖN SOL"), 2.0, 123456.78, 397});
        vk::DataGrid* g = d.cxGridDBTableView1;
        // SIPARISNO has weight 0; being shown by the user still gives it no width.
        g->setColumnVisible(QStringLiteral("SIPARISNO"), true);
        g->resize(width, 300);
        // SutunlariOranla shares the grid's width among the visible columns by weight.
        d.SutunlariOranla();
        QCOMPARE(g->columnWidth(QStringLiteral("SIPARISNO")), 0);
        for (int i = 0; i < g->columnCount(); ++i) {
            const vk::GridColumn& c = g->column(i);
            // Weight-0 columns are skipped, since they keep 0 even when their values are wider.
            if (c.visible && c.weight > 0)
                QVERIFY2(g->columnWidth(c.field) >= g->contentWidth(c.field), qPrintable(c.field));
        }
        // Only on the wide screen is there room to share exactly by weight: BARKOD has twice
        // MIKTAR's width and STOKADI three times, so MIKTAR is one weight unit.
        if (width >= 3000) {
            const int unit = g->columnWidth(QStringLiteral("MIKTAR"));
            QCOMPARE(g->columnWidth(QStringLiteral("BARKOD")), 2 * unit);
            QCOMPARE(g->columnWidth(QStringLiteral("STOKADI")), 3 * unit);
        }
        // A caption wraps at its blanks: "Vergi Tutarı" needs less than on one line.
        g->bestFit();
        QVERIFY(g->contentWidth(QStringLiteral("VERGITUTARI")) <
                g->columnWidth(QStringLiteral("VERGITUTARI")));
    }

    // An order just sent is the first of the list and opens with its lines, the totals that
    // make the list's amount, and its footer.
    void sentOrderOpens() {
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        // The basket is rebuilt inside one write so that sending the order sees exactly two lines:
        // the first two active items by stokno, 3 pieces each, with ind1 10.
        server->store().write([&] {
            Sql(server->store(), QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {carino})
                .exec();
            Sql(server->store(),
                QStringLiteral("INSERT INTO sepet(carino, stokno, barkod, stokadi, miktar, kdv,"
                               " birimfiyat, ilkfiyat, ind1, sec, zaman)"
                               " SELECT ?, stokno, barkod, adi, 3, kdv, listefiyat, listefiyat, 10,"
                               " 1, '2026-12-01 09:00:00' FROM stok WHERE aktif = 1"
                               " ORDER BY stokno LIMIT 2"),
                {carino})
                .exec();
        });
        // Quotes, Turkish letters and a line break must all come back unchanged in the detail
        // window's _sizin.
        const QString note = QStringLiteral("Öğlen \"acil\", sağ ön\nikinci satır");
        QVERIFY(w->basket().submitOrder(1, 1, note, 1));
        // The newest order of this dealer is the one just sent; later tests use it.
        newOrder =
            int(number(QStringLiteral("SELECT MAX(idno) FROM siparis WHERE carino = ?"), {carino}));

        PreviousOrdersPage* page = w->previousOrdersPage();
        showPreviousOrders(*w);
        QVERIFY(dialogs.requests.isEmpty());
        QCOMPARE(page->ONCEKILER.recordCount(),
                 number(QStringLiteral("SELECT COUNT(*) FROM siparis WHERE carino = ?"), {carino}));
        // The list is newest first, so row 0 is the order just sent.
        QCOMPARE(page->ONCEKILER.value(0, u"IDNO").toInt(), newOrder);
        QCOMPARE(page->cxGridDBTableView2->columnWidth(QStringLiteral("VERENINNOTU")), 200);
        QCOMPARE(page->cxGridDBTableView2->columnWidth(QStringLiteral("ALANNOTU")), 200);
        QVERIFY(page->cxGridDBTableView2->isEnabled());
        // The list's amount in the grand total's format; the detail window's totals must add up to
        // it.
        const QString listTotal =
            vk::formatFloat(u"#,###,##00.00", page->ONCEKILER.value(0, u"TUTAR").toDouble());

        QVERIFY(openRow(page, 0, [&](Tayrinti_siparis* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Sipariş Ayrıntısı"));
            // Two basket lines give two order lines, and the footer sums their quantities: 3 + 3 =
            // 6.
            QCOMPARE(d->sepet.recordCount(), 2);
            QCOMPARE(d->sepet.value(0, u"SIPARISNO").toInt(), newOrder);
            QCOMPARE(d->geneltoplaml->text(), listTotal);
            QVERIFY(d->vergil->text() != QStringLiteral("0,00"));
            QCOMPARE(d->_sipdurun->text(), QStringLiteral("Alındı"));
            QCOMPARE(d->_veren->text(), w->session().sbilgi().ADI());
            QCOMPARE(d->_teslimcinsi->text(), QStringLiteral("Kargo ile Gönderim"));
            QCOMPARE(d->_kargo->text(), QStringLiteral("Aras Kargo"));
            QCOMPARE(d->_sizin->toPlainText(), note);
            QCOMPARE(d->cxGridDBTableView1->footerText(QStringLiteral("MIKTAR")),
                     QStringLiteral("6,00"));
            // The weighted widths: a weight-0 column the user shows gets none.
            d->cxGridDBTableView1->setColumnVisible(QStringLiteral("SIPARISNO"), true);
            // Resizing makes the window share out the column widths again, after the user has
            // shown SIPARISNO.
            d->resize(d->width() + 40, d->height());
            // QTRY waits because the new widths may be set after the resize event returns.
            QTRY_COMPARE(d->cxGridDBTableView1->columnWidth(QStringLiteral("SIPARISNO")), 0);
            QVERIFY(d->cxGridDBTableView1->columnWidth(QStringLiteral("STOKADI")) >
                    d->cxGridDBTableView1->columnWidth(QStringLiteral("MIKTAR")));
        }));
        QVERIFY(dialogs.requests.isEmpty());
    }

    // After a delivery of the distributor the lines show the pieces delivered and the balance
    // still open, and the order is shipped.
    void deliveryShowsInTheLines() {
        QVERIFY(newOrder > 0);
        // The delivery is written straight to the server store, before the window is built, so the
        // list loads with it.
        vk::server::deliverOrder(server->store(), newOrder, {{1, 1}});
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        showPreviousOrders(*w);
        // Opens by double click, the path openRow takes when its last argument is true.
        QVERIFY(openRow(
            w->previousOrdersPage(), 0,
            [&](Tayrinti_siparis* d) {
                // First line: 1 of 3 pieces delivered leaves 2; the second line is untouched with
                // 3 left; the KALAN footer is 2 + 3 = 5.
                QCOMPARE(d->sepet.value(0, u"TESLIMEDILEN").toDouble(), 1.0);
                QCOMPARE(d->sepet.value(0, u"KALAN").toDouble(), 2.0);
                QCOMPARE(d->sepet.value(1, u"KALAN").toDouble(), 3.0);
                QCOMPARE(d->cxGridDBTableView1->footerText(QStringLiteral("KALAN")),
                         QStringLiteral("5,00"));
                QCOMPARE(d->_sipdurun->text(), QStringLiteral("Sevk Edildi"));
            },
            true));
        QVERIFY(dialogs.requests.isEmpty());
    }

    // "Tüm Siparişler" lists the lines of every order of the dealer; "Siparişleri Göster" of
    // the stock list those of the focused article, and nothing without one.
    void orderLinesOfAllAndOfOneArticle() {
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        showPreviousOrders(*w);
        // Every line of every order of this dealer, which includes the lines left by
        // twoThousandOrders only when that test runs first.
        const int allLines = int(number(QStringLiteral("SELECT COUNT(*) FROM siparis_satir l"
                                                       " JOIN siparis o ON o.idno = l.idno"
                                                       " WHERE o.carino = ?"),
                                        {carino}));
        {
            // Closing the window ends its modal loop; acted() then shows it did open.
            vk::test::NextModal<Ttumsiparisler> lines([&](Ttumsiparisler* t) {
                QCOMPARE(t->windowTitle(), QStringLiteral("Sipariş Hareketleri"));
                QCOMPARE(t->bakiyesepet.recordCount(), allLines);
                QVERIFY(!t->cxGridDBTableView1->isColumnOffered(QStringLiteral("DURUM")));
                t->close();
            });
            w->previousOrdersPage()->T1->trigger();
            QVERIFY(lines.acted());
        }

        // The article of the sent order's first line, by stokhar_no, with its barcode to search
        // the stock list by.
        Sql article(server->store(),
                    QStringLiteral("SELECT l.stokno, s.barkod FROM siparis_satir l"
                                   " JOIN stok s ON s.stokno = l.stokno WHERE l.idno = ?"
                                   " ORDER BY l.stokhar_no LIMIT 1"),
                    {newOrder});
        article.exec();
        QVERIFY(article.next());
        const int stokno = article.value(0).toInt();
        const QString barkod = article.value(1).toString();
        StockListPage* stock = w->stockListPage();
        // Searching by barcode loads the article into the stock list; Locate then finds its row by
        // stokno.
        stock->search(barkod);
        QTRY_VERIFY_WITH_TIMEOUT(!stock->searching(), 30000);
        QVERIFY(stock->stok.Locate(u"STOK_STOKNO", stokno));
        // Siparişleri Göster acts on the focused row, so the grid's focus must follow the located
        // row.
        stock->cxGrid1DBTableView1->setFocusedRow(stock->stok.currentRow());
        const int articleLines =
            int(number(QStringLiteral("SELECT COUNT(*) FROM siparis_satir l JOIN siparis o"
                                      " ON o.idno = l.idno WHERE o.carino = ? AND l.stokno = ?"),
                       {carino, stokno}));
        {
            vk::test::NextModal<Ttumsiparisler> lines([&](Ttumsiparisler* t) {
                QCOMPARE(t->bakiyesepet.recordCount(), articleLines);
                // Every line must be of the focused article; a line of another article would mean
                // the filter was not applied.
                for (int r = 0; r < t->bakiyesepet.recordCount(); ++r)
                    QCOMPARE(t->bakiyesepet.value(r, u"STOK_STOKNO").toInt(), stokno);
                t->close();
            });
            QVERIFY(stock->S3->isEnabled());
            stock->S3->trigger();
            QVERIFY(lines.acted());
        }
        // Clears the stock list, so there is no focused article for S3 to use.
        stock->SpeedButton1Click(); // no rows, no focused article
        // Waits 300 ms for a window; the 400 ms qWait below outlasts it, so acted() stays false
        // only when no window opened.
        vk::test::NextModal<Ttumsiparisler> none([](Ttumsiparisler* t) { t->close(); }, 300);
        stock->S3->trigger();
        QTest::qWait(400);
        QVERIFY(!none.acted());
        QVERIFY(dialogs.requests.isEmpty());
    }

    // The server down: the load keeps the rows it had and says so once; the detail window says
    // the same and does not open; the order lines window ends with the error and does not open.
    void serverDown() {
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingWait wait;
        auto w = mainWindow();
        PreviousOrdersPage* page = w->previousOrdersPage();
        // S1Click before any load finds no focused row and must neither open a window nor show a
        // message.
        page->S1Click(); // nothing loaded, nothing focused: nothing happens
        showPreviousOrders(*w);
        const int rows = page->ONCEKILER.recordCount();
        QVERIFY(rows > 0);
        QVERIFY(dialogs.requests.isEmpty());

        // The client's next connection attempt goes to a port no server listens on.
        w->session().bagc().setPort(vk::test::CannedServer::closedPort());
        showPreviousOrders(*w);
        // The failed reload keeps the rows and grid from before and gives exactly one message.
        QCOMPARE(page->ONCEKILER.recordCount(), rows);
        QVERIFY(page->cxGridDBTableView2->isEnabled());
        const QString connectionFailed =
            QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
        QCOMPARE(dialogs.messages(), QStringList{connectionFailed});

        dialogs.requests.clear();
        // Catches any dialog, so the check holds whichever window might open by mistake.
        vk::test::NextModal<QDialog> anyWindow([](QDialog* d) { d->close(); }, 300);
        page->cxGridDBTableView2->setFocusedRow(0);
        page->S1->trigger();
        // The detail window shows the same connection message as the list and does not open.
        QCOMPARE(dialogs.messages(), QStringList{connectionFailed});
        dialogs.requests.clear();
        page->T1->trigger();
        // The order lines window shows one error of its own, which starts "Sunucuya
        // bağlanılamadı".
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY2(dialogs.requests[0].message.startsWith(QStringLiteral("Sunucuya bağlanılamadı")),
                 qPrintable(dialogs.requests[0].message));
        QTest::qWait(400);
        QVERIFY(!anyWindow.acted());
    }

    // The detail window's lines come, its footer does not: it opens with empty footer texts. A
    // failing call of the footer ends the opening with the server's message.
    void footerMissingOrFailing() {
        vk::test::CannedServer canned;
        // A table reply with one line and no footer call's data: the totals come only from TUTAR
        // 100, INDIRIMTUTAR 10 and VERGITUTARI 18.
        canned.reply(QStringLiteral("SiparisAyrintisi2"),
                     QByteArray(R"({"result":[{"table":[["STOKADI",26],["TUTAR",7],)"
                                R"(["INDIRIMTUTAR",7],["VERGITUTARI",7]],"STOKADI":["FAR"],)"
                                R"("TUTAR":[100],"INDIRIMTUTAR":[10],"VERGITUTARI":[18]}]})"));
        // The footer call answers with a null result, which the window must take as no footer
        // rather than as an error.
        canned.reply(QStringLiteral("SiparisAytintisiDip"), QByteArray(R"({"result":[null]})"));
        vk::Session session;
        session.bagc().setHostName(QStringLiteral("127.0.0.1"));
        session.bagc().setPort(canned.port());
        vk::test::RecordingDialogs dialogs;
        {
            vk::test::NextModal<Tayrinti_siparis> detail([](Tayrinti_siparis* d) {
                QCOMPARE(d->sepet.recordCount(), 1);
                // 100 - 10 + 18 = 108 from the single line, while the footer labels stay empty.
                QCOMPARE(d->geneltoplaml->text(), QStringLiteral("108,00"));
                QCOMPARE(d->_sipdurun->text(), QString());
                d->close();
            });
            // SiparisAyrintisiAc loads and opens the window for order 5 of this session, with no
            // parent window.
            vk::runUserAction([&] { SiparisAyrintisiAc(session, 5, nullptr); });
            QVERIFY(detail.acted());
        }
        // Replacing the footer reply with a 500 error makes the opening fail after the lines
        // arrived.
        canned.reply(QStringLiteral("SiparisAytintisiDip"),
                     QByteArray(R"({"error":"Sipariş okunamadı"})"), 500);
        vk::test::NextModal<Tayrinti_siparis> detail([](Tayrinti_siparis* d) { d->close(); }, 300);
        vk::runUserAction([&] { SiparisAyrintisiAc(session, 5, nullptr); });
        // The error text of the server's reply is shown as it is, once.
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Sipariş okunamadı")});
        QTest::qWait(400);
        QVERIFY(!detail.acted());
    }

    // A long history: 2,000 more orders load into the tab.
    void twoThousandOrders() {
        // Counted first, since the earlier tests already added orders for this dealer.
        const qint64 before =
            number(QStringLiteral("SELECT COUNT(*) FROM siparis WHERE carino = ?"), {carino});
        // One write for all 2,000 orders and their lines keeps the setup short.
        server->store().write([&] {
            Sql order(server->store(),
                      QStringLiteral("INSERT INTO siparis(carino, tarih, teslim_id, kargo_turu_id,"
                                     " kargo_firma_id, aciklama, durum)"
                                     " VALUES (?, ?, 1, 1, 1, ?, ?)"));
            Sql line(server->store(),
                     QStringLiteral("INSERT INTO siparis_satir(idno, stokno, barkod, stokadi,"
                                    " miktar, birimfiyat, kdv) SELECT ?, stokno, barkod, adi, 2,"
                                    " listefiyat, kdv FROM stok WHERE stokno = ?"));
            for (int i = 0; i < 2000; ++i) {
                // Dates cycle through the twelve months of one year; i % 6 gives durum values 2 to
                // 7, so every one of those states is in the list.
                order.exec(
                    {carino,
                     QStringLiteral("2025-%1-10 10:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                     QStringLiteral("Not %1").arg(i), 2 + i % 6});
                // Each order gets one line, of a stock number from 1 to 200.
                line.exec({order.lastInsertId(), 1 + i % 200});
            }
        });
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        showPreviousOrders(*w);
        PreviousOrdersPage* page = w->previousOrdersPage();
        QCOMPARE(page->ONCEKILER.recordCount(), before + 2000);
        // The grid must stay attached to its table after a load of this size.
        QVERIFY(page->cxGridDBTableView2->isAttached());
        // The IDNO footer counts the orders, so it must equal the full count.
        QCOMPARE(page->cxGridDBTableView2->footerText(QStringLiteral("IDNO")),
                 QString::number(before + 2000));
        QVERIFY(dialogs.requests.isEmpty());
    }
};

QTEST_MAIN(PreviousOrdersTest)
#include "tst_previousorders.moc"
