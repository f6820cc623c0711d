/*
 * Implements the grid's widgets: GridView, a QTableView; GridHeader, which draws its own sort
 * arrow and filter funnel; the row indicator; the delegate; the footer bar; the focus frame; and
 * the column filter popup. The shared GridHost links them: they ask it for columns, alignment,
 * sort and filter state, and they report clicks, keys, menus, focus and header drags to it. The
 * delegate reads the row kind, the group level and the expanded state from the model; for group
 * header and footer rows it paints a band instead of cells. FilterPopup collects a search text and
 * a set of checked values, then hands both to its apply function.
 */
#include "widgets/datagrid_parts.h"

#include "core/gateway/memtablemodel.h"
#include "widgets/appicons.h"
#include "widgets/datagrid_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

using namespace gridlook;

namespace {

// Top-to-bottom gradient, with other colours for a hovered section; header sections and the empty
// strip right of them both use it, so they look alike.
void fillHeaderGradient(QPainter* p, const QRect& r, bool hover) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, hover ? kHeaderHoverTop : kHeaderTop);
    g.setColorAt(1, hover ? kHeaderHoverBottom : kHeaderBottom);
    p->fillRect(r, g);
}

// A funnel: a wide top narrowing to a short stem.
void drawFunnel(QPainter* p, const QRect& button, bool filtered, bool hot) {
    // The rounded background appears only when the funnel is hovered or its column is filtered.
    // The funnel itself fits a 9x9 box centred in the button and is filled turquoise when
    // filtered.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (hot || filtered) {
        const QRectF back = QRectF(button).adjusted(1.5, 3.5, -1.5, -3.5);
        p->setPen(QPen(hot ? kTurquoise : kTurquoise.lighter(150), 1));
        p->setBrush(filtered ? QColor(0xDC, 0xF2, 0xF5) : QColor(0xEE, 0xF8, 0xF9));
        p->drawRoundedRect(back, 3, 3);
    }
    const QPointF c = QRectF(button).center();
    const qreal w = 9, h = 9;
    const qreal left = c.x() - w / 2, top = c.y() - h / 2;
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(left + w, top);
    path.lineTo(left + w * 0.62, top + h * 0.48);
    path.lineTo(left + w * 0.62, top + h);
    path.lineTo(left + w * 0.38, top + h * 0.82);
    path.lineTo(left + w * 0.38, top + h * 0.48);
    path.closeSubpath();
    if (filtered) {
        p->setPen(QPen(kTurquoiseDark, 1));
        p->setBrush(kTurquoise);
    } else {
        p->setPen(QPen(hot ? kHeaderText : kMuted, 1));
        p->setBrush(hot ? QColor(Qt::white) : QColor(0xF4, 0xF6, 0xF7));
    }
    p->drawPath(path);
    p->restore();
}

// Ascending draws the apex above a base 2 below the centre, so it points up; descending mirrors
// it, so it points down.
void drawSortArrow(QPainter* p, const QRect& area, Qt::SortOrder order) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(kHeaderText);
    const QPointF c = QRectF(area).center();
    QPolygonF tri;
    if (order == Qt::AscendingOrder)
        tri << QPointF(c.x() - 4, c.y() + 2) << QPointF(c.x() + 4, c.y() + 2)
            << QPointF(c.x(), c.y() - 2.5);
    else
        tri << QPointF(c.x() - 4, c.y() - 2) << QPointF(c.x() + 4, c.y() - 2)
            << QPointF(c.x(), c.y() + 2.5);
    p->drawPolygon(tri);
    p->restore();
}

// Word-wrapped text in as many lines as the cell has room for, the last one elided; the block
// is centred vertically.
void drawWrapped(QPainter* p, const QRect& r, Qt::Alignment align, const QString& text,
                 const QFont& font) {
    // room is the number of whole lines that fit, at least 1. Example: height 40 and line spacing
    // 15 give room 2. The first line is laid out normally, and the second takes all remaining
    // text, simplified and elided. With room 1 the only line is the whole text elided. A block
    // taller than the cell gets a negative offset and stays centred.
    const QFontMetrics fm(font);
    const int lineHeight = fm.lineSpacing();
    const int room = std::max(1, r.height() / lineHeight);
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(r.width());
        if (lines.size() == room - 1) {
            QString rest = text.mid(line.textStart()).simplified();
            lines.append(fm.elidedText(rest, Qt::ElideRight, r.width()));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    int y = r.top() + (r.height() - int(lines.size()) * lineHeight) / 2;
    const int flags = int(align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    for (const QString& line : lines) {
        p->drawText(QRect(r.left(), y, r.width(), lineHeight), flags, line);
        y += lineHeight;
    }
}

} // namespace

// --- GridView ----------------------------------------------------------------------------------

GridView::GridView(GridHost* host, QWidget* parent) : QTableView(parent), m_host(host) {}

// Walks the columns in visual order and returns the first shown column with a width. If every
// shown column has zero width it returns the first of those, and -1 when all are hidden.
int GridView::firstVisibleColumn() const {
    const QHeaderView* h = horizontalHeader();
    int fallback = -1;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical))
            continue;
        if (h->sectionSize(logical) > 0)
            return logical;
        if (fallback < 0)
            fallback = logical;
    }
    return fallback;
}

