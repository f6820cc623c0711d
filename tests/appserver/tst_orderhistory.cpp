// What a dealer learns of his orders from the application server, called through the client's
// proxy over HTTP: the orders with their amounts and state, one order's lines and footer, the
// lines of all orders or of one article; what the caller may see; and the distributor's side,
// moving an order on and delivering it with its invoice and statement movement.

#include "liveserver.h"

#include "admin.h"
#include "orders/orderdesk.h"
#include "store/store.h"

#include "core/discount.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/numberformat.h"

#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>

using namespace vk::server;
using vk::test::serverErrorOf;

namespace {

// The refusal text the server sends when a user asks for a dealer he may not act for.
// whoSeesAnOrder compares it verbatim.
const QString kRefused = QStringLiteral("Bu işlem için yetkiniz yok");

// A client of one workstation: its own connection, so its own server session.
struct Client {
    // Each client gets its own connection so that it has its own server session. What one session
    // learns of its workstation does not reach another.
    vk::ServerConnection connection;
    // The proxy is built on the connection's address, so it must be destroyed before the
    // connection, and the destructor keeps that order.
    std::unique_ptr<TServerMethods1Client> proxy;
    // The name sent with each login. It decides which registered user the server sees for this
    // session.
    QString workstation;

    Client(int port, const QString& ws) : workstation(ws) {
        connection.setHostName(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
        // The connection is opened before the proxy is made on it.
        connection.Open();
        proxy = std::make_unique<TServerMethods1Client>(&connection);
    }
    ~Client() {
        // The proxy is reset first because it points at the connection member.
        proxy.reset();
        connection.Close(); // an open keep-alive link holds the server's stop
    }
    // Fills a fresh record from BuyukGetir's answer for this workstation. The caller owns the
    // record and can move it into a call that takes ownership.
    std::unique_ptr<TSonucBilgisi> login() {
        auto r = std::make_unique<TSonucBilgisi>();
        r->Kopyala(*proxy->BuyukGetir(workstation));
        return r;
    }
    // A call that carries the login record, so that the session knows the workstation.
    void introduce() { proxy->SepetHepsiniSil(login()); }
    // Loads every row the reader yields into a table the test owns, so values can be read by row
    // index and field name.
    std::unique_ptr<vk::MemTable> table(vk::TableReader* reader) {
        auto t = std::make_unique<vk::MemTable>();
        vk::loadFromReader(*t, *reader);
        return t;
    }
    // Returns the lines of order idno, asked for dealer carino. A refusal comes back as the server
    // error that serverErrorOf catches.
    std::unique_ptr<vk::MemTable> lines(int carino, int idno) {
        return table(proxy->SiparisAyrintisi2(carino, idno));
    }
};

} // namespace

class OrderHistoryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;
    std::unique_ptr<Client> m_bayi;      // dealer 120's user
    std::unique_ptr<Client> m_bayi4;     // dealer 121's user
    std::unique_ptr<Client> m_temsilci;  // a representative
    std::unique_ptr<Client> m_anonymous; // a session that never named its workstation
    int m_order = 0;                     // dealer 120's order: stock 1 × 2 and stock 2 × 3

    Store& store() { return m_server->store(); }

    // Runs a query with bound values and returns the first column of the first row as an integer,
    // e.g. a COUNT, SUM or MAX.
    qint64 number(const QString& sql, std::initializer_list<QVariant> values = {}) {
        Sql q(store(), sql, values);
        return q.exec().scalar().toLongLong();
    }
    // The same as number, but returns a double for quantities and amounts.
    double real(const QString& sql, std::initializer_list<QVariant> values = {}) {
        Sql q(store(), sql, values);
        return q.exec().scalar().toDouble();
    }

