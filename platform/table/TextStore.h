#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace velor::table {

// Bytes that keep their content when resized. Large buffers are mapped pages that the system
// moves to a larger range instead of copying them (mremap on Linux); small ones use malloc.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    char* data() const { return m_data; }
    std::size_t capacity() const { return m_capacity; }
    // Keeps the first min(old, new) bytes; the capacity may come out larger than asked.
    void resize(std::size_t capacity);
    void swap(ByteBuffer& other) noexcept;

private:
    char* m_data = nullptr;
    std::size_t m_capacity = 0;
    bool m_mapped = false;
};

// The values of one byte-string column in one buffer: a QString per cell would cost more than
// the text itself in headers and allocations. Each value is its length (a varint) followed by
// its bytes; a row holds only the value's offset, and every empty value shares the one at 0.
// A changed value is written in place when it fits, else appended; the buffer is compacted
// when too much of it is stale. The buffer is a ByteBuffer, so a load of a million rows does
// not copy its texts again at every growth step.
class TextStore {
public:
    TextStore();
    ~TextStore();
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    std::size_t rows() const { return m_offset.size(); }
    void reserve(std::size_t rows, std::size_t bytes);
    void clear();
    // Gives back the room reserved beyond what the values use (after a load).
    void shrinkToFit();
    // A new, empty last row.
    void appendRow() { m_offset.push_back(0); }
    // Drops rows from the end (a load that stopped half-way).
    void truncateRows(std::size_t rows);

    std::string_view view(std::size_t row) const {
        const auto* p = reinterpret_cast<const unsigned char*>(m_data.data()) + m_offset[row];
        if (*p < 0x80)
            return {reinterpret_cast<const char*>(p + 1), *p};
        return longView(p);
    }

    void set(std::size_t row, std::string_view bytes);
    // For writers that encode straight into the buffer: room for maxBytes, then commit.
    char* beginWrite(std::size_t row, std::size_t maxBytes);
    void commitWrite(std::size_t row, std::size_t used);

    std::size_t memoryBytes() const;

private:
    static std::string_view longView(const unsigned char* p);
    void grow(std::size_t needed);
    void compactIfWasteful();
    std::size_t slotSize(std::uint32_t offset) const;

    void resizeBuffer(std::size_t capacity);

    ByteBuffer m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_stale = 0;
    std::vector<std::uint32_t> m_offset;
    // beginWrite's target: where the value starts, and the length room reserved before it.
    std::size_t m_writeAt = 0;
    std::size_t m_writeRoom = 0;
    std::size_t m_writeOldSlot = 0;
    bool m_writeAppends = false;
};

} // namespace velor::table