// An 11-pixel square, vertically centred in the row, set 6 pixels plus one kGroupIndent per level
// right of the first visible column's left edge; the delegate paints the expander here.
QRect GridView::groupExpanderRect(int row, int level) const {
    const int first = firstVisibleColumn();
    const int left = first >= 0 ? columnViewportPosition(first) : 0;
    const int size = 11;
    const int top = rowViewportPosition(row) + (rowHeight(row) - size) / 2;
    return {left + 6 + level * kGroupIndent, top, size, size};
}

void GridView::mousePressEvent(QMouseEvent* event) {
    // The host gets the press first, and a true result keeps it from the table view.
    if (m_host->viewMousePressed(event))
        return;
    QTableView::mousePressEvent(event);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and last row, staying in the column.
    if (action == MoveHome || action == MoveEnd) {
        // With no rows or no shown column an invalid index is returned. Otherwise the column is
        // the current one, or the first visible column when there is no current index.
        const int rows = model() ? model()->rowCount() : 0;
        const int column =
            currentIndex().isValid() ? currentIndex().column() : firstVisibleColumn();
        if (rows == 0 || column < 0)
            return {};
        return model()->index(action == MoveHome ? 0 : rows - 1, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

QItemSelectionModel::SelectionFlags GridView::selectionCommand(const QModelIndex& index,
                                                               const QEvent*) const {
    // The selection is always the focused row: no Ctrl toggling, no empty selection.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void GridView::keyPressEvent(QKeyEvent* event) {
    if (m_host->viewKeyPressed(event))
        return;
    QTableView::keyPressEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
    // Passes the viewport position and whether the keyboard opened the menu; the event is
    // accepted, so it does not reach the parent.
    m_host->rowMenuRequested(event->pos(), event->reason() == QContextMenuEvent::Keyboard);
    event->accept();
}

void GridView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The host hears after the base handling, both when focus comes and when it goes.
    m_host->viewFocusChanged();
}

void GridView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    m_host->viewFocusChanged();
}

// --- GridHeader --------------------------------------------------------------------------------

GridHeader::GridHeader(GridHost* host, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_host(host) {
    setMouseTracking(true);
    setSectionsClickable(true);
    // Sections cannot be moved by dragging, and the minimum size 0 lets a column shrink to
    // nothing, a case firstVisibleColumn and filterButtonRect allow for.
    setSectionsMovable(false);
    setHighlightSections(false);
    setSortIndicatorShown(false); // the grid keeps its own sort state and draws the arrow
    setStretchLastSection(false);
    setMinimumSectionSize(0);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QRect GridHeader::filterButtonRect(int logicalIndex) const {
    // Empty for a hidden or out-of-range section, and for one narrower than the button plus 4.
    // Otherwise the button takes the full header height and sits 1 pixel in from the section's
    // right edge.
    if (logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return {};
    const int w = sectionSize(logicalIndex);
    if (w < kFilterButtonWidth + 4)
        return {};
    const int x = sectionViewportPosition(logicalIndex);
    return {x + w - kFilterButtonWidth - 1, 0, kFilterButtonWidth, height()};
}

int GridHeader::captionWidth(int logicalIndex) const {
    const QString text =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    // The width the caption needs on one line, plus padding, the sort arrow and the funnel, so a
    // column sized to it shows all of them.
    const int textWidth = text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text) + 2;
    return textWidth + 2 * kCellPadding + kSortArrowWidth + kFilterButtonWidth;
}

int GridHeader::wrappedCaptionWidth(int logicalIndex) const {
    const QString text =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    int textWidth = 0;
    // Only the widest word counts: the narrowest width at which a wrapped caption keeps every word
    // whole.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        textWidth = std::max(textWidth, fontMetrics().horizontalAdvance(word) + 2);
    return textWidth + 2 * kCellPadding + kSortArrowWidth + kFilterButtonWidth;
}

int GridHeader::filterButtonAt(const QPoint& pos) const {
    const int logical = logicalIndexAt(pos);
    return logical >= 0 && filterButtonRect(logical).contains(pos) ? logical : -1;
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    painter->save();
    const bool hover = logicalIndex == m_hover;
    // The hover colours show only while the pointer is on the section and not on its funnel.
    fillHeaderGradient(painter, rect, hover && !m_hoverButton);
    painter->setPen(kHeaderSeparator);
    painter->drawLine(rect.topRight() + QPoint(0, 3), rect.bottomRight() - QPoint(0, 3));
    painter->setPen(kBorder);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QRect button = filterButtonRect(logicalIndex);
    // The caption area is built from the right: first the funnel, then the arrow if there is room,
    // and the text gets the rest.
    int right = (button.isNull() ? rect.right() - kCellPadding : button.left() - 1);
    Qt::SortOrder order = Qt::AscendingOrder;
    // The arrow is drawn only when the host reports a sort on this column and the space left of
    // the funnel is wider than the arrow.
    if (m_host->sortIndicator(logicalIndex, &order) && right - rect.left() > kSortArrowWidth) {
        drawSortArrow(painter,
                      QRect(right - kSortArrowWidth, rect.top(), kSortArrowWidth, rect.height()),
                      order);
        right -= kSortArrowWidth;
    }

    const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    const QRect textRect(rect.left() + kCellPadding, rect.top() + 1,
                         right - rect.left() - kCellPadding, rect.height() - 2);
    if (!text.isEmpty() && textRect.width() > 4) {
        painter->setPen(kHeaderText);
        painter->setFont(font());
        const Qt::Alignment align =
            (m_host->columnAlignment(logicalIndex) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        const QFontMetrics& fm = painter->fontMetrics();
        // Wrapping helps only when every word fits; a word cut at both ends reads as another word.
        const bool twoLines = textRect.height() >= 2 * fm.lineSpacing();
        bool wordsFit = true;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            wordsFit = wordsFit && fm.horizontalAdvance(word) <= textRect.width();
        // Wraps only when the caption is too wide for one line, two lines fit, and every word
        // fits; otherwise it elides one line.
        if (fm.horizontalAdvance(text) > textRect.width() && twoLines && wordsFit) {
            painter->drawText(textRect, int(align) | Qt::TextWordWrap, text);
        } else {
            painter->drawText(textRect, int(align),
                              fm.elidedText(text, Qt::ElideRight, textRect.width()));
        }
    }
    if (!button.isNull()) {
        // The funnel is drawn last, over anything the text reached.
        drawFunnel(painter, button, m_host->columnFiltered(logicalIndex), hover && m_hoverButton);
    }
    painter->restore();
}

void GridHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    // The strip right of the last column looks like an empty section.
    const int end = length() - offset();
    if (end < viewport()->width()) {
        QPainter p(viewport());
        const QRect r(end, 0, viewport()->width() - end, viewport()->height());
        fillHeaderGradient(&p, r, false);
        p.setPen(kBorder);
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    // Each press clears the drag candidate first, so a drag from an earlier press cannot carry
    // over.
    m_dragSection = -1;
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const int button = filterButtonAt(pos);
        // A press on a funnel is captured and kept from the base, so it neither clicks nor sorts
        // the section.
        if (button >= 0) {
            m_pressedButton = button;
            event->accept();
            return;
        }
        const int section = logicalIndexAt(pos);
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        // A press inside a section, clear of its resize grips, becomes a drag candidate, but only
        // while the grouping box is shown.
        if (m_host->groupingBoxShown() && section >= 0 &&
            pos.x() > sectionViewportPosition(section) + grip &&
            pos.x() < sectionViewportPosition(section) + sectionSize(section) - grip) {
            m_dragSection = section;
            m_pressPos = pos;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
    m_dragSection = -1;
    // The filter opens only when the button is released on the same funnel it was pressed on; a
    // release elsewhere just ends the press.
    if (m_pressedButton >= 0) {
        const int pressed = std::exchange(m_pressedButton, -1);
        if (filterButtonAt(event->position().toPoint()) == pressed)
            m_host->filterButtonClicked(pressed);
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int hover = logicalIndexAt(pos);
    const bool onButton = hover >= 0 && filterButtonRect(hover).contains(pos);
    // Repaints only when the hovered section or its on-funnel state changes.
    if (hover != m_hover || onButton != m_hoverButton) {
        m_hover = hover;
        m_hoverButton = onButton;
        viewport()->update();
    }
    // Moves are kept from the base while a funnel is held, so the press cannot become a section
    // drag or a resize.
    if (m_pressedButton >= 0)
        return;
    // A drag out has to be mostly vertical and longer than the start distance. Example: press at
    // (50,10), move to (52,25), start distance 10: dy 15 > 10 and 15 > dx 2, so the section is
    // handed to the host.
    if (m_dragSection >= 0 && (event->buttons() & Qt::LeftButton) &&
        std::abs(pos.y() - m_pressPos.y()) > QApplication::startDragDistance() &&
        std::abs(pos.y() - m_pressPos.y()) > std::abs(pos.x() - m_pressPos.x())) {
        const int section = std::exchange(m_dragSection, -1);
        m_host->headerDraggedOut(section);
        // The press ends with the drag: a release outside every section clicks none.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-10000, -10000),
                            event->globalPosition(), Qt::LeftButton, Qt::NoButton,
                            event->modifiers());
        QHeaderView::mouseReleaseEvent(&release);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::contextMenuEvent(QContextMenuEvent* event) {
    // The host gets the global position; accepting the event keeps it from the parent.
    m_host->headerMenuRequested(event->globalPos());
    event->accept();
}

bool GridHeader::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Leave:
        // Leaving the header clears the hover so no section stays highlighted.
        if (m_hover >= 0) {
            m_hover = -1;
            m_hoverButton = false;
            viewport()->update();
        }
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const int logical = logicalIndexAt(help->pos());
        if (logical < 0)
            break;
        QString tip;
        // Over a funnel the tip shows the filter state; elsewhere it shows the model's tooltip,
        // which is the caption, or the field name when the caption is empty.
        if (filterButtonRect(logical).contains(help->pos()))
            tip = m_host->columnFiltered(logical) ? QStringLiteral("Filtre uygulanmış (değiştir)")
                                                  : QStringLiteral("Filtrele");
        else
            tip = model()->headerData(logical, Qt::Horizontal, Qt::ToolTipRole).toString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // The tooltip is fully handled here, including hiding it when there is no text, so the
        // base never shows its own.
        return true;
    }
    default:
        break;
    }
    return QHeaderView::viewportEvent(event);
}

// --- RowIndicator ------------------------------------------------------------------------------

namespace {
// Shared by the row sections and the empty area below them, so the two match.
const QColor kIndicatorBack(0xEE, 0xF1, 0xF3);
}

RowIndicator::RowIndicator(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    // Rows have a fixed size, cannot be clicked, and the column has a fixed width.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    setFixedWidth(kIndicatorWidth);
}

void RowIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    painter->fillRect(rect, kIndicatorBack);
    painter->setPen(kBorder);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->setPen(kGridLine.darker(104));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight() - QPoint(1, 0));
    // The marker is drawn on the section whose number matches the current index's row; vertical
    // header sections are model rows.
    const QItemSelectionModel* selection = selectionModel();
    if (selection && selection->currentIndex().isValid() &&
        selection->currentIndex().row() == logicalIndex) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(kTurquoiseDark);
        const QPointF c = QRectF(rect).center();
        painter->drawPolygon(QPolygonF()
                             << QPointF(c.x() - 2.5, c.y() - 4.5) << QPointF(c.x() + 2.5, c.y())
                             << QPointF(c.x() - 2.5, c.y() + 4.5));
    }
    painter->restore();
}

void RowIndicator::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    // Fills the area below the last row like an empty section, with the same right border.
    const int end = length() - offset();
    if (end < viewport()->height()) {
        QPainter p(viewport());
        const QRect r(0, end, viewport()->width(), viewport()->height() - end);
        p.fillRect(r, kIndicatorBack);
        p.setPen(kBorder);
        p.drawLine(r.topRight(), r.bottomRight());
    }
}

