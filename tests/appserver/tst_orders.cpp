// Ordering on the application server, called through the client's proxy over HTTP: the delivery
// and cargo choices, turning the selected basket lines into an order, and the dealer's balance.

#include "liveserver.h"

#include "admin.h"
#include "handlers/orderlines.h"
#include "store/store.h"

#include "core/basket.h"
#include "core/discount.h"
#include "core/errors.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/session.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QTest>

#include <atomic>
#include <barrier>
#include <functional>
#include <memory>
#include <thread>

using namespace vk::server;

namespace {

using vk::test::serverErrorOf;

// The rows of a table, one text a row with its cells joined by '|'.
QStringList rowsOf(const vk::MemTable& t) {
    // Each record is read cell by cell in field order, and a null cell becomes empty text, so a
    // firm with no warning reads "Yurtiçi Kargo|2|" with nothing after the last bar.
    QStringList rows;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.fieldCount(); ++c)
            cells.append(t.value(r, c).toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// The column names with their kinds (S text, I integer).
QString columnsOf(const vk::MemTable& t) {
    // Only String and Integer get a letter; any other kind, Float included, shows as '?', so a
    // table of ID and ADI reads "ID I, ADI S".
    QStringList columns;
    for (const vk::FieldDef& f : t.fields())
        columns.append(f.name + u' ' +
                       (f.type == vk::FieldType::String    ? u'S'
                        : f.type == vk::FieldType::Integer ? u'I'
                                                           : u'?'));
    return columns.join(QStringLiteral(", "));
}

// The error text the server raises when a caller may not order for a dealer; access() expects it
// from serverErrorOf on every refused row and an empty text on every allowed one.
const QString kRefused = QStringLiteral("Bu işlem için yetkiniz yok");

// What dealers have ordered and not yet received, per article.
const QString kOrderedSql =
    QStringLiteral("SELECT stokno, alinansiparis FROM stok ORDER BY stokno");

// The columns an order line copies from its basket line.
const QString kCopied = QStringLiteral("stokno, barkod, stokadi, miktar, birimfiyat, ilkfiyat,"
                                       " ind1, ind2, ind3, ind4, kdv, kampanya, veren_sirano");

} // namespace

// Runs against one live server for the whole class; one connection and one proxy built on it are
// shared by every test except the concurrent one and the session test, which open their own.
class OrdersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;
    vk::ServerConnection m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;
    // Dealer numbers handed out by balance(), one per data row, starting at 200 so they stay clear
    // of the dealers 120 and 121 and the unknown 9999 that the other tests use.
    int m_nextDealer = 200;

    Store& store() { return m_server->store(); }
    TServerMethods1Client& proxy() { return *m_proxy; }

    // Copies what BuyukGetir returns for the workstation into a fresh object the caller owns,
    // because SiparisKaydet and SepetEkle2 take it by move; a carino of 0 leaves the copied CARINO
    // as the server sent it.
    std::unique_ptr<TSonucBilgisi> login(TServerMethods1Client& p, const QString& workstation,
                                         int carino = 0) {
        auto r = std::make_unique<TSonucBilgisi>();
        r->Kopyala(*p.BuyukGetir(workstation));
        if (carino != 0)
            r->setCARINO(carino);
        return r;
    }

    // The user number behind a workstation, used as a line's or an order's giver.
    int userOf(const QString& workstation) { return login(proxy(), workstation)->Sirano(); }

    // An order as the client sends it; verenid 0 stands for the calling user.
    bool order(const QString& workstation, int carino, int teslim, int kargo, int firma,
               const QString& note = {}, int verenid = 0, TServerMethods1Client* p = nullptr) {
        // A caller may pass its own proxy to send on another connection; otherwise the shared one
        // is used.
        TServerMethods1Client& via = p ? *p : proxy();
        auto bilgi = login(via, workstation, carino);
        // The giver is resolved before the next line moves bilgi away, since Sirano() can no
        // longer be read from it after the move.
        const int veren = verenid != 0 ? verenid : bilgi->Sirano();
        return via.SiparisKaydet(std::move(bilgi), carino, teslim, kargo, note, veren, firma);
    }

