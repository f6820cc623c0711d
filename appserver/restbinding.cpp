/*
 * Turns a REST request into a server method call and its answer. decodeRestRequest strips the
 * query and checks the /datasnap/rest/TServerMethods1 prefix. It picks the method name from a
 * quoted segment or from the HTTP verb and converts each later path segment by its parameter's
 * type. It then adds parameters from a JSON body and decodes them all into WireValues through
 * decodeInputs. handleRestCall runs that call on the Dispatcher and maps every failure to status
 * 500 with an encoded error body. For store and unexpected errors the client sees only a general
 * message, while out.error keeps the real text.
 */
#include "restbinding.h"

#include "core/gateway/baglantiu.h"
#include "dispatcher.h"
#include "store/store.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

#include <cstring>

namespace vk::server {

namespace {

const QByteArray kRestPrefix = "/datasnap/rest/";

// -1 marks a character that is not a hex digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Qt's reader lets through what JSON forbids inside strings: unknown escapes, raw control
// characters and UTF-16 surrogates that are not in pairs. This pass refuses those; Qt checks
// the rest (the structure, UTF-8) as it reads.
bool stringsAreStrict(const QByteArray& text) {
    // Walks the bytes once, tracking only whether it is inside a string and whether a low
    // surrogate escape must come next.
    const char* p = text.constData();
    const char* const end = p + text.size();
    bool inString = false;
    bool wantLow = false; // the last escape was a high surrogate
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p++);
        if (!inString) {
            // Outside strings only a quote matters; the structure is left to Qt.
            inString = c == '"';
            continue;
        }
        if (c != '\\') {
            // A raw control byte fails, and so does any plain character while a low surrogate
            // escape is owed.
            if (c < 0x20 || wantLow)
                return false;
            inString = c != '"';
            continue;
        }
        if (p == end)
            return false;
        const char e = *p++;
        if (e != 'u') {
            // The '\0' test matters because strchr would find the terminating zero of its set.
            if (wantLow || e == '\0' || !std::strchr("\"\\/bfnrt", e))
                return false;
            continue;
        }
        if (end - p < 4)
            return false;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(*p++);
            if (h < 0)
                return false;
            unit = unit * 16 + h;
        }
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (low != wantLow)
            return false;
        wantLow = high;
    }
    // Text that ends while a low surrogate is owed fails.
    return !wantLow;
}

// A JSON value from text that may be any JSON value, objects and arrays included.
std::optional<QJsonValue> parseJsonValue(const QByteArray& text) {
    if (!stringsAreStrict(text))
        return std::nullopt;
    QJsonParseError e;
    // The brackets let a bare value such as 42 or "abc" parse; requiring exactly one element
    // refuses text like "1,2" that would add a second.
    const QJsonDocument d = QJsonDocument::fromJson("[" + text + "]", &e);
    if (e.error != QJsonParseError::NoError || d.array().size() != 1)
        return std::nullopt;
    return d.array().at(0);
}

// A path segment as the JSON value of a parameter of the given type.
QJsonValue segmentValue(const QString& segment, const ParamSpec& p, const MethodSpec& m) {
    // The segment null stands for a null value whatever the parameter's type.
    if (segment == u"null")
        return QJsonValue(QJsonValue::Null);
    auto bad = [&](const char* expected) {
        return RestRequestError(QString::fromLatin1(m.name),
                                QStringLiteral("%1: \"%2\" parametresi %3 olmalı")
                                    .arg(QString::fromLatin1(m.name), QString::fromLatin1(p.name),
                                         QString::fromUtf8(expected)));
    };
    bool ok = false;
    switch (p.type) {
    case WireType::Int32:
    case WireType::Int64: {
        const qint64 i = segment.toLongLong(&ok);
        if (!ok)
            throw bad(wireTypeName(p.type));
        return QJsonValue(i);
    }
    case WireType::Double: {
        const double d = segment.toDouble(&ok); // C locale: the wire's decimal point
        if (!ok)
            throw bad(wireTypeName(p.type));
        return QJsonValue(d);
    }
    case WireType::Boolean:
        // Case is ignored, so "TRUE" and "False" are accepted.
        if (segment.compare(u"true", Qt::CaseInsensitive) == 0)
            return QJsonValue(true);
        if (segment.compare(u"false", Qt::CaseInsensitive) == 0)
            return QJsonValue(false);
        throw bad(wireTypeName(p.type));
    case WireType::Record:
    case WireType::Object: {
        // Record and object segments must hold JSON text after percent decoding.
        const auto v = parseJsonValue(segment.toUtf8());
        if (!v)
            throw bad(wireTypeName(p.type));
        return *v;
    }
    default:
        // Other types keep the decoded text as a JSON string.
        return QJsonValue(segment);
    }
}

