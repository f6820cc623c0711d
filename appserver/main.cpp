// velkor-appserver: the reference application server and its administration commands.

#include "admin.h"
#include "appserver.h"
#include "content.h"
#include "notifier.h"
#include "orders/orderdesk.h"
#include "orders/orderstate.h"
#include "payments.h"
#include "seed/demoseed.h"
#include "store/sqlitestore.h"
#include "store/store.h"

#include "core/errors.h"
#include "core/numberformat.h"
#include "core/workstation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QJsonValue>
#include <QLocale>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <pthread.h>

namespace {

using namespace vk::server;

// All normal output goes through this one stream, created on first use, so text from helpers such
// as listUsers and from the command itself lands in order.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

// Writes one line straight to stderr as UTF-8. Status lines, seed progress and errors caught in
// main use it, so they stay apart from what out() prints to stdout.
void err(const QString& line) {
    std::fputs((line + u'\n').toUtf8().constData(), stderr);
}

// Every command that touches data takes this option. The default velkor.db is a relative path, so
// it names a file in the current working directory.
QCommandLineOption dbOption() {
    return {QStringLiteral("db"), QStringLiteral("Veritabanı dosyası (varsayılan: velkor.db)."),
            QStringLiteral("path"), QStringLiteral("velkor.db")};
}

// This option has no default. An empty --server makes serverToNotify fall back to the address
// serve recorded in the database.
QCommandLineOption serverOption() {
    return {QStringLiteral("server"),
            QStringLiteral("Bildirilecek sunucu, HOST:KAPI (varsayılan: serve komutunun "
                           "veritabanına yazdığı adres)."),
            QStringLiteral("host:port")};
}

// Reads one row of the ayar table by key. settings uses it to compare kayan_yazi's old value with
// the new one.
QString settingValue(Store& store, const QString& key) {
    Sql q(store, QStringLiteral("SELECT deger FROM ayar WHERE anahtar = ?"), {key});
    return q.exec().scalar().toString();
}

// Each command opens its own store from --db and runs migrate on it before any query. The caller
// owns the store until the command returns.
std::unique_ptr<SqliteStore> openStore(const QCommandLineParser& p) {
    auto store = std::make_unique<SqliteStore>(p.value(QStringLiteral("db")));
    store->migrate();
    return store;
}

// Parses an option as an int and checks it against an inclusive range; text that isn't a number
// fails the same way. Example: --port 70000 with range 0..65535 throws "--port 0 ile 65535
// arasında bir sayı olmalı". Every option read this way has a default, so a missing option yields
// its default.
int intValue(const QCommandLineParser& p, const QString& name, int min, int max) {
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    if (!ok || v < min || v > max)
        throw vk::Error(
            QStringLiteral("--%1 %2 ile %3 arasında bir sayı olmalı").arg(name).arg(min).arg(max));
    return v;
}

// Waits for SIGINT or SIGTERM; they are blocked in every thread so that only this wait sees them.
int waitForStopSignal(const sigset_t& stopSignals) {
    int sig = 0;
    // sigwait holds this thread until one of the set's signals is pending, then returns its number
    // through sig without running any handler.
    sigwait(&stopSignals, &sig);
    return sig;
}

// Runs the server until SIGINT or SIGTERM arrives, then stops it and returns 0.
int serve(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(QStringLiteral("Sunucu metotlarını ve web kaynaklarını sunar."));
    p.addOptions(
        {dbOption(),
         {QStringLiteral("port"), QStringLiteral("Metot kapısı (varsayılan 9090)."),
          QStringLiteral("n"), QStringLiteral("9090")},
         {QStringLiteral("web-port"),
          QStringLiteral("Web kapısı (varsayılan 80; 0 boş bir kapı seçer)."), QStringLiteral("n"),
          QStringLiteral("80")},
         {QStringLiteral("bind"), QStringLiteral("Dinlenecek adres (varsayılan 127.0.0.1)."),
          QStringLiteral("address"), QStringLiteral("127.0.0.1")},
         {QStringLiteral("files"),
          QStringLiteral("/exe/ altında sunulacak klasör (kurulum dosyası)."),
          QStringLiteral("dir")},
         {QStringLiteral("threads"), QStringLiteral("En çok iş parçacığı (varsayılan 4096)."),
          QStringLiteral("n"), QStringLiteral("4096")},
         {QStringLiteral("quiet"), QStringLiteral("İstek günlüğü yazma.")}});
    p.process(args);

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The signals are blocked before the store is opened and the server started. Threads created
    // afterwards inherit this mask, so only waitForStopSignal can take the signal. A thread
    // started earlier could receive SIGINT itself, and its default action would end the process
    // without server.stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto store = openStore(p);
    ServerOptions o;
    o.bind = p.value(QStringLiteral("bind"));
    o.port = intValue(p, QStringLiteral("port"), 0, 65535);
    o.webPort = intValue(p, QStringLiteral("web-port"), 0, 65535);
    o.filesDir = p.value(QStringLiteral("files"));
    // The thread limit must lie between 16 and 100000 and is widened to size_t for ServerOptions.
    o.maxThreads = size_t(intValue(p, QStringLiteral("threads"), 16, 100000));
    // --quiet is a flag: requests are logged unless it is given.
    o.requestLog = !p.isSet(QStringLiteral("quiet"));
    AppServer server(*store, o);
    server.start();
    // Recorded after start, using server.port() rather than o.port. notify, settings and content
    // then find the running server without --server.
    recordServerAddress(*store, o.bind, server.port());
    err(QStringLiteral("velkor-appserver: metotlar %1:%2, web %1:%3, veritabanı %4")
            .arg(o.bind)
            .arg(server.port())
            .arg(server.webPort())
            .arg(store->location()));
    // The main thread parks here. Control reaches the log line and server.stop() only once a stop
    // signal arrives.
    const int sig = waitForStopSignal(stopSignals);
    err(QStringLiteral("velkor-appserver: %1 alındı, süren istekler bitince duruluyor")
            .arg(sig == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM")));
    server.stop();
    return 0;
}

// Writes demo data. --demo takes no value, yet without it the command refuses to run.
int seed(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(QStringLiteral("Boş bir veritabanına gösterim verisi yazar."));
    p.addOptions(
        {dbOption(),
         {QStringLiteral("demo"), QStringLiteral("Gösterim verisi (şimdilik tek veri kümesi).")},
         {QStringLiteral("articles"), QStringLiteral("Stok sayısı (varsayılan 3000)."),
          QStringLiteral("n"), QStringLiteral("3000")},
         {QStringLiteral("seed"), QStringLiteral("Rastgele tohum (varsayılan 1)."),
          QStringLiteral("n"), QStringLiteral("1")},
         {QStringLiteral("today"),
          QStringLiteral("Verinin dayandığı gün, yyyy-MM-dd (varsayılan bugün)."),
          QStringLiteral("date")},
         {QStringLiteral("register-this-workstation"),
          QStringLiteral("Bu bilgisayarın kimliğini bir gösterim kullanıcısına kaydeder.")},
         {QStringLiteral("as"), QStringLiteral("Kaydedilecek kullanıcı (varsayılan BAYI)."),
          QStringLiteral("user"), QStringLiteral("BAYI")}});
    p.process(args);
    if (!p.isSet(QStringLiteral("demo")))
        throw vk::Error(QStringLiteral("--demo gerekli"));

    DemoSeedOptions o;
    o.articles = intValue(p, QStringLiteral("articles"), 1, 2000000);
    bool ok = false;
    // The seed is an unsigned 64-bit number read outside intValue, since it has no range limit.
    o.seed = p.value(QStringLiteral("seed")).toULongLong(&ok);
    if (!ok)
        throw vk::Error(QStringLiteral("--seed bir sayı olmalı"));
    // Without --today, o.today keeps DemoSeedOptions' default. A given value that isn't in
    // yyyy-MM-dd form gives an invalid date and is rejected.
    if (p.isSet(QStringLiteral("today"))) {
        o.today = QDate::fromString(p.value(QStringLiteral("today")), QStringLiteral("yyyy-MM-dd"));
        if (!o.today.isValid())
            throw vk::Error(QStringLiteral("--today yyyy-MM-dd biçiminde olmalı"));
    }
    // An empty machine id stops the command before the store is opened. --as is read only together
    // with this flag.
    if (p.isSet(QStringLiteral("register-this-workstation"))) {
        o.registerWorkstation = GetMachineId();
        if (o.registerWorkstation.isEmpty())
            throw vk::Error(QStringLiteral("Bu bilgisayarın kimliği okunamadı"));
        o.registerAsUser = p.value(QStringLiteral("as"));
    }
    // Progress lines go to stderr, leaving stdout for the summary printed below.
    o.progress = [](const QString& line) { err(line); };
    auto store = openStore(p);
    seedDemo(*store, o);
    out() << "Gösterim verisi yazıldı: " << store->location() << "\n";
    if (!o.registerWorkstation.isEmpty())
        out() << "Bu bilgisayar (" << o.registerWorkstation << ") " << o.registerAsUser
              << " kullanıcısına kaydedildi.\n";
    out() << "Gösterim girişleri:\n";
    // Each demo login is printed with its user padded to ten characters, then its password, type
    // and note.
    for (const DemoLogin& l : demoLogins())
        out() << "  " << l.user.leftJustified(10) << " şifre " << l.password << "  tip " << l.type
              << "  " << l.note << '\n';
    return 0;
}

// The action is the first positional argument. Any other action, including none, prints help and
// exits with 2.
int workstation(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(QStringLiteral("Kayıtlı bilgisayarlar: add, list, remove."));
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("add | list | remove"));
    p.addOptions(
        {dbOption(),
         {QStringLiteral("id"), QStringLiteral("Bilgisayar kimliği."), QStringLiteral("id")},
         {QStringLiteral("user"), QStringLiteral("Kullanıcı adı."), QStringLiteral("name")},
         {QStringLiteral("note"), QStringLiteral("Açıklama."), QStringLiteral("text")}});
    p.process(args);
    const QString action = p.positionalArguments().value(0);
    auto store = openStore(p);
    if (action == u"list") {
        listWorkstations(*store, out());
    } else if (action == u"add") {
        // A missing --id, --user or --note reaches addWorkstation as an empty string.
        addWorkstation(*store, p.value(QStringLiteral("id")), p.value(QStringLiteral("user")),
                       p.value(QStringLiteral("note")));
        out() << "Kaydedildi.\n";
    } else if (action == u"remove") {
        // A false result means no registered computer has that id. It is raised as an error, so
        // the exit status is 1.
        if (!removeWorkstation(*store, p.value(QStringLiteral("id"))))
            throw vk::Error(QStringLiteral("Böyle bir bilgisayar kayıtlı değil"));
        out() << "Silindi.\n";
    } else {
        // QCommandLineParser::showHelp prints the help and exits the process with the given code,
        // so it never returns here.
        p.showHelp(2);
    }
    return 0;
}

int user(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(QStringLiteral("Kullanıcılar: add, list."));
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("add | list"));
    p.addOptions({dbOption(),
                  {QStringLiteral("name"), QStringLiteral("Kullanıcı adı (büyük harf)."),
                   QStringLiteral("name")},
                  {QStringLiteral("password"), QStringLiteral("Şifre."), QStringLiteral("text")},
                  {QStringLiteral("type"), QStringLiteral("Tip 1-4 (1, 2 temsilci; 3, 4 bayi)."),
                   QStringLiteral("n"), QStringLiteral("3")},
                  {QStringLiteral("dealer"), QStringLiteral("Cari numarası."),
                   QStringLiteral("carino"), QStringLiteral("0")},
                  {QStringLiteral("rep"), QStringLiteral("Temsilci (satıcı) numarası."),
                   QStringLiteral("n"), QStringLiteral("0")},
                  {QStringLiteral("mail"), QStringLiteral("E-posta."), QStringLiteral("address")},
                  {QStringLiteral("inactive"), QStringLiteral("Pasif kullanıcı.")}});
    p.process(args);
    const QString action = p.positionalArguments().value(0);
    auto store = openStore(p);
    if (action == u"list") {
        listUsers(*store, out());
    } else if (action == u"add") {
        // type is limited to 1..4, and dealer and rep to non-negative ints defaulting to 0. The
        // number printed is the one addUser returns.
        NewUser u;
        u.name = p.value(QStringLiteral("name"));
        u.password = p.value(QStringLiteral("password"));
        u.type = intValue(p, QStringLiteral("type"), 1, 4);
        u.dealer = intValue(p, QStringLiteral("dealer"), 0, 2147483647);
        u.representative = intValue(p, QStringLiteral("rep"), 0, 2147483647);
        u.mail = p.value(QStringLiteral("mail"));
        u.active = !p.isSet(QStringLiteral("inactive"));
        out() << "Kullanıcı numarası: " << addUser(*store, u) << '\n';
    } else {
        p.showHelp(2);
    }
    return 0;
}

int settings(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(QStringLiteral(
        "Ayarlar: list, set KEY VALUE (beklenen_versiyon, kayan_yazi, web_sitesi)."));
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("list | set"));
    p.addPositionalArgument(QStringLiteral("key"), QStringLiteral("Ayar adı."),
                            QStringLiteral("[key]"));
    p.addPositionalArgument(QStringLiteral("value"), QStringLiteral("Değer."),
                            QStringLiteral("[value]"));
    p.addOptions({dbOption(), serverOption()});
    p.process(args);
    const QStringList pos = p.positionalArguments();
    auto store = openStore(p);
    if (pos.value(0) == u"list") {
        listSettings(*store, out());
    } else if (pos.value(0) == u"set" && pos.size() == 3) {
        // Only kayan_yazi leads to a notification, and only when its value changes. The old value
        // is read before setSetting so the comparison sees what was there.
        const bool shown = pos[1] == u"kayan_yazi"; // the clients show it: they are notified
        const QString before = shown ? settingValue(*store, pos[1]) : QString();
        setSetting(*store, pos[1], pos[2]);
        out() << "Kaydedildi.\n";
        // The notification outcome is printed, not thrown, so a server that is down does not turn
        // a saved setting into a failed command.
        if (shown && before != pos[2])
            out() << notifyAfterChange(*store, p.value(QStringLiteral("server"))) << '\n';
    } else {
        p.showHelp(2);
    }
    return 0;
}

