/*
 * Builds compact JSON text in one byte buffer as calls arrive. Each begin pushes a per-container
 * "comma needed" flag and each end pops it. Every key, value and container opening first calls
 * separate() to place the comma. A key sets a flag so that the value after its colon gets no
 * comma. Callers must balance begin and end and give each object member a key first; take() hands
 * over the text. Strings go through two escapers that write UTF-8 straight into a pre-grown buffer
 * and fall back to Qt's conversion for input they cannot pass through as it is.
 */
#include "core/gateway/jsonwriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

namespace vk {

JsonWriter::JsonWriter(qsizetype reserve) {
    m_out.reserve(reserve);
}

// Inside an array, the first value finds the flag false and only sets it, and the second writes
// ','. Outside any container nothing is written.
void JsonWriter::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_needComma.empty()) {
        if (m_needComma.back())
            m_out.append(',');
        m_needComma.back() = true;
    }
}

void JsonWriter::beginObject() {
    separate();
    m_out.append('{');
    m_needComma.push_back(false);
}

// No separate() here, because the comma before this container was placed by beginObject and the
// closing brace never takes one.
void JsonWriter::endObject() {
    m_needComma.pop_back();
    m_out.append('}');
}

void JsonWriter::beginArray() {
    separate();
    m_out.append('[');
    m_needComma.push_back(false);
}

void JsonWriter::endArray() {
    m_needComma.pop_back();
    m_out.append(']');
}

void JsonWriter::key(const char* latin1Name) {
    // Latin-1 names are widened to QString, then escaped like any other key.
    key(QString::fromLatin1(latin1Name));
}

void JsonWriter::key(QStringView name) {
    separate();
    appendEscaped(m_out, name);
    m_out.append(':');
    m_afterKey = true;
}

void JsonWriter::null() {
    separate();
    m_out.append("null", 4);
}

void JsonWriter::value(bool b) {
    separate();
    if (b)
        m_out.append("true", 4);
    else
        m_out.append("false", 5);
}

void JsonWriter::value(qint64 i) {
    separate();
    // 24 bytes holds any qint64: at most 19 digits plus a sign.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, i);
    m_out.append(buf, res.ptr - buf);
}

void JsonWriter::value(double d) {
    // null() does its own separate(), so the check comes before it to avoid separating twice.
    if (!std::isfinite(d)) {
        null();
        return;
    }
    separate();
    char buf[32];
    // Shortest text that reads back as the same double; never depends on the C locale.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    m_out.append(buf, res.ptr - buf);
}

void JsonWriter::value(QStringView s) {
    separate();
    appendEscaped(m_out, s);
}

void JsonWriter::rawValue(QByteArrayView json) {
    separate();
    m_out.append(json);
}

// Each char is cast to unsigned char first, so bytes above 0x7F come out as 128 to 255 rather than
// negative: 0xFF gives 255.
void JsonWriter::bytes(const QByteArray& b) {
    beginArray();
    for (char c : b)
        value(qint64(static_cast<unsigned char>(c)));
    endArray();
}

QByteArray JsonWriter::take() {
    // Only the buffer is reset; the comma stack and the key flag are left as they were.
    return std::exchange(m_out, QByteArray());
}

namespace {

// The escape of a byte below 0x20, '"' or '\\'; empty for one that goes as it is.
std::string_view escapeOf(unsigned char u, char (&buf)[6]) {
    static const char hex[] = "0123456789abcdef";
    switch (u) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    default:
        break;
    }
    if (u >= 0x20)
        return {};
    buf[0] = '\\';
    buf[1] = 'u';
    buf[2] = '0';
    buf[3] = '0';
    buf[4] = hex[u >> 4];
    buf[5] = hex[u & 0xF];
    return {buf, 6};
}

// Escapes UTF-8 bytes, copying runs that need no escape whole.
void appendEscapedRun(QByteArray& out, const char* p, const char* end) {
    // run marks the start of the bytes not yet copied, and each escape flushes it. Bytes of 0x80
    // and above are never escaped, so multi-byte sequences are copied whole.
    const char* run = p;
    char buf[6];
    for (; p < end; ++p) {
        const std::string_view e = escapeOf(static_cast<unsigned char>(*p), buf);
        if (e.empty())
            continue;
        out.append(run, p - run);
        out.append(e.data(), qsizetype(e.size()));
        run = p + 1;
    }
    out.append(run, end - run);
}

