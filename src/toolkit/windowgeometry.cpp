#include "toolkit/windowgeometry.h"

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

void GiveLabelsInkRoom(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->wordWrap())
            label->setMinimumWidth(qMax(label->minimumWidth(), label->sizeHint().width() + 2));
}

} // namespace toolkit
