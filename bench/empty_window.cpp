// The floor for the desktop program's start-up and memory: a Qt Widgets
// application that shows one empty window and waits to be closed.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty Window"));
    window.resize(535, 344);
    window.show();
    return QApplication::exec();
}
