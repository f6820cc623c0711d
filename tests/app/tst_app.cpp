// The program's shell: count captions, the rules of the user types and what the main window
// does with them, the start-up load, closing, and the whole creation against a live server.

#include "cannedserver.h"
#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"

#include "app/unit1.h"
#include "basket/basketpage.h"
#include "common/countcaption.h"
#include "common/deployment.h"
#include "core/gateway/connect.h"
#include "core/usertype.h"
#include "login/girisformu.h"
#include "widgets/busyindicator.h"
#include "widgets/radiogroup.h"
#include "widgets/tabcontrol.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

class AppTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // The Turkish default locale makes any locale-dependent text formatting behave as it does
        // for the program's Turkish users. Standard paths are in test mode so they resolve to test
        // locations.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    // A caption has the form "count=title" and is cut at the first '='. A count that is missing,
    // empty or not a whole number reads as 0. The title is cut to 100 characters, so "1=" followed
    // by 120 x's gives 1 and 100 x's.
    void countCaptions_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("sayi");
        QTest::addColumn<QString>("baslik");
        QTest::newRow("count") << "7=Sepet" << 7 << "Sepet";
        QTest::newRow("zero") << "0=Sepet" << 0 << "Sepet";
        QTest::newRow("no count") << "Sepet" << 0 << "Sepet";
        QTest::newRow("not a whole number") << "12.5=Bakiyeler" << 0 << "Bakiyeler";
        QTest::newRow("empty count") << "=Duyurular" << 0 << "Duyurular";
        QTest::newRow("cut at the first =") << "3=a=b" << 3 << "a=b";
        QTest::newRow("long title")
            << QStringLiteral("1=") + QString(120, u'x') << 1 << QString(100, u'x');
    }

    void countCaptions() {
        QFETCH(QString, caption);
        QFETCH(int, sayi);
        QFETCH(QString, baslik);
        const TSonuc r = parseCountCaption(caption);
        QCOMPARE(r.sayi, sayi);
        QCOMPARE(r.baslik, baslik);
        // This is the reverse of parsing: 25 and "Stok Listesi" join into "25=Stok Listesi".
        QCOMPARE(countCaption(25, QStringLiteral("Stok Listesi")),
                 QStringLiteral("25=Stok Listesi"));
    }

    // Types 1 to 4 each get one row. Type 3 sees campaigns but not the basket state. Type 4 sees
    // the basket state but no campaigns. Only type 2 reprices balances.
    void userTypes_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("choosesCustomer");
        QTest::addColumn<bool>("reports");
        QTest::addColumn<bool>("campaigns");
        QTest::addColumn<bool>("basketState");
        QTest::addColumn<bool>("reprices");
        QTest::newRow("representative") << 1 << true << true << true << true << false;
        QTest::newRow("senior representative") << 2 << true << true << true << true << true;
        QTest::newRow("dealer") << 3 << false << false << true << false << false;
        QTest::newRow("dealer without campaigns") << 4 << false << false << false << true << false;
    }

    // The rules, and what the main window shows for them.
    void userTypes() {
        QFETCH(int, type);
        QFETCH(bool, choosesCustomer);
        QFETCH(bool, reports);
        QFETCH(bool, campaigns);
        QFETCH(bool, basketState);
        QFETCH(bool, reprices);
        const vk::UserType t(type);
        QCOMPARE(t.choosesCustomer(), choosesCustomer);
        // Stock quantities follow the same rule as choosing a customer, so the choosesCustomer
        // column serves for both.
        QCOMPARE(t.seesStockQuantities(), choosesCustomer);
        QCOMPARE(t.seesReports(), reports);
        QCOMPARE(t.seesCampaigns(), campaigns);
        QCOMPARE(t.seesBasketState(), basketState);
        QCOMPARE(t.repricesBalances(), reprices);

        TForm1 w;
        // Qt reports a child as invisible while its window is hidden, so the window is shown
        // before the visibility checks mean anything.
        w.show();
        w.applyUserType(t);
        QCOMPARE(w.musteritus->isVisible(), choosesCustomer);
        QCOMPARE(w.R1->isVisible(), reports);
        // The campaign page is hidden through its tab, so the tab's visibility is checked rather
        // than the page widget's.
        QCOMPARE(w.sPageControl1->isTabVisible(w.sPageControl1->indexOf(w.skampanyali)), campaigns);
    }

    // These are the defaults before any banner is loaded. There are nine tabs in a fixed order,
    // the stock list is current, the top strip has height 0 and the bottom panel is 40 pixels
    // high.
    void frame() {
        TForm1 w;
        QCOMPARE(w.sPageControl1->count(), 9);
        const QStringList captions = {
            QStringLiteral("Stok Listesi"),      QStringLiteral("Sepet"),
            QStringLiteral("Önceki Siparişler"), QStringLiteral("Cari Ekstre"),
            QStringLiteral("Yeni Stoklar"),      QStringLiteral("Kampanyalı Stoklar"),
            QStringLiteral("Duyurular"),         QStringLiteral("Bakiyeler"),
            QStringLiteral("Sanal Pos")};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(w.sPageControl1->tabCaption(i), captions[i]);
        QCOMPARE(w.sPageControl1->currentPage(), w.sstoklistesi);
        QCOMPARE(w.RxGIFAnimator2->height(), 0);
        QCOMPARE(w.Panel5->height(), 40);
        QVERIFY(!w.gifstokara->isVisible());
    }

    void headerLabels() {
        TForm1 w;
        w.session().sbilgi().setADI(QStringLiteral("BAYI"));
        w.session().sbilgi().setCariAdi(QStringLiteral("ÖZKAN OTO"));
        w.session().sbilgi().setSaticiAdi(QStringLiteral("Ahmet Kaya"));
        w.session().sbilgi().setSaticiTelefon(QStringLiteral("0 (212) 555 01 07"));
        w.session().sbilgi().setSaticiMail(QStringLiteral("ahmet@velkor.test"));
        // No server: the labels still come, and the connection message once, not per loader.
        vk::test::RecordingDialogs dialogs;
        // Retries get a wait that does nothing, so the failing loaders don't sleep. The previous
        // wait is kept and restored once the load ends.
        const auto wait = vk::setRetryWait([](int) {});
        w.session().bagc().setHostName(QStringLiteral("127.0.0.1"));
        // Port 1 on the loopback host is one where no server is expected, so every loader's
        // connection fails.
        w.session().bagc().setPort(1);
        w.startStartupLoad();
        // QTRY_VERIFY keeps the event loop running and polls until the asynchronous start-up load
        // has finished.
        QTRY_VERIFY(!w.startupLoadRunning());
        vk::setRetryWait(wait);
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests.first().message, vk::kConnectionFailedMessage);
        QCOMPARE(w.kullanicilbl->text(), QStringLiteral("BAYI"));
        QCOMPARE(w.cariadilbl->text(), QStringLiteral("ÖZKAN OTO"));
        // The seller label joins the name, " Telefonu: ", the phone, " email: " and the mail
        // address.
        QCOMPARE(w.saticilbl->text(),
                 QStringLiteral("Ahmet Kaya Telefonu: 0 (212) 555 01 07 email: ahmet@velkor.test"));
    }

    // The window fits a 1024x768 screen with long names, a long warning and a long cargo firm:
    // nothing in it asks for more than 1000 pixels of width, the basket's panel included.
    void fitsSmallScreens() {
        TForm1 w;
        // The string is 160 copies of a wide Turkish capital. It is used for every name that could
        // widen the window.
        const QString longText(160, u'Ş');
        w.session().sbilgi().setADI(longText);
        w.session().sbilgi().setCariAdi(longText);
        w.session().sbilgi().setSaticiAdi(longText);
        // This call copies the session's names into the header labels, as the text check on
        // kullanicilbl shows.
        w.AnaBilgiAl();
        BasketPage* b = w.basketPage();
        b->lbluyarbakiye->setText(QStringLiteral("Vadesi geçmiş 1.240.250,12 TL borcunuz "
                                                 "bulunmaktadır (en eski 1132 gün).") +
                                  longText);
        b->kargocombo->addItem(longText);
        b->uyarikargo->setText(longText);
        b->teslimbox->addItem(QStringLiteral("Depodan Teslim Alınacak"), 1);
        b->boxkargo->addItem(QStringLiteral("Gönderici Ödemeli"), 1);
        // The failure message carries the actual minimum width, so a regression shows by how much
        // it overflows.
        QVERIFY2(w.minimumSizeHint().width() <= 1000,
                 qPrintable(QString::number(w.minimumSizeHint().width())));
        w.resize(1024, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.width(), 1024);
        QVERIFY(w.kullanicilbl->width() < 1000); // cut, with the whole text in the tooltip
        QCOMPARE(w.kullanicilbl->text(), longText);
    }

    void closingAsksFirst() {
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingEnd end;
        TForm1 w;
        w.show();
        // A "No" answer must leave the window open and never reach the program's end.
        dialogs.answer = vk::DialogButton::No;
        w.close();
        QCOMPARE(dialogs.requests.size(), 1);
        const vk::DialogRequest& q = dialogs.requests.first();
        QCOMPARE(q.message, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
        QCOMPARE(q.kind, vk::DialogKind::Question);
        QCOMPARE(q.buttons, vk::DialogButton::Yes | vk::DialogButton::No);
        // The question offers Yes and No, with the focus on Yes.
        QCOMPARE(q.focus, vk::DialogButton::Yes);
        QVERIFY(w.isVisible());
        QCOMPARE(end.ends, 0);

        dialogs.answer = vk::DialogButton::Yes;
        w.G1->trigger(); // "Çıkış" asks the same way
        QCOMPARE(dialogs.requests.size(), 2);
        // With a "Yes" answer the program ends exactly once, through the recorded end rather than
        // a real exit.
        QCOMPARE(end.ends, 1);
    }

    void webSiteItem() {
        vk::test::RecordingOpener opener;
        vk::Deployment d = vk::Deployment::builtIn();
        d.webSiteUrl = QStringLiteral("http://www.velkorotomotiv.com.tr");
        vk::setDeployment(d);
        TForm1 w;
        w.show();
        w.araedit->setText(QStringLiteral("FREN"));
        // Only the recording opener sees the configured site address, so no browser is started.
        w.webSiteItem->trigger();
        QCOMPARE(opener.opened, QList<QUrl>{QUrl(d.webSiteUrl)});
        // The search field keeps its whole text, and that text is selected afterwards.
        QCOMPARE(w.araedit->selectedText(), QStringLiteral("FREN"));
    }

    // When the public address is lost between the two steps of the login, the program says so
    // before it ends instead of vanishing after a correct login.
    void lostPublicAddressIsReported() {
        vk::test::LiveServer server;
        vk::test::CannedServer echo;
        // The echo address answers first with an address and then with an empty body. The login's
        // second lookup therefore finds no public address.
        echo.get(QStringLiteral("/ip"), QList<QByteArray>{"203.0.113.9", ""});
        vk::test::FakePlatform platform;
        platform.serial = QStringLiteral("TEST-WS-IP");
        // The fake platform's serial matches the registered workstation, so the first login step
        // accepts this machine.
        server.registerWorkstation(QStringLiteral("TEST-WS-IP"), QStringLiteral("BAYI"));
        vk::Deployment d = server.deployment();
        d.ipEchoUrl = QStringLiteral("http://127.0.0.1:%1/ip").arg(echo.port());
        vk::setDeployment(d);
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingEnd end;
        // The helper acts on the next login window shown modally. It fills in the name and
        // password and presses the button, so no user is needed.
        vk::test::NextModal<Tgirisform> login([](Tgirisform* w) {
            w->adi->setText(QStringLiteral("BAYI"));
            w->sifre->setText(QStringLiteral("1234"));
            w->Button1Click();
        });
        TForm1 w;
        // Creation reports failure after the correct login, and the checks below show it ended the
        // program after one error dialog.
        QVERIFY(!w.FormCreate());
        QVERIFY(login.acted());
        // The global deployment is reset at once, so later tests don't inherit this test's
        // addresses.
        vk::setDeployment({});
        QCOMPARE(end.ends, 1);
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests.first().kind, vk::DialogKind::Error);
        QVERIFY(dialogs.requests.first().message.contains(QStringLiteral("IP")));
    }

    // The whole creation: the login window, the adjustments for the user, the start-up load.
    void formCreateLogsIn() {
        vk::test::LiveServer server;
        vk::test::FakePlatform platform;
        // The serial must match the workstation the live server registers for BAYI4, or the login
        // would be refused.
        platform.serial = QStringLiteral("TEST-WS-4");
        server.registerWorkstation(QStringLiteral("TEST-WS-4"), QStringLiteral("BAYI4"));
        vk::setDeployment(server.deployment());
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingEnd end;

        vk::test::NextModal<Tgirisform> login([](Tgirisform* w) {
            w->adi->setText(QStringLiteral("BAYI4"));
            w->sifre->setText(QStringLiteral("1234"));
            w->Button1Click();
        });

        TForm1 w;
        QVERIFY(w.FormCreate());
        QVERIFY(login.acted());
        QCOMPARE(end.ends, 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("Velkor Otomotiv Parts B2B Programı"));
        // Type 4 is the dealer without campaigns. That is why the campaign tab and the customer
        // chooser are hidden below.
        QCOMPARE(w.session().sbilgi().MusteriTipi(), 4);
        // The connection port comes from the deployment the server supplied, not from a manual
        // setting.
        QCOMPARE(w.session().bagc().port(), server.port());
        w.show();
        QVERIFY(!w.sPageControl1->isTabVisible(w.sPageControl1->indexOf(w.skampanyali)));
        QVERIFY(!w.musteritus->isVisible());
        // The start-up load starts during creation, and the customer and seller labels are only
        // checked after it has finished.
        QTRY_VERIFY(!w.startupLoadRunning());
        QCOMPARE(w.cariadilbl->text(), QStringLiteral("YILDIZ OTOMOTİV"));
        QVERIFY(w.saticilbl->text().startsWith(QStringLiteral("Ahmet Kaya Telefonu: ")));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(AppTest)
#include "tst_app.moc"
