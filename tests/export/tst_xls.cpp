// Excel 97-2003 export, read back by two independent readers: xlrd (python3) and gnumeric's
// ssconvert. Each reader is run on files written into a temporary folder.

#include "core/errors.h"
#include "export/xlswriter.h"

#include "xlsreaders.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <unistd.h>
#include <utility>

using vk::xls::CellKind;
using vk::xls::Column;
using vk::xls::Outcome;

namespace {

using Cell = std::function<QVariant(qsizetype row, int column)>;

// Adapts a row count and a cell function to RowSource; the writer pulls each value by row and
// column.
class Rows : public vk::xls::RowSource {
public:
    Rows(qsizetype count, Cell cell) : m_count(count), m_cell(std::move(cell)) {}
    // The rows are copied into the lambda. QList::value returns an invalid QVariant past a row's
    // end, so short rows read as empty cells.
    explicit Rows(QList<QVariantList> rows)
        : m_count(rows.size()), m_cell([rows](qsizetype r, int c) { return rows[r].value(c); }) {}
    qsizetype rowCount() const override { return m_count; }
    QVariant value(qsizetype row, int column) const override { return m_cell(row, column); }

private:
    qsizetype m_count;
    Cell m_cell;
};

// Dumps sheets, the first `head` rows and the last row of each (ctype, value, bold, number
// format, style XF or not per cell), xlrd's warnings, and what the workbook stream's records
// show: the longest record, the CONTINUE records of the string table, whether EXTSST points at
// the strings' starts, strings cut before their first character, and the DIFAT sector count.
const char* const kXlrdDump = R"PY(
import io, json, struct, sys, xlrd
from xlrd import compdoc
path, head = sys.argv[1], int(sys.argv[2])
log = io.StringIO()
book = xlrd.open_workbook(path, formatting_info=True, logfile=log, on_demand=True)  # keeps the strings

def cell(sh, r, c):
    x = sh.cell(r, c)
    xf = book.xf_list[x.xf_index]
    v = list(xlrd.xldate_as_tuple(x.value, book.datemode)) if x.ctype == xlrd.XL_CELL_DATE else x.value
    return [x.ctype, v, bool(book.font_list[xf.font_index].bold), book.format_map[xf.format_key].format_str,
            bool(xf.is_style)]

sheets = []
for sh in book.sheets():
    rows = list(range(min(head, sh.nrows)))
    if sh.nrows > head:
        rows.append(sh.nrows - 1)
    sheets.append({"name": sh.name, "nrows": sh.nrows, "ncols": sh.ncols,
                   "rows": {str(r): [cell(sh, r, c) for c in range(sh.row_len(r))] for r in rows}})

data = open(path, "rb").read()
mem = compdoc.CompDoc(data, logfile=log).get_named_stream("Workbook")
pos, longest, continues, previous, string_records, extsst = 0, 0, 0, None, set(), None
while pos + 4 <= len(mem):
    rtype, length = struct.unpack_from("<HH", mem, pos)
    if rtype == 0 and length == 0 and not mem[pos:].strip(b"\0"):
        break  # the padding after the last sheet
    longest = max(longest, length)
    if rtype == 0x00FC:
        string_records.add(pos)
        previous = "sst"
    elif rtype == 0x003C and previous == "sst":
        string_records.add(pos)
        continues += 1
    else:
        previous = None
    if rtype == 0x00FF:
        extsst = (pos + 4, length)
    pos += 4 + length

# the string table as laid out: count strings whose first piece holds no character
pieces = [mem[at + 4:at + 4 + struct.unpack_from("<H", mem, at + 2)[0]] for at in sorted(string_records)]
strings = book._sharedstrings
empty_first_pieces, piece, at = 0, 0, 8
for _ in strings:
    if at >= len(pieces[piece]):
        piece, at = piece + 1, 0
    left, flags = struct.unpack_from("<HB", pieces[piece], at)
    at, first = at + 3, True
    while True:
        unit = 2 if flags & 1 else 1
        take = min(left, (len(pieces[piece]) - at) // unit)
        empty_first_pieces += first and left > 0 and take == 0
        at, left, first = at + take * unit, left - take, False
        if left == 0:
            break
        piece, at = piece + 1, 1
        flags = pieces[piece][0]
extsst_ok = extsst is not None
if extsst_ok:
    at, length = extsst
    per_bucket = struct.unpack_from("<H", mem, at)[0]
    buckets = (length - 2) // 8
    extsst_ok = per_bucket >= 8 and buckets == (len(strings) + per_bucket - 1) // per_bucket
    for k in range(buckets if extsst_ok else 0):
        ib, cb = struct.unpack_from("<IH", mem, at + 2 + 8 * k)
        units = len(strings[k * per_bucket].encode("utf-16-le")) // 2
        extsst_ok = extsst_ok and (ib - cb) in string_records and struct.unpack_from("<H", mem, ib)[0] == units

print(json.dumps({"log": log.getvalue(), "sheets": sheets, "longestRecord": longest,
                  "stringContinues": continues, "extsstOk": extsst_ok, "emptyFirstPieces": empty_first_pieces,
                  "difatSectors": struct.unpack_from("<I", data, 72)[0]}))
)PY";

// An empty result means python3 with xlrd was not found, and REQUIRE_XLRD then skips the test.
QString xlrdPython() {
    return vk::test::pythonWithXlrd();
}

QString ssconvert() {
    return vk::test::ssconvertPath();
}

// QSKIP returns from the enclosing function, so these macros only end a test when used directly in
// a test slot.
#define REQUIRE_XLRD()                                                                             \
    if (xlrdPython().isEmpty())                                                                    \
    QSKIP("python3 with xlrd is not installed (apt-get install python3-xlrd)")
#define REQUIRE_SSCONVERT()                                                                        \
    if (ssconvert().isEmpty())                                                                     \
    QSKIP("ssconvert is not installed (apt-get install gnumeric)")

// Waits up to 180 seconds and fails on a crash, a nonzero exit code or any text on stderr. QVERIFY
// only returns from this helper, so callers check QTest::currentTestFailed() afterwards; out is
// left unchanged on failure.
void runTool(const QString& program, const QStringList& args, QByteArray* out) {
    QProcess p;
    p.start(program, args);
    QVERIFY2(p.waitForFinished(180000), qPrintable(program + QStringLiteral(" did not finish")));
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, err.constData());
    QVERIFY2(err.isEmpty(), err.constData()); // both complain on stderr about damaged files
    *out = p.readAllStandardOutput();
}

