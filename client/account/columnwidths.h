#pragma once

// Column widths of the order windows' grids.

namespace vk {
class DataGrid;
}

// The weighted widths of DataGrid::applyWeights, but no weighted column narrower than its values
// and its caption's words (DataGrid::contentWidth): such a column keeps that width and the others
// share what is left by weight (the grid scrolls sideways when even those widths do not fit). A
// column of weight 0 gets none; with no weighted column shown, the shown columns are as wide as
// their content.
void applyWeightsKeepingContent(vk::DataGrid& grid, int availableWidth, int reduction);
