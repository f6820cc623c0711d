// The demo data's orders: delivery options, past orders at every stage, and open baskets.

#include "seed/demoseeder.h"

#include <algorithm>
#include <tuple>

namespace vk::server::demo {

// Seeds the lookup tables for delivery methods, cargo payment types and cargo firms. Ids and
// display order are 1-based positions in each list. Each firm gets a running sirano from 1 to 9,
// while its sira restarts at 1 within its type; the map's default 0 makes ++order[type] yield 1
// first. For example, the three type-2 firms get sirano 4, 5, 6 and sira 1, 2, 3. Each sirano is
// also recorded in m_firmsByType under its type, and makeOrders picks cargo firms from that map,
// so this method must run first.
void DemoSeeder::writeDeliveryOptions() {
    Sql delivery(m_store,
                 QStringLiteral("INSERT INTO teslim_sekli(id, adi, sira) VALUES (?, ?, ?)"));
    const QStringList deliveries = {
        QStringLiteral("Kargo ile Gönderim"), QStringLiteral("Depodan Teslim Alınacak"),
        QStringLiteral("Servis Aracı ile"), QStringLiteral("Ambar ile Gönderim")};
    for (int i = 0; i < deliveries.size(); ++i)
        delivery.exec({i + 1, deliveries.at(i), i + 1});

    Sql type(m_store, QStringLiteral("INSERT INTO kargo_turu(id, adi, sira) VALUES (?, ?, ?)"));
    const QStringList types = {QStringLiteral("Alıcı Ödemeli"), QStringLiteral("Gönderici Ödemeli"),
                               QStringLiteral("Anlaşmalı Kargo")};
    for (int i = 0; i < types.size(); ++i)
        type.exec({i + 1, types.at(i), i + 1});

    struct Firm {
        int type;
        const char* name;
        const char* warning;
    };
    // Two firms of one type may carry the same name (two branches of one company).
    static const Firm firms[] = {
        {1, "Aras Kargo", "Cumartesi günleri teslimat yapılmamaktadır."},
        {1, "Yurtiçi Kargo", ""},
        {1, "MNG Kargo", "30 kg üzeri gönderilerde desi farkı alıcıya yansıtılır."},
        {2, "Yurtiçi Kargo", ""},
        {2, "Sürat Kargo", "Saat 16:00'dan sonra verilen siparişler ertesi gün kargoya verilir."},
        {2, "PTT Kargo", ""},
        {3, "Aras Kargo", "Anlaşmalı şube: İkitelli. Kargo bedeli faturaya eklenir."},
        {3, "Aras Kargo", ""},
        {3, "UPS Kargo", "Yalnızca il merkezlerine teslimat yapılmaktadır."},
    };
    Sql firm(m_store, QStringLiteral("INSERT INTO kargo_firma(sirano, kargo_turu_id, adi, uyari,"
                                     " sira) VALUES (?, ?, ?, ?, ?)"));
    int sirano = 0;
    std::map<int, int> order;
    for (const Firm& f : firms) {
        firm.exec({++sirano, f.type, QString::fromUtf8(f.name), QString::fromUtf8(f.warning),
                   ++order[f.type]});
        m_firmsByType[f.type].push_back(sirano);
    }
}

void DemoSeeder::makeOrders() {
    // Orders draw from their own seeded stream, so adding draws elsewhere does not shift this
    // data.
    Prng rng = stream(kPartOrders);
    const int n = int(m_articles.size());
    // Articles are picked by index modulo n below, so there is nothing to order without them.
    if (n == 0)
        return;
    static const QStringList notes = {
        QStringLiteral("Acil, araç serviste bekliyor."),
        QStringLiteral("Öğleden önce gönderilirse sevinirim."),
        QStringLiteral("Faturayı şirket adına kesiniz."),
        QStringLiteral("Eksik ürün varsa muadili gönderilebilir."),
        QStringLiteral("Lütfen orijinal kutusunda gönderin."),
        QStringLiteral("Ödeme havale ile yapılacak."),
    };
    static const QStringList ourNotes = {
        QStringLiteral("Eksikler tedarikte, gelince gönderilecek."),
        QStringLiteral("Ödeme teyidi alındı."),
        QStringLiteral("Depodan öğleden sonra çıkış."),
        QStringLiteral("Muadil ürün müşteri onayıyla gönderildi."),
        QStringLiteral("Kısmi sevkiyat yapıldı."),
    };
    // Some representatives' notes are blanks only, as the old desk left them.
    static const QStringList repNotes = {
        QStringLiteral("Müşteri arandı, teyit edildi."), QStringLiteral("Fiyatlar görüşüldü."),
        QStringLiteral("Vade farkı konuşuldu."), QStringLiteral("   "), QStringLiteral("  ")};

    for (int k = 0; k < m_dealers.size(); ++k) {
        const Dealer& d = m_dealers.at(k);
        // Dealers 0 and 1 always get orders; later dealers are skipped one time in ten.
        // writeBaskets also relies on dealers 0 and 1.
        if (k >= 2 && rng.chance(0.1))
            continue;
        // Dealer 0 gets a fixed 12 orders, so its five showcase orders always exist.
        const int count = k == 0 ? 12 : rng.range(3, 15);
        for (int j = 0; j < count; ++j) {
            Order o;
            o.dealer = k;
            // The first dealer's newest orders show every stage.
            const bool showcase = k == 0 && j < 5;
            // Recent weeks are busier: that is where the open orders are.
            const int age = showcase           ? std::array{0, 1, 3, 5, 8}[size_t(j)]
                            : rng.chance(0.25) ? rng.range(0, 13)
                                               : rng.range(0, kHistoryDays - 2);
            // workday may move the date, so the real age is measured again below from the day it
            // returns.
            o.day = workday(m_today.addDays(-age));
            // Orders placed today fall between 8 and 10, so they stay in the morning rather than
            // later than the current time.
            o.time = o.day == m_today ? officeTime(rng, 8, 10) : officeTime(rng, 8, 17);
            const int realAge = int(o.day.daysTo(m_today));
            // Showcase orders j = 0..4 get statuses 2..6, at ages 0, 1, 3, 5 and 8 days.
            if (showcase)
                o.status = j + 2;
            else if (realAge <= 2)
                o.status = 2 + rng.weighted(std::array{40, 30, 30});
            else if (realAge <= 7)
                o.status = 3 + rng.weighted(std::array{20, 25, 25, 30});
            else if (realAge <= 20)
                o.status = 5 + rng.weighted(std::array{15, 20, 65});
            else
                o.status = 5 + rng.weighted(std::array{4, 4, 92});
            // d.rep is 1-based, hence the -1.
            const Rep& rep = m_reps.at(d.rep - 1);
            // A quarter of orders are entered by the representative, but only when that rep has a
            // user account (user > 0).
            o.user = rng.chance(0.25) && rep.user > 0 ? rep.user : d.user;
            o.delivery = rng.weighted(std::array{60, 20, 15, 5}) + 1;
            o.cargoType = rng.weighted(std::array{35, 40, 25}) + 1;
            // Every cargo type 1..3 has at least one firm in writeDeliveryOptions, so the index
            // below never draws from an empty list.
            const std::vector<int>& firms = m_firmsByType[o.cargoType];
            o.cargoFirm = firms[size_t(rng.index(qsizetype(firms.size())))];
            if (rng.chance(0.3))
                o.note = rng.pick(notes);
            if (rng.chance(o.status >= 5 ? 0.35 : 0.1))
                o.ourNote = rng.pick(ourNotes);
            if (rng.chance(0.15))
                o.repNote = rng.pick(repNotes);

            // One to twelve lines per order, with two to four lines the most likely.
            const int lineCount =
                rng.weighted(std::array{12, 14, 14, 12, 10, 9, 8, 6, 5, 4, 3, 3}) + 1;
            std::vector<int> chosen;
            // The loop stops once every article is used, so an order never repeats an article.
            for (int l = 0; l < lineCount && int(chosen.size()) < n; ++l) {
                int article = int(rng.below(quint64(n)));
                // A clash moves to the next article and wraps at n. Because fewer than n are
                // chosen, a free one is always found.
                while (std::find(chosen.begin(), chosen.end(), article) != chosen.end())
                    article = (article + 1) % n;
                chosen.push_back(article);
                o.lines.push_back(makeOrderLine(rng, article, d, o.user, o.status));
            }
            if (o.status == 7) {
                const bool anyDelivered =
                    std::any_of(o.lines.begin(), o.lines.end(),
                                [](const OrderLine& l) { return l.delivered > 0; });
                if (!anyDelivered) {
                    o.lines.front().delivered = o.lines.front().quantity;
                    o.lines.front().cancelled = 0;
                }
            }
            m_orders.push_back(std::move(o));
        }
    }
    // Sorting by day, time and then dealer lets the idno and basket numbers handed out next rise
    // with time. A stable sort keeps generation order for equal keys.
    std::stable_sort(m_orders.begin(), m_orders.end(), [](const Order& a, const Order& b) {
        return std::tie(a.day, a.time, a.dealer) < std::tie(b.day, b.time, b.dealer);
    });
    // Basket line numbers grow with time; some lines were deleted before ordering.
    m_basketNo = 1000 + rng.range(0, 500);
    int idno = 0;
    for (Order& o : m_orders) {
        o.idno = ++idno;
        for (OrderLine& l : o.lines) {
            // Most steps are 1. One step in five jumps 2 to 4, leaving gaps in the numbering.
            // m_basketNo ends at the last number used, and writeBaskets continues from there.
            m_basketNo += 1 + (rng.chance(0.2) ? rng.range(1, 3) : 0);
            l.basketNo = m_basketNo;
        }
    }
}

double DemoSeeder::orderQuantity(Prng& rng, const Article& a) {
    // Units 1 and 2 get fixed ranges. Other units scale with price: a list price of 800 falls in
    // the middle tier and orders 1 to 6.
    switch (a.unit) {
    case 1:
        return rng.range(1, 3);
    case 2:
        return rng.range(1, 20);
    default:
        if (a.listPrice < 300)
            return rng.range(2, 20);
        if (a.listPrice < 1500)
            return rng.range(1, 6);
        return rng.range(1, 2);
    }
}

// Builds one order line with a quantity and terms for this dealer and user. It then sets the
// delivered and cancelled amounts to match the order status.
OrderLine DemoSeeder::makeOrderLine(Prng& rng, int article, const Dealer& d, int user, int status) {
    OrderLine l;
    l.article = article;
    l.quantity = orderQuantity(rng, m_articles[size_t(article)]);
    l.p = pricingFor(article, d, user);
    const double q = l.quantity;
    switch (status) {
    case 5: {
        const int pick = rng.weighted(std::array{50, 30, 20});
        // The conditional nests as pick==0 ? q : (pick==1 && q>1 ? partial : 0). So half the lines
        // are fully delivered, and q = 1 with pick 1 delivers nothing.
        l.delivered = pick == 0 ? q : pick == 1 && q > 1 ? rng.range(1, int(q) - 1) : 0;
        break;
    }
    case 7: {
        const int pick = rng.weighted(std::array{88, 7, 5});
        // A single unit cannot be split, so it is delivered in full.
        if (pick == 0 || q < 2) {
            l.delivered = q;
        } else {
            // With q = 5 and pick 2, delivering 3 cancels the other 2.
            l.delivered = rng.range(1, int(q) - 1); // the rest stays open, or is cancelled
            if (pick == 2)
                l.cancelled = q - l.delivered;
        }
        break;
    }
    // Status 6 lines keep zero delivered and zero cancelled.
    case 6:
        break;
    default:
        if (q > 1 && rng.chance(0.05))
            l.cancelled = 1;
    }
    return l;
}

void DemoSeeder::writeOrders() {
    Sql order(m_store,
              QStringLiteral("INSERT INTO siparis(idno, carino, tarih, veren_sirano, teslim_id,"
                             " kargo_turu_id, kargo_firma_id, aciklama, alan_notu, satici_notu,"
                             " durum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Sql line(m_store,
             QStringLiteral("INSERT INTO siparis_satir(idno, sepet_sirano, stokno, barkod,"
                            " stokadi, miktar, teslimedilen, iptal, birimfiyat, ilkfiyat, ind1,"
                            " ind2, ind3, ind4, kdv, kampanya, veren_sirano)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Article index mapped to the quantity ordered but not yet delivered or cancelled.
    std::map<int, double> open;
    for (const Order& o : m_orders) {
        const Dealer& d = m_dealers.at(o.dealer);
        order.exec({o.idno, d.carino, stamp(o.day, o.time), o.user, o.delivery, o.cargoType,
                    o.cargoFirm, o.note, o.ourNote, o.repNote, o.status});
        for (const OrderLine& l : o.lines) {
            const Article& a = m_articles[size_t(l.article)];
            // Stock numbers are the 0-based article index plus one. The line also records who
            // placed the order.
            line.exec({o.idno, l.basketNo, l.article + 1, a.code, a.name, l.quantity, l.delivered,
                       l.cancelled, l.p.price, l.p.listPrice, l.p.rates[0], l.p.rates[1],
                       l.p.rates[2], l.p.rates[3], a.vat, l.p.campaign, o.user});
            // For example, 10 ordered, 4 delivered and 2 cancelled leaves 4 open.
            const double rest = l.quantity - l.delivered - l.cancelled;
            if (rest > 0)
                open[l.article] += rest;
        }
    }
    // What dealers ordered and have not received yet.
    Sql ordered(m_store, QStringLiteral("UPDATE stok SET alinansiparis = ? WHERE stokno = ?"));
    // Only articles with an open remainder are updated.
    for (const auto& [article, quantity] : open)
        ordered.exec({quantity, article + 1});
}

void DemoSeeder::writeBaskets() {
    const int n = int(m_articles.size());
    if (n == 0)
        return;
    Prng rng = stream(kPartBaskets);
    // Articles already used in a basket, shared by every pickArticle call so the five rows differ
    // where possible.
    std::vector<int> taken;
    // Scans all articles from a random start, wrapping around, for an unused active article
    // (status 1) that has a campaign price when one is asked for. If none qualifies it falls back
    // to the start index, which may already be taken.
    auto pickArticle = [&](bool campaign) {
        const int from = int(rng.below(quint64(n)));
        for (int j = 0; j < n; ++j) {
            const int i = (from + j) % n;
            const Article& a = m_articles[size_t(i)];
            if (a.status == 1 && (!campaign || a.campaignPrice > 0) &&
                std::find(taken.begin(), taken.end(), i) == taken.end()) {
                taken.push_back(i);
                return i;
            }
        }
        return from;
    };
    struct Line {
        int dealer;
        bool campaign;
        int user;
        bool selected;
        QDate day;
        QTime time;
    };
    const QDate yesterday = workday(m_today.addDays(-1));
    // Fixed baskets for dealers 0 and 1: one line entered by the first rep, a mix of campaign and
    // plain articles, and one unselected line.
    const Line lines[] = {
        {0, false, m_reps.first().user, true, yesterday, QTime(16, 20, 12)},
        {0, true, m_dealers[0].user, true, m_today, QTime(8, 41, 5)},
        {0, false, m_dealers[0].user, false, m_today, QTime(9, 5, 47)},
        {1, false, m_dealers[1].user, true, yesterday, QTime(11, 12, 30)},
        {1, true, m_dealers[1].user, true, m_today, QTime(8, 55, 18)},
    };
    Sql q(m_store,
          QStringLiteral("INSERT INTO sepet(sirano, carino, stokno, barkod, stokadi, miktar,"
                         " kdv, birimfiyat, ilkfiyat, ind1, ind2, ind3, ind4, kampanya,"
                         " veren_sirano, sec, zaman, kampanya_gorur)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Basket row numbers continue after the last number used by order lines in makeOrders, so that
    // must run first.
    int sirano = m_basketNo;
    for (const Line& l : lines) {
        const Dealer& d = m_dealers.at(l.dealer);
        const int i = pickArticle(l.campaign);
        const Article& a = m_articles[size_t(i)];
        const ArticleTerms p = pricingFor(i, d, l.user);
        q.exec({++sirano, d.carino, i + 1, a.code, a.name, orderQuantity(rng, a), a.vat, p.price,
                p.listPrice, p.rates[0], p.rates[1], p.rates[2], p.rates[3], p.campaign, l.user,
                l.selected ? 1 : 0, stamp(l.day, l.time), seesCampaigns(d, l.user) ? 1 : 0});
    }
}

} // namespace vk::server::demo
