// The server's notifications: the callback tunnels of the method port and the client's channel
// that listens on them, against a live server.

#include "liveserver.h"

#include "callbacks.h"
#include "content.h"
#include "notifier.h"
#include "seed/gifwriter.h"
#include "seed/pictures.h"
#include "store/store.h"
#include "tunnelbinding.h"

#include "core/callbackchannel.h"
#include "core/errors.h"
#include "core/gateway/connection.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <httplib.h>

#include <future>
#include <thread>

using namespace vk::server;
using namespace std::chrono_literals;

namespace {

// Builds the shape a poll returns for one broadcast: an object whose "broadcast" key holds an
// array of the sent value followed by the number 1. For example, broadcastOf("iki") gives
// {"broadcast":["iki",1]}.
QJsonObject broadcastOf(const QJsonValue& value) {
    return QJsonObject{{QStringLiteral("broadcast"), QJsonArray{value, 1}}};
}

// The reply the tests expect when a poll ends without a message. This happens when the hold runs
// out, when the tunnel id is unknown, when a later poll on the same tunnel replaces it, and after
// shutdown.
const QJsonObject kTimeout{{QStringLiteral("timeout"), true}};

// Connection settings that point at the live server on the loopback address. The tests keep the
// returned owner alive for their whole body while they open links or build channels from it.
std::unique_ptr<vk::ServerConnection> settingsFor(int port) {
    auto c = std::make_unique<vk::ServerConnection>();
    c->setHostName(QStringLiteral("127.0.0.1"));
    c->setPort(port);
    return c;
}

// Cuts the server's poll hold to 2 s, so tests that wait for a time-out or for a poll to register
// again finish quickly. broadcastReachesTwoChannels waits 2.5 s because that is just past this
// hold.
void adjustShortWaits(ServerOptions& o) {
    o.tunnelPollWait = 2000ms;
}

} // namespace

class TestCallbacks : public QObject {
    Q_OBJECT
private slots:
    void tunnelsKeepMessagesUntilPolled();
    void tunnelPollEnds();
    void idleTunnelIsDropped();
    void loopback_data();
    void loopback();
    void tunnelOverHttp();
    void interruptCutsOffWaitingCall();
    void broadcastReachesTwoChannels();
    void channelRegistersAgainAfterRestart();
    void notificationWaitsForBusyUiThread();
    void contentRefusesWrongPictures_data();
    void contentRefusesWrongPictures();
    void contentChangeNotifiesClients();
};

void TestCallbacks::tunnelsKeepMessagesUntilPolled() {
    // idleTunnelIsDropped shows that the first option bounds how long an empty poll waits and the
    // second how long an unpolled tunnel survives. The 100 ms hold here makes each time-out below
    // return quickly.
    CallbackTunnels t(CallbackTunnels::Options{100ms, 120s});
    t.open(QStringLiteral("A"), QStringLiteral("Pelmaris"), QStringLiteral("Pelmaris"), {});
    t.open(QStringLiteral("B"), QStringLiteral("Pelmaris"), QStringLiteral("Pelmaris"), {});
    t.open(QStringLiteral("C"), QStringLiteral("Diger"), QStringLiteral("Diger"),
           {QStringLiteral("Pelmaris")});
    t.open(QStringLiteral("D"), QStringLiteral("Diger"), QStringLiteral("Diger"), {});
    // The count is the number of tunnels reached. That is 3 here: A and B on Pelmaris, plus C,
    // which is on Diger but lists Pelmaris as an extra channel. D is left out.
    QCOMPARE(t.broadcast(QStringLiteral("Pelmaris"), 1), size_t(3));
    QCOMPARE(t.broadcast(QStringLiteral("Pelmaris"), QStringLiteral("iki")), size_t(3));
    // Registering again keeps what was sent meanwhile.
    t.open(QStringLiteral("A"), QStringLiteral("Pelmaris"), QStringLiteral("Pelmaris"), {});
    // Each tunnel gets both messages in the order they were sent, then a time-out. So the second
    // open of A did not clear its queue, and B's queue is separate from A's.
    for (const char* id : {"A", "B"}) {
        QCOMPARE(t.poll(QString::fromLatin1(id)), broadcastOf(1));
        QCOMPARE(t.poll(QString::fromLatin1(id)), broadcastOf(QStringLiteral("iki")));
        QCOMPARE(t.poll(QString::fromLatin1(id)), kTimeout);
    }
    // C gets the message through its extra channel, so the poll adds a "channel" field naming
    // where it came from. A and B, on their own channel, get no such field.
    QJsonObject other = broadcastOf(1);
    other.insert(QStringLiteral("channel"), QStringLiteral("Pelmaris"));
    QCOMPARE(t.poll(QStringLiteral("C")), other);
    QCOMPARE(t.poll(QStringLiteral("D")), kTimeout);
    // An id that was never opened gets the ordinary time-out reply, not an error.
    QCOMPARE(t.poll(QStringLiteral("bilinmeyen")), kTimeout);
}