// The script is passed with -c, so the path and the head count arrive as sys.argv[1] and
// sys.argv[2].
void xlrdDump(const QString& path, int head, QJsonObject* dump) {
    QByteArray out;
    runTool(xlrdPython(),
            {QStringLiteral("-c"), QString::fromUtf8(kXlrdDump), path, QString::number(head)},
            &out);
    // On failure out holds nothing worth parsing, so the dump is left as it was.
    if (QTest::currentTestFailed())
        return;
    *dump = QJsonDocument::fromJson(out).object();
    // An empty object means the output was not a JSON object; the raw output is shown instead.
    QVERIFY2(!dump->isEmpty(), out.constData());
    QCOMPARE(dump->value(QStringLiteral("log")).toString(), QString()); // no warning of xlrd's
}

// A small CSV reader. A quote opens or closes a quoted field, a doubled quote inside one is a
// literal quote, and commas and newlines inside quotes stay in the field. A \r outside quotes is
// dropped. For example, a,"b ""c"", d" followed by a newline gives the fields a and b "c", d.
QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(std::exchange(field, {}));
        } else if (c == u'\n') {
            row.append(std::exchange(field, {}));
            rows.append(std::exchange(row, {}));
        } else if (c != u'\r') {
            field += c;
        }
    }
    // A last line without a newline is still kept, while a trailing newline adds no empty row.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

