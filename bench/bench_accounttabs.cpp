// The dealer's account tabs over long histories: a statement of 10,000 movements and a list of
// 2,000 orders, from the tab shown to the rows (with their running balances) in the grid, beside
// the floor measured in the same run: the same method called and its reply decoded into a table,
// without a window. Medians of 15 runs; the server runs in this process on loopback.

#include "liveserver.h"

#include "store/store.h"

#include "account/cariekstre.h"
#include "account/oncekisiparisler.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/session.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vk::server;

namespace {

// With 15 runs, index 7 is the exact middle; with an even count this takes the upper of the two
// middle values, and an empty vector gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Median milliseconds of fn over runs, after one run that warms the server's statements.
double medianMs(int runs, const std::function<void()>& fn) {
    fn();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        // nsecsElapsed keeps sub-millisecond resolution; dividing by 1e6 converts to milliseconds.
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// Pumps this thread's event loop in slices of at most 5 ms until busy turns false, so the page's
// replies are handled; the final call also processes events that were posted while the last step
// finished.
void waitWhile(const std::function<bool()>& busy) {
    while (busy())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform so the pages can be shown without a display; a platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    constexpr int kMovements = 10000;
    constexpr int kOrders = 2000;
    constexpr int kRuns = 15;

    vk::test::LiveServer server;
    Store& store = server.store();
    // The workstation is registered first, so BuyukGetir finds it; the record it returns is copied
    // into the session, and carino is then read from the session.
    server.registerWorkstation(QStringLiteral("BENCH-WS"), QStringLiteral("BAYI"));
    vk::Session session;
    session.bagc().setHostName(QStringLiteral("127.0.0.1"));
    session.bagc().setPort(server.port());
    session.call([&](TServerMethods1Client& proxy) {
        session.sbilgi().Kopyala(*proxy.BuyukGetir(QStringLiteral("BENCH-WS")));
    });
    const int carino = session.carino();

    store.write([&] {
        Sql movement(store,
                     QStringLiteral("INSERT INTO cari_hareket(carino, tarih, turadi, evrakno,"
                                    " borc, alacak, belge_idno) VALUES (?, ?, ?, ?, ?, ?, 0)"));
        // Forty movements per day from the first date, so 10,000 rows cover 250 days. Every third
        // row is a Tahsilat with only alacak, and the rest are invoices with only borc; for
        // example, i=3 gives alacak 3*7.25=21.75 and i=4 gives borc 4*10.5=42.
        const QDate first(2027, 1, 1);
        for (int i = 0; i < kMovements; ++i)
            movement.exec(
                {carino, first.addDays(i / 40).toString(Qt::ISODate),
                 i % 3 == 0 ? QStringLiteral("Tahsilat") : QStringLiteral("Satış Faturası"),
                 QStringLiteral("T%1").arg(i), i % 3 == 0 ? 0.0 : (i % 7) * 10.5,
                 i % 3 == 0 ? (i % 5) * 7.25 : 0.0});
        Sql order(store,
                  QStringLiteral("INSERT INTO siparis(carino, tarih, teslim_id, kargo_turu_id,"
                                 " kargo_firma_id, aciklama, durum)"
                                 " VALUES (?, ?, 1, 1, 1, ?, ?)"));
        // Each line copies an article's barcode, name, list price and VAT from stok with quantity
        // 2; if no stok row matches, the SELECT inserts nothing and that order has no line.
        Sql line(store, QStringLiteral("INSERT INTO siparis_satir(idno, stokno, barkod, stokadi,"
                                       " miktar, birimfiyat, kdv) SELECT ?, stokno, barkod, adi, 2,"
                                       " listefiyat, kdv FROM stok WHERE stokno = ?"));
        for (int i = 0; i < kOrders; ++i) {
            // Order dates cycle through months 01 to 12 of 2025, and durum runs through 2 to 7.
            order.exec(
                {carino,
                 QStringLiteral("2025-%1-10 10:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                 QStringLiteral("Not %1").arg(i), 2 + i % 6});
            // The id of the order just inserted becomes the line's idno, so each order gets
            // exactly one line for article 1 + i % 200.
            line.exec({order.lastInsertId(), 1 + i % 200});
        }
    });

    // The floor measurement: the same server method called through the session, with its reply
    // decoded into a MemTable and no page involved; method is a TServerMethods1Client member that
    // takes carino.
    auto bareDecode = [&](auto method) {
        return medianMs(kRuns, [&] {
            vk::MemTable table;
            session.call([&](TServerMethods1Client& proxy) {
                vk::loadFromReader(table, *(proxy.*method)(carino));
            });
        });
    };

    CariEkstrePage statement(session);
    statement.resize(1400, 800);
    statement.show();
    // Each run asks the tab to show and waits until loading() is false, so the time covers the
    // call, the decoding and the filling of the grid.
    const double statementTab = medianMs(kRuns, [&] {
        statement.sccariekstreShow();
        waitWhile([&] { return statement.loading(); });
    });
    const double statementFloor = bareDecode(&TServerMethods1Client::CariEkstreVer);
    // The row count is taken from the page's own data set after the timed runs.
    const int statementRows = statement.EKSTRE.recordCount();

    PreviousOrdersPage orders(session);
    orders.resize(1400, 800);
    orders.show();
    const double ordersTab = medianMs(kRuns, [&] {
        orders.soncekiShow();
        waitWhile([&] { return orders.loading(); });
    });
    const double ordersFloor = bareDecode(&TServerMethods1Client::OncekiSiparisler);
    const int orderRows = orders.ONCEKILER.recordCount();

    std::printf("statement, %d movements: tab shown -> rows with balances %.1f ms; call and decode"
                " alone %.1f ms; ratio %.2f\n",
                statementRows, statementTab, statementFloor, statementTab / statementFloor);
    std::printf("previous orders, %d orders: tab shown -> rows %.1f ms; call and decode alone"
                " %.1f ms; ratio %.2f\n",
                orderRows, ordersTab, ordersFloor, ordersTab / ordersFloor);
    // Exits with 1 when either page holds fewer rows than were inserted, so a run that loaded
    // nothing fails.
    return statementRows >= kMovements && orderRows >= kOrders ? 0 : 1;
}