// The length of the well-formed UTF-8 sequence at p (shortest form, no surrogates, at most
// U+10FFFF), or 0 when there is none.
int sequenceLength(const unsigned char* p, const unsigned char* end) {
    // Lead bytes C0, C1 and F5 to FF are refused. The narrowed second-byte range refuses overlong
    // forms after E0 and F0, surrogates after ED, and values above U+10FFFF after F4. For example,
    // ED A0 80 would be U+D800, and A0 is above 0x9F, so the answer is 0.
    const unsigned char c = p[0];
    int n = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length check comes before p[1] is read, so a truncated sequence at the end returns 0
    // without reading past end.
    if (end - p < n || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    return n;
}

} // namespace

void JsonWriter::utf8Value(QByteArrayView utf8) {
    separate();
    appendEscapedUtf8(m_out, utf8);
}

void JsonWriter::appendEscapedUtf8(QByteArray& out, QByteArrayView utf8) {
    // Written straight into the buffer, grown once for the worst case (\u00XX for every byte).
    const qsizetype start = out.size();
    // Six bytes per input byte plus the two quotes; the capacity at least doubles, so repeated
    // calls grow the buffer in amortised steps.
    const qsizetype worst = start + 6 * utf8.size() + 2;
    if (out.capacity() < worst)
        out.reserve(std::max(worst, 2 * out.capacity()));
    // The buffer is sized to the worst case and written through a raw pointer; the resize at the
    // end trims it to what was written.
    out.resize(worst);
    char* const base = out.data();
    char* w = base + start;
    *w++ = '"';
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    const auto* const first = p;
    char buf[6];
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            *w++ = char(c);
            ++p;
            continue;
        }
        if (c < 0x80) {
            const std::string_view e = escapeOf(c, buf);
            std::memcpy(w, e.data(), e.size());
            w += e.size();
            ++p;
            continue;
        }
        const int n = sequenceLength(p, end);
        // Not UTF-8, or a leading byte order mark (which Qt's decoder drops): what Qt makes of it.
        if (n == 0 || (p == first && c == 0xEF && p[1] == 0xBB && p[2] == 0xBF)) {
            out.resize(start);
            appendEscaped(out, QString::fromUtf8(utf8));
            return;
        }
        std::memcpy(w, p, size_t(n));
        w += n;
        p += n;
    }
    *w++ = '"';
    out.resize(w - base);
}

void JsonWriter::appendEscaped(QByteArray& out, QStringView s) {
    out.append('"');
    // Texts without surrogates (nearly all) are encoded straight into the buffer; others take
    // Qt's conversion, which decides what a lone surrogate becomes.
    const qsizetype start = out.size();
    const qsizetype worst = start + 6 * s.size(); // \u00XX for every unit at most
    if (out.capacity() < worst)
        out.reserve(std::max(worst, 2 * out.capacity()));
    out.resize(worst);
    char* const base = out.data();
    char* w = base + start;
    char buf[6];
    for (const QChar qc : s) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            const std::string_view e = escapeOf(static_cast<unsigned char>(c), buf);
            if (e.empty()) {
                *w++ = char(c);
            } else {
                std::memcpy(w, e.data(), e.size());
                w += e.size();
            }
        } else if (c < 0x800) {
            *w++ = char(0xC0 | (c >> 6));
            *w++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *w++ = char(0xE0 | (c >> 12));
            *w++ = char(0x80 | ((c >> 6) & 0x3F));
            *w++ = char(0x80 | (c & 0x3F));
        } else {
            // Any surrogate, paired or lone, sends the whole text through toUtf8. Since start was
            // taken after the opening quote, the quote stays. appendEscapedRun then escapes only
            // the ASCII specials.
            out.resize(start);
            const QByteArray utf8 = s.toUtf8();
            appendEscapedRun(out, utf8.constData(), utf8.constData() + utf8.size());
            out.append('"');
            return;
        }
    }
    out.resize(w - base);
    out.append('"');
}

} // namespace vk
