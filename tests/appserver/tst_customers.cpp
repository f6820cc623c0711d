// A representative's customers on the application server, called through the client's proxy:
// the search, the lists of the order-status board, its counters, who may act for which dealer,
// and the reports as PDF documents.

#include "liveserver.h"

#include "admin.h"
#include "handlers/access.h"
#include "store/store.h"

#include "core/daynumber.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/gateway/tabledata.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

using namespace vk::server;
using vk::test::serverErrorOf;

namespace {

// Texts written as plain literals.
QStringList L(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

// The exact refusal text the server returns when the caller's user may not make a call; the rows
// below compare against it letter for letter.
const QString kRefused = QStringLiteral("Bu işlem için yetkiniz yok");

// The values of one column of a table, top to bottom.
QStringList columnOf(const vk::MemTable& t, const QString& field) {
    // Each value goes through toString, so a float column reads as "1200.5" and a count as "2",
    // which is the form the expected lists use.
    QStringList out;
    for (int r = 0; r < t.recordCount(); ++r)
        out.append(t.value(r, field).toString());
    return out;
}

// The text pdftotext reads from a PDF, empty when it reads none.
QString pdfText(const QByteArray& pdf) {
    // The PDF bytes go to a temporary file because pdftotext reads a path; the file is removed
    // when this object goes out of scope, after the process has finished.
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    // Closing flushes the bytes to disk before the external process opens the file.
    file.close();
    QProcess p;
    // "-layout" keeps the report's columns on their lines, and "-" sends the text to standard
    // output rather than to a file.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), file.fileName(), QStringLiteral("-")});
    // A failed start (for example, no pdftotext on the path), a run longer than 30 seconds or a
    // non-zero exit all give an empty text, so every expected-text check in reports then fails.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class CustomersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;
    // The one long-lived connection the shared proxy talks through; reportRefusals relies on this
    // session having carried an earlier login.
    vk::ServerConnection m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;

    Store& store() { return m_server->store(); }
    TServerMethods1Client& proxy() { return *m_proxy; }

    // Logs in again on every call: fills a new record the caller owns from the one BuyukGetir
    // returns, so each proxy call below can be handed its own record.
    std::unique_ptr<TSonucBilgisi> login(const QString& workstation) {
        auto r = std::make_unique<TSonucBilgisi>();
        r->Kopyala(*proxy().BuyukGetir(workstation));
        return r;
    }

    // Runs CariAra for the workstation's user and loads the returned reader into a table the
    // caller owns.
    std::unique_ptr<vk::MemTable> search(const QString& workstation, const QString& text) {
        auto t = std::make_unique<vk::MemTable>();
        vk::loadFromReader(*t, *proxy().CariAra(login(workstation), text));
        return t;
    }

    // n is the number of a board list; the rows use 1 for baskets and 2 to 7 for the order states,
    // and 8 is refused.
    std::unique_ptr<vk::MemTable> byState(const QString& workstation, int n) {
        auto t = std::make_unique<vk::MemTable>();
        vk::loadFromReader(*t, *proxy().CariSepetVer(login(workstation), n));
        return t;
    }

    // A report, through a fresh connection (a new session, which knows no workstation) unless
    // one is given.
    QByteArray report(int raporno, int idno, int carino, const QString& seller, const QDate& from,
                      const QDate& to, TServerMethods1Client* via = nullptr) {
        vk::ServerConnection fresh;
        std::unique_ptr<TServerMethods1Client> own;
        // With no proxy given, the report call is made in a session that never saw a login, so the
        // server can only go by idno.
        if (!via) {
            fresh.setHostName(QStringLiteral("127.0.0.1"));
            fresh.setPort(m_server->port());
            fresh.setCallTimeoutMs(10000);
            fresh.Open();
            own = std::make_unique<TServerMethods1Client>(&fresh);
            via = own.get();
        }
        qint64 size = -1;
        // raporno is passed for both of the first two arguments, and both dates go as day numbers
        // from vk::numberOfDay.
        vk::ByteStream* stream = via->RaporGetir(raporno, raporno, idno, carino, seller,
                                                 vk::numberOfDay(from), vk::numberOfDay(to), size);
        // A stream that cannot be read gives an empty array, which fails the "%PDF-" check in
        // reports.
        const QByteArray bytes = vk::readStreamBytes(stream, size).value_or(QByteArray());
        // The proxy built on the fresh connection is dropped before that connection is closed.
        own.reset();
        fresh.Close();
        return bytes;
    }

    // The user number (Sirano) from that workstation's login record; reports are requested by this
    // number, not by workstation.
    int userOf(const QString& workstation) { return login(workstation)->Sirano(); }

private slots:
    void initTestCase() {
        m_server = std::make_unique<vk::test::LiveServer>();
        // All seed rows go in through one store().write call, in order, so the updates find the
        // dealers inserted before them. Balances follow from cari_hareket: dealer 120 owes 1000 +
        // 500.5 − 300 = 1200.5, and dealer 121 has a credit of 80.
        store().write([&] {
            for (const char* sql : {
                     "INSERT INTO satici(satici_no, adi) VALUES (8, 'Mehmet Demir'),"
                     " (9, 'Ayşe Boş')",
                     "UPDATE cari SET il = 'İSTANBUL', vergino = '1111111111' WHERE carino = 120",
                     "UPDATE cari SET il = 'ANKARA', vergino = '2222222222',"
                     " yetkili = 'Işık Yıldız' WHERE carino = 121",
                     "INSERT INTO cari(carino, carikod, cariadi, il, vergino, satici_no) VALUES"
                     " (130, '120.35.001', 'KARTAL OTO ISIKLAR', 'İZMİR', '3333333333', 8),"
                     " (131, '120.35.002', 'KAPALI OTO', 'İZMİR', '4444444444', 8)",
                     "UPDATE cari SET aktif = 0 WHERE carino = 131",
                     "INSERT INTO stok(stokno, barkod, adi, kdv, listefiyat) VALUES"
                     " (1, 'VLK-1', 'FREN BALATASI', 20, 100), (2, 'VLK-2', 'YAĞ FİLTRESİ', 20, "
                     "50)",
                     "INSERT INTO sepet(carino, stokno, miktar, kdv, birimfiyat, zaman) VALUES"
                     " (120, 1, 2, 20, 100, '2026-12-01 10:00:00'),"
                     " (120, 1, 1, 20, 100, '2026-12-01 10:05:00'),"
                     " (130, 1, 1, 20, 100, '2026-12-01 11:00:00')",
                     "INSERT INTO siparis(carino, tarih, durum) VALUES"
                     " (120, '2026-12-01 09:00:00', 2), (120, '2026-12-01 09:30:00', 2),"
                     " (121, '2026-12-01 10:00:00', 5), (130, '2026-12-01 10:00:00', 7),"
                     " (130, '2026-12-01 10:30:00', 3), (131, '2026-12-01 10:30:00', 4)",
                     "INSERT INTO cari_hareket(carino, tarih, turadi, evrakno, borc, alacak,"
                     " vade_tarihi) VALUES"
                     " (120, '2026-11-01', 'Satış Faturası', 'F-1', 1000, 0, '2026-11-15'),"
                     " (120, '2026-12-01', 'Satış Faturası', 'F-2', 500.5, 0, '2026-12-20'),"
                     " (120, '2026-12-02', 'Tahsilat', 'T-1', 0, 300, '2026-12-02'),"
                     " (121, '2026-12-01', 'Tahsilat', 'T-2', 0, 80, '2026-12-01')",
                     "INSERT INTO fatura(carino, evrakno, tarih, hareket_tipi, satici_no,"
                     " kdvdahil) VALUES"
                     " (120, 'F-2', '2026-12-01', 'Satış Faturası', 7, 500.5),"
                     " (120, 'I-1', '2026-12-03', 'İade Faturası', 8, 40)",
                 })
                Sql(store(), QString::fromUtf8(sql)).exec();
        });
        // The third field is the representative type the test rows name: 2 sees every active
        // dealer, 1 only those of his own seller number.
        addUser(store(),
                NewUser{QStringLiteral("YONETICI"), QStringLiteral("1234"), 2, 0, 9, true, {}});
        addUser(store(),
                NewUser{QStringLiteral("DEMIR"), QStringLiteral("1234"), 1, 130, 8, true, {}});
        addUser(store(), NewUser{QStringLiteral("BOS"), QStringLiteral("1234"), 1, 0, 9, true, {}});
        // Each workstation "WS-<name>" is registered to the user of that name, which is how
        // login() picks a user in every test row.
        for (const char* user : {"BAYI", "TEMSILCI", "YONETICI", "DEMIR", "BOS"})
            m_server->registerWorkstation(QStringLiteral("WS-") + QString::fromLatin1(user),
                                          QString::fromLatin1(user));
        // The shared connection is opened only after the data and users are in place.
        m_connection.setHostName(QStringLiteral("127.0.0.1"));
        m_connection.setPort(m_server->port());
        m_connection.setCallTimeoutMs(10000);
        m_connection.Open();
        m_proxy = std::make_unique<TServerMethods1Client>(&m_connection);
    }

    void cleanupTestCase() {
        // Teardown runs in reverse: the proxy first, then the connection it uses, then the server.
        m_proxy.reset();
        m_connection.Close();
        m_server.reset();
    }

    // The search folds Turkish letters and case on both sides and looks at the code, the name,
    // the city and the tax number; type 1 sees his own active dealers, type 2 every active one.
    void searching_data() {
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // Dealer 131 shares the 120.35 prefix but is inactive, so it never appears, even for type
        // 2.
        const QStringList all = L({"120.01.001", "120.01.002", "120.35.001"});
        QTest::newRow("type 2, empty: all active") << "WS-YONETICI"
                                                   << "" << all;
        QTest::newRow("type 2, blanks only") << "WS-YONETICI"
                                             << "   " << all;
        QTest::newRow("type 1, empty: his own") << "WS-TEMSILCI"
                                                << "" << L({"120.01.001", "120.01.002"});
        QTest::newRow("name with Turkish letters") << "WS-YONETICI"
                                                   << "özkan" << L({"120.01.001"});
        QTest::newRow("dotless and dotted i alike") << "WS-YONETICI"
                                                    << "yildiz" << L({"120.01.002"});
        QTest::newRow("capital dotted I") << "WS-YONETICI"
                                          << "IŞIKLAR" << L({"120.35.001"});
        QTest::newRow("city") << "WS-YONETICI"
                              << "izmir" << L({"120.35.001"});
        QTest::newRow("tax number") << "WS-YONETICI"
                                    << "2222" << L({"120.01.002"});
        QTest::newRow("code") << "WS-YONETICI"
                              << "120.01" << L({"120.01.001", "120.01.002"});
        QTest::newRow("type 1, another's dealer") << "WS-TEMSILCI"
                                                  << "kartal" << L({});
        QTest::newRow("no match") << "WS-YONETICI"
                                  << "yok böyle" << L({});
        QTest::newRow("a representative with no dealers") << "WS-BOS"
                                                          << "" << L({});
    }

    void searching() {
        QFETCH(QString, workstation);
        QFETCH(QString, text);
        // The order of the expected codes is checked as well as the set.
        QTEST(columnOf(*search(workstation, text), QStringLiteral("CARIKOD")), "codes");
    }

    // Every column the grid binds, in its order and type, with the balance as an amount and its
    // side, the basket lines and the orders by state.
    void columns() {
        // "120.0" matches the codes of dealers 120 and 121 only, so the table has those two rows
        // in that order.
        const std::unique_ptr<vk::MemTable> found =
            search(QStringLiteral("WS-YONETICI"), QStringLiteral("120.0"));
        const vk::MemTable& t = *found;
        QStringList names;
        for (const vk::FieldDef& f : t.fields())
            names.append(f.name);
        QCOMPARE(names.join(u','),
                 QStringLiteral("CARINO,CARIKOD,CARIADI,SATICISI,TLBAKIYE,DURUM,OZELKOD,KOD1,KOD2,"
                                "KOD3,KOD4,KOD5,TEL1,TEL2,ILCE,IL,GSM,SEPET,YETKILI,INDIRIM,VADE,"
                                "VADEKONTROLGUN,VADEKONTROLAY,VERGIDAIRESI,VERGINO,ADRES1,ADRES2,"
                                "ANAGRUP,ALTGRUP,FAX1,FAX2,EMAIL,ALINDI,ONAYLANDI,GORULDU,"
                                "HAZIRLANDI,PARCALIHAZIRLANDI"));
        QCOMPARE(t.fields().at(t.fieldIndex(u"TLBAKIYE")).type, vk::FieldType::Float);
        QCOMPARE(t.fields().at(t.fieldIndex(u"CARINO")).type, vk::FieldType::Integer);
        QCOMPARE(columnOf(t, QStringLiteral("SATICISI")), (L({"Ahmet Kaya", "Ahmet Kaya"})));
        // The balance is an unsigned amount and DURUM gives its side: 1200.5 with "B" for the
        // dealer in debt, 80 with "A" for the one in credit.
        QCOMPARE(columnOf(t, QStringLiteral("TLBAKIYE")), (L({"1200.5", "80"})));
        QCOMPARE(columnOf(t, QStringLiteral("DURUM")), (L({"B", "A"})));
        // SEPET counts basket lines, not quantity: dealer 120 has two lines (2 + 1 units) and
        // shows 2, not 3.
        QCOMPARE(columnOf(t, QStringLiteral("SEPET")), (L({"2", "0"})));
        QCOMPARE(columnOf(t, QStringLiteral("ALINDI")), (L({"2", "0"})));
        // Dealer 121's only order is in state 5, which is counted here, under the partly prepared
        // column.
        QCOMPARE(columnOf(t, QStringLiteral("PARCALIHAZIRLANDI")), (L({"0", "1"})));
        QCOMPARE(columnOf(t, QStringLiteral("YETKILI")).last(), QStringLiteral("Işık Yıldız"));
    }

    void boardLists_data() {
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("codes");
        // Dealers 120 and 130 have basket lines; type 1 sees only 120 because 130 belongs to
        // seller 8.
        QTest::newRow("1 basket, type 2") << "WS-YONETICI" << 1 << L({"120.01.001", "120.35.001"});
        QTest::newRow("1 basket, type 1") << "WS-TEMSILCI" << 1 << L({"120.01.001"});
        QTest::newRow("2 received") << "WS-YONETICI" << 2 << L({"120.01.001"});
        QTest::newRow("3 approved") << "WS-YONETICI" << 3 << L({"120.35.001"});
        // The only state-4 order belongs to inactive dealer 131, so the list is empty.
        QTest::newRow("4 seen, inactive dealer only") << "WS-YONETICI" << 4 << L({});
        QTest::newRow("5 in part") << "WS-YONETICI" << 5 << L({"120.01.002"});
        QTest::newRow("6 prepared") << "WS-YONETICI" << 6 << L({});
        QTest::newRow("7 shipped, another's") << "WS-TEMSILCI" << 7 << L({});
        // DEMIR has seller number 8 and so sees dealer 130's shipped order; TEMSILCI in the row
        // above does not.
        QTest::newRow("7 shipped") << "WS-DEMIR" << 7 << L({"120.35.001"});
    }

    void boardLists() {
        QFETCH(QString, workstation);
        QFETCH(int, n);
        QTEST(columnOf(*byState(workstation, n), QStringLiteral("CARIKOD")), "codes");
    }

    void counters_data() {
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<int>("baskets");
        QTest::addColumn<QList<int>>("states"); // Alindi .. SevkEdildi as on the board
        // Counters count each state across the visible active dealers: two state-2 orders of 120,
        // one state-3 and one state-7 of 130, one state-5 of 121; 131's state-4 order is not
        // counted.
        QTest::newRow("type 2") << "WS-YONETICI" << 2 << QList<int>{2, 1, 0, 1, 0, 1};
        QTest::newRow("type 1") << "WS-TEMSILCI" << 1 << QList<int>{2, 0, 0, 1, 0, 0};
        QTest::newRow("no dealers") << "WS-BOS" << 0 << QList<int>{0, 0, 0, 0, 0, 0};
    }

    void counters() {
        QFETCH(QString, workstation);
        QFETCH(int, baskets);
        QFETCH(QList<int>, states);
        // The basket count is per dealer: type 2 gets 2 for dealers 120 and 130, even though there
        // are three basket lines.
        QCOMPARE(proxy().SepetSayisi(login(workstation)), baskets);
        // A separate login is made for the second call, because each call takes its own record.
        TTusSonuclari* c = proxy().TusSonuclariVer(login(workstation));
        QVERIFY(c);
        QCOMPARE((QList<int>{c->Alindi(), c->Onaylandi(), c->Goruldu(), c->ParcaliHazirlandi(),
                             c->Hazirlandi(), c->SevkEdildi()}),
                 states);
    }

    void refusals() {
        // A dealer's user has no customer list; a state out of range is named.
        QCOMPARE(serverErrorOf([&] { search(QStringLiteral("WS-BAYI"), QString()); }), kRefused);
        // The dealer's user is refused for the basket count as well as for the search.
        QCOMPARE(serverErrorOf([&] { proxy().SepetSayisi(login(QStringLiteral("WS-BAYI"))); }),
                 kRefused);
        // With no login record at all, the search is refused with the same text.
        QCOMPARE(serverErrorOf([&] { proxy().CariAra(nullptr, QString()); }), kRefused);
        // Only the range in the message is checked, not its whole wording.
        QVERIFY(serverErrorOf([&] {
                    byState(QStringLiteral("WS-YONETICI"), 8);
                }).contains(QStringLiteral("1 ile 7")));
    }

    // A type-1 representative acting for another representative's dealer is refused and nothing
    // changes; for his own, and type 2 for anyone, the call goes through.
    void actingFor_data() {
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<int>("carino");
        QTest::addColumn<QString>("error");
        QTest::newRow("type 1, his own") << "WS-TEMSILCI" << 121 << QString();
        QTest::newRow("type 1, another's") << "WS-TEMSILCI" << 130 << kNotYourDealer;
        QTest::newRow("type 1 with no dealers") << "WS-BOS" << 120 << kNotYourDealer;
        QTest::newRow("type 2, anyone's") << "WS-YONETICI" << 130 << QString();
    }

    void actingFor() {
        QFETCH(QString, workstation);
        QFETCH(int, carino);
        QFETCH(QString, error);
        // Stock 2 has no basket lines in the seed data, so the count is 1 exactly when the call
        // went through and 0 when it was refused.
        const QString linesSql =
            QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = %1 AND stokno = 2")
                .arg(carino);
        // The record names the target dealer, so the server can check the representative against
        // it.
        auto record = login(workstation);
        record->setCARINO(carino);
        QCOMPARE(serverErrorOf([&] {
                     proxy().SepetEkle2(std::move(record), carino, 2, QStringLiteral("VLK-2"),
                                        QStringLiteral("YAĞ FİLTRESİ"), 1, 20, 50, 0,
                                        userOf(workstation), 0, 0, 0, 0);
                 }),
                 error);
        // The count is checked alongside the error to show that a refused call added no line.
        QCOMPARE(Sql(store(), linesSql).exec().scalar().toInt(), error.isEmpty() ? 1 : 0);
        // Stock 2 lines are deleted after each row, so the next row starts from zero and the
        // basket counts in other tests stay as seeded.
        store().write(
            [&] { Sql(store(), QStringLiteral("DELETE FROM sepet WHERE stokno = 2")).exec(); });
    }

    // Each report is a PDF that names what it is about; a span with nothing in it still gives a
    // valid document, and dates in reverse order are taken as the same span.
    void reports_data() {
        QTest::addColumn<int>("raporno");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("carino");
        QTest::addColumn<QString>("seller");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("texts");
        const QDate d1(2026, 12, 1);
        const QDate d3(2026, 12, 3);
        // For that day dealer 120's balance is the two invoices, 1000 + 500.50 = 1.500,50 on the
        // debit side; the 300 collection comes a day later.
        QTest::newRow("summary of a day")
            << 6 << "WS-TEMSILCI" << 120 << "Ahmet Kaya" << d1 << d1
            << L({"ÖZKAN OTO YEDEK PARÇA", "F-2", "1.000,00", "1.500,50 (B)"});
        QTest::newRow("summary of a quiet day")
            << 6 << "WS-TEMSILCI" << 120 << "Ahmet Kaya" << QDate(2026, 10, 1) << QDate(2026, 10, 1)
            << L({"ÖZKAN OTO YEDEK PARÇA", "Bu tarihte hareket yok."});
        // Sales net of returns: the 500,50 invoice less the 40,00 return gives 460,50.
        QTest::newRow("sales by seller")
            << 7 << "WS-YONETICI" << 120 << "Ahmet Kaya" << d1 << d3
            << L({"ÖZKAN OTO YEDEK PARÇA", "Mehmet Demir", "500,50", "40,00", "460,50"});
        // Passing the span end first gives the same net figure as the row above.
        QTest::newRow("sales by seller, dates reversed")
            << 7 << "WS-YONETICI" << 120 << "Ahmet Kaya" << d3 << d1
            << L({"Mehmet Demir", "460,50"});
        QTest::newRow("sales by seller, empty span")
            << 7 << "WS-YONETICI" << 120 << "." << QDate(2020, 1, 1) << QDate(2020, 1, 2)
            << L({"Bu tarih aralığında hareket yok."});
        // Of 1,500.50 owed, 300 paid settles the oldest debt first: 700 overdue, 500.50 due.
        QTest::newRow("receivables, all sellers")
            << 6 << "WS-YONETICI" << 0 << "." << QDate(2026, 12, 5) << QDate(2026, 12, 5)
            << L({"ÖZKAN OTO", "Geçmiş", "700,00", "500,50", "1.200,50", "Tümü"});
        // DEMIR's only dealer, 130, has no account movements, so the report says there is nothing
        // open.
        QTest::newRow("receivables, his own only")
            << 6 << "WS-DEMIR" << 0 << "DEMIR" << QDate(2026, 12, 5) << QDate(2026, 12, 5)
            << L({"Bu tarihte açık alacak yok."});
    }

    void reports() {
        QFETCH(int, raporno);
        QFETCH(QString, user);
        QFETCH(int, carino);
        QFETCH(QString, seller);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, texts);
        // Each report is asked for by user number through a fresh session, not the shared one.
        const QByteArray pdf = report(raporno, userOf(user), carino, seller, from, to);
        // This check also catches an empty result from a failed call or unreadable stream.
        QVERIFY(pdf.startsWith("%PDF-"));
        const QString text = pdfText(pdf);
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
    }

    void reportRefusals() {
        const QDate d(2026, 12, 1);
        const int temsilci = userOf(QStringLiteral("WS-TEMSILCI"));
        // Dealer 130 belongs to seller 8, so TEMSILCI asking for its report is refused with the
        // dealer error, not the general refusal.
        QCOMPARE(serverErrorOf([&] { report(6, temsilci, 130, QString(), d, d); }), kNotYourDealer);
        QCOMPARE(
            serverErrorOf([&] { report(6, userOf(QStringLiteral("WS-BAYI")), 120, {}, d, d); }),
            kRefused);
        // Report number 5 is unknown, and the error names the number asked for.
        QCOMPARE(serverErrorOf([&] { report(5, temsilci, 120, QString(), d, d); }),
                 QStringLiteral("Bilinmeyen rapor: 5"));
        // A session that carried one user's login record asks for a report in another's name.
        proxy().SepetSayisi(login(QStringLiteral("WS-BOS")));
        // The shared session last logged in as BOS, so asking through it in TEMSILCI's name is
        // refused, while the same request through a fresh session passes in reports.
        QCOMPARE(serverErrorOf([&] { report(6, temsilci, 120, QString(), d, d, &proxy()); }),
                 kRefused);
    }
};

QTEST_MAIN(CustomersTest)
#include "tst_customers.moc"
