/*
 * Pure helpers for the stock list: the minimum search length, the choice between the wide and
 * narrow layouts, and the text and colours of the price cell.
 */
#include "catalogue/stocklistrules.h"

#include "core/numberformat.h"

#include <algorithm>

bool searchTextLongEnough(const QString& text) {
    return text.trimmed().size() >= 3;
}

StockListLayout stockListLayout(int windowWidth, bool seesCampaigns, int lineSpacing) {
    StockListLayout l;
    l.wide = windowWidth > 1152;
    l.rowHeight = l.wide ? 60 : 100;
    if (!l.wide && lineSpacing > 0)
        l.rowHeight = std::clamp(4 * lineSpacing + 16, 60, 100);
    l.priceColumns = l.wide;
    l.campaignPrice = l.wide && seesCampaigns;
    l.priceInfo = !l.wide;
    return l;
}

QString priceInfoText(double listPrice, double campaignPrice, double netPrice, double vatPrice,
                      const QLocale& locale) {
    const QString br = QStringLiteral("\r\n");
    QString text = QStringLiteral("Liste Fiyatı: ") + vk::formatAmount(listPrice, locale) + br;
    // A campaign price of zero or below leaves its line out, so the text has three or four lines.
    if (campaignPrice > 0)
        text += QStringLiteral("Kampanyalı Fiyat: ") + vk::formatAmount(campaignPrice, locale) + br;
    text += QStringLiteral("NetFiyat: ") + vk::formatAmount(netPrice, locale) + br;
    text += QStringLiteral("KDV li Fiyat: ") + vk::formatAmount(vatPrice, locale) + br;
    return text;
}

quint32 priceInfoBackground(bool selected, int recordIndex) {
    if (selected)
        return 0xD5E8FF;                               // 213, 232, 255
    return recordIndex % 2 == 1 ? 0xFBFBF3 : 0xF2F6FB; // 251, 251, 243 and 242, 246, 251
}
