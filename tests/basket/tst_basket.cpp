// The basket's rules: totals over the selected lines, rounded after every addition, and the
// rows that show only above 1; the checks and the summary of sending an order; the address of
// the card-payment page.

#include "basket/basketlayout.h"
#include "basket/ordersubmit.h"
#include "common/utils.h"
#include "core/basket.h"
#include "core/gateway/memtable.h"

#include <QTest>
#include <QUrlQuery>

namespace {

// A basket of lines (SEC, TUTAR, INDIRIMTUTAR, VERGITUTARI).
void basket(vk::MemTable& t, const QList<QList<double>>& lines) {
    // Columns are defined in the order SEC, TUTAR, INDIRIMTUTAR, VERGITUTARI, and appendRow takes
    // its values in that same order. SEC is an integer field, so the first double of each line is
    // cast to int.
    t.defineFields({vk::FieldDef::make(QStringLiteral("SEC"), vk::FieldType::Integer),
                    vk::FieldDef::make(QStringLiteral("TUTAR"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("INDIRIMTUTAR"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("VERGITUTARI"), vk::FieldType::Float)});
    // Each line is read at indexes 0 to 3 without a size check, so every line must hold at least
    // four numbers.
    for (const QList<double>& l : lines)
        t.appendRow({int(l[0]), l[1], l[2], l[3]});
}

} // namespace

class BasketTest : public QObject {
    Q_OBJECT

private slots:
    void totals_data() {
        QTest::addColumn<QList<QList<double>>>("lines");
        // The five expected values are compared at the end of totals() as toplam, indirim,
        // araToplam, vergi and genelToplam, in that order.
        QTest::addColumn<QList<double>>("expected"); // T, I, N, V, G
        QTest::addColumn<bool>("showIndirim");
        QTest::addColumn<bool>("showVergi");
        QTest::newRow("empty") << QList<QList<double>>{} << QList<double>{0, 0, 0, 0, 0} << false
                               << false;
        // Summing 0.125 + 0.125 first and rounding once would give 0.25. The expected 0.26 comes
        // only from rounding each partial total to two places: 0.125 becomes 0.13, then 0.13 +
        // 0.125 = 0.255 becomes 0.26.
        QTest::newRow("rounded after every addition")
            << QList<QList<double>>{{1, 0.125, 0, 0}, {1, 0.125, 0, 0}}
            << QList<double>{0.26, 0, 0.26, 0, 0.26} << false << false;
        // Only SEC exactly 1 counts, so the SEC 0 and SEC 2 lines drop out. Worked numbers: toplam
        // 100, indirim 10, araToplam 100 − 10 = 90, vergi 16.2, genelToplam 90 + 16.2 = 106.2.
        QTest::newRow("unselected lines left out")
            << QList<QList<double>>{{1, 100, 10, 16.2}, {0, 500, 50, 81}, {2, 7, 0, 0}}
            << QList<double>{100, 10, 90, 16.2, 106.2} << true << true;
        // A discount or tax of exactly 1.00 keeps its row hidden, because the rows show only above
        // 1. Here araToplam is 50 − 1 = 49 and genelToplam is 49 + 1 = 50.
        QTest::newRow("exactly 1.00 hidden") << QList<QList<double>>{{1, 50, 1, 1}}
                                             << QList<double>{50, 1, 49, 1, 50} << false << false;
        // Just above the limit both rows show. araToplam is 50 − 1.01 = 48.99, and genelToplam is
        // 48.99 + 1.01 = 50.
        QTest::newRow("1.01 shown") << QList<QList<double>>{{1, 50, 1.01, 1.01}}
                                    << QList<double>{50, 1.01, 48.99, 1.01, 50} << true << true;
    }

    void totals() {
        QFETCH(QList<QList<double>>, lines);
        QFETCH(QList<double>, expected);
        QFETCH(bool, showIndirim);
        QFETCH(bool, showVergi);
        vk::MemTable t;
        basket(t, lines);
        const BasketTotals b = SepetToplamHesapla(t);
        QCOMPARE(b.toplam, expected[0]);
        QCOMPARE(b.indirim, expected[1]);
        QCOMPARE(b.araToplam, expected[2]);
        QCOMPARE(b.vergi, expected[3]);
        QCOMPARE(b.genelToplam, expected[4]);
        QCOMPARE(b.showIndirim, showIndirim);
        QCOMPARE(b.showVergi, showVergi);
        // SeciliSatirVarmi must agree with "some line has SEC == 1". A SEC of 2 alone would
        // therefore not count as selected.
        QCOMPARE(SeciliSatirVarmi(t),
                 std::any_of(lines.begin(), lines.end(),
                             [](const QList<double>& l) { return l[0] == 1; }));
    }

    // The checks run in a fixed order: selected line, then delivery, then cargo type, then firm.
    // The first one that fails gives the message, and an empty message means every check passed.
    void sendChecksInOrder_data() {
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<bool>("cargoType");
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("message");
        // The messages are compared character for character, including this trailing space and the
        // double space in the firm message.
        const QString none = QStringLiteral("Gönderilecek Parça Yok ");
        const QString noDelivery = QStringLiteral("Lütfen Teslim Durumu Seçiniz !");
        const QString noType = QStringLiteral("Lütfen Kargo Türünü Seçiniz !");
        const QString noFirm = QStringLiteral("Lütfen Kargo  Seçiniz !");
        const QString firm = QStringLiteral("Aras Kargo");
        QTest::newRow("nothing chosen at all") << false << false << false << QString() << none;
        QTest::newRow("no line beats every other") << false << true << true << firm << none;
        QTest::newRow("no delivery before no type")
            << true << false << false << QString() << noDelivery;
        QTest::newRow("no type before no firm") << true << true << false << QString() << noType;
        QTest::newRow("no firm") << true << true << true << QString() << noFirm;
        // A firm of a single space is the blank first entry of the firm list and is treated as no
        // firm.
        QTest::newRow("the blank entry") << true << true << true << QStringLiteral(" ") << noFirm;
        QTest::newRow("all chosen") << true << true << true << firm << QString();
    }
    void sendChecksInOrder() {
        QFETCH(bool, line);
        QFETCH(bool, delivery);
        QFETCH(bool, cargoType);
        QFETCH(QString, firm);
        QTEST(orderCheckMessage(checkOrder({line, delivery, cargoType, firm})), "message");
    }

    // The table is checked in three states: with no fields defined, with fields but no rows, and
    // with rows none of which has SEC == 1.
    void selectedLineNeeded() {
        vk::MemTable t;
        QVERIFY(!SeciliSatirVarmi(t)); // never loaded
        basket(t, {});
        QVERIFY(!SeciliSatirVarmi(t));
        basket(t, {{0, 1, 0, 0}, {0, 2, 0, 0}});
        QVERIFY(!SeciliSatirVarmi(t));
        basket(t, {{0, 1, 0, 0}, {1, 2, 0, 0}});
        QVERIFY(SeciliSatirVarmi(t));
    }

    void summaryLinesUp() {
        const QString text = orderSummaryText(
            {QStringLiteral("Ayşe Kaya"), QStringLiteral("GÜLER OTOMOTİV"),
             QStringLiteral("Depodan Teslim Alınacak"), QStringLiteral("Alıcı Ödemeli"),
             QStringLiteral("1.234,50"), QStringLiteral("Aras Kargo"),
             QStringLiteral("acil\r\nikinci satır")});
        // Each label is padded to nine characters before its colon, and lines are joined with CRLF
        // with no CRLF at the end. The cargo type and the firm are both labelled "Kargo", and the
        // note keeps its own line breaks.
        QCOMPARE(text, QStringLiteral("Kullanıcı: Ayşe Kaya\r\n"
                                      "Cari     : GÜLER OTOMOTİV\r\n"
                                      "Teslim   : Depodan Teslim Alınacak\r\n"
                                      "Kargo    : Alıcı Ödemeli\r\n"
                                      "Tutar    : 1.234,50\r\n"
                                      "Kargo    : Aras Kargo\r\n"
                                      "Açıklama : acil\r\nikinci satır"));
        // Only the first seven pieces are checked, because the eighth is the note's second line
        // and has no colon. For example, "Kullanıcı" is nine letters, so its colon sits at index
        // 9.
        for (const QString& l : text.split(QStringLiteral("\r\n")).mid(0, 7))
            QCOMPARE(l.indexOf(u':'), 9); // the colons line up in a fixed-pitch font
    }

    // Firms are told apart by their place in the list, after its blank first entry.
    void firmByPosition() {
        vk::MemTable k;
        // cargoFirmRow maps a list index to a table row as index − 1, since index 0 is the blank
        // entry. Rows 1 and 2 have the same name but different rows, so the lookup does not go by
        // name. Index 4 would be row 3, which is past the three rows, so it gives −1.
        k.defineFields({vk::FieldDef::make(QStringLiteral("ADI"), vk::FieldType::String),
                        vk::FieldDef::make(QStringLiteral("SIRANO"), vk::FieldType::Integer)});
        k.appendRow({QStringLiteral("UPS Kargo"), 9});
        k.appendRow({QStringLiteral("Aras Kargo"), 7});
        k.appendRow({QStringLiteral("Aras Kargo"), 8});
        QCOMPARE(cargoFirmRow(k, 2), 1);
        QCOMPARE(cargoFirmRow(k, 3), 2);   // the second firm of the same name
        QCOMPARE(cargoFirmRow(k, 0), -1);  // the blank entry
        QCOMPARE(cargoFirmRow(k, -1), -1); // nothing chosen
        QCOMPARE(cargoFirmRow(k, 4), -1);
    }

    void paymentAddressKeepsValuesApart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("balance");
        QTest::newRow("plain") << QStringLiteral("KAYA OTO") << QStringLiteral("1.234,56");
        // "&", "#", "=", "+", "%" and spaces would split, cut or change the query if they were not
        // encoded.
        QTest::newRow("ampersand and hash")
            << QStringLiteral("A&B OTO #2 bakiye=0") << QStringLiteral("-120,00");
        QTest::newRow("Turkish letters, plus and percent")
            << QStringLiteral("ŞİŞLİ Çağ+Öz %50 Ltd.") << QStringLiteral("3 997,26 TL");
    }
    void paymentAddressKeepsValuesApart() {
        QFETCH(QString, name);
        QFETCH(QString, balance);
        // The number 120 is the value expected back under "carino".
        const QUrl url = paymentPageUrl(QStringLiteral("odeme.example.com.tr"), 120, name, balance);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("odeme.example.com.tr"));
        QCOMPARE(url.path(), QStringLiteral("/Ravlokart.html"));
        // A "#" in the name must stay encoded. Left raw, it would start a fragment and drop the
        // rest of the query.
        QVERIFY(url.fragment().isNull());
        // What a web server sees, through the embedded browser and through the external one.
        for (const QString& address :
             {url.toString(QUrl::FullyEncoded), UrlEncode(url.toString(QUrl::FullyEncoded))}) {
            // The fully encoded form of a URL is plain ASCII, so toLatin1 keeps every byte.
            // StrictMode takes the bytes as they stand.
            const QUrlQuery query(QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode));
            // Exactly four items are expected: carino, sube, firmasi and bakiye. A raw "&" or "="
            // in a value would change the count or split a value.
            QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 4);
            QCOMPARE(query.queryItemValue(QStringLiteral("carino")), QStringLiteral("120"));
            QCOMPARE(query.queryItemValue(QStringLiteral("sube")), QStringLiteral("MERKEZ"));
            // QUrlQuery leaves "+" alone; a form decoder would read it as a space.
            const auto value = [&](const QString& key) {
                return query.queryItemValue(key, QUrl::FullyDecoded);
            };
            QCOMPARE(value(QStringLiteral("firmasi")), name);
            QCOMPARE(value(QStringLiteral("bakiye")), balance);
            // Neither "+" nor a space may appear raw, so that a form decoder, which reads "+" as a
            // space, still gets the name with its plus and its spaces.
            QVERIFY(!address.contains(u'+') && !address.contains(u' '));
        }
    }

    void neverLoaded() {
        vk::MemTable closed;
        // A table that was never defined gives totals of zero and no selected line, rather than
        // failing.
        QCOMPARE(SepetToplamHesapla(closed).genelToplam, 0.0);
        QVERIFY(!SeciliSatirVarmi(closed));
    }

    void widthRule() {
        // 1152 is the boundary: 1152 and below do not use weights, and 1153 and above do.
        QVERIFY(!basketUsesWeights(1152));
        QVERIFY(basketUsesWeights(1153));
    }
};

// The GUI-less main is enough because these checks create no widgets.
QTEST_GUILESS_MAIN(BasketTest)
#include "tst_basket.moc"