    // A basket line with its own value in every column an order copies; by hand, its price and
    // rates are a representative's.
    int addLine(int carino, int stokno, double miktar, int sec, const QVariant& veren,
                bool byHand = false) {
        // Every copied column gets a value unlike the day's terms: the price is 90 % of the list
        // price, the four rates are 25, 10, 5 and 2.5, and kampanya is the article number modulo
        // 2. For article 3, listed at 950, the line holds 855 and 950 with kampanya 1, so
        // ordering() can tell a copied value from a recomputed one. An invalid QVariant as veren
        // stores NULL.
        Sql insert(store(),
                   QStringLiteral("INSERT INTO sepet(carino, stokno, barkod, stokadi, miktar, kdv,"
                                  " birimfiyat, ilkfiyat, ind1, ind2, ind3, ind4, kampanya,"
                                  " veren_sirano, sec, zaman, elle_fiyat)"
                                  " SELECT ?, stokno, barkod, adi, ?, kdv, listefiyat * 0.9,"
                                  " listefiyat, 25, 10, 5, 2.5, ?, ?, ?, '2026-01-02 10:00:00', ?"
                                  " FROM stok WHERE stokno = ?"),
                   {carino, miktar, stokno % 2, veren, sec, byHand ? 1 : 0, stokno});
        int sirano = 0;
        // The id is read inside the same write as the insert, so it belongs to this line; it is
        // the basket line's sirano.
        store().write([&] { sirano = int(insert.exec().lastInsertId()); });
        return sirano;
    }

    // The first column of the first row as a 64-bit number, used here for COUNT(*) results.
    qint64 number(const QString& sql) { return Sql(store(), sql).exec().scalar().toLongLong(); }

    // The rows of a statement, one text a row with its cells joined by '|'.
    QStringList rows(const QString& sql, std::initializer_list<QVariant> values = {}) {
        Sql q(store(), sql, values);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            // The column count comes from the current record, so any statement's width works;
            // nulls become empty text as in rowsOf.
            for (int i = 0; i < q.query().record().count(); ++i)
                cells.append(q.value(i).toString());
            out.append(cells.join(u'|'));
        }
        return out;
    }

    // Everything an order writes to.
    QString state() {
        // A text snapshot of everything an order may touch, including the log and the waited-for
        // quantities. refused() and access() compare the snapshot before and after a call to show
        // that nothing changed.
        QStringList out;
        for (const char* sql : {"SELECT * FROM sepet ORDER BY sirano", "SELECT * FROM siparis",
                                "SELECT * FROM siparis_satir", "SELECT * FROM sepet_log"})
            out += rows(QString::fromLatin1(sql));
        out += rows(kOrderedSql);
        return out.join(u'\n');
    }

    // Both prices change in one write. priceRoseByAQuarter() puts the seeded 1234.56 and 180.4
    // back with this at its end.
    void setListPrices(double first, double second) {
        store().write([&] {
            Sql price(store(), QStringLiteral("UPDATE stok SET listefiyat = ? WHERE stokno = ?"));
            price.exec({first, 1});
            price.exec({second, 2});
        });
    }

    // Only the basket and the orders are emptied; sepet_log and stok.alinansiparis keep growing
    // across tests, which is why ordering() measures them against values it read just before.
    void clear() {
        store().write([&] {
            for (const char* sql :
                 {"DELETE FROM sepet", "DELETE FROM siparis_satir", "DELETE FROM siparis"})
                Sql(store(), QString::fromLatin1(sql)).exec();
        });
    }

