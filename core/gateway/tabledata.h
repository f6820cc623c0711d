#pragma once

// Tables as they cross the wire: column descriptors and column-major cells, and their JSON form
//   {"table":[[Name,DataType,Ordinal,SubType,Scale,Size,Precision,ChildPosition,Nullable,
//              Hidden,ParameterDirection,ValueParameter,Literal],...], "<Name>":[cells],...}

#include "core/gateway/jsonwriter.h"
#include "core/gateway/tablecolumn.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <stdexcept>
#include <vector>

namespace simdjson::dom {
class element;
}

namespace vk {

// The wire's column data type codes.
namespace DbxType {
enum : int {
    AnsiString = 1,
    Date = 2,
    Blob = 3,
    Boolean = 4,
    Int16 = 5,
    Int32 = 6,
    Double = 7,
    BCD = 8,
    Bytes = 9,
    Time = 10,
    DateTime = 11,
    UInt16 = 12,
    UInt32 = 13,
    VarBytes = 15,
    Int64 = 18,
    UInt64 = 19,
    TimeStamp = 24,
    Currency = 25,
    WideString = 26,
    Single = 27,
    Int8 = 28,
    UInt8 = 29,
    BinaryBlob = 33,
};
}

// Subtypes of a Blob column that carry text: memo columns, shown as text.
namespace DbxSubType {
enum : int {
    Memo = 23,     // 8-bit text
    WideMemo = 32, // UTF-16LE
};
}

// The column kind of a wire data type code and subtype, or false for a code this system does not
// know. Memo blobs are text columns.
bool fieldTypeOf(int dataType, int subType, FieldType* type);
// The wire code a column of this kind is sent with.
int dataTypeOf(FieldType type);
bool isNumeric(FieldType type);

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int dataType = DbxType::WideString;
    int subType = 0;
    int scale = 0;
    int size = 0;
    int precision = 0;
    bool nullable = true;
    bool hidden = false;
    QString displayFormat; // "#,###,##0.00" style; empty shows the value plainly

    static FieldDef make(const QString& name, FieldType type, int size = 0);
    // A text column that travels as a Blob of the memo subtypes.
    bool isMemo() const { return type == FieldType::String && dataType == DbxType::Blob; }
};

struct TableData {
    QList<FieldDef> fields;
    std::vector<TableColumn> columns; // one per field, each rowCount long
    qsizetype rowCount = 0;

    int fieldIndex(QStringView name) const; // case-insensitive; -1 when absent
    // These fields, with an empty column of each one's kind.
    void setFields(QList<FieldDef> fields);
    void clear();
};

// Decodes a table or data packet reply value. Every inconsistency raises ProtocolError.
TableData decodeTable(const QJsonValue& value);
// The same from simdjson's reading of it, by the same rules. An object with a key given twice
// raises JsonKeyGivenTwice instead: Qt keeps one of the two, so the caller reads it with Qt.
TableData decodeTable(const simdjson::dom::element& value);

class JsonKeyGivenTwice : public std::runtime_error {
public:
    JsonKeyGivenTwice() : std::runtime_error("JSON key given twice") {}
};
void encodeTable(JsonWriter& w, const TableData& table);
// Parts of encodeTable for writers that produce the same form from rows: the "table" member
// (the column descriptors), and one cell of a column.
void encodeFields(JsonWriter& w, const QList<FieldDef>& fields);
void encodeCell(JsonWriter& w, const FieldDef& f, const QVariant& v);

} // namespace vk
