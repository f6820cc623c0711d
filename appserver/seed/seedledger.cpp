// The demo data's ledger: invoices, collections and card payments with their receipts, and the
// account statement.

#include "seed/demoseeder.h"

#include "core/numberformat.h"
#include "documents/pdfdocument.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <tuple>

namespace vk::server::demo {

// Builds a line from a zero-based article index: stokno is index + 1, price and rates come from
// the given terms and VAT from the article.
InvoiceLine DemoSeeder::articleLine(int article, double quantity, const ArticleTerms& p) const {
    const Article& a = m_articles[size_t(article)];
    InvoiceLine l;
    l.stokno = article + 1;
    l.code = a.code;
    l.name = a.name;
    l.quantity = quantity;
    l.price = p.price;
    l.rates = p.rates;
    l.vat = a.vat;
    return l;
}

void DemoSeeder::makeInvoices() {
    Prng rng = stream(kPartAccounts);
    const int n = int(m_articles.size());
    // Shipped orders are invoiced on the day they leave.
    for (int i = 0; i < int(m_orders.size()); ++i) {
        const Order& o = m_orders[size_t(i)];
        if (o.status != 7)
            continue;
        Invoice inv;
        inv.dealer = o.dealer;
        // The invoice falls on the order day or the next, moved by workday and never after today.
        inv.day = std::min(m_today, workday(o.day.addDays(rng.range(0, 1))));
        inv.order = i;
        inv.note = orderInvoiceNote(o.idno);
        // Only delivered lines are billed, with the delivered quantity and the terms stored on the
        // order line.
        for (const OrderLine& l : o.lines) {
            if (l.delivered > 0)
                inv.lines.push_back(articleLine(l.article, l.delivered, l.p));
        }
        m_invoices.push_back(std::move(inv));
    }
    // n > 0 keeps below(n) from being asked for an index in an empty catalogue.
    for (int k = 0; k < m_dealers.size() && n > 0; ++k) {
        const Dealer& d = m_dealers.at(k);
        const auto sales =
            std::count_if(m_invoices.begin(), m_invoices.end(), [k](const Invoice& v) {
                return v.dealer == k && v.kind == InvoiceKind::Sale;
            });
        // Counter sales for dealers who order little through the system.
        if (sales < 2) {
            const int extra = rng.range(1, 3);
            for (int j = 0; j < extra; ++j) {
                Invoice inv;
                inv.dealer = k;
                inv.day = workday(m_today.addDays(-rng.range(1, kHistoryDays - 5)));
                inv.note = QStringLiteral("Depo satışı");
                const int lines = rng.range(1, 4);
                for (int l = 0; l < lines; ++l) {
                    const int article = int(rng.below(quint64(n)));
                    inv.lines.push_back(articleLine(article,
                                                    orderQuantity(rng, m_articles[size_t(article)]),
                                                    pricingFor(article, d, d.user)));
                }
                m_invoices.push_back(std::move(inv));
            }
        }
        // Dealer index 3 always gets one price-difference invoice, others 15% of the time; its
        // single line carries no article and a price rounded to 10.
        if (k == 3 || rng.chance(0.15)) {
            Invoice inv;
            inv.dealer = k;
            inv.kind = InvoiceKind::PriceDifference;
            inv.day = workday(m_today.addDays(-rng.range(2, kHistoryDays - 10)));
            inv.note = QStringLiteral("Fiyat güncellemesi farkı");
            InvoiceLine l;
            l.name = QStringLiteral("FİYAT FARKI");
            l.quantity = 1;
            l.price = roundTo(rng.between(150, 2500), 10);
            l.note = QStringLiteral("Kur farkı nedeniyle fiyat farkı");
            inv.lines.push_back(l);
            m_invoices.push_back(std::move(inv));
        }
    }
    // Totals are computed once all sales and price differences exist; returns are totalled as they
    // are made.
    for (Invoice& inv : m_invoices)
        inv.totals = totalInvoice(inv.lines);
    // Returns of goods from an earlier sale, a few days after it.
    const size_t salesEnd = m_invoices.size();
    bool anyReturn = false; // at least one, with the first dealer past the demo ones
    for (int k = 0; k < m_dealers.size(); ++k) {
        // Dealers 0 and 1 get a return only by the 20% chance; from index 2 every dealer is tried
        // until one return exists, after which the chance applies again.
        if (!(k >= 2 && !anyReturn) && !rng.chance(0.2))
            continue;
        std::vector<size_t> candidates;
        // Candidates are order-based sales at least 3 days old among invoices before salesEnd, so
        // a return never comes from another return; a dealer with none is skipped.
        for (size_t i = 0; i < salesEnd; ++i) {
            const Invoice& v = m_invoices[i];
            if (v.dealer == k && v.kind == InvoiceKind::Sale && v.order >= 0 &&
                v.day.daysTo(m_today) >= 3)
                candidates.push_back(i);
        }
        if (candidates.empty())
            continue;
        const size_t src = candidates[size_t(rng.index(qsizetype(candidates.size())))];
        const Invoice& from = m_invoices[src];
        Invoice inv;
        inv.dealer = k;
        inv.kind = InvoiceKind::Return;
        inv.sourceOrder = from.order;
        inv.day = std::min(m_today, workday(from.day.addDays(rng.range(3, 14))));
        inv.note = rng.chance(0.5) ? QStringLiteral("Hatalı ürün iadesi")
                                   : QStringLiteral("Yanlış sipariş iadesi");
        // The return copies the first one or two lines of the sale.
        const size_t lines = std::min<size_t>(from.lines.size(), size_t(rng.range(1, 2)));
        for (size_t l = 0; l < lines; ++l) {
            InvoiceLine line = from.lines[l];
            // Each returned quantity lies between 1 and the smaller of 2 and the sold quantity,
            // truncated to an integer: a sold quantity of 1.5 allows only 1.
            line.quantity = rng.range(1, int(std::min(2.0, line.quantity)));
            inv.lines.push_back(line);
        }
        inv.totals = totalInvoice(inv.lines);
        m_invoices.push_back(std::move(inv));
        anyReturn = true;
    }

    // Stable sorting by day and dealer keeps creation order within one dealer's day, and the ids
    // and numbers below follow this order.
    std::stable_sort(m_invoices.begin(), m_invoices.end(), [](const Invoice& a, const Invoice& b) {
        return std::tie(a.day, a.dealer) < std::tie(b.day, b.dealer);
    });
    // byOrder is built after sorting because it stores positions in the sorted list.
    std::map<int, int> byOrder; // order -> its sale invoice
    for (int i = 0; i < int(m_invoices.size()); ++i) {
        if (m_invoices[size_t(i)].kind == InvoiceKind::Sale && m_invoices[size_t(i)].order >= 0)
            byOrder[m_invoices[size_t(i)].order] = i;
    }
    // idno counts up from kInvoiceIdBase + 1; document numbers restart for each prefix and year,
    // and waybill numbers have their own counters, given only to kinds with a waybill prefix.
    std::map<std::pair<QString, int>, int> counters;
    int idno = kInvoiceIdBase;
    for (Invoice& inv : m_invoices) {
        inv.idno = ++idno;
        const QString prefix = invoicePrefix(inv.kind);
        const int year = inv.day.year();
        inv.number = documentNumber(prefix, year, ++counters[{prefix, year}]);
        const QString waybill = waybillPrefix(inv.kind);
        if (!waybill.isEmpty())
            inv.deliveryNote = documentNumber(waybill, year, ++counters[{waybill, year}]);
    }
    // A return whose order has a sale invoice gets that invoice's number appended to its note;
    // this runs after every number is set.
    for (Invoice& inv : m_invoices) {
        if (inv.kind == InvoiceKind::Return && byOrder.count(inv.sourceOrder) != 0)
            inv.note +=
                QStringLiteral(" (%1)").arg(m_invoices[size_t(byOrder[inv.sourceOrder])].number);
    }
}

// One collection: a card payment stands alone (it has its receipt), the others are
// made of cash, cheques and transfers.
Payment DemoSeeder::payment(Prng& rng, int dealer, const QDate& day, double amount, bool card) {
    static const QStringList cardPrefixes = {QStringLiteral("4543 60"), QStringLiteral("5400 61"),
                                             QStringLiteral("4355 08"), QStringLiteral("5528 79"),
                                             QStringLiteral("4022 27")};
    Payment p;
    p.dealer = dealer;
    p.day = day;
    p.time = officeTime(rng, 9, 17);
    // A card payment is one line for the whole amount, with a masked card number and a six-digit
    // provision reference.
    if (card) {
        p.card = rng.pick(cardPrefixes) + QStringLiteral("** **** ") + digits(rng, 4);
        PaymentLine l;
        l.kind = QStringLiteral("Kredi Kartı");
        l.detail = QStringLiteral("Sanal POS");
        l.due = day;
        l.amount = amount;
        l.ref = digits(rng, 6);
        l.note = QStringLiteral("Sanal POS tek çekim, provizyon %1").arg(l.ref);
        p.lines.push_back(l);
        return p;
    }
    // Amounts under 1000 are one line; larger ones aim at one to three lines, weighted 65, 27, 8.
    int count = amount < 1000 ? 1 : rng.weighted(std::array{65, 27, 8}) + 1;
    std::vector<double> parts;
    double left = amount;
    // Each part is 20 to 45% of the amount rounded to 100, at least 100, and splitting stops early
    // if the rest would fall below 100; the rest becomes the last line. For 5000 split into two
    // with a draw of 0.3 the lines are 1500 and 3500.
    for (int i = 0; i < count - 1; ++i) {
        const double part = std::max(100.0, roundTo(amount * rng.between(0.2, 0.45), 100));
        if (left - part < 100)
            break;
        parts.push_back(part);
        left -= part;
    }
    parts.push_back(IkiHaneYuvarla(left));
    for (double part : parts) {
        PaymentLine l;
        l.amount = part;
        l.due = day;
        // Cash and transfers are due on the payment day; cheques are due 30 to 120 days later.
        switch (rng.weighted(std::array{30, 30, 40})) {
        case 0:
            l.kind = QStringLiteral("Nakit");
            l.detail = QStringLiteral("TL");
            l.note = QStringLiteral("Kasa tahsilatı");
            break;
        case 1:
            l.kind = QStringLiteral("Çek");
            l.detail = rng.pick(banks());
            l.due = day.addDays(rng.range(30, 120));
            l.ref = digits(rng, 7);
            l.note = QStringLiteral("%1 çeki, vade %2")
                         .arg(l.detail, l.due.toString(QStringLiteral("dd.MM.yyyy")));
            break;
        default:
            l.kind = QStringLiteral("Havale");
            l.detail = rng.pick(banks());
            l.ref = QStringLiteral("EFT") + digits(rng, 8);
            l.note = QStringLiteral("%1 havale/EFT").arg(l.detail);
        }
        p.lines.push_back(l);
    }
    return p;
}

// A single transfer line whose note is also the payment's own note, which writeStatements then
// shows in place of the line kinds.
Payment DemoSeeder::transfer(Prng& rng, int dealer, const QDate& day, double amount,
                             const QString& note) {
    Payment p;
    p.dealer = dealer;
    p.day = day;
    p.time = officeTime(rng, 9, 17);
    p.note = note;
    PaymentLine l;
    l.kind = QStringLiteral("Havale");
    l.detail = rng.pick(banks());
    l.due = day;
    l.amount = amount;
    l.ref = QStringLiteral("EFT") + digits(rng, 8);
    l.note = note;
    p.lines.push_back(l);
    return p;
}

// How each dealer paid: on time (nothing overdue), late (overdue invoices stay open) or in
// advance (a credit balance).
void DemoSeeder::makePayments() {
    Prng rng = stream(kPartPayments);
    for (int k = 0; k < m_dealers.size(); ++k) {
        const Dealer& d = m_dealers.at(k);
        double opening = 0;
        // The opening balance is a debt for on-time payers 85% of the time, always a larger debt
        // for late payers, and a credit for those paying in advance.
        switch (d.payer) {
        case Payer::OnTime:
            opening = rng.chance(0.85) ? rng.between(2000, 25000) : 0;
            break;
        case Payer::Late:
            opening = rng.between(20000, 80000);
            break;
        case Payer::InAdvance:
            opening = -rng.between(5000, 20000);
            break;
        }
        m_openings.push_back(IkiHaneYuvarla(opening));

        std::vector<Debit> debits;
        std::vector<Debit> returns;
        // A debt opening is due on the start day for late payers and 15 days later for others.
        if (opening > 0)
            debits.push_back({m_start.addDays(d.payer == Payer::Late ? 0 : 15), opening});
        for (const Invoice& inv : m_invoices) {
            if (inv.dealer != k)
                continue;
            // Returns are kept apart and netted against payments; other invoices fall due after
            // the dealer's term, except for advance payers, whose are due on the invoice day.
            if (inv.kind == InvoiceKind::Return)
                returns.push_back({inv.day, inv.totals.gross});
            else
                debits.push_back({d.payer == Payer::InAdvance ? inv.day : inv.day.addDays(d.term),
                                  inv.totals.gross});
        }
        std::stable_sort(debits.begin(), debits.end(),
                         [](const Debit& a, const Debit& b) { return a.due < b.due; });
        // returnsUntil hands out each return once, in list order; the list follows m_invoices,
        // which is sorted by day, so the loop can stop at the first later return.
        size_t returned = 0; // returns already set against a payment
        auto returnsUntil = [&](const QDate& day) {
            double sum = 0;
            while (returned < returns.size() && returns[returned].due <= day)
                sum += returns[returned++].amount;
            return sum;
        };
        bool first = true;
        // collect makes a mixed or card payment when note is empty, otherwise a transfer with that
        // note; first is per dealer, so only dealer 0's first collection is forced to be a card.
        auto collect = [&](const QDate& day, double amount, const QString& note) {
            // The first dealer's first collection is a card payment with its receipt.
            Payment p = note.isEmpty()
                            ? payment(rng, k, day, amount, (k == 0 && first) || rng.chance(0.25))
                            : transfer(rng, k, day, amount, note);
            first = false;
            m_payments.push_back(std::move(p));
        };

        switch (d.payer) {
        // On-time payers settle debits in groups: each group takes every debit due within 10 days
        // of its first, paid 0 to 4 days after the last, less returns by then; dues on the 1st,
        // 5th and 12th form groups of two and one. A group that would be paid after today ends the
        // loop, leaving it and the rest open.
        case Payer::OnTime: {
            size_t i = 0;
            while (i < debits.size()) {
                const QDate groupStart = debits[i].due;
                QDate lastDue = groupStart;
                double sum = 0;
                for (; i < debits.size() && debits[i].due <= groupStart.addDays(10); ++i) {
                    sum += debits[i].amount;
                    lastDue = debits[i].due;
                }
                const QDate day = workday(lastDue.addDays(rng.range(0, 4)));
                if (day > m_today)
                    break;
                sum = IkiHaneYuvarla(sum - returnsUntil(day));
                // A net of less than 1 after returns creates no payment.
                if (sum >= 1)
                    collect(day, sum, {});
            }
            break;
        }
        case Payer::Late: {
            // Late payers pay every 20 to 40 days 35 to 65% of what is due by then, less returns
            // and earlier payments, rounded to 500: 30000 due at 0.5 gives 15000. Under 500
            // nothing is paid, and the rest stays overdue.
            double paid = 0;
            for (QDate day = m_start.addDays(rng.range(5, 20)); day <= m_today;
                 day = day.addDays(rng.range(20, 40))) {
                double due = -paid;
                for (const Debit& b : debits) {
                    if (b.due <= day)
                        due += b.amount;
                }
                for (const Debit& r : returns) {
                    if (r.due <= day)
                        due -= r.amount;
                }
                const double amount = roundTo(due * rng.between(0.35, 0.65), 500);
                if (amount >= 500) {
                    collect(workday(day), amount, {});
                    paid += amount;
                }
            }
            break;
        }
        case Payer::InAdvance: {
            // Advance payers first transfer 15000 to 45000 rounded to 1000, then pay every invoice
            // in full on its day, so the opening credit stays on the account.
            const double advance = roundTo(rng.between(15000, 45000), 1000);
            collect(workday(m_start.addDays(rng.range(2, 12))), advance,
                    QStringLiteral("Avans ödemesi"));
            for (const Debit& b : debits)
                collect(b.due, b.amount, {});
            // Some had part of their credit paid back.
            if (k == 1 || rng.chance(0.5)) {
                // Dealer index 1 always gets this refund, others half the time: 30% of the advance
                // rounded to 1000, marked out so it is numbered as a TED document.
                Payment p = transfer(rng, k, workday(m_start.addDays(rng.range(40, 90))),
                                     roundTo(advance * 0.3, 1000),
                                     QStringLiteral("Alacak bakiyesi iadesi"));
                p.out = true;
                m_payments.push_back(std::move(p));
            }
            break;
        }
        }
    }

    // Sorting by day, time and dealer sets the order in which belge ids and document numbers are
    // given.
    std::stable_sort(m_payments.begin(), m_payments.end(), [](const Payment& a, const Payment& b) {
        return std::tie(a.day, a.time, a.dealer) < std::tie(b.day, b.time, b.dealer);
    });
    // Collections and outgoing payments draw ids from separate bases and numbers from separate
    // counters per year.
    std::map<std::pair<bool, int>, int> counters;
    int collections = kCollectionIdBase;
    int out = kPaymentOutIdBase;
    for (Payment& p : m_payments) {
        p.belge = p.out ? ++out : ++collections;
        p.number = documentNumber(p.out ? QStringLiteral("TED") : QStringLiteral("TAH"),
                                  p.day.year(), ++counters[{p.out, p.day.year()}]);
    }
}

// Without an order the record carries order id 0 and a null order date.
InvoiceRecord DemoSeeder::record(const Invoice& inv) const {
    const Dealer& d = m_dealers.at(inv.dealer);
    const Order* o = inv.order >= 0 ? &m_orders[size_t(inv.order)] : nullptr;
    InvoiceRecord r;
    r.idno = inv.idno;
    r.carino = d.carino;
    r.kind = inv.kind;
    r.number = inv.number;
    r.day = inv.day;
    r.rep = d.rep;
    r.term = d.term;
    r.deliveryNote = inv.deliveryNote;
    r.orderIdno = o ? o->idno : 0;
    r.orderDay = o ? o->day : QDate();
    r.note = inv.note;
    r.totals = inv.totals;
    return r;
}

void DemoSeeder::writeInvoices() {
    // Invoices are written in their sorted order.
    LedgerWriter writer(m_store);
    for (const Invoice& inv : m_invoices)
        writer.writeInvoice(record(inv), inv.lines);
}

// Adds the line amounts and rounds the total with IkiHaneYuvarla.
double DemoSeeder::sum(const Payment& p) {
    double s = 0;
    for (const PaymentLine& l : p.lines)
        s += l.amount;
    return IkiHaneYuvarla(s);
}

// Called only for payments with a card number; those have exactly one line, whose ref is the
// provision number.
QByteArray DemoSeeder::receipt(const Payment& p) const {
    const Dealer& d = m_dealers.at(p.dealer);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    PdfDocument pdf(firmTitle(), QStringLiteral("Sanal POS Ödeme Dekontu"));
    pdf.setName(QStringLiteral("Sanal POS Ödeme Dekontu %1").arg(p.number));
    // The PDF's creation time is the payment's own day and time.
    pdf.setCreated(QDateTime(p.day, p.time));
    pdf.setAccent(QColor(0x1F, 0x4E, 0x79));
    pdf.setFooter(
        {QStringLiteral("Bu dekont bilgi amaçlıdır; ödemeniz cari hesabınıza işlenmiştir."),
         QStringLiteral("www.velkorotomotiv.com.tr")});
    pdf.addFields({
        {QStringLiteral("Bayi"), d.name},
        {QStringLiteral("Cari Kod"), d.code},
        {QStringLiteral("İşlem Tarihi"), p.day.toString(QStringLiteral("dd.MM.yyyy")) +
                                             QLatin1Char(' ') +
                                             p.time.toString(QStringLiteral("HH:mm"))},
        {QStringLiteral("Belge No"), p.number},
        {QStringLiteral("Kart Numarası"), p.card},
        {QStringLiteral("Provizyon No"), p.lines.front().ref},
        {QStringLiteral("Taksit"), QStringLiteral("Tek Çekim")},
    });
    // The total uses the Turkish number format, so 1234.5 prints as 1.234,50 TL.
    pdf.addTotal(QStringLiteral("Tahsil Edilen Tutar"),
                 turkish.toString(sum(p), 'f', 2) + QStringLiteral(" TL"));
    return pdf.toPdf();
}

void DemoSeeder::writePayments() {
    Sql line(m_store,
             QStringLiteral("INSERT INTO tahsilat(belge_idno, carino, tarih, turu, cins, vade,"
                            " tutar, aciklama, evrakno, ref, saat)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Sql pos(m_store, QStringLiteral("INSERT INTO sanalpos_odeme(belge_idno, carino, zaman, tutar,"
                                    " kart, dekont) VALUES (?, ?, ?, ?, ?, ?)"));
    // Each line becomes a tahsilat row sharing the payment's belge id and number; card payments
    // also get a sanalpos_odeme row carrying the PDF receipt.
    for (const Payment& p : m_payments) {
        const int carino = m_dealers.at(p.dealer).carino;
        for (const PaymentLine& l : p.lines)
            line.exec({p.belge, carino, dayText(p.day), l.kind, l.detail, dayText(l.due), l.amount,
                       l.note, p.number, l.ref, p.time.toString(QStringLiteral("HH:mm"))});
        if (!p.card.isEmpty())
            pos.exec({p.belge, carino, stamp(p.day, p.time), sum(p), p.card, receipt(p)});
    }
}

// The account statement: the opening balance, invoices and payments in date order.
void DemoSeeder::writeStatements() {
    struct Movement {
        int dealer;
        int rank; // opening, invoices, payments on one day
        int seq;
        StatementMovement m;
    };
    std::vector<Movement> moves;
    // Each dealer opens with a Devir movement on the start day: a debt opening in the first
    // amount, a credit in the second, so -8000 gives 0 and 8000.
    for (int k = 0; k < m_dealers.size(); ++k) {
        const double opening = m_openings[size_t(k)];
        moves.push_back(
            {k,
             0,
             0,
             {m_start, QStringLiteral("Devir"), QStringLiteral("DEVİR"), std::max(0.0, opening),
              std::max(0.0, -opening), 0, QStringLiteral("Önceki dönemden devir"), m_start}});
    }
    // Invoice movements carry their idno as the sequence, so same-day invoices keep their
    // numbering order.
    for (const Invoice& inv : m_invoices)
        moves.push_back({inv.dealer, 1, inv.idno, invoiceMovement(record(inv))});
    // A payment without its own note is described by its distinct line kinds, e.g. Nakit + Çek;
    // outgoing payments put their sum in the first amount, collections in the second.
    for (const Payment& p : m_payments) {
        QString note = p.note;
        if (note.isEmpty()) {
            QStringList kinds;
            for (const PaymentLine& l : p.lines) {
                if (!kinds.contains(l.kind))
                    kinds.append(l.kind);
            }
            note = kinds.join(QStringLiteral(" + "));
        }
        const double amount = sum(p);
        moves.push_back(
            {p.dealer,
             2,
             p.belge,
             {p.day, p.out ? QStringLiteral("Tediye") : QStringLiteral("Tahsilat"), p.number,
              p.out ? amount : 0.0, p.out ? 0.0 : amount, p.belge, note, p.day}});
    }
    // Within a day and dealer the opening comes before invoices and invoices before payments; the
    // stable sort keeps equal keys in insertion order.
    std::stable_sort(moves.begin(), moves.end(), [](const Movement& a, const Movement& b) {
        return std::tie(a.m.day, a.dealer, a.rank, a.seq) <
               std::tie(b.m.day, b.dealer, b.rank, b.seq);
    });
    // Movements are numbered from 1 upward across all dealers in this order.
    LedgerWriter writer(m_store);
    int no = 0;
    for (const Movement& m : moves)
        writer.writeMovement(m_dealers.at(m.dealer).carino, m.m, ++no);
}

} // namespace vk::server::demo
