// The lists the distributor publishes in the main window: "Yeni Stoklar", "Kampanyalı Stoklar"
// and "Duyurular" against a live application server with the demo data (their loads and count
// captions, the user types, a campaign row into the basket at the campaign's price, following
// the announcements' links), an announcement picture that is not hexadecimal, the links' rules
// and the column layout's screen rule.

#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"

#include "app/unit1.h"
#include "cannedserver.h"
#include "catalogue/linktarget.h"
#include "catalogue/publishedlists.h"
#include "catalogue/searchbar.h"
#include "catalogue/stocklist.h"
#include "catalogue/stokayarintiU.h"
#include "core/basket.h"
#include "core/gateway/connect.h"
#include "core/gateway/proxim.h"
#include "core/useraction.h"
#include "store/store.h"
#include "widgets/datagrid.h"
#include "widgets/tabcontrol.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

using vk::server::Sql;

Q_DECLARE_METATYPE(LinkTarget)

namespace {

// The announcements as the server sends them: the first with the picture text given and a
// title, the second without a picture.
QByteArray announcementsReply(const QByteArray& firstPicture) {
    auto screen = [](int id, int sira, const QString& resim, const QString& baslik,
                     const QString& arama) {
        return QJsonObject{
            {QStringLiteral("type"), QStringLiteral("mobilstokunit.TAcilisEkran")},
            {QStringLiteral("id"), id},
            {QStringLiteral("fields"), QJsonObject{{QStringLiteral("FSiraNo"), sira},
                                                   {QStringLiteral("FResim"), resim},
                                                   {QStringLiteral("FBaslik"), baslik},
                                                   {QStringLiteral("FArama"), arama}}}};
    };
    const QJsonObject list{
        {QStringLiteral("type"), QStringLiteral("mobilstokunit.TAcilisEkranlariki")},
        {QStringLiteral("id"), 1},
        {QStringLiteral("fields"),
         QJsonObject{{QStringLiteral("FEkranlar"),
                      QJsonArray{screen(2, 1, QString::fromLatin1(firstPicture),
                                        QStringLiteral("Kış"), QStringLiteral("#YENİ#")),
                                 screen(3, 2, QString(), QString(), QStringLiteral("FREN"))}}}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{list}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class NewListsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> server;
    std::unique_ptr<vk::test::FakePlatform> platform;

    std::unique_ptr<TForm1> mainWindow(const QString& workstation) {
        auto w = std::make_unique<TForm1>();
        w->session().bagc().setHostName(QStringLiteral("127.0.0.1"));
        w->session().bagc().setPort(server->port());
        w->session().bagc().Open();
        {
            TServerMethods1Client proxy(&w->session().bagc());
            w->session().sbilgi().Kopyala(*proxy.BuyukGetir(workstation));
        }
        w->session().bagc().Close();
        w->applyUserType(vk::UserType(w->session().sbilgi().MusteriTipi()));
        w->resize(1400, 900);
        w->show();
        return w;
    }

    // Shows the tab (after another, so that it is shown anew) and waits for its list.
    template <class Page> void showAndWait(TForm1& w, QWidget* tab, Page* page) {
        w.sPageControl1->setCurrentPage(w.sstoklistesi);
        w.sPageControl1->setCurrentPage(tab);
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 30000);
    }

    static QString caption(TForm1& w, QWidget* tab) {
        return w.sPageControl1->tabCaption(w.sPageControl1->indexOf(tab));
    }

    static void doubleClickRow(vk::DataGrid* grid, int tableRow) {
        grid->setFocusedRow(tableRow);
        QTableView* view = grid->view();
        int column = 0;
        while (view->isColumnHidden(column))
            ++column;
        const QModelIndex cell = view->model()->index(view->currentIndex().row(), column);
        const QPoint at = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        server = std::make_unique<vk::test::LiveServer>(300);
        platform = std::make_unique<vk::test::FakePlatform>();
        for (const char* user : {"BAYI", "BAYI4", "TEMSILCI"})
            server->registerWorkstation(QStringLiteral("WS-") + QLatin1String(user),
                                        QLatin1String(user));
        vk::setDeployment(server->deployment());
        // Every campaign of the demo data below what the dealers pay on their own terms, so
        // that they buy on it.
        server->store().write([&] {
            Sql(server->store(), QStringLiteral("UPDATE stok SET kampfiyat ="
                                                " ROUND(listefiyat * 0.3, 2) WHERE kampanya > 0"))
                .exec();
        });
    }

    void cleanupTestCase() {
        vk::setDeployment({});
        platform.reset();
        server.reset();
    }

    void links_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<LinkTarget>("target");
        QTest::newRow("campaign") << QStringLiteral("#KAMPANYA#") << LinkTarget::CampaignTab;
        QTest::newRow("new") << QStringLiteral("#YENİ#") << LinkTarget::NewTab;
        QTest::newRow("marker with spaces") << QStringLiteral(" #KAMPANYA# ") << LinkTarget::Search;
        QTest::newRow("dotless I") << QStringLiteral("#YENI#") << LinkTarget::Search;
        QTest::newRow("lower case") << QStringLiteral("#kampanya#") << LinkTarget::Search;
        QTest::newRow("two letters") << QStringLiteral("FR") << LinkTarget::Search;
        QTest::newRow("blank") << QStringLiteral("  \t") << LinkTarget::Nothing;
        QTest::newRow("empty") << QString() << LinkTarget::Nothing;
    }
    void links() {
        QFETCH(QString, link);
        QFETCH(LinkTarget, target);
        QCOMPARE(linkTarget(link), target);
    }

    // Weights above 1152 screen pixels: each shown column weight × whole part of
    // (width − 30) / the shown weights; best fit at 1152.
    void layoutRule() {
        vk::Session session;
        vk::Basket basket(session);
        PublishedStockPage page(PublishedStockPage::Kind::New, session, basket);
        page.resize(1000, 400);
        vk::DataGrid* g = page.grid;
        int weights = 0;
        for (int i = 0; i < g->columnCount(); ++i)
            if (g->isColumnVisible(g->column(i).field))
                weights += g->column(i).weight;
        const int unit = (g->width() - 30) / weights;
        page.layoutColumns(1153);
        QCOMPARE(g->columnWidth(QStringLiteral("ADI")), 3 * unit);
        QCOMPARE(g->columnWidth(QStringLiteral("BIRIM")), unit);
        page.layoutColumns(1152);
        QCOMPARE(g->columnWidth(QStringLiteral("BIRIM")), g->contentWidth(QStringLiteral("BIRIM")));
    }

    // The three tabs load with their captions; a representative sees the stock quantities.
    void tabsLoad() {
        auto w = mainWindow(QStringLiteral("WS-TEMSILCI"));
        PublishedStockPage* yeni = w->newListPage();
        showAndWait(*w, w->syeniler, yeni);
        QVERIFY(yeni->rows.recordCount() > 0);
        QCOMPARE(caption(*w, w->syeniler),
                 QString::number(yeni->rows.recordCount()) + QStringLiteral("=Yeni Stoklar"));
        QVERIFY(yeni->grid->isEnabled());
        QVERIFY(yeni->grid->isColumnVisible(QStringLiteral("KALAN")));

        PublishedStockPage* kamp = w->campaignListPage();
        showAndWait(*w, w->skampanyali, kamp);
        QVERIFY(kamp->rows.recordCount() > 0);
        QCOMPARE(caption(*w, w->skampanyali),
                 QString::number(kamp->rows.recordCount()) + QStringLiteral("=Kampanyalı"));
        QVERIFY(kamp->grid->isColumnOffered(QStringLiteral("ALINANSIPARIS")));

        AnnouncementsPage* duyuru = w->announcementsPage();
        showAndWait(*w, w->sTabSheetduyuru, duyuru);
        QVERIFY(duyuru->duyurular.recordCount() > 0);
        QVERIFY(!duyuru->picture(0).isNull());
        QVERIFY(duyuru->picture(0).width() <= AnnouncementsPage::kPictureWidth);
        QCOMPARE(caption(*w, w->sTabSheetduyuru), QStringLiteral("Duyurular"));
    }

    // Type 4: no campaign tab, and no campaign columns among the new parts'.
    void typeFourSeesNoCampaigns() {
        auto w = mainWindow(QStringLiteral("WS-BAYI4"));
        QVERIFY(!w->sPageControl1->isTabVisible(w->sPageControl1->indexOf(w->skampanyali)));
        vk::DataGrid* g = w->newListPage()->grid;
        for (const QString& f : {QStringLiteral("K"), QStringLiteral("KAMPFIYAT")}) {
            QVERIFY(!g->isColumnVisible(f));
            QVERIFY(!g->isColumnOffered(f));
        }
        QVERIFY(!g->isColumnVisible(QStringLiteral("KALAN")));
        showAndWait(*w, w->syeniler, w->newListPage());
        QVERIFY(w->newListPage()->rows.recordCount() > 0);
    }

    // A campaign row opens the detail dialog in the campaign's mode; confirmed, the basket gets
    // the part at the campaign's price. Opened again, it is the basket line.
    void campaignRowIntoBasket() {
        auto w = mainWindow(QStringLiteral("WS-BAYI"));
        PublishedStockPage* kamp = w->campaignListPage();
        showAndWait(*w, w->skampanyali, kamp);
        QVERIFY(kamp->rows.recordCount() > 0);
        const int stokno = kamp->rows.value(0, u"STOK_STOKNO").toInt();
        const double price = kamp->rows.value(0, u"FIYAT").toDouble();
        QVERIFY(price < kamp->rows.value(0, u"ESKIFIYAT").toDouble());
        {
            vk::test::NextModal<Tstokayarinti> detail([&](Tstokayarinti* d) {
                QCOMPARE(d->mode(), DetailMode::Campaign);
                QCOMPARE(d->amount(d->birimfiyat), price);
                d->adet->setText(QStringLiteral("2"));
                QTest::mouseClick(d->Button1, Qt::LeftButton);
            });
            doubleClickRow(kamp->grid, 0);
            QVERIFY(detail.acted());
        }
        vk::MemTable& sepet = w->basket().sepet();
        QTRY_VERIFY(sepet.active() && sepet.Locate(u"STOKNO", stokno));
        QCOMPARE(sepet.value(sepet.currentRow(), u"BIRIMFIYAT").toDouble(), price);
        QCOMPARE(sepet.value(sepet.currentRow(), u"MIKTAR").toDouble(), 2.0);
        vk::test::NextModal<Tstokayarinti> again([&](Tstokayarinti* d) {
            QCOMPARE(d->mode(), DetailMode::BasketLine);
            d->close();
        });
        doubleClickRow(kamp->grid, 0);
        QVERIFY(again.acted());
    }

    // An announcement's link: the markers show their tab (which loads), two letters go to the
    // search and get its warning, a marker with spaces is a search text as it is.
    void followingLinks() {
        server->store().write([&] {
            Sql q(server->store(), QStringLiteral("UPDATE reklam SET arama = ? WHERE sirano ="
                                                  " (SELECT sirano FROM reklam WHERE tur = 2 AND"
                                                  " aktif = 1 ORDER BY sira, sirano LIMIT 1"
                                                  " OFFSET ?)"));
            q.exec({QStringLiteral("#KAMPANYA#"), 0});
            q.exec({QStringLiteral("#YENİ#"), 1});
            q.exec({QStringLiteral("FR"), 2});
            q.exec({QStringLiteral(" #KAMPANYA# "), 3});
        });
        auto w = mainWindow(QStringLiteral("WS-BAYI"));
        AnnouncementsPage* duyuru = w->announcementsPage();
        showAndWait(*w, w->sTabSheetduyuru, duyuru);
        QVERIFY(duyuru->duyurular.recordCount() >= 4);

        doubleClickRow(duyuru->cxGridduyuruBandedDuyuru, 0);
        QCOMPARE(w->sPageControl1->currentPage(), w->skampanyali);
        QTRY_VERIFY_WITH_TIMEOUT(!w->campaignListPage()->loading(), 30000);
        QVERIFY(w->campaignListPage()->rows.recordCount() > 0);

        showAndWait(*w, w->sTabSheetduyuru, duyuru);
        doubleClickRow(duyuru->cxGridduyuruBandedDuyuru, 1);
        QCOMPARE(w->sPageControl1->currentPage(), w->syeniler);

        showAndWait(*w, w->sTabSheetduyuru, duyuru);
        vk::test::RecordingDialogs dialogs;
        doubleClickRow(duyuru->cxGridduyuruBandedDuyuru, 2);
        QCOMPARE(w->araedit->text(), QStringLiteral("FR"));
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Lütfen en az 3 harf giriniz !")});

        showAndWait(*w, w->sTabSheetduyuru, duyuru);
        doubleClickRow(duyuru->cxGridduyuruBandedDuyuru, 3);
        QCOMPARE(w->araedit->text(), QStringLiteral(" #KAMPANYA# "));
        QCOMPARE(w->sPageControl1->currentPage(), w->sstoklistesi);
        QTRY_VERIFY_WITH_TIMEOUT(!w->stockListPage()->searching(), 30000);
    }

    // A picture that is not hexadecimal fails the load with the connection message; the rows of
    // the previous load stay. An empty picture is an empty cell.
    void pictureNotHexadecimal() {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(800, 600, QImage::Format_RGB32).save(&buffer, "PNG");
        vk::test::CannedServer canned;
        canned.reply(QStringLiteral("AcilisEkranlarVer2"), announcementsReply(png.toHex()));
        vk::Session session;
        session.bagc().setHostName(QStringLiteral("127.0.0.1"));
        session.bagc().setPort(canned.port());
        vk::test::RecordingDialogs dialogs;
        AnnouncementsPage page(session);
        page.load();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(page.duyurular.recordCount(), 2);
        QCOMPARE(page.picture(0).size(), QSize(540, 405)); // made smaller to fit, not stretched
        QVERIFY(page.picture(1).isNull());

        canned.reply(QStringLiteral("AcilisEkranlarVer2"), announcementsReply("89504E4G"));
        page.load();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(dialogs.messages(), QStringList{vk::kConnectionFailedMessage});
        QCOMPARE(page.duyurular.recordCount(), 2);
        QVERIFY(page.cxGridduyuruBandedDuyuru->isEnabled());
    }
};

QTEST_MAIN(NewListsTest)
#include "tst_newlists.moc"
