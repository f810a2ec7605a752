// Places in twips, label looks, the windows' fonts, the message box with its
// flags, and the application-wide pointer.

#include "messagecatcher.h"
#include "toolkit/appinfo.h"
#include "toolkit/formcontrols.h"
#include "toolkit/messagebox.h"

#include <QFontInfo>
#include <QLabel>
#include <QtTest>

class TestFormControls : public QObject {
    Q_OBJECT

private slots:
    void twipsToPixels_data();
    void twipsToPixels();
    void placeUsesTheScreensResolution();
    void labelCaptionWrapsAndCuts();
    void designFonts_data();
    void designFonts();
    void messageBox_data();
    void messageBox();
    void hourglassPointer();
};

void TestFormControls::twipsToPixels_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");

    QTest::newRow("client width at 96 dpi") << 8025 << 96 << 535;
    QTest::newRow("client height at 96 dpi") << 4830 << 96 << 322;
    QTest::newRow("a third of a pixel rounds down") << 590 << 96 << 39;
    QTest::newRow("two thirds of a pixel round up") << 10 << 96 << 1;
    QTest::newRow("one inch at 120 dpi") << 1440 << 120 << 120;
    QTest::newRow("client width at 120 dpi") << 8025 << 120 << 669;
    QTest::newRow("zero") << 0 << 96 << 0;
}

void TestFormControls::twipsToPixels() {
    QFETCH(int, twips);
    QFETCH(int, dpi);
    QFETCH(int, pixels);
    QCOMPARE(toolkit::TwipsToPixels(twips, dpi), pixels);
}

void TestFormControls::placeUsesTheScreensResolution() {
    QWidget form;
    QWidget control(&form);
    toolkit::SetPlace(&control, {600, 1560, 495, 375});
    const int dpi = control.logicalDpiX();
    QCOMPARE(control.geometry(),
             QRect(600 * dpi / 1440, 1560 * dpi / 1440, 495 * dpi / 1440, 375 * dpi / 1440));
}

void TestFormControls::labelCaptionWrapsAndCuts() {
    QLabel label("Gillham Grey Code To Altitude Conversion");
    toolkit::SetLabelCaptionStyle(&label);
    label.setFont(toolkit::DesignFont("Times New Roman", 14.25, true));
    label.setGeometry(0, 0, 313, 25);
    QVERIFY(label.wordWrap());
    QCOMPARE(label.alignment(), Qt::AlignLeft | Qt::AlignTop);
    // The caption is wider than the label: it wraps, and the label keeps its
    // size, so the second line falls below the bottom edge.
    QVERIFY(label.heightForWidth(313) > 25);
    QCOMPARE(label.size(), QSize(313, 25));
}

void TestFormControls::designFonts_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("Times New Roman") << "Times New Roman" << 14.25 << "Liberation Serif";
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << 9.75 << "Liberation Sans";
}

void TestFormControls::designFonts() {
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(QString, resolved);

    const QFont font = toolkit::DesignFont(family, points, true);
    QCOMPARE(font.pointSizeF(), points);
    QVERIFY(font.bold());
    const QFontInfo info(font);
    QCOMPARE(info.family(), resolved);
    QVERIFY(info.bold());
}

void TestFormControls::messageBox_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<QMessageBox::StandardButton>("press");
    QTest::addColumn<int>("caughtFlags");
    QTest::addColumn<int>("answer");

    QTest::newRow("64, information and OK") << 64 << QMessageBox::Ok << 64 << toolkit::kAnswerOk;
    QTest::newRow("65, OK pressed") << 65 << QMessageBox::Ok << 65 << toolkit::kAnswerOk;
    QTest::newRow("65, Cancel pressed")
        << 65 << QMessageBox::Cancel << 65 << toolkit::kAnswerCancel;
    QTest::newRow("48, exclamation and OK") << 48 << QMessageBox::Ok << 48 << toolkit::kAnswerOk;
}

void TestFormControls::messageBox() {
    QFETCH(int, flags);
    QFETCH(QMessageBox::StandardButton, press);
    QFETCH(int, caughtFlags);
    QFETCH(int, answer);

    fixture::MessageCatcher catcher(press);
    const int got = toolkit::ShowMessageBox(
        "There is no Gillham Grey Code representing 127100 feet", flags, "Error!");
    QCOMPARE(catcher.messages.size(), 1);
    QCOMPARE(catcher.messages[0].prompt, "There is no Gillham Grey Code representing 127100 feet");
    QCOMPARE(catcher.messages[0].title, "Error!");
    QCOMPARE(catcher.messages[0].flags, caughtFlags);
    QCOMPARE(got, answer);
}

void TestFormControls::hourglassPointer() {
    QCOMPARE(toolkit::CurrentMousePointer(), toolkit::MousePointer::Default);
    toolkit::SetMousePointer(toolkit::MousePointer::Hourglass);
    toolkit::SetMousePointer(toolkit::MousePointer::Hourglass);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    toolkit::SetMousePointer(toolkit::MousePointer::Default);
    // Set twice, restored once: the pointer is not a stack.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(toolkit::CurrentMousePointer(), toolkit::MousePointer::Default);
}

QTEST_MAIN(TestFormControls)
#include "tst_formcontrols.moc"
