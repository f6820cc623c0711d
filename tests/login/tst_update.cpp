// The self-update: the download of the installer, the window that shows it, and how the program
// ends after it.

#include "cannedserver.h"
#include "common/programend.h"
#include "common/utils.h"
#include "core/dialogs.h"
#include "login/dosyaindiru.h"
#include "login/installerdownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Tests the self-update flow: downloading the installer, the window that runs it, and how the
// program ends afterwards. A local file server on a loopback port serves several routes: a binary,
// a redirect to it, compressible text, a 404, an empty body, a body cut short and a slow stream.
// For each request it records the path, the last request's headers and whether the installer file
// already existed. Each test redirects the dialog service, program end and installer starter to
// recorders, removes the target file, and then drives a Tdosyaindir window with an activation
// event. Most tests then wait for the program-end counter to reach 1 and check the file, the
// requests made, what was started and any dialogs shown.
constexpr size_t kSlowTotal = 16 << 20, kSlowPiece = 64 << 10;

// A plain file server on an ephemeral loopback port, counting what it is asked.
class FileServer {
public:
    // Builds both payloads, registers every route and binds, then listens on its own thread. It
    // does not return until the server is running, so a url() used straight after construction
    // reaches a live listener; m_watched is the installer path checked on each request.
    explicit FileServer(QString watchedPath) : m_watched(std::move(watchedPath)) {
        // The fixed seed makes the binary the same on every run; the tests only compare it against
        // binary().
        QRandomGenerator random(7);
        m_binary.resize(3 << 20);
        // fillRange counts quint32 words, so the byte size is divided by 4: 3 MiB gives 786432
        // words, which fill the buffer exactly.
        random.fillRange(reinterpret_cast<quint32*>(m_binary.data()), m_binary.size() / 4);
        // Appends numbered lines until the text reaches at least 2 MiB; the repetitive text
        // compresses well, so its gzip transfer is clearly shorter than the text itself.
        for (int i = 0; m_text.size() < (2 << 20); ++i)
            m_text += "satır " + QByteArray::number(i) + " kurulum dosyası\n";

        // Handlers run on the server thread, which is why record() takes the mutex.
        m_server.Get("/setup.exe", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(m_binary.toStdString(), "application/octet-stream");
        });
        m_server.Get("/moved", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // An absolute URL, so a client that follows redirects makes two recorded requests:
            // /moved, then /setup.exe.
            res.set_redirect(url("/setup.exe").toStdString());
        });
        m_server.Get("/text", [this](const httplib::Request& req, httplib::Response& res) {
            record(req); // text is served gzip-compressed to a client that accepts it
            res.set_content(m_text.toStdString(), "text/plain");
        });
        m_server.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // A 404 with a short body, so this failure comes from the status and not from an empty
            // body.
            res.status = 404;
            res.set_content("yok", "text/plain");
        });
        m_server.Get("/empty", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // Status 200 with zero bytes, unlike /missing.
            res.set_content("", "application/octet-stream");
        });
        m_server.Get("/cut", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // The body is captured by value, because the provider runs after this handler has
            // returned.
            const std::string body = m_binary.toStdString();
            const size_t cut = body.size() / 2;
            // The full length is announced, but only the first half is sent: with 3 MiB, cut is
            // 1572864 bytes, so the client gets fewer bytes than Content-Length says.
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [body, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset < cut)
                                             sink.write(body.data() + offset, cut - offset);
                                         // Returning false once offset reaches cut ends the
                                         // response early.
                                         return offset < cut;
                                     });
        });
        m_server.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            record(req); // 16 MiB in 64 KiB pieces, 20 ms apart: about five seconds
            res.set_content_provider(
                kSlowTotal, "application/octet-stream",
                [](size_t offset, size_t, httplib::DataSink& sink) {
                    // The pause between pieces gives a test time to cancel in the middle of the
                    // transfer.
                    QThread::msleep(20);
                    // 16 MiB is exactly 256 pieces of 64 KiB, so every piece is full; the min only
                    // trims the last piece if the constants ever stop dividing evenly.
                    const std::string piece(std::min(kSlowPiece, kSlowTotal - offset), 'x');
                    // The result of write is returned, so the stream stops once the client is no
                    // longer reading.
                    return sink.write(piece.data(), piece.size());
                },
                [this](bool success) {
                    m_slowSucceeded = success;
                    m_slowEnded = true;
                });
        });

        // Binds to a free port on loopback only, so test programs running side by side do not
        // collide.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks, so it runs on its own thread until the destructor stops it.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Without this wait, the first request could arrive before the server accepts connections.
        while (!m_server.is_running())
            QThread::msleep(1);
    }
    ~FileServer() {
        // stop must come first so that listen_after_bind returns; joining first would wait
        // forever.
        m_server.stop();
        m_thread.join();
    }

    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + QString::fromUtf8(path);
    }
    const QByteArray& binary() const { return m_binary; }
    const QByteArray& text() const { return m_text; }

    // Called before every test, so the recorded paths and flags belong to a single test.
    void reset() {
        QMutexLocker lock(&m_mutex);
        m_paths.clear();
        m_headers.clear();
        m_slowEnded = false;
        m_slowSucceeded = false;
        m_targetSeen = false;
    }
    QStringList paths() const {
        // Returns a copy under the lock, because the server thread appends while tests read.
        QMutexLocker lock(&m_mutex);
        return m_paths;
    }
    // Holds only the most recent request's headers; each request overwrites them, so after a
    // redirect they belong to the final hop.
    httplib::Headers lastHeaders() const {
        QMutexLocker lock(&m_mutex);
        return m_headers;
    }
    bool targetSeen() const { return m_targetSeen; } // the installer existed at a request
    bool slowEnded() const { return m_slowEnded; }
    bool slowSucceeded() const { return m_slowSucceeded; }

