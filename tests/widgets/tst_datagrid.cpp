// The data grid: column binding and captions, the column chooser, filters (by values, by text,
// from the header popup) across refills, sorting (Turkish text, numbers, nulls, the initial
// order), the focused row through sort and filter, the footer, the layout rules, detaching,
// incremental search, the drawn cells, activation and a large table; grouping (group rows and
// footers, collapsing and expanding by code, keys and mouse, sorting inside groups, the focus,
// two levels, the grouping box, export of a grouped grid).

#include "cannedserver.h"
#include "testdoubles.h"

#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "export/excelkaydet.h"
#include "widgets/datagrid.h"
#include "widgets/datagrid_group.h"
#include "widgets/listload.h"
#include "xlsreaders.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vk::DataGrid;
using vk::FieldDef;
using vk::FieldType;
using vk::GridColumn;
using vk::GridFooterItem;
using vk::MemTable;
using namespace Qt::StringLiterals;

namespace {

// Leaves the caption null when none is given, which differs from an empty one:
// bindsColumnsByFieldNameWithCaptions shows a null caption falling back to the field name as
// written, while an empty caption stays empty in the header.
GridColumn col(const QString& field, const QString& caption = QString()) {
    GridColumn c;
    c.field = field;
    c.caption = caption;
    return c;
}

// The four shown columns, KOD 0, AD 1, MARKA 2 and FIYAT 3, which the tests address by index.
// ADET, DURUM and SECILI exist only in the table, so by default they are fields the grid does not
// show.
QList<GridColumn> partColumns() {
    return {col(QStringLiteral("KOD"), QStringLiteral("Kod")),
            col(QStringLiteral("AD"), QStringLiteral("Ad")),
            col(QStringLiteral("MARKA"), QStringLiteral("Marka")),
            col(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"))};
}

// Field order gives the table columns KOD 0, AD 1, MARKA 2, FIYAT 3, ADET 4, DURUM 5 and SECILI 6.
// The tests' setValue(row, column, ...) calls use these numbers, for example column 3 for the
// price and column 6 for SECILI.
void defineParts(MemTable& t) {
    // The price field gets a display format so that its cells and footer sums show two decimals,
    // as in the expected "1.594,40".
    FieldDef price = FieldDef::make(QStringLiteral("FIYAT"), FieldType::Float);
    price.displayFormat = QStringLiteral("#,###,##0.00");
    t.defineFields({FieldDef::make(QStringLiteral("KOD"), FieldType::String, 20),
                    FieldDef::make(QStringLiteral("AD"), FieldType::String, 60),
                    FieldDef::make(QStringLiteral("MARKA"), FieldType::String, 30), price,
                    FieldDef::make(QStringLiteral("ADET"), FieldType::Integer),
                    FieldDef::make(QStringLiteral("DURUM"), FieldType::Integer),
                    FieldDef::make(QStringLiteral("SECILI"), FieldType::Integer)});
}

// Five parts whose names and makers need Turkish rules to sort and match; the last is current.
void appendParts(MemTable& t) {
    // Rows go in by position in field order. Rows shorter than the field list, as some tests
    // append, leave the remaining fields empty.
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // Table row 0. With ADET 3, DURUM 1 and SECILI 1, the price sum over all five rows is
    // 1234.5+250+99.9+10 = 1594.4 and the ADET sum is 3+10+1+5+0 = 19.
    t.appendRow({s("P-300"), s("Şanzıman yağı"), s("Ilgaz"), 1234.5, 3, 1, 1});
    t.appendRow({s("P-100"), s("Fren balatası"), s("İnci"), 250.0, 10, 2, 0});
    t.appendRow({s("P-200"), s("Çamurluk"), s("Ilgaz"), 99.9, 1, 7, 0});
    // Table row 3 has a null price. It sorts first by price ascending and adds nothing to a sum,
    // so Kartal's group footer reads 0,00.
    t.appendRow({s("P-400"), s("Ayna"), s("Kartal"), QVariant(), 5, 1, 1});
    // Table row 4 has a null maker. It passes a value filter that lists QString(), heads a maker
    // sort, and forms the "(Boş)" group.
    t.appendRow({s("P-050"), s("ısı sensörü"), QVariant(), 10.0, 0, 0, 0});
}

// A grid over the parts table, shown so that geometry and painting are real.
struct Parts {
    // Columns are set before the table so the binding is made once against the filled table. The
    // grid is shown and exposed because clicks, visualRect and grabbed images need real geometry.
    explicit Parts(const QList<GridColumn>& columns = partColumns()) {
        defineParts(table);
        appendParts(table);
        grid.setColumns(columns);
        grid.setTable(&table);
        grid.resize(640, 320);
        grid.show();
        // qFatal stops the whole run, because no test could mean anything without an exposed
        // window.
        if (!QTest::qWaitForWindowExposed(&grid))
            qFatal("the grid was not shown");
    }
    // shownRows() gives table row indices in display order. Mapping them to codes lets the tests
    // compare orders as text, for example "P-300 P-200 P-050".
    QStringList shownCodes() const {
        QStringList codes;
        for (int r : grid.shownRows())
            codes.append(table.value(r, QStringLiteral("KOD")).toString());
        return codes;
    }
    QHeaderView* header() const { return grid.view()->horizontalHeader(); }
    QAbstractItemModel* model() const { return grid.view()->model(); }
    // The row is a view row, meaning the position as shown after sort, filter and group rows, not
    // a table row.
    QPoint cellCenter(int shownRow, int column) const {
        return grid.view()->visualRect(model()->index(shownRow, column)).center();
    }
    // Clicks 12 pixels into the section, away from the filter button at its right end, so that the
    // click sorts and does not open the popup.
    void clickHeader(int column) const {
        const QPoint at(header()->sectionViewportPosition(column) + 12, header()->height() / 2);
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, at);
    }
    // Clicks 10 pixels before the section's right edge, where the header's filter button sits, so
    // the filter popup opens instead of a sort.
    void clickFilterButton(int column) const {
        const QPoint at(header()->sectionViewportPosition(column) + header()->sectionSize(column) -
                            10,
                        header()->height() / 2);
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, at);
    }

    MemTable table;
    DataGrid grid;
};

// A grouped grid over the parts with the footer's count and price sum, grouped by maker:
// (none) P-050 | Ilgaz P-300 P-200 | İnci P-100 | Kartal P-400.
struct GroupedParts : Parts {
    // A Turkish locale makes footer numbers use "." for thousands and "," for decimals. The footer
    // counts KOD and sums FIYAT, which layout() reads back as "=count/sum".
    GroupedParts() {
        grid.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        grid.setFooter({{QStringLiteral("KOD"), GridFooterItem::Kind::Count},
                        {QStringLiteral("FIYAT"), GridFooterItem::Kind::Sum}});
        grid.groupBy(QStringLiteral("MARKA"));
    }
    // The view's rows: "[group text]", a data row's code, "=count/sum" for a group footer.
    QStringList layout() const {
        // Walks every view row and tags it by kind: "[..]" for group headers, the first cell's
        // code for data rows, and "=count/sum" for group footers. Column 3 stays FIYAT because
        // grouping hides MARKA rather than removing it from the model.
        QStringList rows;
        const QAbstractItemModel* m = model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex first = m->index(r, 0);
            switch (vk::GridRowKind(first.data(vk::GridRowKindRole).toInt())) {
            case vk::GridRowKind::GroupHeader:
                rows.append(u'[' + first.data().toString() + u']');
                break;
            case vk::GridRowKind::GroupFooter:
                rows.append(u'=' + first.data().toString() + u'/' +
                            m->index(r, 3).data().toString());
                break;
            case vk::GridRowKind::Data:
                rows.append(first.data().toString());
                break;
            }
        }
        return rows;
    }
    // Returns -1 when the entry is not in the layout, for example a data row inside a collapsed
    // group.
    int rowOf(const QString& entry) const { return int(layout().indexOf(entry)); }
    // Sets the view's current index directly, which is the only way the tests put the focus on a
    // group header or footer row.
    void focusViewRow(int row) const { grid.view()->setCurrentIndex(model()->index(row, 0)); }
};

// Splits on single spaces only, so the literal must hold exactly one space between codes.
QStringList codes(const char* list) {
    return QString::fromUtf8(list).split(u' ');
}

