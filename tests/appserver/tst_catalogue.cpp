// The stock search and the basket of the application server, called through the client's proxy
// over HTTP: matching and ranking, prices and discounts, the basket's lines and their amounts,
// who may act for which dealer, the overdue warning, pictures, and the search index itself.

#include "liveserver.h"

#include "appserver.h"
#include "handlers/handlers.h"
#include "pricing/pricing.h"
#include "seed/demoseed.h"
#include "sessions.h"
#include "store/sqliteschema.h"
#include "store/sqlitestore.h"
#include "store/store.h"

#include "core/discount.h"
#include "core/errors.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/searchtext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>

#include <memory>

using namespace vk::server;

namespace {

// Exercises the application server's stock search and basket end to end. initTestCase starts one
// live server over a store seeded with ten articles, discount rates and dealers, and every test
// calls that server through the generated client proxy over a local connection. The answers come
// back as data packets, which are loaded into MemTables. Helpers build a fresh login record per
// workstation, add and change basket lines, and read rows straight from the store to prove that a
// refused call left nothing changed. All tests share one store, so most basket tests first clear
// the baskets they use. Expected amounts come from the pricing functions called directly, and the
// migration tests build old-schema databases in temporary directories to check what migrate adds.
struct TestArticle {
    int stokno = 0;
    QString barkod, adi, digeradi, oem1, ureticikodu, ozelkod, marka, model, anagrup;
    double listefiyat = 0;
    // The campaign flag written to the stok row comes from this value, so a campaign always
    // carries its price.
    double kampfiyat = 0; // above 0: in a campaign
    // The tax rate stored on the article; basket lines copy it into KDV, and basketLineAmounts
    // takes it as its third argument.
    double kdv = 20;
    // 0 marks an inactive article: search leaves it out and adding it to a basket is refused like
    // an unknown one.
    int aktif = 1;
};

// One article a line: stokno|barkod|adi|digeradi|oem1|ureticikodu|ozelkod|marka|model|anagrup|
// listefiyat|kampfiyat|kdv|aktif
TestArticle article(const char* line) {
    const QStringList f = QString::fromUtf8(line).split(u'|');
    return {f[0].toInt(),
            f[1],
            f[2],
            f[3],
            f[4],
            f[5],
            f[6],
            f[7],
            f[8],
            f[9],
            f[10].toDouble(),
            f[11].toDouble(),
            f[12].toDouble(),
            f[13].toInt()};
}

// The search columns as whoever writes the catalogue fills them.
void addArticle(Store& store, const TestArticle& a) {
    // Code columns are reduced to search keys, and an empty key is dropped so that a blank code
    // adds no stray separator to arama_kod.
    QStringList keys;
    for (const QString& code : {a.barkod, a.oem1, a.ureticikodu, a.ozelkod}) {
        if (!searchCodeKey(code).isEmpty())
            keys.append(searchCodeKey(code));
    }
    // Names are folded the same way the typed text is, which is why typed and stored Turkish
    // letters meet in the search tests.
    QStringList names;
    for (const QString& name : {a.adi, a.digeradi, a.marka, a.model}) {
        if (!name.isEmpty())
            names.append(foldSearchText(name));
    }
    // oem1 is written to both oem1 and oemno, kampanya is 1 only with a positive campaign price,
    // and durum 1 and kalan 12 are fixed for every article, so basketFlow expects KALAN 12.
    Sql(store,
        QStringLiteral("INSERT INTO stok(stokno, barkod, adi, digeradi, oem1, oemno, ureticikodu,"
                       " ozelkod, marka, model, anagrup, listefiyat, kampfiyat, kampanya, kdv,"
                       " aktif, durum, kalan, arama_kod, arama_ad)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 12, ?, ?)"),
        {a.stokno, a.barkod, a.adi, a.digeradi, a.oem1, a.oem1, a.ureticikodu, a.ozelkod, a.marka,
         a.model, a.anagrup, a.listefiyat, a.kampfiyat, a.kampfiyat > 0 ? 1 : 0, a.kdv, a.aktif,
         keys.join(u' '), names.join(u' ')})
        .exec();
}

// Codes overlap on purpose: 1K0615301 is article 2's OEM, the start of 1's, inside 3's and in
// 4's other name. 9 is inactive, 10 in a campaign.
const char* const kArticles[] = {
    "1|VLK-100001|FREN BALATASI ÖN||1K0 615 301 AA|0 986 494 524|BOSCH|VW|GOLF VII 1.6 TDI|FREN|"
    "1234.56|0|20|1",
    "2|VLK-100002|FREN DİSKİ ÖN||1K0615301|09.A820.11|BREMBO|VW|PASSAT 2.0 TDI|FREN|850|0|20|1",
    "3|VLK-100003|FREN DİSKİ ARKA||X1K0615301|DF4254|TRW|SEAT|IBIZA 1.4 TSI|FREN|640|0|20|1",
    "4|VLK-100004|FREN KALİPERİ|1K0615301 UYUMLU|34116794|3411|ATE|BMW|3.20|FREN|2100|0|20|1",
    "5|VLK-100005|FREN BALATASI ARKA|BALATA ARKA|7701208357|GDB1330|TRW|RENAULT|CLIO IV 1.5 DCI|"
    "FREN|420|0|20|1",
    "6|VLK-100006|YAĞ FİLTRESİ||03L115562|W 719/45|MANN|VW|GOLF VII 1.6 TDI|FİLTRE|180.4|0|20|1",
    "7|VLK-100007|SİS FARI SAĞ||51858773|088358|VALEO|FIAT|EGEA|AYDINLATMA|950|0|20|1",
    "8|VLK-100008|YAG POMPASI||150108089R|7.07919.00|PIERBURG|RENAULT|MEGANE|MOTOR|2890.9|0|20|1",
    "9|VLK-100009|FREN BALATASI ÖN||5Q0698151|0 986 494 999|BOSCH|VW|GOLF VII|FREN|990|0|20|0",
    "10|VLK-100010|AMORTİSÖR ÖN||51605TV0E01|335806|KYB|HONDA|CIVIC|SÜSPANSİYON|200|170|10|1",
};

// Keeps the server's row order, so comparing the result against a list also checks the ranking.
QList<int> stoknos(const vk::MemTable& t) {
    QList<int> out;
    for (int r = 0; r < t.recordCount(); ++r)
        out.append(t.value(r, QStringLiteral("STOK_STOKNO")).toInt());
    return out;
}

using vk::test::serverErrorOf;

// Compared word for word with the server's error text, so any change to the message must be made
// on both sides.
const QString kQuantityError = QStringLiteral("Miktar 0'dan büyük ve en çok 10000 olmalı");
// The quantity is written with a decimal comma ("2,5") because that is how the server's message
// shows it.
QString fractionError(const char* quantity) {
    return QStringLiteral("Miktar tam sayı olmalı: %1 adet sepete yazılamaz")
        .arg(QLatin1String(quantity));
}
const QString kRefused = QStringLiteral("Bu işlem için yetkiniz yok");
// The answer to any call that names a basket line number no longer held, whether the call updates,
// deletes or selects.
const QString kLineGone =
    QStringLiteral("Sepet satırı bulunamadı; başka bir oturumda silinmiş olabilir.");

} // namespace

