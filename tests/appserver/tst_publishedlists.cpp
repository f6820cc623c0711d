// The lists the distributor publishes, from the application server through the client's proxy:
// the new and the campaign articles priced as the caller's dealer buys them, what each user type
// gets, and the announcements with their pictures as hexadecimal text.

#include "liveserver.h"

#include "store/store.h"

#include "core/discount.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/mobilstokunit.h"
#include "core/gateway/proxim.h"
#include "core/hexcoz.h"

#include <QTest>

#include <memory>

using namespace vk::server;
using vk::test::serverErrorOf;

namespace {

// A client of one workstation, with its own server session.
struct Client {
    vk::ServerConnection connection;
    std::unique_ptr<TServerMethods1Client> proxy;

    Client(int port, const QString& workstation) {
        connection.setHostName(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
        connection.Open();
        proxy = std::make_unique<TServerMethods1Client>(&connection);
        if (!workstation.isEmpty()) { // the session learns its workstation from a login record
            auto r = std::make_unique<TSonucBilgisi>();
            r->Kopyala(*proxy->BuyukGetir(workstation));
            proxy->SepetHepsiniSil(std::move(r));
        }
    }
    ~Client() {
        proxy.reset();
        connection.Close();
    }
    std::unique_ptr<vk::MemTable> yeniler(int carino) {
        auto t = std::make_unique<vk::MemTable>();
        vk::loadFromDataPacket(*t, proxy->YenilerVer2(carino));
        return t;
    }
    std::unique_ptr<vk::MemTable> kampanyali(int carino, int type) {
        auto t = std::make_unique<vk::MemTable>();
        vk::loadFromDataPacket(*t, proxy->KampanyaliVer2(carino, type));
        return t;
    }
};

// Texts separated by '|'.
QStringList texts(const char* joined) {
    return QString::fromUtf8(joined).split(u'|');
}

QStringList column(const std::unique_ptr<vk::MemTable>& t, const char* field) {
    QStringList values;
    for (int r = 0; r < t->recordCount(); ++r)
        values.append(t->value(r, QString::fromLatin1(field)).toString());
    return values;
}

} // namespace

class PublishedListsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;

    Store& store() { return m_server->store(); }
    void exec(const QString& sql) {
        store().write([&] { Sql(store(), sql).exec(); });
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<vk::test::LiveServer>();
        m_server->registerWorkstation(QStringLiteral("WS-BAYI"), QStringLiteral("BAYI"));
        m_server->registerWorkstation(QStringLiteral("WS-BAYI4"), QStringLiteral("BAYI4"));
        m_server->registerWorkstation(QStringLiteral("WS-TEMSILCI"), QStringLiteral("TEMSILCI"));
        // Dealer 120 buys in class 1: 20 % off article 3 and 10 % off the others.
        exec(QStringLiteral("UPDATE cari SET iskonto_sinifi = 1"));
        exec(QStringLiteral(
            "INSERT INTO stok(stokno, barkod, adi, kdv, listefiyat, kampfiyat, kampanya, yeni,"
            " durum, kalan, aktif) VALUES"
            " (1, 'VLK-B', 'FREN BALATASI', 20, 100, 0, 0, 1, 1, 5, 1),"
            " (2, 'VLK-A', 'YAĞ FİLTRESİ', 20, 100, 50, 1, 1, 1, 5, 1),"
            " (3, 'VLK-C', 'HAVA FİLTRESİ', 10, 200, 190, 2, 0, 1, 5, 1),"
            " (4, 'VLK-D', 'POLEN FİLTRESİ', 20, 80, 0, 0, 1, 1, 5, 0),"
            " (5, 'VLK-E', 'TRİGER SETİ', 20, 300, 0, 0, 0, 1, 5, 1)"));
        exec(QStringLiteral("INSERT INTO stok_iskonto(stokno, sinif, ind1) VALUES (3, 1, 20)"));
        exec(QStringLiteral("INSERT INTO iskonto_grup(anagrup, sinif, ind1) VALUES ('', 1, 10)"));
    }

    // Active new articles in barkod order, each priced on the dealer's class; the campaign's
    // price only for a user who sees campaigns.
    void newArticles() {
        Client bayi(m_server->port(), QStringLiteral("WS-BAYI"));
        const auto t = bayi.yeniler(120);
        QCOMPARE(column(t, "BARKOD"), texts("VLK-A|VLK-B"));
        QCOMPARE(column(t, "K"), texts("1|0"));
        QCOMPARE(column(t, "KAMPFIYAT"), texts("50|0"));
        const LineAmounts b = basketLineAmounts(1, 100, 20, 10, 0, 0, 0);
        QCOMPARE(t->value(1, u"NETFIYAT").toDouble(), b.netTutar);
        QCOMPARE(t->value(1, u"KDVDAHIL").toDouble(), b.kdvDahilTutar);
        QCOMPARE(t->value(1, u"INDIRIMYAZI").toString(), QStringLiteral("10"));

        Client bayi4(m_server->port(), QStringLiteral("WS-BAYI4"));
        const auto t4 = bayi4.yeniler(121);
        QCOMPARE(column(t4, "BARKOD"), texts("VLK-A|VLK-B"));
        QCOMPARE(column(t4, "K"), texts("0|0"));
        QCOMPARE(column(t4, "FIYAT"), texts("100|100"));
    }