int mail(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(QStringLiteral("Bayilerin gönderdikleri: list."));
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("list"));
    p.addOption(dbOption());
    p.process(args);
    // The action is checked before the store is opened, so a wrong action never touches the
    // database.
    if (p.positionalArguments().value(0) != u"list")
        p.showHelp(2);
    auto store = openStore(p);
    listOutbox(*store, out());
    return 0;
}

// A whole number read from a positional argument, or an error naming what it should be.
int positionalNumber(const QString& text, const QString& what) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        throw vk::Error(QStringLiteral("%1 bir tam sayı olmalı: %2").arg(what, text));
    return v;
}

int order(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(
        QStringLiteral("Dağıtıcı tarafında siparişler:\n"
                       "  list [ID]                siparişler; ID verilirse siparişin satırları\n"
                       "  advance ID STATE         siparişin durumu (2 Alındı ... 7 Sevk Edildi)\n"
                       "  deliver ID [LINE QTY ...] açık bakiyeleri teslim eder, fatura keser\n"
                       "                           (LINE: list ID'nin satır numarası; verilmezse\n"
                       "                           bütün açık bakiye)"));
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("list | advance | deliver"));
    p.addPositionalArgument(QStringLiteral("args"), QStringLiteral("Komutun değerleri."),
                            QStringLiteral("[args...]"));
    p.addOptions({dbOption(),
                  {QStringLiteral("dealer"), QStringLiteral("list: yalnız bu carinin siparişleri."),
                   QStringLiteral("carino"), QStringLiteral("0")}});
    p.process(args);
    const QStringList pos = p.positionalArguments();
    const QString action = pos.value(0);
    auto store = openStore(p);
    // list takes at most one ID. With an ID it shows that order's lines; without one it passes
    // --dealer (default 0) to listOrders.
    if (action == u"list" && pos.size() <= 2) {
        if (pos.size() == 2)
            listOrderLines(*store, positionalNumber(pos[1], QStringLiteral("Sipariş no")), out());
        else
            listOrders(*store, out(), intValue(p, QStringLiteral("dealer"), 0, 2147483647));
    } else if (action == u"advance" && pos.size() == 3) {
        const int idno = positionalNumber(pos[1], QStringLiteral("Sipariş no"));
        const int state = positionalNumber(pos[2], QStringLiteral("Durum"));
        // The state number is passed on as given, and the printed text comes from orderStateText
        // for the same number.
        advanceOrder(*store, idno, state);
        out() << "Sipariş " << idno << ": " << orderStateText(state) << '\n';
    } else if (action == u"deliver" && pos.size() >= 2 && pos.size() % 2 == 0) {
        const int idno = positionalNumber(pos[1], QStringLiteral("Sipariş no"));
        std::vector<DeliveredLine> lines;
        for (qsizetype i = 2; i + 1 < pos.size(); i += 2) {
            bool ok = false;
            // Quantities are read in the C locale, so the decimal separator is a dot whatever the
            // system locale; "1,5" is rejected.
            const double quantity = QLocale::c().toDouble(pos[i + 1], &ok);
            if (!ok)
                throw vk::Error(QStringLiteral("Miktar bir sayı olmalı: %1").arg(pos[i + 1]));
            lines.push_back({positionalNumber(pos[i], QStringLiteral("Satır")), quantity});
        }
        // With only an ID the list is empty, which the help text describes as delivering the whole
        // open balance. The gross total is printed in Turkish number format.
        const Delivery d = deliverOrder(*store, idno, lines);
        out() << "Sipariş " << idno << ": " << d.lines << " satır teslim edildi, fatura "
              << d.invoiceNumber << " ("
              << vk::formatAmount(d.totals.gross, QLocale(QLocale::Turkish)) << " TL)\n";
    } else {
        p.showHelp(2);
    }
    return 0;
}

