// The demo data's customers: settings, representatives, dealers, their users and workstations.

#include "seed/demoseeder.h"

#include "core/errors.h"
#include "core/usertype.h"
#include "core/version.h"

#include <algorithm>

namespace vk::server::demo {

// Writes four key/value settings; beklenen_versiyon is vk::kClientVersion as text, kayan_yazi
// holds the scrolling text as markup, and firma_adi repeats firmTitle().
void DemoSeeder::writeSettings() {
    Sql q(m_store, QStringLiteral("INSERT INTO ayar(anahtar, deger) VALUES (?, ?)"));
    q.exec({QStringLiteral("beklenen_versiyon"), QString::number(vk::kClientVersion)});
    q.exec({QStringLiteral("kayan_yazi"),
            QString::fromUtf8(
                "<FONT COLOR=\"#C00000\" SIZE=\"3\"><B>Fren balata ve disklerinde %15'e varan "
                "kampanya!</B></FONT> &nbsp;&nbsp; <FONT COLOR=\"#1F4E79\"><I>Hafta içi "
                "08:30-18:30, Cumartesi 09:00-14:00 hizmetinizdeyiz.</I></FONT> &nbsp;&nbsp; "
                "<U>Saat 16:00'ya kadar verilen siparişler aynı gün kargoda.</U> &nbsp;&nbsp; "
                "<FONT SIZE=\"2\">Yeni gelen ürünler için <B>#YENİ#</B> listesine göz "
                "atın.</FONT>")});
    q.exec({QStringLiteral("web_sitesi"), QStringLiteral("http://www.velkorotomotiv.com.tr")});
    q.exec({QStringLiteral("firma_adi"), firmTitle()});
}

void DemoSeeder::writeReps() {
    // First names and surnames are shuffled separately and paired by position, so each list needs
    // at least kRepCount entries.
    Prng rng = stream(kPartReps);
    QStringList first = firstNames();
    QStringList last = surnames();
    rng.shuffle(first);
    rng.shuffle(last);
    Sql q(m_store,
          QStringLiteral("INSERT INTO satici(satici_no, adi, telefon, mail) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < kRepCount; ++i) {
        Rep r;
        r.no = i + 1;
        r.name = first.at(i) + QLatin1Char(' ') + last.at(i);
        // Phone suffixes count up from 21, so rep 1 ends in 21 and rep 3 in 23.
        r.phone = QStringLiteral("0 (212) 555 01 %1").arg(21 + i);
        r.mail = asciiFold(first.at(i)) + QLatin1Char('.') + asciiFold(last.at(i)) +
                 QStringLiteral("@velkorotomotiv.com.tr");
        // m_reps keeps the satici_no order, so m_reps[i] is rep i + 1.
        q.exec({r.no, r.name, r.phone, r.mail});
        m_reps.append(r);
    }
}

void DemoSeeder::writeDealers() {
    Prng rng = stream(kPartDealers);
    // Each dealer takes the stem at its own index after the shuffle, so there must be at least
    // kDealerCount stems.
    QStringList stems = firmStems();
    rng.shuffle(stems);
    const QList<Place>& where = places();
    QList<int> placeWeights;
    for (const Place& p : where)
        placeWeights.append(p.weight);
    std::map<int, int> perRegion;
    static const QStringList kinds = {QStringLiteral("YEDEK PARÇA BAYİ"), QStringLiteral("SERVİS"),
                                      QStringLiteral("FİLO")};
    static const QStringList fleets = {QStringLiteral("BİNEK"), QStringLiteral("HAFİF TİCARİ"),
                                       QStringLiteral("KARMA")};
    static const QStringList channels = {QStringLiteral("TOPTAN"), QStringLiteral("PERAKENDE"),
                                         QStringLiteral("SERVİS")};
    static const int terms[] = {30, 45, 60, 90};

    Sql q(m_store,
          QStringLiteral(
              "INSERT INTO cari(carino, carikod, cariadi, yetkili, adres1, adres2, ilce, il,"
              " tel1, tel2, gsm, fax1, fax2, email, vergidairesi, vergino, ozelkod, anagrup,"
              " altgrup, kod1, kod2, kod3, kod4, kod5, satici_no, iskonto_sinifi, indirim,"
              " vade, vadekontrolgun, vadekontrolay, aktif)"
              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
              " ?, ?, ?, ?, ?, ?, ?, 1)"));
    for (int k = 0; k < kDealerCount; ++k) {
        // Dealer 1 always gets the first entry of places(); the rest are weighted.
        const Place& place = k == 0 ? where.first() : where.at(rng.weighted(placeWeights));
        const QString stem = stems.at(k);
        Dealer d;
        d.carino = k + 1;
        // The code is 120, the two-digit region code and the dealer's running number in that
        // region, so the second dealer in region 34 is 120.34.002.
        d.code = QStringLiteral("120.%1.%2")
                     .arg(place.regionCode, 2, 10, QLatin1Char('0'))
                     .arg(++perRegion[place.regionCode], 3, 10, QLatin1Char('0'));
        d.name = firmName(rng, stem);
        // Reps are dealt out in turn: dealer index k gets rep k mod kRepCount + 1.
        d.rep = k % kRepCount + 1;
        // The two demo dealers are fixed to classes 1 and 2; the others take 1, 2 or 3 weighted
        // 25, 45, 30.
        d.discountClass = k == 0 ? 1 : k == 1 ? 2 : rng.weighted(std::array{25, 45, 30}) + 1;
        d.term = terms[rng.weighted(std::array{35, 25, 25, 15})];
        // The first dealer shows overdue invoices, the second a credit balance.
        d.payer = k == 0 ? Payer::Late
                  : k == 1
                      ? Payer::InAdvance
                      : std::array{Payer::OnTime, Payer::Late,
                                   Payer::InAdvance}[size_t(rng.weighted(std::array{60, 25, 15}))];
        // Spaces are removed after ASCII folding so the stem can sit inside a domain name.
        QString domainStem = asciiFold(stem);
        domainStem.remove(QLatin1Char(' '));
        // The draw picks one of four address patterns; the default branch takes any draw above 2.
        switch (rng.range(0, 3)) {
        case 0:
            d.email = QStringLiteral("info@%1oto.com.tr").arg(domainStem);
            break;
        case 1:
            d.email = QStringLiteral("satis@%1otomotiv.com.tr").arg(domainStem);
            break;
        case 2:
            d.email = QStringLiteral("%1oto@gmail.com").arg(domainStem);
            break;
        default:
            d.email = QStringLiteral("%1.yedekparca@hotmail.com").arg(domainStem);
        }
        // fax is drawn before the row; the remaining draws happen inside the braced list, whose
        // elements are evaluated left to right, so the sequence of draws is fixed.
        const QString fax = rng.chance(0.6) ? phoneNumber(rng, place.areaCode) : QString();
        // kod1 is the class letter A, B or C, and ozelkod names the rep, e.g. SAT-03.
        q.exec({d.carino,
                d.code,
                d.name,
                personName(rng),
                addressLine1(rng, place),
                addressLine2(rng),
                place.district,
                place.city,
                phoneNumber(rng, place.areaCode),
                rng.chance(0.5) ? phoneNumber(rng, place.areaCode) : QString(),
                gsmNumber(rng),
                fax,
                QString(),
                d.email,
                place.taxOffice,
                taxNumber(rng),
                QStringLiteral("SAT-%1").arg(d.rep, 2, 10, QLatin1Char('0')),
                kinds.at(rng.weighted(std::array{70, 20, 10})),
                rng.pick(fleets),
                place.region,
                rng.pick(channels),
                QString(QChar(u'A' + d.discountClass - 1)),
                rng.chance(0.7) ? QStringLiteral("E-FATURA") : QStringLiteral("E-ARŞİV"),
                rng.chance(0.2) ? QStringLiteral("KAMPANYA BAYİSİ") : QString(),
                d.rep,
                d.discountClass,
                std::array{0.0, 2.0, 3.0, 5.0}[size_t(rng.weighted(std::array{60, 15, 15, 10}))],
                d.term,
                rng.chance(0.3) ? rng.pick(QList<int>{15, 30}) : 0,
                rng.chance(0.15) ? rng.range(1, 3) : 0});
        // m_dealers is in carino order, so m_dealers[k] is carino k + 1.
        m_dealers.append(d);
    }
}

void DemoSeeder::writeUsers() {
    Prng rng = stream(kPartUsers);
    Sql q(m_store, QStringLiteral("INSERT INTO kullanici(sirano, adi, sifre, tip, aktif, carino,"
                                  " satici_no, mail) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    int sirano = 0;
    // add returns the new sirano so callers can keep the user id; a carino or rep of 0 goes
    // through idOrNull.
    auto add = [&](const QString& name, const QString& password, int type, bool active, int carino,
                   int rep, const QString& mail) {
        q.exec({++sirano, name, password, type, active ? 1 : 0, idOrNull(carino), idOrNull(rep),
                mail});
        return sirano;
    };
    const QString demo = QStringLiteral("1234");
    Rep& first = m_reps.first();
    Rep& senior = m_reps.last();
    // The fixed demo logins come first and take siranos 1 to 4: BAYI as type 3 for dealer 1 and
    // BAYI4 as type 4 for dealer 2, whose campaign flag follows UserType(4).
    m_dealers[0].user = add(QStringLiteral("BAYI"), demo, 3, true, 1, 0, m_dealers[0].email);
    m_dealers[1].user = add(QStringLiteral("BAYI4"), demo, 4, true, 2, 0, m_dealers[1].email);
    m_dealers[1].campaigns = UserType(4).seesCampaigns();
    // TEMSILCI logs in as the first rep with type 1 and YONETICI as the last with type 2, each
    // tied to the first dealer that rep serves.
    first.user = add(QStringLiteral("TEMSILCI"), demo, 1, true, firstDealerOf(first.no), first.no,
                     first.mail);
    senior.user = add(QStringLiteral("YONETICI"), demo, 2, true, firstDealerOf(senior.no),
                      senior.no, senior.mail);
    // PASIF is inactive; this account and the next need at least four dealers.
    add(QStringLiteral("PASIF"), demo, 3, false, 3, 0, m_dealers[2].email);
    // The client types in upper case: this account can never log in.
    add(QStringLiteral("kucukharf"), demo, 3, true, 4, 0, m_dealers[3].email);
    // Reps between the first and last log in by their folded surname in upper case, with a random
    // four-digit password.
    for (int i = 1; i < kRepCount - 1; ++i) {
        Rep& r = m_reps[i];
        const QString login = asciiFold(r.name.section(QLatin1Char(' '), -1)).toUpper();
        r.user = add(login, QString::number(rng.range(1000, 9999)), 1, true, firstDealerOf(r.no),
                     r.no, r.mail);
    }
    // Dealers from the third on log in with the letters A to Z of their name's first word, at most
    // ten, then their carino padded to two digits: a first word of KAYA with carino 7 gives
    // KAYA07.
    for (int k = 2; k < kDealerCount; ++k) {
        Dealer& d = m_dealers[k];
        QString login;
        for (const QChar c : asciiFold(d.name.section(QLatin1Char(' '), 0, 0)).toUpper()) {
            if (c >= u'A' && c <= u'Z')
                login += c;
        }
        login = login.left(10) + QString::number(d.carino).rightJustified(2, QLatin1Char('0'));
        const QString password = rng.chance(0.8) ? QString::number(rng.range(1000, 999999))
                                                 : QStringLiteral("OTO%1").arg(rng.range(10, 99));
        // 70% become type 3 and the rest type 4, and the dealer's campaign flag follows that type.
        const int type = rng.chance(0.7) ? 3 : 4;
        d.user = add(login, password, type, true, d.carino, 0, d.email);
        d.campaigns = UserType(type).seesCampaigns();
    }
}

// Falls back to carino 1 when no dealer has this rep.
int DemoSeeder::firstDealerOf(int rep) const {
    for (const Dealer& d : m_dealers) {
        if (d.rep == rep)
            return d.carino;
    }
    return 1;
}

void DemoSeeder::writeWorkstations() {
    // Every workstation written here is registered today at 09:00.
    const QString registered = stamp(m_today, QTime(9, 0));
    Sql find(m_store, QStringLiteral("SELECT sirano FROM kullanici WHERE adi = ?"));
    // Inserting an existing bilgisayarid updates its user and description but keeps its first
    // registration time.
    Sql q(m_store,
          QStringLiteral("INSERT INTO bilgisayar(bilgisayarid, kullanici_sirano, aciklama,"
                         " kayit_zamani) VALUES (?, ?, ?, ?) ON CONFLICT(bilgisayarid) DO UPDATE"
                         " SET kullanici_sirano = excluded.kullanici_sirano,"
                         " aciklama = excluded.aciklama"));
    auto userId = [&](const QString& name) {
        find.exec({name});
        return find.scalar();
    };
    // Each demo login gets a workstation named DEMO- followed by its user name.
    for (const DemoLogin& l : demoLogins())
        q.exec({QStringLiteral("DEMO-") + l.user, userId(l.user),
                QStringLiteral("Gösterim bilgisayarı: %1").arg(l.note), registered});
    // A blank or whitespace-only option registers nothing more; otherwise the workstation goes to
    // registerAsUser, or to BAYI when that is empty.
    const QString id = m_options.registerWorkstation.trimmed();
    if (id.isEmpty())
        return;
    const QString as =
        m_options.registerAsUser.isEmpty() ? QStringLiteral("BAYI") : m_options.registerAsUser;
    const QVariant user = userId(as);
    // A user name with no row stops seeding with vk::Error instead of registering the workstation
    // to nobody.
    if (!user.isValid())
        throw vk::Error(QStringLiteral("Bilgisayar kaydedilemedi: %1 adlı kullanıcı yok").arg(as));
    q.exec({id, user, QStringLiteral("Kurulumda kaydedilen bilgisayar"), registered});
}

} // namespace vk::server::demo
