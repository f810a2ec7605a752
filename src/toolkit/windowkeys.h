#pragma once

// The keys that close a window without the mouse: the platform's Close keys
// (Ctrl+W, Ctrl+F4) on every tool window and help page, and Escape as well
// on a dialog; and the Close button below a page of help.

class QPushButton;
class QSize;
class QWidget;

namespace toolkit {

enum class WindowKind { Tool, Dialog };

// `window` closes, as its close box closes it, on the Close keys, and a
// dialog on Escape too, wherever in the window the focus is.
void CloseOnKeys(QWidget* window, WindowKind kind);

// A "Close" button that closes `window`, in a strip of its own below a page
// of `page` size at the window's top left; the window is fixed to the size
// of the page and the strip.
QPushButton* AddCloseStrip(QWidget* window, const QSize& page);

} // namespace toolkit
