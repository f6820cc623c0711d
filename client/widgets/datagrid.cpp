/*
 * Shows a MemTable in a grid through a chain of models: MemTableModel, GridModel (columns, sort
 * key, group keys), GridProxy (filters and sort), GroupModel (group header and footer rows), and
 * finally GridView. Private owns the chain and the widgets, and serves as the GridHost that the
 * header, view, delegate and frame call back into. It keeps the table's current row and the view's
 * current index in step, and the syncing flag stops each side from echoing the other. beginUpdate
 * and endUpdate batch changes: per-row sorting and filtering pause, and the deferred focus sync
 * and footer totals run once at the end.
 */
#include "widgets/datagrid.h"

#include "core/gateway/memtable.h"
#include "core/gateway/memtablemodel.h"
#include "core/numberformat.h"
#include "widgets/appicons.h"
#include "widgets/datagrid_group.h"
#include "widgets/datagrid_model.h"
#include "widgets/datagrid_parts.h"

#include <QAbstractButton>
#include <QDrag>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

using namespace gridlook;

namespace {

// A pause in typing longer than this many milliseconds starts a new incremental search. fitWidth
// measures at most kBestFitSample rows.
constexpr int kSearchResetMs = 1000;
constexpr int kBestFitSample = 2000;

// Paints the view's top-left corner like the header strip.
class CornerPainter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Handles only paint events. It draws the header gradient and the right and bottom border
    // lines, then returns true so the button's own painting is skipped.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        QPainter p(w);
        QLinearGradient g(0, 0, 0, w->height());
        g.setColorAt(0, kHeaderTop);
        g.setColorAt(1, kHeaderBottom);
        p.fillRect(w->rect(), g);
        p.setPen(kBorder);
        p.drawLine(w->rect().bottomLeft(), w->rect().bottomRight());
        p.drawLine(w->rect().topRight(), w->rect().bottomRight());
        return true;
    }
};

} // namespace

// Implements GridHost so the view parts, which are all constructed with this Private, can read
// column settings and pass clicks, keys and menus back to the grid.
struct DataGrid::Private final : public GridHost {
    explicit Private(DataGrid* grid);

    // GridHost
    const GridColumn& gridColumn(int column) const override { return model->columns()[column]; }
    Qt::Alignment columnAlignment(int column) const override { return model->alignment(column); }
    bool columnFiltered(int column) const override { return proxy->isFiltered(column); }
    bool sortIndicator(int column, Qt::SortOrder* order) const override;
    // Maps a view row through the group layer to a proxy row and then to a table row. Group header
    // and footer rows, and invalid indexes, give -1.
    int tableRowOf(const QModelIndex& index) const override {
        const int proxyRow = index.isValid() ? group->proxyRowAt(index.row()) : -1;
        return proxyRow >= 0 ? sourceRow(proxyRow) : -1;
    }
    void filterButtonClicked(int column) override;
    void headerMenuRequested(const QPoint& globalPos) override;
    void rowMenuRequested(const QPoint& viewportPos, bool byKeyboard) override;
    bool viewKeyPressed(QKeyEvent* event) override;
    bool viewMousePressed(QMouseEvent* event) override;
    bool groupingBoxShown() const override { return box && box->isVisibleTo(q); }
    void headerDraggedOut(int column) override;
    void viewFocusChanged() override;
    void localeChanged() override;

    // True only while the source model holds a table. detach clears the source's table, but the
    // table pointer stays so attach can restore it.
    bool attached() const { return source->table() != nullptr; }
    int currentColumn() const;
    // Maps through column 0, because a proxy row maps to the same source row whatever its column.
    int sourceRow(int proxyRow) const {
        return proxy->mapToSource(proxy->index(proxyRow, 0)).row();
    }
    void followTable(int tableRow);
    void syncFromTable();
    void onViewCurrent(const QModelIndex& current);
    void onSourceAboutToReset();
    void onSourceReset();
    void applySort(int column, const QString& field, Qt::SortOrder order);
    int initialSortColumn() const;
    void filtersChanged();
    void changeFilter(const QString& field, const std::function<void(ColumnFilter&)>& change);
    void noteChange();
    void scheduleFooter();
    void recomputeFooter();
    QString footerValue(const GridFooterItem& item, int first, int end) const;
    // Grouping.
    void applyGrouping();
    void updateBox();
    void groupMenu(QMenu* menu, int column);
    bool groupKeyPressed(QKeyEvent* event);
    void toggleGroupAt(int viewRow);
    void setGroupState(int g, bool expand);
    void focusGroupHeader(int g);
    QModelIndex revealProxyRow(int proxyRow, int column);
    void incrementalSearch(const QString& typed);
    int searchColumn() const;
    int fitWidth(int column, bool wrapCaption = false) const;
    void setWidth(int column, int width);
    void setVisible(int column, bool visible);

    DataGrid* q;
    MemTable* table = nullptr;
    MemTableModel* source = nullptr;
    GridModel* model = nullptr;
    GridProxy* proxy = nullptr;
    GroupModel* group = nullptr;
    GroupingBox* box = nullptr;
    GridFrame* frame = nullptr;
    GridView* view = nullptr;
    GridHeader* header = nullptr;
    RowIndicator* indicator = nullptr;
    GridDelegate* delegate = nullptr;
    GridFooter* footer = nullptr;
    QPointer<QMenu> contextMenu;

    QList<int> widths; // per column; kept for hidden columns too
    // Set while sections are hidden or shown, so the sectionResized handler does not overwrite the
    // remembered widths.
    bool togglingVisibility = false;

    QList<GridFooterItem> footerItems;
    QStringList footerTexts;
    // The footer totals are stale. They are recomputed by the zero-delay timer, by endUpdate, or
    // on demand by footerText.
    bool footerDirty = true;
    QTimer footerTimer;

    // Nesting depth of beginUpdate. changedDuringUpdate records that dynamic sort and filter were
    // switched off in this batch. currentPending records a table focus change that is applied at
    // endUpdate.
    int updateDepth = 0;
    bool changedDuringUpdate = false;
    bool currentPending = false;
    // Set while one side pushes the current row to the other, so the signal this raises on the
    // other side is ignored instead of sent back.
    bool syncing = false;
    // True between rowsAboutToBeInserted/Removed and rowsInserted/Removed of the grid model.
    bool sourceChanging = false;

    // sorted means the grid has applied a sort key. The initial sort is kept so it can be applied
    // again after each source reset and each setColumns.
    bool sortingEnabled = true;
    bool sorted = false;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool hasInitialSort = false;
    QString initialSortField;
    Qt::SortOrder initialSortOrder = Qt::AscendingOrder;

    // The typed search prefix. searchClock times the gap between keys, and searching marks the
    // focus moves made by the search itself.
    QString searchText;
    QElapsedTimer searchClock;
    bool searching = false;

    struct GroupLevel {
        QString field;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool wasVisible = true; // shown again when it no longer groups
    };
    // Outermost level first. Each level is stored by field, so it survives setColumns as long as
    // some column still has that field.
    QList<GroupLevel> groupLevels;
    QString currentGroupPath; // the focused group row across a reset of the group layer
};

