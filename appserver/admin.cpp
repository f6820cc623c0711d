/*
 * Administrative operations on the store: registering and removing workstations, adding users,
 * setting key/value settings, and printing workstations, users, settings and the outbox as text
 * columns. Every change runs inside a store.write callback. Any check against existing rows (the
 * user exists, the name is free, the dealer and representative exist) runs inside that same
 * callback before the insert, so a failed check raises vk::Error before anything is written.
 * Listings run a plain Sql query outside write and format each row into the given QTextStream with
 * padded fields.
 */
#include "admin.h"

#include "store/store.h"

#include <QDateTime>

namespace vk::server {

void addWorkstation(Store& store, const QString& id, const QString& userName, const QString& note) {
    // The id is stored trimmed, so " PC1 " and "PC1" name the same workstation; a blank id is
    // refused before the store is touched.
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty())
        throw vk::Error(QStringLiteral("Bilgisayar kimliği boş olamaz"));
    store.write([&] {
        Sql user(store, QStringLiteral("SELECT sirano FROM kullanici WHERE adi = ?"), {userName});
        // The user counts as missing when scalar() gives no valid value; the throw leaves the
        // write callback before the insert runs.
        const QVariant sirano = user.exec().scalar();
        if (!sirano.isValid())
            throw vk::Error(QStringLiteral("Kullanıcı bulunamadı: %1").arg(userName));
        // A workstation belongs to one user; registering it again moves it.
        Sql(store,
            QStringLiteral("INSERT INTO bilgisayar(bilgisayarid, kullanici_sirano, aciklama, "
                           "kayit_zamani) VALUES (?, ?, ?, ?) ON CONFLICT(bilgisayarid) DO UPDATE "
                           "SET kullanici_sirano = excluded.kullanici_sirano, "
                           "aciklama = excluded.aciklama"),
            {trimmed, sirano, note, storedNow()})
            .exec();
    });
}

bool removeWorkstation(Store& store, const QString& id) {
    int removed = 0;
    store.write([&] {
        Sql q(store, QStringLiteral("DELETE FROM bilgisayar WHERE bilgisayarid = ?"), {id});
        // rowsAffected is read inside the write callback and carried out through the captured
        // counter; zero means no workstation had this id. The id is matched as given, without
        // trimming.
        removed = q.exec().rowsAffected();
    });
    return removed > 0;
}

void listWorkstations(Store& store, QTextStream& out) {
    // The inner join leaves out any workstation whose user row is missing; rows come sorted by
    // workstation id.
    Sql q(store, QStringLiteral("SELECT b.bilgisayarid, k.adi, k.tip, b.aciklama, b.kayit_zamani "
                                "FROM bilgisayar b JOIN kullanici k "
                                "ON k.sirano = b.kullanici_sirano ORDER BY b.bilgisayarid"));
    q.exec();
    out << QStringLiteral("%1  %2  %3  %4\n")
               .arg(QStringLiteral("BİLGİSAYAR").leftJustified(28),
                    QStringLiteral("KULLANICI").leftJustified(14), QStringLiteral("TİP"),
                    QStringLiteral("KAYIT / AÇIKLAMA"));
    // Columns line up by padding the id to 28 characters and the user name to 14, as in the
    // header; the registration time (column 4) is printed before the note (column 3), matching the
    // header's last title.
    while (q.next())
        out << QStringLiteral("%1  %2  %3    %4 %5\n")
                   .arg(q.value(0).toString().leftJustified(28),
                        q.value(1).toString().leftJustified(14), q.value(2).toString(),
                        q.value(4).toString(), q.value(3).toString());
}