// The sheets as ssconvert writes them to CSV: raw values, or as the cells' formats show them.
void ssconvertCsv(const QString& path, bool shown, QList<QList<QStringList>>* sheets) {
    // Each call gets its own folder, deleted when it goes out of scope, so sheet files from an
    // earlier call cannot be read again.
    QTemporaryDir dir;
    QByteArray out;
    // -S writes one CSV per sheet, with %n numbering them. The loop below reads sheet_0.csv,
    // sheet_1.csv and so on, and stops at the first file that does not open.
    runTool(ssconvert(),
            {QStringLiteral("-S"), QStringLiteral("-T"),
             QStringLiteral("Gnumeric_stf:stf_assistant"), QStringLiteral("-O"),
             shown ? QStringLiteral("format=preserve") : QStringLiteral("format=raw"), path,
             dir.filePath(QStringLiteral("sheet_%n.csv"))},
            &out);
    if (QTest::currentTestFailed())
        return;
    for (int n = 0;; ++n) {
        QFile f(dir.filePath(QStringLiteral("sheet_%1.csv").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            break;
        sheets->append(parseCsv(QString::fromUtf8(f.readAll())));
    }
    QVERIFY(!sheets->isEmpty());
}

// Returns the dump's [ctype, value, bold, format string, is style XF] for one cell. Row keys are
// strings because the script writes them with str(r). QJsonArray yields Undefined past its end, so
// a missing cell comes back as an empty array.
QJsonArray cellAt(const QJsonObject& dump, int sheet, int row, int column) {
    const QJsonObject s = dump[QStringLiteral("sheets")].toArray()[sheet].toObject();
    return s[QStringLiteral("rows")].toObject()[QString::number(row)].toArray()[column].toArray();
}

// QList::value turns any missing sheet, row or column into an empty string.
QString csvAt(const QList<QList<QStringList>>& sheets, int sheet, int row, int column) {
    return sheets.value(sheet).value(row).value(column);
}

QStringList sheetNamesOf(const QJsonObject& dump) {
    QStringList names;
    for (const QJsonValue& s : dump[QStringLiteral("sheets")].toArray())
        names.append(s[QStringLiteral("name")].toString());
    return names;
}

// The counts are returned in sheet order, as nrows from xlrd, header rows included.
QList<int> rowCountsOf(const QJsonObject& dump) {
    QList<int> counts;
    for (const QJsonValue& s : dump[QStringLiteral("sheets")].toArray())
        counts.append(s[QStringLiteral("nrows")].toInt());
    return counts;
}

// These numbers are xlrd's ctype codes for empty, text, number and date cells.
enum XlrdType { Empty = 0, Text = 1, Number = 2, Date = 3 };

// One column of the values workbook each: what goes in, what the readers must find.
struct ValueCase {
    // Used both as the column caption and as the name of the data row in values_data.
    const char* name;
    CellKind kind;
    QVariant input;
    // The ctype xlrd must report for the written cell, which may differ from the kind the column
    // was given.
    XlrdType type;
    QVariant expected = {}; // the number, text or date and time read back; none: the input
    QString shown = {};     // a date as gnumeric shows it by the cell's format
};

QList<ValueCase> valueCases() {
    const auto text = [](const char* s) { return QString::fromUtf8(s); };
    const auto at = [](int y, int m, int d, int h = 0, int mi = 0, int sec = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, mi, sec));
    };
    // Each case becomes one column of a single data row, in this order, and values() finds it by
    // its index. For example, 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so
    // it must come back as text. The 15-digit integer still comes back as a number.
    return {
        {"integer", CellKind::Number, 42, Number},
        {"negative integer", CellKind::Number, -17, Number},
        {"decimal", CellKind::Number, 3.25, Number},
        {"negative decimal", CellKind::Number, -1234.5678, Number},
        {"large double", CellKind::Number, 1.5e300, Number},
        {"unsigned", CellKind::Number, 4000000000u, Number},
        {"15-digit integer", CellKind::Number, qlonglong(999999999999999), Number},
        {"16-digit integer as text", CellKind::Number, qlonglong(9007199254740993), Text,
         text("9007199254740993")},
        {"NaN as text", CellKind::Number, std::numeric_limits<double>::quiet_NaN(), Text,
         text("nan")},
        {"decimal text", CellKind::Number, text("-12.5"), Number, -12.5},
        {"comma decimal text", CellKind::Number, text("1,5"), Text},
        {"code with leading zeros", CellKind::Number, text("0012"), Text},
        {"word in a number column", CellKind::Number, text("yok"), Text},
        {"empty number", CellKind::Number, QVariant(), Empty},
        {"date", CellKind::Date, QDate(2024, 2, 29), Date, at(2024, 2, 29), text("29.02.2024")},
        {"first Excel date", CellKind::Date, QDate(1900, 3, 1), Date, at(1900, 3, 1),
         text("01.03.1900")},
        {"date-time",
         CellKind::DateTime,
         at(2024, 3, 15, 13, 45, 30),
         Date,
         {},
         text("15.03.2024 13:45:30")},
        {"date in a date-time column", CellKind::DateTime, QDate(2025, 1, 1), Date, at(2025, 1, 1),
         text("01.01.2025 00:00:00")},
        {"date before 1900 as text", CellKind::Date, QDate(1899, 12, 31), Text, text("31.12.1899")},
        {"empty date", CellKind::Date, QDate(), Empty},
        {"empty date-time", CellKind::DateTime, QVariant(), Empty},
        {"ascii", CellKind::Text, text("Plain ASCII, 100%"), Text},
        {"latin-1 letters", CellKind::Text, text("ÇÖÜçöü café"), Text},
        {"turkish", CellKind::Text, text("ÇĞİÖŞÜçğıöşü"), Text},
        {"above U+00FF next to ascii", CellKind::Text, text("Fiyat 12 € αβγ 中文"), Text},
        {"surrogate pair", CellKind::Text, text("ok 😀"), Text},
        {"quotes and commas", CellKind::Text, text("a \"b\", c"), Text},
        {"number in a text column", CellKind::Text, 12.5, Text, text("12.5")},
        {"empty text", CellKind::Text, QString(), Empty},
    };
}

// 70,000 rows of 7 numbers: more than a sheet holds, and a stream over 7 MB.
constexpr qsizetype kLongRows = 70000;
constexpr int kLongColumns = 7;
// The header takes the first row of every sheet. With 70,000 rows the first sheet holds 65,535 of
// them, and the second holds the remaining 4,465 below its own header.
constexpr qsizetype kDataRowsPerSheet = vk::xls::kMaxSheetRows - 1;

// r * 10 + c is unique per cell and exact as a double, so any shifted row or column shows. For
// example, row 69,999, column 6 gives 699,996.
QVariant longCell(qsizetype r, int c) {
    return double(r * 10 + c);
}

// The files in a folder with their contents.
QMap<QString, QByteArray> folderState(const QString& path) {
    // Hidden entries are included, so a leftover temporary file would change the result. A
    // subfolder cannot be opened as a file and is recorded as "<folder>".
    QMap<QString, QByteArray> state;
    const QDir dir(path);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        state.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<folder>"));
    }
    return state;
}

} // namespace