// Builds the chain from the table side outward. The view parts get this Private as their host, so
// the view is created only after the models.
DataGrid::Private::Private(DataGrid* grid) : q(grid) {
    source = new MemTableModel(q);
    // When the table goes away, the pointer is dropped so attach, footer sums and focus sync stop
    // using it.
    QObject::connect(source, &MemTableModel::tableGone, q, [this] { table = nullptr; });
    source->setLocale(q->locale());
    model = new GridModel(source, q);
    proxy = new GridProxy(model, q);
    proxy->setDynamicSortFilter(true);
    group = new GroupModel(proxy, model, q);
    // Group footer rows use this: for the proxy rows [first, end) of a group it returns
    // column-to-text pairs, computed like the bottom footer. Items whose field names no column are
    // skipped.
    group->setFooterFn([this](int first, int end) {
        QHash<int, QString> texts;
        for (const GridFooterItem& item : std::as_const(footerItems)) {
            const int column = q->columnIndex(item.field);
            if (column >= 0)
                texts.insert(column, footerValue(item, first, end));
        }
        return texts;
    });

    frame = new GridFrame(this, q);
    auto* outer = new QVBoxLayout(q);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    view = new GridView(this, frame);
    header = new GridHeader(this, view);
    indicator = new RowIndicator(view);
    view->setHorizontalHeader(header);
    view->setVerticalHeader(indicator);
    indicator->hide(); // shown on request
    view->setModel(group);
    delegate = new GridDelegate(this, view);
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setShowGrid(false); // the delegate draws lighter lines
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setFocusPolicy(Qt::StrongFocus);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, kAlternate);
    pal.setColor(QPalette::Text, kText);
    pal.setColor(QPalette::Highlight, kTurquoise);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    view->setPalette(pal);
    // Takes the first QAbstractButton child of the view as its corner button. If there is none,
    // the corner keeps its default look.
    if (auto* corner = view->findChild<QAbstractButton*>())
        corner->installEventFilter(new CornerPainter(view));

    // The header is the text height plus 12. A row is at least 22 pixels or the text height plus
    // 8, so a 16-pixel font gives 28-pixel headers and 24-pixel rows. A minimum section size of 1
    // lets setRowHeight go down to 1.
    const int textHeight = view->fontMetrics().height();
    header->setFixedHeight(textHeight + 12);
    const int row = std::max(22, textHeight + 8);
    indicator->setMinimumSectionSize(1);
    indicator->setDefaultSectionSize(row);

    footer = new GridFooter(view, frame);
    // The footer is never shorter than a row. With a text height of 16 it is max(24, 26) = 26.
    footer->setFixedHeight(std::max(row, textHeight + 10));
    footer->hide();
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);
    inner->addWidget(view, 1);
    inner->addWidget(footer);
    // Focusing the grid focuses the view, which handles all keys.
    q->setFocusProxy(view);
    q->setFocusPolicy(Qt::StrongFocus);

    // A single shot with zero delay merges many content changes in one event-loop turn into one
    // recompute. The footerDirty check skips the work if endUpdate or footerText already did it.
    footerTimer.setSingleShot(true);
    footerTimer.setInterval(0);
    QObject::connect(&footerTimer, &QTimer::timeout, q, [this] {
        if (footerDirty)
            recomputeFooter();
    });

    // The table's current row changed. This is ignored while the grid itself is setting it,
    // deferred to endUpdate inside a batch, and otherwise followed by the view.
    QObject::connect(source, &MemTableModel::currentChanged, q, [this](int tableRow) {
        if (syncing)
            return;
        if (updateDepth > 0) {
            currentPending = true;
            return;
        }
        followTable(tableRow);
    });
    // The view's current row changed, by the user or by the code. onViewCurrent passes it back to
    // the table.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, q,
                     [this](const QModelIndex& current) { onViewCurrent(current); });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentColumnChanged, q,
                     [this] { view->viewport()->update(); });

    // The grid model's reset reaches the proxy first (it connected first), so these run after
    // the proxy has its new rows.
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, q,
                     [this] { onSourceAboutToReset(); });
    QObject::connect(model, &QAbstractItemModel::modelReset, q, [this] { onSourceReset(); });
    // sourceChanging spans each insertion or removal, so interim moves of the view's current index
    // are not written to the table. The end of the change counts as a change for the batch.
    const auto structureAhead = [this] { sourceChanging = true; };
    const auto structureDone = [this] {
        sourceChanging = false;
        noteChange();
    };
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, q, structureAhead);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, q, structureAhead);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, q, structureDone);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, q, structureDone);
    // Edited values can also reorder or refilter rows, so they switch off dynamic sorting within a
    // batch too.
    QObject::connect(model, &QAbstractItemModel::dataChanged, q, [this] { noteChange(); });

    // Grouped, the group layer resets on every change of the rows: the focus comes back to the
    // table's current row, or to the group row that had it.
    QObject::connect(group, &QAbstractItemModel::modelAboutToBeReset, q, [this] {
        // Only a focused group header or footer row has its group path remembered. A focused data
        // row is found again from the table's current row.
        const int focused = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
        currentGroupPath.clear();
        if (group->isGrouped() && focused >= 0 && group->kind(focused) != GridRowKind::Data)
            currentGroupPath = group->groupPath(group->groupAt(focused));
    });
    QObject::connect(group, &QAbstractItemModel::modelReset, q, [this] {
        if (!group->isGrouped())
            return;
        // The remembered path is taken and cleared in one step. If that group still shows a header
        // row it gets the focus. Otherwise the view follows the table, deferred while a batch is
        // open.
        const int g = group->groupOfPath(std::exchange(currentGroupPath, QString()));
        if (g >= 0 && group->headerRow(g) >= 0) {
            focusGroupHeader(g);
        } else if (updateDepth > 0) {
            currentPending = true;
        } else {
            syncFromTable();
        }
    });

    // Any change to the proxy's rows, order or data can change the totals, so each one schedules
    // the footer.
    const auto contentChanged = [this] { scheduleFooter(); };
    QObject::connect(proxy, &QAbstractItemModel::modelReset, q, contentChanged);
    QObject::connect(proxy, &QAbstractItemModel::rowsInserted, q, contentChanged);
    QObject::connect(proxy, &QAbstractItemModel::rowsRemoved, q, contentChanged);
    QObject::connect(proxy, &QAbstractItemModel::layoutChanged, q, contentChanged);
    QObject::connect(proxy, &QAbstractItemModel::dataChanged, q, contentChanged);

    // The first click sorts ascending. Clicking again on the column already sorted ascending sorts
    // descending, and any other click sorts ascending. For example, column 2 ascending, clicked,
    // becomes descending, and a further click makes it ascending again.
    QObject::connect(header, &QHeaderView::sectionClicked, q, [this](int section) {
        if (!sortingEnabled)
            return;
        const bool again =
            sorted && model->sortKeyColumn() == section && sortOrder == Qt::AscendingOrder;
        applySort(section, {}, again ? Qt::DescendingOrder : Qt::AscendingOrder);
        if (view->currentIndex().isValid())
            view->scrollTo(view->currentIndex());
    });
    // Only sizes of shown sections are remembered, and none during a visibility toggle. The footer
    // repaints because its cells follow the section geometry.
    QObject::connect(header, &QHeaderView::sectionResized, q, [this](int logical, int, int size) {
        if (!togglingVisibility && logical < widths.size() && !header->isSectionHidden(logical))
            widths[logical] = size;
        footer->update();
    });
    // The footer repaints whenever the header's geometry or the horizontal scroll position
    // changes, so its cells stay under their columns.
    QObject::connect(header, &QHeaderView::geometriesChanged, footer,
                     qOverload<>(&QWidget::update));
    QObject::connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, footer,
                     qOverload<>(&QWidget::update));
    // Double-clicking a section's edge fits that column the way bestFit does.
    QObject::disconnect(header, &QHeaderView::sectionHandleDoubleClicked, view, nullptr);
    // The view's own handling of the handle double-click is disconnected just above, so only this
    // fit applies.
    QObject::connect(header, &QHeaderView::sectionHandleDoubleClicked, q,
                     [this](int logical) { setWidth(logical, fitWidth(logical)); });
    // On a group header row a double-click toggles the group. Elsewhere it reports the table row
    // (-1 for rows that are not table rows) and the field of the clicked column.
    QObject::connect(view, &QAbstractItemView::doubleClicked, q, [this](const QModelIndex& i) {
        if (group->kind(i.row()) == GridRowKind::GroupHeader) {
            toggleGroupAt(i.row());
            return;
        }
        emit q->rowDoubleClicked(tableRowOf(i), model->columns()[i.column()].field);
    });
}

