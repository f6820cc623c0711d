#pragma once

// Caption and value pairs in a grid, as the windows' information and total panels show them.

#include <QString>

class QGridLayout;
class QLabel;

namespace vk {

struct LabelRow {
    QLabel* caption = nullptr;
    QLabel* value = nullptr;
};

// The caption in the first column and its (selectable) value in the second; both bold if asked.
LabelRow addLabelRow(QGridLayout* grid, int row, const QString& caption, bool bold = false);
// The same for an amount: right-aligned, with room for hundreds of millions in its own font.
LabelRow addAmountRow(QGridLayout* grid, int row, const QString& caption, bool bold = false);

} // namespace vk
