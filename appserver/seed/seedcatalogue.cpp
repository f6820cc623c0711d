// The demo data's catalogue: discount chains, articles with their pictures, adverts and banners.

#include "seed/demoseeder.h"

#include "core/numberformat.h"
#include "core/searchtext.h"
#include "seed/gifwriter.h"
#include "seed/pictures.h"

#include <algorithm>
#include <tuple>

namespace vk::server::demo {

namespace {

// List prices end the way price lists do: 87.50, 249.90, 1250.00, 1249.50.
double listPrice(Prng& rng, double p) {
    // Prices under 100 are rounded to the nearest half and floored at 50, with no cents drawn:
    // 87.3 doubles to 174.6, rounds to 175 and gives 87.50, while 30 becomes 50.
    if (p < 100)
        return IkiHaneYuvarla(std::max(50.0, std::round(p * 2) / 2));
    // From 100 up the price is rounded to a whole number, and from 1000 up to the nearest ten,
    // capped at 15000: 1253 gives 1250.
    const double whole = p < 1000 ? std::round(p) : std::min(15000.0, std::round(p / 10) * 10);
    // Weights 5, 3 and 2 choose whether 0.10, nothing or 0.50 comes off the whole number, so 250
    // ends as 249.90, 250.00 or 249.50.
    const double cents = std::array{0.10, 0.0, 0.50}[size_t(rng.weighted(std::array{5, 3, 2}))];
    return IkiHaneYuvarla(whole - cents);
}

// The search columns of an article: its distinct code keys, and its names folded, each joined by
// spaces.
QString searchCodes(std::initializer_list<QString> codes) {
    // Keys keep the order in which the codes first give them; a code whose key is empty is
    // dropped, and a key seen before is not added again, so an OEM number passed twice appears
    // once.
    QStringList keys;
    for (const QString& code : codes) {
        const QString key = searchCodeKey(code);
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    return keys.join(u' ');
}

// Unlike the codes, names are not deduplicated: each non-empty name is folded and kept in order,
// and empty names add no extra space.
QString searchNames(std::initializer_list<QString> names) {
    QStringList folded;
    for (const QString& name : names) {
        if (!name.isEmpty())
            folded.append(foldSearchText(name));
    }
    return folded.join(u' ');
}

} // namespace

// The discount chain per main group and class: class 1 gets the longest.
void DemoSeeder::makeGroupDiscounts() {
    // Each main group gets three rows, one per discount class, and its three Rates go to
    // m_groupRates in the order of mainGroups(); ratesFor indexes that list by an article's group
    // index, so the two orders must stay the same.
    Prng rng = stream(kPartDiscounts);
    Sql q(m_store, QStringLiteral("INSERT INTO iskonto_grup(anagrup, sinif, ind1, ind2, ind3,"
                                  " ind4) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const MainGroup& g : mainGroups()) {
        std::array<Rates, 3> r{};
        // Class 1 draws all four rates; repeated values in the pick lists make them likelier, e.g.
        // 25 is drawn for the first rate twice as often as 20 or 30.
        r[0] = {double(rng.pick(QList<int>{20, 25, 25, 30})), double(rng.pick(QList<int>{5, 10})),
                double(rng.pick(QList<int>{0, 5, 5})), double(rng.pick(QList<int>{0, 0, 2}))};
        // Class 2's first rate is always 5 below class 1's (25 gives 20), and its last two rates
        // are zero.
        r[1] = {r[0][0] - 5, double(rng.pick(QList<int>{0, 5, 5})), 0, 0};
        // Class 3 keeps only a first rate, never above class 2's: with class 2 at 15 and a draw of
        // 15 it is 15, with class 2 at 25 and a draw of 10 it is 10.
        r[2] = {std::min(r[1][0], double(rng.pick(QList<int>{10, 15, 15}))), 0, 0, 0};
        for (int c = 0; c < 3; ++c)
            q.exec({g.name, c + 1, r[c][0], r[c][1], r[c][2], r[c][3]});
        m_groupRates.push_back(r);
    }
}

// An article's own net rates, stored by writeArticles under its zero-based index and class, take
// precedence; otherwise the group's chain is used. discountClass runs 1 to 3 and picks index 0 to
// 2, so makeGroupDiscounts and writeArticles must already have run for this article.
Rates DemoSeeder::ratesFor(int article, int discountClass) const {
    const auto it = m_articleRates.find({article, discountClass});
    if (it != m_articleRates.end())
        return it->second;
    return m_groupRates[size_t(m_articles[size_t(article)].group)][size_t(discountClass - 1)];
}

// What the dealer pays for the article, by the server's rule, bought by user.
ArticleTerms DemoSeeder::pricingFor(int article, const Dealer& d, int user) const {
    // The campaign flag passed on is 1 exactly when the article has a campaign price above zero;
    // the rates come from ratesFor with the dealer's class, and the last argument says whether
    // this user sees campaigns.
    const Article& a = m_articles[size_t(article)];
    return articleTerms(a.listPrice, a.campaignPrice, a.campaignPrice > 0 ? 1 : 0,
                        ratesFor(article, d.discountClass), seesCampaigns(d, user));
}

void DemoSeeder::choosePictures(int n) {
    Prng rng = stream(kPartPictures);
    // The flags are reset to n entries before drawing, so m_hasPicture can be indexed by every
    // article index.
    m_hasPicture.assign(size_t(n), false);
    // At most n articles can be chosen, so the rejection loop below ends; with n of 0 the count is
    // 0 and below() is never called.
    const int count = std::min(n, kPictureCount);
    int chosen = 0;
    // Indices are drawn until count distinct ones are marked; a repeated draw changes nothing and
    // the loop draws again.
    while (chosen < count) {
        const auto i = size_t(rng.below(quint64(n)));
        if (!m_hasPicture[i]) {
            m_hasPicture[i] = true;
            ++chosen;
        }
    }
    // m_pictures receives the chosen indices in ascending order, whatever order they were drawn
    // in.
    for (int i = 0; i < n; ++i) {
        if (m_hasPicture[size_t(i)])
            m_pictures.push_back(i);
    }
}

void DemoSeeder::writeArticles() {
    // A negative article option yields an empty catalogue.
    const int n = std::max(0, m_options.articles);
    // Pictures are chosen first so that each row below can read its resimvar flag from
    // m_hasPicture.
    choosePictures(n);
    Prng rng = stream(kPartArticles);
    const QList<MainGroup>& groups = mainGroups();
    const QList<VehicleMake>& makes = vehicleMakes();
    const QList<ProducerBrand>& brands = producerBrands();
    // The weight lists run parallel to groups and makes, so an index drawn by weighted() selects
    // the matching entry.
    QList<int> groupWeights;
    QList<int> makeWeights;
    for (const MainGroup& g : groups)
        groupWeights.append(g.weight);
    for (const VehicleMake& m : makes)
        makeWeights.append(m.weight);
    // The rarely drawn VAT rates get slots of their own so that every catalogue has them.
    QList<std::pair<int, int>> lowVat[2];
    // lowVat[0] gathers the group and kind indices of every kind at VAT 10, lowVat[1] those at VAT
    // 1; either can stay empty.
    for (int g = 0; g < groups.size(); ++g) {
        for (int k = 0; k < groups.at(g).kinds.size(); ++k) {
            const double vat = groups.at(g).kinds.at(k).vat;
            if (vat == 10)
                lowVat[0].append({g, k});
            else if (vat == 1)
                lowVat[1].append({g, k});
        }
    }
    // One running number per group feeds the product code, so each group's codes count up from
    // 00001.
    std::vector<int> productCounter(size_t(groups.size()), 0);
    static const QStringList finishes = {QStringLiteral("ASTARLI"), QStringLiteral("SİYAH"),
                                         QStringLiteral("KROM"), QStringLiteral("BOYASIZ")};

    // The distributor's own code: an affine permutation of the six-digit numbers is unique
    // without remembering the codes given out.
    const quint64 space = n <= 900000 ? 900000 : 9000000;
    // first is 100000 or 1000000, so code i is first + (offset + i * stride) mod space, six or
    // seven digits long; distinct indices below space get distinct codes.
    const quint64 first = space / 9;
    const quint64 offset = rng.below(space);
    constexpr quint64 stride = 382919; // shares no factor with 2, 3 and 5

    // Every status, spread over the catalogue, whatever the draws.
    const int period = std::max(1, std::min(40, n / 7));

    // aliansiparis is fixed at 0 and aktif at 1 inside the statement, so the value list below
    // skips those two columns.
    Sql q(m_store,
          QStringLiteral(
              "INSERT INTO stok(stokno, barkod, adi, digeradi, oem1, oem2, oem3, oem4, oemno,"
              " finishkod, ureticikodu, ozelkod, dpkod, pkod, barkodno, marka, model, anagrup,"
              " altgrup, departman, birim, renk, beden, kdv, listefiyat, kampfiyat, kampanya,"
              " yeni, durum, kalan, alinansiparis, verilensiparis, resimvar, aktif, eklenme,"
              " arama_kod, arama_ad)"
              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
              " ?, ?, ?, ?, ?, ?, 0, ?, ?, 1, ?, ?, ?)"));
    Sql discount(m_store, QStringLiteral("INSERT INTO stok_iskonto(stokno, sinif, ind1, ind2,"
                                         " ind3, ind4) VALUES (?, ?, ?, ?, ?, ?)"));
    // Articles are appended in index order, so m_articles[i] is the article written with stokno i
    // + 1.
    m_articles.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        int g = 0;
        int k = 0;
        // The catalogue is cut into slots of period articles (70 articles give period 10, under 14
        // give 1). Three quarters into each slot, slots whose number mod 3 is 1 take a VAT-10 kind
        // and those at 2 a VAT-1 kind; halfway in, the status is slot mod 7, so with period 10
        // article 17 gets VAT 10, 27 gets VAT 1 and 15 status 1. With period 1 both offsets are 0,
        // so every article is forced.
        const int slot = i / period;
        // slot % 3 != 0 is tested first so that slot % 3 - 1 is 0 or 1 when used as an index; an
        // empty lowVat list falls back to the ordinary weighted draw.
        if (i % period == (period * 3) / 4 && slot % 3 != 0 && !lowVat[slot % 3 - 1].isEmpty()) {
            std::tie(g, k) = rng.pick(lowVat[slot % 3 - 1]);
        } else {
            g = rng.weighted(groupWeights);
            k = int(rng.index(groups.at(g).kinds.size()));
        }
        const MainGroup& group = groups.at(g);
        const PartKind& kind = group.kinds.at(k);
        // Universal kinds get neither make nor model; the make is weighted, the model picked among
        // its models.
        const VehicleMake* make = kind.universal ? nullptr : &makes.at(rng.weighted(makeWeights));
        const VehicleModel* model = make ? &rng.pick(make->models) : nullptr;

        const QString position = kind.positions.isEmpty() ? QString() : rng.pick(kind.positions);
        // Kinds marked variantAlways always take a variant; others take one 45% of the time, when
        // they have any.
        const QString variant = !kind.variants.isEmpty() && (kind.variantAlways || rng.chance(0.45))
                                    ? rng.pick(kind.variants)
                                    : QString();
        // The name is the kind, then the position, then the variant, each joined by one space when
        // present.
        QString name = kind.name;
        if (!position.isEmpty())
            name += QLatin1Char(' ') + position;
        if (!variant.isEmpty())
            name += QLatin1Char(' ') + variant;
        QString otherName;
        // A kind's other name is used 35% of the time, with the same position appended.
        if (!kind.otherName.isEmpty() && rng.chance(0.35))
            otherName =
                position.isEmpty() ? kind.otherName : kind.otherName + QLatin1Char(' ') + position;

        // kind.brands holds indices into producerBrands(), one of which is picked per article.
        const ProducerBrand& brand = brands.at(rng.pick(kind.brands));
        const QString producer = producerCode(rng, brand);

        QStringList oem;
        // A make-bound part gets one to four OEM numbers, weighted 40, 30, 20, 10; a universal
        // part with standards gets a shuffled sample of them, at most four and at most the pool
        // size.
        if (make) {
            const int count = rng.weighted(std::array{40, 30, 20, 10}) + 1;
            for (int j = 0; j < count; ++j)
                oem.append(oemNumber(rng, *make));
        } else if (!kind.standards.isEmpty()) {
            QStringList pool = kind.standards;
            rng.shuffle(pool);
            oem = pool.mid(0, std::min<qsizetype>(pool.size(), rng.range(1, 4)));
        }
        // Padding to four entries lets the four OEM columns and the search key read oem.at(0) to
        // oem.at(3) without a range check.
        while (oem.size() < 4)
            oem.append(QString());

        QString modelText;
        if (model) {
            modelText = model->name;
            if (!model->engines.isEmpty())
                modelText += QLatin1Char(' ') + rng.pick(model->engines);
        }
        // The group's own department wins; otherwise universal parts, light-commercial models and
        // passenger models each get their own.
        const QString department = !group.department.isEmpty() ? group.department
                                   : !model                    ? QStringLiteral("UNİVERSAL")
                                   : model->commercial         ? QStringLiteral("HAFİF TİCARİ")
                                                               : QStringLiteral("BİNEK");

        // The draw is uniform between the logarithms, so prices spread by ratio rather than by
        // amount: with limits 100 and 10000 the middle of the draw is 1000.
        const double raw = std::exp(rng.between(std::log(kind.minPrice), std::log(kind.maxPrice)));
        // The make's priceFactor scales the raw price before listPrice rounds it; universal parts
        // keep factor 1.
        const double price = listPrice(rng, raw * (make ? make->priceFactor : 1.0));
        // Campaign prices sit below every class's net so that each dealer buys them on campaign.
        const bool campaign = rng.chance(0.05);
        // The campaign price is 50 to 58% of the list price, so a list price of 1000 gives 500 to
        // 580.
        const double campaignPrice =
            campaign ? IkiHaneYuvarla(price * rng.between(0.50, 0.58)) : 0.0;
        const bool isNew = rng.chance(0.04);

        // The client's stock states: 0 none, 1 in stock, 2 call us, 3 on its way, 4 special
        // order, 5 being supplied, 6 running low.
        const int status = i % period == period / 2
                               ? slot % 7
                               : rng.weighted(std::array{60, 780, 40, 40, 25, 30, 60});
        // Stock and incoming quantities follow the status; status 4 and any other value leave both
        // at 0, and in status 1 articles under 500 carry larger stocks.
        double onHand = 0;
        double incoming = 0;
        const bool cheap = price < 500;
        switch (status) {
        case 0:
            incoming = rng.chance(0.3) ? rng.range(5, 50) : 0;
            break;
        case 1:
            onHand = cheap ? rng.range(10, 400) : rng.range(4, 60);
            incoming = rng.chance(0.2) ? rng.range(10, 100) : 0;
            break;
        case 2:
            onHand = rng.chance(0.5) ? rng.range(1, 3) : 0;
            break;
        case 3:
        case 5:
            incoming = rng.range(10, 200);
            break;
        case 6:
            onHand = rng.range(1, 5);
            break;
        default:
            break;
        }
        // Litre units keep ten times the drawn stock.
        if (kind.unit == QStringLiteral("LİTRE"))
            onHand *= 10;

        // New articles were added within the last 30 days, others 60 to 2600 days ago, so the two
        // ranges never meet.
        const QDate added =
            isNew ? m_today.addDays(-rng.range(0, 30)) : m_today.addDays(-rng.range(60, 2600));
        // With offset 5 in a six-digit catalogue the first article is VLK-100005 and the second
        // VLK-482924.
        const QString code =
            QStringLiteral("VLK-%1").arg(first + (offset + quint64(i) * stride) % space);
        // Only makes with finisCodes get a seven-digit finish code.
        const QString finis = make && make->finisCodes ? digits(rng, 7) : QString();
        // The shelf is a letter from the group index (group 2 gives C), a two-digit row and a
        // two-digit level, as in C-07-03.
        const QString shelf = QStringLiteral("%1-%2-%3")
                                  .arg(QChar(u'A' + g))
                                  .arg(rng.range(1, 40), 2, 10, QLatin1Char('0'))
                                  .arg(rng.range(1, 6), 2, 10, QLatin1Char('0'));
        // The product code is the group code and that group's counter in five digits, so the 12th
        // article of a group ends in -00012.
        const QString product = QStringLiteral("%1-%2")
                                    .arg(group.code)
                                    .arg(++productCounter[size_t(g)], 5, 10, QLatin1Char('0'));
        const QString makeName = make ? make->name : QStringLiteral("UNİVERSAL");

        // Values follow the INSERT's column list; oem.at(0) appears twice because it fills both
        // oem1 and oemno, and again in the search codes, where searchCodes drops the repeat.
        // stokno is the one-based i + 1 while every in-memory index stays zero-based.
        q.exec({i + 1,
                code,
                name,
                otherName,
                oem.at(0),
                oem.at(1),
                oem.at(2),
                oem.at(3),
                oem.at(0),
                finis,
                producer,
                brand.name,
                shelf,
                product,
                ean8(rng),
                makeName,
                modelText,
                group.name,
                kind.subGroup,
                department,
                kind.unit,
                kind.coloured ? rng.pick(finishes) : QString(),
                QString(),
                kind.vat,
                price,
                campaignPrice,
                campaign ? 1 : 0,
                isNew ? 1 : 0,
                status,
                onHand,
                incoming,
                m_hasPicture[size_t(i)] ? 1 : 0,
                dayText(added),
                searchCodes({code, oem.at(0), oem.at(1), oem.at(2), oem.at(3), oem.at(0), producer,
                             finis, brand.name}),
                searchNames({name, otherName, makeName, modelText})});

        // A few articles leave their group's chain: net prices for some classes.
        if (rng.chance(0.01)) {
            // Classes from the drawn one up to 3 get net rates, so a draw of 2 covers classes 2
            // and 3; the database row uses stokno i + 1, the override map the zero-based i that
            // ratesFor looks up.
            const int from = rng.range(1, 3);
            for (int c = from; c <= 3; ++c) {
                const Rates r = {double(rng.pick(QList<int>{30, 35, 40, 45})),
                                 double(rng.pick(QList<int>{0, 5, 10})), 0, 0};
                discount.exec({i + 1, c, r[0], r[1], r[2], r[3]});
                m_articleRates[{i, c}] = r;
            }
        }

        // The in-memory article keeps what pricing and invoicing read later; unit is 1 for TAKIM,
        // 0 for ADET and 2 for any other unit.
        Article a;
        a.code = code;
        a.name = name;
        a.group = g;
        a.vat = kind.vat;
        a.listPrice = price;
        a.campaignPrice = campaignPrice;
        a.unit = kind.unit == QStringLiteral("TAKIM")  ? 1
                 : kind.unit == QStringLiteral("ADET") ? 0
                                                       : 2;
        a.status = status;
        m_articles.push_back(a);
    }
}

// A drawing for each article with a picture; there are never more than kPictureCount.
void DemoSeeder::writePictures() {
    // Needs writeArticles to have run, which fills m_pictures and m_articles.
    Sql q(m_store, QStringLiteral("INSERT INTO stok_resim(stokno, resim) VALUES (?, ?)"));
    const QList<MainGroup>& groups = mainGroups();
    // j runs through the chosen articles in ascending index order, j % 12 cycles 0 to 11 as
    // partPictureJpeg's last argument, and the row is keyed by stokno i + 1.
    for (size_t j = 0; j < m_pictures.size(); ++j) {
        const int i = m_pictures[j];
        const Article& a = m_articles[size_t(i)];
        q.exec({i + 1, partPictureJpeg(groups.at(a.group).name, a.code, a.name, int(j % 12))});
    }
}

// Returns the lowest index with a campaign price; with no campaign article it falls back to 0, and
// only an empty catalogue gives -1.
int DemoSeeder::firstCampaignArticle() const {
    for (size_t i = 0; i < m_articles.size(); ++i) {
        if (m_articles[i].campaignPrice > 0)
            return int(i);
    }
    return m_articles.empty() ? -1 : 0;
}

void DemoSeeder::writeAdverts() {
    struct Advert {
        int type;
        QString title;
        QString subline;
        QString search; // what the click looks for; empty: nothing
        bool active;
    };
    // When featured is -1 the advert falls back to the fixed brake-pad texts.
    const int featured = firstCampaignArticle();
    const QString featuredCode =
        featured >= 0 ? m_articles[size_t(featured)].code : QStringLiteral("FREN BALATASI");
    const QString featuredName =
        featured >= 0 ? m_articles[size_t(featured)].name : QStringLiteral("FREN BALATASI ÖN");
    // Five adverts have type 1 and six type 2; only the last is written inactive.
    const Advert adverts[] = {
        {1, QStringLiteral("Fren Sistemlerinde Kampanya"),
         QStringLiteral("Seçili balata ve disklerde %15'e varan indirim"),
         QStringLiteral("#KAMPANYA#"), true},
        {1, QStringLiteral("Yeni Ürünler Raflarda"),
         QStringLiteral("Her hafta yeni parçalar kataloğumuza ekleniyor"), QStringLiteral("#YENİ#"),
         true},
        {1, QStringLiteral("Filtrede Bakım Zamanı"),
         QStringLiteral("Yağ, hava ve polen filtrelerinde avantajlı fiyatlar"),
         QStringLiteral("YAĞ FİLTRESİ"), true},
        {1, QStringLiteral("Haftanın Ürünü"), featuredName, featuredCode, true},
        {1, firmTitle(), QStringLiteral("Orijinal ve muadil yedek parçada çözüm ortağınız"),
         QString(), true},
        {2, QStringLiteral("Bayram Tatili Çalışma Saatleri"),
         QStringLiteral("Depomuz bayramın ilk iki günü kapalı olacaktır"), QString(), true},
        {2, QStringLiteral("Yeni Kargo Anlaşması"),
         QStringLiteral("Anlaşmalı kargo ile saat 16:00'ya kadar aynı gün gönderim"), QString(),
         true},
        {2, QStringLiteral("Sanal POS ile Ödeme"),
         QStringLiteral("Cari hesabınızı kredi kartıyla güvenle kapatın"), QString(), true},
        {2, QStringLiteral("Triger Setlerinde Yeni Marka"),
         QStringLiteral("Gates ve Contitech triger setleri stoklarımızda"),
         QStringLiteral("TRİGER SETİ"), true},
        {2, QStringLiteral("Kışa Hazırlık"),
         QStringLiteral("Balata, akü ve antifrizde kış fırsatları"),
         QStringLiteral("FREN BALATASI"), true},
        {2, QStringLiteral("Cumartesi Mesaisi"),
         QStringLiteral("Cumartesi 09:00-14:00 arası sipariş alınır"), QString(), false},
    };
    Sql q(m_store, QStringLiteral("INSERT INTO reklam(sirano, tur, baslik, arama, resim, sira,"
                                  " aktif) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    int sirano = 0;
    std::map<int, int> order;
    for (const Advert& a : adverts) {
        // Type 1 pictures are 600 by 400, all others 605 by 405.
        const QSize size = a.type == 1 ? QSize(600, 400) : QSize(605, 405);
        // place counts per type, so type 1 adverts take places 1 to 5 and type 2 places 1 to 6,
        // while sirano runs 1 to 11 over the whole array and is also passed to advertJpeg.
        const int place = ++order[a.type];
        q.exec({++sirano, a.type, a.title, a.search, advertJpeg(a.title, a.subline, sirano, size),
                place, a.active ? 1 : 0});
    }
}

void DemoSeeder::writeBanners() {
    Sql q(m_store, QStringLiteral("INSERT INTO banner(id, konum, bicim, resim, aktif)"
                                  " VALUES (?, ?, ?, ?, ?)"));
    // Rows 1 to 3 are the same header at position 1 as GIF, PNG and JPEG at quality 90; only the
    // GIF row is active.
    const QSize header(300, 90);
    const QString headerText = QStringLiteral("Velkor Otomotiv Parts");
    q.exec({1, 1, QStringLiteral("gif"), writeAnimatedGif(bannerFrames(header, headerText, 12), 10),
            1});
    q.exec({2, 1, QStringLiteral("png"), imageBytes(bannerImage(header, headerText), "PNG"), 0});
    q.exec(
        {3, 1, QStringLiteral("jpeg"), imageBytes(bannerImage(header, headerText), "JPEG", 90), 0});
    const QString strip = QStringLiteral(
        "Fren, filtre ve triger setlerinde kampanya! Saat 16:00'ya kadar verilen siparişler "
        "aynı gün kargoda.");
    // Row 4 is an animated strip at position 2 and row 5 a BMP ticker at position 3, both active.
    q.exec({4, 2, QStringLiteral("gif"),
            writeAnimatedGif(bannerFrames(QSize(1200, 60), strip, 10), 12), 1});
    const QString ticker = QStringLiteral("Hafta içi 08:30-18:30, Cumartesi 09:00-14:00");
    q.exec(
        {5, 3, QStringLiteral("bmp"), imageBytes(bannerImage(QSize(600, 36), ticker), "BMP"), 1});
}

} // namespace vk::server::demo