std::vector<WireValue> decodeInputs(const MethodSpec& m, const QList<QJsonValue>& given,
                                    bool missingAreNull) {
    // Only input parameters count; out parameters take no values.
    std::vector<const ParamSpec*> inputs;
    for (const ParamSpec& p : m.params) {
        if (!p.out)
            inputs.push_back(&p);
    }
    const QString name = QString::fromLatin1(m.name);
    if (given.size() > qsizetype(inputs.size()))
        throw RestRequestError(name, QStringLiteral("%1: %2 parametre beklenirken %3 geldi")
                                         .arg(name)
                                         .arg(inputs.size())
                                         .arg(given.size()));
    // Too many values always fail. Too few fail only when the count must be exact, and the message
    // names the first missing parameter.
    if (!missingAreNull && given.size() < qsizetype(inputs.size()))
        throw RestRequestError(
            name, QStringLiteral("%1: \"%2\" parametresi eksik (%3 parametre beklenirken %4 geldi)")
                      .arg(name, QString::fromLatin1(inputs[given.size()]->name))
                      .arg(inputs.size())
                      .arg(given.size()));
    std::vector<WireValue> out;
    out.reserve(inputs.size());
    // One context serves every parameter of the call.
    UnmarshalContext ctx;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const ParamSpec& p = *inputs[i];
        const QJsonValue v = qsizetype(i) < given.size() ? given[qsizetype(i)] : QJsonValue();
        // A null, or a value missing because missingAreNull allowed it, becomes an empty WireValue
        // without decoding.
        if (v.isNull() || v.isUndefined()) {
            out.emplace_back(std::monostate());
            continue;
        }
        try {
            out.push_back(decodeWireValue(v, p.type, p.recordType, ctx));
        } catch (const ProtocolError& e) {
            // A decoding failure is raised again with the method and parameter names in front.
            throw RestRequestError(name, QStringLiteral("%1: \"%2\" parametresi: %3")
                                             .arg(name, QString::fromLatin1(p.name), e.text()));
        }
    }
    return out;
}

QString decodeSegment(const QByteArray& raw) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

// The workstation a call speaks for: that of the login record among the inputs, or the one
// whose record BuyukGetir asks for (the first call of a login); empty when there is none.
QString workstationOf(const MethodSpec& spec, const std::vector<WireValue>& inputs) {
    // For BuyukGetir the first input, when it is a string, is the workstation id itself.
    if (spec.id == MethodId::BuyukGetir && !inputs.empty()) {
        if (const auto* id = std::get_if<QString>(&inputs.front()))
            return *id;
    }
    for (const WireValue& v : inputs) {
        if (const auto* r = std::get_if<RecordPtr>(&v)) {
            // Otherwise the first input record that is a TSonucBilgisi gives BILGISAYARID.
            if (const auto* login = dynamic_cast<const TSonucBilgisi*>(r->get()))
                return login->BILGISAYARID();
        }
    }
    return {};
}

} // namespace

