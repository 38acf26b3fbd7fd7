#include "service/Picture.h"

#include <cstdint>

namespace velor::service {

namespace {

std::uint32_t be16(const QByteArray& b, qsizetype at) {
    return std::uint32_t(std::uint8_t(b[at])) << 8 | std::uint8_t(b[at + 1]);
}
std::uint32_t be32(const QByteArray& b, qsizetype at) {
    return be16(b, at) << 16 | be16(b, at + 2);
}
std::uint32_t le16(const QByteArray& b, qsizetype at) {
    return std::uint32_t(std::uint8_t(b[at + 1])) << 8 | std::uint8_t(b[at]);
}
std::uint32_t le32(const QByteArray& b, qsizetype at) {
    return le16(b, at + 2) << 16 | le16(b, at);
}

PictureInfo sized(PictureInfo::Format format, std::int64_t width, std::int64_t height) {
    // A zero side is no picture; the upper bound keeps a forged header from promising a
    // picture no client could ever allocate.
    constexpr std::int64_t MaxSide = 16384;
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        return {};
    return {format, int(width), int(height)};
}

// Walks the marker segments up to the start of the scan; the frame header (SOF0-SOF15, other
// than DHT, JPG and DAC) carries the size. The file must end with the end-of-image marker.
PictureInfo jpeg(const QByteArray& b) {
    const qsizetype n = b.size();
    if (n < 4 || std::uint8_t(b[n - 2]) != 0xFF || std::uint8_t(b[n - 1]) != 0xD9)
        return {};
    qsizetype at = 2;
    PictureInfo info;
    while (at + 4 <= n) {
        if (std::uint8_t(b[at]) != 0xFF)
            return {};
        const std::uint8_t marker = std::uint8_t(b[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        const std::uint32_t length = be16(b, at + 2);
        if (length < 2 || at + 2 + qsizetype(length) > n)
            return {};
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8)
                return {};
            info = sized(PictureInfo::Jpeg, be16(b, at + 7), be16(b, at + 5));
        }
        if (marker == 0xDA) // start of scan: the frame must have come first
            return info;
        if (marker == 0xD9)
            return {};
        at += 2 + length;
    }
    return {};
}

// The first chunk is IHDR with 13 bytes; the chunk chain must reach IEND at the file's end.
PictureInfo png(const QByteArray& b) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (b.size() < 8 + 25 + 12 || !b.startsWith(QByteArray(signature, 8)))
        return {};
    if (be32(b, 8) != 13 || b.mid(12, 4) != "IHDR")
        return {};
    const PictureInfo info = sized(PictureInfo::Png, be32(b, 16), be32(b, 20));
    qsizetype at = 8;
    while (at + 12 <= b.size()) {
        const std::uint32_t length = be32(b, at);
        if (length > 0x7fffffffu || at + 12 + qsizetype(length) > b.size())
            return {};
        if (b.mid(at + 4, 4) == "IEND")
            return at + 12 == b.size() ? info : PictureInfo{};
        at += 12 + length;
    }
    return {};
}

// Logical screen size after the signature; the file ends with the trailer byte.
PictureInfo gif(const QByteArray& b) {
    if (b.size() < 14 || !(b.startsWith("GIF87a") || b.startsWith("GIF89a")) || b.back() != ';')
        return {};
    return sized(PictureInfo::Gif, le16(b, 6), le16(b, 8));
}

// The file header's size and pixel offset must fit the bytes; the info header gives the size
// (a negative height is a top-down picture).
PictureInfo bmp(const QByteArray& b) {
    if (b.size() < 26 || !b.startsWith("BM"))
        return {};
    const std::uint32_t fileSize = le32(b, 2);
    const std::uint32_t pixels = le32(b, 10);
    const std::uint32_t header = le32(b, 14);
    if (fileSize > std::uint32_t(b.size()) || pixels >= std::uint32_t(b.size()) ||
        header >= std::uint32_t(b.size()) || pixels < 14 + header)
        return {};
    if (header == 12) // OS/2 core header: 16-bit sizes
        return sized(PictureInfo::Bmp, le16(b, 18), le16(b, 20));
    if (header < 40 || b.size() < 26 + 4)
        return {};
    const std::int64_t width = std::int32_t(le32(b, 18));
    const std::int64_t height = std::int32_t(le32(b, 22));
    return sized(PictureInfo::Bmp, width, height < 0 ? -height : height);
}

} // namespace

PictureInfo InspectPicture(const QByteArray& bytes) {
    if (bytes.size() >= 3 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xD8 &&
        std::uint8_t(bytes[2]) == 0xFF)
        return jpeg(bytes);
    if (bytes.startsWith("\x89PNG"))
        return png(bytes);
    if (bytes.startsWith("GIF8"))
        return gif(bytes);
    if (bytes.startsWith("BM"))
        return bmp(bytes);
    return {};
}

} // namespace velor::service
