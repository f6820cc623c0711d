// Decoding a table reply of 10,000 rows x 40 mixed columns into an in-memory table, against the
// floors measured beside it on the same bytes: simdjson's bare parse with a visit of every value,
// and QJsonDocument::fromJson alone; and the same decode with Qt's JSON alone. Prints the ratios.

#include "core/gateway/memtable.h"
#include "core/gateway/methodcatalogue.h"
#include "core/gateway/servercommand.h"
#include "core/gateway/tabledata.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using vk::FieldType;

// 40 columns: codes and names (text), numbers of three kinds, flags and dates, as stock lists have.
vk::TableData makeTable(int rows) {
    // Column c takes kinds[c % 10], with columns 37, 38 and 39 set to DateTime, Date and LargeInt;
    // for example column 14 is Float.
    const FieldType kinds[] = {FieldType::Integer, FieldType::String, FieldType::String,
                               FieldType::Float,   FieldType::Float,  FieldType::String,
                               FieldType::Integer, FieldType::Float,  FieldType::Boolean,
                               FieldType::String};
    // The names carry Turkish letters, so the string decode meets multi-byte UTF-8.
    const char* const names[] = {"FREN BALATASI ÖN",   "YAĞ FİLTRESİ",      "TRİGER SETİ",
                                 "AMORTİSÖR ARKA SOL", "SİLECEK SÜPÜRGESİ", "BUJİ TAKIMI",
                                 "DEBRİYAJ SETİ",      "ŞANZIMAN YAĞI"};
    vk::TableData t;
    for (int c = 0; c < 40; ++c) {
        FieldType k = kinds[c % 10];
        if (c == 37)
            k = FieldType::DateTime;
        if (c == 38)
            k = FieldType::Date;
        if (c == 39)
            k = FieldType::LargeInt;
        t.fields.append(vk::FieldDef::make(QStringLiteral("KOLON%1").arg(c), k, 40));
    }
    // The data is held by column: one list per column, each appended row by row, with rowCount set
    // at the end.
    t.columns.resize(40);
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 40; ++c) {
            QVariant v;
            switch (t.fields[c].type) {
            case FieldType::Integer:
                // For example r = 2, c = 0 gives 14.
                v = r * 7 + c;
                break;
            case FieldType::LargeInt:
                v = qint64(r) * 100003;
                break;
            case FieldType::Float:
                // For example r = 1000, c = 3: 1000 % 997 = 3, so 3 × 1.25 + 0.375 = 4.125.
                v = (r % 997) * 1.25 + c / 8.0;
                break;
            case FieldType::Boolean:
                v = (r + c) % 3 == 0;
                break;
            case FieldType::DateTime:
                v = base.addSecs(qint64(r) * 97);
                break;
            case FieldType::Date:
                v = base.date().addDays(r % 400);
                break;
            default:
                // String columns 1, 11, 21 and 31 (c % 5 == 1) carry codes such as "10002-1" for r
                // = 2, c = 1; the other string columns carry names[(r + c) % 8].
                v = c % 5 == 1 ? QStringLiteral("%1-%2").arg(r + 10000).arg(c)
                               : QString::fromUtf8(names[(r + c) % 8]);
            }
            t.columns[c].append(v);
        }
    }
    t.rowCount = rows;
    return t;
}

// Times f once per run and returns the upper-middle time, index 7 of 15.
template <class F> double medianMs(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    constexpr int kRows = 10000;
    const vk::TableData table = makeTable(kRows);
    // The reply has the shape {"result": [table]}, with the encoded table as the only element of
    // the result array.
    vk::JsonWriter w(8 << 20);
    w.beginObject();
    w.key("result");
    w.beginArray();
    vk::encodeTable(w, table);
    w.endArray();
    w.endObject();
    const QByteArray reply = w.take();

    // The last output of StokAraGetir's reply is the table that decodeWith loads.
    const vk::MethodSpec& spec = vk::methodSpec(vk::MethodId::StokAraGetir);
    const int runs = 15;
    // VK_BENCH_PROFILE=1 runs only the decode, many times, for a profiler.
    if (!qEnvironmentVariableIsEmpty("VK_BENCH_PROFILE")) {
        // Runs 200 untimed decodes and exits before any measurement.
        for (int i = 0; i < 200; ++i)
            vk::decodeReply(spec, vk::HttpReply{200, {}, reply});
        return 0;
    }
    // Aborts on a failed parse, so a broken reply cannot show up as a fast time.
    const double bare = medianMs(runs, [&] {
        const QJsonDocument d = QJsonDocument::fromJson(reply);
        if (d.isNull())
            std::abort();
    });
    // The floor: simdjson parses the reply and every value is visited once.
    size_t visited = 0;
    // The parser is built inside each run, so its allocation is part of the floor.
    const double simd = medianMs(runs, [&] {
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(reply.constData(), size_t(reply.size())).get(root))
            std::abort();
        // A recursive generic lambda that receives itself as self. It counts every element
        // (arrays, objects and scalars, but not object keys) and descends into arrays and objects;
        // get returns a nonzero error when the element is not of that kind.
        auto visit = [&](auto&& self, simdjson::dom::element e) -> void {
            ++visited;
            simdjson::dom::array items;
            simdjson::dom::object members;
            if (!e.get_array().get(items)) {
                for (simdjson::dom::element x : items)
                    self(self, x);
            } else if (!e.get_object().get(members)) {
                for (simdjson::dom::key_value_pair m : members)
                    self(self, m.value);
            }
        };
        // visited adds up over all 15 runs and is divided by runs when printed.
        visit(visit, root);
    });
    // One target table is reused by every run, and each run loads the table output into it. The
    // check after the runs requires 10,000 rows by 40 fields, or the program aborts.
    auto decodeWith = [&](auto decode) {
        vk::MemTable target;
        const double ms = medianMs(runs, [&] {
            auto outputs = decode(spec, vk::HttpReply{200, {}, reply});
            vk::loadFromDataPacket(target,
                                   vk::DataPacket(std::get<vk::TablePtr>(outputs.back().second)));
        });
        if (target.recordCount() != kRows || target.fieldCount() != 40)
            std::abort();
        return ms;
    };
    // The same measurement with the full decoder and with the decoder that uses Qt's JSON alone.
    const double full = decodeWith(&vk::decodeReply);
    const double qtOnly = decodeWith(&vk::decodeReplyWithQt);

    std::printf("table reply: %d rows x 40 columns, %.1f MB, %zu values\n", kRows,
                reply.size() / 1e6, visited / size_t(runs));
    std::printf("simdjson parse + visit (floor) : %8.1f ms\n", simd);
    std::printf("QJsonDocument::fromJson only   : %8.1f ms\n", bare);
    // Rows per second come from milliseconds; for example 50 ms gives 10000 / 0.05 = 200,000
    // rows/s.
    std::printf("decode into MemTable           : %8.1f ms  (%.0f rows/s)\n", full,
                kRows / (full / 1000));
    std::printf("the same with Qt's JSON alone  : %8.1f ms\n", qtOnly);
    // The decode time divided by the simdjson floor; a value of 2 means the decode takes twice as
    // long as the bare parse and visit.
    std::printf("ratio decode / simdjson floor  : %8.2f  (target <= 2)\n", full / simd);
    std::printf("ratio decode / QJsonDocument   : %8.2f\n", full / bare);
    return 0;
}
