/*
 * Puts a caption and a mouse-selectable value into columns 0 and 1 of one grid row, with the value
 * sharing the caption's bolded font when asked.
 */
#include "widgets/labelrows.h"

#include <QGridLayout>
#include <QLabel>

namespace vk {

LabelRow addLabelRow(QGridLayout* grid, int row, const QString& caption, bool bold) {
    LabelRow r{new QLabel(caption), new QLabel};
    r.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) {
        QFont f = r.caption->font();
        f.setBold(true);
        r.caption->setFont(f);
        r.value->setFont(f);
    }
    grid->addWidget(r.caption, row, 0);
    grid->addWidget(r.value, row, 1);
    return r;
}

LabelRow addAmountRow(QGridLayout* grid, int row, const QString& caption, bool bold) {
    const LabelRow r = addLabelRow(grid, row, caption, bold);
    r.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Measured after any bolding, so a bold amount reserves its wider width.
    r.value->setMinimumWidth(
        r.value->fontMetrics().horizontalAdvance(QStringLiteral("999.999.999,99")));
    return r;
}

} // namespace vk
