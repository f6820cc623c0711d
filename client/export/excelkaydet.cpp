/*
 * Exports a DataGrid's visible columns and shown rows to an .xls file. ExcelKaydet asks for a file
 * name, through a chooser that can be replaced or else a save dialog, and forces the .xls
 * extension. It then runs exportGrid under a window-modal progress dialog whose "İptal" button
 * stops the write. exportGrid maps each visible column, in screen order, to a table field value or
 * to drawn text, and passes the rows to xls::saveWorkbook through GridRows.
 */
#include "export/excelkaydet.h"

#include "common/utils.h"
#include "core/gateway/memtable.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QTableView>

namespace vk {

namespace {

// A function-local static, so the chooser exists on first use; setSaveFileChooser swaps it.
SaveFileChooser& chooser() {
    static SaveFileChooser c;
    return c;
}

QString askForFile(QWidget* parent) {
    if (chooser())
        return chooser()(parent);
    // No overwrite question is asked here, because the name is changed to .xls afterwards.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Excel Kaydet"),
                                        GetDocumentsFolder(), QStringLiteral("Excel (*.xls*)"),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

// Integer and float fields become number cells, and Date and DateTime fields become date cells;
// every other type is written as text.
xls::CellKind kindOf(FieldType type) {
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
        return xls::CellKind::Number;
    case FieldType::Date:
        return xls::CellKind::Date;
    case FieldType::DateTime:
        return xls::CellKind::DateTime;
    case FieldType::String:
    case FieldType::Boolean:
    case FieldType::Time:
    case FieldType::Blob:
        break;
    }
    return xls::CellKind::Text;
}

// One exported column: a table field read as a value, or a drawn column read as its text.
struct Source {
    // -1 means the column has no table field.
    int field = -1;
    std::function<QString(int)> text;
};

class GridRows final : public xls::RowSource {
public:
    GridRows(const MemTable* table, QList<int> rows, QList<Source> sources)
        : m_table(table), m_rows(std::move(rows)), m_sources(std::move(sources)) {}
    qsizetype rowCount() const override { return m_rows.size(); }
    // The row argument counts shown rows and is mapped to the table row. A column with neither a
    // field nor text gives an invalid value, and the writer skips that cell.
    QVariant value(qsizetype row, int column) const override {
        const Source& s = m_sources[column];
        const int tableRow = m_rows[row];
        if (s.field >= 0)
            return m_table->value(tableRow, s.field);
        return s.text ? QVariant(s.text(tableRow)) : QVariant();
    }

private:
    const MemTable* m_table;
    QList<int> m_rows;
    QList<Source> m_sources;
};

} // namespace

// "C:/d/liste.xlsx" becomes "C:/d/liste.xls" and "liste" becomes "liste.xls". A name whose only
// dot is its first character, such as ".x", keeps it: ".x.xls".
QString xlsFileName(const QString& chosen) {
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString dir = chosen.left(chosen.size() - name.size());
    return dir + base + QStringLiteral(".xls");
}

xls::Outcome exportGrid(const DataGrid& grid, const QString& path, const xls::Progress& progress) {
    const MemTable* table = grid.table();
    QList<xls::Column> columns;
    QList<Source> sources;
    const QHeaderView* header = grid.view()->horizontalHeader();
    // Visual order keeps the file's columns as they appear on screen; hidden sections are left
    // out.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= grid.columnCount() || header->isSectionHidden(logical))
            continue;
        const GridColumn& c = grid.column(logical);
        Source s;
        xls::CellKind kind = xls::CellKind::Text;
        s.field = table && !c.field.isEmpty() ? table->fieldIndex(c.field) : -1;
        if (s.field >= 0)
            kind = kindOf(table->field(s.field).type);
        else if (c.text)
            s.text = c.text;
        // A null caption falls back to the field name as the header.
        columns.append({c.caption.isNull() ? c.field : c.caption, kind});
        sources.append(std::move(s));
    }
    // Without a table there are no rows, so the sheet has only its header row.
    const GridRows rows(table, table ? grid.shownRows() : QList<int>(), std::move(sources));
    return xls::saveWorkbook(path, columns, rows, {}, progress);
}

// Returns the previous chooser so the caller can put it back.
SaveFileChooser setSaveFileChooser(SaveFileChooser c) {
    SaveFileChooser previous = std::move(chooser());
    chooser() = std::move(c);
    return previous;
}

} // namespace vk

void ExcelKaydet(vk::DataGrid* grid) {
    const QString chosen = vk::askForFile(grid->window());
    if (chosen.isEmpty())
        return;
    const QString path = vk::xlsFileName(chosen);

    QProgressDialog dialog(QStringLiteral("Excel dosyası yazılıyor..."), QStringLiteral("İptal"), 0,
                           1000, grid->window());
    dialog.setWindowTitle(QStringLiteral("Excel Kaydet"));
    dialog.setWindowModality(Qt::WindowModal);
    // Exports that finish within 400 ms show no dialog. Without auto-reset, reaching the maximum
    // does not reset the dialog.
    dialog.setMinimumDuration(400);
    dialog.setAutoReset(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every exit, including an error thrown by the writer, which is not
    // caught here.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    vk::exportGrid(*grid, path, [&dialog](qsizetype done, qsizetype total) {
        // Progress is shown in thousandths: 2500 of 10000 rows gives 250, and a total of 0 gives
        // 0.
        dialog.setValue(total > 0 ? int(done * 1000 / total) : 0);
        QCoreApplication::processEvents(); // the window-modal dialog takes the only clicks
        // Returning false makes the writer stop and discard the temporary file.
        return !dialog.wasCanceled();
    });
}
