#pragma once
// The small "Progress" window shown while long hotel work runs on the user-interface thread.

#include <QString>

namespace Prog {

// Makes the window (caption "Velmor Counterline", the message as its text), shows it and lets it paint.
// A window already shown takes the new message.
void ShowProgress(const QString& message);
// Closes and frees it; nothing when none is shown.
void HideProgress();
// Whether the window is shown, and its text (tests).
bool ProgressShown();
QString ProgressText();

} // namespace Prog
