// The login: its rules on their own (the order of the checks, the remembered credentials,
// "ip.txt", capitals), and the window driven against a real application server.

#include "cannedserver.h"
#include "liveserver.h"
#include "nextmodal.h"
#include "testdoubles.h"

#include "common/deployment.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/connection.h"
#include "core/session.h"
#include "customers/seccari.h"
#include "login/girisformu.h"
#include "login/inifile.h"
#include "login/loginflow.h"
#include "messaging/formistekyeniu.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using vk::LoginStep;
using vk::test::RecordingDialogs;

// Registers LoginStep as a Qt meta-type so that QTest data columns and QFETCH can carry it as a
// value.
Q_DECLARE_METATYPE(vk::LoginStep)

namespace {

// Builds a login record the way the server returns one. It fills only the fields the login
// decision reads: version, whether the workstation is known, stored name and password, active flag
// and customer type.
TSonucBilgisi record(int version, bool known, const QString& user, const QString& password,
                     int active, int type) {
    TSonucBilgisi r;
    r.setVersion(version);
    r.setVarmi(known);
    r.setADI(user);
    r.setSIFRE(password);
    r.setAKTIF(active);
    r.setMusteriTipi(type);
    return r;
}

// Closes the next modal window of type W that opens, after handing it to inspect.
template <class W>
std::unique_ptr<vk::test::NextModal<W>> closeWhenShown(std::function<void(W*)> inspect) {
    // The lambda captures inspect by value, so it stays callable after this function returns.
    // inspect runs before reject, so it always sees the window while it is still open.
    return std::make_unique<vk::test::NextModal<W>>([inspect](W* w) {
        inspect(w);
        w->reject();
    });
}

// The login window against a live server, on a workstation with a known identifier.
struct LoginRig {
    vk::test::LiveServer server;
    vk::test::FakePlatform platform;
    vk::test::RecordingEnd end;
    vk::test::RecordingOpener opener;
    // Owns the connection and the login record. The two references below are bound to it.
    vk::Session session;
    // Members are initialised in declaration order, so session is already built when these
    // references bind to its parts. Moving them above session would bind them to an unconstructed
    // object.
    vk::ServerConnection& bagc = session.bagc();
    TSonucBilgisi& sbilgi = session.sbilgi();

    // By default the workstation is registered under BAYI. An empty string registers nothing,
    // which is how the unknown-workstation test gets a workstation the server does not know.
    explicit LoginRig(const QString& workstationUser = QStringLiteral("BAYI")) {
        // The workstation identifier the code under test reports. It must equal the identifier
        // registered below, and the tests later find it in BILGISAYARID and in the request-form
        // address.
        platform.serial = QStringLiteral("TEST-WS-1");
        if (!workstationUser.isEmpty())
            server.registerWorkstation(QStringLiteral("TEST-WS-1"), workstationUser);
        // Points the code under test at this server. Tests that change a single endpoint call
        // setDeployment again after the rig is built, so their value wins.
        vk::setDeployment(server.deployment());
    }

    // Each call makes a new window on the same session, so a second window reads the saved
    // settings again. Showing it is needed for the visibility and focus checks.
    std::unique_ptr<Tgirisform> window() {
        auto w = std::make_unique<Tgirisform>(session);
        w->show();
        return w;
    }
};

// Both edits are cleared first so that remembered credentials are not prefixed to the typed text.
// Return in the name edit moves focus to the password edit; Return in the password edit submits.
void typeAndEnter(Tgirisform& w, const QString& user, const QString& password) {
    w.adi->clear();
    w.sifre->clear();
    QTest::keyClicks(w.adi, user);
    QTest::keyClick(w.adi, Qt::Key_Return);
    QTest::keyClicks(w.sifre, password);
    QTest::keyClick(w.sifre, Qt::Key_Return);
}

// The same warning is shown for wrong credentials and for an inactive account, so the message
// alone does not tell the user which case applied.
const QString kWrong = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");

} // namespace

class LoginTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Standard paths now resolve to test locations, so the login settings file never touches
        // the real user's file.
        QStandardPaths::setTestModeEnabled(true);
        // Every test starts from the C locale. capitals() switches locales and restores this
        // default.
        QLocale::setDefault(QLocale::c());
    }

    // Each test starts without a settings file, so readLoginSettings fails unless the test itself
    // writes one.
    void init() { QFile::remove(vk::loginSettingsPath()); }

    // The checks run in order: version, known workstation, credentials, active flag.
    void decideLogin_data() {
        // Worked order: the "version first" row has version 7, an unknown workstation, a wrong
        // password and an inactive account, yet yields UpdateRequired. The inactive wrong-password
        // row yields WrongCredentials, so credentials are checked before the active flag. Types 1
        // and 2 lead to choosing a customer, while 3 and 4 accept directly.
        QTest::addColumn<bool>("fetched");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("type");
        QTest::addColumn<LoginStep>("step");
        QTest::newRow("no answer")
            << false << 6 << true << "1234" << 1 << 3 << LoginStep::ConnectionFailed;
        QTest::newRow("version first, even when unknown")
            << true << 7 << false << "yanlış" << 0 << 3 << LoginStep::UpdateRequired;
        QTest::newRow("unknown before credentials")
            << true << 6 << false << "yanlış" << 1 << 3 << LoginStep::UnknownWorkstation;
        QTest::newRow("wrong password")
            << true << 6 << true << "9999" << 1 << 3 << LoginStep::WrongCredentials;
        QTest::newRow("wrong password of an inactive account")
            << true << 6 << true << "9999" << 0 << 3 << LoginStep::WrongCredentials;
        QTest::newRow("inactive") << true << 6 << true << "1234" << 0 << 3 << LoginStep::Inactive;
        QTest::newRow("dealer") << true << 6 << true << "1234" << 1 << 3 << LoginStep::Accept;
        QTest::newRow("dealer without campaigns")
            << true << 6 << true << "1234" << 1 << 4 << LoginStep::Accept;
        QTest::newRow("representative")
            << true << 6 << true << "1234" << 1 << 1 << LoginStep::AcceptChooseCustomer;
        QTest::newRow("senior representative")
            << true << 6 << true << "1234" << 1 << 2 << LoginStep::AcceptChooseCustomer;
    }

    void decideLogin() {
        QFETCH(bool, fetched);
        QFETCH(int, version);
        QFETCH(bool, known);
        QFETCH(QString, password);
        QFETCH(int, active);
        QFETCH(int, type);
        QFETCH(LoginStep, step);
        // The stored record is always BAYI with 1234, so only the typed password and the record's
        // flags vary per row.
        const TSonucBilgisi r =
            record(version, known, QStringLiteral("BAYI"), QStringLiteral("1234"), active, type);
        QCOMPARE(vk::decideLogin(fetched, r, QStringLiteral("BAYI"), password), step);
        // A name stored in small letters never matches what the edits let one type.
        const TSonucBilgisi lower =
            record(6, true, QStringLiteral("bayi"), QStringLiteral("1234"), 1, 3);
        // upperTyped turns "bayi" into "BAYI", which differs from the stored "bayi". The name
        // comparison is therefore case-sensitive against the stored value.
        QCOMPARE(vk::decideLogin(true, lower, vk::upperTyped(QStringLiteral("bayi")),
                                 QStringLiteral("1234")),
                 LoginStep::WrongCredentials);
    }

    void settingsFile() {
        const QString path = vk::loginSettingsPath();
        vk::LoginSettings s;
        // With no file the read fails, but it still leaves the remember flag at its default of
        // true.
        QVERIFY(!vk::readLoginSettings(path, &s));
        QVERIFY(s.hatirla); // read with default true

        // The braced fields are, in order, name, password and the remember flag.
        vk::writeLoginSettings(path, {QStringLiteral("ŞAHİN"), QStringLiteral("ĞÜ12"), false});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The written text is UTF-8, with a lowercase section name, newline-only line ends and the
        // flag stored as 0.
        QVERIFY(bytes.contains(
            QStringLiteral("[kullanici]\nisim=ŞAHİN\nsifre=ĞÜ12\nhatırla=0\n").toUtf8()));
        QVERIFY(vk::readLoginSettings(path, &s));
        QCOMPARE(s.isim, QStringLiteral("ŞAHİN"));
        QCOMPARE(s.sifre, QStringLiteral("ĞÜ12"));
        QVERIFY(!s.hatirla);
        // It holds a password: readable and writable by its owner only (0600).
        QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);

        // A file an older installation wrote in the Turkish code page, with another section.
        QFile legacy(path);
        // Opening WriteOnly truncates the file just written, so only the bytes below remain.
        QVERIFY(legacy.open(QIODevice::WriteOnly));
        // The file uses CRLF line ends, an uppercase section name and an unrelated section before
        // the user section. The name bytes are in the single-byte code page, and the read is
        // expected to turn them into the same name that was written as UTF-8 above.
        legacy.write("[pencere]\r\ngenislik=1024\r\n[KULLANICI]\r\nisim=\xDE"
                     "AH\xDDN\r\nsifre=1234\r\nhat\xFDrla=1\r\n");
        legacy.close();
        QVERIFY(vk::readLoginSettings(path, &s));
        QCOMPARE(s.isim, QStringLiteral("ŞAHİN"));
        QVERIFY(s.hatirla);
        // Rewriting over the legacy file keeps the unrelated [pencere] section, as the generic
        // IniFile reader confirms. The user section is then found under the lowercase name.
        vk::writeLoginSettings(path, {QStringLiteral("BAYI"), QStringLiteral("1234"), true});
        vk::IniFile ini;
        QVERIFY(vk::readIniFile(path, &ini));
        QCOMPARE(ini.value(QStringLiteral("pencere"), QStringLiteral("genislik")),
                 QStringLiteral("1024"));
        QCOMPARE(ini.value(QStringLiteral("kullanici"), QStringLiteral("isim")),
                 QStringLiteral("BAYI"));
    }

    void ipTxt_data() {
        // In rows that name no port, 9090 is what the built-in deployment already carries. The
        // base hosts are all 127.0.0.1.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("echo");
        QTest::newRow("host") << "b2b.example.com\n"
                              << "b2b.example.com" << 9090 << "b2b.example.com"
                              << "http://b2b.example.com/ip";
        QTest::newRow("host and port") << "  10.0.0.5:9191  "
                                       << "10.0.0.5" << 9191 << "10.0.0.5"
                                       << "http://10.0.0.5/ip";
        // A line starting with # is skipped. web= keeps its port in the web host, and ipecho= is
        // taken as given rather than rebuilt.
        QTest::newRow("all keys")
            << "# demo\n127.0.0.1:9090\nweb=127.0.0.1:8080\nipecho=http://127.0.0.1:8080/ip\n"
            << "127.0.0.1" << 9090 << "127.0.0.1:8080"
            << "http://127.0.0.1:8080/ip";
        QTest::newRow("web only moves the echo") << "web=w.example.com:81"
                                                 << "127.0.0.1" << 9090 << "w.example.com:81"
                                                 << "http://w.example.com:81/ip";
        // A host containing spaces and a port of 99999, which is above 65535, are both ignored.
        // The result is the base deployment with the echo rebuilt from the web host.
        QTest::newRow("unreadable lines skipped") << "bad host name\nx:99999\n"
                                                  << "127.0.0.1" << 9090 << "127.0.0.1"
                                                  << "http://127.0.0.1/ip";
        // The brackets are dropped for the server host but kept in the web host and the URL, where
        // a bare IPv6 address could not carry a port.
        QTest::newRow("IPv6") << "[::1]:9092"
                              << "::1" << 9092 << "[::1]"
                              << "http://[::1]/ip";
    }

    void ipTxt() {
        QFETCH(QString, content);
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(QString, web);
        QFETCH(QString, echo);
        vk::Deployment base = vk::Deployment::builtIn();
        base.serverHost = QStringLiteral("127.0.0.1");
        base.webHost = QStringLiteral("127.0.0.1");
        base.ipEchoUrl = QStringLiteral("http://127.0.0.1/ip");
        base.updateBaseUrl = QStringLiteral("http://127.0.0.1");
        const vk::Deployment d = vk::applyIpTxt(content, base);
        QCOMPARE(d.serverHost, server);
        QCOMPARE(d.serverPort, port);
        QCOMPARE(d.webHost, web);
        QCOMPARE(d.ipEchoUrl, echo);
        // The installer URL is always derived from the web host, so it follows whatever web host
        // ip.txt chose.
        QCOMPARE(d.installerUrl(),
                 QStringLiteral("http://") + d.webHost + QStringLiteral("/exe/VelkorB2BSetup.exe"));
    }

    // Typed letters become capitals by the language-neutral rules whatever the workstation's
    // language, so that "bayi" logs in as the stored "BAYI".
    void capitals() {
        // Holds the current default, which is C since initTestCase, so it can be restored for
        // later tests.
        const QLocale previous;
        for (const QLocale& l : {QLocale::c(), QLocale(QLocale::Turkish, QLocale::Turkey)}) {
            QLocale::setDefault(l);
            QCOMPARE(vk::upperTyped(QStringLiteral("bayi ayşe")), QStringLiteral("BAYI AYŞE"));
            // Turkish rules would turn "i" into "İ". Here dotless "ı" and dotted "i" both become
            // plain "I", while an already capital "İ" stays unchanged.
            QCOMPARE(vk::upperTyped(QStringLiteral("bayi ıiİ")), QStringLiteral("BAYI IIİ"));
        }
        vk::Session session;
        // The window is not shown; key clicks still reach the edits. Both edits convert to
        // capitals as one types, the password edit included.
        Tgirisform w(session);
        QTest::keyClicks(w.adi, QStringLiteral("bayi"));
        QCOMPARE(w.adi->text(), QStringLiteral("BAYI"));
        QTest::keyClicks(w.sifre, QStringLiteral("ab1"));
        QCOMPARE(w.sifre->text(), QStringLiteral("AB1"));
        QLocale::setDefault(previous);
    }

    void publicIp() {
        vk::test::CannedServer echo;
        // The body ends with a newline, and the expected result shows it is trimmed.
        echo.get(QStringLiteral("/ip"), "203.0.113.9\n");
        echo.get(QStringLiteral("/missing"), "Not Found", 404);
        QCOMPARE(vk::fetchPublicIp(QStringLiteral("http://127.0.0.1:%1/ip").arg(echo.port())),
                 QStringLiteral("203.0.113.9"));
        QCOMPARE(vk::fetchPublicIp(QStringLiteral("http://127.0.0.1:%1/missing").arg(echo.port())),
                 QStringLiteral("127.0.0.1"));
        QCOMPARE(
            vk::fetchPublicIp(
                QStringLiteral("http://127.0.0.1:%1/ip").arg(vk::test::CannedServer::closedPort())),
            QStringLiteral("127.0.0.1"));
        QCOMPARE(vk::fetchPublicIp(QStringLiteral("yok")), QStringLiteral("127.0.0.1"));
    }

    void emptyFieldsAskFirst() {
        LoginRig rig;
        RecordingDialogs dialogs;
        auto w = rig.window();
        // Return on an empty name only warns; nothing is sent to the server.
        QTest::keyClick(w->adi, Qt::Key_Return);
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("Lütfen kullanıcı adını giriniz !")});
        QCOMPARE(dialogs.requests.first().kind, vk::DialogKind::Warning);
        QTest::keyClicks(w->adi, QStringLiteral("BAYI"));
        QTest::keyClick(w->adi, Qt::Key_Return);
        // Once a name is present, Return moves focus on to the password edit instead of
        // submitting.
        QCOMPARE(w->focusWidget(), w->sifre);
        QTest::keyClick(w->sifre, Qt::Key_Return);
        QCOMPARE(dialogs.messages().last(), QStringLiteral("Lütfen kullanıcı şifresini giriniz !"));
        QVERIFY(w->Button1->isEnabled()); // nothing was sent
        // "Giriş" without "!" is the idle caption before any attempt. After a refused attempt it
        // reads "Giriş!", as refusedLogins checks.
        QCOMPARE(w->Button1->text(), QStringLiteral("Giriş"));
    }

    void successfulLoginRemembers() {
        LoginRig rig;
        RecordingDialogs dialogs;
        auto w = rig.window();
        // Unchecked on purpose, to show that the settings are still saved.
        w->benihatirla->setChecked(false);
        // The name is typed in small letters and reaches the server as BAYI.
        typeAndEnter(*w, QStringLiteral("bayi"), QStringLiteral("1234"));
        // Login runs through the event loop, so the test polls for up to 10 seconds instead of
        // checking at once.
        QTRY_COMPARE_WITH_TIMEOUT(w->result(), int(QDialog::Accepted), 10000);
        QVERIFY(dialogs.requests.isEmpty());
        QCOMPARE(rig.sbilgi.ADI(), QStringLiteral("BAYI"));
        QCOMPARE(rig.sbilgi.CARINO(), 120);
        QCOMPARE(rig.sbilgi.CariAdi(), QStringLiteral("ÖZKAN OTO YEDEK PARÇA"));
        QCOMPARE(rig.sbilgi.Disip(), QStringLiteral("127.0.0.1")); // what the web host's echo saw
        QCOMPARE(rig.sbilgi.BILGISAYARID(), QStringLiteral("TEST-WS-1"));
        QCOMPARE(rig.sbilgi.BilgiSayarAdi(), QStringLiteral("BAYI-PC"));
        QCOMPARE(rig.bagc.port(), rig.server.port());
        // A successful login never asks the program to end.
        QCOMPARE(rig.end.ends, 0);

        // Saved even with the box unchecked; a new window then starts empty and unchecked.
        vk::LoginSettings s;
        QVERIFY(vk::readLoginSettings(vk::loginSettingsPath(), &s));
        QCOMPARE(s.isim, QStringLiteral("BAYI"));
        QCOMPARE(s.sifre, QStringLiteral("1234"));
        QVERIFY(!s.hatirla);
        // With the remember flag false, the saved name and password are not filled in.
        auto again = rig.window();
        QVERIFY(!again->benihatirla->isChecked());
        QVERIFY(again->adi->text().isEmpty());
        QVERIFY(again->sifre->text().isEmpty());

        // Writing the flag as true makes a new window fill in both fields and check the box.
        vk::writeLoginSettings(vk::loginSettingsPath(),
                               {QStringLiteral("BAYI"), QStringLiteral("1234"), true});
        auto remembered = rig.window();
        QVERIFY(remembered->benihatirla->isChecked());
        QCOMPARE(remembered->adi->text(), QStringLiteral("BAYI"));
        QCOMPARE(remembered->sifre->text(), QStringLiteral("1234"));
    }

    void refusedLogins_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<LoginStep>("step");
        QTest::addColumn<bool>("saved");
        // saved is true only for the inactive account. Its credentials matched, so the settings
        // were written; wrong credentials write nothing.
        QTest::newRow("wrong password") << "BAYI"
                                        << "9999" << LoginStep::WrongCredentials << false;
        QTest::newRow("wrong user") << "BAYI4"
                                    << "1234" << LoginStep::WrongCredentials << false;
        QTest::newRow("inactive account") << "PASIF"
                                          << "1234" << LoginStep::Inactive << true;
    }

    // Wrong credentials and an inactive account give the same warning and an idle window.
    void refusedLogins() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(LoginStep, step);
        QFETCH(bool, saved);
        // PASIF gets a workstation registered under its own name. Other rows register BAYI, so
        // even "BAYI4" passes the workstation check and fails on credentials.
        LoginRig rig(user == u"PASIF" ? QStringLiteral("PASIF") : QStringLiteral("BAYI"));
        RecordingDialogs dialogs;
        auto w = rig.window();
        typeAndEnter(*w, user, password);
        // lastStep stays empty until the server's answer has been decided.
        QTRY_VERIFY_WITH_TIMEOUT(w->lastStep().has_value(), 10000);
        QCOMPARE(*w->lastStep(), step);
        QCOMPARE(dialogs.messages(), QStringList{kWrong});
        QCOMPARE(dialogs.requests.first().kind, vk::DialogKind::Warning);
        QVERIFY(w->isVisible() && w->result() != QDialog::Accepted);
        QVERIFY(w->Button1->isEnabled());
        QCOMPARE(w->Button1->text(), QStringLiteral("Giriş!"));
        // After a refusal the button reads "Giriş!" and focus goes back to the name edit for a new
        // try.
        QCOMPARE(w->focusWidget(), w->adi);
        vk::LoginSettings s;
        QCOMPARE(vk::readLoginSettings(vk::loginSettingsPath(), &s), saved);
        QCOMPARE(rig.end.ends, 0);
    }

    void unknownWorkstationOpensTheRequestForm() {
        // Braces with an empty QString pick the explicit constructor, so no workstation is
        // registered.
        LoginRig rig{QString()}; // nothing registered
        RecordingDialogs dialogs;
        auto w = rig.window();
        QString address;
        // This must be set up before typing, because the form opens modally during login. The
        // address is copied out before the form is rejected.
        const auto form = closeWhenShown<Tformistekyeni>([&](Tformistekyeni* f) {
            address = f->address();
            QCOMPARE(f->windowTitle(), QStringLiteral("Velkor Otomotiv B2B Programı İstek Formu"));
        });
        typeAndEnter(*w, QStringLiteral("BAYI"), QStringLiteral("1234"));
        // The program ends once the form closes.
        QTRY_COMPARE_WITH_TIMEOUT(rig.end.ends, 1, 10000);
        QVERIFY(form->acted());
        // The address carries carino 0 and the workstation identifier. Its host is the live
        // server's web host.
        QCOMPARE(address,
                 QStringLiteral("http://%1/formmailgonder.aspx?carino=0&kullanici= &id=TEST-WS-1")
                     .arg(rig.server.deployment().webHost));
        // No message box is shown; the form is the only feedback.
        QVERIFY(dialogs.requests.isEmpty());
    }

    // Another expected version starts the update before anything else; a missing installer is
    // an error, and the program ends.
    void otherVersionStartsTheUpdate() {
        LoginRig rig;
        // The version is checked first, so the wrong password typed below never matters.
        rig.server.setExpectedVersion(7);
        RecordingDialogs dialogs;
        auto w = rig.window();
        typeAndEnter(*w, QStringLiteral("BAYI"), QStringLiteral("yanlis"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.end.ends, 1, 15000);
        QCOMPARE(*w->lastStep(), LoginStep::UpdateRequired);
        // Exactly one dialog appears: an error that starts "Hata Oluştu !" followed by the error
        // text. QVERIFY2 prints the actual message if the check fails.
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY2(dialogs.messages().first().startsWith(QStringLiteral("Hata Oluştu !\nHata: ")),
                 qPrintable(dialogs.messages().first()));
    }

    // A representative's login opens "Cari Seçimi": the dealer chosen goes into the login record
    // and the login closes with OK; "Vazgeç" ends the program.
    void representativeChoosesCustomer_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chooses") << true;
        QTest::newRow("gives up") << false;
    }

    void representativeChoosesCustomer() {
        QFETCH(bool, choose);
        LoginRig rig(QStringLiteral("TEMSILCI"));
        // Registered before login so it catches the customer-selection window. Button2 gives up.
        vk::test::NextModal<Tseccari> selection([&](Tseccari* s) {
            if (!choose) {
                s->Button2->click();
                return;
            }
            // Types a lowercase name with a trailing space, runs the search handler and then
            // selects. The expected dealer is number 121, code 120.01.002.
            s->NEdit1->setText(QStringLiteral("yıldız "));
            s->NEdit1KeyDown();
            s->CariSec();
        });
        auto w = rig.window();
        typeAndEnter(*w, QStringLiteral("TEMSILCI"), QStringLiteral("5678"));
        if (choose) {
            QTRY_COMPARE_WITH_TIMEOUT(w->result(), int(QDialog::Accepted), 10000);
            QCOMPARE(rig.sbilgi.CARINO(), 121);
            QCOMPARE(rig.sbilgi.carikod(), QStringLiteral("120.01.002"));
            QCOMPARE(rig.sbilgi.CariAdi(), QStringLiteral("YILDIZ OTOMOTİV"));
            QCOMPARE(rig.end.ends, 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(rig.end.ends, 1, 10000);
            QVERIFY(w->result() != QDialog::Accepted);
            // Giving up leaves the record as the server returned it, so the dealer number is still
            // 120.
            QCOMPARE(rig.sbilgi.CARINO(), 120); // as the login found it
        }
        QVERIFY(selection.acted());
        // Both branches record the same step, because the choice happens after the login decision.
        QCOMPARE(*w->lastStep(), LoginStep::AcceptChooseCustomer);
    }

    void ipEchoDownStillLogsIn() {
        LoginRig rig;
        vk::Deployment d = rig.server.deployment();
        d.ipEchoUrl =
            QStringLiteral("http://127.0.0.1:%1/ip").arg(vk::test::CannedServer::closedPort());
        vk::setDeployment(d);
        RecordingDialogs dialogs;
        auto w = rig.window();
        typeAndEnter(*w, QStringLiteral("BAYI"), QStringLiteral("1234"));
        QTRY_COMPARE_WITH_TIMEOUT(w->result(), int(QDialog::Accepted), 10000);
        QCOMPARE(rig.sbilgi.Disip(), QStringLiteral("127.0.0.1"));
    }

    void emptyEchoAnswerStops() {
        LoginRig rig;
        vk::test::CannedServer echo;
        // Unlike an unreachable echo, a whitespace-only answer stops the login.
        echo.get(QStringLiteral("/ip"), "  \n");
        vk::Deployment d = rig.server.deployment();
        d.ipEchoUrl = QStringLiteral("http://127.0.0.1:%1/ip").arg(echo.port());
        vk::setDeployment(d);
        RecordingDialogs dialogs;
        auto w = rig.window();
        typeAndEnter(*w, QStringLiteral("BAYI"), QStringLiteral("1234"));
        QTRY_VERIFY_WITH_TIMEOUT(!dialogs.requests.isEmpty(), 10000);
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !")});
        QCOMPARE(dialogs.requests.first().kind, vk::DialogKind::Error);
        // Polled, because the button may be re-enabled only after the dialog returns.
        QTRY_VERIFY(w->Button1->isEnabled());
        QVERIFY(!w->lastStep().has_value()); // the server was not asked
    }

    void serverDownAfterTheRetries() {
        LoginRig rig;
        vk::Deployment d = rig.server.deployment();
        // The echo still works, but the application server port is closed.
        d.serverPort = vk::test::CannedServer::closedPort();
        vk::setDeployment(d);
        RecordingDialogs dialogs;
        // Records each pause the connection retries ask for, so they can be counted.
        vk::test::RecordingWait wait;
        auto w = rig.window();
        typeAndEnter(*w, QStringLiteral("BAYI"), QStringLiteral("1234"));
        QTRY_VERIFY_WITH_TIMEOUT(w->lastStep().has_value(), 10000);
        QCOMPARE(*w->lastStep(), LoginStep::ConnectionFailed);
        // 11 pauses are recorded before the login reports ConnectionFailed.
        QCOMPARE(wait.pauses.size(), 11);
        // This is "Kurulamadı", distinct from the "Kurulamıyor" message the empty echo answer
        // gives.
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Bağlantı Kurulamadı !")});
        QVERIFY(w->Button1->isEnabled());
    }

    // A server that answers garbage: its error is shown as it is, then the connection message.
    void garbageFromTheServer() {
        LoginRig rig;
        vk::test::CannedServer bad;
        // The server answers BuyukGetir with JSON cut off in the middle, so the reply cannot be
        // parsed.
        bad.reply(QStringLiteral("BuyukGetir"),
                  "{\"result\":[{\"type\":\"baglantiu.TSonucBilgisi\"");
        vk::Deployment d = rig.server.deployment();
        d.serverPort = bad.port();
        vk::setDeployment(d);
        RecordingDialogs dialogs;
        auto w = rig.window();
        typeAndEnter(*w, QStringLiteral("BAYI"), QStringLiteral("1234"));
        QTRY_VERIFY_WITH_TIMEOUT(w->lastStep().has_value(), 10000);
        // Two dialogs appear: first a plain one carrying the parse error with the method name,
        // then the usual connection message.
        QCOMPARE(dialogs.requests.size(), 2);
        QVERIFY(dialogs.requests[0].plain);
        QVERIFY2(
            dialogs.messages()[0].contains(QStringLiteral("Sunucu yanıtı geçersiz (BuyukGetir)")),
            qPrintable(dialogs.messages()[0]));
        QCOMPARE(dialogs.messages()[1], QStringLiteral("Bağlantı Kurulamadı !"));
        // A garbled reply leaves the program running, like a refusal.
        QCOMPARE(rig.end.ends, 0);
    }

    void cancelEndsTheProgram() {
        LoginRig rig;
        auto w = rig.window();
        // The click ends the program synchronously, so the count is checked without polling.
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        QCOMPARE(rig.end.ends, 1);
    }
};

// Runs the private slots in order, calling init before each one. The moc include provides the
// meta-object for the Q_OBJECT class defined in this source file.
QTEST_MAIN(LoginTest)
#include "tst_login.moc"
