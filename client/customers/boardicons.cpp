/*
 * Maps each order-status board entry to an icon. The basket reuses the application's own icon.
 * Every other status is painted by a function here and passed, with a name, to drawnIcon. The
 * painters share building blocks: a person figure, an order sheet with lines, a parcel box filled
 * to a given share, and a round badge at the lower right. Each caller then marks the badge with an
 * arrow, tick or exclamation mark. Colours and pen strokes come from the shared icon palette.
 */
#include "customers/boardicons.h"

#include "widgets/appicons.h"
#include "widgets/icondrawing.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using namespace vk::icons;

// Draws a filled head of radius r above a closed shoulder curve that runs 1.9 r to each side,
// ending 3.6 r below the head's centre. For the figure at (9, 10) with r 3.6, the shoulders run
// from x 2.16 to 15.84 and end at y 22.96.
void person(QPainter& p, QPointF head, qreal r, const QColor& body) {
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(head, r, r);
    QPainterPath shoulders;
    shoulders.moveTo(head.x() - 1.9 * r, head.y() + 3.6 * r);
    shoulders.cubicTo(head.x() - 1.9 * r, head.y() + 1.3 * r, head.x() + 1.9 * r,
                      head.y() + 1.3 * r, head.x() + 1.9 * r, head.y() + 3.6 * r);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

// The two lighter figures are painted first, so the larger centre figure at (16, 13) overlaps
// them.
void drawAll(QPainter& p) {
    person(p, {9, 10}, 3.6, kTurquoiseDark.lighter(130));
    person(p, {23, 10}, 3.6, kTurquoiseDark.lighter(130));
    person(p, {16, 13}, 4.6, kTurquoise);
}

// A sheet of an order with lines, and a badge drawn by the caller.
void orderSheet(QPainter& p) {
    p.setPen(stroke(kDark, 1.4));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(5, 3, 18, 24), 2, 2);
    p.setPen(stroke(kTurquoise, 1.6));
    for (qreal y : {9.0, 13.5, 18.0})
        p.drawLine(QPointF(9, y), QPointF(19, y));
}

// The badge is centred at (23, 23) with radius 7, and its paper-coloured outline separates it from
// the drawing beneath. Every mark the callers draw over it is placed around that centre.
void badge(QPainter& p, const QColor& colour) {
    p.setPen(stroke(kPaper, 1.5));
    p.setBrush(colour);
    p.drawEllipse(QPointF(23, 23), 7, 7);
}

void drawReceived(QPainter& p) {
    orderSheet(p);
    badge(p, kBlue);
    // Three strokes form a downward arrow inside the badge: a shaft from y 19 to 26.5 and two
    // heads meeting at (23, 26.8).
    p.setPen(stroke(kPaper, 2.2));
    p.drawLine(QPointF(23, 19), QPointF(23, 26.5));
    p.drawLine(QPointF(19.8, 23.5), QPointF(23, 26.8));
    p.drawLine(QPointF(26.2, 23.5), QPointF(23, 26.8));
}

void drawApproved(QPainter& p) {
    orderSheet(p);
    badge(p, kGreen);
    p.setPen(stroke(kPaper, 2.4));
    // The brush is cleared so the open tick path is only stroked; with a fill it would be painted
    // as a closed triangle.
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(19.5, 23.2);
    tick.lineTo(22.3, 26);
    tick.lineTo(26.8, 20.2);
    p.drawPath(tick);
}

// The eye outline is made of two quadratic curves meeting at x 2.5 and 29.5. The iris, pupil and a
// highlight up and left of the centre follow, each painted over the last.
void drawSeen(QPainter& p) {
    QPainterPath eye;
    eye.moveTo(2.5, 16);
    eye.quadTo(16, 3, 29.5, 16);
    eye.quadTo(16, 29, 2.5, 16);
    p.setPen(stroke(kDark, 1.8));
    p.setBrush(kPaper);
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(kTurquoise);
    p.drawEllipse(QPointF(16, 16), 6, 6);
    p.setBrush(kDark);
    p.drawEllipse(QPointF(16, 16), 2.8, 2.8);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(14.5, 14.2), 1.2, 1.2);
}

