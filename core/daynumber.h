#pragma once

// Dates on the wire: floating-point day numbers, whole days counted from 30 December 1899 and
// the time of day as the fraction.

#include <QDate>

#include <cmath>

namespace vk {

inline QDate dayOfNumber(double number) {
    if (!std::isfinite(number) || std::abs(number) > 3.0e6) // far beyond any calendar in use
        return {};
    return QDate(1899, 12, 30).addDays(qint64(std::floor(number)));
}

inline double numberOfDay(const QDate& day) {
    return double(QDate(1899, 12, 30).daysTo(day));
}

} // namespace vk
