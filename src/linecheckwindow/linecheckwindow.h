#pragma once

// The Tools menu's Encoder Line Check window: one modeless, ownerless instance.

namespace linecheckwindow {
void ShowLineCheck();
} // namespace linecheckwindow