// --- focused row -------------------------------------------------------------------------------

int DataGrid::Private::currentColumn() const {
    // Returns the view's current column if it is shown. Otherwise it returns the first visible
    // column, then column 0 if any columns exist, and -1 with no columns.
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && !header->isSectionHidden(current.column()))
        return current.column();
    const int first = view->firstVisibleColumn();
    return first >= 0 ? first : (model->columnCount() > 0 ? 0 : -1);
}

// Maps the table row in the current column to the proxy, which gives an invalid index if the row
// is filtered out, and then to the group layer, which gives an invalid index inside a collapsed
// group. With no target the view's focus is cleared.
void DataGrid::Private::followTable(int tableRow) {
    QModelIndex target;
    const int column = currentColumn();
    if (column >= 0 && tableRow >= 0 && tableRow < model->rowCount()) {
        const QModelIndex shown = proxy->mapFromSource(model->index(tableRow, column));
        if (shown.isValid()) {
            target = group->mapFromSource(shown);
            // In a collapsed group the focus goes to the outermost collapsed group's row.
            int hidden = -1;
            // The loop overwrites hidden at each collapsed ancestor, so it ends on the outermost
            // one. For a row in group C inside collapsed B inside collapsed A, hidden ends as A.
            if (!target.isValid()) {
                for (int g = group->groupOfProxyRow(shown.row()); g >= 0; g = group->parentGroup(g))
                    if (!group->isExpanded(g))
                        hidden = g;
            }
            if (hidden >= 0 && group->headerRow(hidden) >= 0)
                target = group->index(group->headerRow(hidden), column);
        }
    }
    // While syncing is set, onViewCurrent does not write this same row back to the table.
    syncing = true;
    if (target.isValid()) {
        view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        view->scrollTo(target);
    } else if (view->currentIndex().isValid()) {
        view->selectionModel()->clear();
    }
    syncing = false;
}

// Does nothing while detached. The view then keeps whatever focus it has.
void DataGrid::Private::syncFromTable() {
    if (attached())
        followTable(table->currentRow());
}

// Every change of the view's current index goes through here. The row indicator repaints to move
// its mark.
void DataGrid::Private::onViewCurrent(const QModelIndex& current) {
    indicator->viewport()->update();
    if (!searching)
        searchText.clear(); // moving by other means starts a new search
    const int tableRow = tableRowOf(current);
    // While the table itself inserts or removes, it sets its own current row afterwards.
    if (!syncing && !sourceChanging && tableRow >= 0 && attached()) {
        // syncing stops the table's resulting currentChanged from moving the view again.
        syncing = true;
        table->setCurrentRow(tableRow);
        syncing = false;
    }
    // Emitted even when tableRow is -1, for example when a group row is focused.
    emit q->focusedRowChanged(tableRow);
}

// --- sorting -----------------------------------------------------------------------------------

bool DataGrid::Private::sortIndicator(int column, Qt::SortOrder* order) const {
    // The header shows an arrow only on the column that is the model's sort key. It shows none
    // while sorting is off, and none for a field key that is not a column.
    if (!sortingEnabled || !sorted || model->sortKeyColumn() != column)
        return false;
    *order = sortOrder;
    return true;
}

// -1 when no initial field is set or the field names no column. In that case the field itself is
// used as the sort key.
int DataGrid::Private::initialSortColumn() const {
    return initialSortField.isEmpty() ? -1 : q->columnIndex(initialSortField);
}

// A column of -1 with a field sorts by that field. The proxy is then sorted on column 0, if any,
// while the model holds the field as its key.
void DataGrid::Private::applySort(int column, const QString& field, Qt::SortOrder order) {
    const bool sameKey =
        model->sortKeyColumn() == column && (column >= 0 || model->sortKeyField() == field);
    // If neither the key, the order nor the proxy's column changes, nothing is re-sorted.
    const int proxyColumn = column >= 0 ? column : (model->columnCount() > 0 ? 0 : -1);
    if (sameKey && sorted && sortOrder == order && proxy->sortColumn() == proxyColumn)
        return;
    model->setSortKey(column, field);
    // When the proxy's column and order already match, the proxy re-sorts through resort(), so the
    // new key still takes effect.
    if (proxy->sortColumn() == proxyColumn && proxy->sortOrder() == order)
        proxy->resort();
    else
        proxy->sort(proxyColumn, order);
    sorted = true;
    sortOrder = order;
    header->viewport()->update();
}

void DataGrid::Private::onSourceAboutToReset() {
    // Give the proxy the initial key before it sorts the new rows.
    if (hasInitialSort) {
        // Without this, the proxy would sort the new rows by the old key and then sort them again.
        const int column = initialSortColumn();
        model->setSortKey(column, column >= 0 ? QString() : initialSortField);
    }
}

// Marks the batch as changed, restores the initial sort if the reset did not already produce it,
// refocuses from the table and schedules the footer.
void DataGrid::Private::onSourceReset() {
    noteChange();
    if (hasInitialSort) {
        const int column = initialSortColumn();
        const QString field = column >= 0 ? QString() : initialSortField;
        const int proxyColumn = column >= 0 ? column : (model->columnCount() > 0 ? 0 : -1);
        // Usually the proxy has just sorted the new rows by the key set before the reset.
        const bool ready = model->sortKeyColumn() == column && model->sortKeyField() == field &&
                           proxy->sortColumn() == proxyColumn &&
                           proxy->sortOrder() == initialSortOrder;
        // sorted is set false when the key does not match, so applySort's early return cannot skip
        // the sort.
        sorted = ready;
        sortOrder = initialSortOrder;
        if (!ready)
            applySort(column, field, initialSortOrder);
        header->viewport()->update();
    }
    syncFromTable();
    if (!view->currentIndex().isValid())
        emit q->focusedRowChanged(-1); // a reset drops the focus without telling
    scheduleFooter();
}

void DataGrid::Private::noteChange() {
    // The first change of a batch stops the proxy re-sorting and re-filtering row by row;
    // endUpdate does both once.
    if (updateDepth > 0 && !changedDuringUpdate) {
        changedDuringUpdate = true;
        proxy->setDynamicSortFilter(false);
    }
}

// --- filters -----------------------------------------------------------------------------------

void DataGrid::Private::filtersChanged() {
    // A filter can hide the focused row. If the view lost its current index, it falls back to the
    // table's current row.
    header->viewport()->update();
    scheduleFooter();
    if (!view->currentIndex().isValid())
        syncFromTable();
}

// Reads the column's current filter (a default one if none is set), lets change edit it, and
// stores it back. A field that names no column is ignored.
void DataGrid::Private::changeFilter(const QString& field,
                                     const std::function<void(ColumnFilter&)>& change) {
    const int column = q->columnIndex(field);
    if (column < 0)
        return;
    ColumnFilter f = proxy->filters().value(column);
    change(f);
    proxy->setFilter(column, f);
    filtersChanged();
}

