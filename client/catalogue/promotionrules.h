#pragma once

// The rules of the promotional content around the lists: the tab counters of one counter row,
// a banner as it arrived, and where an advert's link leads.

#include "core/gateway/tabledata.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vk {
class ByteStream;
}

// The captions a counter row (BalonGetir, read by position) writes into the tabs; the fourth
// value is not shown.
struct BalloonCaptions {
    QString sepet;     // "n=Sepet"
    QString yeniler;   // "n=Yeni Stoklar"
    QString kampanya;  // "n=Kampanyalı"
    QString bakiyeler; // "n=Bakiyeler"
};
// The captions of the first row; none when the table has no row or fewer than five columns.
std::optional<BalloonCaptions> balloonCaptions(const vk::TableData& rows);

// The count a tab shows for the open balance count, which the server sends as a decimal: the
// tab's badge holds whole numbers, so a fraction counts up (2.5 shows 3) and a non-zero balance
// never loses its badge; zero, negative and not-a-number values show none.
int balanceBadgeCount(double value);

// A banner's bytes as they arrived: the stream read whole when its size is between 1 and the
// largest banner taken; an empty array for size 0 (there is no banner); none when it came short
// or too large (the banner shown stays).
std::optional<QByteArray> bannerBytes(vk::ByteStream* stream, qint64 size);

// A bottom banner is a Windows bitmap of at least 11 bytes; a shorter one changes nothing.
constexpr qsizetype kShortestBottomBanner = 11;
