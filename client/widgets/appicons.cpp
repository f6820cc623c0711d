/*
 * Draws the program's toolbar icons, its stock-state badges and the scaled logo in code with
 * QPainter. appIcon and stockStateIcon map an enum value or a state number to a name and a draw
 * function, and pass both to drawnIcon. Each draw function paints one icon onto the painter it is
 * given, in a coordinate space where most icons centre on (16, 16). Small helpers build closed
 * polygon and star paths, arrow heads, a percent sign and a state disc. The helpers that draw
 * leave their pen and brush set on the painter for the caller to change.
 */
#include "widgets/appicons.h"

#include "widgets/icondrawing.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vk {

namespace {

using namespace icons;

// Joins the points in order and closes the outline, so a list of three points gives a triangle
// without repeating the first point.
QPainterPath polygonPath(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Alternates outer and inner radii over 2 × points vertices, each π / points apart, starting
// straight up (−π/2) plus rotation. With points 5, the ten vertices lie 36° apart, giving a
// five-pointed star with its first tip at the top.
QPainterPath starPath(QPointF centre, int points, qreal outer, qreal inner, qreal rotation = 0) {
    QPolygonF polygon;
    for (int i = 0; i < 2 * points; ++i) {
        const qreal r = i % 2 == 0 ? outer : inner;
        const qreal a = rotation - std::numbers::pi / 2 + i * std::numbers::pi / points;
        polygon << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// Fills without changing the painter's pen or brush and without stroking, so callers can fill
// shapes and keep the current painter state.
void fillPath(QPainter& p, const QPainterPath& path, const QBrush& brush) {
    p.fillPath(path, brush);
}

void arrowHead(QPainter& p, QPointF tip, qreal dx, qreal dy) {
    // Two strokes from the tip back along (dx, dy) turned by ±45°.
    const qreal c = std::numbers::sqrt2 / 2;
    // Each stroke is (dx, dy) turned by +45° or −45°, keeping its length. For tip (29.5, 16.5) and
    // (−3.3, 0), the strokes end near (27.2, 14.2) and (27.2, 18.8), so the head points right,
    // away from (dx, dy).
    p.drawLine(tip, tip + QPointF(c * (dx - dy), c * (dy + dx)));
    p.drawLine(tip, tip + QPointF(c * (dx + dy), c * (dy - dx)));
}

// Draws a slash and two rings, all scaled from size. The slash joins the corners of a box 0.75 ×
// size wide and size high, and the rings sit near its upper-left and lower-right corners. The
// brush is left at NoBrush for the caller.
void percentSign(QPainter& p, QPointF centre, qreal size, const QColor& color) {
    const qreal h = size / 2;
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(color, size * 0.2));
    p.drawLine(centre + QPointF(h * 0.75, -h), centre + QPointF(-h * 0.75, h));
    p.setPen(stroke(color, size * 0.17));
    const qreal r = size * 0.17;
    p.drawEllipse(centre + QPointF(-h * 0.62, -h * 0.58), r, r);
    p.drawEllipse(centre + QPointF(h * 0.62, h * 0.58), r, r);
}

// A round badge in a state colour, lighter at the top.
void stateDisc(QPainter& p, const QColor& color) {
    // The outline is a darker shade of the badge colour, so each state badge needs only one
    // colour. The disc spans 3 to 29 on both axes, matching the range given to the brush.
    p.setPen(QPen(color.darker(125), 1.0));
    p.setBrush(vertical(3, 29, color.lighter(118), color));
    p.drawEllipse(QPointF(16, 16), 13, 13);
}

// --- The program's icons ---------------------------------------------------------------------

void drawStockList(QPainter& p) {
    p.setPen(stroke(kDark, 1.5));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(3.5, 3.5, 20, 25), 2, 2);
    // Draws four rows, each a turquoise bullet and a line. The first two lines reach x 20.5; the
    // last two stop at 14.5, short of the magnifier drawn over the lower right.
    for (int i = 0; i < 4; ++i) {
        const qreal y = 9 + i * 5.3;
        p.setPen(Qt::NoPen);
        p.setBrush(kTurquoise);
        p.drawRect(QRectF(6.5, y - 1.5, 3, 3));
        p.setPen(stroke(kMid, 1.6));
        p.drawLine(QPointF(12, y), QPointF(i < 2 ? 20.5 : 14.5, y));
    }
    // The lens is white and almost opaque, so it hides the rows beneath it. The handle starts
    // where the ring meets the 45° down-right direction: centre (21.5, 21) plus 5.2 × 0.71 gives
    // about (25.2, 24.7).
    p.setPen(stroke(kTurquoise, 2.4));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QPointF(21.5, 21), 5.2, 5.2);
    p.setPen(stroke(kDark, 3.4));
    p.drawLine(QPointF(25.4, 24.9), QPointF(28.8, 28.3));
}

void drawBasket(QPainter& p) {
    // The trapezoid is kept as a path because it is used twice: filled here, then used as a clip
    // for the white weave lines.
    const QPainterPath basket = polygonPath({{6.8, 9}, {28.8, 9}, {26, 19.5}, {9.3, 19.5}});
    fillPath(p, basket, vertical(9, 19.5, kTurquoise.lighter(110), kTurquoiseDark));
    p.save();
    // The clip keeps the weave lines, which run from x 6 to 29, inside the trapezoid. save/restore
    // removes the clip before the frame and wheels are drawn.
    p.setClipPath(basket);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    for (qreal x : {13.5, 18.5, 23.5})
        p.drawLine(QPointF(x, 9), QPointF(x - 0.6, 19.5));
    p.drawLine(QPointF(6, 14.2), QPointF(29, 14.2));
    p.restore();
    p.setPen(stroke(kDark, 2.2));
    p.setBrush(Qt::NoBrush);
    // The handle and the bottom rail form one open path, drawn with no brush so the path is not
    // filled.
    QPainterPath frame;
    frame.moveTo(2.5, 5.5);
    frame.lineTo(6, 5.5);
    frame.lineTo(10, 23);
    frame.lineTo(26.5, 23);
    p.drawPath(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawEllipse(QPointF(12, 27), 2.3, 2.3);
    p.drawEllipse(QPointF(24, 27), 2.3, 2.3);
}

void drawPreviousOrders(QPainter& p) {
    p.setPen(stroke(kDark, 1.4));
    p.setBrush(kMid);
    p.drawRoundedRect(QRectF(4.5, 4.5, 19, 24.5), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRect(QRectF(7, 8, 14, 18.5));
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(9.5, 2.5, 9, 4.5), 1.5, 1.5);
    p.setPen(stroke(kTurquoise, 1.4));
    // Draws three text lines on the clipboard. The last one, at y 18.5, stops at x 13.5, short of
    // the clock face whose left edge is at 15.5.
    for (qreal y : {11.5, 15.0, 18.5})
        p.drawLine(QPointF(9, y), QPointF(y < 18 ? 19 : 13.5, y));
    p.setPen(stroke(kTurquoise, 2.0));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(22.5, 22.5), 7, 7);
    p.setPen(stroke(kDark, 1.8));
    // The clock hands start from the face's centre: one points straight up, the other down to the
    // right.
    p.drawLine(QPointF(22.5, 22.5), QPointF(22.5, 18.3));
    p.drawLine(QPointF(22.5, 22.5), QPointF(25.6, 24.2));
}

void drawStatement(QPainter& p) {
    QPainterPath page;
    // The page is a path so the header band can be clipped to its rounded corners, and the border
    // is stroked over both afterwards.
    page.addRoundedRect(QRectF(4.5, 3.5, 18, 25), 1.5, 1.5);
    p.fillPath(page, kPaper);
    p.save();
    p.setClipPath(page);
    p.fillRect(QRectF(4.5, 3.5, 18, 5), kTurquoise);
    p.restore();
    p.setPen(stroke(kDark, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(page);
    p.setPen(stroke(kMid, 1.4));
    // Draws two columns of five short lines each.
    for (qreal y : {12.0, 15.5, 19.0, 22.5, 26.0}) {
        p.drawLine(QPointF(7.5, y), QPointF(12.5, y));
        p.drawLine(QPointF(15, y), QPointF(19.5, y));
    }
    // A coin in the lower right: a disc filled with a gradient, a lighter inner ring, and a
    // vertical stroke across the ring.
    p.setPen(QPen(kGoldDark, 1.2));
    p.setBrush(vertical(17, 30, QColor(0xF8, 0xD0, 0x60), QColor(0xE2, 0xA2, 0x1B)));
    p.drawEllipse(QPointF(23.5, 23.5), 6.2, 6.2);
    p.setPen(QPen(QColor(0xFB, 0xE4, 0x9A), 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(23.5, 23.5), 3.9, 3.9);
    p.setPen(stroke(kGoldDark, 1.4));
    p.drawLine(QPointF(23.5, 21.3), QPointF(23.5, 25.7));
}

void drawNewStock(QPainter& p) {
    p.setPen(Qt::NoPen);
    // A box seen from above: its top, left and right faces are filled in three shades of turquoise
    // and share the corner point (14, 16).
    fillPath(p, polygonPath({{3, 12.5}, {14, 9}, {25, 12.5}, {14, 16}}), kTurquoiseLight);
    fillPath(p, polygonPath({{3, 12.5}, {14, 16}, {14, 29}, {3, 25}}), kTurquoise);
    fillPath(p, polygonPath({{14, 16}, {25, 12.5}, {25, 25}, {14, 29}}), kTurquoiseDark);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.6));
    p.drawLine(QPointF(8.5, 10.8), QPointF(19.5, 14.3));
    // A ten-pointed burst with radii 7.5 and 5.3, outlined in the paper colour, behind a small
    // five-pointed star. Both start with a tip at the top.
    const QPainterPath burst = starPath(QPointF(24, 8.5), 10, 7.5, 5.3);
    p.setPen(QPen(kPaper, 1.2));
    p.setBrush(vertical(1, 16, QColor(0xF7, 0x7A, 0x3A), QColor(0xE0, 0x3E, 0x25)));
    p.drawPath(burst);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawPath(starPath(QPointF(24, 8.7), 5, 3.2, 1.35));
}

void drawCampaign(QPainter& p) {
    p.save();
    // The tag is built lying level around the origin, then turned 45° about (14, 14). save/restore
    // undoes the turn, so the percent sign is drawn upright.
    p.translate(14, 14);
    p.rotate(45);
    const QPainterPath tag = polygonPath({{-13, 0}, {-7, -8}, {12, -8}, {12, 8}, {-7, 8}});
    p.setPen(QPen(QColor(0xB8, 0x2E, 0x22), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The gradient runs along the tag in the turned coordinates, from its point at x −13 to its
    // square end at 12.
    QLinearGradient g(-13, 0, 12, 0);
    g.setColorAt(0, QColor(0xF5, 0x8A, 0x3C));
    g.setColorAt(1, QColor(0xE0, 0x3C, 0x31));
    p.setBrush(g);
    p.drawPath(tag);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(-6.5, 0), 1.9, 1.9);
    p.restore();
    percentSign(p, QPointF(17, 17), 8.5, kPaper);
}

void drawAnnouncements(QPainter& p) {
    p.setPen(Qt::NoPen);
    fillPath(p, polygonPath({{7, 11.5}, {20.5, 5}, {20.5, 27}, {7, 20.5}}),
             vertical(5, 27, kTurquoise.lighter(112), kTurquoiseDark));
    p.setBrush(kTurquoiseDeep);
    p.drawRoundedRect(QRectF(19.5, 3.5, 3.5, 25), 1.5, 1.5);
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(3, 11, 5, 10), 1.5, 1.5);
    fillPath(p, polygonPath({{8.5, 20.5}, {12.5, 22.3}, {12.3, 28.5}, {9.3, 28.5}}), kDark);
    p.setPen(stroke(kMid, 1.8));
    p.setBrush(Qt::NoBrush);
    // Two sound arcs around (23, 16), with radii 4 and 7.5. Qt counts arc angles in sixteenths of
    // a degree, so these span −40° to +40°, the side facing right.
    for (qreal r : {4.0, 7.5})
        p.drawArc(QRectF(23 - r, 16 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
}

void drawBalances(QPainter& p) {
    // Draws one crate and leaves its highlight pen set. The three calls stack two crates side by
    // side with a third centred on top: 12.25 is the middle of 2.5 to 22.
    const auto box = [&p](const QRectF& r) {
        p.setPen(QPen(kTurquoiseDeep, 1.1));
        p.setBrush(vertical(r.top(), r.bottom(), kTurquoise.lighter(110), kTurquoiseDark));
        p.drawRect(r);
        p.setPen(QPen(QColor(255, 255, 255, 190), 1.6));
        p.drawLine(QPointF(r.center().x(), r.top() + 0.6), QPointF(r.center().x(), r.top() + 4));
    };
    box(QRectF(2.5, 19.5, 9.5, 9.5));
    box(QRectF(12.5, 19.5, 9.5, 9.5));
    box(QRectF(7.5, 9.5, 9.5, 9.5));
    // An hourglass beside the stack.
    p.setPen(stroke(kDark, 1.8));
    p.drawLine(QPointF(23.8, 14.5), QPointF(30.2, 14.5));
    p.drawLine(QPointF(23.8, 29), QPointF(30.2, 29));
    // The hourglass outline narrows to a neck at y 21.7. The two amber triangles drawn afterwards
    // show sand in the upper and lower bulbs.
    const QPainterPath glass = polygonPath(
        {{24.8, 15.3}, {29.2, 15.3}, {27.6, 21.7}, {29.2, 28.2}, {24.8, 28.2}, {26.4, 21.7}});
    p.setPen(QPen(QColor(0xC9, 0x86, 0x0C), 1.0));
    p.setBrush(QColor(0xFD, 0xEB, 0xC0));
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    fillPath(p, polygonPath({{25.6, 28}, {28.4, 28}, {27, 24.6}}), kAmber);
    fillPath(p, polygonPath({{25.6, 16.3}, {28.4, 16.3}, {27, 20}}), kAmber);
}

void drawVirtualPos(QPainter& p) {
    QPainterPath card;
    card.addRoundedRect(QRectF(2, 6.5, 28, 19.5), 3, 3);
    fillPath(p, card, vertical(6.5, 26, QColor(0x2A, 0xBA, 0xCB), kTurquoiseDark));
    p.save();
    // The dark band is clipped to the card, so it follows the rounded edges.
    p.setClipPath(card);
    p.fillRect(QRectF(2, 10.5, 28, 3.8), kDark);
    p.restore();
    p.setPen(QPen(kGoldDark, 0.8));
    p.setBrush(vertical(17, 22, QColor(0xF8, 0xD3, 0x6A), kGold));
    p.drawRoundedRect(QRectF(5.5, 16.8, 6, 4.6), 1, 1);
    p.setPen(stroke(QColor(255, 255, 255, 220), 1.5));
    p.drawLine(QPointF(14.5, 19), QPointF(18, 19));
    p.drawLine(QPointF(20.5, 19), QPointF(24, 19));
    p.drawLine(QPointF(14.5, 22.5), QPointF(21, 22.5));
}

void drawSearch(QPainter& p) {
    // The handle is drawn first, from just outside the lens edge, so the 3-wide ring covers its
    // inner end.
    p.setPen(stroke(kDark, 4.6));
    p.drawLine(QPointF(19.8, 19.8), QPointF(27.5, 27.5));
    QColor lens = kTurquoise;
    lens.setAlpha(45);
    p.setPen(stroke(kTurquoise, 3));
    p.setBrush(lens);
    p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
    p.setPen(stroke(QColor(255, 255, 255, 230), 1.5));
    p.setBrush(Qt::NoBrush);
    // A white glint arc from 100° to 165°, on the upper left of the lens.
    p.drawArc(QRectF(13 - 5, 13 - 5, 10, 10), 100 * 16, 65 * 16);
}

void drawClear(QPainter& p) {
    p.setPen(stroke(kMid, 1.6));
    p.drawLine(QPointF(4, 28.5), QPointF(28, 28.5));
    p.save();
    p.translate(16.5, 15.5);
    // The eraser is built level around the origin and turned −40°, which tilts its right end
    // upward.
    p.rotate(-40);
    QPainterPath body;
    body.addRoundedRect(QRectF(-11, -5.5, 22, 11), 2, 2);
    fillPath(p, body, vertical(-5.5, 5.5, kTurquoise.lighter(112), kTurquoiseDark));
    p.save();
    // Only the part left of x −2 gets the light fill. The divider drawn later at x −2 marks where
    // the two parts meet.
    p.setClipRect(QRectF(-12, -7, 10, 14));
    p.fillPath(body, QColor(0xF4, 0xF6, 0xF7));
    p.restore();
    p.setPen(stroke(kDark, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    p.drawLine(QPointF(-2, -5.5), QPointF(-2, 5.5));
    p.restore();
}

// Draws a head at (cx, headY) and shoulders as a rounded rectangle. Shoulders reaching below y 29
// are cut flat by intersecting them with a rectangle: drawCustomer's run to 32.5 and drawUser's to
// 36, and both end at 29.
void drawPerson(QPainter& p, qreal cx, qreal headY, qreal headR, const QRectF& shoulders) {
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawEllipse(QPointF(cx, headY), headR, headR);
    QPainterPath body;
    // A corner radius of 0.38 × the width rounds the top into shoulders; for drawUser's width of
    // 22 the radius is about 8.4.
    body.addRoundedRect(shoulders, shoulders.width() * 0.38, shoulders.width() * 0.38);
    QPainterPath cut;
    cut.addRect(QRectF(0, 0, kGrid, 29));
    fillPath(p, body.intersected(cut),
             vertical(shoulders.top(), 29, kTurquoise.lighter(110), kTurquoiseDark));
}

void drawCustomer(QPainter& p) {
    drawPerson(p, 10.5, 9.5, 5, QRectF(1.5, 16.5, 18, 16));
    p.setPen(stroke(kTurquoiseDeep, 2.2));
    // Two opposite arrows beside the person: the upper one points right, the lower one points
    // left, and each head sits on its own line's end.
    p.drawLine(QPointF(21.5, 16.5), QPointF(29.5, 16.5));
    arrowHead(p, QPointF(29.5, 16.5), -3.3, 0);
    p.setPen(stroke(kOrange, 2.2));
    p.drawLine(QPointF(29.5, 24), QPointF(21.5, 24));
    arrowHead(p, QPointF(21.5, 24), 3.3, 0);
}

void drawMenu(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    // Draws three bars 3.5 high, their tops 6.75 apart. Their ends are fully round because the
    // corner radius is half the height.
    for (qreal y : {7.5, 14.25, 21.0})
        p.drawRoundedRect(QRectF(5, y, 22, 3.5), 1.75, 1.75);
}

void drawPicture(QPainter& p) {
    p.setPen(stroke(kMid, 1.5));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(3, 6, 26, 20), 2, 2);
    const QRectF inner(5.5, 8.5, 21, 15);
    p.save();
    // The hills reach x 4.5 and 27.5 and are cut at the frame's inner edges, 5.5 and 26.5.
    p.setClipRect(inner);
    p.fillRect(inner, kTurquoiseWash);
    p.setPen(Qt::NoPen);
    fillPath(p, polygonPath({{10, 23.5}, {19, 12.5}, {27.5, 23.5}}), kTurquoise);
    fillPath(p, polygonPath({{4.5, 23.5}, {11, 15.5}, {17.5, 23.5}}), kTurquoiseDark);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(10.5, 12.5), 2.2, 2.2);
    p.restore();
}

void drawNew(QPainter& p) {
    p.setPen(QPen(QColor(0xD9, 0x82, 0x0A), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(vertical(3, 29, QColor(0xFF, 0xD2, 0x4D), QColor(0xF5, 0x9E, 0x0B)));
    // A five-pointed star with inner radius 5.4 against an outer radius of 13, centred a little
    // below the middle at y 17.
    p.drawPath(starPath(QPointF(16, 17), 5, 13, 5.4));
}

void drawCampaignFlag(QPainter& p) {
    p.setPen(QPen(QColor(0xB8, 0x2E, 0x22), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(3, 0, 29, 0);
    g.setColorAt(0, QColor(0xF5, 0x8A, 0x3C));
    g.setColorAt(1, QColor(0xE0, 0x3C, 0x31));
    p.setBrush(g);
    // The flag is the campaign tag drawn level across the icon, with its point on the left and a
    // hole near that point.
    p.drawPath(polygonPath({{2.5, 16}, {9, 8}, {29.5, 8}, {29.5, 24}, {9, 24}}));
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(9, 16), 1.8, 1.8);
    percentSign(p, QPointF(20, 16), 9.5, kPaper);
}

void drawNoFlag(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC5, 0xCD, 0xD3));
    p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
}

void drawExcel(QPainter& p) {
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(4, 3.5, 24, 25), 2, 2);
    p.fillPath(sheet, kPaper);
    p.save();
    p.setClipPath(sheet);
    // Inside the clip, the code draws the header band across the full width, a pale first column
    // and the grid lines. The outline is stroked last so the border lies over the clipped fills.
    p.fillRect(QRectF(4, 9, 8, 20), QColor(0xD7, 0xEE, 0xDD));
    p.fillRect(QRectF(4, 3.5, 24, 5.5), kSheetGreen);
    p.setPen(QPen(QColor(0x1D, 0x6F, 0x42, 170), 1.0));
    for (qreal y : {14.0, 19.0, 24.0})
        p.drawLine(QPointF(4, y), QPointF(28, y));
    for (qreal x : {12.0, 20.0})
        p.drawLine(QPointF(x, 9), QPointF(x, 28.5));
    p.restore();
    p.setPen(stroke(kSheetGreen, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sheet);
}

void drawSend(QPainter& p) {
    p.setPen(Qt::NoPen);
    fillPath(p, polygonPath({{29.5, 3}, {2.5, 14.5}, {12.5, 18.5}}),
             vertical(3, 18.5, kTurquoise.lighter(115), kTurquoise));
    fillPath(p, polygonPath({{29.5, 3}, {12.5, 18.5}, {19.5, 28.5}}), kTurquoiseDark);
    fillPath(p, polygonPath({{12.5, 18.5}, {13.2, 26.5}, {16.8, 23.2}}), kTurquoiseDeep);
}

void drawClose(QPainter& p) {
    p.setPen(stroke(kCloseRed, 4));
    p.drawLine(QPointF(8.5, 8.5), QPointF(23.5, 23.5));
    p.drawLine(QPointF(23.5, 8.5), QPointF(8.5, 23.5));
}

void drawMail(QPainter& p) {
    p.setPen(stroke(kTurquoise, 1.8));
    p.setBrush(vertical(7.5, 25, kPaper, kTurquoiseWash));
    p.drawRoundedRect(QRectF(3, 7.5, 26, 17.5), 2, 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(kTurquoiseLight, 1.3));
    p.drawLine(QPointF(4.5, 23.5), QPointF(12.5, 15.8));
    p.drawLine(QPointF(27.5, 23.5), QPointF(19.5, 15.8));
    p.setPen(stroke(kTurquoise, 1.8));
    QPainterPath flap;
    flap.moveTo(4.2, 9);
    flap.lineTo(16, 18);
    flap.lineTo(27.8, 9);
    p.drawPath(flap);
}

void drawKey(QPainter& p) {
    QPainterPath key;
    key.addEllipse(QPointF(10, 16), 7, 7);
    // The key is the union of a ring and three rectangles, a shaft and two teeth, with the hole
    // subtracted. simplified() merges the overlaps, so the stroke traces only the outer shape.
    for (const QRectF& part :
         {QRectF(15.5, 14, 14, 4), QRectF(22, 17, 2.6, 4.5), QRectF(26.6, 17, 2.9, 6)}) {
        QPainterPath piece;
        piece.addRect(part);
        key = key.united(piece);
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(8.3, 16), 2.4, 2.4);
    key = key.subtracted(hole);
    p.setPen(QPen(kGoldDark, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(vertical(9, 23, QColor(0xF8, 0xD0, 0x60), QColor(0xE2, 0xA2, 0x1B)));
    p.drawPath(key.simplified());
}

void drawWeb(QPainter& p) {
    QPainterPath globe;
    globe.addEllipse(QPointF(16, 16), 12.5, 12.5);
    // The gradient's light centre lies up and to the left of the globe's centre, so the globe
    // looks lit from that side.
    QRadialGradient g(QPointF(12, 11), 17);
    g.setColorAt(0, kTurquoise.lighter(125));
    g.setColorAt(1, kTurquoiseDark);
    p.fillPath(globe, g);
    p.save();
    p.setClipPath(globe);
    p.setPen(QPen(QColor(255, 255, 255, 215), 1.3));
    p.setBrush(Qt::NoBrush);
    // Draws a meridian ellipse, the central meridian and three parallels, all clipped to the globe
    // so no line end sticks out. The rim is stroked after the restore, over them.
    p.drawEllipse(QPointF(16, 16), 5.5, 12.5);
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    for (qreal y : {9.5, 16.0, 22.5})
        p.drawLine(QPointF(3, y), QPointF(29, y));
    p.restore();
    p.setPen(QPen(kTurquoiseDeep, 1.1));
    p.drawPath(globe);
}

void drawExit(QPainter& p) {
    p.setPen(stroke(kDark, 1.8));
    p.setBrush(vertical(3.5, 28.5, kLight, kMid));
    p.drawRect(QRectF(5, 3.5, 15, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawEllipse(QPointF(16.8, 17), 1.3, 1.3);
    // The arrow leaves through the door, outlined so it stands off the leaf.
    for (const auto& [color, width] : {std::pair{kPaper, 5.6}, std::pair{kTurquoise, 3.0}}) {
        // The first pass, 5.6 wide in the paper colour, is covered by the 3.0-wide turquoise pass
        // except for a 1.3-wide margin on each side.
        p.setPen(stroke(color, width));
        p.drawLine(QPointF(12, 16), QPointF(28.8, 16));
        arrowHead(p, QPointF(29.2, 16), -5, 0);
    }
}

void drawReports(QPainter& p) {
    p.setPen(Qt::NoPen);
    const struct {
        qreal x, height;
        QColor color;
    } bars[] = {{7.5, 9, kTurquoise},
                {12.8, 15, kTurquoiseDark},
                {18.1, 11.5, kTurquoise},
                {23.4, 20, kAmber}};
    for (const auto& bar : bars) {
        p.setBrush(bar.color);
        // Each bar stands on y 27 and rises by its height, so the tallest bar, 20 high, starts at
        // y 7.
        p.drawRoundedRect(QRectF(bar.x, 27 - bar.height, 4.2, bar.height), 0.8, 0.8);
    }
    p.setPen(stroke(kDark, 1.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath axis;
    axis.moveTo(4.5, 3.5);
    axis.lineTo(4.5, 27.5);
    axis.lineTo(29.5, 27.5);
    p.drawPath(axis);
}

void drawUser(QPainter& p) {
    drawPerson(p, 16, 10, 6, QRectF(5, 18, 22, 18));
}

void drawLock(QPainter& p) {
    p.setPen(stroke(kDark, 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(10.5, 15);
    shackle.lineTo(10.5, 10.5);
    // The arc starts on the left side of its rectangle at (10.5, 10.5) and sweeps −180°, over the
    // top to the right side, joining the two straight legs.
    shackle.arcTo(QRectF(10.5, 4.5, 11, 12), 180, -180);
    shackle.lineTo(21.5, 15);
    p.drawPath(shackle);
    p.setPen(QPen(kTurquoiseDeep, 1.0));
    p.setBrush(vertical(14, 29, kTurquoise.lighter(112), kTurquoiseDark));
    p.drawRoundedRect(QRectF(6.5, 14, 19, 15), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    // The keyhole is a round head with a slot below it.
    p.drawEllipse(QPointF(16, 20), 2.1, 2.1);
    p.drawRoundedRect(QRectF(15.1, 20, 1.8, 5), 0.8, 0.8);
}

// --- Stock states ----------------------------------------------------------------------------

void drawStateNone(QPainter& p) {
    stateDisc(p, kRed);
    p.setPen(stroke(kPaper, 3.2));
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

void drawStateAvailable(QPainter& p) {
    stateDisc(p, kGreen);
    p.setPen(stroke(kPaper, 3.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(9.5, 16.5);
    tick.lineTo(14, 21);
    tick.lineTo(22.5, 11.5);
    p.drawPath(tick);
}

void drawStatePhone(QPainter& p) {
    stateDisc(p, kBlue);
    // Flat caps end the arc squarely at the points where the two earpieces are drawn over its
    // ends.
    QPen grip(kPaper, 3.4);
    grip.setCapStyle(Qt::FlatCap);
    p.setPen(grip);
    p.setBrush(Qt::NoBrush);
    // The handset's curve is the lower-left quarter of a circle centred at (19.5, 12.5), from 180°
    // to 270°.
    p.drawArc(QRectF(11.5, 4.5, 16, 16), 180 * 16, 90 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.save();
    p.translate(11.2, 10.6);
    p.rotate(20);
    p.drawRoundedRect(QRectF(-3, -3.2, 6, 6.4), 1.8, 1.8);
    p.restore();
    p.save();
    p.translate(21.4, 20.8);
    p.rotate(70);
    p.drawRoundedRect(QRectF(-3, -3.2, 6, 6.4), 1.8, 1.8);
    p.restore();
}

void drawStateOnTheWay(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(8, 23, kOrange.lighter(112), kOrange));
    p.drawRoundedRect(QRectF(1.5, 8, 17.5, 14.5), 1.5, 1.5);
    // Draws the cab with its window, then a chassis strip and two wheels, each with a light hub,
    // next to the cargo box.
    fillPath(p, polygonPath({{19.8, 12.5}, {25.5, 12.5}, {30, 17.8}, {30, 22.5}, {19.8, 22.5}}),
             QColor(0xD9, 0x6E, 0x12));
    fillPath(p, polygonPath({{21.3, 14}, {24.8, 14}, {27.7, 17.6}, {21.3, 17.6}}),
             QColor(0xFF, 0xE6, 0xCC));
    p.setBrush(kDark);
    p.drawRect(QRectF(1.5, 22.5, 28.5, 1.6));
    for (qreal x : {7.5, 24.0}) {
        p.setBrush(kDark);
        p.drawEllipse(QPointF(x, 25), 3.2, 3.2);
        p.setBrush(kLight);
        p.drawEllipse(QPointF(x, 25), 1.2, 1.2);
    }
}

void drawStateSpecialOrder(QPainter& p) {
    p.setPen(QPen(kPurple.darker(135), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(vertical(3, 29, kPurple.lighter(125), kPurple));
    p.drawPath(starPath(QPointF(16, 17), 5, 13.5, 5.6));
}

void drawStateSupply(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(8, 2.5, 16, 3), 1.2, 1.2);
    p.drawRoundedRect(QRectF(8, 26.5, 16, 3), 1.2, 1.2);
    p.setPen(QPen(QColor(0xD4, 0x8C, 0x0A), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xFD, 0xEB, 0xC0));
    // The glass narrows to a neck from x 14.8 to 17.2 at y 16. Amber triangles and a stream drawn
    // afterwards show sand in both bulbs.
    p.drawPath(polygonPath({{10.5, 5.5},
                            {21.5, 5.5},
                            {21.5, 8.5},
                            {17.2, 16},
                            {21.5, 23.5},
                            {21.5, 26.5},
                            {10.5, 26.5},
                            {10.5, 23.5},
                            {14.8, 16},
                            {10.5, 8.5}}));
    p.setPen(Qt::NoPen);
    fillPath(p, polygonPath({{12.3, 9.2}, {19.7, 9.2}, {16, 14.6}}), kAmber);
    fillPath(p, polygonPath({{11.6, 25.6}, {20.4, 25.6}, {16, 20.6}}), kAmber);
    p.setPen(QPen(kAmber, 1.0));
    p.drawLine(QPointF(16, 14.6), QPointF(16, 21));
}

void drawStateRunningLow(QPainter& p) {
    const QColor rim(0xE8, 0x9A, 0x0C);
    QPainterPath disc;
    disc.addEllipse(QPointF(16, 16), 12.5, 12.5);
    p.fillPath(disc, kPaper);
    p.save();
    // Only the lower half of the disc, from y 16 down, gets the amber fill. The rim is stroked
    // afterwards over both halves.
    p.setClipRect(QRectF(0, 16, kGrid, kGrid));
    p.fillPath(disc, vertical(16, 29, QColor(0xF8, 0xC2, 0x2A), QColor(0xF0, 0x9A, 0x10)));
    p.restore();
    p.setPen(QPen(rim, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(disc);
    p.setPen(stroke(QColor(0xB3, 0x6F, 0x00), 2.2));
    p.drawLine(QPointF(16, 7), QPointF(16, 13.8));
    // With (dx, dy) = (0, −4), the head strokes rise from the tip, so the arrow points down.
    arrowHead(p, QPointF(16, 14), 0, -4);
}

void drawStateUnknown(QPainter& p) {
    p.setPen(QPen(QColor(0xC8, 0xCF, 0xD4), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 9, 9);
}

} // namespace

// Looks up the icon's name and draw function in a lambda that is called at once, then builds the
// icon from that pair.
QIcon appIcon(AppIcon icon) {
    struct Entry {
        const char16_t* name;
        DrawFn draw;
    };
    const auto entry = [icon]() -> Entry {
        switch (icon) {
        case AppIcon::StockList:
            return {u"stock-list", drawStockList};
        case AppIcon::Basket:
            return {u"basket", drawBasket};
        case AppIcon::PreviousOrders:
            return {u"previous-orders", drawPreviousOrders};
        case AppIcon::Statement:
            return {u"statement", drawStatement};
        case AppIcon::NewStock:
            return {u"new-stock", drawNewStock};
        case AppIcon::Campaign:
            return {u"campaign", drawCampaign};
        case AppIcon::Announcements:
            return {u"announcements", drawAnnouncements};
        case AppIcon::Balances:
            return {u"balances", drawBalances};
        case AppIcon::VirtualPos:
            return {u"virtual-pos", drawVirtualPos};
        case AppIcon::Search:
            return {u"search", drawSearch};
        case AppIcon::Clear:
            return {u"clear", drawClear};
        case AppIcon::Customer:
            return {u"customer", drawCustomer};
        case AppIcon::Menu:
            return {u"menu", drawMenu};
        case AppIcon::Picture:
            return {u"picture", drawPicture};
        case AppIcon::New:
            return {u"new", drawNew};
        case AppIcon::CampaignFlag:
            return {u"campaign-flag", drawCampaignFlag};
        case AppIcon::NoFlag:
            return {u"no-flag", drawNoFlag};
        case AppIcon::Excel:
            return {u"excel", drawExcel};
        case AppIcon::Send:
            return {u"send", drawSend};
        case AppIcon::Close:
            return {u"close", drawClose};
        case AppIcon::Mail:
            return {u"mail", drawMail};
        case AppIcon::Key:
            return {u"key", drawKey};
        case AppIcon::Web:
            return {u"web", drawWeb};
        case AppIcon::Exit:
            return {u"exit", drawExit};
        case AppIcon::Reports:
            return {u"reports", drawReports};
        case AppIcon::User:
            return {u"user", drawUser};
        case AppIcon::Lock:
            return {u"lock", drawLock};
        }
        // An AppIcon value outside the listed cases leaves the switch and takes the NoFlag pair,
        // so the name "no-flag" still goes with the same drawing.
        return {u"no-flag", drawNoFlag};
    }();
    return drawnIcon(QString::fromUtf16(entry.name), entry.draw);
}

// States 0 to 6 each have their own drawing. Any other number, negative ones included, gets the
// shared "state-other" ring.
QIcon stockStateIcon(int durum) {
    switch (durum) {
    case 0:
        return drawnIcon(QStringLiteral("state-0"), drawStateNone);
    case 1:
        return drawnIcon(QStringLiteral("state-1"), drawStateAvailable);
    case 2:
        return drawnIcon(QStringLiteral("state-2"), drawStatePhone);
    case 3:
        return drawnIcon(QStringLiteral("state-3"), drawStateOnTheWay);
    case 4:
        return drawnIcon(QStringLiteral("state-4"), drawStateSpecialOrder);
    case 5:
        return drawnIcon(QStringLiteral("state-5"), drawStateSupply);
    case 6:
        return drawnIcon(QStringLiteral("state-6"), drawStateRunningLow);
    default:
        return drawnIcon(QStringLiteral("state-other"), drawStateUnknown);
    }
}

QPixmap logoPixmap(QSize size) {
    // A size that is zero or negative in either dimension returns a null pixmap before any font or
    // painter work.
    if (size.isEmpty())
        return {};
    // Laid out on a mark 100 units high, then scaled as a whole into the size asked for.
    constexpr qreal kMark = 100;
    // Text starts at x 122, leaving a 22-unit gap after the 100-unit mark.
    constexpr qreal kTextLeft = 122;
    QFont nameFont(QStringLiteral("DejaVu Sans"));
    nameFont.setStyleHint(QFont::SansSerif);
    nameFont.setBold(true);
    nameFont.setPixelSize(44);
    QFont tagFont = nameFont;
    tagFont.setPixelSize(26);
    tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);

    QPainterPath name;
    name.addText(QPointF(kTextLeft, 56), nameFont, QStringLiteral("VELKOR OTOMOTİV"));
    QPainterPath tag;
    tag.addText(QPointF(kTextLeft + 2, 92), tagFont, QStringLiteral("B2B"));
    // The design's width is the text's measured right edge plus 2 units, so it depends on the font
    // actually used; its height is the mark's 100.
    const qreal nameRight = name.boundingRect().right();
    const qreal tagRight = tag.boundingRect().right();
    const QRectF design(0, 0, std::max(nameRight, tagRight) + 2, kMark);

    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio makes the whole design fit while keeping its proportions, and the
    // translation centres it. For a 500 × 100 design in a 250 × 100 pixmap, the scale is 0.5, and
    // the 250 × 50 drawing starts 25 pixels down.
    const qreal scale = std::min(size.width() / design.width(), size.height() / design.height());
    p.translate((size.width() - design.width() * scale) / 2,
                (size.height() - design.height() * scale) / 2);
    p.scale(scale, scale);

    QPainterPath mark;
    mark.addRoundedRect(QRectF(1, 1, kMark - 2, kMark - 2), 22, 22);
    p.fillPath(mark, vertical(0, kMark, QColor(0x27, 0xBC, 0xCC), kTurquoiseDark));
    // The white V is cut into the mark as one seven-point polygon.
    p.fillPath(polygonPath({{22, 24}, {39, 24}, {50, 57}, {61, 24}, {78, 24}, {59, 78}, {41, 78}}),
               kPaper);
    // A road line under the mark's V.
    p.fillPath(polygonPath({{30, 84}, {70, 84}, {67, 89}, {33, 89}}), QColor(255, 255, 255, 150));

    p.fillPath(name, kDark);
    p.fillPath(tag, kTurquoise);
    // The rule starts 12 units past the tag and runs to the name's right edge. It is drawn only
    // when that length is more than 10 units, so a long tag or a short name leaves it out.
    const qreal ruleLeft = tagRight + 12;
    if (nameRight - ruleLeft > 10)
        p.fillRect(QRectF(ruleLeft, 80, nameRight - ruleLeft, 3), kLight);
    return pm;
}

} // namespace vk
