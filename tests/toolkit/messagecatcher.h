#pragma once

// Closes every modal box as soon as it opens, keeping what it showed, so a
// test that makes the program show a message never waits on it.

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace fixture {

class MessageCatcher : public QObject {
public:
    struct Message {
        QString prompt;
        int flags = -1; // icon plus buttons, as the program passes them
        QString title;
    };

    explicit MessageCatcher(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : answer_(answer) {
        connect(&timer_, &QTimer::timeout, this, &MessageCatcher::poll);
        // Every box the program shows is closed within a millisecond or so.
        timer_.start(1);
    }

    QList<Message> messages;

private:
    static int flagsOf(const QMessageBox& box) {
        int flags = 0;
        switch (box.icon()) {
        case QMessageBox::Critical:
            flags = 16;
            break;
        case QMessageBox::Question:
            flags = 32;
            break;
        case QMessageBox::Warning:
            flags = 48;
            break;
        case QMessageBox::Information:
            flags = 64;
            break;
        default:
            break;
        }
        const auto buttons = box.standardButtons();
        if (buttons == (QMessageBox::Ok | QMessageBox::Cancel))
            flags += 1;
        else if (buttons != QMessageBox::Ok)
            flags += 100; // a set of buttons the program never asks for
        return flags;
    }

    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages.append({box->text(), flagsOf(*box), box->windowTitle()});
            QAbstractButton* button = box->button(answer_);
            if (button)
                button->click();
            else
                box->done(answer_);
        } else {
            messages.append({QString(), -1, modal->windowTitle()});
            modal->close();
        }
    }

    QMessageBox::StandardButton answer_;
    QTimer timer_;
};

} // namespace fixture
