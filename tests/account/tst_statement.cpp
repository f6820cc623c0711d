// The tab "Cari Ekstre" and the windows behind its lines against a live application server with
// the demo data: the statement with its running balance, an invoice of a delivered order with
// its totals, a card payment's receipt saved and opened; and the receipt that does not arrive
// whole or cannot be written, and a statement of 10,000 movements.

#include "cannedserver.h"
#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"

#include "account/ayrinti_faturau.h"
#include "account/ayrinti_tahsilatu.h"
#include "account/cariekstre.h"
#include "app/unit1.h"
#include "core/gateway/proxim.h"
#include "core/ledger.h"
#include "core/numberformat.h"
#include "core/session.h"
#include "payments.h"
#include "store/store.h"
#include "widgets/busyindicator.h"
#include "widgets/datagrid.h"
#include "widgets/tabcontrol.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using vk::server::Sql;

namespace {

// Tests the "Cari Ekstre" statement tab and the invoice and payment windows its lines open,
// against a live application server started once, plus canned-server tests of the card receipt
// download. initTestCase sets HOME to a temporary folder so the receipt lands in its Documents
// folder, registers the workstation and adds a card payment of 1500 for the dealer;
// cardPaymentReceipt looks for that payment in the statement. Each live test logs in with login,
// builds a fresh main window with mainWindow and waits with showStatement, while call gets the
// expected values over a separate connection. NextModal hands each detail window to a check lambda
// inside its own event loop, and RecordingDialogs and RecordingOpener record messages and opened
// files instead of showing them.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing receipt and an empty one compare
    // the same.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // QVERIFY and QCOMPARE return from this helper only, so the calling test goes on after a
    // failed write.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The statement row whose field holds the value; -1 when none does.
int rowWhere(const vk::MemTable& t, QStringView field, const QVariant& value) {
    // Returns the first match, so a value found on several lines gives the earliest of them.
    for (int r = 0; r < t.recordCount(); ++r) {
        if (t.value(r, field) == value)
            return r;
    }
    return -1;
}

// A canned reply of SAnalPosPdfVer: the announced size, then the bytes.
QByteArray receiptReply(qint64 announced, const QByteArray& bytes) {
    QByteArray list;
    // Each byte is written as an unsigned number; quint8 keeps bytes above 127 from turning
    // negative. receiptReply(5, "AB") gives {"result":[5,[65,66]]}.
    for (const char c : bytes)
        list += (list.isEmpty() ? "" : ",") + QByteArray::number(quint8(c));
    return "{\"result\":[" + QByteArray::number(announced) + ",[" + list + "]]}";
}

} // namespace

class StatementTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home; // the user's home, with the documents folder in it
    std::unique_ptr<vk::test::LiveServer> m_server;
    std::unique_ptr<vk::test::FakePlatform> m_platform;
    int m_carino = 0;
    // The card payment made in initTestCase: sirano is its receipt's number, belge the IDNO of its
    // statement line.
    vk::server::AddedPayment m_card;

    // The Documents folder under the temporary home; initTestCase makes the standard documents
    // location resolve here.
    QString documents() const { return QDir(m_home.path()).filePath(QStringLiteral("Documents")); }

    void login(vk::Session& s, const QString& workstation) {
        s.bagc().setHostName(QStringLiteral("127.0.0.1"));
        s.bagc().setPort(m_server->port());
        // The proxy lives only inside the block, so it is gone before the connection closes.
        s.bagc().Open();
        {
            TServerMethods1Client proxy(&s.bagc());
            s.sbilgi().Kopyala(*proxy.BuyukGetir(workstation));
        }
        s.bagc().Close();
    }

    std::unique_ptr<TForm1> mainWindow() {
        auto w = std::make_unique<TForm1>();
        login(w->session(), QStringLiteral("STMT-WS"));
        w->applyUserType(vk::UserType(w->session().sbilgi().MusteriTipi()));
        w->resize(1400, 900);
        w->show();
        return w;
    }

    // The statement shown in the main window's tab, loaded.
    CariEkstrePage* showStatement(TForm1& w) {
        w.sPageControl1->setCurrentPage(w.sccariekstre);
        CariEkstrePage* p = w.statementPage();
        // QTRY_VERIFY returns from the function it is in on failure; the lambda gives it a void
        // function, since showStatement returns a pointer.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!p->loading(), 30000); }();
        return p;
    }

    // A call on a connection of its own, made as the test's dealer.
    template <class F> void call(F&& f) {
        // A session of its own keeps the expected values off the main window's connection and
        // state.
        vk::Session s;
        login(s, QStringLiteral("STMT-WS"));
        s.call([&](TServerMethods1Client& proxy) { f(proxy); });
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // With HOME changed and XDG_CONFIG_HOME unset, the documents location is looked up under
        // the temporary home.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        m_server = std::make_unique<vk::test::LiveServer>(300);
        m_platform = std::make_unique<vk::test::FakePlatform>();
        m_platform->serial = QStringLiteral("STMT-WS");
        m_server->registerWorkstation(QStringLiteral("STMT-WS"), QStringLiteral("BAYI"));
        vk::setDeployment(m_server->deployment());
        Sql q(m_server->store(), QStringLiteral("SELECT carino FROM kullanici WHERE adi = 'BAYI'"));
        m_carino = q.exec().scalar().toInt();
        vk::server::NewPayment card;
        card.carino = m_carino;
        card.amount = 1500;
        card.card = true;
        card.cardNumber = QStringLiteral("5400610011112222");
        // A card payment, unlike the demo data's cash collections, has a receipt on the server.
        m_card = vk::server::addPayment(m_server->store(), card);
        QVERIFY(m_card.sirano > 0);
    }

    void cleanupTestCase() {
        vk::setDeployment({});
        m_platform.reset();
        m_server.reset();
    }

    // The tab loads in the background with its busy indicator; every line carries its running
    // balance and side, the last one the balance of CariDurumVer; the footer sums the amounts;
    // the header does not re-sort the lines.
    void statementTab() {
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        CariEkstrePage* p = w->statementPage();
        // The spy counts the changes of loading: once on, once off, checked at the end of the
        // load.
        QSignalSpy loading(p, &CariEkstrePage::loadingChanged);
        w->sPageControl1->setCurrentPage(w->sccariekstre);
        // Right after the tab is shown, the load is still running: the busy indicator turns and
        // the grid is disabled until it ends.
        QVERIFY(p->loading());
        QVERIFY(w->gifekstre->isRunning());
        QVERIFY(!p->cxGridDBTableView4->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!p->loading(), 30000);
        QVERIFY(!w->gifekstre->isRunning());
        QVERIFY(p->cxGridDBTableView4->isEnabled());
        QCOMPARE(loading.count(), 2);
        QCOMPARE(dialogs.requests.size(), 0);

        const vk::MemTable& t = p->EKSTRE;
        // The server's own count and sums of the dealer's movements, to hold the tab's lines and
        // footers against.
        Sql count(m_server->store(),
                  QStringLiteral("SELECT COUNT(*), SUM(borc), SUM(alacak) FROM cari_hareket"
                                 " WHERE carino = ?"),
                  {m_carino});
        count.exec();
        QVERIFY(count.next());
        QCOMPARE(t.recordCount(), count.value(0).toInt());
        double b = 0;
        for (int r = 0; r < t.recordCount(); ++r) {
            // Running balance: debits add and credits subtract, so a line of BORC 100 after a
            // balance of 50 gives 150, and its side D is what balanceSide gives for 150.
            b += t.value(r, u"BORC").toDouble() - t.value(r, u"ALACAK").toDouble();
            QCOMPARE(t.value(r, u"BAKIYE").toDouble(), b);
            QCOMPARE(t.value(r, u"D").toString(), vk::balanceSide(b));
        }
        QString balance;
        call([&](TServerMethods1Client& proxy) { balance = proxy.CariDurumVer(m_carino); });
        // The last line's balance, as displayed, must be the text CariDurumVer returns for the
        // dealer.
        QCOMPARE(t.displayText(t.recordCount() - 1, t.fieldIndex(u"BAKIYE")), balance);
        vk::DataGrid* grid = p->cxGridDBTableView4;
        QCOMPARE(grid->footerText(QStringLiteral("BORC")),
                 vk::formatAmount(count.value(1).toDouble()));
        QCOMPARE(grid->footerText(QStringLiteral("ALACAK")),
                 vk::formatAmount(count.value(2).toDouble()));
        QCOMPARE(grid->focusedRow(), 0);

        const QList<int> order = grid->shownRows();
        QHeaderView* header = grid->view()->horizontalHeader();
        // The header section that shows the BORC column, whatever order the user has dragged the
        // columns into.
        const int borc =
            header->logicalIndex(header->visualIndex(grid->columnIndex(QStringLiteral("BORC"))));
        // Clicks 20 pixels into the BORC header; the rows must keep the running balance's order
        // afterwards.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(borc) + 20, 10));
        QCOMPARE(grid->shownRows(), order);
    }

    // The invoice of a delivered order: its lines, every column the grid binds, the totals of
    // FaturaAltGetir, its header facts, the window placed on the screen.
    void invoiceOfADeliveredOrder() {
        vk::test::RecordingDialogs dialogs;
        auto w = mainWindow();
        CariEkstrePage* p = showStatement(*w);
        int row = -1;
        // The first sales invoice made from a B2B order, found by its type and description.
        for (int r = 0; r < p->EKSTRE.recordCount() && row < 0; ++r) {
            if (p->EKSTRE.value(r, u"TURADI").toString() == u"Satış Faturası" &&
                p->EKSTRE.value(r, u"ACIKLAMA").toString().startsWith(u"B2B sipariş no"))
                row = r;
        }
        QVERIFY(row >= 0);
        const int idno = p->EKSTRE.value(row, u"IDNO").toInt();
        QStringList expected;
        int lines = 0;
        // The totals and the line count come from the server over a separate connection, to
        // compare with what the window shows.
        call([&](TServerMethods1Client& proxy) {
            vk::MemTable alt;
            vk::loadFromReader(alt, *proxy.FaturaAltGetir(idno));
            // The order of the five fields matches the window's labels: total, discount, subtotal,
            // tax, grand total.
            for (const char* f : {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"})
                expected.append(vk::formatAmount(alt.value(0, QString::fromLatin1(f)).toDouble()));
            vk::MemTable fatura;
            vk::loadFromReader(fatura, *proxy.FaturaGetir(m_carino, idno));
            lines = fatura.recordCount();
        });
        QVERIFY(lines > 0);

        p->cxGridDBTableView4->setFocusedRow(row);
        bool checked = false;
        // The checks run inside the window's own loop; it closes whatever they find.
        vk::test::NextModal<Tayrinti_fatura> window([&](Tayrinti_fatura* f) {
            // A failed check returns only from this inner lambda, so Button1 is still pressed and
            // the window closes; checked stays false and fails the test afterwards.
            [&] {
                QCOMPARE(f->windowTitle(), QStringLiteral("Evrak Ayrıntısı"));
                QCOMPARE(f->fatura.recordCount(), lines);
                // Each column the grid binds must exist in the loaded table, or it would show
                // empty.
                for (int i = 0; i < f->cxGrid1DBTableView1->columnCount(); ++i) {
                    const QString field = f->cxGrid1DBTableView1->column(i).field;
                    QVERIFY2(f->fatura.fieldIndex(field) >= 0, qPrintable(field));
                }
                QCOMPARE(
                    (QStringList{f->toplaml->text(), f->indiriml->text(), f->aratoplaml->text(),
                                 f->vergil->text(), f->geneltoplaml->text()}),
                    expected);
                QCOMPARE(f->evraknol->text(), p->EKSTRE.value(row, u"EVRAK").toString());
                QCOMPARE(f->cinsl->text(), QStringLiteral("Satış Faturası"));
                QVERIFY(!f->temsilcil->text().isEmpty());
                QCOMPARE(f->cxGrid1DBTableView1->footerText(QStringLiteral("OEMNO")),
                         QString::number(lines));
                // The window is placed 40 pixels in from the screen's left with 40 pixels free on
                // the right, and 150 pixels shorter than the screen.
                const QRect screen = f->screen()->availableGeometry();
                QCOMPARE(f->geometry().left(), screen.left() + 40);
                QCOMPARE(f->geometry().width(), screen.width() - 80);
                QCOMPARE(f->geometry().height(), screen.height() - 150);
                // The amounts were fitted as they show, thousands separators and all: on a
                // narrow window every column keeps its fitted width.
                f->resize(300, f->height());
                const QString tutar = QStringLiteral("STOKHAR_TLTUTAR");
                const int fitted = f->cxGrid1DBTableView1->columnWidth(tutar);
                f->cxGrid1DBTableView1->bestFit();
                QCOMPARE(fitted, f->cxGrid1DBTableView1->columnWidth(tutar));
                checked = true;
            }();
            QTest::mouseClick(f->Button1, Qt::LeftButton);
        });
        p->H1Click();
        QVERIFY(window.acted());
        QVERIFY(checked);
        QCOMPARE(dialogs.requests.size(), 0);
    }

    // The card payment's window offers its receipt: "PDF Al" writes the server's bytes into the
    // documents folder and hands the file to the desktop. A cash collection offers none.
    void cardPaymentReceipt() {
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingOpener opener;
        auto w = mainWindow();
        CariEkstrePage* p = showStatement(*w);
        // m_card.belge is the IDNO of the payment's statement line.
        const int row = rowWhere(p->EKSTRE, u"IDNO", m_card.belge);
        QVERIFY(row >= 0);
        QCOMPARE(p->EKSTRE.value(row, u"TURADI").toString(), QStringLiteral("Tahsilat"));
        QByteArray expected;
        call([&](TServerMethods1Client& proxy) {
            qint64 boy = 0;
            vk::ByteStream* stream = proxy.SAnalPosPdfVer(m_card.sirano, boy);
            // The receipt fetched directly over a separate connection; the downloaded file must
            // equal these bytes.
            expected = vk::readStreamBytes(stream, boy).value_or(QByteArray());
        });
        const QString path =
            QDir(documents()).filePath(QStringLiteral("sanalposodeme%1.pdf").arg(m_card.sirano));
        QVERIFY(expected.startsWith("%PDF-"));
        // Removing any earlier file makes sure the file compared later was written by this click.
        QFile::remove(path);

        p->cxGridDBTableView4->setFocusedRow(row);
        bool checked = false;
        vk::test::NextModal<Tayrinti_tahsilat> window([&](Tayrinti_tahsilat* t) {
            [&] {
                QCOMPARE(t->windowTitle(), QStringLiteral("Evrak Ayrıntı"));
                QCOMPARE(t->sirano, m_card.sirano);
                QVERIFY(t->belgeyaz->isVisible());
                QCOMPARE(t->TAH.recordCount(), 1);
                // Each header shows its field name, Turkish letters and all, over its values.
                const QAbstractItemModel* m = t->cxGrid1DBTableView1->view()->model();
                for (const QString& field : {QStringLiteral("Türü"), QStringLiteral("Açıklama")}) {
                    const int column = t->cxGrid1DBTableView1->columnIndex(field);
                    QVERIFY2(column >= 0, qPrintable(field));
                    // Header and cell are both taken from the model, so the captions and values
                    // are checked as the grid shows them.
                    QCOMPARE(m->headerData(column, Qt::Horizontal).toString(), field);
                    QCOMPARE(m->index(0, column).data().toString(),
                             t->TAH.value(0, field).toString());
                }
                QCOMPARE(m->index(0, t->cxGrid1DBTableView1->columnIndex(QStringLiteral("Türü")))
                             .data()
                             .toString(),
                         QStringLiteral("Kredi Kartı"));
                // The click writes the receipt and hands it to the opener while the window is
                // still open.
                QTest::mouseClick(t->belgeyaz, Qt::LeftButton);
                checked = true;
            }();
            QTest::mouseClick(t->Button1, Qt::LeftButton);
        });
        p->H1Click();
        QVERIFY(window.acted());
        QVERIFY(checked);
        QCOMPARE(dialogs.messages(), QStringList());
        // The file goes to the documents folder as sanalposodeme followed by the receipt number,
        // and only that file is opened.
        QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QCOMPARE(fileBytes(path), expected);

        // The earliest cash collection of the dealer: it has no receipt, so its window shows no
        // "PDF Al" button and sirano stays 0.
        Sql cash(m_server->store(),
                 QStringLiteral("SELECT MIN(belge_idno) FROM tahsilat WHERE carino = ?"
                                " AND turu = 'Nakit'"),
                 {m_carino});
        const int cashRow = rowWhere(p->EKSTRE, u"IDNO", cash.exec().scalar());
        QVERIFY(cashRow >= 0);
        p->cxGridDBTableView4->setFocusedRow(cashRow);
        bool cashChecked = false;
        vk::test::NextModal<Tayrinti_tahsilat> cashWindow([&](Tayrinti_tahsilat* t) {
            cashChecked = t->sirano == 0 && t->TAH.recordCount() >= 1 && !t->belgeyaz->isVisible();
            t->reject();
        });
        p->H1Click();
        QVERIFY(cashWindow.acted());
        QVERIFY(cashChecked);
    }

    // The opening balance is no document, and without a focused line nothing opens.
    void linesThatOpenNothing() {
        auto w = mainWindow();
        CariEkstrePage* p = showStatement(*w);
        // The opening balance line (Devir) has no document; H1Click on it must open no window.
        const int devir = rowWhere(p->EKSTRE, u"TURADI", QStringLiteral("Devir"));
        QVERIFY(devir >= 0);
        p->cxGridDBTableView4->setFocusedRow(devir);
        vk::test::NextModal<QDialog> none([](QDialog* d) { d->reject(); }, 300);
        p->H1Click();
        // A filter that matches no line leaves no focused row, the second case in which nothing
        // opens.
        p->cxGridDBTableView4->setTextFilter(QStringLiteral("EVRAK"), QStringLiteral("YOK-BOYLE"));
        QCOMPARE(p->cxGridDBTableView4->focusedRow(), -1);
        p->H1Click();
        // Outlasts the 300 ms the handler waits, so a window opened late would still count.
        QTest::qWait(400);
        QVERIFY(!none.acted());
    }

    // Fewer bytes than announced: no file is written, the receipt already there is neither
    // replaced nor opened as if it were the new one, and the dealer is told.
    void receiptThatDoesNotArriveWhole() {
        vk::test::CannedServer canned;
        // The server announces 5000 bytes and sends the 5 bytes of "%PDF-".
        canned.reply(QStringLiteral("SAnalPosPdfVer"), receiptReply(5000, "%PDF-"));
        vk::Session session;
        session.bagc().setHostName(QStringLiteral("127.0.0.1"));
        session.bagc().setPort(canned.port());
        const QString old = QDir(documents()).filePath(QStringLiteral("sanalposodeme77.pdf"));
        QDir().mkpath(documents());
        // The file already there must be neither overwritten nor opened.
        writeFile(old, "%PDF- the receipt of an earlier day");
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingOpener opener;
        // A window built directly on the canned session, with receipt number 77 set by hand, so no
        // statement is needed.
        Tayrinti_tahsilat t(session);
        t.sirano = 77;
        t.belgeyazClick();
        QCOMPARE(opener.opened, QList<QUrl>());
        QCOMPARE(fileBytes(old), QByteArray("%PDF- the receipt of an earlier day"));
        // The message gives both sizes, 5000 expected and 5 received, and says no file was
        // written.
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("Dekont eksik geldi (5000 bayt beklenirken 5 bayt "
                                            "alındı); dosya yazılmadı. Lütfen tekrar deneyiniz.")});
        QCOMPARE(dialogs.requests.first().kind, vk::DialogKind::Error);
    }

    // A documents folder that cannot be written takes no receipt and says which folder it is.
    void documentsFolderThatCannotBeWritten() {
        QTemporaryDir home;
        // A plain file named Documents stands where the folder should be, so the folder cannot be
        // made or written to.
        writeFile(QDir(home.path()).filePath(QStringLiteral("Documents")), "not a folder");
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        vk::test::CannedServer canned;
        canned.reply(QStringLiteral("SAnalPosPdfVer"), receiptReply(5, "%PDF-"));
        vk::Session session;
        session.bagc().setHostName(QStringLiteral("127.0.0.1"));
        session.bagc().setPort(canned.port());
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingOpener opener;
        Tayrinti_tahsilat t(session);
        t.sirano = 78;
        t.belgeyazClick();
        // HOME is restored before the checks, since a failing check returns from the test and
        // would leave it on the temporary folder.
        qputenv("HOME", realHome);
        QCOMPARE(opener.opened, QList<QUrl>());
        QCOMPARE(dialogs.requests.size(), 1);
        // Only the start of the message is compared; the reason in the brackets that follows is
        // left open.
        QVERIFY2(dialogs.messages().first().startsWith(
                     QStringLiteral("Dekont kaydedilemedi: \"%1\" klasörüne yazılamıyor (")
                         .arg(QDir(home.path()).filePath(QStringLiteral("Documents")))),
                 qPrintable(dialogs.messages().first()));
    }

    // Another dealer: the statement of the one acted for before is not left on show.
    void anotherDealerEmptiesTheStatement() {
        vk::Session session;
        login(session, QStringLiteral("STMT-WS"));
        CariEkstrePage page(session);
        page.sccariekstreShow();
        QTRY_VERIFY_WITH_TIMEOUT(!page.loading(), 30000);
        QVERIFY(page.EKSTRE.recordCount() > 0);
        // Acting for another account must empty the page at once, before any reload.
        session.setCustomer(m_carino + 1, QStringLiteral("X"), QStringLiteral("BAŞKA CARİ"));
        QCOMPARE(page.EKSTRE.recordCount(), 0);
    }

    // 10,000 movements load, each with its balance; the last one is the dealer's balance.
    void tenThousandMovements() {
        // A workstation of its own with user BAYI4 gives a second dealer, so these movements do
        // not change the statement the other tests check.
        m_server->registerWorkstation(QStringLiteral("STMT-WS4"), QStringLiteral("BAYI4"));
        vk::Session session;
        login(session, QStringLiteral("STMT-WS4"));
        const int carino = session.carino();
        QVERIFY(carino > 0 && carino != m_carino);
        m_server->store().write([&] {
            Sql insert(m_server->store(),
                       QStringLiteral("INSERT INTO cari_hareket(carino, tarih, turadi, evrakno,"
                                      " borc, alacak, belge_idno) VALUES (?, ?, ?, ?, ?, ?, 0)"));
            // Forty movements a day from 1 January 2027: every third one a collection with a
            // credit of (i % 5) * 7.25, the others invoices with a debit of (i % 7) * 10.5; i = 3
            // gives a credit of 21.75, i = 4 a debit of 42.
            const QDate first(2027, 1, 1);
            for (int i = 0; i < 10000; ++i)
                insert.exec(
                    {carino, first.addDays(i / 40).toString(Qt::ISODate),
                     i % 3 == 0 ? QStringLiteral("Tahsilat") : QStringLiteral("Satış Faturası"),
                     QStringLiteral("T%1").arg(i), i % 3 == 0 ? 0.0 : (i % 7) * 10.5,
                     i % 3 == 0 ? (i % 5) * 7.25 : 0.0});
        });
        vk::test::RecordingDialogs dialogs;
        CariEkstrePage page(session);
        page.resize(1200, 700);
        page.show();
        page.sccariekstreShow();
        // A longer wait than the other tests, for a load of this size.
        QTRY_VERIFY_WITH_TIMEOUT(!page.loading(), 120000);
        QCOMPARE(dialogs.requests.size(), 0);
        Sql count(m_server->store(),
                  QStringLiteral("SELECT COUNT(*) FROM cari_hareket WHERE carino = ?"), {carino});
        QCOMPARE(page.EKSTRE.recordCount(), count.exec().scalar().toInt());
        // At least 10,000, since the new dealer may already have movements of its own in the demo
        // data.
        QVERIFY(page.EKSTRE.recordCount() >= 10000);
        // T9999 is on the last day, 9999 / 40 = day 249, and is the last of its day, so the lines
        // come in date order and in insertion order within a day.
        QCOMPARE(page.EKSTRE.value(page.EKSTRE.recordCount() - 1, u"EVRAK").toString(),
                 QStringLiteral("T9999"));
        QString balance;
        session.call([&](TServerMethods1Client& proxy) { balance = proxy.CariDurumVer(carino); });
        // The running balance after 10,000 lines must still match the balance the server gives.
        QCOMPARE(page.EKSTRE.displayText(page.EKSTRE.recordCount() - 1,
                                         page.EKSTRE.fieldIndex(u"BAKIYE")),
                 balance);
    }
};

QTEST_MAIN(StatementTest)
#include "tst_statement.moc"
