#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace velor::table {

// The values of one byte-string column, one buffer for all records: a QString per cell would
// cost more than the text itself in headers and allocations. A changed value is written in
// place when it fits, else appended; the buffer is compacted when too much of it is stale.
class TextStore {
public:
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    std::size_t rows() const { return m_offset.size(); }
    void reserve(std::size_t rows, std::size_t bytes);
    void clear();
    // A new, empty last row.
    void appendRow();
    // Drops rows from the end (a load that stopped half-way).
    void truncateRows(std::size_t rows);

    std::string_view view(std::size_t row) const {
        return {m_data.get() + m_offset[row], m_length[row]};
    }
    std::uint32_t length(std::size_t row) const { return m_length[row]; }

    void set(std::size_t row, std::string_view bytes);
    // For writers that encode straight into the buffer: room for maxBytes, then commit.
    char* beginWrite(std::size_t row, std::size_t maxBytes);
    void commitWrite(std::size_t row, std::size_t used);

    std::size_t memoryBytes() const;

private:
    void grow(std::size_t needed);
    void compactIfWasteful();

    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_stale = 0;
    std::vector<std::uint32_t> m_offset;
    std::vector<std::uint32_t> m_length;
    // beginWrite's target: in place or at the end.
    std::size_t m_writeAt = 0;
    bool m_writeAppends = false;
};

} // namespace velor::table
