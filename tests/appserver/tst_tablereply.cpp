// Table results written straight from their rows: the text is the one encodeTable writes for a
// table of the same cells, for the stock search, dated rows, nulls and cells of unusual kinds.

#include "handlers/stockrows.h"
#include "seed/demoseed.h"
#include "store/sqlitestore.h"
#include "store/store.h"
#include "store/tablereply.h"

#include "core/gateway/tabledata.h"
#include "core/searchtext.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vk::server;
using vk::FieldDef;
using vk::FieldType;

namespace {

// One letter a column: S text, m memo text, I integer, L large integer, F real, B boolean,
// D date, T time, M date and time, X blob.
QList<FieldDef> fieldsOf(const QString& letters) {
    QList<FieldDef> fields;
    for (const QChar l : letters) {
        static const QString kinds = QStringLiteral("SmILFBDTMX");
        static const FieldType types[] = {
            FieldType::String,   FieldType::String,  FieldType::Integer, FieldType::LargeInt,
            FieldType::Float,    FieldType::Boolean, FieldType::Date,    FieldType::Time,
            FieldType::DateTime, FieldType::Blob};
        const qsizetype k = kinds.indexOf(l);
        Q_ASSERT(k >= 0);
        FieldDef f = FieldDef::make(QStringLiteral("C%1").arg(fields.size()), types[k]);
        if (l == u'm') {
            f.dataType = vk::DbxType::Blob;
            f.subType = vk::DbxSubType::WideMemo;
        }
        fields.append(f);
    }
    return fields;
}

QByteArray encoded(const vk::TableData& t) {
    vk::JsonWriter w;
    vk::encodeTable(w, t);
    return w.take();
}

// The search columns in StockColumn order.
const char* const kSearchColumns = "IISSSSSSSSSSSSSSSSSSIFFFFFFIIFFFF";

} // namespace

class TableReplyTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteStore> m_store; // the demo data, small

    StockSearch searchFor(const QString& word) {
        StockSearch s;
        s.wholeKey = searchCodeKey(word);
        s.words.append({searchCodeKey(word), foldSearchText(word)});
        s.limit = 10000;
        s.discountClass = 1;
        return s;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_store = std::make_unique<SqliteStore>(m_dir.filePath(QStringLiteral("t.db")));
        m_store->migrate();
        DemoSeedOptions o;
        o.articles = 400;
        o.today = QDate(2026, 12, 1);
        seedDemo(*m_store, o);
    }

    // Every cell read from the row goes in as the table would hold it; the search row reads the
    // catalogue through the search, the others run their statement.
    void sameTextAsTheTable_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<bool>("asText"); // read with addText, as QVariant::toString reads them
        QTest::newRow("stock search") << QString() << QString::fromLatin1(kSearchColumns) << false;
        QTest::newRow("orders with dates and nulls")
            << QStringLiteral(
                   "SELECT idno, tarih, substr(tarih, 1, 10), aciklama, NULLIF(kurtl, 1),"
                   " alan_notu, carino, NULL FROM siparis ORDER BY idno")
            << QStringLiteral("IMDSFSLM") << false;
        // Text with escapes, bytes that are not UTF-8, a surrogate written as UTF-8, a byte
        // order mark, a character beyond the BMP; each kind of cell also in a field of another
        // kind.
        const QString odd = QStringLiteral(
            "SELECT NULL, 42, 4.5, 'a\"b\\c' || char(10, 1, 31, 127), CAST(x'ff41' AS TEXT),"
            " CAST(x'eda080' AS TEXT), char(65279) || 'x', 'ğü' || char(128512),"
            " x'0001ff', '2026-03-05 10:11:12', 7, 'abc', 3.7, 12, 'ş', 5, 2.5, '10:11:12',"
            " 1, CAST(x'c0af' AS TEXT), CAST(x'f4908080' AS TEXT), CAST(x'e282' AS TEXT)"
            " UNION ALL SELECT '', 0, -0.0, '', '', '', '', '', x'', '2026-03-05', -7, '12',"
            " 1e300, 9007199254740993, '', NULL, NULL, NULL, 0, 'a', 'b', 'c'");
        QTest::newRow("odd cells") << odd << QStringLiteral("SIFSSSSSXMSIIFmBSTBSSS") << false;
        QTest::newRow("odd cells as text") << odd << QString(22, u'S') << true;
    }

    void sameTextAsTheTable() {
        QFETCH(QString, statement);
        QFETCH(QString, columns);
        QFETCH(bool, asText);
        const QList<FieldDef> fields = fieldsOf(columns);
        TableReply reply(fields);
        reply.reserve(16);
        vk::TableData table;
        table.fields = fields;
        table.columns.resize(size_t(fields.size()));
        const auto add = [&](const Row& row) {
            for (int i = 0; i < fields.size(); ++i) {
                if (asText) {
                    reply.addText(row, i);
                    table.columns[size_t(i)].append(row.value(i).toString());
                } else {
                    reply.add(row, i);
                    table.columns[size_t(i)].append(row.value(i));
                }
            }
            ++table.rowCount;
        };
        if (statement.isEmpty())
            m_store->searchStock(searchFor(QStringLiteral("FREN")), add);
        else
            m_store->forEachRow(statement, {}, add);
        QVERIFY(table.rowCount > 1);
        QCOMPARE(reply.rowCount(), table.rowCount);
        QCOMPARE(reply.finish().json, encoded(table));
    }

    // Values a handler computes, given in each kind into fields of every kind.
    void computedCells() {
        const QVariantList values = {
            QVariant(),
            QVariant(qint64(-3)),
            QVariant(2.25),
            QVariant(QStringLiteral("7,5 \"ş\"")),
            QVariant(QString()),
            QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC)),
            QVariant(QDate(2026, 1, 2)),
            QVariant(true),
        };
        const QList<FieldDef> fields = fieldsOf(QStringLiteral("SmILFBDTMX"));
        for (const FieldDef& f : fields) {
            TableReply reply(QList<FieldDef>{f});
            vk::TableData table;
            table.fields = {f};
            table.columns.resize(1);
            for (const QVariant& v : values) {
                switch (v.typeId()) {
                case QMetaType::LongLong:
                    reply.add(v.toLongLong());
                    break;
                case QMetaType::Double:
                    reply.add(v.toDouble());
                    break;
                case QMetaType::QString:
                    reply.add(v.toString());
                    break;
                default:
                    if (v.isValid())
                        reply.add(v);
                    else
                        reply.addNull();
                }
                table.columns[0].append(v);
            }
            table.rowCount = values.size();
            QCOMPARE(reply.finish().json, encoded(table));
        }
    }

    // The search's whole table, its priced columns too, reads back as the same table.
    void stockRowsReadBack() {
        StockRows rows(1, true);
        m_store->searchStock(searchFor(QStringLiteral("FREN")),
                             [&](const Row& row) { rows.add(row); });
        const QByteArray json = rows.finish().json;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const vk::TableData table = vk::decodeTable(doc.object());
        QVERIFY(table.rowCount > 1);
        QCOMPARE(encoded(table), json);
    }

    // A row left short is completed, so the columns stay of one length.
    void shortRowIsCompleted() {
        TableReply reply(fieldsOf(QStringLiteral("IS")));
        reply.add(1);
        reply.add(QStringLiteral("a"));
        reply.add(2);
        QCOMPARE(reply.finish().json,
                 QByteArray(R"({"table":[["C0",6,0,0,0,0,0,0,true,false,0,false,false],)"
                            R"(["C1",26,1,0,0,0,0,0,true,false,0,false,false]],)"
                            R"("C0":[1,2],"C1":["a",null]})"));
    }
};

QTEST_MAIN(TableReplyTest)
#include "tst_tablereply.moc"