// m_dir holds every workbook of the fixed slots for the whole run. The values and long workbooks
// are written and read on first use, then shared by all data rows and slots that need them.
class XlsTest : public QObject {
    Q_OBJECT

private:
    // Removed with the test object, after the last slot.
    QTemporaryDir m_dir;
    // the values workbook and the long one, each written and read once
    QJsonObject m_values;
    QList<QList<QStringList>> m_valuesRaw, m_valuesShown;
    QJsonObject m_long;
    QList<QList<QStringList>> m_longRaw;

    // Builds one column per case and a single data row, so the column index equals the case index.
    // If writing or reading fails, m_values stays empty and the next data row tries again.
    void readValues() {
        if (!m_values.isEmpty())
            return;
        const QList<ValueCase> cases = valueCases();
        QList<Column> columns;
        QVariantList row;
        for (const ValueCase& c : cases) {
            columns.append({QString::fromUtf8(c.name), c.kind});
            row.append(c.input);
        }
        const QString path = m_dir.filePath(QStringLiteral("values.xls"));
        QCOMPARE(vk::xls::saveWorkbook(path, columns, Rows({row}), QStringLiteral("Değerler")),
                 Outcome::Written);
        // Head 10 is more than the two rows that exist, so every cell is dumped.
        xlrdDump(path, 10, &m_values);
        if (QTest::currentTestFailed())
            return;
        ssconvertCsv(path, false, &m_valuesRaw);
        ssconvertCsv(path, true, &m_valuesShown);
    }

