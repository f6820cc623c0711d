/*
 * Holds the pure rules behind sending an order, with no widgets or server calls. checkOrder
 * returns the first unmet choice and orderCheckMessage turns it into its warning; orderSummaryText
 * builds the confirmation text; cargoFirmRow maps a list position to a firm row; paymentPageUrl
 * builds the payment page's address.
 */
#include "basket/ordersubmit.h"

#include "core/gateway/memtable.h"

#include <QStringList>

OrderCheck checkOrder(const OrderChoices& choices) {
    if (!choices.hasSelectedLine)
        return OrderCheck::NoLine;
    if (!choices.deliveryChosen)
        return OrderCheck::NoDelivery;
    if (!choices.cargoTypeChosen)
        return OrderCheck::NoCargoType;
    // An empty text means no entry is chosen; a single space is the blank first entry. Both count
    // as no firm.
    if (choices.cargoFirm.isEmpty() || choices.cargoFirm == QStringLiteral(" "))
        return OrderCheck::NoCargoFirm;
    return OrderCheck::Passed;
}

QString orderCheckMessage(OrderCheck check) {
    switch (check) {
    case OrderCheck::Passed:
        return {};
    case OrderCheck::NoLine:
        return QStringLiteral("Gönderilecek Parça Yok ");
    case OrderCheck::NoDelivery:
        return QStringLiteral("Lütfen Teslim Durumu Seçiniz !");
    case OrderCheck::NoCargoType:
        return QStringLiteral("Lütfen Kargo Türünü Seçiniz !");
    case OrderCheck::NoCargoFirm:
        return QStringLiteral("Lütfen Kargo  Seçiniz !");
    }
    // Reached only for a value outside the enum's named values.
    return {};
}

QString orderSummaryText(const OrderSummary& s) {
    return QStringList{
        QStringLiteral("Kullanıcı: ") + s.user,     QStringLiteral("Cari     : ") + s.customer,
        QStringLiteral("Teslim   : ") + s.delivery, QStringLiteral("Kargo    : ") + s.cargoType,
        QStringLiteral("Tutar    : ") + s.amount,   QStringLiteral("Kargo    : ") + s.cargoFirm,
        QStringLiteral("Açıklama : ") + s.note}
        .join(QStringLiteral("\r\n"));
}

int cargoFirmRow(const vk::MemTable& kargo, int listIndex) {
    // For example, list index 3 with five firms gives row 2; index 0, the blank entry, gives -1;
    // and index -1, no choice, gives -2, which is also turned into -1.
    const int row = listIndex - 1;
    return row >= 0 && row < kargo.recordCount() ? row : -1;
}

QUrl paymentPageUrl(const QString& host, int carino, const QString& cariAdi,
                    const QString& balance) {
    const QByteArray query = "carino=" + QByteArray::number(carino) +
                             "&sube=MERKEZ&firmasi=" + QUrl::toPercentEncoding(cariAdi) +
                             "&bakiye=" + QUrl::toPercentEncoding(balance);
    // The host is percent-encoded except for dots, colons, hyphens and brackets, so a port or
    // bracketed address stays readable. Strict parsing makes a malformed result an invalid URL
    // rather than a silently corrected one.
    return QUrl::fromEncoded("https://" + QUrl::toPercentEncoding(host, ".:-[]") +
                                 "/Ravlokart.html?" + query,
                             QUrl::StrictMode);
}
