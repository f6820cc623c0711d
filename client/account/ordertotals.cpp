/*
 * Computes an order's totals with the basket's own line sums and turns them into the detail box's
 * five texts, formatted for the given locale.
 */
#include "account/ordertotals.h"

#include "core/gateway/memtable.h"
#include "core/numberformat.h"

BasketTotals SiparisToplamHesapla(const vk::MemTable& lines) {
    return linesTotals(lines);
}

OrderTotalTexts orderTotalTexts(const BasketTotals& t, const QLocale& locale) {
    return {vk::formatAmount(t.toplam, locale), vk::formatAmount(t.indirim, locale),
            vk::formatAmount(t.araToplam, locale), vk::formatAmount(t.vergi, locale),
            vk::formatFloat(u"#,###,##00.00", t.genelToplam, locale)};
}
