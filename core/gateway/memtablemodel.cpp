/*
 * Adapts a MemTable to Qt's model/view by registering as its listener and turning each
 * before/after notification pair into the matching begin/end model call, so views learn of resets,
 * inserts and removals at the right moments. Display text comes from displayText under the model's
 * own locale, while edit and raw roles give stored values. setTable and the destructor keep the
 * listener registration matched, and tableDestroyed clears the pointer when the table goes first.
 */
#include "core/gateway/memtablemodel.h"

namespace vk {

MemTableModel::MemTableModel(QObject* parent) : QAbstractTableModel(parent) {}

MemTableModel::~MemTableModel() {
    if (m_table)
        m_table->removeListener(this);
}

void MemTableModel::setTable(MemTable* table) {
    if (table == m_table)
        return;
    // The reset surrounds the swap, so views forget the old table's rows before the new table's
    // counts are asked for.
    beginResetModel();
    if (m_table)
        m_table->removeListener(this);
    m_table = table;
    if (m_table)
        m_table->addListener(this);
    endResetModel();
}

void MemTableModel::tableDestroyed() {
    beginResetModel();
    // No removeListener here, since the table has already emptied its list before calling.
    m_table = nullptr;
    endResetModel();
    emit tableGone();
}

void MemTableModel::setLocale(const QLocale& locale) {
    m_locale = locale;
    // A locale change re-announces the display text of every cell. The empty case is skipped
    // because index(-1, …) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int MemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_table ? 0 : m_table->recordCount();
}

int MemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_table ? 0 : m_table->fieldCount();
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const {
    if (!m_table || !index.isValid())
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return m_table->displayText(row, column, m_locale);
    case Qt::EditRole:
    case RawValueRole:
        return m_table->value(row, column);
    case Qt::TextAlignmentRole:
        // Numeric fields are right-aligned; all others are left-aligned.
        if (isNumeric(m_table->field(column).type))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to the base class.
    if (!m_table || orientation != Qt::Horizontal || section < 0 ||
        section >= m_table->fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == FieldNameRole)
        return m_table->field(section).name;
    return {};
}

void MemTableModel::tableAboutToBeReset() {
    beginResetModel();
}

void MemTableModel::tableReset() {
    endResetModel();
}

void MemTableModel::rowsAboutToBeInserted(int first, int last) {
    beginInsertRows({}, first, last);
}

void MemTableModel::rowsInserted() {
    endInsertRows();
}

void MemTableModel::rowsAboutToBeRemoved(int first, int last) {
    beginRemoveRows({}, first, last);
}

void MemTableModel::rowsRemoved() {
    endRemoveRows();
}

void MemTableModel::cellChanged(int row, int column) {
    const QModelIndex i = index(row, column);
    // No roles are listed, so views treat every role of the cell as changed.
    emit dataChanged(i, i);
}

void MemTableModel::displayFormatChanged(int column) {
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

void MemTableModel::currentRowChanged(int row) {
    emit currentChanged(row);
}

} // namespace vk
