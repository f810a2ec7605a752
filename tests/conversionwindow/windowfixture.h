#pragma once

// The conversion window shown and active on an application directory of its
// own, and the few ways the tests reach into it: controls by name, the focus,
// the Tab cycle.

#include "chartfixture.h"
#include "conversionwindow/frmGryDec.h"
#include "toolkit/textbox.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace fixture {

inline QString focusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// The bit boxes with handlers, left to right, then D1 and the two others.
inline const QStringList kCodeBitBoxes = {"txtA1", "txtA2", "txtA4", "txtB1", "txtB2", "txtB4",
                                          "txtC1", "txtC2", "txtC4", "txtD2", "txtD4"};

// The same eleven in the order of the code string: D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4.
inline const QStringList kCodeStringBoxes = {"txtD2", "txtD4", "txtA1", "txtA2", "txtA4", "txtB1",
                                             "txtB2", "txtB4", "txtC1", "txtC2", "txtC4"};

inline toolkit::TextBox* box(const QWidget& window, const QString& name) {
    return window.findChild<toolkit::TextBox*>(name);
}

// The bit boxes read as one code string.
inline QString codeString(const QWidget& window) {
    QString s;
    for (const QString& name : kCodeStringBoxes)
        s += box(window, name)->text();
    return s;
}

inline void clickReQuery(const QWidget& window) {
    QTest::mouseClick(window.findChild<QPushButton*>("cmdReQuery"), Qt::LeftButton);
}

// A window manager gives the window its activation back once a message box
// has gone; the offscreen platform has none, so the tests do.
inline bool regainActivation(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

inline QAction* action(const QWidget& window, const QString& name) {
    return window.findChild<QAction*>(name);
}

// Presses Tab until the control named `name` has the focus; false when the
// Tab cycle does not reach it.
inline bool tabTo(const QString& name) {
    for (int i = 0; i < 40 && focusName() != name; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return focusName() == name;
}

// Presses Tab from the focused control until the focus comes back to it,
// and names every control it visits on the way, the first one again last.
inline QStringList tabCycle() {
    QStringList visited;
    const QString start = focusName();
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
        if (visited.last() == start)
            break;
    }
    return visited;
}

// Every text box's text, by name.
inline QMap<QString, QString> texts(const QWidget& window) {
    QMap<QString, QString> out;
    for (auto* b : window.findChildren<toolkit::TextBox*>())
        out[b->objectName()] = b->text();
    return out;
}

inline bool wholeTextSelected(const toolkit::TextBox* b) {
    return !b->text().isEmpty() && b->selectedText() == b->text();
}

// A window on `appDir`, shown and active.
inline std::unique_ptr<frmGryDec> showWindow(const store::AppDirectory& appDir) {
    auto window = std::make_unique<frmGryDec>(appDir);
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

} // namespace fixture
