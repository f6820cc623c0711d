// The application server under load on loopback: a 200,000-article demo catalogue, then 32
// concurrent clients calling EchoString (the bare call) and BuyukGetir (the login lookup), 8
// searching the catalogue with StokAraGetir, and 32 ordering (a few SepetEkle2, then
// SiparisKaydet). Prints requests per second and p50 / p99 latency, each beside the bare echo at
// as many clients; the loops are bounded by count and time. Before the load, the "FREN" search
// in this process: the handler beside its bare statement and the statement with its cells
// written into JSON. Arguments: [articles] [database file, seeded on first use and kept]
// [search: the in-process search alone].

#include "appserver.h"
#include "dispatcher.h"
#include "seed/demoseed.h"
#include "store/sqlitestore.h"
#include "store/store.h"
#include "store/tablereply.h"

#include "core/gateway/baglantiu.h"
#include "core/searchtext.h"

#include "core/gateway/connection.h"
#include "core/gateway/proxim.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Result of one load run: throughput, p50 and p99 latency in milliseconds over every finished
// call, the number of calls, and the number of calls that threw.
struct Figures {
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    long calls = 0;
    long failures = 0;
};

// Starts one thread per client, each with its own connection opened once and reused, and each
// calls call(proxy, threadIndex) until the shared budget or the wall time runs out. Latencies are
// collected per thread and merged under the mutex only at the end, so the timed loop takes no
// lock.
Figures load(int port, int clients, long maxCalls, double maxSeconds,
             const std::function<void(TServerMethods1Client&, int)>& call) {
    std::atomic<long> issued{0};
    std::atomic<long> failures{0};
    std::mutex merge;
    std::vector<double> latencies;
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t) {
        threads.emplace_back([&, t] {
            std::vector<double> mine;
            vk::ServerConnection c;
            c.setHostName(QStringLiteral("127.0.0.1"));
            c.setPort(port);
            c.Open();
            TServerMethods1Client proxy(&c);
            QElapsedTimer timer;
            // fetch_add hands out call slots across all threads, so at most maxCalls calls start
            // in total; the time limit is checked only before a call, so a call that starts just
            // before the limit still finishes and is counted.
            while (issued.fetch_add(1) < maxCalls && wall.elapsed() < maxSeconds * 1000) {
                timer.start();
                try {
                    call(proxy, t);
                } catch (const std::exception&) {
                    ++failures;
                }
                // A call that threw is timed and kept as well, so calls includes failures.
                mine.push_back(timer.nsecsElapsed() / 1e6);
            }
            std::lock_guard<std::mutex> lock(merge);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (std::thread& t : threads)
        t.join();
    const double seconds = wall.nsecsElapsed() / 1e9;
    std::sort(latencies.begin(), latencies.end());
    Figures f;
    f.calls = long(latencies.size());
    f.failures = failures;
    // Throughput is measured over the whole wall time, including thread start and connection
    // opening.
    f.perSecond = f.calls / seconds;
    if (!latencies.empty()) {
        f.p50 = latencies[latencies.size() / 2];
        // The index is floor(n * 99 / 100), clamped to the last element; 1000 latencies give index
        // 990.
        f.p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    return f;
}

void print(const char* name, const Figures& f) {
    std::printf("%-12s %8.0f req/s   p50 %6.2f ms   p99 %6.2f ms   (%ld calls, %ld failed)\n", name,
                f.perSecond, f.p50, f.p99, f.calls, f.failures);
}

// What dealers type, taken from the catalogue: whole part codes, the start of OEM numbers as
// printed, producer codes, a part name with a model (a few articles), and words that fit
// thousands.
struct SearchText {
    QString text;
    int kind;
};
// Labels for SearchText::kind, indexed 0 to 4 in the order searchTexts assigns the kinds.
const char* const kSearchKinds[] = {"part code", "OEM start", "producer code", "name + model",
                                    "broad word"};

// At most 12 articles, those with stokno % 4999 = 7 and a non-empty model, give four texts each:
// the barcode, the first 7 characters of oem1, the producer code, and the name's first word in
// lower case with the model's first two words. Three fixed broad words follow, so there are at
// most 51 texts.
std::vector<SearchText> searchTexts(vk::server::Store& store) {
    std::vector<SearchText> texts;
    const QLocale turkish(QLocale::Turkish);
    vk::server::Sql q(store, QStringLiteral("SELECT barkod, oem1, ureticikodu, adi, model FROM stok"
                                            " WHERE stokno % 4999 = 7 AND model <> ''"
                                            " ORDER BY stokno LIMIT 12"));
    q.exec();
    while (q.next()) {
        texts.push_back({q.value(0).toString(), 0});
        texts.push_back({q.value(1).toString().left(7), 1});
        texts.push_back({q.value(2).toString(), 2});
        texts.push_back({turkish.toLower(q.value(3).toString().section(QLatin1Char(' '), 0, 0)) +
                             QLatin1Char(' ') +
                             q.value(4).toString().section(QLatin1Char(' '), 0, 1),
                         3});
    }
    for (const char* many : {"filtre", "fren balatası", "bosch"})
        texts.push_back({QString::fromUtf8(many), 4});
    return texts;
}

double percentile(std::vector<double> v, int p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank by floor index, clamped to the last element; the vector is taken by value, so
    // the caller's order is untouched.
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

double median(std::vector<double> v) {
    return percentile(std::move(v), 50);
}

// The "FREN" search in this process, median of a few runs each: the statement alone (every row
// stepped), the statement with its cells written into a table reply, and the whole handler.
void searchInProcess(vk::server::Store& store, const TSonucBilgisi& login) {
    // Builds the search for the single word FREN: the whole key from searchCodeKey and one word
    // that pairs the key with the folded text, a limit of 10,000 rows and discount class 1.
    vk::server::StockSearch search;
    search.wholeKey = searchCodeKey(QStringLiteral("FREN"));
    search.words.append({search.wholeKey, foldSearchText(QStringLiteral("FREN"))});
    search.limit = 10000;
    search.discountClass = 1;
    std::vector<double> bare, written, handler;
    long rows = 0;
    qsizetype bytes = 0;
    vk::server::Dispatcher dispatcher(store);
    vk::server::registerHandlers(dispatcher);
    const vk::MethodSpec& spec = *vk::findMethod(u"StokAraGetir");
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer t;
        t.start();
        rows = 0;
        store.searchStock(search, [&](const vk::server::Row&) { ++rows; });
        bare.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        QList<vk::FieldDef> fields;
        // Column types for the reply: the five listed columns are integers, every column from
        // kKalan on is a float, and the rest are strings; the names are C0, C1 and so on.
        for (int c = 0; c < vk::server::kStockColumnCount; ++c) {
            using namespace vk::server;
            const vk::FieldType type =
                c == kStokno || c == kDurum || c == kResimvar || c == kKampanya || c == kYeni
                    ? vk::FieldType::Integer
                : c >= kKalan ? vk::FieldType::Float
                              : vk::FieldType::String;
            fields.append(vk::FieldDef::make(QStringLiteral("C%1").arg(c), type));
        }
        vk::server::TableReply reply(fields);
        store.searchStock(search, [&](const vk::server::Row& row) {
            for (int c = 0; c < vk::server::kStockColumnCount; ++c)
                reply.add(row, c);
        });
        // The JSON size of this reply is the reference that the handler's reply is checked against
        // below.
        bytes = reply.finish().json.size();
        written.push_back(t.nsecsElapsed() / 1e6);

        // invoke takes the inputs by move, so each round builds a fresh copy of the login record
        // and its own input vector.
        auto record = std::make_unique<TSonucBilgisi>();
        record->Kopyala(login);
        std::vector<vk::WireValue> inputs;
        inputs.emplace_back(QStringLiteral("FREN"));
        inputs.emplace_back(vk::RecordPtr(std::move(record)));
        t.start();
        const QByteArray body = dispatcher.invoke(spec, std::move(inputs), {});
        handler.push_back(t.nsecsElapsed() / 1e6);
        // A handler reply smaller than half the size of the bare JSON stops the bench with an
        // exception.
        if (body.size() < bytes / 2)
            throw std::runtime_error("the handler's reply is short");
    }
    std::printf("\"FREN\" in process, %ld rows, medians of %zu: statement %.1f ms,"
                " + cells into JSON %.1f ms (%.1f MB), handler %.1f ms (%.2f x the statement)\n",
                rows, bare.size(), median(bare), median(written), bytes / 1e6, median(handler),
                median(handler) / median(bare));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int articles = argc > 1 ? std::atoi(argv[1]) : 200000;

    // The temporary directory removes the default database on exit. A path given as the second
    // argument is kept, and if it already exists the seed is skipped, so the article count
    // argument then has no effect.
    QTemporaryDir dir;
    const QString file =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("bench.db"));
    const bool seeded = QFileInfo::exists(file);
    vk::server::SqliteStore store(file);
    // migrate runs on a new file and on a kept one before any seeding or reading.
    store.migrate();
    if (!seeded) {
        QElapsedTimer timer;
        timer.start();
        vk::server::DemoSeedOptions seed;
        seed.articles = articles;
        // A fixed date for today, so seeding produces the same dates on every run.
        seed.today = QDate(2026, 12, 1);
        vk::server::seedDemo(store, seed);
        std::printf("seed: %d articles in %.1f s\n", articles, timer.nsecsElapsed() / 1e9);
    }

    vk::server::ServerOptions o;
    // Port 0 lets the system choose a free port, which server.port() reads back; request logging
    // is switched off during the measurements.
    o.port = 0;
    o.webPort = -1;
    o.requestLog = false;
    vk::server::AppServer server(store, o);
    server.start();

    {
        vk::ServerConnection c;
        c.setHostName(QStringLiteral("127.0.0.1"));
        c.setPort(server.port());
        c.Open();
        TServerMethods1Client proxy(&c);
        // The login record comes through the real method on a short connection, which closes at
        // the end of this block before any load starts.
        searchInProcess(store, *proxy.BuyukGetir(QStringLiteral("DEMO-BAYI")));
    }
    if (argc > 3 && qstrcmp(argv[3], "search") == 0) { // the in-process search alone
        server.stop();
        return 0;
    }

    constexpr int kClients = 32;
    const QStringList ids = {QStringLiteral("DEMO-BAYI"), QStringLiteral("DEMO-TEMSILCI"),
                             QStringLiteral("DEMO-YONETICI"), QStringLiteral("BILINMEYEN")};
    // The bare baseline: 32 clients, at most 60,000 calls or 15 seconds.
    const Figures echo =
        load(server.port(), kClients, 60000, 15,
             [](TServerMethods1Client& p, int) { p.EchoString(QStringLiteral("yankı")); });
    const Figures login =
        load(server.port(), kClients, 60000, 15, [&](TServerMethods1Client& p, int t) {
            // A null record makes the call throw, so an id that has no record counts among the
            // failures.
            if (!p.BuyukGetir(ids[t % ids.size()]))
                throw std::runtime_error("no record");
        });
    std::printf("%d concurrent clients on loopback, one connection each (keep-alive)\n", kClients);
    print("EchoString", echo);
    print("BuyukGetir", login);
    std::printf("BuyukGetir / EchoString throughput ratio: %.2f\n",
                login.perSecond / echo.perSecond);

    constexpr int kSearchers = 8;
    // A second echo baseline at 8 clients, so the search figures are set against the bare call at
    // the same number of clients.
    const Figures echo8 =
        load(server.port(), kSearchers, 60000, 10,
             [](TServerMethods1Client& p, int) { p.EchoString(QStringLiteral("yankı")); });
    const std::vector<SearchText> texts = searchTexts(store);
    struct Searched {
        int kind;
        double ms;
        qsizetype rows;
    };
    std::vector<std::vector<Searched>> searched(kSearchers);
    // Each searcher fetches its login record once, on its first call (inside that call's timing),
    // and then copies it for every search, because StokAraGetir takes ownership of its record.
    std::vector<std::unique_ptr<TSonucBilgisi>> records(kSearchers);
    const Figures search =
        load(server.port(), kSearchers, 20000, 15, [&](TServerMethods1Client& p, int t) {
            std::unique_ptr<TSonucBilgisi>& record = records[size_t(t)];
            if (!record) {
                record = std::make_unique<TSonucBilgisi>();
                record->Kopyala(*p.BuyukGetir(QStringLiteral("DEMO-BAYI")));
            }
            auto bilgi = std::make_unique<TSonucBilgisi>();
            bilgi->Kopyala(*record);
            std::vector<Searched>& mine = searched[size_t(t)];
            // Texts are taken in turn: thread t on its nth call uses text (n*8 + t) mod count, so
            // the eight threads start on different texts and each steps by 8; with 51 texts,
            // thread 2's third call uses text 18.
            const SearchText& text = texts[(mine.size() * kSearchers + size_t(t)) % texts.size()];
            QElapsedTimer clock;
            clock.start();
            const vk::DataPacket found = p.StokAraGetir(text.text, std::move(bilgi));
            // A null packet counts as zero rows.
            mine.push_back({text.kind, clock.nsecsElapsed() / 1e6,
                            found.isNull() ? 0 : found.data()->rowCount});
        });
    std::printf("%d concurrent clients searching, %zu texts taken in turn\n", kSearchers,
                texts.size());
    print("EchoString", echo8);
    print("StokAraGetir", search);
    std::printf("StokAraGetir p99 %.2f ms beside EchoString p99 %.2f ms at %d clients\n",
                search.p99, echo8.p99, kSearchers);
    std::vector<qsizetype> rows;
    // For each kind, the timings and row counts of all threads are pooled; rows gathers every
    // call's count for the overall median and maximum.
    for (int kind = 0; kind < int(std::size(kSearchKinds)); ++kind) {
        std::vector<double> ms;
        std::vector<qsizetype> kindRows;
        for (const auto& mine : searched) {
            for (const Searched& s : mine) {
                if (s.kind == kind) {
                    ms.push_back(s.ms);
                    kindRows.push_back(s.rows);
                }
            }
        }
        rows.insert(rows.end(), kindRows.begin(), kindRows.end());
        std::sort(kindRows.begin(), kindRows.end());
        std::printf("  %-14s p50 %7.2f ms   p99 %7.2f ms   median rows %5lld   (%zu calls)\n",
                    kSearchKinds[kind], percentile(ms, 50), percentile(ms, 99),
                    static_cast<long long>(kindRows.empty() ? 0 : kindRows[kindRows.size() / 2]),
                    ms.size());
    }
    std::sort(rows.begin(), rows.end());
    std::printf("rows returned: median %lld, most %lld\n",
                static_cast<long long>(rows.empty() ? 0 : rows[rows.size() / 2]),
                static_cast<long long>(rows.empty() ? 0 : rows.back()));

    // Each client orders for a dealer of its own through the manager (who acts for every dealer),
    // so that no two share a basket: a few lines in, then the basket sent.
    constexpr int kOrderers = 32;
    // Three SepetEkle2 calls precede each SiparisKaydet, and load times the whole cycle as one
    // call.
    constexpr int kLinesPerOrder = 3;
    std::vector<int> dealers;
    std::vector<int> stock;
    {
        // At most 32 active dealers, one per ordering thread, and the first 97 active articles;
        // fewer dealers than threads skips the ordering phase.
        vk::server::Sql dealerRows(store,
                                   QStringLiteral("SELECT carino FROM cari WHERE aktif = 1"
                                                  " ORDER BY carino LIMIT ?"),
                                   {kOrderers});
        dealerRows.exec();
        while (dealerRows.next())
            dealers.push_back(dealerRows.value(0).toInt());
        vk::server::Sql stockRows(
            store,
            QStringLiteral("SELECT stokno FROM stok WHERE aktif = 1 ORDER BY stokno LIMIT 97"));
        stockRows.exec();
        while (stockRows.next())
            stock.push_back(stockRows.value(0).toInt());
    }
    // The smallest sirano among the kargo_firma rows with kargo_turu_id 1 is used as the firm for
    // every order.
    const int firm = vk::server::Sql(store, QStringLiteral("SELECT MIN(sirano) FROM kargo_firma"
                                                           " WHERE kargo_turu_id = 1"))
                         .exec()
                         .scalar()
                         .toInt();
    // Empties these dealers' baskets first, so lines left by an earlier run on a kept database do
    // not join the first orders.
    store.write([&] {
        for (int carino : dealers)
            vk::server::Sql(store, QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {carino})
                .exec();
    });
    if (int(dealers.size()) == kOrderers && !stock.empty()) {
        // Each thread fetches the manager's record once and sets its CARINO to that thread's
        // dealer; every call then gets a fresh copy, because the methods take ownership.
        std::vector<std::unique_ptr<TSonucBilgisi>> reps(kOrderers);
        std::vector<std::vector<double>> sent(kOrderers), lines(kOrderers);
        // At most 4,000 whole orders in total or 15 seconds; the p50 and p99 of cycle cover the
        // three additions plus the save.
        const Figures cycle =
            load(server.port(), kOrderers, 4000, 15, [&](TServerMethods1Client& p, int t) {
                std::unique_ptr<TSonucBilgisi>& rep = reps[size_t(t)];
                const int carino = dealers[size_t(t)];
                if (!rep) {
                    rep = std::make_unique<TSonucBilgisi>();
                    rep->Kopyala(*p.BuyukGetir(QStringLiteral("DEMO-YONETICI")));
                    rep->setCARINO(carino);
                }
                auto bilgi = [&] {
                    auto b = std::make_unique<TSonucBilgisi>();
                    b->Kopyala(*rep);
                    return b;
                };
                std::vector<double>& mine = sent[size_t(t)];
                QElapsedTimer clock;
                for (int i = 0; i < kLinesPerOrder; ++i) {
                    // Thread t starts 11*t articles further on and takes consecutive articles,
                    // wrapping at the list size; with 97 articles, thread 2's first order uses 22,
                    // 23 and 24 and its second uses 25, 26 and 27.
                    const size_t at = (mine.size() * kLinesPerOrder + size_t(i) + size_t(t) * 11);
                    clock.start();
                    p.SepetEkle2(bilgi(), carino, stock[at % stock.size()], {}, {}, 1 + i, 20, 100,
                                 10, rep->Sirano(), 0, 0, 0, 0);
                    lines[size_t(t)].push_back(clock.nsecsElapsed() / 1e6);
                }
                clock.start();
                const bool saved = p.SiparisKaydet(
                    bilgi(), carino, 1, 1, QStringLiteral("Deneme siparişi"), rep->Sirano(), firm);
                mine.push_back(clock.nsecsElapsed() / 1e6);
                // An order that is not saved throws, so load counts it as a failure.
                if (!saved)
                    throw std::runtime_error("order not saved");
            });
        std::vector<double> ms, added;
        for (const auto& mine : sent)
            ms.insert(ms.end(), mine.begin(), mine.end());
        for (const auto& mine : lines)
            added.insert(added.end(), mine.begin(), mine.end());
        std::printf("%d concurrent clients ordering, %d SepetEkle2 then SiparisKaydet each time\n",
                    kOrderers, kLinesPerOrder);
        std::printf("SiparisKaydet per second under %d concurrent clients: %.0f orders/s"
                    "   (%ld orders, %ld failed)\n",
                    kOrderers, cycle.perSecond, cycle.calls, cycle.failures);
        std::printf("  %-14s p50 %7.2f ms   p99 %7.2f ms\n", "SiparisKaydet", percentile(ms, 50),
                    percentile(ms, 99));
        std::printf("  %-14s p50 %7.2f ms   p99 %7.2f ms\n", "SepetEkle2", percentile(added, 50),
                    percentile(added, 99));
        std::printf("  %-14s p50 %7.2f ms   p99 %7.2f ms\n", "whole order", cycle.p50, cycle.p99);
        std::printf("  beside EchoString at %d clients: p50 %.2f ms, p99 %.2f ms\n", kClients,
                    echo.p50, echo.p99);
        // The store's count of SQLite busy-handler waits, reported as a measure of write
        // contention.
        std::printf("waits in SQLite's busy handler during the run: %lld\n",
                    static_cast<long long>(store.busyWaits()));
    } else {
        std::printf("ordering skipped: fewer than %d active dealers\n", kOrderers);
    }
    server.stop();
    return 0;
}