private:
    // Every route calls this first, so paths lists each hop in order.
    void record(const httplib::Request& req) {
        QMutexLocker lock(&m_mutex);
        m_paths.append(QString::fromStdString(req.path));
        m_headers = req.headers;
        // Sticky: once the installer is seen, the flag stays true until reset().
        if (QFile::exists(m_watched))
            m_targetSeen = true;
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    QString m_watched;
    QByteArray m_binary;
    QByteArray m_text;
    // Mutable so that the const getters can lock it.
    mutable QMutex m_mutex;
    QStringList m_paths;
    httplib::Headers m_headers;
    // These flags are atomic because the server thread writes them and the test thread reads them
    // without the mutex.
    std::atomic<bool> m_targetSeen{false};
    std::atomic<bool> m_slowEnded{false};
    std::atomic<bool> m_slowSucceeded{false};
};

// Records each dialog request and at once answers with the request's own focus button, so no
// dialog blocks a test.
class RecordingDialogs : public vk::DialogService {
public:
    QList<vk::DialogRequest> shown;
    vk::DialogButton show(const vk::DialogRequest& request) override {
        shown.append(request);
        return request.focus;
    }
};

// Sends WindowActivate straight to the window without showing it; the tests expect this event
// alone to start the download.
void activate(Tdosyaindir& w) {
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &e);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // An unreadable file yields an empty array, so a comparison against expected data fails
    // instead of passing silently.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and at least one byte was written; used to check that an old
// installer is gone before the download.
bool writeStaleInstaller(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("an installer of an earlier update") > 0;
}

// Anything the download left in the installer's folder: the installer or a temporary of it.
QStringList leftovers() {
    // Only files are listed, and the name prefix catches both the finished installer and any
    // temporary file beside it.
    return QDir(GetLocalDataFolder()).entryList({QStringLiteral("VelkorB2BSetup*")}, QDir::Files);
}

} // namespace

// Each test builds a Tdosyaindir for version 7 against a route of the shared file server, with its
// hooks pointed at this fixture.
class UpdateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsVersionsAndWaitsForActivation();
    void progressText_data();
    void progressText();
    void downloadReportsProgress();
    void unwritableTargetFails();
    void goodDownloadStartsInstaller_data();
    void goodDownloadStartsInstaller();
    void failureShowsErrorAndEnds_data();
    void failureShowsErrorAndEnds();
    void installerThatWillNotStartIsAFailure();
    void startsOnlyOnce();
    void leavingWhileDownloadingCancels_data();
    void leavingWhileDownloadingCancels();

private:
    QTemporaryDir m_home;
    QString m_target;
    std::unique_ptr<FileServer> m_server;
    RecordingDialogs m_dialogs;
    // Each path that the installer starter hook was asked to start, in order.
    QStringList m_started;
    // Returned by the starter hook. installerThatWillNotStartIsAFailure sets it and expects it in
    // the error dialog; left empty, the success tests expect no dialog.
    QString m_starterError;
    // The number of times the program-end hook ran; tests wait for it to reach 1.
    int m_ended = 0;
};

void UpdateTest::initTestCase() {
    // a home of its own: other test programs use the same test folders at the same time
    QVERIFY(m_home.isValid());
    // HOME and test mode must be set before GetLocalDataFolder is called, so that the target lands
    // inside the temporary home.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    m_target = GetLocalDataFolder() + QStringLiteral("/VelkorB2BSetup.exe");
    // One server serves the whole run and watches the target path; init() clears its records
    // before each test.
    m_server = std::make_unique<FileServer>(m_target);
}

