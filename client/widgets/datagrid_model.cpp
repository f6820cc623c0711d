/*
 * Compares cells, folds Turkish text for matching, and implements the two models below the grid's
 * view. GridModel gives one row per table row and one column per configured column, passes the
 * MemTableModel's resets, inserts, removals and cell changes through with the same row numbers,
 * and reads cells through a per-column field index that rebind recomputes. GridProxy keeps the
 * rows every column filter accepts and sorts them by asking the model first for the group order
 * and then for the sort key. rebind has to run after the columns, the table or the sort key
 * change, so that field indexes and the sort key match the current table.
 */
#include "widgets/datagrid_model.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>

namespace vk {

namespace {

// The value rawValue returns for a column whose field the table lacks; isNullCell counts it as
// null, so such cells sort with the nulls.
const QVariant kNull;

// An invalid variant and a null one are the same here, so a missing value and an empty field
// compare equal.
bool isNullCell(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Gives -1, 0 or 1 using only operator<, so it also works for QDate, QTime and QDateTime. Example:
// a=3, b=5 gives (5<3)-(3<5) = 0-1 = -1.
template <typename T> int threeWay(const T& a, const T& b) {
    return (b < a) - (a < b);
}

} // namespace

// Each input character becomes exactly one output character, so the reserve fits the result.
// Example: "DİSK" and "DISK" both fold to "disk".
QString foldTurkish(QStringView text) {
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        // Catalogue texts are often upper-case ASCII ("DISK" for "DİSK"): every dotted and dotless
        // i meets every other, so a dealer typing "disk" finds it.
        if (c == u'I' || c == QChar(0x0130) || c == QChar(0x0131))
            folded.append(u'i');
        else
            folded.append(c.toLower());
    }
    return folded;
}

// Nulls come before every value: two nulls are equal, and one null is -1 or 1 depending on its
// side. Blob cells are all equal. Strings, and any type the switch does not list, go to the
// collator as text.
int compareCells(const QVariant& a, const QVariant& b, FieldType type, const QCollator& collator) {
    const bool nullA = isNullCell(a), nullB = isNullCell(b);
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return threeWay(a.toLongLong(), b.toLongLong());
    case FieldType::Float:
        return threeWay(a.toDouble(), b.toDouble());
    case FieldType::Boolean:
        return threeWay(int(a.toBool()), int(b.toBool()));
    case FieldType::Date:
        return threeWay(a.toDate(), b.toDate());
    case FieldType::Time:
        return threeWay(a.toTime(), b.toTime());
    case FieldType::DateTime:
        return threeWay(a.toDateTime(), b.toDateTime());
    case FieldType::Blob:
        return 0;
    case FieldType::String:
        break;
    }
    return collator.compare(a.toString(), b.toString());
}

int compareCells(const TableColumn& a, int rowA, const TableColumn& b, int rowB, FieldType type,
                 const QCollator& collator) {
    // The raw fast path is used only when both columns are typed and hold the requested type;
    // anything else goes through QVariants and the overload above.
    if (!a.typed() || !b.typed() || a.type() != type || b.type() != type)
        return compareCells(a.value(rowA), b.value(rowB), type, collator);
    const bool nullA = a.isNull(rowA), nullB = b.isNull(rowB);
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        // Kept as whole numbers in their own order (days, milliseconds).
        return threeWay(a.toInt64Raw(rowA), b.toInt64Raw(rowB));
    case FieldType::Float:
        return threeWay(a.toDouble(rowA), b.toDouble(rowB));
    case FieldType::Blob:
        return 0;
    case FieldType::String:
        break;
    }
    const QStringView x = a.textView(rowA), y = b.textView(rowB);
    // Neighbours often hold the same text: equal texts need no collation.
    return x == y ? 0 : collator.compare(x, y);
}

// A new Turkish collator on each call; GridModel builds one and keeps it in m_collator.
QCollator turkishCollator() {
    return QCollator(QLocale(QLocale::Turkish, QLocale::Turkey));
}

// --- GridModel ---------------------------------------------------------------------------------

GridModel::GridModel(MemTableModel* source, QObject* parent)
    : QAbstractTableModel(parent), m_source(source), m_collator(turkishCollator()) {
    // rebind runs between the begin and end of the reset, so field indexes already point into the
    // new table when views query again after endResetModel.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        rebind();
        endResetModel();
    });
    // Rows map one to one onto source rows, so the same first and last go through unchanged.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    // A cell change may show in any column (a Custom column's text may read other fields), and
    // the whole row lets the proxy re-check its filters and its place.
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // With no columns there is no column 0 for the signal to span, so nothing is
                // emitted.
                if (m_columns.isEmpty())
                    return;
                emit dataChanged(index(topLeft.row(), 0),
                                 index(bottomRight.row(), int(m_columns.size()) - 1));
            });
}

