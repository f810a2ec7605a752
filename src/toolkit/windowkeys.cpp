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

QPushButton* AddCloseStrip(QWidget* window, const QSize& page) {
    constexpr int kMargin = 8;
    auto* button = new QPushButton(QStringLiteral("&Close"), window);
    button->setObjectName(QStringLiteral("cmdClose"));
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, window, &QWidget::close);
    const QSize size = button->sizeHint();
    button->setGeometry(page.width() - kMargin - size.width(), page.height() + kMargin,
                        size.width(), size.height());
    window->setFixedSize(page.width(), page.height() + size.height() + 2 * kMargin);
    return button;
}

} // namespace toolkit
