/*
 * Folds each UTF-16 unit to a weight once, in a 65536-entry table built on first use, and writes a
 * text's key as the UTF-8 encoding of those weights. keyFromUtf8 and keyFromUtf16 decode their
 * input to code points, look basic-plane ones up in the table and pass others through unfolded;
 * encodeUtf8 converts UTF-16 to UTF-8 without folding.
 */
#include "platform/table/TurkishFold.h"

#include <QChar>

#include <array>
#include <memory>

namespace velor::table::fold {

namespace {

// The Turkish alphabet with the three letters it borrows, in order; weights follow this order.
constexpr char16_t Alphabet[] = u"ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ";
constexpr int AlphabetSize = int(std::size(Alphabet)) - 1;
static_assert(AlphabetSize == 32);

char16_t foldUpper(char16_t c) {
    // The dotted and dotless i are handled first, since plain Unicode upper case turns both into
    // "I"; this gives the Turkish pairs ı/I and i/İ.
    if (c == u'i')
        return u'İ';
    if (c == u'ı')
        return u'I';
    // A lone surrogate half has no case and is kept as is, so its weight is the unit itself.
    if (QChar::isSurrogate(c))
        return c;
    const char32_t up = QChar::toUpper(char32_t(c));
    // An upper case outside the basic plane cannot fit in one unit, so the character keeps itself.
    return up <= 0xFFFF ? char16_t(up) : c;
}

// Folded letters take 0x41..0x60 in alphabet order. The six signs that sat at 0x5B..0x60 move
// to 0x61..0x66, which no folded text uses (a-f fold to A-F), so equal keys mean equal texts.
std::uint16_t computeWeight(char16_t c) {
    const char16_t f = foldUpper(c);
    // Example: "ç" folds to "Ç", index 3, so its weight is 0x44, between C (0x43) and D (0x45);
    // "i" folds to "İ", index 11, weight 0x4C.
    for (int i = 0; i < AlphabetSize; ++i) {
        if (Alphabet[i] == f)
            return std::uint16_t(0x41 + i);
    }
    if (f >= 0x5B && f <= 0x60)
        return std::uint16_t(f + 6);
    // Anything else weighs its folded value, so digits and the signs below 0x5B keep their code.
    return f;
}

const std::array<std::uint16_t, 65536>& weights() {
    // Built on the first call only (a function-local static), and kept on the heap since the table
    // is 128 KiB.
    static const std::unique_ptr<std::array<std::uint16_t, 65536>> table = [] {
        auto t = std::make_unique<std::array<std::uint16_t, 65536>>();
        for (std::uint32_t c = 0; c < 65536; ++c)
            (*t)[c] = computeWeight(char16_t(c));
        return t;
    }();
    return *table;
}

// UTF-8 keeps the order of the numbers it encodes, so keys compare like their weights.
inline char* put(char* o, char32_t w) {
    // Basic-plane weights take one to three bytes and others four; every weight below 0x80,
    // including all 32 alphabet letters, takes one.
    if (w < 0x80) {
        *o++ = char(w);
    } else if (w < 0x800) {
        *o++ = char(0xC0 | (w >> 6));
        *o++ = char(0x80 | (w & 0x3F));
    } else if (w < 0x10000) {
        *o++ = char(0xE0 | (w >> 12));
        *o++ = char(0x80 | ((w >> 6) & 0x3F));
        *o++ = char(0x80 | (w & 0x3F));
    } else {
        *o++ = char(0xF0 | (w >> 18));
        *o++ = char(0x80 | ((w >> 12) & 0x3F));
        *o++ = char(0x80 | ((w >> 6) & 0x3F));
        *o++ = char(0x80 | (w & 0x3F));
    }
    return o;
}

} // namespace

std::uint16_t weight(char16_t unit) {
    return weights()[unit];
}

std::size_t keyFromUtf8(std::string_view utf8, char* out) {
    const auto& w = weights();
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = s + utf8.size();
    char* o = out;
    while (s < end) {
        const unsigned char b = *s;
        if (b < 0x80) {
            o = put(o, w[b]);
            ++s;
            continue;
        }
        // A byte that starts no sequence, or a sequence cut short by the end of the text, becomes
        // U+FFFD and consumes one byte; continuation bytes are not checked.
        char32_t cp = 0xFFFD;
        int len = 1;
        if ((b & 0xE0) == 0xC0 && end - s >= 2) {
            cp = char32_t(b & 0x1F) << 6 | (s[1] & 0x3F);
            len = 2;
        } else if ((b & 0xF0) == 0xE0 && end - s >= 3) {
            cp = char32_t(b & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
            len = 3;
        } else if ((b & 0xF8) == 0xF0 && end - s >= 4) {
            cp = char32_t(b & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 |
                 char32_t(s[2] & 0x3F) << 6 | (s[3] & 0x3F);
            len = 4;
        }
        s += len;
        // Outside the basic plane nothing folds.
        o = put(o, cp > 0xFFFF ? cp : w[cp]);
    }
    return std::size_t(o - out);
}

std::size_t keyFromUtf16(QStringView text, char* out) {
    const auto& w = weights();
    const char16_t* s = text.utf16();
    const char16_t* end = s + text.size();
    char* o = out;
    while (s < end) {
        const char16_t c = *s++;
        // Only a well-formed surrogate pair becomes one code point, written unfolded; a lone half
        // is looked up as a unit.
        if (QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s))
            o = put(o, QChar::surrogateToUcs4(c, *s++));
        else
            o = put(o, w[c]);
    }
    return std::size_t(o - out);
}

std::size_t encodeUtf8(QStringView text, char* out) {
    const char16_t* s = text.utf16();
    const char16_t* end = s + text.size();
    char* o = out;
    while (s < end) {
        const char16_t c = *s++;
        // Example: "ş" (U+015F) is below 0x800, so it takes two bytes, 0xC0|0x05 and 0x80|0x1F,
        // giving C5 9F.
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s)) {
            const char32_t cp = QChar::surrogateToUcs4(c, *s++);
            *o++ = char(0xF0 | (cp >> 18));
            *o++ = char(0x80 | ((cp >> 12) & 0x3F));
            *o++ = char(0x80 | ((cp >> 6) & 0x3F));
            *o++ = char(0x80 | (cp & 0x3F));
        } else {
            const char16_t u = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
            *o++ = char(0xE0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
            *o++ = char(0x80 | (u & 0x3F));
        }
    }
    return std::size_t(o - out);
}

} // namespace velor::table::fold
