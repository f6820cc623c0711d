// What a representative works with: his dealers found by text or listed by the state of their
// baskets and orders, and the counters of the order-status board.

#include "handlers/access.h"
#include "handlers/handlers.h"

#include "core/errors.h"
#include "core/gateway/baglantiu.h"
#include "core/searchtext.h"
#include "dispatcher.h"
#include "store/store.h"
#include "store/tablereply.h"

#include <QStringList>

#include <cmath>

namespace vk::server {

namespace {

// Builds a correlated subquery that counts the outer dealer c's orders in one state. It only works
// inside a statement over cari c, as customerTable builds. The state is an int, so only digits
// enter the SQL text.
QString ordersIn(int state) {
    return QStringLiteral("(SELECT COUNT(*) FROM siparis p WHERE p.carino = c.carino"
                          " AND p.durum = %1)")
        .arg(state);
}

// One customer-list column: the field name sent to the client, its wire type and the SQL
// expression selected for it. Its position in columns() is both its SELECT position and its reply
// field position.
struct Column {
    const char* name;
    FieldType type;
    QString sql; // over cari c and satici s; TLBAKIYE and DURUM come from the balance
};

// The customer list's columns in the order the grid binds them.
const QList<Column>& columns() {
    // Built once on first use and shared by every call afterwards. DURUM must stay directly after
    // TLBAKIYE, because its expression is NULL and customerTable derives it from the raw balance
    // in the preceding column. The order-count columns take states 2, 3, 4, 6 and 5 in that order.
    static const QList<Column> all = {
        {"CARINO", FieldType::Integer, QStringLiteral("c.carino")},
        {"CARIKOD", FieldType::String, QStringLiteral("c.carikod")},
        {"CARIADI", FieldType::String, QStringLiteral("c.cariadi")},
        {"SATICISI", FieldType::String, QStringLiteral("COALESCE(s.adi, '')")},
        {"TLBAKIYE", FieldType::Float,
         QStringLiteral("(SELECT COALESCE(SUM(borc), 0) - COALESCE(SUM(alacak), 0)"
                        " FROM cari_hareket h WHERE h.carino = c.carino)")},
        {"DURUM", FieldType::String, QStringLiteral("NULL")},
        {"OZELKOD", FieldType::String, QStringLiteral("c.ozelkod")},
        {"KOD1", FieldType::String, QStringLiteral("c.kod1")},
        {"KOD2", FieldType::String, QStringLiteral("c.kod2")},
        {"KOD3", FieldType::String, QStringLiteral("c.kod3")},
        {"KOD4", FieldType::String, QStringLiteral("c.kod4")},
        {"KOD5", FieldType::String, QStringLiteral("c.kod5")},
        {"TEL1", FieldType::String, QStringLiteral("c.tel1")},
        {"TEL2", FieldType::String, QStringLiteral("c.tel2")},
        {"ILCE", FieldType::String, QStringLiteral("c.ilce")},
        {"IL", FieldType::String, QStringLiteral("c.il")},
        {"GSM", FieldType::String, QStringLiteral("c.gsm")},
        {"SEPET", FieldType::Integer,
         QStringLiteral("(SELECT COUNT(*) FROM sepet b WHERE b.carino = c.carino)")},
        {"YETKILI", FieldType::String, QStringLiteral("c.yetkili")},
        {"INDIRIM", FieldType::Float, QStringLiteral("c.indirim")},
        {"VADE", FieldType::Integer, QStringLiteral("c.vade")},
        {"VADEKONTROLGUN", FieldType::Integer, QStringLiteral("c.vadekontrolgun")},
        {"VADEKONTROLAY", FieldType::Integer, QStringLiteral("c.vadekontrolay")},
        {"VERGIDAIRESI", FieldType::String, QStringLiteral("c.vergidairesi")},
        {"VERGINO", FieldType::String, QStringLiteral("c.vergino")},
        {"ADRES1", FieldType::String, QStringLiteral("c.adres1")},
        {"ADRES2", FieldType::String, QStringLiteral("c.adres2")},
        {"ANAGRUP", FieldType::String, QStringLiteral("c.anagrup")},
        {"ALTGRUP", FieldType::String, QStringLiteral("c.altgrup")},
        {"FAX1", FieldType::String, QStringLiteral("c.fax1")},
        {"FAX2", FieldType::String, QStringLiteral("c.fax2")},
        {"EMAIL", FieldType::String, QStringLiteral("c.email")},
        {"ALINDI", FieldType::Integer, ordersIn(2)},
        {"ONAYLANDI", FieldType::Integer, ordersIn(3)},
        {"GORULDU", FieldType::Integer, ordersIn(4)},
        {"HAZIRLANDI", FieldType::Integer, ordersIn(6)},
        {"PARCALIHAZIRLANDI", FieldType::Integer, ordersIn(5)},
    };
    return all;
}

// The dealers that meet the condition (over cari c), one row each, by code. The balance shows
// as its amount with "B" when the dealer owes, "A" when he is owed.
EncodedTable customerTable(Store& store, const QString& condition) {
    // The SELECT list and the reply fields come from the same list in one loop, so column i of
    // each row is field i of the reply.
    const QList<Column>& cols = columns();
    QStringList select;
    QList<FieldDef> fields;
    for (const Column& col : cols) {
        select.append(col.sql);
        fields.append(FieldDef::make(QString::fromLatin1(col.name), col.type));
    }
    TableReply reply(fields);
    // The condition is pasted in as SQL text and no values are bound. Callers may only pass
    // conditions built from fixed text and numbers.
    store.forEachRow(
        QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM cari c LEFT JOIN satici s ON s.satici_no = c.satici_no"
                           " WHERE ") +
            condition + QStringLiteral(" ORDER BY c.carikod"),
        {}, [&](const Row& row) {
            for (int i = 0; i < cols.size(); ++i) {
                // The balance goes out without its sign; the sign survives only in DURUM.
                if (qstrcmp(cols[i].name, "TLBAKIYE") == 0) {
                    reply.add(std::abs(row.real(i)));
                } else if (qstrcmp(cols[i].name, "DURUM") == 0) {
                    // Reads the raw signed balance of the TLBAKIYE column just before this one,
                    // rounded to cents so tiny remainders count as settled. A balance of 0.004
                    // rounds to 0 and gives an empty DURUM, though TLBAKIYE shows 0.004. A balance
                    // of -12.5 gives "A".
                    const double balance = std::round(row.real(i - 1) * 100) / 100;
                    reply.add(balance > 0   ? QStringLiteral("B")
                              : balance < 0 ? QStringLiteral("A")
                                            : QString());
                } else if (cols[i].type == FieldType::Integer) {
                    // Integer columns are narrowed to int for the reply.
                    reply.add(int(row.integer(i)));
                } else if (cols[i].type == FieldType::Float) {
                    reply.add(row.real(i));
                } else {
                    // String columns go through addText, which reads column i from the row itself.
                    reply.addText(row, i);
                }
            }
        });
    return reply.finish();
}

// Whether the folded text occurs in the dealer's code, name, city or tax number.
bool matches(const QString& folded, const QStringList& fields) {
    // Each field is folded the same way as the search text, so both sides compare in the same
    // form. The first hit ends the loop, and an empty field list never matches.
    for (const QString& f : fields) {
        if (foldSearchText(f).contains(folded))
            return true;
    }
    return false;
}

// CariAra: the representative's dealers whose code, name, city or tax number contain the text,
// Turkish letters and case aside; an empty text lists them all.
void cariAra(Call& c) {
    const Caller caller = callingRepresentative(c.store(), c.get(arg::CariAra::bil));
    const QString folded = foldSearchText(c.get(arg::CariAra::aranan).trimmed());
    // Every query below is confined to this scope, the representative's own dealers over alias c.
    const QString scope = dealersOfSql(caller, QStringLiteral("c"));
    // A blank or whitespace-only text skips the filtering and lists every dealer in scope.
    if (folded.isEmpty()) {
        c.setResult(customerTable(c.store(), scope));
        return;
    }
    // Matching needs foldSearchText, so the scope's dealers are first read with only the four
    // searched fields and filtered here. The matching numbers then select the full rows in a
    // second statement.
    Sql q(c.store(), QStringLiteral("SELECT c.carino, c.carikod, c.cariadi, c.il, c.vergino"
                                    " FROM cari c WHERE ") +
                         scope);
    q.exec();
    QStringList found;
    while (q.next()) {
        if (matches(folded, {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             q.value(4).toString()}))
            found.append(QString::number(q.value(0).toInt()));
    }
    // The numbers pass through QString::number, so only digits and commas reach the IN list. With
    // no match, the placeholder 0 keeps the list non-empty and the statement valid.
    const QString among = found.isEmpty() ? QStringLiteral("0") : found.join(u',');
    c.setResult(
        customerTable(c.store(), scope + QStringLiteral(" AND c.carino IN (%1)").arg(among)));
}

// The condition that keeps the dealers of one board button: 1 those with lines in their basket,
// 2 to 7 those with orders in that state.
QString stateCondition(int n) {
    // Example: n 1 gives dealers with basket lines, n 4 gives dealers with at least one order
    // whose durum is 4, and n 0 or 8 reaches the throw below.
    if (n == 1)
        return QStringLiteral("EXISTS (SELECT 1 FROM sepet b WHERE b.carino = c.carino)");
    if (n >= 2 && n <= 7)
        return QStringLiteral("EXISTS (SELECT 1 FROM siparis p WHERE p.carino = c.carino"
                              " AND p.durum = %1)")
            .arg(n);
    throw vk::Error(QStringLiteral("Geçersiz durum numarası: %1 (1 ile 7 arası olmalı)").arg(n));
}

void cariSepetVer(Call& c) {
    const Caller caller = callingRepresentative(c.store(), c.get(arg::CariSepetVer::bil));
    // The state is checked before any query runs, so an out-of-range n fails without touching the
    // store.
    const QString condition = stateCondition(c.get(arg::CariSepetVer::n));
    c.setResult(customerTable(c.store(), dealersOfSql(caller, QStringLiteral("c")) +
                                             QStringLiteral(" AND ") + condition));
}

// SepetSayisi: how many of the representative's dealers have lines in their basket.
void sepetSayisi(Call& c) {
    const Caller caller = callingRepresentative(c.store(), c.get(arg::SepetSayisi::bil));
    Sql q(c.store(), QStringLiteral("SELECT COUNT(*) FROM cari c WHERE ") +
                         dealersOfSql(caller, QStringLiteral("c")) + QStringLiteral(" AND ") +
                         stateCondition(1));
    // COUNT arrives as a variant; it is read as int and widened to qint64 for the reply.
    c.setResult(qint64(q.exec().scalar().toInt()));
}

// TusSonuclariVer: the orders of the representative's dealers by state.
void tusSonuclariVer(Call& c) {
    const Caller caller = callingRepresentative(c.store(), c.get(arg::TusSonuclariVer::bil));
    // Gives one row per order state that occurs among the scope's orders; a state with no orders
    // gives no row.
    Sql q(c.store(), QStringLiteral("SELECT p.durum, COUNT(*) FROM siparis p"
                                    " JOIN cari c ON c.carino = p.carino WHERE ") +
                         dealersOfSql(caller, QStringLiteral("c")) +
                         QStringLiteral(" GROUP BY p.durum"));
    auto counts = std::make_unique<TTusSonuclari>();
    q.exec();
    // Each state's count goes to its own setter: 5 is the partly-prepared count and 6 the prepared
    // one. States outside 2 to 7 fall to default and are dropped. A state with no row leaves its
    // counter as the record was created.
    while (q.next()) {
        const int n = q.value(1).toInt();
        switch (q.value(0).toInt()) {
        case 2:
            counts->setAlindi(n);
            break;
        case 3:
            counts->setOnaylandi(n);
            break;
        case 4:
            counts->setGoruldu(n);
            break;
        case 5:
            counts->setParcaliHazirlandi(n);
            break;
        case 6:
            counts->setHazirlandi(n);
            break;
        case 7:
            counts->setSevkEdildi(n);
            break;
        default:
            break;
        }
    }
    // Ownership of the filled record passes to the call's result.
    c.setResult(RecordPtr(std::move(counts)));
}

} // namespace

// Binds this file's four method ids to their handlers in the dispatcher.
void registerCustomerHandlers(Dispatcher& d) {
    d.add(MethodId::CariAra, cariAra);
    d.add(MethodId::CariSepetVer, cariSepetVer);
    d.add(MethodId::SepetSayisi, sepetSayisi);
    d.add(MethodId::TusSonuclariVer, tusSonuclariVer);
}

} // namespace vk::server
