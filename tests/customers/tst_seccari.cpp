// "Cari Seçimi": the rules of its search, counters and reports, the window against a live
// application server (the board, the search, the details panel, choosing and giving up, the
// reports written and opened), and a representative at work in the main window: he logs in,
// chooses a dealer, and "Başka Cari Seç" switches to another.

#include "cannedserver.h"
#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"

#include "app/unit1.h"
#include "basket/basketpage.h"
#include "catalogue/stocklist.h"
#include "common/utils.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "customers/seccari.h"
#include "customers/seccarirules.h"
#include "customers/tarihsec.h"
#include "login/girisformu.h"
#include "store/store.h"
#include "widgets/datagrid.h"
#include "widgets/tabcontrol.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using vk::server::Sql;

namespace {

// Texts written as plain literals.
QStringList L(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

// Extracts a PDF's text with the external pdftotext tool, with "-" sending it to standard output.
// If the tool does not finish within 30 seconds, or exits with a nonzero code, the result is an
// empty string, so a later contains() check fails instead of the test hanging.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The seven board counters, always in this order, from the basket button first to the shipping
// button last; the L lists compared against it in window() follow the same order.
QStringList captions(const Tseccari& w) {
    QStringList out;
    for (const QToolButton* b : {w.sepettus, w.alinditus, w.onaylanditus, w.goruldutus,
                                 w.parcalihazirlandi, w.hazirlanditus, w.sevktus})
        out.append(b->text());
    return out;
}

} // namespace

// One live server serves every test: initTestCase creates and seeds it, and cleanupTestCase tears
// it down. The fake platform exists only while representativeAtWork runs the whole main window.
class SeccariTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;
    // Created only in representativeAtWork, and kept until cleanupTestCase so the main window's
    // startup can still see it.
    std::unique_ptr<vk::test::FakePlatform> m_platform;

    vk::server::Store& store() { return m_server->store(); }

    // A session logged in from a workstation, acting for its user's dealer.
    void logIn(vk::Session& session, const QString& workstation) {
        // The connection goes to the local live server on whatever port it was given.
        session.bagc().setHostName(QStringLiteral("127.0.0.1"));
        session.bagc().setPort(m_server->port());
        session.bagc().Open();
        {
            // The proxy lives in its own block, so it is destroyed before the connection is closed
            // below.
            TServerMethods1Client proxy(&session.bagc());
            // BuyukGetir returns the workstation's user data, which is copied into the session;
            // the user's own dealer, 120, is the session's carino from here on.
            session.sbilgi().Kopyala(*proxy.BuyukGetir(workstation));
        }
        session.bagc().Close();
    }

private slots:
    void initTestCase() {
        // Test mode keeps standard locations such as the documents folder away from the real
        // user's folders, so reports written in these tests land in test locations.
        QStandardPaths::setTestModeEnabled(true);
        // The Turkish default locale is what formats the balance 1234.5 as "1.234,50" in window().
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        m_server = std::make_unique<vk::test::LiveServer>();
        // Maps the workstation name used by logIn and by the fake platform's serial to the
        // TEMSILCI user.
        m_server->registerWorkstation(QStringLiteral("WS-TEMSILCI"), QStringLiteral("TEMSILCI"));
        // The seed data: two stock items; one basket row each for dealers 120 and 121; orders in
        // states 2 and 7, which window() counts as one received and one shipped; contact and tax
        // details for 120; and one 1234.5 debit entry for 120, which the summary report and the
        // balance detail show.
        store().write([&] {
            for (const char* sql : {
                     "INSERT INTO stok(stokno, barkod, adi, kdv, listefiyat) VALUES"
                     " (1, 'VLK-1', 'FREN BALATASI', 20, 100), (2, 'VLK-2', 'YAĞ FİLTRESİ', 20, "
                     "50)",
                     "INSERT INTO sepet(carino, stokno, barkod, stokadi, miktar, kdv, birimfiyat,"
                     " zaman) VALUES (120, 1, 'VLK-1', 'FREN BALATASI', 2, 20, 100,"
                     " '2026-12-01 10:00:00'), (121, 2, 'VLK-2', 'YAĞ FİLTRESİ', 3, 20, 50,"
                     " '2026-12-01 10:00:00')",
                     "INSERT INTO siparis(carino, tarih, durum) VALUES"
                     " (120, '2026-12-01 09:00:00', 2), (121, '2026-12-01 09:00:00', 7)",
                     "UPDATE cari SET yetkili = 'Kemal Özkan', adres1 = 'Sanayi Sitesi 4. Blok',"
                     " adres2 = 'No: 12', ilce = 'Ümraniye', il = 'İSTANBUL', vergidairesi ="
                     " 'Alemdağ', vergino = '6543210987', tel1 = '0216 555 11 22' WHERE carino ="
                     " 120",
                     "INSERT INTO cari_hareket(carino, tarih, turadi, evrakno, borc, alacak) VALUES"
                     " (120, '2026-12-01', 'Satış Faturası', 'F-1', 1234.5, 0)",
                 })
                Sql(store(), QString::fromUtf8(sql)).exec();
        });
    }

