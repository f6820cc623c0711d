// Sending the basket as an order from the main window against a live application server with the
// demo data: the choices refilled on every showing, the checks before anything is sent, the
// confirmation, the order the server keeps, a basket changed meanwhile; and the basket saved as
// an .xls file.

#include "cannedserver.h"
#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"
#include "xlsreaders.h"

#include "app/unit1.h"
#include "basket/basketpage.h"
#include "basket/onaysip.h"
#include "core/gateway/proxim.h"
#include "export/excelkaydet.h"
#include "store/store.h"
#include "widgets/datagrid.h"
#include "widgets/radiogroup.h"
#include "widgets/tabcontrol.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using vk::server::Sql;

namespace {

// Answers the next "Sipariş Onay" with Evet or Hayır and keeps the summary it showed.
std::unique_ptr<vk::test::NextModal<TONAYSIP>> answerConfirmation(bool yes, QString* summary) {
    // The callback reads Label2 before clicking, so the summary is taken while the dialog shows
    // it. The caller must keep both the returned object and the QString alive until the dialog has
    // been answered.
    return std::make_unique<vk::test::NextModal<TONAYSIP>>([yes, summary](TONAYSIP* d) {
        *summary = d->Label2->text();
        QTest::mouseClick(yes ? d->Evet : d->Hayir, Qt::LeftButton);
    });
}

// Returns the first column of the first result row as an int. The tests use it for row counts and
// also to read a single firm id.
int count(vk::server::Store& store, const QString& statement, std::initializer_list<QVariant> v) {
    Sql q(store, statement, v);
    return q.exec().scalar().toInt();
}

} // namespace

class OrderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> server;
    // The platform is given the serial ORDER-WS, the same name registered on the server and passed
    // to BuyukGetir.
    std::unique_ptr<vk::test::FakePlatform> platform;
    // This is the customer number of the BAYI user, set in initTestCase. Every basket and order
    // query filters on it.
    int carino = 0;

    // Three lines of the dealer's basket, the middle one unselected.
    QList<int> fillBasket() {
        // Runs inside one store write: the dealer's basket is emptied, then the first three active
        // stock rows by stokno are added. The quantities are 2, 3 and 4 (2 + lines.size()), the
        // unit price is 100 and the tax is 20. The returned list holds the new row ids in
        // insertion order; with fewer active stock rows it is shorter.
        QList<int> lines;
        server->store().write([&] {
            Sql(server->store(), QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {carino})
                .exec();
            Sql pick(server->store(),
                     QStringLiteral("SELECT stokno, barkod, adi FROM stok WHERE aktif = 1"
                                    " ORDER BY stokno LIMIT 3"));
            pick.exec();
            // sec is never changed; only the second insert, where lines.size() is 1, gets 0.
            int sec = 1;
            while (pick.next()) {
                Sql add(server->store(),
                        QStringLiteral(
                            "INSERT INTO sepet(carino, stokno, barkod, stokadi, miktar,"
                            " kdv, birimfiyat, ilkfiyat, sec, zaman)"
                            " VALUES (?, ?, ?, ?, ?, 20, 100, 100, ?, '2026-12-10 09:00:00')"),
                        {carino, pick.value(0), pick.value(1), pick.value(2), 2 + lines.size(),
                         lines.size() == 1 ? 0 : sec});
                add.exec();
                // This id is later compared with SIRANO in the page's table and with sepet_sirano
                // of the order lines.
                lines.append(int(add.lastInsertId()));
            }
        });
        return lines;
    }

    std::unique_ptr<TForm1> mainWindow() {
        // Connects to the live server, copies the workstation's information fetched by BuyukGetir
        // into the session, closes the connection, then applies the user type taken from the
        // customer type.
        auto w = std::make_unique<TForm1>();
        w->session().bagc().setHostName(QStringLiteral("127.0.0.1"));
        w->session().bagc().setPort(server->port());
        w->session().bagc().Open();
        {
            // The proxy lives in its own block so it is gone before the connection is closed.
            TServerMethods1Client proxy(&w->session().bagc());
            w->session().sbilgi().Kopyala(*proxy.BuyukGetir(QStringLiteral("ORDER-WS")));
        }
        w->session().bagc().Close();
        w->applyUserType(vk::UserType(w->session().sbilgi().MusteriTipi()));
        w->resize(1400, 900);
        w->show();
        return w;
    }