private slots:
    // Registers a workstation for each user role. Adds YONETICI with addUser before registering
    // its workstation. Seeds articles 1 to 3. Opens the shared connection that every later proxy()
    // call uses.
    void initTestCase() {
        m_server = std::make_unique<vk::test::LiveServer>();
        m_server->registerWorkstation(QStringLiteral("WS-BAYI"), QStringLiteral("BAYI"));
        m_server->registerWorkstation(QStringLiteral("WS-BAYI4"), QStringLiteral("BAYI4"));
        m_server->registerWorkstation(QStringLiteral("WS-PASIF"), QStringLiteral("PASIF"));
        m_server->registerWorkstation(QStringLiteral("WS-TEMSILCI"), QStringLiteral("TEMSILCI"));
        addUser(store(),
                NewUser{QStringLiteral("YONETICI"), QStringLiteral("1234"), 2, 0, 7, true, {}});
        m_server->registerWorkstation(QStringLiteral("WS-YONETICI"), QStringLiteral("YONETICI"));
        store().write([&] {
            Sql(store(), QStringLiteral("INSERT INTO stok(stokno, barkod, adi, kdv, listefiyat)"
                                        " VALUES (1, 'VLK-1', 'FREN BALATASI ÖN', 20, 1234.56),"
                                        " (2, 'VLK-2', 'YAĞ FİLTRESİ', 10, 180.4),"
                                        " (3, 'VLK-3', 'SİS FARI SAĞ', 20, 950)"))
                .exec();
        });
        m_connection.setHostName(QStringLiteral("127.0.0.1"));
        m_connection.setPort(m_server->port());
        // Ten seconds per call, the same limit the concurrent clients use.
        m_connection.setCallTimeoutMs(10000);
        m_connection.Open();
        m_proxy = std::make_unique<TServerMethods1Client>(&m_connection);
    }

    // The proxy was built on &m_connection, so it goes first; the connection then closes before
    // the server is destroyed.
    void cleanupTestCase() {
        m_proxy.reset();
        m_connection.Close(); // an open keep-alive connection holds the server's stop
        m_server.reset();
    }

    // QtTest runs this before every test function and every data row, so each row starts with an
    // empty basket and no orders.
    void init() { clear(); }

    // A stock row becomes SepetEkle2's arguments, and a basket line SepetGuncelle2's, each value
    // in its place: a representative's own price and four distinct rates arrive where they were
    // sent, in any order of size.
    void representativeLineArguments_data() {
        // Each row gives a workstation whose user must be a representative and four rates. The
        // rows cover falling, rising and mixed order, and a row where only the last rate is set.
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<QList<double>>("rates");
        QTest::newRow("type 1, falling") << "WS-TEMSILCI" << QList<double>{20, 10, 5, 2};
        QTest::newRow("type 1, rising") << "WS-TEMSILCI" << QList<double>{2, 5, 10, 20};
        QTest::newRow("type 2, mixed") << "WS-YONETICI" << QList<double>{5, 20, 2, 10};
        QTest::newRow("type 2, last only") << "WS-YONETICI" << QList<double>{0, 0, 0, 7.5};
    }

    // Goes through the client's own Session and Basket rather than the raw proxy, so the arguments
    // they build for SepetEkle2 and SepetGuncelle2 are what is checked.
    void representativeLineArguments() {
        QFETCH(QString, workstation);
        QFETCH(QList<double>, rates);
        vk::Session session;
        session.bagc().setHostName(QStringLiteral("127.0.0.1"));
        session.bagc().setPort(m_server->port());
        QVERIFY(session.call([&](TServerMethods1Client& proxy) {
            session.sbilgi().Kopyala(*proxy.BuyukGetir(workstation));
        }));
        // Both workstations must log in as representatives, or the price and rates would not count
        // as set by hand.
        QVERIFY(session.userType().isRepresentative());
        session.setCustomer(120, QStringLiteral("120.01.001"), QStringLiteral("ÖZKAN OTO"));
        vk::Basket basket(session);

        // A one-row table shaped like a catalogue row. Its FIYAT of 777.7 differs from article 3's
        // list price of 950, so the stored price shows that the sent price was used.
        vk::MemTable stok;
        stok.defineFields(
            {vk::FieldDef::make(QStringLiteral("STOK_STOKNO"), vk::FieldType::Integer),
             vk::FieldDef::make(QStringLiteral("BARKOD"), vk::FieldType::String),
             vk::FieldDef::make(QStringLiteral("ADI"), vk::FieldType::String),
             vk::FieldDef::make(QStringLiteral("KDV"), vk::FieldType::Float),
             vk::FieldDef::make(QStringLiteral("FIYAT"), vk::FieldType::Float),
             vk::FieldDef::make(QStringLiteral("IND1"), vk::FieldType::Float),
             vk::FieldDef::make(QStringLiteral("IND2"), vk::FieldType::Float),
             vk::FieldDef::make(QStringLiteral("IND3"), vk::FieldType::Float),
             vk::FieldDef::make(QStringLiteral("IND4"), vk::FieldType::Float),
             vk::FieldDef::make(QStringLiteral("K"), vk::FieldType::Integer)});
        stok.appendRow({3, QStringLiteral("VLK-3"), QStringLiteral("SİS FARI SAĞ"), 20.0, 777.7,
                        rates[0], rates[1], rates[2], rates[3], 0});
        stok.first();
        // Adds article 3 with a quantity of 3.
        QVERIFY(basket.add(stok, 3));
        // For the falling row the expected text is "3|777.7|20|10|5|2|1": the quantity, the price,
        // the four rates and the by-hand flag. QString::arg prints 20.0 as "20" and 7.5 as "7.5".
        const QString sent = QStringLiteral("3|777.7|%1|%2|%3|%4|1")
                                 .arg(rates[0])
                                 .arg(rates[1])
                                 .arg(rates[2])
                                 .arg(rates[3]);
        const QString line = QStringLiteral(
            "SELECT miktar || '|' || birimfiyat || '|' || ind1 || '|' || ind2 || '|' || ind3 ||"
            " '|' || ind4 || '|' || elle_fiyat FROM sepet WHERE carino = 120 AND stokno = 3");
        // SQLite renders a whole REAL as "20.0", so ".0|" is cut to "|". This turns
        // "3.0|777.7|20.0|…" into "3|777.7|20|…", while "2.5|" and the last cell are left alone.
        auto stored = [&] {
            return Sql(store(), line)
                .exec()
                .scalar()
                .toString()
                .replace(QStringLiteral(".0|"), QStringLiteral("|"));
        };
        QCOMPARE(stored(), sent);

        // The line changes through its own rates, read back from the basket the server sent.
        QVERIFY(basket.sepet().Locate(u"STOKNO", 3));
        const int sirano = basket.sepet().currentNumber(u"SIRANO");
        // Only the quantity and the price change, to 4 and 666.6; the expected text keeps the four
        // rates and the flag exactly as they were first sent.
        QVERIFY(basket.update(sirano, 4, 666.6));
        QCOMPARE(stored(),
                 QString(sent).replace(QStringLiteral("3|777.7|"), QStringLiteral("4|666.6|")));
    }

    // In the lists' order (sira, then id); an unknown cargo type has no firms, but its columns.
    void choices_data() {
        // The method column chooses which list is fetched; type is passed only to KargolarVer.
        QTest::addColumn<int>("method"); // 0 TeslimVer, 1 KargoVer, 2 KargolarVer
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("rows");
        // The ids run 2, 1, 3, 4, so the list follows sira and is not sorted by id.
        QTest::newRow("delivery options")
            << 0 << 0 << QStringLiteral("ID I, ADI S")
            << QStringList{QStringLiteral("2|Depodan Teslim Alınacak"),
                           QStringLiteral("1|Kargo ile Gönderim"),
                           QStringLiteral("3|Servis Aracı ile"),
                           QStringLiteral("4|Ambar ile Gönderim")};
        QTest::newRow("cargo types") << 1 << 0 << QStringLiteral("ID I, ADI S")
                                     << QStringList{QStringLiteral("2|Gönderici Ödemeli"),
                                                    QStringLiteral("1|Alıcı Ödemeli")};
        QTest::newRow("firms of a type")
            << 2 << 1 << QStringLiteral("ADI S, SIRANO I, UYARI S")
            << QStringList{
                   QStringLiteral("Yurtiçi Kargo|2|"),
                   QStringLiteral("Aras Kargo|1|Cumartesi günleri teslimat yapılmamaktadır."),
                   QStringLiteral("MNG Kargo|4|")};
        QTest::newRow("firms of the other type")
            << 2 << 2 << QStringLiteral("ADI S, SIRANO I, UYARI S")
            << QStringList{QStringLiteral(
                   "Sürat Kargo|3|Saat 16:00'dan sonra verilenler ertesi gün çıkar.")};
        // Type 99 matches no firm, yet the three columns are still expected with no rows.
        QTest::newRow("firms of an unknown type")
            << 2 << 99 << QStringLiteral("ADI S, SIRANO I, UYARI S") << QStringList{};
    }

    void choices() {
        QFETCH(int, method);
        QFETCH(int, type);
        vk::MemTable t;
        // Each call returns a reader that loadFromReader copies into the table.
        vk::loadFromReader(t, method == 0   ? *proxy().TeslimVer()
                              : method == 1 ? *proxy().KargoVer()
                                            : *proxy().KargolarVer(type));
        // QTEST compares against the current data row's column of that name.
        QTEST(columnsOf(t), "columns");
        QTEST(rowsOf(t), "rows");
    }

    // The selected lines become one order with the choices sent and are left open: a line set
    // by hand as the basket held it, any other at the day's terms, also one whose giver is gone.
    // The unselected line and another dealer's basket stay.
    void ordering() {
        // Four lines: a selected one with no giver, an unselected one, a selected by-hand line,
        // and a selected line for dealer 121.
        const int bayi = userOf(QStringLiteral("WS-BAYI"));
        const int temsilci = userOf(QStringLiteral("WS-TEMSILCI"));
        const int first = addLine(120, 3, 2, 1, QVariant());
        const int kept = addLine(120, 1, 5, 0, bayi);
        const int last = addLine(120, 2, 7.5, 1, temsilci, true);
        const int other = addLine(121, 1, 1, 1, temsilci);
        // The catalogue holds no rates: the day's terms are the list price.
        const QStringList selected = {
            QStringLiteral("%1|3|VLK-3|SİS FARI SAĞ|2|950|950|0|0|0|0|20|0|").arg(first),
            rows(QStringLiteral("SELECT sirano, ") + kCopied +
                     QStringLiteral(" FROM sepet WHERE sirano = ?"),
                 {last})
                .value(0)};
        // The log and the waited-for quantities are read first because clear() never resets them.
        const QStringList orderedBefore = rows(kOrderedSql);
        const qint64 logged = number(QStringLiteral(
            "SELECT COUNT(*) FROM sepet_log WHERE islem = 'siparis' AND carino = 120"));

        // Delivery 3, cargo type 1, and firm 4, which choices() lists under type 1.
        QVERIFY(order(QStringLiteral("WS-BAYI"), 120, 3, 1, 4, QStringLiteral("Acil")));

        const QStringList head = rows(QStringLiteral(
            "SELECT carino, veren_sirano, teslim_id, kargo_turu_id, kargo_firma_id, aciklama,"
            " alan_notu, durum, kur, kurtl FROM siparis"));
        // The giver is the calling dealer's user, because order() passes the caller's Sirano when
        // verenid is 0. The note is stored in aciklama, and alan_notu stays empty.
        QCOMPARE(head, QStringList{QStringLiteral("120|%1|3|1|4|Acil||2|TL|1").arg(bayi)});
        const QString tarih = rows(QStringLiteral("SELECT tarih FROM siparis")).value(0);
        // The order's time must lie within two minutes of now, in either direction.
        QVERIFY2(qAbs(QDateTime::fromString(tarih, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          .secsTo(QDateTime::currentDateTime())) < 120,
                 qPrintable(tarih));

        // Ordered by stokhar_no, the lines come out in basket order, first then last, each with
        // the basket sirano it came from.
        QCOMPARE(rows(QStringLiteral("SELECT sepet_sirano, ") + kCopied +
                      QStringLiteral(" FROM siparis_satir ORDER BY stokhar_no")),
                 selected);
        // Each line is open in full.
        QCOMPARE(rows(QStringLiteral("SELECT teslimedilen, iptal FROM siparis_satir")),
                 (QStringList{QStringLiteral("0|0"), QStringLiteral("0|0")}));
        // Only the unselected line and dealer 121's line are left in the basket.
        QCOMPARE(rows(QStringLiteral("SELECT sirano FROM sepet ORDER BY sirano")),
                 (QStringList{QString::number(kept), QString::number(other)}));
        // What dealers wait for grows by the open lines: articles 3 and 2, not 1.
        QStringList ordered = orderedBefore;
        // kOrderedSql sorts by stokno, so index 1 is article 2 and index 2 is article 3. The
        // quantity after the bar grows by 7.5 and by 2, the quantities of the two lines ordered.
        ordered[1] = QStringLiteral("2|%1").arg(orderedBefore[1].section(u'|', 1).toDouble() + 7.5);
        ordered[2] = QStringLiteral("3|%1").arg(orderedBefore[2].section(u'|', 1).toDouble() + 2);
        QCOMPARE(rows(kOrderedSql), ordered);
        // One log entry for the order as a whole, not one per line.
        QCOMPARE(number(QStringLiteral(
                     "SELECT COUNT(*) FROM sepet_log WHERE islem = 'siparis' AND carino = 120")),
                 logged + 1);
    }

    // Saving an order adds to what dealers wait for from the order's own lines: the sum for an
    // article is not read through every order ever given for it.
    void orderedQuantitiesReadTheOrdersLines() {
        // The server's own statement is explained with both parameters bound to 1; column 3 of
        // SQLite's EXPLAIN QUERY PLAN output holds each step's text.
        Sql plan(store(),
                 QStringLiteral("EXPLAIN QUERY PLAN ") + vk::server::orderedQuantitiesStatement(),
                 {1, 1});
        plan.exec();
        QStringList steps;
        while (plan.next())
            steps.append(plan.value(3).toString());
        const QString text = steps.join(u'\n');
        // The plan must not use the per-article index and must find the lines through
        // siparis_satir_siparis under the alias l.
        QVERIFY2(!text.contains(QStringLiteral("siparis_satir_stok")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("SEARCH l USING INDEX siparis_satir_siparis")),
                 qPrintable(text));
    }

    // A dealer's basket shows and orders the day's price: after the list price rose 25 % the
    // line is worth the new one. A price a representative set by hand stays.
    void priceRoseByAQuarter() {
        // Adds one line through SepetEkle2 with the caller as giver and the given price, and
        // expects the call to answer 1.
        auto add = [&](const QString& ws, int stokno, double miktar, double fiyat) {
            auto bilgi = login(proxy(), ws, 120);
            const int user = bilgi->Sirano();
            QCOMPARE(proxy().SepetEkle2(std::move(bilgi), 120, stokno, {}, {}, miktar, 0, fiyat, 0,
                                        user, 0, 0, 0, 0),
                     1);
        };
        // The dealer sends a price of 1, and the basket later shows the list price instead.
        add(QStringLiteral("WS-BAYI"), 1, 2, 1);
        add(QStringLiteral("WS-TEMSILCI"), 2, 3, 150); // by hand
        setListPrices(1543.2, 225.5);                  // 1234.56 and 180.4 up by a quarter

        vk::MemTable t;
        // Row 0 is expected to be article 1 and row 1 article 2.
        vk::loadFromDataPacket(t, proxy().SepetVer2(120));
        QCOMPARE(t.recordCount(), 2);
        auto v = [&](int row, const char* field) {
            return t.value(row, QString::fromLatin1(field)).toDouble();
        };
        // The expected amount and tax come from basketLineAmounts for 2 pieces at 1543.2 with 20 %
        // tax and no rates, the same inputs the basket line should carry after the rise.
        const LineAmounts risen = basketLineAmounts(2, 1543.2, 20, 0, 0, 0, 0);
        QCOMPARE(v(0, "BIRIMFIYAT"), 1543.2);
        QCOMPARE(v(0, "TUTAR"), risen.tutar);
        QCOMPARE(v(0, "VERGITUTARI"), risen.vergiTutari);
        QCOMPARE(v(1, "BIRIMFIYAT"), 150.0);

        // The ordered lines take the same prices: article 1 at 1543.2 for both its price and its
        // first price, while the by-hand line keeps 150 and the 180.4 it was added at, not the
        // risen 225.5.
        QVERIFY(order(QStringLiteral("WS-BAYI"), 120, 1, 1, 1));
        QCOMPARE(
            rows(QStringLiteral(
                "SELECT stokno, miktar, birimfiyat, ilkfiyat FROM siparis_satir ORDER BY stokno")),
            (QStringList{QStringLiteral("1|2|1543.2|1543.2"), QStringLiteral("2|3|150|180.4")}));
        // Puts the seeded prices back so later tests see 1234.56 and 180.4.
        setListPrices(1234.56, 180.4);
    }

    // Answered false with nothing changed: the basket, the orders, the log, the waited-for
    // quantities.
    void refused_data() {
        // The basket column names the kind of basket to build. The other columns are sent as they
        // are, and verenid 9999 names a user that does not exist.
        QTest::addColumn<QString>("basket");
        QTest::addColumn<int>("teslim");
        QTest::addColumn<int>("kargo");
        QTest::addColumn<int>("firma");
        QTest::addColumn<int>("verenid"); // 0: the calling user
        QTest::newRow("no line selected") << "unselected" << 1 << 1 << 1 << 0;
        QTest::newRow("empty basket") << "empty" << 1 << 1 << 1 << 0;
        QTest::newRow("only another dealer's lines") << "other dealer" << 1 << 1 << 1 << 0;
        QTest::newRow("unknown delivery option") << "selected" << 99 << 1 << 1 << 0;
        QTest::newRow("no delivery option") << "selected" << 0 << 1 << 1 << 0;
        QTest::newRow("unknown cargo type") << "selected" << 1 << 99 << 1 << 0;
        QTest::newRow("unknown cargo firm") << "selected" << 1 << 1 << 99 << 0;
        QTest::newRow("no cargo firm") << "selected" << 1 << 1 << 0 << 0;
        // Firm 3 is listed under cargo type 2 in choices(), so it does not fit type 1.
        QTest::newRow("a firm of another cargo type") << "selected" << 1 << 1 << 3 << 0;
        QTest::newRow("unknown ordering user") << "selected" << 1 << 1 << 1 << 9999;
    }

    void refused() {
        QFETCH(QString, basket);
        QFETCH(int, teslim);
        QFETCH(int, kargo);
        QFETCH(int, firma);
        QFETCH(int, verenid);
        // "selected" puts a selected line and an unselected line in the basket, "unselected" only
        // an unselected one, "other dealer" a selected line for 121, and "empty" nothing.
        const int bayi = userOf(QStringLiteral("WS-BAYI"));
        if (basket == u"selected" || basket == u"unselected")
            addLine(120, 1, 2, basket == u"selected" ? 1 : 0, bayi);
        if (basket == u"selected")
            addLine(120, 2, 1, 0, bayi);
        if (basket == u"other dealer")
            addLine(121, 1, 2, 1, bayi);
        const QString before = state();
        // Every row must be answered false with no error, and the snapshot must match the one
        // taken before the call.
        QVERIFY(!order(QStringLiteral("WS-BAYI"), 120, teslim, kargo, firma, QStringLiteral("x"),
                       verenid));
        QCOMPARE(state(), before);
    }

    void access_data() {
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<int>("carino");
        QTest::addColumn<bool>("allowed");
        // A dealer's user may order only for its own dealer. A representative may order for
        // another dealer. The inactive user is refused even for 120.
        QTest::newRow("a dealer's user for its dealer") << "WS-BAYI" << 120 << true;
        QTest::newRow("a dealer's user for another dealer") << "WS-BAYI" << 121 << false;
        QTest::newRow("a representative for any dealer") << "WS-TEMSILCI" << 121 << true;
        QTest::newRow("an inactive user") << "WS-PASIF" << 120 << false;
    }

    void access() {
        QFETCH(QString, workstation);
        QFETCH(int, carino);
        QFETCH(bool, allowed);
        // The line's giver is the representative in every row, so only the caller and the dealer
        // vary.
        addLine(carino, 1, 1, 1, userOf(QStringLiteral("WS-TEMSILCI")));
        const QString before = state();
        bool saved = false;
        // serverErrorOf gives the server's error text, or an empty text when the call raised none;
        // saved keeps false when the call raises.
        QCOMPARE(serverErrorOf([&] { saved = order(workstation, carino, 1, 1, 1); }),
                 allowed ? QString() : kRefused);
        QCOMPARE(saved, allowed);
        // An allowed order leaves exactly one order head, for the row's dealer.
        if (allowed)
            QCOMPARE(rows(QStringLiteral("SELECT carino FROM siparis")),
                     QStringList{QString::number(carino)});
        else
            QCOMPARE(state(), before);
    }

    // The dealer's note is kept as sent: long, with quotes, line breaks, Turkish letters and
    // what SQL and JSON give meaning to.
    void noteRoundTrips() {
        // Double and single quotes, a semicolon, CR LF, Turkish capitals and small letters, a
        // literal backslash-n and backslash-quote, the LIKE wildcards, an SQL comment marker, a
        // tab and JSON brackets.
        const QString piece = QStringLiteral(
            "Çağrı \"acil\" 'yarın' sabah;\r\nİkinci satır: ığüşöç ĞÜŞİÖÇ\\n \\\" %_ --\n\t{[]}");
        QString note;
        // Only whole pieces are added while they still fit, and the rest is padded with 'x' to
        // exactly 10000 UTF-16 units.
        while (note.size() + piece.size() <= 10000)
            note += piece;
        note += QString(10000 - note.size(), u'x');
        QCOMPARE(note.size(), 10000);
        addLine(120, 1, 1, 1, userOf(QStringLiteral("WS-BAYI")));
        QVERIFY(order(QStringLiteral("WS-BAYI"), 120, 1, 1, 1, note));
        // The stored note must equal the sent one character for character.
        QCOMPARE(Sql(store(), QStringLiteral("SELECT aciklama FROM siparis")).exec().scalar(),
                 QVariant(note));
    }

    // Two workstations sending the same basket at the same moment make one order of it.
    void sameBasketSentTwiceAtOnce() {
        const int bayi = userOf(QStringLiteral("WS-BAYI"));
        // Five rounds give the two requests several chances to interleave; each round starts from
        // an empty basket with the same three selected lines.
        for (int round = 0; round < 5; ++round) {
            clear();
            for (int stokno = 1; stokno <= 3; ++stokno)
                addLine(120, stokno, 1, 1, bayi);
            // Both threads log in first and wait here, so the two SiparisKaydet calls leave at
            // nearly the same moment rather than one after the other's login.
            std::barrier start(2);
            std::atomic<int> saved{0};
            std::atomic<int> failed{0};
            auto client = [&] {
                // Each thread opens its own connection and proxy, so the two calls reach the
                // server on separate connections.
                vk::ServerConnection c;
                c.setHostName(QStringLiteral("127.0.0.1"));
                c.setPort(m_server->port());
                c.setCallTimeoutMs(10000);
                c.Open();
                TServerMethods1Client p(&c);
                // An exception from either call is counted rather than allowed to escape the
                // thread, and the count is then checked on the test thread.
                try {
                    auto bilgi = login(p, QStringLiteral("WS-BAYI"));
                    start.arrive_and_wait();
                    if (p.SiparisKaydet(std::move(bilgi), 120, 1, 1, QString(), bayi, 1))
                        ++saved;
                } catch (const std::exception&) {
                    ++failed;
                }
            };
            std::thread a(client);
            std::thread b(client);
            a.join();
            b.join();
            // Neither call may fail. Exactly one answers true and makes one order with all three
            // lines, and the basket ends empty.
            QCOMPARE(failed.load(), 0);
            QCOMPARE(saved.load(), 1);
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM siparis")), 1);
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM siparis_satir")), 3);
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM sepet")), 0);
        }
    }

    // Debit less credit over the dealer's own movements; the client takes an empty text for a
    // failure, so a settled account reads 0,00.
    void balance_data() {
        // Space-separated debit/credit pairs; the expected text uses '.' for thousands and ',' for
        // decimals.
        QTest::addColumn<QString>("movements"); // borc/alacak ...
        QTest::addColumn<QString>("expected");
        // 5000.5 + 1200 − 2203.24 = 3997.26, shown as "3.997,26".
        QTest::newRow("debit over credit")
            << QStringLiteral("5000.5/0 1200/0 0/2203.24") << QStringLiteral("3.997,26");
        QTest::newRow("credit over debit")
            << QStringLiteral("100/0 0/220") << QStringLiteral("-120,00");
        // 0.1 + 0.2 − 0.3 in doubles leaves about 5.6e-17, and it must read "0,00", not an empty
        // text.
        QTest::newRow("settled, with the sum's float residue")
            << QStringLiteral("0.1/0 0.2/0 0/0.3") << QStringLiteral("0,00");
        QTest::newRow("no movements") << QString() << QStringLiteral("0,00");
        // 1234567.885 is shown rounded to two decimals with two thousands separators.
        QTest::newRow("millions") << QStringLiteral("1234567.885/0")
                                  << QStringLiteral("1.234.567,89");
    }

    void balance() {
        QFETCH(QString, movements);
        // A fresh dealer per row keeps earlier rows' movements out of this row's sum.
        const int carino = m_nextDealer++;
        store().write([&] {
            Sql(store(),
                QStringLiteral("INSERT INTO cari(carino, carikod, cariadi)"
                               " VALUES (?, ?, 'BAKİYE OTO')"),
                {carino, QStringLiteral("B-%1").arg(carino)})
                .exec();
            Sql movement(store(),
                         QStringLiteral("INSERT INTO cari_hareket(carino, tarih, turadi,"
                                        " borc, alacak) VALUES (?, '2026-01-02', 'F', ?, ?)"));
            // Dealer 121's 999 debit sits in the same table and must not reach this dealer's
            // balance.
            movement.exec({121, 999.0, 0.0}); // another dealer's
            // SkipEmptyParts gives an empty movements text no pairs at all, so the "no movements"
            // row inserts nothing for its dealer.
            for (const QString& m : movements.split(u' ', Qt::SkipEmptyParts))
                movement.exec(
                    {carino, m.section(u'/', 0, 0).toDouble(), m.section(u'/', 1, 1).toDouble()});
        });
        QTEST(proxy().CariDurumVer(carino), "expected");
    }

    void balanceOfAnUnknownDealer() {
        // A dealer with no cari row raises this error rather than answering with a balance.
        QCOMPARE(serverErrorOf([&] { proxy().CariDurumVer(9999); }),
                 QStringLiteral("Cari bulunamadı"));
    }
};

// QTEST_MAIN creates the application and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(OrdersTest)
#include "tst_orders.moc"
