#include "handlers/access.h"
#include "handlers/handlers.h"
#include "orders/orderstate.h"

#include "core/discount.h"
#include "core/errors.h"
#include "core/gateway/baglantiu.h"
#include "core/numberformat.h"
#include "dispatcher.h"
#include "store/store.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <cmath>
#include <utility>

namespace vk::server {

namespace {

[[noreturn]] void refuse() {
    throw vk::Error(QStringLiteral("Bu işlem için yetkiniz yok"));
}

// The representative the login record's workstation belongs to: who may run the reports and
// whose dealers' orders they cover. Type 1 sees the dealers assigned to him, type 2 all.
struct Reader {
    int type = 0;
    int seller = 0; // kullanici.satici_no of a type-1 representative
};

Reader readerOf(Store& store, const TSonucBilgisi* record) {
    if (!record)
        refuse();
    Sql user(store,
             QStringLiteral("SELECT k.tip, COALESCE(k.satici_no, 0) FROM bilgisayar b"
                            " JOIN kullanici k ON k.sirano = b.kullanici_sirano"
                            " WHERE b.bilgisayarid = ? AND k.aktif = 1"),
             {record->BILGISAYARID()});
    user.exec();
    if (!user.next())
        refuse();
    Reader r{user.value(0).toInt(), user.value(1).toInt()};
    if (!vk::UserType(r.type).isRepresentative())
        refuse();
    return r;
}

// The days of a span as the client sends them (day numbers from 30 December 1899, the time of
// day dropped), in either order: the earlier day starts the span. As ISO texts, the start and
// the day after the end, to compare with the stored "yyyy-MM-dd HH:mm:ss".
std::pair<QString, QString> spanOf(double tarih1, double tarih2) {
    const auto day = [](double n) {
        if (!std::isfinite(n) || std::abs(n) > 3'000'000) // beyond year 9999 either way
            throw vk::Error(QStringLiteral("Geçersiz tarih"));
        return QDate(1899, 12, 30).addDays(qint64(std::floor(n)));
    };
    QDate from = day(tarih1), to = day(tarih2);
    if (to < from)
        std::swap(from, to);
    return {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)};
}

// The orders the reader sees in the span: "s" is siparis, "ca" its dealer. Its four values are
// the span's start and end, then the reader's type and seller (spanValues).
QString ordersInSpan() {
    return QStringLiteral(" FROM siparis s JOIN cari ca ON ca.carino = s.carino"
                          " WHERE s.tarih >= ? AND s.tarih < ?"
                          " AND (? = 2 OR ca.satici_no = ?)");
}

// Running sums rounded after every addition, as the basket and the order detail total them.
struct Totals {
    double net = 0;
    double vergi = 0;
    void add(const LineAmounts& a) {
        net = IkiHaneYuvarla(net + a.netTutar);
        vergi = IkiHaneYuvarla(vergi + a.vergiTutari);
    }
    double total() const { return IkiHaneYuvarla(net + vergi); }
};

LineAmounts amountsOf(const Sql& q, int at) {
    auto real = [&](int i) { return q.value(at + i).toDouble(); };
    return basketLineAmounts(real(0), real(1), real(2), real(3), real(4), real(5), real(6));
}
// The line columns amountsOf reads, over siparis_satir l.
const char* const kLineAmountColumns = "l.miktar, l.birimfiyat, l.kdv, l.ind1, l.ind2, l.ind3,"
                                       " l.ind4";

struct Column {
    const char* name;
    FieldType type;
    int size;
};

TablePtr emptyTable(std::initializer_list<Column> columns) {
    auto table = std::make_shared<TableData>();
    for (const Column& c : columns)
        table->fields.append(FieldDef::make(QString::fromLatin1(c.name), c.type, c.size));
    table->columns.resize(columns.size());
    return table;
}

void appendRow(TableData& table, const QVariantList& row) {
    for (qsizetype i = 0; i < row.size(); ++i)
        table.columns[size_t(i)].append(row[i]);
    ++table.rowCount;
}

// The orders taken in the span, one row each with its seller (the dealer's representative), its
// choices and its totals, by seller and date.
void raporAlinanSiparisler(Call& c) {
    namespace p = arg::RaporAlinanSiparisler;
    Store& store = c.store();
    const Reader reader = readerOf(store, c.get(p::bilgi));
    const auto span = spanOf(c.get(p::tarih1), c.get(p::tarih2));
    auto table = emptyTable({{"SATICIADI", FieldType::String, 50},
                             {"IDNO", FieldType::Float, 0},
                             {"CARINO", FieldType::Integer, 0},
                             {"TARIH", FieldType::Date, 0},
                             {"KUR", FieldType::String, 5},
                             {"KURTL", FieldType::Float, 0},
                             {"VERENIDNO", FieldType::Integer, 0},
                             {"KARGO", FieldType::String, 50},
                             {"TESLIM", FieldType::String, 50},
                             {"VEREN", FieldType::String, 50},
                             {"CARIKOD", FieldType::String, 25},
                             {"CARIADI", FieldType::String, 100},
                             {"DURUM", FieldType::String, 100},
                             {"KARGOADI", FieldType::String, 50},
                             {"VERGI", FieldType::Float, 0},
                             {"NETTUTAR", FieldType::Float, 0},
                             {"TUTAR", FieldType::Float, 0}});

    // The totals of every order in the span, in one pass over their lines.
    QHash<qint64, Totals> totals;
    Sql lines(store,
              QStringLiteral("SELECT l.idno, ") + QString::fromLatin1(kLineAmountColumns) +
                  QStringLiteral(" FROM siparis_satir l WHERE l.idno IN (SELECT s.idno") +
                  ordersInSpan() + QStringLiteral(") ORDER BY l.idno, l.stokhar_no"),
              {span.first, span.second, reader.type, reader.seller});
    lines.exec();
    while (lines.next())
        totals[lines.value(0).toLongLong()].add(amountsOf(lines, 1));

    Sql orders(store,
               QStringLiteral("SELECT COALESCE(sa.adi, ''), s.idno, s.carino, s.tarih, s.kur,"
                              " s.kurtl, COALESCE(s.veren_sirano, 0), COALESCE(kt.adi, ''),"
                              " COALESCE(ts.adi, ''), COALESCE(k.adi, ''), ca.carikod,"
                              " ca.cariadi, s.durum, COALESCE(kf.adi, '')") +
                   ordersInSpan().replace(
                       QStringLiteral(" WHERE"),
                       QStringLiteral(" LEFT JOIN satici sa ON sa.satici_no = ca.satici_no"
                                      " LEFT JOIN kargo_turu kt ON kt.id = s.kargo_turu_id"
                                      " LEFT JOIN teslim_sekli ts ON ts.id = s.teslim_id"
                                      " LEFT JOIN kullanici k ON k.sirano = s.veren_sirano"
                                      " LEFT JOIN kargo_firma kf ON kf.sirano = s.kargo_firma_id"
                                      " WHERE")) +
                   QStringLiteral(" ORDER BY sa.adi, s.tarih, s.idno"),
               {span.first, span.second, reader.type, reader.seller});
    orders.exec();
    while (orders.next()) {
        const Totals t = totals.value(orders.value(1).toLongLong());
        appendRow(*table,
                  {orders.value(0).toString(), orders.value(1).toDouble(), orders.value(2).toInt(),
                   QDate::fromString(orders.value(3).toString().left(10), Qt::ISODate),
                   orders.value(4).toString(), orders.value(5).toDouble(), orders.value(6).toInt(),
                   orders.value(7).toString(), orders.value(8).toString(),
                   orders.value(9).toString(), orders.value(10).toString(),
                   orders.value(11).toString(), orderStateText(orders.value(12).toInt()),
                   orders.value(13).toString(), t.vergi, t.net, t.total()});
    }
    c.setResult(table);
}

// The articles ordered in the span, one row each with the quantity and the amounts summed over
// its order lines, the most ordered first.
void raporEnCokSatilanStoklar(Call& c) {
    namespace p = arg::RaporEnCokSatilanStoklar;
    Store& store = c.store();
    const Reader reader = readerOf(store, c.get(p::bilgi));
    const auto span = spanOf(c.get(p::tarih1), c.get(p::tarih2));
    auto table = emptyTable({{"BARKOD", FieldType::String, 50},
                             {"KOD", FieldType::String, 50},
                             {"ADI", FieldType::String, 100},
                             {"DEPARTMAN", FieldType::String, 50},
                             {"MIKTAR", FieldType::Float, 0},
                             {"NETTUTAR", FieldType::Float, 0},
                             {"TLVERGI", FieldType::Float, 0},
                             {"TUTAR", FieldType::Float, 0}});
    struct Sold {
        QString barkod, kod, adi, departman;
        double miktar = 0;
        Totals totals;
    };
    QList<Sold> sold;
    QHash<qint64, qsizetype> byStock;
    Sql lines(store,
              QStringLiteral("SELECT l.stokno, st.barkod, st.ureticikodu, st.adi, st.departman, ") +
                  QString::fromLatin1(kLineAmountColumns) +
                  QStringLiteral(" FROM siparis_satir l JOIN stok st ON st.stokno = l.stokno"
                                 " WHERE l.idno IN (SELECT s.idno") +
                  ordersInSpan() + QStringLiteral(") ORDER BY l.stokno, l.stokhar_no"),
              {span.first, span.second, reader.type, reader.seller});
    lines.exec();
    while (lines.next()) {
        const qint64 stokno = lines.value(0).toLongLong();
        auto it = byStock.constFind(stokno);
        if (it == byStock.constEnd()) {
            it = byStock.insert(stokno, sold.size());
            Sold s;
            s.barkod = lines.value(1).toString();
            s.kod = lines.value(2).toString();
            s.adi = lines.value(3).toString();
            s.departman = lines.value(4).toString();
            sold.append(std::move(s));
        }
        Sold& s = sold[*it];
        s.miktar += lines.value(5).toDouble();
        s.totals.add(amountsOf(lines, 5));
    }
    std::stable_sort(sold.begin(), sold.end(),
                     [](const Sold& a, const Sold& b) { return a.miktar > b.miktar; });
    for (const Sold& s : std::as_const(sold))
        appendRow(*table, {s.barkod, s.kod, s.adi, s.departman, s.miktar, s.totals.net,
                           s.totals.vergi, s.totals.total()});
    c.setResult(table);
}

} // namespace

void registerSalesReportHandlers(Dispatcher& d) {
    d.add(MethodId::RaporAlinanSiparisler, raporAlinanSiparisler);
    d.add(MethodId::RaporEnCokSatilanStoklar, raporEnCokSatilanStoklar);
}

} // namespace vk::server
