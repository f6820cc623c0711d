// Renders the main window as each demo user sees it, at the screen sizes dealers have, into PNG
// files: the stock list after a search, the basket, and the window's smallest size. A tool for
// looking at the program (not a test):
//   build/ci/tests/vk_screenshots OUTPUT_DIR [WIDTHxHEIGHT ...]
// Without sizes it renders 1024x768 and 1600x1000.

#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"

#include "account/ayrinti_faturau.h"
#include "account/ayrinti_siparisu.h"
#include "account/ayrinti_tahsilatu.h"
#include "account/cariekstre.h"
#include "account/oncekisiparisler.h"
#include "account/tumsiparislerU.h"
#include "app/unit1.h"
#include "basket/bakiyedegistiru.h"
#include "basket/bakiyesiparisleru.h"
#include "basket/basketpage.h"
#include "catalogue/acilisreklamu.h"
#include "catalogue/publishedlists.h"
#include "catalogue/searchbar.h"
#include "catalogue/stocklist.h"
#include "core/gateway/proxim.h"
#include "customers/seccari.h"
#include "messaging/kullanicikayitu.h"
#include "messaging/mailformu.h"
#include "reports/raporformu.h"
#include "store/store.h"
#include "widgets/datagrid.h"
#include "widgets/tabcontrol.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

using vk::server::Sql;

namespace {

struct User {
    const char* name;
    const char* workstation;
};

void save(QWidget& w, const QString& dir, const QString& name) {
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    w.grab().save(path);
    std::printf("%s  %dx%d\n", qPrintable(path), w.width(), w.height());
}

void waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i)
        QTest::qWait(10);
}

// The tab "Önceki Siparişler", the first order's "Sipariş Ayrıntısı" and "Sipariş Hareketleri"
// of every order, the windows as large as they would be on a screen of the window's size.
void shootOrderHistory(TForm1& w, const QString& out, const QString& tag) {
    w.sPageControl1->setCurrentPage(w.sonceki);
    PreviousOrdersPage* page = w.previousOrdersPage();
    waitFor([&] { return !page->loading(); });
    save(w, out, tag + QStringLiteral("-onceki"));
    const QSize window(w.width() - 100, w.height() - 150);
    {
        vk::test::NextModal<Tayrinti_siparis> detail([&](Tayrinti_siparis* d) {
            d->resize(window);
            save(*d, out, tag + QStringLiteral("-siparisayrintisi"));
            d->close();
        });
        page->cxGridDBTableView2->setFocusedRow(0);
        page->S1->trigger();
    }
    {
        vk::test::NextModal<Ttumsiparisler> lines([&](Ttumsiparisler* t) {
            t->resize(window);
            save(*t, out, tag + QStringLiteral("-siparishareketleri"));
            t->close();
        });
        page->T1->trigger();
    }
    w.sPageControl1->setCurrentPage(w.sstoklistesi);
}

// The tab "Cari Ekstre", then the invoice of its first sale and the collection of the card
// payment (numbered cardBelge), each window as large as it is on a screen of the given size.
void statementShots(TForm1& w, const QString& dir, const QString& tag, const QSize& screen,
                    int cardBelge) {
    w.sPageControl1->setCurrentPage(w.sccariekstre);
    CariEkstrePage* page = w.statementPage();
    waitFor([&] { return !page->loading(); });
    save(w, dir, tag + QStringLiteral("-ekstre"));
    auto openLine = [&](const std::function<bool(int)>& wanted) {
        for (int r = 0; r < page->EKSTRE.recordCount(); ++r) {
            if (wanted(r)) {
                page->cxGridDBTableView4->setFocusedRow(r);
                page->H1Click();
                return;
            }
        }
    };
    vk::test::NextModal<Tayrinti_fatura> invoice([&](Tayrinti_fatura* f) {
        f->resize(screen.width() - 80, screen.height() - 150);
        save(*f, dir, tag + QStringLiteral("-fatura"));
        f->reject();
    });
    openLine(
        [&](int r) { return page->EKSTRE.value(r, u"TURADI").toString() == u"Satış Faturası"; });
    vk::test::NextModal<Tayrinti_tahsilat> collection([&](Tayrinti_tahsilat* t) {
        save(*t, dir, tag + QStringLiteral("-tahsilat"));
        t->reject();
    });
    openLine([&](int r) { return page->EKSTRE.value(r, u"IDNO").toInt() == cardBelge; });
    w.sPageControl1->setCurrentPage(w.sstoklistesi);
}

