// The dealer's ledger: the running balance and the kind of a statement line as plain rules, the
// receipt file; and on the application server, called through the client's proxy over HTTP, the
// statement, invoices, collections and card-payment receipts with the demo data, what another
// dealer's numbers give, and collections entered with "payment add".

#include "liveserver.h"

#include "account/receiptfile.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/ledger.h"
#include "core/numberformat.h"
#include "payments.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using vk::server::Sql;

namespace {

// A statement of the given movements, "borc/alacak" each, "-" for an empty cell; the delivered
// BAKIYE and D are nonsense the running balance must overwrite.
void fillStatement(vk::MemTable& t, const QString& movements) {
    // Each row appended below must give its values in this field order: debit, credit, balance,
    // side.
    t.defineFields({vk::FieldDef::make(QStringLiteral("BORC"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("ALACAK"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("BAKIYE"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("D"), vk::FieldType::String)});
    auto amount = [](const QString& s) { return s == u"-" ? QVariant() : QVariant(s.toDouble()); };
    // With empty parts skipped, an empty movements string adds no rows. Part 0 of each movement is
    // the debit and part 1 the credit, so "0/150" gives 0 and 150.
    for (const QString& m : movements.split(u' ', Qt::SkipEmptyParts))
        t.appendRow({amount(m.section(u'/', 0, 0)), amount(m.section(u'/', 1, 1)), 999.0,
                     QStringLiteral("X")});
}

// A file that cannot be opened gives empty bytes, so a missing receipt compares unequal to any
// non-empty PDF.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failing QVERIFY or QCOMPARE here returns only from this helper. The failure is still recorded
// against the running test, and the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The text of a PDF as a reader takes it out.
QString pdfText(const QByteArray& pdf) {
    // The temporary directory, and the PDF in it, is removed when this function returns, which is
    // after pdftotext has finished reading it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.pdf"));
    writeFile(path, pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // On a timeout or a non-zero exit, a marker text carrying stderr is returned instead of
    // throwing. The callers' contains checks then fail and print it.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
            .arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Names come out in field order, so comparing these lists checks the column order as well as the
// names.
QStringList fieldNames(const vk::MemTable& t) {
    QStringList names;
    for (const vk::FieldDef& f : t.fields())
        names.append(f.name);
    return names;
}

} // namespace

// Qt runs the private slots in the order they are declared. Before the first loginAsDealer the
// proxy's calls do not come from BAYI's workstation; after it, they all do.
class LedgerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;
    // The proxy holds a pointer to this connection, so the connection must outlive it;
    // cleanupTestCase resets the proxy first.
    vk::ServerConnection m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;
    // Read from the kullanici row of user BAYI in initTestCase.
    int m_dealer = 0; // BAYI's
    // The smallest carino in cari other than the dealer's own.
    int m_other = 0;  // a dealer BAYI may not act for

    // Valid only between initTestCase and cleanupTestCase, while m_server exists.
    vk::server::Store& store() { return m_server->store(); }
    TServerMethods1Client& proxy() { return *m_proxy; }

    // Queries the server's store directly, not through the proxy. The values bind to the ? marks
    // in order, so the tests can set what the server sends against what the database holds.
    QVariant scalar(const QString& sql, std::initializer_list<QVariant> values = {}) {
        Sql q(store(), sql, values);
        return q.exec().scalar();
    }

    // The reader is dereferenced and must not be null. Returning t lets a call chain on, as in
    // load(t, ...).recordCount().
    vk::MemTable& load(vk::MemTable& t, vk::TableReader* reader) {
        vk::loadFromReader(t, *reader);
        return t;
    }

    // The calls from now on come from BAYI's workstation.
    void loginAsDealer() { proxy().BuyukGetir(QStringLiteral("LEDGER-WS")); }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        m_server = std::make_unique<vk::test::LiveServer>(300);
        // The workstation is registered for BAYI before any call, so the BuyukGetir in
        // loginAsDealer can tie the session to that user.
        m_server->registerWorkstation(QStringLiteral("LEDGER-WS"), QStringLiteral("BAYI"));
        m_connection.setHostName(QStringLiteral("127.0.0.1"));
        m_connection.setPort(m_server->port());
        // The connection is opened before the proxy is built on it.
        m_connection.Open();
        m_proxy = std::make_unique<TServerMethods1Client>(&m_connection);
        m_dealer =
            scalar(QStringLiteral("SELECT carino FROM kullanici WHERE adi = 'BAYI'")).toInt();
        m_other =
            scalar(QStringLiteral("SELECT MIN(carino) FROM cari WHERE carino <> ?"), {m_dealer})
                .toInt();
        // Both numbers must exist, or every test that compares one dealer with another would prove
        // nothing.
        QVERIFY(m_dealer > 0 && m_other > 0);
    }

    // Teardown runs in the reverse order of setup: the proxy, then the connection it uses, then
    // the server it talks to.
    void cleanupTestCase() {
        m_proxy.reset();
        m_connection.Close();
        m_server.reset();
    }

    // b = b + (BORC − ALACAK) down the rows, the side of each balance as it shows.
    void runningBalance_data() {
        QTest::addColumn<QString>("movements");
        QTest::addColumn<QStringList>("lines"); // balance and side; a blank side shows as " "
        // "B" marks a debit balance and "A" a credit one.
        QTest::newRow("debit, credit, settled")
            << QStringLiteral("100/0 0/150 50/0")
            << QStringList{QStringLiteral("100,00 B"), QStringLiteral("-50,00 A"),
                           QStringLiteral("0,00  ")};
        QTest::newRow("an empty amount counts 0")
            << QStringLiteral("100/- -/30 -/-")
            << QStringList{QStringLiteral("100,00 B"), QStringLiteral("70,00 B"),
                           QStringLiteral("70,00 B")};
        // 0.1+0.2−0.3 in doubles leaves a tiny non-zero remainder, not 0. It formats as 0,00 and
        // must still get no side.
        QTest::newRow("a balance that shows as zero has no side")
            << QStringLiteral("0.1/0 0.2/0 0/0.3")
            << QStringList{QStringLiteral("0,10 B"), QStringLiteral("0,30 B"),
                           QStringLiteral("0,00  ")};
        // An empty statement gives no lines at all.
        QTest::newRow("no movements") << QString() << QStringList();
    }

    void runningBalance() {
        QFETCH(QString, movements);
        QFETCH(QStringList, lines);
        vk::MemTable t;
        fillStatement(t, movements);
        // The cursor is put on the last row first, so the check on the current row below shows
        // that BakiyeHesapla moves it back to the first row.
        t.last();
        // BakiyeHesapla rewrites BAKIYE and D on every row and returns the final balance.
        const double last = BakiyeHesapla(t);
        QStringList shown;
        for (int r = 0; r < t.recordCount(); ++r)
            shown.append(vk::formatAmount(t.value(r, u"BAKIYE").toDouble()) + u' ' +
                         t.value(r, u"D").toString());
        QCOMPARE(shown, lines);
        // The returned balance must equal the last line's balance, or 0,00 when there are no rows.
        QCOMPARE(vk::formatAmount(last),
                 lines.isEmpty() ? QStringLiteral("0,00") : lines.last().section(u' ', 0, 0));
        // An empty table has no current row, which reads as -1.
        QCOMPARE(t.currentRow(), t.isEmpty() ? -1 : 0); // back on the first line
    }

    // The rows fix the rules. Only an exact, case-sensitive "Tahsilat" or "Tediye" is a
    // collection, and any name containing a capitalised "Fatura" is an invoice, even one that also
    // says Tahsilat.
    void hareketTuruBul_data() {
        QTest::addColumn<QString>("turAdi");
        QTest::addColumn<int>("kind");
        const int none = int(vk::MovementKind::None);
        const int collection = int(vk::MovementKind::Collection);
        const int invoice = int(vk::MovementKind::Invoice);
        QTest::newRow("Tahsilat") << QStringLiteral("Tahsilat") << collection;
        QTest::newRow("Tediye") << QStringLiteral("Tediye") << collection;
        QTest::newRow("sale") << QStringLiteral("Satış Faturası") << invoice;
        QTest::newRow("return") << QStringLiteral("İade Faturası") << invoice;
        QTest::newRow("Fatura alone") << QStringLiteral("Fatura") << invoice;
        QTest::newRow("more than Tahsilat") << QStringLiteral("Tahsilat İptali") << none;
        QTest::newRow("Tahsilat with Fatura") << QStringLiteral("Tahsilat Faturası") << invoice;
        QTest::newRow("a blank before") << QStringLiteral(" Tahsilat") << none;
        QTest::newRow("lower case") << QStringLiteral("tahsilat") << none;
        QTest::newRow("fatura lower case") << QStringLiteral("satış faturası") << none;
        QTest::newRow("opening balance") << QStringLiteral("Devir") << none;
        QTest::newRow("empty") << QString() << none;
    }

    void hareketTuruBul() {
        QFETCH(QString, turAdi);
        // The enum is cast to int because the "kind" column holds ints.
        QTEST(int(HareketTuruBul(turAdi)), "kind");
    }

    void receiptFileName() {
        // The receipt name is the folder, then "sanalposodeme", then the payment number, then
        // ".pdf".
        QCOMPARE(receiptFilePath(QStringLiteral("/home/bayi/Belgeler"), 57),
                 QStringLiteral("/home/bayi/Belgeler/sanalposodeme57.pdf"));
    }

    // Only a receipt that arrived whole is written; an older one is never passed off as new.
    void receiptSave() {
        QTemporaryDir dir;
        const QString path = receiptFilePath(dir.path(), 57);
        // 9 header bytes plus 3000 give 3009 bytes, the expected size quoted in the short-download
        // message below.
        const QByteArray pdf = QByteArray("%PDF-1.5\n") + QByteArray(3000, 'x');

        vk::ByteStream whole(pdf);
        // A stream whose length matches the announced size is written whole, and its path is
        // reported.
        ReceiptSave saved = saveReceipt(dir.path(), 57, &whole, pdf.size());
        QCOMPARE(saved.error, QString());
        QCOMPARE(saved.path, path);
        QCOMPARE(fileBytes(path), pdf);

        // The next download is short: the receipt on disk stays as it was and is not reported.
        vk::ByteStream shorter(pdf.left(2048));
        // Only 2048 of the announced 3009 bytes arrive. The save must fail and leave the earlier
        // file untouched.
        saved = saveReceipt(dir.path(), 57, &shorter, pdf.size());
        QVERIFY(!saved.written());
        QCOMPARE(saved.error, QStringLiteral("Dekont eksik geldi (3009 bayt beklenirken 2048 bayt "
                                             "alındı); dosya yazılmadı. Lütfen tekrar deneyiniz."));
        QCOMPARE(fileBytes(path), pdf);

        // An empty stream announced as 0 bytes gets its own message, and no file is created for
        // number 58.
        vk::ByteStream nothing({});
        saved = saveReceipt(dir.path(), 58, &nothing, 0);
        QVERIFY(!saved.written());
        QCOMPARE(saved.error, QStringLiteral("Bu ödemenin dekontu sunucudan alınamadı."));
        QVERIFY(!QFile::exists(receiptFilePath(dir.path(), 58)));

        // A documents folder that is not a folder cannot take it.
        const QString notAFolder = dir.filePath(QStringLiteral("Belgeler"));
        // A plain file named like the documents folder stands where the folder should be, so the
        // write cannot succeed.
        writeFile(notAFolder, "x");
        vk::ByteStream again(pdf);
        saved = saveReceipt(notAFolder, 57, &again, pdf.size());
        QVERIFY(!saved.written());
        // Only the prefix is compared, because the part in parentheses is filled in when the write
        // fails. QVERIFY2 prints the whole message on failure.
        QVERIFY2(saved.error.startsWith(QStringLiteral("Dekont kaydedilemedi: \"%1\" klasörüne "
                                                       "yazılamıyor (")
                                            .arg(notAFolder)),
                 qPrintable(saved.error));
    }

    // Every dealer's statement runs in date order and ends on the balance CariDurumVer gives.
    void statementEndsOnTheBalance() {
        // The statement's columns, in the order the server must send them.
        const QStringList columns = {
            QStringLiteral("CARINO"), QStringLiteral("TARIH"),   QStringLiteral("TURADI"),
            QStringLiteral("EVRAK"),  QStringLiteral("BORC"),    QStringLiteral("ALACAK"),
            QStringLiteral("KUR"),    QStringLiteral("BAKIYE"),  QStringLiteral("D"),
            QStringLiteral("IDNO"),   QStringLiteral("ACIKLAMA")};
        // The statement is fetched for every dealer in cari, not just BAYI.
        Sql dealers(store(), QStringLiteral("SELECT carino FROM cari ORDER BY carino"));
        dealers.exec();
        QList<int> all;
        while (dealers.next())
            all.append(dealers.value(0).toInt());
        // More than ten dealers are expected in the demo data.
        QVERIFY(all.size() > 10);
        for (const int carino : all) {
            vk::MemTable t;
            // No loginAsDealer has run yet, so every dealer's statement is expected to come back
            // non-empty.
            load(t, proxy().CariEkstreVer(carino));
            QCOMPARE(fieldNames(t), columns);
            QVERIFY(t.recordCount() > 0);
            // Dates must never decrease from one row to the next; equal dates are allowed.
            for (int r = 1; r < t.recordCount(); ++r)
                QVERIFY(t.value(r - 1, u"TARIH").toDate() <= t.value(r, u"TARIH").toDate());
            const double balance = BakiyeHesapla(t);
            // CariDurumVer returns text, so the computed balance is compared after the same
            // formatting.
            QCOMPARE(proxy().CariDurumVer(carino), vk::formatAmount(balance));
        }
    }

    // The dealer's invoice of a delivered order: every line with every column the window binds,
    // its header facts, and its totals.
    void invoiceOfADeliveredOrder() {
        // The calls below come from BAYI's workstation, so the dealer's own invoice must be
        // served.
        loginAsDealer();
        // This is the dealer's lowest invoice that is linked to an order.
        const int idno = scalar(QStringLiteral("SELECT MIN(idno) FROM fatura WHERE carino = ?"
                                               " AND siparis_idno IS NOT NULL"),
                                {m_dealer})
                             .toInt();
        QVERIFY(idno > 0);
        vk::MemTable lines;
        load(lines, proxy().FaturaGetir(m_dealer, idno));
        // The full column count is fixed, so any column added to or dropped from the reply shows
        // up.
        QCOMPARE(lines.fieldCount(), 63);
        for (const char* field :
             {"OEMNO", "STOKADI", "STOKHAR_MIKTAR", "STOKHAR_NETTLTUTAR", "SATICIADI",
              "STOKHAR_INDIRIM8", "STOKHAR_NETDOVIZTUTAR", "IRSALIYETIP2", "BELGENO", "IDNO"})
            QVERIFY2(lines.fieldIndex(QString::fromLatin1(field)) >= 0, field);
        // There is one row per stored invoice line.
        QCOMPARE(lines.recordCount(),
                 scalar(QStringLiteral("SELECT COUNT(*) FROM fatura_satir WHERE fatura_idno = ?"),
                        {idno})
                     .toInt());
        // The header facts are read from the current row, here the last line.
        lines.last();
        QCOMPARE(
            lines.currentText(u"EVRAKNO"),
            scalar(QStringLiteral("SELECT evrakno FROM fatura WHERE idno = ?"), {idno}).toString());
        QCOMPARE(lines.currentText(u"STOKHAR_HAREKETTIPI2"), QStringLiteral("Satış Faturası"));
        QVERIFY(!lines.currentText(u"SATICIADI").isEmpty());
        QVERIFY(lines.currentText(u"SIPARISEVRAKNO").startsWith(QStringLiteral("B2B")));
        // The sum of the net line amounts should equal the invoice's taxable base below.
        double net = 0;
        for (int r = 0; r < lines.recordCount(); ++r)
            net += lines.value(r, u"STOKHAR_NETTLTUTAR").toDouble();

        vk::MemTable totals;
        load(totals, proxy().FaturaAltGetir(idno));
        QCOMPARE(fieldNames(totals),
                 (QStringList{QStringLiteral("TOPLAM"), QStringLiteral("TOPLAMINDIRIM"),
                              QStringLiteral("MATRAH"), QStringLiteral("KDVTUTAR"),
                              QStringLiteral("KDVDAHIL")}));
        QCOMPARE(totals.recordCount(), 1);
        // Both sides are formatted to two decimals, so float sums that differ only past the cents
        // still match.
        QCOMPARE(vk::formatAmount(totals.value(0, u"MATRAH").toDouble()), vk::formatAmount(net));
        // The total including tax must equal the base plus the tax.
        QCOMPARE(vk::formatAmount(totals.value(0, u"KDVDAHIL").toDouble()),
                 vk::formatAmount(totals.value(0, u"MATRAH").toDouble() +
                                  totals.value(0, u"KDVTUTAR").toDouble()));
    }

    void collectionColumns() {
        loginAsDealer();
        // This is the dealer's first collection document.
        const int belge = scalar(QStringLiteral("SELECT MIN(belge_idno) FROM tahsilat"
                                                " WHERE carino = ?"),
                                 {m_dealer})
                              .toInt();
        vk::MemTable t;
        load(t, proxy().Tahsilat(belge));
        QCOMPARE(
            fieldNames(t),
            (QStringList{QStringLiteral("Tarih"), QStringLiteral("Türü"), QStringLiteral("Cins"),
                         QStringLiteral("Vade"), QStringLiteral("Tutar"),
                         QStringLiteral("Açıklama"), QStringLiteral("EvrakNo"),
                         QStringLiteral("Ref"), QStringLiteral("Saat"), QStringLiteral("Kur"),
                         QStringLiteral("KurTL"), QStringLiteral("Döviz Tutar")}));
        QVERIFY(t.recordCount() >= 1);
        // Column 4, "Tutar", must arrive as a float field.
        QCOMPARE(t.field(4).type, vk::FieldType::Float);
    }

    // A dealer's workstation gets nothing of another dealer's statement or documents (nor of
    // numbers that are nobody's), and its own through the same session.
    void anotherDealersNumbersGiveNothing() {
        loginAsDealer();
        // Runs one of the MIN queries for the given dealer; a dealer with no match gives 0.
        auto first = [&](const char* sql, int carino) {
            return scalar(QString::fromLatin1(sql), {carino}).toInt();
        };
        const char* invoiceSql = "SELECT MIN(idno) FROM fatura WHERE carino = ?";
        const char* collectionSql = "SELECT MIN(belge_idno) FROM tahsilat WHERE carino = ?";
        const char* cardSql = "SELECT MIN(sirano) FROM sanalpos_odeme WHERE carino = ?";
        const char* cardBelgeSql = "SELECT MIN(belge_idno) FROM sanalpos_odeme WHERE carino = ?";
        const int otherCard = first(cardSql, m_other);
        // Both dealers need a card payment, or the own/other comparison of receipts would be empty
        // on both sides.
        QVERIFY(first(cardSql, m_dealer) > 0);
        QVERIFY(otherCard > 0);

        // The same calls are made for both dealers, and each expectation flips with own: data for
        // BAYI, nothing for the other dealer.
        for (const int carino : {m_dealer, m_other}) {
            const bool own = carino == m_dealer;
            const int invoice = first(invoiceSql, carino);
            const int collection = first(collectionSql, carino);
            vk::MemTable t;
            QCOMPARE(load(t, proxy().CariEkstreVer(carino)).recordCount() > 0, own);
            // Passing the dealer's own carino with another dealer's invoice number must still give
            // nothing.
            QCOMPARE(load(t, proxy().FaturaGetir(m_dealer, invoice)).recordCount() > 0, own);
            QCOMPARE(load(t, proxy().FaturaGetir(carino, invoice)).recordCount() > 0, own);
            QCOMPARE(load(t, proxy().FaturaAltGetir(invoice)).recordCount(), own ? 1 : 0);
            QCOMPARE(load(t, proxy().Tahsilat(collection)).recordCount() > 0, own);
            QCOMPARE(proxy().SanalposSiranoVer(first(cardBelgeSql, carino)),
                     own ? first(cardSql, carino) : 0);
            // Starting at -1 shows whether the call really set the size.
            qint64 boy = -1;
            vk::ByteStream* pdf = proxy().SAnalPosPdfVer(first(cardSql, carino), boy);
            QCOMPARE(boy > 0, own);
            // The returned stream is dereferenced, so it must exist even when empty, and its size
            // must equal the reported one.
            QCOMPARE(pdf->size(), boy);
        }
        vk::MemTable t;
        // 987654 is a number that no row uses; every call on it must give an empty result.
        QCOMPARE(load(t, proxy().FaturaAltGetir(987654)).recordCount(), 0);
        QCOMPARE(load(t, proxy().Tahsilat(987654)).recordCount(), 0);
        QCOMPARE(proxy().SanalposSiranoVer(987654), 0);
        qint64 boy = -1;
        QCOMPARE(proxy().SAnalPosPdfVer(987654, boy)->size(), 0);
        QCOMPARE(boy, 0);
    }

    void parseAmount_data() {
        QTest::addColumn<QString>("typed");
        // An amount of 0 marks a row that must be refused.
        QTest::addColumn<double>("amount"); // 0: refused
        QTest::newRow("whole") << QStringLiteral("1500") << 1500.0;
        QTest::newRow("comma") << QStringLiteral("1500,75") << 1500.75;
        QTest::newRow("point") << QStringLiteral(" 1500.7 ") << 1500.7;
        QTest::newRow("zero") << QStringLiteral("0") << 0.0;
        QTest::newRow("negative") << QStringLiteral("-5") << 0.0;
        // Grouping separators are refused, and "12,345" is refused, so a typed amount can never be
        // read as thousands.
        QTest::newRow("grouped") << QStringLiteral("1.500,00") << 0.0;
        QTest::newRow("three decimals") << QStringLiteral("12,345") << 0.0;
        QTest::newRow("text") << QStringLiteral("bin") << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
    }

    void parseAmount() {
        QFETCH(QString, typed);
        QFETCH(double, amount);
        try {
            QCOMPARE(vk::server::parsePaymentAmount(typed), amount);
            // A zero row that returned 0 instead of throwing would pass the comparison but fail
            // here.
            QVERIFY(amount > 0);
        } catch (const vk::Error& e) {
            // A refused input must throw vk::Error, and only rows expecting 0 may throw.
            QVERIFY2(amount == 0, qPrintable(e.text()));
        }
    }

    // A card payment: its collection ends the statement, the balance drops by it, and the
    // receipt is a real PDF drawn from it, the card and its holder masked.
    void cardPaymentAndItsReceipt() {
        loginAsDealer();
        // The balance before the payment, as the text the server formats.
        const QString before = proxy().CariDurumVer(m_dealer);
        vk::server::NewPayment n;
        n.carino = m_dealer;
        n.amount = 1234.5;
        n.card = true;
        n.cardNumber = QStringLiteral("4543 6012 3456 7890");
        n.holder = QStringLiteral("Ahmet Yılmaz");
        // The fixed time is what the receipt's date text and the year in the collection number are
        // checked against.
        n.when = QDateTime(QDate(2026, 12, 1), QTime(14, 5, 9));
        // The payment is added directly on the store, not through the proxy.
        const vk::server::AddedPayment added = vk::server::addPayment(store(), n);
        QVERIFY(added.sirano > 0);
        QVERIFY(added.number.startsWith(QStringLiteral("TAH2026")));

        vk::MemTable t;
        load(t, proxy().CariEkstreVer(m_dealer));
        const double balance = BakiyeHesapla(t);
        // BakiyeHesapla leaves the cursor on the first row, so last() is called after it to read
        // the new collection.
        t.last();
        QCOMPARE(t.currentText(u"TURADI"), QStringLiteral("Tahsilat"));
        QCOMPARE(t.currentText(u"EVRAK"), added.number);
        QCOMPARE(t.currentNumber(u"ALACAK"), 1234.5);
        QCOMPARE(int(t.currentNumber(u"IDNO")), added.belge);
        QCOMPARE(vk::formatAmount(balance), proxy().CariDurumVer(m_dealer));
        // Parsed with the Turkish default locale, the earlier balance must drop by exactly the
        // payment.
        QCOMPARE(vk::formatAmount(QLocale().toDouble(before) - 1234.5),
                 proxy().CariDurumVer(m_dealer));

        load(t, proxy().Tahsilat(added.belge));
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.value(0, u"Türü").toString(), QStringLiteral("Kredi Kartı"));
        // The collection's document number must lead back to the card payment's number.
        QCOMPARE(proxy().SanalposSiranoVer(added.belge), added.sirano);

        qint64 boy = 0;
        const vk::ByteStream* stream = proxy().SAnalPosPdfVer(added.sirano, boy);
        QVERIFY(boy > 1000);
        QCOMPARE(stream->size(), boy);
        vk::ByteStream copy(*stream);
        // readStreamBytes gives a value only when the stream's length matches boy; a mismatch
        // leaves nothing to dereference.
        const QByteArray pdf = *vk::readStreamBytes(&copy, boy);
        QVERIFY(pdf.startsWith("%PDF-"));
        // The text is taken from the PDF itself, so the check sees the drawn text rather than the
        // raw bytes.
        const QString text = pdfText(pdf);
        const QString dealerName =
            scalar(QStringLiteral("SELECT cariadi FROM cari WHERE carino = ?"), {m_dealer})
                .toString();
        for (const QString& part :
             {QStringLiteral("Sanal POS Ödeme Dekontu"), added.number,
              QStringLiteral("01.12.2026 14:05"), dealerName, QStringLiteral("1.234,50 TL"),
              QStringLiteral("Ah*** Yı****"), QStringLiteral("4543 60** **** 7890"),
              QString::number(added.sirano)})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + text));
        // The holder's surname and the middle card digits must not appear unmasked anywhere in the
        // text.
        QVERIFY(!text.contains(QStringLiteral("Yılmaz")));
        QVERIFY(!text.contains(QStringLiteral("3456")));
        // Nothing of the whole card number is kept.
        QCOMPARE(scalar(QStringLiteral("SELECT kart FROM sanalpos_odeme WHERE sirano = ?"),
                        {added.sirano})
                     .toString(),
                 QStringLiteral("4543 60** **** 7890"));
    }

