// The representatives' reports, printed as PDF documents from the data: a dealer's summary for
// one day, a dealer's sales and returns by seller over a span, and the receivables by due date.

#include "handlers/access.h"
#include "handlers/handlers.h"

#include "core/daynumber.h"
#include "core/errors.h"
#include "dispatcher.h"
#include "documents/pdfdocument.h"
#include "store/store.h"

#include <QLocale>

#include <algorithm>
#include <map>
#include <vector>

namespace vk::server {

namespace {

using Align = DocumentTable::Align;

// Days are bound into the queries and parsed back in this form; because year, month and day are
// zero-padded from largest to smallest, comparing them as text orders them as dates.
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// The day as printed in the documents, day first with dots, unlike the form the queries use.
QString shownDay(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Two decimals with Turkish grouping and a comma as the decimal sign, so 1234.5 prints as
// "1.234,50"; the locale is built once and reused by every call.
QString amount(double v) {
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toString(v, 'f', 2);
}

// The ayar value under firma_adi; a missing row and an empty value both end as an empty string and
// fall back to the fixed default title.
QString firmTitle(Store& store) {
    const QString t =
        Sql(store, QStringLiteral("SELECT deger FROM ayar WHERE anahtar = 'firma_adi'"))
            .exec()
            .scalar()
            .toString();
    return t.isEmpty() ? QStringLiteral("Velkor Otomotiv") : t;
}

// Every report starts from this frame: firm title, the report's subtitle, the creation time, the
// accent colour and the one-line footer. Callers then add their fields, headings and tables.
PdfDocument document(Store& store, const QString& subtitle) {
    PdfDocument pdf(firmTitle(store), subtitle);
    pdf.setCreated(QDateTime::currentDateTime());
    pdf.setAccent(QColor(0x1F, 0x4E, 0x79));
    pdf.setFooter({QStringLiteral("Bu rapor bilgi amaçlıdır.")});
    return pdf;
}

// A day number of the wire, refused when it names no day.
QDate dayOf(double number) {
    const QDate d = vk::dayOfNumber(number);
    if (!d.isValid())
        throw vk::Error(QStringLiteral("Raporun tarihi geçersiz"));
    return d;
}

// A dealer's master data already trimmed and joined for printing; only the payment term and the
// discount stay numbers.
struct Dealer {
    QString code;
    QString name;
    QString seller;
    QString contact;
    QString address;
    QString phone;
    QString tax;
    int term = 0;
    double discount = 0;
};

// Throws when carino names no cari row. Unlike the check in raporGetir, this reads inactive
// dealers too. The seller is empty when the dealer has none or it is not in satici.
Dealer dealerOf(Store& store, int carino) {
    Sql q(store,
          QStringLiteral("SELECT c.carikod, c.cariadi, COALESCE(s.adi, ''), c.yetkili,"
                         " c.adres1, c.adres2, c.ilce, c.il, c.tel1, c.tel2, c.vergidairesi,"
                         " c.vergino, c.vade, c.indirim"
                         " FROM cari c LEFT JOIN satici s ON s.satici_no = c.satici_no"
                         " WHERE c.carino = ?"),
          {carino});
    q.exec();
    if (!q.next())
        throw vk::Error(QStringLiteral("Cari bulunamadı"));
    auto text = [&](int i) { return q.value(i).toString().trimmed(); };
    // Drops empty parts before joining, so missing address lines leave no stray separators: {"A",
    // "", "B / C"} becomes "A, B / C". Since text() trims, a field of only spaces counts as empty.
    auto joined = [](QStringList parts, const QString& by) {
        parts.removeAll(QString());
        return parts.join(by);
    };
    Dealer d;
    d.code = text(0);
    d.name = text(1);
    d.seller = text(2);
    d.contact = text(3);
    // adres1, adres2, then "ilce / il"; when both ilce and il are empty, the inner join gives an
    // empty string that the outer join drops as well.
    d.address = joined({text(4), text(5), joined({text(6), text(7)}, QStringLiteral(" / "))},
                       QStringLiteral(", "));
    d.phone = joined({text(8), text(9)}, QStringLiteral(", "));
    d.tax = joined({text(10), text(11)}, QStringLiteral(" / "));
    d.term = q.value(12).toInt();
    d.discount = q.value(13).toDouble();
    return d;
}

// Report 6 for one dealer: his master data, the balance brought forward, the day's movements
// and the balance at the day's end.
QByteArray dealerSummary(Store& store, int carino, const QDate& day) {
    const Dealer d = dealerOf(store, carino);
    PdfDocument pdf = document(store, QStringLiteral("Cari Özeti"));
    pdf.setName(QStringLiteral("Cari Özeti %1 %2").arg(d.code, shownDay(day)));
    pdf.addFields({{QStringLiteral("Cari Kod"), d.code},
                   {QStringLiteral("Cari Adı"), d.name},
                   {QStringLiteral("Satıcı"), d.seller},
                   {QStringLiteral("Yetkili"), d.contact},
                   {QStringLiteral("Adres"), d.address},
                   {QStringLiteral("Telefon"), d.phone},
                   {QStringLiteral("Vergi D. / No"), d.tax},
                   {QStringLiteral("Vade (Gün)"), QString::number(d.term)},
                   {QStringLiteral("İndirim %"), amount(d.discount)},
                   {QStringLiteral("Tarih"), shownDay(day)}});
    // The balance brought forward: all debits less all credits strictly before the day. COALESCE
    // makes it 0 for a dealer with no earlier movement.
    const double before =
        Sql(store,
            QStringLiteral("SELECT COALESCE(SUM(borc), 0) - COALESCE(SUM(alacak), 0)"
                           " FROM cari_hareket WHERE carino = ? AND tarih < ?"),
            {carino, day.toString(kDayFormat)})
            .exec()
            .scalar()
            .toDouble();
    pdf.addTotal(QStringLiteral("Devreden Bakiye"), amount(before));

    pdf.addHeading(QStringLiteral("Günün Hareketleri"));
    DocumentTable t;
    t.columns = {{QStringLiteral("Tür"), 2},
                 {QStringLiteral("Evrak No"), 1.5},
                 {QStringLiteral("Açıklama"), 3},
                 {QStringLiteral("Borç"), 1.3, Align::Right},
                 {QStringLiteral("Alacak"), 1.3, Align::Right}};
    // Here the day must equal the whole tarih value, whereas report 7 compares only the first ten
    // characters of its dates.
    Sql q(store,
          QStringLiteral("SELECT turadi, evrakno, aciklama, borc, alacak FROM cari_hareket"
                         " WHERE carino = ? AND tarih = ? ORDER BY hareket_no"),
          {carino, day.toString(kDayFormat)});
    q.exec();
    double debit = 0;
    double credit = 0;
    while (q.next()) {
        debit += q.value(3).toDouble();
        credit += q.value(4).toDouble();
        t.rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       amount(q.value(3).toDouble()), amount(q.value(4).toDouble())});
    }
    // With no movement on the day a sentence replaces the table, and no totals row is printed.
    if (t.rows.isEmpty()) {
        pdf.addParagraph(QStringLiteral("Bu tarihte hareket yok."));
    } else {
        t.totals = {QStringLiteral("Toplam"), QString(), QString(), amount(debit), amount(credit)};
        pdf.addTable(t);
    }
    // A positive end balance is on the debit side and gets "(B)", a negative one "(A)". Anything
    // within half a cent of zero gets no mark, so -12.3 prints as "12,30 (A)" and 0.004 as "0,00".
    const double after = before + debit - credit;
    pdf.addTotal(QStringLiteral("Gün Sonu Bakiye"),
                 amount(std::abs(after)) + (after > 0.005    ? QStringLiteral(" (B)")
                                            : after < -0.005 ? QStringLiteral(" (A)")
                                                             : QString()));
    return pdf.toPdf();
}

// Report 7: one dealer's invoices over the span, summed by the seller who made them.
QByteArray salesBySeller(Store& store, int carino, const QString& seller, const QDate& from,
                         const QDate& to) {
    const Dealer d = dealerOf(store, carino);
    PdfDocument pdf = document(store, QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"));
    pdf.setName(QStringLiteral("Cari Alış Satış Tablosu %1 %2 - %3")
                    .arg(d.code, shownDay(from), shownDay(to)));
    // The seller name is only printed here; the query below does not filter by it.
    pdf.addFields(
        {{QStringLiteral("Cari Kod"), d.code},
         {QStringLiteral("Cari Adı"), d.name},
         {QStringLiteral("Satıcı"), seller.trimmed()},
         {QStringLiteral("Tarih Aralığı"), shownDay(from) + QStringLiteral(" - ") + shownDay(to)}});
    // For each seller name: sales are the VAT-inclusive totals of invoices that are not returns,
    // the other sum is the returns, and COUNT covers both. The dates are compared on their first
    // ten characters, with both ends included. Grouping by name puts invoices without a known
    // seller under the empty name and merges sellers that share a name.
    Sql q(store,
          QStringLiteral(
              "SELECT COALESCE(s.adi, ''),"
              " SUM(CASE WHEN f.hareket_tipi = 'İade Faturası' THEN 0 ELSE f.kdvdahil END),"
              " SUM(CASE WHEN f.hareket_tipi = 'İade Faturası' THEN f.kdvdahil ELSE 0 END),"
              " COUNT(*)"
              " FROM fatura f LEFT JOIN satici s ON s.satici_no = f.satici_no"
              " WHERE f.carino = ? AND substr(f.tarih, 1, 10) BETWEEN ? AND ?"
              " GROUP BY COALESCE(s.adi, '') ORDER BY 1"),
          {carino, from.toString(kDayFormat), to.toString(kDayFormat)});
    DocumentTable t;
    t.columns = {{QStringLiteral("Satıcı"), 3},
                 {QStringLiteral("Belge"), 1, Align::Right},
                 {QStringLiteral("Satış"), 1.5, Align::Right},
                 {QStringLiteral("Alış (İade)"), 1.5, Align::Right},
                 {QStringLiteral("Net"), 1.5, Align::Right}};
    // Running sums for the totals row; Net is always sales less returns, per row and overall.
    double sold = 0;
    double bought = 0;
    int count = 0;
    q.exec();
    while (q.next()) {
        const double s = q.value(1).toDouble();
        const double b = q.value(2).toDouble();
        sold += s;
        bought += b;
        count += q.value(3).toInt();
        t.rows.append({q.value(0).toString(), QString::number(q.value(3).toInt()), amount(s),
                       amount(b), amount(s - b)});
    }
    pdf.addHeading(QStringLiteral("Satıcılara Göre"));
    if (t.rows.isEmpty()) {
        pdf.addParagraph(QStringLiteral("Bu tarih aralığında hareket yok."));
    } else {
        t.totals = {QStringLiteral("Toplam"), QString::number(count), amount(sold), amount(bought),
                    amount(sold - bought)};
        pdf.addTable(t);
    }
    return pdf.toPdf();
}

// One dealer's open debt split by due date; total() is the sum of the four buckets.
struct Receivables {
    QString code;
    QString name;
    QString seller;
    double buckets[4] = {0, 0, 0, 0}; // overdue, due in 0-30, 31-60, over 60 days
    double total() const { return buckets[0] + buckets[1] + buckets[2] + buckets[3]; }
};

// Report 6 for no dealer: what each dealer owes on the day, by due date. Payments settle the
// oldest debts first; what they leave open is put by its due date against the day: past due
// ("Geçmiş"), due within 30 days, 31 to 60, later.
QByteArray receivablesByDueDate(Store& store, const QString& scope, const QString& seller,
                                const QDate& day) {
    PdfDocument pdf = document(store, QStringLiteral("Cari Toplu Alacak Vadeleri"));
    pdf.setName(QStringLiteral("Cari Toplu Alacak Vadeleri %1").arg(shownDay(day)));
    pdf.addFields(
        {{QStringLiteral("Tarih"), shownDay(day)},
         {QStringLiteral("Satıcı"),
          seller.trimmed() == QStringLiteral(".") ? QStringLiteral("Tümü") : seller.trimmed()}});
    // Every movement of the dealers in scope up to and including the day. The rows come grouped by
    // dealer and, within a dealer, oldest due date first (tarih stands in when there is no
    // vade_tarihi), then by hareket_no. close() relies on this order. The scope is spliced in as
    // SQL text, and only the day is bound.
    Sql q(store,
          QStringLiteral("SELECT c.carino, c.carikod, c.cariadi, COALESCE(s.adi, ''), h.borc,"
                         " h.alacak, COALESCE(h.vade_tarihi, h.tarih)"
                         " FROM cari c LEFT JOIN satici s ON s.satici_no = c.satici_no"
                         " JOIN cari_hareket h ON h.carino = c.carino"
                         " WHERE ") +
              scope +
              QStringLiteral(" AND h.tarih <= ?"
                             " ORDER BY c.carikod, COALESCE(h.vade_tarihi, h.tarih), h.hareket_no"),
          {day.toString(kDayFormat)});
    q.exec();
    std::vector<Receivables> all;
    // current is -1 until the first dealer starts. paid sums every credit of the current dealer,
    // and debts holds that dealer's debit rows with their due dates.
    int current = -1;
    double paid = 0;
    std::vector<std::pair<QDate, double>> debts;
    // First in, first out: the payments clear the earliest-due debts first. For example, debts of
    // 100 due ten days ago and 50 due in 40 days, with 120 paid: the first is fully settled and 20
    // is left over, so 30 of the second stays open and lands in the 31-60 bucket. Payment beyond
    // all debts is discarded, so a dealer in credit shows nothing rather than a negative amount.
    auto close = [&] {
        if (current < 0)
            return;
        Receivables& r = all.back();
        for (const auto& [due, owed] : debts) { // by due date
            const double settled = std::min(paid, owed);
            paid -= settled;
            const double open = owed - settled;
            if (open < 0.005)
                continue;
            // daysTo is negative when the due date is before the day, so the debt counts as
            // overdue. A debt due on the day itself gives 0 and goes into the 0-30 bucket.
            const qint64 days = day.daysTo(due);
            r.buckets[days < 0 ? 0 : days <= 30 ? 1 : days <= 60 ? 2 : 3] += open;
        }
        // A dealer with nothing open is removed again. pop_back removes exactly this record,
        // because it was the last one pushed.
        if (r.total() < 0.005)
            all.pop_back();
        debts.clear();
        paid = 0;
    };
    while (q.next()) {
        const int carino = q.value(0).toInt();
        // A change of carino ends the previous dealer. This assumes all rows of one dealer arrive
        // together.
        if (carino != current) {
            close();
            current = carino;
            Receivables r;
            r.code = q.value(1).toString();
            r.name = q.value(2).toString();
            r.seller = q.value(3).toString();
            all.push_back(r);
        }
        const double debit = q.value(4).toDouble();
        // Only positive debits become debts, dated by the first ten characters of the due column.
        // The credit of every row counts as payment, including rows that carry both a debit and a
        // credit.
        if (debit > 0)
            debts.emplace_back(QDate::fromString(q.value(6).toString().left(10), kDayFormat),
                               debit);
        paid += q.value(5).toDouble();
    }
    close();

    DocumentTable t;
    t.columns = {{QStringLiteral("Cari Kod"), 1.6},
                 {QStringLiteral("Cari Adı"), 3.6},
                 {QStringLiteral("Satıcı"), 1.7},
                 {QStringLiteral("Geçmiş"), 1.2, Align::Right},
                 {QStringLiteral("0-30 Gün"), 1.2, Align::Right},
                 {QStringLiteral("31-60 Gün"), 1.2, Align::Right},
                 {QStringLiteral("60+ Gün"), 1.2, Align::Right},
                 {QStringLiteral("Toplam"), 1.4, Align::Right}};
    // The four bucket sums, then the grand total at index 4.
    double sums[5] = {0, 0, 0, 0, 0};
    for (const Receivables& r : all) {
        QStringList row = {r.code, r.name, r.seller};
        for (int i = 0; i < 4; ++i) {
            row.append(amount(r.buckets[i]));
            sums[i] += r.buckets[i];
        }
        row.append(amount(r.total()));
        sums[4] += r.total();
        t.rows.append(row);
    }
    if (t.rows.isEmpty()) {
        pdf.addParagraph(QStringLiteral("Bu tarihte açık alacak yok."));
    } else {
        // The label, the number of dealers, and an empty seller cell; the five sums then fill the
        // five amount columns in order.
        t.totals = {QStringLiteral("Toplam"),
                    QString::number(t.rows.size()) + QStringLiteral(" cari"), QString()};
        for (double s : sums)
            t.totals.append(amount(s));
        pdf.addTable(t);
    }
    return pdf.toPdf();
}

// The representative the report is for: idno names him, and when the caller's session knows
// its workstation that must be his.
Caller reportCaller(Call& c, int idno) {
    // Every refusal below uses this same message, whether the user is unknown, inactive, not a
    // representative, or not the session's user.
    const QString refused = QStringLiteral("Bu işlem için yetkiniz yok");
    Sql q(c.store(),
          QStringLiteral("SELECT tip, COALESCE(satici_no, 0) FROM kullanici"
                         " WHERE sirano = ? AND aktif = 1"),
          {idno});
    q.exec();
    if (!q.next())
        throw vk::Error(refused);
    Caller caller;
    caller.user = idno;
    caller.type = q.value(0).toInt();
    caller.representativeNo = q.value(1).toInt();
    // The user must pass Caller::representative for its type and seller number.
    if (!caller.representative())
        throw vk::Error(refused);
    // A session that named its workstation may only ask for reports as the user that workstation
    // maps to. A session that named none is trusted to give idno.
    if (!c.sessionWorkstation().isEmpty() &&
        callingUser(c.store(), c.sessionWorkstation()).user != idno)
        throw vk::Error(refused);
    return caller;
}

// The dealers a receivables report covers: a type-1 representative's own; for type 2 those of
// the seller named (by his name or his user's), or all when the name is "." or empty.
QString receivablesScope(Store& store, const Caller& caller, const QString& seller) {
    // Starts from the dealers this caller may see, under the alias c. A type-1 caller ignores the
    // seller name. Any other type narrows the list by seller numbers found by that name in satici
    // or among users. When nothing matches, the list becomes IN (0). Only integers converted to
    // digits are spliced into the text.
    QString scope = dealersOfSql(caller, QStringLiteral("c"));
    const QString name = seller.trimmed();
    if (caller.type == 1 || name.isEmpty() || name == QStringLiteral("."))
        return scope;
    Sql q(store,
          QStringLiteral("SELECT satici_no FROM satici WHERE adi = ?"
                         " UNION SELECT satici_no FROM kullanici WHERE adi = ? AND satici_no"
                         " IS NOT NULL"),
          {name, name});
    q.exec();
    QStringList numbers;
    while (q.next())
        numbers.append(QString::number(q.value(0).toInt()));
    return scope + QStringLiteral(" AND c.satici_no IN (%1)")
                       .arg(numbers.isEmpty() ? QStringLiteral("0") : numbers.join(u','));
}

// RaporGetir: report 6 (bolum 6) with a dealer is his summary for tarih1, without one the
// receivables by due date on tarih1; report 7 the dealer's sales by seller from tarih1 to tarih2
// (in either order). The PDF's size goes out with it.
void raporGetir(Call& c) {
    namespace p = arg::RaporGetir;
    // The report number and bolum must agree, and only reports 6 and 7 exist.
    const int report = c.get(p::raporno);
    const int carino = c.get(p::carino);
    const QString seller = c.get(p::saticiadi);
    if (report != c.get(p::bolum) || (report != 6 && report != 7))
        throw vk::Error(QStringLiteral("Bilinmeyen rapor: %1").arg(report));
    // Both days must be valid even for report 6. After the swap, from is the earlier day, and that
    // is the day report 6 uses.
    QDate from = dayOf(c.get(p::tarih1));
    QDate to = dayOf(c.get(p::tarih2));
    if (to < from)
        std::swap(from, to);
    const Caller caller = reportCaller(c, c.get(p::idno));
    // A named dealer must exist and be active, and a type-1 representative may only ask about his
    // own dealers. Report 6 without a dealer moves on to the receivables report.
    if (carino > 0) {
        Sql dealer(c.store(),
                   QStringLiteral("SELECT COALESCE(satici_no, 0) FROM cari"
                                  " WHERE carino = ? AND aktif = 1"),
                   {carino});
        const QVariant rep = dealer.exec().scalar();
        if (!rep.isValid())
            throw vk::Error(QStringLiteral("Cari bulunamadı"));
        if (caller.type == 1 && rep.toInt() != caller.representativeNo)
            throw vk::Error(kNotYourDealer);
    } else if (report == 7) {
        throw vk::Error(QStringLiteral("Rapor için cari seçilmedi"));
    }

    // Report 7 always has a dealer by now; report 6 with a dealer is the summary, and without one
    // the receivables by due date.
    QByteArray pdf;
    if (report == 7)
        pdf = salesBySeller(c.store(), carino, seller, from, to);
    else if (carino > 0)
        pdf = dealerSummary(c.store(), carino, from);
    else
        pdf = receivablesByDueDate(c.store(), receivablesScope(c.store(), caller, seller), seller,
                                   from);
    // The byte count goes out next to the PDF itself.
    c.setOut(p::size, qint64(pdf.size()));
    c.setResult(pdf);
}

} // namespace

// Only RaporGetir is served here; the report number inside the call picks the document.
void registerReportHandlers(Dispatcher& d) {
    d.add(MethodId::RaporGetir, raporGetir);
}

} // namespace vk::server
