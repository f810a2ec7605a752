#pragma once

// The Tools menu's Encoder Line Check window: one modeless, ownerless instance.

#include <QString>

#include <cstdint>

namespace linecheckwindow {
void ShowLineCheck();
// Shows the window with one more observation filled in (from the serial
// encoder window); one that already holds a check asks first.
void ShowLineCheckWithObservation(std::int32_t setAltitude, const QString& reading);
} // namespace linecheckwindow
