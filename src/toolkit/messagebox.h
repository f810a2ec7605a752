#pragma once

// The modal message box, taking its buttons and icon as one number the way
// the classic message box does: buttons in the low digits (0 OK, 1 OK and
// Cancel; the program uses no other set, and any other value shows OK),
// plus the icon (16 critical, 32 question, 48 exclamation, 64 information).
// So 64 is the information icon with OK, 65 the same with OK and Cancel.

#include <QString>

namespace toolkit {

inline constexpr int kMessageButtonsOkCancel = 1;
inline constexpr int kMessageInformation = 64;

inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;

// Application-modal, over the active window; returns when closed, with the
// answer (kAnswerOk or kAnswerCancel; closing the box answers Cancel when
// it has one, else OK).
int ShowMessageBox(const QString& prompt, int flags, const QString& title);

} // namespace toolkit
