/*
 * Keeps one byte string per row in a single growing buffer, with m_offset pointing each row at a
 * slot. Each slot is a varint length followed by the bytes, and offset 0 is the shared empty
 * value. A write takes two steps: beginWrite reserves room for the longest value, the caller fills
 * it, and commitWrite records the length used or reuses an identical recent short value. Space
 * left behind by overwritten slots is counted in m_stale, and compaction copies the live slots
 * into a fresh buffer once that waste is large. ByteBuffer switches to anonymous mappings on Linux
 * from 1 MiB up.
 */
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
#include <unordered_map>
#include <utility>

namespace velor::table {

namespace {

// Bytes needed for the length: 127 takes 1, 128 takes 2, and 16384 takes 3.
std::size_t varintSize(std::size_t n) {
    std::size_t k = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++k;
    }
    return k;
}

// Low seven bits first, with the high bit marking that more follow: 300 is written as 0xAC 0x02.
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

// Values up to this size are looked for among the recent ones (longer texts rarely repeat).
constexpr std::size_t ShareMaxBytes = 24;
// 4096 hash slots of recent values; sharing starts only once a store has 512 rows, and hits are
// judged every 4096 tries.
constexpr int RecentBits = 12;
constexpr std::size_t RecentSlots = std::size_t(1) << RecentBits;
constexpr std::size_t ShareFromRows = 512;
constexpr std::uint32_t ShareWindow = 4096;

// From this size on a buffer is mapped pages of its own.
constexpr std::size_t MapFrom = std::size_t(1) << 20;

#if defined(__linux__)
std::size_t pageRounded(std::size_t n) {
    // Rounds up to whole pages: with 4096-byte pages, 1048577 becomes 1052672.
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
    // m_capacity holds the page-rounded length the mapping was made with.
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
    std::swap(m_hugePages, other.m_hugePages);
}

// There are three paths: from MapFrom up, the buffer is mapped (mremap if it already is, else a
// copy into fresh pages); a mapped buffer falling below returns to malloc; anything else is a
// realloc. zeroed only matters on the heap paths.
void ByteBuffer::resize(std::size_t capacity, bool zeroed) {
    const std::size_t before = m_capacity;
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
        if (m_hugePages)
            preferHugePages(p, length);
        m_data = p;
        m_capacity = length;
        m_mapped = true;
        return; // new pages read as zero
    }
    if (m_mapped) {
        // At least one byte, so a zero capacity still yields a pointer.
        auto* p = static_cast<char*>(std::malloc(std::max<std::size_t>(capacity, 1)));
        if (!p)
            throw std::bad_alloc();
        std::memcpy(p, m_data, std::min(m_capacity, capacity));
        munmap(m_data, m_capacity);
        m_data = p;
        m_capacity = capacity;
        m_mapped = false;
        if (zeroed && capacity > before)
            std::memset(p + before, 0, capacity - before);
        return;
    }
#endif
    auto* p = static_cast<char*>(std::realloc(m_data, std::max<std::size_t>(capacity, 1)));
    if (!p)
        throw std::bad_alloc();
    m_data = p;
    m_capacity = capacity;
    if (zeroed && capacity > before)
        std::memset(p + before, 0, capacity - before);
}

void ZeroedU32Array::grow(std::size_t n) {
    const std::size_t capacity = m_data.capacity() / sizeof(std::uint32_t);
    // Grows to n or to 1.5 × capacity + 16 entries, whichever is larger: capacity 100 gives 166.
    m_data.resize(std::max(n, capacity + capacity / 2 + 16) * sizeof(std::uint32_t), true);
}

void ZeroedU32Array::reserve(std::size_t n) {
    if (n > m_data.capacity() / sizeof(std::uint32_t))
        m_data.resize(n * sizeof(std::uint32_t), true);
}

void ZeroedU32Array::truncate(std::size_t n) {
    if (n >= m_size)
        return;
    // The dropped entries are zeroed, so room past the size reads zero, as it does after grow's
    // zeroed resize.
    std::memset(m_data.data() + n * sizeof(std::uint32_t), 0, (m_size - n) * sizeof(std::uint32_t));
    m_size = n;
}