    // An order of the client's dealer with the basket lines (stokno, quantity) at the list price
    // less 25 and 10 %, set by hand so that they stay, sent as the client sends it.
    int order(Client& c, const QList<std::pair<int, double>>& lines, const QString& note) {
        // The login record supplies the dealer's number (CARINO) and the user's number (Sirano).
        auto bilgi = c.login();
        const int carino = bilgi->CARINO();
        // Basket rows for this dealer are inserted directly, each copying barcode, name, tax rate
        // and list price from its stock row. The order's amounts then follow only from quantity,
        // price and the two discounts.
        store().write([&] {
            for (const auto& [stokno, miktar] : lines)
                Sql(store(),
                    QStringLiteral(
                        "INSERT INTO sepet(carino, stokno, barkod, stokadi, miktar,"
                        " kdv, birimfiyat, ilkfiyat, ind1, ind2, sec, zaman, elle_fiyat)"
                        " SELECT ?, stokno, barkod, adi, ?, kdv, listefiyat, listefiyat,"
                        " 25, 10, 1, '2026-12-01 09:00:00', 1 FROM stok WHERE stokno = ?"),
                    {carino, miktar, stokno})
                    .exec();
        });
        // Read before bilgi is moved into the call, because the pointer is empty afterwards.
        const int veren = bilgi->Sirano();
        // A false answer from the server returns 0, which callers test with > 0.
        if (!c.proxy->SiparisKaydet(std::move(bilgi), carino, 1, 1, note, veren, 2))
            return 0;
        // The largest idno is taken as the order just saved. This holds because the tests save
        // orders one at a time.
        return int(number(QStringLiteral("SELECT MAX(idno) FROM siparis")));
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<vk::test::LiveServer>();
        // The workstations are registered against their users before any client connects.
        m_server->registerWorkstation(QStringLiteral("WS-BAYI"), QStringLiteral("BAYI"));
        m_server->registerWorkstation(QStringLiteral("WS-BAYI4"), QStringLiteral("BAYI4"));
        m_server->registerWorkstation(QStringLiteral("WS-TEMSILCI"), QStringLiteral("TEMSILCI"));
        // The three articles later slots rely on: stock 1 with 14 in hand, stock 2 with state 3
        // and none in hand, and stock 3 with tax rate 1 and 2 in hand.
        store().write([&] {
            Sql(store(), QStringLiteral(
                             "INSERT INTO stok(stokno, barkod, adi, kdv, listefiyat, durum, kalan)"
                             " VALUES (1, 'VLK-1', 'FREN BALATASI ÖN', 20, 1234.56, 1, 14),"
                             " (2, 'VLK-2', 'YAĞ FİLTRESİ', 10, 180.4, 3, 0),"
                             " (3, 'VLK-3', 'SİS FARI SAĞ', 1, 950, 0, 2)"))
                .exec();
        });
        const int port = m_server->port();
        m_bayi = std::make_unique<Client>(port, QStringLiteral("WS-BAYI"));
        m_bayi4 = std::make_unique<Client>(port, QStringLiteral("WS-BAYI4"));
        m_temsilci = std::make_unique<Client>(port, QStringLiteral("WS-TEMSILCI"));
        // The same workstation as m_bayi, but this session is never introduced, so it never names
        // its workstation.
        m_anonymous = std::make_unique<Client>(port, QStringLiteral("WS-BAYI"));
        // These two sessions now know their workstations. m_bayi learns its own through the login
        // record that order() sends.
        m_bayi4->introduce();
        m_temsilci->introduce();
        // The note holds quotes and a line break to check that both come back unchanged.
        m_order =
            order(*m_bayi, {{1, 2}, {2, 3}}, QStringLiteral("Acil, \"ön\" taraf\nikinci satır"));
        // Every later slot depends on this first order, so a failed save stops the run here.
        QVERIFY(m_order > 0);
        // The receiving and seller notes are set in the database because no client call sets them.
        // anOrderJustSent reads both back.
        store().write([&] {
            Sql(store(),
                QStringLiteral("UPDATE siparis SET alan_notu = 'Depodan çıkış öğlen',"
                               " satici_notu = 'Vade konuşuldu' WHERE idno = ?"),
                {m_order})
                .exec();
        });
    }