void DataGrid::Private::filterButtonClicked(int column) {
    // The values a user can pick: those of the rows the other columns' filters let through.
    const ColumnFilter current = proxy->filters().value(column);
    // Maps each distinct display text to the first table row holding it. That row sets the text's
    // order and its icon.
    QHash<QString, int> firstRow;
    const int rows = attached() ? model->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        if (proxy->acceptsExcept(r, column)) {
            const QString text = model->cellText(r, column);
            if (!firstRow.contains(text))
                firstRow.insert(text, r);
        }
    }
    QList<QPair<QString, int>> values;
    values.reserve(firstRow.size());
    for (auto it = firstRow.begin(); it != firstRow.end(); ++it)
        values.append({it.key(), it.value()});
    // Empty text sorts first. The other texts follow the column's own comparison applied to their
    // first rows.
    std::sort(values.begin(), values.end(), [this, column](const auto& a, const auto& b) {
        if (a.first.isEmpty() != b.first.isEmpty())
            return a.first.isEmpty();
        return model->compareInColumn(a.second, b.second, column) < 0;
    });
    if (current.byValues) {
        // Picked values the rows no longer hold stay listed, so they can be unpicked.
        for (const QString& v : current.values) {
            if (!firstRow.contains(v))
                values.append({v, -1});
        }
    }

    const GridColumn& col = model->columns()[column];
    QList<FilterPopup::Entry> entries;
    entries.reserve(values.size());
    for (const auto& [text, r] : values) {
        QIcon icon;
        // Icon columns show each value's icon from its first row's raw value. Unknown or invalid
        // values get the fallback icon, and values no longer held get none.
        if (col.kind == GridColumn::Kind::Icon && r >= 0) {
            const QVariant raw = model->rawValue(r, column);
            icon = raw.isValid() && col.icons.contains(raw.toInt()) ? col.icons.value(raw.toInt())
                                                                    : col.iconFallback;
        }
        entries.append({text, icon});
    }
    // The filter key is the field, or the caption when the field is empty: the same key that
    // columnIndex matches.
    const QString field = col.field.isEmpty() ? col.caption : col.field;
    const QString title = col.caption.isEmpty() ? col.field : col.caption;
    // The popup starts with the current text filter and picked set (none when value filtering is
    // off). When confirmed, a missing pick list switches value filtering off.
    auto* popup = new FilterPopup(
        title, entries, current.text,
        current.byValues ? std::optional<QSet<QString>>(current.values) : std::nullopt,
        [this, field](const QString& text, const std::optional<QStringList>& picked) {
            changeFilter(field, [&](ColumnFilter& f) {
                f.text = text;
                f.byValues = picked.has_value();
                f.values = picked ? QSet<QString>(picked->begin(), picked->end()) : QSet<QString>();
            });
            view->setFocus();
        },
        q);
    // The popup opens under the section's left edge. Its width is at least the section's width,
    // capped at 420: a 300-wide section makes a 200-wide popup 300 wide, and a 600-wide section
    // makes it 420.
    const QRect button = header->filterButtonRect(column);
    const int sectionLeft = header->sectionViewportPosition(column);
    QPoint at = header->viewport()->mapToGlobal(QPoint(sectionLeft, header->height()));
    popup->resize(std::max(popup->width(), std::min(header->sectionSize(column), 420)),
                  popup->height());
    // If the popup would end left of the filter button's right edge, it is right-aligned to that
    // edge instead.
    if (!button.isNull()) {
        const QPoint buttonRight = header->viewport()->mapToGlobal(button.bottomRight());
        if (at.x() + popup->width() < buttonRight.x())
            at.setX(buttonRight.x() - popup->width());
    }
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        // The popup is kept inside the screen horizontally. If it does not fit below the header,
        // it opens above it.
        const QRect room = screen->availableGeometry();
        at.setX(
            std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popup->width())));
        if (at.y() + popup->height() > room.bottom())
            at.setY(std::max(room.top(), at.y() - header->height() - popup->height()));
    }
    popup->move(at);
    popup->show();
}

// --- menus -------------------------------------------------------------------------------------

void DataGrid::Private::headerMenuRequested(const QPoint& globalPos) {
    // The menu deletes itself when closed. Clearing filters is offered only when some filter is
    // set.
    auto* menu = new QMenu(q);
    menu->setObjectName(QStringLiteral("gridHeaderMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* clear = menu->addAction(appIcon(AppIcon::Clear), QStringLiteral("Filtreleri Kaldır"));
    clear->setEnabled(q->hasFilters());
    QObject::connect(clear, &QAction::triggered, q, [this] { q->clearFilters(); });
    // Grouping entries appear only while the grouping box is shown. They refer to the column under
    // the cursor, or to none (-1) when the cursor is past the last section.
    if (groupingBoxShown())
        groupMenu(menu, header->logicalIndexAt(header->viewport()->mapFromGlobal(globalPos)));

    const QList<GridColumn>& columns = model->columns();
    // shown counts the visible columns, so the last one cannot be unchecked.
    int shown = 0;
    for (const GridColumn& c : columns)
        shown += c.visible;
    bool section = false;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn& c = columns[i];
        const QString name = c.caption.isEmpty() ? c.field : c.caption;
        // Columns that are not offered, or have neither caption nor field, are left out.
        if (!c.offered || name.isEmpty())
            continue;
        if (!section) {
            menu->addSection(QStringLiteral("Sütunlar"));
            section = true;
        }
        QAction* a = menu->addAction(name);
        a->setCheckable(true);
        a->setChecked(c.visible);
        a->setEnabled(!(c.visible && shown == 1)); // the last shown column stays
        QObject::connect(a, &QAction::toggled, q, [this, i](bool on) {
            // The guard covers columns replaced by setColumns while the menu is open.
            if (i < model->columnCount())
                setVisible(i, on);
        });
    }
    menu->popup(globalPos);
}

// A keyboard request opens the menu at the centre of the focused cell. A mouse request first moves
// the focus to the row under the cursor. Nothing opens outside the rows or when no context menu is
// set.
void DataGrid::Private::rowMenuRequested(const QPoint& viewportPos, bool byKeyboard) {
    QPoint at = viewportPos;
    if (byKeyboard) {
        const QModelIndex current = view->currentIndex();
        if (!current.isValid())
            return;
        at = view->visualRect(current).center();
    } else {
        const QModelIndex under = view->indexAt(viewportPos);
        if (!under.isValid())
            return;
        view->setCurrentIndex(under);
    }
    if (contextMenu)
        contextMenu->popup(view->viewport()->mapToGlobal(at));
}

// --- keys --------------------------------------------------------------------------------------

bool DataGrid::Private::viewKeyPressed(QKeyEvent* event) {
    // Checks run in order: group keys, then Return/Enter as a double-click on the focused row,
    // then printable text for the search. Space counts only once a search has started. A false
    // return lets the view handle the key as usual.
    if (groupKeyPressed(event)) {
        searchText.clear();
        return true;
    }
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & commands)) {
        searchText.clear();
        const int row = q->focusedRow();
        if (row < 0)
            return false;
        emit q->rowDoubleClicked(row, q->focusedField());
        return true;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && !(event->modifiers() & commands) &&
                           text.at(0).isPrint() && (text.at(0) != u' ' || !searchText.isEmpty());
    if (printable) {
        incrementalSearch(text);
        return true;
    }
    searchText.clear();
    return false;
}

// Walks the sections in visual order, starting at the current column and wrapping, and takes the
// first shown, searchable column. With 4 sections and the current column at visual 2, it checks 2,
// 3, 0, 1.
int DataGrid::Private::searchColumn() const {
    const int count = header->count();
    const int from = currentColumn();
    if (count == 0 || from < 0)
        return -1;
    const int start = header->visualIndex(from);
    for (int k = 0; k < count; ++k) {
        const int logical = header->logicalIndex((start + k) % count);
        if (!header->isSectionHidden(logical) && model->columns()[logical].searchable)
            return logical;
    }
    return -1;
}

// Both the prefix and the cell texts pass through foldTurkish. The search starts at the focused
// row itself, so a longer prefix that still matches stays put, and it wraps: with 10 rows from row
// 7 it tries 7, 8, 9, 0 to 6.
void DataGrid::Private::incrementalSearch(const QString& typed) {
    if (!searchClock.isValid() || searchClock.elapsed() > kSearchResetMs)
        searchText.clear();
    searchClock.start();
    searchText += typed;
    const int column = searchColumn();
    const int rows = proxy->rowCount();
    if (column < 0 || rows == 0)
        return;
    const QString prefix = foldTurkish(searchText);
    int start = 0;
    if (const QModelIndex current = view->currentIndex(); current.isValid()) {
        start = group->proxyRowAt(current.row());
        if (start < 0) // a group row: from the group's first row
            start = group->groupFirst(group->groupAt(current.row()));
    }
    for (int k = 0; k < rows; ++k) {
        const int r = (start + k) % rows;
        if (foldTurkish(model->cellText(sourceRow(r), column)).startsWith(prefix)) {
            // Expands every group around the match so it can be focused. searching keeps
            // onViewCurrent from clearing the typed text.
            const QModelIndex target = revealProxyRow(r, currentColumn());
            searching = true;
            view->setCurrentIndex(target);
            searching = false;
            view->scrollTo(target);
            return;
        }
    }
}

