/*
 * Moves rows out of data packets, steps table readers through rows and serves byte streams in
 * blocks.
 */
#include "core/gateway/results.h"

#include <algorithm>
#include <cstring>

namespace vk {

TableData DataPacket::takeData() {
    if (!m_data)
        return {};
    // Either way the packet is null afterwards.
    TableData out = m_data.use_count() == 1 ? std::move(*m_data) : *m_data;
    m_data.reset();
    return out;
}

bool TableReader::next() {
    // With 2 rows the position goes from -1 to 0 (true), 1 (true) and 2 (false), then stays at 2.
    if (m_row < m_data->rowCount)
        ++m_row;
    return m_row < m_data->rowCount;
}

QVariant TableReader::value(int column) const {
    if (m_row < 0 || m_row >= m_data->rowCount)
        return {};
    return m_data->columns[column][m_row];
}

qint64 ByteStream::read(char* buffer, qint64 count) {
    ++m_reads;
    if (count <= 0) // nothing asked: a negative count must not move the position backwards
        return 0;
    // E.g. 10 bytes at position 8 with count 5 copies 2 bytes.
    const qint64 n = std::min<qint64>(m_bytes.size() - m_pos, count);
    if (n > 0)
        std::memcpy(buffer, m_bytes.constData() + m_pos, static_cast<size_t>(n));
    m_pos += n;
    return n;
}

} // namespace vk
