/*
 * Shows the distributor's orders as text columns, moves an order to another state, and turns an
 * order's open balances into a sales invoice. orderLines sorts each order's lines by stokhar_no,
 * so the line number a listing prints (from 1) is the one deliverOrder checks a DeliveredLine
 * against. advanceOrder and deliverOrder do their reads and writes inside store.write, and each
 * vk::Error they raise after their first checks is thrown inside that call. deliverOrder checks
 * every requested quantity before its first UPDATE. It then lowers the balances and awaited stock,
 * ships the order, numbers the invoice and passes it to LedgerWriter.
 */
#include "orders/orderdesk.h"

#include "orders/orderstate.h"

#include "core/errors.h"
#include "store/store.h"

#include <QLocale>

#include <cmath>
#include <map>

namespace vk::server {

namespace {

// Pieces in Turkish notation with up to 15 significant digits: 12.5 prints as "12,5" and 3 as "3".
QString pieces(double value) {
    return QLocale(QLocale::Turkish).toString(value, 'g', 15);
}

[[noreturn]] void unknownOrder(int idno) {
    throw vk::Error(QStringLiteral("Sipariş bulunamadı: %1").arg(idno));
}

// One order line; open is what is still to deliver: miktar less what was delivered and cancelled,
// never below 0.
struct OrderLineRow {
    int stokhar = 0;
    int stokno = 0;
    QString barkod;
    QString stokadi;
    double miktar = 0;
    double open = 0;
    double price = 0;
    Rates rates{};
    double kdv = 0;
};

// The order's lines by their numbers within it (from 1), in the order they were written.
std::vector<OrderLineRow> orderLines(Store& store, int idno) {
    Sql q(store,
          QStringLiteral("SELECT stokhar_no, stokno, barkod, stokadi, miktar,"
                         " miktar - teslimedilen - iptal, birimfiyat, ind1, ind2, ind3, ind4, kdv"
                         " FROM siparis_satir WHERE idno = ? ORDER BY stokhar_no"),
          {idno});
    q.exec();
    std::vector<OrderLineRow> lines;
    while (q.next()) {
        auto real = [&](int i) { return q.value(i).toDouble(); };
        // The open balance is clamped at 0, so a line delivered or cancelled beyond its quantity
        // counts as closed rather than negative.
        lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                         q.value(3).toString(), real(4), std::max(0.0, real(5)), real(6),
                         Rates{real(7), real(8), real(9), real(10)}, real(11)});
    }
    return lines;
}

// The next count of a document number with the prefix in the year, after the highest written.
int nextCount(Store& store, const QString& column, const QString& prefix, int year) {
    // Only numbers exactly six characters longer than prefix plus year match, so MAX over
    // equal-length text also gives the highest count.
    const QString stem = prefix + QString::number(year);
    Sql q(
        store,
        QStringLiteral("SELECT MAX(%1) FROM fatura WHERE %1 LIKE ? AND length(%1) = ?").arg(column),
        {stem + QStringLiteral("%"), stem.size() + 6});
    // Example: with stem S and highest S + "000041", mid skips S and leaves "000041", so 42 is
    // returned; with no match MAX is NULL, the text is empty, toInt gives 0 and the count starts
    // at 1.
    return q.exec().scalar().toString().mid(stem.size()).toInt() + 1;
}

} // namespace

