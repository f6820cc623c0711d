// What the dealers write to the distributor: mails and password-change requests, kept in the
// outbox the distributor reads (velkor-appserver mail list), and the customer data a mail goes
// with. The sender is known by the workstation it writes from.

#include "handlers/handlers.h"

#include "arguments.h"
#include "dispatcher.h"
#include "store/store.h"

#include "core/errors.h"
#include "core/gateway/mobilstokunit.h"

#include <QDateTime>

namespace vk::server {

namespace {

// A registered, active workstation, or the refusal every send gets from an unknown one.
void requireWorkstation(Store& store, const QString& id) {
    Sql q(store,
          QStringLiteral("SELECT 1 FROM bilgisayar b JOIN kullanici k"
                         " ON k.sirano = b.kullanici_sirano"
                         " WHERE b.bilgisayarid = ? AND k.aktif = 1"),
          {id});
    if (!q.exec().scalar().isValid())
        throw vk::Error(QStringLiteral("Bu bilgisayar kayıtlı değil; mail gönderilemedi"));
}

// The customer data of the workstation's user: the dealer's address block and the user's name
// and mail; none for an unknown workstation. The user's password is not handed out.
void mobilCariBilgisiGetir(Call& c) {
    const QString id = c.get(arg::MobilCariBilgisiGetir::_idsi);
    Sql q(c.store(),
          QStringLiteral(
              "SELECT k.adi, k.mail, COALESCE(ca.carino, 0), COALESCE(ca.carikod, ''),"
              " COALESCE(ca.cariadi, ''), COALESCE(ca.adres1, ''), COALESCE(ca.adres2, ''),"
              " COALESCE(ca.ilce, ''), COALESCE(ca.il, ''), COALESCE(ca.ulke, ''),"
              " COALESCE(ca.tel1, ''), COALESCE(ca.tel2, ''), COALESCE(ca.gsm, ''),"
              " COALESCE(ca.fax1, ''), COALESCE(ca.fax2, ''), COALESCE(ca.email, ''),"
              " COALESCE(ca.vergidairesi, ''), COALESCE(ca.vergino, ''),"
              " COALESCE(ca.yetkili, ''), COALESCE(ca.ozelkod, ''), COALESCE(ca.anagrup, ''),"
              " COALESCE(ca.altgrup, ''), COALESCE(s.adi, ''), COALESCE(s.mail, ''),"
              " COALESCE(s.telefon, '')"
              " FROM bilgisayar b"
              " JOIN kullanici k ON k.sirano = b.kullanici_sirano"
              " LEFT JOIN cari ca ON ca.carino = k.carino"
              " LEFT JOIN satici s ON s.satici_no = ca.satici_no"
              " WHERE b.bilgisayarid = ? AND k.aktif = 1"),
          {id});
    q.exec();
    if (!q.next()) {
        c.setResult(RecordPtr());
        return;
    }
    auto r = std::make_unique<TMobilCariBilgisi>();
    r->setBILGISAYARID(id);
    r->setKULLANICIADI(q.value(0).toString());
    r->setMAIL(q.value(1).toString());
    r->setCARINO(q.value(2).toInt());
    r->setCARIKOD(q.value(3).toString());
    r->setCARIADI(q.value(4).toString());
    r->setADRES1(q.value(5).toString());
    r->setADRES2(q.value(6).toString());
    r->setILCE(q.value(7).toString());
    r->setSEHIR(q.value(8).toString());
    r->setULKE(q.value(9).toString());
    r->setTEL1(q.value(10).toString());
    r->setTEL2(q.value(11).toString());
    r->setGSM(q.value(12).toString());
    r->setFAX1(q.value(13).toString());
    r->setFAX2(q.value(14).toString());
    r->setEMAIL(q.value(15).toString());
    r->setVERGIDAIRESI(q.value(16).toString());
    r->setVERGINO(q.value(17).toString());
    r->setYETKILI(q.value(18).toString());
    r->setOzelKod(q.value(19).toString());
    r->setAnaGrup(q.value(20).toString());
    r->setAltGrup(q.value(21).toString());
    r->setSATICIADI(q.value(22).toString());
    r->setSATICIMAIL(q.value(23).toString());
    r->setSATICITELEFON(q.value(24).toString());
    c.setResult(RecordPtr(std::move(r)));
}

struct Letter {
    QString kind; // "mail" or "şifre isteği"
    QString idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn, yetkili,
        kullaniciadi, sifre, mail, kargoambar, konu;
};

void store(Store& store, const Letter& l) {
    requireWorkstation(store, l.idsi);
    store.write([&] {
        Sql(store,
            QStringLiteral("INSERT INTO mail_kutusu(zaman, tur, bilgisayarid, baslik, firmaadi,"
                           " adres1, adres2, ilce, sehir, telefon, fax, vd, vn, yetkili,"
                           " kullaniciadi, sifre, mail, kargoambar, konu)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {storedNow(), l.kind, l.idsi, l.baslik, l.firmaadi, l.adres1, l.adres2, l.ilce, l.sehir,
             l.telefon, l.fax, l.vd, l.vn, l.yetkili, l.kullaniciadi, l.sifre, l.mail, l.kargoambar,
             l.konu})
            .exec();
    });
}

// A mail with the sender's customer data; the current password it carries is not kept.
void mailGonserCariNormal(Call& c) {
    namespace a = arg::MailGonserCariNormal;
    store(c.store(), Letter{QStringLiteral("mail"), c.get(a::idsi), c.get(a::baslik),
                            c.get(a::firmaadi), c.get(a::adres1), c.get(a::adres2), c.get(a::ilce),
                            c.get(a::sehir), c.get(a::telefon), c.get(a::fax), c.get(a::vd),
                            c.get(a::vn), c.get(a::yetkili), c.get(a::kullaniciadi), QString(),
                            c.get(a::mail), c.get(a::kargoambar), c.get(a::konu)});
    c.setResult(qint64(1));
}

// A password-change request: the firm's and the user's data with the password asked for.
void mailGonserCari(Call& c) {
    namespace a = arg::MailGonserCari;
    store(c.store(), Letter{QStringLiteral("şifre isteği"), c.get(a::idsi), c.get(a::baslik),
                            c.get(a::firmaadi), c.get(a::adres1), c.get(a::adres2), c.get(a::ilce),
                            c.get(a::sehir), c.get(a::telefon), c.get(a::fax), c.get(a::vd),
                            c.get(a::vn), c.get(a::yetkili), c.get(a::kullaniciadi),
                            c.get(a::sifre), c.get(a::mail), c.get(a::kargoambar), QString()});
    c.setResult(qint64(1));
}

} // namespace

void registerMessagingHandlers(Dispatcher& d) {
    d.add(MethodId::MobilCariBilgisiGetir, mobilCariBilgisiGetir);
    d.add(MethodId::MailGonserCariNormal, mailGonserCariNormal);
    d.add(MethodId::MailGonserCari, mailGonserCari);
}

} // namespace vk::server
