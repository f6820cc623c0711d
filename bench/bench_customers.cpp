// A representative's customer search over 10,000 dealers on loopback: CariAra with an empty text
// (every dealer), a broad word (about half of them), a city, one code, and the same as a type-1
// representative who sees a seventh of them; then the board's lists and counters. Prints the
// p50 and worst latency and the rows returned; one client, calls in turn.

#include "admin.h"
#include "appserver.h"
#include "store/sqlitestore.h"
#include "store/store.h"

#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using vk::server::Sql;

namespace {

// Each dealer gets representative k % 7 + 1, so each of the 7 representatives has 1,428 or 1,429
// dealers.
constexpr int kDealers = 10000;
constexpr int kReps = 7;

// All rows are written inside one store.write call; the users and workstations are added after it.
void fill(vk::server::Store& store) {
    store.write([&] {
        Sql rep(store, QStringLiteral("INSERT INTO satici(satici_no, adi) VALUES (?, ?)"));
        for (int r = 1; r <= kReps; ++r)
            rep.exec({r, QStringLiteral("Temsilci %1").arg(r)});
        // The city is chosen by k % 6, so each city holds about a sixth of the dealers; İZMİR goes
        // to k % 6 == 2.
        const QStringList cities = {QStringLiteral("İSTANBUL"), QStringLiteral("ANKARA"),
                                    QStringLiteral("İZMİR"),    QStringLiteral("BURSA"),
                                    QStringLiteral("KONYA"),    QStringLiteral("ADANA")};
        Sql dealer(store, QStringLiteral("INSERT INTO cari(carino, carikod, cariadi, il, vergino,"
                                         " satici_no, yetkili, adres1, tel1, email)"
                                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        Sql move(store,
                 QStringLiteral("INSERT INTO cari_hareket(carino, tarih, turadi, borc,"
                                " alacak) VALUES (?, '2026-11-02', 'Satış Faturası', ?, ?)"));
        Sql order(store, QStringLiteral("INSERT INTO siparis(carino, tarih, durum)"
                                        " VALUES (?, '2026-12-01 10:00:00', ?)"));
        for (int k = 1; k <= kDealers; ++k) {
            // Odd k get the ÖZTÜRK name and even k the YILMAZ name, so "öztürk" matches 5,000
            // dealers.
            const QString name = (k % 2 ? QStringLiteral("ÖZTÜRK OTO YEDEK PARÇA %1")
                                        : QStringLiteral("YILMAZ MOTORLU ARAÇLAR %1"))
                                     .arg(k);
            // The code is 120.<k % 81, two digits>.<k>; for k = 4999, 4999 % 81 = 58, which gives
            // the "120.58.4999" searched for below. The tax number 1000000000 + 7k is unique for
            // each dealer.
            dealer.exec({k, QStringLiteral("120.%1.%2").arg(k % 81, 2, 10, QLatin1Char('0')).arg(k),
                         name, cities.at(k % cities.size()), QString::number(1000000000 + k * 7),
                         k % kReps + 1, QStringLiteral("Yetkili %1").arg(k),
                         QStringLiteral("Sanayi Sitesi %1. Blok").arg(k % 40),
                         QStringLiteral("0212 555 %1").arg(k),
                         QStringLiteral("bayi%1@ornek.com").arg(k)});
            // Six moves per dealer: even m is a debit of 150·m (0, 300, 600) and odd m a credit of
            // 90·m (90, 270, 450).
            for (int m = 0; m < 6; ++m)
                move.exec({k, m % 2 ? 0.0 : 150.0 * m, m % 2 ? 90.0 * m : 0.0});
            // Every fifth dealer gets one order, with state 2 + k % 6, from 2 to 7.
            if (k % 5 == 0)
                order.exec({k, 2 + k % 6});
        }
    });
    // Two users whose values are passed positionally; WS-2 belongs to YONETICI and WS-1 to
    // TEMSILCI, and every search below fetches its record through one of these two workstations.
    vk::server::addUser(store,
                        {QStringLiteral("YONETICI"), QStringLiteral("1"), 2, 0, 7, true, {}});
    vk::server::addUser(store,
                        {QStringLiteral("TEMSILCI"), QStringLiteral("1"), 1, 1, 1, true, {}});
    vk::server::addWorkstation(store, QStringLiteral("WS-2"), QStringLiteral("YONETICI"), {});
    vk::server::addWorkstation(store, QStringLiteral("WS-1"), QStringLiteral("TEMSILCI"), {});
}

// Runs the call the given number of times and reports the row count of the last run. p50 is the
// upper middle of the sorted times, for example index 2 of 5, and worst is the largest.
void measure(const char* name, int times, const std::function<int()>& call) {
    std::vector<double> ms;
    int rows = 0;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        rows = call();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %-34s p50 %8.2f ms   worst %8.2f ms   rows %6d\n", name, ms[ms.size() / 2],
                ms.back(), rows);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The directory, and the database file in it, are removed when dir goes out of scope at exit.
    QTemporaryDir dir;
    vk::server::SqliteStore store(dir.filePath(QStringLiteral("bench.db")));
    // Creates the schema that fill writes into.
    store.migrate();
    QElapsedTimer timer;
    timer.start();
    fill(store);
    std::printf("%d dealers written in %.1f s\n", kDealers, timer.nsecsElapsed() / 1e9);

    vk::server::ServerOptions o;
    // With port 0 the actual port is read back from server.port(); the web port is -1 and the
    // request log is off.
    o.port = 0;
    o.webPort = -1;
    o.requestLog = false;
    vk::server::AppServer server(store, o);
    server.start();

    vk::ServerConnection c;
    c.setHostName(QStringLiteral("127.0.0.1"));
    c.setPort(server.port());
    // Allows 120 s per call, for the replies that carry every dealer.
    c.setCallTimeoutMs(120000);
    c.Open();
    TServerMethods1Client proxy(&c);
    // Builds a fresh copy of the workstation's record for each call, because the call takes
    // ownership of the one passed to it.
    auto record = [&](const char* ws) {
        auto r = std::make_unique<TSonucBilgisi>();
        r->Kopyala(*proxy.BuyukGetir(QString::fromLatin1(ws)));
        return r;
    };
    // Returns a closure that captures ws and text by value and the proxy by reference. It reads
    // the whole reply into a MemTable, so the client's decode is inside the timing.
    auto search = [&](const char* ws, const QString& text) {
        return [&, ws, text] {
            vk::MemTable t;
            vk::loadFromReader(t, *proxy.CariAra(record(ws), text));
            return t.recordCount();
        };
    };
    std::printf("CariAra over %d dealers, one client on loopback (table read into the client)\n",
                kDealers);
    measure("type 2, empty text (all)", 5, search("WS-2", QString()));
    measure("type 2, broad word \"öztürk\"", 5, search("WS-2", QStringLiteral("öztürk")));
    measure("type 2, city \"izmir\"", 5, search("WS-2", QStringLiteral("izmir")));
    measure("type 2, one code", 10, search("WS-2", QStringLiteral("120.58.4999")));
    measure("type 2, no match", 10, search("WS-2", QStringLiteral("bulunmaz")));
    // A type-1 representative sees only his own dealers, about 1,428 of the 10,000.
    measure("type 1, empty text (his own)", 5, search("WS-1", QString()));
    measure("type 1, broad word \"oto\"", 5, search("WS-1", QStringLiteral("oto")));
    measure("CariSepetVer(2), type 2", 5, [&] {
        vk::MemTable t;
        vk::loadFromReader(t, *proxy.CariSepetVer(record("WS-2"), 2));
        return t.recordCount();
    });
    measure("TusSonuclariVer, type 2", 10, [&] {
        // Reports Alindi() as the row column, or -1 when no result comes back.
        const TTusSonuclari* r = proxy.TusSonuclariVer(record("WS-2"));
        return r ? r->Alindi() : -1;
    });
    // The connection is closed before the server is stopped.
    c.Close();
    server.stop();
    return 0;
}
