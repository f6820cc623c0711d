// What the distributor publishes around the lists, called through the client's proxy: the
// scrolling text, the three banners, the opening adverts and the tab counters.

#include "liveserver.h"

#include "store/store.h"

#include "core/banner.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/mobilstokunit.h"
#include "core/gateway/proxim.h"

#include <QTest>

#include <memory>

using namespace vk::server;
using vk::test::serverErrorOf;

class PromotionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;
    vk::ServerConnection m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;

    Store& store() { return m_server->store(); }
    // Runs one statement inside a store write, binding the values in order to its '?'
    // placeholders; the tests use it to seed rows and to delete them again.
    void exec(const QString& sql, std::initializer_list<QVariant> values = {}) {
        store().write([&] { Sql(store(), sql, values).exec(); });
    }
    // Fills a fresh, owned TSonucBilgisi with Kopyala from the record that BuyukGetir answers for
    // the workstation; BalonGetir takes such a record, and a null one is refused.
    std::unique_ptr<TSonucBilgisi> login(const QString& workstation) {
        auto r = std::make_unique<TSonucBilgisi>();
        r->Kopyala(*m_proxy->BuyukGetir(workstation));
        return r;
    }
    // The banner of a place as the client reads it: the bytes when they came whole.
    std::optional<QByteArray> banner(int place) {
        // The proxy call fills in the size. Starting at -1 keeps an untouched value apart from 0,
        // which the server sends when a place has no banner.
        qint64 size = -1;
        // Any place other than 1 or 2 asks for the third banner.
        vk::ByteStream* stream = place == 1   ? m_proxy->BannerResimVer(size)
                                 : place == 2 ? m_proxy->BannerResimVer2(size)
                                              : m_proxy->BannerResimVer3(size);
        // With size 0 the stream is not read: the caller gets an empty array, which differs from
        // std::nullopt.
        if (size == 0)
            return QByteArray();
        return vk::readStreamBytes(stream, size);
    }