// A parcel box, filled to the given share from the bottom.
void box(QPainter& p, qreal filled) {
    // filled is a share of the body's height, measured up from its bottom edge. The body spans y
    // 10 to 28, so 0.45 fills 8.1 units, from y 19.9 down.
    const QRectF body(4, 10, 24, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(kTurquoiseWash);
    p.drawRect(body);
    p.setBrush(kBrown);
    p.drawRect(QRectF(body.left(), body.bottom() - body.height() * filled, body.width(),
                      body.height() * filled));
    // The outline, the open lid path and its centre fold are drawn after both fills, so they stay
    // on top.
    p.setPen(stroke(kDark, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(body);
    QPainterPath lid;
    lid.moveTo(4, 10);
    lid.lineTo(8, 4);
    lid.lineTo(24, 4);
    lid.lineTo(28, 10);
    p.drawPath(lid);
    p.drawLine(QPointF(16, 4), QPointF(16, 10));
}

void drawPreparedInPart(QPainter& p) {
    box(p, 0.45);
    badge(p, kAmber);
    // A short stroke and a single point at (23, 26.8) form an exclamation mark on the amber badge.
    p.setPen(stroke(kPaper, 2.6));
    p.drawLine(QPointF(23, 19.2), QPointF(23, 23.8));
    p.drawPoint(QPointF(23, 26.8));
}

void drawPrepared(QPainter& p) {
    box(p, 1.0);
    badge(p, kGreen);
    p.setPen(stroke(kPaper, 2.4));
    // Same tick as drawApproved, here over a full box instead of an order sheet.
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(19.5, 23.2);
    tick.lineTo(22.3, 26);
    tick.lineTo(26.8, 20.2);
    p.drawPath(tick);
}

// A truck made of a cargo body, a cab with a window and two wheels. The wheels are drawn last, so
// at y 24.5 with radius 2.8 they overlap the body's bottom edge at y 22.
void drawShipped(QPainter& p) {
    p.setPen(stroke(kDark, 1.5));
    p.setBrush(kTurquoise);
    p.drawRoundedRect(QRectF(2, 8, 17, 14), 1.5, 1.5);
    p.setBrush(kOrange);
    QPainterPath cab;
    cab.moveTo(19, 12);
    cab.lineTo(25.5, 12);
    cab.lineTo(30, 17);
    cab.lineTo(30, 22);
    cab.lineTo(19, 22);
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(kPaper);
    p.drawRect(QRectF(21, 13.8, 4, 3.4));
    p.setBrush(kDark);
    p.drawEllipse(QPointF(8, 24.5), 2.8, 2.8);
    p.drawEllipse(QPointF(24.5, 24.5), 2.8, 2.8);
}

} // namespace

QIcon boardIcon(BoardIcon icon) {
    switch (icon) {
    case BoardIcon::Basket:
        return vk::appIcon(vk::AppIcon::Basket);
    case BoardIcon::AllCustomers:
        return drawnIcon(QStringLiteral("board-all"), drawAll);
    case BoardIcon::Received:
        return drawnIcon(QStringLiteral("board-received"), drawReceived);
    case BoardIcon::Approved:
        return drawnIcon(QStringLiteral("board-approved"), drawApproved);
    case BoardIcon::Seen:
        return drawnIcon(QStringLiteral("board-seen"), drawSeen);
    case BoardIcon::PreparedInPart:
        return drawnIcon(QStringLiteral("board-prepared-in-part"), drawPreparedInPart);
    case BoardIcon::Prepared:
        return drawnIcon(QStringLiteral("board-prepared"), drawPrepared);
    case BoardIcon::Shipped:
        return drawnIcon(QStringLiteral("board-shipped"), drawShipped);
    }
    // Reached only for a value outside the enum, since every listed value returns above.
    return {};
}
