#pragma once

// What the program knows of itself: its directory, title, version numbers and
// icon, the application-wide mouse pointer, and the rule that each window
// exists once.

#include <QIcon>
#include <QPointer>
#include <QString>

#include <filesystem>

namespace toolkit {

// The application directory: the chart database and its settings are found
// there. The directory of the program file unless the program chose another.
QString ApplicationDirectory();
std::filesystem::path ApplicationDirectoryPath();
void SetApplicationDirectory(const std::filesystem::path& dir);

QString ApplicationTitle();
int VersionMajor();
int VersionMinor();
int VersionRevision();

QIcon ApplicationIcon();

enum class MousePointer { Default = 0, Hourglass = 11 };
// Application-wide: the hourglass stays over every window until Default.
void SetMousePointer(MousePointer pointer);
MousePointer CurrentMousePointer();

// The one window of type W that ShowSingleWindow keeps, however it was built.
template <class W> QPointer<W>& SingleWindow() {
    static QPointer<W> instance;
    return instance;
}

// Loads the window of type W, built from `arguments`, if it is not loaded,
// then shows and activates it, modeless and without an owner. A window loaded
// already is only shown. A closed window is gone; the next call loads it anew.
template <class W, class... Arguments> W* ShowSingleWindow(const Arguments&... arguments) {
    QPointer<W>& instance = SingleWindow<W>();
    if (!instance) {
        instance = new W(arguments...);
        instance->setAttribute(Qt::WA_DeleteOnClose);
    }
    instance->show();
    instance->raise();
    instance->activateWindow();
    return instance.data();
}

} // namespace toolkit