int payment(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(QStringLiteral(
        "Bir bayiden tahsilat yazar: add CARINO TUTAR [--card]. Cari ekstre ve bakiye hemen "
        "gösterir; kimseye bildirim gitmez."));
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("add"));
    p.addPositionalArgument(QStringLiteral("carino"), QStringLiteral("Cari numarası."));
    p.addPositionalArgument(QStringLiteral("amount"),
                            QStringLiteral("TL tutar, en çok iki ondalık (1500 ya da 1500,75)."));
    p.addOptions(
        {dbOption(),
         {QStringLiteral("card"),
          QStringLiteral("Sanal POS ile kredi kartı ödemesi (dekontu alınabilir).")},
         {QStringLiteral("card-number"),
          QStringLiteral("Kart numarası; yalnızca maskelenmiş hali saklanır."),
          QStringLiteral("digits")},
         {QStringLiteral("holder"), QStringLiteral("Kart sahibi (varsayılan: carinin yetkilisi)."),
          QStringLiteral("name")}});
    p.process(args);
    const QStringList pos = p.positionalArguments();
    if (pos.value(0) != u"add" || pos.size() != 3)
        p.showHelp(2);
    bool ok = false;
    NewPayment n;
    // The dealer number must be a positive int; "0" or "abc" fail before the store is opened.
    n.carino = pos[1].toInt(&ok);
    if (!ok || n.carino <= 0)
        throw vk::Error(QStringLiteral("Cari numarası geçersiz: %1").arg(pos[1]));
    n.amount = parsePaymentAmount(pos[2]);
    n.card = p.isSet(QStringLiteral("card"));
    n.cardNumber = p.value(QStringLiteral("card-number"));
    n.holder = p.value(QStringLiteral("holder"));
    // --card-number and --holder without --card are rejected rather than ignored.
    if (!n.card && (p.isSet(QStringLiteral("card-number")) || p.isSet(QStringLiteral("holder"))))
        throw vk::Error(QStringLiteral("--card-number ve --holder yalnızca --card ile verilir"));
    auto store = openStore(p);
    const AddedPayment added = addPayment(*store, n);
    out() << "Tahsilat " << added.number << " (belge " << added.belge
          << ") yazıldı: " << vk::formatAmount(n.amount, QLocale(QLocale::Turkish)) << " TL";
    // The virtual POS number is printed only when sirano is positive.
    if (added.sirano > 0)
        out() << ", sanal POS ödeme no " << added.sirano;
    out() << '\n';
    return 0;
}

