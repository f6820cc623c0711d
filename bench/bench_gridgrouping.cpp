// Grouping 50,000 rows in the data grid by a column, against the same grid ungrouped, in one run:
// the time to show the rows, to group them (by a column of 40 values and by one of 50,000), to
// collapse and expand every group, to sort inside the groups and to refill the table, and the
// resident memory each state adds. Prints seconds and MiB.

#include "core/gateway/memtable.h"
#include "widgets/datagrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTableView>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// 50,000 rows, each with a unique CARIKOD, which gives the 50,000 groups.
constexpr int kRows = 50000;

// Resident size from /proc/self/statm: field 1 in pages times the page size, divided by 1 << 20.
// The result is 0 when the file cannot be read or has fewer than two fields.
double residentMiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// SATICIADI joins sellers[r % 10] with (r / 10) % 4, which gives 10 × 4 = 40 values; r = 25 gives
// "Ayşe 2". CARIKOD is r padded to six digits, unique per row. CARIADI uses (r * 7919) % 50000, so
// names scatter and a sort by it reorders rows. MIKTAR is r % 13 and TUTAR is (r % 997) × 1.25.
void fill(vk::MemTable& t) {
    t.defineFields({vk::FieldDef::make(QStringLiteral("SATICIADI"), vk::FieldType::String, 50),
                    vk::FieldDef::make(QStringLiteral("CARIKOD"), vk::FieldType::String, 25),
                    vk::FieldDef::make(QStringLiteral("CARIADI"), vk::FieldType::String, 100),
                    vk::FieldDef::make(QStringLiteral("MIKTAR"), vk::FieldType::Integer),
                    vk::FieldDef::make(QStringLiteral("TUTAR"), vk::FieldType::Float)});
    static const char* const sellers[] = {"Ahmet", "Zeynep", "Can",   "Elif", "Murat",
                                          "Ayşe",  "Kemal",  "Derya", "Oğuz", "İpek"};
    for (int r = 0; r < kRows; ++r)
        t.appendRow(
            {QString::fromUtf8("%1 %2").arg(QString::fromUtf8(sellers[r % 10])).arg((r / 10) % 4),
             QStringLiteral("120.%1").arg(r, 6, 10, QLatin1Char('0')),
             QStringLiteral("BAYİ %1").arg((r * 7919) % kRows), r % 13, (r % 997) * 1.25});
    FormatFloatFields(t);
}

// Processes events after the work, so the footer and repaint work queued by it falls inside the
// measured seconds.
double timed(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    QCoreApplication::processEvents(); // the footers and the repaint
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vk::MemTable table;
    fill(table);
    vk::DataGrid grid;
    // Columns in table order, so section 2 below is CARIADI and section 4 is TUTAR.
    grid.setColumns({vk::gridColumn("SATICIADI", {}), vk::gridColumn("CARIKOD", {}),
                     vk::gridColumn("CARIADI", {}), vk::gridColumn("MIKTAR", {}),
                     vk::gridColumn("TUTAR", {})});
    // A count footer on CARIKOD and a sum footer on TUTAR, both refreshed by the timed steps
    // below.
    grid.setFooter({{QStringLiteral("CARIKOD"), vk::GridFooterItem::Kind::Count},
                    {QStringLiteral("TUTAR"), vk::GridFooterItem::Kind::Sum}});
    grid.resize(1200, 800);
    grid.show();
    QCoreApplication::processEvents();
    // Memory of the shown window with no table attached; later differences are measured from this.
    const double base = residentMiB();
    const auto row = [](const char* what, double seconds) {
        std::printf("%-52s %8.3f s\n", what, seconds);
    };

    std::printf("%d rows\n", kRows);
    row("ungrouped: attach the table", timed([&] { grid.setTable(&table); }));
    const double ungrouped = residentMiB();
    // Emitting the header's click signal directly runs the grid's sort the way a user click would.
    row("ungrouped: sort by TUTAR",
        timed([&] { grid.view()->horizontalHeader()->sectionClicked(4); }));
    row("ungrouped: sort by CARIADI",
        timed([&] { grid.view()->horizontalHeader()->sectionClicked(2); }));
    row("ungrouped: refill (detach, attach)", timed([&] {
            grid.detach();
            grid.attach();
        }));
    grid.setInitialSort({}, Qt::AscendingOrder);

    // Every grouped step below, up to the first ungroup, runs on these 40 groups.
    row("group by SATICIADI (40 groups)",
        timed([&] { grid.groupBy(QStringLiteral("SATICIADI")); }));
    const double grouped = residentMiB();
    // Printed to confirm the 40 groups.
    std::printf("%-52s %8d\n", "  groups", grid.groupCount());
    row("  collapse all", timed([&] { grid.collapseAll(); }));
    std::printf("%-52s %8d\n", "  view rows collapsed", grid.view()->model()->rowCount());
    row("  expand all", timed([&] { grid.expandAll(); }));
    // Collapses everything first, so only the opening of group 0 is added to the cost.
    row("  open one group (collapsed before)", timed([&] {
            grid.collapseAll();
            grid.setGroupExpanded(0, true);
        }));
    row("  sort inside groups by CARIADI",
        timed([&] { grid.view()->horizontalHeader()->sectionClicked(2); }));
    row("  refill (detach, attach)", timed([&] {
            grid.detach();
            grid.attach();
        }));
    // Changes TUTAR of row 123 while grouped; this covers the update of the view and the sum
    // footer.
    row("  a cell changed", timed([&] { table.setValue(123, 4, 1.0); }));
    // Grouping is cleared first, so the next grouping starts from the flat grid.
    row("ungroup", timed([&] { grid.clearGrouping(); }));
    row("group by CARIKOD (50,000 groups)",
        timed([&] { grid.groupBy(QStringLiteral("CARIKOD")); }));
    // Measured against the ungrouped state, not the 40-group state.
    const double many = residentMiB();
    row("  collapse all", timed([&] { grid.collapseAll(); }));
    row("ungroup", timed([&] { grid.clearGrouping(); }));

    // Both grouped figures are taken above the ungrouped memory.
    std::printf("resident memory: window %.1f MiB; the table shown +%.1f MiB; grouped by 40"
                " values +%.1f MiB more; by 50,000 values +%.1f MiB more\n",
                base, ungrouped - base, grouped - ungrouped, many - ungrouped);
    return 0;
}
