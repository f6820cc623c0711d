/*
 * Encodes a list of frames as one GIF through giflib, appending the output into a QByteArray.
 * writeAnimatedGif checks that the frames exist and share one size, converts them to RGB32 and
 * builds one global palette over every pixel of every frame. The palette holds the exact colours
 * when there are at most 256 of them; otherwise it is a median cut, with each source colour mapped
 * to its nearest entry. The writer then emits the screen descriptor, a looping extension when
 * there is more than one frame, and, per frame, a graphics control extension followed by rows of
 * palette indices. giflib error codes become Error exceptions through fail. The handle and colour
 * map are held by unique_ptrs with custom deleters, so an exception frees them.
 */
#include "seed/gifwriter.h"

#include "core/errors.h"

#include <QHash>

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace vk::server {

namespace {

constexpr int kMaxColours = 256;

struct Palette {
    QList<QRgb> colours;    // padded with black to a power of two
    QHash<QRgb, uchar> map; // every colour of the frames -> palette index
    int bits = 1;           // colours.size() == 1 << bits
};

// One distinct colour and the number of pixels that have it.
struct ColourCount {
    QRgb colour;
    qint64 count;
};

int channel(QRgb c, int ch) {
    return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c);
}

// Median cut over the histogram: split the box with the widest channel range at its weighted
// median until there are enough boxes. Sorting is total (ties broken by the colour value), so
// the result depends only on the histogram.
QList<QRgb> medianCut(std::vector<ColourCount> entries, int maxColours) {
    struct Box {
        size_t begin;
        size_t end;
    };
    // Boxes are half-open ranges [begin, end) into entries. There is one box over all entries at
    // the start, and splitting reorders entries only inside the box being split.
    std::vector<Box> boxes{{0, entries.size()}};
    while (static_cast<int>(boxes.size()) < maxColours) {
        int best = -1;
        int bestRange = 0;
        int bestChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (int ch = 0; ch < 3; ++ch) {
                int lo = 255;
                int hi = 0;
                for (size_t e = boxes[i].begin; e < boxes[i].end; ++e) {
                    const int v = channel(entries[e].colour, ch);
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                // The comparison is strict and bestRange starts at 0, so a box whose colours agree
                // on every channel is never chosen. On equal ranges the earliest box and channel
                // win.
                if (hi - lo > bestRange) {
                    bestRange = hi - lo;
                    best = static_cast<int>(i);
                    bestChannel = ch;
                }
            }
        }
        if (best < 0)
            break; // every box holds a single colour
        const Box box = boxes[static_cast<size_t>(best)];
        const auto first = entries.begin() + static_cast<std::ptrdiff_t>(box.begin);
        const auto last = entries.begin() + static_cast<std::ptrdiff_t>(box.end);
        std::sort(first, last, [bestChannel](const ColourCount& a, const ColourCount& b) {
            const int ca = channel(a.colour, bestChannel);
            const int cb = channel(b.colour, bestChannel);
            return ca != cb ? ca < cb : a.colour < b.colour;
        });
        qint64 total = 0;
        for (size_t e = box.begin; e < box.end; ++e)
            total += entries[e].count;
        // split defaults to end - 1, and the scan stops before the last entry, so both halves
        // always keep at least one entry. Example: counts 1, 1, 10 (total 12) never reach half
        // before the last entry, so split stays at end - 1, giving {1, 1} and {10}.
        size_t split = box.end - 1;
        qint64 seen = 0;
        for (size_t e = box.begin; e + 1 < box.end; ++e) {
            seen += entries[e].count;
            // The split goes after the first entry at which the running count reaches half the
            // box's pixels. Example: counts 5, 1, 1 (total 7): 5 × 2 ≥ 7 at the first entry, so
            // split = begin + 1.
            if (seen * 2 >= total) {
                split = e + 1;
                break;
            }
        }
        boxes[static_cast<size_t>(best)] = {box.begin, split};
        boxes.push_back({split, box.end});
    }

    QList<QRgb> result;
    for (const Box& box : boxes) {
        qint64 r = 0, g = 0, b = 0, n = 0;
        for (size_t e = box.begin; e < box.end; ++e) {
            r += qRed(entries[e].colour) * entries[e].count;
            g += qGreen(entries[e].colour) * entries[e].count;
            b += qBlue(entries[e].colour) * entries[e].count;
            n += entries[e].count;
        }
        // Each palette entry is the pixel-weighted mean of its box, rounded to nearest by adding n
        // / 2. Example: red 10 and red 11, one pixel each: (21 + 1) / 2 = 11. n is never zero
        // because boxes are never empty.
        result.append(qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                           static_cast<int>((b + n / 2) / n)));
    }
    return result;
}