int notify(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(QStringLiteral(
        "Çalışan bütün istemcilere bildirim gönderir; istemciler açılış yüklemesini yeniler.\n"
        "Sunucu, serve komutunun veritabanına yazdığı adreste aranır (--server ile değişir)."));
    p.addPositionalArgument(QStringLiteral("text"), QStringLiteral("Bildirimin metni."),
                            QStringLiteral("[text]"));
    p.addOptions({dbOption(), serverOption()});
    p.process(args);
    const QStringList pos = p.positionalArguments();
    // At most one text is accepted; with none, pos.value(0) is an empty string and that is sent.
    // Unlike settings and content, a failed notification here throws, so the exit status is 1.
    if (pos.size() > 1)
        p.showHelp(2);
    auto store = openStore(p);
    notifyClients(serverToNotify(*store, p.value(QStringLiteral("server"))),
                  QJsonValue(pos.value(0)));
    out() << "Bildirim gönderildi.\n";
    return 0;
}

int content(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(QStringLiteral(
        "Yayımlanan içerik; her değişiklik çalışan istemcilere bildirilir:\n"
        "  banner set header|top|bottom FILE   header: GIF/PNG/JPEG/BMP, top: GIF, bottom: BMP\n"
        "  banner clear header|top|bottom\n"
        "  advert add FILE [--title T] [--link L] | remove NO | list       açılış reklamları\n"
        "  announcement add FILE [--title T] [--link L] | remove NO | list duyurular\n"
        "Reklam ve duyuru resimleri JPEG olmalı (600x400 ve 605x405 alanda gösterilir). "
        "Bağlantı: #KAMPANYA#, #YENİ# ya da bir arama metni."));
    p.addPositionalArgument(QStringLiteral("what"),
                            QStringLiteral("banner | advert | announcement"));
    p.addPositionalArgument(QStringLiteral("args"), QStringLiteral("Komutun değerleri."),
                            QStringLiteral("[args...]"));
    p.addOptions(
        {dbOption(),
         serverOption(),
         {QStringLiteral("title"), QStringLiteral("Başlık."), QStringLiteral("text")},
         {QStringLiteral("link"), QStringLiteral("Bağlantı metni."), QStringLiteral("text")}});
    p.process(args);
    const QStringList pos = p.positionalArguments();
    const QString what = pos.value(0);
    const QString action = pos.value(1);
    auto store = openStore(p);
    // changed records whether published content was altered; only then are clients notified, once,
    // after the branches. clear takes it from clearBanner's result, so clearing an empty place
    // sends nothing, and list never sets it.
    bool changed = false;
    if (what == u"banner" && action == u"set" && pos.size() == 4) {
        setBanner(*store, bannerPlaceNamed(pos[2]), readPictureFile(pos[3]));
        out() << "Banner kaydedildi.\n";
        changed = true;
    } else if (what == u"banner" && action == u"clear" && pos.size() == 3) {
        changed = clearBanner(*store, bannerPlaceNamed(pos[2]));
        out() << (changed ? "Banner kaldırıldı.\n" : "Bu yerde gösterilen banner yok.\n");
    } else if (what == u"advert" || what == u"announcement") {
        // Adverts and announcements share the add, remove and list branches and differ only in
        // ContentKind.
        const ContentKind kind =
            what == u"advert" ? ContentKind::Advert : ContentKind::Announcement;
        if (action == u"add" && pos.size() == 3) {
            const int no =
                addContent(*store, kind, readPictureFile(pos[2]), p.value(QStringLiteral("title")),
                           p.value(QStringLiteral("link")));
            out() << "Kaydedildi, numarası " << no << ".\n";
            changed = true;
        } else if (action == u"remove" && pos.size() == 3) {
            // A false result means no record has that number; it is raised as an error and changed
            // stays false.
            if (!removeContent(*store, kind, positionalNumber(pos[2], QStringLiteral("No"))))
                throw vk::Error(QStringLiteral("Bu numarada kayıt yok: %1").arg(pos[2]));
            out() << "Silindi.\n";
            changed = true;
        } else if (action == u"list" && pos.size() == 2) {
            listContent(*store, kind, out());
        } else {
            p.showHelp(2);
        }
    } else {
        p.showHelp(2);
    }
    if (changed)
        out() << notifyAfterChange(*store, p.value(QStringLiteral("server"))) << '\n';
    return 0;
}