// --- GridDelegate ------------------------------------------------------------------------------

GridDelegate::GridDelegate(GridHost* host, GridView* view)
    : QStyledItemDelegate(view), m_host(host), m_view(view) {}

QSize GridDelegate::iconSize(const QRect& cell) const {
    // The view's icon size, or 16x16 when it is unset, capped to the cell height minus 4 but never
    // under 8. Example: a 14-pixel cell turns 16x16 into 10x10.
    QSize size = m_view->iconSize();
    if (!size.isValid() || size.isEmpty())
        size = QSize(16, 16);
    const int room = std::max(8, cell.height() - 4);
    return size.boundedTo(QSize(room, room));
}

void GridDelegate::paintBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                   bool focusedCell) const {
    QColor back;
    // A focused view paints the current column of the selected row dark turquoise and the rest of
    // the row turquoise; an unfocused view uses the inactive colour; unselected rows alternate.
    if (option.state & QStyle::State_Selected)
        back =
            m_view->hasFocus() ? (focusedCell ? kTurquoiseDark : kTurquoise) : kInactiveSelection;
    else if (option.features & QStyleOptionViewItem::Alternate)
        back = kAlternate;
    else
        back = option.palette.color(QPalette::Base);
    painter->fillRect(option.rect, back);
}

void GridDelegate::paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index, GridRowKind kind) const {
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const bool strong = selected && m_view->hasFocus();
    // Header and footer rows have their own backgrounds, which selection replaces.
    QColor back = kind == GridRowKind::GroupHeader ? kGroupBack : kGroupFooterBack;
    if (selected)
        back = strong ? kTurquoise : kInactiveSelection;
    painter->fillRect(option.rect, back);
    const QColor ink = strong ? QColor(Qt::white) : kText;
    const int level = index.data(GridGroupLevelRole).toInt();
    if (kind == GridRowKind::GroupHeader) {
        // One band across the row: every cell paints its part, clipped to itself.
        painter->setClipRect(option.rect);
        const QRect box = m_view->groupExpanderRect(index.row(), level);
        painter->setPen(strong ? QColor(Qt::white) : kMuted);
        painter->setBrush(strong ? kTurquoise : QColor(Qt::white));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(ink);
        // The horizontal bar is always drawn; a collapsed group adds the vertical bar and shows a
        // plus.
        const int mid = box.top() + box.height() / 2;
        painter->drawLine(box.left() + 2, mid, box.right() - 3, mid);
        if (!index.data(GridGroupExpandedRole).toBool()) {
            const int centre = box.left() + box.width() / 2;
            painter->drawLine(centre, box.top() + 2, centre, box.bottom() - 3);
        }
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        const QRect text(box.right() + 7, option.rect.top(),
                         m_view->viewport()->width() - box.right(), option.rect.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->setClipping(false);
        painter->setPen(kGridLine.darker(108));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    } else {
        // Footer rows are ordinary cells: each shows its own text in the column's alignment,
        // elided, with a border above and grid lines right and below.
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            QFont bold = option.font;
            bold.setBold(true);
            painter->setFont(bold);
            painter->setPen(ink);
            const QRect r = option.rect.adjusted(kCellPadding, 1, -kCellPadding, -1);
            const QFontMetrics fm(bold);
            painter->drawText(r, int(m_host->columnAlignment(index.column())),
                              fm.elidedText(text, Qt::ElideRight, r.width()));
        }
        painter->setPen(kGridLine);
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->setPen(kBorder);
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
        painter->setPen(kGridLine.darker(108));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    painter->restore();
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const auto rowKind = GridRowKind(index.data(GridRowKindRole).toInt());
    // Any row that is not a data row is painted as a group row and gets none of the data-cell
    // handling below.
    if (rowKind != GridRowKind::Data) {
        paintGroupRow(painter, option, index, rowKind);
        return;
    }
    const GridColumn& column = m_host->gridColumn(index.column());
    QStyleOptionViewItem opt(option);
    opt.index = index;
    // Focus is stripped, so no focus rectangle shows and Custom painters never see it.
    opt.state &= ~QStyle::State_HasFocus;
    const bool selected = opt.state & QStyle::State_Selected;
    const bool strong = selected && m_view->hasFocus();
    // Only the current column of a selected row in a focused view counts as the focused cell.
    const bool focusedCell = strong && index.column() == m_view->currentIndex().column();
    paintBackground(painter, opt, focusedCell);
    const QColor ink = strong ? QColor(Qt::white) : opt.palette.color(QPalette::Text);
    const Qt::Alignment align = m_host->columnAlignment(index.column());
    opt.displayAlignment = align;

    switch (column.kind) {
    case GridColumn::Kind::Text: {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            break;
        const QRect r = opt.rect.adjusted(kCellPadding, 1, -kCellPadding, -1);
        painter->setPen(ink);
        painter->setFont(opt.font);
        // Word-wrapped columns use drawWrapped; others show one elided line.
        if (column.wordWrap) {
            drawWrapped(painter, r, align, text, opt.font);
        } else {
            painter->drawText(r, int(align),
                              opt.fontMetrics.elidedText(text, Qt::ElideRight, r.width()));
        }
        break;
    }
    case GridColumn::Kind::Icon: {
        const QVariant v = index.data(MemTableModel::RawValueRole);
        // A null raw value, or one with no entry in the icon map, uses the fallback icon; a null
        // icon draws nothing. The icon is aligned inside the cell with a 2-pixel inset.
        const auto it = v.isValid() && !v.isNull() ? column.icons.constFind(v.toInt())
                                                   : column.icons.constEnd();
        const QIcon& icon = it != column.icons.constEnd() ? *it : column.iconFallback;
        if (!icon.isNull()) {
            const QRect r = QStyle::alignedRect(opt.direction, align, iconSize(opt.rect),
                                                opt.rect.adjusted(2, 0, -2, 0));
            icon.paint(painter, r, Qt::AlignCenter);
        }
        break;
    }
    case GridColumn::Kind::CheckBox: {
        const QStyle* style = m_view->style();
        QStyleOptionViewItem check(opt);
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, m_view);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, m_view);
        check.rect =
            QStyle::alignedRect(opt.direction, align, QSize(w, h), opt.rect.adjusted(2, 0, -2, 0));
        // The check shows as on only for a raw 1 and always looks enabled; it is drawn, and clicks
        // do not change it here.
        check.state = QStyle::State_Enabled;
        check.state |= index.data(MemTableModel::RawValueRole).toInt() == 1 ? QStyle::State_On
                                                                            : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, m_view);
        break;
    }
    case GridColumn::Kind::Custom:
        if (column.paint) {
            // Tell the painter the colours the cell has.
            QColor back = kAlternate;
            if (selected)
                back = strong ? (focusedCell ? kTurquoiseDark : kTurquoise) : kInactiveSelection;
            else if (!(opt.features & QStyleOptionViewItem::Alternate))
                back = opt.palette.color(QPalette::Base);
            opt.palette.setColor(QPalette::Highlight, back);
            opt.palette.setColor(QPalette::HighlightedText, ink);
            painter->save();
            painter->setClipRect(opt.rect);
            column.paint(painter, opt, m_host->tableRowOf(index));
            painter->restore();
        }
        break;
    }

    // Every data cell gets its right and bottom grid lines, whatever its kind.
    painter->save();
    painter->setPen(kGridLine);
    painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    painter->restore();
}