void TestCallbacks::tunnelPollEnds() {
    // A 10 s hold means each poll below can end quickly only through a message, a newer poll,
    // close or shutdown. If that path failed, the future would block for the full hold.
    CallbackTunnels t(CallbackTunnels::Options{10s, 120s});
    t.open(QStringLiteral("A"), QStringLiteral("Pelmaris"), QStringLiteral("Pelmaris"), {});
    // A message wakes a waiting poll.
    auto first = std::async(std::launch::async, [&] { return t.poll(QStringLiteral("A")); });
    // Waits until the async poll is really blocked inside the tunnel. Broadcasting earlier would
    // only queue the message and would not test waking a waiting poll.
    QTRY_COMPARE(t.waiting(), size_t(1));
    t.broadcast(QStringLiteral("Pelmaris"), true);
    QCOMPARE(first.get(), broadcastOf(true));
    // A later poll of the same tunnel ends the earlier one with a time-out.
    auto earlier = std::async(std::launch::async, [&] { return t.poll(QStringLiteral("A")); });
    QTRY_COMPARE(t.waiting(), size_t(1));
    // This second poll on A replaces the first one, which returns a time-out at once instead of
    // waiting out its hold.
    auto later = std::async(std::launch::async, [&] { return t.poll(QStringLiteral("A")); });
    QCOMPARE(earlier.get(), kTimeout);
    // Closing answers the waiting poll; the tunnel is gone.
    QTRY_COMPARE(t.waiting(), size_t(1));
    // close returns true for an open tunnel, answers its waiting poll with {"close":true} and
    // removes it. That is why the second close below returns false.
    QVERIFY(t.close(QStringLiteral("A")));
    QCOMPARE(later.get(), (QJsonObject{{QStringLiteral("close"), true}}));
    QVERIFY(!t.close(QStringLiteral("A")));
    // Stopping answers a waiting poll at once.
    t.open(QStringLiteral("B"), QStringLiteral("Pelmaris"), QStringLiteral("Pelmaris"), {});
    auto stopped = std::async(std::launch::async, [&] { return t.poll(QStringLiteral("B")); });
    QTRY_COMPARE(t.waiting(), size_t(1));
    // shutdown answers the blocked poll on B with a time-out well before the 10 s hold runs out.
    t.shutdown();
    QCOMPARE(stopped.get(), kTimeout);
}

void TestCallbacks::idleTunnelIsDropped() {
    // There is a 20 ms hold and a 100 ms idle limit. A is polled every 30 ms plus at most 20 ms of
    // hold, so it is never unpolled for 100 ms. B is never polled across roughly 240 ms or more,
    // so it is dropped.
    CallbackTunnels t(CallbackTunnels::Options{20ms, 100ms});
    t.open(QStringLiteral("A"), QStringLiteral("Pelmaris"), QStringLiteral("Pelmaris"), {});
    t.open(QStringLiteral("B"), QStringLiteral("Pelmaris"), QStringLiteral("Pelmaris"), {});
    for (int i = 0; i < 8; ++i) { // A keeps polling, B does not
        std::this_thread::sleep_for(30ms);
        // The poll's result is ignored. Only the fact that A was polled matters, because that
        // keeps it alive.
        t.poll(QStringLiteral("A"));
    }
    // Only A is counted and only A remains, so B was dropped without ever being closed.
    QCOMPARE(t.broadcast(QStringLiteral("Pelmaris"), 1), size_t(1));
    QCOMPARE(t.size(), size_t(1));
}

