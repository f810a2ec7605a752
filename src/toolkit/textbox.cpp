#include "toolkit/textbox.h"

#include <QFocusEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace toolkit {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    // QLineEdit emits textChanged at once and only on a real change, for
    // user edits and setText alike.
    connect(this, &QLineEdit::textChanged, this, &TextBox::changed);
}

void TextBox::takeFocus() {
    if (!isEnabled() || window()->focusWidget() == this)
        return;
    focusRequested_ = true;
    setFocus(Qt::OtherFocusReason);
}

void TextBox::setTabStop(bool tabStop) {
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TextBox::tabStop() const {
    return (focusPolicy() & Qt::TabFocus) != 0;
}

void TextBox::setBackColor(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

QColor TextBox::backColor() const {
    return palette().color(QPalette::Base);
}

void TextBox::setSelStart(int start) {
    setCursorPosition(std::clamp(start, 0, static_cast<int>(text().size())));
}

void TextBox::setSelLength(int length) {
    const int start = selStart();
    setSelection(start, std::clamp(length, 0, static_cast<int>(text().size()) - start));
}

int TextBox::selStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TextBox::selLength() const {
    return hasSelectedText() ? selectionLength() : 0;
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    clickSelStart_ = -1;
    const bool requested = std::exchange(focusRequested_, false);
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        // The box had the focus all along and its window or a menu took it
        // away for a moment; or a set-focus waited for the window.
        if (!requested)
            return;
        break;
    default:
        break;
    }
    emit gotFocus();
    if (event->reason() == Qt::MouseFocusReason && hasSelectedText()) {
        clickSelStart_ = selectionStart();
        clickSelLength_ = selectionLength();
    }
}

void TextBox::mousePressEvent(QMouseEvent* event) {
    const int start = std::exchange(clickSelStart_, -1);
    QLineEdit::mousePressEvent(event);
    if (start >= 0 && event->button() == Qt::LeftButton)
        setSelection(start, clickSelLength_);
}

} // namespace toolkit
