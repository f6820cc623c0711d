// Table and data-packet replies: any JSON value through decodeTable. A table that decodes has
// one cell per row in every column, shows every cell in a grid, and written out and decoded again
// gives the same table. What simdjson reads of the same bytes decodes to the same table, or fails
// with the same text.
#include "core/errors.h"
#include "core/gateway/memtable.h"
#include "core/gateway/tabledata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <simdjson.h>

#include <cstddef>
#include <cstdint>

namespace {

bool sameFields(const vk::FieldDef& a, const vk::FieldDef& b) {
    return a.name == b.name && a.type == b.type && a.dataType == b.dataType &&
           a.subType == b.subType && a.scale == b.scale && a.size == b.size &&
           a.precision == b.precision && a.nullable == b.nullable && a.hidden == b.hidden;
}

bool sameTable(const vk::TableData& a, const vk::TableData& b) {
    if (a.rowCount != b.rowCount || a.fields.size() != b.fields.size())
        return false;
    for (qsizetype c = 0; c < a.fields.size(); ++c) {
        if (!sameFields(a.fields[c], b.fields[c]) || a.columns[size_t(c)] != b.columns[size_t(c)])
            return false;
    }
    return true;
}

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json =
        '[' + QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) + ']';
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return 0;

    vk::TableData t;
    QString error;
    try {
        t = vk::decodeTable(doc.array().at(0));
    } catch (const vk::ProtocolError& e) {
        error = e.text();
        check(!error.isEmpty());
    }

    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::dom::element value;
    if (!parser.parse(json.constData(), size_t(json.size())).get(root) && !root.at(0).get(value)) {
        try {
            const vk::TableData fast = vk::decodeTable(value);
            check(error.isEmpty() && sameTable(fast, t));
        } catch (const vk::ProtocolError& e) {
            check(e.text() == error);
        } catch (const vk::JsonKeyGivenTwice&) {
        }
    }
    if (!error.isEmpty())
        return 0;
    check(t.columns.size() == size_t(t.fields.size()));
    for (const vk::TableColumn& column : t.columns)
        check(column.size() == t.rowCount);

    vk::JsonWriter w;
    vk::encodeTable(w, t);
    const QJsonDocument written = QJsonDocument::fromJson(w.data(), &parseError);
    check(parseError.error == QJsonParseError::NoError);
    const vk::TableData again = vk::decodeTable(written.object()); // must not throw
    check(again.rowCount == t.rowCount && again.fields.size() == t.fields.size());
    for (qsizetype c = 0; c < t.fields.size(); ++c) {
        check(sameFields(again.fields[c], t.fields[c]));
        check(again.columns[size_t(c)] == t.columns[size_t(c)]);
    }

    // What a grid shows of it, with the amount format every list applies.
    vk::MemTable table;
    table.assign(std::move(t));
    FormatFloatFields(table);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    for (int r = 0; r < table.recordCount(); ++r) {
        for (int c = 0; c < table.fieldCount(); ++c)
            (void)table.displayText(r, c, turkish);
    }
    return 0;
}
