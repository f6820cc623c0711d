#pragma once

// The one read-only grid every list of the program uses, over an in-memory table: columns bound
// by field name with captions, weights and design widths; shown, hidden and offered columns
// (a column chooser in the header's menu); a filter button in every header; incremental search
// by typing; whole-row selection; a row indicator; icon, check-box, word-wrapped and
// window-drawn cells; a footer with counts or sums; an initial sort; the weighted layout rule;
// detaching while the table is refilled; suspended repainting during walks; grouping by columns
// with a grouping box, group rows that expand and collapse, and group footers.

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QTableView;

namespace vk {

class MemTable;

struct GridColumn {
    enum class Kind { Text, Icon, CheckBox, Custom };

    QString field;   // the table's field name; an unbound (Custom) column may leave it empty
    QString caption; // the header text; a null caption shows the field name, "" shows nothing
    int weight = 1;
    int designWidth = 84;
    bool visible = true;
    bool offered = true; // listed in the column chooser
    Kind kind = Kind::Text;
    bool wordWrap = false;
    Qt::Alignment alignment = {}; // empty: numbers right, the rest left; always vertically centred
    bool searchable = true;       // incremental search may stop on it
    // Icon kind: the icon of each integer value; a value without an entry shows iconFallback.
    QHash<int, QIcon> icons;
    QIcon iconFallback;
    // Custom kind: draws the whole cell of a table row.
    std::function<void(QPainter*, const QStyleOptionViewItem&, int tableRow)> paint;
    // Custom kind: the text the filter, the incremental search and the export see.
    std::function<QString(int tableRow)> text;

    // Chainable adjustments for building a list's columns (see gridColumn).
    GridColumn& hidden() { // not shown until the user shows it
        visible = false;
        return *this;
    }
    GridColumn& notOffered() { // not in the column chooser
        offered = false;
        return *this;
    }
    GridColumn& sized(int width) { // the design width in pixels
        designWidth = width;
        return *this;
    }
};

// A bound column: its field (UTF-8), its caption (a null one shows the field name) and its width
// weight; shown, offered and 84 pixels wide until adjusted.
GridColumn gridColumn(const char* field, const QString& caption, int weight = 1);

struct GridFooterItem {
    enum class Kind { Count, Sum };
    QString field; // the column it stands under
    Kind kind = Kind::Count;
};

// What a row of the grid's view is; its model answers under GridRowKindRole (as an int), and a
// group row tells its level and whether it is expanded.
enum class GridRowKind { Data, GroupHeader, GroupFooter };
enum GridRole { GridRowKindRole = Qt::UserRole + 60, GridGroupLevelRole, GridGroupExpandedRole };

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Columns, in display order. Fields the table lacks show empty cells.
    void setColumns(const QList<GridColumn>& columns);
    int columnCount() const;
    int columnIndex(const QString& field) const; // by field (or caption for unbound); -1 if none
    const GridColumn& column(int index) const;
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnVisible(const QString& field) const;
    void setColumnOffered(const QString& field, bool offered);
    bool isColumnOffered(const QString& field) const;
    int columnWidth(const QString& field) const;
    void setColumnWidth(const QString& field, int width);

    // The table shown. Detached, the grid shows no rows and follows no changes; attaching again
    // shows the table as it is then (sort and filters stay).
    void setTable(MemTable* table);
    MemTable* table() const;
    void detach();
    void attach();
    bool isAttached() const;

    void setHeaderHeight(int pixels);
    void setRowHeight(int pixels);
    int rowHeight() const;
    void setRowIndicator(bool shown);
    void setSortingEnabled(bool enabled); // clicking a header sorts (on by default)
    // The order the rows come in after every fill (the field may be a hidden column).
    void setInitialSort(const QString& field, Qt::SortOrder order);
    void setFooter(const QList<GridFooterItem>& items);
    QString footerText(const QString& field) const;

    // Filters (the header buttons set them too).
    void setValueFilter(const QString& field, const QStringList& displayTexts);
    void setTextFilter(const QString& field, const QString& contains);
    void clearFilters();
    bool hasFilters() const;
    int shownRowCount() const; // rows after the filters

    // The focused row as a row of the table (-1 when there is none), and the focused column.
    int focusedRow() const;
    void setFocusedRow(int tableRow);
    QString focusedField() const;
    void setFocusedField(const QString& field); // a shown column; the row stays
    // Focuses the first row as the grid shows it (sorted and filtered), scrolled into view.
    void focusFirstShownRow();
    // The table rows in the order the grid shows them (sorted and filtered), every group
    // expanded.
    QList<int> shownRows() const;

    // Grouping. The box above the grid takes a column header dragged into it and lets it go
    // when dragged out; a grid has none until it turns it on. Grouping from code needs no box.
    // A grouped column is hidden while it groups. Groups are ordered by their values (each level
    // in its own order); a column sort orders the rows inside them. Every group has a footer row
    // with the footer's summaries of its own rows when the grid has a footer.
    void setGroupingBox(bool shown);
    bool hasGroupingBox() const;
    void groupBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder); // a next level
    void ungroup(const QString& field);
    void clearGrouping();
    QStringList groupFields() const; // outermost first
    int groupCount() const;          // groups of every level
    void collapseAll();
    void expandAll();
    // Expands or collapses the group of a view row (a group row, or a data row's innermost
    // group).
    void setGroupExpanded(int viewRow, bool expanded);

    // The weighted widths: every shown column gets weight × whole part of
    // (availableWidth − reduction) / sum of the shown columns' weights. Columns given a fixed
    // width (by field) take it, and the others share what is left by weight.
    void applyWeights(int availableWidth, int reduction,
                      const QHash<QString, int>& fixedWidths = {});
    void bestFit(); // every column as wide as its header and its widest shown value
    // The narrowest width that shows the column's values whole and its caption's words whole
    // (the caption wraps at blanks).
    int contentWidth(const QString& field) const;
    // Repainting suspended while a walk or a refill changes many cells; calls nest.
    void beginUpdate();
    void endUpdate();

    void setContextMenu(QMenu* menu);
    QTableView* view() const;

signals:
    void rowDoubleClicked(int tableRow, const QString& field);
    void focusedRowChanged(int tableRow);
    void resized(); // the grid's size changed (windows apply their layout rules on it)
    // A column was shown or hidden (also from the column chooser); weights may need applying.
    void columnVisibilityChanged(const QString& field, bool visible);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vk
