// Exporting a list of 50,000 rows x 20 columns (texts, numbers, dates) as an Excel 97-2003
// workbook, into memory, into a file, and from a grid over an in-memory table the way "Excel
// Kaydet" does. Prints seconds and bytes.

#include "core/gateway/memtable.h"
#include "export/excelkaydet.h"
#include "export/xlswriter.h"
#include "widgets/datagrid.h"

#include <QApplication>

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using vk::xls::CellKind;

// 8 text columns (names repeat, codes do not), 8 numbers, 2 dates, 2 date-times; made up front,
// as the client exports from a table it already holds.
class StockGrid : public vk::xls::RowSource {
public:
    // All rows x 20 cells are built once, into one flat row-major vector, so exports read prepared
    // values only.
    explicit StockGrid(qsizetype rows) {
        // Used by the odd text columns; (row + column) % 8 shifts the name from row to row.
        static const char* const names[] = {
            "FREN BALATASI ÖN",  "YAĞ FİLTRESİ", "TRİGER SETİ",   "AMORTİSÖR ARKA SOL",
            "SİLECEK SÜPÜRGESİ", "BUJİ TAKIMI",  "DEBRİYAJ SETİ", "ŞANZIMAN YAĞI"};
        const QDateTime base(QDate(2026, 1, 1), QTime(8, 0));
        m_cells.reserve(rows * kColumns);
        for (qsizetype row = 0; row < rows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                QVariant v;
                // Even text columns are unique codes (row 0, column 2 gives "100000-2"). Odd
                // number columns are integers (row 3, column 9 gives 30). Even number columns are
                // doubles (row 3, column 8 gives 3 x 1.25 + 1.0 = 4.75). Dates advance by row %
                // 400 days and date-times by 97 seconds a row.
                if (column < 8)
                    v = column % 2 == 0 ? QStringLiteral("%1-%2").arg(row + 100000).arg(column)
                                        : QString::fromUtf8(names[(row + column) % 8]);
                else if (column < 16)
                    v = column % 2 ? QVariant(qlonglong(row) * 7 + column)
                                   : QVariant((row % 997) * 1.25 + column / 8.0);
                else if (column < 18)
                    v = base.date().addDays(row % 400);
                else
                    v = base.addSecs(qint64(row) * 97);
                m_cells.push_back(std::move(v));
            }
        }
    }

    // Captions run from "KOLON 1" to "KOLON 20". The kind ranges must match the ones the
    // constructor uses to fill each column.
    static QList<vk::xls::Column> columns() {
        QList<vk::xls::Column> c;
        for (int i = 0; i < kColumns; ++i) {
            const CellKind k = i < 8    ? CellKind::Text
                               : i < 16 ? CellKind::Number
                               : i < 18 ? CellKind::Date
                                        : CellKind::DateTime;
            c.append({QStringLiteral("KOLON %1").arg(i + 1), k});
        }
        return c;
    }

    qsizetype rowCount() const override { return qsizetype(m_cells.size()) / kColumns; }

    QVariant value(qsizetype row, int column) const override {
        // Row-major index: row 2, column 5 is cell 45. There is no bounds check.
        return m_cells[size_t(row * kColumns + column)];
    }

private:
    static constexpr int kColumns = 20;
    std::vector<QVariant> m_cells;
};

// Runs f the given number of times and returns the middle of the sorted durations, which for 3
// runs is the second fastest. runs must be at least 1.
template <class F> double medianSeconds(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr qsizetype kRows = 50000;
    const StockGrid grid(kRows);
    const QList<vk::xls::Column> columns = StockGrid::columns();
    const int runs = 3;

    qsizetype memoryBytes = 0;
    // memoryBytes is overwritten on each run; the printed size is the last run's.
    const double inMemory = medianSeconds(runs, [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        vk::xls::writeWorkbook(buffer, columns, grid);
        memoryBytes = buffer.size();
    });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.xls"));
    // The same file is rewritten on each run, and its size is read once after the last one.
    const double toFile = medianSeconds(runs, [&] { vk::xls::saveWorkbook(path, columns, grid); });

    // The same cells in a table shown by the grid every list uses.
    vk::MemTable table;
    QList<vk::FieldDef> fields;
    QList<vk::GridColumn> gridColumns;
    // Each cell kind maps to a table field type. Fields are named F0 to F19 and carry the
    // workbook's captions, so the grid export writes the same headings.
    for (int i = 0; i < columns.size(); ++i) {
        const CellKind k = columns[i].kind;
        const vk::FieldType t = k == CellKind::Text     ? vk::FieldType::String
                                : k == CellKind::Number ? vk::FieldType::Float
                                : k == CellKind::Date   ? vk::FieldType::Date
                                                        : vk::FieldType::DateTime;
        const QString name = QStringLiteral("F%1").arg(i);
        fields.append(vk::FieldDef::make(name, t));
        vk::GridColumn c;
        c.field = name;
        c.caption = columns[i].caption;
        gridColumns.append(c);
    }
    table.defineFields(fields);
    // Copies the generated cells row by row. This is done before timing, so only the grid export
    // is measured.
    for (qsizetype row = 0; row < kRows; ++row) {
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i)
            values.append(grid.value(row, i));
        table.appendRow(values);
    }
    vk::DataGrid dataGrid;
    dataGrid.setColumns(gridColumns);
    dataGrid.setTable(&table);
    const QString gridPath = dir.filePath(QStringLiteral("grid.xls"));
    const double fromGrid = medianSeconds(runs, [&] { vk::exportGrid(dataGrid, gridPath); });

    std::printf("xls export: %lld rows x %lld columns (8 text, 8 number, 2 date, 2 date-time)\n",
                qlonglong(kRows), qlonglong(columns.size()));
    std::printf("into memory : %7.3f s  %10lld bytes  (%.0f rows/s)\n", inMemory,
                qlonglong(memoryBytes), kRows / inMemory);
    std::printf("into a file : %7.3f s  %10lld bytes  (%.0f rows/s)\n", toFile,
                qlonglong(QFileInfo(path).size()), kRows / toFile);
    // A ratio above 1 means the export through the grid took longer than writing the file
    // directly.
    std::printf("from a grid : %7.3f s  %10lld bytes  (%.0f rows/s; %.2f x into a file)\n",
                fromGrid, qlonglong(QFileInfo(gridPath).size()), kRows / fromGrid,
                fromGrid / toFile);
    return 0;
}
