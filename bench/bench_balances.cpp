// The order balances window with 5,000 open lines: from BakiyelerVer2 to the rows in the grid,
// the totals written and the first line's order footer shown (median of 15 runs), the totals
// alone, and the client's resident memory for the loaded window. The server runs in this
// process on loopback.

#include "liveserver.h"

#include "admin.h"
#include "store/store.h"

#include "basket/bakiyesiparisleru.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vk::server;

namespace {

// Reads /proc/self/statm, whose second field is the resident size in pages, and turns it into MiB;
// for example 25,600 pages of 4,096 bytes give 100 MiB. If the file cannot be opened, or the field
// is missing (fields.value gives an empty array, which reads as 0), the result is 0.
double residentMiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Takes the vector by value so the sort leaves the caller's order alone. For an even count it
// returns the upper of the two middle values; for the 15 runs here it returns index 7, the eighth
// smallest. An empty vector gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // Runs without a display unless the caller has already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before any widget is made, so locale-dependent number and date texts in the window use
    // Turkish formatting.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // 50 orders of 100 lines make the 5,000 lines that the exit code checks for.
    constexpr int kOrders = 50;
    constexpr int kLinesPerOrder = 100;
    constexpr int kRuns = 15;

    vk::test::LiveServer server;
    Store& store = server.store();
    // BuyukGetir below fetches the session's record by this workstation id.
    server.registerWorkstation(QStringLiteral("BENCH-WS"), QStringLiteral("BAYI"));
    store.write([&] {
        Sql article(store, QStringLiteral("INSERT INTO stok(stokno, barkod, adi, kdv, listefiyat,"
                                          " durum, kalan, marka) VALUES (?, ?, ?, ?, ?, 1, 10,"
                                          " 'BOSCO')"));
        // Articles 1 to 100: VAT is 10 for multiples of 3 and 20 otherwise, and the list price is
        // 100 + s; for example s = 3 gives VAT 10 and price 103.
        for (int s = 1; s <= kLinesPerOrder; ++s)
            article.exec({s, QStringLiteral("VLK-%1").arg(s), QStringLiteral("PARÇA %1").arg(s),
                          s % 3 == 0 ? 10 : 20, 100.0 + s});
        // Every order belongs to customer 120, with the same date.
        Sql order(store, QStringLiteral("INSERT INTO siparis(idno, carino, tarih) VALUES"
                                        " (?, 120, '2026-11-20 10:00:00')"));
        // Each line copies the barcode, name, price and VAT of its article from stok by stokno,
        // with 1 delivered and discounts 25 and 10.
        Sql line(store, QStringLiteral("INSERT INTO siparis_satir(idno, stokno, barkod, stokadi,"
                                       " miktar, teslimedilen, birimfiyat, ilkfiyat, ind1, ind2,"
                                       " kdv) SELECT ?, stokno, barkod, adi, ?, 1, listefiyat,"
                                       " listefiyat, 25, 10, kdv FROM stok WHERE stokno = ?"));
        for (int o = 1; o <= kOrders; ++o) {
            order.exec({o});
            // The quantity 2 + (o + s) % 9 ranges from 2 to 10 (o = 1, s = 1 gives 4), so with 1
            // delivered every line still has at least 1 open.
            for (int s = 1; s <= kLinesPerOrder; ++s)
                line.exec({o, 2 + (o + s) % 9, s});
        }
    });

    vk::Session session;
    session.bagc().setHostName(QStringLiteral("127.0.0.1"));
    session.bagc().setPort(server.port());
    // Copies the workstation's record into the session; the window below takes its customer from
    // session.carino().
    session.call([&](TServerMethods1Client& proxy) {
        session.sbilgi().Kopyala(*proxy.BuyukGetir(QStringLiteral("BENCH-WS")));
    });

    // Measured before the window exists, so the difference printed later is the loaded window's
    // own memory.
    const double idle = residentMiB();
    Tbakiyesiparisler w(session, BalancesVariant::Tab, session.carino());
    w.resize(1400, 800);
    w.show();
    // Lets the first show and layout finish so they fall outside the timed runs.
    QApplication::processEvents();
    std::vector<double> open;
    // One run more than kRuns: the first is timed but dropped.
    for (int i = 0; i < kRuns + 1; ++i) {
        QElapsedTimer t;
        t.start();
        w.BakiyeAlalim();
        // Inside the timing, so the repaint, totals and footer queued by the load are counted.
        QApplication::processEvents();
        if (i > 0) // the first run warms the server's statements
            open.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double loaded = residentMiB();
    std::vector<double> totals;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        // Timed without processing events, so only the computation of the totals is measured.
        w.BakiyeToplamHesapla();
        totals.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("balances: %d lines in the grid (footer %s), Genel Toplam %s\n",
                w.bakiyesepet.recordCount(),
                qPrintable(w.cxGrid2->footerText(QStringLiteral("VERILISTARIHI"))),
                qPrintable(w.geneltoplaml->text()));
    std::printf("BakiyeAlalim -> rows, totals and footer shown: median %.1f ms, min %.1f ms,"
                " max %.1f ms over %d runs\n",
                median(open), *std::min_element(open.begin(), open.end()),
                *std::max_element(open.begin(), open.end()), kRuns);
    std::printf("BakiyeToplamHesapla alone: median %.2f ms over %d runs\n", median(totals), kRuns);
    std::printf("memory: before the window %.1f MiB, loaded %.1f MiB, difference %.1f MiB\n", idle,
                loaded, loaded - idle);
    // Exits with 1 unless the grid holds every one of the 5,000 lines.
    return w.bakiyesepet.recordCount() == kOrders * kLinesPerOrder ? 0 : 1;
}