// The frame draws its focused border from this.
void DataGrid::Private::viewFocusChanged() {
    frame->setFocused(view->hasFocus());
    view->viewport()->update();
}

// Cell texts and footer figures are formatted with the grid's locale, so both are rebuilt.
void DataGrid::Private::localeChanged() {
    source->setLocale(q->locale());
    group->invalidateFooters();
    scheduleFooter();
}

// --- footer ------------------------------------------------------------------------------------

void DataGrid::Private::scheduleFooter() {
    // Inside a batch, or with no footer items, this only marks the footer as dirty. endUpdate or
    // footerText recompute it later.
    footerDirty = true;
    if (updateDepth == 0 && !footerItems.isEmpty())
        footerTimer.start();
}

// Count gives the number of proxy rows in [first, end). A sum adds the field over those rows: in
// qint64 for integer fields and in double otherwise, and as 0 while detached. A field the table
// lacks gives empty text.
QString DataGrid::Private::footerValue(const GridFooterItem& item, int first, int end) const {
    if (item.kind == GridFooterItem::Kind::Count)
        return QString::number(end - first);
    const int f = table ? table->fieldIndex(item.field) : -1;
    if (f < 0)
        return {};
    const FieldDef& def = table->field(f);
    const bool integral = def.type == FieldType::Integer || def.type == FieldType::LargeInt;
    double sum = 0;
    qint64 integralSum = 0;
    if (attached()) {
        for (int r = first; r < end; ++r) {
            const QVariant& v = table->value(sourceRow(r), f);
            if (integral)
                integralSum += v.toLongLong();
            else
                sum += v.toDouble();
        }
    }
    const QLocale locale = q->locale();
    // A display format goes through formatFloat. Otherwise integers print plainly and doubles with
    // up to 15 significant digits in the locale: three rows of 1.5 give 4.5, written with the
    // locale's decimal separator.
    if (!def.displayFormat.isEmpty())
        return formatFloat(def.displayFormat, integral ? double(integralSum) : sum, locale);
    return integral ? QString::number(integralSum) : locale.toString(sum, 'g', 15);
}

// footerTexts stays parallel to footerItems, including items whose field has no column. Only items
// with a column get a footer cell.
void DataGrid::Private::recomputeFooter() {
    footerDirty = false;
    footerTexts.clear();
    QList<GridFooter::Cell> cells;
    for (const GridFooterItem& item : footerItems) {
        const QString text = footerValue(item, 0, proxy->rowCount());
        footerTexts.append(text);
        const int column = q->columnIndex(item.field);
        if (column >= 0)
            cells.append({column, text, model->alignment(column)});
    }
    footer->setCells(cells);
}

// --- widths and columns ------------------------------------------------------------------------

int DataGrid::Private::fitWidth(int column, bool wrapCaption) const {
    // Starts from the caption width, wrapped for contentWidth. Icon and check box columns size
    // from their indicator, and custom columns without text keep their current size. Text columns
    // measure at most the first kBestFitSample shown rows, adding twice kCellPadding plus 3.
    const GridColumn& c = model->columns()[column];
    int width = wrapCaption ? header->wrappedCaptionWidth(column) : header->captionWidth(column);
    switch (c.kind) {
    case GridColumn::Kind::Icon:
        // Uses the delegate's icon size for a 100-pixel-wide cell at the current row height, plus
        // 8.
        return std::max(width, delegate->iconSize(QRect(0, 0, 100, q->rowHeight())).width() + 8);
    case GridColumn::Kind::CheckBox:
        return std::max(width, view->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 12);
    case GridColumn::Kind::Custom:
        if (!c.text)
            return std::max(width, header->sectionSize(column));
        break;
    case GridColumn::Kind::Text:
        break;
    }
    const QFontMetrics fm(view->font());
    const int rows = std::min(proxy->rowCount(), kBestFitSample);
    for (int r = 0; r < rows; ++r) {
        const QString text = model->cellText(sourceRow(r), column);
        if (!text.isEmpty())
            width = std::max(width, fm.horizontalAdvance(text) + 2 * kCellPadding + 3);
    }
    // The footer's figure under the column shows whole too (in bold, as the footer draws it).
    QFont bold = view->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    for (const GridFooterItem& item : footerItems) {
        if (q->columnIndex(item.field) == column)
            width = std::max(
                width, boldMetrics.horizontalAdvance(footerValue(item, 0, proxy->rowCount())) +
                           2 * kCellPadding + 3);
    }
    return width;
}

// Negative widths become 0. The width is always remembered, and a hidden column gets it when it is
// shown again.
void DataGrid::Private::setWidth(int column, int width) {
    width = std::max(0, width);
    widths[column] = width;
    if (!header->isSectionHidden(column))
        header->resizeSection(column, width);
}

// Does nothing when the model and the header already agree. Showing a column restores its
// remembered width. Hiding the focused column moves the focus to the first visible column of the
// same row.
void DataGrid::Private::setVisible(int column, bool visible) {
    GridColumn& c = model->column(column);
    if (c.visible == visible && header->isSectionHidden(column) == !visible)
        return;
    c.visible = visible;
    togglingVisibility = true;
    header->setSectionHidden(column, !visible);
    if (visible)
        header->resizeSection(column, widths[column]);
    togglingVisibility = false;
    const QModelIndex current = view->currentIndex();
    if (!visible && current.isValid() && current.column() == column) {
        const int other = view->firstVisibleColumn();
        if (other >= 0)
            view->selectionModel()->setCurrentIndex(group->index(current.row(), other),
                                                    QItemSelectionModel::NoUpdate);
    }
    footer->update();
    // The signal names the column by field, or by caption when the field is empty.
    emit q->columnVisibilityChanged(c.field.isEmpty() ? c.caption : c.field, visible);
}

// --- grouping ----------------------------------------------------------------------------------

void DataGrid::Private::applyGrouping() {
    // Levels whose field names no column are skipped for now but kept, so they apply again if a
    // later setColumns brings the field back.
    QList<GridModel::GroupKey> keys;
    for (const GroupLevel& level : std::as_const(groupLevels)) {
        const int column = q->columnIndex(level.field);
        if (column >= 0)
            keys.append({column, level.order});
    }
    group->beginRegroup();
    model->setGroupKeys(keys);
    // With a sort key, resort orders by the groups and then the key. Without one, sort(-1)
    // restores the table's order before the groups are ordered.
    if (sorted) {
        proxy->resort();
    } else {
        proxy->sort(-1); // the table's order inside the groups
        if (!keys.isEmpty())
            proxy->sort(0, Qt::AscendingOrder); // the groups only: the model has no sort key
    }
    group->endRegroup();
    updateBox();
    syncFromTable();
    scheduleFooter();
}

// Does nothing until the grouping box exists. A level whose column is gone shows its field as the
// caption.
void DataGrid::Private::updateBox() {
    if (!box)
        return;
    QList<GroupingBox::Level> levels;
    for (const GroupLevel& level : std::as_const(groupLevels)) {
        const int column = q->columnIndex(level.field);
        const GridColumn* c = column >= 0 ? &model->columns()[column] : nullptr;
        const QString caption = c && !c->caption.isEmpty() ? c->caption : level.field;
        levels.append({level.field, caption, level.order});
    }
    box->setLevels(levels);
}

