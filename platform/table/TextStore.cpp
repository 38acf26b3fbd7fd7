#include "platform/table/TextStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace velor::table {

void TextStore::reserve(std::size_t rows, std::size_t bytes) {
    m_offset.reserve(rows);
    m_length.reserve(rows);
    if (bytes > m_capacity - m_size)
        grow(bytes);
}

void TextStore::clear() {
    m_data.reset();
    m_size = m_capacity = m_stale = 0;
    m_offset = {};
    m_length = {};
}

void TextStore::appendRow() {
    m_offset.push_back(std::uint32_t(m_size));
    m_length.push_back(0);
}

void TextStore::truncateRows(std::size_t rows) {
    if (rows >= m_offset.size())
        return;
    m_offset.resize(rows);
    m_length.resize(rows);
}

void TextStore::grow(std::size_t needed) {
    const std::size_t want = std::max(m_size + needed, m_capacity + m_capacity / 2 + 256);
    if (want > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text column exceeds 4 GiB");
    auto data = std::make_unique_for_overwrite<char[]>(want);
    if (m_size)
        std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = want;
}

char* TextStore::beginWrite(std::size_t row, std::size_t maxBytes) {
    if (maxBytes <= m_length[row]) {
        m_writeAt = m_offset[row];
        m_writeAppends = false;
        return m_data.get() + m_writeAt;
    }
    if (maxBytes > m_capacity - m_size)
        grow(maxBytes);
    m_writeAt = m_size;
    m_writeAppends = true;
    return m_data.get() + m_writeAt;
}

void TextStore::commitWrite(std::size_t row, std::size_t used) {
    if (m_writeAppends) {
        // Appended: the old bytes of the row are stale now.
        m_stale += m_length[row];
        m_size += used;
    } else {
        m_stale += m_length[row] - used;
    }
    m_offset[row] = std::uint32_t(m_writeAt);
    m_length[row] = std::uint32_t(used);
    compactIfWasteful();
}

void TextStore::set(std::size_t row, std::string_view bytes) {
    char* out = beginWrite(row, bytes.size());
    if (!bytes.empty())
        std::memmove(out, bytes.data(), bytes.size());
    commitWrite(row, bytes.size());
}

void TextStore::compactIfWasteful() {
    if (m_stale < (1u << 20) || m_stale < m_size / 2)
        return;
    const std::size_t live = m_size - m_stale;
    auto data = std::make_unique_for_overwrite<char[]>(live + live / 4 + 256);
    std::size_t at = 0;
    for (std::size_t r = 0; r < m_offset.size(); ++r) {
        std::memcpy(data.get() + at, m_data.get() + m_offset[r], m_length[r]);
        m_offset[r] = std::uint32_t(at);
        at += m_length[r];
    }
    m_capacity = live + live / 4 + 256;
    m_data = std::move(data);
    m_size = at;
    m_stale = 0;
}

std::size_t TextStore::memoryBytes() const {
    return m_capacity + (m_offset.capacity() + m_length.capacity()) * sizeof(std::uint32_t);
}

} // namespace velor::table
