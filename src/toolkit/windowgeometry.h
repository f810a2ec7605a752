#pragma once

// Windows open in the middle of their screen, frame included.

class QWidget;

namespace toolkit {

void CentreOnScreen(QWidget* window);

} // namespace toolkit
