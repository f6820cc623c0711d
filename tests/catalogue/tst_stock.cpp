// The catalogue's rules and the stock detail dialog: the discount chain, the search text, the
// stock list's layouts and price cell, and the dialog's four modes and recalculations.

#include "testdoubles.h"

#include "catalogue/stockdetail.h"
#include "catalogue/stocklistrules.h"
#include "catalogue/stokayarintiU.h"
#include "core/basket.h"
#include "core/discount.h"
#include "core/gateway/memtable.h"
#include "core/searchtext.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Exercises the catalogue's pricing and search rules, and drives the stock detail dialog
// (Tstokayarinti) in its modes. Helpers build one-row vk::MemTable fixtures. fillRow picks each
// field's type from its value, stockRow gives a stock-list article with a settable price and
// settable rates, basketLine gives a basket line whose amounts come from basketLineAmounts, and
// basketRow gives a basket line with a chosen quantity. Dialog tests build DetailValues with
// detailValues from such a table and a user type, construct the dialog from them, type into its
// quantity field and read its labels. Every expected text with decimal commas and dot grouping
// relies on the Turkish default locale that initTestCase sets.
Q_DECLARE_METATYPE(DetailMode)

namespace {

// One row of a list or of the basket, with the fields the dialog reads.
void fillRow(vk::MemTable& t, const QList<std::pair<QString, QVariant>>& cells) {
    QList<vk::FieldDef> fields;
    QVariantList values;
    for (const auto& [name, value] : cells) {
        // The field type follows the value's variant type: QString gives String, int gives Integer
        // and anything else (the doubles here) gives Float, so 42 makes an integer field and 42.0
        // a float one.
        const vk::FieldType type = value.typeId() == QMetaType::QString ? vk::FieldType::String
                                   : value.typeId() == QMetaType::Int   ? vk::FieldType::Integer
                                                                        : vk::FieldType::Float;
        fields.append(vk::FieldDef::make(name, type));
        values.append(value);
    }
    // Fields are defined from this call's cells and then one row is appended, so each helper
    // yields a single-row table whose columns are exactly the listed names.
    t.defineFields(fields);
    t.appendRow(values);
}

// Article 42 with a settable price and settable first two rates; k fills the K column. NETFIYAT
// 168.75 and KDVDAHIL 202.5 are what the defaults give: 250 less 25 % is 187.5, less 10 % is
// 168.75, and adding 20 % VAT gives 202.5. These two cells keep these values whatever arguments
// are passed.
void stockRow(vk::MemTable& t, int k, double fiyat = 250.0, double ind1 = 25.0,
              double ind2 = 10.0) {
    fillRow(t, {{QStringLiteral("STOK_STOKNO"), 42},
                {QStringLiteral("BARKOD"), QStringLiteral("VLK-100042")},
                {QStringLiteral("ADI"), QStringLiteral("FREN BALATASI ÖN")},
                {QStringLiteral("FINISHKOD"), QStringLiteral("F1")},
                {QStringLiteral("MARKA"), QStringLiteral("FIAT")},
                {QStringLiteral("MODEL"), QStringLiteral("DOBLO")},
                {QStringLiteral("KDV"), 20.0},
                {QStringLiteral("FIYAT"), fiyat},
                {QStringLiteral("IND1"), ind1},
                {QStringLiteral("IND2"), ind2},
                {QStringLiteral("IND3"), 0.0},
                {QStringLiteral("IND4"), 0.0},
                {QStringLiteral("NETFIYAT"), 168.75},
                {QStringLiteral("KDVDAHIL"), 202.5},
                {QStringLiteral("INDIRIMYAZI"), QStringLiteral("25+10")},
                {QStringLiteral("K"), k}});
}

// A basket line as the server sends it, its amounts those of the line.
void basketLine(vk::MemTable& t, double miktar, double birimfiyat, double kdv, double ind1,
                double ind2) {
    // The amount columns are taken from basketLineAmounts with rates 3 and 4 at zero, so the row
    // holds the same figures the line arithmetic produces and the basket totals can be compared
    // with the dialog's.
    const LineAmounts a = basketLineAmounts(miktar, birimfiyat, kdv, ind1, ind2, 0, 0);
    fillRow(t, {{QStringLiteral("SEC"), 1},
                {QStringLiteral("SIRANO"), 7},
                {QStringLiteral("STOKNO"), 42},
                {QStringLiteral("BARKOD"), QStringLiteral("VLK-100042")},
                {QStringLiteral("STOKADI"), QStringLiteral("FREN BALATASI ÖN")},
                {QStringLiteral("KDV"), kdv},
                {QStringLiteral("INDIRIMORANI1"), ind1},
                {QStringLiteral("INDIRIMORANI2"), ind2},
                {QStringLiteral("INDIRIMORANI3"), 0.0},
                {QStringLiteral("INDIRIMORANI4"), 0.0},
                {QStringLiteral("INDIRIMYAZI"), discountRatesText(ind1, ind2, 0, 0)},
                {QStringLiteral("BIRIMFIYAT"), birimfiyat},
                {QStringLiteral("MIKTAR"), miktar},
                {QStringLiteral("TUTAR"), a.tutar},
                {QStringLiteral("INDIRIMTUTAR"), a.indirimTutar},
                {QStringLiteral("NETBIRIMFIYAT"), a.netBirimFiyat},
                {QStringLiteral("VERGITUTARI"), a.vergiTutari},
                {QStringLiteral("NETTUTAR"), a.netTutar}});
}

// Formats the way the dialog's amount labels are compared, under the default locale: after
// initTestCase 475.91 becomes "475,91" and 1000 becomes "1.000,00".
QString amountText(double v) {
    return QLocale().toString(v, 'f', 2);
}

// A basket line with unit values only (price 10, 10 % discount, net unit 9, VAT 18) and no line
// totals; the caller chooses the quantity, so the clamp to 10000 can be tested.
void basketRow(vk::MemTable& t, double miktar) {
    fillRow(t, {{QStringLiteral("SIRANO"), 7},
                {QStringLiteral("STOKNO"), 42},
                {QStringLiteral("BARKOD"), QStringLiteral("VLK-100042")},
                {QStringLiteral("STOKADI"), QStringLiteral("FREN BALATASI ÖN")},
                {QStringLiteral("FINISHKOD"), QStringLiteral("F1")},
                {QStringLiteral("MARKA"), QStringLiteral("FIAT")},
                {QStringLiteral("MODEL"), QStringLiteral("DOBLO")},
                {QStringLiteral("KDV"), 18.0},
                {QStringLiteral("INDIRIMORANI1"), 10.0},
                {QStringLiteral("INDIRIMORANI2"), 0.0},
                {QStringLiteral("INDIRIMORANI3"), 0.0},
                {QStringLiteral("INDIRIMORANI4"), 0.0},
                {QStringLiteral("INDIRIMYAZI"), QStringLiteral("10")},
                {QStringLiteral("BIRIMFIYAT"), 10.0},
                {QStringLiteral("NETBIRIMFIYAT"), 9.0},
                {QStringLiteral("INDIRIMTUTAR"), 1.0},
                {QStringLiteral("MIKTAR"), miktar}});
}

} // namespace

class StockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // Rates are applied one after another to the running amount: 100 less 10 % is 90, and less 5 %
    // is 85.5, a discount of 14.5. The net unit price is the net over the quantity.
    void discountChain_data() {
        QTest::addColumn<double>("gross");
        QTest::addColumn<QList<double>>("rates");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("netUnit");
        QTest::newRow("two rates")
            << 100.0 << QList<double>{10, 5, 0, 0} << 1.0 << 14.5 << 85.5 << 85.5;
        QTest::newRow("no rates") << 100.0 << QList<double>{0, 0, 0, 0} << 1.0 << 0.0 << 100.0
                                  << 100.0;
        // The negative rate is passed over and only 20 % applies: 100 becomes 80, and over 2
        // pieces that is 40 a piece.
        QTest::newRow("negative rates skipped")
            << 100.0 << QList<double>{-5, 20, 0, 0} << 2.0 << 20.0 << 80.0 << 40.0;
        QTest::newRow("three pieces")
            << 30.0 << QList<double>{10, 0, 0, 0} << 3.0 << 3.0 << 27.0 << 9.0;
        // A zero quantity must give a net unit price of 0.
        QTest::newRow("quantity 0")
            << 0.0 << QList<double>{10, 0, 0, 0} << 0.0 << 0.0 << 0.0 << 0.0;
    }

    void discountChain() {
        QFETCH(double, gross);
        QFETCH(QList<double>, rates);
        QFETCH(double, quantity);
        QFETCH(double, discount);
        QFETCH(double, net);
        QFETCH(double, netUnit);
        // The rates column always holds four entries, one for each rate argument of
        // IndirimHesapla.
        const DiscountChain c =
            IndirimHesapla(gross, rates[0], rates[1], rates[2], rates[3], quantity);
        // QCOMPARE on doubles uses QTest's fuzzy comparison, so results such as 85.5 need not be
        // bit-exact.
        QCOMPARE(c.discountAmount, discount);
        QCOMPARE(c.net, net);
        QCOMPARE(c.netUnitPrice, netUnit);
    }

    void detailRecalculation() {
        // Quantity 3, unit price 10, rates 10, VAT 18: 9.00 a piece, 10.62 with VAT, 31.86 in all.
        const DetailAmounts a = yenidenHesapla(10, 3, 18, 10, 0, 0, 0);
        // indtutar is the discount on all pieces, 3 × 10 × 10 % = 3; the VAT-inclusive unit is 9 ×
        // 1.18 and the total is the net 27 plus 18 % VAT.
        QCOMPARE(a.indtutar, 3.0);
        QCOMPARE(a.kdvdahiltutar, 10.62);
        QCOMPARE(a.geneltutar, 31.86);
        // wholeQuantity keeps the integer part of the typed text ("2,7" gives 2) and falls back to
        // 1 when the text is empty or not a number.
        QCOMPARE(wholeQuantity(QStringLiteral("2,7")), 2);
        QCOMPARE(wholeQuantity(QStringLiteral("")), 1);
        QCOMPARE(wholeQuantity(QStringLiteral("abc")), 1);
        // Quantities are kept within 1 to 10000.
        QCOMPARE(clampQuantity(12000), 10000.0);
        QCOMPARE(clampQuantity(0), 1.0);
        // Nonzero rates are joined with '+', and a fractional rate is written with the default
        // locale's decimal comma.
        QCOMPARE(discountRatesText(25, 10, 0, 0), QStringLiteral("25+10"));
        QCOMPARE(discountRatesText(12.5, 0, 0, 0), QStringLiteral("12,5"));
        // Gross 3 × 10 = 30, discount 3, net 27, VAT 27 × 18 % = 4.86, VAT-inclusive 31.86; the
        // unit figures 9 and 10.62 are these amounts over the quantity.
        const LineAmounts l = basketLineAmounts(3, 10, 18, 10, 0, 0, 0);
        QCOMPARE(l.tutar, 30.0);
        QCOMPARE(l.netTutar, 27.0);
        QCOMPARE(l.indirimTutar, 3.0);
        QCOMPARE(l.netBirimFiyat, 9.0);
        QCOMPARE(l.vergiTutari, 4.86);
        QCOMPARE(l.kdvDahilTutar, 31.86);
        QCOMPARE(l.kdvDahilBirimFiyat, 10.62);
    }

    // The dialog shows a line's total as the basket does: the net amount plus its VAT, not the
    // rounded VAT-inclusive unit price times the quantity (which was a cent off).
    void dialogTotalIsTheBaskets_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("kdv");
        QTest::addColumn<double>("ind1");
        QTest::addColumn<double>("ind2");
        QTest::addColumn<double>("total");
        // Worked: 5 × 88.13 = 440.65, and less 10 % is 396.585. Adding 396.59 and its VAT 79.32
        // gives 475.91, whereas the rounded VAT-inclusive unit price, 79.32 × 1.2 = 95.18, times 5
        // gives 475.90.
        QTest::newRow("475,91, the dialog showed 475,90")
            << 88.13 << 5.0 << 20.0 << 10.0 << 0.0 << 475.91;
        QTest::newRow("232,91, the dialog showed 232,92")
            << 143.77 << 2.0 << 20.0 << 25.0 << 10.0 << 232.91;
        QTest::newRow("VAT 18") << 119.5 << 5.0 << 18.0 << 25.0 << 10.0 << 475.91;
        // 1234.56 less 25 % and then 10 % is 833.328, about 833.33, and with 20 % VAT it is
        // 999.996, so the expected total is a round 1000.
        QTest::newRow("one piece") << 1234.56 << 1.0 << 20.0 << 25.0 << 10.0 << 1000.0;
        // VAT is 1 % here: 5 × 94.24 = 471.20, plus 4.71 gives 475.91.
        QTest::newRow("no rates") << 94.24 << 5.0 << 1.0 << 0.0 << 0.0 << 475.91;
    }

    void dialogTotalIsTheBaskets() {
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(double, kdv);
        QFETCH(double, ind1);
        QFETCH(double, ind2);
        QFETCH(double, total);
        // The basket total, the bare recalculation and both dialog modes must all agree on the
        // same figure.
        vk::MemTable sepet;
        basketLine(sepet, quantity, price, kdv, ind1, ind2);
        const BasketTotals basket = SepetToplamHesapla(sepet);
        QCOMPARE(basket.genelToplam, total);
        // The quantities in the rows are whole numbers, so the cast to int loses nothing.
        QCOMPARE(yenidenHesapla(price, int(quantity), kdv, ind1, ind2, 0, 0).geneltutar, total);

        // The line opened from the basket.
        Tstokayarinti line(DetailMode::BasketLine,
                           detailValues(DetailMode::BasketLine, sepet, vk::UserType(3)));
        line.show();
        QCOMPARE(line.geneltutar->text(), amountText(total));
        QCOMPARE(line.indtutar->text(), amountText(basket.indirim));

        // The article from the stock list, its quantity typed.
        vk::MemTable stok;
        // stockRow fixes KDV at 20, so the row's VAT is overwritten before detailValues reads it.
        stockRow(stok, 0, price, ind1, ind2);
        stok.setValue(0, u"KDV", kdv);
        Tstokayarinti adding(DetailMode::StockList,
                             detailValues(DetailMode::StockList, stok, vk::UserType(3)));
        adding.show();
        // Selecting the initial "1" first makes the typed digits replace it rather than follow it,
        // which would turn 5 into "15".
        adding.adet->selectAll();
        QTest::keyClicks(adding.adet, QString::number(int(quantity)));
        QCOMPARE(adding.geneltutar->text(), amountText(total));
        // The discount shown must equal the basket's discount total for the same line.
        QCOMPARE(adding.indtutar->text(), amountText(basket.indirim));
    }

    void folding() {
        // Turkish letters fold to plain Latin capitals, whether lower or upper case, so dotted
        // capital İ and dotless ı both end up as I.
        QCOMPARE(foldSearchText(QStringLiteral("şöğüçı")), QStringLiteral("SOGUCI"));
        QCOMPARE(foldSearchText(QStringLiteral("ŞÖĞÜÇİ fren")), QStringLiteral("SOGUCI FREN"));
        QCOMPARE(foldSearchText(QStringLiteral("bujİ")), QStringLiteral("BUJI"));
        // searchCodeKey drops spaces, dashes and dots and upper-cases the rest, so differently
        // written part codes compare equal.
        QCOMPARE(searchCodeKey(QStringLiteral("1K0 615-301.aa")), QStringLiteral("1K0615301AA"));
        // At least three characters are needed, counted after the surrounding spaces are trimmed.
        QVERIFY(!searchTextLongEnough(QStringLiteral("AB")));
        QVERIFY(!searchTextLongEnough(QStringLiteral("  AB  ")));
        QVERIFY(searchTextLongEnough(QStringLiteral("ABC")));
    }

    void stockListLayoutRule() {
        // Widths up to 1152 give the narrow layout, with the price in an info cell and 100-pixel
        // rows; from 1153 the prices get their own columns, campaign price included, on 60-pixel
        // rows.
        const StockListLayout narrow = stockListLayout(1152, true);
        QVERIFY(!narrow.wide && narrow.priceInfo && !narrow.priceColumns && !narrow.campaignPrice);
        QCOMPARE(narrow.rowHeight, 100);
        const StockListLayout wide = stockListLayout(1153, true);
        QVERIFY(wide.wide && !wide.priceInfo && wide.priceColumns && wide.campaignPrice);
        QCOMPARE(wide.rowHeight, 60);
        QVERIFY(!stockListLayout(1600, false).campaignPrice); // type 4 never sees it
        // Narrow rows as tall as four lines of text need, never more than 100 pixels.
        QCOMPARE(stockListLayout(1024, true, 15).rowHeight, 76);
        // A third argument of 30 reaches the 100-pixel cap; wide rows stay at 60 whatever the
        // third argument is.
        QCOMPARE(stockListLayout(1024, true, 30).rowHeight, 100);
        QCOMPARE(stockListLayout(1600, true, 15).rowHeight, 60);
    }

    void priceInformation() {
        const QLocale tr(QLocale::Turkish, QLocale::Turkey);
        // Every line ends in CR LF, the last one included, and amounts use the given locale's
        // grouping, so 1000 appears as 1.000,00.
        QCOMPARE(priceInfoText(1000, 0, 675, 810, tr),
                 QStringLiteral(
                     "Liste Fiyatı: 1.000,00\r\nNetFiyat: 675,00\r\nKDV li Fiyat: 810,00\r\n"));
        // A nonzero second argument adds a campaign price line as the second line; SkipEmptyParts
        // drops the empty piece after the final CR LF, leaving four lines.
        const QStringList four = priceInfoText(1000, 12.5, 675, 810, tr)
                                     .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(four.size(), 4);
        QCOMPARE(four[1], QStringLiteral("Kampanyalı Fiyat: 12,50"));
        // The background depends on both arguments; the values are compared as given.
        QCOMPARE(priceInfoBackground(true, 3), 0xD5E8FFu);
        QCOMPARE(priceInfoBackground(false, 3), 0xFBFBF3u);
        QCOMPARE(priceInfoBackground(false, 4), 0xF2F6FBu);
    }

    // Each row gives the mode, the article's K value and what detailValues must produce for a user
    // of type 1; the discount label's spacing differs between modes.
    void detailModes_data() {
        QTest::addColumn<DetailMode>("mode");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("priceLabel");
        QTest::addColumn<QString>("discountLabel");
        QTest::addColumn<double>("kdvdahil");
        QTest::addColumn<bool>("editableForRepresentative");
        // Price 250 with rates 25 and 10 nets 168.75, and adding 20 % VAT gives the expected
        // 202.5.
        QTest::newRow("stock list") << DetailMode::StockList << 0 << "Fiyat:"
                                    << "İndirim: %25+10" << 202.5 << true;
        QTest::newRow("stock list, campaign") << DetailMode::StockList << 1 << "Kampanyalı Fiyat:"
                                              << "Kampanyalı 25+10" << 202.5 << true;
        // A negative flag leaves amounts, rates and labels as they start.
        QTest::newRow("stock list, negative flag") << DetailMode::StockList << -1 << "Fiyat:"
                                                   << "İndirim:" << 0.0 << true;
        QTest::newRow("new stock") << DetailMode::NewStock << 0 << "Fiyat:"
                                   << "İndirim:  % 25+10" << 202.5 << true;
        // A K of 2 yields the same campaign labels as a K of 1 does in the stock-list row.
        QTest::newRow("new stock, campaign") << DetailMode::NewStock << 2 << "Kampanyalı Fiyat:"
                                             << "Kampanyalı 25+10" << 202.5 << true;
        // The campaign list is the only mode in which a type-1 user cannot edit the price.
        QTest::newRow("campaign list") << DetailMode::Campaign << 1 << "Kampanyalı Fiyat:"
                                       << "Kampanyalı 25+10" << 202.5 << false;
    }

    void detailModes() {
        QFETCH(DetailMode, mode);
        QFETCH(int, k);
        QFETCH(QString, priceLabel);
        QFETCH(QString, discountLabel);
        QFETCH(double, kdvdahil);
        QFETCH(bool, editableForRepresentative);
        vk::MemTable t;
        stockRow(t, k);
        const DetailValues v = detailValues(mode, t, vk::UserType(1));
        QCOMPARE(v.priceLabel, priceLabel);
        QCOMPARE(v.discountLabel, discountLabel);
        QCOMPARE(v.kdvdahiltutar, kdvdahil);
        QCOMPARE(v.priceEditable, editableForRepresentative);
        // A type-3 user never gets an editable price, in any mode.
        QVERIFY(!detailValues(mode, t, vk::UserType(3)).priceEditable);
        QCOMPARE(v.quantity, 1.0);
        // Only the new-stock and campaign modes load the picture from the server.
        QCOMPARE(v.pictureFromServer, mode == DetailMode::NewStock || mode == DetailMode::Campaign);
        // Amounts are checked only for K ≥ 0, because the negative row expects them left as they
        // start.
        if (k >= 0) {
            QCOMPARE(v.birimfiyat, 250.0);
            QCOMPARE(v.indtutar, 81.25); // the discount amount, never the net price
            QCOMPARE(v.geneltutar, 202.5);
        }
    }

    // The dialog in the stock-list mode: what it shows, and what changes with the quantity.
    void dialogStockListMode() {
        vk::MemTable t;
        stockRow(t, 0);
        Tstokayarinti d(DetailMode::StockList,
                        detailValues(DetailMode::StockList, t, vk::UserType(1)));
        d.show();
        // In the stock-list mode the window is titled for adding to the basket.
        QCOMPARE(d.windowTitle(), QStringLiteral("Sepete Ekle"));
        QCOMPARE(d.barkod->text(), QStringLiteral("VLK-100042"));
        QCOMPARE(d.adet->text(), QStringLiteral("1"));
        QCOMPARE(d.birimfiyat->text(), QStringLiteral("250,00"));
        QCOMPARE(d.indtutar->text(), QStringLiteral("81,25")); // the discount of one piece
        QCOMPARE(d.geneltutar->text(), QStringLiteral("202,50"));
        QVERIFY(!d.birimfiyat->isReadOnly()); // a representative may type a price
        QVERIFY(d.indtutar->isReadOnly());

        // The Up key raises the quantity by one, and the discount and total follow at once: 2 ×
        // 81.25 = 162.50 and 2 × 202.50 = 405.00. The VAT-inclusive unit price stays at 202.50.
        QTest::keyClick(d.adet, Qt::Key_Up);
        QCOMPARE(d.adet->text(), QStringLiteral("2"));
        QCOMPARE(d.indtutar->text(), QStringLiteral("162,50")); // the discount of two pieces
        QCOMPARE(d.kdvdahiltutar->text(), QStringLiteral("202,50"));
        QCOMPARE(d.geneltutar->text(), QStringLiteral("405,00"));

        double sentQuantity = 0, sentPrice = 0;
        // onConfirm receives the quantity and the unit price when the dialog is confirmed;
        // capturing them here shows what would be sent.
        d.onConfirm = [&](double q, double p) {
            sentQuantity = q;
            sentPrice = p;
        };
        // Whole pieces only: neither a decimal separator nor a sign is taken.
        d.adet->clear();
        QTest::keyClicks(d.adet, QStringLiteral("3,5"));
        // The comma is dropped, so "3,5" becomes 35; likewise the minus sign and dot of "-2.5" are
        // dropped, leaving 25.
        QCOMPARE(d.adet->text(), QStringLiteral("35"));
        d.adet->clear();
        QTest::keyClicks(d.adet, QStringLiteral("-2.5"));
        QCOMPARE(d.adet->text(), QStringLiteral("25"));
        // Return confirms: the typed 25 and the list price 250 reach onConfirm, and the dialog is
        // accepted.
        QTest::keyClick(d.adet, Qt::Key_Return);
        QCOMPARE(sentQuantity, 25.0);
        QCOMPARE(sentPrice, 250.0);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void dialogBasketLineMode() {
        vk::MemTable t;
        // 12000 is above the 10000 maximum, so the dialog opens with 10000.
        basketRow(t, 12000);
        Tstokayarinti d(DetailMode::BasketLine,
                        detailValues(DetailMode::BasketLine, t, vk::UserType(3)));
        QCOMPARE(d.adet->text(), QStringLiteral("10000")); // brought into the range
        // A basket line gets the plain labels and, for a type-3 user, a read-only price.
        QCOMPARE(d.Label2->text(), QStringLiteral("Fiyat:"));
        QCOMPARE(d.indirimoran->text(), QStringLiteral("İndirim: %10"));
        QVERIFY(d.birimfiyat->isReadOnly());
        // Recomputed at once for a quantity other than 1: 10000 × 10 less 10 %.
        QCOMPARE(d.indtutar->text(), QStringLiteral("10.000,00"));
        // The VAT-inclusive unit price is the net unit 9 plus 18 %, which is 10.62.
        QCOMPARE(d.kdvdahiltutar->text(), QStringLiteral("10,62"));
        d.show();
        // 10000 × 9 = 90,000 net, and adding 18 % VAT gives 106,200.
        QCOMPARE(d.geneltutar->text(), QStringLiteral("106.200,00"));

        // Dialog requests made from here on are recorded instead of shown, so the error can be
        // counted.
        vk::test::RecordingDialogs dialogs;
        bool sent = false;
        d.onConfirm = [&](double, double) { sent = true; };
        d.adet->setText(QString());
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        QVERIFY(!sent); // an empty quantity is not a number: the general error display
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests.first().kind, vk::DialogKind::Error);
        QVERIFY(d.result() != QDialog::Accepted);
        // A quantity of 0 is not rejected, and the confirmation goes through.
        d.adet->setText(QStringLiteral("0"));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        QVERIFY(sent);
    }
};

// Creates the application object the widget tests need and runs the private slots, each _data slot
// feeding the rows of its test.
QTEST_MAIN(StockTest)
#include "tst_stock.moc"
