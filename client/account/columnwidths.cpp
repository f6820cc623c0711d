#include "account/columnwidths.h"

#include "widgets/datagrid.h"

#include <QHash>

void applyWeightsKeepingContent(vk::DataGrid& grid, int availableWidth, int reduction) {
    grid.beginUpdate();
    QHash<QString, int> needed; // the width each shown weighted column's content takes
    QHash<QString, int> fixed;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const vk::GridColumn& c = grid.column(i);
        if (c.visible && c.weight > 0)
            needed.insert(c.field, grid.contentWidth(c.field));
        else if (c.visible)
            fixed.insert(c.field, 0);
    }
    // With no weighted column shown, the shown ones are as wide as their content.
    if (needed.isEmpty()) {
        grid.bestFit();
        grid.endUpdate();
        return;
    }
    // A column fixed at its content's width leaves less for the others, which may then need
    // fixing too: at most one round per column.
    for (bool changed = true; changed;) {
        changed = false;
        grid.applyWeights(availableWidth, reduction, fixed);
        for (auto it = needed.cbegin(); it != needed.cend(); ++it) {
            if (!fixed.contains(it.key()) && grid.columnWidth(it.key()) < it.value()) {
                fixed.insert(it.key(), it.value());
                changed = true;
            }
        }
    }
    grid.endUpdate();
}
