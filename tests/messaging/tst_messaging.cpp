// Mails and password-change requests: the comma-separated form of a mail's text, the checks in
// their order, and both windows against a live application server, whose outbox receives them.

#include "cannedserver.h"
#include "liveserver.h"
#include "testdoubles.h"

#include "core/gateway/mobilstokunit.h"
#include "core/gateway/proxim.h"
#include "core/session.h"
#include "messaging/kullanicikayitu.h"
#include "messaging/mailformu.h"
#include "messaging/mailrules.h"
#include "store/store.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using vk::server::Sql;

namespace {

// Tests the mail and password-change pieces, first as plain functions and then through their
// windows against a live server. The functions covered are the comma-separated text form, line
// splitting, the mail checks and the order of the required-box checks. initTestCase sets the
// Turkish locale, starts one LiveServer and registers workstation MAIL-WS for user BAYI; init
// empties the mail_kutusu table before each test. session() builds a session connected to that
// server and loaded with the workstation's record, and the windows under test run on it. outbox()
// reads the table back as one joined string per row.
QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items)
        out.append(QString::fromUtf8(i));
    return out;
}

} // namespace

class MessagingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vk::test::LiveServer> server;
    std::unique_ptr<vk::test::FakePlatform> platform;

    // A session of the user BAYI on the live server, as the login leaves it.
    std::unique_ptr<vk::Session> session() {
        // Points the session at the live server, then makes one call that fetches the MAIL-WS
        // record and copies it into sbilgi.
        auto s = std::make_unique<vk::Session>();
        s->bagc().setHostName(QStringLiteral("127.0.0.1"));
        s->bagc().setPort(server->port());
        s->call([&](TServerMethods1Client& proxy) {
            s->sbilgi().Kopyala(*proxy.BuyukGetir(QStringLiteral("MAIL-WS")));
        });
        return s;
    }

    // The outbox rows: kind, subject, firm, password, text.
    QStringList outbox() {
        // Ordered by id, so rows come in the order they were sent and last() is the newest.
        Sql q(server->store(), QStringLiteral("SELECT tur, baslik, firmaadi, sifre, konu"
                                              " FROM mail_kutusu ORDER BY id"));
        q.exec();
        QStringList rows;
        while (q.next())
            rows.append(QStringList{q.value(0).toString(), q.value(1).toString(),
                                    q.value(2).toString(), q.value(3).toString(),
                                    q.value(4).toString()}
                            .join(u'|'));
        return rows;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // The default locale is set before any window is built.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        server = std::make_unique<vk::test::LiveServer>();
        server->registerWorkstation(QStringLiteral("MAIL-WS"), QStringLiteral("BAYI"));
        platform = std::make_unique<vk::test::FakePlatform>();
        platform->serial = QStringLiteral("MAIL-WS");
    }

    void cleanupTestCase() {
        // Torn down in reverse order of creation.
        platform.reset();
        server.reset();
    }

    void init() {
        // The delete runs inside store().write, so each test starts with an empty outbox.
        server->store().write(
            [&] { Sql(server->store(), QStringLiteral("DELETE FROM mail_kutusu")).exec(); });
    }

    void commaForm_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << texts({"merhaba"}) << "merhaba";
        QTest::newRow("a blank quotes the line, the next needs none")
            << texts({"iki kelime", "tek"}) << "\"iki kelime\",tek";
        // A field is quoted when it holds a blank, comma, quote or tab, and quotes inside it are
        // doubled: "x" becomes """x""".
        QTest::newRow("comma and quote") << texts({"a,b", "\"x\""}) << "\"a,b\",\"\"\"x\"\"\"";
        // An empty line becomes an empty field between commas.
        QTest::newRow("empty line is nothing") << texts({"a", "", "b"}) << "a,,b";
        QTest::newRow("tab") << texts({"a\tb"}) << "\"a\tb\"";
        QTest::newRow("Turkish letters need no quotes") << texts({"ŞİĞÜÇÖ"}) << "ŞİĞÜÇÖ";
    }
    void commaForm() {
        QFETCH(QStringList, lines);
        QTEST(commaText(lines), "text");
    }

    void linesOfText() {
        // A trailing newline adds no empty last line, but an empty line in the middle is kept.
        QCOMPARE(textLines(QStringLiteral("a\nb\n")), (texts({"a", "b"})));
        QCOMPARE(textLines(QStringLiteral("a\n\nb")), (texts({"a", "", "b"})));
    }

    void mailChecks_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Whitespace counts as blank, and the subject is checked before the text.
        QTest::newRow("blank subject, text filled") << "   "
                                                    << "metin"
                                                    << "Lütfen Başlık Giriniz !";
        // A text made only of blanks and empty lines counts as empty.
        QTest::newRow("text of blanks and empty lines") << "Konu"
                                                        << " \n\n  \n"
                                                        << "Lütfen Konu Giriniz !";
        // An empty message means the mail passes the checks.
        QTest::newRow("both filled") << "Konu"
                                     << "metin"
                                     << "";
    }
    void mailChecks() {
        QFETCH(QString, subject);
        QFETCH(QString, text);
        QTEST(mailCheckMessage(checkMail(subject, text)), "message");
    }

    // The first blank required box in the table's order is the one reported.
    void requestChecksInOrder() {
        // Nine boxes, in the order the table checks them; when all are filled the result is -1.
        const QStringList full =
            texts({"Firma", "Adres", "İlçe", "Şehir", "0212", "Ali", "BAYI", "1", "m@x"});
        QCOMPARE(firstBlankRequired(full), -1);
        for (int i = 0; i < full.size(); ++i) {
            QStringList texts = full;
            // Box i is set to spaces and box i+1 is emptied; the result must still be i, so table
            // order wins and blanks count as empty.
            texts[i] = QStringLiteral("  ");
            if (i + 1 < texts.size())
                texts[i + 1].clear(); // a later blank box is not reported first
            QCOMPARE(firstBlankRequired(texts), i);
        }
        // The fifth entry's message, including its double space.
        QCOMPARE(QString::fromUtf8(requestRequiredFields()[4].message),
                 QStringLiteral("Telefon  boş olamaz !"));
    }

    // A mail reaches the outbox with the sender's firm, its text comma-separated, and without the
    // password; a second one goes from the same window.
    void mailReachesTheOutbox() {
        vk::test::RecordingDialogs dialogs;
        auto s = session();
        Tmailform w(*s);
        w.show();
        w.baslik->setText(QStringLiteral("Fatura sorusu"));
        w.konu->setPlainText(QStringLiteral("Merhaba, \"acil\"\nteşekkürler"));
        // Sending runs in the background: Button2 stays disabled until it finishes, and closing is
        // refused meanwhile.
        w.Button2->click();
        QVERIFY(!w.Button2->isEnabled());
        w.Button1->click(); // "Kapat" and the close box are refused while sending
        w.close();
        QVERIFY(w.isVisible());
        QTRY_VERIFY(w.Button2->isEnabled());
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Mail Gönderildi !")});
        // The firm comes from the session and the password column stays empty; the first line
        // holds a comma and quotes, so it is quoted with its quotes doubled.
        QCOMPARE(outbox(), QStringList{QStringLiteral("mail|Fatura sorusu|ÖZKAN OTO YEDEK PARÇA||"
                                                      "\"Merhaba, \"\"acil\"\"\",teşekkürler")});

        // A long text with quotes, commas and line breaks, from the same window.
        QStringList lines;
        // 400 lines, each with a comma and quotes, so every line is quoted.
        for (int i = 0; i < 400; ++i)
            lines.append(QStringLiteral("satır %1, \"tırnak\" ve virgül").arg(i));
        w.konu->setPlainText(lines.join(u'\n'));
        w.Button2->click();
        QTRY_VERIFY(w.Button2->isEnabled());
        QCOMPARE(dialogs.messages().last(), QStringLiteral("Mail Gönderildi !"));
        QCOMPARE(outbox().size(), 2);
        QCOMPARE(outbox().last().section(u'|', 4), commaText(lines));
    }

    void mailChecksComeFirst() {
        vk::test::RecordingDialogs dialogs;
        auto s = session();
        Tmailform w(*s);
        w.konu->setPlainText(QStringLiteral("metin"));
        // The check fails before anything is sent: one message, nothing in the outbox, and the
        // button is enabled again.
        w.Button2->click();
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Lütfen Başlık Giriniz !")});
        QVERIFY(w.Button2->isEnabled());
        QVERIFY(outbox().isEmpty());
    }

    // With the server gone: the connection message, then the failure, and "Gönder" again.
    void mailWithTheServerDown() {
        vk::test::RecordingDialogs dialogs;
        vk::test::RecordingWait wait;
        // A bare session with no record, aimed at a port where nothing listens.
        vk::Session s;
        s.bagc().setHostName(QStringLiteral("127.0.0.1"));
        s.bagc().setPort(vk::test::CannedServer::closedPort());
        Tmailform w(s);
        w.baslik->setText(QStringLiteral("Konu"));
        w.konu->setPlainText(QStringLiteral("metin"));
        w.Button2->click();
        QTRY_VERIFY(w.Button2->isEnabled());
        // The connection message comes first, then the send failure, and Button2 is usable again.
        QCOMPARE(dialogs.messages(),
                 (QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"),
                              QStringLiteral("Mail Göndermede Hata\nLütfen Tekrar Deneyin !")}));
    }

    // The request window opens filled from the login record and the server, reports the first
    // blank required box, and sends the request under its fixed subject.
    void passwordRequest() {
        vk::test::RecordingDialogs dialogs;
        auto s = session();
        Tkullanicikayit w(*s);
        // The computer ID and user name come from the login record, and the firm from the server.
        QCOMPARE(w.lblid->text(), QStringLiteral("Bilgisayar ID: MAIL-WS"));
        QCOMPARE(w.kullaniciadi->text(), QStringLiteral("BAYI"));
        QCOMPARE(w.firmaadi->text(), QStringLiteral("ÖZKAN OTO YEDEK PARÇA"));
        QVERIFY(w.yetkili->text().isEmpty() && w.sifre->text().isEmpty());
        w.ilce->setText(QStringLiteral("Bağcılar"));
        w.sehir->setText(QStringLiteral("İstanbul"));
        w.adres1->setText(QStringLiteral("Oto Sanayi Sitesi"));
        w.telefon->setText(QStringLiteral("0212 555 00 00"));
        w.show();
        w.Button2->click();
        // Yetkili is the first blank required box, so it is reported and receives focus.
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Yetkili  boş olamaz !")});
        QCOMPARE(w.focusWidget(), w.yetkili);
        QVERIFY(outbox().isEmpty());

        w.yetkili->setText(QStringLiteral("Ayşe Kaya"));
        w.sifre->setText(QStringLiteral("YENI123"));
        w.mail->setText(QStringLiteral("ayse@ozkan.test"));
        w.Button2->click();
        QCOMPARE(dialogs.messages().last(), QStringLiteral("İsteğiniz Gönderildi!"));
        // The password goes in its own column and the text column stays empty.
        QCOMPARE(outbox(), QStringList{QStringLiteral(
                               "şifre isteği|Şifre Değiştirme İsteği|ÖZKAN OTO YEDEK PARÇA|"
                               "YENI123|")});
    }

    // An unknown workstation gets no customer data and cannot send.
    void unknownWorkstation() {
        vk::ServerConnection c;
        c.setHostName(QStringLiteral("127.0.0.1"));
        c.setPort(server->port());
        c.Open();
        TServerMethods1Client proxy(&c);
        // For an unregistered workstation, the customer lookup returns nothing and the mail call
        // fails with a server error.
        QVERIFY(!proxy.MobilCariBilgisiGetir(0, QStringLiteral("YOK-WS")));
        QVERIFY(vk::test::serverErrorOf([&] {
                    proxy.MailGonserCariNormal(QStringLiteral("YOK-WS"), QStringLiteral("k"), {},
                                               {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                               QStringLiteral("metin"));
                }).contains(QStringLiteral("kayıtlı değil")));
        QVERIFY(outbox().isEmpty());
    }
};

QTEST_MAIN(MessagingTest)
#include "tst_messaging.moc"
