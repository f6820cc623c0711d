// The representatives' reports on the application server, called through the client's proxy:
// the orders taken in a span of days with their seller and totals, and the articles ordered in
// it; who sees which dealers' orders, the span's days in either order, an empty span.

#include "liveserver.h"

#include "admin.h"
#include "store/store.h"

#include "core/discount.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/numberformat.h"

#include <QTest>

#include <memory>

using namespace vk::server;

namespace {

using vk::test::serverErrorOf;

// The number of days from 1899-12-30, the base the report calls take their span's ends in;
// 1899-12-31, for example, gives 1.0. Only whole days are passed.
double dayNumber(const QDate& d) {
    return double(QDate(1899, 12, 30).daysTo(d));
}

// One letter per field type. Any other type shows as "?", so the comparison of the columns fails
// visibly.
QString typeLetter(vk::FieldType t) {
    switch (t) {
    case vk::FieldType::String:
        return QStringLiteral("S");
    case vk::FieldType::Integer:
        return QStringLiteral("I");
    case vk::FieldType::Float:
        return QStringLiteral("F");
    case vk::FieldType::Date:
        return QStringLiteral("D");
    default:
        return QStringLiteral("?");
    }
}

// Describes each column as name, type letter and, when positive, size, for example "SATICIADI S50"
// or "IDNO F", joined by ", ".
QString columnsOf(const vk::MemTable& t) {
    QStringList columns;
    for (const vk::FieldDef& f : t.fields())
        columns.append(f.name + u' ' + typeLetter(f.type) +
                       (f.size > 0 ? QString::number(f.size) : QString()));
    return columns.join(QStringLiteral(", "));
}

// The chosen fields of every row, joined by '|'.
QStringList rowsOf(const vk::MemTable& t, const QStringList& fields) {
    // Cells are QVariant::toString values, so doubles print in their short form, such as 180.9 or
    // 11.
    QStringList rows;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields)
            cells.append(t.value(r, f).toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// The day most spans start on. Orders 1 and 2 are placed on it.
const QDate kDay(2026, 3, 10);

} // namespace

// Shares one live server, one connection and one proxy across all the tests. initTestCase seeds
// every row, and the tests only read, so each one sees the same five orders.
class SalesReportsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;
    vk::ServerConnection m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;

    Store& store() { return m_server->store(); }

    // Copies, with Kopyala, the login record that BuyukGetir answers for the workstation into an
    // owned record, which each report call takes.
    std::unique_ptr<TSonucBilgisi> login(const QString& workstation) {
        auto r = std::make_unique<TSonucBilgisi>();
        r->Kopyala(*m_proxy->BuyukGetir(workstation));
        return r;
    }

    // Loads the orders report for the span into t, passing both ends as day numbers. Each call
    // logs in again, because the record is handed over to the call.
    void orders(const QString& workstation, const QDate& from, const QDate& to, vk::MemTable* t) {
        vk::loadFromReader(*t, *m_proxy->RaporAlinanSiparisler(login(workstation), dayNumber(from),
                                                               dayNumber(to)));
    }

    void stocks(const QString& workstation, const QDate& from, const QDate& to, vk::MemTable* t) {
        vk::loadFromReader(*t, *m_proxy->RaporEnCokSatilanStoklar(login(workstation),
                                                                  dayNumber(from), dayNumber(to)));
    }

