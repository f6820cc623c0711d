#pragma once

// The writer of the demonstration data set, one part of the data per file: customers (settings,
// representatives, dealers, users, workstations), catalogue (discount chains, articles, pictures,
// adverts, banners), orders (delivery options, orders, baskets) and ledger (invoices, payments,
// the account statement). Only the seed uses it.

#include "seed/demoseed.h"

#include "core/discount.h"
#include "ledger/invoice.h"
#include "pricing/pricing.h"
#include "seed/demodata.h"
#include "seed/prng.h"
#include "store/store.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace vk::server::demo {

// Each part of the data set draws from its own stream.
enum Part : quint64 {
    kPartReps = 1,
    kPartDealers,
    kPartUsers,
    kPartArticles,
    kPartPictures,
    kPartDiscounts,
    kPartOrders,
    kPartAccounts,
    kPartPayments,
    kPartBaskets,
};

constexpr int kDealerCount = 45;
constexpr int kRepCount = 7;      // the first is TEMSILCI's record, the last YONETICI's
constexpr int kHistoryDays = 120; // orders and statement movements lie this far back
constexpr int kPictureCount = 150;
constexpr int kCollectionIdBase = 300000; // belge_idno of collections
constexpr int kPaymentOutIdBase = 600000; // belge_idno of payments to a dealer

inline const QString& firmTitle() {
    static const QString s = QStringLiteral("Velkor Otomotiv Parts");
    return s;
}

inline QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

inline QString stamp(const QDate& d, const QTime& t) {
    return dayText(d) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
}

inline QVariant idOrNull(int id) {
    return id > 0 ? QVariant(id) : QVariant();
}

inline QString digits(Prng& rng, int count) {
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + rng.range(i == 0 ? 1 : 0, 9));
    return s;
}

inline double roundTo(double x, double step) {
    return std::round(x / step) * step;
}

// Sundays are closed: a day that falls on one moves to the Saturday before.
inline QDate workday(const QDate& d) {
    return d.dayOfWeek() == 7 ? d.addDays(-1) : d;
}

inline QTime officeTime(Prng& rng, int fromHour, int toHour) {
    return QTime(rng.range(fromHour, toHour), rng.range(0, 59), rng.range(0, 59));
}

enum class Payer { OnTime, Late, InAdvance };

struct Rep {
    int no = 0;
    QString name;
    QString phone;
    QString mail;
    int user = 0;
};

struct Dealer {
    int carino = 0;
    QString code;
    QString name;
    QString email;
    int rep = 0;
    int discountClass = 1;
    int term = 30;
    Payer payer = Payer::OnTime;
    int user = 0;
    bool campaigns = true; // its user sees campaigns (as the user's type says)
};

// What later steps need of an article; the rest lives only in the stok row.
struct Article {
    QString code; // barkod
    QString name;
    int group = 0;
    double vat = 20;
    double listPrice = 0;
    double campaignPrice = 0; // 0: not in a campaign
    int unit = 0;             // 0 ADET, 1 TAKIM, 2 LİTRE
    int status = 1;
};

struct OrderLine {
    int article = 0;
    double quantity = 0;
    double delivered = 0;
    double cancelled = 0;
    ArticleTerms p;
    int basketNo = 0;
};

struct Order {
    int dealer = 0; // index into dealers
    QDate day;
    QTime time;
    int user = 0;
    int delivery = 1;
    int cargoType = 1;
    int cargoFirm = 1;
    QString note;
    QString ourNote;
    QString repNote;
    int status = 2;
    std::vector<OrderLine> lines;
    int idno = 0;
};

struct Invoice {
    int dealer = 0;
    QDate day;
    InvoiceKind kind = InvoiceKind::Sale;
    int order = -1;       // index into orders
    int sourceOrder = -1; // a return: the order of the sale it returns goods of
    QString note;
    std::vector<InvoiceLine> lines;
    InvoiceTotals totals;
    int idno = 0;
    QString number;
    QString deliveryNote;
};

struct PaymentLine {
    QString kind; // Nakit, Kredi Kartı, Çek, Havale
    QString detail;
    QDate due;
    double amount = 0;
    QString note;
    QString ref;
};

struct Payment {
    int dealer = 0;
    QDate day;
    QTime time;
    bool out = false; // a payment to the dealer (Tediye)
    QString note;
    std::vector<PaymentLine> lines;
    int belge = 0;
    QString number;
    QString card; // masked, for a card payment
};

struct Debit {
    QDate due;
    double amount;
};

class DemoSeeder {
public:
    DemoSeeder(Store& store, const DemoSeedOptions& options);

    void run();

private:
    void step(const QString& line);
    Prng stream(Part part) const { return Prng::stream(m_options.seed, part); }
    void checkEmpty();

    // seedcustomers.cpp
    void writeSettings();
    void writeReps();
    void writeDealers();
    void writeUsers();
    int firstDealerOf(int rep) const;
    void writeWorkstations();

    // seedcatalogue.cpp
    // The discount chain per main group and class: class 1 gets the longest.
    void makeGroupDiscounts();
    Rates ratesFor(int article, int discountClass) const;
    // What the dealer pays for the article, by the server's rule, bought by user.
    ArticleTerms pricingFor(int article, const Dealer& d, int user) const;
    void choosePictures(int n);
    void writeArticles();
    // A drawing for each article with a picture; there are never more than kPictureCount.
    void writePictures();
    int firstCampaignArticle() const;
    void writeAdverts();
    void writeBanners();
    // Representatives see campaigns, a dealer's own user as its type says.
    static bool seesCampaigns(const Dealer& d, int user) { return user != d.user || d.campaigns; }

    // seedorders.cpp
    void writeDeliveryOptions();
    void makeOrders();
    double orderQuantity(Prng& rng, const Article& a);
    OrderLine makeOrderLine(Prng& rng, int article, const Dealer& d, int user, int status);
    void writeOrders();
    void writeBaskets();

    // seedledger.cpp
    InvoiceLine articleLine(int article, double quantity, const ArticleTerms& p) const;
    void makeInvoices();
    // The invoice as its row in fatura holds it.
    InvoiceRecord record(const Invoice& inv) const;
    // One collection: a card payment stands alone (it has its receipt), the others are
    // made of cash, cheques and transfers.
    Payment payment(Prng& rng, int dealer, const QDate& day, double amount, bool card);
    Payment transfer(Prng& rng, int dealer, const QDate& day, double amount, const QString& note);
    // How each dealer paid: on time (nothing overdue), late (overdue invoices stay open) or in
    // advance (a credit balance).
    void makePayments();
    void writeInvoices();
    static double sum(const Payment& p);
    QByteArray receipt(const Payment& p) const;
    void writePayments();
    // The account statement: the opening balance, invoices and payments in date order.
    void writeStatements();

    Store& m_store;
    const DemoSeedOptions& m_options;
    const QDate m_today;
    const QDate m_start;
    QList<Rep> m_reps;
    QList<Dealer> m_dealers;
    std::vector<Article> m_articles;
    std::vector<bool> m_hasPicture;
    std::vector<int> m_pictures;
    std::vector<std::array<Rates, 3>> m_groupRates;
    std::map<std::pair<int, int>, Rates> m_articleRates; // (article, class)
    std::map<int, std::vector<int>> m_firmsByType;
    std::vector<Order> m_orders;
    std::vector<Invoice> m_invoices;
    std::vector<Payment> m_payments;
    std::vector<double> m_openings; // balance carried over, per dealer
    int m_basketNo = 0;
};

} // namespace vk::server::demo
