// The application server over real HTTP on loopback: every kind of result through the client's
// own proxy, the request forms, bad requests, the login record, the web host, and stopping.

#include "cannedserver.h"

#include "admin.h"
#include "appserver.h"
#include "sessions.h"
#include "store/sqliteschema.h"
#include "store/sqlitestore.h"
#include "store/store.h"
#include "webhost.h"

#include "core/errors.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/proxim.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <httplib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vk::server;

namespace {

// A fresh database with one dealer, one representative, users and a registered workstation.
class Fixture {
public:
    // The temporary directory is declared before the store and the server, so it is built first
    // and destroyed last; both are gone before the folder holding test.db is removed.
    QTemporaryDir dir;
    std::unique_ptr<SqliteStore> store;
    // Built over *store, which must outlive it; members are destroyed in reverse order, so the
    // server goes before the store.
    std::unique_ptr<AppServer> server;

    // Seeds a migrated database, then builds the server without starting it; tune runs after the
    // defaults are set, so a test can override any of them before the server sees the options.
    explicit Fixture(const std::function<void(ServerOptions&)>& tune = {}) {
        store = std::make_unique<SqliteStore>(dir.filePath(QStringLiteral("test.db")));
        // Migrating first creates the tables that the inserts below rely on.
        store->migrate();
        // Both rows go in one write: cari 120 names dealer 7 as its satici_no, and loginRecord
        // reads the dealer's name and telephone back through it.
        store->write([&] {
            Sql(*store,
                QStringLiteral("INSERT INTO satici(satici_no, adi, telefon, mail) VALUES "
                               "(7, 'AHMET KAYA', '0 (212) 555 01 07', 'ahmet@velkor.test')"))
                .exec();
            Sql(*store,
                QStringLiteral("INSERT INTO cari(carino, carikod, cariadi, satici_no) VALUES "
                               "(120, '120.01.001', 'ÖZKAN OTO YEDEK PARÇA', 7)"))
                .exec();
        });
        // loginRecord later reads this user back from the login record as name BAYI, password
        // 1234, customer type 3 and account 120.
        NewUser bayi{QStringLiteral("BAYI"),           QStringLiteral("1234"), 3, 120, 0, true,
                     QStringLiteral("bayi@ozkan.test")};
        addUser(*store, bayi);
        NewUser rep{QStringLiteral("TEMSILCI"), QStringLiteral("5678"), 1, 120, 7, true, {}};
        addUser(*store, rep);
        // The workstation ids that BuyukGetir looks up: WD-123 resolves to BAYI and REP-1 to
        // TEMSILCI.
        addWorkstation(*store, QStringLiteral("WD-123"), QStringLiteral("BAYI"), {});
        addWorkstation(*store, QStringLiteral("REP-1"), QStringLiteral("TEMSILCI"), {});
        // filesDir below points here, and installerFolderConfinement writes its installer files
        // into it.
        QDir(dir.path()).mkdir(QStringLiteral("files"));
        ServerOptions o;
        // Port 0 on both listeners lets the server take free ports; tests ask server->port() and
        // webPort() for the ones chosen after start.
        o.port = 0;
        o.webPort = 0;
        // The request log is on only when VK_TEST_LOG is set in the environment, so normal runs
        // stay quiet.
        o.requestLog = qEnvironmentVariableIsSet("VK_TEST_LOG");
        o.filesDir = dir.filePath(QStringLiteral("files"));
        if (tune)
            tune(o);
        server = std::make_unique<AppServer>(*store, o);
    }

    // Starting is kept separate so that tests can add handlers to the dispatcher before any
    // request can reach it.
    void start() { server->start(); }

    // Opened lazily on first use, after start() has fixed the port, and then reused by later calls
    // on the same fixture.
    vk::ServerConnection& connection() {
        if (!m_connection.Connected()) {
            m_connection.setHostName(QStringLiteral("127.0.0.1"));
            m_connection.setPort(server->port());
            m_connection.setCallTimeoutMs(5000);
            m_connection.Open();
        }
        return m_connection;
    }

    // A raw request to the method port.
    httplib::Result raw(const std::string& method, const std::string& path,
                        const std::string& body = {}, const httplib::Headers& headers = {}) {
        // A new client for each request, so every raw request goes over a connection of its own.
        httplib::Client c("127.0.0.1", server->port());
        c.set_read_timeout(5, 0);
        httplib::Request req;
        req.method = method;
        req.path = path;
        req.body = body;
        req.headers = headers;
        // Content-Type is set only when there is a body; bodiless GETs go without it.
        if (!body.empty())
            req.set_header("Content-Type", "text/plain;charset=UTF-8");
        return c.send(req);
    }

    // A plain GET to the web host's port rather than the method port.
    httplib::Result web(const std::string& path) {
        httplib::Client c("127.0.0.1", server->webPort());
        c.set_read_timeout(5, 0);
        return c.Get(path);
    }

private:
    // Declared last, so it is destroyed first, before the server it is connected to.
    vk::ServerConnection m_connection;
};

// HTTP spoken byte by byte over a socket of its own, from a loopback address of choice.
class RawClient {
public:
    // A parsed reply; head runs up to and including the last header's CRLF, without the blank
    // line.
    struct Reply {
        int status = 0; // 0: nothing came in time, or the connection closed first
        std::string head;
        std::string body;
    };

