/*
 * A row holding the search box and two tool buttons whose Enter key and clicks become
 * searchRequested or clearRequested signals for a page to act on. The box's enabled state is the
 * busy flag. setSearching disables the box, and searching() reads that same state back, so the
 * button handlers and selectAndFocusIfIdle all test one source. A validator runs every edit
 * through foldSearchText before it lands, so the text the signals carry is already folded.
 */
#include "catalogue/searchbar.h"

#include "core/searchtext.h"
#include "widgets/appicons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>

namespace {

// Every typed character becomes its plain capital ("ş" → "S") as it goes into the box.
class SearchTextValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the whole input on each edit instead of rejecting anything, so pasted text is
    // folded too. Returning Acceptable means no input is ever refused.
    State validate(QString& input, int&) const override {
        input = foldSearchText(input);
        return Acceptable;
    }
};

} // namespace

SearchBar::SearchBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    araedit = new QLineEdit(this);
    araedit->setFixedWidth(340);
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(20);
    araedit->setFont(font);
    araedit->setPlaceholderText(QStringLiteral("Parça kodu, OEM no veya ad"));
    araedit->setAccessibleName(QStringLiteral("Stok arama"));
    araedit->setValidator(new SearchTextValidator(araedit));
    // The bar filters the box's own key presses so that it sees Enter before the line edit does.
    araedit->installEventFilter(this);
    row->addWidget(araedit);

    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setIcon(vk::appIcon(vk::AppIcon::Search));
    SpeedButton2->setToolTip(QStringLiteral("Ara"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setIcon(vk::appIcon(vk::AppIcon::Clear));
    SpeedButton1->setToolTip(QStringLiteral("Temizle"));
    for (QToolButton* b : {SpeedButton2, SpeedButton1}) {
        b->setIconSize(QSize(28, 28));
        b->setAccessibleName(b->toolTip());
        row->addWidget(b);
    }
    connect(SpeedButton2, &QToolButton::clicked, this, &SearchBar::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &SearchBar::SpeedButton1Click);
}

void SearchBar::setSearching(bool searching) {
    araedit->setEnabled(!searching);
}

bool SearchBar::searching() const {
    // There is no separate flag. Whatever disables the box also makes the bar report a search as
    // running.
    return !araedit->isEnabled();
}

void SearchBar::selectAndFocus() {
    araedit->selectAll();
    araedit->setFocus();
}

void SearchBar::selectAndFocusIfIdle() {
    if (!searching())
        selectAndFocus();
}

void SearchBar::SpeedButton2Click() {
    if (!searching())
        emit searchRequested(araedit->text());
}

void SearchBar::SpeedButton1Click() {
    if (searching())
        return;
    emit clearRequested();
    araedit->clear();
    araedit->setFocus();
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == araedit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter count. Returning true consumes the event,
        // so the line edit never receives it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit searchRequested(araedit->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