// The live server, the connection and the proxy are created once in initTestCase and shared by
// every test, so basket state carries over from one test to the next unless a test clears it.
class CatalogueTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> m_server;
    // The proxy keeps a pointer to this connection, so the connection must outlive m_proxy; the
    // member order makes the proxy be destroyed first.
    vk::ServerConnection m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;

    Store& store() { return m_server->store(); }
    TServerMethods1Client& proxy() { return *m_proxy; }

    // A fresh login record of a workstation, as the client holds it; optionally for another
    // dealer (a representative picks one).
    std::unique_ptr<TSonucBilgisi> login(const QString& workstation, int carino = 0) {
        // The record is fetched again on every call, so each server call gets its own copy and
        // setting a dealer on it changes nothing shared.
        auto r = std::make_unique<TSonucBilgisi>();
        r->Kopyala(*proxy().BuyukGetir(workstation));
        // 0 keeps the workstation's own dealer; any other number asks to act for that dealer, and
        // the access tests show that only representatives may.
        if (carino != 0)
            r->setCARINO(carino);
        return r;
    }

    // Logs in again for every search, so the search runs under the given workstation and dealer;
    // the default workstation acts for dealer 120.
    void search(vk::MemTable& t, const QString& text, const QString& ws = QStringLiteral("WS-BAYI"),
                int carino = 0) {
        vk::loadFromDataPacket(t, proxy().StokAraGetir(text, login(ws, carino)));
    }

    QList<int> found(const QString& text) {
        vk::MemTable t;
        search(t, text);
        return stoknos(t);
    }

    // SepetVer2 takes only a dealer number and no login; 120 is the dealer WS-BAYI acts for.
    void basket(vk::MemTable& t, int carino = 120) {
        vk::loadFromDataPacket(t, proxy().SepetVer2(carino));
    }

    // Sends "?" for barcode and name and the login's own number as the giver; the tests expect 1
    // back on success, and a failure comes back as a server error.
    int add(const QString& ws, int stokno, double miktar, double fiyat = 1, double ind1 = 0,
            int carino = 120, double ind2 = 0) {
        auto bilgi = login(ws, carino);
        const int user = bilgi->Sirano();
        return proxy().SepetEkle2(std::move(bilgi), carino, stokno, QStringLiteral("?"),
                                  QStringLiteral("?"), miktar, 1, fiyat, ind1, user, 1, ind2, 0, 0);
    }

    // Stock number 0 and an empty barcode name no article, so the server skips its check that the
    // line belongs to the named article; staleLineCalls sends real names to trigger that check.
    int update(const QString& ws, int sirano, double miktar, double fiyat = 1, double ind1 = 0,
               int carino = 120, double ind2 = 0) {
        auto bilgi = login(ws, carino);
        const int user = bilgi->Sirano();
        return proxy().SepetGuncelle2(std::move(bilgi), carino, 0, {}, {}, miktar, 1, fiyat, ind1,
                                      user, sirano, ind2, 0, 0);
    }

    // Writes to the store directly, not through the server, to stand for a catalogue change
    // between basket reads.
    void setListPrice(int stokno, double price) {
        store().write([&] {
            Sql(store(), QStringLiteral("UPDATE stok SET listefiyat = ? WHERE stokno = ?"),
                {price, stokno})
                .exec();
        });
    }

    // Goes through the representative because it may act for any active dealer; a dealer
    // workstation would be refused for 121.
    void clearBasket(int carino = 120) {
        proxy().SepetHepsiniSil(login(QStringLiteral("WS-TEMSILCI"), carino));
    }

    // Reads the first column of the first row, so the statement should return a single value.
    qint64 count(const QString& sql) { return Sql(store(), sql).exec().scalar().toLongLong(); }

    // Every row of a statement, cells joined by '|', rows by new lines.
    QString rowsOf(const QString& sql) {
        Sql q(store(), sql);
        q.exec();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            // The column count is read again for each row, so every cell of the statement is
            // included.
            for (int i = 0; i < q.query().record().count(); ++i)
                cells.append(q.value(i).toString());
            rows.append(cells.join(u'|'));
        }
        return rows.join(u'\n');
    }

