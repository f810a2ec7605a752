#pragma once

// The Help menu's windows: each is one modeless, ownerless instance.

namespace auxwindows {
void ShowAboutBox();
void ShowHelpDialog();
void ShowReportPreview();
} // namespace auxwindows
