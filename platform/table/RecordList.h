#pragma once

#include "platform/table/FieldTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace velor::table {

// Record ids in order, with room kept at both ends: a record that sorts first (a new card
// under "ID DESC") goes in as cheaply as one that sorts last, and an insert or removal in the
// middle moves the shorter side only.
class RecordList {
public:
    std::size_t size() const { return m_end - m_begin; }
    bool empty() const { return m_end == m_begin; }
    const RecordId* begin() const { return m_buf.data() + m_begin; }
    const RecordId* end() const { return m_buf.data() + m_end; }
    RecordId operator[](std::size_t i) const { return m_buf[m_begin + i]; }
    std::span<const RecordId> span() const { return {begin(), size()}; }
    std::size_t capacity() const { return m_buf.capacity(); }
    // Counts changes, so that copies can tell whether they are current.
    std::uint64_t version() const { return m_version; }

    void clear() {
        ++m_version;
        m_buf.clear();
        m_begin = m_end = 0;
    }
    void release() {
        clear();
        m_buf.shrink_to_fit();
    }
    void reserve(std::size_t n) {
        if (m_begin == 0)
            m_buf.reserve(n);
    }
    void push_back(RecordId id) {
        ++m_version;
        if (m_end == m_buf.size() && m_begin == 0) {
            m_buf.push_back(id);
            ++m_end;
            return;
        }
        insert(size(), id);
    }

    void insert(std::size_t pos, RecordId id) {
        ++m_version;
        if (pos < size() / 2) {
            if (m_begin == 0)
                recentre();
            RecordId* b = m_buf.data() + m_begin;
            std::memmove(b - 1, b, pos * sizeof(RecordId));
            --m_begin;
        } else {
            if (m_end == m_buf.size())
                recentre();
            RecordId* p = m_buf.data() + m_begin + pos;
            std::memmove(p + 1, p, (size() - pos) * sizeof(RecordId));
            ++m_end;
        }
        m_buf[m_begin + pos] = id;
    }

    void erase(std::size_t pos) {
        ++m_version;
        RecordId* b = m_buf.data() + m_begin;
        if (pos < size() / 2) {
            std::memmove(b + 1, b, pos * sizeof(RecordId));
            ++m_begin;
        } else {
            std::memmove(b + pos, b + pos + 1, (size() - pos - 1) * sizeof(RecordId));
            --m_end;
        }
    }

    void assign(std::span<const RecordId> ids) {
        ++m_version;
        m_buf.assign(ids.begin(), ids.end());
        m_begin = 0;
        m_end = m_buf.size();
    }

    // Keeps, in order, the ids for which keep(id) holds.
    template <class Keep> void keepIf(Keep&& keep) {
        ++m_version;
        RecordId* out = m_buf.data() + m_begin;
        for (const RecordId *p = out, *e = m_buf.data() + m_end; p != e; ++p) {
            if (keep(*p))
                *out++ = *p;
        }
        m_end = std::size_t(out - m_buf.data());
    }

private:
    // Doubles the room and puts the ids in the middle of it.
    void recentre() {
        const std::size_t n = size();
        std::vector<RecordId> buf(std::max<std::size_t>(16, 2 * n + 2));
        const std::size_t at = (buf.size() - n) / 2;
        std::copy(begin(), end(), buf.begin() + std::ptrdiff_t(at));
        m_buf = std::move(buf);
        m_begin = at;
        m_end = at + n;
    }

    std::vector<RecordId> m_buf;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::uint64_t m_version = 0;
};

} // namespace velor::table
