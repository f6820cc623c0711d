/*
 * Answers a client's requests for a dealer's account statement, invoice lines and totals,
 * collection rows, and card payment receipt. Column tables pair each result field's name and type
 * with the SQL expression that yields it, and selectTable turns such a table plus a FROM/WHERE
 * tail into a typed result. Each handler asks mayRead before returning data. Handlers given only a
 * document id first find the owning dealer with ownerOf. A refused or unknown document gets an
 * empty table with the same columns, so the client always receives the expected shape. statementOf
 * and statementBalance share balancedStatement, which loads ledger rows in date order and passes
 * them to BakiyeHesapla.
 */
#include "handlers/statement.h"

#include "handlers/access.h"
#include "handlers/handlers.h"

#include "core/gateway/memtable.h"
#include "core/ledger.h"
#include "dispatcher.h"
#include "documents/receipt.h"
#include "store/store.h"

#include <QDate>
#include <QDateTime>

#include <initializer_list>

namespace vk::server {

namespace {

// A result column and the SQL expression that gives it, in the order of the select list.
struct Column {
    // The result field name, read with fromUtf8, so headers such as "Türü" or "Açıklama" keep
    // their letters.
    const char* name;
    FieldType type;
    // Placed verbatim in the select list; its position in the initializer list is its index in the
    // query row.
    const char* sql;
};

// Joins the expressions in list order, so q.value(i) in selectTable lines up with the i-th Column.
QString selectList(std::initializer_list<Column> columns) {
    QStringList list;
    for (const Column& c : columns)
        list.append(QString::fromLatin1(c.sql));
    return list.join(QStringLiteral(", "));
}

// A SQL NULL stays an empty QVariant rather than becoming 0 or "", whatever the column type.
QVariant cell(const QVariant& v, FieldType type) {
    if (v.isNull())
        return {};
    switch (type) {
    case FieldType::Integer:
        return v.toInt();
    case FieldType::Float:
        return v.toDouble();
    case FieldType::Date:
        // Only the first ten characters are parsed, so stored "yyyy-MM-dd HH:mm:ss" text gives its
        // day; text that does not parse gives an invalid QDate.
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    // String columns, and any other type, fall back to text.
    default:
        return v.toString();
    }
}

// The rows of "SELECT <the columns' expressions> <rest>" as a table of those columns.
TablePtr selectTable(Store& store, std::initializer_list<Column> columns, const QString& rest,
                     std::initializer_list<QVariant> values) {
    // Fields are defined before the query runs, so a query with no rows still returns a table with
    // every column.
    auto table = std::make_shared<TableData>();
    for (const Column& c : columns)
        table->fields.append(FieldDef::make(QString::fromUtf8(c.name), c.type));
    // One value list per field; each row appends exactly one value to every list, keeping all
    // lists as long as rowCount.
    table->columns.resize(columns.size());
    // The tail follows a single space, and values bind to its ? marks in order.
    Sql q(store, QStringLiteral("SELECT ") + selectList(columns) + u' ' + rest, values);
    q.exec();
    while (q.next()) {
        int i = 0;
        for (const Column& c : columns) {
            table->columns[size_t(i)].append(cell(q.value(i), c.type));
            ++i;
        }
        ++table->rowCount;
    }
    return table;
}

// Whether the caller may see the documents of a dealer. A session that named its workstation
// (at login, or with a login record) sees only the dealers its user may act for; one that named
// none yet is served as every call without a login record is.
bool mayRead(Call& c, int carino) {
    // With no workstation on the session, every dealer is readable.
    if (c.sessionWorkstation().isEmpty())
        return true;
    // callerActingFor throws when the session's user may not act for the dealer; returning
    // normally means allowed.
    try {
        callerActingFor(c.store(), c.sessionWorkstation(), carino);
        return true;
    } catch (const StoreError&) {
        // A store failure is rethrown so it reaches the client as an error instead of reading as a
        // refusal.
        throw;
    } catch (const vk::Error&) {
        // Any other vk::Error is a refusal, which handlers turn into an empty result rather than
        // an error.
        return false;
    }
}

// The dealer a document belongs to; 0 when there is no such document.
int ownerOf(Store& store, const QString& statement, int id) {
    Sql q(store, statement, {id});
    // The statement must take exactly one ? for the id; the first row's first value is the owner.
    return q.exec().scalar(0).toInt();
}

// Short aliases that keep each column table entry on one line.
constexpr auto S = FieldType::String;
constexpr auto I = FieldType::Integer;
constexpr auto F = FieldType::Float;
constexpr auto D = FieldType::Date;

// BAKIYE is selected as 0.0 and D as a single space in every row; the table then goes to
// BakiyeHesapla in balancedStatement.
const std::initializer_list<Column> kStatementColumns = {
    {"CARINO", I, "h.carino"},   {"TARIH", D, "h.tarih"},       {"TURADI", S, "h.turadi"},
    {"EVRAK", S, "h.evrakno"},   {"BORC", F, "h.borc"},         {"ALACAK", F, "h.alacak"},
    {"KUR", S, "h.kur"},         {"BAKIYE", F, "0.0"},          {"D", S, "' '"},
    {"IDNO", I, "h.belge_idno"}, {"ACIKLAMA", S, "h.aciklama"},
};

// Every column the invoice window binds (shown, offered and not offered), from the invoice
// (f), its line (l), the article (s, none for a line without one), the dealer (ca) and the
// representative (sa). Amounts are in TL: the foreign-currency columns stay 0.
const std::initializer_list<Column> kInvoiceColumns = {
    {"OEMNO", S, "COALESCE(s.oemno, '')"},
    {"STOKADI", S, "l.stokadi"},
    {"FINISHKOD", S, "COALESCE(s.finishkod, '')"},
    {"MARKA", S, "COALESCE(s.marka, '')"},
    {"MODEL", S, "COALESCE(s.model, '')"},
    {"ANAGRUP", S, "COALESCE(s.anagrup, '')"},
    {"BIRIM", S, "COALESCE(s.birim, 'ADET')"},
    {"STOKHAR_MIKTAR", F, "l.miktar"},
    {"STOKHAR_TLBIRIMFIYATI", F, "l.birimfiyat"},
    {"STOKHAR_TLTUTAR", F, "l.tutar"},
    {"STOKHAR_INDIRIM1", F, "l.ind1"},
    {"STOKHAR_INDIRIM2", F, "l.ind2"},
    {"KDV", F, "l.kdv"},
    {"STOKHAR_TOPLAMINDIRIM", F, "l.toplamindirim"},
    {"STOKHAR_TOPLAMMASRAF", F, "l.masraf"},
    {"STOKHAR_NETTLBIRIMFIYATI", F, "l.netbirimfiyat"},
    {"STOKHAR_NETTLTUTAR", F, "l.nettutar"},
    {"OZELKOD", S, "COALESCE(s.ozelkod, '')"},
    {"BARKOD", S, "l.barkod"},
    {"STOKHAR_HAREKETTARIHI", D, "f.tarih"},
    {"STOKHAR_HAREKETTIPI2", S, "f.hareket_tipi"},
    {"EVRAKNO", S, "f.evrakno"},
    {"STOKHAR_TLVERGI", F, "l.vergi"},
    {"IRSALIYEEVRAKNO", S, "f.irsaliye_evrakno"},
    {"STOKHAR_IRSTARIHI", D, "f.irsaliye_tarihi"},
    {"SATIRACIKLMASI", S, "l.aciklama"},
    {"STOKHAR_SAAT", S, "''"},
    {"STOKHAR_VADE", I, "f.vade"},
    {"SIPARISEVRAKNO", S, "f.siparis_evrakno"},
    {"SIPARISTARIHI", D, "f.siparis_tarihi"},
    {"IRSALIYETIP2", S, "f.irsaliye_tipi"},
    {"STOKHAR_INDIRIM3", F, "l.ind3"},
    {"STOKHAR_INDIRIM4", F, "l.ind4"},
    {"STOKHAR_INDIRIM5", F, "0.0"},
    {"STOKHAR_INDIRIM6", F, "0.0"},
    {"STOKHAR_INDIRIM7", F, "0.0"},
    {"STOKHAR_INDIRIM8", F, "0.0"},
    {"STOKHAR_DOVIZBIRIMFIYATI", F, "0.0"},
    {"STOKHAR_DOVIZVERGI", F, "0.0"},
    {"STOKHAR_DOVIZTUTAR", F, "0.0"},
    {"STOKHAR_PARTI", S, "''"},
    {"STOKHAR_BEDEN", S, "COALESCE(s.beden, '')"},
    {"STOKHAR_RENK", S, "COALESCE(s.renk, '')"},
    {"STOKHAR_MASRAF1", F, "0.0"},
    {"STOKHAR_MASRAF2", F, "0.0"},
    {"STOKHAR_DOVIZTOPLAMINDIRIM", F, "0.0"},
    {"STOKHAR_DOVIZTOPLAMMASRAF", F, "0.0"},
    {"STOKHAR_NETDOVIZBIRIMFIYATI", F, "0.0"},
    {"STOKHAR_NETDOVIZTUTAR", F, "0.0"},
    {"STOKHAR_KURTL", F, "1.0"},
    {"SIPARISTIPI", I, "CASE WHEN f.siparis_idno IS NULL THEN 0 ELSE 1 END"},
    {"IRSALIYETIPINO", I,
     "CASE f.irsaliye_tipi WHEN '' THEN 0 WHEN 'Satış İrsaliyesi' THEN 1 ELSE 2 END"},
    {"STOKCARIKOD", S, "ca.carikod"},
    {"SUBE_NO", I, "0"},
    {"STOKHAR_CARINO", I, "f.carino"},
    {"KUR_KURSIMGE", S, "'TL'"},
    {"SATICIADI", S, "COALESCE(sa.adi, '')"},
    {"URETICIKODU", S, "COALESCE(s.ureticikodu, '')"},
    {"DPKOD", S, "COALESCE(s.dpkod, '')"},
    {"ENADI", S, "COALESCE(s.digeradi, '')"},
    {"PKOD", S, "COALESCE(s.pkod, '')"},
    {"BELGENO", S, "f.evrakno"},
    {"IDNO", I, "f.idno"},
};

// Read straight from the invoice row's own fields, not summed from its lines.
const std::initializer_list<Column> kInvoiceTotalColumns = {
    {"TOPLAM", F, "toplam"},     {"TOPLAMINDIRIM", F, "toplamindirim"}, {"MATRAH", F, "matrah"},
    {"KDVTUTAR", F, "kdvtutar"}, {"KDVDAHIL", F, "kdvdahil"},
};

// The collection window binds these names as its headers.
const std::initializer_list<Column> kCollectionColumns = {
    {"Tarih", D, "tarih"},     {"Türü", S, "turu"},   {"Cins", S, "cins"},
    {"Vade", D, "vade"},       {"Tutar", F, "tutar"}, {"Açıklama", S, "aciklama"},
    {"EvrakNo", S, "evrakno"}, {"Ref", S, "ref"},     {"Saat", S, "saat"},
    {"Kur", S, "kur"},         {"KurTL", F, "1.0"},   {"Döviz Tutar", F, "0.0"},
};

// An empty table of the columns: what a caller gets for another dealer's document.
TablePtr emptyTable(std::initializer_list<Column> columns) {
    auto table = std::make_shared<TableData>();
    for (const Column& c : columns)
        table->fields.append(FieldDef::make(QString::fromUtf8(c.name), c.type));
    // Column lists are sized to the field count even with zero rows, as selectTable does.
    table->columns.resize(columns.size());
    return table;
}

void cariEkstreVer(Call& c) {
    const int carino = c.get(arg::CariEkstreVer::carino);
    // A refusal returns an empty statement, which the client cannot tell apart from a dealer with
    // no movements.
    c.setResult(mayRead(c, carino) ? statementOf(c.store(), carino)
                                   : emptyTable(kStatementColumns));
}

// The lines of an invoice of the dealer; another dealer's, or none, gives no rows.
void faturaGetir(Call& c) {
    const int carino = c.get(arg::FaturaGetir::carino);
    const int idno = c.get(arg::FaturaGetir::idnosu);
    if (!mayRead(c, carino)) {
        c.setResult(emptyTable(kInvoiceColumns));
        return;
    }
    // The WHERE requires both the invoice id and the dealer, so asking for another dealer's
    // invoice under an allowed carino still yields no rows.
    c.setResult(selectTable(c.store(), kInvoiceColumns,
                            QStringLiteral("FROM fatura f"
                                           " JOIN fatura_satir l ON l.fatura_idno = f.idno"
                                           " JOIN cari ca ON ca.carino = f.carino"
                                           " LEFT JOIN stok s ON s.stokno = l.stokno"
                                           " LEFT JOIN satici sa ON sa.satici_no = f.satici_no"
                                           " WHERE f.idno = ? AND f.carino = ?"
                                           " ORDER BY l.satir_no"),
                            {idno, carino}));
}

void faturaAltGetir(Call& c) {
    const int idno = c.get(arg::FaturaAltGetir::idnosu);
    // No dealer comes from the client here, so the owner is read from the invoice itself.
    const int owner =
        ownerOf(c.store(), QStringLiteral("SELECT carino FROM fatura WHERE idno = ?"), idno);
    // An owner of 0 short-circuits before mayRead, so an unknown invoice never reaches
    // callerActingFor.
    if (owner == 0 || !mayRead(c, owner)) {
        c.setResult(emptyTable(kInvoiceTotalColumns));
        return;
    }
    c.setResult(selectTable(c.store(), kInvoiceTotalColumns,
                            QStringLiteral("FROM fatura WHERE idno = ?"), {idno}));
}

void tahsilat(Call& c) {
    const int idno = c.get(arg::Tahsilat::idnosu);
    const int owner =
        ownerOf(c.store(),
                QStringLiteral("SELECT carino FROM tahsilat WHERE belge_idno = ? LIMIT 1"), idno);
    if (owner == 0 || !mayRead(c, owner)) {
        c.setResult(emptyTable(kCollectionColumns));
        return;
    }
    c.setResult(selectTable(c.store(), kCollectionColumns,
                            QStringLiteral("FROM tahsilat WHERE belge_idno = ? ORDER BY satir_no"),
                            {idno}));
}

// The card payment of a collection; 0 when it was not paid by card.
void sanalposSiranoVer(Call& c) {
    Sql q(c.store(),
          QStringLiteral("SELECT sirano, carino FROM sanalpos_odeme WHERE belge_idno = ?"),
          {c.get(arg::SanalposSiranoVer::idnosu)});
    q.exec();
    const bool found = q.next();
    // Only the first matching payment row is read when there are several.
    const int sirano = found ? q.value(0).toInt() : 0;
    const int owner = found ? q.value(1).toInt() : 0;
    // A refusal returns 0, the same value as a collection not paid by card.
    c.setResult(qint64(found && mayRead(c, owner) ? sirano : 0));
}

QString setting(Store& store, const QString& key, const QString& fallback) {
    Sql q(store, QStringLiteral("SELECT deger FROM ayar WHERE anahtar = ?"), {key});
    // An empty stored value yields the fallback.
    const QString value = q.exec().scalar().toString();
    return value.isEmpty() ? fallback : value;
}

// The receipt of a card payment, drawn from the payment as it is recorded; another dealer's or
// an unknown payment gives no bytes and the size 0.
void sAnalPosPdfVer(Call& c) {
    const int sirano = c.get(arg::SAnalPosPdfVer::sirano);
    CardPayment p;
    int owner = 0;
    {
        // The query lives in its own block, which ends before setting runs further queries on the
        // same store.
        Sql q(c.store(),
              QStringLiteral("SELECT p.carino, p.zaman, p.tutar, p.kart, p.kart_sahibi,"
                             " ca.cariadi, ca.carikod,"
                             " (SELECT evrakno FROM tahsilat t WHERE t.belge_idno = p.belge_idno"
                             "  ORDER BY t.satir_no LIMIT 1),"
                             " (SELECT ref FROM tahsilat t WHERE t.belge_idno = p.belge_idno"
                             "  ORDER BY t.satir_no LIMIT 1)"
                             " FROM sanalpos_odeme p JOIN cari ca ON ca.carino = p.carino"
                             " WHERE p.sirano = ?"),
              {sirano});
        q.exec();
        if (q.next()) {
            owner = q.value(0).toInt();
            p.sirano = sirano;
            p.when =
                QDateTime::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            p.amount = q.value(2).toDouble();
            p.card = q.value(3).toString();
            p.holder = q.value(4).toString();
            p.dealerName = q.value(5).toString();
            p.dealerCode = q.value(6).toString();
            p.number = q.value(7).toString();
            p.approval = q.value(8).toString();
        }
    }
    QByteArray pdf;
    // An unknown payment leaves owner at 0, so nothing is drawn and no settings are read.
    if (owner != 0 && mayRead(c, owner)) {
        p.issuer = setting(c.store(), QStringLiteral("firma_adi"), QStringLiteral("Velkor"));
        p.webSite = setting(c.store(), QStringLiteral("web_sitesi"), {});
        pdf = cardPaymentReceipt(p);
    }
    // boy always matches the returned bytes: 0 for refused or unknown payments.
    c.setOut(arg::SAnalPosPdfVer::boy, qint64(pdf.size()));
    c.setResult(pdf);
}

} // namespace

namespace {

// The statement with its running balance; returns the last balance.
double balancedStatement(Store& store, int carino, MemTable& statement) {
    // Ordered by date, then movement number, so movements on the same day keep their recorded
    // order in the running balance.
    statement.assign(std::move(*selectTable(store, kStatementColumns,
                                            QStringLiteral("FROM cari_hareket h WHERE h.carino = ?"
                                                           " ORDER BY h.tarih, h.hareket_no"),
                                            {carino})));
    return BakiyeHesapla(statement);
}

} // namespace

TablePtr statementOf(Store& store, int carino) {
    MemTable statement;
    // The balance is discarded here; only the filled table is wanted.
    balancedStatement(store, carino, statement);
    // Wraps the MemTable's data in a new shared table for the caller.
    return std::make_shared<TableData>(statement.data());
}

double statementBalance(Store& store, int carino) {
    MemTable statement;
    // The same query as statementOf, but only the final balance is kept.
    return balancedStatement(store, carino, statement);
}

// Binds each statement handler to its method id.
void registerStatementHandlers(Dispatcher& d) {
    d.add(MethodId::CariEkstreVer, cariEkstreVer);
    d.add(MethodId::FaturaGetir, faturaGetir);
    d.add(MethodId::FaturaAltGetir, faturaAltGetir);
    d.add(MethodId::Tahsilat, tahsilat);
    d.add(MethodId::SanalposSiranoVer, sanalposSiranoVer);
    d.add(MethodId::SAnalPosPdfVer, sAnalPosPdfVer);
}

} // namespace vk::server
