// The server interface: transfer records and their JSON form, the method catalogue, table
// decoding, the in-memory table, and the proxy against a real HTTP server with canned replies.

#include "cannedserver.h"

#include "core/errors.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/connection.h"
#include "core/gateway/memtable.h"
#include "core/gateway/memtablemodel.h"
#include "core/gateway/methodcatalogue.h"
#include "core/gateway/mobilstokunit.h"
#include "core/gateway/proxim.h"
#include "core/gateway/tabledata.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <thread>

#include <limits>
#include <memory>
#include <string_view>

using vk::test::CannedReply;
using vk::test::CannedServer;

namespace {

// Parses one JSON object. A parse error only logs a warning and returns the empty object that
// QJsonDocument::object() gives for a null document, so the caller's next comparison fails with
// its own message instead of the run stopping here.
QJsonObject parseObject(const QByteArray& json) {
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(json, &e);
    if (e.error != QJsonParseError::NoError)
        qWarning("bad JSON: %s", json.constData());
    return d.object();
}

// Every field set to a value that differs from its default, so copies show every field.
template <class R> R filledRecord() {
    // Starting from a default record and its marshalled form means the field names and their JSON
    // kinds come from the marshaller itself, so no field list has to be kept here.
    R fresh;
    QJsonObject obj = parseObject(vk::marshalRecord(&fresh));
    QJsonObject fields = obj.value(QStringLiteral("fields")).toObject();
    int n = 0;
    // n counts fields in the object's key order, so each field gets its own value: the field at n
    // = 2 gets the text with 2 in it, or the number 9. Strings carry a quote and a non-ASCII
    // letter so escaping is exercised on the copy too; nulls, arrays and objects are left as they
    // were.
    for (auto it = fields.begin(); it != fields.end(); ++it, ++n) {
        switch (it.value().type()) {
        case QJsonValue::String:
            it.value() = QStringLiteral("değer %1 \"ş\"").arg(n);
            break;
        case QJsonValue::Double:
            // Adding 7 keeps every number off 0 and 1, the defaults that fresh records show for
            // counters, FMusteriTipi and FVersion.
            it.value() = n + 7;
            break;
        case QJsonValue::Bool:
            // Fresh flags such as FVarmi are false, so true is the changed value.
            it.value() = true;
            break;
        default:
            break;
        }
    }
    // The id and type stay, so unmarshal still reads the object as a class R record.
    obj.insert(QStringLiteral("fields"), fields);
    vk::UnmarshalContext ctx;
    // A fresh context, since the object has id 1 and nothing else refers to it; the record read is
    // returned by value.
    auto r = vk::unmarshal<R>(obj, ctx);
    return *r;
}

// Checks that Kopyala copies every field: the source is filled with non-default values, the copy
// starts fresh, and both must marshal to the same JSON apart from their ids.
template <class R> void checkKopyala() {
    const R source = filledRecord<R>();
    R copy;
    copy.Kopyala(source);
    vk::JsonWriter w;
    vk::MarshalContext ctx;
    // Both records go into one array under one MarshalContext, so ids continue from 1 to 2; a
    // nested object met in both would come out as a ref in the second record, and the objects
    // would then differ.
    w.beginArray();
    vk::marshalRecord(w, &source, ctx);
    vk::marshalRecord(w, &copy, ctx);
    w.endArray();
    const QJsonArray both = QJsonDocument::fromJson(w.data()).array();
    QJsonObject a = both.at(0).toObject(), b = both.at(1).toObject();
    QCOMPARE(a.value(QStringLiteral("id")).toInt(), 1);
    QCOMPARE(b.value(QStringLiteral("id")).toInt(), 2);
    // The ids differ by construction, so they are checked and then dropped before the objects are
    // compared whole.
    a.remove(QStringLiteral("id"));
    b.remove(QStringLiteral("id"));
    QCOMPARE(a, b);
    // The JSON must carry exactly as many fields as the record declares, so a field that Kopyala
    // and the marshaller both left out would still be caught here.
    QCOMPARE(a.value(QStringLiteral("fields")).toObject().size(), R::kFieldCount);
    // Compared with a fresh record so that a filledRecord which changed nothing cannot make the
    // equality above pass trivially.
    QVERIFY(a != parseObject(vk::marshalRecord(std::make_unique<R>().get())));
}

// Points a connection at the canned server on loopback and opens it. The timeout is multiplied by
// vk::test::slowdown(), so 5000 ms becomes 10000 ms at a factor of 2. The pointer is returned so a
// proxy can be constructed straight from the call.
vk::ServerConnection* openConnection(vk::ServerConnection& c, const CannedServer& s,
                                     int timeoutMs = 5000) {
    c.setHostName(QStringLiteral("127.0.0.1"));
    c.setPort(s.port());
    c.setCallTimeoutMs(timeoutMs * vk::test::slowdown());
    c.Open();
    return &c;
}

// A table has its column descriptors under "table" and one value array per column under the
// column's name; a row is one position across the value arrays, so row 0 is 101, FREN BALATASI and
// 412.5.
const QByteArray kTwoRowTable =
    R"({"table":[["STOK_STOKNO",6,0,0,0,4,0,0,false,false,0,false,false],)"
    R"(["ADI",26,1,0,0,100,0,0,true,false,0,false,false],)"
    R"(["FIYAT",7,2,0,0,8,0,0,true,false,0,false,false]],)"
    R"("STOK_STOKNO":[101,102],"ADI":["FREN BALATASI","YAĞ FİLTRESİ"],"FIYAT":[412.5,96]})";

// One column and zero rows: loading it gives a field count of 1 and a record count of 0.
const QByteArray kEmptyTable =
    R"({"table":[["STOK_STOKNO",6,0,0,0,4,0,0,false,false,0,false,false]],"STOK_STOKNO":[]})";

// value may hold several comma-separated values; resultOf("35.12,36.9,1") gives three results,
// which the proxy takes as out values and the return value by position.
QByteArray resultOf(const QByteArray& value) {
    return "{\"result\":[" + value + "]}";
}

// ---- The hand-kept method list (servermethods.txt) ----------------------------------------

struct ListedMethod {
    // Position of the method in the list, counted from 1; it has to equal its index in the
    // catalogue plus 1.
    int number = 0;
    QString name;
    // Stored after simplified(), so the whitespace left by joined continuation lines does not
    // affect the comparison with listedParam.
    QStringList params; // "name: type" or "out name: type"
    // The result in the list's words, "-" for a method that returns nothing.
    QString result;
};

// Reads the list; a line it cannot read goes to errors with its line number.
QList<ListedMethod> readMethodList(const QString& text, QStringList& errors) {
    // Join continuation lines (indented) to the line they continue, keeping its line number.
    QList<std::pair<int, QString>> lines;
    // i + 1 below makes the reported position of a line in the text count from 1.
    const QStringList raw = text.split(u'\n');
    for (int i = 0; i < raw.size(); ++i) {
        const QString& l = raw.at(i);
        // Only a # in the first column marks a comment; an indented # line would be taken as a
        // continuation.
        if (l.trimmed().isEmpty() || l.startsWith(u'#'))
            continue;
        // An indented line is added to the entry before it with one space and keeps that entry's
        // position, so "1 Ara(bilgi: TSonucBilgisi," followed by "    carino: Int32) -> data
        // packet" becomes one method at the first line's position. An indented line with nothing
        // before it starts an entry of its own.
        if (l.front().isSpace() && !lines.isEmpty())
            lines.back().second += u' ' + l.trimmed();
        else
            lines.append({i + 1, l.trimmed()});
    }

    // Number, one space, name, the parameter text in parentheses, then " -> " and the result. The
    // greedy (.*) runs to the last ") -> ", and the static objects are compiled only once.
    static const QRegularExpression methodRe(QStringLiteral(R"(^(\d+) (\w+)\((.*)\) -> (.+)$)"));
    // A type must be one word, so "a b" is refused as a parameter, while results may have two
    // words such as "data packet".
    static const QRegularExpression paramRe(QStringLiteral(R"(^(out )?\w+: \w+$)"));
    QList<ListedMethod> methods;
    for (const auto& [lineNo, line] : lines) {
        const QRegularExpressionMatch m = methodRe.match(line);
        if (!m.hasMatch()) {
            errors << QStringLiteral("line %1: unreadable: %2").arg(lineNo).arg(line);
            continue;
        }
        // The result text is kept as written and only compared later with listedType of the
        // catalogue entry.
        ListedMethod lm{m.captured(1).toInt(), m.captured(2), {}, m.captured(4)};
        // Numbers must run 1, 2, 3 over the lines that matched. The entry is kept even when its
        // number is wrong, so after "1 Bir" and "3 Uc" one error is reported and the next method
        // is expected to be 3.
        if (lm.number != methods.size() + 1)
            errors << QStringLiteral("line %1: number %2 should be %3")
                          .arg(lineNo)
                          .arg(lm.number)
                          .arg(methods.size() + 1);
        // Without this check, empty parentheses would split into one empty parameter and be
        // reported as unreadable.
        const QString params = m.captured(3).trimmed();
        if (!params.isEmpty()) {
            for (const QString& p : params.split(u',')) {
                lm.params << p.simplified();
                // The error quotes the parameter as written (p) while the stored form is
                // simplified.
                if (!paramRe.match(lm.params.back()).hasMatch())
                    errors
                        << QStringLiteral("line %1: unreadable parameter: %2").arg(lineNo).arg(p);
            }
        }
        // A method with an unreadable parameter is still added, so its signature is compared as
        // well.
        methods << lm;
    }
    return methods;
}

// A type in the list's words; a record by its class name without the unit.
QString listedType(vk::WireType t, const char* record) {
    switch (t) {
    case vk::WireType::Void:
        return QStringLiteral("-");
    case vk::WireType::String:
        return QStringLiteral("string");
    case vk::WireType::Int32:
        return QStringLiteral("Int32");
    case vk::WireType::Int64:
        return QStringLiteral("Int64");
    case vk::WireType::Double:
        return QStringLiteral("Double");
    case vk::WireType::Boolean:
        return QStringLiteral("Boolean");
    case vk::WireType::Record:
        return QString::fromLatin1(record).section(u'.', -1);
    case vk::WireType::Object:
        return QStringLiteral("object");
    case vk::WireType::Callback:
        return QStringLiteral("callback");
    case vk::WireType::Table:
        return QStringLiteral("table");
    case vk::WireType::DataPacket:
        return QStringLiteral("data packet");
    case vk::WireType::Stream:
        return QStringLiteral("stream");
    case vk::WireType::JsonArray:
        return QStringLiteral("JSON array");
    }
    // A wire type that none of the cases names comes out as "?".
    return QStringLiteral("?");
}

// Writes a catalogue parameter the same way the list writes one, e.g. an out Int64 named size
// becomes "out size: Int64", so the two can be compared as plain strings.
QString listedParam(const vk::ParamSpec& p) {
    return (p.out ? QStringLiteral("out ") : QString()) + QString::fromLatin1(p.name) +
           QStringLiteral(": ") + listedType(p.type, p.recordType);
}

// Every difference between the list and a catalogue, each naming the method and the parameter
// position (from 0, as on the wire).
QStringList signatureMismatches(const QList<ListedMethod>& listed,
                                std::span<const vk::MethodSpec> catalogue) {
    // Messages follow the list's order, and for each method come the numbering, then each
    // parameter position, then the result; names only the catalogue has come last.
    // catalogue_mismatchesAllReported expects exactly this order.
    QStringList out;
    QSet<QString> seen;
    for (const ListedMethod& lm : listed) {
        // Added before the lookup, so a name that is missing from the catalogue is not reported a
        // second time by the final loop.
        seen.insert(lm.name);
        // Looked up by exact name; with two entries of one name the first would be used.
        const auto it = std::find_if(catalogue.begin(), catalogue.end(), [&](const auto& m) {
            return lm.name == QLatin1StringView(m.name);
        });
        if (it == catalogue.end()) {
            out << QStringLiteral("%1: not in the catalogue").arg(lm.name);
            continue;
        }
        const vk::MethodSpec& m = *it;
        // The catalogue index counts from 0 and the list number from 1, hence index + 1 in the
        // comparison.
        const auto index = std::distance(catalogue.begin(), it);
        if (index + 1 != lm.number)
            out << QStringLiteral("%1: number %2 in the catalogue, %3 in the list")
                       .arg(lm.name)
                       .arg(index + 1)
                       .arg(lm.number);
        // Walks to the longer of the two parameter lists, and a side without a parameter at a
        // position reads "nothing": Ver has one listed parameter and two in the catalogue, giving
        // "Ver position 1: list has "nothing"".
        const qsizetype n = std::max(lm.params.size(), qsizetype(m.params.size()));
        for (qsizetype i = 0; i < n; ++i) {
            const QString want = i < lm.params.size() ? lm.params.at(i) : QStringLiteral("nothing");
            const QString have = i < qsizetype(m.params.size()) ? listedParam(m.params[size_t(i)])
                                                                : QStringLiteral("nothing");
            if (want != have)
                out << QStringLiteral("%1 position %2: list has \"%3\", catalogue \"%4\"")
                           .arg(lm.name)
                           .arg(i)
                           .arg(want, have);
        }
        // Checked after the parameters, which is why "Ara result" follows the two Ara position
        // messages.
        const QString result = listedType(m.result, m.resultRecordType);
        if (lm.result != result)
            out << QStringLiteral("%1 result: list has \"%2\", catalogue \"%3\"")
                       .arg(lm.name, lm.result, result);
    }
    // A second pass over the catalogue for the names the list never mentions; they are reported
    // after every message produced from the list.
    for (const vk::MethodSpec& m : catalogue) {
        if (!seen.contains(QString::fromLatin1(m.name)))
            out << QStringLiteral("%1: in the catalogue but not in the list")
                       .arg(QString::fromLatin1(m.name));
    }
    return out;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that the slot of the
// same name reads with QFETCH.
class ServerInterfaceTest : public QObject {
    Q_OBJECT

private slots:
    // Makes Turkish the default locale for any formatting in these tests that goes through the
    // default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // ---- Records -------------------------------------------------------------------------

    void records_freshLoginRecord() {
        // Pins the exact bytes of a default login record: the order in which the marshaller writes
        // the fields, id 1 for the first object, and the non-zero defaults FMusteriTipi 1 and
        // FVersion 1.
        TSonucBilgisi fresh;
        QCOMPARE(
            vk::marshalRecord(&fresh),
            QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{)"
                       R"("FBILGISAYARID":"","FSaticiMail":"","FSirano":0,"FCariAdi":"",)"
                       R"("FSIFRE":"","FSaticiNo":0,"FCARINO":0,"FAKTIF":0,"FKullanicimail":"",)"
                       R"("FADI":"","FSaticiTelefon":"","Fcarikod":"","FVarmi":false,)"
                       R"("FSaticiAdi":"","FBilgiSayarAdi":"","FDisip":"","FIcip":"",)"
                       R"("FBilgisayarKullanici":"","FMusteriTipi":1,"FVersion":1}})"));
        // A null record pointer is written as the JSON literal null.
        QCOMPARE(vk::marshalRecord(nullptr), QByteArray("null"));
    }

    void records_freshStock() {
        // A stock record has 35 fields, several with non-zero defaults: the unit ADET and a VAT of
        // 20, while the price starts at 0.
        TMobilStok fresh;
        const QJsonObject fields =
            parseObject(vk::marshalRecord(&fresh)).value(QStringLiteral("fields")).toObject();
        QCOMPARE(fields.size(), 35);
        QCOMPARE(fields.value(QStringLiteral("FBirim")).toString(), QStringLiteral("ADET"));
        QCOMPARE(fields.value(QStringLiteral("FKDV")).toDouble(), 20.0);
        QCOMPARE(fields.value(QStringLiteral("FFiyat")).toDouble(), 0.0);
        // The field counts of the two larger records are checked on their constants alone.
        QCOMPARE(TMobilSepet::kFieldCount, 53);
        QCOMPARE(TMobilCariBilgisi::kFieldCount, 30);
    }

    // Runs the copy check on every record type with a Kopyala used by the client.
    void records_kopyala() {
        checkKopyala<TSonucBilgisi>();
        checkKopyala<TSiparisDipAyrinti>();
        checkKopyala<TTusSonuclari>();
        checkKopyala<TMobilStok>();
        checkKopyala<TMobilSepet>();
        checkKopyala<TMobilCariBilgisi>();
    }

    void records_screenArray() {
        // An empty screen list is written as an empty FEkranlar array and reads back with no
        // screens.
        TAcilisEkranlariki none;
        const QByteArray json = vk::marshalRecord(&none);
        QVERIFY(json.contains(R"("fields":{"FEkranlar":[]})"));
        vk::UnmarshalContext ctx;
        QVERIFY(vk::unmarshal<TAcilisEkranlariki>(parseObject(json), ctx)->Ekranlar().isEmpty());

        // An object met again is written as a reference to its id.
        const QByteArray two =
            R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[)"
            R"({"type":"mobilstokunit.TAcilisEkran","id":2,"fields":{"FSiraNo":4,"FResim":"FFD8",)"
            R"("FBaslik":"Kampanya","FArama":"#KAMPANYA#"}},)"
            R"({"type":"mobilstokunit.TAcilisEkran","ref":2}]}})";
        // A new context for the second document: the "ref":2 resolves to the element with id 2
        // read earlier in the same document, so the second screen has SiraNo 4 too.
        vk::UnmarshalContext ctx2;
        const auto list = vk::unmarshal<TAcilisEkranlariki>(parseObject(two), ctx2);
        QCOMPARE(list->Ekranlar().size(), 2);
        QCOMPARE(list->Ekranlar().at(0).Arama(), QStringLiteral("#KAMPANYA#"));
        QCOMPARE(list->Ekranlar().at(1).SiraNo(), 4);
    }

    // An empty error means the JSON must read; any other text must appear in the error thrown. The
    // first row shows that a missing field keeps its default and an unknown field such as FYeni is
    // ignored.
    void records_reading_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error"); // empty: reads fine
        QTest::newRow("missing fields keep defaults, extra ignored")
            << QByteArray(
                   R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FADI":"ALİ","FYeni":3}})")
            << QString();
        QTest::newRow("wrong class")
            << QByteArray(R"({"type":"baglantiu.TTusSonuclari","id":1,"fields":{}})")
            << QStringLiteral("baglantiu.TSonucBilgisi beklenirken baglantiu.TTusSonuclari geldi");
        QTest::newRow("number as text")
            << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":"12"}})")
            << QStringLiteral("TSonucBilgisi kaydının FCARINO alanı 32 bitlik tamsayı olmalı");
        QTest::newRow("fraction in an integer")
            << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FAKTIF":1.5}})")
            << QStringLiteral("FAKTIF alanı 32 bitlik tamsayı olmalı");
        QTest::newRow("flag as number")
            << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FVarmi":1}})")
            << QStringLiteral("FVarmi alanı mantıksal değer olmalı");
        QTest::newRow("no fields") << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1})")
                                   << QStringLiteral("\"fields\" yok");
        // The context is fresh, so no object with id 9 has been read.
        QTest::newRow("unresolved ref")
            << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","ref":9})")
            << QStringLiteral("çözülemeyen ref 9");
        // A record must be an object; a JSON array is refused with a message naming what came
        // instead.
        QTest::newRow("not an object") << QByteArray("[1,2]") << QStringLiteral("dizi geldi");
    }

    void records_reading() {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        // Wrapping the row's text in an array and taking element 0 turns it into a QJsonValue
        // whatever kind it is, so a bare array reaches unmarshal too.
        const QJsonValue value = QJsonDocument::fromJson("[" + json + "]").array().at(0);
        vk::UnmarshalContext ctx;
        try {
            const auto r = vk::unmarshal<TSonucBilgisi>(value, ctx);
            // Only the row with an empty error may read; the checks that follow hold for that
            // row's JSON alone.
            QVERIFY2(error.isEmpty(), "reading should have failed");
            QCOMPARE(r->ADI(), QStringLiteral("ALİ"));
            QCOMPARE(r->MusteriTipi(), 1);
            QCOMPARE(r->Version(), 1);
        } catch (const vk::ProtocolError& e) {
            // The test fails when an error row reads or when the message lacks the expected part,
            // and it prints the actual message either way.
            QVERIFY2(!error.isEmpty() && e.text().contains(error), qPrintable(e.text()));
        }
    }

    // ---- Catalogue -----------------------------------------------------------------------

    void catalogue() {
        // The catalogue has 102 methods. For each one the lookup by name and the lookup by id must
        // return the same entry, compared by address, and every record type named in a parameter
        // or result must be creatable by its name.
        const auto methods = vk::methodCatalogue();
        QCOMPARE(int(methods.size()), 102);
        QSet<QString> names;
        for (const vk::MethodSpec& m : methods) {
            names.insert(QString::fromLatin1(m.name));
            QCOMPARE(vk::findMethod(QString::fromLatin1(m.name)), &m);
            QCOMPARE(&vk::methodSpec(m.id), &m);
            for (const vk::ParamSpec& p : m.params) {
                if (p.type == vk::WireType::Record)
                    QVERIFY(vk::createRecord(QString::fromLatin1(p.recordType)));
            }
            if (m.result == vk::WireType::Record)
                QVERIFY2(vk::createRecord(QString::fromLatin1(m.resultRecordType)), m.name);
        }
        // A set as large as the catalogue shows that no method name repeats.
        QCOMPARE(names.size(), 102);
        QVERIFY(!vk::findMethod(u"sepetver2")); // names are exact

        // BelgeIndir2 has two out parameters between its inputs, so it has two inputs (sirano,
        // bilgi) and three outputs (the two outs plus the result), with the result at position 4,
        // after the four parameters. proxy_positions relies on the same layout.
        const vk::MethodSpec& b = vk::methodSpec(vk::MethodId::BelgeIndir2);
        QCOMPARE(QString::fromLatin1(b.params[0].name), QStringLiteral("sirano"));
        QCOMPARE(QString::fromLatin1(b.params[3].name), QStringLiteral("bilgi"));
        QVERIFY(b.params[1].out && b.params[2].out && !b.params[3].out);
        QCOMPARE(b.resultPosition(), 4);
        QCOMPARE(b.inputCount(), 2);
        QCOMPARE(b.outputCount(), 3);
        QCOMPARE(vk::methodSpec(vk::MethodId::MailGonserCariNormal).params.size(), size_t(17));
        // Ids run from 0, so the 102nd method has id 101.
        QCOMPARE(vk::methodSpec(vk::MethodId::CariVadeGunGecmismiBul).id, vk::MethodId(101));
    }

    // The proxy and the dispatcher share servermethods.def, so a slip there passes every round
    // trip; the hand-kept list holds each signature apart from it.
    void catalogue_matchesMethodList() {
        // The list is read from the Qt resource system; read errors are checked first so that a
        // malformed list fails with the position of its bad line before any comparison.
        QFile file(QStringLiteral(":/servermethods.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList errors;
        const QList<ListedMethod> listed =
            readMethodList(QString::fromUtf8(file.readAll()), errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(listed.size(), 102);
        const QStringList mismatches = signatureMismatches(listed, vk::methodCatalogue());
        // The message starts with the number of differences and then lists each one.
        QVERIFY2(mismatches.isEmpty(),
                 qPrintable(QStringLiteral("%1 differences:\n").arg(mismatches.size()) +
                            mismatches.join(u'\n')));
    }

    // The comparison names every difference at once, not just the first.
    void catalogue_mismatchesAllReported() {
        using namespace Qt::StringLiterals;
        using vk::ParamSpec;
        using vk::WireType;
        // A small catalogue with one of each kind of difference: Ara's parameters are swapped and
        // its result differs, Indir's parameter lacks the out flag, Fazla appears only in the
        // catalogue and pushes Ver to index 3 while the list numbers it 3, Ver has one parameter
        // more than listed and another result record, and Eksik appears only in the list.
        static constexpr ParamSpec swapped[] = {
            {"carino", WireType::Int32, false, nullptr},
            {"bilgi", WireType::Record, false, "baglantiu.TSonucBilgisi"}};
        static constexpr ParamSpec inSize[] = {{"size", WireType::Int64, false, nullptr}};
        static constexpr ParamSpec oneMore[] = {{"s", WireType::String, false, nullptr},
                                                {"n", WireType::Int32, false, nullptr}};
        const vk::MethodSpec catalogue[] = {
            {vk::MethodId(0), "Ara", WireType::Table, nullptr, swapped},
            {vk::MethodId(1), "Indir", WireType::Stream, nullptr, inSize},
            {vk::MethodId(2), "Fazla", WireType::Void, nullptr, {}},
            {vk::MethodId(3), "Ver", WireType::Record, "baglantiu.TTusSonuclari", oneMore},
        };
        // The list text itself must read without errors; every difference has to come from
        // signatureMismatches.
        QStringList errors;
        const QList<ListedMethod> listed =
            readMethodList(QStringLiteral("# comment\n"
                                          "1 Ara(bilgi: TSonucBilgisi,\n"
                                          "    carino: Int32) -> data packet\n"
                                          "2 Indir(out size: Int64) -> stream\n"
                                          "3 Ver(s: string) -> TSonucBilgisi\n"
                                          "4 Eksik() -> -\n"),
                           errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(
            signatureMismatches(listed, catalogue),
            QStringList({
                uR"(Ara position 0: list has "bilgi: TSonucBilgisi", catalogue "carino: Int32")"_s,
                uR"(Ara position 1: list has "carino: Int32", catalogue "bilgi: TSonucBilgisi")"_s,
                uR"(Ara result: list has "data packet", catalogue "table")"_s,
                uR"(Indir position 0: list has "out size: Int64", catalogue "size: Int64")"_s,
                u"Ver: number 4 in the catalogue, 3 in the list"_s,
                uR"(Ver position 1: list has "nothing", catalogue "n: Int32")"_s,
                uR"(Ver result: list has "TSonucBilgisi", catalogue "TTusSonuclari")"_s,
                u"Eksik: not in the catalogue"_s,
                u"Fazla: in the catalogue but not in the list"_s,
            }));

        // errors is empty at this point, so only this text's problems are collected. "3 Uc" gives
        // the numbering error and then its parameter error, in that order, and "Dort" does not
        // match the method pattern at all.
        readMethodList(QStringLiteral("1 Bir() -> -\n3 Uc(a b) -> -\nDort"), errors);
        QCOMPARE(errors, QStringList({u"line 2: number 3 should be 2"_s,
                                      u"line 2: unreadable parameter: a b"_s,
                                      u"line 3: unreadable: Dort"_s}));
    }

    // ---- Tables --------------------------------------------------------------------------

    void table_allTypes() {
        const QByteArray json =
            R"({"table":[["S",26,0,0,0,10,0,0,true,false,0,false,false],["I",6,1,0,0,4,0,0,true,false,0,false,false],)"
            R"(["L",18,2,0,0,8,0,0,true,false,0,false,false],["F",25,3,0,0,8,0,0,true,false,0,false,false],)"
            R"(["B",4,4,0,0,1,0,0,true,false,0,false,false],["D",2,5,0,0,4,0,0,true,false,0,false,false],)"
            R"(["T",10,6,0,0,4,0,0,true,false,0,false,false],["DT",24,7,0,0,8,0,0,true,false,0,false,false],)"
            R"(["BL",33,8,0,0,0,0,0,true,false,0,false,false]],)"
            R"("S":["Çağrı",null],"I":[-5,null],"L":[9007199254740993,0],"F":[1.5,2],"B":[true,false],)"
            R"("D":["2026-12-11",null],"T":["08:30:15.250","23:59:59"],)"
            R"("DT":["2026-03-27 14:05:09.007","2026-01-01 00:00:00"],"BL":[[255,0,7],[]]})";
        const vk::TableData t = vk::decodeTable(QJsonDocument::fromJson(json).object());
        QCOMPARE(t.rowCount, 2);
        QCOMPARE(t.fields[3].type, vk::FieldType::Float);
        QCOMPARE(t.columns[0][0].toString(), QStringLiteral("Çağrı"));
        // A null cell in a text column reads as an invalid QVariant, not as an empty string.
        QVERIFY(!t.columns[0][1].isValid());
        QCOMPARE(t.columns[1][0].toInt(), -5);
        QCOMPARE(t.columns[2][0].toLongLong(), 9007199254740993LL);
        QCOMPARE(t.columns[3][1].toDouble(), 2.0);
        QCOMPARE(t.columns[5][0].toDate(), QDate(2026, 12, 11));
        QCOMPARE(t.columns[6][0].toTime(), QTime(8, 30, 15, 250));
        // Timestamps without a zone are read as UTC.
        QCOMPARE(t.columns[7][0].toDateTime(),
                 QDateTime(QDate(2026, 3, 27), QTime(14, 5, 9, 7), Qt::UTC));
        // A blob cell is a JSON array of byte values and reads back as those bytes: 255, 0, 7.
        QCOMPARE(t.columns[8][0].toByteArray(), QByteArray("\xff\x00\x07", 3));

        // What the encoder writes decodes to the same table.
        vk::JsonWriter w;
        // Round trip: what encodeTable writes must decode to the same data types and the same
        // columns, compared cell by cell through the columns' equality.
        vk::encodeTable(w, t);
        const vk::TableData again = vk::decodeTable(QJsonDocument::fromJson(w.data()).object());
        QCOMPARE(again.rowCount, t.rowCount);
        for (int c = 0; c < t.fields.size(); ++c) {
            QCOMPARE(again.fields[c].dataType, t.fields[c].dataType);
            QCOMPARE(again.columns[c], t.columns[c]);
        }
    }

    void jsonStrings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QString() << QByteArray("\"\"");
        QTest::newRow("quotes and backslash")
            << QStringLiteral("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("controls") << QStringLiteral("\n\r\t\b\f") + QChar(1) + QChar(0x1f)
                                  << QByteArray("\"\\n\\r\\t\\b\\f\\u0001\\u001f\"");
        QTest::newRow("Turkish and three-byte")
            << QStringLiteral("ŞİĞÜ ı € 漢") << QStringLiteral("\"ŞİĞÜ ı € 漢\"").toUtf8();
        QTest::newRow("surrogate pair")
            << QStringLiteral("x😀y") << QStringLiteral("\"x😀y\"").toUtf8();
        // A lone surrogate becomes whatever Qt's own conversion makes of it.
        const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("\"");
        // The expected bytes are taken from Qt's own toUtf8 of the text, with only the quote
        // escaped, so the writer has to match Qt's conversion of a lone surrogate.
        QTest::newRow("lone surrogate")
            << lone << QByteArray("\"" + lone.toUtf8().replace("\"", "\\\"") + "\"");
    }
    void jsonStrings() {
        QFETCH(QString, text);
        // The buffer starts with "[" so the test also shows appendEscaped adds to what is already
        // there; mid(1) then drops that byte.
        QByteArray out("[", 1);
        vk::JsonWriter::appendEscaped(out, text);
        QFETCH(QByteArray, json);
        QCOMPARE(out.mid(1), json);
        // Many strings in a row grow one buffer without losing any.
        QByteArray many;
        // A thousand appends into one buffer must equal the expected form repeated a thousand
        // times, which catches a wrong offset or lost bytes as the buffer grows.
        for (int i = 0; i < 1000; ++i)
            vk::JsonWriter::appendEscaped(many, text);
        QCOMPARE(many, json.repeated(1000));
    }

    // i is an integer column A and s a text column B; rows combine them with value arrays that
    // break one rule each. Row numbers in the messages count from 1, so the "2" in A:[1,"2"] is
    // reported as the 2nd row.
    void table_badInput_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        const QByteArray i = R"(["A",6,0,0,0,4,0,0,true,false,0,false,false])";
        const QByteArray s = R"(["B",26,1,0,0,9,0,0,true,false,0,false,false])";
        QTest::newRow("lengths differ")
            << "{\"table\":[" + i + "," + s + R"(],"A":[1,2],"B":["x"]})"
            << "sütunların uzunlukları farklı";
        QTest::newRow("column without descriptor") << "{\"table\":[" + i + R"(],"A":[1],"C":[2]})"
                                                   << "\"C\" sütununun tanımı yok";
        QTest::newRow("descriptor without column") << "{\"table\":[" + i + "," + s + R"(],"A":[1]})"
                                                   << "\"B\" sütununun değerleri yok";
        QTest::newRow("text in an integer column") << "{\"table\":[" + i + R"(],"A":[1,"2"]})"
                                                   << "\"A\" sütununun 2. satırı";
        QTest::newRow("number in a text column") << "{\"table\":[" + s + R"(],"B":[3]})"
                                                 << "\"B\" sütununun 1. satırı";
        // 4294967296 is 2^32, too large for the 32-bit integer column.
        QTest::newRow("integer out of range") << "{\"table\":[" + i + R"(],"A":[4294967296]})"
                                              << "\"A\" sütununun 1. satırı";
        // The descriptor here has only a name and a type, and the error concerns the cell, so a
        // two-element descriptor is accepted.
        QTest::newRow("bad date") << QByteArray(R"({"table":[["D",2]],"D":["11.12.2026"]})")
                                  << "\"D\" sütununun 1. satırı";
        QTest::newRow("unknown data type")
            << QByteArray(R"({"table":[["X",77]],"X":[]})") << "veri türü 77 bilinmiyor";
        // Without a "table" member there are no column descriptors, and the table is refused.
        QTest::newRow("no descriptors") << QByteArray(R"({"A":[1]})") << "sütun tanımları";
        QTest::newRow("not an object") << QByteArray("[]") << "tablo beklenirken dizi geldi";
    }

    void table_badInput() {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const QJsonValue v = QJsonDocument::fromJson("[" + json + "]").array().at(0);
        try {
            // The result is discarded; the row passes only if a ProtocolError with the expected
            // text is thrown.
            vk::decodeTable(v);
            QFAIL("decoding should have failed");
        } catch (const vk::ProtocolError& e) {
            QVERIFY2(e.text().contains(error), qPrintable(e.text()));
        }
    }

    // An empty descriptor list is an empty table with no fields and no rows, unlike a missing
    // "table" member, which is an error.
    void table_withoutDescriptors() {
        const vk::TableData t =
            vk::decodeTable(QJsonDocument::fromJson(R"({"table":[]})").object());
        QCOMPARE(t.fields.size(), 0);
        QCOMPARE(t.rowCount, 0);
    }

    // Dates and times as a server of the platform writes them: milliseconds as a plain number
    // without padding, and no time at all at midnight.
    void table_serverTimeForms_data() {
        // An invalid value means the cell must be refused. After a dot, one to three digits are a
        // plain count of milliseconds: ".5" is 5 ms, ".50" is 50 ms and ".250" is 250 ms, while
        // four digits or an empty fraction are refused. A space or T may separate date and time, a
        // slash may not.
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QVariant>("value"); // invalid: the table is refused
        // Every timestamp row falls on 2026-03-05 in UTC, so only the time part differs between
        // rows.
        const auto at = [](int h, int m, int s, int ms) {
            return QVariant(QDateTime(QDate(2026, 3, 5), QTime(h, m, s, ms), Qt::UTC));
        };
        // TimeStamp and DateTime columns must follow the same rules; each row name is prefixed
        // with its type to keep the names distinct.
        for (const int type : {vk::DbxType::TimeStamp, vk::DbxType::DateTime}) {
            const QByteArray t = type == vk::DbxType::TimeStamp ? "TimeStamp " : "DateTime ";
            QTest::newRow(t + "padded") << type << "2026-03-05 14:07:09.250" << at(14, 7, 9, 250);
            QTest::newRow(t + "unpadded 5 ms")
                << type << "2026-03-05 14:07:09.5" << at(14, 7, 9, 5);
            QTest::newRow(t + "unpadded 50 ms")
                << type << "2026-03-05 14:07:09.50" << at(14, 7, 9, 50);
            QTest::newRow(t + "midnight") << type << "2026-03-05.0" << at(0, 0, 0, 0);
            QTest::newRow(t + "date only") << type << "2026-03-05" << at(0, 0, 0, 0);
            QTest::newRow(t + "no fraction") << type << "2026-03-05T14:07:09" << at(14, 7, 9, 0);
            QTest::newRow(t + "four digits") << type << "2026-03-05 14:07:09.1234" << QVariant();
            QTest::newRow(t + "empty fraction") << type << "2026-03-05 14:07:09." << QVariant();
            QTest::newRow(t + "dot without number") << type << "2026-03-05." << QVariant();
            QTest::newRow(t + "no seconds") << type << "2026-03-05 14:07" << QVariant();
            QTest::newRow(t + "other separator") << type << "2026-03-05/14:07:09" << QVariant();
        }
        // Time columns count milliseconds the same way: "15.5" is 5 ms, but "15.050" is 50 ms.
        QTest::newRow("Time unpadded")
            << int(vk::DbxType::Time) << "08:30:15.5" << QVariant(QTime(8, 30, 15, 5));
        QTest::newRow("Time padded")
            << int(vk::DbxType::Time) << "08:30:15.050" << QVariant(QTime(8, 30, 15, 50));
    }

    void table_serverTimeForms() {
        QFETCH(int, dataType);
        QFETCH(QString, cell);
        QFETCH(QVariant, value);
        QJsonObject table;
        // A two-element descriptor with one text cell followed by one null cell.
        table.insert(QStringLiteral("table"),
                     QJsonArray{QJsonArray{QStringLiteral("T"), dataType}});
        table.insert(QStringLiteral("T"), QJsonArray{cell, QJsonValue()});
        try {
            const vk::TableData t = vk::decodeTable(table);
            // Reaching this point on a row with an invalid value fails the test, since that cell
            // should have thrown.
            QVERIFY2(value.isValid(), "the cell should have been refused");
            QCOMPARE(t.columns[0][0], value);
            QVERIFY(!t.columns[0][1].isValid());
            // Written again in the form this system writes, it reads the same.
            vk::JsonWriter w;
            // The accepted cell is written again in this system's own form and must decode to the
            // same value.
            vk::encodeTable(w, t);
            QCOMPARE(vk::decodeTable(QJsonDocument::fromJson(w.data()).object()).columns[0][0],
                     value);
        } catch (const vk::ProtocolError& e) {
            // A throw is expected only for rows without a value, and the message must name column
            // T, row 1.
            QVERIFY2(!value.isValid(), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("\"T\" sütununun 1. satırı")),
                     qPrintable(e.text()));
        }
    }

    // Memo columns arrive as blobs (WideMemo UTF-16LE, Memo 8-bit text) and are text columns.
    void table_memoColumns() {
        // The text contains a character beyond the 16-bit range, so its UTF-16 form holds a
        // surrogate pair; the loop writes each UTF-16 unit low byte first.
        const QString note = QStringLiteral("Çağrı notu: şube İSTANBUL 😀");
        QByteArray wide;
        for (QChar c : note)
            wide.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        // Builds a blob cell as a JSON array of unsigned byte values.
        const auto bytes = [](const QByteArray& b) {
            QJsonArray a;
            for (char c : b)
                a.append(int(static_cast<unsigned char>(c)));
            return a;
        };
        // A blob descriptor whose fourth element carries the subtype; all other elements stay at
        // the values used throughout.
        const auto descriptor = [](const char* name, int subType) {
            return QJsonArray{QString::fromLatin1(name),
                              vk::DbxType::Blob,
                              0,
                              subType,
                              0,
                              0,
                              0,
                              0,
                              true,
                              false,
                              0,
                              false,
                              false};
        };
        QJsonObject json;
        json.insert(QStringLiteral("table"),
                    QJsonArray{descriptor("WIDE", vk::DbxSubType::WideMemo),
                               descriptor("ANSI", vk::DbxSubType::Memo), descriptor("BLOB", 0)});
        // Three wide-memo cells: the note, an empty blob that reads as an empty string, and a null
        // that reads as an invalid value.
        json.insert(QStringLiteral("WIDE"), QJsonArray{bytes(wide), bytes({}), QJsonValue()});
        // One 8-bit memo column holds both forms: the first cell in code page 1254 and the second
        // as the note's UTF-8 bytes, and each must read as the expected text.
        json.insert(QStringLiteral("ANSI"), QJsonArray{bytes("\xDE"
                                                             "AH\xDDN"),
                                                       bytes(note.toUtf8()), bytes("A")});
        // A blob of subtype 0 is not a memo, so its cells stay bytes.
        json.insert(QStringLiteral("BLOB"), QJsonArray{bytes("\x01\xFF"), bytes({}), bytes("A")});

        const vk::TableData t = vk::decodeTable(json);
        QCOMPARE(t.fields[0].type, vk::FieldType::String);
        QCOMPARE(t.fields[1].type, vk::FieldType::String);
        QCOMPARE(t.fields[2].type, vk::FieldType::Blob);
        QCOMPARE(t.columns[0].toList(), QVariantList({note, QString(), QVariant()}));
        QCOMPARE(t.columns[1].toList(),
                 QVariantList({QStringLiteral("ŞAHİN"), note, QStringLiteral("A")})); // 1254, UTF-8
        QCOMPARE(t.columns[2][0].toByteArray(), QByteArray("\x01\xFF"));

        // Memo columns are ordinary text to MemTable, so their display text is the decoded string.
        vk::MemTable table;
        table.assign(t);
        QCOMPARE(table.displayText(0, 0), note);
        QCOMPARE(table.displayText(0, 1), QStringLiteral("ŞAHİN"));

        // Written back as blobs of the same subtypes, they read the same.
        vk::JsonWriter w;
        vk::encodeTable(w, t);
        const vk::TableData again = vk::decodeTable(QJsonDocument::fromJson(w.data()).object());
        // The encoder writes each memo back with its subtype, so the second decode yields text
        // columns again.
        QCOMPARE(again.fields[0].subType, int(vk::DbxSubType::WideMemo));
        for (int c = 0; c < 3; ++c)
            QCOMPARE(again.columns[c], t.columns[c]);

        // A wide memo of an odd number of bytes is not UTF-16.
        json.insert(QStringLiteral("WIDE"), QJsonArray{bytes("abc"), bytes({}), QJsonValue()});
        QVERIFY_THROWS_EXCEPTION(vk::ProtocolError, vk::decodeTable(json));
    }

    // ---- Typed columns ---------------------------------------------------------------------

    // A cell given as a QVariant is kept as the column's kind and read back as that kind.
    void tableColumn_kinds_data() {
        // given is what is stored and read is what value() must return, type included: a Float
        // column given the int 3 returns the double 3.0, and an Integer column returns int for -7
        // but keeps qint64 for 2^40, which does not fit in 32 bits.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("read"); // invalid: a null cell
        using K = vk::FieldType;
        const QDateTime utc(QDate(2026, 3, 5), QTime(14, 7, 9, 250), Qt::UTC);
        QTest::newRow("text") << int(K::String) << QVariant(QStringLiteral("ŞAHİN"))
                              << QVariant(QStringLiteral("ŞAHİN"));
        // An empty text is kept as a text and not turned into a null cell.
        QTest::newRow("empty text is not null")
            << int(K::String) << QVariant(QString()) << QVariant(QStringLiteral(""));
        QTest::newRow("integer") << int(K::Integer) << QVariant(qint64(-7)) << QVariant(-7);
        QTest::newRow("integer beyond 32 bits")
            << int(K::Integer) << QVariant(qint64(1) << 40) << QVariant(qint64(1) << 40);
        QTest::newRow("large integer")
            << int(K::LargeInt) << QVariant(9007199254740993LL) << QVariant(9007199254740993LL);
        QTest::newRow("amount from an integer") << int(K::Float) << QVariant(3) << QVariant(3.0);
        QTest::newRow("flag") << int(K::Boolean) << QVariant(true) << QVariant(true);
        QTest::newRow("date") << int(K::Date) << QVariant(QDate(1, 1, 1))
                              << QVariant(QDate(1, 1, 1));
        // An invalid QDate is stored as a null cell.
        QTest::newRow("invalid date is null") << int(K::Date) << QVariant(QDate()) << QVariant();
        QTest::newRow("time") << int(K::Time) << QVariant(QTime(23, 59, 59, 999))
                              << QVariant(QTime(23, 59, 59, 999));
        QTest::newRow("timestamp") << int(K::DateTime) << QVariant(utc) << QVariant(utc);
        // A timestamp before 1970 lies before the Unix epoch and must come back unchanged.
        QTest::newRow("timestamp before 1970")
            << int(K::DateTime) << QVariant(QDateTime(QDate(1899, 12, 30), QTime(6, 0), Qt::UTC))
            << QVariant(QDateTime(QDate(1899, 12, 30), QTime(6, 0), Qt::UTC));
        QTest::newRow("blob") << int(K::Blob) << QVariant(QByteArray("\x00\xff", 2))
                              << QVariant(QByteArray("\x00\xff", 2));
    }

    void tableColumn_kinds() {
        QFETCH(int, kind);
        QFETCH(QVariant, given);
        QFETCH(QVariant, read);
        // Three cells with a null in the middle, so the null flag of one cell is checked not to
        // spill over to its neighbours.
        vk::TableColumn c{vk::FieldType(kind)};
        c.append(given);
        c.append(QVariant());
        c.append(given);
        QCOMPARE(c.size(), 3);
        QCOMPARE(c.value(0), read);
        QCOMPARE(c.isNull(0), !read.isValid());
        QVERIFY(c.isNull(1) && !c.value(1).isValid());
        // The type check makes a Float column given 3 fail if it returned an int.
        if (read.isValid())
            QCOMPARE(c.value(0).metaType(), read.metaType());
        // Set and removed in place, the other rows stay where they were.
        c.set(1, given);
        c.set(0, QVariant());
        c.removeAt(2);
        QCOMPARE(c.toList(), QVariantList({QVariant(), read}));
        // What a column without a kind keeps as given compares equal when the values are.
        if (kind != int(vk::FieldType::Integer) && kind != int(vk::FieldType::Float))
            QVERIFY(c == vk::TableColumn({QVariant(), given}) || !read.isValid());
    }

    // Texts share one buffer: UTF-8 is read as Qt's JSON reads it (a byte order mark is dropped
    // only at the start), and replacing or removing cells many times keeps every other cell's
    // text.
    void tableColumn_texts() {
        // Seven byte forms, including an empty text and a two-byte character; the expected strings
        // are computed below by Qt's own JSON reader instead of being written out.
        const QByteArray forms[] = {
            "ASCII ONLY",
            "FREN BALATASI ÖN",
            "\xEF\xBB\xBF"
            "byte order mark first",
            "ab\xF0\x9F\x98\x80 surrogate pair",
            "",
            "\xC5\x9E",
            "ab\xEF\xBB\xBF"
            "mid-text mark",
        };
        vk::TableColumn c{vk::FieldType::String};
        for (const QByteArray& f : forms)
            c.appendUtf8(std::string_view(f.constData(), size_t(f.size())));
        QStringList expected;
        for (const QByteArray& f : forms)
            expected.append(QJsonDocument::fromJson("[\"" + f + "\"]").array().at(0).toString());
        // The seven forms in order; each must read exactly as the JSON reader gave it.
        for (int i = 0; i < 7; ++i)
            QCOMPARE(c.textView(i).toString(), expected[i]);
        // Bytes no JSON parser passes as text (a surrogate an escape made) read as Qt reads them.
        for (const QByteArray& odd : {QByteArray("a\xED\xA0\x80z"), QByteArray("\xC5\x9E\xFFx")}) {
            // Each odd form goes into a column of its own and is compared with QString::fromUtf8
            // of the same bytes, since no JSON parser would hand it over as text.
            vk::TableColumn one{vk::FieldType::String};
            one.appendUtf8(std::string_view(odd.constData(), size_t(odd.size())));
            QCOMPARE(one.textView(0).toString(), QString::fromUtf8(odd));
        }

        // Rows 0 to 6 are replaced in turn about 428 times each with texts that change length, all
        // in the shared buffer. The last writes fall in rounds 2993 to 2999, e.g. row 0 last at
        // round 2996 (428 × 7).
        for (int round = 0; round < 3000; ++round) {
            const int row = round % 7;
            // repeated(3) makes each new text longer than the one it replaces.
            expected[row] = QStringLiteral("satır %1 tur %2 ").arg(row).arg(round).repeated(3);
            c.set(row, expected[row]);
        }
        // Removing row 2 shifts the later rows down, and appendText then adds a UTF-16 literal;
        // every row must still hold its own text afterwards.
        c.removeAt(2);
        expected.removeAt(2);
        c.appendText(u"son");
        expected.append(QStringLiteral("son"));
        QCOMPARE(c.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(c.toString(i), expected[i]);
    }

    // ---- In-memory table -----------------------------------------------------------------

    void memTable_cursorAndLocate() {
        // assign() puts the cursor on row 0.
        vk::MemTable t;
        t.assign(vk::decodeTable(QJsonDocument::fromJson(kTwoRowTable).object()));
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(t.currentRow(), 0);

        QStringList names;
        // The first/eof/next loop visits every row once; eof becomes true after the last row.
        for (t.first(); !t.eof(); t.next())
            names.append(t.fieldValue(u"adi").toString()); // field names are case-insensitive
        QCOMPARE(names,
                 QStringList({QStringLiteral("FREN BALATASI"), QStringLiteral("YAĞ FİLTRESİ")}));

        QVERIFY(t.Locate(u"STOK_STOKNO", 102));
        QCOMPARE(t.currentRow(), 1);
        // On a numeric field the text "101" is compared as the number 101.
        QVERIFY(t.Locate(u"STOK_STOKNO", QStringLiteral("101"))); // compared as numbers
        QCOMPARE(t.currentRow(), 0);
        // Without options the match is exact, so a lowercase text does not find the uppercase
        // name.
        QVERIFY(!t.Locate(u"ADI", QStringLiteral("yağ filtresi")));
        QCOMPARE(t.currentRow(), 0); // a failed Locate stays put
        // With both options set, the lowercase start "yağ" finds row 1.
        QVERIFY(t.Locate(u"ADI", QStringLiteral("yağ"), {true, true}));
        QCOMPARE(t.currentRow(), 1);
        // Several fields with one value each; a row matches only if every field matches, here row
        // 0 (101 and 412.5).
        QVERIFY(t.Locate(QStringList{QStringLiteral("STOK_STOKNO"), QStringLiteral("FIYAT")},
                         {101, 412.5}));
        QCOMPARE(t.currentRow(), 0);
        // Asking for a field the table does not have throws vk::Error.
        QVERIFY_THROWS_EXCEPTION(vk::Error, t.fieldValue(u"IND1"));

        // Removing row 0 moves row 1 up, so 102 is then at row 0; removing the last row leaves no
        // current row, eof and bof are both true, and the three field definitions remain.
        t.removeRow(0);
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.value(0, 0).toInt(), 102);
        t.removeRow(0);
        QCOMPARE(t.currentRow(), -1);
        QVERIFY(t.eof() && t.bof());
        QCOMPARE(t.fieldCount(), 3);
    }

    // The model is attached before the table is filled, so the spies see the signals the table's
    // changes cause.
    void memTable_model() {
        vk::MemTable t;
        vk::MemTableModel model;
        model.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        model.setTable(&t);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        // assign() reaches the model as exactly one reset.
        t.assign(vk::decodeTable(QJsonDocument::fromJson(kTwoRowTable).object()));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ADI"));
        // FormatFloatFields gives float fields a two-decimal display; the display role is
        // formatted in the model's Turkish locale, while the edit role keeps the raw double.
        FormatFloatFields(t);
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("412,50"));
        QCOMPARE(model.data(model.index(0, 2), Qt::EditRole).toDouble(), 412.5);
        QVERIFY(changes.size() >= 1);

        // appendRow gives one rowsInserted, and the new value shows with the Turkish thousands
        // separator.
        t.appendRow({103, QStringLiteral("SİLECEK"), 1250.0});
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(model.data(model.index(2, 2)).toString(), QStringLiteral("1.250,00"));
        // setValue reaches the display: the new value is shown formatted.
        t.setValue(2, 2, 10.0);
        QCOMPARE(model.data(model.index(2, 2)).toString(), QStringLiteral("10,00"));

        // Detached, the model sees nothing of a refill; attached again it shows the new rows.
        model.setTable(nullptr);
        // Resets are counted before clearRows: a detached model receives none and reports 0 rows.
        // Attached again, it shows 0 rows but 3 columns, because clearing rows keeps the fields.
        const int resetsBefore = resets.size();
        t.clearRows();
        QCOMPARE(resets.size(), resetsBefore);
        QCOMPARE(model.rowCount(), 0);
        model.setTable(&t);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 3);
    }

    // The previous content comes back from replace(), and released in the background it is
    // freed on a pool thread, not on the caller's.
    void memTable_replaceAndRelease() {
        // The destructor records the thread it runs on. The probe sits in a QVariant through a
        // shared_ptr, so it is destroyed when the last holder of that cell goes away.
        struct Probe {
            std::atomic<QThread*>* freedOn;
            ~Probe() { freedOn->store(QThread::currentThread()); }
        };
        std::atomic<QThread*> freedOn{nullptr};
        vk::TableData first;
        first.setFields({vk::FieldDef::make(QStringLiteral("A"), vk::FieldType::String)});
        // setFields made column 0 for field A; column P is added by hand with a matching field
        // definition, so fields and columns both count 2.
        first.columns.emplace_back(); // a column without a kind holds the probe
        first.fields.append(vk::FieldDef::make(QStringLiteral("P"), vk::FieldType::Blob));
        first.columns[0].append(QStringLiteral("x"));
        first.columns[1].append(QVariant::fromValue(std::make_shared<Probe>(&freedOn)));
        // rowCount is set by hand because the columns were filled directly.
        first.rowCount = 1;

        vk::MemTable t;
        t.assign(std::move(first));
        vk::TableData second;
        second.setFields({vk::FieldDef::make(QStringLiteral("B"), vk::FieldType::Integer)});
        second.columns[0].appendInteger(5);
        second.rowCount = 1;
        // replace() hands back the old content whole, so the probe is still alive, held by
        // previous, and freedOn stays null.
        vk::TableData previous = t.replace(std::move(second));
        QCOMPARE(t.value(0, 0), QVariant(5));
        QCOMPARE(previous.fields.size(), 2);
        QCOMPARE(previous.columns[0].value(0), QVariant(QStringLiteral("x")));
        QCOMPARE(freedOn.load(), nullptr);

        // The old content is moved into a task on the global pool; waitForDone waits up to 10 s
        // for it, after which the probe must have died on a pool thread.
        vk::releaseInBackground(std::move(previous));
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QVERIFY(freedOn.load() != nullptr);
        QVERIFY(freedOn.load() != QThread::currentThread());
    }

    // bytes is the number of cells in the canned stream, announced the size sent with it, and
    // reads the number of reads the stream sees. The counts fit reading in blocks of 1024 until a
    // read comes back short: 3072 takes three full blocks and one empty read, 1400 takes one full
    // and one short read, and size 0 is not read at all.
    void streamRules_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("reads");
        QTest::newRow("size 0 is not read") << 500 << qint64(0) << false << 0;
        QTest::newRow("exactly 1024 * 3") << 3072 << qint64(3072) << true << 4;
        QTest::newRow("short of the announced size") << 1400 << qint64(1500) << false << 2;
        QTest::newRow("longer than announced") << 2000 << qint64(1500) << false << 2;
        QTest::newRow("one partial block") << 10 << qint64(10) << true << 1;
    }

    void streamRules() {
        QFETCH(int, bytes);
        QFETCH(qint64, announced);
        QFETCH(bool, accepted);
        QFETCH(int, reads);
        QByteArray cells;
        // Each cell is the byte 120, which is 'x' in ASCII, so an accepted stream equals a run of
        // 'x'.
        for (int i = 0; i < bytes; ++i)
            cells += i ? ",120" : "120";
        CannedServer server;
        // The announced size is the out parameter and the byte array is the stream result, in that
        // order.
        server.reply(QStringLiteral("ResimVer5"),
                     resultOf(QByteArray::number(announced) + ",[" + cells + "]"));
        vk::ServerConnection c;
        TServerMethods1Client proxy(openConnection(c, server));
        // Starts at -1 so the test can see the call wrote the out value.
        qint64 boy = -1;
        vk::ByteStream* stream = proxy.ResimVer5(48213, boy);
        QCOMPARE(boy, announced);
        const std::optional<QByteArray> got = vk::readStreamBytes(stream, boy);
        QCOMPARE(got.has_value(), accepted);
        if (accepted)
            QCOMPARE(*got, QByteArray(bytes, 'x'));
        QCOMPARE(stream->readCount(), reads);
    }

    // A count of zero or less reads nothing and leaves the position where it was.
    void streamReadCounts() {
        // Six bytes: a read of 2 returns "ab", zero and negative counts return 0 without moving, a
        // read of 8 returns the 4 bytes left, and at the end every read returns 0, even with the
        // most negative count.
        vk::ByteStream stream(QByteArray("abcdef"));
        char buffer[8] = {};
        QCOMPARE(stream.read(buffer, 2), qint64(2));
        QCOMPARE(stream.read(buffer, -4), qint64(0));
        QCOMPARE(stream.read(buffer, 0), qint64(0));
        QCOMPARE(stream.read(buffer, 8), qint64(4));
        QCOMPARE(QByteArray(buffer, 4), QByteArray("cdef"));
        QCOMPARE(stream.read(buffer, 8), qint64(0));
        QCOMPARE(stream.read(buffer, std::numeric_limits<qint64>::min()), qint64(0));
    }

    // ---- Connection ----------------------------------------------------------------------

    void connection_settings() {
        // Defaults of a new connection. In methodPath the method name is wrapped in %22, the URL
        // encoding of a double quote.
        vk::ServerConnection c;
        QCOMPARE(c.connectionName(), QStringLiteral("DataSnapCONNECTION"));
        QCOMPARE(c.driverName(), QStringLiteral("DataSnap"));
        QCOMPARE(c.port(), 9090);
        QCOMPARE(c.param(QStringLiteral("CommunicationProtocol")), QStringLiteral("tcp/ip"));
        QCOMPARE(c.param(QStringLiteral("DatasnapContext")), QStringLiteral("datasnap/"));
        QCOMPARE(c.param(QStringLiteral("Filters")), QStringLiteral("{}"));
        QCOMPARE(c.param(QStringLiteral("DSProxyPort")), QStringLiteral("8090"));
        QVERIFY(!c.loginPrompt());
        QCOMPARE(c.methodPath("TServerMethods1", "SepetEkle2"),
                 QByteArray("/datasnap/rest/TServerMethods1/%22SepetEkle2%22"));

        CannedServer server;
        openConnection(c, server);
        QVERIFY(c.Connected());
        // A clone takes the parameters but is not connected until it is opened itself.
        const auto clone = c.Clone();
        QVERIFY(!clone->Connected());
        QCOMPARE(clone->params(), c.params());
        c.Close();
        QVERIFY(!c.Connected());

        // With a port where nothing listens, Open throws ConnectionError, and so does constructing
        // a proxy on the closed connection.
        c.setPort(CannedServer::closedPort());
        QVERIFY_THROWS_EXCEPTION(vk::ConnectionError, c.Open());
        QVERIFY_THROWS_EXCEPTION(vk::ConnectionError, TServerMethods1Client proxy(&c));
    }

    // ---- Sessions ------------------------------------------------------------------------

    void sessionPragma_data() {
        QTest::addColumn<QByteArray>("pragma");
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("as a server sends it")
            << QByteArray("dssession=6872.318.425,dssessionexpires=1200000")
            << QByteArray("6872.318.425");
        QTest::newRow("spaces, case, other directives")
            << QByteArray("no-cache, DSSession = A1b2 , dssessionexpires=5") << QByteArray("A1b2");
        QTest::newRow("expiry only") << QByteArray("dssessionexpires=5") << QByteArray();
        QTest::newRow("no value") << QByteArray("dssession=,x") << QByteArray();
        QTest::newRow("none") << QByteArray("no-cache") << QByteArray();
        QTest::newRow("control character") << QByteArray("dssession=a\rb") << QByteArray();
        QTest::newRow("too long") << "dssession=" + QByteArray(300, '7') << QByteArray();
    }

    void sessionPragma() {
        QFETCH(QByteArray, pragma);
        QFETCH(QByteArray, id);
        QCOMPARE(vk::sessionIdOfPragma(pragma), id);
    }

    // The last id a server gave goes back with every later call, also from clones; a connection
    // to other settings does not send it.
    void session_sentBack() {
        // issueSessions makes the canned server hand out ids S1, S2 and so on. The first call
        // sends no id and receives S1; the proxy's second call and the clone's call send S1.
        CannedServer server;
        server.issueSessions();
        server.reply(QStringLiteral("KayanYaziGetir"), resultOf(R"("kayan")"));
        vk::ServerConnection c;
        TServerMethods1Client proxy(openConnection(c, server));
        QCOMPARE(proxy.KayanYaziGetir(), QStringLiteral("kayan"));
        QCOMPARE(c.sessionId(), QByteArray("S1"));
        proxy.KayanYaziGetir();

        const auto clone = c.Clone();
        clone->Open();
        TServerMethods1Client(clone.get()).KayanYaziGetir();

        // A second server on another port that gives out no sessions.
        CannedServer other;
        other.reply(QStringLiteral("KayanYaziGetir"), resultOf(R"("başka")"));
        const auto elsewhere = c.Clone();
        elsewhere->setPort(other.port());
        elsewhere->Open();
        QCOMPARE(TServerMethods1Client(elsewhere.get()).KayanYaziGetir(), QStringLiteral("başka"));
        QVERIFY(elsewhere->sessionId().isEmpty()); // that server gives none

        QStringList sent;
        for (const vk::test::ReceivedCall& call : server.calls())
            sent.append(QString::fromLatin1(call.pragma));
        // The first server saw three calls: none with an id, then the proxy's second call and the
        // clone's call with S1. The elsewhere clone's call went to the other server and arrived
        // there without an id.
        QCOMPARE(sent, QStringList({QString(), QStringLiteral("dssession=S1"),
                                    QStringLiteral("dssession=S1")}));
        QCOMPARE(other.calls().at(0).pragma, QByteArray());
    }

    // A server that no longer knows the session answers 403 SessionExpired: the id is dropped
    // and the call made once more without it, which gives a new session.
    void session_expired() {
        // After expireSessions the server refuses S1 with 403; the proxy drops the id, repeats the
        // call without one and gets S2, so the second call makes two requests and the server sees
        // "", S1, "", S2.
        CannedServer server;
        server.issueSessions();
        server.reply(QStringLiteral("SepetHepsiniSil"), resultOf("1"));
        vk::ServerConnection c;
        TServerMethods1Client proxy(openConnection(c, server));
        QCOMPARE(proxy.SepetHepsiniSil(nullptr), 1);
        server.expireSessions();
        QCOMPARE(proxy.SepetHepsiniSil(nullptr), 1);
        QCOMPARE(c.sessionId(), QByteArray("S2"));
        QCOMPARE(proxy.SepetHepsiniSil(nullptr), 1);

        QList<QByteArray> sent;
        for (const vk::test::ReceivedCall& call : server.calls())
            sent.append(call.pragma);
        QCOMPARE(sent, QList<QByteArray>({"", "dssession=S1", "", "dssession=S2"}));
    }

    // Only once: a second SessionExpired is the call's error.
    void session_expiredAgain() {
        CannedServer server;
        server.reply(
            QStringLiteral("KayanYaziGetir"),
            CannedReply{
                200, resultOf(R"("kayan")"), 0, -1, {{"Pragma", "no-cache, dssession=K1"}}});
        vk::ServerConnection c;
        TServerMethods1Client proxy(openConnection(c, server));
        proxy.KayanYaziGetir();
        QCOMPARE(c.sessionId(), QByteArray("K1"));

        // From now on every call gets 403 SessionExpired, the retry without an id included.
        server.reply(QStringLiteral("KayanYaziGetir"),
                     QByteArray(R"({"SessionExpired":"Session K1 is expired"})"), 403);
        try {
            proxy.KayanYaziGetir();
            QFAIL("the call should have failed");
        } catch (const vk::ServerError& e) {
            QCOMPARE(e.text(), QStringLiteral("Sunucudaki oturum sona erdi"));
        }
        // Three requests: the first call, the call with K1 and its single retry without an id;
        // after that the id stays empty.
        const QList<vk::test::ReceivedCall> calls = server.calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[1].pragma, QByteArray("dssession=K1"));
        QCOMPARE(calls[2].pragma, QByteArray());
        QVERIFY(c.sessionId().isEmpty());
    }

    // Clones on other threads read and replace the shared id while sessions expire.
    void session_sharedByThreads() {
        // Four threads each make 25 calls through their own clone, at least 100 calls in all,
        // while the server expires sessions five times; the retries add further calls, hence the
        // lower bound.
        CannedServer server;
        server.issueSessions();
        server.reply(QStringLiteral("KayanYaziGetir"), resultOf(R"("kayan")"));
        vk::ServerConnection c;
        openConnection(c, server);
        std::atomic<int> failures = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&c, &failures] {
                try {
                    const auto clone = c.Clone();
                    clone->Open();
                    TServerMethods1Client proxy(clone.get());
                    for (int i = 0; i < 25; ++i)
                        proxy.KayanYaziGetir();
                } catch (const vk::Error&) {
                    ++failures;
                }
            });
        }
        for (int i = 0; i < 5; ++i) {
            QThread::msleep(5);
            server.expireSessions();
        }
        for (std::thread& t : threads)
            t.join();
        // No thread may see an error, even though the id each clone sends is replaced under it by
        // the others.
        QCOMPARE(failures.load(), 0);
        QCOMPARE(server.calls().size() >= 100, true);
        QVERIFY(!c.sessionId().isEmpty());
    }

    // ---- Proxy ---------------------------------------------------------------------------

    void proxy_positions() {
        // The reply lists the out values and the result by position: the size 3, the file name,
        // then the stream's bytes 37, 80, 68, which are "%PD" in ASCII.
        CannedServer server;
        server.reply(QStringLiteral("BelgeIndir2"), resultOf(R"(3,"fatura 12.pdf",[37,80,68])"));
        vk::ServerConnection c;
        TServerMethods1Client proxy(openConnection(c, server));

        TSonucBilgisi sbilgi;
        sbilgi.setCARINO(512);
        // The call takes the copy by unique_ptr, so ownership passes to the proxy while sbilgi
        // itself stays untouched.
        auto copy = std::make_unique<TSonucBilgisi>();
        copy->Kopyala(sbilgi);
        qint64 size = -1;
        QString adi;
        vk::ByteStream* stream = proxy.BelgeIndir2(7, size, adi, std::move(copy));
        QVERIFY(!copy); // the call took the copy
        QCOMPARE(sbilgi.CARINO(), 512);

        const QJsonArray sent = parseObject(server.lastBody(QStringLiteral("BelgeIndir2")))
                                    .value(QStringLiteral("_parameters"))
                                    .toArray();
        // Only the inputs are sent, sirano at parameter 0 and bilgi at parameter 3, in that order.
        QCOMPARE(sent.size(), 2); // inputs only, in declared order
        QCOMPARE(sent.at(0).toInt(), 7);
        QCOMPARE(sent.at(1)
                     .toObject()
                     .value(QStringLiteral("fields"))
                     .toObject()
                     .value(QStringLiteral("FCARINO"))
                     .toInt(),
                 512);
        QCOMPARE(size, qint64(3));
        QCOMPARE(adi, QStringLiteral("fatura 12.pdf"));
        QCOMPARE(vk::readStreamBytes(stream, size).value(), QByteArray("%PD"));

        // The command of the last call keeps all five parameters by position: the outs at 1 and 2
        // and the stream result at 4, the same stream pointer the call returned.
        vk::ServerCommand* cmd = proxy.preparedCommand(vk::MethodId::BelgeIndir2);
        QVERIFY(cmd);
        QCOMPARE(cmd->text(), QStringLiteral("TServerMethods1.BelgeIndir2"));
        QCOMPARE(cmd->parameterCount(), 5);
        QCOMPARE(cmd->getInt64(1), qint64(3));
        QCOMPARE(cmd->getString(2), QStringLiteral("fatura 12.pdf"));
        QCOMPARE(cmd->getStream(4), stream);
    }

    void proxy_valuesAndRecords() {
        CannedServer server;
        // The reply text is JSON-escaped and must come back from the proxy unescaped.
        server.reply(QStringLiteral("EchoString"), resultOf("\"Çift \\\"tırnak\\\"\\nsatır\""));
        server.reply(QStringLiteral("SepetHepsiniSil"), resultOf("1"));
        server.reply(QStringLiteral("KurlariAl"), resultOf("35.12,36.9,1"));
        server.reply(QStringLiteral("SiparisKaydet"), resultOf("true"));
        // An empty result list answers a method that returns nothing; a method with a result would
        // refuse it (see "no results" in proxy_errors).
        server.reply(QStringLiteral("SepetSecimGuncelle"), resultOf(""));
        server.reply(
            QStringLiteral("BuyukGetir"),
            resultOf(
                R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FADI":"BAYİ1","FVarmi":true,"FVersion":6}})"));
        // A null record result comes back as nullptr.
        server.reply(QStringLiteral("SiparisAytintisiDip"), resultOf("null"));
        vk::ServerConnection c;
        TServerMethods1Client proxy(openConnection(c, server));

        const QString text = QStringLiteral("Çift \"tırnak\"\nsatır");
        QCOMPARE(proxy.EchoString(text), text);
        QCOMPARE(server.lastBody(QStringLiteral("EchoString")),
                 QByteArray("{\"_parameters\":[\"Çift \\\"tırnak\\\"\\nsatır\"]}"));

        // A null record argument is sent as JSON null.
        QCOMPARE(proxy.SepetHepsiniSil(nullptr), 1);
        QCOMPARE(server.lastBody(QStringLiteral("SepetHepsiniSil")),
                 QByteArray(R"({"_parameters":[null]})"));

        // KurlariAl takes no inputs, so an empty _parameters is sent; its two outs and the result
        // are filled from the three values in the reply.
        double usd = 0, eur = 0;
        QCOMPARE(proxy.KurlariAl(usd, eur), 1);
        QCOMPARE(usd, 35.12);
        QCOMPARE(eur, 36.9);
        QCOMPARE(server.lastBody(QStringLiteral("KurlariAl")), QByteArray(R"({"_parameters":[]})"));

        // All seven inputs of SiparisKaydet are sent, the record included.
        QVERIFY(proxy.SiparisKaydet(std::make_unique<TSonucBilgisi>(), 5, 1, 2,
                                    QStringLiteral("not"), 9, 3));
        QCOMPARE(parseObject(server.lastBody(QStringLiteral("SiparisKaydet")))
                     .value(QStringLiteral("_parameters"))
                     .toArray()
                     .size(),
                 7);
        proxy.SepetSecimGuncelle(12, 1);
        QCOMPARE(server.lastBody(QStringLiteral("SepetSecimGuncelle")),
                 QByteArray(R"({"_parameters":[12,1]})"));

        // The record read from the reply has the three fields it carried; every other field keeps
        // its default.
        TSonucBilgisi* login = proxy.BuyukGetir(QStringLiteral("WD-123"));
        QVERIFY(login);
        QCOMPARE(login->ADI(), QStringLiteral("BAYİ1"));
        QVERIFY(login->Varmi());
        QCOMPARE(login->Version(), 6);
        QCOMPARE(login->MusteriTipi(), 1); // absent on the wire: the default
        QCOMPARE(proxy.SiparisAytintisiDip(1, 2), nullptr);
    }

    // loadFromDataPacket replaces the whole table with the packet's content.
    void proxy_tablesAndPackets() {
        CannedServer server;
        server.reply(QStringLiteral("StokAraGetir"), resultOf(kTwoRowTable));
        server.reply(QStringLiteral("OncekiSiparisler"), resultOf(kTwoRowTable));
        vk::ServerConnection c;
        TServerMethods1Client proxy(openConnection(c, server));

        // The table starts empty; the first packet gives it two rows and its fields.
        vk::MemTable stok;
        vk::loadFromDataPacket(stok, proxy.StokAraGetir(QStringLiteral("FREN"), nullptr));
        QCOMPARE(stok.recordCount(), 2);
        QCOMPARE(stok.value(1, u"ADI").toString(), QStringLiteral("YAĞ FİLTRESİ"));

        // A data packet replaces the whole content, also when it is empty.
        server.reply(QStringLiteral("StokAraGetir"), resultOf(kEmptyTable));
        vk::loadFromDataPacket(stok, proxy.StokAraGetir(QStringLiteral("YOK"), nullptr));
        QCOMPARE(stok.recordCount(), 0);
        QCOMPARE(stok.fieldCount(), 1);
        QVERIFY(!HasRecords(stok));
        // A packet without descriptors leaves zero fields, yet the table stays active.
        server.reply(QStringLiteral("StokAraGetir"), resultOf(R"({"table":[]})"));
        vk::loadFromDataPacket(stok, proxy.StokAraGetir(QStringLiteral("YOK"), nullptr));
        QCOMPARE(stok.fieldCount(), 0);
        QVERIFY(stok.active());

        // A reader belongs to the proxy until the same method runs again.
        vk::TableReader* reader = proxy.OncekiSiparisler(5);
        // The reader exposes the three columns; loadFromReader copies its rows into a MemTable of
        // the caller's.
        QCOMPARE(reader->columnCount(), 3);
        vk::MemTable onceki;
        vk::loadFromReader(onceki, *reader);
        QCOMPARE(onceki.recordCount(), 2);
        QCOMPARE(onceki.field(2).type, vk::FieldType::Float);
        server.reply(QStringLiteral("OncekiSiparisler"), resultOf(kEmptyTable));
        reader = proxy.OncekiSiparisler(5);
        // The second call's reader is the empty table's, with no rows at all.
        QVERIFY(!reader->next());
        QCOMPARE(onceki.recordCount(), 2); // the caller's copy is its own
    }

    // cutAfter -1 means the reply is sent whole, otherwise the connection is closed after that
    // many bytes; delayMs holds the reply back. kind names the exception class proxy_errors
    // expects and error a text it must contain.
    void proxy_errors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("cutAfter");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error text")
            << 500 << QByteArray(R"({"error":"Stok kodu bulunamadı"})") << -1 << 0 << "server"
            << "Stok kodu bulunamadı";
        QTest::newRow("500 without error")
            << 500 << QByteArray("Internal error") << -1 << 0 << "protocol"
            << "JSON okunamadı";
        QTest::newRow("403 error text")
            << 403 << QByteArray(R"({"error":"Bu işlem için yetkiniz yok"})") << -1 << 0 << "server"
            << "Bu işlem için yetkiniz yok";
        QTest::newRow("500 bare string")
            << 500 << QByteArray(R"( "Stok kodu bulunamadı" )") << -1 << 0 << "server"
            << "Stok kodu bulunamadı";
        // With an empty body the reason phrase of the status line becomes the error text.
        QTest::newRow("500 empty body: the status line's reason")
            << 500 << QByteArray() << -1 << 0 << "server"
            << "Internal Server Error";
        // An error text of blanks only counts as missing, so the result is a protocol error, not a
        // server error.
        QTest::newRow("500 empty error text")
            << 500 << QByteArray(R"({"error":" "})") << -1 << 0 << "protocol"
            << "HTTP 500 yanıtında hata metni yok";
        QTest::newRow("500 two values") << 500 << QByteArray(R"("a","b")") << -1 << 0 << "protocol"
                                        << "JSON okunamadı: birden çok değer";
        // No session id was sent, so there is none to drop and no retry; the call fails with the
        // fixed expired-session text.
        QTest::newRow("403 expired session, none sent")
            << 403 << QByteArray(R"({"SessionExpired":"Session 7 is expired"})") << -1 << 0
            << "server"
            << "Sunucudaki oturum sona erdi";
        // A reply body must be a JSON object, even with status 200.
        QTest::newRow("200 bare string") << 200 << QByteArray(R"("tamam")") << -1 << 0 << "protocol"
                                         << "yanıt bir nesne değil (metin)";
        QTest::newRow("malformed JSON")
            << 200 << QByteArray(R"({"result":[{"table":[)") << -1 << 0 << "protocol"
            << "JSON okunamadı";
        QTest::newRow("lengths differ")
            << 200 << resultOf(R"({"table":[["A",6],["B",26]],"A":[1,2],"B":["x"]})") << -1 << 0
            << "protocol"
            << "sütunların uzunlukları farklı";
        QTest::newRow("column without descriptor")
            << 200 << resultOf(R"({"table":[["A",6]],"A":[1],"Z":[1]})") << -1 << 0 << "protocol"
            << "\"Z\" sütununun tanımı yok";
        QTest::newRow("wrong value type")
            << 200 << resultOf(R"({"table":[["A",6]],"A":[true]})") << -1 << 0 << "protocol"
            << "\"A\" sütununun 1. satırı";
        QTest::newRow("wrong result type") << 200 << resultOf(R"("tablo")") << -1 << 0 << "protocol"
                                           << "sonuç: tablo beklenirken metin geldi";
        // The method expects exactly one result, so two are refused, and so is none in the next
        // row.
        QTest::newRow("too many results")
            << 200 << resultOf(kEmptyTable + ",1") << -1 << 0 << "protocol"
            << "1 sonuç beklenirken 2 geldi";
        QTest::newRow("no results")
            << 200 << QByteArray(R"({"result":[]})") << -1 << 0 << "protocol"
            << "1 sonuç beklenirken 0 geldi";
        QTest::newRow("no result member")
            << 200 << QByteArray(R"({"sonuc":[1]})") << -1 << 0 << "protocol"
            << "\"result\" yok";
        QTest::newRow("other HTTP status")
            << 404 << QByteArray("Not Found") << -1 << 0 << "protocol"
            << "HTTP durum kodu 404";
        // Closing after 40 bytes ends the reply mid-table, which is a connection error.
        QTest::newRow("cut mid-reply") << 200 << resultOf(kTwoRowTable) << 40 << 0 << "connection"
                                       << "bağlantı koptu";
        // The connection's timeout is 500 ms scaled by slowdown and the reply waits 1500 ms; the
        // message names the method that failed.
        QTest::newRow("time-out") << 200 << resultOf(kTwoRowTable) << -1 << 1500 << "connection"
                                  << "Sunucu çağrısı başarısız (StokAraGetir)";
    }

    // A bad reply is an error that says what was wrong, and the caller's table keeps what it had.
    void proxy_errors() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, cutAfter);
        QFETCH(int, delayMs);
        QFETCH(QString, kind);
        QFETCH(QString, error);
        CannedServer server;
        // CannedReply takes the status, the body, the delay and the cut position, in that order.
        server.reply(QStringLiteral("StokAraGetir"), CannedReply{status, body, delayMs, cutAfter});
        vk::ServerConnection c;
        TServerMethods1Client proxy(openConnection(c, server, 500));

        vk::MemTable stok;
        // The table is filled first so the test can show a failed call leaves its two rows.
        stok.assign(vk::decodeTable(QJsonDocument::fromJson(kTwoRowTable).object()));
        QString caught;
        try {
            vk::loadFromDataPacket(stok, proxy.StokAraGetir(QStringLiteral("FREN"), nullptr));
        } catch (const vk::ServerError& e) {
            caught = QStringLiteral("server: ") + e.text();
        } catch (const vk::ProtocolError& e) {
            caught = QStringLiteral("protocol: ") + e.text();
        } catch (const vk::ConnectionError& e) {
            caught = QStringLiteral("connection: ") + e.text();
        }
        // The kind is checked through the prefix the catch block put on the text; server errors
        // must carry the server's text exactly, other kinds need only contain the expected part.
        QVERIFY2(caught.startsWith(kind + u':'), qPrintable(caught));
        QVERIFY2(caught.contains(error), qPrintable(caught));
        if (kind == u"server")
            QCOMPARE(caught, QStringLiteral("server: ") + error); // exactly the server's text
        QCOMPARE(stok.recordCount(), 2);
    }

    // A server of the platform may put the message of a 500 only in the status line.
    void proxy_errorInStatusLine_data() {
        // The whole status line is sent as raw bytes; the code page 1254 row is not UTF-8, and its
        // expected text is given as the row's third value.
        QTest::addColumn<QByteArray>("statusLine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("UTF-8") << QStringLiteral("HTTP/1.1 500 Stok kodu bulunamadı").toUtf8()
                               << "server"
                               << "Stok kodu bulunamadı";
        QTest::newRow("code page 1254") << QByteArray("HTTP/1.1 500 \xDE"
                                                      "ube kapal\xFD")
                                        << "server"
                                        << "Şube kapalı";
        QTest::newRow("403") << QByteArray("HTTP/1.1 403 Yetkisiz") << "server"
                             << "Yetkisiz";
        QTest::newRow("no reason") << QByteArray("HTTP/1.1 500 ") << "protocol"
                                   << "HTTP 500 yanıtında hata metni yok";
    }

    void proxy_errorInStatusLine() {
        QFETCH(QByteArray, statusLine);
        QFETCH(QString, kind);
        QFETCH(QString, error);
        // The server answers every request with this status line, an empty body and Connection:
        // close.
        vk::test::RawReplyServer server(statusLine +
                                        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        vk::ServerConnection c;
        c.setHostName(QStringLiteral("127.0.0.1"));
        c.setPort(server.port());
        c.Open();
        TServerMethods1Client proxy(&c);
        try {
            proxy.KayanYaziGetir();
            QFAIL("the call should have failed");
        } catch (const vk::ServerError& e) {
            QCOMPARE(QStringLiteral("server"), kind);
            QCOMPARE(e.text(), error);
        } catch (const vk::ProtocolError& e) {
            QCOMPARE(QStringLiteral("protocol"), kind);
            QVERIFY2(e.text().contains(error), qPrintable(e.text()));
        }
        // One request only: an error read from the status line is not retried.
        QCOMPARE(server.requestCount(), 1);
    }
};

// Runs the tests with a QCoreApplication; nothing here needs a GUI application.
QTEST_GUILESS_MAIN(ServerInterfaceTest)
#include "tst_server.moc"
