#pragma once

// A single-line text box with the events and properties the windows rely
// on: a change event after every change of the text, by the user or by
// code, raised inside the set and only when the text really changes; a
// focus event on click, Tab and set-focus, but not when the box already has
// the focus or merely gets it back with its window or after a menu; locked
// (read-only, still focusable and selectable); tab stop; background colour;
// selection start and length.

#include <QColor>
#include <QLineEdit>

namespace toolkit {

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    // Set-focus: the box takes the focus and raises its focus event, unless
    // it has the focus already. In a window that is not active (a modal box
    // has just closed), the focus and its event come when the window is
    // active again.
    void takeFocus();

    void setLocked(bool locked) { setReadOnly(locked); }
    bool isLocked() const { return isReadOnly(); }

    // No tab stop: Tab passes over the box, a click still focuses it.
    void setTabStop(bool tabStop);
    bool tabStop() const;

    void setBackColor(const QColor& colour);
    QColor backColor() const;

    // Selection start moves the caret there and clears the selection; the
    // length then selects that many characters from the start.
    void setSelStart(int start);
    void setSelLength(int length);
    int selStart() const;
    int selLength() const;

signals:
    void changed();
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool focusRequested_ = false;
    // The selection the focus event left when a click brought the focus; the
    // press that follows places the caret, so it is put back after it.
    int clickSelStart_ = -1;
    int clickSelLength_ = 0;
};

} // namespace toolkit
