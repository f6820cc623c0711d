/*
 * Puts group rows over the grid's sorted and filtered rows and provides the box that grouping
 * levels are dragged into. GroupModel sits between the grid's proxy (GridProxy) and the view.
 * Ungrouped, it passes every row and signal through one to one. Grouped, it cuts the proxy's order
 * into nested groups of adjacent rows and lays them out as a flat list of header, data and footer
 * rows, taking the keys, raw values and texts from GridModel. Grouping changes run between
 * beginRegroup and endRegroup, which hold one reset open and ignore the proxy's signals meanwhile.
 * GroupingBox draws one chip per level, takes only drags marked with its own grid, and turns
 * drops, drags out, clicks and its menu into the callbacks it was given.
 */
#include "widgets/datagrid_group.h"

#include "core/gateway/memtable.h"
#include "widgets/datagrid_model.h"
#include "widgets/datagrid_parts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vk {

using namespace gridlook;

// --- GroupModel --------------------------------------------------------------------------------

GroupModel::GroupModel(GridProxy* proxy, GridModel* model, QObject* parent)
    : QAbstractProxyModel(parent), m_proxy(proxy), m_model(model) {
    // The proxy is the source model; the grid's model is kept only to read the group keys, raw
    // values, cell texts and columns.
    QAbstractProxyModel::setSourceModel(proxy);
    connectProxy();
}

// Ungrouped, the proxy's rows are this model's rows, so inserts, removes and cell changes are
// forwarded with the same numbers. Grouped, an insert or remove shifts group rows too, so it
// becomes a reset that rebuilds the groups. While m_regrouping is set, beginRegroup has already
// opened a reset and endRegroup will rebuild, so every handler returns early.
void GroupModel::connectProxy() {
    QAbstractItemModel* p = m_proxy;
    connect(p, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (!m_regrouping)
            beginResetModel();
    });
    // The groups are rebuilt only after the proxy has finished its reset, because buildGroups
    // reads the proxy's rows.
    connect(p, &QAbstractItemModel::modelReset, this, [this] {
        if (m_regrouping)
            return;
        rebuild();
        endResetModel();
    });
    connect(p, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (m_regrouping)
                    return;
                if (m_grouped)
                    beginResetModel();
                else
                    beginInsertRows({}, first, last);
            });
    connect(p, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_regrouping)
            return;
        if (m_grouped) {
            rebuild();
            endResetModel();
        } else {
            endInsertRows();
        }
    });
    connect(p, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                if (m_regrouping)
                    return;
                if (m_grouped)
                    beginResetModel();
                else
                    beginRemoveRows({}, first, last);
            });
    connect(p, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (m_regrouping)
            return;
        if (m_grouped) {
            rebuild();
            endResetModel();
        } else {
            endRemoveRows();
        }
    });
    connect(p, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginChange(); });
    connect(p, &QAbstractItemModel::layoutChanged, this, [this] { endChange(); });
    connect(p, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) {
                if (m_regrouping)
                    return;
                // Ungrouped, the proxy's cell at a row and column is this model's cell at the same
                // place.
                if (!m_grouped) {
                    emit dataChanged(index(topLeft.row(), topLeft.column()),
                                     index(bottomRight.row(), bottomRight.column()), roles);
                    return;
                }
                // A changed group value that leaves the row where the sort had it still moves
                // it to another group.
                if (groupsBroken(topLeft.row(), bottomRight.row())) {
                    beginResetModel();
                    rebuild();
                    endResetModel();
                    return;
                }
                // Group texts and footers may change with any cell.
                m_footerCache.clear();
                // With no rows index(0, 0) would be invalid, so nothing is sent.
                if (!m_rows.isEmpty())
                    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            });
    // Columns are the proxy's columns one to one, so header sections need no mapping.
    connect(p, &QAbstractItemModel::headerDataChanged, this, &GroupModel::headerDataChanged);
}

// Returns the level at which the innermost groups of two proxy rows part, or the level count when
// both rows share a group. Both groups are innermost, so stepping both to their parents keeps them
// at equal depth until the parents agree. Example with two levels: groups A/1 and A/2 already
// share parent A, giving level 1; A/1 and B/1 step up to A and B, whose parents are both -1,
// giving level 0.
int GroupModel::splitLevel(int proxyA, int proxyB) const {
    int a = m_groupOfProxy[proxyA], b = m_groupOfProxy[proxyB];
    if (a == b)
        return int(m_model->groupKeys().size());
    while (m_groups[a].parent != m_groups[b].parent) {
        a = m_groups[a].parent;
        b = m_groups[b].parent;
    }
    return m_groups[a].level;
}

