// Turns an X window dump ("xwd -root") of 24 or 32 bits per pixel into a PNG file.
// Usage: xwd-to-png <in.xwd> <out.png>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <cstdio>

namespace {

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xwd-to-png <in.xwd> <out.png>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray data = in.readAll();
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    if (data.size() < 100) {
        std::fprintf(stderr, "not an XWD file\n");
        return 1;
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
        return 1;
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
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