// Only columns with a field can be dropped on the grouping box, and only while it exists. The drag
// shows an image of the section.
void DataGrid::Private::headerDraggedOut(int column) {
    const GridColumn& c = model->columns()[column];
    if (c.field.isEmpty() || !box)
        return;
    auto* drag = new QDrag(header);
    drag->setMimeData(GroupingBox::dragData(q, GroupingBox::columnMimeType(), c.field));
    const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                        header->height());
    drag->setPixmap(header->viewport()->grab(section));
    drag->exec(Qt::MoveAction);
}

// Grouping by the column is offered only for a column with a field, and is disabled when the grid
// already groups by that field, in any letter case.
void DataGrid::Private::groupMenu(QMenu* menu, int column) {
    menu->addSection(QStringLiteral("Gruplama"));
    if (column >= 0 && !model->columns()[column].field.isEmpty()) {
        const QString field = model->columns()[column].field;
        QAction* by = menu->addAction(QStringLiteral("Bu Sütuna Göre Grupla"));
        by->setEnabled(!q->groupFields().contains(field, Qt::CaseInsensitive));
        QObject::connect(by, &QAction::triggered, q, [this, field] { q->groupBy(field); });
    }
    const bool grouped = !groupLevels.isEmpty();
    QAction* expand = menu->addAction(QStringLiteral("Tümünü Aç"));
    expand->setEnabled(grouped);
    QObject::connect(expand, &QAction::triggered, q, [this] { q->expandAll(); });
    QAction* collapse = menu->addAction(QStringLiteral("Tümünü Kapat"));
    collapse->setEnabled(grouped);
    QObject::connect(collapse, &QAction::triggered, q, [this] { q->collapseAll(); });
    QAction* clear = menu->addAction(QStringLiteral("Gruplamayı Kaldır"));
    clear->setEnabled(grouped);
    QObject::connect(clear, &QAction::triggered, q, [this] { q->clearGrouping(); });
}

// Does nothing when the group has no header row or there are no columns.
void DataGrid::Private::focusGroupHeader(int g) {
    const int row = group->headerRow(g);
    const int column = currentColumn();
    if (row < 0 || column < 0)
        return;
    const QModelIndex target = group->index(row, column);
    syncing = true; // a group row is no row of the table: the table keeps its current row
    view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    syncing = false;
    view->scrollTo(target);
}

// Any row of a group, including its footer, toggles that group.
void DataGrid::Private::toggleGroupAt(int viewRow) {
    const int g = group->groupAt(viewRow);
    if (g >= 0)
        setGroupState(g, !group->isExpanded(g));
}

// focusedInside is true when the focused row lies in g or in a group nested in it. g's own header
// row does not count, because it stays visible. For example, focus in group 5 whose parent is 2:
// collapsing 2 walks 5 then 2 and moves the focus to 2's header.
void DataGrid::Private::setGroupState(int g, bool expand) {
    // Collapsing the group that holds the focus moves it to the group's row.
    bool focusedInside = false;
    if (!expand && view->currentIndex().isValid()) {
        const int row = view->currentIndex().row();
        int inner = group->kind(row) == GridRowKind::GroupHeader && group->groupAt(row) == g
                        ? -1
                        : group->groupAt(row);
        for (; inner >= 0 && !focusedInside; inner = group->parentGroup(inner))
            focusedInside = inner == g;
    }
    group->setExpanded(g, expand);
    // If nothing is focused, the group's header takes the focus too.
    if (focusedInside || !view->currentIndex().isValid())
        focusGroupHeader(g);
}

// Expands every enclosing group, then maps to the view row. The result is invalid if the proxy row
// still has no view row.
QModelIndex DataGrid::Private::revealProxyRow(int proxyRow, int column) {
    for (int g = group->groupOfProxyRow(proxyRow); g >= 0; g = group->parentGroup(g))
        group->setExpanded(g, true);
    const int row = group->rowOfProxyRow(proxyRow);
    return row >= 0 ? group->index(row, column) : QModelIndex();
}

// Acts only on a focused group header row with no Ctrl, Alt or Meta. Right or plus expands. Left
// or minus collapses, or moves up to the parent once the group is already collapsed. Return, Enter
// and Space toggle the group.
bool DataGrid::Private::groupKeyPressed(QKeyEvent* event) {
    const QModelIndex current = view->currentIndex();
    if (!group->isGrouped() || !current.isValid() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const int row = current.row();
    if (group->kind(row) != GridRowKind::GroupHeader)
        return false;
    const int g = group->groupAt(row);
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Plus:
        setGroupState(g, true);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        if (group->isExpanded(g))
            setGroupState(g, false);
        else if (group->parentGroup(g) >= 0) // already closed: up to the enclosing group
            focusGroupHeader(group->parentGroup(g));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        toggleGroupAt(row);
        return true;
    default:
        return false;
    }
}

// A left click on a group header's expander, within 3 pixels around it, focuses the row and
// toggles the group, and the click is consumed. Other clicks reach the view as usual.
bool DataGrid::Private::viewMousePressed(QMouseEvent* event) {
    if (!group->isGrouped() || event->button() != Qt::LeftButton)
        return false;
    const QPoint pos = event->position().toPoint();
    const QModelIndex at = view->indexAt(pos);
    if (!at.isValid() || group->kind(at.row()) != GridRowKind::GroupHeader)
        return false;
    const QRect expander = view->groupExpanderRect(at.row(), at.data(GridGroupLevelRole).toInt());
    if (!expander.adjusted(-3, -3, 3, 3).contains(pos))
        return false;
    view->setCurrentIndex(at);
    toggleGroupAt(at.row());
    return true;
}

// --- DataGrid ----------------------------------------------------------------------------------

GridColumn gridColumn(const char* field, const QString& caption, int weight) {
    // The field comes from UTF-8. Other settings keep their defaults.
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = caption;
    c.weight = weight;
    return c;
}

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this)) {}

// Deletes the frame first, which holds the view parts, then the proxy, the model and the source,
// in that order.
DataGrid::~DataGrid() {
    // The pieces call back into d; they go first.
    delete d->frame;
    delete d->proxy;
    delete d->model;
    delete d->source;
}

void DataGrid::setColumns(const QList<GridColumn>& columns) {
    // Filters and a column sort follow their fields into the new columns.
    QHash<QString, ColumnFilter> filters;
    for (auto it = d->proxy->filters().begin(); it != d->proxy->filters().end(); ++it) {
        const GridColumn& c = d->model->columns()[it.key()];
        filters.insert((c.field.isEmpty() ? c.caption : c.field).toLower(), *it);
    }
    QString sortedBy;
    if (d->sorted && d->model->sortKeyColumn() >= 0) {
        const GridColumn& c = d->model->columns()[d->model->sortKeyColumn()];
        sortedBy = c.field.isEmpty() ? c.caption : c.field;
    }
    // Filters and sort are cleared before the columns change, because they refer to column indexes
    // of the old set.
    d->proxy->setFilters({});
    d->proxy->sort(-1);
    d->sorted = false;
    d->model->setSortKey(-1, {});

    d->model->setColumns(columns);
    d->widths.clear();
    d->togglingVisibility = true;
    // Each section is shown before it is resized, so even a column that starts hidden gets its
    // design width. Negative design widths count as 0.
    for (int i = 0; i < columns.size(); ++i) {
        d->widths.append(std::max(0, columns[i].designWidth));
        d->header->setSectionHidden(i, false);
        d->header->resizeSection(i, d->widths[i]);
        d->header->setSectionHidden(i, !columns[i].visible);
    }
    d->togglingVisibility = false;

    QHash<int, ColumnFilter> kept;
    for (auto it = filters.begin(); it != filters.end(); ++it) {
        // The saved keys are lowercased, and columnIndex matches them without regard to case.
        const int column = columnIndex(it.key());
        if (column >= 0)
            kept.insert(column, *it);
    }
    d->proxy->setFilters(kept);
    // The initial sort wins. Otherwise the previous sort column is kept in its previous order if a
    // column with that field or caption still exists.
    if (d->hasInitialSort) {
        const int column = d->initialSortColumn();
        d->applySort(column, column >= 0 ? QString() : d->initialSortField, d->initialSortOrder);
    } else if (!sortedBy.isEmpty() && columnIndex(sortedBy) >= 0) {
        d->applySort(columnIndex(sortedBy), {}, d->sortOrder);
    }
    // Group keys hold column indexes, so grouping is rebuilt for the new columns. This also
    // happens when the grid is still grouped with no levels left.
    if (!d->groupLevels.isEmpty() || d->group->isGrouped())
        d->applyGrouping();
    d->syncFromTable();
    d->filtersChanged();
}