// Linear search for the smallest squared RGB distance; on a tie the lower index wins. The largest
// distance, 3 × 255², fits in an int.
uchar nearest(const QList<QRgb>& palette, QRgb c) {
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(c) - qRed(palette[i]);
        const int dg = qGreen(c) - qGreen(palette[i]);
        const int db = qBlue(c) - qBlue(palette[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uchar>(best);
}

// One palette for all frames: the colours themselves when there are few enough, else a median
// cut of them. (giflib's GifQuantizeBuffer cuts on five bits per channel and leaves colours up
// to twice as far from their source.)
Palette buildPalette(const QList<QImage>& frames) {
    // slot maps each colour to its index in histogram, so a repeated colour only increments its
    // count.
    std::vector<ColourCount> histogram; // in order of first appearance
    QHash<QRgb, size_t> slot;
    for (const QImage& frame : frames) {
        for (int y = 0; y < frame.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                // Forcing the top byte to 0xff makes the key here match the key used for lookups
                // when rows are written.
                const QRgb c = line[x] | 0xff000000u;
                const auto it = slot.constFind(c);
                if (it != slot.constEnd()) {
                    ++histogram[*it].count;
                } else {
                    slot.insert(c, histogram.size());
                    histogram.push_back({c, 1});
                }
            }
        }
    }

    Palette palette;
    // With few enough colours every colour keeps its own entry, indexed in order of first
    // appearance, so the mapping is exact.
    if (histogram.size() <= static_cast<size_t>(kMaxColours)) {
        for (size_t i = 0; i < histogram.size(); ++i) {
            palette.colours.append(histogram[i].colour);
            palette.map.insert(histogram[i].colour, static_cast<uchar>(i));
        }
    } else {
        palette.colours = medianCut(histogram, kMaxColours);
        for (const ColourCount& entry : histogram)
            palette.map.insert(entry.colour, nearest(palette.colours, entry.colour));
    }
    // bits becomes the smallest value, at least 1, with 1 << bits ≥ the colour count, and the
    // table is padded with black up to that size. Example: 5 colours give bits 3 and 8 entries,
    // three of them black; 1 colour gives 2 entries.
    while ((1 << palette.bits) < palette.colours.size())
        ++palette.bits;
    while (palette.colours.size() < (1 << palette.bits))
        palette.colours.append(qRgb(0, 0, 0));
    return palette;
}

// Turns a giflib error code into an Error whose text includes giflib's own message.
[[noreturn]] void fail(int code) {
    throw Error(QStringLiteral("GIF yazılamadı: %1").arg(QString::fromUtf8(GifErrorString(code))));
}

// giflib's output callback: UserData is the QByteArray passed to EGifOpen, and returning length
// tells giflib that every byte was taken.
int appendTo(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// Used only when the handle is dropped without the explicit close at the end, such as on an
// exception; the close error is ignored there.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

} // namespace

QByteArray writeAnimatedGif(const QList<QImage>& frames, int delayCentiseconds) {
    if (frames.isEmpty())
        throw Error(QStringLiteral("GIF için en az bir kare gerekir"));
    // The first frame sets the size for all frames. GIF stores width and height in 16 bits, hence
    // the 0xffff limit.
    const QSize size = frames.first().size();
    if (size.isEmpty() || size.width() > 0xffff || size.height() > 0xffff)
        throw Error(QStringLiteral("GIF karesinin boyutu geçersiz"));

    QList<QImage> rgb;
    rgb.reserve(frames.size());
    for (const QImage& frame : frames) {
        if (frame.size() != size)
            throw Error(QStringLiteral("GIF kareleri aynı boyutta olmalı"));
        // RGB32 lets each scanline be read directly as QRgb values, both for the palette and when
        // rows are written.
        rgb.append(frame.convertToFormat(QImage::Format_RGB32));
    }
    const Palette palette = buildPalette(rgb);
    std::vector<GifColorType> table;
    for (QRgb c : palette.colours)
        table.push_back({GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
    const std::unique_ptr<ColorMapObject, MapDeleter> map(
        GifMakeMapObject(int(table.size()), table.data()));
    if (!map)
        throw Error(QStringLiteral("GIF renk tablosu oluşturulamadı"));

    QByteArray out;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, appendTo, &error));
    if (!gif)
        fail(error);
    // Selects GIF89a, the version that carries the extension blocks written below.
    EGifSetGifVersion(gif.get(), true);
    // Colour resolution 8, background index 0, and the shared palette as the global colour map.
    if (EGifPutScreenDesc(gif.get(), size.width(), size.height(), 8, 0, map.get()) != GIF_OK)
        fail(gif->Error);
    if (rgb.size() > 1) {
        // The application extension that makes the animation loop forever.
        static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                               'P', 'E', '2', '.', '0'};
        // The sub-block id 1 followed by a 16-bit little-endian loop count of 0, which means
        // repeat forever.
        static const GifByteType loop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif.get(), sizeof netscape, netscape) != GIF_OK ||
            EGifPutExtensionBlock(gif.get(), sizeof loop, loop) != GIF_OK ||
            EGifPutExtensionTrailer(gif.get()) != GIF_OK)
            fail(gif->Error);
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT; // each frame covers the last
    control.UserInputFlag = false;
    // The delay is a 16-bit count of hundredths of a second; for example, 250 shows each frame for
    // 2.5 s. Values out of range are clamped.
    control.DelayTime = std::clamp(delayCentiseconds, 0, 0xffff);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t extensionLength = EGifGCBToExtension(&control, extension);

    // One row of palette indices, reused for every row of every frame.
    std::vector<GifByteType> line(size_t(size.width()));
    for (const QImage& frame : std::as_const(rgb)) {
        // Each frame gets its control extension immediately before its image descriptor. A null
        // colour map makes the frame use the global palette, and false means not interlaced.
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(extensionLength), extension) !=
                GIF_OK ||
            EGifPutImageDesc(gif.get(), 0, 0, size.width(), size.height(), false, nullptr) !=
                GIF_OK)
            fail(gif->Error);
        for (int y = 0; y < size.height(); ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[size_t(x)] = palette.map.value(pixels[x] | 0xff000000u);
            if (EGifPutLine(gif.get(), line.data(), size.width()) != GIF_OK)
                fail(gif->Error);
        }
    }
    // release hands the handle to EGifCloseFile, so the unique_ptr will not close it a second
    // time.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        fail(error);
    return out;
}

} // namespace vk::server
