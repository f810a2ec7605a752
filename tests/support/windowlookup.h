#pragma once

// The windows a window test opened and the controls inside them, found by
// class and object name as a user finds them by title and label.

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QWidget>

namespace fixture {

// Every shown top-level window of class T.
template <class T> QList<T*> shownWindows() {
    QList<T*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            windows << window;
    return windows;
}

// The child of `parent` named `name`; a missing one ends the test program,
// as no later check could mean anything.
template <class T> T* child(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

inline QString labelText(const QObject& parent, const char* name) {
    return child<QLabel>(parent, name)->text();
}

} // namespace fixture