// Tells whether a cell change in proxy rows first to last leaves the groups out of step with the
// values, so that a rebuild is needed. A proxy row count that differs from the row-to-group map
// means the map no longer fits.
bool GroupModel::groupsBroken(int first, int last) const {
    const int n = int(m_groupOfProxy.size());
    if (n != m_proxy->rowCount())
        return true;
    const auto source = [this](int proxyRow) {
        return m_proxy->mapToSource(m_proxy->index(proxyRow, 0)).row();
    };
    // Each changed row must split from its neighbours at the level its values differ at.
    for (int r = std::max(0, first); r <= last && r < n; ++r) {
        // Only the rows directly above and below matter. Groups are runs of adjacent rows, so a
        // row still fits its group when it splits from each neighbour exactly at the level where
        // their values first differ.
        for (const int other : {r - 1, r + 1}) {
            if (other < 0 || other >= n)
                continue;
            const int a = std::min(r, other), b = std::max(r, other);
            if (m_model->firstDifferingLevel(source(a), source(b)) != splitLevel(a, b))
                return true;
        }
    }
    return false;
}

// Grouped, a proxy layout change such as a sort can carry rows across groups, so it becomes a
// reset that endChange closes. Ungrouped, each persistent index of the view is saved together with
// a persistent index of the same cell in the proxy, which the proxy moves on its own during its
// layout change.
void GroupModel::beginChange() {
    if (m_regrouping)
        return;
    if (m_grouped) {
        beginResetModel();
        return;
    }
    emit layoutAboutToBeChanged();
    m_layoutFrom = persistentIndexList();
    m_layoutSource.clear();
    m_layoutSource.reserve(m_layoutFrom.size());
    for (const QModelIndex& i : std::as_const(m_layoutFrom))
        m_layoutSource.append(QPersistentModelIndex(m_proxy->index(i.row(), i.column())));
}

// Each saved index moves to wherever its proxy counterpart ended up; one whose proxy cell went
// away becomes invalid. Both lists are emptied so the next change starts afresh.
void GroupModel::endChange() {
    if (m_regrouping)
        return;
    if (m_grouped) {
        rebuild();
        endResetModel();
        return;
    }
    QModelIndexList to;
    to.reserve(m_layoutFrom.size());
    for (const QPersistentModelIndex& s : std::as_const(m_layoutSource))
        to.append(s.isValid() ? index(s.row(), s.column()) : QModelIndex());
    changePersistentIndexList(m_layoutFrom, to);
    m_layoutFrom.clear();
    m_layoutSource.clear();
    emit layoutChanged();
}

// Opens a reset that stays open while the grid changes keys, columns or sort; the proxy's signals
// in between are ignored. Must be paired with endRegroup.
void GroupModel::beginRegroup() {
    beginResetModel();
    m_regrouping = true;
}

// A new grouping forgets every single expand or collapse, so every group starts expanded. The
// grouped flag follows whether any key is left.
void GroupModel::endRegroup() {
    m_regrouping = false;
    m_grouped = !m_model->groupKeys().isEmpty();
    m_allExpanded = true;
    m_toggled.clear();
    rebuild();
    endResetModel();
}

// Ungrouped there are no footer rows, so only the flag changes; grouped, the rows are laid out
// again inside a reset.
void GroupModel::setFooterRows(bool shown) {
    if (m_footers == shown)
        return;
    if (!m_grouped) {
        m_footers = shown;
        return;
    }
    beginResetModel();
    m_footers = shown;
    rebuild();
    endResetModel();
}