int addUser(Store& store, const NewUser& u) {
    // A name of only spaces is refused, but the name itself is stored and compared untrimmed; the
    // type must be 1 to 4 inclusive.
    if (u.name.trimmed().isEmpty() || u.password.isEmpty())
        throw vk::Error(QStringLiteral("Kullanıcı adı ve şifre boş olamaz"));
    if (u.type < 1 || u.type > 4)
        throw vk::Error(QStringLiteral("Kullanıcı tipi 1 ile 4 arasında olmalı"));
    int sirano = 0;
    store.write([&] {
        // The name check, then the dealer and representative checks, each raise vk::Error and
        // abandon the callback before the insert.
        if (Sql(store, QStringLiteral("SELECT 1 FROM kullanici WHERE adi = ?"), {u.name})
                .exec()
                .next())
            throw vk::Error(QStringLiteral("Bu adla bir kullanıcı zaten var: %1").arg(u.name));
        // dealer and representative are optional: zero or less means none, is not looked up, and
        // is stored as NULL below.
        if (u.dealer > 0 &&
            !Sql(store, QStringLiteral("SELECT 1 FROM cari WHERE carino = ?"), {u.dealer})
                 .exec()
                 .next())
            throw vk::Error(QStringLiteral("Cari bulunamadı: %1").arg(u.dealer));
        if (u.representative > 0 &&
            !Sql(store, QStringLiteral("SELECT 1 FROM satici WHERE satici_no = ?"),
                 {u.representative})
                 .exec()
                 .next())
            throw vk::Error(QStringLiteral("Satıcı bulunamadı: %1").arg(u.representative));
        // The new row's sirano comes back from insertReturningKey and is narrowed to int; active
        // is stored as 1 or 0.
        sirano = int(store.insertReturningKey(
            QStringLiteral("INSERT INTO kullanici(adi, sifre, tip, aktif, carino, satici_no, mail) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            QStringLiteral("sirano"),
            {u.name, u.password, u.type, u.active ? 1 : 0,
             u.dealer > 0 ? QVariant(u.dealer) : QVariant(),
             u.representative > 0 ? QVariant(u.representative) : QVariant(), u.mail}));
    });
    return sirano;
}

void listUsers(Store& store, QTextStream& out) {
    Sql q(store, QStringLiteral("SELECT k.sirano, k.adi, k.tip, k.aktif, COALESCE(c.cariadi, '') "
                                "FROM kullanici k LEFT JOIN cari c ON c.carino = k.carino "
                                "ORDER BY k.sirano"));
    q.exec();
    // Only an aktif value of exactly 1 prints as active; the LEFT JOIN with COALESCE prints an
    // empty dealer name for users with no cari row.
    while (q.next())
        out << QStringLiteral("%1  %2  tip %3  %4  %5\n")
                   .arg(q.value(0).toString().rightJustified(5),
                        q.value(1).toString().leftJustified(14), q.value(2).toString(),
                        q.value(3).toInt() == 1 ? QStringLiteral("aktif") : QStringLiteral("pasif"),
                        q.value(4).toString());
}

void setSetting(Store& store, const QString& key, const QString& value) {
    // Upsert on anahtar: a new key is inserted, and an existing key has only its deger replaced.
    store.write([&] {
        Sql(store,
            QStringLiteral("INSERT INTO ayar(anahtar, deger) VALUES (?, ?) "
                           "ON CONFLICT(anahtar) DO UPDATE SET deger = excluded.deger"),
            {key, value})
            .exec();
    });
}

void listSettings(Store& store, QTextStream& out) {
    Sql q(store, QStringLiteral("SELECT anahtar, deger FROM ayar ORDER BY anahtar"));
    q.exec();
    while (q.next())
        out << q.value(0).toString() << " = " << q.value(1).toString() << '\n';
}

void listOutbox(Store& store, QTextStream& out) {
    Sql mails(store, QStringLiteral("SELECT zaman, tur, bilgisayarid, baslik, firmaadi, konu "
                                    "FROM mail_kutusu ORDER BY id"));
    mails.exec();
    // n counts rows of both tables, so the empty-outbox line appears only when neither has any.
    int n = 0;
    while (mails.next()) {
        ++n;
        // Each mail takes two lines: time, kind, workstation and company, then the title and
        // subject indented.
        out << mails.value(0).toString() << "  [" << mails.value(1).toString() << "]  "
            << mails.value(2).toString() << "  " << mails.value(4).toString() << "\n    "
            << mails.value(3).toString() << ": " << mails.value(5).toString() << '\n';
    }
    Sql forms(store, QStringLiteral("SELECT zaman, bilgisayarid, firma, yetkili, telefon, mail, "
                                    "aciklama, ip FROM istek_formu ORDER BY id"));
    forms.exec();
    while (forms.next()) {
        ++n;
        // Request forms follow all mails, each with a fixed tag and the ip in parentheses; the
        // description (column 6) goes on the indented second line.
        out << forms.value(0).toString() << "  [istek formu]  " << forms.value(1).toString() << "  "
            << forms.value(2).toString() << " / " << forms.value(3).toString() << " / "
            << forms.value(4).toString() << " / " << forms.value(5).toString() << " ("
            << forms.value(7).toString() << ")\n    " << forms.value(6).toString() << '\n';
    }
    if (n == 0)
        out << "Giden kutusu boş.\n";
}

} // namespace vk::server
