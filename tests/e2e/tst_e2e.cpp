// The client's main window against a live application server with the demo data: search a
// part, put it into the basket, see the server's amounts, change the quantity, select and
// unselect, delete.

#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"

#include "app/unit1.h"
#include "basket/basketpage.h"
#include "catalogue/stocklist.h"
#include "catalogue/stokayarintiU.h"
#include "core/discount.h"
#include "core/gateway/proxim.h"
#include "store/store.h"
#include "widgets/datagrid.h"
#include "widgets/tabcontrol.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// Acts in the next stock detail dialog that opens: sets the quantity and confirms.
std::unique_ptr<vk::test::NextModal<Tstokayarinti>> confirmDetailWith(const QString& quantity) {
    // The quantity is captured by value, so the lambda does not depend on the caller's argument
    // after this returns. Callers create the helper before the click that opens the dialog, keep
    // it, and then check acted() to prove that the dialog appeared and was confirmed.
    return std::make_unique<vk::test::NextModal<Tstokayarinti>>([quantity](Tstokayarinti* d) {
        d->adet->setText(quantity);
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
}

// Scans the records in order and returns the first row whose field equals value, or -1 if none
// does. The test relies on -1 both before a line is added and after it is deleted, and looks lines
// up again by value because row positions change after each reload.
int rowOf(const vk::MemTable& t, const char* field, const QVariant& value) {
    const int c = t.fieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < t.recordCount(); ++r) {
        if (t.value(r, c) == value)
            return r;
    }
    return -1;
}

} // namespace

