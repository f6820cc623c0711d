/*
 * Builds icons whose pixmaps are painted on demand from a plain drawing function. The engine maps
 * the drawing's 32-unit grid onto the largest centred square of the requested size, then greys the
 * result for the disabled mode. Rendered pixmaps go into the application-wide QPixmapCache under a
 * key of name, pixel size and disabled flag, so icons that share a name must share a drawing.
 */
#include "widgets/icondrawing.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

namespace vk::icons {

QPen stroke(const QColor& color, qreal width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QLinearGradient vertical(qreal top, qreal bottom, const QColor& from, const QColor& to) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

namespace {

// A greyed, faded copy for the disabled look.
QImage disabledImage(const QImage& source) {
    // Converted to non-premultiplied ARGB so the colour channels can be rewritten independently of
    // alpha.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps grey 0..255 onto 140..240 (black becomes 140, white 240) and keeps 45 percent
            // of alpha, so 255 becomes 114.
            const int grey = 140 + qGray(line[x]) * 100 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 45 / 100);
        }
    }
    return image;
}

// Paints one drawing at whatever size is asked for; the pixmaps are cached per size.
class DrawnIconEngine final : public QIconEngine {
public:
    DrawnIconEngine(QString name, DrawFn draw) : m_name(std::move(name)), m_draw(draw) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Asks for a pixmap in device pixels, e.g. a 16×16 rect at ratio 2.0 renders 32×32, then
        // tags it with the ratio so drawPixmap fits it back into the logical rect.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        if (size.isEmpty())
            return {};
        // Normal, Active and Selected share one cache entry; only Disabled gets its own.
        const QString key = QStringLiteral("vk-icon:%1:%2x%3:%4")
                                .arg(m_name)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode == QIcon::Disabled));
        QPixmap pm;
        if (QPixmapCache::find(key, &pm))
            return pm;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // A non-square size gets the drawing centred on its shorter side, e.g. 48×32 is
            // shifted 8 to the right and scaled by 1.
            const qreal side = std::min(size.width(), size.height());
            p.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
            p.scale(side / kGrid, side / kGrid);
            m_draw(p);
        }
        if (mode == QIcon::Disabled)
            image = disabledImage(image);
        pm = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pm);
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new DrawnIconEngine(m_name, m_draw); }
    QString key() const override { return QStringLiteral("vk-drawn"); }
    QString iconName() override { return m_name; }
    bool isNull() override { return false; }

private:
    QString m_name;
    DrawFn m_draw;
};

} // namespace

QIcon drawnIcon(const QString& name, DrawFn draw) {
    return QIcon(new DrawnIconEngine(name, draw));
}

} // namespace vk::icons
