// A dealer's open order balances on the application server, called through the client's proxy
// over HTTP: the list, the balance cancelled, set anew and repriced; who may do which; and two
// representatives changing one balance at the same moment.

#include "liveserver.h"

#include "admin.h"
#include "store/store.h"

#include "core/discount.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"

#include <QTest>

#include <atomic>
#include <barrier>
#include <memory>
#include <thread>

using namespace vk::server;
using vk::test::serverErrorOf;

namespace {

const QString kRefused = QStringLiteral("Bu işlem için yetkiniz yok");

// A client of one workstation: its own connection, so its own server session.
struct Client {
    vk::ServerConnection connection;
    std::unique_ptr<TServerMethods1Client> proxy;
    QString workstation;

    Client(int port, const QString& ws) : workstation(ws) {
        connection.setHostName(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
        connection.setCallTimeoutMs(20000);
        connection.Open();
        proxy = std::make_unique<TServerMethods1Client>(&connection);
    }
    ~Client() {
        proxy.reset();
        connection.Close(); // an open keep-alive link holds the server's stop
    }
    // The login record, acting for carino when it is not 0 (a representative's choice).
    std::unique_ptr<TSonucBilgisi> login(int carino = 0) {
        auto r = std::make_unique<TSonucBilgisi>();
        r->Kopyala(*proxy->BuyukGetir(workstation));
        if (carino != 0)
            r->setCARINO(carino);
        return r;
    }
    std::unique_ptr<vk::MemTable> balances(int carino) {
        auto t = std::make_unique<vk::MemTable>();
        vk::loadFromReader(*t, *proxy->BakiyelerVer2(carino));
        return t;
    }
};

// A change of a balance line as the client sends it.
enum class Change { Delete, Set, Price };

} // namespace

class BalancesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;
    std::unique_ptr<Client> m_bayi;     // dealer 120's user (type 3)
    std::unique_ptr<Client> m_bayi4;    // dealer 121's user (type 4)
    std::unique_ptr<Client> m_temsilci; // type 1, dealers 120 and 121 are his
    std::unique_ptr<Client> m_yonetici; // type 2

    Store& store() { return m_server->store(); }

    double real(const QString& sql, std::initializer_list<QVariant> values = {}) {
        Sql q(store(), sql, values);
        return q.exec().scalar().toDouble();
    }
    // miktar/teslimedilen/iptal/birimfiyat/ind1 of an order line, and what dealers await of
    // stock 1, as one text: what a refused call must leave as it was.
    QString state(int stokhar) {
        Sql q(store(),
              QStringLiteral("SELECT miktar || '/' || teslimedilen || '/' || iptal || '/' ||"
                             " birimfiyat || '/' || ind1 FROM siparis_satir WHERE stokhar_no = ?"),
              {stokhar});
        return q.exec().scalar().toString() + u' ' +
               QString::number(real(QStringLiteral("SELECT alinansiparis FROM stok")));
    }

    // An order of the dealer with lines (stokno, ordered, delivered) at 200.00 less 10 %;
    // returns the lines' numbers.
    QList<int> order(int carino, const QList<std::tuple<int, double, double>>& lines) {
        QList<int> numbers;
        store().write([&] {
            const qint64 idno = store().insertReturningKey(
                QStringLiteral("INSERT INTO siparis(carino, tarih, aciklama) VALUES"
                               " (?, '2026-12-01 09:30:00', 'Acil')"),
                QStringLiteral("idno"), {carino});
            for (const auto& [stokno, miktar, teslim] : lines) {
                numbers.append(int(store().insertReturningKey(
                    QStringLiteral("INSERT INTO siparis_satir(idno, sepet_sirano, stokno, barkod,"
                                   " stokadi, miktar, teslimedilen, birimfiyat, ilkfiyat, ind1,"
                                   " kdv) SELECT ?, ?, stokno, barkod, adi, ?, ?, 200, 250, 10, kdv"
                                   " FROM stok WHERE stokno = ?"),
                    QStringLiteral("stokhar_no"), {idno, 900 + stokno, miktar, teslim, stokno})));
                Sql(store(),
                    QStringLiteral("UPDATE stok SET alinansiparis = alinansiparis + ?"
                                   " WHERE stokno = ?"),
                    {miktar - teslim, stokno})
                    .exec();
            }
        });
        return numbers;
    }