void listOrders(Store& store, QTextStream& out, int carino) {
    // carino 0 makes "? = 0" true and lists every dealer's orders; the open total clamps each line
    // at 0 like orderLines and is 0 for an order without lines.
    Sql q(store,
          QStringLiteral("SELECT o.idno, o.tarih, c.carino, c.cariadi, o.durum,"
                         " (SELECT COUNT(*) FROM siparis_satir l WHERE l.idno = o.idno),"
                         " (SELECT COALESCE(SUM(MAX(miktar - teslimedilen - iptal, 0)), 0)"
                         "  FROM siparis_satir l WHERE l.idno = o.idno)"
                         " FROM siparis o JOIN cari c ON c.carino = o.carino"
                         " WHERE ? = 0 OR o.carino = ?"
                         " ORDER BY o.tarih DESC, o.idno DESC"),
          {carino, carino});
    q.exec();
    out << QStringLiteral("%1  %2  %3  %4  %5  %6\n")
               .arg(QStringLiteral("NO").rightJustified(6),
                    QStringLiteral("TARİH").leftJustified(19),
                    QStringLiteral("CARİ").leftJustified(34),
                    QStringLiteral("DURUM").leftJustified(18), QStringLiteral("SATIR"),
                    QStringLiteral("AÇIK"));
    int n = 0;
    while (q.next()) {
        ++n;
        const QString dealer = q.value(2).toString() + u' ' + q.value(3).toString();
        out << QStringLiteral("%1  %2  %3  %4  %5  %6\n")
                   .arg(q.value(0).toString().rightJustified(6),
                        q.value(1).toString().leftJustified(19), dealer.left(34).leftJustified(34),
                        orderStateText(q.value(4).toInt()).leftJustified(18),
                        q.value(5).toString().rightJustified(5), pieces(q.value(6).toDouble()));
    }
    if (n == 0)
        out << "Sipariş yok.\n";
}

void listOrderLines(Store& store, int idno, QTextStream& out) {
    Sql order(store,
              QStringLiteral("SELECT o.tarih, c.cariadi, o.durum FROM siparis o"
                             " JOIN cari c ON c.carino = o.carino WHERE o.idno = ?"),
              {idno});
    order.exec();
    // The order is looked up first so an unknown idno raises before anything is printed.
    if (!order.next())
        unknownOrder(idno);
    out << "Sipariş " << idno << "  " << order.value(0).toString() << "  "
        << order.value(1).toString() << "  " << orderStateText(order.value(2).toInt()) << '\n';
    out << QStringLiteral("%1  %2  %3  %4  %5\n")
               .arg(QStringLiteral("SATIR"), QStringLiteral("BARKOD").leftJustified(16),
                    QStringLiteral("STOK").leftJustified(40), QStringLiteral("MİKTAR"),
                    QStringLiteral("AÇIK"));
    // Counts from 1 in the orderLines order, the same numbers deliverOrder takes.
    int number = 0;
    for (const OrderLineRow& l : orderLines(store, idno))
        out << QStringLiteral("%1  %2  %3  %4  %5\n")
                   .arg(QString::number(++number).rightJustified(5), l.barkod.leftJustified(16),
                        l.stokadi.left(40).leftJustified(40), pieces(l.miktar).rightJustified(6),
                        pieces(l.open));
}

void advanceOrder(Store& store, int idno, int state) {
    // The state is checked before the transaction starts; the message names the range
    // kOrderReceived to kOrderShipped.
    if (!isOrderState(state))
        throw vk::Error(QStringLiteral("Sipariş durumu %1 ile %2 arasında olmalı")
                            .arg(int(kOrderReceived))
                            .arg(int(kOrderShipped)));
    store.write([&] {
        Sql q(store, QStringLiteral("UPDATE siparis SET durum = ? WHERE idno = ?"), {state, idno});
        // No updated row is taken as an unknown order, raised inside the write.
        if (q.exec().rowsAffected() == 0)
            unknownOrder(idno);
    });
}