void TestCallbacks::loopback_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("loopback");
    QTest::newRow("v4") << QStringLiteral("127.0.0.1") << true;
    QTest::newRow("v4 other") << QStringLiteral("127.4.5.6") << true;
    QTest::newRow("v6") << QStringLiteral("::1") << true;
    QTest::newRow("mapped") << QStringLiteral("::ffff:127.0.0.1") << true;
    QTest::newRow("lan") << QStringLiteral("192.168.1.127") << false;
    QTest::newRow("mapped lan") << QStringLiteral("::ffff:10.0.0.1") << false;
    QTest::newRow("prefix trick") << QStringLiteral("1127.0.0.1") << false;
}

void TestCallbacks::loopback() {
    QFETCH(QString, address);
    QFETCH(bool, loopback);
    QCOMPARE(isLoopbackAddress(address), loopback);
}

void TestCallbacks::tunnelOverHttp() {
    vk::test::LiveServer live(&adjustShortWaits);
    httplib::Client client("127.0.0.1", live.port());
    client.set_read_timeout(10s);
    // Reads the JSON body and returns its "result" array, which is how each REST call below wraps
    // its answer.
    auto resultOf = [](const httplib::Result& r) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(r->body))
            .object()
            .value(QLatin1StringView("result"))
            .toArray();
    };
    auto created =
        client.Get("/datasnap/rest/DSAdmin/ConsumeClientChannel/Pelmaris/PelmarisId-1/Pelmaris/"
                   "Pelmaris/t//");
    QVERIFY(created);
    QVERIFY(created->has_header("Pragma"));
    QCOMPARE(resultOf(created), (QJsonArray{QJsonObject{{QStringLiteral("created"), true}}}));

    // The poll gets its own client on another thread because it blocks until a message arrives.
    // Its path gives the method name in URL-encoded quotes and carries only the tunnel id.
    auto poll = std::async(std::launch::async, [&] {
        httplib::Client c("127.0.0.1", live.port());
        c.set_read_timeout(10s);
        return c.Post("/datasnap/rest/DSAdmin/%22ConsumeClientChannel%22//PelmarisId-1///t/false/",
                      "", "text/plain");
    });
    // Waits until the poll is blocked on the server, so the broadcast wakes it rather than only
    // queuing.
    QTRY_COMPARE(live.server().tunnels().waiting(), size_t(1));
    // The POST body is parsed as JSON and becomes the broadcast value. The call answers [true],
    // and the waiting poll then receives that object inside broadcastOf.
    auto sent = client.Post("/datasnap/rest/DSAdmin/%22BroadcastToChannel%22/Pelmaris/",
                            R"({"yeni":"içerik"})", "text/plain");
    QVERIFY(sent);
    QCOMPARE(sent->status, 200);
    QCOMPARE(resultOf(sent), QJsonArray{true});
    const QJsonObject message{{QStringLiteral("yeni"), QStringLiteral("içerik")}};
    QCOMPARE(resultOf(poll.get()), QJsonArray{broadcastOf(message)});

    // Without a message the poll is answered with a time-out after the hold.
    auto idle = client.Post("/datasnap/rest/DSAdmin/ConsumeClientChannel//PelmarisId-1///t/true/",
                            "", "text/plain");
    // With the 2 s hold from adjustShortWaits and a 10 s read timeout, the server's time-out reply
    // arrives before the client gives up.
    QCOMPARE(resultOf(idle), QJsonArray{kTimeout});
    // CloseClientChannel answers [true] and the server is left with no tunnels.
    auto closed = client.Get("/datasnap/rest/DSAdmin/CloseClientChannel/PelmarisId-1/t/");
    QCOMPARE(resultOf(closed), QJsonArray{true});
    QCOMPARE(live.server().tunnels().size(), size_t(0));
}

