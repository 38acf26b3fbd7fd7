#include "platform/table/TextStore.h"

#include <algorithm>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace velor::table {

namespace {

std::size_t varintSize(std::size_t n) {
    std::size_t k = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++k;
    }
    return k;
}

void putVarint(char* out, std::size_t n) {
    auto* o = reinterpret_cast<unsigned char*>(out);
    while (n >= 0x80) {
        *o++ = static_cast<unsigned char>(0x80 | (n & 0x7F));
        n >>= 7;
    }
    *o = static_cast<unsigned char>(n);
}

} // namespace

namespace {

// From this size on a buffer is mapped pages of its own.
constexpr std::size_t MapFrom = std::size_t(1) << 20;

#if defined(__linux__)
std::size_t pageRounded(std::size_t n) {
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    return (n + page - 1) / page * page;
}

char* mapped(std::size_t length) {
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(p);
}

// Large text columns are touched once from end to end; huge pages spare most page faults.
void preferHugePages(char* p, std::size_t length) {
    (void)madvise(p, length, MADV_HUGEPAGE);
}
#endif

} // namespace

ByteBuffer::~ByteBuffer() {
#if defined(__linux__)
    if (m_mapped) {
        munmap(m_data, m_capacity);
        return;
    }
#endif
    std::free(m_data);
}

void ByteBuffer::swap(ByteBuffer& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_mapped, other.m_mapped);
}

void ByteBuffer::resize(std::size_t capacity) {
#if defined(__linux__)
    if (capacity >= MapFrom) {
        const std::size_t length = pageRounded(capacity);
        char* p = nullptr;
        if (m_mapped) {
            void* moved = mremap(m_data, m_capacity, length, MREMAP_MAYMOVE);
            if (moved == MAP_FAILED)
                throw std::bad_alloc();
            p = static_cast<char*>(moved);
        } else {
            p = mapped(length);
            std::memcpy(p, m_data, std::min(m_capacity, length));
            std::free(m_data);
        }
        preferHugePages(p, length);
        m_data = p;
        m_capacity = length;
        m_mapped = true;
        return;
    }
    if (m_mapped) {
        auto* p = static_cast<char*>(std::malloc(std::max<std::size_t>(capacity, 1)));
        if (!p)
            throw std::bad_alloc();
        std::memcpy(p, m_data, std::min(m_capacity, capacity));
        munmap(m_data, m_capacity);
        m_data = p;
        m_capacity = capacity;
        m_mapped = false;
        return;
    }
#endif
    auto* p = static_cast<char*>(std::realloc(m_data, std::max<std::size_t>(capacity, 1)));
    if (!p)
        throw std::bad_alloc();
    m_data = p;
    m_capacity = capacity;
}

TextStore::TextStore() {
    clear();
}

TextStore::~TextStore() = default;

void TextStore::resizeBuffer(std::size_t capacity) {
    m_data.resize(capacity);
    m_capacity = m_data.capacity();
}

std::string_view TextStore::longView(const unsigned char* p) {
    std::size_t n = 0;
    int shift = 0;
    while (*p & 0x80) {
        n |= std::size_t(*p++ & 0x7F) << shift;
        shift += 7;
    }
    n |= std::size_t(*p++) << shift;
    return {reinterpret_cast<const char*>(p), n};
}

std::size_t TextStore::slotSize(std::uint32_t offset) const {
    const char* start = m_data.data() + offset;
    const auto* p = reinterpret_cast<const unsigned char*>(start);
    const std::string_view value = *p < 0x80 ? std::string_view(start + 1, *p) : longView(p);
    return std::size_t(value.data() + value.size() - start);
}

void TextStore::reserve(std::size_t rows, std::size_t bytes) {
    m_offset.reserve(rows);
    if (bytes > m_capacity - m_size)
        grow(bytes);
}

void TextStore::clear() {
    // Offset 0 holds the empty value every empty row points at.
    ByteBuffer().swap(m_data);
    resizeBuffer(256);
    m_data.data()[0] = 0;
    m_size = 1;
    m_stale = 0;
    m_offset = {};
}

void TextStore::shrinkToFit() {
    m_offset.shrink_to_fit();
    if (m_capacity != m_size)
        resizeBuffer(m_size);
}

void TextStore::truncateRows(std::size_t rows) {
    if (rows < m_offset.size())
        m_offset.resize(rows);
}

void TextStore::grow(std::size_t needed) {
    const std::size_t want = std::max(m_size + needed, m_capacity + m_capacity / 2 + 256);
    if (want > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text column exceeds 4 GiB");
    resizeBuffer(want);
}

char* TextStore::beginWrite(std::size_t row, std::size_t maxBytes) {
    m_writeRoom = varintSize(maxBytes);
    const std::uint32_t old = m_offset[row];
    // Measured now: writing in place may overwrite the old length.
    m_writeOldSlot = old == 0 ? 0 : slotSize(old);
    if (old != 0 && m_writeRoom + maxBytes <= m_writeOldSlot) {
        m_writeAt = old;
        m_writeAppends = false;
    } else {
        if (m_writeRoom + maxBytes > m_capacity - m_size)
            grow(m_writeRoom + maxBytes);
        m_writeAt = m_size;
        m_writeAppends = true;
    }
    return m_data.data() + m_writeAt + m_writeRoom;
}

void TextStore::commitWrite(std::size_t row, std::size_t used) {
    const std::size_t oldSlot = m_writeOldSlot;
    if (used == 0) {
        m_stale += oldSlot;
        m_offset[row] = 0;
        return;
    }
    char* at = m_data.data() + m_writeAt;
    const std::size_t room = varintSize(used);
    if (room < m_writeRoom)
        std::memmove(at + room, at + m_writeRoom, used);
    putVarint(at, used);
    if (m_writeAppends) {
        m_stale += oldSlot;
        m_size += room + used;
    } else {
        m_stale += oldSlot - (room + used);
    }
    m_offset[row] = std::uint32_t(m_writeAt);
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
    const std::size_t capacity = live + live / 4 + 256;
    ByteBuffer data;
    data.resize(capacity);
    data.data()[0] = 0;
    std::size_t at = 1;
    for (auto& offset : m_offset) {
        if (offset == 0)
            continue;
        const std::size_t n = slotSize(offset);
        std::memcpy(data.data() + at, m_data.data() + offset, n);
        offset = std::uint32_t(at);
        at += n;
    }
    m_data.swap(data);
    m_capacity = m_data.capacity();
    m_size = at;
    m_stale = 0;
}

std::size_t TextStore::memoryBytes() const {
    return m_capacity + m_offset.capacity() * sizeof(std::uint32_t);
}

} // namespace velor::table