    // The deployment is cleared first, then the platform is dropped, and the server goes last,
    // because the other two point at it.
    void cleanupTestCase() {
        vk::setDeployment({});
        m_platform.reset();
        m_server.reset();
    }

    // Only the dotless "ı" is replaced; "I" and "İ" are kept as they are. Blanks are kept by
    // IHarfiDuzelt and trimmed only in the text that is sent, so a box holding only blanks sends
    // "", which lists every dealer.
    void searchText_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("dotless");
        QTest::addColumn<QString>("sent");
        QTest::newRow("dotless i") << "ışık"
                                   << "işik"
                                   << "işik";
        QTest::newRow("capital I and dotted İ stay") << "IİI"
                                                     << "IİI"
                                                     << "IİI";
        QTest::newRow("blanks at both ends") << "  yıldız oto "
                                             << "  yildiz oto "
                                             << "yildiz oto";
        QTest::newRow("empty lists all") << "   "
                                         << "   "
                                         << "";
    }

    void searchText() {
        QFETCH(QString, box);
        // For example, "  yıldız oto " becomes "  yildiz oto " here, and customerSearchText then
        // trims it to "yildiz oto".
        QTEST(IHarfiDuzelt(box), "dotless");
        QTEST(customerSearchText(box), "sent");
    }

    // The basket counter shows nothing for zero or below, while the state counters show every
    // value, including 0 and -1.
    void counterCaptions_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("basket");
        QTest::addColumn<QString>("state");
        QTest::newRow("0") << 0 << ""
                           << "0";
        QTest::newRow("below 0") << -1 << ""
                                 << "-1";
        QTest::newRow("1") << 1 << "1"
                           << "1";
        QTest::newRow("many") << 1234 << "1234"
                              << "1234";
    }

    void counterCaptions() {
        QFETCH(int, count);
        QTEST(basketCounterCaption(count), "basket");
        QTEST(stateCounterCaption(count), "state");
    }

    // The file name is "rapor" followed by raporno + carino: 6 + 120 = 126 and 7 + 119 = 126 give
    // the same file, and 6 + 0 gives "rapor6.pdf".
    void reportFiles_data() {
        QTest::addColumn<int>("raporno");
        QTest::addColumn<int>("carino");
        QTest::addColumn<QString>("name");
        QTest::newRow("summary of 120") << 6 << 120 << "rapor126.pdf";
        QTest::newRow("7 + 119 shares the name") << 7 << 119 << "rapor126.pdf";
        QTest::newRow("receivables, no dealer") << 6 << 0 << "rapor6.pdf";
    }

    void reportFiles() {
        QFETCH(int, raporno);
        QFETCH(int, carino);
        QFETCH(QString, name);
        QCOMPARE(reportFilePath(QStringLiteral("/belgeler"), raporno, carino),
                 QStringLiteral("/belgeler/") + name);
    }

    // Which report each menu item asks for, for whom and over which days.
    void reportRequests() {
        // The summary report uses its single day as both the first and the second date, while the
        // sales report carries the two days it is given.
        const QDate d1(2026, 12, 1);
        const QDate d2(2026, 12, 9);
        ReportRequest r = customerSummaryReport(120, QStringLiteral("Ahmet Kaya"), d1);
        // Comparing the fields as QVariant lists checks all five in one QCOMPARE and shows the
        // whole request when they differ.
        QCOMPARE((QList<QVariant>{r.raporno, r.carino, r.seller, r.first, r.second}),
                 (QList<QVariant>{6, 120, QStringLiteral("Ahmet Kaya"), d1, d1}));
        r = salesBySellerReport(121, QStringLiteral("Ahmet Kaya"), d1, d2);
        QCOMPARE((QList<QVariant>{r.raporno, r.carino, r.seller, r.first, r.second}),
                 (QList<QVariant>{7, 121, QStringLiteral("Ahmet Kaya"), d1, d2}));
        // With 2 and "YONETICI", the receivables request drops the dealer (carino 0) and sends "."
        // as the seller; with 1, the name given is sent unchanged.
        r = receivablesReport(2, QStringLiteral("YONETICI"), d1);
        QCOMPARE((QList<QVariant>{r.raporno, r.carino, r.seller, r.first, r.second}),
                 (QList<QVariant>{6, 0, QStringLiteral("."), d1, d1}));
        QCOMPARE(receivablesReport(1, QStringLiteral("TEMSILCI"), d1).seller,
                 QStringLiteral("TEMSILCI"));
    }

    void dates() {
        Ttarihsec w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarih Seç"));
        // Both dates start at today's date.
        QCOMPARE(w.tarih1(), QDate::currentDate());
        QCOMPARE(w.tarih2(), QDate::currentDate());
        QCOMPARE(w.Label2->text(), QStringLiteral("Tarih 1:"));
        w.setSecondDateShown(false);
        // The dialog must be shown before the check, because an unshown widget never reports
        // itself visible, whatever its own setting.
        w.show();
        QVERIFY(!w.DateTimePicker2->isVisible());
        w.Button1->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // The report this call wrote is opened; one that does not arrive leaves no file, and an
    // older file of the same name (another report's) is never opened in its place.
    void fetchingReports() {
        vk::Session session;
        logIn(session, QStringLiteral("WS-TEMSILCI"));
        // The temporary folder and everything written into it are removed when the test ends.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("rapor126.pdf"));

        const std::optional<QString> written = fetchReport(
            session, customerSummaryReport(120, QString(), QDate(2026, 12, 1)), folder.path());
        // value_or turns a missing result into an empty string, so a failed fetch shows up as a
        // readable mismatch of paths.
        QCOMPARE(written.value_or(QString()), path);
        QVERIFY(pdfText(path).contains(QStringLiteral("ÖZKAN OTO YEDEK PARÇA")));

        // 7 + 119 is the same name; the server has no dealer 119, so nothing arrives.
        vk::test::RecordingDialogs dialogs;
        QVERIFY(!fetchReport(
            session, salesBySellerReport(119, QString(), QDate(2026, 12, 1), QDate(2026, 12, 2)),
            folder.path()));
        // The first fetch had written a file at this path; its absence now shows that the failed
        // fetch removed it rather than leaving the other report's PDF under that name.
        QVERIFY(!QFile::exists(path));
        // A report that simply does not arrive raises no dialog.
        QVERIFY(dialogs.requests.isEmpty());

        // The server down: the connection message, no file.
        vk::test::RecordingWait wait;
        // Nothing listens on this port, so the next request fails to connect.
        session.bagc().setPort(vk::test::CannedServer::closedPort());
        QVERIFY(!fetchReport(session, customerSummaryReport(120, QString(), QDate(2026, 12, 1)),
                             folder.path()));
        QVERIFY(!QFile::exists(path));
        // Exactly one message, and it is the connection-failure text.
        QCOMPARE(dialogs.messages(), QStringList{vk::kConnectionFailedMessage});
    }

    // The window against the server: the counters, the board, the search, the details, choosing.
    void window() {
        vk::Session session;
        logIn(session, QStringLiteral("WS-TEMSILCI"));
        Tseccari w(session);
        // prepare fills the counters from the server before the window is shown.
        QVERIFY(w.prepare());
        // 120 and 121 have baskets; one order received, one shipped.
        QCOMPARE(captions(w), (L({"2", "1", "0", "0", "0", "0", "1"})));
        QCOMPARE(w.sBitBtn2->text(), QString());
        QCOMPARE(w.sepettus->toolTip(),
                 QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."));
        w.show();
        QVERIFY(!w.cariBilgileri->isVisible());
        // No dealers are listed until a search or a board button asks for them.
        QCOMPARE(w.CARILER.recordCount(), 0);

        // A board button lists its dealers and leaves the counters alone.
        w.sevktus->click();
        QCOMPARE(w.CARILER.recordCount(), 1);
        // The row is the one the server lists for the shipped state.
        QCOMPARE(w.CARILER.value(0, u"CARIKOD").toString(), QStringLiteral("120.01.002"));
        QCOMPARE(captions(w), (L({"2", "1", "0", "0", "0", "0", "1"})));

        // Enter in the search box: the first row focused, its details shown, the text selected.
        w.NEdit1->setText(QStringLiteral("  özkan "));
        QTest::keyClick(w.NEdit1, Qt::Key_Return);
        QCOMPARE(w.CARILER.recordCount(), 1);
        QCOMPARE(w.cxGrid1DBTableView1->focusedRow(), 0);
        QVERIFY(w.cariBilgileri->isVisible());
        QCOMPARE(w.NEdit1->selectedText(), w.NEdit1->text());
        // The footer of the code column shows the number of rows listed.
        QCOMPARE(w.cxGrid1DBTableView1->footerText(QStringLiteral("CARIKOD")), QStringLiteral("1"));
        QCOMPARE(w.detailText(QStringLiteral("CariKod:")), QStringLiteral("120.01.001"));
        QCOMPARE(w.detailText(QStringLiteral("Adres:")),
                 QStringLiteral("Sanayi Sitesi 4. Blok\nNo: 12\nÜmraniye/İSTANBUL"));
        QCOMPARE(w.detailText(QStringLiteral("Vergi D.:")), QStringLiteral("Alemdağ/6543210987"));
        // The seeded 1234.5 debit, formatted with the Turkish grouping dot and decimal comma.
        QCOMPARE(w.detailText(QStringLiteral("Bakiye:")), QStringLiteral("1.234,50 B"));

        // No match: nothing focused, the panel hidden, "Seç" keeps the window open.
        w.NEdit1->setText(QStringLiteral("yok böyle bir cari"));
        // Calling the key handler directly runs the same search that Enter does.
        w.NEdit1KeyDown();
        QCOMPARE(w.CARILER.recordCount(), 0);
        QVERIFY(!w.cariBilgileri->isVisible());
        w.Button1->click();
        QVERIFY(w.isVisible());
        // Nothing was chosen, so the session keeps dealer 120 from logIn.
        QCOMPARE(session.carino(), 120);

        // "Tüm Carileri Listeler" empties the box and lists all; "Seç" takes the focused one.
        w.sBitBtn2->click();
        QCOMPARE(w.NEdit1->text(), QString());
        QCOMPARE(w.CARILER.recordCount(), 2);
        // Rows are ordered by code, so row 1 is dealer 121.
        w.cxGrid1DBTableView1->setFocusedRow(1);
        int changes = 0;
        // Connected only now, so the count covers just the choice below; a result of 1 shows that
        // a single choice emits customerChanged once.
        connect(&session, &vk::Session::customerChanged, this, [&] { ++changes; });
        w.Button1->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(session.carino(), 121);
        QCOMPARE(session.sbilgi().CariAdi(), QStringLiteral("YILDIZ OTOMOTİV"));
        QCOMPARE(changes, 1);
    }

    // "Cari Özeti Göster" asks for the day, writes "rapor126.pdf" into the documents folder and
    // opens it; given up at "Tarih Seç", nothing happens.
    void reportFromMenu() {
        vk::Session session;
        logIn(session, QStringLiteral("WS-TEMSILCI"));
        Tseccari w(session);
        w.show();
        // Lists every dealer, so the first row focused is 120.
        w.CarileriAra();
        QCOMPARE(w.cxGrid1DBTableView1->focusedRow(), 0); // 120, by code
        const QString path = QDir(GetDocumentsFolder()).filePath(QStringLiteral("rapor126.pdf"));
        // Any file left from an earlier run is removed, so the checks below see only what this
        // test writes.
        QFile::remove(path);
        vk::test::RecordingOpener opener;
        {
            // NextModal acts on the next Ttarihsec dialog that opens; rejecting it must leave
            // nothing written or opened.
            vk::test::NextModal<Ttarihsec> dates([](Ttarihsec* d) { d->reject(); });
            w.C1->trigger();
            QVERIFY(dates.acted());
        }
        QVERIFY(opener.opened.isEmpty());
        {
            vk::test::NextModal<Ttarihsec> dates([](Ttarihsec* d) {
                // The summary report asks for a single day, so the second picker stays hidden.
                QVERIFY(!d->DateTimePicker2->isVisible());
                d->DateTimePicker1->setDate(QDate(2026, 12, 1));
                d->Button1->click();
            });
            w.C1->trigger();
            QVERIFY(dates.acted());
        }
        // The report is opened exactly once, as a local-file URL of the path in the documents
        // folder.
        QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        // "F-1" is the document number of the seeded ledger entry for 120.
        QVERIFY(pdfText(path).contains(QStringLiteral("F-1")));
        QFile::remove(path);

        QSignalSpy balances(&w, &Tseccari::balancesRequested);
        w.B1->trigger();
        QCOMPARE(balances.size(), 1);
        // The signal carries the focused dealer's number, 120.
        QCOMPARE(balances.first().first().toInt(), 120);
    }

    // "Vazgeç" ends the program. The server down: a search or a board button keeps the rows
    // listed; when the window is prepared, the connection message and no window.
    void givingUpAndServerDown() {
        vk::Session session;
        logIn(session, QStringLiteral("WS-TEMSILCI"));
        {
            // The block makes the window go away before the server-down part begins.
            vk::test::RecordingEnd end;
            Tseccari w(session);
            w.show();
            w.Button2->click();
            QCOMPARE(end.ends, 1);
            // Giving up ends the program once, and the dialog is not accepted.
            QVERIFY(w.result() != QDialog::Accepted);
        }
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingWait wait;
        Tseccari listed(session);
        listed.show();
        listed.CarileriAra();
        QCOMPARE(listed.CARILER.recordCount(), 2);
        // The port is closed only after the two rows are listed, so the checks below show that
        // failed requests keep those rows.
        session.bagc().setPort(vk::test::CannedServer::closedPort());
        listed.sevktus->click();
        listed.NEdit1->setText(QStringLiteral("ÖZKAN"));
        listed.NEdit1KeyDown();
        QCOMPARE(listed.CARILER.recordCount(), 2);
        QVERIFY(listed.cariBilgileri->isVisible());
        // Two messages: one for the board button and one for the search.
        QCOMPARE(dialogs.messages(), QStringList(2, vk::kConnectionFailedMessage));
        // Cleared so that the next check counts only the message raised when the window is
        // prepared.
        dialogs.requests.clear();
        // When prepare cannot reach the server, CariSecimiAc returns kNotShown instead of opening
        // the window.
        QCOMPARE(Tseccari::CariSecimiAc(session, nullptr), Tseccari::kNotShown);
        QCOMPARE(dialogs.messages(), QStringList{vk::kConnectionFailedMessage});
    }

    // A representative logs in and chooses a dealer: the header and the basket follow. "Başka
    // Cari Seç" switches to another: the header, the basket, an empty stock list shown with the
    // search box focused.
    void representativeAtWork() {
        m_platform = std::make_unique<vk::test::FakePlatform>();
        // The fake platform's serial is the registered workstation name, and the deployment points
        // the application at the live server.
        m_platform->serial = QStringLiteral("WS-TEMSILCI");
        vk::setDeployment(m_server->deployment());
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingEnd end;
        // Builds a modal handler that searches for the text and chooses the first dealer found.
        auto choose = [](const QString& text) {
            return [text](Tseccari* s) {
                s->NEdit1->setText(text);
                s->NEdit1KeyDown();
                s->CariSec();
            };
        };
        // Fills in the TEMSILCI credentials and submits the login form when it opens.
        vk::test::NextModal<Tgirisform> login([](Tgirisform* w) {
            w->adi->setText(QStringLiteral("TEMSILCI"));
            w->sifre->setText(QStringLiteral("5678"));
            w->Button1Click();
        });
        vk::test::NextModal<Tseccari> first(choose(QStringLiteral("yıldız")), 20000);
        TForm1 w;
        // FormCreate opens the login form and then the dealer chooser as modals, so both handlers
        // must have run by the time it returns.
        QVERIFY(w.FormCreate());
        QVERIFY(login.acted() && first.acted());
        // Choosing a dealer must not end the program.
        QCOMPARE(end.ends, 0);
        w.resize(1280, 800);
        w.show();
        QVERIFY(w.musteritus->isVisible());
        // Waits until the startup load has finished before the header and the basket are checked.
        QTRY_VERIFY(!w.startupLoadRunning());
        QCOMPARE(w.cariadilbl->text(), QStringLiteral("YILDIZ OTOMOTİV"));
        QCOMPARE(w.session().carino(), 121);
        w.sPageControl1->setCurrentPage(w.ssepet);
        // Dealer 121's basket holds one row, stock 2, as seeded; QTRY waits while the basket page
        // loads.
        QTRY_COMPARE(w.basket().sepet().recordCount(), 1);
        QCOMPARE(w.basket().sepet().value(0, u"STOKNO").toInt(), 2);

        vk::test::NextModal<Tseccari> second(choose(QStringLiteral("ÖZKAN")));
        // The "Başka Cari Seç" button opens the chooser again, and the handler picks 120.
        w.musteritus->click();
        QVERIFY(second.acted());
        QCOMPARE(w.session().carino(), 120);
        QCOMPARE(w.cariadilbl->text(), QStringLiteral("ÖZKAN OTO YEDEK PARÇA"));
        QCOMPARE(w.basket().sepet().recordCount(), 1);
        QCOMPARE(w.basket().sepet().value(0, u"STOKNO").toInt(), 1);
        // After switching, the stock list page is current, and its caption shows a count of 0
        // because the list is empty.
        QCOMPARE(w.sPageControl1->currentPage(), w.sstoklistesi);
        QCOMPARE(w.sPageControl1->tabCaption(w.sPageControl1->indexOf(w.sstoklistesi)),
                 QStringLiteral("0=Stok Listesi"));
        // The whole search text is selected, so typing replaces it.
        QCOMPARE(w.araedit->selectedText(), w.araedit->text());
        QCOMPARE(dialogs.requests.size(), 0);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot in the
// order it is declared.
QTEST_MAIN(SeccariTest)
#include "tst_seccari.moc"