// Sends key presses that carry only text, with key 0, no modifiers and no release, which is what
// the grid's incremental search reads. Each character is a separate event, so multi-letter
// searches build up the way a user would type them.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// A one-colour 16x16 icon whose pixels pixelsNear can find without confusion with the grid's own
// colours.
QIcon solidIcon(const QColor& color) {
    QPixmap pm(16, 16);
    pm.fill(color);
    return QIcon(pm);
}

// Counts pixels in the area whose red, green and blue each lie within the tolerance of the colour.
// The area is first clipped to the image, so rectangles that run off the edge are safe to pass.
int pixelsNear(const QImage& image, const QRect& area, const QColor& color, int tolerance = 12) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++n;
        }
    }
    return n;
}

// Counts pixels with a grey level under 110, used to tell a drawn check mark from an empty box.
int darkPixels(const QImage& image, const QRect& area) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(image.pixel(x, y)) < 110;
    return n;
}

} // namespace

// QtTest runs the slots in the order declared here, not the order of the definitions below, and
// each test builds its own grid and table, so none depends on another.
class DataGridTest : public QObject {
    Q_OBJECT

private slots:
    void bindsColumnsByFieldNameWithCaptions();
    void columnChooserListsOfferedColumnsOnly();
    void valueAndTextFiltersCombineAndSurviveRefill();
    void filterPopupOffersValuesAndApplies();
    void headerClickSorts_data();
    void headerClickSorts();
    void sortingCanBeTurnedOff();
    void initialSortIsReappliedAfterRefill();
    void focusedRowMapsThroughSortAndFilter();
    void keysMoveAndEnterActivates();
    void doubleClickCarriesTableRowAfterSort();
    void rightClickFocusesRowAndPopsMenu();
    void footerCountsAndSumsShownRows();
    void applyWeights_data();
    void applyWeights();
    void applyWeightsAroundFixedColumns();
    void focusFirstShownRowFollowsTheSort();
    void tableDestroyedBeforeTheGrid();
    void listLoadOneAtATime();
    void bestFitMakesLongValueFit();
    void detachIgnoresRefillUntilAttach();
    void incrementalSearchJumpsAndSkipsUnsearchable();
    void iconCheckBoxAndIndicatorPaint();
    void updatesNestAndSettleOnceAtEnd();
    void largeTablePaintsOnlyVisibleRows();
    void groupsWithFootersCollapseAndExpand();
    void groupRowsOpenAndCloseByKeysAndMouse();
    void sortingWorksInsideGroups();
    void groupedFocusFollowsTheTable();
    void twoLevelsNest();
    void headerDroppedOnTheBoxGroups();
    void groupedExportWritesEveryRow();
};