void ZeroedU32Array::clear() {
    // Swapping with a fresh buffer frees the old memory.
    ByteBuffer(false).swap(m_data);
    m_size = 0;
}

void ZeroedU32Array::shrinkToFit() {
    if (m_data.capacity() > m_size * sizeof(std::uint32_t))
        m_data.resize(m_size * sizeof(std::uint32_t), true);
}

TextStore::TextStore() {
    clear();
}

TextStore::~TextStore() = default;

void TextStore::resizeBuffer(std::size_t capacity) {
    m_data.resize(capacity);
    // The buffer's capacity may exceed the request once it is page-rounded.
    m_capacity = m_data.capacity();
}

std::string_view TextStore::longView(const unsigned char* p) {
    std::size_t n = 0;
    int shift = 0;
    // Decodes the varint length and returns the bytes that follow it.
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
    // The size includes the length bytes: a 5-byte value takes 6.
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
    // Starts with 256 bytes; m_size is 1 so no real slot ever sits at offset 0.
    resizeBuffer(256);
    m_data.data()[0] = 0;
    m_size = 1;
    m_stale = 0;
    m_offset.clear();
    m_recent.reset();
    m_shareTries = m_shareHits = 0;
    m_shareOff = m_hasShared = false;
}

void TextStore::shrinkToFit() {
    m_offset.shrinkToFit();
    if (m_capacity != m_size)
        resizeBuffer(m_size);
}

void TextStore::truncateRows(std::size_t rows) {
    m_offset.truncate(rows);
}

