#pragma once

// The Tools menu's Mode S Altitude window: one modeless, ownerless instance.

namespace modeswindow {
void ShowModeS();
} // namespace modeswindow
