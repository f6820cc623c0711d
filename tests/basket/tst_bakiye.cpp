// The order balances window: its totals with each line's own VAT, the price dialog's net price,
// the balance dialog's limits, what each opening shows, and against a live server a dealer who
// deletes and changes his balances, a manager who reprices one, and a server that is gone.

#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"

#include "admin.h"
#include "store/store.h"

#include "account/oncekisiparisler.h"
#include "app/unit1.h"
#include "basket/bakiyedegistiru.h"
#include "basket/bakiyesiparisleru.h"
#include "basket/balancerules.h"
#include "catalogue/stocklist.h"
#include "common/deployment.h"
#include "core/basket.h"
#include "core/gateway/proxim.h"
#include "core/numberformat.h"
#include "core/session.h"
#include "widgets/datagrid.h"
#include "widgets/tabcontrol.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace vk::server;

namespace {

// Lines of "TUTAR/INDIRIMTUTAR/VERGITUTARI" separated by spaces.
vk::TableData linesOf(const QString& text) {
    // Each space-separated token becomes one row, its three slash-separated parts filling TUTAR,
    // INDIRIMTUTAR and VERGITUTARI in that order; "100/0/20" gives one row of 100, 0 and 20. Each
    // token needs three parts, since v[c] is read up to index 2.
    vk::TableData d;
    for (const char* f : {"TUTAR", "INDIRIMTUTAR", "VERGITUTARI"})
        d.fields.append(vk::FieldDef::make(QString::fromLatin1(f), vk::FieldType::Float));
    // The three columns must exist before the loop appends by index, and their count must match
    // the three fields appended above.
    d.columns.resize(3);
    // SkipEmptyParts makes the empty text of the "none" row give zero rows, not one row read from
    // an empty token.
    for (const QString& line : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList v = line.split(u'/');
        for (int c = 0; c < 3; ++c)
            d.columns[size_t(c)].append(v[c].toDouble());
        // rowCount is kept by hand, one per token, so it matches each column's length.
        ++d.rowCount;
    }
    return d;
}

} // namespace

// One LiveServer serves every test; each scenario that touches orders calls order() first, so
// deletes and price changes made by one test never reach the next.
class BakiyeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;

    // Valid only between initTestCase and cleanupTestCase, while m_server holds a server.
    Store& store() { return m_server->store(); }

    // A session of the workstation's user on the live server, as the login leaves it.
    std::unique_ptr<vk::Session> session(const QString& workstation, int carino = 0) {
        // Points the session at the loopback host and the live server's port before the first
        // call, since call() uses those settings.
        auto s = std::make_unique<vk::Session>();
        s->bagc().setHostName(QStringLiteral("127.0.0.1"));
        s->bagc().setPort(m_server->port());
        // BuyukGetir returns the record of the user registered for the workstation, and Kopyala
        // copies it into the session as the login would.
        s->call([&](TServerMethods1Client& proxy) {
            s->sbilgi().Kopyala(*proxy.BuyukGetir(workstation));
        });
        // Zero keeps the CARINO the server sent; any other value replaces it.
        if (carino != 0)
            s->sbilgi().setCARINO(carino);
        return s;
    }

    // Dealer 120's order of two lines: stock 1, 5 ordered and 2 delivered; stock 2, 4 ordered.
    void order() {
        // Both tables are emptied and refilled in one write, leaving order 1 of dealer 120. VLK-1
        // has 5 − 2 = 3 left and VLK-2 has 4 left, the figures later asserted through kalanOf.
        store().write([&] {
            Sql(store(), QStringLiteral("DELETE FROM siparis_satir")).exec();
            Sql(store(), QStringLiteral("DELETE FROM siparis")).exec();
            Sql(store(), QStringLiteral("INSERT INTO siparis(idno, carino, tarih, aciklama,"
                                        " alan_notu) VALUES (1, 120, '2026-12-01 09:30:00',"
                                        " 'Acil & önemli', 'Yarın çıkar')"))
                .exec();
            Sql(store(), QStringLiteral("INSERT INTO siparis_satir(idno, sepet_sirano, stokno,"
                                        " barkod, stokadi, miktar, teslimedilen, birimfiyat,"
                                        " ilkfiyat, ind1, kdv) VALUES"
                                        " (1, 11, 1, 'VLK-1', 'FREN BALATASI', 5, 2, 200, 250,"
                                        " 10, 20),"
                                        " (1, 12, 2, 'VLK-2', 'YAĞ FİLTRESİ', 4, 0, 100, 100, 0,"
                                        " 10)"))
                .exec();
        });
    }

    // Reads the remaining quantity straight from the store rather than from the window, so it
    // shows what the server actually wrote; each barkod appears on only one line in order().
    double kalanOf(const QString& barkod) {
        Sql q(store(),
              QStringLiteral("SELECT miktar - teslimedilen - iptal FROM siparis_satir"
                             " WHERE barkod = ?"),
              {barkod});
        return q.exec().scalar().toDouble();
    }

    // Rows are looked up by BARKOD because a reload may change their order; -1 means the barcode
    // is no longer listed.
    int rowOf(Tbakiyesiparisler& w, const QString& barkod) {
        for (int r = 0; r < w.bakiyesepet.recordCount(); ++r)
            if (w.bakiyesepet.value(r, u"BARKOD").toString() == barkod)
                return r;
        return -1;
    }

