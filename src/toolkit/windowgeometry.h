#pragma once

// Windows open in the middle of their screen, frame included, with room
// for the ink of their labels.

class QWidget;

namespace toolkit {

void CentreOnScreen(QWidget* window);

// A glyph's ink may pass its advance (the last "e" of "Temperature"), and a
// label draws its text clipped to its own width: every label of `window`
// that keeps to one line is made two pixels wider than its text.
void GiveLabelsInkRoom(QWidget* window);

} // namespace toolkit