// Drops the cached group footers so they are recomputed on demand, and tells the view every cell
// may have changed.
void GroupModel::invalidateFooters() {
    m_footerCache.clear();
    if (m_grouped && !m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The key of a proxy row's value at a level, used to build group paths. A column whose field index
// is below zero keys by its displayed text; a null raw value gets a fixed marker instead of its
// string.
QString GroupModel::valueKey(int proxyRow, int level) const {
    const int column = m_model->groupKeys()[level].column;
    const int row = m_proxy->mapToSource(m_proxy->index(proxyRow, 0)).row();
    const QVariant& raw = m_model->rawValue(row, column);
    if (m_model->fieldOf(column) < 0)
        return m_model->cellText(row, column);
    return raw.isNull() ? QStringLiteral("\x01") : raw.toString();
}

// Walks the proxy rows in order and cuts them into nested groups of adjacent rows; equal values
// that are not adjacent fall into separate groups. Groups are stored in pre-order: a group's
// descendants take the indices right after it up to subtreeEnd, and its rows are proxy rows first
// to end, end excluded. Example with keys City and Year over (A,1),(A,1),(A,2),(B,1): groups are 0
// A, 1 A/1 with rows 0–1, 2 A/2, 3 B and 4 B/1, and group 0 has subtreeEnd 3.
void GroupModel::buildGroups() {
    m_groups.clear();
    m_groupOfPath.clear();
    m_groupOfProxy.clear();
    const QList<GridModel::GroupKey>& keys = m_model->groupKeys();
    const int levels = int(keys.size());
    for (const GridModel::GroupKey& k : keys) {
        if (k.column < 0 || k.column >= m_model->columnCount())
            return; // the columns are being replaced; the grid regroups next
    }
    // Without a table there are no rows, and therefore no groups.
    const int n = m_model->table() ? m_proxy->rowCount() : 0;
    m_groupOfProxy.resize(n);
    // For each level, the index of the group being filled at that level, or -1 when none is open.
    QList<int> open(levels, -1);
    int previous = -1;
    // Closes the open groups from fromLevel inward, innermost first. Each one ends before proxy
    // row at, and its subtree ends at the number of groups made so far, which is taken before any
    // new group is appended.
    const auto close = [&](int fromLevel, int at) {
        for (int level = levels - 1; level >= fromLevel; --level) {
            if (open[level] < 0)
                continue;
            Group& g = m_groups[open[level]];
            g.end = at;
            g.subtreeEnd = int(m_groups.size());
            open[level] = -1;
        }
    };
    for (int r = 0; r < n; ++r) {
        const int row = m_proxy->mapToSource(m_proxy->index(r, 0)).row();
        // The first row opens a group at every level. A later row opens new groups from the first
        // level where its values differ from the previous row's. When none differ, the level count
        // comes back and the row joins the current innermost group.
        const int from = previous < 0 ? 0 : m_model->firstDifferingLevel(previous, row);
        if (from < levels) {
            close(from, r);
            for (int level = from; level < levels; ++level) {
                Group g;
                g.level = level;
                g.parent = level > 0 ? open[level - 1] : -1;
                g.first = r;
                // The path joins the ancestors' keys with a separator character, so equal values
                // under different parents get different paths. Paths key m_groupOfPath and the set
                // of toggled groups.
                g.path = (g.parent >= 0 ? m_groups[g.parent].path : QString()) + QChar(0x1F) +
                         valueKey(r, level);
                open[level] = int(m_groups.size());
                m_groupOfPath.insert(g.path, open[level]);
                m_groups.append(std::move(g));
            }
        }
        // Every row maps to its innermost group.
        m_groupOfProxy[r] = open[levels - 1];
        previous = row;
    }
    // After the last row every group still open ends at the row count.
    close(0, n);
}

// Appends a group's header, then its content when expanded, then its footer when footers are on; a
// collapsed group keeps its header and footer. An innermost group (no groups inside its subtree)
// lists its data rows, while an outer one recurses into each child, jumping from child to child
// over their subtrees. Records the view row of every header and data row it lays out; those inside
// collapsed groups stay -1.
void GroupModel::layOutGroup(int group, QList<Row>* rows, QList<int>* rowOfProxy,
                             QList<int>* headerRow) const {
    const Group& g = m_groups[group];
    (*headerRow)[group] = int(rows->size());
    rows->append({GridRowKind::GroupHeader, group});
    if (isExpanded(group)) {
        if (g.subtreeEnd == group + 1) {
            for (int r = g.first; r < g.end; ++r) {
                (*rowOfProxy)[r] = int(rows->size());
                rows->append({GridRowKind::Data, r});
            }
        } else {
            for (int c = group + 1; c < g.subtreeEnd; c = m_groups[c].subtreeEnd)
                layOutGroup(c, rows, rowOfProxy, headerRow);
        }
    }
    if (m_footers)
        rows->append({GridRowKind::GroupFooter, group});
}

// Lays out the whole grouped list, one top-level group at a time. Example: A/1 with rows 0–1, A/2
// with row 2 and B/1 with row 3, all expanded and with footers, give 14 rows: A, A/1, two data
// rows, A/1 footer, A/2, a data row, A/2 footer, A footer, B, B/1, a data row, B/1 footer, B
// footer.
void GroupModel::layOut(QList<Row>* rows, QList<int>* rowOfProxy, QList<int>* headerRow) const {
    rows->clear();
    rowOfProxy->fill(-1, m_groupOfProxy.size());
    headerRow->fill(-1, m_groups.size());
    // Reserves the fully expanded size: every data row, a header per group and a footer per group
    // when footers are shown.
    rows->reserve(m_groupOfProxy.size() + m_groups.size() * (m_footers ? 2 : 1));
    for (int g = 0; g < m_groups.size(); g = m_groups[g].subtreeEnd)
        layOutGroup(g, rows, rowOfProxy, headerRow);
}

// Ungrouped, every map is emptied, since the row functions then pass rows through unchanged.
void GroupModel::rebuild() {
    m_footerCache.clear();
    if (!m_grouped) {
        m_groups.clear();
        m_groupOfPath.clear();
        m_rows.clear();
        m_rowOfProxy.clear();
        m_groupOfProxy.clear();
        m_headerRow.clear();
        return;
    }
    buildGroups();
    layOut(&m_rows, &m_rowOfProxy, &m_headerRow);
}

// Rows out of range count as data rows.
GridRowKind GroupModel::kind(int row) const {
    if (!m_grouped)
        return GridRowKind::Data;
    return row >= 0 && row < m_rows.size() ? m_rows[row].kind : GridRowKind::Data;
}

// Maps a view row to its proxy row; group headers, footers and rows out of range give -1.
int GroupModel::proxyRowAt(int row) const {
    if (!m_grouped)
        return row;
    if (row < 0 || row >= m_rows.size() || m_rows[row].kind != GridRowKind::Data)
        return -1;
    return m_rows[row].ref;
}

// A proxy row inside a collapsed group has no view row and gives -1.
int GroupModel::rowOfProxyRow(int proxyRow) const {
    if (!m_grouped)
        return proxyRow;
    return m_rowOfProxy.value(proxyRow, -1);
}

// A group row gives its own group and a data row its innermost group; ungrouped, every row gives
// -1.
int GroupModel::groupAt(int row) const {
    if (!m_grouped || row < 0 || row >= m_rows.size())
        return -1;
    const Row& r = m_rows[row];
    return r.kind == GridRowKind::Data ? m_groupOfProxy.value(r.ref, -1) : r.ref;
}

int GroupModel::groupOfProxyRow(int proxyRow) const {
    return m_grouped ? m_groupOfProxy.value(proxyRow, -1) : -1;
}

// The header text is the column's caption, or its field when the caption is empty, followed by the
// displayed value of the group's first row. An empty value shows a placeholder word instead.
QString GroupModel::groupText(int group) const {
    const Group& g = m_groups[group];
    const int column = m_model->groupKeys()[g.level].column;
    const GridColumn& c = m_model->columns()[column];
    const int row = m_proxy->mapToSource(m_proxy->index(g.first, 0)).row();
    QString value = m_model->cellText(row, column);
    if (value.isEmpty())
        value = QStringLiteral("(Boş)");
    return (c.caption.isEmpty() ? c.field : c.caption) + QStringLiteral(": ") + value;
}

// Each group is expanded by default when m_allExpanded is set, and m_toggled lists the paths that
// are the other way round. Because the state is kept by path, a group keeps it across data
// rebuilds for as long as its path stays the same.
bool GroupModel::isExpanded(int group) const {
    return m_allExpanded != m_toggled.contains(m_groups[group].path);
}

// Lays the rows out again into new lists. Only the rows between the group's header and its footer
// change, so they are reported as rows inserted or removed right after the header. Example:
// collapsing an innermost group whose header is view row 1 and which holds two data rows gives a
// change of -2, so rows 2 to 3 are removed.
void GroupModel::setExpanded(int group, bool expanded) {
    if (!m_grouped || group < 0 || group >= m_groups.size() || isExpanded(group) == expanded)
        return;
    const QString& path = m_groups[group].path;
    // Only states that differ from m_allExpanded are stored.
    if (expanded == m_allExpanded)
        m_toggled.remove(path);
    else
        m_toggled.insert(path);
    QList<Row> rows;
    QList<int> rowOfProxy, headerRow;
    layOut(&rows, &rowOfProxy, &headerRow);
    // The header row is taken from the old layout; it does not move, since only rows after it
    // change.
    const int header = m_headerRow[group];
    const int change = int(rows.size() - m_rows.size());
    if (header < 0 || change == 0) { // inside a collapsed group: nothing shows
        m_rows.swap(rows);
        m_rowOfProxy.swap(rowOfProxy);
        m_headerRow.swap(headerRow);
        return;
    }
    // Only the group's own rows after its header come or go.
    if (change > 0)
        beginInsertRows({}, header + 1, header + change);
    else
        beginRemoveRows({}, header + 1, header - change);
    m_rows.swap(rows);
    m_rowOfProxy.swap(rowOfProxy);
    m_headerRow.swap(headerRow);
    if (change > 0)
        endInsertRows();
    else
        endRemoveRows();
}

// Sets every group at once and forgets single toggles; rows anywhere may change, so this runs as a
// reset.
void GroupModel::setAllExpanded(bool expanded) {
    if (!m_grouped)
        return;
    beginResetModel();
    m_allExpanded = expanded;
    m_toggled.clear();
    layOut(&m_rows, &m_rowOfProxy, &m_headerRow);
    endResetModel();
}

// A group's footer texts by column, computed by m_footerFn over the group's proxy rows first to
// end and cached until the next rebuild or cell change. Without a function, every footer cell is
// empty.
const QHash<int, QString>& GroupModel::footerTexts(int group) const {
    auto it = m_footerCache.constFind(group);
    if (it == m_footerCache.constEnd()) {
        const Group& g = m_groups[group];
        it = m_footerCache.insert(group,
                                  m_footerFn ? m_footerFn(g.first, g.end) : QHash<int, QString>());
    }
    return *it;
}

// Group rows have no source cell and map to an invalid index.
QModelIndex GroupModel::mapToSource(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    const int proxyRow = proxyRowAt(index.row());
    return proxyRow < 0 ? QModelIndex() : m_proxy->index(proxyRow, index.column());
}

QModelIndex GroupModel::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid())
        return {};
    const int row = rowOfProxyRow(source.row());
    return row < 0 ? QModelIndex() : index(row, source.column());
}