private slots:
    // WS-YOK is deliberately not registered, so the access test can use it as an unknown
    // workstation.
    void initTestCase() {
        m_server = std::make_unique<vk::test::LiveServer>();
        m_server->registerWorkstation(QStringLiteral("WS-BAYI"), QStringLiteral("BAYI"));
        m_server->registerWorkstation(QStringLiteral("WS-BAYI4"), QStringLiteral("BAYI4"));
        m_server->registerWorkstation(QStringLiteral("WS-PASIF"), QStringLiteral("PASIF"));
        m_server->registerWorkstation(QStringLiteral("WS-TEMSILCI"), QStringLiteral("TEMSILCI"));
        store().write([&] {
            for (const char* line : kArticles)
                addArticle(store(), article(line));
            // Puts dealer 121 in discount class 2, so the class 2 rows of iskonto_grup apply to
            // it; the prices test relies on this for the "dearer campaign" row.
            Sql(store(), QStringLiteral("UPDATE cari SET iskonto_sinifi = 2 WHERE carino = 121"))
                .exec();
            // A dealer with aktif 0, which even a representative may not act for.
            Sql(store(), QStringLiteral("INSERT INTO cari(carino, carikod, cariadi, aktif)"
                                        " VALUES (122, '120.01.003', 'KAPANMIŞ OTO', 0)"))
                .exec();
            // Group rates per class: FREN has 25+10 in class 1 and 20 in class 2, and FİLTRE has
            // 12.5 in class 1. MOTOR has no rates at all, so article 8 sells at list price.
            Sql(store(), QStringLiteral("INSERT INTO iskonto_grup(anagrup, sinif, ind1, ind2)"
                                        " VALUES ('FREN', 1, 25, 10), ('FREN', 2, 20, 0),"
                                        " ('SÜSPANSİYON', 2, 20, 0), ('FİLTRE', 1, 12.5, 0)"))
                .exec();
            // Article 2's own class 1 rates, which take the place of its group's 25+10.
            Sql(store(), QStringLiteral("INSERT INTO stok_iskonto(stokno, sinif, ind1, ind2)"
                                        " VALUES (2, 1, 40, 5)"))
                .exec();
        });
        m_connection.setHostName(QStringLiteral("127.0.0.1"));
        m_connection.setPort(m_server->port());
        // Allows each proxy call up to ten seconds before it fails.
        m_connection.setCallTimeoutMs(10000);
        m_connection.Open();
        m_proxy = std::make_unique<TServerMethods1Client>(&m_connection);
    }

    void cleanupTestCase() {
        // The proxy is released before the server stops, and the server is reset last.
        m_proxy.reset();
        m_server.reset();
    }

    void matchingAndRanking_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        // Ranking example: article 2's OEM equals the text, article 1's key 1K0615301AA starts
        // with it, article 3's X1K0615301 contains it, and article 4 has it only in its other
        // name.
        QTest::newRow("exact code, starts with, contains, name only")
            << QStringLiteral("1K0615301") << QList<int>{2, 1, 3, 4};
        QTest::newRow("OEM typed with spaces and in small letters")
            << QStringLiteral("1k0 615 301 aa") << QList<int>{1};
        QTest::newRow("OEM typed with other punctuation")
            << QStringLiteral("1K0-615-301.AA") << QList<int>{1};
        QTest::newRow("producer code in its compact form")
            << QStringLiteral("W71945") << QList<int>{6};
        // "0" is shorter than three characters; article 9 has the same 0 986 494 start but is
        // inactive, so only article 1 is left.
        QTest::newRow("producer code in parts, one shorter than three")
            << QStringLiteral("0 986 494") << QList<int>{1};
        // Articles 3 and 5 are rear parts and 9 is inactive, so only 1 and 2 have both words.
        QTest::newRow("every word must match") << QStringLiteral("fren ön") << QList<int>{1, 2};
        QTest::newRow("a name word, inactive article left out")
            << QStringLiteral("balata") << QList<int>{1, 5};
        QTest::newRow("model in the names") << QStringLiteral("golf") << QList<int>{1, 6};
        QTest::newRow("Turkish letters typed, plain ones stored")
            << QStringLiteral("yağ pompası") << QList<int>{8};
        QTest::newRow("plain letters typed, Turkish ones stored")
            << QStringLiteral("YAG FILTRESI") << QList<int>{6};
        QTest::newRow("Turkish letters on both sides")
            << QStringLiteral("sis farı sağ") << QList<int>{7};
        // VW is the make of articles 1, 2, 6 and 9, and 9 is dropped as inactive.
        QTest::newRow("only short words") << QStringLiteral("VW 1.") << QList<int>{1, 2, 6};
        QTest::newRow("nothing matches") << QStringLiteral("balata megane") << QList<int>{};
        QTest::newRow("two characters") << QStringLiteral(" ab ") << QList<int>{};
        QTest::newRow("no letter or digit") << QStringLiteral("%%% ---") << QList<int>{};
    }

    void matchingAndRanking() {
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        // Compared as an ordered list, so a change in the ranking order fails the test as well as
        // a change in the matches.
        QCOMPARE(found(text), expected);
    }

    // Whatever is typed is only ever a value to look for.
    void oddTextsAnswer_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral("\"FREN\" 'ÖN\"\"");
        QTest::newRow("percent and underscore") << QStringLiteral("50% _A_ %");
        QTest::newRow("full-text syntax") << QStringLiteral("FREN OR NOT balata* NEAR(x) {a} :");
        QTest::newRow("SQL") << QStringLiteral("'; DROP TABLE stok; -- ' OR 1=1");
        // Six copies of three space-separated words plus "x" make nineteen words, one under the
        // twenty allowed.
        QTest::newRow("the most words") << QStringLiteral("\"1K0' %_ OR ").repeated(6) + u'x';
        // Exactly the 200 characters allowed; searchTextBounds shows that 201 are refused.
        QTest::newRow("the longest text") << QString(200, u'A');
        QTest::newRow("control characters") << QStringLiteral("FREN\0\x01\x7f\t");
    }

    void oddTextsAnswer() {
        QFETCH(QString, text);
        vk::MemTable t;
        search(t, text);
        // Any odd text must still produce a well-formed empty or full result with all 37 search
        // columns.
        QCOMPARE(t.fieldCount(), 37);
        // A normal search still gives its usual answer afterwards, so no earlier text changed the
        // catalogue or the index.
        QCOMPARE(found(QStringLiteral("balata")), (QList<int>{1, 5}));
    }

    // Past its bounds a text is refused at once; control characters part words like spaces.
    void searchTextBounds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("201 characters")
            << QString(201, u'A') << QStringLiteral("Arama metni en çok 200 karakter olabilir");
        QTest::newRow("21 words") << QStringLiteral("fren ").repeated(21)
                                  << QStringLiteral("Arama metni en çok 20 kelime olabilir");
        // 80000 words also run to 160000 characters, and the length message is the one given, so
        // length is checked before word count.
        QTest::newRow("80000 words") << QStringLiteral("a ").repeated(80000)
                                     << QStringLiteral("Arama metni en çok 200 karakter olabilir");
        QTest::newRow("NUL between words") << QStringLiteral("fren\0ön") << QString();
        QTest::newRow("control characters between words")
            << QStringLiteral("\x01"
                              "fren\x1b\x7f\u0085ön\x02")
            << QString();
    }

    void searchTextBounds() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QList<int> got;
        // serverErrorOf gives an empty string when the call succeeds, so one comparison covers
        // both the refused rows and the accepted rows.
        QCOMPARE(serverErrorOf([&] { got = found(text); }), error);
        if (error.isEmpty())
            QCOMPARE(got, (QList<int>{1, 2}));
    }

    // The columns the client's lists are bound to, in order, with their kinds (String, Integer,
    // Float, Date, DateTime); also of an empty result.
    void columns_data() {
        QTest::addColumn<bool>("ofBasket");
        QTest::addColumn<QString>("expected");
        QTest::newRow("search") << false
                                << QStringLiteral(
                                       "STOK_STOKNO I, DURUM I, OEM1 S, OEM2 S, OEM3 S, OEM4 S, "
                                       "OEMNO S, BARKOD S, ADI S, DIGERADI S, FINISHKOD S, "
                                       "URETICIKODU S, OZELKOD S, DPKOD S, PKOD S, "
                                       "BARKOD_BARKODNO S, MARKA S, MODEL S, ANAGRUP S, BIRIM S, "
                                       "RESIM I, KALAN F, ALINANSIPARIS F, VERILENSIPARIS F, "
                                       "KDV F, LISTEFIYAT1 F, KAMPFIYAT F, FIYAT F, IND1 F, "
                                       "IND2 F, IND3 F, IND4 F, INDIRIMYAZI S, NETFIYAT F, "
                                       "KDVDAHIL F, Y I, K I");
        QTest::newRow("basket") << true
                                << QStringLiteral(
                                       "SEC I, VERILISTARIHI T, SIRANO I, SIPARISNO I, CARINO I, "
                                       "TARIH D, AKTAR I, STOKNO I, BARKOD S, FINISHKOD S, "
                                       "OEMNO S, STOKADI S, MIKTAR F, BIRIMFIYAT F, TUTAR F, "
                                       "INDIRIMYAZI S, INDIRIMORANI1 F, INDIRIMORANI2 F, "
                                       "INDIRIMORANI3 F, INDIRIMTUTAR F, NETBIRIMFIYAT F, KDV F, "
                                       "VERGITUTARI F, NETTUTAR F, KUR S, KURTL F, VERENIDNO I, "
                                       "SAAT S, TESLIMID I, KARGOID I, ACIKLAMA S, IDNO I, "
                                       "VERENSIRANO I, VEREN S, CARIKOD S, CARIADI S, OEM1 S, "
                                       "OEM2 S, OEM3 S, OEM4 S, STOK_STOKNO I, URETICIKODU S, "
                                       "DIGERADI S, DPKOD S, MARKA S, MODEL S, ANAGRUP S, "
                                       "OZELKOD S, PKOD S, DURUM I, KALAN F, INDIRIMORANI4 F");
    }

    void columns() {
        QFETCH(bool, ofBasket);
        vk::MemTable t;
        // Dealer 122 is closed and its basket is empty, and a two-character search matches
        // nothing, so both answers carry field definitions with no rows.
        if (ofBasket)
            basket(t, 122);
        else
            search(t, QStringLiteral("ab"));
        QCOMPARE(t.recordCount(), 0);
        QStringList columns;
        for (const vk::FieldDef& f : t.fields()) {
            // Any other field type maps to '?', which makes the comparison with the expected list
            // fail.
            const char kind = f.type == vk::FieldType::String     ? 'S'
                              : f.type == vk::FieldType::Integer  ? 'I'
                              : f.type == vk::FieldType::Float    ? 'F'
                              : f.type == vk::FieldType::Date     ? 'D'
                              : f.type == vk::FieldType::DateTime ? 'T'
                                                                  : '?';
            columns.append(f.name + QLatin1Char(' ') + QLatin1Char(kind));
        }
        QTEST(columns.join(QStringLiteral(", ")), "expected");
    }

    void prices_data() {
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<int>("carino");
        QTest::addColumn<QString>("barkod");
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<double>("ind1");
        QTest::addColumn<double>("ind2");
        QTest::addColumn<QString>("indirimYazi");
        QTest::addColumn<int>("k");
        QTest::addColumn<double>("kampFiyat");
        QTest::newRow("group rates of the dealer's class")
            << "WS-BAYI" << 0 << "VLK-100001" << 1234.56 << 25.0 << 10.0 << "25+10" << 0 << 0.0;
        QTest::newRow("the article's own rates over its group's")
            << "WS-BAYI" << 0 << "VLK-100002" << 850.0 << 40.0 << 5.0 << "40+5" << 0 << 0.0;
        QTest::newRow("another class, the group's rates")
            << "WS-BAYI4" << 0 << "VLK-100002" << 850.0 << 20.0 << 0.0 << "20" << 0 << 0.0;
        QTest::newRow("a decimal rate")
            << "WS-BAYI" << 0 << "VLK-100006" << 180.4 << 12.5 << 0.0 << "12,5" << 0 << 0.0;
        QTest::newRow("no rates for the group")
            << "WS-BAYI" << 0 << "VLK-100008" << 2890.9 << 0.0 << 0.0 << "" << 0 << 0.0;
        QTest::newRow("campaign: its price, no rates")
            << "WS-BAYI" << 0 << "VLK-100010" << 170.0 << 0.0 << 0.0 << "15" << 1 << 170.0;
        QTest::newRow("type 4 sees no campaign")
            << "WS-BAYI4" << 0 << "VLK-100010" << 200.0 << 20.0 << 0.0 << "20" << 0 << 0.0;
        QTest::newRow("a representative sees it, for a dealer of another class")
            << "WS-TEMSILCI" << 120 << "VLK-100010" << 170.0 << 0.0 << 0.0 << "15" << 1 << 170.0;
        // Class 2 nets 160 on its own terms: the row shows those, no campaign at all.
        QTest::newRow("campaign dearer than the dealer's own net price")
            << "WS-TEMSILCI" << 121 << "VLK-100010" << 200.0 << 20.0 << 0.0 << "20" << 0 << 0.0;
    }

    void prices() {
        QFETCH(QString, workstation);
        QFETCH(int, carino);
        QFETCH(QString, barkod);
        vk::MemTable t;
        search(t, barkod, workstation, carino);
        // A barcode is unique among the articles, so exactly one row must come back.
        QCOMPARE(t.recordCount(), 1);
        auto v = [&](const char* field) { return t.value(0, QString::fromLatin1(field)); };
        QCOMPARE(v("BARKOD").toString(), barkod);
        QTEST(v("FIYAT").toDouble(), "fiyat");
        QTEST(v("IND1").toDouble(), "ind1");
        QTEST(v("IND2").toDouble(), "ind2");
        QCOMPARE(v("IND3").toDouble(), 0.0);
        QTEST(v("INDIRIMYAZI").toString(), "indirimYazi");
        QTEST(v("K").toInt(), "k");
        QTEST(v("KAMPFIYAT").toDouble(), "kampFiyat");
        // One piece as a basket line of it.
        const LineAmounts one =
            basketLineAmounts(1, v("FIYAT").toDouble(), v("KDV").toDouble(), v("IND1").toDouble(),
                              v("IND2").toDouble(), v("IND3").toDouble(), v("IND4").toDouble());
        QCOMPARE(v("NETFIYAT").toDouble(), one.netTutar);
        QCOMPARE(v("KDVDAHIL").toDouble(), one.kdvDahilTutar);
        // No discount or campaign may push the price above the list price.
        QVERIFY(v("LISTEFIYAT1").toDouble() >= v("FIYAT").toDouble());
    }

    // What a dealer pays: the lower of the campaign price and its own net price; a user who sees
    // no campaigns always its own.
    void pricingRule_data() {
        QTest::addColumn<double>("list");
        QTest::addColumn<double>("campaignPrice");
        QTest::addColumn<int>("campaign");
        QTest::addColumn<QList<double>>("rates");
        QTest::addColumn<bool>("seesCampaigns");
        QTest::addColumn<bool>("onCampaign");
        QTest::addColumn<double>("net");
        QTest::addColumn<QString>("text");
        QTest::newRow("campaign better")
            << 200.0 << 170.0 << 1 << QList<double>{10, 0, 0, 0} << true << true << 170.0 << "15";
        // 1940 less 25, 10, 5 and 2 per cent in turn gives 1455, 1309.5, 1244.025 and 1219.1445,
        // reported as 1219.14, which is under the campaign's 1654.66.
        QTest::newRow("own net better") << 1940.0 << 1654.66 << 1 << QList<double>{25, 10, 5, 2}
                                        << true << false << 1219.14 << "25+10+5+2";
        // 200 less 20% equals the campaign's 160; on a tie the dealer's own terms are used.
        QTest::newRow("both the same: own terms")
            << 200.0 << 160.0 << 1 << QList<double>{20, 0, 0, 0} << true << false << 160.0 << "20";
        QTest::newRow("type 4, campaign better")
            << 200.0 << 170.0 << 1 << QList<double>{10, 0, 0, 0} << false << false << 180.0 << "10";
        QTest::newRow("no rates") << 200.0 << 150.0 << 1 << QList<double>{0, 0, 0, 0} << true
                                  << true << 150.0 << "25";
        QTest::newRow("no rates, no campaign")
            << 200.0 << 0.0 << 0 << QList<double>{0, 0, 0, 0} << true << false << 200.0 << "";
        QTest::newRow("a campaign without a price is none")
            << 200.0 << 0.0 << 1 << QList<double>{10, 0, 0, 0} << true << false << 180.0 << "10";
    }

    void pricingRule() {
        QFETCH(double, list);
        QFETCH(double, campaignPrice);
        QFETCH(int, campaign);
        QFETCH(QList<double>, rates);
        QFETCH(bool, seesCampaigns);
        QFETCH(bool, onCampaign);
        const ArticleTerms t = articleTerms(
            list, campaignPrice, campaign, {rates[0], rates[1], rates[2], rates[3]}, seesCampaigns);
        QCOMPARE(t.listPrice, list);
        QCOMPARE(t.campaign, onCampaign ? campaign : 0);
        QCOMPARE(t.campaignPrice, onCampaign ? campaignPrice : 0.0);
        // The terms start from the campaign price when on campaign and from list otherwise, with
        // the first rate cleared on campaign.
        QCOMPARE(t.price, onCampaign ? campaignPrice : list);
        QCOMPARE(t.rates[0], onCampaign ? 0.0 : rates[0]);
        // The net is computed from the resulting terms for one piece, so it checks the choice as
        // well as the arithmetic.
        QTEST(IndirimHesapla(t.price, t.rates[0], t.rates[1], t.rates[2], t.rates[3], 1).net,
              "net");
        QTEST(discountText(t), "text");
    }

    // A search goes through the full-text index and reads articles by their key only.
    void searchUsesTheIndex() {
        const QString statement = SqliteStore::indexedSearchStatement();
        Sql plan(store(), QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
        // Every parameter is bound as NULL, because only the plan is needed and the statement is
        // never run for rows.
        for (qsizetype i = 0; i < statement.count(u'?'); ++i)
            plan.bind(QVariant());
        plan.exec();
        QStringList steps;
        // Column 3 of EXPLAIN QUERY PLAN holds the step's description text.
        while (plan.next())
            steps.append(plan.value(3).toString());
        const QString text = steps.join(u'\n');
        // f and s are aliases inside the search statement: f must be read through its full-text
        // index and s looked up by its integer key.
        QVERIFY2(text.contains(QStringLiteral("SCAN f VIRTUAL TABLE INDEX")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("SEARCH s USING INTEGER PRIMARY KEY")),
                 qPrintable(text));
        // Any full scan of the articles would make search time grow with the catalogue, so no step
        // may start with one.
        for (const QString& step : std::as_const(steps))
            QVERIFY2(!step.startsWith(QStringLiteral("SCAN s")) &&
                         !step.startsWith(QStringLiteral("SCAN stok ")),
                     qPrintable(text));
        // The matches are sorted once, narrow; the full rows follow the ranked ones in order.
        QVERIFY2(steps.count(QStringLiteral("USE TEMP B-TREE FOR ORDER BY")) == 1,
                 qPrintable(text));
        QVERIFY2(steps.contains(QStringLiteral("SCAN a")), qPrintable(text));
    }

    void basketFlow() {
        clearBasket();
        // The dealer's price and rates are the catalogue's, whatever was sent.
        QCOMPARE(add(QStringLiteral("WS-BAYI"), 1, 2, 1.0, 99), 1);
        vk::MemTable t;
        basket(t);
        QCOMPARE(t.recordCount(), 1);
        auto v = [&](int row, const char* field) {
            return t.value(row, QString::fromLatin1(field));
        };
        const int sirano = v(0, "SIRANO").toInt();
        // The expected amounts for two pieces at the catalogue's terms, worked out by the same
        // function the server's lines are checked against.
        const LineAmounts two = basketLineAmounts(2, 1234.56, 20, 25, 10, 0, 0);
        QCOMPARE(v(0, "STOKNO").toInt(), 1);
        QCOMPARE(v(0, "STOK_STOKNO").toInt(), 1);
        QCOMPARE(v(0, "BARKOD").toString(), QStringLiteral("VLK-100001"));
        QCOMPARE(v(0, "STOKADI").toString(), QStringLiteral("FREN BALATASI ÖN"));
        QCOMPARE(v(0, "MIKTAR").toDouble(), 2.0);
        QCOMPARE(v(0, "BIRIMFIYAT").toDouble(), 1234.56);
        QCOMPARE(v(0, "KDV").toDouble(), 20.0);
        QCOMPARE(v(0, "INDIRIMORANI1").toDouble(), 25.0);
        QCOMPARE(v(0, "INDIRIMORANI2").toDouble(), 10.0);
        QCOMPARE(v(0, "INDIRIMYAZI").toString(), QStringLiteral("25+10"));
        QCOMPARE(v(0, "TUTAR").toDouble(), two.tutar);
        QCOMPARE(v(0, "INDIRIMTUTAR").toDouble(), two.indirimTutar);
        QCOMPARE(v(0, "NETTUTAR").toDouble(), two.netTutar);
        QCOMPARE(v(0, "NETBIRIMFIYAT").toDouble(), two.netBirimFiyat);
        QCOMPARE(v(0, "VERGITUTARI").toDouble(), two.vergiTutari);
        QCOMPARE(v(0, "SEC").toInt(), 1);
        QCOMPARE(v(0, "VEREN").toString(), QStringLiteral("BAYI"));
        QCOMPARE(v(0, "CARIKOD").toString(), QStringLiteral("120.01.001"));
        QCOMPARE(v(0, "OEM1").toString(), QStringLiteral("1K0 615 301 AA"));
        QCOMPARE(v(0, "KALAN").toDouble(), 12.0);
        // The line's time is the wall-clock time it was put in.
        const QDateTime given = v(0, "VERILISTARIHI").toDateTime().toUTC();
        const QDateTime local = QDateTime::currentDateTime();
        QVERIFY(qAbs(given.secsTo(QDateTime(local.date(), local.time(), Qt::UTC))) < 120);
        QCOMPARE(v(0, "SAAT").toString(), given.time().toString(QStringLiteral("HH:mm")));
        QCOMPARE(v(0, "TARIH").toDate(), given.date());

        // The same article again adds to its line.
        QCOMPARE(add(QStringLiteral("WS-BAYI"), 1, 3), 1);
        basket(t);
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(v(0, "MIKTAR").toDouble(), 5.0);
        QCOMPARE(v(0, "NETTUTAR").toDouble(),
                 basketLineAmounts(5, 1234.56, 20, 25, 10, 0, 0).netTutar);

        // A dealer changes the quantity, never the price.
        QCOMPARE(update(QStringLiteral("WS-BAYI"), sirano, 7, 5.0, 50), 1);
        basket(t);
        QCOMPARE(v(0, "MIKTAR").toDouble(), 7.0);
        QCOMPARE(v(0, "BIRIMFIYAT").toDouble(), 1234.56);
        QCOMPARE(v(0, "INDIRIMORANI1").toDouble(), 25.0);

        // Selection is changed by line number alone and takes no login, so the value must
        // round-trip through both 0 and 1.
        proxy().SepetSecimGuncelle(sirano, 0);
        basket(t);
        QCOMPARE(v(0, "SEC").toInt(), 0);
        proxy().SepetSecimGuncelle(sirano, 1);
        basket(t);
        QCOMPARE(v(0, "SEC").toInt(), 1);

        // Article 10 is on campaign for dealer 120, so its line shows 170 with no rate and the
        // text "15".
        QCOMPARE(add(QStringLiteral("WS-BAYI"), 10, 1), 1);
        basket(t);
        QCOMPARE(stoknos(t), (QList<int>{1, 10}));
        QCOMPARE(v(1, "BIRIMFIYAT").toDouble(), 170.0);
        QCOMPARE(v(1, "INDIRIMYAZI").toString(), QStringLiteral("15"));
        QCOMPARE(v(1, "INDIRIMORANI1").toDouble(), 0.0);

        // The delete reason names the line's barcode and name; staleLineCalls shows that a reason
        // naming another article is refused.
        const QString why = QStringLiteral("VLK-100001-FREN BALATASI ÖN");
        QCOMPARE(proxy().SepetSatirSil(login(QStringLiteral("WS-BAYI")), sirano, why), 1);
        // Deleting a line that is already gone is refused with kLineGone, not treated as a silent
        // success.
        QCOMPARE(serverErrorOf(
                     [&] { proxy().SepetSatirSil(login(QStringLiteral("WS-BAYI")), sirano, why); }),
                 kLineGone);
        basket(t);
        QCOMPARE(stoknos(t), (QList<int>{10}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sepet_log WHERE islem = 'satir_sil'"
                                      " AND carino = 120 AND aciklama = 'VLK-100001-FREN"
                                      " BALATASI ÖN'")),
                 1);

        // Emptying one dealer's basket leaves another's.
        add(QStringLiteral("WS-TEMSILCI"), 2, 1, 1, 0, 121);
        const QString cleared = QStringLiteral(
            "SELECT COUNT(*) FROM sepet_log WHERE islem = 'hepsini_sil' AND carino = 120");
        const qint64 clearedBefore = count(cleared);
        QCOMPARE(proxy().SepetHepsiniSil(login(QStringLiteral("WS-BAYI"))), 1);
        basket(t);
        QCOMPARE(t.recordCount(), 0);
        basket(t, 121);
        QCOMPARE(t.recordCount(), 1);
        // Emptying a basket writes exactly one hepsini_sil log row for that dealer.
        QCOMPARE(count(cleared), clearedBefore + 1);
        clearBasket(121);
    }

    void updatingADeletedLineFails() {
        clearBasket();
        add(QStringLiteral("WS-BAYI"), 1, 1);
        vk::MemTable t;
        basket(t);
        const int sirano = t.value(0, QStringLiteral("SIRANO")).toInt();
        QCOMPARE(proxy().SepetSatirSil(login(QStringLiteral("WS-BAYI")), sirano, {}), 1);
        // A line deleted before its update is reported as gone, not recreated.
        QCOMPARE(serverErrorOf([&] { update(QStringLiteral("WS-BAYI"), sirano, 3); }), kLineGone);
    }

    // A line number is never given again: calls made from a basket read before its line left
    // are refused and change nothing, whoever took the next number. A call naming another
    // article than the line's is refused too.
    void staleLineCalls() {
        clearBasket();
        clearBasket(121);
        add(QStringLiteral("WS-BAYI"), 1, 1);
        add(QStringLiteral("WS-BAYI"), 2, 1);
        vk::MemTable t;
        basket(t);
        QCOMPARE(stoknos(t), (QList<int>{1, 2}));
        // The basket lists article 1 first, so kept is article 1's line and left is article 2's.
        const int kept = t.value(0, QStringLiteral("SIRANO")).toInt();
        const int left = t.value(1, QStringLiteral("SIRANO")).toInt();
        QCOMPARE(proxy().SepetSatirSil(login(QStringLiteral("WS-BAYI")), left,
                                       QStringLiteral("VLK-100002-FREN DİSKİ ÖN")),
                 1);
        add(QStringLiteral("WS-TEMSILCI"), 5, 1, 1, 0, 121);
        basket(t, 121);
        // A new line in another dealer's basket gets a number above the deleted one, so left
        // cannot come back for a different line.
        QVERIFY(t.value(0, QStringLiteral("SIRANO")).toInt() > left);

        // A full snapshot of the basket table, to prove below that none of the refused calls
        // changed any row.
        const QString before = rowsOf(QStringLiteral("SELECT * FROM sepet ORDER BY sirano"));
        QCOMPARE(serverErrorOf([&] { update(QStringLiteral("WS-BAYI"), left, 3); }), kLineGone);
        QCOMPARE(serverErrorOf([&] {
                     proxy().SepetSatirSil(login(QStringLiteral("WS-BAYI")), left,
                                           QStringLiteral("VLK-100002-FREN DİSKİ ÖN"));
                 }),
                 kLineGone);
        QCOMPARE(serverErrorOf([&] { proxy().SepetSecimGuncelle(left, 0); }), kLineGone);

        const QString otherArticle = QStringLiteral(
            "Sepet satırı başka bir ürüne ait (VLK-100001 FREN BALATASI ÖN); sepet başka bir "
            "oturumda değişmiş olabilir.");
        // Sends the stock number and barcode the caller believes belong to line kept, which holds
        // article 1.
        auto updateNaming = [&](int stokno, const QString& barkod) {
            auto bilgi = login(QStringLiteral("WS-BAYI"));
            const int user = bilgi->Sirano();
            proxy().SepetGuncelle2(std::move(bilgi), 120, stokno, barkod, {}, 4, 1, 1, 0, user,
                                   kept, 0, 0, 0);
        };
        // Stock number 0 but a barcode of article 2: the barcode alone is enough to be refused.
        QCOMPARE(serverErrorOf([&] { updateNaming(0, QStringLiteral("VLK-100002")); }),
                 otherArticle);
        // Stock number 2 with no barcode: the number alone is enough to be refused.
        QCOMPARE(serverErrorOf([&] { updateNaming(2, {}); }), otherArticle);
        QCOMPARE(serverErrorOf([&] {
                     proxy().SepetSatirSil(login(QStringLiteral("WS-BAYI")), kept,
                                           QStringLiteral("VLK-100002-FREN DİSKİ ÖN"));
                 }),
                 otherArticle);
        QCOMPARE(rowsOf(QStringLiteral("SELECT * FROM sepet ORDER BY sirano")), before);

        // Named rightly, the same calls go through.
        QCOMPARE(serverErrorOf([&] { updateNaming(1, QStringLiteral("VLK-100001")); }), QString());
        QCOMPARE(proxy().SepetSatirSil(login(QStringLiteral("WS-BAYI")), kept,
                                       QStringLiteral("VLK-100001-FREN BALATASI ÖN")),
                 1);
        clearBasket(121);
    }

    // SepetSecimGuncelle names no dealer: once the caller's session knows its workstation, a
    // line of a dealer that workstation may not act for is refused.
    void selectionKeepsToTheSessionsDealer() {
        clearBasket();
        clearBasket(121);
        add(QStringLiteral("WS-BAYI"), 1, 1);
        add(QStringLiteral("WS-TEMSILCI"), 2, 1, 1, 0, 121);
        vk::MemTable t;
        basket(t);
        const std::string own = t.value(0, QStringLiteral("SIRANO")).toString().toStdString();
        basket(t, 121);
        const std::string other = t.value(0, QStringLiteral("SIRANO")).toString().toStdString();

        // Calls the REST endpoint directly instead of through the proxy, so the test controls
        // whether a session header is sent.
        httplib::Client http("127.0.0.1", m_server->port());
        auto call = [&](const std::string& method, const std::string& params,
                        const std::string& session) {
            httplib::Headers headers;
            if (!session.empty())
                headers.emplace("Pragma", "dssession=" + session);
            // The method name is wrapped in %22, URL-encoded quotes, and the parameters are sent
            // as a JSON array under _parameters.
            return http.Post("/datasnap/rest/TServerMethods1/%22" + method + "%22", headers,
                             R"({"_parameters":[)" + params + "]}", "text/plain;charset=UTF-8");
        };
        // A login record for WS-BAYI acting for dealer 120, written as the JSON the client's
        // object serializes to.
        const std::string bayi = R"({"type":"baglantiu.TSonucBilgisi","id":1,)"
                                 R"("fields":{"FBILGISAYARID":"WS-BAYI","FCARINO":120}})";
        const httplib::Result search = call("StokAraGetir", "\"fren\"," + bayi, {});
        QVERIFY(search);
        QCOMPARE(search->status, 200);
        const std::string session = sessionIdOf(search->get_header_value("Pragma")).toStdString();
        QVERIFY(!session.empty());

        // Under WS-BAYI's session, a line in dealer 121's basket is refused with status 500 and
        // kRefused in the body's error field.
        const httplib::Result refused = call("SepetSecimGuncelle", other + ",0", session);
        QCOMPARE(refused->status, 500);
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(refused->body))
                     .object()
                     .value(QStringLiteral("error"))
                     .toString(),
                 kRefused);
        // The refused call left dealer 121's line selected.
        basket(t, 121);
        QCOMPARE(t.value(0, QStringLiteral("SEC")).toInt(), 1);
        QCOMPARE(call("SepetSecimGuncelle", own + ",0", session)->status, 200);
        basket(t);
        QCOMPARE(t.value(0, QStringLiteral("SEC")).toInt(), 0);
        // No session, no known caller: as before, the line's number alone decides.
        QCOMPARE(call("SepetSecimGuncelle", other + ",0", {})->status, 200);
        clearBasket();
        clearBasket(121);
    }

    // A representative's price and rates stand, on adding and on changing a line.
    void representativesSetThePrice() {
        clearBasket();
        // A representative's price 99.5 and rate 12.5 replace the catalogue's 1234.56 and 25+10.
        QCOMPARE(add(QStringLiteral("WS-TEMSILCI"), 1, 4, 99.5, 12.5), 1);
        vk::MemTable t;
        basket(t);
        QCOMPARE(t.value(0, QStringLiteral("BIRIMFIYAT")).toDouble(), 99.5);
        QCOMPARE(t.value(0, QStringLiteral("INDIRIMORANI1")).toDouble(), 12.5);
        QCOMPARE(t.value(0, QStringLiteral("INDIRIMYAZI")).toString(), QStringLiteral("12,5"));
        QCOMPARE(t.value(0, QStringLiteral("VEREN")).toString(), QStringLiteral("TEMSILCI"));
        QCOMPARE(t.value(0, QStringLiteral("NETTUTAR")).toDouble(),
                 basketLineAmounts(4, 99.5, 20, 12.5, 0, 0, 0).netTutar);
        const int sirano = t.value(0, QStringLiteral("SIRANO")).toInt();
        // Sending no rate clears the rates, so the discount text becomes empty.
        QCOMPARE(update(QStringLiteral("WS-TEMSILCI"), sirano, 4, 80, 0), 1);
        basket(t);
        QCOMPARE(t.value(0, QStringLiteral("BIRIMFIYAT")).toDouble(), 80.0);
        QCOMPARE(t.value(0, QStringLiteral("INDIRIMYAZI")).toString(), QString());
        // Negative prices and rates above 100 are refused with their own messages, both when
        // adding a line and when changing one.
        QCOMPARE(serverErrorOf([&] { add(QStringLiteral("WS-TEMSILCI"), 1, 1, -1); }),
                 QStringLiteral("Fiyat 0'dan küçük olamaz"));
        QCOMPARE(serverErrorOf([&] { update(QStringLiteral("WS-TEMSILCI"), sirano, 1, 10, 101); }),
                 QStringLiteral("İndirim oranları 0 ile 100 arasında olmalı"));
        clearBasket();
    }

    // A representative's price and rates are set by hand where they differ from the dealer's
    // terms of the day: they stay when the catalogue changes. Sent as the day's, the line follows.
    void handSetPricesStay() {
        clearBasket();
        // 180.4 less 12.5 is exactly article 6's list price with dealer 120's FİLTRE rate, so this
        // line counts as the day's terms and follows later price changes.
        QCOMPARE(add(QStringLiteral("WS-TEMSILCI"), 6, 3, 180.4, 12.5), 1); // the day's terms
        // 99.5 with 12.5 differs from article 1's 1234.56 with 25+10, so this line is marked as
        // set by hand.
        QCOMPARE(add(QStringLiteral("WS-TEMSILCI"), 1, 4, 99.5, 12.5), 1);  // by hand
        setListPrice(6, 225.5);
        setListPrice(1, 1543.2);
        vk::MemTable t;
        basket(t);
        QCOMPARE(stoknos(t), (QList<int>{6, 1}));
        auto v = [&](int row, const char* field) {
            return t.value(row, QString::fromLatin1(field)).toDouble();
        };
        // Article 6's line follows the new list price of 225.5, and its amounts are worked out
        // again for three pieces.
        QCOMPARE(v(0, "BIRIMFIYAT"), 225.5);
        QCOMPARE(v(0, "INDIRIMORANI1"), 12.5);
        QCOMPARE(v(0, "NETTUTAR"), basketLineAmounts(3, 225.5, 20, 12.5, 0, 0, 0).netTutar);
        QCOMPARE(v(1, "BIRIMFIYAT"), 99.5);
        QCOMPARE(v(1, "INDIRIMORANI1"), 12.5);
        const int byHand = t.value(1, QStringLiteral("SIRANO")).toInt();

        // The dealer adds pieces and changes the quantity: the price set by hand stays.
        QCOMPARE(add(QStringLiteral("WS-BAYI"), 1, 1), 1);
        QCOMPARE(update(QStringLiteral("WS-BAYI"), byHand, 6), 1);
        basket(t);
        QCOMPARE(v(1, "MIKTAR"), 6.0);
        QCOMPARE(v(1, "BIRIMFIYAT"), 99.5);
        // The representative sends what the line shows with another quantity: still by hand.
        QCOMPARE(update(QStringLiteral("WS-TEMSILCI"), byHand, 7, 99.5, 12.5), 1);
        basket(t);
        QCOMPARE(v(1, "BIRIMFIYAT"), 99.5);
        // Sent at the day's terms, it follows them again.
        QCOMPARE(update(QStringLiteral("WS-TEMSILCI"), byHand, 7, 1543.2, 25, 120, 10), 1);
        setListPrice(1, 1234.56);
        setListPrice(6, 180.4);
        basket(t);
        QCOMPARE(v(1, "BIRIMFIYAT"), 1234.56);
        QCOMPARE(v(1, "INDIRIMORANI2"), 10.0);
        // The list prices are put back to their seeded values so later tests see the original
        // catalogue.
        QCOMPARE(v(0, "BIRIMFIYAT"), 180.4);
        clearBasket();
    }

    // Whole pieces from 1 to 10000; a refused quantity changes nothing.
    void quantities_data() {
        QTest::addColumn<double>("inBasket"); // 0: no line yet
        QTest::addColumn<double>("added");
        QTest::addColumn<QString>("error");
        QTest::newRow("zero") << 0.0 << 0.0 << kQuantityError;
        QTest::newRow("negative") << 0.0 << -1.0 << kQuantityError;
        QTest::newRow("over the most") << 0.0 << 10001.0 << kQuantityError;
        QTest::newRow("the most") << 0.0 << 10000.0 << QString();
        // The message shows the refused quantity with a decimal comma.
        QTest::newRow("a fraction") << 0.0 << 2.5 << fractionError("2,5");
        QTest::newRow("less than one piece") << 0.0 << 0.5 << fractionError("0,5");
        QTest::newRow("a fraction to a line") << 2.0 << 0.5 << fractionError("0,5");
        // 6000 already in the basket plus 4001 would make 10001, one over the most, so the whole
        // add is refused; 4000 would reach exactly 10000, which is allowed.
        QTest::newRow("a sum over the most") << 6000.0 << 4001.0 << kQuantityError;
        QTest::newRow("a sum of the most") << 6000.0 << 4000.0 << QString();
    }

    void quantities() {
        QFETCH(double, inBasket);
        QFETCH(double, added);
        QFETCH(QString, error);
        clearBasket();
        if (inBasket > 0)
            add(QStringLiteral("WS-BAYI"), 1, inBasket);
        QCOMPARE(serverErrorOf([&] { add(QStringLiteral("WS-BAYI"), 1, added); }), error);
        vk::MemTable t;
        basket(t);
        // A refused add leaves the earlier quantity, and a line with no pieces is read as 0 when
        // no line exists.
        const double kept = error.isEmpty() ? inBasket + added : inBasket;
        QCOMPARE(t.recordCount() > 0 ? t.value(0, QStringLiteral("MIKTAR")).toDouble() : 0.0, kept);

        // Changing a line's quantity is held to the same bounds.
        if (inBasket == 0) {
            clearBasket();
            add(QStringLiteral("WS-BAYI"), 1, 1);
            basket(t);
            const int sirano = t.value(0, QStringLiteral("SIRANO")).toInt();
            QCOMPARE(serverErrorOf([&] { update(QStringLiteral("WS-BAYI"), sirano, added); }),
                     error);
            basket(t);
            QCOMPARE(t.value(0, QStringLiteral("MIKTAR")).toDouble(), error.isEmpty() ? added : 1);
        }
        clearBasket();
    }

    void unknownArticles() {
        QCOMPARE(serverErrorOf([&] { add(QStringLiteral("WS-BAYI"), 999, 1); }),
                 QStringLiteral("Stok bulunamadı"));
        // An inactive article is refused with the same message as one that does not exist.
        QCOMPARE(serverErrorOf([&] { add(QStringLiteral("WS-BAYI"), 9, 1); }), // inactive
                 QStringLiteral("Stok bulunamadı"));
    }

    void selectionMustBeZeroOrOne() {
        QCOMPARE(serverErrorOf([&] { proxy().SepetSecimGuncelle(1, 2); }),
                 QStringLiteral("Seçim 0 ya da 1 olmalı"));
        // A valid selection value for a number no line holds gives the usual kLineGone.
        QCOMPARE(serverErrorOf([&] { proxy().SepetSecimGuncelle(987654, 1); }), kLineGone);
    }

    void access_data() {
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<int>("carino");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a dealer for itself") << "WS-BAYI" << 120 << true;
        QTest::newRow("a dealer for another dealer") << "WS-BAYI" << 121 << false;
        QTest::newRow("a representative for any dealer") << "WS-TEMSILCI" << 121 << true;
        QTest::newRow("a representative for a closed dealer") << "WS-TEMSILCI" << 122 << false;
        QTest::newRow("an inactive user") << "WS-PASIF" << 120 << false;
        QTest::newRow("an unknown workstation") << "WS-YOK" << 120 << false;
    }

    void access() {
        QFETCH(QString, workstation);
        QFETCH(int, carino);
        QFETCH(bool, allowed);
        const QString expected = allowed ? QString() : kRefused;
        QCOMPARE(serverErrorOf([&] { add(workstation, 1, 1, 1, 0, carino); }), expected);
        // Allowed callers pass the access check and then fail on the line number, while refused
        // ones get kRefused, so access is checked before the line is looked up.
        QCOMPARE(serverErrorOf([&] { update(workstation, 987654, 1, 1, 0, carino); }),
                 allowed ? kLineGone : kRefused);
        QCOMPARE(serverErrorOf([&] { proxy().SepetSatirSil(login(workstation, carino), 1, {}); }),
                 allowed ? kLineGone : kRefused);
        QCOMPARE(serverErrorOf([&] { proxy().SepetHepsiniSil(login(workstation, carino)); }),
                 expected);
        QCOMPARE(serverErrorOf([&] {
                     vk::MemTable t;
                     search(t, QStringLiteral("balata"), workstation, carino);
                 }),
                 expected);
        // Allowed callers' added lines were removed again by SepetHepsiniSil in the same row, and
        // refused calls added nothing, so the basket table must be empty.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sepet")), 0);
    }

    void overduePayments() {
        const QDate today = QDate::currentDate();
        // A dueIn of 0 writes a NULL due date, which is how the payment rows are entered.
        auto movement = [&](int carino, int daysAgo, double borc, double alacak, int dueIn) {
            Sql(store(),
                QStringLiteral("INSERT INTO cari_hareket(carino, tarih, turadi, borc, alacak,"
                               " vade_tarihi) VALUES (?, ?, 'Fatura', ?, ?, ?)"),
                {carino, today.addDays(-daysAgo).toString(Qt::ISODate), borc, alacak,
                 dueIn == 0 ? QVariant() : QVariant(today.addDays(dueIn).toString(Qt::ISODate))})
                .exec();
        };
        store().write([&] {
            // Dealer 120 owes 10000 due 38 days ago and 3450 due 5 days ago, has paid 1000, and
            // has 2000 that is not due yet.
            movement(120, 98, 10000, 0, -38);
            movement(120, 60, 3450, 0, -5);
            movement(120, 50, 0, 1000, 0);
            movement(120, 20, 2000, 0, 10); // not due yet
            movement(121, 60, 500, 0, -30);
            movement(121, 40, 0, 800, 0);
        });
        // 10000 + 3450 - 1000 = 12450 overdue, oldest 38 days. The not-yet-due 2000 is left out,
        // and the amount is shown with a dot for thousands and a decimal comma.
        QCOMPARE(
            proxy().CariVadeGunGecmismiBul(120),
            QStringLiteral("Vadesi geçmiş 12.450,00 TL borcunuz bulunmaktadır (en eski 38 gün)."));
        // Dealer 121's 800 paid covers its 500 overdue, so no warning is given.
        QCOMPARE(proxy().CariVadeGunGecmismiBul(121), QString());

        // Paid off oldest first: once the oldest invoice is paid, the next one is the oldest.
        store().write([&] { movement(120, 1, 0, 9500, 0); });
        QCOMPARE(
            proxy().CariVadeGunGecmismiBul(120),
            QStringLiteral("Vadesi geçmiş 2.950,00 TL borcunuz bulunmaktadır (en eski 5 gün)."));
    }

    void pictures() {
        // A four-byte header plus 3000 filler bytes, 3004 in all, stored as article 6's picture.
        QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
        jpeg.append(QByteArray(3000, 'p'));
        store().write([&] {
            Sql(store(), QStringLiteral("INSERT INTO stok_resim(stokno, resim) VALUES (6, ?)"),
                {jpeg})
                .exec();
        });
        qint64 boy = -1;
        // The size comes back through the reference argument, and the stream must yield exactly
        // the stored bytes.
        vk::ByteStream* stream = proxy().ResimVer5(6, boy);
        QCOMPARE(boy, qint64(jpeg.size()));
        QCOMPARE(vk::readStreamBytes(stream, boy).value_or(QByteArray()), jpeg);
        // Article 7 has no picture, so the reported size is 0.
        proxy().ResimVer5(7, boy);
        QCOMPARE(boy, qint64(0));
    }

    // The demo data fills the search columns and leaves the index in step with later changes.
    void seededCatalogue() {
        QTemporaryDir dir;
        // A separate store in a temporary directory, migrated and then seeded with 300 articles
        // for a fixed day, served by its own server.
        SqliteStore seeded(dir.filePath(QStringLiteral("demo.db")));
        seeded.migrate();
        DemoSeedOptions o;
        o.articles = 300;
        o.today = QDate(2026, 12, 1);
        seedDemo(seeded, o);
        ServerOptions so;
        // Port 0 is passed and the real port is read back from server.port(); request logging is
        // turned off.
        so.port = 0;
        so.webPort = -1;
        so.requestLog = false;
        AppServer server(seeded, so);
        server.start();
        vk::ServerConnection connection;
        connection.setHostName(QStringLiteral("127.0.0.1"));
        connection.setPort(server.port());
        connection.Open();
        TServerMethods1Client p(&connection);
        auto find = [&](const QString& text) {
            auto bilgi = std::make_unique<TSonucBilgisi>();
            bilgi->Kopyala(*p.BuyukGetir(QStringLiteral("DEMO-BAYI")));
            vk::MemTable t;
            vk::loadFromDataPacket(t, p.StokAraGetir(text, std::move(bilgi)));
            return stoknos(t);
        };

        // Takes one active article whose OEM holds a space, to check that its compact form, its
        // producer code and its name in lower case all find it.
        Sql article(seeded, QStringLiteral("SELECT stokno, oem1, ureticikodu, adi FROM stok"
                                           " WHERE oem1 LIKE '% %' AND aktif = 1 LIMIT 1"));
        article.exec();
        QVERIFY(article.next());
        const int stokno = article.value(0).toInt();
        QString compact = article.value(1).toString();
        compact.remove(u' ');
        QVERIFY(find(compact).contains(stokno));
        QVERIFY(find(article.value(2).toString()).contains(stokno));
        QVERIFY(find(article.value(3).toString().toLower()).contains(stokno));

        seeded.write([&] {
            // Fills the search columns directly; the article must be found at once, so the index
            // follows inserts.
            Sql(seeded, QStringLiteral("INSERT INTO stok(stokno, barkod, adi, arama_kod, arama_ad)"
                                       " VALUES (5000, 'VLK-QQ1', 'DENEME', 'VLKQQ1', 'DENEME')"))
                .exec();
        });
        QCOMPARE(find(QStringLiteral("VLK-QQ1")), (QList<int>{5000}));
        seeded.write([&] {
            // Changing arama_kod must drop the old key from the index and add the new one.
            Sql(seeded, QStringLiteral("UPDATE stok SET arama_kod = 'VLKQQ2' WHERE stokno = 5000"))
                .exec();
        });
        QCOMPARE(find(QStringLiteral("VLK-QQ1")), QList<int>{});
        QCOMPARE(find(QStringLiteral("VLK-QQ2")), (QList<int>{5000}));
        seeded.write(
            [&] { Sql(seeded, QStringLiteral("DELETE FROM stok WHERE stokno = 5000")).exec(); });
        QCOMPARE(find(QStringLiteral("VLK-QQ2")), QList<int>{});
        server.stop();
    }

    // A catalogue written before the search columns existed gets them on migrating, by the same
    // rules as the search text, and is indexed.
    void migratingFillsTheSearchColumns() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v1.db"));
        // Code and name fields full of punctuation and Turkish letters, to check that migrating
        // folds them by the same rules as searchCodeKey and foldSearchText.
        const TestArticle a = article("1|vlk-9/1|çağrı ışığı|Öğe (sağ)|1k0 615.301-aa|[ş] "
                                      "ğ_ü'ö\"ç;:#|İı&%!||ÖZEL 1.6|FREN|10|0|20|1");
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Only the first migration is run, which gives the schema of version 1, and that
            // version is recorded so migrate starts from it.
            for (const char* statement : sqliteMigrations().at(0))
                QVERIFY2(q.exec(QString::fromUtf8(statement)), qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO schema_version VALUES (1)")));
            // marka is not written, so the expected names below join only adi, digeradi and model.
            QVERIFY(q.prepare(QStringLiteral(
                "INSERT INTO stok(stokno, barkod, adi, digeradi, oem1, ureticikodu, ozelkod,"
                " model) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")));
            for (const QVariant& v :
                 {QVariant(a.stokno), QVariant(a.barkod), QVariant(a.adi), QVariant(a.digeradi),
                  QVariant(a.oem1), QVariant(a.ureticikodu), QVariant(a.ozelkod),
                  QVariant(a.model)})
                q.addBindValue(v);
            QVERIFY(q.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v1"));

        SqliteStore upgraded(path);
        // migrate must run through to the last version, one step for each migration listed.
        QCOMPARE(upgraded.migrate(), int(sqliteMigrations().size()));
        QStringList keys;
        for (const QString& code : {a.barkod, a.oem1, a.ureticikodu, a.ozelkod})
            keys.append(searchCodeKey(code));
        const QString names = foldSearchText(a.adi) + QLatin1Char(' ') +
                              foldSearchText(a.digeradi) + QLatin1Char(' ') +
                              foldSearchText(a.model);
        Sql row(upgraded, QStringLiteral("SELECT arama_kod, arama_ad FROM stok"));
        row.exec();
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), keys.join(u' '));
        QCOMPARE(row.value(1).toString(), names);
        // Both the folded code key and a folded name word must match row 1 in the full-text table.
        Sql indexed(upgraded, QStringLiteral("SELECT rowid FROM stok_ara WHERE stok_ara MATCH ?"),
                    {QStringLiteral("\"1K0615301AA\" AND \"CAGRI\"")});
        QCOMPARE(indexed.exec().scalar().toInt(), 1);
    }

    // Basket lines written before prices followed the day: a representative's keep their price,
    // the others follow; a type-4 user's see no campaigns.
    void migratingMarksHandSetLines() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v2.db"));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v2"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The first two migrations give the schema of version 2, before the basket lines
            // carried the elle_fiyat and kampanya_gorur flags.
            for (int version = 0; version < 2; ++version) {
                for (const char* statement : sqliteMigrations().at(size_t(version)))
                    QVERIFY2(q.exec(QString::fromUtf8(statement)),
                             qPrintable(q.lastError().text()));
            }
            for (const char* statement : {
                     "INSERT INTO schema_version VALUES (2)",
                     "INSERT INTO cari(carino, carikod, cariadi) VALUES (1, '1', 'A')",
                     "INSERT INTO stok(stokno, barkod, adi) VALUES (1, 'B', 'C')",
                     "INSERT INTO kullanici(sirano, adi, sifre, tip) VALUES (1, 'T1', '', 1),"
                     " (2, 'T2', '', 2), (3, 'B3', '', 3), (4, 'B4', '', 4)",
                     "INSERT INTO sepet(sirano, carino, stokno, miktar, kdv, birimfiyat,"
                     " veren_sirano, zaman) VALUES (1, 1, 1, 1, 20, 10, 1, ''),"
                     " (2, 1, 1, 1, 20, 10, 2, ''), (3, 1, 1, 1, 20, 10, 3, ''),"
                     " (4, 1, 1, 1, 20, 10, 4, ''), (5, 1, 1, 1, 20, 10, NULL, '')",
                 })
                QVERIFY2(q.exec(QString::fromUtf8(statement)), qPrintable(q.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v2"));

        SqliteStore upgraded(path);
        QCOMPARE(upgraded.migrate(), int(sqliteMigrations().size()));
        // Each flag is a single digit, so sirano, elle_fiyat and kampanya_gorur concatenate into
        // forms like "3:01".
        Sql lines(upgraded, QStringLiteral("SELECT sirano || ':' || elle_fiyat || kampanya_gorur"
                                           " FROM sepet ORDER BY sirano"));
        lines.exec();
        QStringList flags;
        while (lines.next())
            flags.append(lines.value(0).toString());
        // Lines given by types 1 and 2 become hand-set and see campaigns. Type 3 and the line with
        // no giver follow the day and see campaigns, and type 4 follows the day without campaigns.
        QCOMPARE(flags, (QStringList{QStringLiteral("1:11"), QStringLiteral("2:11"),
                                     QStringLiteral("3:01"), QStringLiteral("4:00"),
                                     QStringLiteral("5:01")}));
    }

    // A basket written before numbers were kept unique goes on above every number its lines and
    // the orders' lines hold, and never gives one out again.
    void migratingKeepsBasketNumbersUnique() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v2.db"));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v2"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (int version = 0; version < 2; ++version) {
                for (const char* statement : sqliteMigrations().at(size_t(version)))
                    QVERIFY2(q.exec(QString::fromUtf8(statement)),
                             qPrintable(q.lastError().text()));
            }
            for (const char* statement : {
                     "INSERT INTO schema_version VALUES (2)",
                     "INSERT INTO cari(carino, carikod, cariadi) VALUES (120, '120', 'BAYİ')",
                     "INSERT INTO stok(stokno, barkod, adi) VALUES (1, 'VLK-1', 'BUJİ')",
                     "INSERT INTO sepet(sirano, carino, stokno, barkod, stokadi, miktar, kdv,"
                     " birimfiyat, zaman) VALUES (7, 120, 1, 'VLK-1', 'BUJİ', 2, 20, 10,"
                     " '2026-01-02 10:00:00')",
                     "INSERT INTO siparis(idno, carino, tarih) VALUES (1, 120, '2026-01-01')",
                     "INSERT INTO siparis_satir(idno, sepet_sirano, stokno, miktar, birimfiyat,"
                     " kdv) VALUES (1, 40, 1, 1, 10, 20)",
                 })
                QVERIFY2(q.exec(QString::fromUtf8(statement)), qPrintable(q.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v2"));

        SqliteStore upgraded(path);
        QCOMPARE(upgraded.migrate(), int(sqliteMigrations().size()));
        // The old line is kept with its number, quantity and name, and the quantity reads back as
        // "2.0" because it is stored as a real.
        QCOMPARE(Sql(upgraded, QStringLiteral("SELECT sirano || '|' || miktar || '|' || stokadi"
                                              " FROM sepet"))
                     .exec()
                     .scalar()
                     .toString(),
                 QStringLiteral("7|2.0|BUJİ"));
        auto addLine = [&] {
            qint64 sirano = 0;
            upgraded.write([&] {
                sirano = Sql(upgraded,
                             QStringLiteral("INSERT INTO sepet(carino, stokno, miktar, kdv,"
                                            " birimfiyat, zaman) VALUES (120, 1, 1, 20, 10, '')"))
                             .exec()
                             .lastInsertId();
            });
            return sirano;
        };
        const qint64 first = addLine();
        // The first new line takes 41, one above the order line's 40.
        QCOMPARE(first, qint64(41));
        upgraded.write([&] {
            Sql(upgraded, QStringLiteral("DELETE FROM sepet WHERE sirano = ?"), {first}).exec();
        });
        // Number 41 was deleted but is not given out again, so the next line gets 42.
        QCOMPARE(addLine(), qint64(42));
    }
};

QTEST_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
