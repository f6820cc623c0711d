#pragma once

// Grouping in the data grid. The view's model is a flattening layer over the sort/filter proxy:
// the proxy already orders rows by the group values first (then by the user's sort), so every
// group is a run of adjacent proxy rows, and this layer lays those runs out as header rows, the
// rows of expanded groups and footer rows, in one pass over the proxy rows. The view stays a
// QTableView; the delegate draws the group rows across the columns (no spans, which would cost
// a span per group). Ungrouped, the layer is an identity that passes every signal on one to one,
// so an ungrouped grid behaves as it did without it. Grouped, any change of the proxy's rows
// rebuilds the layout and resets the layer; expanding or collapsing one group inserts or
// removes just its rows. Private to the grid.

#include "widgets/datagrid.h"

#include <QAbstractProxyModel>
#include <QFrame>
#include <QPersistentModelIndex>
#include <QSet>

#include <functional>

namespace vk {

class GridModel;
class GridProxy;

class GroupModel final : public QAbstractProxyModel {
public:
    // The footer texts of the proxy rows [first, end), by grid column.
    using FooterFn = std::function<QHash<int, QString>(int first, int end)>;

    GroupModel(GridProxy* proxy, GridModel* model, QObject* parent = nullptr);

    // Regrouping: between the two calls the grid sets the model's group keys and sorts the
    // proxy; the layer ignores the proxy meanwhile and resets once.
    void beginRegroup();
    void endRegroup();
    bool isGrouped() const { return m_grouped; }
    void setFooterRows(bool shown); // a footer row closes every group
    void setFooterFn(FooterFn fn) { m_footerFn = std::move(fn); }
    void invalidateFooters();

    GridRowKind kind(int row) const;
    int proxyRowAt(int row) const;           // -1 for a group row
    int rowOfProxyRow(int proxyRow) const;   // -1 when its group is collapsed
    int groupAt(int row) const;              // a group row's group, a data row's innermost
    int groupOfProxyRow(int proxyRow) const; // the innermost group, -1 ungrouped
    int groupCount() const { return int(m_groups.size()); }
    int groupLevel(int group) const { return m_groups[group].level; }
    int parentGroup(int group) const { return m_groups[group].parent; }
    int headerRow(int group) const { return m_headerRow.value(group, -1); }
    int groupFirst(int group) const { return m_groups[group].first; } // its first proxy row
    int groupRows(int group) const { return m_groups[group].end - m_groups[group].first; }
    QString groupPath(int group) const { return m_groups[group].path; }
    int groupOfPath(const QString& path) const { return m_groupOfPath.value(path, -1); }
    QString groupText(int group) const;
    bool isExpanded(int group) const;
    void setExpanded(int group, bool expanded);
    void setAllExpanded(bool expanded);

    QModelIndex mapToSource(const QModelIndex& index) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Group {
        int level = 0;
        int parent = -1;
        int first = 0; // proxy rows [first, end)
        int end = 0;
        int subtreeEnd = 0; // the index after its last descendant in m_groups
        QString path;       // the group values from the outermost level, for the expanded state
    };
    struct Row {
        GridRowKind kind;
        int ref; // a proxy row, or a group
    };

    void connectProxy();
    void buildGroups();
    void layOut(QList<Row>* rows, QList<int>* rowOfProxy, QList<int>* headerRow) const;
    void layOutGroup(int group, QList<Row>* rows, QList<int>* rowOfProxy,
                     QList<int>* headerRow) const;
    void rebuild();
    void beginChange();
    void endChange();
    QString valueKey(int proxyRow, int level) const;
    // The level at which two proxy rows' groups part (the number of levels when they share
    // their innermost group).
    int splitLevel(int proxyA, int proxyB) const;
    // Whether rows [first, last] changed their group values against the layout.
    bool groupsBroken(int first, int last) const;
    const QHash<int, QString>& footerTexts(int group) const;

    GridProxy* m_proxy;
    GridModel* m_model;
    bool m_grouped = false;
    bool m_regrouping = false;
    bool m_footers = false;
    bool m_allExpanded = true;
    QSet<QString> m_toggled; // groups whose state differs from m_allExpanded
    QList<Group> m_groups;
    QHash<QString, int> m_groupOfPath;
    QList<Row> m_rows;
    QList<int> m_rowOfProxy;
    QList<int> m_groupOfProxy;
    QList<int> m_headerRow;
    FooterFn m_footerFn;
    mutable QHash<int, QHash<int, QString>> m_footerCache;
    // An identity layout change: our persistent indexes as proxy indexes meanwhile.
    QModelIndexList m_layoutFrom;
    QList<QPersistentModelIndex> m_layoutSource;
};

// The box above a grouping grid: a hint while empty, else one chip per level. A header dropped
// on it groups by that column; a chip dragged off it ungroups, dragged along it reorders, and a
// click on it turns its order round.
class GroupingBox final : public QFrame {
public:
    struct Level {
        QString field;
        QString caption;
        Qt::SortOrder order;
    };
    struct Actions {
        std::function<void(const QString& field, int position)> groupBy;
        std::function<void(int level, int position)> move;
        std::function<void(int level)> remove;
        std::function<void(int level)> toggleOrder;
        std::function<void(const QPoint& globalPos, int level)> menu; // level -1: the box
    };

    GroupingBox(const QWidget* grid, Actions actions, QWidget* parent);
    void setLevels(const QList<Level>& levels);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QString columnMimeType();
    static QString levelMimeType();
    // The drag data of a column or a level of the given grid.
    static QMimeData* dragData(const QWidget* grid, const QString& mimeType, const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QList<QRect> chipRects() const;
    int chipAt(const QPoint& pos) const;
    int dropPosition(const QPoint& pos) const;
    bool ours(const QMimeData* mime) const;

    const QWidget* m_grid;
    Actions m_actions;
    QList<Level> m_levels;
    int m_pressed = -1;
    QPoint m_pressPos;
};

} // namespace vk