    // An order of a dealer at a time with lines of (stokno, quantity, unit price, rate, VAT).
    void addOrder(int idno, int carino, const QString& at, int durum,
                  const QList<std::array<double, 5>>& lines) {
        // Writes the order header and its lines in one store write. The header's giver is the BAYI
        // user; its teslim, kargo_turu and kargo_firma ids are fixed at 1, 2 and 3.
        store().write([&] {
            Sql(store(),
                QStringLiteral("INSERT INTO siparis(idno, carino, tarih, veren_sirano, teslim_id,"
                               " kargo_turu_id, kargo_firma_id, durum) VALUES (?, ?, ?, "
                               " (SELECT sirano FROM kullanici WHERE adi = 'BAYI'), 1, 2, 3, ?)"),
                {idno, carino, at, durum})
                .exec();
            // The line statement is prepared once and run for each line; l[0] becomes the integer
            // stokno.
            Sql line(store(), QStringLiteral("INSERT INTO siparis_satir(idno, stokno, miktar,"
                                             " birimfiyat, ind1, kdv) VALUES (?, ?, ?, ?, ?, ?)"));
            for (const auto& l : lines)
                line.exec({idno, int(l[0]), l[1], l[2], l[3], l[4]});
        });
    }

private slots:
    // Adds seller 8 with dealer 130 and seller 9, who has no dealer among these rows. It also adds
    // the articles that the reports name by barcode, manufacturer code and department.
    void initTestCase() {
        m_server = std::make_unique<vk::test::LiveServer>();
        store().write([&] {
            Sql(store(), QStringLiteral("INSERT INTO satici(satici_no, adi) VALUES"
                                        " (8, 'Zeynep Ak'), (9, 'Can Er')"))
                .exec();
            Sql(store(), QStringLiteral("INSERT INTO cari(carino, carikod, cariadi, satici_no)"
                                        " VALUES (130, '120.02.001', 'DEMİR OTO', 8)"))
                .exec();
            Sql(store(), QStringLiteral("INSERT INTO stok(stokno, barkod, adi, ureticikodu,"
                                        " departman) VALUES"
                                        " (1, 'VLK-1', 'FREN BALATASI', 'FB-1', 'FREN'),"
                                        " (2, 'VLK-2', 'YAĞ FİLTRESİ', 'YF-2', 'FİLTRE')"))
                .exec();
        });
        m_server->registerWorkstation(QStringLiteral("WS-BAYI"), QStringLiteral("BAYI"));
        m_server->registerWorkstation(QStringLiteral("WS-TEMSILCI"), QStringLiteral("TEMSILCI"));
        // Each user is added before its workstation is registered. YONETICI is the type 2 user of
        // the data rows, and YENI is the type 1 user without dealers.
        addUser(store(),
                NewUser{QStringLiteral("YONETICI"), QStringLiteral("1234"), 2, 0, 0, true, {}});
        m_server->registerWorkstation(QStringLiteral("WS-YONETICI"), QStringLiteral("YONETICI"));
        addUser(store(),
                NewUser{QStringLiteral("YENI"), QStringLiteral("1234"), 1, 0, 9, true, {}});
        m_server->registerWorkstation(QStringLiteral("WS-YENI"), QStringLiteral("YENI"));
        // Ahmet Kaya's dealers 120 and 121, Zeynep Ak's 130; one order the day before, one at
        // the first second of the day after.
        addOrder(1, 130, QStringLiteral("2026-03-10 09:00:00"), 3, {{1, 2, 100.5, 10, 20}});
        // Order 2 falls at the day's first second and order 4 at the previous day's last second.
        // Order 3 is at the last second of the day after kDay, and order 5 at the first second of
        // the day after that. A span therefore covers its whole last day.
        addOrder(2, 120, QStringLiteral("2026-03-10 00:00:00"), 2,
                 {{1, 3, 33.33, 25, 20}, {2, 7, 12.35, 0, 10}});
        addOrder(3, 121, QStringLiteral("2026-03-11 23:59:59"), 7, {{2, 1, 10, 0, 10}});
        addOrder(4, 120, QStringLiteral("2026-03-09 23:59:59"), 2, {{1, 1, 5, 0, 20}});
        addOrder(5, 121, QStringLiteral("2026-03-12 00:00:00"), 2, {{1, 1, 5, 0, 20}});
        m_connection.setHostName(QStringLiteral("127.0.0.1"));
        m_connection.setPort(m_server->port());
        m_connection.setCallTimeoutMs(10000);
        m_connection.Open();
        m_proxy = std::make_unique<TServerMethods1Client>(&m_connection);
    }

    void cleanupTestCase() {
        m_proxy.reset();
        m_connection.Close();
        m_server.reset();
    }

    // The columns and types the reports window's tables are designed with.
    void columnsAndTypes() {
        // IDNO is typed Float while CARINO is Integer, as the window's tables expect.
        vk::MemTable t;
        orders(QStringLiteral("WS-YONETICI"), kDay, kDay, &t);
        QCOMPARE(columnsOf(t),
                 QStringLiteral("SATICIADI S50, IDNO F, CARINO I, TARIH D, KUR S5, KURTL F,"
                                " VERENIDNO I, KARGO S50, TESLIM S50, VEREN S50, CARIKOD S25,"
                                " CARIADI S100, DURUM S100, KARGOADI S50, VERGI F, NETTUTAR F,"
                                " TUTAR F"));
        stocks(QStringLiteral("WS-YONETICI"), kDay, kDay, &t);
        QCOMPARE(columnsOf(t), QStringLiteral("BARKOD S50, KOD S50, ADI S100, DEPARTMAN S50,"
                                              " MIKTAR F, NETTUTAR F, TLVERGI F, TUTAR F"));
    }

