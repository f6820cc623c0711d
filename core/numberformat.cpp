/*
 * Rounds doubles on their printed decimal digits and formats them with a digit picture.
 * roundDecimal rounds the 15-significant-digit text of |x| half away from zero and reads the
 * result back as the nearest double. formatFloat parses the pattern into a Picture and rounds with
 * roundDecimal to the picture's decimals. It then prints the value in fixed notation, trims and
 * pads its digits by the picture, and adds the locale's sign, group separator and decimal point.
 */
#include "core/numberformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace vk {

double roundDecimal(double x, int places) {
    // NaN and infinities come back unchanged; both zeros give +0.0.
    if (!std::isfinite(x) || x == 0.0)
        return x == 0.0 ? 0.0 : x;

    // 15 significant digits: d.dddddddddddddde±X
    char buf[40];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    // The buffer holds exactly [buf, res.ptr): no terminating NUL, so the exponent is read
    // within those bounds.
    const char* e = std::find(buf, res.ptr, 'e');
    // Any text not shaped as 16 characters before the 'e' leaves x unrounded.
    if (res.ec != std::errc() || e == res.ptr || e - buf != 16)
        return x;
    const char* expBegin = e + 1;
    if (expBegin != res.ptr && *expBegin == '+')
        ++expBegin;
    int exponent = 0;
    if (std::from_chars(expBegin, res.ptr, exponent).ptr != res.ptr)
        return x;
    char digits[15];
    digits[0] = buf[0];
    std::copy(buf + 2, buf + 16, digits + 1);

    // Digit k weighs 10^(exponent - k); keep those down to 10^-places.
    const int keep = exponent + places + 1;
    // Worked: 1.005 prints as 1.00500000000000e+00, so exponent 0 and places 2 give keep 3; n is
    // 100, and digits[3] '5' makes it 101, read back as 1.01. With keep 15 or more every printed
    // digit is kept, so x is returned as it is; below that, n has at most 15 digits and fits a
    // long long.
    if (keep >= 15)
        return x;
    long long n = 0;
    for (int k = 0; k < keep; ++k)
        n = n * 10 + (digits[k] - '0');
    // A keep of 0 rounds on the leading digit alone (0.006 to two places gives 0.01); a negative
    // keep leaves n at 0.
    if (keep >= 0 && digits[keep] >= '5')
        ++n;
    if (n == 0)
        return 0.0;

    // n · 10^-places, read back as the nearest double
    std::string text = std::to_string(n) + 'e' + std::to_string(-places);
    double rounded = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return x < 0 ? -rounded : rounded;
}

namespace {

struct Picture {
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Only the first run of '#', '0', ',' and '.' is the digit part; text before it is the prefix, and
// everything after it, digit characters included, is the suffix. "0.0#" gives minInteger 1,
// maxDecimals 2, minDecimals 1.
Picture parsePicture(QStringView pattern) {
    Picture pic;
    auto isDigitChar = [](QChar c) { return c == u'#' || c == u'0' || c == u',' || c == u'.'; };
    qsizetype begin = 0;
    while (begin < pattern.size() && !isDigitChar(pattern[begin]))
        ++begin;
    qsizetype end = begin;
    while (end < pattern.size() && isDigitChar(pattern[end]))
        ++end;
    pic.prefix = pattern.left(begin).toString();
    pic.suffix = pattern.mid(end).toString();
    bool afterPoint = false;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = pattern[i];
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            pic.grouping = true;
        } else if (afterPoint) {
            ++pic.maxDecimals;
            if (c == u'0')
                pic.minDecimals = pic.maxDecimals;
        } else if (c == u'0') {
            ++pic.minInteger;
        }
    }
    return pic;
}

} // namespace

QString formatFloat(QStringView pattern, double value, const QLocale& locale) {
    if (!std::isfinite(value))
        return locale.toString(value);
    const Picture pic = parsePicture(pattern);
    const double rounded = roundDecimal(value, pic.maxDecimals);

    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(rounded),
                                   std::chars_format::fixed, pic.maxDecimals);
    const QString plain = QString::fromLatin1(buf, res.ptr - buf);
    const qsizetype point = plain.indexOf(u'.');
    QString integer = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    while (fraction.size() > pic.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // An integer part of 0 is dropped when the picture asks for no integer digit, so "#.##" writes
    // 0.5 as the decimal point followed by 5.
    if (integer == u"0" && pic.minInteger == 0)
        integer.clear();
    while (integer.size() < pic.minInteger)
        integer.prepend(u'0');

    QString out = pic.prefix;
    // A negative value that rounds to zero gets no sign, since roundDecimal returns +0.0 for it.
    if (rounded < 0)
        out += locale.negativeSign();
    if (pic.grouping && integer.size() > 3) {
        const QString sep = locale.groupSeparator();
        // lead is the count of digits before the first separator: "1234567" has lead 1 and gets
        // separators before indices 1 and 4, giving 1,234,567.
        const qsizetype lead = integer.size() % 3;
        for (qsizetype i = 0; i < integer.size(); ++i) {
            if (i > 0 && (i - lead) % 3 == 0)
                out += sep;
            out += integer[i];
        }
    } else {
        out += integer;
    }
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    out += pic.suffix;
    return out;
}

} // namespace vk

namespace vk {

QString formatAmount(double value, const QLocale& locale) {
    return formatFloat(kAmountFormat, value, locale);
}

} // namespace vk

double IkiHaneYuvarla(double x) {
    return vk::roundDecimal(x, 2);
}