    explicit RawClient(int port, const char* from = "127.0.0.1") {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(quint16(port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        // connected() is false if either bind or connect failed.
        m_connected = ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                      ::connect(m_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    // Copying is deleted, so each descriptor is closed exactly once.
    ~RawClient() { ::close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_connected; }

    // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE. True
    // only if every byte went out in this single call.
    bool send(const std::string& bytes) {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

    // Whether the server has sent something (or closed) within the time.
    bool readable(int ms) {
        // Bytes already buffered from an earlier read count as something received.
        if (!m_buffer.empty())
            return true;
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }

    // The next reply, an interim one (100 Continue) included.
    Reply read(int ms = 5000) {
        // Status stays 0 unless the whole head and body arrive, so a timeout or early close yields
        // status 0.
        Reply r;
        size_t end = 0;
        // Reads until the blank line that ends the head; bytes past it stay buffered, which is how
        // pipelined replies are split one at a time.
        while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!fill(ms))
                return r;
        }
        // end points at the blank line's CRLF; end + 2 keeps the last header's CRLF in head, and
        // end + 4 removes the blank line from the buffer.
        r.head = m_buffer.substr(0, end + 2);
        m_buffer.erase(0, end + 4);
        // Case-insensitive and anchored after a CRLF, so only a header line can match. A reply
        // without Content-Length, such as 100 Continue, is taken to have an empty body.
        static const QRegularExpression length(QStringLiteral("(?i)\r\ncontent-length: *(\\d+)"));
        const QRegularExpressionMatch m = length.match(QString::fromStdString(r.head));
        const size_t size = m.hasMatch() ? m.captured(1).toULongLong() : 0;
        while (m_buffer.size() < size) {
            if (!fill(ms))
                return r;
        }
        r.body = m_buffer.substr(0, size);
        m_buffer.erase(0, size);
        // The code sits at offsets 9 to 11 of the status line: in "HTTP/1.1 408 Request Timeout"
        // those characters are "408".
        r.status = QString::fromStdString(r.head.substr(9, 3)).toInt();
        return r;
    }

    // Whether the server closes the connection within the time; what it sends meanwhile is
    // dropped.
    bool closedWithin(int ms) {
        m_buffer.clear();
        // Each wait gets the full ms again, so a server that keeps sending keeps this loop going.
        while (fill(ms))
            m_buffer.clear();
        return m_closed;
    }

private:
    // Waits up to ms for data. On a close or error it sets m_closed and returns false; a timeout
    // returns false with m_closed unchanged.
    bool fill(int ms) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return false;
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        // recv returns 0 when the peer has closed and a negative value on error; both end the
        // connection for this client.
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        m_buffer.append(buffer, size_t(n));
        return true;
    }

    // Left as whatever socket() returned; the constructor does not check it.
    int m_fd = -1;
    bool m_connected = false;
    // Set only by fill(), when recv returned 0 or less.
    bool m_closed = false;
    // Bytes received but not yet consumed by read(); they carry over between calls.
    std::string m_buffer;
};

// A complete bodiless GET for EchoString ending in the blank line. Each header in extraHeaders
// must end with its own CRLF. echoRequest("bir") gives "GET
// /datasnap/rest/TServerMethods1/EchoString/bir HTTP/1.1", a Host line and an empty line.
std::string echoRequest(const std::string& text, const std::string& extraHeaders = {}) {
    return "GET /datasnap/rest/TServerMethods1/EchoString/" + text +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

// A body that is not a JSON object gives an empty object, so lookups on it return undefined values
// rather than failing.
QJsonObject json(const std::string& body) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

QJsonObject json(const httplib::Result& r) {
    // A failed request, with no response at all, also gives an empty object.
    return r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object() : QJsonObject();
}

// The table is stored by column: columns[0] holds the ID values and columns[1] the ADI values. Its
// two rows are (1, "Depodan Teslim") and (2, "Kargo ile Gönderim").
vk::TablePtr smallTable() {
    auto t = std::make_shared<vk::TableData>();
    t->fields = {vk::FieldDef::make(QStringLiteral("ID"), vk::FieldType::Integer),
                 vk::FieldDef::make(QStringLiteral("ADI"), vk::FieldType::String)};
    t->columns = {{1, 2}, {QStringLiteral("Depodan Teslim"), QStringLiteral("Kargo ile Gönderim")}};
    t->rowCount = 2;
    return t;
}

} // namespace

// Most tests build their own Fixture so that options and handlers stay private to them. The shared
// one serves the tests that need only the default server.
class AppServerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> m_shared; // for the table of request forms

private slots:
    // Started once for the whole run and used by the request-form, framing, pipelining and Expect
    // tests.
    void initTestCase() {
        m_shared = std::make_unique<Fixture>();
        m_shared->start();
    }
    void cleanupTestCase() { m_shared.reset(); }

    // A write that fails is undone whole; the same statement can be read while it is read.
    void storeTransactionsAndStatements() {
        Fixture f;
        SqliteStore& store = *f.store;
        const QString count = QStringLiteral("SELECT COUNT(*) FROM satici");
        // The lambda throws after inserting, so write() rolls the insert back and passes the
        // exception on. The count stays 1, the dealer seeded by the fixture.
        QVERIFY_THROWS_EXCEPTION(vk::Error, store.write([&] {
            Sql(store, QStringLiteral("INSERT INTO satici(adi) VALUES ('YENİ')")).exec();
            throw vk::Error(QStringLiteral("vazgeçildi"));
        }));
        QCOMPARE(Sql(store, count).exec().scalar().toInt(), 1);
        // The error appears when Sql is constructed, before exec(), so a bad statement is rejected
        // when it is prepared.
        QVERIFY_THROWS_EXCEPTION(StoreError, Sql(store, QStringLiteral("SELECT nope FROM yok")));

        // A write inside a write is refused instead of waiting for itself; the outer one is undone
        // and the next write runs.
        QVERIFY_THROWS_EXCEPTION(StoreError, store.write([&] {
            Sql(store, QStringLiteral("INSERT INTO satici(adi) VALUES ('DIŞ')")).exec();
            store.write([] {});
        }));
        store.write(
            [&] { Sql(store, QStringLiteral("INSERT INTO satici(adi) VALUES ('SONRA')")).exec(); });
        // 2 is the seeded dealer plus 'SONRA'; 'YENİ' and 'DIŞ' were both undone.
        QCOMPARE(Sql(store, count).exec().scalar().toInt(), 2);

        const QString all = QStringLiteral("SELECT sirano, adi FROM kullanici ORDER BY sirano");
        // The fixture holds two users, so each of the two outer rows meets two inner rows: 2 × 2 =
        // 4 pairs.
        Sql outer(store, all);
        outer.exec();
        int pairs = 0;
        while (outer.next()) {
            Sql inner(store, all); // the cached statement is busy: this one is its own
            inner.exec();
            while (inner.next())
                ++pairs;
        }
        QCOMPARE(pairs, 4);
        // Reading with nested statements wrote nothing.
        QCOMPARE(Sql(store, count).exec().scalar().toInt(), 2);
    }

    // Writers of one process queue on its lock and never wait in SQLite's busy handler; a writer
    // of another process (here a second store on the file) waits there for the lock.
    void writersQueueInTheProcess() {
        Fixture f;
        SqliteStore& store = *f.store;
        const QString insert = QStringLiteral("INSERT INTO satici(adi) VALUES (?)");
        std::vector<std::thread> writers;
        // Four threads of 25 writes each: 100 inserts contending for the store's own lock.
        for (int t = 0; t < 4; ++t) {
            writers.emplace_back([&] {
                for (int i = 0; i < 25; ++i)
                    store.write([&] { Sql(store, insert, {QStringLiteral("S")}).exec(); });
            });
        }
        for (std::thread& t : writers)
            t.join();
        // Zero busy waits shows that the in-process writers waited on the store's lock and never
        // on SQLite's.
        QCOMPARE(store.busyWaits(), 0);

        // A second store opened on the same file has its own connection and does not share the
        // first store's in-process lock.
        SqliteStore other(store.location());
        // Released inside the holder's transaction, so other.write() below starts while the holder
        // still has the lock for its 50 ms sleep. SQLite then makes it wait in the busy handler.
        QSemaphore inside;
        std::thread holder([&] {
            store.write([&] {
                Sql(store, insert, {QStringLiteral("A")}).exec();
                inside.release();
                QThread::msleep(50);
            });
        });
        inside.acquire();
        other.write([&] { Sql(other, insert, {QStringLiteral("B")}).exec(); });
        holder.join();
        QVERIFY(other.busyWaits() > 0);
        QCOMPARE(store.busyWaits(), 0);
        // 1 seeded dealer + 100 from the threads + "A" + "B".
        QCOMPARE(Sql(store, QStringLiteral("SELECT COUNT(*) FROM satici")).exec().scalar().toInt(),
                 1 + 100 + 2);
    }

    // An insert answers the key its row was given; migrating again changes nothing, and a schema
    // newer than the server's is refused before anything is touched.
    void storeKeysAndMigrations() {
        Fixture f;
        SqliteStore& store = *f.store;
        const QString insert = QStringLiteral("INSERT INTO satici(adi) VALUES (?)");
        qint64 first = 0;
        qint64 second = 0;
        // Both inserts run in one transaction; the keys come back in insert order, so the second
        // is larger.
        store.write([&] {
            first = store.insertReturningKey(insert, QStringLiteral("satici_no"),
                                             {QStringLiteral("BİRİNCİ")});
            second = store.insertReturningKey(insert, QStringLiteral("satici_no"),
                                              {QStringLiteral("İKİNCİ")});
        });
        QVERIFY(second > first);
        QCOMPARE(Sql(store, QStringLiteral("SELECT adi FROM satici WHERE satici_no = ?"), {second})
                     .exec()
                     .scalar()
                     .toString(),
                 QStringLiteral("İKİNCİ"));

        // The newest version is the number of migrations. Running migrate() again on an up-to-date
        // database returns that number and leaves the version unchanged.
        const int newest = int(store.migrations().size());
        QCOMPARE(store.migrate(), newest);
        QCOMPARE(store.schemaVersion(), newest);
        // Pretends the file was written by a newer server by setting its version one past the
        // newest this build knows.
        store.write([&] {
            Sql(store, QStringLiteral("UPDATE schema_version SET version = ?"), {newest + 1})
                .exec();
        });
        // The version still reads newest + 1 afterwards, so the refusal happened before any
        // migration step ran.
        QVERIFY_THROWS_EXCEPTION(StoreError, store.migrate());
        QCOMPARE(store.schemaVersion(), newest + 1);
    }

    // Every kind of result the catalogue has, from handler to the client's proxy.
    void resultKinds() {
        Fixture f;
        // All handlers are added before f.start(), while no request can arrive.
        Dispatcher& d = f.server->dispatcher();
        d.add(vk::MethodId::TeslimVer, [](Call& c) { c.setResult(smallTable()); });
        // The proxy call below passes 120 as carino; the QVERIFY inside the handler checks that it
        // arrived.
        d.add(vk::MethodId::SepetVer2, [](Call& c) {
            QVERIFY(c.get(arg::SepetVer2::carino) == 120);
            c.setResult(smallTable());
        });
        // 2048 + 7 = 2055 bytes. The size goes out in boy, and the client reads the stream using
        // that size.
        d.add(vk::MethodId::ResimVer5, [](Call& c) {
            const QByteArray bytes(2048 + 7, 'j');
            c.setOut(arg::ResimVer5::boy, qint64(bytes.size()));
            c.setResult(bytes);
        });
        d.add(vk::MethodId::KurlariAl, [](Call& c) {
            c.setOut(arg::KurlariAl::usd, 35.25);
            c.setOut(arg::KurlariAl::eur, 37.5);
            c.setResult(qint64(1));
        });
        // The result is true only if the record arrived with CARINO 120 and the text kept its
        // quotes, so the single boolean checks both.
        d.add(vk::MethodId::SiparisKaydet, [](Call& c) {
            const TSonucBilgisi* bb = c.get(arg::SiparisKaydet::BB);
            c.setResult(bb && bb->CARINO() == 120 &&
                        c.get(arg::SiparisKaydet::_aciklama) == QStringLiteral("not \"1\""));
        });
        d.add(vk::MethodId::CarileriVer, [](Call& c) {
            c.setResult(QJsonArray{QStringLiteral("ÖZKAN"), 120});
        });
        // Atomic because the handler runs on a server worker thread while the test thread reads
        // the total.
        std::atomic<int> selections{0};
        // The call below passes (9, 1) and expects a total of 1, so secim is the second argument.
        d.add(vk::MethodId::SepetSecimGuncelle,
              [&](Call& c) { selections += c.get(arg::SepetSecimGuncelle::secim); });
        // Wired to a method whose parameters it does not read.
        d.add(vk::MethodId::KargoVer, [](Call& c) { c.get(arg::KargolarVer::gn); });
        // Starting only now means every handler above is in place before the first call.
        f.start();

        TServerMethods1Client proxy(&f.connection());
        // Non-ASCII letters and embedded quotes must survive the trip both ways.
        QCOMPARE(proxy.EchoString(QStringLiteral("Çağrı \"1\"")), QStringLiteral("Çağrı \"1\""));
        QCOMPARE(proxy.ReverseString(QStringLiteral("abç")), QStringLiteral("çba"));

        vk::MemTable teslim;
        // Table results come in two forms: TeslimVer is read through a reader object and SepetVer2
        // through a data packet.
        vk::loadFromReader(teslim, *proxy.TeslimVer());
        QCOMPARE(teslim.recordCount(), 2);
        QCOMPARE(teslim.value(1, 1).toString(), QStringLiteral("Kargo ile Gönderim"));
        vk::MemTable sepet;
        vk::loadFromDataPacket(sepet, proxy.SepetVer2(120));
        QCOMPARE(sepet.fieldCount(), 2);

        qint64 boy = 0;
        vk::ByteStream* stream = proxy.ResimVer5(5, boy);
        // readStreamBytes reads boy bytes from the stream, so the 2055 set by the handler arrives
        // whole.
        QCOMPARE(vk::readStreamBytes(stream, boy)->size(), 2055);

        double usd = 0, eur = 0;
        QCOMPARE(proxy.KurlariAl(usd, eur), 1);
        QCOMPARE(usd, 35.25);
        QCOMPARE(eur, 37.5);

        auto bilgi = std::make_unique<TSonucBilgisi>();
        bilgi->setCARINO(120);
        QVERIFY(
            proxy.SiparisKaydet(std::move(bilgi), 120, 1, 2, QStringLiteral("not \"1\""), 3, 4));
        // The array comes back element for element, string and integer alike.
        QCOMPARE(*proxy.CarileriVer(), QJsonArray({QStringLiteral("ÖZKAN"), 120}));
        proxy.SepetSecimGuncelle(9, 1);
        QCOMPARE(selections.load(), 1);

        // A method no handler serves answers so, by name.
        try {
            // TolvaneVer has no handler in this dispatcher, so the error names the class and the
            // method.
            proxy.TolvaneVer();
            QFAIL("an unsupported method must fail");
        } catch (const vk::ServerError& e) {
            QCOMPARE(e.text(),
                     QStringLiteral("TServerMethods1.TolvaneVer bu sunucuda desteklenmiyor"));
        }
        // A handler that reads another method's parameter fails instead of reading a stranger.
        try {
            // The KargoVer handler reads arg::KargolarVer::gn; the dispatcher rejects a parameter
            // key that belongs to another method.
            proxy.KargoVer();
            QFAIL("a parameter of another method must not be read");
        } catch (const vk::ServerError& e) {
            QCOMPARE(e.text(), QStringLiteral("TServerMethods1.KargoVer başka bir yöntemin "
                                              "parametresini okudu"));
        }
    }

    void loginRecord() {
        Fixture f;
        f.start();
        TServerMethods1Client proxy(&f.connection());

        // WD-123 is the BAYI workstation, so every field below comes from the users, cari and
        // satici rows seeded by the fixture.
        TSonucBilgisi* known = proxy.BuyukGetir(QStringLiteral("WD-123"));
        QVERIFY(known);
        QVERIFY(known->Varmi());
        QCOMPARE(known->ADI(), QStringLiteral("BAYI"));
        QCOMPARE(known->SIFRE(), QStringLiteral("1234"));
        QCOMPARE(known->MusteriTipi(), 3);
        QCOMPARE(known->AKTIF(), 1);
        QCOMPARE(known->CARINO(), 120);
        QCOMPARE(known->CariAdi(), QStringLiteral("ÖZKAN OTO YEDEK PARÇA"));
        QCOMPARE(known->carikod(), QStringLiteral("120.01.001"));
        QCOMPARE(known->SaticiAdi(), QStringLiteral("AHMET KAYA"));
        QCOMPARE(known->SaticiNo(), 7);
        // The version reported before the beklenen_versiyon setting is changed below.
        QCOMPARE(known->Version(), 6);
        QVERIFY(known->Sirano() > 0);

        TSonucBilgisi* rep = proxy.BuyukGetir(QStringLiteral("REP-1"));
        // The representative reaches dealer 7's telephone through cari 120.
        QCOMPARE(rep->MusteriTipi(), 1);
        QCOMPARE(rep->SaticiTelefon(), QStringLiteral("0 (212) 555 01 07"));

        // Set before the unknown lookups, whose replies must carry 7.
        setSetting(*f.store, QStringLiteral("beklenen_versiyon"), QStringLiteral("7"));
        // Two of these ids look like SQL; they must be taken as plain values that match nothing,
        // come back unchanged in BILGISAYARID, and leave the kullanici table in place.
        for (const QString& id : {QStringLiteral("YOK-999"), QStringLiteral("' OR 1=1 --"),
                                  QStringLiteral("WD-123'; DROP TABLE kullanici; --")}) {
            TSonucBilgisi* unknown = proxy.BuyukGetir(id);
            QVERIFY(unknown);
            QVERIFY(!unknown->Varmi());
            QCOMPARE(unknown->Version(), 7); // the version check comes before anything else
            QVERIFY(unknown->ADI().isEmpty());
            QCOMPARE(unknown->BILGISAYARID(), id);
        }
        QVERIFY(proxy.BuyukGetir(QStringLiteral("WD-123"))->Varmi()); // nothing was dropped
    }

    void requestForms_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        // Either the compact JSON of the "result" array, or "error:" followed by the start of the
        // expected error text.
        QTest::addColumn<QString>("result"); // the JSON of "result", or the start of "error"
        auto echo = [](const char* rest) {
            return QStringLiteral("/datasnap/rest/TServerMethods1/") + QString::fromUtf8(rest);
        };
        // A quoted method name (%22 on each side) with POST calls EchoString with the _parameters
        // array.
        QTest::newRow("post quoted")
            << "POST" << echo("%22EchoString%22") << R"({"_parameters":["x"]})"
            << R"(["x"])";
        // Arguments in path segments are percent-decoded as UTF-8.
        QTest::newRow("get segment") << "GET" << echo("EchoString/Fren%20Balata%C5%9F%C4%B1") << ""
                                     << R"(["Fren Balataşı"])";
        // %2F is decoded after the path is split into segments, so "a/b" stays one argument; the
        // trailing slash adds none.
        QTest::newRow("get slash encoded") << "GET" << echo("EchoString/a%2Fb/") << ""
                                           << R"(["a/b"])";
        // An empty segment, the word null and a missing segment all become the empty string.
        QTest::newRow("get empty segment") << "GET" << echo("EchoString//") << ""
                                           << R"([""])";
        QTest::newRow("get null segment") << "GET" << echo("EchoString/null") << ""
                                          << R"([""])";
        QTest::newRow("get missing input") << "GET" << echo("EchoString") << ""
                                           << R"([""])";
        // A PUT body is the bare argument value, not a _parameters object, and success is 201.
        QTest::newRow("put body value") << "PUT" << echo("%22EchoString%22") << R"("gövde")"
                                        << R"(["gövde"])";
        // An unquoted name with POST is read as "update" plus the name, which matches no method.
        QTest::newRow("post unquoted means update")
            << "POST" << echo("EchoString") << R"({"_parameters":["x"]})"
            << "error:Bilinmeyen sunucu metodu: updateEchoString";
        QTest::newRow("unknown method") << "POST" << echo("%22Yok%22") << R"({"_parameters":[]})"
                                        << "error:Bilinmeyen sunucu metodu: Yok";
        QTest::newRow("malformed JSON")
            << "POST" << echo("%22EchoString%22") << R"({"_parameters":["x")"
            << "error:EchoString: istek gövdesi geçerli JSON değil";
        // Both rows name BuyukGetir, which takes one argument: none names the missing parameter
        // "idsi", and two report the count expected and the count received.
        QTest::newRow("too few parameters")
            << "POST" << echo("%22BuyukGetir%22") << R"({"_parameters":[]})"
            << "error:BuyukGetir: \"idsi\" parametresi eksik";
        QTest::newRow("too many parameters")
            << "POST" << echo("%22BuyukGetir%22") << R"({"_parameters":["a","b"]})"
            << "error:BuyukGetir: 1 parametre beklenirken 2 geldi";
        // A string where a 32-bit integer is expected is reported with both types.
        QTest::newRow("wrong type")
            << "POST" << echo("%22SepetSecimGuncelle%22") << R"({"_parameters":["on iki",1]})"
            << "error:SepetSecimGuncelle: \"sirano\" parametresi: 32 bitlik tamsayı beklenirken "
               "metin geldi";
        // A record is checked against the declared type name before its fields are read.
        QTest::newRow("wrong record type")
            << "POST" << echo("%22SepetHepsiniSil%22")
            << R"({"_parameters":[{"type":"baglantiu.TTusSonuclari","id":1,"fields":{}}]})"
            << "error:SepetHepsiniSil: \"bilgi\" parametresi: baglantiu.TSonucBilgisi beklenirken";
        // A path segment is checked for the parameter's type the same way.
        QTest::newRow("bad segment type")
            << "GET" << echo("SepetSecimGuncelle/x/1") << ""
            << "error:SepetSecimGuncelle: \"sirano\" parametresi 32 bitlik tamsayı olmalı";
        // Single quotes work like double quotes; a mismatched pair does not count as quoting, so
        // the raw name gets "update" put in front.
        QTest::newRow("name in single quotes")
            << "POST" << echo("%27EchoString%27") << R"({"_parameters":["x"]})"
            << R"(["x"])";
        QTest::newRow("mixed quotes mean update")
            << "POST" << echo("%22EchoString%27") << R"({"_parameters":["x"]})"
            << "error:Bilinmeyen sunucu metodu: update\"EchoString'";
        // A valid surrogate-pair escape, \/ and \t are decoded; the compact re-serialisation
        // escapes the tab again as \t.
        QTest::newRow("surrogate pair") << "POST" << echo("%22EchoString%22")
                                        << R"({"_parameters":["\ud83d\ude97 \u00e7\/\t"]})"
                                        << R"(["🚗 ç/\t"])";
        const QString notJson =
            QStringLiteral("error:EchoString: istek gövdesi geçerli JSON değil");
        // This row and those below are bodies a strict JSON parser must reject: unknown escapes,
        // surrogate halves without a partner, and raw control characters inside strings.
        QTest::newRow("unknown escape")
            << "POST" << echo("%22EchoString%22") << R"({"_parameters":["a\qb"]})" << notJson;
        QTest::newRow("escaped apostrophe")
            << "POST" << echo("%22EchoString%22") << "{\"_parameters\":[\"a\\'b\"]}" << notJson;
        QTest::newRow("lone high surrogate")
            << "POST" << echo("%22EchoString%22") << R"({"_parameters":["\ud83d"]})" << notJson;
        QTest::newRow("high surrogate before another escape")
            << "POST" << echo("%22EchoString%22") << R"({"_parameters":["\ud83d\n"]})" << notJson;
        QTest::newRow("lone low surrogate")
            << "POST" << echo("%22EchoString%22") << R"({"_parameters":["x\ude97"]})" << notJson;
        QTest::newRow("raw control character") << "POST" << echo("%22EchoString%22")
                                               << "{\"_parameters\":[\"a\x01"
                                                  "b\"]}"
                                               << notJson;
        QTest::newRow("raw line break")
            << "POST" << echo("%22EchoString%22") << "{\"_parameters\":[\"a\nb\"]}" << notJson;
        // A record given in a path segment is parsed as JSON too; a lone surrogate in it makes the
        // segment fail as a record.
        QTest::newRow("record in a segment, lone surrogate")
            << "GET"
            << echo("SepetHepsiniSil/%7B%22type%22:%22baglantiu.TSonucBilgisi%22,%22id%22:1,"
                    "%22fields%22:%7B%22FADI%22:%22%5Cud800%22%7D%7D")
            << ""
            << "error:SepetHepsiniSil: \"bilgi\" parametresi kayıt olmalı";
    }