bool GridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) {
    // A text cell too narrow for its text shows it whole as a tooltip.
    if (event->type() != QEvent::ToolTip || !index.isValid() ||
        m_host->gridColumn(index.column()).kind != GridColumn::Kind::Text ||
        index.data(GridRowKindRole).toInt() != int(GridRowKind::Data))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // For a wrapped column the text is cut when its wrapped height at the available width exceeds
    // the cell; otherwise when its one-line width exceeds the width left after padding.
    const QString text = index.data(Qt::DisplayRole).toString();
    const int room = option.rect.width() - 2 * kCellPadding;
    const bool cut =
        m_host->gridColumn(index.column()).wordWrap
            ? option.fontMetrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text)
                      .height() > option.rect.height()
            : option.fontMetrics.horizontalAdvance(text) > room;
    if (!text.isEmpty() && cut) {
        QToolTip::showText(event->globalPos(), text, view);
        return true;
    }
    // It returns true in both cases, so the base never adds a tooltip of its own.
    QToolTip::hideText();
    return true;
}

// --- GridFooter --------------------------------------------------------------------------------

GridFooter::GridFooter(GridView* view, QWidget* parent) : QWidget(parent), m_view(view) {
    // The height is fixed, and the opaque flag fits because paintEvent fills every pixel.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GridFooter::setCells(const QList<Cell>& cells) {
    m_cells = cells;
    update();
}