// The model is a flat list: indexes carry only a row and a column, and any valid parent gives
// none.
QModelIndex GroupModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GroupModel::parent(const QModelIndex&) const {
    return {};
}

QModelIndex GroupModel::sibling(int row, int column, const QModelIndex&) const {
    return index(row, column);
}

bool GroupModel::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && rowCount() > 0;
}

int GroupModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return m_grouped ? int(m_rows.size()) : m_proxy->rowCount();
}

int GroupModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_proxy->columnCount();
}

// Every row answers GridRowKindRole. Data rows pass all other roles to the proxy, while group rows
// answer only their level, their expanded state, their text and the column's alignment.
QVariant GroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const GridRowKind k = kind(index.row());
    if (role == GridRowKindRole)
        return int(k);
    if (k == GridRowKind::Data)
        return m_proxy->data(mapToSource(index), role);
    const int group = m_rows[index.row()].ref;
    switch (role) {
    case GridGroupLevelRole:
        return m_groups[group].level;
    case GridGroupExpandedRole:
        return isExpanded(group);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // A footer row shows, in each column, the summary the footer function gave for that
        // column, and nothing where it gave none.
        return k == GridRowKind::GroupHeader ? groupText(group)
                                             : footerTexts(group).value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_model->alignment(index.column()));
    default:
        return {};
    }
}