    // Sends a change of the line as the balances window sends it; the text of the error it
    // raises, empty when none.
    QString change(Client& c, Change kind, int stokhar, double value = 1, int carino = 0,
                   double ind = 0) {
        Sql q(store(),
              QStringLiteral("SELECT stokno, sepet_sirano, miktar, barkod FROM siparis_satir"
                             " WHERE stokhar_no = ?"),
              {stokhar});
        q.exec();
        const bool found = q.next();
        const int stokno = found ? q.value(0).toInt() : 1;
        const int sepetsirano = found ? q.value(1).toInt() : 0;
        const double miktar = found ? q.value(2).toDouble() : 1;
        const QString barkod = found ? q.value(3).toString() : QString();
        return serverErrorOf([&] {
            switch (kind) {
            case Change::Delete:
                c.proxy->BakiyeDuzenle(c.login(carino), stokno, sepetsirano, stokhar, miktar,
                                       miktar, barkod);
                break;
            case Change::Set:
                c.proxy->BakiyeDegistir(c.login(carino), stokno, sepetsirano, stokhar, value, value,
                                        barkod);
                break;
            case Change::Price:
                c.proxy->BakiyeFiyatDegistir(c.login(carino), 0, sepetsirano, stokhar, miktar,
                                             miktar, barkod, value, ind);
                break;
            }
        });
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<vk::test::LiveServer>();
        store().write([&] {
            Sql(store(), QStringLiteral("INSERT INTO satici(satici_no, adi) VALUES (8, 'Veli Ak')"))
                .exec();
            Sql(store(), QStringLiteral("INSERT INTO cari(carino, carikod, cariadi, satici_no)"
                                        " VALUES (122, '120.01.003', 'EGE OTO', 8)"))
                .exec();
            Sql(store(), QStringLiteral(
                             "INSERT INTO stok(stokno, barkod, adi, kdv, listefiyat, durum, kalan)"
                             " VALUES (1, 'VLK-1', 'FREN BALATASI ÖN', 20, 250, 1, 14)"))
                .exec();
        });
        addUser(store(),
                NewUser{QStringLiteral("YONETICI"), QStringLiteral("9"), 2, 120, 0, true, {}});
        m_server->registerWorkstation(QStringLiteral("WS-BAYI"), QStringLiteral("BAYI"));
        m_server->registerWorkstation(QStringLiteral("WS-BAYI4"), QStringLiteral("BAYI4"));
        m_server->registerWorkstation(QStringLiteral("WS-TEMSILCI"), QStringLiteral("TEMSILCI"));
        m_server->registerWorkstation(QStringLiteral("WS-YONETICI"), QStringLiteral("YONETICI"));
        const int port = m_server->port();
        m_bayi = std::make_unique<Client>(port, QStringLiteral("WS-BAYI"));
        m_bayi4 = std::make_unique<Client>(port, QStringLiteral("WS-BAYI4"));
        m_temsilci = std::make_unique<Client>(port, QStringLiteral("WS-TEMSILCI"));
        m_yonetici = std::make_unique<Client>(port, QStringLiteral("WS-YONETICI"));
        // A call that carries the login record tells each session its workstation.
        for (Client* c : {m_bayi.get(), m_bayi4.get(), m_temsilci.get(), m_yonetici.get()})
            c->proxy->SepetHepsiniSil(c->login());
    }

    void init() {
        store().write([&] {
            Sql(store(), QStringLiteral("DELETE FROM siparis_satir")).exec();
            Sql(store(), QStringLiteral("DELETE FROM siparis")).exec();
            Sql(store(), QStringLiteral("UPDATE stok SET alinansiparis = 0")).exec();
        });
    }

    void cleanupTestCase() {
        m_bayi.reset();
        m_bayi4.reset();
        m_temsilci.reset();
        m_yonetici.reset();
        m_server.reset();
    }

    // Only lines with something still open, with the balance and the order's amounts; another
    // dealer's lines are not in the list.
    void theListHoldsTheOpenBalances() {
        const QList<int> lines = order(120, {{1, 5, 2}, {1, 3, 3}, {1, 4, 0}});
        order(121, {{1, 7, 0}});
        auto t = m_bayi->balances(120);
        QCOMPARE(t->recordCount(), 2);
        for (const char* f :
             {"SIRANO", "STOK_STOKNO", "STOKHAR_NO",   "IDNO",          "MIKTAR",    "TESLIMEDILEN",
              "KALAN",  "ELDEKI",      "BIRIMFIYAT",   "INDIRIMORANI1", "TUTAR",     "INDIRIMTUTAR",
              "KDV",    "VERGITUTARI", "BARKOD",       "ACIKLAMA",      "FINISHKOD", "MARKA",
              "MODEL",  "DURUM",       "ALINANSIPARIS"})
            QVERIFY2(t->fieldIndex(QString::fromLatin1(f)) >= 0, f);
        QCOMPARE(t->value(0, u"STOKHAR_NO").toInt(), lines[0]);
        QCOMPARE(t->value(0, u"KALAN").toDouble(), 3.0);
        QCOMPARE(t->value(0, u"TESLIMEDILEN").toDouble(), 2.0);
        QCOMPARE(t->value(1, u"STOKHAR_NO").toInt(), lines[2]);
        QCOMPARE(t->value(1, u"KALAN").toDouble(), 4.0);
        const LineAmounts a = basketLineAmounts(4, 200, 20, 10, 0, 0, 0);
        QCOMPARE(t->value(1, u"TUTAR").toDouble(), a.tutar);
        QCOMPARE(t->value(1, u"VERGITUTARI").toDouble(), a.vergiTutari);
    }