private slots:
    void initTestCase() {
        // Test mode keeps QStandardPaths away from the real user's settings and data folders.
        QStandardPaths::setTestModeEnabled(true);
        // The expected texts use Turkish number format, "." for thousands and "," for decimals, so
        // formatting depends on this default locale.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        m_server = std::make_unique<vk::test::LiveServer>();
        // The application code reads its deployment globally; it is cleared in cleanupTestCase
        // before the server goes away.
        vk::setDeployment(m_server->deployment());
        store().write([&] {
            Sql(store(), QStringLiteral(
                             "INSERT INTO stok(stokno, barkod, adi, kdv, listefiyat, durum, kalan,"
                             " marka) VALUES (1, 'VLK-1', 'FREN BALATASI', 20, 250, 1, 14,"
                             " 'BOSCO'), (2, 'VLK-2', 'YAĞ FİLTRESİ', 10, 100, 3, 0, '')"))
                .exec();
        });
        addUser(store(),
                NewUser{QStringLiteral("YONETICI"), QStringLiteral("9"), 2, 120, 0, true, {}});
        // Each workstation name is bound to a user, so session() and the main window pick the
        // dealer or the manager by workstation alone.
        m_server->registerWorkstation(QStringLiteral("WS-BAYI"), QStringLiteral("BAYI"));
        m_server->registerWorkstation(QStringLiteral("WS-YONETICI"), QStringLiteral("YONETICI"));
    }

    void cleanupTestCase() {
        // The deployment is cleared first so nothing still refers to the server while it is
        // destroyed.
        vk::setDeployment({});
        m_server.reset();
    }

    // The totals as the basket sums them, each line's own VAT summed; no fixed rate of the net.
    void totals_data() {
        // The "genel" column is formatted with "#,###,##00.00", which forces two integer digits,
        // so zero shows "00,00" while the other columns show "0,00".
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("toplam");
        QTest::addColumn<QString>("araToplam");
        QTest::addColumn<QString>("vergi");
        QTest::addColumn<QString>("genel");
        QTest::newRow("none") << ""
                              << "0,00"
                              << "0,00"
                              << "0,00"
                              << "00,00";
        QTest::newRow("20 % VAT, not 18") << "100/0/20"
                                          << "100,00"
                                          << "100,00"
                                          << "20,00"
                                          << "120,00";
        // toplam is 1000 + 180.4 + 950 = 2130.40; araToplam subtracts 250 + 18.04 to give 1862.36;
        // vergi is 150 + 16.24 + 9.5 = 175.74; genel is 1862.36 + 175.74 = 2038.10.
        QTest::newRow("rates mixed, with discounts") << "1000/250/150 180.4/18.04/16.24 950/0/9.5"
                                                     << "2.130,40"
                                                     << "1.862,36"
                                                     << "175,74"
                                                     << "2.038,10";
        QTest::newRow("a tax-free line") << "50/5/0"
                                         << "50,00"
                                         << "45,00"
                                         << "0,00"
                                         << "45,00";
        // Each 0.005 rounds to 0.01 as it is added, giving 0.02 rather than a rounded 0.01; genel
        // is then 0.02 + 0.02.
        QTest::newRow("rounded after every addition") << "0.005/0/0.005 0.005/0/0.005"
                                                      << "0,02"
                                                      << "0,02"
                                                      << "0,02"
                                                      << "00,04";
    }
    void totals() {
        QFETCH(QString, lines);
        vk::MemTable t;
        t.assign(linesOf(lines));
        // The totals come from the table's three columns alone; no VAT rate is passed in.
        const BasketTotals b = BakiyeToplamHesapla(t);
        const QLocale tr;
        QTEST(vk::formatAmount(b.toplam, tr), "toplam");
        QTEST(vk::formatAmount(b.araToplam, tr), "araToplam");
        QTEST(vk::formatAmount(b.vergi, tr), "vergi");
        QTEST(vk::formatFloat(u"#,###,##00.00", b.genelToplam, tr), "genel");
    }

    // Net price and price with the line's VAT, as the dialog shows them.
    void netPrice_data() {
        QTest::addColumn<QString>("fiyat");
        QTest::addColumn<QString>("iskonto");
        QTest::addColumn<double>("kdv");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("kdvDahil");
        QTest::newRow("200 less 10 %") << "200"
                                       << "10" << 18.0 << "180,00"
                                       << "212,40";
        QTest::newRow("with the line's 20 %") << "200,00 TL"
                                              << "10,00 TL" << 20.0 << "180,00"
                                              << "216,00";
        QTest::newRow("no discount") << "1.234,50 TL"
                                     << "0" << 0.0 << "1.234,50"
                                     << "1.234,50";
        // "on" does not read as a number, so amountOrZero takes the discount as 0: net 200, and ×
        // 1.10 gives 220.
        QTest::newRow("an unreadable discount") << "200"
                                                << "on" << 10.0 << "200,00"
                                                << "220,00";
        QTest::newRow("an unreadable price") << "x"
                                             << "10" << 20.0 << "00,00"
                                             << "00,00";
        QTest::newRow("0 with 100 %") << "0"
                                      << "100" << 20.0 << "00,00"
                                      << "00,00";
        // An empty discount reads as 0, and the dialog's format shows at least two integer digits,
        // so 5 shows as "05,00".
        QTest::newRow("5 shows two digits") << "5"
                                            << "" << 0.0 << "05,00"
                                            << "05,00";
    }
    void netPrice() {
        QFETCH(QString, fiyat);
        QFETCH(QString, iskonto);
        QFETCH(double, kdv);
        // Both texts pass through amountOrZero first, so these rows test the Turkish "1.234,50 TL"
        // parsing together with the arithmetic.
        const NetPrice p = NetFiyatHesapla(amountOrZero(fiyat), amountOrZero(iskonto), kdv);
        QTEST(priceDialogText(p.net), "net");
        QTEST(priceDialogText(p.kdvDahil), "kdvDahil");
    }

    // The dialog recomputes on a key, from its boxes as they show the amounts.
    void priceDialogRecomputesOnKeys() {
        Tfiyatdegistir d(200, 0, 18);
        QCOMPARE(d.LBLNET->text(), QStringLiteral("0,00")); // nothing until the first key
        // Focusing and selecting the box's text makes the typed "10" replace the shown value
        // instead of being appended to it.
        d._iskonto->setFocus();
        d._iskonto->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(d._iskonto, QStringLiteral("10"));
        // The price box shows its value with the TL suffix; this is the text form amountOrZero
        // reads in the netPrice rows.
        QCOMPARE(d._fiyat->text(), QStringLiteral("200,00 TL"));
        QCOMPARE(d.LBLNET->text(), QStringLiteral("180,00"));
        QCOMPARE(d.LABELKDV->text(), QStringLiteral("212,40"));
        QCOMPARE(d._iskonto->maximum(), 100.0);
    }

    // 1 to 1000; Enter with 0 typed leaves the dialog open, Enter with a number closes it.
    void balanceDialogLimits() {
        BalanceLineTexts line;
        line.elimizde = QStringLiteral("14");
        line.showElimizde = false; // a user of type 0
        Tbakiyedegistir d(line);
        d.show();
        QCOMPARE(d.adet->minimum(), 1);
        QCOMPARE(d.adet->maximum(), 1000);
        QCOMPARE(d.adet->value(), 1);
        QVERIFY(d.elimizde->isHidden());
        // The text is set in the inner line edit so that 0, below the minimum of 1, reaches the
        // dialog's Enter handling unchanged.
        d.adet->findChild<QLineEdit*>()->setText(QStringLiteral("0"));
        QTest::keyClick(d.adet, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), 0);
        d.adet->findChild<QLineEdit*>()->setText(QStringLiteral("7"));
        // Key_Enter is the keypad key, so both Return and keypad Enter are covered.
        QTest::keyClick(d.adet, Qt::Key_Enter);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.adet->value(), 7);
    }

    // Which columns and menu entries each opening shows.
    void views_data() {
        // Each "shown" string has one digit per flag, in the order the loop in views() reads them;
        // "0101" for orders, type 1, hides ILKFIYAT and ALINANSIPARIS and shows ELDEKI and DURUM.
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown"); // ILKFIYAT ELDEKI ALINANSIPARIS DURUM as 0/1
        const int tab = int(BalancesVariant::Tab);
        const int orders = int(BalancesVariant::FromOrders);
        const int customers = int(BalancesVariant::FromCustomers);
        QTest::newRow("tab, type 3") << tab << 3 << "0000";
        QTest::newRow("tab, type 4") << tab << 4 << "0001";
        QTest::newRow("tab, type 1") << tab << 1 << "0111";
        QTest::newRow("tab, type 2") << tab << 2 << "1111";
        QTest::newRow("orders, type 1") << orders << 1 << "0101";
        QTest::newRow("orders, type 3") << orders << 3 << "0000";
        QTest::newRow("customers, type 1") << customers << 1 << "0111";
        QTest::newRow("customers, type 2") << customers << 2 << "1111";
    }
    void views() {
        QFETCH(int, variant);
        QFETCH(int, type);
        const BalancesView v = balancesView(BalancesVariant(variant), vk::UserType(type));
        QString shown;
        for (bool b : {v.ilkFiyat, v.eldeki, v.orderQuantities, v.durum})
            shown += b ? u'1' : u'0';
        QTEST(shown, "shown");
    }

    // The dealer's tab: the open lines, the footer of the focused line's order, the totals; he
    // deletes one balance and changes the other, and each change reloads the list.
    void aDealerDeletesAndChangesABalance() {
        order();
        auto s = session(QStringLiteral("WS-BAYI"));
        Tbakiyesiparisler w(*s, BalancesVariant::Tab, s->carino());
        w.show();
        w.BakiyeAlalim();
        QCOMPARE(w.bakiyesepet.recordCount(), 2);
        // A type 3 dealer gets neither Button1 nor the F1 repricing action.
        QVERIFY(w.Button1->isHidden());
        QVERIFY(!w.F1->isVisible());
        QVERIFY(!w.cxGrid2->isColumnVisible(QStringLiteral("DURUM"))); // type 3
        QCOMPARE(w._sizin->toPlainText(), QStringLiteral("Acil & önemli"));
        QCOMPARE(w._bizim->toPlainText(), QStringLiteral("Yarın çıkar"));
        QCOMPARE(w._sipdurun->text(), QStringLiteral("Alındı"));
        // 5 × 200 less 10 % at 20 %, and 4 × 100 at 10 %.
        QCOMPARE(w.toplaml->text(), QStringLiteral("1.400,00"));
        // 1000 + 400 = 1400 less the 100 discount gives 1300; VAT 180 + 40 = 220; 1300 + 220 =
        // 1520.
        QCOMPARE(w.aratoplaml->text(), QStringLiteral("1.300,00"));
        QCOMPARE(w.vergil->text(), QStringLiteral("220,00"));
        QCOMPARE(w.geneltoplaml->text(), QStringLiteral("1.520,00"));
        // KALAN sums the remaining quantities, 3 + 4 = 7.
        QCOMPARE(w.cxGrid2->footerText(QStringLiteral("KALAN")), QStringLiteral("7,00"));

        // While this object lives, confirmations are answered with its answer instead of waiting
        // for a user, and each one shown is recorded.
        vk::test::RecordingDialogs dialogs;
        dialogs.answer = vk::DialogButton::No;
        w.cxGrid2->setFocusedRow(rowOf(w, QStringLiteral("VLK-1")));
        w.B1Click();
        QCOMPARE(kalanOf(QStringLiteral("VLK-1")), 3.0); // "Hayır" sends nothing
        dialogs.answer = vk::DialogButton::Yes;
        w.B1Click();
        QCOMPARE(dialogs.messages(),
                 QStringList(2, QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?")));
        // The delete question opens with "Hayır" focused, so a stray Enter does not delete.
        QCOMPARE(dialogs.requests.last().focus, vk::DialogButton::No);
        QCOMPARE(kalanOf(QStringLiteral("VLK-1")), 0.0);
        // The deletion reloads the list, and the line with nothing left drops out.
        QCOMPARE(w.bakiyesepet.recordCount(), 1);

        // Cleared so the messages checked below come only from the change flow.
        dialogs.requests.clear();
        w.cxGrid2->setFocusedRow(rowOf(w, QStringLiteral("VLK-2")));
        QString shownOld;
        // The next Tbakiyedegistir opened modally is handed to this lambda, which reads what it
        // shows, sets 2 and confirms.
        vk::test::NextModal<Tbakiyedegistir> change([&](Tbakiyedegistir* d) {
            shownOld = d->eskibakiye->text() + u'/' + d->alinansiparis->text();
            d->adet->setValue(2);
            d->Button1->click();
        });
        w.B2Click();
        QVERIFY(change.acted());
        // Both are 4: VLK-2 has 4 remaining of 4 ordered.
        QCOMPARE(shownOld, QStringLiteral("4/4"));
        QCOMPARE(dialogs.messages(),
                 QStringList({QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"),
                              QStringLiteral("Bakiye Değiştirildi !")}));
        QCOMPARE(kalanOf(QStringLiteral("VLK-2")), 2.0);
        // Only VLK-2 is left after the delete, so it is row 0.
        QCOMPARE(w.bakiyesepet.value(0, u"KALAN").toDouble(), 2.0);
    }

    // The manager reprices a line from the customer selection's window; its totals follow.
    void aManagerRepricesALine() {
        order();
        auto s = session(QStringLiteral("WS-YONETICI"));
        // The manager opens dealer 120's balances directly, without a CARINO of his own.
        Tbakiyesiparisler w(*s, BalancesVariant::FromCustomers, 120);
        w.show();
        w.BakiyeAlalim();
        QVERIFY(w.F1->isVisible());
        QVERIFY(w.cxGrid2->isColumnVisible(QStringLiteral("ILKFIYAT")));
        vk::test::RecordingDialogs dialogs;
        w.cxGrid2->setFocusedRow(rowOf(w, QStringLiteral("VLK-2")));
        vk::test::NextModal<Tfiyatdegistir> price([&](Tfiyatdegistir* d) {
            d->_fiyat->setValue(150);
            d->_iskonto->setValue(20);
            d->Button1->click();
        });
        w.F1Click();
        QVERIFY(price.acted());
        QCOMPARE(dialogs.messages(), QStringList(QStringLiteral("Fiyat Değiştirildi !")));
        const int row = rowOf(w, QStringLiteral("VLK-2"));
        QCOMPARE(w.bakiyesepet.value(row, u"BIRIMFIYAT").toDouble(), 150.0);
        QCOMPARE(w.bakiyesepet.value(row, u"INDIRIMORANI1").toDouble(), 20.0);
        // 5 × 200 less 10 % at 20 %, and 4 × 150 less 20 % at 10 %.
        QCOMPARE(w.geneltoplaml->text(), QStringLiteral("1.608,00"));
    }

    // A line cancelled elsewhere before "Değiştir": the server's reason reaches the caller and
    // the list stays as it was; a server that is gone raises at once, with nothing sent.
    void failures() {
        order();
        auto s = session(QStringLiteral("WS-BAYI"));
        Tbakiyesiparisler w(*s, BalancesVariant::FromOrders, s->carino());
        w.BakiyeAlalim();
        w.cxGrid2->setFocusedRow(rowOf(w, QStringLiteral("VLK-2")));
        store().write([&] {
            // Cancelling all 4 behind the window's back leaves 4 − 0 − 4 = 0, which the server
            // refuses to change.
            Sql(store(), QStringLiteral("UPDATE siparis_satir SET iptal = 4 WHERE barkod ="
                                        " 'VLK-2'"))
                .exec();
        });
        vk::test::RecordingDialogs dialogs;
        vk::test::NextModal<Tbakiyedegistir> change([](Tbakiyedegistir* d) { d->accept(); });
        QString error;
        // The server's refusal arrives as a vk::Error thrown out of B2Click, and the list is not
        // reloaded.
        try {
            w.B2Click();
        } catch (const vk::Error& e) {
            error = e.text();
        }
        QVERIFY2(error.contains(u"açık bakiyesi kalmamış"), qPrintable(error));
        QCOMPARE(w.bakiyesepet.recordCount(), 2);
        QVERIFY(!dialogs.messages().contains(QStringLiteral("Bakiye Değiştirildi !")));

        // Port 1 has no listener, so the next call fails to connect.
        s->bagc().setPort(1); // nothing listens there
        vk::test::RecordingWait waits;
        QVERIFY_THROWS_EXCEPTION(vk::ConnectionError, w.BakiyeAlalim());
        // No recorded pauses means the failure was raised on the first attempt without waiting to
        // retry.
        QVERIFY(waits.pauses.isEmpty()); // opened once, no retries
        QCOMPARE(w.bakiyesepet.recordCount(), 2);
    }

    // The tab builds its window from the server at every showing and drops it when hidden;
    // "Sipariş Bakiyeleriniz" of the stock list and of the previous orders opens the current
    // dealer's balances modally.
    void theTabAndTheStockListOpenTheWindow() {
        order();
        vk::test::FakePlatform platform;
        // The platform's serial is what identifies the workstation, so the main window acts as
        // WS-BAYI.
        platform.serial = QStringLiteral("WS-BAYI");
        TForm1 w;
        w.session().bagc().setHostName(QStringLiteral("127.0.0.1"));
        w.session().bagc().setPort(m_server->port());
        w.session().call([&](TServerMethods1Client& proxy) {
            w.session().sbilgi().Kopyala(*proxy.BuyukGetir(QStringLiteral("WS-BAYI")));
        });
        // The menus and tabs follow the user type from the server's record, which must be applied
        // before showing.
        w.applyUserType(vk::UserType(w.session().sbilgi().MusteriTipi()));
        w.resize(1400, 900);
        w.show();
        // Looked up afresh each time, because the window is created on showing and removed on
        // hiding.
        auto windows = [&] { return w.sTabbakiyeler->findChildren<Tbakiyesiparisler*>(); };
        QVERIFY(windows().isEmpty());
        // Two rounds check that the window is built again after being dropped, not just shown
        // once.
        for (int showing = 0; showing < 2; ++showing) {
            w.sPageControl1->setCurrentPage(w.sTabbakiyeler);
            QCOMPARE(windows().size(), 1);
            QCOMPARE(windows()[0]->bakiyesepet.recordCount(), 2);
            QVERIFY(windows()[0]->isVisible());
            w.sPageControl1->setCurrentPage(w.sstoklistesi);
            QVERIFY(windows().isEmpty());
        }

        for (QAction* item :
             {w.stockListPage()->siparisBakiyeleri, w.previousOrdersPage()->siparisBakiyeleri}) {
            QVERIFY(item->isEnabled());
            int rows = -1;
            // The lambda gets the dialog holding the balances window, records its row count, or -1
            // if none, and closes it with Button1 when that is shown.
            vk::test::NextModal<QDialog> modal([&](QDialog* d) {
                auto* b = d->findChild<Tbakiyesiparisler*>();
                rows = b ? b->bakiyesepet.recordCount() : -1;
                if (b && b->Button1->isVisible())
                    b->Button1->click();
            });
            // trigger() runs the action's modal dialog; NextModal's lambda runs while it is open.
            item->trigger();
            QVERIFY(modal.acted());
            QCOMPARE(rows, 2);
        }
    }
};

QTEST_MAIN(BakiyeTest)
#include "tst_bakiye.moc"
