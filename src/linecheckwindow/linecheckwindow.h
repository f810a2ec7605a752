#pragma once

// The Tools menu's Encoder Line Check window: one modeless, ownerless instance.

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace linecheckwindow {
void ShowLineCheck();
// Shows the window with one more observation filled in (from the serial
// encoder window); one that already holds a check asks first.
void ShowLineCheckWithObservation(std::int32_t setAltitude, const QString& reading);
// The same for several observations at once (from the correspondence test),
// asked about once.
void ShowLineCheckWithObservations(
    const std::vector<std::pair<std::int32_t, QString>>& observations);
} // namespace linecheckwindow