    // Shared by rowsBeyondOneSheet and streamOverSevenMegabytes, so the 70,000-row file is written
    // only once.
    void readLong() {
        if (!m_long.isEmpty())
            return;
        QList<Column> columns;
        for (int c = 0; c < kLongColumns; ++c)
            columns.append({QStringLiteral("Sütun %1").arg(c), CellKind::Number});
        const QString path = m_dir.filePath(QStringLiteral("long.xls"));
        // No sheet name is given, so the writer's default names are used, as sheetNames checks.
        QCOMPARE(vk::xls::saveWorkbook(path, columns, Rows(kLongRows, longCell)), Outcome::Written);
        // With head 2 the script dumps rows 0 and 1 of each sheet and also each sheet's last row.
        xlrdDump(path, 2, &m_long);
        if (QTest::currentTestFailed())
            return;
        ssconvertCsv(path, false, &m_longRaw);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each data row carries only its case index; the case itself is rebuilt in values().
    void values_data() {
        QTest::addColumn<int>("index");
        const QList<ValueCase> cases = valueCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void values() {
        REQUIRE_XLRD();
        REQUIRE_SSCONVERT();
        QFETCH(int, index);
        readValues();
        if (QTest::currentTestFailed())
            return;
        const ValueCase c = valueCases()[index];
        // An empty expected value means the input must come back unchanged.
        const QVariant expected = c.expected.isValid() ? c.expected : c.input;

        // the header: the caption in bold, on the sheet named as asked
        QCOMPARE(sheetNamesOf(m_values), QStringList{QStringLiteral("Değerler")});
        // Row 0 is the header; its cell in this column must be bold text holding the case's name.
        const QJsonArray header = cellAt(m_values, 0, 0, index);
        QCOMPARE(header[0].toInt(), int(Text));
        QCOMPARE(header[1].toString(), QString::fromUtf8(c.name));
        QCOMPARE(header[2].toBool(), true);
        QCOMPARE(header[4].toBool(), false); // cells point at cell XFs
        QCOMPARE(csvAt(m_valuesRaw, 0, 0, index), QString::fromUtf8(c.name));

        const QJsonArray cell = cellAt(m_values, 0, 1, index);
        const QString raw = csvAt(m_valuesRaw, 0, 1, index);
        // A missing data cell comes back as an empty array and counts as Empty. Reading index 4 of
        // that array gives Undefined, which is also false.
        QCOMPARE(cell.isEmpty() ? int(Empty) : cell[0].toInt(), int(c.type));
        QCOMPARE(cell[4].toBool(), false);
        switch (c.type) {
        case Empty:
            QCOMPARE(raw, QString());
            break;
        case Number:
            // The number is checked both as xlrd reads it and in ssconvert's raw CSV.
            QCOMPARE(cell[1].toDouble(), expected.toDouble());
            QCOMPARE(raw.toDouble(), expected.toDouble());
            // Only header cells are bold.
            QCOMPARE(cell[2].toBool(), false);
            break;
        case Text:
            QCOMPARE(cell[1].toString(), expected.toString());
            QCOMPARE(raw, expected.toString());
            // For text, the formatted CSV must match the raw text too, so no cell format changes
            // how it is shown.
            QCOMPARE(csvAt(m_valuesShown, 0, 1, index), expected.toString());
            break;
        case Date: {
            const QDateTime when = expected.toDateTime();
            // xlrd converts date cells into [year, month, day, hour, minute, second] using the
            // book's datemode.
            const QJsonArray t = cell[1].toArray();
            QCOMPARE(QDateTime(QDate(t[0].toInt(), t[1].toInt(), t[2].toInt()),
                               QTime(t[3].toInt(), t[4].toInt(), t[5].toInt())),
                     when);
            // The number format decides how a date is shown: Date columns carry the date only,
            // DateTime columns also the time.
            QCOMPARE(cell[3].toString(), c.kind == CellKind::Date
                                             ? QStringLiteral("dd.mm.yyyy")
                                             : QStringLiteral("dd.mm.yyyy hh:mm:ss"));
            QCOMPARE(csvAt(m_valuesShown, 0, 1, index), c.shown);
            break;
        }
        }
    }

    // Shared strings beyond one record's 8,224 bytes go on in CONTINUE records.
    void strings_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("continued");

        // 3,000 short strings take more than one record even though each string is small.
        QStringList shortLatin, shortWide;
        for (int i = 0; i < 3000; ++i) {
            shortLatin.append(QStringLiteral("Ürün %1").arg(i));
            shortWide.append(QStringLiteral("Şube %1 ğ").arg(i));
        }
        QString latin, wide;
        // 20,000 characters in one string must be spread over several records.
        for (int i = 0; i < 20000; ++i) {
            latin += QChar(u'A' + i % 26);
            wide += QStringView(u"ığüşöç")[i % 6];
        }
        // the first record has this much room for strings after the caption "Metin"
        const int room = 8224 - 8 - (3 + 5);
        const QString emoji = QStringLiteral("😀");

        // The first record holds 8,224 bytes. The string table's two 4-byte counts take 8, and the
        // caption "Metin" takes 3 header bytes plus 5 one-byte characters, which leaves 8,208
        // bytes.
        QTest::newRow("many short strings") << shortLatin << shortLatin << true;
        QTest::newRow("many UTF-16 strings") << shortWide << shortWide << true;
        QTest::newRow("long compressed string")
            << QStringList{QStringLiteral("ilk"), latin, QStringLiteral("son")}
            << QStringList{QStringLiteral("ilk"), latin, QStringLiteral("son")} << true;
        QTest::newRow("long UTF-16 string")
            << QStringList{QStringLiteral("ilk"), wide, QStringLiteral("son")}
            << QStringList{QStringLiteral("ilk"), wide, QStringLiteral("son")} << true;
        // one unit before the cut would be the first half of a pair
        const QString pairs = QStringLiteral("x") + emoji.repeated(6000);
        // 6,000 pairs after the "x" make 12,001 UTF-16 units. A cut between records must not split
        // any pair.
        QTest::newRow("surrogate pair at the cut")
            << QStringList{pairs} << QStringList{pairs} << true;
        // two bytes left: the next string's header goes to the next record
        const QStringList headerAtEnd{QString(room - 3 - 2, u'q'), QStringLiteral("sonraki")};
        // room - 5 q characters plus their 3-byte header use 8,206 of the 8,208 bytes, leaving 2
        // bytes, fewer than the 3 that the next string's header needs.
        QTest::newRow("no room for a header") << headerAtEnd << headerAtEnd << true;
        // three bytes left: the header would fit, its first UTF-16 character would not
        const QStringList charAtEnd{QString(room - 3 - 3, u'q'), QStringLiteral("ğ sonraki")};
        // room - 6 q characters plus their header leave exactly 3 bytes. The next header would fit
        // but no 2-byte character after it, which the script counts in emptyFirstPieces.
        QTest::newRow("no room for the first character") << charAtEnd << charAtEnd << true;
        // Strings longer than 32,767 characters are cut to that length.
        QTest::newRow("cut to 32767 characters")
            << QStringList{QString(40000, u'a')} << QStringList{QString(32767, u'a')} << true;
        // 32,766 characters plus the pair would make 32,768, so the whole pair is dropped and the
        // "b" after it too.
        QTest::newRow("cut before a surrogate pair")
            << QStringList{QString(32766, u'a') + emoji + QStringLiteral("b")}
            << QStringList{QString(32766, u'a')} << true;
        // Two short strings fit in the first record, so no CONTINUE record may appear.
        QTest::newRow("few strings")
            << QStringList{QStringLiteral("bir"), QStringLiteral("iki")}
            << QStringList{QStringLiteral("bir"), QStringLiteral("iki")} << false;
    }

    void strings() {
        REQUIRE_XLRD();
        REQUIRE_SSCONVERT();
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        QFETCH(bool, continued);
        const QString path = m_dir.filePath(QStringLiteral("strings.xls"));
        // The single column is given only a caption, so its kind is the Column default. The lambda
        // reads texts by reference, which works because the save finishes within this statement.
        QCOMPARE(
            vk::xls::saveWorkbook(path, {{QStringLiteral("Metin")}},
                                  Rows(texts.size(), [&](qsizetype r, int) { return texts[r]; })),
            Outcome::Written);

        QJsonObject dump;
        // A head of one more than the number of strings dumps every row, header included.
        xlrdDump(path, int(texts.size()) + 1, &dump);
        if (QTest::currentTestFailed())
            return;
        QList<QList<QStringList>> csv;
        ssconvertCsv(path, false, &csv);
        if (QTest::currentTestFailed())
            return;
        // There is exactly one sheet: the header plus one row per expected string.
        QCOMPARE(rowCountsOf(dump), QList<int>{int(expected.size()) + 1});
        QCOMPARE(csv.value(0).size(), expected.size() + 1);
        for (int r = 0; r < expected.size(); ++r) {
            QCOMPARE(cellAt(dump, 0, r + 1, 0)[1].toString(), expected[r]);
            QCOMPARE(csvAt(csv, 0, r + 1, 0), expected[r]);
        }
        // No record of the stream may exceed 8,224 bytes.
        QVERIFY(dump[QStringLiteral("longestRecord")].toInt() <= 8224);
        QCOMPARE(dump[QStringLiteral("stringContinues")].toInt() > 0, continued);
        // Each EXTSST bucket must point at the start of a string, as the script checks.
        QVERIFY(dump[QStringLiteral("extsstOk")].toBool());
        QCOMPARE(dump[QStringLiteral("emptyFirstPieces")].toInt(), 0);
    }

    // 70,000 rows: a second sheet with the header again takes the rows after 65,535.
    void rowsBeyondOneSheet() {
        REQUIRE_XLRD();
        REQUIRE_SSCONVERT();
        readLong();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sheetNamesOf(m_long),
                 (QStringList{QStringLiteral("Sayfa1"), QStringLiteral("Sayfa2")}));
        // 70,000 − 65,535 = 4,465 data rows, plus the header, gives 4,466 rows on the second
        // sheet.
        const int lastRows = int(kLongRows - kDataRowsPerSheet) + 1;
        QCOMPARE(rowCountsOf(m_long), (QList<int>{int(vk::xls::kMaxSheetRows), lastRows}));
        QCOMPARE(m_longRaw.size(), 2);
        // ssconvert must see the same row counts as xlrd.
        QCOMPARE(m_longRaw[0].size(), qsizetype(vk::xls::kMaxSheetRows));
        QCOMPARE(m_longRaw[1].size(), qsizetype(lastRows));

        // Maps a row on a given sheet to its index among the data rows; this is what the probes
        // check.
        struct Probe {
            int sheet, row;
            qsizetype dataRow;
        };
        // These are the first and last data rows of each sheet. For example, row 1 of the second
        // sheet holds data row 65,535.
        const Probe probes[] = {{0, 1, 0},
                                {0, int(vk::xls::kMaxSheetRows) - 1, kDataRowsPerSheet - 1},
                                {1, 1, kDataRowsPerSheet},
                                {1, lastRows - 1, kLongRows - 1}};
        // Every sheet repeats the header, bold, down to the last column.
        for (int sheet = 0; sheet < 2; ++sheet) {
            QCOMPARE(cellAt(m_long, sheet, 0, kLongColumns - 1)[1].toString(),
                     QStringLiteral("Sütun %1").arg(kLongColumns - 1));
            QVERIFY(cellAt(m_long, sheet, 0, 0)[2].toBool());
            QCOMPARE(csvAt(m_longRaw, sheet, 0, 0), QStringLiteral("Sütun 0"));
        }
        for (const Probe& p : probes) {
            for (int c = 0; c < kLongColumns; ++c) {
                const double want = longCell(p.dataRow, c).toDouble();
                QCOMPARE(cellAt(m_long, p.sheet, p.row, c)[1].toDouble(), want);
                QCOMPARE(csvAt(m_longRaw, p.sheet, p.row, c).toDouble(), want);
            }
        }
    }