void TextStore::grow(std::size_t needed) {
    const std::size_t want = std::max(m_size + needed, m_capacity + m_capacity / 2 + 256);
    // Offsets are 32-bit, so the buffer may not grow past their range.
    if (want > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text column exceeds 4 GiB");
    resizeBuffer(want);
}

char* TextStore::beginWrite(std::size_t row, std::size_t maxBytes) {
    // Room for the length is sized for maxBytes; a shorter result may need fewer length bytes.
    m_writeRoom = varintSize(maxBytes);
    const std::uint32_t old = m_offset[row];
    // Measured now: writing in place may overwrite the old length.
    m_writeOldSlot = old == 0 ? 0 : slotSize(old);
    // Rewrites in place only while no slot is shared and the old slot can hold the longest value.
    // An old slot of 10 bytes takes maxBytes up to 9.
    if (old != 0 && !m_hasShared && m_writeRoom + maxBytes <= m_writeOldSlot) {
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
    // An empty value points the row at offset 0. The space reserved at the end was never added to
    // m_size.
    if (used == 0) {
        m_stale += oldSlot;
        m_offset[row] = 0;
        return;
    }
    char* at = m_data.data() + m_writeAt;
    // Only appended short values are looked up. On a hit, m_size is unchanged, so the bytes just
    // written are dropped.
    if (m_writeAppends && used <= ShareMaxBytes && !m_shareOff) {
        if (const std::uint32_t slot = sharedSlot({at + m_writeRoom, used})) {
            m_stale += oldSlot;
            m_offset[row] = slot;
            m_hasShared = true;
            compactIfWasteful();
            return;
        }
    }
    const std::size_t room = varintSize(used);
    // Example: maxBytes 200 reserves 2 length bytes; 50 bytes used need 1, so the value moves down
    // one byte.
    if (room < m_writeRoom)
        std::memmove(at + room, at + m_writeRoom, used);
    putVarint(at, used);
    if (m_writeAppends) {
        m_stale += oldSlot;
        m_size += room + used;
    } else {
        // In place, only the unused tail of the old slot goes stale: 10 bytes old, 1 + 5 new, adds
        // 4.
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
    // Compacts only when at least 1 MiB and at least half the buffer is stale.
    if (m_stale < (1u << 20) || m_stale < m_size / 2)
        return;
    // Moved slots would no longer be where the recent values say.
    if (m_recent)
        std::fill_n(m_recent.get(), RecentSlots, Recent{});
    const std::size_t live = m_size - m_stale;
    if (m_hasShared) {
        compactShared(live);
        return;
    }
    // Leaves a quarter more than the live bytes, plus 256.
    const std::size_t capacity = live + live / 4 + 256;
    ByteBuffer data;
    data.resize(capacity);
    data.data()[0] = 0;
    std::size_t at = 1;
    // Slots are laid out again in row order; empty rows keep offset 0.
    for (std::size_t row = 0; row < m_offset.size(); ++row) {
        const std::uint32_t offset = m_offset[row];
        if (offset == 0)
            continue;
        const std::size_t n = slotSize(offset);
        std::memcpy(data.data() + at, m_data.data() + offset, n);
        m_offset[row] = std::uint32_t(at);
        at += n;
    }
    m_data.swap(data);
    m_capacity = m_data.capacity();
    m_size = at;
    m_stale = 0;
}

// Shared slots are counted stale once for every row that leaves them, so the live size is only
// a hint here: each slot still used is measured and kept once, whoever uses it.
void TextStore::compactShared(std::size_t live) {
    // Maps each old offset to its new place, so each distinct slot is copied once and rows that
    // shared a slot still share it.
    std::unordered_map<std::uint32_t, std::uint32_t> moved;
    moved.reserve(std::min(m_offset.size(), live / 2 + 16));
    std::size_t need = 1;
    for (std::size_t row = 0; row < m_offset.size(); ++row) {
        const std::uint32_t offset = m_offset[row];
        if (offset != 0 && moved.try_emplace(offset, std::uint32_t(need)).second)
            need += slotSize(offset);
    }
    ByteBuffer data;
    data.resize(need + need / 4 + 256);
    data.data()[0] = 0;
    // Destinations were fixed above, so the map's iteration order does not matter.
    for (const auto& [from, to] : moved)
        std::memcpy(data.data() + to, m_data.data() + from, slotSize(from));
    for (std::size_t row = 0; row < m_offset.size(); ++row) {
        const std::uint32_t offset = m_offset[row];
        if (offset != 0)
            m_offset[row] = moved.find(offset)->second;
    }
    m_data.swap(data);
    m_capacity = m_data.capacity();
    m_size = need;
    m_stale = 0;
}

// Returns the offset of an identical value kept in this hash slot, or 0 after making the current
// write position the slot's entry. commitWrite later stores the value at exactly that position.
std::uint32_t TextStore::sharedSlot(std::string_view value) {
    if (!m_recent) {
        // A small table gains nothing worth the lookups.
        if (m_offset.size() < ShareFromRows)
            return 0;
        m_recent = std::make_unique<Recent[]>(RecentSlots);
    }
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : value)
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    // The top 12 bits of a multiplicative hash pick one of the 4096 slots.
    Recent& recent = m_recent[(hash * 0x9E3779B1u) >> (32 - RecentBits)];
    std::uint32_t found = 0;
    // Equal hashes can come from different values, so the stored bytes are compared as well.
    if (recent.offset != 0 && recent.hash == hash) {
        const auto* p = reinterpret_cast<const unsigned char*>(m_data.data()) + recent.offset;
        const std::string_view stored =
            *p < 0x80 ? std::string_view(reinterpret_cast<const char*>(p + 1), *p) : longView(p);
        if (stored == value)
            found = recent.offset;
    }
    if (found == 0)
        recent = {std::uint32_t(m_writeAt), hash};
    ++m_shareTries;
    m_shareHits += found != 0;
    // Judged over each stretch of tries: titles, codes and numbers almost never repeat.
    if (m_shareTries == ShareWindow) {
        // Fewer than one hit in four over a window turns sharing off until clear().
        if (m_shareHits * 4 < m_shareTries) {
            m_shareOff = true;
            m_recent.reset();
        }
        m_shareTries = m_shareHits = 0;
    }
    return found;
}

std::size_t TextStore::memoryBytes() const {
    // Counts reserved capacity, not just the bytes in use.
    return m_capacity + m_offset.memoryBytes();
}

} // namespace velor::table
