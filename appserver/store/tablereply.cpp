/*
 * Builds a JSON table one column at a time while rows are read. Each field has its own JsonWriter
 * holding an open array. Every add writes one cell into the array of field m_next, and next()
 * moves on, wrapping to field 0 and counting a row after the last field. Typed adds write directly
 * when the field's type takes the value and otherwise fall back to encodeCell through a QVariant.
 * finish pads a short last row, closes the arrays and splices them after the field definitions
 * into one object.
 */
#include "store/tablereply.h"

#include <utility>

namespace vk::server {

QList<FieldDef> TableReply::defs(const Column* columns, size_t count) {
    QList<FieldDef> fields;
    fields.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i)
        fields.append(FieldDef::make(QString::fromLatin1(columns[i].name), columns[i].type));
    return fields;
}

TableReply::TableReply(QList<FieldDef> fields) : m_fields(std::move(fields)) {
    m_columns.reserve(size_t(m_fields.size()));
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // Each writer starts with 64 and opens its array at once, so cells can be appended
        // immediately.
        m_columns.emplace_back(64);
        m_columns.back().beginArray();
    }
}

void TableReply::reserve(qsizetype rows) {
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // Most cells are short texts or small numbers.
        const qsizetype perCell = m_fields[i].type == FieldType::String ? 16 : 8;
        m_columns[size_t(i)].reserve(rows * perCell);
    }
}

void TableReply::next() {
    // With 3 fields, a cell for field 2 makes m_next 3, which wraps to 0 and counts one more row.
    if (++m_next == m_fields.size()) {
        m_next = 0;
        ++m_rows;
    }
}

void TableReply::add(const Row& row, int i) {
    const FieldDef& f = field();
    // A NULL is written as null whatever the field. Integers go to numeric fields, reals only to
    // Float fields, and text only to non-memo String fields, where its UTF-8 bytes are copied
    // without a QString. Blobs and every other pairing reach the QVariant path below.
    switch (row.type(i)) {
    case CellType::Null:
        addNull();
        return;
    case CellType::Integer:
        if (f.type == FieldType::Integer || f.type == FieldType::LargeInt ||
            f.type == FieldType::Float) {
            add(row.integer(i));
            return;
        }
        break;
    case CellType::Real:
        if (f.type == FieldType::Float) {
            add(row.real(i));
            return;
        }
        break;
    case CellType::Text:
        if (f.type == FieldType::String && !f.isMemo()) {
            column().utf8Value(row.text(i));
            next();
            return;
        }
        break;
    case CellType::Blob:
        break;
    }
    add(row.value(i));
}

void TableReply::add(qint64 v) {
    const FieldType t = field().type;
    if (t == FieldType::Integer || t == FieldType::LargeInt)
        column().value(v);
    else if (t == FieldType::Float)
        column().value(double(v));
    else
        return add(QVariant(v));
    next();
}

void TableReply::add(double v) {
    if (field().type != FieldType::Float)
        return add(QVariant(v));
    column().value(v);
    next();
}

void TableReply::add(QStringView s) {
    if (field().type != FieldType::String || field().isMemo())
        return add(QVariant(s.toString()));
    column().value(s);
    next();
}

void TableReply::add(const QVariant& v) {
    encodeCell(column(), field(), v);
    next();
}

void TableReply::addRow(const QVariantList& cells) {
    for (const QVariant& v : cells)
        add(v);
}

void TableReply::addText(const Row& row, int i) {
    if (row.type(i) == CellType::Text && field().type == FieldType::String && !field().isMemo()) {
        column().utf8Value(row.text(i));
        next();
        return;
    }
    // A NULL or non-text cell goes through toString, so NULL becomes the empty text.
    add(row.value(i).toString());
}

void TableReply::addNull() {
    column().null();
    next();
}

EncodedTable TableReply::finish() {
    // With 4 fields and 2 cells in the last row, two nulls are added; m_next returns to 0 and the
    // row is counted.
    while (m_next != 0)
        addNull();
    // Estimate: 64 bytes for each field definition and for the object itself, plus each column's
    // text and one separator.
    qsizetype size = 64 * (m_fields.size() + 1);
    for (const JsonWriter& c : m_columns)
        size += c.data().size() + 1;
    JsonWriter w(size);
    w.beginObject();
    encodeFields(w, m_fields);
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        JsonWriter& c = m_columns[size_t(i)];
        c.endArray();
        w.key(m_fields[i].name);
        w.rawValue(c.data());
        // Frees the column's buffer once its text has been copied.
        c = JsonWriter(0);
    }
    w.endObject();
    return {w.take()};
}

} // namespace vk::server
