#pragma once

// The Tools menu's Correspondence Test window: one modeless, ownerless instance.

namespace corrtestwindow {
void ShowCorrespondenceTest();
} // namespace corrtestwindow
