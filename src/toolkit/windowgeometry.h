#pragma once

// Windows open in the middle of their screen, frame included, with room
// for the ink of their labels.

class QWidget;

namespace toolkit {

void CentreOnScreen(QWidget* window);
// For a window whose size is settled by its layout when it is first shown:
// centres it then, once; later showings leave it where the user put it.
void CentreWhenFirstShown(QWidget* window);

// A glyph's ink may pass its advance (the last "e" of "Temperature"), and a
// label draws its text clipped to its own width: every label of `window`
// that keeps to one line is made two pixels wider than its text.
void GiveLabelsInkRoom(QWidget* window);

} // namespace toolkit