    // Type 2 sees every dealer's orders, type 1 only his own dealers', by seller then time;
    // each order's totals are its lines' amounts summed as the basket sums them.
    void ordersBySellerWithTotals_data() {
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<QStringList>("rows");
        // The expected totals come from basketLineAmounts, so the report must round as the basket
        // does. The arguments follow the column order VERGI, NETTUTAR, TUTAR.
        const QString order2 = [] {
            const LineAmounts a = basketLineAmounts(3, 33.33, 20, 25, 0, 0, 0);
            const LineAmounts b = basketLineAmounts(7, 12.35, 10, 0, 0, 0, 0);
            // The lines' amounts are summed and then rounded to two places. The total is the
            // rounded sum of the rounded net and VAT.
            const double net = IkiHaneYuvarla(a.netTutar + b.netTutar);
            const double vat = IkiHaneYuvarla(a.vergiTutari + b.vergiTutari);
            return QStringLiteral(
                       "Ahmet Kaya|2|120|2026-03-10|ÖZKAN OTO YEDEK PARÇA|Alındı|%1|%2|%3")
                .arg(vat)
                .arg(net)
                .arg(IkiHaneYuvarla(net + vat));
        }();
        // One article at 10 with 10 % VAT: net 10, VAT 1, total 11.
        const QString order3 =
            QStringLiteral("Ahmet Kaya|3|121|2026-03-11|YILDIZ OTOMOTİV|Sevk Edildi|1|10|11");
        // 2 × 100.5 = 201, less 10 % gives 180.9, plus 20 % VAT (36.18) gives 217.08.
        const QString order1 =
            QStringLiteral("Zeynep Ak|1|130|2026-03-10|DEMİR OTO|Onaylandı|36.18|180.9|217.08");
        // Rows are sorted by seller name, so Ahmet Kaya's orders 2 and 3 come first, in time
        // order, then Zeynep Ak's order 1.
        QTest::newRow("type 2") << "WS-YONETICI" << QStringList{order2, order3, order1};
        QTest::newRow("type 1") << "WS-TEMSILCI" << QStringList{order2, order3};
        QTest::newRow("type 1 without dealers") << "WS-YENI" << QStringList{};
    }
    void ordersBySellerWithTotals() {
        QFETCH(QString, workstation);
        QFETCH(QStringList, rows);
        vk::MemTable t;
        // The span kDay to kDay + 1 takes orders 1, 2 and 3 and leaves out 4 and 5.
        orders(workstation, kDay, kDay.addDays(1), &t);
        QCOMPARE(
            rowsOf(t,
                   {QStringLiteral("SATICIADI"), QStringLiteral("IDNO"), QStringLiteral("CARINO"),
                    QStringLiteral("TARIH"), QStringLiteral("CARIADI"), QStringLiteral("DURUM"),
                    QStringLiteral("VERGI"), QStringLiteral("NETTUTAR"), QStringLiteral("TUTAR")}),
            rows);
    }

    void orderChoicesAreNamed() {
        vk::MemTable t;
        // On kDay alone the first row is Ahmet Kaya's order 2, so CARIKOD is dealer 120's. VEREN
        // is the BAYI user that addOrder sets as the giver.
        orders(QStringLiteral("WS-YONETICI"), kDay, kDay, &t);
        QCOMPARE(
            rowsOf(t, {QStringLiteral("KARGO"), QStringLiteral("TESLIM"), QStringLiteral("VEREN"),
                       QStringLiteral("KARGOADI"), QStringLiteral("CARIKOD"), QStringLiteral("KUR"),
                       QStringLiteral("KURTL")})
                .first(),
            QStringLiteral("Gönderici Ödemeli|Kargo ile Gönderim|BAYI|Sürat Kargo|"
                           "120.01.001|TL|1"));
    }