// "Cari Seçimi" as a representative sees it on a screen of the size: its counters, all dealers
// with the first one's details, a search, and the dealers of one board button.
void shootCustomerSelection(TForm1& w, const QString& out, const QString& tag, const QSize& size) {
    Tseccari selection(w.session(), &w);
    if (!selection.prepare())
        return;
    selection.show();
    selection.setGeometry(50, 50, size.width() - 100, size.height() - 100);
    save(selection, out, tag + QStringLiteral("-cari-bos"));
    selection.sBitBtn2->click();
    save(selection, out, tag + QStringLiteral("-cari-tum"));
    selection.NEdit1->setText(QStringLiteral("oto"));
    selection.NEdit1KeyDown();
    save(selection, out, tag + QStringLiteral("-cari-arama"));
    selection.alinditus->click();
    save(selection, out, tag + QStringLiteral("-cari-durum"));
}

// The tab "Bakiyeler" with its window, and the balance and price dialogs over its first line.
void shootBalances(TForm1& w, const QString& dir, const QString& tag) {
    w.sPageControl1->setCurrentPage(w.sTabbakiyeler);
    save(w, dir, tag + QStringLiteral("-bakiyeler"));
    auto* b = w.sTabbakiyeler->findChild<Tbakiyesiparisler*>();
    if (b && b->bakiyesepet.recordCount() > 0) {
        const int row = b->cxGrid2->focusedRow() < 0 ? 0 : b->cxGrid2->focusedRow();
        Tbakiyedegistir balance(b->balanceLineTexts(row), &w);
        balance.adet->setValue(2);
        balance.show();
        save(balance, dir, tag + QStringLiteral("-bakiyedegistir"));
        Tfiyatdegistir price(b->bakiyesepet.value(row, u"BIRIMFIYAT").toDouble(),
                             b->bakiyesepet.value(row, u"INDIRIMORANI1").toDouble(),
                             b->bakiyesepet.value(row, u"KDV").toDouble(), &w);
        price.NetFiyatHesapla();
        price.show();
        save(price, dir, tag + QStringLiteral("-fiyatdegistir"));
    }
    w.sPageControl1->setCurrentPage(w.sstoklistesi);
}

// "Raporlar" of the last 90 days: the orders grouped by seller, collapsed and expanded, and the
// articles.
void shootReports(TForm1& w, const QString& out, const QString& tag, const QSize& size) {
    Traporform reports(w.session(), &w);
    reports.setWindowState(Qt::WindowNoState);
    reports.resize(size);
    reports.tarih1->setDate(QDate::currentDate().addDays(-90));
    reports.show();
    (void)QTest::qWaitForWindowExposed(&reports);
    reports.Button1Click();
    save(reports, out, tag + QStringLiteral("-raporlar"));
    reports.siparisGrid->expandAll();
    save(reports, out, tag + QStringLiteral("-raporlar-acik"));
    reports.pages->setCurrentWidget(reports.tabstok);
    reports.Button1Click();
    save(reports, out, tag + QStringLiteral("-raporlar-stok"));
}

// The main window after a refresh, with the banners and the scrolling text, and the opening
// adverts it offers.
void shootPromotions(TForm1& w, const QString& out, const QString& tag) {
    vk::test::NextModal<Tacilisreklam> adverts([&](Tacilisreklam* a) {
        waitFor([&] { return !a->loading(); });
        save(*a, out, tag + QStringLiteral("-reklam"));
        a->reject();
    });
    const int done = w.refreshesDone();
    w.refresh();
    waitFor([&] { return w.refreshesDone() > done; });
    QTest::qWait(400); // the tickers move on a little
    save(w, out, tag + QStringLiteral("-banner"));
}