// A reset, because the column count and the field mapping change together.
void GridModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    rebind();
    endResetModel();
}

// Fills m_fieldOf with one entry per configured column: -1 when there is no table or the column
// has no field name, else whatever fieldIndex returns. A column sort key wins over a field name,
// and setSortKey keeps only one of them. Text sorting is chosen only for a Custom column that has
// no field but has a text function.
void GridModel::rebind() {
    const MemTable* t = table();
    m_fieldOf.clear();
    for (const GridColumn& c : m_columns)
        m_fieldOf.append(t && !c.field.isEmpty() ? t->fieldIndex(c.field) : -1);
    m_sortByText = false;
    m_sortFieldIndex = -1;
    if (m_sortColumn >= 0 && m_sortColumn < m_columns.size()) {
        m_sortFieldIndex = m_fieldOf[m_sortColumn];
        const GridColumn& c = m_columns[m_sortColumn];
        m_sortByText = m_sortFieldIndex < 0 && c.kind == GridColumn::Kind::Custom && c.text;
    } else if (t && !m_sortField.isEmpty()) {
        m_sortFieldIndex = t->fieldIndex(m_sortField);
    }
}

bool GridModel::isNumeric(int column) const {
    const int f = fieldOf(column);
    // A column without a field is never numeric; f >= 0 means a table was present at rebind.
    return f >= 0 && vk::isNumeric(table()->field(f).type);
}

Qt::Alignment GridModel::alignment(int column) const {
    // A column's own horizontal alignment wins and is always vertically centred; icon and check
    // box columns are centred; otherwise numeric fields go right and the rest left.
    const GridColumn& c = m_columns[column];
    if (c.alignment & Qt::AlignHorizontal_Mask)
        return (c.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    if (c.kind == GridColumn::Kind::Icon || c.kind == GridColumn::Kind::CheckBox)
        return Qt::AlignCenter;
    return (isNumeric(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QString GridModel::cellText(int row, int column) const {
    const GridColumn& c = m_columns[column];
    // A Custom column's text function is used even when the column also names a field.
    if (c.kind == GridColumn::Kind::Custom && c.text)
        return c.text(row);
    const int f = fieldOf(column);
    if (f < 0)
        return {};
    return table()->displayText(row, f, m_source->locale());
}

QVariant GridModel::rawValue(int row, int column) const {
    const int f = fieldOf(column);
    return f < 0 ? kNull : table()->value(row, f);
}

void GridModel::setSortKey(int column, const QString& field) {
    m_sortColumn = column;
    m_sortField = column >= 0 ? QString() : field;
    rebind();
}

// With no sort key every pair compares equal, so no row comes before another.
bool GridModel::lessThan(int rowA, int rowB) const {
    if (m_sortByText)
        return m_collator.compare(cellText(rowA, m_sortColumn), cellText(rowB, m_sortColumn)) < 0;
    if (m_sortFieldIndex < 0)
        return false;
    const MemTable* t = table();
    const TableColumn& cells = t->cells(m_sortFieldIndex);
    return compareCells(cells, rowA, cells, rowB, t->field(m_sortFieldIndex).type, m_collator) < 0;
}

int GridModel::compareInColumn(int rowA, int rowB, int column) const {
    const int f = fieldOf(column);
    // Without a field, the column is compared by its cell texts.
    if (f < 0)
        return m_collator.compare(cellText(rowA, column), cellText(rowB, column));
    const MemTable* t = table();
    return compareCells(t->cells(f), rowA, t->cells(f), rowB, t->field(f).type, m_collator);
}

int GridModel::compareLevel(int rowA, int rowB, int level) const {
    // A key whose column is out of range gives 0, so that level separates no rows.
    const GroupKey& key = m_groupKeys[level];
    if (key.column < 0 || key.column >= m_columns.size())
        return 0;
    const int f = fieldOf(key.column);
    int c = 0;
    if (f < 0) {
        c = m_collator.compare(cellText(rowA, key.column), cellText(rowB, key.column));
    } else {
        const MemTable* t = table();
        c = compareCells(t->cells(f), rowA, t->cells(f), rowB, t->field(f).type, m_collator);
    }
    // A descending level negates the result. Example: values 3 and 5 give c = -1, which becomes 1.
    return key.order == Qt::AscendingOrder ? c : -c;
}

int GridModel::compareGroups(int rowA, int rowB, int levels) const {
    // levels -1 means all levels, and larger counts are clamped to the number of keys. The first
    // level that differs decides.
    const int n = levels < 0 ? int(m_groupKeys.size()) : std::min(levels, int(m_groupKeys.size()));
    for (int level = 0; level < n; ++level) {
        if (const int c = compareLevel(rowA, rowB, level))
            return c;
    }
    return 0;
}

// Example with two levels: rows equal at level 0 but not at level 1 give 1, and rows equal at both
// give 2.
int GridModel::firstDifferingLevel(int rowA, int rowB) const {
    const int n = int(m_groupKeys.size());
    for (int level = 0; level < n; ++level) {
        if (compareLevel(rowA, rowB, level) != 0)
            return level;
    }
    return n;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_source->rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !table())
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    // A raw 1 reads as the checked word and any other value as the unchecked one, which matches
    // the delegate's check box test.
    case Qt::AccessibleTextRole:
        if (m_columns[column].kind == GridColumn::Kind::CheckBox)
            return rawValue(row, column).toInt() == 1 ? QStringLiteral("İşaretli")
                                                      : QStringLiteral("İşaretsiz");
        return cellText(row, column);
    case Qt::EditRole:
    case MemTableModel::RawValueRole:
        return rawValue(row, column);
    case MemTableModel::FieldNameRole:
        return m_columns[column].field;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(column));
    default:
        return {};
    }
}

// DisplayRole falls back to the field name only when the caption is null, so an empty non-null
// caption shows no text. Tooltip and accessible text fall back whenever the caption is empty.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    const GridColumn& c = m_columns[section];
    switch (role) {
    case Qt::DisplayRole:
        return c.caption.isNull() ? c.field : c.caption;
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return c.caption.isEmpty() ? c.field : c.caption;
    case MemTableModel::FieldNameRole:
        return c.field;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(section));
    default:
        return {};
    }
}

