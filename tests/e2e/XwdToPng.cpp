// Turns an X window dump ("xwd") of 24 or 32 bits per pixel into a PNG file. With
// --no-black-box it also fails when the picture holds a large square of pure black: what a
// window the X server could not capture looks like (a frameless window without a compositor),
// which no screen of the program draws.
// Usage: xwd-to-png [--no-black-box] <in.xwd> <out.png>

#include <QFile>
#include <QImage>
#include <QRect>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Side of the smallest black square counted as a box: larger than any glyph or icon.
constexpr int BoxSide = 64;

quint32 be32(const uchar* p) {
    return qFromBigEndian<quint32>(p);
}

int shiftOf(quint32 mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

std::optional<QImage> readXwd(const char* path) {
    QFile in(QString::fromLocal8Bit(path));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return std::nullopt;
    }
    const QByteArray data = in.readAll();
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    if (data.size() < 100) {
        std::fprintf(stderr, "not an XWD file\n");
        return std::nullopt;
    }
    const quint32 headerSize = be32(bytes);
    const quint32 format = be32(bytes + 8);
    const int width = int(be32(bytes + 16));
    const int height = int(be32(bytes + 20));
    const quint32 byteOrder = be32(bytes + 28);
    const int bitsPerPixel = int(be32(bytes + 44));
    const int bytesPerLine = int(be32(bytes + 48));
    const quint32 masks[3] = {be32(bytes + 56), be32(bytes + 60), be32(bytes + 64)};
    const quint32 colours = be32(bytes + 76);
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) ||
        start + qint64(bytesPerLine) * height > data.size()) {
        std::fprintf(stderr, "unsupported XWD file (format %u, %d bits)\n", format, bitsPerPixel);
        return std::nullopt;
    }
    QImage image(width, height, QImage::Format_RGB32);
    const int step = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const uchar* line = bytes + start + qint64(y) * bytesPerLine;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uchar* p = line + x * step;
            quint32 pixel = 0;
            for (int i = 0; i < step; ++i)
                pixel |= quint32(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (step - 1 - i));
            int rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = int((pixel & masks[c]) >> shiftOf(masks[c])) & 0xff;
            out[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    return image;
}

// The first BoxSide × BoxSide square of pure black, by a running count of black pixels.
std::optional<QRect> blackBox(const QImage& image) {
    const int w = image.width(), h = image.height();
    if (w < BoxSide || h < BoxSide)
        return std::nullopt;
    // black[(y) * (w + 1) + x]: black pixels above and left of (x, y).
    std::vector<int> black(size_t(w + 1) * size_t(h + 1), 0);
    auto at = [&](int x, int y) -> int& {
        return black[size_t(y) * size_t(w + 1) + size_t(x)];
    };
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            at(x + 1, y + 1) =
                at(x, y + 1) + at(x + 1, y) - at(x, y) + ((line[x] & 0xffffff) == 0 ? 1 : 0);
    }
    for (int y = BoxSide; y <= h; ++y) {
        for (int x = BoxSide; x <= w; ++x) {
            const int count =
                at(x, y) - at(x - BoxSide, y) - at(x, y - BoxSide) + at(x - BoxSide, y - BoxSide);
            if (count == BoxSide * BoxSide)
                return QRect(x - BoxSide, y - BoxSide, BoxSide, BoxSide);
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    const bool checkBox = argc == 4 && std::strcmp(argv[1], "--no-black-box") == 0;
    if (argc != 3 && !checkBox) {
        std::fprintf(stderr, "usage: xwd-to-png [--no-black-box] <in.xwd> <out.png>\n");
        return 2;
    }
    const char* inPath = argv[argc - 2];
    const char* outPath = argv[argc - 1];
    const std::optional<QImage> image = readXwd(inPath);
    if (!image)
        return 1;
    // Written before the check, so a failed run leaves the picture to look at.
    if (!image->save(QString::fromLocal8Bit(outPath), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", outPath);
        return 1;
    }
    if (checkBox) {
        if (const std::optional<QRect> box = blackBox(*image)) {
            std::fprintf(stderr, "black box at %d,%d (at least %dx%d) in a %dx%d capture\n",
                         box->x(), box->y(), box->width(), box->height(), image->width(),
                         image->height());
            return 3;
        }
    }
    return 0;
}
