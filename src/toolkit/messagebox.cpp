#include "toolkit/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace toolkit {

namespace {

QMessageBox::Icon iconOf(int flags) {
    switch (flags & 0x70) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int ShowMessageBox(const QString& prompt, int flags, const QString& title) {
    const bool okCancel = (flags & 0x0f) == kMessageButtonsOkCancel;
    QMessageBox box(iconOf(flags), title, prompt,
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(okCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    return box.exec() == QMessageBox::Cancel ? kAnswerCancel : kAnswerOk;
}

} // namespace toolkit