// Drives TForm1 the way a user would and checks what the server sends back. The fixtures are
// created in this order: server, fake platform, recorded dialogs, then the window.
class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    // Test mode keeps QStandardPaths away from the user's real folders. A fixed Turkish locale
    // makes number and date formatting independent of the machine running the tests.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    // Each step reads the basket again from the widgets' tables, so every check sees what the
    // server returned rather than what the client sent.
    void searchAddChangeSelectDelete() {
        // The same serial is given to the fake platform and registered with the server, so the
        // client starts as a workstation the server already knows.
        vk::test::LiveServer server(600);
        vk::test::FakePlatform platform;
        platform.serial = QStringLiteral("E2E-WS");
        server.registerWorkstation(QStringLiteral("E2E-WS"), QStringLiteral("BAYI"));
        // This must run before TForm1 is constructed below, so that the window is built against
        // the live server's deployment.
        vk::setDeployment(server.deployment());
        // From here on, message boxes are recorded instead of shown. The test reads requests and
        // messages(), and sets answer before the delete steps.
        vk::test::RecordingDialogs dialogs;

        TForm1 w;
        // The client connects over loopback to the port the live server is listening on.
        w.session().bagc().setHostName(QStringLiteral("127.0.0.1"));
        w.session().bagc().setPort(server.port());
        {
            // The connection is opened only to copy BuyukGetir's result for this workstation into
            // sbilgi and is closed again. applyUserType below reads MusteriTipi from that copy, so
            // this block has to come first.
            w.session().bagc().Open();
            TServerMethods1Client proxy(&w.session().bagc());
            w.session().sbilgi().Kopyala(*proxy.BuyukGetir(QStringLiteral("E2E-WS")));
            w.session().bagc().Close();
        }
        w.applyUserType(vk::UserType(w.session().sbilgi().MusteriTipi()));
        w.resize(1400, 900);
        w.show();

        // An article of the catalogue that is not in the basket yet, searched by its code.
        vk::server::Sql pick(
            server.store(),
            QStringLiteral(
                "SELECT stokno, barkod FROM stok WHERE aktif = 1 AND kampanya = 0 "
                "AND stokno NOT IN (SELECT stokno FROM sepet) ORDER BY stokno LIMIT 1 OFFSET 20"));
        // The query picks an active article with kampanya = 0 that is not already in the basket,
        // and skips the first 20 by stokno. Adding it therefore creates a new basket line instead
        // of changing an existing one.
        pick.exec();
        QVERIFY(pick.next());
        const int stokno = pick.value(0).toInt();
        const QString code = pick.value(1).toString();

        StockListPage* stock = w.stockListPage();
        // The code is typed in lower case; the next check shows that the edit holds it in
        // capitals.
        QTest::keyClicks(w.araedit, code.toLower());
        QCOMPARE(w.araedit->text(), code); // folded to capitals as typed
        QTest::keyClick(w.araedit, Qt::Key_Return);
        // The search runs without blocking, so the test polls for up to 15 seconds until it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!stock->searching(), 15000);
        // Any dialog raised during the search fails the test, and the failure message lists the
        // recorded texts.
        QVERIFY2(dialogs.requests.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
        QVERIFY(stock->stok.recordCount() >= 1);
        QCOMPARE(stock->stok.value(0, u"STOK_STOKNO").toInt(),
                 stokno); // the exact code comes first
        // Only the suffix is compared, because the count before "=" depends on how many articles
        // match the code.
        QVERIFY(w.sPageControl1->tabCaption(0).endsWith(QStringLiteral("=Stok Listesi")));

        // Into the basket, three of them.
        stock->cxGrid1DBTableView1->setFocusedRow(rowOf(stock->stok, "STOK_STOKNO", stokno));
        // The helper is armed before S2Click because that click opens the detail dialog, which
        // then takes the quantity 3.
        const auto three = confirmDetailWith(QStringLiteral("3"));
        stock->S2Click();
        QVERIFY(three->acted());
        BasketPage* basket = w.basketPage();
        int line = rowOf(basket->sepet, "STOKNO", stokno);
        QVERIFY(line >= 0);
        const vk::MemTable& s = basket->sepet;
        QCOMPARE(s.value(line, u"MIKTAR").toDouble(), 3.0);
        // The expected amounts are recomputed on the client from the line's own price, tax and
        // four discount rates. Comparing them with the server's TUTAR, NETTUTAR and VERGITUTARI
        // checks that both sides calculate alike; QCOMPARE compares doubles fuzzily.
        const LineAmounts expected = basketLineAmounts(
            3, s.value(line, u"BIRIMFIYAT").toDouble(), s.value(line, u"KDV").toDouble(),
            s.value(line, u"INDIRIMORANI1").toDouble(), s.value(line, u"INDIRIMORANI2").toDouble(),
            s.value(line, u"INDIRIMORANI3").toDouble(), s.value(line, u"INDIRIMORANI4").toDouble());
        QCOMPARE(s.value(line, u"TUTAR").toDouble(), expected.tutar);
        QCOMPARE(s.value(line, u"NETTUTAR").toDouble(), expected.netTutar);
        QCOMPARE(s.value(line, u"VERGITUTARI").toDouble(), expected.vergiTutari);
        // SIRANO identifies this line across reloads; the line is found again by it at each later
        // step.
        const int sirano = s.value(line, u"SIRANO").toInt();

        // The same part again opens its line; the quantity becomes 5.
        w.sPageControl1->setCurrentPage(w.ssepet);
        line = rowOf(basket->sepet, "SIRANO", sirano);
        basket->cxGridDBTableView1->setFocusedRow(line);
        basket->cxGridDBTableView1->setFocusedField(QStringLiteral("STOKADI")); // not "Seç"
        const auto five = confirmDetailWith(QStringLiteral("5"));
        // Deitir1Click opens the same detail dialog for the focused line, and the armed helper
        // sets the quantity to 5.
        basket->Deitir1Click();
        QVERIFY(five->acted());
        line = rowOf(basket->sepet, "SIRANO", sirano);
        QCOMPARE(basket->sepet.value(line, u"MIKTAR").toDouble(), 5.0);
        // The basket tab's caption carries the current record count before "=Sepet".
        QCOMPARE(w.sPageControl1->tabCaption(1),
                 QStringLiteral("%1=Sepet").arg(basket->sepet.recordCount()));

        // Unselect everything: the server keeps the flags, the totals count nothing.
        basket->Button5Click();
        // The totals are computed locally from the current table right after the unselect.
        QCOMPARE(basket->SepetToplamHesapla().genelToplam, 0.0);
        // Reloading from the server shows that the SEC flags were stored there, not just cleared
        // in the grid.
        basket->SepetiYenile();
        for (int r = 0; r < basket->sepet.recordCount(); ++r)
            QCOMPARE(basket->sepet.value(r, u"SEC").toInt(), 0);
        // Button4Click selects everything again, so after another reload the grand total is
        // positive.
        basket->Button4Click();
        basket->SepetiYenile();
        QVERIFY(basket->SepetToplamHesapla().genelToplam > 0);

        // Delete the line, answering "Evet".
        dialogs.answer = vk::DialogButton::Yes;
        // The answer is set before the delete so the confirmation dialog is answered with Yes. It
        // stays Yes for HepsiniSil1Click below.
        line = rowOf(basket->sepet, "SIRANO", sirano);
        basket->cxGridDBTableView1->setFocusedRow(line);
        const int before = basket->sepet.recordCount();
        basket->SatrSil1Click();
        // Exactly one line is removed, and only the line with this SIRANO.
        QCOMPARE(basket->sepet.recordCount(), before - 1);
        QCOMPARE(rowOf(basket->sepet, "SIRANO", sirano), -1);
        QCOMPARE(dialogs.messages().last(), QStringLiteral("Satır silindi !"));

        // Deleting everything leaves no records, and the tab caption falls back to a count of 0.
        basket->HepsiniSil1Click();
        QCOMPARE(basket->sepet.recordCount(), 0);
        QCOMPARE(w.sPageControl1->tabCaption(1), QStringLiteral("0=Sepet"));
        QCOMPARE(dialogs.messages().last(), QStringLiteral("Sepet Silindi !"));
    }

    // This runs with no server at all; RecordingWait stands in for the basket's waits between
    // connection attempts.
    void shortSearchAsksForMore() {
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingWait wait; // the basket's attempts to reach no server, without sleeping
        TForm1 w;
        w.show();
        w.sPageControl1->setCurrentPage(w.ssepet);
        // The basket's connection failure has already added requests; clearing them leaves only
        // the search's message to compare.
        dialogs.requests.clear(); // the basket found no server
        // The spaces around "ab" must not count toward the three letters that the message asks
        // for.
        QTest::keyClicks(w.araedit, QStringLiteral(" ab "));
        QTest::keyClick(w.araedit, Qt::Key_Return);
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Lütfen en az 3 harf giriniz !")});
        // The stock list tab is shown even though no search is started.
        QCOMPARE(w.sPageControl1->currentPage(), w.sstoklistesi); // the tab switched first
        QVERIFY(!w.stockListPage()->searching());
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(EndToEndTest)
#include "tst_e2e.moc"