    // The days may come in either order; a span with no orders answers an empty table.
    void spanInEitherOrderOrEmpty() {
        vk::MemTable forward, backward;
        // The 9th to the 12th covers all five orders. The reversed ends must give the same ids in
        // the same order.
        orders(QStringLiteral("WS-YONETICI"), kDay.addDays(-1), kDay.addDays(2), &forward);
        orders(QStringLiteral("WS-YONETICI"), kDay.addDays(2), kDay.addDays(-1), &backward);
        QCOMPARE(forward.recordCount(), 5);
        QCOMPARE(rowsOf(backward, {QStringLiteral("IDNO")}),
                 rowsOf(forward, {QStringLiteral("IDNO")}));
        vk::MemTable none;
        orders(QStringLiteral("WS-YONETICI"), QDate(2020, 1, 1), QDate(2020, 1, 31), &none);
        QCOMPARE(none.recordCount(), 0);
        // A table with no rows still has all 17 columns.
        QCOMPARE(none.fieldCount(), 17);
        stocks(QStringLiteral("WS-YONETICI"), QDate(2020, 1, 1), QDate(2020, 1, 1), &none);
        QCOMPARE(none.recordCount(), 0);
    }

    // Articles summed over the span's order lines, the most ordered first.
    void stocksMostOrderedFirst() {
        vk::MemTable t;
        // Orders 1 to 3 sum to 8 of article 2 (7 + 1) and 5 of article 1 (2 + 3). Article 2's net
        // is 7 × 12.35 + 10 = 96.45.
        stocks(QStringLiteral("WS-YONETICI"), kDay, kDay.addDays(1), &t);
        const LineAmounts a = basketLineAmounts(2, 100.5, 20, 10, 0, 0, 0);
        const LineAmounts b = basketLineAmounts(3, 33.33, 20, 25, 0, 0, 0);
        const double net = IkiHaneYuvarla(a.netTutar + b.netTutar);
        const double vat = IkiHaneYuvarla(a.vergiTutari + b.vergiTutari);
        QCOMPARE(
            rowsOf(t, {QStringLiteral("BARKOD"), QStringLiteral("KOD"), QStringLiteral("ADI"),
                       QStringLiteral("DEPARTMAN"), QStringLiteral("MIKTAR"),
                       QStringLiteral("NETTUTAR"), QStringLiteral("TLVERGI"),
                       QStringLiteral("TUTAR")}),
            (QStringList{QString::fromUtf8("VLK-2|YF-2|YAĞ FİLTRESİ|FİLTRE|8|96.45|9.65|106.1"),
                         QStringLiteral("VLK-1|FB-1|FREN BALATASI|FREN|5|%1|%2|%3")
                             .arg(net)
                             .arg(vat)
                             .arg(IkiHaneYuvarla(net + vat))}));
        // On kDay only orders 1 and 2 fall. The representative sees only order 2, so the
        // quantities are that order's 7 and 3.
        stocks(QStringLiteral("WS-TEMSILCI"), kDay, kDay, &t);
        QCOMPARE(rowsOf(t, {QStringLiteral("BARKOD"), QStringLiteral("MIKTAR")}),
                 (QStringList{QStringLiteral("VLK-2|7"), QStringLiteral("VLK-1|3")}));
    }

    // A dealer's user, or a record of no known workstation, is refused.
    void onlyRepresentativesRunReports() {
        const QString refused = QStringLiteral("Bu işlem için yetkiniz yok");
        vk::MemTable t;
        QCOMPARE(serverErrorOf([&] { orders(QStringLiteral("WS-BAYI"), kDay, kDay, &t); }),
                 refused);
        QCOMPARE(serverErrorOf([&] { stocks(QStringLiteral("WS-BAYI"), kDay, kDay, &t); }),
                 refused);
        // A known representative's record with its computer id changed to an unregistered one is
        // refused, so the report checks the workstation named in the record.
        auto stranger = login(QStringLiteral("WS-TEMSILCI"));
        stranger->setBILGISAYARID(QStringLiteral("WS-BILINMEYEN"));
        QCOMPARE(serverErrorOf([&] {
                     m_proxy->RaporAlinanSiparisler(std::move(stranger), dayNumber(kDay),
                                                    dayNumber(kDay));
                 }),
                 refused);
    }
};

QTEST_GUILESS_MAIN(SalesReportsTest)
#include "tst_salesreports.moc"
