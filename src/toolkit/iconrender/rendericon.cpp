// Build step: renders the application's SVG icon at the sizes a window icon
// is drawn at, with the same renderer the icon engine would use at run time,
// as raw premultiplied ARGB32 pixels (row by row, in this machine's byte
// order). The program makes its icon from them without decoding an image:
// no SVG library, and none of the image format plugins an image file's
// reader loads to learn its format.
// Usage: brannex_render_icon ICON.svg OUT_DIR SIZE...
// Writes OUT_DIR/brannex-SIZE.argb for each size; exits 1 on any failure.

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: brannex_render_icon ICON.svg OUT_DIR SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "brannex_render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "brannex_render_icon: bad size %s\n", argv[i]);
            return 1;
        }
        // As the SVG icon engine draws a pixmap: transparent, the picture
        // fitted to the square.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString name = QStringLiteral("%1/brannex-%2.argb").arg(outDir).arg(size);
        QFile file(name);
        const auto bytes = static_cast<qint64>(image.sizeInBytes());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(image.constBits()), bytes) != bytes ||
            !file.flush()) {
            std::fprintf(stderr, "brannex_render_icon: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