    void cleanupTestCase() {
        // Every client is closed before the server is stopped last.
        m_bayi.reset();
        m_bayi4.reset();
        m_temsilci.reset();
        m_anonymous.reset();
        m_server.reset();
    }

    // The order just sent: its row in the list with the sums of its lines, its lines with the
    // basket's amounts, its footer with the eight texts.
    void anOrderJustSent() {
        // Exactly one order is expected, because QtTest runs slots in declaration order and only
        // initTestCase has ordered by now.
        auto list = m_bayi->table(m_bayi->proxy->OncekiSiparisler(120));
        QCOMPARE(list->recordCount(), 1);
        // Every field the client reads from the list must exist, whatever its value.
        for (const char* f : {"CARINO", "IDNO", "TARIH", "KUR", "KURTL", "VERENIDNO", "KARGO",
                              "TESLIM", "VEREN", "CARIKOD", "CARIADI", "VERGI", "NETTUTAR", "TUTAR",
                              "DURUM", "KARGOADI", "VERENINNOTU", "ALANNOTU"})
            QVERIFY2(list->fieldIndex(QString::fromLatin1(f)) >= 0, f);
        QCOMPARE(list->value(0, u"IDNO").toInt(), m_order);
        // The state, delivery kind, freight payer and carrier arrive as names, not codes.
        QCOMPARE(list->value(0, u"DURUM").toString(), QStringLiteral("Alındı"));
        QCOMPARE(list->value(0, u"TESLIM").toString(), QStringLiteral("Kargo ile Gönderim"));
        QCOMPARE(list->value(0, u"KARGO").toString(), QStringLiteral("Alıcı Ödemeli"));
        QCOMPARE(list->value(0, u"KARGOADI").toString(), QStringLiteral("Yurtiçi Kargo"));
        QCOMPARE(list->value(0, u"VEREN").toString(), QStringLiteral("BAYI"));
        QCOMPARE(list->value(0, u"VERENINNOTU").toString(),
                 QStringLiteral("Acil, \"ön\" taraf\nikinci satır"));
        QCOMPARE(list->value(0, u"ALANNOTU").toString(), QStringLiteral("Depodan çıkış öğlen"));

        // The expected amounts come from the same function the basket uses: quantity, list price,
        // tax rate and the discounts 25 and 10. The order must not compute them any other way.
        const LineAmounts a1 = basketLineAmounts(2, 1234.56, 20, 25, 10, 0, 0);
        const LineAmounts a2 = basketLineAmounts(3, 180.4, 10, 25, 10, 0, 0);
        auto lines = m_bayi->lines(120, m_order);
        QCOMPARE(lines->recordCount(), 2);
        for (const char* f :
             {"VERILISTARIHI", "SIRANO",       "SIPARISNO",     "TARIH",    "BARKOD",
              "STOKADI",       "MIKTAR",       "BIRIMFIYAT",    "ILKFIYAT", "TUTAR",
              "INDIRIMYAZI",   "INDIRIMTUTAR", "NETBIRIMFIYAT", "KDV",      "VERGITUTARI",
              "NETTUTAR",      "VEREN",        "TESLIMEDILEN",  "KALAN",    "IDNO",
              "STOK_STOKNO",   "STOKHAR_NO",   "ELDEKI",        "DURUM",    "TESLIM",
              "KARGO"})
            QVERIFY2(lines->fieldIndex(QString::fromLatin1(f)) >= 0, f);
        QCOMPARE(lines->value(0, u"STOK_STOKNO").toInt(), 1);
        QCOMPARE(lines->value(0, u"SIPARISNO").toInt(), m_order);
        QCOMPARE(lines->value(0, u"TUTAR").toDouble(), a1.tutar);
        QCOMPARE(lines->value(0, u"INDIRIMTUTAR").toDouble(), a1.indirimTutar);
        QCOMPARE(lines->value(0, u"VERGITUTARI").toDouble(), a1.vergiTutari);
        QCOMPARE(lines->value(1, u"NETTUTAR").toDouble(), a2.netTutar);
        // The two discounts written as text joined by "+".
        QCOMPARE(lines->value(1, u"INDIRIMYAZI").toString(), QStringLiteral("25+10"));
        QCOMPARE(lines->value(1, u"TESLIMEDILEN").toDouble(), 0.0);
        // Nothing has been delivered yet, so the open balance equals the 3 ordered (3 − 0).
        QCOMPARE(lines->value(1, u"KALAN").toDouble(), 3.0);
        QCOMPARE(lines->value(1, u"DURUM").toInt(), 3); // the article's stock state
        // The list's net and tax are the line sums rounded to two places. TUTAR is their sum,
        // rounded again.
        QCOMPARE(list->value(0, u"NETTUTAR").toDouble(), IkiHaneYuvarla(a1.netTutar + a2.netTutar));
        QCOMPARE(list->value(0, u"VERGI").toDouble(),
                 IkiHaneYuvarla(a1.vergiTutari + a2.vergiTutari));
        QCOMPARE(list->value(0, u"TUTAR").toDouble(),
                 IkiHaneYuvarla(list->value(0, u"NETTUTAR").toDouble() +
                                list->value(0, u"VERGI").toDouble()));

        // Called with 0 for the dealer. The footer keeps the dealer's note, the receiving note and
        // the seller's note apart.
        const TSiparisDipAyrinti* dip = m_bayi->proxy->SiparisAytintisiDip(0, m_order);
        QVERIFY(dip);
        QCOMPARE(dip->Durumu(), QStringLiteral("Alındı"));
        QCOMPARE(dip->TeslimCinsi(), QStringLiteral("Kargo ile Gönderim"));
        QCOMPARE(dip->KargoCinsi(), QStringLiteral("Alıcı Ödemeli"));
        QCOMPARE(dip->Kargo(), QStringLiteral("Yurtiçi Kargo"));
        QCOMPARE(dip->Veren(), QStringLiteral("BAYI"));
        QCOMPARE(dip->SizinMesaj(), QStringLiteral("Acil, \"ön\" taraf\nikinci satır"));
        QCOMPARE(dip->BizimMesaj(), QStringLiteral("Depodan çıkış öğlen"));
        QCOMPARE(dip->SaticiNotu(), QStringLiteral("Vade konuşuldu"));
    }

