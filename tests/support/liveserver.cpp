/*
 * Starts a real AppServer for tests over an SQLite database in a temporary directory. Each
 * constructor creates and migrates the store, fills it with demo data or a small hand-written set,
 * then calls startServer. startServer records the ports the server actually bound, so restart
 * brings up a new server on those ports and the same database. The other helpers write
 * workstations and settings through the store, or build a client deployment aimed at this server.
 */
#include "liveserver.h"

#include "admin.h"
#include "seed/demoseed.h"
#include "store/store.h"

#include <QDir>

namespace vk::test {

using namespace vk::server;

LiveServer::LiveServer(int demoArticles) {
    // The database lives in the temporary directory, and migrate must run before any rows go in.
    m_store = std::make_unique<SqliteStore>(m_dir.filePath(QStringLiteral("live.db")));
    m_store->migrate();
    if (demoArticles > 0) {
        DemoSeedOptions seed;
        seed.articles = demoArticles;
        // A fixed day makes the demo data the same on every run.
        seed.today = QDate(2026, 12, 1);
        seedDemo(*m_store, seed);
    } else {
        addSmallDataSet();
    }
    startServer({});
}

LiveServer::LiveServer(const std::function<void(ServerOptions&)>& adjust) {
    m_store = std::make_unique<SqliteStore>(m_dir.filePath(QStringLiteral("live.db")));
    m_store->migrate();
    addSmallDataSet();
    startServer(adjust);
}

void LiveServer::startServer(const std::function<void(ServerOptions&)>& adjust) {
    // The files directory must exist before the options point the server at it.
    QDir(m_dir.path()).mkdir(QStringLiteral("files"));
    ServerOptions o;
    // Port 0 makes the server take free ports.
    o.port = 0;
    o.webPort = 0;
    o.requestLog = qEnvironmentVariableIsSet("VK_TEST_LOG");
    o.filesDir = filesDir();
    // adjust runs after the defaults are set, so it can override any of them, filesDir and the
    // ports included.
    if (adjust)
        adjust(o);
    m_server = std::make_unique<AppServer>(*m_store, o);
    m_server->start();
    // The stored options hold the ports actually bound rather than 0, so restart binds the same
    // ones.
    m_options = o;
    m_options.port = m_server->port();
    m_options.webPort = m_server->webPort();
}

void LiveServer::restart() {
    // The old server is stopped and destroyed before the new one is built, freeing the ports it is
    // about to bind.
    m_server->stop();
    m_server.reset();
    m_server = std::make_unique<AppServer>(*m_store, m_options);
    m_server->start();
}

void LiveServer::addSmallDataSet() {
    // All the rows go in within one write call.
    m_store->write([&] {
        Sql(*m_store, QStringLiteral("INSERT INTO satici(satici_no, adi, telefon, mail) VALUES "
                                     "(7, 'Ahmet Kaya', '0 (212) 555 01 07', 'ahmet@velkor.test')"))
            .exec();
        Sql(*m_store, QStringLiteral("INSERT INTO cari(carino, carikod, cariadi, satici_no) VALUES "
                                     "(120, '120.01.001', 'ÖZKAN OTO YEDEK PARÇA', 7),"
                                     "(121, '120.01.002', 'YILDIZ OTOMOTİV', 7)"))
            .exec();
        // The order of the lists (sira) differs from that of the ids; type 1's firms share a sira.
        Sql(*m_store, QStringLiteral("INSERT INTO teslim_sekli(id, adi, sira) VALUES "
                                     "(1, 'Kargo ile Gönderim', 2),"
                                     "(2, 'Depodan Teslim Alınacak', 1),"
                                     "(3, 'Servis Aracı ile', 3),"
                                     "(4, 'Ambar ile Gönderim', 3)"))
            .exec();
        Sql(*m_store, QStringLiteral("INSERT INTO kargo_turu(id, adi, sira) VALUES "
                                     "(1, 'Alıcı Ödemeli', 2), (2, 'Gönderici Ödemeli', 1)"))
            .exec();
        // A doubled single quote is SQL's way of writing one single quote inside a text.
        Sql(*m_store, QStringLiteral(
                          "INSERT INTO kargo_firma(sirano, kargo_turu_id, adi, uyari, sira) VALUES "
                          "(1, 1, 'Aras Kargo', 'Cumartesi günleri teslimat yapılmamaktadır.', 2),"
                          "(2, 1, 'Yurtiçi Kargo', '', 1),"
                          "(3, 2, 'Sürat Kargo', 'Saat 16:00''dan sonra verilenler ertesi gün"
                          " çıkar.', 1),"
                          "(4, 1, 'MNG Kargo', '', 2)"))
            .exec();
    });
    // 120, 121 and 7 match the carino and satici_no values inserted above. PASIF differs from BAYI
    // only in the false flag.
    addUser(*m_store, NewUser{QStringLiteral("BAYI"), QStringLiteral("1234"), 3, 120, 0, true, {}});
    addUser(*m_store,
            NewUser{QStringLiteral("BAYI4"), QStringLiteral("1234"), 4, 121, 0, true, {}});
    addUser(*m_store,
            NewUser{QStringLiteral("PASIF"), QStringLiteral("1234"), 3, 120, 0, false, {}});
    addUser(*m_store,
            NewUser{QStringLiteral("TEMSILCI"), QStringLiteral("5678"), 1, 120, 7, true, {}});
}

LiveServer::~LiveServer() {
    // Members go in reverse order afterwards: the server before the store, and the store before
    // the directory holding its file.
    m_server->stop();
}

QString LiveServer::filesDir() const {
    return m_dir.filePath(QStringLiteral("files"));
}

void LiveServer::registerWorkstation(const QString& id, const QString& user) {
    addWorkstation(*m_store, id, user, {});
}

void LiveServer::setExpectedVersion(int version) {
    // The version is stored as text under the setting key.
    setSetting(*m_store, QStringLiteral("beklenen_versiyon"), QString::number(version));
}

vk::Deployment LiveServer::deployment() const {
    // The built-in deployment is kept and only its addresses change. webHost carries the web port,
    // so the IP echo and update URLs reach it.
    vk::Deployment d = vk::Deployment::builtIn();
    d.serverHost = QStringLiteral("127.0.0.1");
    d.serverPort = port();
    d.webHost = QStringLiteral("127.0.0.1:%1").arg(webPort());
    d.ipEchoUrl = QStringLiteral("http://%1/ip").arg(d.webHost);
    d.updateBaseUrl = QStringLiteral("http://%1").arg(d.webHost);
    return d;
}

} // namespace vk::test