    // Over 109 FAT sectors (a stream over about 7 MB): the rest are listed in DIFAT sectors.
    void streamOverSevenMegabytes() {
        REQUIRE_XLRD();
        REQUIRE_SSCONVERT();
        readLong();
        if (QTest::currentTestFailed())
            return;
        // The header lists 109 FAT sectors, and each 512-byte FAT sector maps 128 sectors of 512
        // bytes, so 109 × 128 × 512 = 7,143,424 bytes. A larger file needs DIFAT sectors, whose
        // count the script reads at offset 72 of the header.
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("long.xls"))).size() > 109 * 128 * 512);
        QVERIFY(m_long[QStringLiteral("difatSectors")].toInt() >= 1);
        // both readers got to the end of the stream
        QCOMPARE(
            cellAt(m_long, 1, int(kLongRows - kDataRowsPerSheet), kLongColumns - 1)[1].toDouble(),
            longCell(kLongRows - 1, kLongColumns - 1).toDouble());
        // Row 4,465 of the second sheet holds data row 69,999, so its last cell is 699,996, and
        // ssconvert must read all 7 columns there.
        QCOMPARE(m_longRaw.value(1).value(int(kLongRows - kDataRowsPerSheet)).size(), kLongColumns);
    }

    // Sizes at the edges: a stream under 4,096 bytes, a full row of columns, a full sheet.
    void shapes_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("sheetRows");
        QTest::addColumn<int>("lastColumns");
        // "no columns" and "rows without columns" each give one sheet with no rows. "a full sheet"
        // is 65,535 data rows plus the header, and "one row more" puts a single data row under a
        // new header on a second sheet.
        QTest::newRow("header only") << 3 << 0 << QList<int>{1} << 3;
        QTest::newRow("no columns") << 0 << 0 << QList<int>{0} << 0;
        QTest::newRow("rows without columns") << 0 << 5 << QList<int>{0} << 0;
        QTest::newRow("256 columns") << 256 << 2 << QList<int>{3} << 256;
        QTest::newRow("a full sheet") << 1 << 65535 << QList<int>{65536} << 1;
        QTest::newRow("one row more") << 1 << 65536 << QList<int>{65536, 2} << 1;
    }

    // Only xlrd is required; ssconvert is not used here.
    void shapes() {
        REQUIRE_XLRD();
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QList<int>, sheetRows);
        QFETCH(int, lastColumns);
        QList<Column> cols;
        for (int c = 0; c < columns; ++c)
            cols.append({QStringLiteral("K%1").arg(c), CellKind::Number});
        const QString path = m_dir.filePath(QStringLiteral("shape.xls"));
        QCOMPARE(
            vk::xls::saveWorkbook(path, cols, Rows(rows, [](qsizetype r, int c) { return r + c; })),
            Outcome::Written);
        QJsonObject dump;
        xlrdDump(path, 2, &dump);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(rowCountsOf(dump), sheetRows);
        const QJsonObject last = dump[QStringLiteral("sheets")].toArray().last().toObject();
        QCOMPARE(last[QStringLiteral("ncols")].toInt(), lastColumns);
        // There is no data cell to check when nothing was written below the header.
        if (lastColumns > 0 && rows > 0) {
            // For "one row more" this is row 1 of the second sheet, which holds data row 65,535
            // and so the value 65,535.
            const int lastRow = sheetRows.last() - 1;
            QCOMPARE(
                cellAt(dump, int(sheetRows.size()) - 1, lastRow, lastColumns - 1)[1].toDouble(),
                double(rows - 1 + lastColumns - 1));
        }
    }

    void sheetNames_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        const QString long40 = QStringLiteral("Stok listesi ve fiyatlar 2026 yılı X12");
        QTest::newRow("none given")
            << QString() << 3
            << QStringList{QStringLiteral("Sayfa1"), QStringLiteral("Sayfa2"),
                           QStringLiteral("Sayfa3")};
        QTest::newRow("blank") << QStringLiteral("  ") << 1
                               << QStringList{QStringLiteral("Sayfa1")};
        QTest::newRow("given") << QStringLiteral("Stok") << 3
                               << QStringList{QStringLiteral("Stok"), QStringLiteral("Stok (2)"),
                                              QStringLiteral("Stok (3)")};
        QTest::newRow("forbidden characters") << QStringLiteral("Fiyat: 1/2 [TL]?*\\") << 1
                                              << QStringList{QStringLiteral("Fiyat_ 1_2 _TL____")};
        QTest::newRow("apostrophes at the ends")
            << QStringLiteral("'Liste'") << 1 << QStringList{QStringLiteral("Liste")};
        QTest::newRow("too long") << long40 << 2
                                  << QStringList{long40.left(31),
                                                 long40.left(27) + QStringLiteral(" (2)")};
        QTest::newRow("reserved by Excel")
            << QStringLiteral("History") << 1 << QStringList{QStringLiteral("History (2)")};
        // the second name, cut to fit its number, would repeat the first
        const QString clash = QString(27, u'a') + QStringLiteral(" (2)");
        QTest::newRow("cut name repeats the first")
            << clash << 2 << QStringList{clash, QString(27, u'a') + QStringLiteral(" (3)")};
        // 30 characters plus a pair make 32 units. Cutting at 31 would split the pair, so the pair
        // is dropped whole.
        QTest::newRow("cut inside a surrogate pair")
            << QString(30, u'a') + QStringLiteral("😀") << 1 << QStringList{QString(30, u'a')};
    }

    // sheetNames is checked on its own; no workbook is written.
    void sheetNames() {
        QFETCH(QString, given);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        QCOMPARE(vk::xls::sheetNames(given, count), expected);
    }

    // The callback receives (rows done, total). The first call must report 0, the last the total,
    // done must rise strictly between calls, and the total must not change. At least three calls
    // means at least one report in between.
    void progressCountsRows() {
        QList<QPair<qsizetype, qsizetype>> calls;
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        const Rows rows(2500, [](qsizetype r, int) { return r; });
        QCOMPARE(vk::xls::writeWorkbook(buffer, {{QStringLiteral("No"), CellKind::Number}}, rows,
                                        {},
                                        [&](qsizetype done, qsizetype total) {
                                            calls.append({done, total});
                                            return true;
                                        }),
                 Outcome::Written);
        QVERIFY(calls.size() >= 3);
        QCOMPARE(calls.first(), (QPair<qsizetype, qsizetype>(0, 2500)));
        QCOMPARE(calls.last(), (QPair<qsizetype, qsizetype>(2500, 2500)));
        for (qsizetype i = 1; i < calls.size(); ++i) {
            QVERIFY(calls[i].first > calls[i - 1].first);
            QCOMPARE(calls[i].second, qsizetype(2500));
        }
        QVERIFY(buffer.size() >= 4096 + 512);
    }

    // Cancelling leaves the target as it was: no file, or the old one; and no temporary file.
    void cancelledSave_data() {
        QTest::addColumn<int>("cancelAt"); // the progress call that answers false
        QTest::addColumn<bool>("oldFile");
        QTest::newRow("at the start") << 0 << false;
        QTest::newRow("midway") << 2 << false;
        QTest::newRow("after the last row") << -1 << false;
        QTest::newRow("midway, old file kept") << 2 << true;
        QTest::newRow("after the last row, old file kept") << -1 << true;
    }

    // Cancelling must leave the folder as before, and must leave a device with nothing written.
    void cancelledSave() {
        QFETCH(int, cancelAt);
        QFETCH(bool, oldFile);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.xls"));
        if (oldFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("eski dosya");
        }
        // The snapshot is taken after the old file is written, so the old file must survive
        // unchanged.
        const auto before = folderState(dir.path());
        const Rows rows(5000, [](qsizetype r, int) { return r; });
        int call = 0;
        // With a negative cancelAt the callback answers true until done reaches total, so only the
        // last call cancels. Otherwise the first cancelAt calls answer true. For example, 2 allows
        // calls 0 and 1 and cancels at call 2, while 0 cancels at once.
        const vk::xls::Progress cancel = [&](qsizetype done, qsizetype total) {
            return cancelAt < 0 ? done < total : call++ < cancelAt;
        };
        const QList<Column> columns{{QStringLiteral("No"), CellKind::Number}};
        QCOMPARE(vk::xls::saveWorkbook(path, columns, rows, {}, cancel), Outcome::Cancelled);
        QCOMPARE(folderState(dir.path()), before);

        // The same callback is reused for the write into the buffer, so its call count starts
        // over.
        call = 0;
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QCOMPARE(vk::xls::writeWorkbook(buffer, columns, rows, {}, cancel), Outcome::Cancelled);
        QCOMPARE(buffer.size(), 0);
    }

    // A failure is an error with its reason, and the target stays as it was.
    void failedSave_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << QStringLiteral("missing folder") << QString();
        QTest::newRow("target is a folder") << QStringLiteral("folder") << QString();
        QTest::newRow("read-only folder") << QStringLiteral("read-only") << QString();
        QTest::newRow("too many columns")
            << QStringLiteral("columns") << QStringLiteral("256 sütun");
        QTest::newRow("the source fails midway")
            << QStringLiteral("source") << QStringLiteral("bağlantı koptu");
    }

    void failedSave() {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        // The root user can write into a read-only folder, so that case would not fail.
        if (failure == QStringLiteral("read-only") && geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("liste.xls"));
        QList<Column> columns{{QStringLiteral("No"), CellKind::Number}};
        Cell cell = [](qsizetype r, int) { return r; };
        {
            // An old file is written in every case, so each failure must also leave it untouched.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("eski dosya");
        }
        if (failure == QStringLiteral("missing folder"))
            path = dir.filePath(QStringLiteral("yok/liste.xls"));
        if (failure == QStringLiteral("folder")) {
            path = dir.filePath(QStringLiteral("klasor.xls"));
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("klasor.xls")));
        }
        if (failure == QStringLiteral("read-only"))
            QVERIFY(
                QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // 257 columns is one more than a sheet holds; the reason must name the 256-column limit.
        if (failure == QStringLiteral("columns"))
            columns = QList<Column>(257, Column{QStringLiteral("K"), CellKind::Text});
        // The source throws at row 1,500 of 3,000, after rows have already been written.
        if (failure == QStringLiteral("source"))
            cell = [](qsizetype r, int) -> QVariant {
                if (r == 1500)
                    throw vk::Error(QStringLiteral("bağlantı koptu"));
                return r;
            };
        // The snapshot is taken after all setup, including the read-only permissions, so only what
        // the save does can differ.
        const auto before = folderState(dir.path());

        QString text;
        // A failure must be reported as a vk::Error; the return value is not looked at.
        try {
            vk::xls::saveWorkbook(path, columns, Rows(3000, cell));
        } catch (const vk::Error& e) {
            text = e.text();
        }
        // Write permission is restored before any check can end the test, so QTemporaryDir can
        // still remove the folder.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        QVERIFY2(!text.isEmpty(), "no error reported");
        // Failures from the file system only need some error text; the others must name their
        // cause.
        if (!reason.isEmpty())
            QVERIFY2(text.contains(reason), qPrintable(text));
        QCOMPARE(folderState(dir.path()), before);
    }

    // The second save to the same path must replace the first, so only "yeni" is read back.
    void replacesExistingFile() {
        REQUIRE_XLRD();
        const QString path = m_dir.filePath(QStringLiteral("replaced.xls"));
        for (const QString& text : {QStringLiteral("eski"), QStringLiteral("yeni")})
            QCOMPARE(vk::xls::saveWorkbook(path, {{QStringLiteral("Metin")}}, Rows({{text}})),
                     Outcome::Written);
        QJsonObject dump;
        xlrdDump(path, 2, &dump);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(cellAt(dump, 0, 1, 0)[1].toString(), QStringLiteral("yeni"));
    }
};

// Creates only a QCoreApplication, since the export needs no widgets.
QTEST_GUILESS_MAIN(XlsTest)
#include "tst_xls.moc"
