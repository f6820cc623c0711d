/*
 * Builds a card-payment receipt as PDF bytes from a CardPayment. The issuer is the title, and a
 * fixed subtitle follows it. Label/value rows show the dealer, the document and the payment. Card
 * holder, card number and approval rows appear only when present, with the first two masked. A
 * closing total gives the amount in Turkish number formatting.
 */
#include "documents/receipt.h"

#include "documents/pdfdocument.h"

#include "core/numberformat.h"

#include <QLocale>
#include <QStringList>

namespace vk::server {

// Only digits and stars are kept, in groups of four. With 10 or more characters the first 6 stay,
// and the last 4 always stay. For example, "4111 1111 1111 1234" gives "4111 11** **** 1234", and
// 8 digits give "**** 5678". Four or fewer come out whole.
QString maskedCardNumber(const QString& card) {
    QString digits; // digits and the stars of a number stored masked
    for (const QChar c : card) {
        if (c.isDigit() || c == u'*')
            digits += c;
    }
    const qsizetype keepFront = digits.size() >= 10 ? 6 : 0;
    const qsizetype keepBack = std::min<qsizetype>(4, digits.size());
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            out += u' ';
        out += i < keepFront || i >= digits.size() - keepBack ? digits[i] : QChar(u'*');
    }
    return out;
}

// Words longer than two letters keep two, shorter ones keep one, and the rest become stars; for
// example, "Abcde Xy" gives "Ab*** X*". Extra spaces collapse.
QString maskedHolder(const QString& holder) {
    QStringList words = holder.simplified().split(u' ', Qt::SkipEmptyParts);
    for (QString& w : words) {
        const qsizetype keep = w.size() > 2 ? 2 : 1;
        w = w.left(keep) + QString(w.size() - keep, u'*');
    }
    return words.join(u' ');
}

QByteArray cardPaymentReceipt(const CardPayment& p) {
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    PdfDocument pdf(p.issuer, QStringLiteral("Sanal POS Ödeme Dekontu"));
    pdf.setName(QStringLiteral("Sanal POS Ödeme Dekontu %1").arg(p.number));
    // The payment's own time is the creation date, so the same payment always gives the same
    // bytes.
    pdf.setCreated(p.when);
    pdf.setAccent(QColor(0x1F, 0x4E, 0x79));
    QStringList footer = {
        QStringLiteral("Bu dekont bilgi amaçlıdır; ödemeniz cari hesabınıza işlenmiştir.")};
    // The web site becomes a second footer line only when it is set.
    if (!p.webSite.isEmpty())
        footer.append(p.webSite);
    pdf.setFooter(footer);
    PdfDocument::Fields fields = {
        {QStringLiteral("Bayi"), p.dealerName},
        {QStringLiteral("Cari Kod"), p.dealerCode},
        {QStringLiteral("İşlem Tarihi"), p.when.toString(QStringLiteral("dd.MM.yyyy HH:mm"))},
        {QStringLiteral("Belge No"), p.number},
        {QStringLiteral("Ödeme No"), QString::number(p.sirano)},
    };
    // The optional rows are added only when they hold something other than spaces.
    if (!p.holder.trimmed().isEmpty())
        fields.append({QStringLiteral("Kart Sahibi"), maskedHolder(p.holder)});
    if (!p.card.trimmed().isEmpty())
        fields.append({QStringLiteral("Kart Numarası"), maskedCardNumber(p.card)});
    if (!p.approval.isEmpty())
        fields.append({QStringLiteral("Provizyon No"), p.approval});
    fields.append({QStringLiteral("Taksit"), QStringLiteral("Tek Çekim")});
    pdf.addFields(fields);
    // The amount is formatted with the Turkish locale before " TL" is appended.
    pdf.addTotal(QStringLiteral("Tahsil Edilen Tutar"),
                 vk::formatAmount(p.amount, turkish) + QStringLiteral(" TL"));
    return pdf.toPdf();
}

} // namespace vk::server
