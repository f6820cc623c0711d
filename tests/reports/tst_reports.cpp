// "Raporlar" against a live application server: orders just sent show grouped by seller, every
// seller collapsed with his total and count; a type-1 representative sees only his own sellers'
// group; the articles with their sums; an unreachable server leaves the rows and says nothing.

#include "liveserver.h"
#include "testdoubles.h"

#include "admin.h"
#include "store/store.h"

#include "core/gateway/mobilstokunit.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "reports/raporformu.h"
#include "widgets/datagrid.h"

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using vk::server::Sql;

namespace {

// The view's rows: "[group]" for a group row, "=count/total" for a group footer, else the order
// number.
QStringList viewRows(const vk::DataGrid& grid) {
    QStringList rows;
    const QAbstractItemModel* m = grid.view()->model();
    const int count = grid.columnIndex(QStringLiteral("TARIH"));
    const int total = grid.columnIndex(QStringLiteral("TUTAR"));
    const int idno = grid.columnIndex(QStringLiteral("IDNO"));
    for (int r = 0; r < m->rowCount(); ++r) {
        switch (vk::GridRowKind(m->index(r, 0).data(vk::GridRowKindRole).toInt())) {
        case vk::GridRowKind::GroupHeader:
            rows.append(u'[' + m->index(r, 0).data().toString() + u']');
            break;
        case vk::GridRowKind::GroupFooter:
            rows.append(u'=' + m->index(r, count).data().toString() + u'/' +
                        m->index(r, total).data().toString());
            break;
        case vk::GridRowKind::Data:
            rows.append(m->index(r, idno).data().toString());
            break;
        }
    }
    return rows;
}

} // namespace

class ReportsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> server;
    vk::server::Store& store() { return server->store(); }

    // A session of a user on the live server, as the login leaves it.
    std::unique_ptr<vk::Session> session(const QString& workstation) {
        auto s = std::make_unique<vk::Session>();
        s->bagc().setHostName(QStringLiteral("127.0.0.1"));
        s->bagc().setPort(server->port());
        s->call([&](TServerMethods1Client& proxy) {
            s->sbilgi().Kopyala(*proxy.BuyukGetir(workstation));
        });
        return s;
    }

    // A representative puts an article in a dealer's basket and sends the order; its total.
    double sendOrder(vk::Session& s, int carino, double quantity) {
        store().write([&] {
            Sql(store(),
                QStringLiteral("INSERT INTO sepet(carino, stokno, barkod, stokadi, miktar, kdv,"
                               " birimfiyat, ilkfiyat, sec, zaman)"
                               " SELECT ?, stokno, barkod, adi, ?, kdv, listefiyat, listefiyat, 1,"
                               " '2026-01-02 10:00:00' FROM stok WHERE stokno = 1"),
                {carino, quantity})
                .exec();
        });
        bool sent = false;
        s.sbilgi().setCARINO(carino);
        s.call([&](TServerMethods1Client& proxy) {
            sent = proxy.SiparisKaydet(s.recordCopy(), carino, 1, 2, QString(), s.sbilgi().Sirano(),
                                       3);
        });
        if (!sent)
            qFatal("the order was not sent");
        return quantity * 100 * 1.2; // list price 100, no discount, 20 % VAT
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        server = std::make_unique<vk::test::LiveServer>();
        store().write([&] {
            Sql(store(),
                QStringLiteral("INSERT INTO satici(satici_no, adi) VALUES (8, 'Zeynep Ak')"))
                .exec();
            Sql(store(), QStringLiteral("INSERT INTO cari(carino, carikod, cariadi, satici_no)"
                                        " VALUES (130, '120.02.001', 'DEMİR OTO', 8)"))
                .exec();
            Sql(store(), QStringLiteral("INSERT INTO stok(stokno, barkod, adi, finishkod, kdv,"
                                        " listefiyat) VALUES (1, 'VLK-1', 'FREN BALATASI',"
                                        " 'FB-1', 20, 100)"))
                .exec();
        });
        vk::server::addUser(
            store(), vk::server::NewUser{
                         QStringLiteral("YONETICI"), QStringLiteral("1234"), 2, 0, 0, true, {}});
        server->registerWorkstation(QStringLiteral("WS-TEMSILCI"), QStringLiteral("TEMSILCI"));
        server->registerWorkstation(QStringLiteral("WS-YONETICI"), QStringLiteral("YONETICI"));
    }

    void cleanupTestCase() { server.reset(); }

    void ordersJustSentGroupedBySeller() {
        auto temsilci = session(QStringLiteral("WS-TEMSILCI"));
        auto yonetici = session(QStringLiteral("WS-YONETICI"));
        const double first = sendOrder(*temsilci, 120, 2);
        const double second = sendOrder(*yonetici, 121, 1);
        const double third = sendOrder(*yonetici, 130, 5);

        Traporform reports(*yonetici);
        QCOMPARE(reports.tarih1->date(), QDate::currentDate());
        QCOMPARE(reports.tarih2->date(), QDate::currentDate());
        QCOMPARE(reports.pages->currentWidget(), reports.tabsiparis);
        QTest::mouseClick(reports.Button1, Qt::LeftButton);
        QCOMPARE(reports.siparis.recordCount(), 3);
        const QLocale tr(QLocale::Turkish, QLocale::Turkey);
        const auto amount = [&](double v) { return tr.toString(v, 'f', 2); };
        QCOMPARE(viewRows(*reports.siparisGrid),
                 (QStringList{QStringLiteral("[SATICIADI: Ahmet Kaya]"),
                              QStringLiteral("=2/") + amount(first + second),
                              QStringLiteral("[SATICIADI: Zeynep Ak]"),
                              QStringLiteral("=1/") + amount(third)}));
        QVERIFY(!reports.siparisGrid->isColumnVisible(QStringLiteral("SATICIADI")));
        QCOMPARE(reports.siparisGrid->footerText(QStringLiteral("TARIH")), QStringLiteral("3"));
        QCOMPARE(reports.siparisGrid->footerText(QStringLiteral("TUTAR")),
                 amount(first + second + third));
        reports.siparisGrid->expandAll();
        QCOMPARE(viewRows(*reports.siparisGrid).size(), 7);

        // A type-1 representative sees his own dealers' orders only; the days in reverse order
        // are the same span.
        Traporform own(*temsilci);
        own.tarih1->setDate(QDate::currentDate().addDays(1));
        own.tarih2->setDate(QDate::currentDate().addDays(-1));
        QTest::mouseClick(own.Button1, Qt::LeftButton);
        QCOMPARE(viewRows(*own.siparisGrid),
                 (QStringList{QStringLiteral("[SATICIADI: Ahmet Kaya]"),
                              QStringLiteral("=2/") + amount(first + second)}));

        // The articles: one line per article with its sums, the first row focused.
        own.pages->setCurrentWidget(own.tabstok);
        QTest::mouseClick(own.Button1, Qt::LeftButton);
        QCOMPARE(own.stok.recordCount(), 1);
        QCOMPARE(own.stok.currentRow(), 0);
        QCOMPARE(own.stokGrid->footerText(QStringLiteral("MIKTAR")), amount(3));
        QCOMPARE(own.stokGrid->footerText(QStringLiteral("TUTAR")), amount(first + second));
        QCOMPARE(own.siparis.recordCount(), 2); // the other tab keeps its rows
    }

    // With the server unreachable "Göster" says nothing and the rows stay.
    void unreachableServerKeepsRows() {
        auto s = session(QStringLiteral("WS-YONETICI"));
        Traporform reports(*s);
        QTest::mouseClick(reports.Button1, Qt::LeftButton);
        const int rows = reports.siparis.recordCount();
        QVERIFY(rows > 0);
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingWait wait;
        server.reset(); // the port closes
        QTest::mouseClick(reports.Button1, Qt::LeftButton);
        QCOMPARE(reports.siparis.recordCount(), rows);
        QCOMPARE(dialogs.messages(), QStringList());
        server = std::make_unique<vk::test::LiveServer>();
    }
};

QTEST_MAIN(ReportsTest)
#include "tst_reports.moc"
