#include "toolkit/windowkeys.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace toolkit {

namespace {

void closeOn(QWidget* window, const QList<QKeySequence>& keys) {
    auto* shortcut = new QShortcut(window);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

} // namespace

void CloseOnKeys(QWidget* window, WindowKind kind) {
    closeOn(window, QKeySequence::keyBindings(QKeySequence::Close));
    if (kind == WindowKind::Dialog)
        closeOn(window, {QKeySequence(Qt::Key_Escape)});
}

QPushButton* MakeCloseButton(QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("&Close"), parent);
    button->setObjectName(QStringLiteral("cmdClose"));
    QObject::connect(button, &QPushButton::clicked, button,
                     [button] { button->window()->close(); });
    return button;
}

} // namespace toolkit
