#pragma once

// What the program's drawn icons share: the palette, the pen and gradient helpers, and the icon
// engine that scales a drawing on a 32 × 32 grid to any size.

#include <QColor>
#include <QIcon>
#include <QLinearGradient>
#include <QPen>
#include <QString>

class QPainter;

namespace vk::icons {

// The palette every drawing shares.
inline const QColor kTurquoise(0x1A, 0xA6, 0xB7);
inline const QColor kTurquoiseLight(0x8F, 0xD6, 0xDF);
inline const QColor kTurquoiseDark(0x13, 0x7F, 0x8C);
inline const QColor kTurquoiseDeep(0x0E, 0x63, 0x6D);
inline const QColor kTurquoiseWash(0xE3, 0xF4, 0xF7);
inline const QColor kDark(0x3C, 0x46, 0x50);
inline const QColor kMid(0x8A, 0x96, 0xA0);
inline const QColor kLight(0xD5, 0xDB, 0xE0);
inline const QColor kPaper(0xFF, 0xFF, 0xFF);
inline const QColor kRed(0xE0, 0x48, 0x48);
inline const QColor kCloseRed(0xD6, 0x45, 0x41);
inline const QColor kOrange(0xF0, 0x8C, 0x28);
inline const QColor kGold(0xF2, 0xB3, 0x3D);
inline const QColor kGoldDark(0xB7, 0x80, 0x0F);
inline const QColor kAmber(0xF2, 0xA9, 0x22);
inline const QColor kGreen(0x2E, 0xAA, 0x4F);
inline const QColor kSheetGreen(0x1D, 0x6F, 0x42);
inline const QColor kBlue(0x2F, 0x7F, 0xD8);
inline const QColor kPurple(0x8A, 0x4F, 0xC8);
inline const QColor kBrown(0xC8, 0x95, 0x5A);

// Every drawing works on a 32 × 32 grid; the engine scales it to the size asked for.
inline constexpr qreal kGrid = 32.0;

using DrawFn = void (*)(QPainter&);

// A pen with round caps and joins.
QPen stroke(const QColor& color, qreal width);
// A top-to-bottom gradient between the two heights of the grid.
QLinearGradient vertical(qreal top, qreal bottom, const QColor& from, const QColor& to);

// An icon that paints the drawing at each size asked for; name keys the pixmap cache.
QIcon drawnIcon(const QString& name, DrawFn draw);

} // namespace vk::icons