private slots:
    // Both workstations are registered before the connection opens, so the login records asked for
    // later name known users. The call timeout is 20000 ms.
    void initTestCase() {
        m_server = std::make_unique<vk::test::LiveServer>();
        m_server->registerWorkstation(QStringLiteral("WS-BAYI"), QStringLiteral("BAYI"));
        m_server->registerWorkstation(QStringLiteral("WS-BAYI4"), QStringLiteral("BAYI4"));
        m_connection.setHostName(QStringLiteral("127.0.0.1"));
        m_connection.setPort(m_server->port());
        m_connection.setCallTimeoutMs(20000);
        m_connection.Open();
        m_proxy = std::make_unique<TServerMethods1Client>(&m_connection);
    }
    // The proxy goes first because it was built on m_connection. The connection closes before the
    // server stops.
    void cleanupTestCase() {
        m_proxy.reset();
        m_connection.Close();
        m_server.reset();
    }

    // Nothing published: an empty text, no banners (size 0), no adverts.
    void nothingPublished() {
        QCOMPARE(m_proxy->KayanYaziGetir(), QString());
        for (int place = 1; place <= 3; ++place)
            QCOMPARE(banner(place), std::optional<QByteArray>(QByteArray()));
        QCOMPARE(m_proxy->AcilisReklamAdet(), 0);
        // Index 0 is reported as the 1st advert: the message counts from one.
        QCOMPARE(serverErrorOf([&] { m_proxy->AcilisREklamVer(0); }),
                 QStringLiteral("1. açılış reklamı yok"));
    }

    // Each place sends its newest active banner whole; an inactive one is not sent; one above
    // the limit is refused, so that the client keeps the banner it shows.
    void bannersByPlace() {
        // Place 1 holds two active rows, and the larger id (the 3000-byte png) is the one
        // expected. The only row at place 2 is inactive, so that place answers size 0.
        exec(QStringLiteral("INSERT INTO banner(id, konum, bicim, resim, aktif) VALUES"
                            " (1, 1, 'gif', ?, 1), (2, 1, 'png', ?, 1), (3, 2, 'gif', ?, 0),"
                            " (4, 3, 'bmp', ?, 1)"),
             {QByteArray("GIF89a-old"), QByteArray(3000, 'p'), QByteArray("GIF89a"),
              QByteArray(10, 'B')});
        QCOMPARE(banner(1), std::optional<QByteArray>(QByteArray(3000, 'p')));
        QCOMPARE(banner(2), std::optional<QByteArray>(QByteArray()));
        QCOMPARE(banner(3), std::optional<QByteArray>(QByteArray(10, 'B')));

        // zeroblob(kMaxBannerBytes + 1) makes banner 2 one byte over the limit. The call then
        // fails with a server error instead of falling back to the older banner 1.
        exec(QStringLiteral("UPDATE banner SET resim = zeroblob(?) WHERE id = 2"),
             {vk::kMaxBannerBytes + 1});
        QVERIFY(
            serverErrorOf([&] { banner(1); }).startsWith(QStringLiteral("Banner resmi çok büyük")));
        // Later tests expect an empty banner table.
        exec(QStringLiteral("DELETE FROM banner"));
    }

    // The adverts counted and sent in the distributor's order, pictures as hexadecimal text;
    // announcements and inactive adverts are neither counted nor sent.
    void advertsInOrder() {
        // The distributor's order is the sira column, so row 2 (sira 1) comes before row 1 (sira
        // 2). Row 3 is inactive and row 4 has tur 2, so the server gives out neither.
        exec(QStringLiteral("INSERT INTO reklam(sirano, tur, baslik, arama, resim, sira, aktif)"
                            " VALUES (1, 1, 'İkinci', '#YENİ#', ?, 2, 1),"
                            " (2, 1, 'Birinci', 'FREN BALATASI', ?, 1, 1),"
                            " (3, 1, 'Pasif', '', x'00', 0, 0), (4, 2, 'Duyuru', '', x'00', 0, 1)"),
             {QByteArray::fromHex("FFD8FFE0"), QByteArray::fromHex("89504e47")});
        QCOMPARE(m_proxy->AcilisReklamAdet(), 2);
        TAcilisEkran* first = m_proxy->AcilisREklamVer(0);
        QCOMPARE(first->Baslik(), QStringLiteral("Birinci"));
        QCOMPARE(first->Arama(), QStringLiteral("FREN BALATASI"));
        // The picture was bound from the lowercase hex "89504e47" and comes back upper case,
        // because the server encodes the stored bytes again.
        QCOMPARE(first->Resim(), QStringLiteral("89504E47"));
        // SiraNo carries the row's sirano (2), not its sira (1).
        QCOMPARE(first->SiraNo(), 2);
        TAcilisEkran* second = m_proxy->AcilisREklamVer(1);
        QCOMPARE(second->Baslik(), QStringLiteral("İkinci"));
        QCOMPARE(second->Arama(), QStringLiteral("#YENİ#"));
        QCOMPARE(second->Resim(), QStringLiteral("FFD8FFE0"));
        // The message shows the index plus one, so index 2 reads "3." and -1 reads "0.".
        QCOMPARE(serverErrorOf([&] { m_proxy->AcilisREklamVer(2); }),
                 QStringLiteral("3. açılış reklamı yok"));
        QCOMPARE(serverErrorOf([&] { m_proxy->AcilisREklamVer(-1); }),
                 QStringLiteral("0. açılış reklamı yok"));
        exec(QStringLiteral("DELETE FROM reklam"));
    }

    void tickerText() {
        // The ticker text is the 'kayan_yazi' setting, and its markup comes back as stored.
        exec(QStringLiteral("INSERT INTO ayar(anahtar, deger) VALUES ('kayan_yazi', ?)"),
             {QStringLiteral("<B>Kış kampanyası</B>")});
        QCOMPARE(m_proxy->KayanYaziGetir(), QStringLiteral("<B>Kış kampanyası</B>"));
        exec(QStringLiteral("DELETE FROM ayar WHERE anahtar = 'kayan_yazi'"));
    }

    // One row: the dealer's basket lines, new and campaign articles (none for a user who does
    // not see campaigns), active announcements, and the open balance lines as a Double.
    void balloonCounters() {
        // Articles 1 and 2 are active and new; 2 and 3 are active and on a campaign. Article 4 has
        // both flags but is inactive, which gives the expected counts of 2 and 2.
        exec(QStringLiteral("INSERT INTO stok(stokno, barkod, adi, yeni, kampanya, aktif) VALUES"
                            " (1, 'A', 'A', 1, 0, 1), (2, 'B', 'B', 1, 3, 1),"
                            " (3, 'C', 'C', 0, 2, 1), (4, 'D', 'D', 1, 1, 0)"));
        // Dealer 120 has two basket lines and 121 has one, matching the 2 for BAYI and the 1 for
        // BAYI4 below.
        exec(QStringLiteral("INSERT INTO sepet(carino, stokno, miktar, kdv, birimfiyat, zaman)"
                            " VALUES (120, 1, 1, 20, 10, ''), (120, 2, 1, 20, 10, ''),"
                            " (121, 1, 1, 20, 10, '')"));
        // Only a and b are active announcements (tur 2). c is inactive and d is an advert.
        exec(
            QStringLiteral("INSERT INTO reklam(tur, baslik, aktif) VALUES (2, 'a', 1), (2, 'b', 1),"
                           " (2, 'c', 0), (1, 'd', 1)"));
        exec(QStringLiteral(
            "INSERT INTO siparis(idno, carino, tarih) VALUES (1, 120, '2026-12-01')"));
        // Order 1's lines: 2 of 5 delivered, 3 of 3 delivered, and one cancelled. BAYI's fifth
        // column is expected to come to 2.0 from them.
        exec(QStringLiteral(
            "INSERT INTO siparis_satir(idno, stokno, miktar, teslimedilen, iptal,"
            " birimfiyat, kdv) VALUES (1, 1, 5, 2, 0, 10, 20), (1, 2, 3, 3, 0, 10, 20),"
            " (1, 3, 4, 0, 1, 10, 20)"));

        vk::MemTable t;
        vk::loadFromReader(t, *m_proxy->BalonGetir(login(QStringLiteral("WS-BAYI"))));
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.fieldCount(), 5);
        QCOMPARE(t.value(0, 0).toInt(), 2);
        QCOMPARE(t.value(0, 1).toInt(), 2);
        QCOMPARE(t.value(0, 2).toInt(), 2);
        QCOMPARE(t.value(0, 3).toInt(), 2);
        // The fifth column has to arrive as a Double, not as an integer.
        QCOMPARE(t.value(0, 4).typeId(), QMetaType::Double);
        QCOMPARE(t.value(0, 4).toDouble(), 2.0);

        // The same table is loaded again, now with BAYI4's row, and read from row 0.
        vk::loadFromReader(t, *m_proxy->BalonGetir(login(QStringLiteral("WS-BAYI4"))));
        QCOMPARE(t.value(0, 0).toInt(), 1);
        QCOMPARE(t.value(0, 2).toInt(), 0);
        QCOMPARE(t.value(0, 4).toDouble(), 0.0);

        QCOMPARE(serverErrorOf([&] { m_proxy->BalonGetir(nullptr); }),
                 QStringLiteral("Bu işlem için yetkiniz yok"));
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(PromotionsTest)
#include "tst_promotions.moc"
