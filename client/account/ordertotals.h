#pragma once

// The "Tutar" box of an order's detail: the totals of all its lines by the basket's rule (sums
// rounded after every addition, the tax the sum of the lines' VAT), as the box writes them.

#include "core/basket.h"

#include <QLocale>
#include <QString>

namespace vk {
class MemTable;
}

// SepetHesapla's sums over every line of the order.
BasketTotals SiparisToplamHesapla(const vk::MemTable& lines);

// The five texts, top to bottom: "Toplam:", "İndirim Toplam:", "Ara Toplam:" and "Vergi:" as
// amounts; "Genel Toplam:" with two integer digits always written ("05,40").
struct OrderTotalTexts {
    QString toplam;
    QString indirim;
    QString araToplam;
    QString vergi;
    QString genelToplam;
};
OrderTotalTexts orderTotalTexts(const BasketTotals& totals, const QLocale& locale = QLocale());
