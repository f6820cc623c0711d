// The demo data generator: the same options give the same bytes, the data holds together the way
// the client reads it, and it is only ever written into an empty store.

#include "core/errors.h"
#include "core/numberformat.h"
#include "pricing/pricing.h"
#include "seed/demoseed.h"
#include "store/sqlitestore.h"
#include "store/store.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace vk::server;

namespace {

// Checks the demo seeder against SQLite stores. initTestCase seeds one shared store with
// smallOptions and records its progress lines, and most slots then only query that store to check
// that its tables agree with each other. Slots that seed or write use their own store from
// freshStore, so the shared data stays as seeded. digest hashes every table in a fixed order to
// test determinism and untouched stores, and refused tells the seeder's own refusal apart from a
// storage failure. The fixed kToday pins every date-relative check, so the seeder's date windows
// and these queries use the same day.
const QDate kToday(2026, 12, 1);

// Three hundred articles keep seeding quick. Only the article count, the seed and today are set,
// and every other option keeps its default. The shared store and the first determinism copy both
// use seed 7, so their digests must match.
DemoSeedOptions smallOptions(quint64 seed = 7) {
    DemoSeedOptions o;
    o.articles = 300;
    o.seed = seed;
    o.today = kToday;
    return o;
}

// Runs the query and takes the first column of its first row. It is used for single-value selects
// such as COUNT(*) or one setting.
QVariant scalar(Store& store, const QString& sql) {
    return Sql(store, sql).exec().scalar();
}

// A NULL result, such as MAX over no rows, becomes 0 because toLongLong on a null QVariant returns
// 0.
qint64 number(Store& store, const QString& sql) {
    return scalar(store, sql).toLongLong();
}

// Collects the first column of every row as text into a set, so duplicates collapse and row order
// does not matter. Comparing against set() therefore checks exactly which distinct values occur.
QSet<QString> texts(Store& store, const QString& sql) {
    QSet<QString> set;
    Sql q(store, sql);
    q.exec();
    while (q.next())
        set.insert(q.value(0).toString());
    return set;
}

// Every row of every table ordered by all its columns (so by its key first), BLOBs included.
QByteArray digest(Store& store) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QSet<QString> tableSet =
        texts(store, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    // The table names come from a QSet, which has no defined order, so they are sorted to make the
    // digest independent of iteration order.
    QStringList tables(tableSet.begin(), tableSet.end());
    tables.sort();
    for (const QString& table : tables) {
        Sql columns(store, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?)"), {table});
        const int n = columns.exec().scalar().toInt();
        QStringList order;
        // Builds positional sort keys. For example, three columns give "ORDER BY 1,2,3", so rows
        // are hashed in a fixed order whatever order they were inserted in.
        for (int i = 1; i <= n; ++i)
            order.append(QString::number(i));
        Sql rows(store,
                 QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order.join(u',')));
        rows.exec();
        // The table name goes into the hash before its rows, so the same rows in a different
        // table, or a row moved between tables, change the digest.
        hash.addData(table.toUtf8());
        while (rows.next()) {
            for (int i = 0; i < n; ++i) {
                const QVariant v = rows.value(i);
                // The type id, or -1 for NULL, is hashed before each value. This way NULL, an
                // empty string and a value of another type with the same text give different
                // bytes.
                hash.addData(QByteArray::number(v.isNull() ? -1 : v.typeId()));
                // BLOBs are hashed as raw bytes, and every other value as its UTF-8 text.
                hash.addData(v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                 : v.toString().toUtf8());
                // A unit-separator byte after each value keeps neighbouring values apart, so the
                // values "ab","c" and "a","bc" hash differently.
                hash.addData(QByteArrayView("\x1f"));
            }
        }
    }
    return hash.result();
}

// Decodes each literal as UTF-8, so expected Turkish names such as "Satış Faturası" compare equal
// to the text read from the store.
QSet<QString> set(std::initializer_list<const char*> items) {
    QSet<QString> out;
    for (const char* s : items)
        out.insert(QString::fromUtf8(s));
    return out;
}

// Whether the seed refused with its own message (a storage failure on the way does not count).
bool refused(Store& store, const DemoSeedOptions& options) {
    // The StoreError handler comes first, so a storage failure is logged and counted as no
    // refusal. Only a vk::Error with non-empty text counts as a refusal. A seed that returns
    // normally also gives false.
    try {
        seedDemo(store, options);
    } catch (const StoreError& e) {
        qWarning("storage error instead of a refusal: %s", e.what());
        return false;
    } catch (const vk::Error& e) {
        return !e.text().isEmpty();
    }
    return false;
}