void UpdateTest::init() {
    m_server->reset();
    m_dialogs.shown.clear();
    m_started.clear();
    m_starterError.clear();
    m_ended = 0;
    vk::setDialogService(&m_dialogs);
    // Program end only increments a counter, so the test process keeps running after the window
    // ends it.
    vk::setProgramEnd([this] { ++m_ended; });
    // The starter reads m_starterError when it is called, so a test can set it before activating
    // the window.
    vk::setInstallerStarter([this](const QString& path) {
        m_started.append(path);
        return m_starterError;
    });
    // Each test starts with no installer on disk.
    QFile::remove(m_target);
}

void UpdateTest::cleanup() {
    // The hooks are cleared so that nothing calls back into the fixture after a test.
    vk::setInstallerStarter({});
    vk::setProgramEnd({});
    vk::setDialogService(nullptr);
    QFile::remove(m_target);
}

void UpdateTest::showsVersionsAndWaitsForActivation() {
    // The 7 passed here appears in the label as "Version: 7-6".
    Tdosyaindir w(nullptr, 7, m_server->url("/setup.exe"), nullptr);
    QCOMPARE(w.sLabel1->text(), QStringLiteral("Velkor Otomotiv B2B Programı Programının\n"
                                               "Yeni versiyonu indirilecektir\n"
                                               "Lütfen Bekleyiniz...!\n"
                                               "Version: 7-6"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Dosya İndir"));
    QCOMPARE(w.targetPath(), m_target);
    QCOMPARE(w.size(), QSize(543, 309));
    // Without activation nothing starts: after 50 ms there is no request and basladi is still
    // false.
    QTest::qWait(50);
    QVERIFY(!w.basladi);
    QVERIFY(m_server->paths().isEmpty());
}

void UpdateTest::progressText_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qint64>("contentLength");
    QTest::addColumn<qint64>("readCount");
    QTest::addColumn<QString>("expected");

    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // 1 MiB of 2 MiB is 50 percent; sizes are divided by 1048576, so they show as 1,00 and 2,00,
    // with the decimal comma of the Turkish locale.
    QTest::newRow("turkish half") << turkish << qint64(2 << 20) << qint64(1 << 20)
                                  << QStringLiteral("Bilgi: %50,00  İndirilen: 1,00/2,00 Mb");
    // 1234567 / 2718281 is 0.45417, shown as 45,42; 1234567 / 1048576 is 1.177 and 2718281 /
    // 1048576 is 2.592, shown as 1,18 and 2,59.
    QTest::newRow("turkish rounded") << turkish << qint64(2718281) << qint64(1234567)
                                     << QStringLiteral("Bilgi: %45,42  İndirilen: 1,18/2,59 Mb");
    QTest::newRow("c half") << QLocale::c() << qint64(2 << 20) << qint64(1 << 20)
                            << QStringLiteral("Bilgi: %50.00  İndirilen: 1.00/2.00 Mb");
    // An unknown length of zero gives an empty string rather than a percentage.
    QTest::newRow("length unknown") << turkish << qint64(0) << qint64(1 << 20) << QString();
}

void UpdateTest::progressText() {
    QFETCH(QLocale, locale);
    QFETCH(qint64, contentLength);
    QFETCH(qint64, readCount);
    QFETCH(QString, expected);
    QCOMPARE(vk::downloadProgressText(contentLength, readCount, locale), expected);
}

void UpdateTest::downloadReportsProgress() {
    QList<QPair<qint64, qint64>> reports;
    // Calls the download function directly, without the window, and collects every progress
    // report.
    const vk::DownloadOutcome outcome = vk::downloadInstaller(m_server->url("/setup.exe"), m_target,
                                                              [&](qint64 length, qint64 read) {
                                                                  reports.append({length, read});
                                                              });
    QVERIFY2(outcome.ok, qPrintable(outcome.error));

    const qint64 size = m_server->binary().size();
    QVERIFY2(reports.size() > 2, "progress comes as the data arrives, not once");
    for (qsizetype i = 0; i < reports.size(); ++i) {
        // Each report carries the full announced size as its length, and the bytes read never
        // decrease.
        QCOMPARE(reports[i].first, size);
        if (i > 0)
            QVERIFY(reports[i].second >= reports[i - 1].second);
    }
    QCOMPARE(reports.last().second, size);
}

void UpdateTest::unwritableTargetFails() {
    // A folder at the target path makes writing the installer fail.
    QVERIFY(QDir().mkpath(m_target)); // a folder where the installer should go
    const vk::DownloadOutcome outcome =
        vk::downloadInstaller(m_server->url("/setup.exe"), m_target, {});
    // The folder is removed before the checks, so a failing check does not leave it behind for
    // later tests.
    QDir(m_target).removeRecursively();
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(QStringLiteral("kaydedilemedi")), qPrintable(outcome.error));
}