    // The dealer cancels one balance and sets another; each reload shows it, and what dealers
    // await of the article follows.
    void aDealerDeletesAndChangesBalances() {
        const QList<int> lines = order(120, {{1, 5, 2}, {1, 4, 0}});
        QCOMPARE(real(QStringLiteral("SELECT alinansiparis FROM stok")), 7.0);

        QCOMPARE(change(*m_bayi, Change::Delete, lines[0]), QString());
        auto t = m_bayi->balances(120);
        QCOMPARE(t->recordCount(), 1);
        QCOMPARE(t->value(0, u"STOKHAR_NO").toInt(), lines[1]);
        QCOMPARE(real(QStringLiteral("SELECT iptal FROM siparis_satir WHERE stokhar_no = ?"),
                      {lines[0]}),
                 3.0);
        QCOMPARE(real(QStringLiteral("SELECT alinansiparis FROM stok")), 4.0);

        QCOMPARE(change(*m_bayi, Change::Set, lines[1], 1), QString());
        t = m_bayi->balances(120);
        QCOMPARE(t->value(0, u"KALAN").toDouble(), 1.0);
        QCOMPARE(t->value(0, u"MIKTAR").toDouble(), 4.0);
        QCOMPARE(real(QStringLiteral("SELECT alinansiparis FROM stok")), 1.0);

        // More than was ordered raises the order.
        QCOMPARE(change(*m_bayi, Change::Set, lines[1], 9), QString());
        t = m_bayi->balances(120);
        QCOMPARE(t->value(0, u"KALAN").toDouble(), 9.0);
        QCOMPARE(t->value(0, u"MIKTAR").toDouble(), 9.0);
        QCOMPARE(real(QStringLiteral("SELECT alinansiparis FROM stok")), 9.0);
    }

    // A type-2 representative reprices a line; its amounts follow. A price of 0 with a 100 %
    // discount is a line that costs nothing, not a broken one.
    void aManagerReprices() {
        const QList<int> lines = order(120, {{1, 2, 0}});
        QCOMPARE(change(*m_yonetici, Change::Price, lines[0], 180, 120, 5), QString());
        auto t = m_yonetici->balances(120);
        QCOMPARE(t->value(0, u"BIRIMFIYAT").toDouble(), 180.0);
        QCOMPARE(t->value(0, u"INDIRIMORANI1").toDouble(), 5.0);
        QCOMPARE(t->value(0, u"NETTUTAR").toDouble(),
                 basketLineAmounts(2, 180, 20, 5, 0, 0, 0).netTutar);

        QCOMPARE(change(*m_yonetici, Change::Price, lines[0], 0, 120, 100), QString());
        t = m_yonetici->balances(120);
        for (const char16_t* f : {u"TUTAR", u"NETTUTAR", u"VERGITUTARI", u"NETBIRIMFIYAT"})
            QCOMPARE(t->value(0, QStringView(f)).toDouble(), 0.0);
        QCOMPARE(t->value(0, u"KALAN").toDouble(), 2.0);
    }

