// The common helpers: workstation facts through the platform seam, the Linux readers on a
// fixture tree, EnsureConnected's retries, the dialog service, rounding and amount formats.

#include "cannedserver.h"
#include "testdoubles.h"

#include "common/messagedialog.h"
#include "common/utils.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/foreground.h"
#include "core/gateway/connect.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"
#include "core/hexcoz.h"
#include "core/numberformat.h"
#include "core/workstation.h"
#include "widgets/foregroundwait.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <latch>
#include <thread>
#include <tuple>
#include <vector>

using vk::DialogButton;
using vk::DialogKind;

namespace {

using vk::test::FakePlatform;
using vk::test::RecordingDialogs;
using vk::test::RecordingWait;

// Puts another platform in place for a scope.
class ScopedPlatform {
public:
    // Checks the shared helpers: the machine id, names and local address read through a swappable
    // workstation platform; the Linux platform reading a temporary sysfs tree; EnsureConnected's
    // retries against a closed port, a live canned server and a host that never answers; the
    // dialog service; and rounding, number formatting, URL encoding and hex decoding. The doubles
    // FakePlatform, RecordingDialogs and RecordingWait take effect simply by being constructed,
    // because the calls under test receive no handle to them. ScopedPlatform installs a given
    // platform for a scope and then puts the previous one back. initTestCase turns on test-mode
    // standard paths and sets the Turkish default locale, and the tests that change the locale or
    // a global service set them back after the calls under test.
    explicit ScopedPlatform(vk::WorkstationPlatform* p)
        : m_previous(vk::setWorkstationPlatform(p)) {}
    // Puts back the platform that was in place before, so later tests see it again even when a
    // QVERIFY returns early.
    ~ScopedPlatform() { vk::setWorkstationPlatform(m_previous); }

private:
    // The platform that setWorkstationPlatform returned when this one was installed.
    vk::WorkstationPlatform* m_previous;
};

QByteArray mac(const char* text) {
    // Turns "02:fc:00:00:00:01" into its six bytes by dropping the colons and decoding the hex.
    return QByteArray::fromHex(QByteArray(text).replace(':', ""));
}

using Adapters = QList<std::optional<QByteArray>>;

void writeFile(const QString& path, const QByteArray& content) {
    // Parent directories are created first, because the fixture paths are nested several levels
    // deep.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed open is recorded and returns from this helper only; the calling test keeps running.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Leaves digits in the stack memory that the next call's locals will occupy.
[[gnu::noinline]] void fillStackWithDigits() {
    // Leaves 512 bytes of '9' in a frame that is no longer in use; noinline keeps this frame on
    // the stack, so the next call at the same depth finds those digits if it reads past what it
    // wrote.
    volatile char scratch[512];
    for (char& c : const_cast<char(&)[512]>(scratch))
        c = '9';
}

} // namespace

// Registers the adapter list so it can be a QTest data column.
Q_DECLARE_METATYPE(Adapters)

class CommonTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Test mode points the standard locations at test-only directories, so folders() creates
        // nothing in the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    void machineId_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("queryFails");
        QTest::addColumn<Adapters>("adapters");
        QTest::addColumn<QString>("expected");