void TestCallbacks::interruptCutsOffWaitingCall() {
    // The tunnel is opened directly on the server, so the raw POST below finds it at once.
    vk::test::LiveServer live; // polls are held the full 30 s
    live.server().tunnels().open(QStringLiteral("A"), QStringLiteral("Pelmaris"),
                                 QStringLiteral("Pelmaris"), {});
    const auto link = settingsFor(live.port());
    link->Open();
    auto poll = std::async(std::launch::async, [&] {
        return link->post("/datasnap/rest/DSAdmin/ConsumeClientChannel//A///t/false/", {});
    });
    // Waits until the POST is really blocked in the tunnel before interrupting it.
    QTRY_COMPARE(live.server().tunnels().waiting(), size_t(1));
    link->interrupt();
    // Fifteen seconds is half the 30 s hold. A ready future therefore shows the interrupt ended
    // the call, not the server's time-out.
    QCOMPARE(poll.wait_for(15s), std::future_status::ready); // well before the hold ends
    QVERIFY_THROWS_EXCEPTION(vk::ConnectionError, poll.get());
    // After interrupt the link stays unusable, so even a new Open throws the same error type.
    QVERIFY_THROWS_EXCEPTION(vk::ConnectionError, link->Open());
}

void TestCallbacks::broadcastReachesTwoChannels() {
    vk::test::LiveServer live(&adjustShortWaits);
    const auto settings = settingsFor(live.port());
    vk::CallbackChannel first(*settings);
    vk::CallbackChannel second(*settings);
    // Two channels built from the same settings each get their own manager id, both starting with
    // "PelmarisId-".
    QVERIFY(first.managerId().startsWith(QLatin1StringView("PelmarisId-")));
    QVERIFY(first.managerId() != second.managerId());
    QSignalSpy got1(&first, &vk::CallbackChannel::notification);
    QSignalSpy got2(&second, &vk::CallbackChannel::notification);
    first.start();
    second.start();
    // Two waiting polls mean both channels have registered and are listening.
    QTRY_COMPARE(live.server().tunnels().waiting(), size_t(2));

    live.server().tunnels().broadcast(QStringLiteral("Pelmaris"), QStringLiteral("bir"));
    QTRY_COMPARE(got1.count(), 1);
    QTRY_COMPARE(got2.count(), 1);
    live.server().tunnels().broadcast(QStringLiteral("Pelmaris"), QStringLiteral("iki"));
    QTRY_COMPARE(got1.count(), 2);
    QTRY_COMPARE(got2.count(), 2);
    // The notification signal's first argument carries the broadcast value, here the second
    // message.
    QCOMPARE(got1.at(1).at(0).value<QJsonValue>(), QJsonValue(QStringLiteral("iki")));
    // Once per message: past the polls' hold (they register again) nothing more comes.
    QTest::qWait(2500);
    QCOMPARE(got1.count(), 2);
    QCOMPARE(got2.count(), 2);
}

void TestCallbacks::channelRegistersAgainAfterRestart() {
    vk::test::LiveServer live(&adjustShortWaits);
    const auto settings = settingsFor(live.port());
    vk::CallbackChannel channel(*settings);
    // Short backoff bounds let the channel retry quickly once the restarted server is reachable.
    channel.setBackoff(50ms, 400ms);
    QSignalSpy got(&channel, &vk::CallbackChannel::notification);
    QSignalSpy registered(&channel, &vk::CallbackChannel::registered);
    channel.start();
    QTRY_COMPARE(live.server().tunnels().waiting(), size_t(1));

    // The restarted server starts with no tunnels, so one waiting poll again means the channel has
    // registered anew. registered counting at least 2 covers the first registration and the new
    // one.
    live.restart();
    QTRY_COMPARE(live.server().tunnels().waiting(), size_t(1));
    QTRY_VERIFY(registered.count() >= 2);
    live.server().tunnels().broadcast(QStringLiteral("Pelmaris"), QStringLiteral("yeniden"));
    QTRY_COMPARE(got.count(), 1);
}