// Covers a lower-case field name with no caption, a field the table lacks, a field name in mixed
// case, and a column with an empty caption.
void DataGridTest::bindsColumnsByFieldNameWithCaptions() {
    // Field names in any case; a field the table lacks; null and empty captions.
    GridColumn icon = col(QStringLiteral("durum"), QStringLiteral(""));
    Parts p({col(QStringLiteral("ad")), col(QStringLiteral("YOK"), QStringLiteral("Yok")),
             col(QStringLiteral("Kod"), QStringLiteral("Kod")), icon});
    // A column whose field is missing, "YOK", still counts and has a header. Its cells are simply
    // empty, as model index (0, 1) shows below.
    QCOMPARE(p.model()->columnCount(), 4);
    QCOMPARE(p.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ad"));
    QCOMPARE(p.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Yok"));
    QCOMPARE(p.model()->headerData(3, Qt::Horizontal).toString(), QString());
    // The empty caption still gives the column a name for assistive tools.
    QCOMPARE(p.model()->headerData(3, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
             QStringLiteral("durum"));

    const QModelIndex first = p.model()->index(0, 0);
    QCOMPARE(first.data().toString(), QString::fromUtf8("Şanzıman yağı"));
    QCOMPARE(p.model()->index(0, 1).data().toString(), QString());
    // "Kod" bound to the table's KOD field, so field matching ignores case. columnIndex returns
    // the grid's own column position, 2 here, and -1 for ADET, which is a table field but not a
    // grid column.
    QCOMPARE(p.model()->index(0, 2).data().toString(), QStringLiteral("P-300"));
    QCOMPARE(p.grid.columnIndex(QStringLiteral("KOD")), 2);
    QCOMPARE(p.grid.columnIndex(QStringLiteral("ADET")), -1);
}

// Checks that a column that is only hidden is listed unchecked in the chooser, while a column
// marked not offered is absent.
void DataGridTest::columnChooserListsOfferedColumnsOnly() {
    QList<GridColumn> columns = partColumns();
    columns[2].visible = false; // Marka: offered, hidden
    columns[3].offered = false; // Fiyat: never in the chooser
    Parts p(columns);
    QVERIFY(p.header()->isSectionHidden(2));
    QSignalSpy visibility(&p.grid, &DataGrid::columnVisibilityChanged);

    // The header menu opens from a context-menu event at the header's left end. The test then
    // finds the menu by its object name and indexes its actions by text.
    const QPoint at(10, p.header()->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, p.header()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(p.header()->viewport(), &event);
    auto* menu = p.grid.findChild<QMenu*>(QStringLiteral("gridHeaderMenu"));
    QVERIFY(menu);
    QHash<QString, QAction*> byText;
    for (QAction* a : menu->actions())
        byText.insert(a->text(), a);
    QVERIFY(byText.contains(QStringLiteral("Filtreleri Kaldır")));
    QVERIFY(byText.contains(QStringLiteral("Sütunlar")));
    QVERIFY(byText.value(QStringLiteral("Kod"))->isChecked());
    QVERIFY(!byText.value(QStringLiteral("Marka"))->isChecked());
    QVERIFY(!byText.contains(QStringLiteral("Fiyat")));

    byText.value(QStringLiteral("Marka"))->trigger();
    QVERIFY(p.grid.isColumnVisible(QStringLiteral("MARKA")));
    QVERIFY(!p.header()->isSectionHidden(2));
    // The 84 equals the width every untouched column has in applyWeights' "no weights" row. A
    // column shown again gets that back rather than a width of zero.
    QCOMPARE(p.grid.columnWidth(QStringLiteral("MARKA")), 84); // its design width comes back
    // Hiding KOD is the second visibility change, so the spy's second signal carries its field
    // name.
    byText.value(QStringLiteral("Kod"))->trigger();
    QVERIFY(p.header()->isSectionHidden(0));
    QCOMPARE(visibility.count(), 2);
    QCOMPARE(visibility.at(1).at(0).toString(), QStringLiteral("KOD"));
    menu->close();
}

// The value filter lists "Ilgaz" and the null value. QString() in the list admits P-050, whose
// maker is empty, giving three rows in table order.
void DataGridTest::valueAndTextFiltersCombineAndSurviveRefill() {
    Parts p;
    p.grid.setValueFilter(QStringLiteral("MARKA"), {QStringLiteral("Ilgaz"), QString()});
    QCOMPARE(p.shownCodes(), codes("P-300 P-200 P-050"));
    // "ISI" meets "ısı" only under Turkish casing.
    p.grid.setTextFilter(QStringLiteral("AD"), QStringLiteral("ISI"));
    QCOMPARE(p.shownCodes(), codes("P-050"));
    // A second text filter on the same column replaces the first: "YAĞ" alone now applies,
    // matching "Şanzıman yağı", so only P-300 is shown.
    p.grid.setTextFilter(QStringLiteral("AD"), QString::fromUtf8("YAĞ"));
    QCOMPARE(p.shownCodes(), codes("P-300"));
    QVERIFY(p.grid.hasFilters());

    // A refill, also detached, meets the same filters.
    p.grid.detach();
    p.table.clearRows();
    appendParts(p.table);
    // The added P-900 is Ilgaz and contains "Yağ", so once attached it passes both filters and is
    // shown after P-300 in table order.
    p.table.appendRow(
        {QStringLiteral("P-900"), QString::fromUtf8("Yağ pompası"), QStringLiteral("Ilgaz"), 5.0});
    p.grid.attach();
    QCOMPARE(p.shownCodes(), codes("P-300 P-900"));
    QCOMPARE(p.grid.shownRowCount(), 2);

    p.grid.clearFilters();
    QVERIFY(!p.grid.hasFilters());
    // Six rows are shown: the five parts plus P-900.
    QCOMPARE(p.grid.shownRowCount(), 6);
}

// The text filter "a" hides only P-050, which has no "a" in its name. The maker popup is then
// built from the four rows that remain.
void DataGridTest::filterPopupOffersValuesAndApplies() {
    Parts p;
    p.grid.setTextFilter(QStringLiteral("AD"), QStringLiteral("a")); // hides "ısı sensörü"
    // Column 2 is MARKA. The button sits at the right end of its header section.
    p.clickFilterButton(2);
    auto* popup = p.grid.findChild<QFrame*>(QStringLiteral("gridFilterPopup"));
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    auto* list = popup->findChild<QListView*>(QStringLiteral("filterValues"));
    QVERIFY(list);
    // The distinct makers of the rows the other filter leaves, in Turkish order.
    QStringList texts;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        texts.append(list->model()->index(r, 0).data().toString());
    QCOMPARE(texts, (QStringList{QStringLiteral("Ilgaz"), QString::fromUtf8("İnci"),
                                 QStringLiteral("Kartal")}));

    auto* all = popup->findChild<QCheckBox*>(QStringLiteral("filterAll"));
    QPushButton* apply = nullptr;
    for (QPushButton* b : popup->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Uygula"))
            apply = b;
    QVERIFY(all && apply);
    // Unchecking "all" leaves no value picked, and the grid disables Uygula rather than apply a
    // filter that would hide every row.
    all->click(); // none picked: nothing to apply
    QVERIFY(!apply->isEnabled());
    all->click();
    QVERIFY(apply->isEnabled());
    // Unchecking Ilgaz alone puts "all" in the partial state. Applying then keeps İnci and Kartal,
    // giving P-100 and P-400.
    list->model()->setData(list->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(all->checkState(), Qt::PartiallyChecked);
    apply->click();
    // QTRY_VERIFY waits because the popup is gone only after the event loop has run, not at once
    // when Uygula is clicked.
    QTRY_VERIFY(!p.grid.findChild<QFrame*>(QStringLiteral("gridFilterPopup")));
    QCOMPARE(p.shownCodes(), codes("P-100 P-400"));
    QVERIFY(p.grid.hasFilters());

    // Text typed in the popup narrows the list and becomes the column's text filter.
    p.clickFilterButton(1);
    popup = p.grid.findChild<QFrame*>(QStringLiteral("gridFilterPopup"));
    QVERIFY(popup);
    auto* edit = popup->findChild<QLineEdit*>(QStringLiteral("filterText"));
    // The popup for column 1, AD, starts with the column's current text filter "a".
    QCOMPARE(edit->text(), QStringLiteral("a"));
    edit->setText(QStringLiteral("FREN"));
    // Typing "FREN" leaves one distinct name among the rows the maker filter allows. Return makes
    // it the AD text filter, so P-100 alone is shown.
    QCOMPARE(popup->findChild<QListView*>(QStringLiteral("filterValues"))->model()->rowCount(), 1);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(p.shownCodes(), codes("P-100"));
}

// Each row gives a column and the expected ascending order of codes. The descending order is
// derived from it in headerClickSorts.
void DataGridTest::headerClickSorts_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    // Names sort by Turkish alphabet order: Ayna, Çamurluk, Fren, ısı, Şanzıman. So Ç follows C
    // and ı precedes Ş.
    QTest::newRow("Turkish text") << 1 << codes("P-400 P-200 P-100 P-050 P-300");
    // Null price first, then 10, 99.9, 250 and 1234.5.
    QTest::newRow("numbers, null first") << 3 << codes("P-400 P-050 P-200 P-100 P-300");
    // The null maker first, then the two Ilgaz rows in table order (P-300 before P-200), then İnci
    // and Kartal.
    QTest::newRow("I before İ, null first, stable") << 2 << codes("P-050 P-300 P-200 P-100 P-400");
}

// The first click sorts ascending and the second sorts descending. The descending list is the
// ascending one reversed.
void DataGridTest::headerClickSorts() {
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    Parts p;
    p.clickHeader(column);
    QCOMPARE(p.shownCodes(), ascending);
    p.clickHeader(column);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    // Reversal would put the two Ilgaz rows as P-200 P-300. A stable sort keeps them P-300 P-200,
    // so positions 2 and 3 are swapped back, giving P-400 P-100 P-300 P-200 P-050.
    if (column == 2) // equal makers keep their order both ways
        std::swap(descending[2], descending[3]);
    QCOMPARE(p.shownCodes(), descending);
}

void DataGridTest::sortingCanBeTurnedOff() {
    Parts p;
    p.grid.setSortingEnabled(false);
    p.clickHeader(0);
    // The header click leaves the table's own row order unchanged.
    QCOMPARE(p.shownCodes(), codes("P-300 P-100 P-200 P-400 P-050"));
}

void DataGridTest::initialSortIsReappliedAfterRefill() {
    // ADET is a field of the table the grid does not show.
    Parts p;
    p.grid.setInitialSort(QStringLiteral("ADET"), Qt::DescendingOrder);
    // ADET descending: 10, 5, 3, 1, 0.
    QCOMPARE(p.shownCodes(), codes("P-100 P-400 P-300 P-200 P-050"));
    // A header click overrides the initial sort until the next fill.
    p.clickHeader(0);
    QCOMPARE(p.shownCodes(), codes("P-050 P-100 P-200 P-300 P-400"));

    // Redefining the fields and appending the rows again while attached counts as a fresh fill.
    // The grid drops the KOD sort from the click and reapplies the initial ADET order.
    defineParts(p.table); // a fill from scratch, attached
    appendParts(p.table);
    QCOMPARE(p.shownCodes(), codes("P-100 P-400 P-300 P-200 P-050"));

    // Also by a hidden column, after a detached refill.
    QList<GridColumn> columns = partColumns();
    columns[3].visible = false;
    p.grid.setColumns(columns);
    p.grid.setInitialSort(QStringLiteral("FIYAT"), Qt::AscendingOrder);
    p.grid.detach();
    p.table.clearRows();
    appendParts(p.table);
    p.grid.attach();
    // The initial sort works even when FIYAT's column is hidden. The order is null first, then 10,
    // 99.9, 250 and 1234.5.
    QCOMPARE(p.shownCodes(), codes("P-400 P-050 P-200 P-100 P-300"));
}

void DataGridTest::focusedRowMapsThroughSortAndFilter() {
    Parts p;
    QSignalSpy focused(&p.grid, &DataGrid::focusedRowChanged);
    p.clickHeader(3); // by price: P-400 P-050 P-200 P-100 P-300
    // The text filter "P-" matches every code, so only the maker filter narrows the rows. P-400
    // (Kartal) and P-050 (no maker) drop out.
    p.grid.setTextFilter(QStringLiteral("KOD"), QStringLiteral("P-"));
    p.grid.setValueFilter(QStringLiteral("MARKA"),
                          {QStringLiteral("Ilgaz"), QString::fromUtf8("İnci")});
    QCOMPARE(p.shownCodes(), codes("P-200 P-100 P-300"));

    QTest::mouseClick(p.grid.view()->viewport(), Qt::LeftButton, {}, p.cellCenter(1, 2));
    // focusedRow() reports the table row, so shown row 1, which is P-100, gives table row 1. The
    // table's current row follows it.
    QCOMPARE(p.grid.focusedRow(), 1); // P-100
    QCOMPARE(p.table.currentRow(), 1);
    const QModelIndexList selected = p.grid.view()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 1);
    // The clicked column 2 makes MARKA the focused field.
    QCOMPARE(p.grid.focusedField(), QStringLiteral("MARKA"));
    QCOMPARE(focused.last().at(0).toInt(), 1);

    // Setting the table's current row moves the grid. P-300 is table row 0 but view row 2 in the
    // sorted, filtered view.
    p.table.setCurrentRow(0); // P-300, last shown
    QCOMPARE(p.grid.focusedRow(), 0);
    QCOMPARE(p.grid.view()->currentIndex().row(), 2);
    // setFocusedRow takes a table row. P-200 is table row 2 and appears at view row 0.
    p.grid.setFocusedRow(2);
    QCOMPARE(p.table.currentRow(), 2);
    QCOMPARE(p.grid.view()->currentIndex().row(), 0);
    p.table.setCurrentRow(3); // filtered out
    // A current row hidden by the filters has no view row, so the grid reports -1.
    QCOMPARE(p.grid.focusedRow(), -1);
}

void DataGridTest::keysMoveAndEnterActivates() {
    Parts p;
    QSignalSpy activated(&p.grid, &DataGrid::rowDoubleClicked);
    QWidget* view = p.grid.view();
    // KOD ascending maps view rows to table rows 4, 1, 2, 0, 3.
    p.clickHeader(0); // P-050 P-100 P-200 P-300 P-400
    // Home goes to the first shown row (table row 4). Down from there reaches table row 1, and End
    // reaches the last shown row (table row 3).
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(p.grid.focusedRow(), 4);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(p.grid.focusedRow(), 1);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(p.grid.focusedRow(), 3);
    QCOMPARE(p.table.currentRow(), 3);
    // Return activates like a double-click. The signal carries table row 3 and the focused field,
    // KOD.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 3);
    QCOMPARE(activated.at(0).at(1).toString(), QStringLiteral("KOD"));
}

void DataGridTest::doubleClickCarriesTableRowAfterSort() {
    Parts p;
    QSignalSpy activated(&p.grid, &DataGrid::rowDoubleClicked);
    // By price, view row 1 is P-050, which is table row 4.
    p.clickHeader(3); // P-400 P-050 ...
    QWidget* viewport = p.grid.view()->viewport();
    // A click first, then a double-click on the same cell. The signal reports the table row under
    // the sort, 4, and the clicked column's field, AD.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, p.cellCenter(1, 1));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, p.cellCenter(1, 1));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 4); // P-050
    QCOMPARE(activated.at(0).at(1).toString(), QStringLiteral("AD"));
}

// A right-click over view row 2, unsorted so it is table row 2, moves the focus there before the
// supplied menu pops up.
void DataGridTest::rightClickFocusesRowAndPopsMenu() {
    Parts p;
    QMenu menu;
    menu.addAction(QStringLiteral("Sepete Ekle"));
    p.grid.setContextMenu(&menu);
    const QPoint at = p.cellCenter(2, 1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                            p.grid.view()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(p.grid.view()->viewport(), &event);
    QCOMPARE(p.grid.focusedRow(), 2);
    QVERIFY(menu.isVisible());
    menu.close();
}

// The expected sums are worked out in appendParts' note: 5 rows, 1594.40 for FIYAT, and 19 for
// ADET.
void DataGridTest::footerCountsAndSumsShownRows() {
    Parts p;
    p.grid.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    p.grid.setFooter({{QStringLiteral("KOD"), GridFooterItem::Kind::Count},
                      {QStringLiteral("FIYAT"), GridFooterItem::Kind::Sum},
                      {QStringLiteral("ADET"), GridFooterItem::Kind::Sum}});
    QCOMPARE(p.grid.footerText(QStringLiteral("KOD")), QStringLiteral("5"));
    QCOMPARE(p.grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("1.594,40"));
    QCOMPARE(p.grid.footerText(QStringLiteral("ADET")), QStringLiteral("19")); // not a column

    // P-200's price goes from 99.9 to 100.1, raising the sum by 0.2 to 1594.60.
    p.table.setValue(2, 3, 100.1);
    QCOMPARE(p.grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("1.594,60"));
    // Only Ilgaz rows remain: 1234.5 + 100.1 = 1334.60.
    p.grid.setValueFilter(QStringLiteral("MARKA"), {QStringLiteral("Ilgaz")});
    QCOMPARE(p.grid.footerText(QStringLiteral("KOD")), QStringLiteral("2"));
    QCOMPARE(p.grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("1.334,60"));
    // "ş" matches "Şanzıman yağı" but not "Çamurluk", leaving P-300 alone at 1234.50.
    p.grid.setTextFilter(QStringLiteral("AD"), QString::fromUtf8("ş"));
    QCOMPARE(p.grid.footerText(QStringLiteral("KOD")), QStringLiteral("1"));
    QCOMPARE(p.grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("1.234,50"));
    p.grid.detach();
    // A detached grid shows no rows, so the sum falls to zero and is still formatted.
    QCOMPARE(p.grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("0,00"));
}

// Each row lists per-column weights, visibility, available width and expected widths. applyWeights
// subtracts 30 and splits the rest in proportion to the weights.
void DataGridTest::applyWeights_data() {
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<QList<bool>>("visible");
    QTest::addColumn<int>("available");
    QTest::addColumn<QList<int>>("widths");
    const QList<int> w{2, 1, 0, 3};
    const QList<bool> all{true, true, true, true};
    // 1152 − 30 = 1122 and 1122 / 6 = 187 per unit, giving 374, 187, 0, 561. A weight of 0 gives a
    // width of 0.
    QTest::newRow("1152") << w << all << 1152 << QList<int>{374, 187, 0, 561};
    // 1123 / 6 is 187.17. Each width is truncated to whole pixels, giving the same widths as for
    // 1152.
    QTest::newRow("1153 truncates") << w << all << 1153 << QList<int>{374, 187, 0, 561};
    // 1121 / 6 is 186.83, truncated to 186 per unit.
    QTest::newRow("1151") << w << all << 1151 << QList<int>{372, 186, 0, 558};
    // The hidden FIYAT's weight is not counted. 1122 / 3 = 374 per unit, and the hidden column
    // keeps its design width of 84.
    QTest::newRow("hidden column left out")
        << w << QList<bool>{true, true, true, false} << 1152 << QList<int>{748, 374, 0, 84};
    // When every weight is 0, applyWeights leaves every column at its design width.
    QTest::newRow("no weights: unchanged")
        << QList<int>{0, 0, 0, 0} << all << 1152 << QList<int>{84, 84, 84, 84};
}

// After a fill the focus goes to the first row as shown, whatever order the rows came in.
void DataGridTest::focusFirstShownRowFollowsTheSort() {
    Parts p;
    // After a price-descending fill the first shown row is P-300, table row 0. The table's current
    // row is still 4, the last appended.
    p.grid.setInitialSort(QStringLiteral("FIYAT"), Qt::DescendingOrder);
    p.grid.detach();
    p.grid.attach();
    const int first = p.grid.shownRows().constFirst();
    // Reattaching keeps the table's current row rather than jumping to the top of the view.
    QVERIFY(first != p.grid.focusedRow()); // the data order's first row is elsewhere
    p.grid.focusFirstShownRow();
    QCOMPARE(p.grid.focusedRow(), first);
    QCOMPARE(p.grid.view()->currentIndex().row(), 0);
}

// A window's table may go before its grid (members die before child widgets): the grid forgets
// it and shows nothing.
void DataGridTest::tableDestroyedBeforeTheGrid() {
    // The table is not shown here, because only the model and an offscreen grab are needed.
    auto table = std::make_unique<MemTable>();
    defineParts(*table);
    table->appendRow({QStringLiteral("P-1"), QStringLiteral("Bir")});
    DataGrid grid;
    grid.setColumns(partColumns());
    grid.setTable(table.get());
    QCOMPARE(grid.view()->model()->rowCount(), 1);
    table.reset();
    // The grid drops its pointer when the table goes, so table() is null and the model reports no
    // rows.
    QCOMPARE(grid.table(), nullptr);
    QVERIFY(!grid.isAttached());
    QCOMPARE(grid.view()->model()->rowCount(), 0);
    grid.grab(); // paints without reaching the table
}

// A list loads in the background one load at a time: the grid is detached and disabled meanwhile,
// a second start does nothing, the rows replace the table's; a failure keeps them and says so.
void DataGridTest::listLoadOneAtATime() {
    // Only the first reply's body is parsed here. The other reply arguments are used as given.
    vk::test::CannedServer server;
    server.reply(QStringLiteral("OncekiSiparisler"),
                 vk::test::CannedReply{200,
                                       R"({"result":[{"table":[["KOD",26],["AD",26]],)"
                                       R"("KOD":["S-1","S-2"],"AD":["Bir","İki"]}]})",
                                       300, -1});
    vk::Session session;
    session.bagc().setHostName(QStringLiteral("127.0.0.1"));
    session.bagc().setPort(server.port());
    Parts p;
    vk::ListLoad load(session, p.table, p.grid);
    QSignalSpy running(&load, &vk::ListLoad::runningChanged);
    // Builds the fetch from a proxy call, turning the reply into table data. It runs off the UI
    // thread, which is why RecordingWait's lock exists.
    auto fetch = [](TServerMethods1Client& proxy) {
        return vk::tableOf(*proxy.OncekiSiparisler(7));
    };
    QList<bool> seen;
    // The first step records the outcome, and the second records whether the grid was attached by
    // the time it ran. So {true, true} shows the second step runs after reattaching.
    const vk::ListLoad::Steps steps{[&](bool ok) { seen.append(ok); },
                                    [&](bool ok) { seen.append(p.grid.isAttached() && ok); }};
    QVERIFY(load.start(fetch, steps));
    QVERIFY(load.running());
    QVERIFY(!p.grid.isEnabled());
    QVERIFY(!p.grid.isAttached());
    // While a load runs, start refuses and returns false instead of queueing another load.
    QVERIFY(!load.start(fetch, steps)); // the tab shown again: no second load
    QTRY_VERIFY(!load.running());
    QCOMPARE(seen, (QList<bool>{true, true}));
    QCOMPARE(p.table.recordCount(), 2);
    QCOMPARE(p.table.value(1, u"AD").toString(), QStringLiteral("İki"));
    QVERIFY(p.grid.isEnabled());
    // runningChanged fires once at the start and once at the end.
    QCOMPARE(running.count(), 2);

    // A failing connection would open a dialog and pause between retries. These doubles record
    // both instead, so the test neither blocks nor sleeps.
    vk::test::RecordingDialogs dialogs;
    vk::test::RecordingWait wait;
    // A closed port makes every attempt fail.
    session.bagc().setPort(vk::test::CannedServer::closedPort());
    seen.clear();
    QVERIFY(load.start(fetch, steps));
    QTRY_VERIFY(!load.running());
    // On failure both steps get false, and the grid is reattached over the rows it had.
    QCOMPARE(seen, (QList<bool>{false, false}));
    QCOMPARE(p.table.recordCount(), 2); // the rows it had
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")});
}

// Columns with a set width keep it, and the rest share what is left, so that the whole fits.
void DataGridTest::applyWeightsAroundFixedColumns() {
    QList<GridColumn> columns = partColumns();
    const QList<int> weights{2, 1, 1, 3};
    for (int i = 0; i < columns.size(); ++i)
        columns[i].weight = weights[i];
    Parts p(columns);
    // FIYAT and KOD are fixed at 190 and 80. The rest is split by weight among AD and MARKA, whose
    // weights are 1 and 1.
    p.grid.applyWeights(1000, 10, {{QStringLiteral("FIYAT"), 190}, {QStringLiteral("KOD"), 80}});
    QCOMPARE(p.grid.columnWidth(QStringLiteral("FIYAT")), 190);
    QCOMPARE(p.grid.columnWidth(QStringLiteral("KOD")), 80);
    QCOMPARE(p.grid.columnWidth(QStringLiteral("AD")), 360); // (1000 - 10 - 270) / 2
    QCOMPARE(p.grid.columnWidth(QStringLiteral("MARKA")), 360);
}

// Runs applyWeights with a reserve of 30 for each row of applyWeights_data, comparing every
// column's width by field.
void DataGridTest::applyWeights() {
    QFETCH(QList<int>, weights);
    QFETCH(QList<bool>, visible);
    QFETCH(int, available);
    QFETCH(QList<int>, widths);
    QList<GridColumn> columns = partColumns();
    for (int i = 0; i < columns.size(); ++i) {
        columns[i].weight = weights[i];
        columns[i].visible = visible[i];
    }
    Parts p(columns);
    p.grid.applyWeights(available, 30);
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(p.grid.columnWidth(columns[i].field), widths[i]);
}

// Puts a long name in table row 1. bestFit must widen AD past the text's advance but by less than
// 40 pixels of padding.
void DataGridTest::bestFitMakesLongValueFit() {
    Parts p;
    const QString longName = QString::fromUtf8("Ön tampon bağlantı braketi sağ, uzun model");
    p.table.setValue(1, 1, longName);
    p.grid.bestFit();
    const int needed = p.grid.view()->fontMetrics().horizontalAdvance(longName);
    QVERIFY(p.grid.columnWidth(QStringLiteral("AD")) > needed);
    QVERIFY(p.grid.columnWidth(QStringLiteral("AD")) < needed + 40);
    // A short column still fits its caption and filter button.
    const int kod = p.grid.columnWidth(QStringLiteral("KOD"));
    // Even a column with short values, such as KOD, gets room for "P-300" plus at least 10 pixels.
    QVERIFY(kod >= p.grid.view()->fontMetrics().horizontalAdvance(QStringLiteral("P-300")) + 10);
}

void DataGridTest::detachIgnoresRefillUntilAttach() {
    Parts p;
    QSignalSpy resets(p.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(p.model(), &QAbstractItemModel::rowsInserted);
    // After detach the model is empty at once. The spies are cleared so only what follows is
    // counted.
    p.grid.detach();
    QVERIFY(!p.grid.isAttached());
    QCOMPARE(p.model()->rowCount(), 0);
    resets.clear();
    // Closing, redefining and refilling the table while detached must leave the model untouched,
    // with no reset and no insert signals.
    p.table.close();
    defineParts(p.table);
    p.table.appendRow({QStringLiteral("Y-1"), QStringLiteral("Yeni")});
    p.table.appendRow({QStringLiteral("Y-2"), QStringLiteral("Yeni 2")});
    p.table.setCurrentRow(0);
    QCOMPARE(p.model()->rowCount(), 0);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserts.count(), 0);

    // Attaching applies everything in one model reset and takes the table's current row, row 0, as
    // the focus.
    p.grid.attach();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(p.shownCodes(), codes("Y-1 Y-2"));
    QCOMPARE(p.grid.focusedRow(), 0);
    QCOMPARE(p.model()->index(1, 1).data().toString(), QStringLiteral("Yeni 2"));
}

void DataGridTest::incrementalSearchJumpsAndSkipsUnsearchable() {
    QList<GridColumn> columns = partColumns();
    // With KOD unsearchable, typing searches the next searchable column, AD, while the focus stays
    // on KOD.
    columns[0].searchable = false;
    Parts p(columns);
    QWidget* view = p.grid.view();
    QCOMPARE(p.grid.focusedRow(), 4); // the focused column is KOD, not searchable: AD is searched
    // The search starts at the focused row, 4, and wraps to find "Fren balatası" at row 1.
    typeText(view, QStringLiteral("fr"));
    QCOMPARE(p.grid.focusedRow(), 1); // wrapped past the end
    // Home resets the focus to row 0, the first shown row in table order.
    QTest::keyClick(view, Qt::Key_Home);
    // "ISI" meets "ısı sensörü" only through Turkish case folding.
    typeText(view, QStringLiteral("ISI"));
    QCOMPARE(p.grid.focusedRow(), 4);
    QTest::keyClick(view, Qt::Key_Home);
    // No name starts with "P-1", so the focus stays where it is.
    typeText(view, QStringLiteral("P-1")); // KOD would find P-100
    QCOMPARE(p.grid.focusedRow(), 0);

    // The search starts at the focused row, here in the MARKA column.
    QTest::mouseClick(p.grid.view()->viewport(), Qt::LeftButton, {}, p.cellCenter(1, 2));
    // "ıl" matches Ilgaz. The search starts at the focused row 1, so it reaches row 2 before
    // wrapping to row 0.
    typeText(view, QStringLiteral("ıl"));
    QCOMPARE(p.grid.focusedRow(), 2);
    QTest::keyClick(view, Qt::Key_Home);

    // Typing goes on from the match; after a pause it starts afresh. Every i meets every I:
    // "i" finds "Ilgaz" (wrapping), "in" then "İnci".
    typeText(view, QStringLiteral("ka"));
    // After Home, at row 0 in MARKA, "ka" finds Kartal at row 3.
    QCOMPARE(p.grid.focusedRow(), 3);
    // "kai" matches nothing, so the focus stays at row 3 rather than resetting.
    typeText(view, QStringLiteral("i"));
    QCOMPARE(p.grid.focusedRow(), 3);
    // After a pause longer than the grid's typing interval, the next "i" begins a new search.
    QTest::qWait(1100);
    typeText(view, QStringLiteral("i"));
    // From row 3: Kartal fails and row 4 has no maker, so the search wraps to Ilgaz at row 0.
    QCOMPARE(p.grid.focusedRow(), 0);
    typeText(view, QStringLiteral("n"));
    // "in" from row 0 finds İnci at row 1.
    QCOMPARE(p.grid.focusedRow(), 1);
}

void DataGridTest::iconCheckBoxAndIndicatorPaint() {
    const QColor magenta(255, 0, 255), green(0, 200, 0);
    // The column has an empty caption. Icon 1 maps to magenta, and any other DURUM value uses the
    // green fallback.
    GridColumn state = col(QStringLiteral("DURUM"), QStringLiteral(""));
    state.kind = GridColumn::Kind::Icon;
    state.icons.insert(1, solidIcon(magenta));
    state.iconFallback = solidIcon(green);
    GridColumn picked = col(QStringLiteral("SECILI"), QStringLiteral("Seç"));
    picked.kind = GridColumn::Kind::CheckBox;
    Parts p({state, picked, col(QStringLiteral("AD"))});
    // setCurrentRow(1) focuses table row 1. Its row-indicator mark is then looked for in section
    // 1.
    p.grid.setRowIndicator(true);
    p.table.setCurrentRow(1);

    QTableView* view = p.grid.view();
    // A single grab of the viewport gives the pixels for every cell check below.
    const QImage image = view->viewport()->grab().toImage();
    const auto cell = [&](int row, int column) {
        return view->visualRect(p.model()->index(row, column));
    };
    QVERIFY(pixelsNear(image, cell(0, 0), magenta) > 50); // DURUM 1
    QCOMPARE(pixelsNear(image, cell(0, 0), green), 0);
    // Row 2 has DURUM 7, which has no icon of its own.
    QVERIFY(pixelsNear(image, cell(2, 0), green) > 50); // DURUM 7: the fallback
    QCOMPARE(pixelsNear(image, cell(2, 0), magenta), 0);
    // Takes the left part of the cell, ending 9 pixels short of the centre. No magenta there means
    // the 16-pixel icon is drawn around the centre, not at the left edge.
    QCOMPARE(pixelsNear(image, cell(0, 0).adjusted(0, 0, -cell(0, 0).width() / 2 - 9, 0), magenta),
             0); // centred
    // SECILI 1 shows a check mark; 0 an empty box.
    QVERIFY(darkPixels(image, cell(0, 1)) > darkPixels(image, cell(2, 1)) + 5);

    // The row indicator marks the focused row.
    QHeaderView* rows = view->verticalHeader();
    QVERIFY(rows->isVisible());
    // The mark colour is matched with a wide tolerance of 30.
    const QImage marks = rows->viewport()->grab().toImage();
    const int y1 = rows->sectionViewportPosition(1);
    const QColor mark(0x12, 0x83, 0x92);
    QVERIFY(pixelsNear(marks, QRect(0, y1, rows->width(), rows->sectionSize(1)), mark, 30) > 4);
    QCOMPARE(pixelsNear(marks, QRect(0, 0, rows->width(), rows->sectionSize(0)), mark, 30), 0);

    // Clicking a check box changes nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(2, 1).center());
    QCOMPARE(p.grid.focusedRow(), 2);
    QCOMPARE(p.table.value(2, 6).toInt(), 0);
}

void DataGridTest::updatesNestAndSettleOnceAtEnd() {
    Parts p;
    // The C locale formats the footer as "3,991.00", with "," for thousands and "." for decimals.
    p.grid.setLocale(QLocale::c());
    p.grid.setFooter({{QStringLiteral("FIYAT"), GridFooterItem::Kind::Sum}});
    p.clickHeader(3); // by price
    p.grid.setTextFilter(QStringLiteral("KOD"), QStringLiteral("P-"));
    // Two nested begins need two ends before the view repaints. Changes made in between are
    // applied once at the end.
    p.grid.beginUpdate();
    p.grid.beginUpdate();
    // A walk rewrites the prices from the highest down, and renames one part out of the filter.
    for (int r = 0; r < p.table.recordCount(); ++r)
        p.table.setValue(r, 3, 1000.0 - r);
    // Renaming P-100 to X-100 drops it from the "P-" filter.
    p.table.setValue(1, 0, QStringLiteral("X-100"));
    p.grid.endUpdate();
    QVERIFY(!p.grid.view()->updatesEnabled());
    p.grid.endUpdate();
    QVERIFY(p.grid.view()->updatesEnabled());
    // The new prices are 1000, 999, 998, 997 and 996 for table rows 0 to 4. Without X-100,
    // ascending by price gives P-050 996, P-400 997, P-200 998, P-300 1000.
    QCOMPARE(p.shownCodes(), codes("P-050 P-400 P-200 P-300"));
    // 996 + 997 + 998 + 1000 = 3991.
    QCOMPARE(p.grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("3,991.00"));
}

void DataGridTest::largeTablePaintsOnlyVisibleRows() {
    constexpr int kRows = 50000;
    vk::TableData data;
    data.fields = {FieldDef::make(QStringLiteral("KOD"), FieldType::String, 20),
                   FieldDef::make(QStringLiteral("FIYAT"), FieldType::Float)};
    data.columns.resize(2);
    for (int i = 0; i < kRows; ++i) {
        // Codes count down: row 0 is K050000 and row 49999 is K000001. Sorting by KOD ascending
        // therefore reverses the table.
        data.columns[0].append(QStringLiteral("K%1").arg(kRows - i, 6, 10, QChar(u'0')));
        data.columns[1].append(double(i % 977));
    }
    data.rowCount = kRows;
    MemTable table;
    table.assign(std::move(data));

    int painted = 0, texts = 0, lowestPaintedRow = kRows;
    // A custom column with no field. Its paint and text callbacks count their calls and record the
    // lowest table row painted.
    GridColumn probe = col(QString(), QStringLiteral("Özel"));
    probe.kind = GridColumn::Kind::Custom;
    probe.paint = [&](QPainter*, const QStyleOptionViewItem&, int tableRow) {
        ++painted;
        lowestPaintedRow = std::min(lowestPaintedRow, tableRow);
    };
    probe.text = [&](int) {
        ++texts;
        return QString();
    };
    DataGrid grid;
    grid.setColumns({col(QStringLiteral("KOD")), col(QStringLiteral("FIYAT")), probe});
    grid.setFooter({{QStringLiteral("FIYAT"), GridFooterItem::Kind::Sum}});
    grid.resize(500, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The grid is shown before the table is set, so the binding happens on a live window.
    grid.setTable(&table);
    QCOMPARE(grid.shownRowCount(), kRows);

    QHeaderView* header = grid.view()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    QCOMPARE(grid.shownRows().constFirst(), kRows - 1); // K000001

    // The counters are reset after the sort, so only painting after the scroll to the bottom is
    // counted.
    texts = 0;
    painted = 0;
    grid.view()->verticalScrollBar()->setValue(grid.view()->verticalScrollBar()->maximum());
    grid.view()->viewport()->grab();
    // At most the rows that fit in the viewport, plus two partly shown rows, may be painted, out
    // of 50000.
    const int visibleRows = grid.view()->viewport()->height() / grid.rowHeight() + 2;
    QVERIFY(painted > 0);
    QVERIFY2(painted <= visibleRows, qPrintable(QString::number(painted)));
    QCOMPARE(lowestPaintedRow, 0); // the bottom row after sorting is the table's first (K050000)
    // Painting a custom column never asks for its text callback.
    QCOMPARE(texts, 0);
}

// Groups are ordered (Boş), Ilgaz, İnci, Kartal. Each has a header, its rows, and a footer with
// the count and price sum.
void DataGridTest::groupsWithFootersCollapseAndExpand() {
    GroupedParts p;
    const QString u = QString::fromUtf8("İ");
    const QStringList expanded{QStringLiteral("[Marka: (Boş)]"),  QStringLiteral("P-050"),
                               QStringLiteral("=1/10,00"),        QStringLiteral("[Marka: Ilgaz]"),
                               QStringLiteral("P-300"),           QStringLiteral("P-200"),
                               QStringLiteral("=2/1.334,40"),     u"[Marka: "_s + u + u"nci]"_s,
                               QStringLiteral("P-100"),           QStringLiteral("=1/250,00"),
                               QStringLiteral("[Marka: Kartal]"), QStringLiteral("P-400"),
                               QStringLiteral("=1/0,00")};
    QCOMPARE(p.layout(), expanded);
    QCOMPARE(p.grid.groupCount(), 4);
    QCOMPARE(p.grid.groupFields(), QStringList{QStringLiteral("MARKA")});
    // The grouping column is hidden while grouped. clearGrouping shows it again, as the end of
    // this test checks.
    QVERIFY(!p.grid.isColumnVisible(QStringLiteral("MARKA"))); // hidden while it groups
    QCOMPARE(p.grid.footerText(QStringLiteral("FIYAT")), QStringLiteral("1.594,40"));
    QCOMPARE(p.shownCodes(), codes("P-050 P-300 P-200 P-100 P-400")); // every row, in groups

    // Collapsing keeps headers and footers, hides the data rows, and leaves the shown rows
    // unchanged.
    p.grid.collapseAll();
    QCOMPARE(p.layout(),
             (QStringList{QStringLiteral("[Marka: (Boş)]"), QStringLiteral("=1/10,00"),
                          QStringLiteral("[Marka: Ilgaz]"), QStringLiteral("=2/1.334,40"),
                          u"[Marka: "_s + u + u"nci]"_s, QStringLiteral("=1/250,00"),
                          QStringLiteral("[Marka: Kartal]"), QStringLiteral("=1/0,00")}));
    QCOMPARE(p.shownCodes(), codes("P-050 P-300 P-200 P-100 P-400"));
    // View row 2 is now Ilgaz's header, and its expanded role reads false.
    QCOMPARE(p.model()->index(2, 0).data(vk::GridGroupExpandedRole).toBool(), false);

    // A cell change reaches its group's footer; a filter leaves the groups it empties out.
    p.table.setValue(2, 3, 100.1);
    // In the collapsed layout, index 3 is Ilgaz's footer. P-200's price change from 99.9 to 100.1
    // shows there at once.
    QCOMPARE(p.layout().at(3), QStringLiteral("=2/1.334,60"));
    p.grid.setValueFilter(QStringLiteral("KOD"),
                          {QStringLiteral("P-300"), QStringLiteral("P-100")});
    // With only P-300 and P-100 left, the (Boş) and Kartal groups vanish. Layout index 1 becomes
    // Ilgaz's footer with P-300 alone.
    QCOMPARE(p.grid.groupCount(), 2);
    QCOMPARE(p.layout().at(1), QStringLiteral("=1/1.234,50"));
    p.grid.clearFilters();

    p.grid.expandAll();
    QCOMPARE(p.layout().size(), expanded.size());
    // A row given the next group's value, where the sort leaves it in place, joins that group.
    p.table.setValue(1, 2, QStringLiteral("Kartal")); // P-100
    QCOMPARE(p.grid.groupCount(), 3);
    QCOMPARE(p.layout().mid(7),
             (QStringList{QStringLiteral("[Marka: Kartal]"), QStringLiteral("P-100"),
                          QStringLiteral("P-400"), QStringLiteral("=2/250,00")}));
    p.table.setValue(1, 2, QString::fromUtf8("İnci"));
    // Ungrouped, the grid is as before: the table's order, the column shown, no group rows.
    p.grid.clearGrouping();
    QCOMPARE(p.model()->rowCount(), 5);
    QCOMPARE(p.shownCodes(), codes("P-300 P-100 P-200 P-400 P-050"));
    QVERIFY(p.grid.isColumnVisible(QStringLiteral("MARKA")));
    QCOMPARE(p.grid.groupCount(), 0);
}

void DataGridTest::groupRowsOpenAndCloseByKeysAndMouse() {
    GroupedParts p;
    QWidget* view = p.grid.view();
    p.grid.collapseAll();
    // In the collapsed layout, Ilgaz's header is view row 2, after (Boş)'s header and footer.
    const int ilgaz = p.rowOf(QStringLiteral("[Marka: Ilgaz]"));
    p.focusViewRow(ilgaz);
    QCOMPARE(p.grid.focusedRow(), -1); // a group row is no row of the table
    // Right opens the group under the focus.
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(p.layout().mid(ilgaz, 4),
             (QStringList{QStringLiteral("[Marka: Ilgaz]"), QStringLiteral("P-300"),
                          QStringLiteral("P-200"), QStringLiteral("=2/1.334,40")}));
    // Down moves into the group's first row, P-300. Up goes back to the header.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(p.grid.focusedRow(), 0); // P-300
    QTest::keyClick(view, Qt::Key_Up);
    // On a group row, Minus and Left close the group, and Plus and Return open it.
    QTest::keyClick(view, Qt::Key_Minus);
    QCOMPARE(p.layout().at(ilgaz + 1), QStringLiteral("=2/1.334,40"));
    QTest::keyClick(view, Qt::Key_Plus);
    QCOMPARE(p.layout().at(ilgaz + 1), QStringLiteral("P-300"));
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(p.layout().at(ilgaz + 1), QStringLiteral("=2/1.334,40"));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(p.layout().at(ilgaz + 1), QStringLiteral("P-300"));
    // Down from the last row of a group passes over its footer to the next group.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    // From the header, the Downs go to P-300, then P-200, then skip Ilgaz's footer to land on
    // İnci's header at ilgaz + 4.
    QCOMPARE(p.grid.view()->currentIndex().row(), ilgaz + 4);

    // The mouse: a click on the box at the row's start, a double-click anywhere on the row.
    auto* grid = static_cast<QTableView*>(view);
    const QRect first = grid->visualRect(p.model()->index(ilgaz, 0));
    // The click lands 11 pixels into the header row, on its expand box, and closes the group.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(first.left() + 11, first.center().y()));
    QCOMPARE(p.layout().at(ilgaz + 1), QStringLiteral("=2/1.334,40"));
    const QPoint elsewhere = grid->visualRect(p.model()->index(ilgaz, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, elsewhere);
    // A plain click on the header's second cell only selects. A double-click there toggles,
    // opening the group again.
    QCOMPARE(p.layout().at(ilgaz + 1), QStringLiteral("=2/1.334,40")); // a plain click selects
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, elsewhere);
    QCOMPARE(p.layout().at(ilgaz + 1), QStringLiteral("P-300"));
}

void DataGridTest::sortingWorksInsideGroups() {
    GroupedParts p;
    // Sorting applies within each group. Ilgaz becomes P-200 (99.9) then P-300 (1234.5), while the
    // group order stays by maker.
    p.clickHeader(3); // by price, inside every group
    QCOMPARE(p.shownCodes(), codes("P-050 P-200 P-300 P-100 P-400"));
    p.clickHeader(3); // descending inside; the groups keep their order
    QCOMPARE(p.shownCodes(), codes("P-050 P-300 P-200 P-100 P-400"));
    QCOMPARE(p.layout().first(), QStringLiteral("[Marka: (Boş)]"));
    // The descending price order remains: 1234.5, 250, 99.9, 10, then the null price last.
    p.grid.clearGrouping(); // the sort stays
    QCOMPARE(p.shownCodes(), codes("P-300 P-100 P-200 P-050 P-400"));
}

void DataGridTest::groupedFocusFollowsTheTable() {
    GroupedParts p;
    QSignalSpy focused(&p.grid, &DataGrid::focusedRowChanged);
    // The table's current row moves the view's current index to P-200's row in the grouped layout.
    p.table.setCurrentRow(2); // P-200
    QCOMPARE(p.grid.view()->currentIndex().row(), p.rowOf(QStringLiteral("P-200")));
    QCOMPARE(p.grid.focusedRow(), 2);
    QTest::mouseClick(p.grid.view()->viewport(), Qt::LeftButton, {},
                      p.cellCenter(p.rowOf(QStringLiteral("P-100")), 1));
    QCOMPARE(p.table.currentRow(), 1);
    QCOMPARE(focused.last().at(0).toInt(), 1);

    // Collapsing the focused row's group moves the focus to the group's row; the table keeps
    // its current row, and focusing it again opens the group.
    const int inci = p.rowOf(QStringLiteral("P-100")) - 1;
    p.grid.setGroupExpanded(inci, false);
    QCOMPARE(p.grid.view()->currentIndex().row(), inci);
    QCOMPARE(p.table.currentRow(), 1);
    p.grid.collapseAll();
    // P-050's group is collapsed, so the view focuses (Boş)'s header at row 0. A header is no
    // table row, so focusedRow is -1.
    p.table.setCurrentRow(4); // P-050, in a collapsed group: its group's row
    QCOMPARE(p.grid.view()->currentIndex().row(), 0);
    QCOMPARE(p.grid.focusedRow(), -1);

    // A refill keeps the grouping and the collapsed groups, and the focused group row.
    p.focusViewRow(p.rowOf(QStringLiteral("[Marka: Kartal]")));
    p.grid.detach();
    // A fourth field and a price of 5.0 put P-500 in Kartal. Kartal's footer becomes 2 rows
    // summing null + 5 = 5,00.
    p.table.appendRow(
        {QStringLiteral("P-500"), QStringLiteral("Far"), QStringLiteral("Kartal"), 5.0});
    p.grid.attach();
    // Kartal stays collapsed after the refill, showing just its header and footer, and the focus
    // stays on its header.
    QCOMPARE(p.layout().mid(p.rowOf(QStringLiteral("[Marka: Kartal]"))),
             (QStringList{QStringLiteral("[Marka: Kartal]"), QStringLiteral("=2/5,00")}));
    QCOMPARE(p.grid.view()->currentIndex().row(), p.rowOf(QStringLiteral("[Marka: Kartal]")));
    // Rows removed from the table go from their groups.
    p.table.removeRow(5);
    QCOMPARE(p.layout().constLast(), QStringLiteral("=1/0,00"));
    p.grid.focusFirstShownRow(); // P-050's group is collapsed: its row
    QCOMPARE(p.table.currentRow(), 4);
    QCOMPARE(p.grid.view()->currentIndex().row(), 0);
}

void DataGridTest::twoLevelsNest() {
    GroupedParts p;
    // SECILI is not yet a grid column, so groupBy ignores it.
    p.grid.groupBy(QStringLiteral("SECILI")); // not a column: nothing happens
    QCOMPARE(p.grid.groupFields(), QStringList{QStringLiteral("MARKA")});
    QList<GridColumn> columns = partColumns();
    columns.append(col(QStringLiteral("SECILI")));
    // The new column list still contains MARKA, so the grouping carries over and the group count
    // stays at 4.
    p.grid.setColumns(columns); // the grouping follows its field into new columns
    QCOMPARE(p.grid.groupCount(), 4);
    p.grid.groupBy(QStringLiteral("SECILI"), Qt::DescendingOrder);
    // Inner groups by SECILI: one for (Boş), two for Ilgaz (1 and 0), one for İnci and one for
    // Kartal. With the four outer groups that makes 9.
    QCOMPARE(p.grid.groupCount(), 9);
    const QString ilgaz = QStringLiteral("[Marka: Ilgaz]");
    const int at = p.rowOf(ilgaz);
    // Descending SECILI puts 1 before 0 inside Ilgaz. Each inner group ends with its own footer,
    // and the outer footer follows.
    QCOMPARE(
        p.layout().mid(at, 9),
        (QStringList{ilgaz, QStringLiteral("[SECILI: 1]"), QStringLiteral("P-300"),
                     QStringLiteral("=1/1.234,50"), QStringLiteral("[SECILI: 0]"),
                     QStringLiteral("P-200"), QStringLiteral("=1/99,90"),
                     QStringLiteral("=2/1.334,40"), u"[Marka: "_s + QString::fromUtf8("İnci]")}));
    // The inner group header has level 1, the outer group level 0.
    QCOMPARE(p.model()->index(at + 1, 0).data(vk::GridGroupLevelRole).toInt(), 1);
    // An outer group closed hides its inner groups; opened, they are as they were.
    p.grid.setGroupExpanded(at + 4, false);
    p.grid.setGroupExpanded(at, false);
    QCOMPARE(p.layout().at(at + 1), QStringLiteral("=2/1.334,40"));
    p.grid.setGroupExpanded(at, true);
    // Reopening Ilgaz shows "[SECILI: 0]" still closed: its header and footer with no P-200.
    QCOMPARE(p.layout().mid(at + 4, 3),
             (QStringList{QStringLiteral("[SECILI: 0]"), QStringLiteral("=1/99,90"),
                          QStringLiteral("=2/1.334,40")}));
    // Removing the outer level leaves SECILI as the only grouping, with groups 1 and 0.
    p.grid.ungroup(QStringLiteral("MARKA"));
    QCOMPARE(p.grid.groupFields(), QStringList{QStringLiteral("SECILI")});
    QCOMPARE(p.grid.groupCount(), 2);
}

void DataGridTest::headerDroppedOnTheBoxGroups() {
    Parts p;
    QWidget* box = p.grid.findChild<QWidget*>(QStringLiteral("groupingBox"));
    QVERIFY(!box || !box->isVisible()); // none unless the grid asks for it
    QVERIFY(!p.grid.hasGroupingBox());
    p.grid.setGroupingBox(true);
    box = p.grid.findChild<QWidget*>(QStringLiteral("groupingBox"));
    QVERIFY(box && box->isVisible());
    QVERIFY(p.grid.hasGroupingBox());

    // Sends a drag-enter and then a drop near the box's right end, carrying data made for the
    // given source widget. It returns false if either is refused.
    const auto drop = [box](const QWidget* from, const QString& type, const QString& value) {
        std::unique_ptr<QMimeData> mime(vk::GroupingBox::dragData(from, type, value));
        const QPointF at(box->width() - 5, box->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(box, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(box, &dropped);
        return dropped.isAccepted();
    };
    const QString column = vk::GroupingBox::columnMimeType();
    DataGrid other;
    // The drag data carries its source, so the box refuses a column from another grid's header.
    QVERIFY(!drop(&other, column, QStringLiteral("MARKA"))); // another grid's header
    QVERIFY(drop(&p.grid, column, QStringLiteral("MARKA")));
    QVERIFY(drop(&p.grid, column, QStringLiteral("AD")));
    // Each dropped column adds a grouping level after the existing ones.
    QCOMPARE(p.grid.groupFields(), (QStringList{QStringLiteral("MARKA"), QStringLiteral("AD")}));
    // A level dropped further along the box moves there.
    QVERIFY(drop(&p.grid, vk::GroupingBox::levelMimeType(), QStringLiteral("0")));
    QCOMPARE(p.grid.groupFields(), (QStringList{QStringLiteral("AD"), QStringLiteral("MARKA")}));
    p.grid.clearGrouping();
    // Clearing the grouping shows both grouped columns again and removes every group row.
    QVERIFY(p.grid.isColumnVisible(QStringLiteral("AD")));
    QCOMPARE(p.model()->rowCount(), 5);
}

void DataGridTest::groupedExportWritesEveryRow() {
    // The export is checked by having ssconvert turn the .xls into CSV. Without ssconvert the test
    // is skipped rather than failed.
    const QString ssconvert = vk::test::ssconvertPath();
    if (ssconvert.isEmpty())
        QSKIP("ssconvert is not installed (apt-get install gnumeric)");
    GroupedParts p;
    // Every group is collapsed before export, to check that the file still holds all data rows.
    p.grid.collapseAll();
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("gruplu.xls"));
    const QString csv = dir.filePath(QStringLiteral("gruplu.csv"));
    // The empty third argument is passed as given.
    QCOMPARE(vk::exportGrid(p.grid, xls, {}), vk::xls::Outcome::Written);
    QProcess convert;
    convert.start(ssconvert, {xls, csv});
    QVERIFY(convert.waitForFinished(120000) && convert.exitCode() == 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The CSV has no group header or footer lines, only the captions and the five data rows.
    QCOMPARE(lines.size(), 6); // the captions and all five rows, though every group is closed
    QStringList first;
    for (const QString& line : lines)
        first.append(line.section(u',', 0, 0).remove(u'"'));
    // The first field of each line: the caption "Kod", then the codes in grouped order, (Boş)
    // first.
    QCOMPARE(first, (QStringList{QStringLiteral("Kod")} + codes("P-050 P-300 P-200 P-100 P-400")));
}

// Builds the QApplication the widgets need and runs the slots.
QTEST_MAIN(DataGridTest)
#include "tst_datagrid.moc"
