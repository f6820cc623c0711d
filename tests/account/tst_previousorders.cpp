// The dealer's previous orders: the totals of an order's detail window.

#include "account/ordertotals.h"
#include "core/gateway/memtable.h"

#include <QLocale>
#include <QTest>

namespace {

void fillLines(vk::MemTable& t, const QList<QVariantList>& rows) {
    t.defineFields({vk::FieldDef::make(QStringLiteral("TUTAR"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("INDIRIMTUTAR"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("VERGITUTARI"), vk::FieldType::Float),
                    vk::FieldDef::make(QStringLiteral("KDV"), vk::FieldType::Float)});
    for (const QVariantList& r : rows)
        t.appendRow(r);
}

// Texts separated by '|'.
QStringList texts(const char* joined) {
    return QString::fromUtf8(joined).split(u'|');
}

} // namespace

class PreviousOrdersTest : public QObject {
    Q_OBJECT

private slots:
    // The "Tutar" box: sums rounded after every addition, the tax the lines' own (20 %, 10 %
    // and 1 % here, not a fixed 18 %), an empty amount counted as 0, and the grand total with
    // two integer digits.
    void orderTotals_data() {
        QTest::addColumn<QList<QVariantList>>("lines"); // TUTAR, INDIRIMTUTAR, VERGITUTARI, KDV
        QTest::addColumn<QStringList>("texts");
        const QVariant none;
        QTest::newRow("no lines") << QList<QVariantList>{} << texts("0,00|0,00|0,00|0,00|00,00");
        QTest::newRow("rounded after every addition")
            << QList<QVariantList>{{10.004, 0.0, 0.0, 0.0}, {10.004, 0.0, 0.0, 0.0}}
            << texts("20,00|0,00|20,00|0,00|20,00");
        QTest::newRow("the lines' VAT") << QList<QVariantList>{{150.0, 50.0, 20.0, 20.0},
                                                               {100.0, 0.0, 10.0, 10.0},
                                                               {1000.0, 900.0, 1.0, 1.0}}
                                        << texts("1.250,00|950,00|300,00|31,00|331,00");
        QTest::newRow("empty amounts count as 0")
            << QList<QVariantList>{{none, none, none, 20.0}, {12.5, none, 2.5, 20.0}}
            << texts("12,50|0,00|12,50|2,50|15,00");
        QTest::newRow("below ten")
            << QList<QVariantList>{{5.0, 0.5, 0.9, 20.0}} << texts("5,00|0,50|4,50|0,90|05,40");
    }
    void orderTotals() {
        QFETCH(QList<QVariantList>, lines);
        QFETCH(QStringList, texts);
        vk::MemTable t;
        fillLines(t, lines);
        const OrderTotalTexts o =
            orderTotalTexts(SiparisToplamHesapla(t), QLocale(QLocale::Turkish, QLocale::Turkey));
        QCOMPARE((QStringList{o.toplam, o.indirim, o.araToplam, o.vergi, o.genelToplam}), texts);
    }
};

QTEST_MAIN(PreviousOrdersTest)
#include "tst_previousorders.moc"