// The published lists: "Yeni Stoklar", "Kampanyalı Stoklar" (when the user has it) and
// "Duyurular", each once its load is over.
void shootPublishedLists(TForm1& w, const QString& out, const QString& tag) {
    const int campaignTab = w.sPageControl1->indexOf(w.skampanyali);
    w.sPageControl1->setCurrentPage(w.syeniler);
    waitFor([&] { return !w.newListPage()->loading(); });
    save(w, out, tag + QStringLiteral("-yeniler"));
    if (w.sPageControl1->isTabVisible(campaignTab)) {
        w.sPageControl1->setCurrentPage(w.skampanyali);
        waitFor([&] { return !w.campaignListPage()->loading(); });
        save(w, out, tag + QStringLiteral("-kampanyali"));
    }
    w.sPageControl1->setCurrentPage(w.sTabSheetduyuru);
    waitFor([&] { return !w.announcementsPage()->loading(); });
    save(w, out, tag + QStringLiteral("-duyurular"));
    w.sPageControl1->setCurrentPage(w.sstoklistesi);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vk_screenshots OUTPUT_DIR [WIDTHxHEIGHT ...]\n");
        return 2;
    }
    const QString out = args[1];
    QDir().mkpath(out);
    QList<QSize> sizes;
    for (const QString& s : args.mid(2))
        sizes.append(QSize(s.section(u'x', 0, 0).toInt(), s.section(u'x', 1, 1).toInt()));
    if (sizes.isEmpty())
        sizes = {QSize(1024, 768), QSize(1600, 1000)};

    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    vk::test::RecordingDialogs dialogs; // nothing may stop on a message box
    vk::test::LiveServer server(400);
    vk::test::FakePlatform platform;
    const User users[] = {{"BAYI", "SHOT-BAYI"},
                          {"BAYI4", "SHOT-BAYI4"},
                          {"TEMSILCI", "SHOT-TEMSILCI"},
                          {"YONETICI", "SHOT-YONETICI"}};
    // A dealer for the representatives to act for, as the customer selection would choose.
    Sql dealer(server.store(), QStringLiteral("SELECT c.carino, c.carikod, c.cariadi FROM cari c"
                                              " JOIN kullanici k ON k.carino = c.carino"
                                              " WHERE k.adi = 'BAYI'"));
    dealer.exec();
    dealer.next();
    const int carino = dealer.value(0).toInt();
    const QString carikod = dealer.value(1).toString();
    const QString cariadi = dealer.value(2).toString();
    const int cardBelge = [&] {
        Sql card(server.store(),
                 QStringLiteral("SELECT MAX(belge_idno) FROM sanalpos_odeme WHERE carino = ?"),
                 {carino});
        return card.exec().scalar().toInt();
    }();

    for (const User& u : users) {
        server.registerWorkstation(QString::fromLatin1(u.workstation), QString::fromLatin1(u.name));
        platform.serial = QString::fromLatin1(u.workstation);
        for (const QSize& size : sizes) {
            const QString tag = QStringLiteral("%1-%2x%3")
                                    .arg(QString::fromLatin1(u.name).toLower())
                                    .arg(size.width())
                                    .arg(size.height());
            TForm1 w;
            w.session().bagc().setHostName(QStringLiteral("127.0.0.1"));
            w.session().bagc().setPort(server.port());
            w.session().bagc().Open();
            {
                TServerMethods1Client proxy(&w.session().bagc());
                w.session().sbilgi().Kopyala(*proxy.BuyukGetir(QString::fromLatin1(u.workstation)));
            }
            w.session().bagc().Close();
            if (w.session().sbilgi().MusteriTipi() <= 2) {
                w.session().sbilgi().setCARINO(carino);
                w.session().sbilgi().setcarikod(carikod);
                w.session().sbilgi().setCariAdi(cariadi);
            }
            w.applyUserType(vk::UserType(w.session().sbilgi().MusteriTipi()));
            w.AnaBilgiAl();
            w.resize(size);
            w.show();
            (void)QTest::qWaitForWindowExposed(&w);
            std::printf("%s: smallest window %dx%d\n", qPrintable(tag), w.minimumSizeHint().width(),
                        w.minimumSizeHint().height());

            w.araedit->setText(QStringLiteral("FREN"));
            w.searchBar->SpeedButton2Click();
            waitFor([&] { return !w.stockListPage()->searching(); });
            save(w, out, tag + QStringLiteral("-stok"));

            w.sPageControl1->setCurrentPage(w.ssepet);
            save(w, out, tag + QStringLiteral("-sepet"));
            w.sPageControl1->setCurrentPage(w.sstoklistesi);

            if (size == sizes.first()) {
                Tmailform mail(w.session(), &w);
                mail.baslik->setText(QStringLiteral("Fatura hakkında"));
                mail.konu->setPlainText(
                    QStringLiteral("Merhaba,\nfaturamızı kontrol eder misiniz?"));
                mail.show();
                save(mail, out, tag + QStringLiteral("-mail"));
                Tkullanicikayit request(w.session(), &w);
                request.show();
                save(request, out, tag + QStringLiteral("-sifre"));
            }
            shootOrderHistory(w, out, tag);
            statementShots(w, out, tag, size, cardBelge);
            if (w.session().userType().choosesCustomer())
                shootCustomerSelection(w, out, tag, size);
            shootBalances(w, out, tag);
            if (QString::fromLatin1(u.name) == QStringLiteral("TEMSILCI"))
                shootReports(w, out, tag, size);
            shootPromotions(w, out, tag);
            shootPublishedLists(w, out, tag);
        }
    }
    return 0;
}