    // Each refused call answers why and leaves the line as it was.
    void refusals_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dealer");    // whose order the line is on
        QTest::addColumn<int>("actingFor"); // the login record's dealer; 0: the user's own
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("ind");
        QTest::addColumn<QString>("error");
        const int del = int(Change::Delete);
        const int set = int(Change::Set);
        const int price = int(Change::Price);
        const QString notHis = QStringLiteral("Bu cari size bağlı değil");
        QTest::newRow("a dealer deletes another's")
            << "BAYI4" << del << 120 << 0 << 1.0 << 0.0 << kRefused;
        QTest::newRow("a dealer changes another's")
            << "BAYI4" << set << 120 << 0 << 2.0 << 0.0 << kRefused;
        QTest::newRow("a dealer reprices")
            << "BAYI" << price << 120 << 0 << 150.0 << 0.0 << QStringLiteral("yalnızca yönetici");
        QTest::newRow("type 1 reprices his own dealer's")
            << "TEMSILCI" << price << 120 << 120 << 150.0 << 0.0
            << QStringLiteral("yalnızca yönetici");
        QTest::newRow("type 1 deletes another representative's dealer's")
            << "TEMSILCI" << del << 122 << 122 << 1.0 << 0.0 << notHis;
        QTest::newRow("type 1 changes another representative's dealer's")
            << "TEMSILCI" << set << 122 << 122 << 2.0 << 0.0 << notHis;
        QTest::newRow("the record is for another dealer")
            << "YONETICI" << set << 120 << 121 << 2.0 << 0.0
            << QStringLiteral("seçili cariye ait değil");
        QTest::newRow("a new balance of 0")
            << "BAYI" << set << 120 << 0 << 0.0 << 0.0 << QStringLiteral("1 ile 1000 arasında");
        QTest::newRow("a new balance of 1001")
            << "BAYI" << set << 120 << 0 << 1001.0 << 0.0 << QStringLiteral("1 ile 1000 arasında");
        QTest::newRow("a new balance of 2,5")
            << "BAYI" << set << 120 << 0 << 2.5 << 0.0 << QStringLiteral("2,5 olamaz");
        QTest::newRow("a negative price") << "YONETICI" << price << 120 << 120 << -1.0 << 0.0
                                          << QStringLiteral("Fiyat 0'dan küçük olamaz");
        QTest::newRow("a discount above 100") << "YONETICI" << price << 120 << 120 << 10.0 << 100.5
                                              << QStringLiteral("0 ile 100 arasında");
    }
    void refusals() {
        QFETCH(QString, who);
        QFETCH(int, kind);
        QFETCH(int, dealer);
        QFETCH(int, actingFor);
        QFETCH(double, value);
        QFETCH(double, ind);
        QFETCH(QString, error);
        const int line = order(dealer, {{1, 5, 1}})[0];
        const QString before = state(line);
        Client* c = who == u"BAYI"       ? m_bayi.get()
                    : who == u"BAYI4"    ? m_bayi4.get()
                    : who == u"TEMSILCI" ? m_temsilci.get()
                                         : m_yonetici.get();
        const QString text = change(*c, Change(kind), line, value, actingFor, ind);
        QVERIFY2(text.contains(error), qPrintable(text));
        QCOMPARE(state(line), before);
    }

    // A type-1 representative does not see the balances of a dealer that is not his; a dealer
    // does not see another dealer's.
    void listsOfOthersAreRefused() {
        order(122, {{1, 5, 0}});
        QVERIFY(serverErrorOf([&] { m_temsilci->balances(122); }).contains(u"size bağlı değil"));
        QCOMPARE(serverErrorOf([&] { m_bayi->balances(121); }), kRefused);
        QCOMPARE(m_yonetici->balances(122)->recordCount(), 1);
    }

    // A balance cancelled in another session, or a line that is gone, cannot be changed: the
    // caller learns why and nothing is written.
    void aLineChangedElsewhere() {
        const QList<int> lines = order(120, {{1, 5, 1}});
        QCOMPARE(change(*m_temsilci, Change::Delete, lines[0], 0, 120), QString());
        const QString after = state(lines[0]);
        for (Change kind : {Change::Set, Change::Delete}) {
            const QString text = change(*m_bayi, kind, lines[0], 3);
            QVERIFY2(text.contains(u"açık bakiyesi kalmamış"), qPrintable(text));
        }
        QCOMPARE(state(lines[0]), after);
        const QString gone = change(*m_bayi, Change::Set, lines[0] + 100, 3);
        QVERIFY2(gone.contains(u"bulunamadı"), qPrintable(gone));
    }

    // Two representatives set one balance at the same moment, one above the ordered quantity
    // (which raises it) and one below (which cancels the rest): the balance ends as one of the
    // two set it, and what dealers await follows it, never the quantity of one read with the
    // cancellation of the other.
    void twoChangesAtOnce() {
        for (int round = 0; round < 8; ++round) {
            init();
            const int line = order(120, {{1, 10, 0}})[0];
            std::barrier start(2);
            std::atomic<int> failed{0};
            auto client = [&](const QString& ws, double bakiye) {
                try {
                    Client c(m_server->port(), ws);
                    auto k = c.login(120);
                    start.arrive_and_wait();
                    c.proxy->BakiyeDegistir(std::move(k), 1, 901, line, bakiye, bakiye,
                                            QStringLiteral("VLK-1"));
                } catch (const std::exception&) {
                    ++failed;
                }
            };
            std::thread a(client, QStringLiteral("WS-TEMSILCI"), 3.0);
            std::thread b(client, QStringLiteral("WS-YONETICI"), 40.0);
            a.join();
            b.join();
            QCOMPARE(failed.load(), 0);
            const double kalan =
                real(QStringLiteral("SELECT miktar - teslimedilen - iptal FROM siparis_satir"
                                    " WHERE stokhar_no = ?"),
                     {line});
            QVERIFY2(kalan == 3 || kalan == 40, qPrintable(state(line)));
            QCOMPARE(real(QStringLiteral("SELECT alinansiparis FROM stok")), kalan);
        }
    }
};

QTEST_GUILESS_MAIN(BalancesTest)
#include "tst_balances.moc"
