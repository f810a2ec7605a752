// The About box: its texts from the program's title and version, its layout
// with the etched rule, one modeless instance, and OK, Enter and Esc closing it.

#include "auxwindows/auxwindows.h"
#include "auxwindows/frmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

QList<frmAbout*> openAboutBoxes() {
    QList<frmAbout*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<frmAbout*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

frmAbout* showAboutBox() {
    auxwindows::ShowAboutBox();
    const QList<frmAbout*> boxes = openAboutBoxes();
    return boxes.size() == 1 ? boxes.front() : nullptr;
}

QString labelText(QWidget* box, const char* name) {
    const auto* label = box->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace

class TestFrmAbout : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void textsAtLoad();
    void layout_data();
    void layout();
    void etchedRule();
    void oneModelessInstance();
    void closes_data();
    void closes();
    void outlivesAnotherWindow();
};

void TestFrmAbout::cleanup() {
    for (frmAbout* box : openAboutBoxes())
        box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestFrmAbout::textsAtLoad() {
    frmAbout* box = showAboutBox();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("About Brannex"));
    QCOMPARE(labelText(box, "lblTitle"), QStringLiteral("Brannex"));
    QCOMPARE(labelText(box, "lblVersion"), QStringLiteral("Version 1.0.0"));
    QCOMPARE(labelText(box, "lblDescription"), QStringLiteral("Developed by Veskaro"));
    QCOMPARE(labelText(box, "lblDisclaimer"),
             QStringLiteral("Note: Program scope is from -1200 feet to 126700 feet in one hundred "
                            "foot increments."));
    const auto* ok = box->findChild<QPushButton*>("cmdOK");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault()); // drawn as the default button from the start
}

void TestFrmAbout::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // pixels at 96 dpi: twips / 15
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("picIcon") << "picIcon" << QRect(16, 16, 36, 36) << "" << 0.0 << false;
    QTest::newRow("lblTitle") << "lblTitle" << QRect(70, 16, 259, 32) << "Times New Roman" << 12.0
                              << true;
    QTest::newRow("lblVersion") << "lblVersion" << QRect(70, 52, 259, 20) << "Times New Roman"
                                << 12.0 << true;
    QTest::newRow("lblDescription")
        << "lblDescription" << QRect(70, 91, 259, 62) << "Times New Roman" << 9.75 << true;
    QTest::newRow("lblDisclaimer")
        << "lblDisclaimer" << QRect(17, 175, 258, 55) << "" << 0.0 << false;
    QTest::newRow("cmdOK") << "cmdOK" << QRect(283, 175, 84, 23) << "" << 0.0 << false;
}

void TestFrmAbout::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    frmAbout* box = showAboutBox();
    QVERIFY(box);
    QCOMPARE(box->size(), QSize(382, 237));
    QCOMPARE(box->minimumSize(), box->maximumSize());
    QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);

    const QWidget* control = box->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    if (!family.isEmpty()) {
        QCOMPARE(control->font().family(), family);
        QCOMPARE(control->font().pointSizeF(), points);
        QCOMPARE(control->font().bold(), bold);
    }
}

void TestFrmAbout::etchedRule() {
    frmAbout* box = showAboutBox();
    QVERIFY(box);
    const QImage image = box->grab().toImage();
    // A grey line over a white one two pixels deep, from x 6 (7 for the white) to 377.
    for (int x : {7, 100, 376}) {
        QCOMPARE(QColor(image.pixel(x, 163)), QColor(128, 128, 128));
        QCOMPARE(QColor(image.pixel(x, 164)), QColor(255, 255, 255));
        QCOMPARE(QColor(image.pixel(x, 165)), QColor(255, 255, 255));
    }
    QCOMPARE(QColor(image.pixel(6, 163)), QColor(128, 128, 128));
    QVERIFY(QColor(image.pixel(6, 164)) != QColor(255, 255, 255));
    QVERIFY(QColor(image.pixel(100, 166)) != QColor(255, 255, 255));
    QVERIFY(QColor(image.pixel(378, 163)) != QColor(128, 128, 128));
}

void TestFrmAbout::oneModelessInstance() {
    frmAbout* first = showAboutBox();
    QVERIFY(first);
    QVERIFY(!first->isModal());
    QVERIFY(!first->parentWidget());
    QVERIFY(QTest::qWaitForWindowActive(first));
    QCOMPARE(QApplication::focusWidget(), first->findChild<QPushButton*>("cmdOK"));

    frmAbout* second = showAboutBox();
    QCOMPARE(second, first);
    QCOMPARE(openAboutBoxes().size(), 1);

    // A closed box is gone; the next showing loads a new one with its texts.
    QPointer<frmAbout> closed = first;
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closed.isNull());
    frmAbout* third = showAboutBox();
    QVERIFY(third);
    QCOMPARE(labelText(third, "lblVersion"), QStringLiteral("Version 1.0.0"));
}

void TestFrmAbout::closes_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click on OK") << "click";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Return") << "return";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("Esc with the focus off OK") << "escape off OK";
    QTest::newRow("Enter with the focus off OK") << "enter off OK";
}

void TestFrmAbout::closes() {
    QFETCH(QString, how);
    QPointer<frmAbout> box = showAboutBox();
    QVERIFY(box);
    auto* ok = box->findChild<QPushButton*>("cmdOK");
    QVERIFY(QTest::qWaitForWindowActive(box));
    if (how.endsWith(u"off OK"))
        box->setFocus();
    if (how == u"click")
        QTest::mouseClick(ok, Qt::LeftButton);
    else if (how.startsWith(u"enter"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    else if (how == u"return")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box.isNull());
}

void TestFrmAbout::outlivesAnotherWindow() {
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    frmAbout* box = showAboutBox();
    QVERIFY(box);
    other->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box->isVisible());
    QCOMPARE(openAboutBoxes().size(), 1);
}

QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
