#pragma once
// The on-screen keyboard's rules without a window: where it goes beside its field, and which key
// captions follow Shift. Rectangles are screen coordinates; the work area is the target screen's
// available geometry (the screen without the task bar).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace TouchPanel {

// n / 2 rounded half to even (the rounding the placement formulas use).
int HalfRounded(int n);

// The digits keyboard (outer size window) beside a field whose top-left is fieldPos and width fieldWidth:
// at the field's height (raised to end at the work area's bottom), 50 pixels right of the field, or 50
// pixels left of it when the right side has no room; then kept inside the work area.
QPoint PlaceDigits(QPoint fieldPos, int fieldWidth, QSize window, const QRect& workArea);

// The characters keyboard: centred across the work area, at its top when the field is in the lower
// half, else at its bottom; kept inside the work area.
QPoint PlaceChars(QPoint fieldPos, QSize window, const QRect& workArea);

// The window moved into the work area, its top-left edge winning when it is larger than the area
// (a keyboard partly off-screen could not be closed by touch).
QPoint ClampInto(QPoint topLeft, QSize window, const QRect& workArea);

// Whether a key caption is one letter "A".."Z" or "a".."z", and that caption in the case Shift gives it;
// every other caption stays as it is.
bool IsLetterCaption(const QString& caption);
QString CasedCaption(const QString& caption, bool shift);

} // namespace TouchPanel
