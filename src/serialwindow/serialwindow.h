#pragma once

// The Tools menu's Serial Encoder window: one modeless, ownerless instance.

namespace serialwindow {
void ShowSerialEncoder();
} // namespace serialwindow
