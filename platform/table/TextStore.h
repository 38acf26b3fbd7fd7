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
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // hugePages: the buffer is written from end to end (texts), so huge pages spare faults;
    // not for buffers whose untouched pages should stay unbacked.
    explicit ByteBuffer(bool hugePages = true)
        : m_hugePages(hugePages) {}

    char* data() const { return m_data; }
    std::size_t capacity() const { return m_capacity; }
    // Keeps the first min(old, new) bytes; the capacity may come out larger than asked. With
    // zeroed, the bytes past the old capacity read as zero (mapped pages already do, without
    // being touched).
    void resize(std::size_t capacity, bool zeroed = false);
    void swap(ByteBuffer& other) noexcept;

private:
    char* m_data = nullptr;
    std::size_t m_capacity = 0;
    bool m_mapped = false;
    bool m_hugePages = true;
};

// A growing array of 32-bit values that starts as zeros. Appending a zero writes nothing, so
// the pages of a large column that stays empty (or of a long empty stretch) are never backed
// by memory, and growing moves pages instead of copying them.
class ZeroedU32Array {
public:
    std::size_t size() const { return m_size; }
    std::uint32_t operator[](std::size_t i) const {
        return reinterpret_cast<const std::uint32_t*>(m_data.data())[i];
    }
    std::uint32_t& operator[](std::size_t i) {
        return reinterpret_cast<std::uint32_t*>(m_data.data())[i];
    }
    void appendZero() {
        if (m_size == m_data.capacity() / sizeof(std::uint32_t))
            grow(m_size + 1);
        ++m_size;
    }
    void reserve(std::size_t n);
    void truncate(std::size_t n);
    void clear();
    void shrinkToFit();
    std::size_t memoryBytes() const { return m_data.capacity(); }

private:
    void grow(std::size_t n);

    ByteBuffer m_data{false};
    std::size_t m_size = 0;
};

// The values of one byte-string column in one buffer: a QString per cell would cost more than
// the text itself in headers and allocations. Each value is its length (a varint) followed by
// its bytes; a row holds only the value's offset, and every empty value shares the one at 0.
// A changed value is written in place when it fits, else appended; the buffer is compacted
// when too much of it is stale. The buffer is a ByteBuffer, so a load of a million rows does
// not copy its texts again at every growth step.
// Short values that repeat (a city, a currency, a tax office) are kept once: an appended value
// equal to one recently written points at that one. A slot may then belong to several rows, so
// from the first such share on a change is always appended, never written in place.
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
    void appendRow() { m_offset.appendZero(); }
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
    // The slot of an equal value written recently, or 0.
    std::uint32_t sharedSlot(std::string_view value);
    void compactShared(std::size_t live);

    // Recently written short values by hash: where each is, and its hash.
    struct Recent {
        std::uint32_t offset = 0;
        std::uint32_t hash = 0;
    };
    std::unique_ptr<Recent[]> m_recent;
    std::uint32_t m_shareTries = 0;
    std::uint32_t m_shareHits = 0;
    bool m_shareOff = false; // the values rarely repeat: not worth looking
    bool m_hasShared = false;

    ByteBuffer m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_stale = 0;
    ZeroedU32Array m_offset;
    // beginWrite's target: where the value starts, and the length room reserved before it.
    std::size_t m_writeAt = 0;
    std::size_t m_writeRoom = 0;
    std::size_t m_writeOldSlot = 0;
    bool m_writeAppends = false;
};

} // namespace velor::table
