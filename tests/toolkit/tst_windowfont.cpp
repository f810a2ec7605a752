// The windows' face is asked for by name, at the platform's size, and this
// system draws it in that face: a generic "sans-serif" may resolve to a
// monospace face on a minimal system.

#include "toolkit/windowfont.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QtTest>

class TestWindowFont : public QObject {
    Q_OBJECT

private slots:
    void windowsAskForTheirFace();
};

void TestWindowFont::windowsAskForTheirFace() {
    const QFont platform = QApplication::font();
    toolkit::UseWindowFont();
    const QFont font = QApplication::font();
    QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(font.pointSizeF(), platform.pointSizeF());
    QCOMPARE(font.pixelSize(), platform.pixelSize());
    QLabel label(QStringLiteral("Altitude:"));
    QCOMPARE(QFontInfo(label.font()).family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(!QFontInfo(label.font()).fixedPitch());
}

QTEST_MAIN(TestWindowFont)
#include "tst_windowfont.moc"