// Accepts only --help and prints the same id that seed --register-this-workstation registers.
int machineId(QCommandLineParser& p, const QStringList& args) {
    p.setApplicationDescription(
        QStringLiteral("Bu bilgisayarın istemcinin hesapladığı kimliğini yazar."));
    p.process(args);
    out() << GetMachineId() << '\n';
    return 0;
}

// One row of the dispatch table: the word given as argv[1], a one-line summary for usage, and the
// function that parses the remaining arguments and returns the exit status.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(QCommandLineParser&, const QStringList&);
};

// usage lists the commands in this order.
const Command kCommands[] = {
    {"serve", "sunucuyu çalıştırır", serve},
    {"seed", "gösterim verisini yazar (--demo)", seed},
    {"workstation", "kayıtlı bilgisayarlar (add, list, remove)", workstation},
    {"user", "kullanıcılar (add, list)", user},
    {"settings", "ayarlar (list, set)", settings},
    {"mail", "gelen mailler ve istek formları (list)", mail},
    {"order", "siparişler (list, advance, deliver)", order},
    {"payment", "bayiden tahsilat yazar (add CARINO TUTAR [--card])", payment},
    {"machine-id", "bu bilgisayarın kimliği", machineId},
    {"notify", "çalışan istemcilere bildirim gönderir [TEXT]", notify},
    {"content", "banner, açılış reklamı ve duyurular (bildirir)", content},
};

