/*
 * Turns a counter row into tab captions, rounds the balance count for its badge, and reads a
 * banner stream within size limits.
 */
#include "catalogue/promotionrules.h"

#include "common/countcaption.h"
#include "core/banner.h"
#include "core/gateway/memtable.h"

#include <cmath>
#include <limits>

std::optional<BalloonCaptions> balloonCaptions(const vk::TableData& rows) {
    if (rows.rowCount < 1 || rows.columns.size() < 5)
        return std::nullopt;
    // Reads the first row of the given column; column 3 is never read.
    auto at = [&](int column) { return rows.columns[size_t(column)].value(0); };
    BalloonCaptions c;
    c.sepet = countCaption(at(0).toInt(), QStringLiteral("Sepet"));
    c.yeniler = countCaption(at(1).toInt(), QStringLiteral("Yeni Stoklar"));
    c.kampanya = countCaption(at(2).toInt(), QStringLiteral("Kampanyalı"));
    c.bakiyeler = countCaption(balanceBadgeCount(at(4).toDouble()), QStringLiteral("Bakiyeler"));
    return c;
}

int balanceBadgeCount(double value) {
    if (!(value > 0)) // also not a number
        return 0;
    const double up = std::ceil(value);
    // Clamped so that a huge value cannot overflow the conversion to int; for example, 2.5 becomes
    // 3.
    return up >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                         : int(up);
}

std::optional<QByteArray> bannerBytes(vk::ByteStream* stream, qint64 size) {
    if (size == 0)
        return QByteArray();
    // A negative size, or one above kMaxBannerBytes, is refused before anything is read.
    if (size < 0 || size > vk::kMaxBannerBytes)
        return std::nullopt;
    return vk::readStreamBytes(stream, size);
}
