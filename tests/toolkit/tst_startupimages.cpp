// The application icon is the SVG icon of the resources, drawn at every size
// a window icon is shown at.

#include "toolkit/appinfo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

class TestStartupImages : public QObject {
    Q_OBJECT

private slots:
    void applicationIconIsTheSvgIcon_data();
    void applicationIconIsTheSvgIcon();
};

void TestStartupImages::applicationIconIsTheSvgIcon_data() {
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48, 64, 128})
        QTest::addRow("%d px", size) << size;
}

// Each size is the source file drawn by the renderer itself: transparent, the
// picture fitted to the square.
void TestStartupImages::applicationIconIsTheSvgIcon() {
    QFETCH(int, size);
    QSvgRenderer renderer(QStringLiteral(BRANNEX_ICON_SVG));
    QVERIFY(renderer.isValid());
    QImage expected(size, size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    QPainter painter(&expected);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();

    const QIcon icon = toolkit::ApplicationIcon();
    QVERIFY(!icon.isNull());
    const QImage drawn = icon.pixmap(QSize(size, size))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(drawn.size(), QSize(size, size));
    QCOMPARE(drawn, expected);
}

QTEST_MAIN(TestStartupImages)
#include "tst_startupimages.moc"