void usage(FILE* to) {
    QString text = QStringLiteral("Kullanım: velkor-appserver <komut> [seçenekler]\n\nKomutlar:\n");
    // Names are padded to 12 characters so the summaries line up.
    for (const Command& c : kCommands)
        text +=
            QStringLiteral("  %1 %2\n")
                .arg(QString::fromLatin1(c.name).leftJustified(12), QString::fromUtf8(c.summary));
    text += QStringLiteral("\nHer komutun seçenekleri: velkor-appserver <komut> --help\n");
    std::fputs(text.toUtf8().constData(), to);
}

} // namespace

// The command word must be argv[1]. With none, an option or an unknown word, usage is printed: to
// stdout with status 0 for --help, -h or help, otherwise to stderr with status 2.
int main(int argc, char** argv) {
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const Command* command = nullptr;
    for (const Command& c : kCommands) {
        if (name == QLatin1StringView(c.name))
            command = &c;
    }
    if (!command) {
        const bool help = name == u"--help" || name == u"-h" || name == u"help";
        usage(help ? stdout : stderr);
        return help ? 0 : 2;
    }

    // Only the seed draws pictures (with fonts), which needs the GUI module without a display.
    std::unique_ptr<QCoreApplication> app;
    // offscreen is set only when QT_QPA_PLATFORM is empty, so a platform chosen by the caller
    // wins.
    if (name == u"seed") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("velkor-appserver"));

    // The command word is removed so the parser sees only the command's own options and
    // positionals. "velkor-appserver order list 42" reaches order with positionals list and 42.
    QStringList args = QCoreApplication::arguments();
    args.removeAt(1);
    args[0] = args[0] + u' ' + name; // "velkor-appserver serve" in the help text
    QCommandLineParser parser;
    // The help option is added here once, for every command, before the command adds its own
    // options.
    parser.addHelpOption();
    // Only vk::Error is caught; it becomes one "velkor-appserver: ..." line on stderr and status
    // 1. Any other exception passes on out of main.
    try {
        return command->run(parser, args);
    } catch (const vk::Error& e) {
        err(QStringLiteral("velkor-appserver: ") + e.text());
        return 1;
    }
}