    // The articles bought on a campaign today: not article 3, whose campaign price is above what
    // the dealer pays for it anyway. FIYAT is the campaign's price, ESKIFIYAT the list price.
    void campaignArticles() {
        Client bayi(m_server->port(), QStringLiteral("WS-BAYI"));
        const auto t = bayi.kampanyali(120, 3);
        QCOMPARE(column(t, "BARKOD"), texts("VLK-A"));
        QCOMPARE(t->value(0, u"FIYAT").toDouble(), 50.0);
        QCOMPARE(t->value(0, u"ESKIFIYAT").toDouble(), 100.0);
        QCOMPARE(t->value(0, u"NETFIYAT").toDouble(), 50.0);
        QCOMPARE(t->value(0, u"KDVDAHIL").toDouble(), 60.0);
        QVERIFY(t->fieldIndex(u"IND1") >= 0); // the detail dialog reads the rates by name

        // A representative acting for the dealer sees the same; type 4 sees no campaigns.
        Client temsilci(m_server->port(), QStringLiteral("WS-TEMSILCI"));
        QCOMPARE(column(temsilci.kampanyali(120, 1), "BARKOD"), texts("VLK-A"));
        Client bayi4(m_server->port(), QStringLiteral("WS-BAYI4"));
        const auto none = bayi4.kampanyali(121, 4);
        QCOMPARE(none->recordCount(), 0);
        QVERIFY(none->fieldIndex(u"ESKIFIYAT") >= 0);
        // A session that named no workstation is served as the type it says.
        Client anonymous(m_server->port(), QString());
        QCOMPARE(anonymous.kampanyali(120, 3)->recordCount(), 1);
        QCOMPARE(anonymous.kampanyali(120, 4)->recordCount(), 0);
    }

    void anotherDealersListsAreRefused() {
        Client bayi4(m_server->port(), QStringLiteral("WS-BAYI4"));
        QCOMPARE(serverErrorOf([&] { bayi4.yeniler(120); }),
                 QStringLiteral("Bu işlem için yetkiniz yok"));
        QCOMPARE(serverErrorOf([&] { bayi4.kampanyali(120, 4); }),
                 QStringLiteral("Bu işlem için yetkiniz yok"));
        Client anonymous(m_server->port(), QString());
        QCOMPARE(serverErrorOf([&] { anonymous.yeniler(999); }), QStringLiteral("Cari bulunamadı"));
    }

    // The active announcements in their order, each picture's bytes as hexadecimal text; the
    // opening adverts and the inactive announcements are not among them.
    void announcements() {
        store().write([&] {
            Sql q(store(), QStringLiteral("INSERT INTO reklam(sirano, tur, baslik, arama, resim,"
                                          " sira, aktif) VALUES (?, ?, ?, ?, ?, ?, ?)"));
            q.exec({1, 1, QStringLiteral("Reklam"), QString(), QByteArray("\x01"), 1, 1});
            q.exec({2, 2, QStringLiteral("İkinci"), QStringLiteral("#YENİ#"), QByteArray("\x89PNG"),
                    2, 1});
            q.exec({3, 2, QStringLiteral("Birinci"), QStringLiteral("#KAMPANYA#"),
                    QByteArray("\xff\xd8\x00", 3), 1, 1});
            q.exec({4, 2, QStringLiteral("Pasif"), QString(), QByteArray("\x01"), 3, 0});
            q.exec({5, 2, QStringLiteral("Resimsiz"), QStringLiteral("FREN"), QVariant(), 4, 1});
        });
        Client bayi(m_server->port(), QStringLiteral("WS-BAYI"));
        const TAcilisEkranlariki* list = bayi.proxy->AcilisEkranlarVer2();
        QVERIFY(list);
        const QList<TAcilisEkran> screens = list->Ekranlar();
        QCOMPARE(screens.size(), 3);
        QCOMPARE(screens[0].Baslik(), QStringLiteral("Birinci"));
        QCOMPARE(screens[0].Arama(), QStringLiteral("#KAMPANYA#"));
        QCOMPARE(screens[0].SiraNo(), 3);
        QCOMPARE(screens[0].Resim(), QStringLiteral("FFD800"));
        QCOMPARE(HexCoz(screens[1].Resim()), QByteArray("\x89PNG"));
        QCOMPARE(screens[1].Arama(), QStringLiteral("#YENİ#"));
        QCOMPARE(screens[2].Resim(), QString());
    }
};

QTEST_GUILESS_MAIN(PublishedListsTest)
#include "tst_publishedlists.moc"
