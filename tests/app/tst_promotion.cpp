// The main window's promotional content: the tab counters of a counter row, the banners and the
// scrolling text as the loaders apply them, and the refresh against a live server.

#include "cannedserver.h"
#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"

#include "app/unit1.h"
#include "catalogue/acilisreklamu.h"
#include "catalogue/promotionrules.h"
#include "common/countcaption.h"
#include "seed/gifwriter.h"
#include "store/store.h"
#include "widgets/marquee.h"
#include "widgets/tabcontrol.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

using vk::server::Sql;

namespace {

QByteArray imageBytes(QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray gif(QSize size) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::darkRed);
    QImage second = frame;
    second.fill(Qt::darkBlue);
    return vk::server::writeAnimatedGif({frame, second}, 10);
}

vk::TableData counterRow(int sepet, int yeni, int kampanya, int duyuru, double bakiye) {
    vk::TableData t;
    t.columns = {{sepet}, {yeni}, {kampanya}, {duyuru}, {bakiye}};
    t.rowCount = 1;
    return t;
}

QString caption(TForm1& w, QWidget* page) {
    return w.sPageControl1->tabCaption(w.sPageControl1->indexOf(page));
}

} // namespace

class PromotionTest : public QObject {
    Q_OBJECT

    static void addAdverts(vk::test::LiveServer& server) {
        vk::server::Store& store = server.store();
        const QByteArray jpeg = imageBytes(QSize(600, 400), "JPEG");
        store.write([&] {
            Sql(store,
                QStringLiteral("INSERT INTO reklam(tur, baslik, arama, resim, sira) VALUES"
                               " (1, 'Birinci', '#YENİ#', ?, 1), (1, 'İkinci', ' ', ?, 2),"
                               " (1, 'Üçüncü', 'FREN', ?, 3)"),
                {jpeg, jpeg, jpeg})
                .exec();
        });
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The balance count comes as a decimal; the tab's badge holds whole numbers.
    void balloonCaptions_data() {
        QTest::addColumn<double>("bakiye");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("badge");
        QTest::newRow("whole") << 4.0 << "4=Bakiyeler" << 4;
        QTest::newRow("fraction counts up") << 2.5 << "3=Bakiyeler" << 3;
        QTest::newRow("small fraction") << 0.01 << "1=Bakiyeler" << 1;
        QTest::newRow("zero") << 0.0 << "0=Bakiyeler" << 0;
        QTest::newRow("negative") << -3.5 << "0=Bakiyeler" << 0;
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << "0=Bakiyeler" << 0;
        QTest::newRow("huge") << 1e12 << "2147483647=Bakiyeler" << std::numeric_limits<int>::max();
    }
    void balloonCaptions() {
        QFETCH(double, bakiye);
        QFETCH(QString, caption);
        QFETCH(int, badge);
        const std::optional<BalloonCaptions> c = ::balloonCaptions(counterRow(7, 12, 5, 9, bakiye));
        QVERIFY(c);
        QCOMPARE(c->sepet, QStringLiteral("7=Sepet"));
        QCOMPARE(c->yeniler, QStringLiteral("12=Yeni Stoklar"));
        QCOMPARE(c->kampanya, QStringLiteral("5=Kampanyalı"));
        QCOMPARE(c->bakiyeler, caption);
        QCOMPARE(parseCountCaption(c->bakiyeler).sayi, badge);

        vk::TableData empty;
        empty.columns.resize(5);
        QVERIFY(!::balloonCaptions(empty));
    }

    // What the loaders apply, with the bad inputs: a bottom banner of 10 bytes and data that is
    // no picture change nothing; size 0 collapses the top strip and resets the bottom area.
    void bannersApplied() {
        TForm1 w;
        w.show();
        const QByteArray header = imageBytes(QSize(300, 90), "PNG");
        w.BannerREsimAl(header);
        QVERIFY(w.GifResim1->movie());
        QCOMPARE(w.GifResim1->size(), QSize(293, 88)); // scaled to the header's height
        QMovie* shown = w.GifResim1->movie();
        w.BannerREsimAl(QByteArray("not a picture"));
        w.BannerREsimAl(QByteArray());
        QVERIFY(w.GifResim1->movie() == shown);

        w.BannerREsimAlUst(gif(QSize(1200, 60)));
        QCOMPARE(w.RxGIFAnimator2->height(), 60);
        w.resize(1024, 700); // narrower than the strip, short enough for the compact header
        QCOMPARE(w.RxGIFAnimator2->height(), 51);
        QCOMPARE(w.GifResim1->size(), QSize(200, 60));
        w.resize(1280, 800);
        QCOMPARE(w.RxGIFAnimator2->height(), 60);
        QCOMPARE(w.GifResim1->size(), QSize(293, 88));
        w.BannerREsimAlUst(QByteArray("GIF89a\x01\x00", 8));
        QCOMPARE(w.RxGIFAnimator2->height(), 60);
        w.BannerREsimAlUst(QByteArray());
        QCOMPARE(w.RxGIFAnimator2->height(), 0);

        w.BannerREsimAlAlt(imageBytes(QSize(600, 36), "BMP"));
        QCOMPARE(w.Panel5->height(), 76);
        QVERIFY(!w.RealTimeMarquee1->isHidden());
        QVERIFY(w.RealTimeMarquee1->isActive());
        w.BannerREsimAlAlt(QByteArray(10, 'B'));
        QCOMPARE(w.Panel5->height(), 76);
        w.BannerREsimAlAlt(QByteArray());
        QCOMPARE(w.Panel5->height(), 40);
        QVERIFY(w.RealTimeMarquee1->isHidden());
    }

    // A blank text leaves an empty running line; unclosed and unknown tags still give one item.
    void tickerText() {
        TForm1 w;
        w.KayanYaziYukle(QStringLiteral("<B>Kampanya <BLINK>başladı <FONT COLOR=\"red\">"));
        QCOMPARE(w.kayanyazi->itemCount(), 1);
        QVERIFY(w.kayanyazi->contentWidth() > 0);
        w.KayanYaziYukle(QStringLiteral("  \n "));
        QCOMPARE(w.kayanyazi->itemCount(), 0);
        QVERIFY(w.kayanyazi->isActive());
    }

    // Three adverts: the counter, paging at both ends with the buttons and the arrow keys (which
    // reach the window whatever has the focus), a click on a picture without a link.
    void advertsPaging() {
        vk::test::LiveServer server;
        addAdverts(server);
        vk::Session session;
        session.bagc().setHostName(QStringLiteral("127.0.0.1"));
        session.bagc().setPort(server.port());
        Tacilisreklam w(session, nullptr);
        w.show();
        QTRY_VERIFY(!w.loading());
        QCOMPARE(w.Label2->text(), QStringLiteral("1 / 3"));
        QCOMPARE(w.Label1->text(), QStringLiteral("Birinci"));
        QCOMPARE(w.arama, QStringLiteral("#YENİ#"));
        QVERIFY(w.cxImage1->pixmap().width() > 0);

        QTest::keyClick(w.kapat, Qt::Key_Left); // nothing before the first
        QVERIFY(!w.loading());
        QCOMPARE(w.Label2->text(), QStringLiteral("1 / 3"));
        QTest::keyClick(w.kapat, Qt::Key_Right);
        QCOMPARE(w.Label2->text(), QStringLiteral("2 / 3"));
        QTRY_VERIFY(!w.loading());
        QCOMPARE(w.Label1->text(), QStringLiteral("İkinci"));
        w.Button2Click();
        QTRY_VERIFY(!w.loading());
        QCOMPARE(w.Label2->text(), QStringLiteral("3 / 3"));
        w.Button2Click(); // nothing after the last
        QVERIFY(!w.loading());
        QCOMPARE(w.Label2->text(), QStringLiteral("3 / 3"));
        w.Button1Click();
        QTRY_VERIFY(!w.loading());
        QCOMPARE(w.Label2->text(), QStringLiteral("2 / 3"));
        QVERIFY(w.isVisible());

        QCOMPARE(w.arama, QStringLiteral(" ")); // blank after trimming
        QTest::mouseClick(w.cxImage1, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!w.isVisible());
    }

    // Any key but the arrows closes without action, a modifier alone too; a click on a picture
    // with a link closes with OK.
    void advertsClose_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("letter") << int(Qt::Key_A);
        QTest::newRow("Shift alone") << int(Qt::Key_Shift);
        QTest::newRow("click with a link") << 0;
    }
    void advertsClose() {
        QFETCH(int, key);
        vk::test::LiveServer server;
        addAdverts(server);
        vk::Session session;
        session.bagc().setHostName(QStringLiteral("127.0.0.1"));
        session.bagc().setPort(server.port());
        Tacilisreklam w(session, nullptr);
        w.show();
        QTRY_VERIFY(!w.loading());
        if (key == 0)
            QTest::mouseClick(w.cxImage1, Qt::LeftButton);
        else
            QTest::keyClick(w.Button2, Qt::Key(key));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(key == 0 ? QDialog::Accepted : QDialog::Rejected));
    }

    // After a load with adverts the window offers them; a click on one with "#YENİ#" switches to
    // the new-parts tab without searching.
    void mainWindowFollowsTheLink() {
        vk::test::LiveServer server;
        addAdverts(server);
        TForm1 w;
        w.session().bagc().setHostName(QStringLiteral("127.0.0.1"));
        w.session().bagc().setPort(server.port());
        w._acilisadet = 3;
        bool shown = false;
        vk::test::NextModal<Tacilisreklam> adverts([&](Tacilisreklam* a) {
            shown = true;
            QTRY_VERIFY(!a->loading());
            QTest::mouseClick(a->cxImage1, Qt::LeftButton);
        });
        w.AcilisReklamGoster();
        QVERIFY(shown);
        QCOMPARE(w.sPageControl1->currentPage(), w.syeniler);
        QCOMPARE(w.araedit->text(), QString());
    }

    // What another server may send: a header banner that comes short (the banner shown stays),
    // a top strip of size 0, a bottom banner of 10 bytes, a ticker with unclosed and unknown
    // tags, no adverts, a balance count with decimals; then an advert whose picture text is not
    // hexadecimal (the page is not shown, nothing breaks).
    void cannedServerInput() {
        vk::test::CannedServer canned;
        // A whole picture, announced one byte longer than it is.
        const QByteArray picture = imageBytes(QSize(100, 30), "PNG");
        QByteArray shortBanner = "{\"result\":[" + QByteArray::number(picture.size() + 1) + ",[";
        for (int i = 0; i < picture.size(); ++i)
            shortBanner += (i == 0 ? "" : ",") + QByteArray::number(quint8(picture[i]));
        shortBanner += "]]}";
        canned.reply(QStringLiteral("BannerResimVer"), shortBanner);
        canned.reply(QStringLiteral("BannerResimVer2"), "{\"result\":[0,[]]}");
        canned.reply(QStringLiteral("BannerResimVer3"),
                     "{\"result\":[10,[66,77,1,2,3,4,5,6,7,8]]}");
        canned.reply(
            QStringLiteral("KayanYaziGetir"),
            QStringLiteral("{\"result\":[\"<B>Açık <XYZ>etiket <FONT SIZE=+2>\"]}").toUtf8());
        canned.reply(QStringLiteral("AcilisReklamAdet"), "{\"result\":[0]}");
        const QByteArray intCol = ",6,0,0,0,4,0,0,false,false,0,false,false]";
        canned.reply(QStringLiteral("BalonGetir"),
                     "{\"result\":[{\"table\":[[\"SEPET\"" + intCol + ",[\"YENI\"" + intCol +
                         ",[\"KAMP\"" + intCol + ",[\"DUYURU\"" + intCol +
                         ",[\"BAKIYE\",7,4,0,0,8,0,0,false,false,0,false,false]],"
                         "\"SEPET\":[4],\"YENI\":[0],\"KAMP\":[1],\"DUYURU\":[9],"
                         "\"BAKIYE\":[2.5]}]}");
        canned.reply(QStringLiteral("AcilisREklamVer"),
                     "{\"result\":[{\"type\":\"mobilstokunit.TAcilisEkran\",\"id\":1,"
                     "\"fields\":{\"FSiraNo\":1,\"FResim\":\"FFD8ZZ\",\"FBaslik\":\"Bozuk\","
                     "\"FArama\":\"#YENİ#\"}}]}");

        TForm1 w;
        w.show();
        w.session().bagc().setHostName(QStringLiteral("127.0.0.1"));
        w.session().bagc().setPort(canned.port());
        vk::test::RecordingDialogs dialogs;
        const QByteArray header = imageBytes(QSize(300, 90), "PNG");
        w.BannerREsimAl(header);
        QMovie* shown = w.GifResim1->movie();
        w.BannerREsimAlUst(gif(QSize(800, 50)));
        w.BannerREsimAlAlt(imageBytes(QSize(600, 36), "BMP"));

        w.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(w.refreshesDone(), 1, 20000);
        QCOMPARE(dialogs.requests.size(), 0);
        QVERIFY(w.GifResim1->movie() == shown);
        QCOMPARE(w.GifResim1->size(), QSize(293, 88));
        QCOMPARE(w.RxGIFAnimator2->height(), 0);
        QCOMPARE(w.Panel5->height(), 76);
        QCOMPARE(w.kayanyazi->itemCount(), 1);
        QCOMPARE(w._acilisadet, 0);
        QCOMPARE(caption(w, w.sTabSheetduyuru), QStringLiteral("0=Duyurular"));
        QCOMPARE(caption(w, w.ssepet), QStringLiteral("4=Sepet"));
        QCOMPARE(caption(w, w.sTabbakiyeler), QStringLiteral("3=Bakiyeler"));

        canned.reply(QStringLiteral("AcilisReklamAdet"), "{\"result\":[1]}");
        Tacilisreklam adverts(w.session(), &w);
        adverts.show();
        QTRY_VERIFY(!adverts.loading());
        QVERIFY(adverts.Button1->isEnabled());
        QCOMPARE(adverts.Label1->text(), QString());
        QCOMPARE(adverts.arama, QString());
        QVERIFY(adverts.cxImage1->pixmap().isNull());
    }

    // Against a live server: one refresh fills the ticker, the banners and the counters; two
    // refreshes asked for at once run one after the other, the second seeing what changed.
    void refreshFillsTheWindow() {
        vk::test::LiveServer server;
        server.registerWorkstation(QStringLiteral("WS-BAYI"), QStringLiteral("BAYI"));
        vk::server::Store& store = server.store();
        store.write([&] {
            Sql(store, QStringLiteral("INSERT INTO ayar(anahtar, deger) VALUES ('kayan_yazi',"
                                      " '<B>Kış kampanyası</B>')"))
                .exec();
            Sql(store,
                QStringLiteral("INSERT INTO banner(id, konum, bicim, resim, aktif) VALUES"
                               " (1, 1, 'gif', ?, 1), (2, 2, 'gif', ?, 1), (3, 3, 'bmp', ?, 1)"),
                {gif(QSize(300, 90)), gif(QSize(1200, 60)), imageBytes(QSize(600, 36), "BMP")})
                .exec();
            Sql(store, QStringLiteral("INSERT INTO stok(stokno, barkod, adi, yeni, kampanya)"
                                      " VALUES (1, 'A', 'A', 1, 0), (2, 'B', 'B', 1, 2)"))
                .exec();
            Sql(store, QStringLiteral("INSERT INTO sepet(carino, stokno, miktar, kdv, birimfiyat,"
                                      " zaman) VALUES (120, 1, 1, 20, 10, '')"))
                .exec();
        });

        TForm1 w;
        TSonucBilgisi& r = w.session().sbilgi();
        r.setBILGISAYARID(QStringLiteral("WS-BAYI"));
        r.setCARINO(120);
        r.setMusteriTipi(3);
        w.session().bagc().setHostName(QStringLiteral("127.0.0.1"));
        w.session().bagc().setPort(server.port());
        vk::test::RecordingDialogs dialogs;

        w.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(w.refreshesDone(), 1, 20000);
        QCOMPARE(dialogs.requests.size(), 0);
        QCOMPARE(w.kayanyazi->itemCount(), 1);
        QVERIFY(w.GifResim1->movie());
        QCOMPARE(w.RxGIFAnimator2->height(), 60);
        QCOMPARE(w.Panel5->height(), 76);
        QCOMPARE(caption(w, w.ssepet), QStringLiteral("1=Sepet"));
        QCOMPARE(caption(w, w.syeniler), QStringLiteral("2=Yeni Stoklar"));
        QCOMPARE(caption(w, w.skampanyali), QStringLiteral("1=Kampanyalı"));
        QCOMPARE(caption(w, w.sTabbakiyeler), QStringLiteral("0=Bakiyeler"));
        QCOMPARE(caption(w, w.sTabSheetduyuru), QStringLiteral("0=Duyurular"));
        QCOMPARE(w._acilisadet, 0);

        // The distributor takes the ticker and the top strip away.
        store.write([&] {
            Sql(store, QStringLiteral("DELETE FROM ayar WHERE anahtar = 'kayan_yazi'")).exec();
            Sql(store, QStringLiteral("DELETE FROM banner WHERE konum = 2")).exec();
        });
        w.refresh();
        w.refresh();
        QVERIFY(w.startupLoadRunning());
        QTRY_COMPARE_WITH_TIMEOUT(w.refreshesDone(), 3, 20000);
        QVERIFY(!w.startupLoadRunning());
        QCOMPARE(w.kayanyazi->itemCount(), 0);
        QCOMPARE(w.RxGIFAnimator2->height(), 0);
        QCOMPARE(w.Panel5->height(), 76);
    }

    // Two running windows each refresh once per message the server broadcasts.
    void broadcastRefreshesEveryWindow() {
        vk::test::LiveServer server([](vk::server::ServerOptions& o) {
            o.tunnelPollWait = std::chrono::milliseconds(1500);
        });
        server.registerWorkstation(QStringLiteral("WS-BAYI"), QStringLiteral("BAYI"));
        vk::test::RecordingDialogs dialogs;
        std::array<std::unique_ptr<TForm1>, 2> windows;
        for (auto& w : windows) {
            w = std::make_unique<TForm1>();
            TSonucBilgisi& r = w->session().sbilgi();
            r.setBILGISAYARID(QStringLiteral("WS-BAYI"));
            r.setCARINO(120);
            r.setMusteriTipi(3);
            w->session().bagc().setHostName(QStringLiteral("127.0.0.1"));
            w->session().bagc().setPort(server.port());
            w->startCallbackChannel();
        }
        QTRY_COMPARE(server.server().tunnels().waiting(), size_t(2));

        for (int message = 1; message <= 2; ++message) {
            server.server().tunnels().broadcast(QStringLiteral("Pelmaris"), message);
            for (auto& w : windows)
                QTRY_COMPARE_WITH_TIMEOUT(w->refreshesDone(), message, 20000);
            QTRY_COMPARE(server.server().tunnels().waiting(), size_t(2));
        }
        // Past the polls' hold (they register again) no further refresh comes.
        QTest::qWait(2000);
        for (auto& w : windows)
            QCOMPARE(w->refreshesDone(), 2);
        QCOMPARE(dialogs.requests.size(), 0);
    }
};

QTEST_MAIN(PromotionTest)
#include "tst_promotion.moc"