QSize GridFooter::sizeHint() const {
    // Only the height matters: one line of text plus margins.
    return {100, fontMetrics().height() + 10};
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xEC, 0xEF, 0xF1));
    g.setColorAt(1, QColor(0xE1, 0xE6, 0xE9));
    p.fillRect(rect(), g);
    p.setPen(kBorder);
    p.drawLine(0, 0, width(), 0);

    const QHeaderView* header = m_view->horizontalHeader();
    const QWidget* viewport = m_view->viewport();
    // The viewport's left edge relative to the footer, found through window coordinates, so footer
    // cells line up with the columns even when the two widgets have different parents.
    const int x0 = viewport->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // Clipping to the viewport's width keeps scrolled sections from drawing outside the columns'
    // area.
    p.setClipRect(QRect(x0, 1, viewport->width(), height() - 1));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const QFontMetrics fm(bold);
    for (const Cell& cell : m_cells) {
        if (cell.column < 0 || cell.column >= header->count() ||
            header->isSectionHidden(cell.column))
            continue;
        // sectionViewportPosition already includes the horizontal scroll, so the cells scroll with
        // the columns.
        const QRect section(x0 + header->sectionViewportPosition(cell.column), 1,
                            header->sectionSize(cell.column), height() - 1);
        if (section.width() <= 0)
            continue;
        p.setPen(kHeaderSeparator);
        p.drawLine(section.topLeft(), section.bottomLeft());
        p.drawLine(section.topRight(), section.bottomRight());
        const QRect r = section.adjusted(kCellPadding, 0, -kCellPadding, 0);
        p.setPen(kHeaderText);
        p.drawText(r, int((cell.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                   fm.elidedText(cell.text, Qt::ElideRight, r.width()));
    }
}

// --- GridFrame ---------------------------------------------------------------------------------

GridFrame::GridFrame(GridHost* host, QWidget* parent) : QFrame(parent), m_host(host) {
    setFrameShape(QFrame::NoFrame);
}

void GridFrame::setFocused(bool focused) {
    // Repaints only when the state changes; the border is turquoise when focused and the normal
    // border colour otherwise.
    if (focused == m_focused)
        return;
    m_focused = focused;
    update();
}

void GridFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(m_focused ? kTurquoise : kBorder);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void GridFrame::changeEvent(QEvent* event) {
    // The host hears of a locale change before the base handles the event.
    if (event->type() == QEvent::LocaleChange)
        m_host->localeChanged();
    QFrame::changeEvent(event);
}

// --- FilterPopup -------------------------------------------------------------------------------

namespace {

// Holds an entry's real text; the display swaps an empty text for a placeholder label, and the
// real "" stays here for apply.
constexpr int kValueRole = Qt::UserRole + 1;

// Narrows the value list to the entries containing the typed text.
class EntryFilter final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setNeedle(const QString& text) {
        // Folds like the grid's own filters, so "disk" matches "DİSK"; an empty needle accepts
        // every entry.
        m_needle = foldTurkish(text.trimmed());
        invalidateRowsFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        return m_needle.isEmpty() ||
               foldTurkish(sourceModel()->index(row, 0, parent).data().toString())
                   .contains(m_needle);
    }

private:
    QString m_needle;
};

// A click anywhere on an entry toggles its check.
class ToggleDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A left release inside the entry toggles it. Presses and double clicks return false,
            // so the view still handles them; other events, such as keys, go to the base.
            if (mouse->button() != Qt::LeftButton ||
                !option.rect.contains(mouse->position().toPoint()))
                return false;
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return false;
        default:
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 4);
    }
};

} // namespace