int DataGrid::columnCount() const {
    return d->model->columnCount();
}

// A column's key is its field, or its caption when the field is empty. Matching ignores letter
// case, empty keys never match, and the first match wins.
int DataGrid::columnIndex(const QString& field) const {
    const QList<GridColumn>& columns = d->model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const QString& key = columns[i].field.isEmpty() ? columns[i].caption : columns[i].field;
        if (!key.isEmpty() && key.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const GridColumn& DataGrid::column(int index) const {
    return d->model->columns()[index];
}

void DataGrid::setColumnVisible(const QString& field, bool visible) {
    const int column = columnIndex(field);
    if (column >= 0)
        d->setVisible(column, visible);
}

bool DataGrid::isColumnVisible(const QString& field) const {
    const int column = columnIndex(field);
    return column >= 0 && d->model->columns()[column].visible;
}

// An offered column is listed in the header menu's column choices.
void DataGrid::setColumnOffered(const QString& field, bool offered) {
    const int column = columnIndex(field);
    if (column >= 0)
        d->model->column(column).offered = offered;
}

bool DataGrid::isColumnOffered(const QString& field) const {
    const int column = columnIndex(field);
    return column >= 0 && d->model->columns()[column].offered;
}

// Returns -1 for an unknown field. A hidden column reports the width it will get when it is shown
// again.
int DataGrid::columnWidth(const QString& field) const {
    const int column = columnIndex(field);
    if (column < 0)
        return -1;
    return d->header->isSectionHidden(column) ? d->widths[column] : d->header->sectionSize(column);
}

void DataGrid::setColumnWidth(const QString& field, int width) {
    const int column = columnIndex(field);
    if (column >= 0)
        d->setWidth(column, width);
}

// The pointer is kept even while detached, so attach can restore it.
void DataGrid::setTable(MemTable* table) {
    d->table = table;
    d->source->setTable(table);
}

MemTable* DataGrid::table() const {
    return d->table;
}

// The source drops its table, which empties the grid. focusedRow and the footer then see no rows.
void DataGrid::detach() {
    d->source->setTable(nullptr);
}

void DataGrid::attach() {
    d->source->setTable(d->table);
}

bool DataGrid::isAttached() const {
    return d->attached();
}

void DataGrid::setHeaderHeight(int pixels) {
    d->header->setFixedHeight(std::max(0, pixels));
}

// Row heights below 1 are raised to 1.
void DataGrid::setRowHeight(int pixels) {
    pixels = std::max(1, pixels);
    d->indicator->setDefaultSectionSize(pixels);
}

int DataGrid::rowHeight() const {
    return d->indicator->defaultSectionSize();
}

void DataGrid::setRowIndicator(bool shown) {
    d->indicator->setVisible(shown);
}

// When disabled, header clicks no longer sort and the arrow disappears, but the current order
// stays.
void DataGrid::setSortingEnabled(bool enabled) {
    d->sortingEnabled = enabled;
    d->header->viewport()->update();
}

// An empty field switches the initial sort off. A field that names no column still sorts, as a
// field key. The sort applies now and again after each source reset and setColumns.
void DataGrid::setInitialSort(const QString& field, Qt::SortOrder order) {
    d->hasInitialSort = !field.isEmpty();
    d->initialSortField = field;
    d->initialSortOrder = order;
    if (d->hasInitialSort) {
        const int column = d->initialSortColumn();
        d->applySort(column, column >= 0 ? QString() : field, order);
    }
}

// Group footer rows are switched on only when there are items. Their texts are rebuilt along with
// the bottom footer.
void DataGrid::setFooter(const QList<GridFooterItem>& items) {
    d->footerItems = items;
    d->footer->setVisible(!items.isEmpty());
    d->group->setFooterRows(!items.isEmpty());
    d->group->invalidateFooters();
    d->recomputeFooter();
}

// Recomputes when dirty, so the text is current even inside a batch or before the timer fires. The
// first item matching the field (any case) gives its text, and no match gives empty text.
QString DataGrid::footerText(const QString& field) const {
    if (d->footerDirty)
        d->recomputeFooter();
    for (int i = 0; i < d->footerItems.size(); ++i) {
        if (d->footerItems[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return d->footerTexts.value(i);
    }
    return {};
}

// An empty list switches value filtering off. The text filter stays as it is.
void DataGrid::setValueFilter(const QString& field, const QStringList& displayTexts) {
    d->changeFilter(field, [&](ColumnFilter& f) {
        f.byValues = !displayTexts.isEmpty();
        f.values = QSet<QString>(displayTexts.begin(), displayTexts.end());
    });
}

void DataGrid::setTextFilter(const QString& field, const QString& contains) {
    d->changeFilter(field, [&](ColumnFilter& f) { f.text = contains; });
}

void DataGrid::clearFilters() {
    d->proxy->setFilters({});
    d->filtersChanged();
}

bool DataGrid::hasFilters() const {
    return !d->proxy->filters().isEmpty();
}

int DataGrid::shownRowCount() const {
    return d->proxy->rowCount();
}

// Returns -1 when nothing is focused or a group row is focused.
int DataGrid::focusedRow() const {
    return d->tableRowOf(d->view->currentIndex());
}

// Goes through the table. The view follows through the table's currentChanged signal. Rows outside
// the table, or a detached grid, are ignored.
void DataGrid::setFocusedRow(int tableRow) {
    if (d->attached() && tableRow >= 0 && tableRow < d->table->recordCount())
        d->table->setCurrentRow(tableRow);
}

// Returns empty text for a column with only a caption.
QString DataGrid::focusedField() const {
    const int column = d->currentColumn();
    return column >= 0 ? d->model->columns()[column].field : QString();
}

// Takes the first shown column with that field, in any case, and keeps the focused row. Nothing
// happens while no row is focused.
void DataGrid::setFocusedField(const QString& field) {
    const QList<GridColumn>& columns = d->model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].field.compare(field, Qt::CaseInsensitive) != 0 ||
            d->header->isSectionHidden(c))
            continue;
        const QModelIndex current = d->view->currentIndex();
        if (current.isValid())
            d->view->selectionModel()->setCurrentIndex(d->group->index(current.row(), c),
                                                       QItemSelectionModel::NoUpdate);
        return;
    }
}

// Table rows in shown order, filtered and sorted. Group rows do not appear.
QList<int> DataGrid::shownRows() const {
    QList<int> rows;
    const int n = d->proxy->rowCount();
    rows.reserve(n);
    for (int r = 0; r < n; ++r)
        rows.append(d->sourceRow(r));
    return rows;
}

void DataGrid::focusFirstShownRow() {
    if (!d->attached() || d->proxy->rowCount() == 0)
        return;
    setFocusedRow(d->sourceRow(0));
}

// Fixed widths apply even to hidden columns. Shown fixed columns come off the spare width, and the
// other shown columns share it by weight. With 1000 available, a reduction of 40, one fixed column
// of 160 and weights 1 and 3: spare is 800, unit is 200, giving widths 200 and 600.
void DataGrid::applyWeights(int availableWidth, int reduction,
                            const QHash<QString, int>& fixedWidths) {
    const QList<GridColumn>& columns = d->model->columns();
    QList<int> fixed(columns.size(), -1); // the set width of each column, -1 when it has none
    for (auto it = fixedWidths.cbegin(); it != fixedWidths.cend(); ++it) {
        const int i = columnIndex(it.key());
        if (i >= 0)
            fixed[i] = std::max(0, it.value());
    }
    int total = 0;
    int spare = availableWidth - reduction;
    for (int i = 0; i < columns.size(); ++i) {
        if (fixed[i] >= 0)
            d->setWidth(i, fixed[i]);
        if (!columns[i].visible)
            continue;
        if (fixed[i] >= 0)
            spare -= fixed[i];
        else
            total += std::max(0, columns[i].weight);
    }
    if (total <= 0)
        return;
    // The remainder of the division goes unused: a spare of 805 over weight 4 gives a unit of 201
    // and leaves 1 pixel.
    const int unit = std::max(0, spare / total);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].visible && fixed[i] < 0)
            d->setWidth(i, std::max(0, columns[i].weight) * unit);
    }
}

