// Renders the main window as each demo user sees it, at the screen sizes dealers have, into PNG
// files: the stock list after a search, the basket, and the window's smallest size. A tool for
// looking at the program (not a test):
//   build/ci/tests/vk_screenshots OUTPUT_DIR [WIDTHxHEIGHT ...]
// Without sizes it renders 1024x768 and 1600x1000.

#include "liveserver.h"
#include "testdoubles.h"

#include "app/unit1.h"
#include "basket/basketpage.h"
#include "catalogue/searchbar.h"
#include "catalogue/stocklist.h"
#include "core/gateway/proxim.h"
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

} // namespace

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
            if (QString::fromLatin1(u.name) == QStringLiteral("TEMSILCI"))
                shootReports(w, out, tag, size);
        }
    }
    return 0;
}