// The popup deletes itself on close. checked nullopt means every entry starts checked. Example:
// checked {"A"} with entries A and B checks A and leaves B unchecked. With no entries no column is
// added.
FilterPopup::FilterPopup(const QString& title, const QList<Entry>& entries, const QString& text,
                         const std::optional<QSet<QString>>& checked, ApplyFn apply,
                         QWidget* parent)
    : QFrame(parent, Qt::Popup), m_applyFn(std::move(apply)) {
    setObjectName(QStringLiteral("gridFilterPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(
        QStringLiteral("#gridFilterPopup { background: white; border: 1px solid #AEB8BF; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(6);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, this);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setStyleSheet(QStringLiteral("color: #3C4650;"));
        layout->addWidget(heading);
    }

    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Ara:"), this);
    m_edit = new QLineEdit(text, this);
    m_edit->setObjectName(QStringLiteral("filterText"));
    m_edit->setClearButtonEnabled(true);
    m_edit->setPlaceholderText(QStringLiteral("içeren metin"));
    searchLabel->setBuddy(m_edit);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_edit, 1);
    layout->addLayout(searchRow);

    m_all = new QCheckBox(QStringLiteral("(Tümü)"), this);
    m_all->setObjectName(QStringLiteral("filterAll"));
    layout->addWidget(m_all);

    m_items = new QStandardItemModel(this);
    QList<QStandardItem*> items;
    items.reserve(entries.size());
    for (const Entry& e : entries) {
        auto* item = new QStandardItem(e.icon, e.text.isEmpty() ? QStringLiteral("(Boş)") : e.text);
        item->setData(e.text, kValueRole);
        item->setEditable(false);
        item->setCheckable(true);
        item->setCheckState(!checked || checked->contains(e.text) ? Qt::Checked : Qt::Unchecked);
        items.append(item);
    }
    if (!items.isEmpty())
        m_items->appendColumn(items);
    auto* narrowed = new EntryFilter(this);
    narrowed->setSourceModel(m_items);
    // The narrowing proxy starts from the initial text, so the list matches the search field from
    // the start.
    narrowed->setNeedle(text);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("filterValues"));
    m_list->setModel(narrowed);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setItemDelegate(new ToggleDelegate(m_list));
    m_list->setAccessibleName(QStringLiteral("Değerler"));
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_apply = new QPushButton(QStringLiteral("Uygula"), this);
    m_apply->setDefault(true);
    auto* clear = new QPushButton(appIcon(AppIcon::Clear), QStringLiteral("Temizle"), this);
    buttons->addWidget(m_apply);
    buttons->addWidget(clear);
    layout->addLayout(buttons);

    connect(m_edit, &QLineEdit::textChanged, narrowed, &EntryFilter::setNeedle);
    // itemChanged fires once per item; m_bulk holds off the sync during setAllChecked, which syncs
    // once at the end.
    connect(m_items, &QStandardItemModel::itemChanged, this, [this] {
        if (!m_bulk)
            syncAllBox();
    });
    connect(m_all, &QCheckBox::clicked, this, [this] {
        // Partly or not checked: check everything; all checked: uncheck everything.
        int checkedCount = 0;
        // Counts every entry, including those the search hides, so the toggle also changes hidden
        // entries.
        for (int r = 0; r < m_items->rowCount(); ++r)
            checkedCount += m_items->item(r)->checkState() == Qt::Checked;
        setAllChecked(checkedCount < m_items->rowCount());
    });
    connect(m_apply, &QPushButton::clicked, this, &FilterPopup::apply);
    connect(clear, &QPushButton::clicked, this, [this] {
        // Clear applies no text and no value set, which removes the filter, then closes.
        m_applyFn(QString(), std::nullopt);
        close();
    });
    syncAllBox();
    m_edit->setFocus();
    resize(250, 330);
}