    // Who sees an order: its dealer and the representatives; another dealer gets nothing of it,
    // a dealer he may not act for is refused, and an unknown number gives nothing.
    void whoSeesAnOrder_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("carino");
        QTest::addColumn<bool>("unknown"); // ask for a number no order has
        QTest::addColumn<int>("lines");    // -1: refused
        QTest::addColumn<bool>("footer");
        QTest::newRow("its dealer") << "bayi" << 120 << false << 2 << true;
        QTest::newRow("representative") << "temsilci" << 120 << false << 2 << true;
        QTest::newRow("other dealer, own account") << "bayi4" << 121 << false << 0 << false;
        QTest::newRow("other dealer, order's account") << "bayi4" << 120 << false << -1 << false;
        QTest::newRow("unknown number") << "bayi" << 120 << true << 0 << false;
        QTest::newRow("session without a workstation") << "anonymous" << 120 << false << 2 << true;
    }
    void whoSeesAnOrder() {
        QFETCH(QString, client);
        QFETCH(int, carino);
        QFETCH(bool, unknown);
        QFETCH(int, lines);
        QFETCH(bool, footer);
        // The column's text picks one of the four sessions. Anything unmatched falls to the
        // anonymous one.
        Client& c = client == u"bayi"       ? *m_bayi
                    : client == u"bayi4"    ? *m_bayi4
                    : client == u"temsilci" ? *m_temsilci
                                            : *m_anonymous;
        // 987654 is a number that no order in this run reaches.
        const int idno = unknown ? 987654 : m_order;
        // For a refused dealer, the lines, the order list and the lines of all orders each fail
        // with the same text.
        if (lines < 0) {
            QCOMPARE(serverErrorOf([&] { c.lines(carino, idno); }), kRefused);
            QCOMPARE(serverErrorOf([&] { c.proxy->OncekiSiparisler(carino); }), kRefused);
            QCOMPARE(serverErrorOf([&] { c.proxy->TumSiparislerVer(carino, 0); }), kRefused);
        } else {
            // Otherwise the line count is 2 for a visible order, and 0 when the dealer is not the
            // order's or the order does not exist.
            QCOMPARE(c.lines(carino, idno)->recordCount(), lines);
        }
        // A footer comes back only for a session that may see the order, including one that never
        // named its workstation.
        QCOMPARE(c.proxy->SiparisAytintisiDip(0, idno) != nullptr, footer);
        // A dealer named with the footer must be the order's.
        QCOMPARE(c.proxy->SiparisAytintisiDip(121, idno) != nullptr, false);
    }

    // The lines of all the dealer's orders, newest first, or only one article's; what the
    // distributor holds of the article comes along (shown to representatives).
    void linesOfAllOrdersOrOfOneArticle() {
        // A second order of stock 2 × 1 and stock 3 × 4, so both the newest-first ordering and the
        // article filter can be checked.
        const int second = order(*m_bayi, {{2, 1}, {3, 4}}, {});
        QVERIFY(second > m_order);
        auto all = m_bayi->table(m_bayi->proxy->TumSiparislerVer(120, 0));
        // Two lines from each order: rows 0–1 belong to the newer order, rows 2–3 to the first.
        QCOMPARE(all->recordCount(), 4);
        QCOMPARE(all->value(0, u"IDNO").toInt(), second);
        QCOMPARE(all->value(3, u"IDNO").toInt(), m_order);
        // Article 2 is on both orders, one line each, so the filter gives 2 rows.
        auto one = m_bayi->table(m_bayi->proxy->TumSiparislerVer(120, 2));
        QCOMPARE(one->recordCount(), 2);
        for (int r = 0; r < one->recordCount(); ++r)
            QCOMPARE(one->value(r, u"STOK_STOKNO").toInt(), 2);
        auto three = m_bayi->table(m_bayi->proxy->TumSiparislerVer(120, 3));
        QCOMPARE(three->recordCount(), 1);
        // ELDEKI carries stock 3's 2 in hand and KDV its rate 1, both set in initTestCase.
        QCOMPARE(three->value(0, u"ELDEKI").toDouble(), 2.0);
        QCOMPARE(three->value(0, u"KDV").toDouble(), 1.0);
        // Dealer 121 has no orders yet; the slots that give it some run later.
        QCOMPARE(m_bayi4->table(m_bayi4->proxy->TumSiparislerVer(121, 0))->recordCount(), 0);
    }

    // A delivery: the delivered pieces and the open balance on the lines, less awaited of the
    // article, the order shipped, an invoice like the demo data's and its debit in the statement,
    // so that the dealer's balance grows by the invoice.
    void deliveryLowersTheBalanceAndBills() {
        const int idno = order(*m_bayi, {{1, 3}, {3, 2}}, {});
        // The awaited quantity of stock 1 before delivery. The checks below expect it to fall by
        // exactly the pieces delivered.
        const double awaited =
            real(QStringLiteral("SELECT alinansiparis FROM stok WHERE stokno = 1"));
        const QString before = m_bayi->proxy->CariDurumVer(120);
        // No invoice exists yet, so the dealer's balance is zero in Turkish format.
        QCOMPARE(before, QStringLiteral("0,00"));
        const QDate day(2026, 12, 3);

        const Delivery d = deliverOrder(store(), idno, {{1, 2}}, day);
        QCOMPARE(d.lines, 1);
        QCOMPARE(d.invoiceNumber, QStringLiteral("VLK2026000001"));
        auto lines = m_bayi->lines(120, idno);
        QCOMPARE(lines->value(0, u"TESLIMEDILEN").toDouble(), 2.0);
        QCOMPARE(lines->value(0, u"KALAN").toDouble(), 1.0);
        QCOMPARE(lines->value(1, u"KALAN").toDouble(), 2.0);
        QCOMPARE(real(QStringLiteral("SELECT alinansiparis FROM stok WHERE stokno = 1")),
                 awaited - 2);
        QCOMPARE(m_bayi->proxy->SiparisAytintisiDip(0, idno)->Durumu(),
                 QStringLiteral("Sevk Edildi"));

        // The invoice gross is net plus tax for the 2 delivered pieces at the order's discounts,
        // rounded to two places. It must match the delivery totals, the invoice row and the
        // statement debit.
        const LineAmounts a = basketLineAmounts(2, 1234.56, 20, 25, 10, 0, 0);
        const double gross = IkiHaneYuvarla(a.netTutar + a.vergiTutari);
        QCOMPARE(d.totals.gross, gross);
        Sql invoice(
            store(),
            QStringLiteral("SELECT carino, evrakno, tarih, hareket_tipi, satici_no, vade,"
                           " irsaliye_evrakno, irsaliye_tipi, siparis_idno, siparis_evrakno,"
                           " aciklama, kdvdahil, idno FROM fatura WHERE idno = ?"),
            {d.invoiceIdno});
        invoice.exec();
        QVERIFY(invoice.next());
        QStringList row;
        // Only the first 12 columns are compared; idno is selected but left out.
        for (int i = 0; i < 12; ++i)
            row.append(invoice.value(i).toString());
        // The expected row holds dealer 120, the invoice number, the day and the sales invoice
        // type. It continues with seller 7, a 30-day term, the delivery note number and type, and
        // the order's idno. Then come its number as B2B plus six zero-padded digits (idno 5 gives
        // B2B000005), a description naming it, and the gross as kdvdahil.
        QCOMPARE(
            row,
            (QStringList{QStringLiteral("120"), QStringLiteral("VLK2026000001"),
                         QStringLiteral("2026-12-03"), QStringLiteral("Satış Faturası"),
                         QStringLiteral("7"), QStringLiteral("30"), QStringLiteral("IRS2026000001"),
                         QStringLiteral("Satış İrsaliyesi"), QString::number(idno),
                         QStringLiteral("B2B%1").arg(idno, 6, 10, QLatin1Char('0')),
                         QStringLiteral("B2B sipariş no %1").arg(idno), QString::number(gross)}));
        // One invoice line, for the single delivered line.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM fatura_satir WHERE fatura_idno = ?"),
                        {d.invoiceIdno}),
                 1);
        // The statement gets a debit equal to the gross, due 30 days after the delivery day.
        QCOMPARE(
            real(QStringLiteral("SELECT borc FROM cari_hareket WHERE belge_idno = ?"
                                " AND turadi = 'Satış Faturası' AND vade_tarihi = '2027-01-02'"),
                 {d.invoiceIdno}),
            gross);
        // The balance shown to the dealer is now just that one debit, formatted the Turkish way.
        QCOMPARE(m_bayi->proxy->CariDurumVer(120),
                 vk::formatAmount(gross, QLocale(QLocale::Turkish)));

        // The rest at once; then nothing is left to deliver.
        const Delivery rest = deliverOrder(store(), idno, {}, day);
        QCOMPARE(rest.lines, 2);
        QCOMPARE(rest.invoiceNumber, QStringLiteral("VLK2026000002"));
        lines = m_bayi->lines(120, idno);
        QCOMPARE(lines->value(0, u"KALAN").toDouble(), 0.0);
        QCOMPARE(lines->value(1, u"TESLIMEDILEN").toDouble(), 2.0);
        // 3 pieces of stock 1 have been delivered in all, so the awaited quantity is 3 below where
        // it started.
        QCOMPARE(real(QStringLiteral("SELECT alinansiparis FROM stok WHERE stokno = 1")),
                 awaited - 3);
        // A third try finds nothing open and is refused.
        QVERIFY(deliverOrderError(idno, {}).contains(QStringLiteral("açık bakiye yok")));
    }

    // What cannot be delivered is refused with its reason, and nothing changes.
    void deliveryRefusesWhatIsNotOpen_data() {
        QTest::addColumn<QList<double>>("pairs"); // line, quantity, ...
        QTest::addColumn<bool>("unknownOrder");
        QTest::addColumn<QString>("error");
        // Lines are numbered from 1, and the test order has two, so 0 and 3 do not exist.
        // Quantities must be whole and above 0.
        QTest::newRow("line 0") << QList<double>{0, 1} << false << "0. satır yok";
        QTest::newRow("no such line") << QList<double>{3, 1} << false << "3. satır yok";
        QTest::newRow("nothing") << QList<double>{1, 0} << false << "tam ve 0'dan büyük";
        QTest::newRow("a fraction") << QList<double>{1, 0.5} << false << "tam ve 0'dan büyük";
        QTest::newRow("above the balance") << QList<double>{2, 3} << false << "açık bakiyesi 2";
        QTest::newRow("a line twice") << QList<double>{1, 1, 1, 1} << false << "iki kez";
        // A valid first pair does not go through when the second fails. The whole delivery is
        // refused and nothing changes.
        QTest::newRow("good, then bad") << QList<double>{1, 1, 2, 9} << false << "açık bakiyesi 2";
        QTest::newRow("unknown order") << QList<double>{} << true << "Sipariş bulunamadı";
    }
    void deliveryRefusesWhatIsNotOpen() {
        QFETCH(QList<double>, pairs);
        QFETCH(bool, unknownOrder);
        QFETCH(QString, error);
        // Each row places its own dealer-121 order (stock 1 × 4, stock 2 × 2) before the snapshot,
        // so the order's own effects are already in before.
        const int idno = unknownOrder ? 987654 : order(*m_bayi4, {{1, 4}, {2, 2}}, {});
        std::vector<DeliveredLine> lines;
        // Values are read two at a time as line and quantity; an odd last value would be ignored.
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            lines.push_back({int(pairs[i]), pairs[i + 1]});
        // Snapshots everything a delivery touches: invoice and statement counts, the delivered and
        // awaited sums, and the sum of order states.
        const auto state = [&] {
            return QStringList{
                QString::number(number(QStringLiteral("SELECT COUNT(*) FROM fatura"))),
                QString::number(number(QStringLiteral("SELECT COUNT(*) FROM cari_hareket"))),
                QString::number(
                    real(QStringLiteral("SELECT SUM(teslimedilen) FROM siparis_satir"))),
                QString::number(real(QStringLiteral("SELECT SUM(alinansiparis) FROM stok"))),
                QString::number(number(QStringLiteral("SELECT SUM(durum) FROM siparis")))};
        };
        const QStringList before = state();
        const QString text = deliverOrderError(idno, lines);
        QVERIFY2(text.contains(error), qPrintable(text));
        // Equal snapshots show that a refused delivery wrote nothing.
        QCOMPARE(state(), before);
    }

    // The distributor moves an order on: the list and the footer show the state's name.
    void advanceMovesTheState() {
        // State 4 must appear by its name in both the list and the footer.
        advanceOrder(store(), m_order, 4);
        auto list = m_bayi->table(m_bayi->proxy->OncekiSiparisler(120));
        // Locate moves to the order's row, so currentText reads that row's state.
        QVERIFY(list->Locate(u"IDNO", m_order));
        QCOMPARE(list->currentText(u"DURUM"), QStringLiteral("Görüldü"));
        QCOMPARE(m_bayi->proxy->SiparisAytintisiDip(0, m_order)->Durumu(),
                 QStringLiteral("Görüldü"));
        // Only states 2 to 7 are accepted, and an unknown order is refused with its own text.
        QVERIFY(adminError([&] { advanceOrder(store(), m_order, 8); }).contains(u"2 ile 7"));
        QVERIFY(adminError([&] { advanceOrder(store(), 987654, 3); }).contains(u"bulunamadı"));
        // Moving the order back down to 2 is accepted as well as moving it up.
        advanceOrder(store(), m_order, 2);
    }

    // The command line: the orders, one order's lines, a delivery by line number, and a clear
    // refusal with a failing exit status.
    void commandLine() {
        // A dealer-121 order of stock 3 × 5. After 2 are delivered, 3 stay open, which the refusal
        // below names.
        const int idno = order(*m_bayi4, {{3, 5}}, {});
        // Runs the server binary's order command against this test's database. On a timeout it
        // returns an empty text and leaves exitCode as it was.
        const auto run = [&](const QStringList& args, int* exitCode) {
            QProcess p;
            p.start(QStringLiteral(VK_APPSERVER_BINARY),
                    QStringList{QStringLiteral("order")} + args +
                        QStringList{QStringLiteral("--db"), store().location()});
            if (!p.waitForFinished(60000))
                return QString();
            *exitCode = p.exitCode();
            // Standard output and error are joined, so refusal messages are found in the returned
            // text too.
            return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        };
        int code = -1;
        // Listing dealer 121 must show its order and its name, but nothing of dealer 120's.
        QString out =
            run({QStringLiteral("list"), QStringLiteral("--dealer"), QStringLiteral("121")}, &code);
        QCOMPARE(code, 0);
        QVERIFY2(out.contains(QString::number(idno)) && out.contains(QStringLiteral("YILDIZ")),
                 qPrintable(out));
        QVERIFY(!out.contains(QStringLiteral("ÖZKAN")));
        // A number instead of --dealer lists that order's lines, with the article's barcode.
        out = run({QStringLiteral("list"), QString::number(idno)}, &code);
        QCOMPARE(code, 0);
        QVERIFY2(out.contains(QStringLiteral("VLK-3")), qPrintable(out));
        out = run({QStringLiteral("deliver"), QString::number(idno), QStringLiteral("1"),
                   QStringLiteral("2")},
                  &code);
        QCOMPARE(code, 0);
        QVERIFY2(out.contains(QStringLiteral("1 satır teslim edildi")), qPrintable(out));
        QCOMPARE(
            real(QStringLiteral("SELECT teslimedilen FROM siparis_satir WHERE idno = ?"), {idno}),
            2.0);
        out = run({QStringLiteral("deliver"), QString::number(idno), QStringLiteral("1"),
                   QStringLiteral("9")},
                  &code);
        // Asking for 9 when 3 are open fails with exit status 1 and names the open balance.
        QCOMPARE(code, 1);
        QVERIFY2(out.contains(QStringLiteral("açık bakiyesi 3")), qPrintable(out));
        // Advancing to state 6 is answered with that state's name.
        out = run({QStringLiteral("advance"), QString::number(idno), QStringLiteral("6")}, &code);
        QCOMPARE(code, 0);
        QVERIFY2(out.contains(QStringLiteral("Hazırlandı")), qPrintable(out));
    }

private:
    // Delivers on a fixed day and returns the error text, or an empty text when the delivery
    // succeeds.
    QString deliverOrderError(int idno, const std::vector<DeliveredLine>& lines) {
        return adminError([&] { deliverOrder(store(), idno, lines, QDate(2026, 12, 3)); });
    }
    // Runs f and returns the text of any vk::Error it throws, or an empty text if none. Other
    // exceptions pass through.
    static QString adminError(const std::function<void()>& f) {
        try {
            f();
        } catch (const vk::Error& e) {
            return e.text();
        }
        return {};
    }
};

// Creates only a core application object, which is enough for network and process work.
QTEST_GUILESS_MAIN(OrderHistoryTest)
#include "tst_orderhistory.moc"