    // "payment add" writes a collection in one go, or nothing at all.
    void paymentCommand() {
        // Runs the server binary's "payment add" against the same database file the live server
        // uses. Stdout and stderr are joined into one output.
        auto run = [&](const QStringList& args, QString* output) {
            QProcess p;
            p.start(QStringLiteral(VK_APPSERVER_BINARY),
                    QStringList{QStringLiteral("payment"), QStringLiteral("add")} + args +
                        QStringList{QStringLiteral("--db"), store().location()});
            // This waits up to 60 seconds before the exit code is read.
            p.waitForFinished(60000);
            *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitCode();
        };
        // Counts rows in the three tables a payment touches, joined as "collections/movements/card
        // payments".
        auto counts = [&] {
            return scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM tahsilat) || '/' ||"
                                         " (SELECT COUNT(*) FROM cari_hareket) || '/' ||"
                                         " (SELECT COUNT(*) FROM sanalpos_odeme)"))
                .toString();
        };
        const QString before = counts();
        QString output;
        // An unknown dealer number is refused with exit code 1.
        QCOMPARE(run({QStringLiteral("987654"), QStringLiteral("100")}, &output), 1);
        QVERIFY2(output.contains(QStringLiteral("Cari bulunamadı: 987654")), qPrintable(output));
        // A grouped amount is refused just as parsePaymentAmount refuses it.
        QCOMPARE(run({QString::number(m_other), QStringLiteral("1.500,00")}, &output), 1);
        QVERIFY2(output.contains(QStringLiteral("Tutar geçersiz")), qPrintable(output));
        // Neither failed command may have written a row to any of the three tables.
        QCOMPARE(counts(), before);

        loginAsDealer();
        const QString balance = proxy().CariDurumVer(m_other);
        // A plain collection succeeds, and the balance CariDurumVer gives drops by its amount.
        QCOMPARE(run({QString::number(m_other), QStringLiteral("250,75")}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral(" yazıldı: 250,75 TL")), qPrintable(output));
        // Without --card, nothing in the output may refer to a card payment.
        QVERIFY(!output.contains(QStringLiteral("sanal POS")));
        QCOMPARE(proxy().CariDurumVer(m_other),
                 vk::formatAmount(QLocale().toDouble(balance) - 250.75));
        QCOMPARE(run({QString::number(m_other), QStringLiteral("99"), QStringLiteral("--card")},
                     &output),
                 0);
        QVERIFY2(output.contains(QStringLiteral(", sanal POS ödeme no ")), qPrintable(output));
        const QStringList parts = before.split(u'/');
        // Two successful payments add two collections and two movements, but only the --card one
        // adds a card payment row.
        QCOMPARE(counts(), QStringLiteral("%1/%2/%3")
                               .arg(parts[0].toInt() + 2)
                               .arg(parts[1].toInt() + 2)
                               .arg(parts[2].toInt() + 1));
    }
};

// QTEST_MAIN runs the private slots in declaration order. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LedgerTest)
#include "tst_ledger.moc"