// The vertical header gets no data; horizontal sections are the proxy's.
QVariant GroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return {};
    return m_proxy->headerData(section, orientation, role);
}

// Group headers are enabled and selectable but not editable. Footers get no flags at all, so they
// take neither selection nor focus.
Qt::ItemFlags GroupModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (kind(index.row())) {
    case GridRowKind::Data:
        return m_proxy->flags(mapToSource(index));
    case GridRowKind::GroupHeader:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case GridRowKind::GroupFooter:
        break; // the keys pass over it
    }
    return Qt::NoItemFlags;
}

// --- GroupingBox -------------------------------------------------------------------------------

namespace {
// Chip geometry in pixels: the chip height, the gap between chips where the connector line runs,
// and the padding inside the box.
constexpr int kChipHeight = 24;
constexpr int kChipGap = 14;
constexpr int kBoxPadding = 6;
// The MIME format that carries the grid's identity, so a box accepts only drags started for its
// own grid.
const char* const kGridMime = "application/x-vk-grid";
} // namespace

// The fixed vertical size policy keeps the box at the height of its size hint.
GroupingBox::GroupingBox(const QWidget* grid, Actions actions, QWidget* parent)
    : QFrame(parent), m_grid(grid), m_actions(std::move(actions)) {
    setAcceptDrops(true);
    setObjectName(QStringLiteral("groupingBox"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setToolTip(QStringLiteral(
        "Bir sütuna göre gruplamak için başlığını buraya sürükleyin; kaldırmak için dışarı "
        "sürükleyin. Bir gruba tıklamak sırasını çevirir."));
}

QString GroupingBox::columnMimeType() {
    return QStringLiteral("application/x-vk-grid-column");
}

QString GroupingBox::levelMimeType() {
    return QStringLiteral("application/x-vk-grid-level");
}

// Builds the data for a drag from a header or a chip: the grid's address as a decimal number under
// the grid format, and the payload (a field name or a level number) in UTF-8 under the given
// format. QDrag::setMimeData takes ownership of the object.
QMimeData* GroupingBox::dragData(const QWidget* grid, const QString& mimeType,
                                 const QString& value) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kGridMime), QByteArray::number(quintptr(grid)));
    mime->setData(mimeType, value.toUtf8());
    return mime;
}