Delivery deliverOrder(Store& store, int idno, const std::vector<DeliveredLine>& asked,
                      const QDate& day) {
    Delivery result;
    store.write([&] {
        Sql order(store,
                  QStringLiteral("SELECT o.carino, o.tarih, c.satici_no, c.vade FROM siparis o"
                                 " JOIN cari c ON c.carino = o.carino WHERE o.idno = ?"),
                  {idno});
        order.exec();
        if (!order.next())
            unknownOrder(idno);
        InvoiceRecord inv;
        inv.carino = order.value(0).toInt();
        inv.orderIdno = idno;
        // Only the first ten characters of tarih, its date part, are read as an ISO date.
        inv.orderDay = QDate::fromString(order.value(1).toString().left(10), Qt::ISODate);
        inv.rep = order.value(2).toInt();
        inv.term = order.value(3).toInt();

        const std::vector<OrderLineRow> lines = orderLines(store, idno);
        // Keyed by index so the invoice lines follow the order's line numbers whatever order they
        // were asked in, and a repeated line can be found.
        std::map<size_t, double> delivered; // by index into lines
        // No lines asked means every line with an open balance, each delivered in full; an order
        // with nothing open raises here.
        if (asked.empty()) {
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].open > 0)
                    delivered[i] = lines[i].open;
            }
            if (delivered.empty())
                throw vk::Error(
                    QStringLiteral("Sipariş %1: teslim edilecek açık bakiye yok").arg(idno));
        }
        for (const DeliveredLine& d : asked) {
            if (d.line < 1 || size_t(d.line) > lines.size())
                throw vk::Error(QStringLiteral("Sipariş %1 içinde %2. satır yok (%3 satır var)")
                                    .arg(idno)
                                    .arg(d.line)
                                    .arg(lines.size()));
            const size_t i = size_t(d.line - 1);
            if (delivered.count(i) != 0)
                throw vk::Error(QStringLiteral("%1. satır iki kez verilmiş").arg(d.line));
            // !(quantity > 0) also refuses NaN; comparing with trunc refuses fractions such as
            // 2.5.
            if (!(d.quantity > 0) || d.quantity != std::trunc(d.quantity))
                throw vk::Error(QStringLiteral("%1. satırın teslim miktarı tam ve 0'dan büyük"
                                               " olmalı: %2")
                                    .arg(d.line)
                                    .arg(pieces(d.quantity)));
            if (d.quantity > lines[i].open)
                throw vk::Error(QStringLiteral("%1. satırın açık bakiyesi %2; %3 teslim edilemez")
                                    .arg(d.line)
                                    .arg(pieces(lines[i].open), pieces(d.quantity)));
            delivered[i] = d.quantity;
        }

        Sql line(store, QStringLiteral("UPDATE siparis_satir SET teslimedilen = teslimedilen + ?"
                                       " WHERE stokhar_no = ?"));
        // What dealers await of the article falls by the delivered quantity, but not below 0.
        Sql awaited(store, QStringLiteral("UPDATE stok SET alinansiparis ="
                                          " MAX(alinansiparis - ?, 0) WHERE stokno = ?"));
        std::vector<InvoiceLine> invoiceLines;
        for (const auto& [i, quantity] : delivered) {
            const OrderLineRow& l = lines[i];
            line.exec({quantity, l.stokhar});
            awaited.exec({quantity, l.stokno});
            InvoiceLine il;
            il.stokno = l.stokno;
            il.code = l.barkod;
            il.name = l.stokadi;
            il.quantity = quantity;
            il.price = l.price;
            il.rates = l.rates;
            il.vat = l.kdv;
            invoiceLines.push_back(std::move(il));
        }
        // The order becomes shipped even when the asked lines leave some balance open.
        Sql(store, QStringLiteral("UPDATE siparis SET durum = ? WHERE idno = ?"),
            {int(kOrderShipped), idno})
            .exec();

        inv.kind = InvoiceKind::Sale;
        inv.day = day;
        // The next invoice idno after the highest, or kInvoiceIdBase + 1 when fatura is empty.
        inv.idno = int(Sql(store, QStringLiteral("SELECT COALESCE(MAX(idno), ?) + 1 FROM fatura"),
                           {kInvoiceIdBase})
                           .exec()
                           .scalar()
                           .toLongLong());
        // The invoice number and the waybill number each take the next count in their own column,
        // for the year of the delivery day.
        inv.number = documentNumber(
            invoicePrefix(inv.kind), day.year(),
            nextCount(store, QStringLiteral("evrakno"), invoicePrefix(inv.kind), day.year()));
        inv.deliveryNote = documentNumber(waybillPrefix(inv.kind), day.year(),
                                          nextCount(store, QStringLiteral("irsaliye_evrakno"),
                                                    waybillPrefix(inv.kind), day.year()));
        inv.note = orderInvoiceNote(idno);
        // The totals are computed from the delivered lines at the order's prices and rates, and
        // then the invoice and its statement movement are written in the same transaction.
        inv.totals = totalInvoice(invoiceLines);
        LedgerWriter writer(store);
        writer.writeInvoice(inv, invoiceLines);
        writer.writeMovement(inv.carino, invoiceMovement(inv));

        result.invoiceIdno = inv.idno;
        result.invoiceNumber = inv.number;
        result.totals = inv.totals;
        result.lines = int(invoiceLines.size());
    });
    return result;
}

} // namespace vk::server
