#pragma once

// The buttons the list windows share, with their icons and texts, and the way they stack.

#include <QList>

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vk {

QPushButton* closeButton(QWidget* parent); // "Kapat"
QPushButton* excelButton(QWidget* parent); // "Excel Kaydet"

// The buttons one above the other, each as wide as the widest caption (at least minWidth),
// sharing the height of the row they stand in.
QVBoxLayout* buttonColumn(const QList<QPushButton*>& buttons, int minWidth = 110);

} // namespace vk
