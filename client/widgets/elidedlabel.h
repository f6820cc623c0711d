#pragma once

// A one-line label that never widens its window: text that does not fit is cut with an ellipsis
// and shown whole in a tooltip.

#include <QLabel>

namespace vk {

class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool isElided() const; // the text does not fit at the current width

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace vk