void TestCallbacks::notificationWaitsForBusyUiThread() {
    vk::test::LiveServer live(&adjustShortWaits);
    const auto settings = settingsFor(live.port());
    vk::CallbackChannel channel(*settings);
    QSignalSpy got(&channel, &vk::CallbackChannel::notification);
    channel.start();
    QTRY_COMPARE(live.server().tunnels().waiting(), size_t(1));
    // The UI thread is busy (as under a modal window that handles no queue): the channel answers
    // the server at once, and the messages wait in the queue until the thread is free.
    live.server().tunnels().broadcast(QStringLiteral("Pelmaris"), 1);
    live.server().tunnels().broadcast(QStringLiteral("Pelmaris"), 2);
    // sleep_for keeps this thread's event loop from running, which stands in for the busy UI
    // thread. No notification can be delivered during it, so the count is still 0.
    std::this_thread::sleep_for(1s);
    QCOMPARE(got.count(), 0);
    // QTRY_COMPARE runs the event loop, and the two queued notifications then arrive in the order
    // they were sent.
    QTRY_COMPARE(got.count(), 2);
    QCOMPARE(got.at(0).at(0).value<QJsonValue>(), QJsonValue(1));
    QCOMPARE(got.at(1).at(0).value<QJsonValue>(), QJsonValue(2));
}

namespace {

QImage picture(QSize size) {
    // A solid fill is enough, since only the picture's size and encoding matter to the checks.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    return image;
}

int rowsOf(Store& store, const QString& table) {
    // The table name is joined into the SQL text, so the tests pass only the fixed names banner
    // and reklam.
    return Sql(store, QStringLiteral("SELECT COUNT(*) FROM ") + table).exec().scalar().toInt();
}

} // namespace

void TestCallbacks::contentRefusesWrongPictures_data() {
    QTest::addColumn<QString>("place"); // a banner place, or advert / announcement
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // empty: stored
    // Two 120×30 frames give a small animated GIF. The PNG, BMP and JPEG sizes are chosen per
    // place, and only the "header too large" row uses an oversized image.
    const QByteArray gif = writeAnimatedGif({picture(QSize(120, 30)), picture(QSize(120, 30))}, 10);
    const QByteArray png = imageBytes(picture(QSize(300, 90)), "PNG");
    const QByteArray bmp = imageBytes(picture(QSize(600, 36)), "BMP");
    const QByteArray jpeg = imageBytes(picture(QSize(600, 400)), "JPEG", 90);
    const QString notGif = QStringLiteral("Dosya bir GIF resmi değil; kaydedilmedi");
    const QString notJpeg = QStringLiteral("Dosya bir JPEG resmi değil; kaydedilmedi");
    // The rows expect these formats: header takes any of GIF, PNG, JPEG or BMP; top takes only
    // GIF; bottom only BMP; advert and announcement only JPEG. A truncated file in the right
    // format fails with text containing "bozuk".
    QTest::newRow("header gif") << QStringLiteral("header") << gif << QString();
    QTest::newRow("header png") << QStringLiteral("header") << png << QString();
    QTest::newRow("header text")
        << QStringLiteral("header") << QByteArray("bu bir resim değil\n")
        << QStringLiteral("Dosya bir GIF, PNG, JPEG ya da BMP resmi değil; kaydedilmedi");
    QTest::newRow("header too large")
        << QStringLiteral("header") << imageBytes(picture(QSize(1400, 1400)), "BMP")
        << QStringLiteral("Banner resmi çok büyük");
    QTest::newRow("top gif") << QStringLiteral("top") << gif << QString();
    QTest::newRow("top png") << QStringLiteral("top") << png << notGif;
    QTest::newRow("top empty") << QStringLiteral("top") << QByteArray() << notGif;
    QTest::newRow("bottom bmp") << QStringLiteral("bottom") << bmp << QString();
    QTest::newRow("bottom gif") << QStringLiteral("bottom") << gif
                                << QStringLiteral("Dosya bir BMP (Windows bitmap) resmi değil; "
                                                  "kaydedilmedi");
    QTest::newRow("advert jpeg") << QStringLiteral("advert") << jpeg << QString();
    QTest::newRow("advert png") << QStringLiteral("advert") << png << notJpeg;
    QTest::newRow("announcement jpeg") << QStringLiteral("announcement") << jpeg << QString();
    QTest::newRow("top truncated")
        << QStringLiteral("top") << gif.left(gif.size() - 1) << QStringLiteral("bozuk");
    QTest::newRow("bottom truncated")
        << QStringLiteral("bottom") << bmp.left(bmp.size() / 2) << QStringLiteral("bozuk");
    QTest::newRow("announcement truncated")
        << QStringLiteral("announcement") << jpeg.left(jpeg.size() / 3) << QStringLiteral("bozuk");
}

