/*
 * Names, numbers and sums invoices and writes them into the ledger tables. totalInvoice fills each
 * line's amounts and the invoice totals. invoiceMovement turns an invoice into a statement
 * movement. LedgerWriter holds three prepared inserts, for the invoice head, its lines and
 * movements, and binds values in the order of each statement's column list. writeInvoice stores
 * the line amounts held in l.a, so lines should pass through totalInvoice first.
 */
#include "ledger/invoice.h"

#include "core/numberformat.h"

namespace vk::server {

namespace {

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Ids of zero or less are bound as SQL NULL.
QVariant idOrNull(int id) {
    return id > 0 ? QVariant(id) : QVariant();
}

// Only sales and returns have a waybill kind; any other kind gets an empty name.
QString waybillKindName(InvoiceKind kind) {
    switch (kind) {
    case InvoiceKind::Sale:
        return QStringLiteral("Satış İrsaliyesi");
    case InvoiceKind::Return:
        return QStringLiteral("Satıştan İade İrsaliyesi");
    default:
        return QString();
    }
}

} // namespace

// Every kind other than Return and PriceDifference is named as a sale.
QString invoiceKindName(InvoiceKind kind) {
    switch (kind) {
    case InvoiceKind::Return:
        return QStringLiteral("İade Faturası");
    case InvoiceKind::PriceDifference:
        return QStringLiteral("Fiyat Farkı Faturası");
    default:
        return QStringLiteral("Satış Faturası");
    }
}

// The prefix, then the year, then the count padded to six digits, so count 42 ends in 000042. A
// count above 999999 is not cut, and the number grows longer.
QString documentNumber(const QString& prefix, int year, int count) {
    return prefix + QString::number(year) +
           QString::number(count).rightJustified(6, QLatin1Char('0'));
}

// Sale gives VLK, Return VLI, and every other kind VLF.
QString invoicePrefix(InvoiceKind kind) {
    switch (kind) {
    case InvoiceKind::Sale:
        return QStringLiteral("VLK");
    case InvoiceKind::Return:
        return QStringLiteral("VLI");
    default:
        return QStringLiteral("VLF");
    }
}

// Empty for kinds without a waybill, matching waybillKindName.
QString waybillPrefix(InvoiceKind kind) {
    switch (kind) {
    case InvoiceKind::Sale:
        return QStringLiteral("IRS");
    case InvoiceKind::Return:
        return QStringLiteral("IRI");
    default:
        return QString();
    }
}

// idno 123 gives B2B000123.
QString orderDocumentNumber(int idno) {
    return QStringLiteral("B2B%1").arg(idno, 6, 10, QLatin1Char('0'));
}

QString orderInvoiceNote(int idno) {
    return QStringLiteral("B2B sipariş no %1").arg(idno);
}

// Changes the lines: each line's amounts a are computed from its quantity, price, VAT and four
// rates.
InvoiceTotals totalInvoice(std::vector<InvoiceLine>& lines) {
    double total = 0, discount = 0, vat = 0;
    for (InvoiceLine& l : lines) {
        l.a = basketLineAmounts(l.quantity, l.price, l.vat, l.rates[0], l.rates[1], l.rates[2],
                                l.rates[3]);
        total += l.a.tutar;
        discount += l.a.indirimTutar;
        vat += l.a.vergiTutari;
    }
    // Each sum passes through IkiHaneYuvarla once, after the loop. base comes from the stored
    // total and discount, and gross from base and VAT, not from the raw sums.
    InvoiceTotals t;
    t.total = IkiHaneYuvarla(total);
    t.discount = IkiHaneYuvarla(discount);
    t.base = IkiHaneYuvarla(t.total - t.discount);
    t.vat = IkiHaneYuvarla(vat);
    t.gross = IkiHaneYuvarla(t.base + t.vat);
    return t;
}

StatementMovement invoiceMovement(const InvoiceRecord& invoice) {
    // A return goes on the credit side for its gross total; every other kind is a debit.
    const bool credit = invoice.kind == InvoiceKind::Return;
    StatementMovement m;
    m.day = invoice.day;
    m.type = invoiceKindName(invoice.kind);
    m.number = invoice.number;
    m.debit = credit ? 0.0 : invoice.totals.gross;
    m.credit = credit ? invoice.totals.gross : 0.0;
    m.belge = invoice.idno;
    m.note = invoice.note;
    // The due date is the invoice day plus term days.
    m.due = invoice.day.addDays(invoice.term);
    return m;
}

// The placeholder counts, 19, 17 and 10, match each column list, and the exec calls bind in that
// column order.
LedgerWriter::LedgerWriter(Store& store)
    : m_invoice(store,
                QStringLiteral(
                    "INSERT INTO fatura(idno, carino, evrakno, tarih, hareket_tipi, satici_no,"
                    " vade, irsaliye_evrakno, irsaliye_tarihi, irsaliye_tipi, siparis_idno,"
                    " siparis_evrakno, siparis_tarihi, aciklama, toplam, toplamindirim, matrah,"
                    " kdvtutar, kdvdahil)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
      m_line(store, QStringLiteral("INSERT INTO fatura_satir(fatura_idno, stokno, barkod, stokadi,"
                                   " miktar, birimfiyat, ind1, ind2, ind3, ind4, kdv, tutar,"
                                   " toplamindirim, netbirimfiyat, nettutar, vergi, aciklama)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
      m_movement(store, QStringLiteral("INSERT INTO cari_hareket(hareket_no, carino, tarih, turadi,"
                                       " evrakno, borc, alacak, belge_idno, aciklama, vade_tarihi)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) {}

void LedgerWriter::writeInvoice(const InvoiceRecord& inv, const std::vector<InvoiceLine>& lines) {
    // Without an order (idno zero or less), the order id and date are bound NULL and its document
    // number is left empty.
    const bool ordered = inv.orderIdno > 0;
    const InvoiceTotals& t = inv.totals;
    // The waybill date is the invoice day, set only when a delivery note number is present.
    m_invoice.exec({inv.idno, inv.carino, inv.number, dayText(inv.day), invoiceKindName(inv.kind),
                    idOrNull(inv.rep), inv.term, inv.deliveryNote,
                    inv.deliveryNote.isEmpty() ? QVariant() : QVariant(dayText(inv.day)),
                    waybillKindName(inv.kind), ordered ? QVariant(inv.orderIdno) : QVariant(),
                    ordered ? orderDocumentNumber(inv.orderIdno) : QString(),
                    ordered ? QVariant(dayText(inv.orderDay)) : QVariant(), inv.note, t.total,
                    t.discount, t.base, t.vat, t.gross});
    // Each line is stored under the invoice's idno, with the amounts from l.a.
    for (const InvoiceLine& l : lines)
        m_line.exec({inv.idno, idOrNull(l.stokno), l.code, l.name, l.quantity, l.price, l.rates[0],
                     l.rates[1], l.rates[2], l.rates[3], l.vat, l.a.tutar, l.a.indirimTutar,
                     l.a.netBirimFiyat, l.a.netTutar, l.a.vergiTutari, l.note});
}

void LedgerWriter::writeMovement(int carino, const StatementMovement& m, int hareketNo) {
    // A hareketNo of zero or less leaves hareket_no NULL.
    m_movement.exec({idOrNull(hareketNo), carino, dayText(m.day), m.type, m.number, m.debit,
                     m.credit, m.belge, m.note, dayText(m.due)});
}

} // namespace vk::server