bool near(double a, double b) {
    return std::fabs(a - b) < 0.005;
}

} // namespace

// Qt runs the slots after initTestCase in the order they are declared. The read-only checks depend
// on m_store holding exactly the smallOptions() data, so no slot may write into it.
class SeedTest : public QObject {
    Q_OBJECT

private:
    // Holds every database file the tests create.
    QTemporaryDir m_dir;
    std::unique_ptr<SqliteStore> m_store; // seeded once with smallOptions()
    // Filled only by the progress callback of the shared seed, and read by reportsProgress.
    QStringList m_progress;
    // Pre-incremented for each new store, so the first file is s1.db and no two stores ever share
    // a file.
    int m_files = 0;

    // The store is migrated before it is returned, so its schema exists before seedDemo or any
    // query runs. Its tables are still empty, which is what seedDemo requires.
    std::unique_ptr<SqliteStore> freshStore() {
        auto s =
            std::make_unique<SqliteStore>(m_dir.filePath(QStringLiteral("s%1.db").arg(++m_files)));
        s->migrate();
        return s;
    }

    // Valid only after initTestCase has created and seeded m_store.
    Store& store() { return *m_store; }

private slots:
    // The directory must be valid before freshStore writes into it. Only this seed gets a progress
    // callback, so the later seeds run without one.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_store = freshStore();
        DemoSeedOptions o = smallOptions();
        o.progress = [this](const QString& line) { m_progress.append(line); };
        seedDemo(*m_store, o);
    }

    // A second store seeded with the same options must give a byte-equal digest. Seed 8 must give
    // a different one, which shows the seed value actually shapes the data.
    void sameOptionsGiveSameData() {
        const QByteArray seeded = digest(store());
        auto again = freshStore();
        seedDemo(*again, smallOptions());
        QCOMPARE(digest(*again), seeded);

        auto other = freshStore();
        seedDemo(*other, smallOptions(8));
        QVERIFY(digest(*other) != seeded);
    }

    void reportsProgress() {
        QVERIFY(!m_progress.isEmpty());
        // The server's kill test waits for the catalogue step to begin.
        QVERIFY(m_progress.filter(QStringLiteral("stoklar yazılıyor (300)")).size() == 1);
    }

    void catalogue() {
        // There are 300 articles, every state from 0 to 6 is used, and the only VAT rates are 1,
        // 10 and 20. Each of the 300 barcodes is distinct.
        QCOMPARE(number(store(), QStringLiteral("SELECT COUNT(*) FROM stok")), 300);
        QCOMPARE(texts(store(), QStringLiteral("SELECT DISTINCT durum FROM stok")),
                 set({"0", "1", "2", "3", "4", "5", "6"}));
        QCOMPARE(texts(store(), QStringLiteral("SELECT DISTINCT CAST(kdv AS INTEGER) FROM stok")),
                 set({"1", "10", "20"}));
        QCOMPARE(number(store(), QStringLiteral("SELECT COUNT(DISTINCT barkod) FROM stok")), 300);
        // A barcode must be VLK- followed by exactly six digits, such as VLK-000123. Any other
        // form fails, and the message shows the barcode.
        const QRegularExpression code(QStringLiteral("^VLK-\\d{6}$"));
        for (const QString& c : texts(store(), QStringLiteral("SELECT barkod FROM stok")))
            QVERIFY2(code.match(c).hasMatch(), qPrintable(c));

        // Amounts and stock agree with the state of each article.
        QCOMPARE(number(store(), QStringLiteral(
                                     "SELECT COUNT(*) FROM stok WHERE listefiyat < 50"
                                     " OR listefiyat > 15000 OR listefiyat <> ROUND(listefiyat, 2)"
                                     " OR (kampanya = 0 AND kampfiyat <> 0)"
                                     " OR (kampanya = 1 AND (kampfiyat < listefiyat * 0.495"
                                     "     OR kampfiyat > listefiyat * 0.585))"
                                     " OR (durum = 0 AND kalan <> 0) OR (durum = 1 AND kalan <= 0)"
                                     " OR oemno <> oem1 OR adi <> UPPER(adi)")),
                 0);
        // At least one campaign article must exist. Otherwise the campaign price bounds above (for
        // a list price of 100, a campaign price from 49.50 to 58.50) and the below-net check that
        // follows would pass with nothing tested.
        QVERIFY(number(store(), QStringLiteral("SELECT COUNT(*) FROM stok WHERE kampanya = 1")) >
                0);
        // Every discount class buys a campaign article on the campaign: its price is below the net.
        QCOMPARE(
            number(store(),
                   QStringLiteral(
                       "SELECT COUNT(*) FROM stok s JOIN iskonto_grup g ON g.anagrup = s.anagrup"
                       " LEFT JOIN stok_iskonto i ON i.stokno = s.stokno AND i.sinif = g.sinif"
                       " WHERE s.kampanya = 1 AND s.kampfiyat >= s.listefiyat"
                       " * (1 - COALESCE(i.ind1, g.ind1) / 100.0)"
                       " * (1 - COALESCE(i.ind2, g.ind2) / 100.0)"
                       " * (1 - COALESCE(i.ind3, g.ind3) / 100.0)"
                       " * (1 - COALESCE(i.ind4, g.ind4) / 100.0)")),
            0);
        // At least one article must be marked new, so the flag is really exercised.
        QVERIFY(number(store(), QStringLiteral("SELECT COUNT(*) FROM stok WHERE yeni = 1")) > 0);

        // What dealers are still waiting for is what the order lines leave open.
        QCOMPARE(
            number(store(),
                   QStringLiteral("SELECT COUNT(*) FROM stok s WHERE s.alinansiparis <> COALESCE("
                                  " (SELECT SUM(miktar - teslimedilen - iptal) FROM siparis_satir l"
                                  "  WHERE l.stokno = s.stokno), 0)")),
            0);

        // The picture flag marks exactly the articles with a picture, and each is a real JPEG.
        QCOMPARE(number(store(), QStringLiteral("SELECT COUNT(*) FROM stok_resim")), 150);
        // EXISTS yields 0 or 1, so resimvar must be exactly 1 for the 150 articles that have a
        // picture row and 0 for all the others.
        QCOMPARE(number(store(),
                        QStringLiteral(
                            "SELECT COUNT(*) FROM stok WHERE resimvar <>"
                            " EXISTS(SELECT 1 FROM stok_resim r WHERE r.stokno = stok.stokno)")),
                 0);
        // Each picture must be at least 1200 bytes long and begin with the JPEG start marker FF
        // D8. A failure names the article's stokno.
        Sql pictures(store(), QStringLiteral("SELECT stokno, resim FROM stok_resim"));
        pictures.exec();
        while (pictures.next()) {
            const QByteArray jpeg = pictures.value(1).toByteArray();
            QVERIFY2(jpeg.size() >= 1200 && jpeg.startsWith("\xFF\xD8"),
                     qPrintable(pictures.value(0).toString()));
        }

        // A discount chain for every main group and class, class 1 never below class 3.
        QCOMPARE(number(store(), QStringLiteral("SELECT COUNT(*) FROM iskonto_grup")),
                 3 * number(store(), QStringLiteral("SELECT COUNT(DISTINCT anagrup) FROM stok")));
        // Pairs class 1 with class 3 of the same main group and counts the groups where class 1's
        // first rate is lower. Equal rates are allowed.
        QCOMPARE(number(store(),
                        QStringLiteral("SELECT COUNT(*) FROM iskonto_grup a JOIN iskonto_grup c"
                                       " ON c.anagrup = a.anagrup AND a.sinif = 1 AND c.sinif = 3"
                                       " WHERE a.ind1 < c.ind1")),
                 0);
    }

    void people() {
        // There must be at least 40 dealers, and the user types must be exactly 1 to 4. The query
        // below also requires each dealer to have a ten-digit tax number, a representative, a
        // payment term of 30, 45, 60 or 90 days, and a discount class from 1 to 3.
        QVERIFY(number(store(), QStringLiteral("SELECT COUNT(*) FROM cari")) >= 40);
        QCOMPARE(texts(store(), QStringLiteral("SELECT DISTINCT tip FROM kullanici")),
                 set({"1", "2", "3", "4"}));
        QCOMPARE(
            number(store(), QStringLiteral("SELECT COUNT(*) FROM cari WHERE vergino NOT GLOB"
                                           " '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'"
                                           " OR satici_no IS NULL OR vade NOT IN (30, 45, 60, 90)"
                                           " OR iskonto_sinifi NOT BETWEEN 1 AND 3")),
            0);

        // Each of the five demo logins must be a user registered on the workstation named "DEMO-"
        // plus its user name. Its type and password must match the login, and it must be linked to
        // a dealer.
        const QList<DemoLogin> logins = demoLogins();
        QCOMPARE(logins.size(), 5);
        for (const DemoLogin& l : logins) {
            Sql q(store(),
                  QStringLiteral("SELECT k.tip, k.sifre, k.aktif, k.carino, k.satici_no"
                                 " FROM bilgisayar b JOIN kullanici k"
                                 " ON k.sirano = b.kullanici_sirano"
                                 " WHERE b.bilgisayarid = ? AND k.adi = ?"),
                  {QStringLiteral("DEMO-") + l.user, l.user});
            q.exec();
            QVERIFY2(q.next(), qPrintable(l.user));
            QCOMPARE(q.value(0).toInt(), l.type);
            QCOMPARE(q.value(1).toString(), l.password);
            // PASIF is the one demo login expected to be inactive; every other one must be active.
            QCOMPARE(q.value(2).toInt(), l.user == u"PASIF" ? 0 : 1);
            QVERIFY2(!q.value(3).isNull(), qPrintable(l.user));
            QCOMPARE(q.value(4).isNull(), l.type >= 3); // representatives have their own record
            QVERIFY(!l.note.isEmpty());
        }
        // The representative acts by default for one of his own dealers.
        QCOMPARE(number(store(),
                        QStringLiteral(
                            "SELECT COUNT(*) FROM kullanici k JOIN cari c ON c.carino = k.carino"
                            " WHERE k.adi = 'TEMSILCI' AND c.satici_no = k.satici_no")),
                 1);
        // Only the one account that shows the lower-case refusal is not typed in upper case.
        QCOMPARE(
            texts(store(), QStringLiteral("SELECT adi FROM kullanici"
                                          " WHERE adi <> UPPER(adi) OR sifre <> UPPER(sifre)")),
            set({"kucukharf"}));
        // Every dealer has a user of its own.
        QCOMPARE(
            number(store(), QStringLiteral("SELECT COUNT(*) FROM cari c WHERE NOT EXISTS"
                                           " (SELECT 1 FROM kullanici k WHERE k.carino = c.carino"
                                           "  AND k.tip IN (3, 4) AND k.aktif = 1)")),
            0);
    }

    void ordersAndStatementsHoldTogether() {
        // foreign_key_check returns one row per violation, so having no first row means every
        // foreign key in the store resolves.
        QVERIFY(Sql(store(), QStringLiteral("PRAGMA foreign_key_check")).exec().next() == false);
        QCOMPARE(texts(store(), QStringLiteral("SELECT DISTINCT durum FROM siparis")),
                 set({"2", "3", "4", "5", "6", "7"}));
        // Orders must fall within the 120 days up to kToday. The upper bound carries 23:59:59, so
        // an order timestamped on kToday still passes the string comparison. Orders must also have
        // at least one line and a carrier firm of the order's carrier type.
        const QString first = kToday.addDays(-120).toString(Qt::ISODate);
        const QString last = kToday.toString(Qt::ISODate) + QStringLiteral(" 23:59:59");
        QCOMPARE(
            number(store(),
                   QStringLiteral("SELECT COUNT(*) FROM siparis WHERE tarih < '%1' OR tarih > '%2'"
                                  " OR NOT EXISTS (SELECT 1 FROM siparis_satir l"
                                  "  WHERE l.idno = siparis.idno)"
                                  " OR kargo_firma_id NOT IN (SELECT sirano FROM kargo_firma"
                                  "  WHERE kargo_turu_id = siparis.kargo_turu_id)")
                       .arg(first, last)),
            0);
        // Delivered and cancelled amounts are never negative and never together exceed the
        // quantity. For example, 10 ordered with 6 delivered and 3 cancelled leaves 1 open, and
        // that open amount is what the catalogue check adds into alinansiparis.
        QCOMPARE(number(store(),
                        QStringLiteral("SELECT COUNT(*) FROM siparis_satir WHERE teslimedilen < 0"
                                       " OR iptal < 0 OR teslimedilen + iptal > miktar"
                                       " OR NOT EXISTS (SELECT 1 FROM siparis s WHERE s.idno ="
                                       "  siparis_satir.idno)")),
                 0);
        // The upper bound here is the bare date, so a movement dated kToday passes only if it
        // carries no time part.
        QCOMPARE(number(store(),
                        QStringLiteral(
                            "SELECT COUNT(*) FROM cari_hareket WHERE tarih < '%1' OR tarih > '%2'")
                            .arg(first, kToday.toString(Qt::ISODate))),
                 0);

        // A movement's document is an invoice (kinds named "...Fatura...") or a collection of
        // the same dealer.
        QCOMPARE(
            number(store(),
                   QStringLiteral(
                       "SELECT COUNT(*) FROM cari_hareket h WHERE h.belge_idno <> 0 AND"
                       " CASE WHEN h.turadi LIKE '%Fatura%' THEN NOT EXISTS"
                       "  (SELECT 1 FROM fatura f WHERE f.idno = h.belge_idno"
                       "   AND f.carino = h.carino AND f.evrakno = h.evrakno"
                       "   AND h.borc + h.alacak = f.kdvdahil"
                       "   AND h.vade_tarihi = DATE(f.tarih, '+' || f.vade || ' days'))"
                       " ELSE COALESCE(ABS(h.borc + h.alacak - (SELECT SUM(t.tutar) FROM tahsilat t"
                       "   WHERE t.belge_idno = h.belge_idno AND t.carino = h.carino))"
                       "   > 0.005, 1) END")),
            0);
        // A document number names one document in the whole store, whatever its kind.
        QCOMPARE(
            number(store(), QStringLiteral(
                                "SELECT COUNT(*) FROM (SELECT belge_idno FROM cari_hareket"
                                " WHERE belge_idno <> 0 GROUP BY belge_idno HAVING COUNT(*) > 1)")),
            0);
        // Collection rows that share a document id must also share the dealer, document number and
        // date, so each id stands for a single collection.
        QCOMPARE(
            number(store(),
                   QStringLiteral("SELECT COUNT(*) FROM (SELECT belge_idno FROM tahsilat"
                                  " GROUP BY belge_idno HAVING COUNT(DISTINCT carino) > 1"
                                  " OR COUNT(DISTINCT evrakno) > 1 OR COUNT(DISTINCT tarih) > 1)")),
            0);
        // A collection never uses an invoice's id, which fits the store-wide rule that a document
        // id is unique.
        QCOMPARE(number(store(), QStringLiteral("SELECT COUNT(*) FROM tahsilat t JOIN fatura f"
                                                " ON f.idno = t.belge_idno")),
                 0);
        // Only the Devir movements may have no document. There must be exactly as many Devir rows
        // as dealers.
        QCOMPARE(
            number(store(), QStringLiteral("SELECT COUNT(*) FROM cari_hareket WHERE belge_idno = 0"
                                           " AND turadi <> 'Devir'")),
            0);
        QCOMPARE(number(store(),
                        QStringLiteral("SELECT COUNT(*) FROM cari_hareket WHERE turadi = 'Devir'")),
                 number(store(), QStringLiteral("SELECT COUNT(*) FROM cari")));
        QCOMPARE(texts(store(), QStringLiteral("SELECT DISTINCT turadi FROM cari_hareket")),
                 set({"Devir", "Satış Faturası", "İade Faturası", "Fiyat Farkı Faturası",
                      "Tahsilat", "Tediye"}));
        // Sales, price differences and payments out are debits; returns and collections credits.
        QCOMPARE(number(store(),
                        QStringLiteral(
                            "SELECT COUNT(*) FROM cari_hareket WHERE CASE"
                            " WHEN turadi IN ('Satış Faturası', 'Fiyat Farkı Faturası', 'Tediye')"
                            "  THEN alacak <> 0 OR borc <= 0"
                            " WHEN turadi IN ('İade Faturası', 'Tahsilat')"
                            "  THEN borc <> 0 OR alacak <= 0 ELSE borc * alacak <> 0 END")),
                 0);
        // The payment kinds must be exactly these four.
        QCOMPARE(texts(store(), QStringLiteral("SELECT DISTINCT turu FROM tahsilat")),
                 set({"Nakit", "Kredi Kartı", "Çek", "Havale"}));

        // Each card collection is a card payment with its card and holder (for its receipt).
        QCOMPARE(number(store(), QStringLiteral(
                                     "SELECT COUNT(*) FROM tahsilat t WHERE t.turu = 'Kredi Kartı'"
                                     " AND NOT EXISTS (SELECT 1 FROM sanalpos_odeme p WHERE"
                                     "  p.belge_idno = t.belge_idno AND p.carino = t.carino"
                                     "  AND ABS(p.tutar - t.tutar) < 0.005"
                                     "  AND p.kart <> '' AND p.kart_sahibi <> '')")),
                 0);
        // Dealer 1 must have at least one virtual POS payment.
        QVERIFY(number(store(),
                       QStringLiteral("SELECT COUNT(*) FROM sanalpos_odeme WHERE carino = 1")) > 0);

        // Some dealers owe money past its due date (more than what is not due yet), some are in
        // credit.
        const QString balances =
            QStringLiteral("SELECT carino, SUM(borc - alacak) AS bakiye, SUM(borc - alacak) -"
                           " SUM(CASE WHEN borc > 0 AND vade_tarihi >= '%1' THEN borc ELSE 0 END)"
                           " AS gecmis FROM cari_hareket GROUP BY carino")
                .arg(kToday.toString(Qt::ISODate));
        // bakiye is debit minus credit, and gecmis is that balance minus the debits falling due on
        // or after kToday. For example, a balance of 500 with 200 not yet due leaves 300 past due.
        // Some dealer must be more than 1 in credit, and some dealer must owe more than 1 past
        // due.
        QVERIFY(
            number(store(),
                   QStringLiteral("SELECT COUNT(*) FROM (%1) WHERE bakiye < -1").arg(balances)) >
            0);
        QVERIFY(number(store(),
                       QStringLiteral("SELECT COUNT(*) FROM (%1) WHERE gecmis > 1").arg(balances)) >
                0);
    }

    // Recomputes every invoice line. The gross is the quantity times the unit price passed through
    // IkiHaneYuvarla. Each positive rate then comes off what is left. With values that need no
    // rounding, 3 × 40.00 = 120.00, and rates 10 and 5 give 108.00 and then 102.60 net. That is a
    // discount of 17.40, a net unit price of 34.20, and 20.52 VAT at 20.
    void invoiceTotalsFollowTheirLines() {
        Sql lines(store(), QStringLiteral("SELECT miktar, birimfiyat, ind1, ind2, ind3, ind4, kdv,"
                                          " tutar, toplamindirim, nettutar, netbirimfiyat, vergi,"
                                          " satir_no FROM fatura_satir"));
        lines.exec();
        int checked = 0;
        while (lines.next()) {
            const double quantity = lines.value(0).toDouble();
            const double gross = IkiHaneYuvarla(quantity * lines.value(1).toDouble());
            double net = gross;
            for (int i = 2; i <= 5; ++i) {
                const double rate = lines.value(i).toDouble();
                if (rate > 0)
                    net -= net * rate / 100;
            }
            net = IkiHaneYuvarla(net);
            // The line's satir_no is used as the failure message, so a failing line can be found.
            const QByteArray row = lines.value(12).toByteArray();
            const char* at = row.constData();
            QVERIFY2(near(lines.value(7).toDouble(), gross), at);
            QVERIFY2(near(lines.value(9).toDouble(), net), at);
            // The total discount is checked against gross minus net, both already rounded, so the
            // three stored amounts must agree exactly within the tolerance.
            QVERIFY2(near(lines.value(8).toDouble(), gross - net), at);
            QVERIFY2(near(lines.value(10).toDouble(), IkiHaneYuvarla(net / quantity)), at);
            QVERIFY2(near(lines.value(11).toDouble(),
                          IkiHaneYuvarla(net * lines.value(6).toDouble() / 100)),
                     at);
            ++checked;
        }
        // Guards against the loop passing because the table is empty.
        QVERIFY(checked > 0);
        // Each invoice header must equal the sums of its lines. matrah must be the total minus the
        // discount, and kdvdahil must be matrah plus VAT.
        QCOMPARE(
            number(store(),
                   QStringLiteral(
                       "SELECT COUNT(*) FROM fatura f JOIN (SELECT fatura_idno,"
                       " SUM(tutar) t, SUM(toplamindirim) i, SUM(vergi) v"
                       " FROM fatura_satir GROUP BY fatura_idno) s ON s.fatura_idno = f.idno"
                       " WHERE ABS(f.toplam - s.t) > 0.005 OR ABS(f.toplamindirim - s.i) > 0.005"
                       " OR ABS(f.matrah - (f.toplam - f.toplamindirim)) > 0.005"
                       " OR ABS(f.kdvtutar - s.v) > 0.005"
                       " OR ABS(f.kdvdahil - (f.matrah + f.kdvtutar)) > 0.005")),
            0);
        // Every invoice must have at least one line, so none is missed by the join above.
        QCOMPARE(number(store(),
                        QStringLiteral(
                            "SELECT COUNT(*) FROM fatura WHERE NOT EXISTS"
                            " (SELECT 1 FROM fatura_satir s WHERE s.fatura_idno = fatura.idno)")),
                 0);
        // Invoiced goods of an order are what was delivered of it.
        QCOMPARE(
            number(store(),
                   QStringLiteral(
                       "SELECT COUNT(*) FROM fatura f JOIN fatura_satir s ON s.fatura_idno = f.idno"
                       " WHERE f.siparis_idno IS NOT NULL AND NOT EXISTS (SELECT 1 FROM"
                       " siparis_satir l WHERE l.idno = f.siparis_idno AND l.stokno = s.stokno"
                       " AND l.teslimedilen = s.miktar AND l.birimfiyat = s.birimfiyat)")),
            0);
    }

    void publishedContent() {
        // Banner formats must be exactly these four. Three positions have exactly one active
        // banner and only three banners are active in all, so no position has two. Every GIF
        // banner must begin with GIF89a.
        QCOMPARE(texts(store(), QStringLiteral("SELECT DISTINCT bicim FROM banner")),
                 set({"gif", "png", "jpeg", "bmp"}));
        QCOMPARE(
            number(store(), QStringLiteral("SELECT COUNT(*) FROM (SELECT konum FROM banner"
                                           " WHERE aktif = 1 GROUP BY konum HAVING COUNT(*) = 1)")),
            3);
        QCOMPARE(number(store(), QStringLiteral("SELECT COUNT(*) FROM banner WHERE aktif = 1")), 3);
        QCOMPARE(
            number(store(), QStringLiteral("SELECT COUNT(*) FROM banner WHERE bicim = 'gif' AND"
                                           " SUBSTR(resim, 1, 6) <> CAST('GIF89a' AS BLOB)")),
            0);
        // There must be four to six rows of type 1 and five to eight of type 2. At least one row
        // has an empty search text, and every row needs a picture that starts with the JPEG
        // marker.
        const qint64 adverts =
            number(store(), QStringLiteral("SELECT COUNT(*) FROM reklam WHERE tur = 1"));
        const qint64 notices =
            number(store(), QStringLiteral("SELECT COUNT(*) FROM reklam WHERE tur = 2"));
        QVERIFY(adverts >= 4 && adverts <= 6);
        QVERIFY(notices >= 5 && notices <= 8);
        QVERIFY(number(store(), QStringLiteral("SELECT COUNT(*) FROM reklam WHERE arama = ''")) >
                0);
        QCOMPARE(number(store(), QStringLiteral("SELECT COUNT(*) FROM reklam WHERE resim IS NULL"
                                                " OR SUBSTR(resim, 1, 2) <> x'FFD8'")),
                 0);
        // The setting is stored and compared as the text "6".
        QCOMPARE(scalar(store(), QStringLiteral(
                                     "SELECT deger FROM ayar WHERE anahtar = 'beklenen_versiyon'"))
                     .toString(),
                 QStringLiteral("6"));

        // The first dealer's basket: three lines, one left out of the order.
        QCOMPARE(number(store(), QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = 1")), 3);
        // Of dealer 1's three basket lines, exactly one is deselected. Every basket line's copied
        // barcode and name must match its article.
        QCOMPARE(number(store(),
                        QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = 1 AND sec = 0")),
                 1);
        QCOMPARE(
            number(store(), QStringLiteral("SELECT COUNT(*) FROM sepet b JOIN stok s"
                                           " ON s.stokno = b.stokno"
                                           " WHERE b.barkod <> s.barkod OR b.stokadi <> s.adi")),
            0);
        // Sepet numbers continue after those the ordered lines came from.
        QVERIFY(number(store(), QStringLiteral("SELECT MIN(sirano) FROM sepet")) >
                number(store(), QStringLiteral("SELECT MAX(sepet_sirano) FROM siparis_satir")));
    }

    // Basket and order lines carry what the server's pricing asks of their dealer for the one
    // who put them in: never a campaign price with the class's rates on top.
    void linesArePricedAsTheServerPrices_data() {
        // The same pricing check runs once over basket lines and once over order lines.
        QTest::addColumn<QString>("table");
        QTest::newRow("basket") << QStringLiteral("sepet");
        QTest::newRow("orders") << QStringLiteral("siparis_satir");
    }

    // The dealer comes from the basket's own carino column, or from the order header for order
    // lines. Each line is priced through articleFor with the dealer's discount class. Prices,
    // rates, campaign flag and VAT are compared with == and no tolerance, so they must hold
    // exactly the values the pricing returns.
    void linesArePricedAsTheServerPrices() {
        QFETCH(QString, table);
        const QString carino =
            table == u"sepet" ? QStringLiteral("l.carino")
                              : QStringLiteral("(SELECT carino FROM siparis WHERE idno = l.idno)");
        Sql lines(store(), QStringLiteral(
                               "SELECT l.stokno, c.iskonto_sinifi, k.tip, l.birimfiyat, l.ilkfiyat,"
                               " l.ind1, l.ind2, l.ind3, l.ind4, l.kampanya, l.kdv FROM %1 l"
                               " JOIN cari c ON c.carino = %2"
                               " JOIN kullanici k ON k.sirano = l.veren_sirano")
                               .arg(table, carino));
        lines.exec();
        int count = 0;
        int onCampaign = 0;
        while (lines.next()) {
            // The third argument is true for every user type except 4. For the basket, this same
            // condition must match kampanya_gorur.
            const Article a = articleFor(store(), lines.value(0).toInt(), lines.value(1).toInt(),
                                         lines.value(2).toInt() != 4);
            const ArticleTerms& t = a.terms;
            const QByteArray line =
                QStringLiteral("%1 article %2").arg(table, lines.value(0).toString()).toUtf8();
            QVERIFY2(lines.value(3).toDouble() == t.price, line.constData());
            QVERIFY2(lines.value(4).toDouble() == t.listPrice, line.constData());
            for (int i = 0; i < 4; ++i)
                QVERIFY2(lines.value(5 + i).toDouble() == t.rates[size_t(i)], line.constData());
            QVERIFY2(lines.value(9).toInt() == t.campaign, line.constData());
            QVERIFY2(lines.value(10).toDouble() == a.kdv, line.constData());
            onCampaign += t.campaign > 0;
            ++count;
        }
        QVERIFY(count > 0);
        // Only the order lines must include a campaign line; the basket may have none.
        if (table == u"siparis_satir")
            QVERIFY(onCampaign > 0);
        // Every basket line must have kampanya_gorur equal to whether its user's type is not 4,
        // and no manual price.
        if (table == u"sepet")
            QCOMPARE(number(store(), QStringLiteral("SELECT COUNT(*) FROM sepet b JOIN kullanici k"
                                                    " ON k.sirano = b.veren_sirano"
                                                    " WHERE b.kampanya_gorur <> (k.tip <> 4)"
                                                    " OR b.elle_fiyat <> 0")),
                     0);
    }

    void registersWorkstation_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("expected");
        // With no user name given, the workstation is expected to be registered to BAYI.
        QTest::newRow("default user") << QString() << QStringLiteral("BAYI");
        QTest::newRow("representative") << QStringLiteral("TEMSILCI") << QStringLiteral("TEMSILCI");
    }

    // The workstation id has spaces around it, and the query looks for 'ABCD-1234', so the stored
    // id must be trimmed. Twenty articles keep this seed small.
    void registersWorkstation() {
        QFETCH(QString, user);
        QFETCH(QString, expected);
        auto s = freshStore();
        DemoSeedOptions o = smallOptions();
        o.articles = 20;
        o.registerWorkstation = QStringLiteral("  ABCD-1234  ");
        o.registerAsUser = user;
        seedDemo(*s, o);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT k.adi FROM bilgisayar b JOIN kullanici k"
                                           " ON k.sirano = b.kullanici_sirano"
                                           " WHERE b.bilgisayarid = 'ABCD-1234'"))
                     .toString(),
                 expected);
    }

    // Asking to register an unknown user must be refused. No user and no setting may remain
    // written afterwards.
    void unknownUserToRegisterWritesNothing() {
        auto s = freshStore();
        DemoSeedOptions o = smallOptions();
        o.articles = 20;
        o.registerWorkstation = QStringLiteral("ABCD-1234");
        o.registerAsUser = QStringLiteral("YOKBOYLE");
        QVERIFY(refused(*s, o));
        QCOMPARE(number(*s, QStringLiteral("SELECT COUNT(*) FROM kullanici")), 0);
        QCOMPARE(number(*s, QStringLiteral("SELECT COUNT(*) FROM ayar")), 0);
    }

    // Rows whose keys the demo data does not use: only the emptiness check can stop the seed.
    void refusesStoreWithData_data() {
        // An empty insert means the shared store, already seeded, is used.
        QTest::addColumn<QString>("insert");
        QTest::newRow("seeded") << QString();
        QTest::newRow("one article") << QStringLiteral(
            "INSERT INTO stok(stokno, barkod, adi) VALUES (999999, 'ESKI-1', 'ESKİ STOK')");
        QTest::newRow("one dealer") << QStringLiteral(
            "INSERT INTO cari(carino, carikod, cariadi) VALUES (999, '999.99.999', 'ESKİ CARİ')");
        QTest::newRow("one user") << QStringLiteral(
            "INSERT INTO kullanici(sirano, adi, sifre, tip) VALUES (999, 'ESKI', '1', 3)");
    }

    // Every other row writes one record, with a key the demo data does not use, into a fresh
    // store. The digests before and after must match, so a refusal leaves every row as it was.
    // Seed 99 ensures that a seed which went through would change the data.
    void refusesStoreWithData() {
        QFETCH(QString, insert);
        std::unique_ptr<SqliteStore> fresh;
        Store* s = m_store.get();
        if (!insert.isEmpty()) {
            fresh = freshStore();
            s = fresh.get();
            Sql(*s, insert).exec();
        }
        const QByteArray before = digest(*s);
        QVERIFY(refused(*s, smallOptions(99)));
        QCOMPARE(digest(*s), before);
    }
};

QTEST_MAIN(SeedTest)
#include "tst_seed.moc"