        const Adapters none;
        const Adapters real{mac("02:fc:00:00:00:01")};
        // A usable disk serial wins: surrounding and inner spaces are removed and letters are
        // upper-cased.
        QTest::newRow("serial trimmed") << "  WD-123  " << false << real << "WD-123";
        QTest::newRow("inner spaces removed") << " AB C  D " << false << none << "ABCD";
        QTest::newRow("upper case") << "s3z9nb0k" << false << none << "S3Z9NB0K";
        // When there is no usable serial, or the query fails, the first usable adapter address is
        // written as upper-case hex pairs joined by '-'.
        QTest::newRow("no serial: adapter") << "" << false << real << "02-FC-00-00-00-01";
        QTest::newRow("blank serial: adapter") << "   " << false << real << "02-FC-00-00-00-01";
        QTest::newRow("query fails: adapter") << "X" << true << real << "02-FC-00-00-00-01";
        QTest::newRow("nothing at all") << "" << false << none << "";
        // An all-zero address is passed over in favour of the next one.
        QTest::newRow("zero adapter skipped")
            << "" << false << Adapters{mac("00:00:00:00:00:00"), mac("d6:f7:c0:54:40:97")}
            << "D6-F7-C0-54-40-97";
        // A failed first adapter ends the search with an empty id, even though a real address
        // follows it.
        QTest::newRow("first adapter fails")
            << "" << false << Adapters{std::nullopt, mac("d6:f7:c0:54:40:97")} << "";
        // A failure after a skipped zero address does not stop the search, and the later real
        // address is used.
        QTest::newRow("zero, failing, real")
            << "" << false
            << Adapters{mac("00:00:00:00:00:00"), std::nullopt, mac("06:a1:91:1f:5f:0f")}
            << "06-A1-91-1F-5F-0F";
        // When there is nothing but zero addresses, the zero address itself becomes the id.
        QTest::newRow("only zero adapters")
            << "" << false << Adapters{mac("00:00:00:00:00:00")} << "00-00-00-00-00-00";
        // Certain serials are replaced by fixed ids. The match is on the whole value after spaces
        // are removed, so one extra trailing character keeps the serial as it is.
        QTest::newRow("alias") << "WD-WCC6Y4KJ2RXN" << false << none << "4401902337";
        QTest::newRow("alias after spaces removed") << "Z4Y1 M7QH" << false << none << "4401902337";
        QTest::newRow("alias of the zero serial")
            << "00000000000000000000" << false << none << "00000000000000000000VELKOR";
        QTest::newRow("alias matches whole value only")
            << "WD-WCC6Y4KJ2RXN1" << false << none << "WD-WCC6Y4KJ2RXN1";
    }

    void machineId() {
        QFETCH(QString, serial);
        QFETCH(bool, queryFails);
        QFETCH(Adapters, adapters);
        QFETCH(QString, expected);
        // Constructing the fake is enough for GetMachineId to use it, since the call takes no
        // platform argument.
        FakePlatform p;
        p.serial = serial;
        p.diskQueryFails = queryFails;
        p.adapters = adapters;
        QCOMPARE(GetMachineId(), expected);
    }

    void namesAndLocalIp() {
        FakePlatform p;
        p.computer = QStringLiteral("MUHASEBE-BILGISAYARI-2");
        p.user = QStringLiteral("ayse.yilmaz.muhasebe");
        // Computer and user names are cut to their first 15 characters.
        QCOMPARE(GetWorkstationName(), QStringLiteral("MUHASEBE-BILGIS"));
        QCOMPARE(GetWorkstationName().size(), 15);
        QCOMPARE(GetWorkstationUser(), QStringLiteral("ayse.yilmaz.muh"));

        // GetLocalIp prefers a resolved address outside loopback, then an interface address, then
        // a resolved loopback address, and finally 127.0.0.1.
        p.resolved = {QStringLiteral("127.0.1.1"), QStringLiteral("192.168.1.40")};
        QCOMPARE(GetLocalIp(), QStringLiteral("192.168.1.40"));
        p.resolved = {QStringLiteral("127.0.1.1")};
        p.interfaces = {QStringLiteral("10.0.0.7")};
        QCOMPARE(GetLocalIp(), QStringLiteral("10.0.0.7"));
        p.interfaces.clear();
        QCOMPARE(GetLocalIp(), QStringLiteral("127.0.1.1"));
        p.resolved.clear();
        QCOMPARE(GetLocalIp(), QStringLiteral("127.0.0.1"));
    }

    // The Linux readers on a small sysfs tree.
    void linuxPlatform() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString r = root.path();
        // loop0, sda and zram0 are there to be passed over; sda is marked removable, while vda is
        // fixed and has a device directory.
        writeFile(r + QStringLiteral("/sys/block/loop0/device/x"), "");
        writeFile(r + QStringLiteral("/sys/block/loop0/serial"), "LOOP");
        writeFile(r + QStringLiteral("/sys/block/sda/device/serial"), "USBSTICK");
        writeFile(r + QStringLiteral("/sys/block/sda/removable"), "1\n");
        writeFile(r + QStringLiteral("/sys/block/vda/device/x"), "");
        writeFile(r + QStringLiteral("/sys/block/vda/removable"), "0\n");
        writeFile(r + QStringLiteral("/sys/block/vda/dev"), "254:0\n");
        writeFile(r + QStringLiteral("/sys/block/zram0/device/serial"), "ZRAM");
        // What udev reports of each disk.
        QHash<QString, QString> udev{{QStringLiteral("vda"), QStringLiteral("vd7x 9")}};
        // The lambda holds udev by reference, so clearing the hash later takes the serial away
        // from the same platform.
        auto serials = [&udev](const QString& device) { return udev.value(device); };

        // lo, of type 772, is left out of the list; veth1 has no device directory, while eth0 and
        // wlan0 each have one.
        writeFile(r + QStringLiteral("/sys/class/net/lo/type"), "772\n");
        writeFile(r + QStringLiteral("/sys/class/net/lo/address"), "00:00:00:00:00:00\n");
        writeFile(r + QStringLiteral("/sys/class/net/veth1/type"), "1\n");
        writeFile(r + QStringLiteral("/sys/class/net/veth1/ifindex"), "2\n");
        writeFile(r + QStringLiteral("/sys/class/net/veth1/address"), "aa:bb:cc:dd:ee:ff\n");
        writeFile(r + QStringLiteral("/sys/class/net/eth0/type"), "1\n");
        writeFile(r + QStringLiteral("/sys/class/net/eth0/ifindex"), "5\n");
        writeFile(r + QStringLiteral("/sys/class/net/eth0/device/x"), "");
        writeFile(r + QStringLiteral("/sys/class/net/eth0/address"), "02:fc:00:00:00:01\n");
        writeFile(r + QStringLiteral("/sys/class/net/wlan0/type"), "1\n");
        writeFile(r + QStringLiteral("/sys/class/net/wlan0/ifindex"), "3\n");
        writeFile(r + QStringLiteral("/sys/class/net/wlan0/device/x"), "");
        writeFile(r + QStringLiteral("/sys/class/net/wlan0/address"), "garbage\n");

        auto linux = vk::createLinuxPlatform(r, serials);
        // vda is the first physical, fixed disk; its serial comes from udev.
        QCOMPARE(linux->diskSerial(), QStringLiteral("VD7X 9"));
        // Physical adapters first, by interface index; an unreadable address is a failed status.
        const Adapters expected{std::nullopt, mac("02:fc:00:00:00:01"), mac("aa:bb:cc:dd:ee:ff")};
        // Worked: wlan0 (index 3) comes before eth0 (index 5), and its unreadable address gives
        // nullopt; veth1, which has no device directory, follows them.
        QCOMPARE(linux->adapterAddresses(), expected);

        ScopedPlatform scope(linux.get());
        // The udev serial "vd7x 9" becomes VD7X9: diskSerial upper-cases it and GetMachineId
        // removes the space.
        QCOMPARE(GetMachineId(), QStringLiteral("VD7X9"));
        udev.clear();
        QCOMPARE(GetMachineId(), QString()); // no serial; the first adapter's status fails

        // A root with no sys tree: reading the disk throws, while the adapter list is just empty
        // and raises no error.
        auto empty = vk::createLinuxPlatform(r + QStringLiteral("/nothing"), serials);
        QVERIFY_THROWS_EXCEPTION(vk::Error, empty->diskSerial());
        QVERIFY(empty->adapterAddresses().isEmpty());

        // The system's platform asks the real udev; a device it does not know has no serial.
        QCOMPARE(vk::udevSerial(QStringLiteral("velkor-no-such-disk")), QString());
        (void)vk::createLinuxPlatform()->adapterAddresses();
    }

    void folders() {
        const QString data = GetDataFolder();
        // The data folder is created on demand and ends with the application's folder name.
        QVERIFY(data.endsWith(QStringLiteral("/velkab2b")));
        QVERIFY(QDir(data).exists());
        QVERIFY(QDir(GetLocalDataFolder()).exists());
        QVERIFY(QDir(GetDocumentsFolder()).exists());
        // Picture links are built by appending an id to this prefix.
        QVERIFY(PictureUrlPrefix.endsWith(QStringLiteral("/resimgoster.ashx?id=")));
    }

    void ensureConnected_unreachable_data() {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("dialogs");
        // Only flag 1 shows the failure message; 0 and any other value stay silent.
        QTest::newRow("silent") << 0 << 0;
        QTest::newRow("with message") << 1 << 1;
        QTest::newRow("other flag is silent") << 2 << 0;
    }

    void ensureConnected_unreachable() {
        QFETCH(int, flag);
        QFETCH(int, dialogs);
        RecordingDialogs dlg;
        RecordingWait wait;
        vk::ServerConnection c;
        c.setHostName(QStringLiteral("127.0.0.1"));
        // closedPort gives a local port with nothing listening on it, so every attempt is refused.
        c.setPort(vk::test::CannedServer::closedPort());
        QVERIFY(!EnsureConnected(c, flag));
        QVERIFY(!c.Connected());
        // Eleven 500 ms pauses go through the wait service before EnsureConnected gives up.
        QCOMPARE(wait.pauses, QList<int>(11, 500));
        QCOMPARE(dlg.requests.size(), dialogs);
        if (dialogs) {
            const vk::DialogRequest& r = dlg.requests.first();
            QCOMPARE(r.message, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
            // The message offers only an OK button.
            QCOMPARE(r.buttons, vk::DialogButtons(DialogButton::OK));
        }
    }

    void ensureConnected_reachable() {
        RecordingDialogs dlg;
        RecordingWait wait;
        vk::test::CannedServer server;
        vk::ServerConnection c;
        c.setHostName(QStringLiteral("127.0.0.1"));
        c.setPort(server.port());
        QVERIFY(EnsureConnected(c, 1));
        QVERIFY(c.Connected());
        QVERIFY(EnsureConnected(c, 1)); // an open connection is closed and opened again
        // A reachable server needs no pause and shows no dialog.
        QVERIFY(wait.pauses.isEmpty());
        QVERIFY(dlg.requests.isEmpty());
    }

    // Background tasks retry while the UI thread does (the basket and its balance warning): the
    // recording wait keeps every pause. Many rounds, since threads meet in it only now and then.
    void ensureConnected_retriesOnSeveralThreads() {
        constexpr int kThreads = 8;
        constexpr int kRounds = 25;
        const int port = vk::test::CannedServer::closedPort();
        RecordingWait wait;
        for (int round = 0; round < kRounds; ++round) {
            // The latch releases all eight threads together, so their retries overlap in the
            // shared wait.
            std::latch start(kThreads);
            std::vector<std::thread> threads;
            for (int i = 0; i < kThreads; ++i) {
                threads.emplace_back([port, &start] {
                    start.arrive_and_wait();
                    vk::ServerConnection c;
                    c.setHostName(QStringLiteral("127.0.0.1"));
                    c.setPort(port);
                    // Flag 0 keeps the call silent, so no worker thread requests a dialog.
                    EnsureConnected(c, 0);
                });
            }
            for (std::thread& t : threads)
                t.join();
        }
        // 25 rounds × 8 threads × 11 pauses = 2200 entries of 500 ms; a lost or doubled record
        // changes the count.
        QCOMPARE(wait.pauses, QList<int>(kRounds * kThreads * 11, 500));
    }

    // A host that drops packets is given up after eleven short attempts, not eleven 5 s waits.
    void ensureConnected_droppingHost() {
        RecordingWait wait;
        // Blackhole gives a port whose packets go unanswered, so each attempt runs until its
        // connect time-out.
        vk::test::CannedServer::Blackhole host;
        vk::ServerConnection c;
        c.setHostName(QStringLiteral("127.0.0.1"));
        c.setPort(host.port());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!EnsureConnected(c, 0));
        QCOMPARE(wait.pauses, QList<int>(11, 500));
        // Eleven attempts of at most 1.2 s, against 55 s with the full connect time-out.
        QVERIFY2(timer.elapsed() < 20000 - 11 * 500, qPrintable(QString::number(timer.elapsed())));
        // The shortened time-out per attempt must not stay on the connection afterwards.
        QCOMPARE(c.connectTimeoutMs(), vk::ServerConnection::kDefaultConnectTimeoutMs);
    }

    // While a call made on the UI thread waits for the server, timers still run and the windows
    // still paint, under the busy cursor; afterwards the cursor is back.
    void foregroundCallKeepsPainting() {
        // Installs the waiter that keeps the event loop running during blocking calls on the UI
        // thread; setBlockingWaiter({}) removes it again further down.
        vk::installForegroundWait();
        vk::test::CannedServer server;
        // The canned reply to CariDurumVer carries the balance text; its other fields are passed
        // as given.
        server.reply(QStringLiteral("CariDurumVer"),
                     vk::test::CannedReply{200, R"({"result":["1.250,00"]})", 400, -1});
        vk::ServerConnection c;
        c.setHostName(QStringLiteral("127.0.0.1"));
        c.setPort(server.port());
        int ticks = 0;
        bool busyCursor = false;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            const QCursor* cursor = QApplication::overrideCursor();
            // The flag is set by any tick that sees a wait-shaped override cursor, and it stays
            // set after that.
            busyCursor = busyCursor || (cursor && cursor->shape() == Qt::WaitCursor);
        });
        // A 10 ms timer: more than five ticks during the call show that events were processed
        // while waiting.
        timer.start(10);
        QVERIFY(EnsureConnected(c, 0));
        QString balance;
        {
            // The proxy lives only in this block, so it is gone before the waiter is removed.
            TServerMethods1Client proxy(&c);
            balance = proxy.CariDurumVer(7);
        }
        // Uninstalls the waiter, so later tests block without it.
        vk::setBlockingWaiter({});
        QCOMPARE(balance, QStringLiteral("1.250,00"));
        QVERIFY(ticks > 5);
        QVERIFY(busyCursor);
        // No override cursor may remain once the call has returned.
        QVERIFY(!QApplication::overrideCursor());
    }

    void showDialog_throughService() {
        RecordingDialogs dlg;
        // The recorder answers No, and ShowDialog hands that answer back unchanged.
        dlg.answer = DialogButton::No;
        QCOMPARE(ShowDialog(QStringLiteral("Silinsin mi?"), DialogKind::Question,
                            DialogButton::Yes | DialogButton::No, DialogButton::No),
                 DialogButton::No);
        QCOMPARE(dlg.requests.first().kind, DialogKind::Question);
        QCOMPARE(dlg.requests.first().focus, DialogButton::No);
        // A focus code naming a button that is not there falls back to the first button.
        dlg.answer.reset();
        QCOMPARE(ShowDialog(QStringLiteral("x"), DialogKind::Warning, DialogButton::OK,
                            DialogButton::Yes),
                 DialogButton::OK);
    }

    // The real dialog: Turkish title and captions, the focus button focused, its answer returned.
    void showDialog_widget() {
        // Installs the real message-box service; setDialogService(nullptr) removes it after the
        // call.
        vk::installMessageDialogs();
        QString title;
        QStringList captions;
        QString focused;
        // A zero-delay single shot runs only once the modal box's own event loop is processing
        // events, so it finds the box as the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                captions.append(b->text());
            if (auto* f = qobject_cast<QPushButton*>(box->focusWidget()))
                focused = f->text();
            // Clicking Hayır closes the box, which makes ShowDialog return No.
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == QStringLiteral("Hayır"))
                    QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        const DialogButton answer =
            ShowDialog(QStringLiteral("Sepet silinsin mi?"), DialogKind::Question,
                       DialogButton::Yes | DialogButton::No, DialogButton::No);
        vk::setDialogService(nullptr);
        QCOMPARE(answer, DialogButton::No);
        QCOMPARE(title, QStringLiteral("Soru"));
        // Sorting makes the check independent of the order in which the box lays out its buttons.
        captions.sort();
        QCOMPARE(captions, QStringList({QStringLiteral("Evet"), QStringLiteral("Hayır")}));
        QCOMPARE(focused, QStringLiteral("Hayır"));
    }

    void rounding_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        // Halves round away from zero on the decimal value: 1.005, stored just below 1.005 in
        // binary, still gives 1.01, and -2.675 gives -2.68.
        QTest::newRow("half up") << 0.125 << 0.13;
        QTest::newRow("below half") << 10.004 << 10.00;
        QTest::newRow("binary below half") << 1.005 << 1.01;
        QTest::newRow("negative half") << -2.675 << -2.68;
        QTest::newRow("positive half") << 2.675 << 2.68;
        QTest::newRow("smallest half") << 0.005 << 0.01;
        QTest::newRow("below smallest half") << 0.0049 << 0.0;
        // A negative value that rounds to zero must come back as +0, which the signbit check below
        // confirms.
        QTest::newRow("tiny negative gives zero") << -0.001 << 0.0;
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << 0.3;
        QTest::newRow("large") << 1234567.895 << 1234567.9;
        QTest::newRow("already rounded") << 412.5 << 412.5;
        QTest::newRow("zero") << 0.0 << 0.0;
        // 1e20 has no fractional digits to round and comes back unchanged.
        QTest::newRow("beyond the digits") << 1e20 << 1e20;
    }

    void rounding() {
        QFETCH(double, x);
        QFETCH(double, expected);
        // The same input is rounded under Turkish, C and German defaults, so the result must not
        // depend on the locale's decimal separator.
        for (const QLocale& l : {QLocale(QLocale::Turkish, QLocale::Turkey), QLocale::c(),
                                 QLocale(QLocale::German, QLocale::Germany)}) {
            QLocale::setDefault(l);
            const double r = IkiHaneYuvarla(x);
            QCOMPARE(r, expected);
            QVERIFY(!std::signbit(r) || expected < 0); // no negative zero
        }
        // Restores the default that initTestCase set, for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    // The exponent is read from a buffer without a terminator: stale digits behind it once made
    // 68.5 come out as 68,500,000,000.
    void roundingIgnoresStaleStack() {
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        // Each tuple holds the value, the places, the expected rounding and the expected text
        // under the Turkish pattern; 0.125 to one place is 0.1, while its two-decimal text is
        // 0,13.
        for (const auto& [x, places, rounded, shown] : {std::tuple{68.5, 2, 68.5, "68,50"},
                                                        {5.0, 2, 5.0, "5,00"},
                                                        {1234.567, 2, 1234.57, "1.234,57"},
                                                        {0.125, 1, 0.1, "0,13"}}) {
            // The stack is filled with digits right before each call, so any leftover digits would
            // show up in the result.
            fillStackWithDigits();
            QCOMPARE(vk::roundDecimal(x, places), rounded);
            fillStackWithDigits();
            QCOMPARE(vk::formatFloat(u"#,###,##0.00", x, turkish), QString::fromUtf8(shown));
        }
    }

    void formatFloat_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("turkish");
        QTest::addColumn<QString>("expected");
        const QString amount = QStringLiteral("#,###,##0.00");
        const QString noLeadingZero = QStringLiteral("#,###,##.00");
        // In the pattern ',' marks grouping and '.' the decimal point, and the locale supplies the
        // actual characters: dot and comma in Turkish.
        QTest::newRow("grouped") << amount << 1234.5 << true << "1.234,50";
        QTest::newRow("millions") << amount << -1234567.891 << true << "-1.234.567,89";
        QTest::newRow("below one") << amount << 0.5 << true << "0,50";
        QTest::newRow("zero") << amount << 0.0 << true << "0,00";
        QTest::newRow("half rounds up") << amount << 0.125 << true << "0,13";
        // -0.001 rounds to zero and is shown without a minus sign.
        QTest::newRow("negative rounds to zero") << amount << -0.001 << true << "0,00";
        QTest::newRow("C locale") << amount << 1234.5 << false << "1,234.50";
        // With '#' before the point, a zero integer part is left out, giving ",50".
        QTest::newRow("no leading zero") << noLeadingZero << 0.5 << true << ",50";
        QTest::newRow("no leading zero, grouped")
            << noLeadingZero << 98765.432 << true << "98.765,43";
        QTest::newRow("no grouping") << QStringLiteral("0.00") << 1234.5 << true << "1234,50";
        // '#' after the point is an optional digit, so 2.5 shows a single decimal.
        QTest::newRow("optional decimals") << QStringLiteral("0.##") << 2.5 << true << "2,5";
        // Text after the number pattern is copied as it stands.
        QTest::newRow("literal suffix")
            << QStringLiteral("#,##0.00 TL") << 1500.0 << true << "1.500,00 TL";
    }

    void formatFloat() {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(bool, turkish);
        QFETCH(QString, expected);
        const QLocale l = turkish ? QLocale(QLocale::Turkish, QLocale::Turkey) : QLocale::c();
        QCOMPARE(vk::formatFloat(pattern, value, l), expected);
    }

    void formatFloatFields() {
        vk::MemTable t;
        t.defineFields({vk::FieldDef::make(QStringLiteral("ADI"), vk::FieldType::String),
                        vk::FieldDef::make(QStringLiteral("STOKNO"), vk::FieldType::Integer),
                        vk::FieldDef::make(QStringLiteral("FIYAT"), vk::FieldType::Float),
                        vk::FieldDef::make(QStringLiteral("TARIH"), vk::FieldType::DateTime)});
        t.appendRow({QStringLiteral("FREN BALATASI"), 101, 1234.5, QVariant()});
        // Only the Float field gets the amount pattern; the string, integer and date-time fields
        // keep an empty format.
        FormatFloatFields(t);
        QCOMPARE(t.field(2).displayFormat, QStringLiteral("#,###,##0.00"));
        for (int c : {0, 1, 3})
            QVERIFY(t.field(c).displayFormat.isEmpty());
        // displayText applies the field's format with the default Turkish locale.
        QCOMPARE(t.displayText(0, 2), QStringLiteral("1.234,50"));
        QCOMPARE(t.displayText(0, 1), QStringLiteral("101"));

        // A table with no Float field is left as it is.
        vk::MemTable noFloats;
        noFloats.defineFields({vk::FieldDef::make(QStringLiteral("KOD"), vk::FieldType::String)});
        FormatFloatFields(noFloats);
        QVERIFY(noFloats.field(0).displayFormat.isEmpty());
    }

    void hasRecords() {
        vk::MemTable t;
        // A table that was never opened counts as having no records, and so does one closed after
        // rows were added.
        QVERIFY(!HasRecords(t)); // closed
        t.defineFields({vk::FieldDef::make(QStringLiteral("KOD"), vk::FieldType::String)});
        QVERIFY(!HasRecords(t)); // open, empty
        t.appendRow({QStringLiteral("A")});
        QVERIFY(HasRecords(t));
        t.close();
        QVERIFY(!HasRecords(t));
    }

    void urlEncode_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // Characters already legal in a URL, including ?, = and &, pass through unchanged.
        QTest::newRow("plain") << "http://h/Ravlokart.html?carino=5&sube=1"
                               << "http://h/Ravlokart.html?carino=5&sube=1";
        QTest::newRow("space and Turkish letters")
            << "http://h/a b?firmasi=ÇİĞ ŞÖ"
            << "http://h/a%20b?firmasi=%C3%87%C4%B0%C4%9E%20%C5%9E%C3%96";
        // A % followed by two hex digits is already an escape and is kept; a % that is not becomes
        // %25.
        QTest::newRow("existing escape kept") << "http://h/?x=%20y"
                                              << "http://h/?x=%20y";
        QTest::newRow("stray percent encoded") << "http://h/?oran=%5 indirim"
                                               << "http://h/?oran=%255%20indirim";
        // Quotes and angle brackets are encoded too.
        QTest::newRow("quotes and angle brackets") << "http://h/?q=\"<a>\""
                                                   << "http://h/?q=%22%3Ca%3E%22";
    }

    void urlEncode() {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(UrlEncode(url), expected);
    }

    void hexCoz_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error"); // empty: decodes
        // Each byte is two hex digits, in either case.
        QTest::newRow("picture header")
            << "89504E47" << QByteArray("\x89\x50\x4E\x47", 4) << QString();
        QTest::newRow("lower case") << "ffd8ff" << QByteArray("\xFF\xD8\xFF", 3) << QString();
        QTest::newRow("empty") << "" << QByteArray() << QString();
        // An odd length leaves one last digit, which becomes a byte of its own: 7 gives 0x07.
        QTest::newRow("odd length ends with one digit")
            << "0A1B7" << QByteArray("\x0A\x1B\x07", 3) << QString();
        QTest::newRow("single digit") << "F" << QByteArray("\x0F", 1) << QString();
        // An error names the 1-based position where the failing pair starts and the pair's text;
        // in "89G04E" the second pair starts at character 3.
        QTest::newRow("bad pair") << "89G04E" << QByteArray()
                                  << QStringLiteral("3. karakterdeki \"G0\"");
        // When the bad digit is the second of a pair the whole pair is shown, "4ş" at position 5;
        // a lone final digit is shown by itself.
        QTest::newRow("bad final digit")
            << QStringLiteral("89504ş") << QByteArray() << QStringLiteral("5. karakterdeki \"4ş\"");
        QTest::newRow("odd final digit not hexadecimal")
            << "8950x" << QByteArray() << QStringLiteral("5. karakterdeki \"x\"");
        // A space is not skipped: it makes the pair " 5" at position 3 invalid.
        QTest::newRow("space inside")
            << "89 50" << QByteArray() << QStringLiteral("3. karakterdeki \" 5\"");
    }

    void hexCoz() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        // Both outcomes are checked: a decode that should have failed fails the row, and since
        // only ProtocolError is caught, any other exception fails it too.
        try {
            const QByteArray got = HexCoz(text);
            QVERIFY2(error.isEmpty(), "decoding should have failed");
            QCOMPARE(got, bytes);
        } catch (const vk::ProtocolError& e) {
            QVERIFY2(!error.isEmpty() && e.text().contains(error), qPrintable(e.text()));
            // Every decoding error starts with the same picture-data prefix before the position.
            QVERIFY(e.text().startsWith(QStringLiteral("Resim verisi okunamadı")));
        }
    }
};

QTEST_MAIN(CommonTest)
#include "tst_common.moc"
