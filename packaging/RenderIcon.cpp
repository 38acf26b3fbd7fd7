// Renders the program's SVG icon into the PNG sizes of the hicolor theme, at build time, so the
// pictures in the package always follow the one source drawing.
//
//   velor-render-icon ICON.svg OUTDIR SIZE...   -> OUTDIR/<SIZE>x<SIZE>/apps/velor.png

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    // Paths only, no text: painting into an image needs no application object or display.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: velor-render-icon ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "velor-render-icon: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    for (const QString& arg : args.mid(3)) {
        const int size = arg.toInt();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        if (size <= 0 || !QDir().mkpath(folder) || !image.save(folder + "/velor.png")) {
            std::fprintf(stderr, "velor-render-icon: cannot write size %s\n", qPrintable(arg));
            return 1;
        }
    }
    return 0;
}
