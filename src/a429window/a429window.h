#pragma once

// The Tools menu's ARINC 429 Word window: one modeless, ownerless instance.

namespace a429window {
void ShowA429Word();
} // namespace a429window
