// The pictures a window needs at start-up are had without reading an image
// file: the application icon comes from pixels rendered at build time, and
// the style's standard icons are read only when drawn. Reading any image file
// loads every image format plugin, so a start-up that reads none loads none.

#include "appinfo.h"
#include "deferredicons.h"
#include "loadedlibraries.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QtTest>

#include <memory>

namespace {

bool imageFormatPluginLoaded() {
    return fixture::libraryLoaded("/imageformats/");
}

QImage pixels(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TestStartupImages : public QObject {
    Q_OBJECT

private slots:
    // First: it needs a process that has read no image yet.
    void startupReadsNoImageFile();
    void applicationIconIsTheSvgIcon_data();
    void applicationIconIsTheSvgIcon();
    void deferredIconsAreTheStylesIcons_data();
    void deferredIconsAreTheStylesIcons();
};

void TestStartupImages::startupReadsNoImageFile() {
    QVERIFY(!imageFormatPluginLoaded());
    QApplication::setWindowIcon(toolkit::ApplicationIcon());
    toolkit::DeferStandardIcons();
    // A main window with a menu bar, as the conversion window is built.
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QVERIFY2(!imageFormatPluginLoaded(), "an image file was read at start-up");
}

void TestStartupImages::applicationIconIsTheSvgIcon_data() {
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48, 64, 128})
        QTest::addRow("%d px", size) << size;
}

// Each size is the SVG icon drawn as the icon engine draws it: transparent,
// the picture fitted to the square.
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
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage drawn = pixels(icon.pixmap(QSize(size, size)));
    QCOMPARE(drawn.size(), QSize(size, size));
    QCOMPARE(drawn, expected);
}

void TestStartupImages::deferredIconsAreTheStylesIcons_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("size");
    QTest::newRow("menu bar extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << 16;
    QTest::newRow("warning") << int(QStyle::SP_MessageBoxWarning) << 32;
    QTest::newRow("critical") << int(QStyle::SP_MessageBoxCritical) << 32;
    QTest::newRow("OK button") << int(QStyle::SP_DialogOkButton) << 16;
    QTest::newRow("arrow back") << int(QStyle::SP_ArrowBack) << 16;
    QTest::newRow("file") << int(QStyle::SP_FileIcon) << 48;
}

void TestStartupImages::deferredIconsAreTheStylesIcons() {
    QFETCH(int, which);
    QFETCH(int, size);
    const auto pixmap = static_cast<QStyle::StandardPixmap>(which);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    toolkit::DeferredIconStyle deferred;
    deferred.setBaseStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const QIcon expected = plain->standardIcon(pixmap);
    const QIcon icon = deferred.standardIcon(pixmap, nullptr, nullptr);
    QCOMPARE(icon.isNull(), expected.isNull());
    QCOMPARE(icon.availableSizes(), expected.availableSizes());
    QCOMPARE(icon.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size)));
    QCOMPARE(pixels(icon.pixmap(size)), pixels(expected.pixmap(size)));
    QCOMPARE(pixels(icon.pixmap(size, QIcon::Disabled)),
             pixels(expected.pixmap(size, QIcon::Disabled)));
}

QTEST_MAIN(TestStartupImages)
#include "tst_startupimages.moc"
