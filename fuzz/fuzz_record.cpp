// Records as the server sends them: the first byte picks the expected record type (or any), the
// rest is a JSON value read by unmarshalRecord. A record that reads is written again, and that
// message reads back to a record that writes the very same message.
#include "core/errors.h"
#include "core/gateway/baglantiu.h"
#include "core/gateway/mobilstokunit.h"
#include "core/gateway/transferrecord.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

const QString kTypes[] = {
    TSonucBilgisi::staticTypeName(),     TSiparisDipAyrinti::staticTypeName(),
    TTusSonuclari::staticTypeName(),     TAcilisEkran::staticTypeName(),
    TAcilisEkranlar::staticTypeName(),   TAcilisEkranlariki::staticTypeName(),
    TMobilStok::staticTypeName(),        TMobilStoklar::staticTypeName(),
    TMobilSepet::staticTypeName(),       TMobilSepetler::staticTypeName(),
    TMobilCariBilgisi::staticTypeName(), QString(), // any record type
};
constexpr size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

QJsonValue parse(const QByteArray& text, bool* ok) {
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson('[' + text + ']', &e);
    *ok = e.error == QJsonParseError::NoError;
    return doc.array().at(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QString& expected = kTypes[data[0] % kTypeCount];
    bool ok = false;
    const QJsonValue value = parse(
        QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)), &ok);
    if (!ok)
        return 0;

    std::unique_ptr<vk::TransferRecord> record;
    try {
        vk::UnmarshalContext ctx;
        record = vk::unmarshalRecord(value, expected, ctx);
    } catch (const vk::ProtocolError& e) {
        check(!e.text().isEmpty());
        return 0;
    }
    if (!record) {
        check(value.isNull());
        return 0;
    }
    check(expected.isEmpty() || record->typeName() == expected);

    const QByteArray written = vk::marshalRecord(record.get());
    const QJsonValue again = parse(written, &ok);
    check(ok);
    vk::UnmarshalContext ctx;
    const auto reread = vk::unmarshalRecord(again, record->typeName(), ctx); // must not throw
    check(reread && vk::marshalRecord(reread.get()) == written);
    return 0;
}