// Wraps the caption, so a long caption can fit in a narrower column. Returns -1 for an unknown
// field.
int DataGrid::contentWidth(const QString& field) const {
    const int column = columnIndex(field);
    return column < 0 ? -1 : d->fitWidth(column, true);
}

// Hidden columns keep their remembered width.
void DataGrid::bestFit() {
    for (int i = 0; i < d->model->columnCount(); ++i) {
        if (d->model->columns()[i].visible)
            d->setWidth(i, d->fitWidth(i));
    }
}

// Calls nest, and only the outermost freezes painting and resets the batch's change mark.
void DataGrid::beginUpdate() {
    if (d->updateDepth++ > 0)
        return;
    d->changedDuringUpdate = false;
    d->view->setUpdatesEnabled(false);
    d->footer->setUpdatesEnabled(false);
}

// An unmatched call is ignored. Only the outermost call applies the batch: it switches dynamic
// sorting back on (which sorts), refilters, syncs any deferred focus, refocuses if the view has
// none, and restores painting and the footer.
void DataGrid::endUpdate() {
    if (d->updateDepth == 0 || --d->updateDepth > 0)
        return;
    if (d->changedDuringUpdate) {
        d->changedDuringUpdate = false;
        d->proxy->setDynamicSortFilter(true); // sorts
        d->proxy->refilter();
    }
    if (d->currentPending) {
        d->currentPending = false;
        d->syncFromTable();
    }
    if (!d->view->currentIndex().isValid())
        d->syncFromTable();
    d->view->setUpdatesEnabled(true);
    d->footer->setUpdatesEnabled(true);
    if (d->footerDirty)
        d->recomputeFooter();
}

// The box is created on its first showing and placed above the frame in the constructor's vertical
// layout. Hiding it keeps it for later.
void DataGrid::setGroupingBox(bool shown) {
    if (shown && !d->box) {
        GroupingBox::Actions actions;
        // groupBy adds the level last. If it was added and the drop position is earlier, it moves
        // there: levels A and B with C dropped at 1 become A, C, B.
        actions.groupBy = [this](const QString& field, int position) {
            groupBy(field);
            // A drop between levels puts the new level there.
            const int from = int(d->groupLevels.size()) - 1;
            if (from >= 0 && d->groupLevels[from].field.compare(field, Qt::CaseInsensitive) == 0 &&
                position < from) {
                d->groupLevels.move(from, position);
                d->applyGrouping();
            }
        };
        actions.move = [this](int level, int position) {
            if (level < 0 || level >= d->groupLevels.size())
                return;
            // Positions are gaps between levels, so a move downward takes one off. With levels A,
            // B, C, moving level 0 to position 2 gives 1, that is B, A, C.
            const int to = std::clamp(position > level ? position - 1 : position, 0,
                                      int(d->groupLevels.size()) - 1);
            if (to == level)
                return;
            d->groupLevels.move(level, to);
            d->applyGrouping();
        };
        actions.remove = [this](int level) {
            if (level >= 0 && level < d->groupLevels.size())
                ungroup(d->groupLevels[level].field);
        };
        // Toggles just this level's order and regroups.
        actions.toggleOrder = [this](int level) {
            if (level < 0 || level >= d->groupLevels.size())
                return;
            Qt::SortOrder& order = d->groupLevels[level].order;
            order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
            d->applyGrouping();
        };
        // Builds a menu that deletes itself when closed. The remove entry appears only when a
        // level was hit, and the general grouping entries follow it.
        actions.menu = [this](const QPoint& globalPos, int level) {
            auto* menu = new QMenu(this);
            menu->setObjectName(QStringLiteral("groupingBoxMenu"));
            menu->setAttribute(Qt::WA_DeleteOnClose);
            if (level >= 0 && level < d->groupLevels.size()) {
                const QString field = d->groupLevels[level].field;
                QObject::connect(menu->addAction(QStringLiteral("Bu Gruplamayı Kaldır")),
                                 &QAction::triggered, this, [this, field] { ungroup(field); });
            }
            d->groupMenu(menu, -1);
            menu->popup(globalPos);
        };
        d->box = new GroupingBox(this, std::move(actions), this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, d->box);
        d->updateBox();
    }
    if (d->box)
        d->box->setVisible(shown);
}

bool DataGrid::hasGroupingBox() const {
    return d->groupingBoxShown();
}

// Unknown fields and fields already grouped are ignored. The column is hidden unless it is the
// last shown one. wasVisible records whether ungrouping shows it again.
void DataGrid::groupBy(const QString& field, Qt::SortOrder order) {
    const int column = columnIndex(field);
    if (column < 0 || groupFields().contains(field, Qt::CaseInsensitive))
        return;
    const GridColumn& c = d->model->columns()[column];
    int shown = 0;
    for (const GridColumn& other : d->model->columns())
        shown += other.visible;
    d->groupLevels.append({c.field.isEmpty() ? c.caption : c.field, order, c.visible});
    if (c.visible && shown > 1) // the last shown column stays
        d->setVisible(column, false);
    else
        d->groupLevels.last().wasVisible = false;
    d->applyGrouping();
}

// Regroups first, then shows the column again if grouping hid it. Only the first matching level is
// removed.
void DataGrid::ungroup(const QString& field) {
    for (int i = 0; i < d->groupLevels.size(); ++i) {
        if (d->groupLevels[i].field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        const auto level = d->groupLevels.takeAt(i);
        d->applyGrouping();
        if (level.wasVisible)
            setColumnVisible(level.field, true);
        return;
    }
}

// Removes levels from the innermost outward, each one through ungroup, so hidden columns come
// back.
void DataGrid::clearGrouping() {
    while (!d->groupLevels.isEmpty())
        ungroup(d->groupLevels.constLast().field);
}

QStringList DataGrid::groupFields() const {
    QStringList fields;
    for (const auto& level : std::as_const(d->groupLevels))
        fields.append(level.field);
    return fields;
}

// Returns 0 while the group layer is not grouped, even if levels are set.
int DataGrid::groupCount() const {
    return d->group->isGrouped() ? d->group->groupCount() : 0;
}

void DataGrid::collapseAll() {
    d->group->setAllExpanded(false);
}

void DataGrid::expandAll() {
    d->group->setAllExpanded(true);
}

// Any view row of a group selects that group. Other rows are ignored.
void DataGrid::setGroupExpanded(int viewRow, bool expanded) {
    const int g = d->group->groupAt(viewRow);
    if (g >= 0)
        d->setGroupState(g, expanded);
}

// The grid does not own the menu. If the menu is deleted, right-clicks open nothing.
void DataGrid::setContextMenu(QMenu* menu) {
    d->contextMenu = menu;
}

QTableView* DataGrid::view() const {
    return d->view;
}

// Subscribers of resized see the new size, because the base class has already handled the event.
void DataGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

} // namespace vk
