#pragma once

// A table result written in its wire form while its rows are read: each cell goes straight into
// its column's JSON text, with no table of values in between. The text is the one encodeTable
// writes for a table of the same cells.

#include "store/store.h"

#include "core/gateway/jsonwriter.h"
#include "core/gateway/tabledata.h"
#include "core/gateway/wirevalue.h"

#include <QList>

#include <vector>

namespace vk::server {

class TableReply {
public:
    struct Column {
        const char* name;
        FieldType type;
    };
    explicit TableReply(QList<FieldDef> fields);
    template <size_t N>
    explicit TableReply(const Column (&columns)[N]) : TableReply(defs(columns, N)) {}

    const QList<FieldDef>& fields() const { return m_fields; }
    qsizetype rowCount() const { return m_rows; }
    void reserve(qsizetype rows);

    // The cells of a row, one per field in field order; the last field's ends the row. A cell
    // given in another type than its field's is converted as encodeTable converts it.
    void add(const Row& row, int column); // a stored cell
    void add(qint64 v);
    void add(int v) { add(qint64(v)); }
    void add(double v);
    void add(QStringView s);
    void add(const QString& s) { add(QStringView(s)); }
    void add(const QVariant& v);
    void addNull();
    void addRow(const QVariantList& cells); // a whole row of computed cells
    // A stored cell read as text, as QVariant::toString reads it: NULL is the empty text.
    void addText(const Row& row, int column);

    // The table's JSON form. A row left short is completed with nulls.
    EncodedTable finish();

private:
    static QList<FieldDef> defs(const Column* columns, size_t count);
    const FieldDef& field() const { return m_fields[m_next]; }
    JsonWriter& column() { return m_columns[size_t(m_next)]; }
    void next();

    QList<FieldDef> m_fields;
    std::vector<JsonWriter> m_columns; // each an open array of its cells
    int m_next = 0;                    // the field the next cell is for
    qsizetype m_rows = 0;
};

} // namespace vk::server