private slots:
    void initTestCase() {
        // Test mode keeps settings and files out of the user's real locations. The Turkish locale
        // fixes how numbers such as totals are formatted.
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        server = std::make_unique<vk::test::LiveServer>(300);
        platform = std::make_unique<vk::test::FakePlatform>();
        platform->serial = QStringLiteral("ORDER-WS");
        // The workstation is registered under the BAYI user, whose carino is looked up just below.
        server->registerWorkstation(QStringLiteral("ORDER-WS"), QStringLiteral("BAYI"));
        vk::setDeployment(server->deployment());
        Sql q(server->store(), QStringLiteral("SELECT carino FROM kullanici WHERE adi = 'BAYI'"));
        carino = q.exec().scalar().toInt();
        QVERIFY(carino > 0);
    }

    void cleanupTestCase() {
        // The global deployment is cleared before the platform and the server it points at are
        // destroyed.
        vk::setDeployment({});
        platform.reset();
        server.reset();
    }

    void sendTheSelectedLines() {
        const QList<int> lines = fillBasket();
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        BasketPage* b = w->basketPage();
        w->sPageControl1->setCurrentPage(w->ssepet);
        QCOMPARE(b->sepet.recordCount(), 3);

        // Every showing: the second delivery option, no cargo type.
        QVERIFY(b->teslimbox->count() >= 2);
        // Each showing of the tab selects delivery option 1 and leaves no cargo type chosen (−1).
        QCOMPARE(b->teslimbox->itemIndex(), 1);
        QVERIFY(b->boxkargo->count() >= 1);
        QCOMPARE(b->boxkargo->itemIndex(), -1);
        // A line is selected and delivery is set, so the first check to fail is the cargo type.
        b->Button1Click();
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Lütfen Kargo Türünü Seçiniz !")});

        // A cargo type lists its firms after a blank entry; a firm shows its warning.
        QTest::mouseClick(b->boxkargo->button(0), Qt::LeftButton);
        QCOMPARE(b->boxkargo->itemIndex(), 0);
        QVERIFY(b->kargocombo->count() >= 2);
        QCOMPARE(b->kargocombo->itemText(0), QStringLiteral(" "));
        QCOMPARE(b->kargocombo->currentIndex(), -1);
        b->Button1Click();
        QCOMPARE(dialogs.messages().last(), QStringLiteral("Lütfen Kargo  Seçiniz !"));
        const QString firm = b->kargocombo->itemText(1);
        // A statement left open would hold this thread's reads at an old snapshot.
        const QString expectedWarning = [&] {
            // The first firm by sira, then sirano, with this name and cargo type gives the warning
            // the label must show for index 1.
            Sql warning(
                server->store(),
                QStringLiteral("SELECT uyari FROM kargo_firma WHERE adi = ? AND kargo_turu_id = ?"
                               " ORDER BY sira, sirano LIMIT 1"),
                {firm, b->boxkargo->chosenId()});
            return warning.exec().scalar().toString();
        }();
        b->kargocombo->setCurrentIndex(1);
        QCOMPARE(b->uyarikargo->text(), expectedWarning);
        // Going back to the blank entry must clear the warning.
        b->kargocombo->setCurrentIndex(0);
        QCOMPARE(b->uyarikargo->text(), QString());
        b->kargocombo->setCurrentIndex(1);

        // Quotes, apostrophes and a newline must reach the stored order unchanged, as compared
        // below.
        const QString note = QStringLiteral("Acil \"ön\" fren, 'arka' değil\nikinci satır");
        b->aciklamagir->setPlainText(note);
        // Taken before "Hayır" so the count afterwards can prove that nothing was stored.
        const int ordersBefore =
            count(server->store(), QStringLiteral("SELECT count(*) FROM siparis WHERE carino = ?"),
                  {carino});

        // "Hayır" sends nothing and keeps the note.
        QString summary;
        // Cleared so that the emptiness check below sees only what "Hayır" caused.
        dialogs.requests.clear();
        const auto confirmation1 = answerConfirmation(false, &summary);
        b->Button1Click();
        QVERIFY(confirmation1->acted());
        // The shown summary starts with the session user's name and ends with the note as typed.
        QVERIFY(summary.startsWith(QStringLiteral("Kullanıcı: ") + w->session().sbilgi().ADI() +
                                   u'\n'));
        // The amount line must equal the grand total label exactly as displayed.
        QVERIFY(summary.contains(QStringLiteral("Tutar    : ") + b->geneltoplaml->text() + u'\n'));
        QVERIFY(summary.endsWith(QStringLiteral("Açıklama : ") + note));
        QVERIFY(dialogs.requests.isEmpty());
        QCOMPARE(b->aciklamagir->toPlainText(), note);
        QCOMPARE(count(server->store(),
                       QStringLiteral("SELECT count(*) FROM siparis WHERE carino = ?"), {carino}),
                 ordersBefore);

        // "Evet": the order holds the selected lines; the unselected one stays in the basket.
        const int teslim = b->teslimbox->chosenId();
        const int tur = b->boxkargo->chosenId();
        const auto confirmation2 = answerConfirmation(true, &summary);
        b->Button1Click();
        QVERIFY(confirmation2->acted());
        // Exactly one message appears, the success message.
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Siparişiniz Gönderildi !")});
        // The newest order of the dealer by idno. The subselect turns kargo_firma_id back into the
        // firm's name.
        Sql order(server->store(),
                  QStringLiteral("SELECT idno, teslim_id, kargo_turu_id, aciklama, veren_sirano,"
                                 " (SELECT adi FROM kargo_firma WHERE sirano = kargo_firma_id)"
                                 " FROM siparis WHERE carino = ? ORDER BY idno DESC LIMIT 1"),
                  {carino});
        order.exec();
        QVERIFY(order.next());
        QCOMPARE(order.value(1).toInt(), teslim);
        QCOMPARE(order.value(2).toInt(), tur);
        QCOMPARE(order.value(3).toString(), note);
        // The stored sender is the session user's Sirano.
        QCOMPARE(order.value(4).toInt(), w->session().sbilgi().Sirano());
        QCOMPARE(order.value(5).toString(), firm);
        Sql orderLines(
            server->store(),
            QStringLiteral("SELECT sepet_sirano, miktar FROM siparis_satir WHERE idno = ?"
                           " ORDER BY stokhar_no"),
            {order.value(0)});
        orderLines.exec();
        QList<int> sent;
        while (orderLines.next())
            sent.append(orderLines.value(0).toInt());
        // Only the selected first and third lines are stored, ordered by stokhar_no.
        QCOMPARE(sent, (QList<int>{lines[0], lines[2]}));
        // After sending, the reloaded basket holds only the unselected middle line.
        QCOMPARE(b->sepet.recordCount(), 1);
        QCOMPARE(b->sepet.value(0, u"SIRANO").toInt(), lines[1]);
        // A sent order clears the note, while "Hayır" kept it; the three choices stay as they
        // were.
        QCOMPARE(b->aciklamagir->toPlainText(), QString());
        QCOMPARE(b->teslimbox->chosenId(), teslim); // the choices stay
        QCOMPARE(b->boxkargo->chosenId(), tur);
        QCOMPARE(b->kargocombo->currentText(), firm);

        // Nothing selected any more: no server call.
        dialogs.requests.clear();
        b->Button5Click();
        // With no selected line left, the first check stops the send. The single message also
        // shows that Button5Click raised no dialog.
        b->Button1Click();
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Gönderilecek Parça Yok ")});

        // Showing the tab again clears the cargo type.
        w->sPageControl1->setCurrentPage(w->sstoklistesi);
        w->sPageControl1->setCurrentPage(w->ssepet);
        QCOMPARE(b->boxkargo->itemIndex(), -1);
        QCOMPARE(b->teslimbox->itemIndex(), 1);
    }

    void basketChangedMeanwhile() {
        // The page loads three lines; then another session empties the basket on the server before
        // "Evet".
        fillBasket();
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        BasketPage* b = w->basketPage();
        w->sPageControl1->setCurrentPage(w->ssepet);
        QTest::mouseClick(b->boxkargo->button(0), Qt::LeftButton);
        b->kargocombo->setCurrentIndex(1);
        b->aciklamagir->setPlainText(QStringLiteral("kalsın"));
        // Another session sends the basket first.
        server->store().write([&] {
            Sql(server->store(), QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {carino})
                .exec();
        });
        QString summary;
        const auto confirmation3 = answerConfirmation(true, &summary);
        b->Button1Click();
        QVERIFY(confirmation3->acted());
        // Sending against the emptied basket ends with the single error message.
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Sipariş Göndermede Hata")});
        // After the failure the note is kept and the grid is not reloaded, so it still shows three
        // lines.
        QCOMPARE(b->aciklamagir->toPlainText(), QStringLiteral("kalsın"));
        QCOMPARE(b->sepet.recordCount(), 3); // not reloaded
    }

    // Two firms of one cargo type with the same name: the second chosen is the second sent.
    void sameNamedFirms() {
        // Two firms with the same name and cargo type are added after the page was shown. Clicking
        // the cargo type refills the firm list, where they are expected at the end.
        fillBasket();
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        BasketPage* b = w->basketPage();
        w->sPageControl1->setCurrentPage(w->ssepet);
        const int tur = b->boxkargo->itemId(0);
        QList<int> twins;
        server->store().write([&] {
            for (const char* warning : {"birinci şube", "ikinci şube"}) {
                Sql add(server->store(),
                        QStringLiteral("INSERT INTO kargo_firma(kargo_turu_id, adi, uyari, sira)"
                                       " VALUES (?, 'İkiz Kargo', ?, 1000)"),
                        {tur, QString::fromUtf8(warning)});
                add.exec();
                // The ids are kept in insertion order, so twins[1] is the second firm.
                twins.append(int(add.lastInsertId()));
            }
        });
        QTest::mouseClick(b->boxkargo->button(0), Qt::LeftButton);
        const int second = b->kargocombo->count() - 1;
        QCOMPARE(b->kargocombo->itemText(second), QStringLiteral("İkiz Kargo"));
        QCOMPARE(b->kargocombo->itemText(second - 1), QStringLiteral("İkiz Kargo"));
        b->kargocombo->setCurrentIndex(second);
        // The warning tells the two same-named firms apart.
        QCOMPARE(b->uyarikargo->text(), QStringLiteral("ikinci şube"));
        QString summary;
        const auto confirmation4 = answerConfirmation(true, &summary);
        b->Button1Click();
        QVERIFY(confirmation4->acted());
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Siparişiniz Gönderildi !")});
        // The stored firm must be the second twin's id, not the first one with that name: the firm
        // is chosen by its place in the list.
        QCOMPARE(count(server->store(),
                       QStringLiteral("SELECT kargo_firma_id FROM siparis WHERE carino = ?"
                                      " ORDER BY idno DESC LIMIT 1"),
                       {carino}),
                 twins[1]);
    }

    // "Hepsini Seç" with the server gone reports the failure once and marks nothing it could not
    // store.
    void selectAllWithServerDown() {
        fillBasket();
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingWait wait;
        auto w = mainWindow();
        BasketPage* b = w->basketPage();
        w->sPageControl1->setCurrentPage(w->ssepet);
        QCOMPARE(b->sepet.recordCount(), 3);
        // The grand total before the failed call, so it can be shown not to change.
        const QString before = b->geneltoplaml->text();
        dialogs.requests.clear();
        // A closed port makes the next server call fail to connect.
        w->session().bagc().setPort(vk::test::CannedServer::closedPort());
        b->Button4Click();
        // The failure is reported exactly once.
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")});
        QCOMPARE(b->sepet.value(1, u"SEC").toInt(), 0); // the unselected line stays so
        QCOMPARE(b->geneltoplaml->text(), before);
    }

    // A server error from "Satır Sil" ends that action as the general error display, and the
    // window goes on working: the next deletion goes through.
    void serverErrorEndsOnlyTheAction() {
        const QList<int> lines = fillBasket();
        vk::test::RecordingDialogs dialogs;
        // Every question is answered Yes, so the deletion is confirmed.
        dialogs.answer = vk::DialogButton::Yes;
        auto w = mainWindow();
        BasketPage* b = w->basketPage();
        w->sPageControl1->setCurrentPage(w->ssepet);
        QCOMPARE(b->sepet.recordCount(), 3);
        // Another session deletes the first line meanwhile.
        server->store().write([&] {
            // The row is deleted on the server while the page still shows it.
            Sql(server->store(), QStringLiteral("DELETE FROM sepet WHERE sirano = ?"), {lines[0]})
                .exec();
        });
        dialogs.requests.clear();
        // The stale local row is still found and focused, so the deletion targets a row the server
        // no longer has.
        QVERIFY(b->sepet.Locate(u"SIRANO", lines[0]));
        b->cxGridDBTableView1->setFocusedRow(b->sepet.currentRow());
        b->SatrSil1->trigger();
        // There are two dialogs: the Yes/No question, then the server's error.
        QCOMPARE(dialogs.requests.size(), 2); // the question, then the server's refusal
        QCOMPARE(dialogs.requests[1].kind, vk::DialogKind::Error);
        QVERIFY2(dialogs.requests[1].message.contains(QStringLiteral("bulunamadı")),
                 qPrintable(dialogs.requests[1].message));

        dialogs.requests.clear();
        // A reload brings the local table in line with the server before the next deletion.
        b->SepetiYenile();
        QCOMPARE(b->sepet.recordCount(), 2);
        b->cxGridDBTableView1->setFocusedRow(0);
        b->SatrSil1->trigger();
        QCOMPARE(dialogs.messages().last(), QStringLiteral("Satır silindi !"));
        QCOMPARE(b->sepet.recordCount(), 1);
    }

    // On a screen of 1152 pixels or less the columns fit the lines just loaded, not the empty grid
    // the tab showed first.
    void columnsFitTheLoadedLines() {
        fillBasket();
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        BasketPage* b = w->basketPage();
        w->sPageControl1->setCurrentPage(w->ssepet);
        QVERIFY(b->sepet.recordCount() > 0);
        // Each loaded stock name must fit in the STOKADI column, measured with the grid's own
        // font.
        const QFontMetrics fm = b->cxGridDBTableView1->view()->fontMetrics();
        for (int row = 0; row < b->sepet.recordCount(); ++row) {
            const QString name = b->sepet.value(row, u"STOKADI").toString();
            QVERIFY2(b->cxGridDBTableView1->columnWidth(QStringLiteral("STOKADI")) >
                         fm.horizontalAdvance(name),
                     qPrintable(name));
        }
    }

    // The extension is taken from the file name only: it is replaced by .xls, or .xls is appended.
    // A dot in a folder name does not count.
    void xlsFileNames_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension")
            << QStringLiteral("/tmp/sepet") << QStringLiteral("/tmp/sepet.xls");
        QTest::newRow("xlsx") << QStringLiteral("/tmp/sepet.xlsx")
                              << QStringLiteral("/tmp/sepet.xls");
        QTest::newRow("xls") << QStringLiteral("/tmp/sepet.xls")
                             << QStringLiteral("/tmp/sepet.xls");
        QTest::newRow("other extension")
            << QStringLiteral("/tmp/a.b/sepet.txt") << QStringLiteral("/tmp/a.b/sepet.xls");
        QTest::newRow("dot in a folder only")
            << QStringLiteral("/tmp/a.b/sepet") << QStringLiteral("/tmp/a.b/sepet.xls");
    }
    void xlsFileNames() {
        QFETCH(QString, chosen);
        QTEST(vk::xlsFileName(chosen), "saved");
    }

    void basketSavedAsXls() {
        const QString python = vk::test::pythonWithXlrd();
        // An empty path means no Python with xlrd was found, and the test is skipped.
        if (python.isEmpty())
            QSKIP("python3-xlrd is not installed (scripts/setup installs it)");
        fillBasket();
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        BasketPage* b = w->basketPage();
        w->sPageControl1->setCurrentPage(w->ssepet);
        QTemporaryDir dir;
        // The chosen name has a space, Turkish letters and .xlsx. The file must appear under the
        // .xls name only.
        const QString chosen = dir.filePath(QStringLiteral("Sipariş listesi.xlsx"));
        // The previous chooser is kept and restored right after the click.
        auto previous = vk::setSaveFileChooser([&](QWidget*) { return chosen; });
        QTest::mouseClick(b->Button2, Qt::LeftButton);
        vk::setSaveFileChooser(previous);
        const QString saved = dir.filePath(QStringLiteral("Sipariş listesi.xls"));
        QVERIFY(QFile::exists(saved));
        QVERIFY(!QFile::exists(chosen));

        // Shown columns only, in order; typed cells.
        QProcess py;
        // The script prints the header row joined by "|", then the row count, then for three
        // columns the name, the xlrd cell type and the value from the first data row.
        py.start(python,
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xlrd\n"
                                 "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                 "h = [c.value for c in s.row(0)]\n"
                                 "print('|'.join(h))\n"
                                 "print(s.nrows)\n"
                                 "for n in ('Miktar', 'Sipariş Tarihi', 'Stok Açıklama'):\n"
                                 "    c = s.cell(1, h.index(n)); print(n, c.ctype, c.value)\n"),
                  saved});
        QVERIFY(py.waitForFinished(30000));
        const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n');
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
        QStringList shown;
        const QHeaderView* header = b->cxGridDBTableView1->view()->horizontalHeader();
        // Captions are collected in visual order, skipping hidden sections. This is the header the
        // file must match.
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (!header->isSectionHidden(logical))
                shown.append(b->cxGridDBTableView1->column(logical).caption);
        }
        QCOMPARE(out.value(0), shown.join(u'|'));
        // Four rows: the header plus the three basket lines.
        QCOMPARE(out.value(1), QStringLiteral("4"));
        // Type 2 is xlrd's number cell. The first line's quantity is 2 (2 + 0 at insertion).
        QCOMPARE(out.value(2), QStringLiteral("Miktar 2 2.0"));                         // a number
        // Type 3 is xlrd's date cell. Keeping the first three space-separated words drops the date
        // value itself.
        QCOMPARE(out.value(3).section(u' ', 0, 2), QStringLiteral("Sipariş Tarihi 3")); // a date
        // Type 1 is a text cell, holding the first basket row's stock name.
        QCOMPARE(out.value(4),
                 QStringLiteral("Stok Açıklama 1 ") + b->sepet.value(0, u"STOKADI").toString());
    }
};

// A full application object is used because these tests show windows.
QTEST_MAIN(OrderTest)
#include "tst_basketorder.moc"