// Valid cells can be selected but never edited.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// --- GridProxy ---------------------------------------------------------------------------------

GridProxy::GridProxy(GridModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(model);
}

// The folded text is computed once here, so acceptsExcept only has to fold the cell texts.
// Removing a filter that was never set returns without refiltering.
void GridProxy::setFilter(int column, const ColumnFilter& filter) {
    if (filter.isEmpty()) {
        if (m_filters.remove(column) == 0)
            return;
    } else {
        ColumnFilter f = filter;
        f.foldedText = foldTurkish(f.text);
        m_filters.insert(column, f);
    }
    invalidateRowsFilter();
}

// Replaces every filter; empty entries are dropped instead of stored.
void GridProxy::setFilters(const QHash<int, ColumnFilter>& filters) {
    if (filters.isEmpty() && m_filters.isEmpty())
        return;
    m_filters.clear();
    for (auto it = filters.begin(); it != filters.end(); ++it) {
        if (it->isEmpty())
            continue;
        ColumnFilter f = *it;
        f.foldedText = foldTurkish(f.text);
        m_filters.insert(it.key(), f);
    }
    invalidateRowsFilter();
}

// A row has to pass every kept filter. A value filter needs the exact display text in its set,
// with "" for empty cells; a text filter needs the folded text to contain the needle. Filters on
// columns past columnCount are skipped.
bool GridProxy::acceptsExcept(int sourceRow, int exceptColumn) const {
    for (auto it = m_filters.begin(); it != m_filters.end(); ++it) {
        if (it.key() == exceptColumn || it.key() >= m_model->columnCount())
            continue;
        const QString text = m_model->cellText(sourceRow, it.key());
        if (it->byValues && !it->values.contains(text))
            return false;
        if (!it->foldedText.isEmpty() && !foldTurkish(text).contains(it->foldedText))
            return false;
    }
    return true;
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // The table is flat, so rows under any parent are rejected.
    if (sourceParent.isValid())
        return false;
    return m_filters.isEmpty() || acceptsExcept(sourceRow, -1);
}

bool GridProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Groups come first in their own order whatever the order of the sort inside them (a
    // descending sort asks with the rows swapped).
    const int g = m_model->compareGroups(left.row(), right.row());
    if (g != 0)
        return sortOrder() == Qt::AscendingOrder ? g < 0 : g > 0;
    return m_model->lessThan(left.row(), right.row());
}

} // namespace vk
