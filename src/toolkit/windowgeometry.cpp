#include "toolkit/windowgeometry.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace toolkit {

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

namespace {

class CentreOnFirstShow : public QObject {
public:
    explicit CentreOnFirstShow(QWidget* window) : QObject(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            window->removeEventFilter(this);
            CentreOnScreen(window);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void CentreWhenFirstShown(QWidget* window) {
    window->installEventFilter(new CentreOnFirstShow(window));
}

void GiveLabelsInkRoom(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->wordWrap())
            label->setMinimumWidth(qMax(label->minimumWidth(), label->sizeHint().width() + 2));
}

} // namespace toolkit
