#pragma once

// Every auxiliary window opens in the middle of the screen.

class QWidget;

namespace auxwindows {

void CentreOnScreen(QWidget* window);

} // namespace auxwindows