RestCall decodeRestRequest(const std::string& httpMethod, const std::string& target,
                           const std::string& body) {
    QByteArray path = QByteArray::fromStdString(target);
    // The query string plays no part in the call.
    if (const qsizetype q = path.indexOf('?'); q >= 0)
        path.truncate(q);
    if (!path.startsWith(kRestPrefix))
        throw RestRequestError({}, QStringLiteral("Bilinmeyen adres"));
    QList<QByteArray> segments = path.mid(kRestPrefix.size()).split('/');
    if (segments.size() < 2 || segments[0] != "TServerMethods1")
        throw RestRequestError({}, QStringLiteral("Bilinmeyen sunucu sınıfı"));
    QString name = decodeSegment(segments[1]);
    segments.remove(0, 2);
    // Example: ".../Method/5/" splits into "5" and an empty segment, and only the empty one is
    // dropped.
    if (!segments.isEmpty() && path.endsWith('/'))
        segments.removeLast(); // a trailing slash closes the list, it adds no parameter

    // A name quoted with " or ' is called as it stands; otherwise the HTTP verb picks a prefix.
    if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') &&
        name.back() == name.front()) {
        name = name.mid(1, name.size() - 2);
    } else if (httpMethod == "POST") {
        name = QStringLiteral("update") + name;
    } else if (httpMethod == "PUT") {
        name = QStringLiteral("accept") + name;
    } else if (httpMethod == "DELETE") {
        name = QStringLiteral("cancel") + name;
    }
    RestCall call;
    call.method = name;
    call.spec = findMethod(name);
    if (!call.spec)
        throw RestRequestError(name, QStringLiteral("Bilinmeyen sunucu metodu: %1").arg(name));
    const MethodSpec& spec = *call.spec;

    std::vector<const ParamSpec*> inputs;
    for (const ParamSpec& p : spec.params) {
        if (!p.out)
            inputs.push_back(&p);
    }
    QList<QJsonValue> given;
    for (const QByteArray& raw : std::as_const(segments)) {
        // Checked before converting, so a segment beyond the inputs raises instead of indexing
        // past them.
        if (given.size() >= qsizetype(inputs.size()))
            throw RestRequestError(name,
                                   QStringLiteral("%1: %2 parametre beklenirken daha fazlası geldi")
                                       .arg(name)
                                       .arg(inputs.size()));
        given.append(segmentValue(decodeSegment(raw), *inputs[given.size()], spec));
    }
    bool exactCount = false;
    const QByteArray bodyText = QByteArray::fromStdString(body).trimmed();
    // A GET body is ignored. An object carrying a _parameters array supplies its items after the
    // path segments and fixes the count; any other body is one more value.
    if (httpMethod != "GET" && !bodyText.isEmpty()) {
        const auto value = parseJsonValue(bodyText);
        if (!value)
            throw RestRequestError(
                name, QStringLiteral("%1: istek gövdesi geçerli JSON değil").arg(name));
        // toObject on a non-object gives an empty object, so params is then undefined and the else
        // branch takes the whole body.
        const QJsonValue params = value->toObject().value(QLatin1StringView("_parameters"));
        if (value->isObject() && params.isArray()) {
            for (const QJsonValue v : params.toArray())
                given.append(v);
            exactCount = true;
        } else {
            given.append(*value);
        }
    }
    call.inputs = decodeInputs(spec, given, !exactCount);
    return call;
}

RestOutcome handleRestCall(Dispatcher& dispatcher, const std::string& httpMethod,
                           const std::string& target, const std::string& body,
                           const CallOrigin& origin) {
    RestOutcome out;
    try {
        RestCall call = decodeRestRequest(httpMethod, target, body);
        out.method = call.method;
        // Read before invoke, which takes the inputs by move.
        const QString workstation = workstationOf(*call.spec, call.inputs);
        out.body = dispatcher.invoke(*call.spec, std::move(call.inputs), origin);
        // PUT answers 201, any other verb 200.
        out.status = httpMethod == "PUT" ? 201 : 200;
        out.workstation = workstation;
    } catch (const RestRequestError& e) {
        out.status = 500;
        out.method = e.method();
        out.error = e.text();
        out.body = encodeError(e.text());
    } catch (const StoreError& e) {
        // The client gets a general database message; the store's own text stays in out.error.
        out.status = 500;
        out.error = e.text();
        out.body = encodeError(QStringLiteral("Sunucuda veritabanı hatası oluştu"));
    } catch (const vk::Error& e) {
        out.status = 500;
        out.error = e.text();
        out.body = encodeError(e.text());
    } catch (const std::exception& e) {
        out.status = 500;
        // Anything else is reported as unexpected, with its what() kept only in out.error.
        out.error = QString::fromLocal8Bit(e.what());
        out.body = encodeError(QStringLiteral("Beklenmeyen sunucu hatası"));
    }
    return out;
}

} // namespace vk::server