    void requestForms() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, result);
        // Goes to the shared server, so all rows of the table share one running instance.
        const httplib::Result r =
            m_shared->raw(method.toStdString(), path.toStdString(), body.toStdString());
        QVERIFY(r);
        const QJsonObject reply = json(r);
        if (result.startsWith(QStringLiteral("error:"))) {
            // mid(6) removes the 6-character "error:" marker, and only a prefix must match,
            // because some messages go on with detail, as the wrong record type row does.
            QCOMPARE(r->status, 500);
            const QString error = reply.value(QStringLiteral("error")).toString();
            QVERIFY2(error.startsWith(result.mid(6)), qPrintable(error));
        } else {
            QCOMPARE(r->status, method == u"PUT" ? 201 : 200); // PUT succeeds with "Created"
            // The result array is serialised compactly and compared byte for byte with the
            // expected text.
            QCOMPARE(QJsonDocument(reply.value(QStringLiteral("result")).toArray())
                         .toJson(QJsonDocument::Compact),
                     result.toUtf8());
        }
    }

    // Bad requests get an error reply and the server keeps serving.
    void badRequests() {
        Fixture f;
        f.start();
        const std::string echo = "/datasnap/rest/TServerMethods1/%22EchoString%22";
        // 9 << 20 = 9,437,184 bytes, more than the 8 MB limit that the 413 reply names.
        const std::string big(size_t(9) << 20, 'x');
        const httplib::Result large = f.raw("POST", echo, "{\"_parameters\":[\"" + big + "\"]}");
        QVERIFY(large);
        QCOMPARE(large->status, 413);
        QVERIFY(
            json(large).value(QStringLiteral("error")).toString().contains(QStringLiteral("8 MB")));

        // Paths outside the method prefix get a 404 with a JSON error.
        const httplib::Result elsewhere = f.raw("GET", "/etc/passwd");
        QVERIFY(elsewhere);
        QCOMPARE(elsewhere->status, 404);
        QVERIFY(json(elsewhere).contains(QStringLiteral("error")));

        // Either status is accepted for these bodies; each must get a reply, and the proxy call
        // after the loop shows the server is still serving.
        for (const char* junk : {"\x01\x02\xff", "[1,2", "{\"_parameters\":{}}", "null"}) {
            const httplib::Result r = f.raw("POST", echo, junk);
            QVERIFY(r);
            QVERIFY(r->status == 200 || r->status == 500);
        }
        TServerMethods1Client proxy(&f.connection());
        QCOMPARE(proxy.EchoString(QStringLiteral("hâlâ çalışıyor")),
                 QStringLiteral("hâlâ çalışıyor"));
    }

    // Framing the server does not take is answered at once and the connection closed; a body
    // announced is never waited for.
    void refusedFraming_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        // Request line and Host only; each row adds its own headers and blank line.
        const QByteArray post =
            "POST /datasnap/rest/TServerMethods1/%22EchoString%22 HTTP/1.1\r\nHost: x\r\n";
        // Deliberately without a line ending, so rows can end the request line with bare LF or
        // CRLF.
        const QByteArray get = "GET /datasnap/rest/TServerMethods1/EchoString/x HTTP/1.1";
        // Conflicting, negative or non-numeric lengths are refused with 400 rather than guessed
        // at.
        QTest::newRow("two lengths") << post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n"
                                     << 400;
        QTest::newRow("negative length") << post + "Content-Length: -1\r\n\r\n" << 400;
        QTest::newRow("malformed length") << post + "Content-Length: 12abc\r\n\r\n" << 400;
        // Chunked bodies are refused even when well formed.
        QTest::newRow("chunked") << post + "Transfer-Encoding: chunked\r\n\r\n"
                                           "15\r\n{\"_parameters\":[\"x\"]}\r\n0\r\n\r\n"
                                 << 400;
        QTest::newRow("bad chunk size")
            << post + "Transfer-Encoding: chunked\r\n\r\nfffffffffffffffffff\r\nab" << 400;
        QTest::newRow("compressed")
            << post + "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\n" +
                   QByteArray::fromHex("1f8b0800")
            << 415;
        // 9 << 20 again; the row sends no body, so a reply followed by a close shows that the
        // announced body was never waited for.
        QTest::newRow("length over the limit") << post + "Content-Length: 9437184\r\n\r\n" << 413;
        QTest::newRow("bare line feeds") << get + "\nHost: x\n\n" << 400;
        QTest::newRow("folded header") << get + "\r\nHost: x\r\n y\r\n\r\n" << 400;
        // Any expectation other than 100-continue is refused with 417.
        QTest::newRow("unknown expectation")
            << post + "Expect: 200-ok\r\nContent-Length: 2\r\n\r\n{}" << 417;
        // 70,000 bytes of header with no end; the server must answer 431 without waiting for a
        // blank line.
        QTest::newRow("head over 64 KB") << get + "\r\nX-Dolgu: " + QByteArray(70000, 'a') << 431;
    }

    void refusedFraming() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        // A fresh socket for each row, because the server closes it after the refusal.
        RawClient c(m_shared->server->port());
        QVERIFY(c.send(request.toStdString()));
        const RawClient::Reply r = c.read();
        QCOMPARE(r.status, status);
        // Even refusals carry a JSON error body.
        QVERIFY(!json(r.body).value(QStringLiteral("error")).toString().isEmpty());
        QVERIFY(c.closedWithin(5000));
    }

    // Requests sent one after another without waiting are answered in order, bodies and all.
    void pipelinedRequests() {
        RawClient c(m_shared->server->port());
        const std::string body = R"({"_parameters":["üç"]})";
        // All four requests go out in a single send. The POST's Content-Length counts UTF-8 bytes
        // (üç is 4), so the server must stop exactly at the end of its body for "dort" to parse.
        QVERIFY(c.send(echoRequest("bir") + echoRequest("iki") +
                       "POST /datasnap/rest/TServerMethods1/%22EchoString%22 HTTP/1.1\r\n"
                       "Host: x\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n" + body + echoRequest("dort")));
        for (const char* expected : {"bir", "iki", "üç", "dort"}) {
            const RawClient::Reply r = c.read();
            QCOMPARE(r.status, 200);
            QCOMPARE(json(r.body).value(QStringLiteral("result")).toArray().at(0).toString(),
                     QString::fromUtf8(expected));
        }
    }

    // A client that waits for "100 Continue" gets it before it sends the body.
    void expectContinue() {
        RawClient c(m_shared->server->port());
        const std::string body = R"({"_parameters":["devam"]})";
        QVERIFY(c.send("POST /datasnap/rest/TServerMethods1/%22EchoString%22 HTTP/1.1\r\n"
                       "Host: x\r\nExpect: 100-continue\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n"));
        // The interim reply has no Content-Length, so read() returns it with an empty body, and
        // the body is sent only after it.
        QCOMPARE(c.read().status, 100);
        QVERIFY(c.send(body));
        const RawClient::Reply r = c.read();
        QCOMPARE(r.status, 200);
        QCOMPARE(json(r.body).value(QStringLiteral("result")).toArray().at(0).toString(),
                 QStringLiteral("devam"));
    }

    // A request must arrive whole within the deadline, however steadily its bytes come.
    void slowRequestIsCutOff() {
        // A 400 ms deadline for the whole request, however the bytes arrive.
        Fixture f([](ServerOptions& o) { o.requestDeadline = std::chrono::milliseconds(400); });
        f.start();
        RawClient c(f.server->port());
        const std::string request =
            echoRequest("yavas", "X-Dolgu: " + std::string(200, 'a') + "\r\n");
        // A byte every 50 ms, the last one never: every read is quick, the request never whole.
        for (size_t sent = 0; sent + 1 < request.size() && !c.readable(50); ++sent)
            QVERIFY(c.send(request.substr(sent, 1)));
        const RawClient::Reply r = c.read();
        QCOMPARE(r.status, 408);
        QVERIFY(c.closedWithin(5000));
    }

    // One client address holds at most its share of the workers; others are still served.
    void oneAddressHoldsItsShare() {
        // Four workers give one address a share of two connections.
        Fixture f([](ServerOptions& o) { o.maxThreads = 4; }); // a share of 2 connections
        f.start();
        const int port = f.server->port();
        std::vector<std::unique_ptr<RawClient>> holding;
        for (int i = 0; i < 2; ++i) {
            auto c = std::make_unique<RawClient>(port);
            QVERIFY(c->send(echoRequest("tut")));
            QCOMPARE(c->read().status, 200); // served, so it holds a worker
            // An unfinished request line keeps each connection busy in a worker waiting for the
            // rest, so both workers of this address's share stay taken.
            QVERIFY(c->send("GET /datasnap/rest/TServerMethods1/EchoString/yar"));
            holding.push_back(std::move(c));
        }
        RawClient third(port);
        QVERIFY(third.send(echoRequest("fazla")));
        const RawClient::Reply refused = third.read();
        QCOMPARE(refused.status, 503);
        QVERIFY(json(refused.body)
                    .value(QStringLiteral("error"))
                    .toString()
                    .contains(QStringLiteral("bağlantı sınırı")));
        // The refused connection is closed as well as answered.
        QVERIFY(third.closedWithin(5000));

        RawClient other(port, "127.0.0.2");
        QVERIFY(other.connected());
        QVERIFY(other.send(echoRequest("baska")));
        QCOMPARE(other.read().status, 200);

        // Once its connections have gone the address is served again.
        holding.clear();
        int status = 0;
        for (int i = 0; i < 100 && status != 200; ++i) {
            RawClient again(port);
            QVERIFY(again.send(echoRequest("yine")));
            status = again.read().status;
            if (status != 200)
                QThread::msleep(50);
        }
        QCOMPARE(status, 200);
    }

    // Nothing a client sends starts a line of the log of its own.
    void logLinesHoldNoClientLineBreaks() {
        // The sink is called from server threads, so appends and the final reading share this
        // mutex.
        std::mutex mutex;
        QStringList lines;
        Fixture f([&](ServerOptions& o) {
            o.requestLog = true;
            o.logSink = [&](const QString& line) {
                std::lock_guard<std::mutex> lock(mutex);
                lines.append(line);
            };
        });
        f.start();
        // %0A and %0D%0A decode to line breaks and are followed by text shaped like the start of a
        // new log line.
        QVERIFY(
            f.raw("GET", "/datasnap/rest/TServerMethods1/Echo%0AString%0D%0A2026-01-01%20sahte"));
        httplib::Client web("127.0.0.1", f.server->webPort());
        // %5Cn is a literal backslash and n; the log must double the backslash so it cannot be
        // mistaken for an escaped line break.
        QVERIFY(web.Post("/formmailgonder.aspx", "id=WD%0Asahte%5Cn%01",
                         "application/x-www-form-urlencoded"));
        // Stopping first lets the pending log lines be written before they are examined.
        f.server->stop();

        std::lock_guard<std::mutex> lock(mutex);
        for (const QString& line : std::as_const(lines))
            QVERIFY2(!line.contains(u'\n') && !line.contains(u'\r'), qPrintable(line));
        const QString all = lines.join(u'\n');
        // The raw string holds backslash-n and backslash-r: the break was escaped and the fake
        // date stayed on the same line.
        QVERIFY2(all.contains(QStringLiteral("Echo\\nString\\r\\n2026-01-01 sahte")),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("istek formu alındı: WD\\nsahte\\\\n\\x01")),
                 qPrintable(all));
    }

    // Every reply names a session; a request that names one held keeps it, any other gets a
    // new one; no call needs one.
    void sessions() {
        Fixture f;
        f.start();
        const std::string echo = "/datasnap/rest/TServerMethods1/EchoString/x";
        // An empty id when the request failed or the header has no session.
        auto sessionOf = [](const httplib::Result& r) {
            return r ? sessionIdOf(r->get_header_value("Pragma")) : QByteArray();
        };
        const httplib::Result first = f.raw("GET", echo);
        QVERIFY(first);
        QCOMPARE(first->status, 200);
        // A 32-hex-digit id followed by the fixed dssessionexpires value.
        static const QRegularExpression form(
            QStringLiteral("^dssession=[0-9a-f]{32},dssessionexpires=1200000$"));
        QVERIFY2(form.match(QString::fromStdString(first->get_header_value("Pragma"))).hasMatch(),
                 first->get_header_value("Pragma").c_str());
        const QByteArray id = sessionOf(first);

        const httplib::Result again =
            f.raw("GET", echo, {}, {{"Pragma", "no-cache, dssession=" + id.toStdString()}});
        QCOMPARE(sessionOf(again), id);
        // A well-formed id that the table does not hold is replaced with a new one, and the call
        // still succeeds.
        const httplib::Result unknown = f.raw("GET", echo, {}, {{"Pragma", "dssession=12.34"}});
        QCOMPARE(unknown->status, 200);
        QVERIFY(!sessionOf(unknown).isEmpty() && sessionOf(unknown) != id);
        // Failed calls and unknown paths also carry a session.
        const httplib::Result failed = f.raw("GET", "/datasnap/rest/TServerMethods1/Yok");
        QCOMPARE(failed->status, 500);
        QVERIFY(!sessionOf(failed).isEmpty());
        const httplib::Result nowhere = f.raw("GET", "/yok");
        QCOMPARE(nowhere->status, 404);
        QVERIFY(!sessionOf(nowhere).isEmpty());
    }

    void sessionIds_data() {
        QTest::addColumn<QByteArray>("pragma");
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("alone") << QByteArray("dssession=12.34") << QByteArray("12.34");
        // Directives are split on commas, spaces around a value are trimmed, the name matches in
        // any case, and dssessionexpires is not taken for dssession.
        QTest::newRow("among others, any case")
            << QByteArray("no-cache,  DSSession=ab ,dssessionexpires=5") << QByteArray("ab");
        QTest::newRow("expiry only") << QByteArray("dssessionexpires=5") << QByteArray();
        QTest::newRow("empty id") << QByteArray("dssession=") << QByteArray();
        // An id of 65 characters counts as none.
        QTest::newRow("too long") << "dssession=" + QByteArray(65, 'a') << QByteArray();
        QTest::newRow("none") << QByteArray() << QByteArray();
    }

    void sessionIds() {
        QFETCH(QByteArray, pragma);
        QFETCH(QByteArray, id);
        QCOMPARE(sessionIdOf(pragma.toStdString()), id);
    }

    // The table holds at most its capacity, dropping the longest idle, and forgets idle ones.
    void sessionTableIsBounded() {
        // The clock is injected through the lambda, so the test moves time by hand.
        SessionTable::Clock::time_point now{};
        // Room for two sessions, forgotten after 20 minutes idle.
        SessionTable table(2, std::chrono::minutes(20), [&] { return now; });
        auto open = [&](const QByteArray& id) {
            return table.open(("dssession=" + id).toStdString());
        };
        const QByteArray a = table.open({}).id;
        const QByteArray b = table.open({}).id;
        table.setWorkstation(a, QStringLiteral("WD-123"));
        // At 1 minute, reopening a refreshes its last use and returns the workstation recorded for
        // it.
        now += std::chrono::minutes(1);
        QCOMPARE(open(a).workstation, QStringLiteral("WD-123"));
        // A third session goes over the capacity of 2, so b, idle since minute 0, is dropped while
        // a and c, both last used at minute 1, stay.
        const QByteArray c = table.open({}).id;
        QCOMPARE(table.size(), size_t(2));
        QCOMPARE(open(a).id, a);
        QCOMPARE(open(c).id, c);
        QVERIFY(open(b).id != b); // the longest idle went

        // Now 21 minutes: a was last used at 1, so it has been idle exactly 20 minutes and counts
        // as expired.
        now += std::chrono::minutes(20);
        const SessionTable::Session fresh = open(a);
        QVERIFY(fresh.id != a);
        QVERIFY(fresh.workstation.isEmpty());
        // The expired sessions are forgotten as well, leaving only the fresh one.
        QCOMPARE(table.size(), size_t(1));
    }

    // Waiting requests hold a worker each; an ordinary call still gets one.
    void waitingRequestsDoNotStarve() {
        Fixture f;
        QSemaphore started, release;
        // Each call blocks in the handler until released, holding one worker; started counts the
        // entries.
        f.server->dispatcher().add(vk::MethodId::KayanYaziGetir, [&](Call& c) {
            started.release();
            release.acquire();
            c.setResult(QStringLiteral("bekledim"));
        });
        f.start();
        // 120 calls blocked at once, each on a connection of its own.
        constexpr int kWaiting = 120;
        std::vector<std::thread> waiting;
        std::atomic<int> answered{0};
        for (int i = 0; i < kWaiting; ++i) {
            waiting.emplace_back([&] {
                try {
                    vk::ServerConnection c;
                    c.setHostName(QStringLiteral("127.0.0.1"));
                    c.setPort(f.server->port());
                    // The timeout is scaled by vk::test::slowdown() so that the blocked calls
                    // outlast the wait below.
                    c.setCallTimeoutMs(c.callTimeoutMs() * vk::test::slowdown());
                    c.Open();
                    TServerMethods1Client p(&c);
                    if (p.KayanYaziGetir() == QStringLiteral("bekledim"))
                        ++answered;
                } catch (const vk::Error& e) {
                    qWarning("waiting call failed: %s", qUtf8Printable(e.text()));
                }
            });
        }
        // All 120 must be inside the handler at once before the ordinary call is tried.
        QVERIFY(started.tryAcquire(kWaiting, 10000 * vk::test::slowdown()));
        TServerMethods1Client proxy(&f.connection());
        // Answered while every waiting call still holds its worker.
        QCOMPARE(proxy.EchoString(QStringLiteral("sıradaki")), QStringLiteral("sıradaki"));
        // Releases every blocked call; each must then be answered.
        release.release(kWaiting);
        for (std::thread& t : waiting)
            t.join();
        QCOMPARE(answered.load(), kWaiting);
    }

    // A call in progress when the server stops is still answered.
    void stopFinishesCallsInProgress() {
        Fixture f;
        QSemaphore inside;
        // The handler sleeps 300 ms after signalling, so stop() is called while the call is still
        // running.
        f.server->dispatcher().add(vk::MethodId::KayanYaziGetir, [&](Call& c) {
            inside.release();
            QThread::msleep(300);
            c.setResult(QStringLiteral("bitti"));
        });
        f.start();
        QString got;
        std::thread caller([&] {
            vk::ServerConnection c;
            c.setHostName(QStringLiteral("127.0.0.1"));
            c.setPort(f.server->port());
            c.Open();
            TServerMethods1Client p(&c);
            got = p.KayanYaziGetir();
        });
        // Waits until the call is inside the handler before stopping.
        QVERIFY(inside.tryAcquire(1, 5000));
        f.server->stop();
        caller.join();
        // The caller got the full result, so stop() let the call in progress finish.
        QCOMPARE(got, QStringLiteral("bitti"));
    }

    void webHost() {
        Fixture f;
        // A 4-byte header plus 3000 filler bytes, stored as stock item 5's picture.
        const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(3000, 'p');
        f.store->write([&] {
            Sql(*f.store,
                QStringLiteral("INSERT INTO stok(stokno, barkod, adi) VALUES (5, 'VLK-5', 'BUJİ')"))
                .exec();
            Sql(*f.store, QStringLiteral("INSERT INTO stok_resim(stokno, resim) VALUES (5, ?)"),
                {jpeg})
                .exec();
        });
        f.start();

        const httplib::Result ip = f.web("/ip");
        QVERIFY(ip);
        // The body of /ip is the caller's address as the server saw it.
        QCOMPARE(ip->body, std::string("127.0.0.1"));

        const httplib::Result picture = f.web("/resimgoster.ashx?id=5");
        QCOMPARE(QByteArray::fromStdString(picture->body), jpeg);
        QCOMPARE(picture->get_header_value("Content-Type"), std::string("image/jpeg"));
        const httplib::Result none = f.web("/resimgoster.ashx?id=6");
        // Item 6 has no picture; the reply is something small rather than an error.
        QVERIFY(none->body.size() < 1200);

        // The id parameter is echoed into the page only as escaped text, never as markup.
        const httplib::Result form =
            f.web("/formmailgonder.aspx?carino=0&kullanici=%20&id=%3Cscript%3E");
        QCOMPARE(form->status, 200);
        QVERIFY(form->body.find("<script>") == std::string::npos);
        QVERIFY(form->body.find("&lt;script&gt;") != std::string::npos);
        httplib::Client c("127.0.0.1", f.server->webPort());
        const httplib::Result posted =
            c.Post("/formmailgonder.aspx", "id=WD-9&firma=%C3%96ZKAN+%26+O%C4%9EULLARI&telefon=555",
                   "application/x-www-form-urlencoded");
        QCOMPARE(posted->status, 200);
        Sql stored(*f.store,
                   QStringLiteral("SELECT bilgisayarid, firma, telefon FROM istek_formu"));
        stored.exec();
        QVERIFY(stored.next());
        QCOMPARE(stored.value(1).toString(), QStringLiteral("ÖZKAN & OĞULLARI"));

        const httplib::Result pay =
            f.web("/Ravlokart.html?carino=120&sube=MERKEZ&firmasi=A%26B%3Ci%3E&bakiye=1.234,50");
        QVERIFY(pay->body.find("A&amp;B&lt;i&gt;") != std::string::npos);
    }

    // Only plain files of the configured folder are served.
    void installerFolderConfinement() {
        Fixture f;
        const QString files = f.dir.filePath(QStringLiteral("files"));
        QFile setup(files + QStringLiteral("/VelkorB2BSetup.exe"));
        QVERIFY(setup.open(QIODevice::WriteOnly));
        setup.write("MZ-kurulum");
        setup.close();
        // Lies outside the files folder; a symbolic link inside points to it.
        QFile secret(f.dir.filePath(QStringLiteral("secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("gizli");
        secret.close();
        QVERIFY(QFile::link(secret.fileName(), files + QStringLiteral("/link.txt")));
        QDir(files).mkdir(QStringLiteral("sub"));
        f.start();

        // Files are served under /exe/ from the configured folder.
        QCOMPARE(f.web("/exe/VelkorB2BSetup.exe")->body, std::string("MZ-kurulum"));
        // Dot-segments (plain and encoded), an encoded slash, the symbolic link, a subdirectory, a
        // dotfile, the bare folder, a missing file, a path outside /exe/ and an encoded absolute
        // path must all give 404 and never the secret's text.
        for (const char* path :
             {"/exe/../secret.txt", "/exe/%2e%2e/secret.txt", "/exe/..%2fsecret.txt",
              "/exe/link.txt", "/exe/sub", "/exe/.hidden", "/exe/", "/exe/yok.exe", "/secret.txt",
              "/exe/%2Fetc%2Fpasswd"}) {
            const httplib::Result r = f.web(path);
            QVERIFY2(r && r->status == 404, path);
            QVERIFY2(r->body.find("gizli") == std::string::npos, path);
        }
        // With no folder configured, nothing is served.
        QVERIFY(servedFile(QString(), QStringLiteral("VelkorB2BSetup.exe")).isEmpty());
    }

    // The command: serve until SIGTERM, answering calls meanwhile, and leave with status 0.
    void serveCommandStopsOnSignal() {
        QTemporaryDir dir;
        QProcess p;
        // VK_APPSERVER_BINARY is a compile-time path to the server program; port 0 for both
        // listeners lets it pick free ports.
        p.start(QStringLiteral(VK_APPSERVER_BINARY),
                {QStringLiteral("serve"), QStringLiteral("--db"),
                 dir.filePath(QStringLiteral("s.db")), QStringLiteral("--port"),
                 QStringLiteral("0"), QStringLiteral("--web-port"), QStringLiteral("0")});
        QVERIFY(p.waitForStarted());
        QString log;
        static const QRegularExpression started(QStringLiteral("metotlar 127\\.0\\.0\\.1:(\\d+)"));
        QRegularExpressionMatch m;
        // Reads standard error for up to 100 × 100 ms until the startup line names the method
        // port.
        for (int i = 0; i < 100 && !(m = started.match(log)).hasMatch(); ++i) {
            p.waitForReadyRead(100);
            log += QString::fromUtf8(p.readAllStandardError());
        }
        QVERIFY2(m.hasMatch(), qPrintable(log));
        vk::ServerConnection c;
        c.setHostName(QStringLiteral("127.0.0.1"));
        c.setPort(m.captured(1).toInt());
        c.Open();
        TServerMethods1Client proxy(&c);
        QCOMPARE(proxy.EchoString(QStringLiteral("merhaba")), QStringLiteral("merhaba"));
        c.Close();
        ::kill(p.processId(), SIGTERM);
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        log += QString::fromUtf8(p.readAllStandardError());
        // The log gathered after exit names the method that was called.
        QVERIFY(log.contains(QStringLiteral("EchoString")));
    }

    // A process killed in the middle of writing leaves a database that is whole: the seed is one
    // transaction, so it is there completely or not at all.
    void killedMidWriteLeavesConsistentDatabase() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("k.db"));
        QProcess p;
        // Seeds 150,000 articles so the write lasts long enough to be killed partway through.
        p.start(QStringLiteral(VK_APPSERVER_BINARY),
                {QStringLiteral("seed"), QStringLiteral("--demo"), QStringLiteral("--articles"),
                 QStringLiteral("150000"), QStringLiteral("--db"), db, QStringLiteral("--today"),
                 QStringLiteral("2026-12-01")});
        QVERIFY(p.waitForStarted());
        QString log;
        // Waits until the log mentions stok, or the process ends, then 300 ms more, so the kill
        // most likely lands during the article inserts.
        while (!log.contains(QStringLiteral("stok")) && p.state() == QProcess::Running) {
            p.waitForReadyRead(50);
            log += QString::fromUtf8(p.readAllStandardError());
        }
        QThread::msleep(300);
        // SIGKILL gives the process no chance to clean up.
        p.kill();
        QVERIFY(p.waitForFinished(10000));

        SqliteStore store(db);
        QCOMPARE(Sql(store, QStringLiteral("PRAGMA integrity_check")).exec().scalar().toString(),
                 QStringLiteral("ok"));
        const int articles =
            Sql(store, QStringLiteral("SELECT COUNT(*) FROM stok")).exec().scalar().toInt();
        const int users =
            Sql(store, QStringLiteral("SELECT COUNT(*) FROM kullanici")).exec().scalar().toInt();
        // Either the seed transaction never committed, leaving no articles or users, or it
        // committed in full.
        QVERIFY2((articles == 0 && users == 0) || articles == 150000,
                 qPrintable(QString::number(articles)));
        // The migrations were applied in full even though the seed was cut short.
        QCOMPARE(store.schemaVersion(), int(sqliteMigrations().size()));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(AppServerTest)
#include "tst_appserver.moc"
