/*
 * Creates the close and Excel-save buttons with their app icons and captions. It also stacks a set
 * of buttons in one vertical layout at a single shared width.
 */
#include "widgets/buttons.h"

#include "widgets/appicons.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

QPushButton* closeButton(QWidget* parent) {
    return new QPushButton(appIcon(AppIcon::Close), QStringLiteral("Kapat"), parent);
}

QPushButton* excelButton(QWidget* parent) {
    return new QPushButton(appIcon(AppIcon::Excel), QStringLiteral("Excel Kaydet"), parent);
}

QVBoxLayout* buttonColumn(const QList<QPushButton*>& buttons, int minWidth) {
    // The shared width is the widest size hint, never below minWidth. Hints of 90 and 130 with
    // minWidth 110 give 130 to every button.
    int width = minWidth;
    for (const QPushButton* b : buttons)
        width = std::max(width, b->sizeHint().width());
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    for (QPushButton* b : buttons) {
        b->setFixedWidth(width);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        column->addWidget(b);
    }
    return column;
}

} // namespace vk