void UpdateTest::goodDownloadStartsInstaller_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("requested");
    QTest::addColumn<bool>("gzip"); // sent compressed; the file holds what was compressed

    QTest::newRow("plain") << QStringLiteral("/setup.exe")
                           << QStringList{QStringLiteral("/setup.exe")} << false;
    QTest::newRow("redirected") << QStringLiteral("/moved")
                                << QStringList{QStringLiteral("/moved"),
                                               QStringLiteral("/setup.exe")}
                                << false;
    QTest::newRow("gzip") << QStringLiteral("/text") << QStringList{QStringLiteral("/text")}
                          << true;
}

void UpdateTest::goodDownloadStartsInstaller() {
    QFETCH(QString, route);
    QFETCH(QStringList, requested);
    QFETCH(bool, gzip);
    // A reference to the server's buffer; for gzip this is the uncompressed text, which is what
    // the file must hold.
    const QByteArray& expected = gzip ? m_server->text() : m_server->binary();

    QVERIFY(writeStaleInstaller(m_target));
    Tdosyaindir w(nullptr, 7, m_server->url(route.toUtf8().constData()), nullptr);
    activate(w);
    QVERIFY(w.basladi);
    // Waits up to 20 s for the window to end the program after the download and start.
    QTRY_COMPARE_WITH_TIMEOUT(m_ended, 1, 20000);

    // record() checks for the file at each request, so a stale installer still on disk would set
    // this flag.
    QVERIFY2(!m_server->targetSeen(), "the stale installer is deleted before the download");
    QCOMPARE(m_server->paths(), requested);
    QCOMPARE(m_started, QStringList{m_target});
    QVERIFY(readAll(m_target) == expected);
    const QFileDevice::Permissions perms = QFileInfo(m_target).permissions();
    // The installer must be executable for owner, group and others, and not writable by group or
    // others.
    QVERIFY(perms.testFlags(QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    QVERIFY(!(perms & (QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    // Only the finished installer remains; no temporary file is left.
    QCOMPARE(leftovers(), QStringList{QStringLiteral("VelkorB2BSetup.exe")});
    QVERIFY(m_dialogs.shown.isEmpty());
    QCOMPARE(w.result(), int(QDialog::Rejected));

    // the progress seen last is the whole announced length (the compressed one for gzip)
    QVERIFY2(w.bilgi->text().contains(QStringLiteral("%100")), qPrintable(w.bilgi->text()));
    QCOMPARE(w.ProgressBar1->value(), w.ProgressBar1->maximum());
    // True only for gzip, where the progress maximum is the compressed length and so smaller than
    // the text; otherwise it is at least the file size.
    QCOMPARE(w.ProgressBar1->maximum() < expected.size(), gzip);

    const httplib::Headers headers = m_server->lastHeaders();
    // httplib headers form a multimap, so all values are collected and a duplicated header would
    // fail the single-item comparisons.
    const auto header = [&](const char* name) {
        const auto [from, to] = headers.equal_range(name);
        QStringList values;
        for (auto it = from; it != to; ++it)
            values.append(QString::fromStdString(it->second));
        return values;
    };
    QCOMPARE(header("Accept"),
             QStringList{QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,"
                                        "image/webp,image/apng,*/*;q=0.8")});
    QCOMPARE(header("Accept-Encoding"), QStringList{QStringLiteral("gzip, deflate")});
    QCOMPARE(header("Accept-Language"),
             QStringList{QStringLiteral("en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4")});
    QCOMPARE(
        header("User-Agent"),
        QStringList{QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                   "(KHTML, like Gecko) Chrome/60.0.3112.32 Safari/537.36")});
    // No cookie may be sent.
    QVERIFY(header("Cookie").isEmpty());
}

void UpdateTest::failureShowsErrorAndEnds_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("says");

    // Each row pairs a URL with text that the error message must contain; m_server already exists,
    // because initTestCase runs before the data functions.
    QTest::newRow("not found") << m_server->url("/missing") << QStringLiteral("HTTP 404");
    QTest::newRow("empty body") << m_server->url("/empty") << QStringLiteral("boş dosya");
    QTest::newRow("cut short") << m_server->url("/cut") << QStringLiteral("eksik indi");
    QTest::newRow("nothing listening")
        << QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(vk::test::CannedServer::closedPort())
        << QStringLiteral("bağlanılamadı");
    QTest::newRow("malformed address")
        << QStringLiteral("ftp//127.0.0.1/setup.exe") << QStringLiteral("adresi geçersiz");
}

void UpdateTest::failureShowsErrorAndEnds() {
    QFETCH(QString, url);
    QFETCH(QString, says);

    // A stale installer is written first, so the leftover check also shows that it was deleted on
    // failure.
    QVERIFY(writeStaleInstaller(m_target));
    Tdosyaindir w(nullptr, 7, url, nullptr);
    activate(w);
    QTRY_COMPARE_WITH_TIMEOUT(m_ended, 1, 20000);

    // Exactly one error dialog, its message starting with the fixed prefix; nothing is started and
    // the program ends once.
    QCOMPARE(m_dialogs.shown.size(), 1);
    const vk::DialogRequest& shown = m_dialogs.shown.first();
    QVERIFY2(shown.message.startsWith(QStringLiteral("Hata Oluştu !\nHata: ")),
             qPrintable(shown.message));
    QVERIFY2(shown.message.contains(says), qPrintable(shown.message));
    QCOMPARE(shown.kind, vk::DialogKind::Error);
    QVERIFY(m_started.isEmpty());
    QCOMPARE(leftovers(), QStringList());
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

void UpdateTest::installerThatWillNotStartIsAFailure() {
    // The download succeeds, but the starter returns this text, which must form the whole error
    // after the prefix.
    m_starterError = QStringLiteral("Kurulum programı başlatılamadı");
    Tdosyaindir w(nullptr, 7, m_server->url("/setup.exe"), nullptr);
    activate(w);
    QTRY_COMPARE_WITH_TIMEOUT(m_ended, 1, 20000);
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown.first().message,
             QStringLiteral("Hata Oluştu !\nHata: Kurulum programı başlatılamadı"));
}

void UpdateTest::startsOnlyOnce() {
    Tdosyaindir w(nullptr, 7, m_server->url("/setup.exe"), nullptr);
    // Both being shown and being activated could start the download; this test checks that
    // together they start it once.
    w.show(); // activation or, failing that, having been shown starts it
    activate(w);
    QTRY_COMPARE_WITH_TIMEOUT(m_ended, 1, 20000);
    // A second activation after the end must not start it again.
    activate(w);
    QTest::qWait(500); // longer than the shown-window fallback
    QCOMPARE(m_server->paths(), QStringList{QStringLiteral("/setup.exe")});
    QCOMPARE(m_started.size(), 1);
    QCOMPARE(m_ended, 1);
}

void UpdateTest::leavingWhileDownloadingCancels_data() {
    QTest::addColumn<bool>("closed");
    QTest::newRow("closed by the user") << true;
    QTest::newRow("destroyed by its owner") << false;
}

void UpdateTest::leavingWhileDownloadingCancels() {
    QFETCH(bool, closed);
    // Held by a unique_ptr so the "destroyed" row can delete the window in the middle of the
    // download.
    auto w = std::make_unique<Tdosyaindir>(nullptr, 7, m_server->url("/slow"), nullptr);
    activate(*w);
    // A non-empty progress label means data is already arriving.
    QTRY_VERIFY_WITH_TIMEOUT(!w->bilgi->text().isEmpty(), 10000); // well under way
    if (closed) {
        w->reject(); // as Escape and the close box do
        // reject ends the program at once, before any wait.
        QCOMPARE(m_ended, 1);
        QCOMPARE(w->result(), int(QDialog::Rejected));
    } else {
        w.reset(); // the task must not come back to it
    }

    // The full transfer takes about 5 s, well within the 10 s wait, so slowSucceeded is what tells
    // a cancelled download from a finished one.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->slowEnded(), 10000);
    QVERIFY2(!m_server->slowSucceeded(), "the download is given up, not finished");
    // In the closed row the window is destroyed only here; the 100 ms wait lets any late callback
    // show itself.
    w.reset();
    QTest::qWait(100);
    QVERIFY(m_started.isEmpty());
    QVERIFY(m_dialogs.shown.isEmpty());
    // Destroying the window without closing it does not end the program.
    QCOMPARE(m_ended, closed ? 1 : 0);
    // The partial download leaves no file behind.
    QCOMPARE(leftovers(), QStringList());
}

QTEST_MAIN(UpdateTest)
#include "tst_update.moc"
