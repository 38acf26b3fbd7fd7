#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velor::table::fold {

// Text comparison without regard to case, by the letter pairs of TurkishCase ("ı"/"I" and
// "i"/"İ"; other letters by their Unicode upper case), in the order of the Turkish alphabet
// (C < Ç < D, G < Ğ < H, I < İ < J, O < Ö < P, S < Ş < T, U < Ü < V).
//
// A text's key is the weight of each character written as UTF-8: plain memcmp() of two keys
// orders the texts, memmem() finds one inside another without matching inside a character,
// and letters of Turkish text take one byte each.

// The weight of one UTF-16 unit after folding.
std::uint16_t weight(char16_t unit);

// Upper bound of the key size in bytes for a UTF-8 text of n bytes.
constexpr std::size_t maxKeyBytesForUtf8(std::size_t n) {
    return 2 * n;
}
// Writes the key of a UTF-8 text to out (room for maxKeyBytesForUtf8); returns the bytes used.
std::size_t keyFromUtf8(std::string_view utf8, char* out);
// Writes the key of a UTF-16 text to out (room for 3 * text.size()); returns the bytes used.
std::size_t keyFromUtf16(QStringView text, char* out);

// Upper bound of the UTF-8 size of a UTF-16 text.
constexpr std::size_t maxUtf8Bytes(std::size_t units) {
    return 3 * units;
}
// Writes text as UTF-8 to out (room for maxUtf8Bytes); a lone surrogate becomes U+FFFD.
std::size_t encodeUtf8(QStringView text, char* out);

} // namespace velor::table::fold