void FilterPopup::setAllChecked(bool checked) {
    m_bulk = true;
    for (int r = 0; r < m_items->rowCount(); ++r)
        m_items->item(r)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_bulk = false;
    syncAllBox();
}

// Tri-state summary. Example: 3 of 5 checked shows partly checked. Apply is disabled when nothing
// is checked, unless the list is empty.
void FilterPopup::syncAllBox() {
    const int total = m_items->rowCount();
    int checkedCount = 0;
    for (int r = 0; r < total; ++r)
        checkedCount += m_items->item(r)->checkState() == Qt::Checked;
    m_all->setCheckState(checkedCount == total ? Qt::Checked
                         : checkedCount == 0   ? Qt::Unchecked
                                               : Qt::PartiallyChecked);
    m_apply->setEnabled(checkedCount > 0 || total == 0);
}

void FilterPopup::apply() {
    QStringList values;
    // All entries checked gives nullopt, so no value filter is kept; otherwise only the checked
    // values are applied.
    bool all = true;
    for (int r = 0; r < m_items->rowCount(); ++r) {
        const QStandardItem* item = m_items->item(r);
        if (item->checkState() == Qt::Checked)
            values.append(item->data(kValueRole).toString());
        else
            all = false;
    }
    // With entries but none checked it returns without applying; Enter reaches this directly,
    // whatever the button's state.
    if (m_items->rowCount() > 0 && values.isEmpty())
        return;
    m_applyFn(m_edit->text().trimmed(), all ? std::nullopt : std::optional<QStringList>(values));
    close();
}

void FilterPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape closes without applying; Return and Enter apply exactly as the button does.
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        apply();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

} // namespace vk
