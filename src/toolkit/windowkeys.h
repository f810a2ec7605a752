#pragma once

// The keys that close a window without the mouse: the platform's Close keys
// (Ctrl+W, Ctrl+F4) on every tool window and help page, and Escape as well
// on a dialog; and the Close button of a page that has one.

class QPushButton;
class QWidget;

namespace toolkit {

enum class WindowKind { Tool, Dialog };

// `window` closes, as its close box closes it, on the Close keys, and a
// dialog on Escape too, wherever in the window the focus is.
void CloseOnKeys(QWidget* window, WindowKind kind);

// A "Close" button, a child of `parent`, that closes the window it is in.
QPushButton* MakeCloseButton(QWidget* parent);

} // namespace toolkit
