#pragma once

// The Tools menu's Correspondence Test window: one modeless, ownerless instance.

#include "conversion/chart.h"
#include "store/chartstore.h"

namespace corrtestwindow {
// On the application directory; the window reads its chart.
void ShowCorrespondenceTest();
// On `appDir`, whose chart the caller has read: the window loaded by this
// call reads no chart of its own.
void ShowCorrespondenceTest(const store::AppDirectory& appDir, const conversion::Chart& chart);
} // namespace corrtestwindow