void TestCallbacks::contentRefusesWrongPictures() {
    QFETCH(QString, place);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    vk::test::LiveServer live;
    Store& store = live.store();
    // Anything other than advert or announcement is treated as a banner place name. Both content
    // kinds are counted in the reklam table.
    const bool banner = place != u"advert" && place != u"announcement";
    const QString table = banner ? QStringLiteral("banner") : QStringLiteral("reklam");
    // Counting rows before and after shows that a refused picture leaves no row behind, not just
    // that an error was raised.
    const int before = rowsOf(store, table);
    QString raised;
    try {
        if (banner)
            setBanner(store, bannerPlaceNamed(place), bytes);
        else
            addContent(store, place == u"advert" ? ContentKind::Advert : ContentKind::Announcement,
                       bytes, QStringLiteral("Başlık"), QStringLiteral("#YENİ#"));
    } catch (const vk::Error& e) {
        raised = e.text();
    }
    if (error.isEmpty()) {
        QCOMPARE(raised, QString());
        QCOMPARE(rowsOf(store, table), before + 1);
    } else {
        // contains lets a row name only a telling part of the message, such as "bozuk". The full
        // text is printed when the check fails.
        QVERIFY2(raised.contains(error), qPrintable(raised));
        QCOMPARE(rowsOf(store, table), before);
    }
}

void TestCallbacks::contentChangeNotifiesClients() {
    vk::test::LiveServer live(&adjustShortWaits);
    Store& store = live.store();
    const auto settings = settingsFor(live.port());
    vk::CallbackChannel channel(*settings);
    QSignalSpy got(&channel, &vk::CallbackChannel::notification);
    channel.start();
    QTRY_COMPARE(live.server().tunnels().waiting(), size_t(1));

    // Without a recorded address the change is kept and the text says nobody was told.
    setBanner(store, BannerPlace::Bottom, imageBytes(picture(QSize(600, 36)), "BMP"));
    // No server address is recorded yet. The change is still stored, which the later clearBanner
    // returning true confirms, but the returned text contains "bildirilemedi".
    QVERIFY(notifyAfterChange(store, {}).contains(QLatin1StringView("bildirilemedi")));
    // Once the address and port are recorded, notifyAfterChange reaches the live server. The
    // listening channel gets exactly one notification.
    recordServerAddress(store, QStringLiteral("0.0.0.0"), live.port());
    QCOMPARE(notifyAfterChange(store, {}), QStringLiteral("Çalışan istemcilere bildirildi."));
    QTRY_COMPARE(got.count(), 1);
    // serverToNotify is given an explicit host and port. notifyClients sends "metin", which
    // arrives as the channel's second notification.
    notifyClients(serverToNotify(store, QStringLiteral("127.0.0.1:%1").arg(live.port())),
                  QStringLiteral("metin"));
    QTRY_COMPARE(got.count(), 2);
    QCOMPARE(got.at(1).at(0).value<QJsonValue>(), QJsonValue(QStringLiteral("metin")));
    // clearBanner returns true when it removes a stored banner, and false when the place is
    // already empty.
    QVERIFY(clearBanner(store, BannerPlace::Bottom));
    QVERIFY(!clearBanner(store, BannerPlace::Bottom));
}

QTEST_GUILESS_MAIN(TestCallbacks)
#include "tst_callbacks.moc"