// Accepts a drag only when its grid mark matches this box's grid and it carries either a column or
// a level.
bool GroupingBox::ours(const QMimeData* mime) const {
    return mime &&
           mime->data(QString::fromLatin1(kGridMime)) == QByteArray::number(quintptr(m_grid)) &&
           (mime->hasFormat(columnMimeType()) || mime->hasFormat(levelMimeType()));
}

void GroupingBox::setLevels(const QList<Level>& levels) {
    m_levels = levels;
    updateGeometry();
    update();
}

// The height fits one row of chips, the padding above and below, and one pixel of border on each
// side; the width of 200 is only nominal.
QSize GroupingBox::sizeHint() const {
    return {200, kChipHeight + 2 * kBoxPadding + 2};
}

QSize GroupingBox::minimumSizeHint() const {
    return sizeHint();
}

// Gives one rectangle per level, laid out left to right and kChipGap apart. Each is as wide as its
// caption, plus cell padding on both sides and 16 pixels for the order arrow. Painting, hit tests
// and drop positions all use these rectangles.
QList<QRect> GroupingBox::chipRects() const {
    QList<QRect> rects;
    const QFontMetrics fm(font());
    int x = kBoxPadding;
    for (int i = 0; i < m_levels.size(); ++i) {
        const int w = fm.horizontalAdvance(m_levels[i].caption) + 2 * kCellPadding + 16;
        rects.append(QRect(x, kBoxPadding + 1, w, kChipHeight));
        x += w + kChipGap;
    }
    return rects;
}

int GroupingBox::chipAt(const QPoint& pos) const {
    const QList<QRect> rects = chipRects();
    for (int i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(pos))
            return i;
    }
    return -1;
}

// Gives the insertion index for a drop: before the first chip whose centre lies to the right of
// the point, or after the last chip. Example: with three chips, a point between the centres of
// chips 0 and 1 gives 1.
int GroupingBox::dropPosition(const QPoint& pos) const {
    const QList<QRect> rects = chipRects();
    for (int i = 0; i < rects.size(); ++i) {
        if (pos.x() < rects[i].center().x())
            return i;
    }
    return int(rects.size());
}

void GroupingBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xEE, 0xF1, 0xF3));
    p.setPen(kBorder);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(font());
    // With no levels, the box shows a hint text instead of chips.
    if (m_levels.isEmpty()) {
        p.setPen(kMuted);
        p.drawText(rect().adjusted(kBoxPadding + 4, 0, -kBoxPadding, 0),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Gruplamak için bir sütun başlığını buraya sürükleyin"));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QList<QRect> rects = chipRects();
    for (int i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        if (i > 0) { // a connector from the previous chip
            p.setPen(QPen(kMuted, 1));
            const int y = r.center().y();
            // The line runs through the gap between the two chips, at their vertical centre.
            p.drawLine(rects[i - 1].right() + 2, y, r.left() - 2, y);
        }
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, kHeaderTop);
        g.setColorAt(1, kHeaderBottom);
        p.setPen(QPen(kBorder, 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setPen(kHeaderText);
        p.drawText(r.adjusted(kCellPadding, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m_levels[i].caption);
        // The level's order as a small arrow.
        const QPointF c(r.right() - 9, r.center().y());
        QPolygonF tri;
        // An ascending order draws the arrow pointing up; a descending order draws it pointing
        // down.
        if (m_levels[i].order == Qt::AscendingOrder)
            tri << QPointF(c.x() - 4, c.y() + 2) << QPointF(c.x() + 4, c.y() + 2)
                << QPointF(c.x(), c.y() - 2.5);
        else
            tri << QPointF(c.x() - 4, c.y() - 2) << QPointF(c.x() + 4, c.y() - 2)
                << QPointF(c.x(), c.y() + 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kHeaderText);
        p.drawPolygon(tri);
    }
}

void GroupingBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Remembers which chip the press hit (-1 for none) and where, so a click can be told from
        // a drag.
        m_pressed = chipAt(event->position().toPoint());
        m_pressPos = event->position().toPoint();
    }
    QFrame::mousePressEvent(event);
}

void GroupingBox::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPos).manhattanLength() <
            QApplication::startDragDistance())
        return;
    // Clearing m_pressed here keeps the release that ends the drag from counting as a click that
    // flips the order.
    const int level = std::exchange(m_pressed, -1);
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(m_grid, levelMimeType(), QString::number(level)));
    const QRect chip = chipRects().value(level);
    // The drag shows an image of the chip, held at the point where it was grabbed.
    drag->setPixmap(grab(chip));
    drag->setHotSpot(m_pressPos - chip.topLeft());
    // Dropped anywhere but on the box, the level goes.
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction && m_actions.remove)
        m_actions.remove(level);
}

void GroupingBox::mouseReleaseEvent(QMouseEvent* event) {
    // A click flips the level's order only when the button is released over the same chip it was
    // pressed on.
    if (event->button() == Qt::LeftButton && m_pressed >= 0 &&
        chipAt(event->position().toPoint()) == m_pressed && m_actions.toggleOrder)
        m_actions.toggleOrder(m_pressed);
    m_pressed = -1;
    QFrame::mouseReleaseEvent(event);
}

void GroupingBox::contextMenuEvent(QContextMenuEvent* event) {
    // The menu gets the chip under the point, or -1 over empty box space.
    if (m_actions.menu)
        m_actions.menu(event->globalPos(), chipAt(event->pos()));
    event->accept();
}

void GroupingBox::dragEnterEvent(QDragEnterEvent* event) {
    if (ours(event->mimeData()))
        event->acceptProposedAction();
}

void GroupingBox::dragMoveEvent(QDragMoveEvent* event) {
    if (ours(event->mimeData()))
        event->acceptProposedAction();
}

// A dropped level moves to the drop position, and a dropped column becomes a grouping level at
// that position. The drop is accepted either way, so the dragging chip sees a move and does not
// remove its level.
void GroupingBox::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!ours(mime))
        return;
    const int position = dropPosition(event->position().toPoint());
    if (mime->hasFormat(levelMimeType())) {
        bool ok = false;
        const int level = QString::fromUtf8(mime->data(levelMimeType())).toInt(&ok);
        if (ok && m_actions.move)
            m_actions.move(level, position);
    } else if (m_actions.groupBy) {
        m_actions.groupBy(QString::fromUtf8(mime->data(columnMimeType())), position);
    }
    event->acceptProposedAction();
}

} // namespace vk
