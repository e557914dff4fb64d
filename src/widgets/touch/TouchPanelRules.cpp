/*
 * Holds the keyboard's geometry and caption rules as plain functions over points, sizes and
 * strings. PlaceDigits and PlaceChars work out a top-left corner and pass it through ClampInto,
 * and both rely on HalfRounded for the halving in their formulas. IsLetterCaption and CasedCaption
 * decide which captions follow Shift.
 */
#include "widgets/touch/TouchPanelRules.h"

#include <algorithm>

namespace TouchPanel {

// Worked values: 5 gives 2 (2.5 rounds to 2), 7 gives 4, -5 gives -2 and -7 gives -4.
int HalfRounded(int n) {
    const int half = n / 2; // toward zero
    if (n % 2 == 0)
        return half;
    // n / 2 ends in .5: the even one of its two neighbours.
    const int other = n > 0 ? half + 1 : half - 1;
    return half % 2 == 0 ? half : other;
}

QPoint ClampInto(QPoint topLeft, QSize window, const QRect& workArea) {
    const int right = workArea.x() + workArea.width() - window.width();
    const int bottom = workArea.y() + workArea.height() - window.height();
    // max is applied after min, so the left and top edges win when the window is larger than the
    // area: a 900-wide window in an 800-wide area starting at 0 gets x=0.
    return {std::max(workArea.x(), std::min(topLeft.x(), right)),
            std::max(workArea.y(), std::min(topLeft.y(), bottom))};
}

QPoint PlaceDigits(QPoint fieldPos, int fieldWidth, QSize window, const QRect& workArea) {
    const int areaRight = workArea.x() + workArea.width();
    const int areaBottom = workArea.y() + workArea.height();
    // Example: a field at (100,200), 150 wide, with a 315x447 window in a 1024x768 area. The top
    // stays at 200, since it ends at 647, and left is 300, since it ends at 615.
    int top = fieldPos.y();
    if (top + window.height() > areaBottom)
        top = areaBottom - window.height();
    int left = fieldPos.x() + fieldWidth + 50;
    if (left + window.width() > areaRight)
        left = fieldPos.x() - window.width() - 50;
    return ClampInto({left, top}, window, workArea);
}

QPoint PlaceChars(QPoint fieldPos, QSize window, const QRect& workArea) {
    // Example: in a 1024x768 area a 939x381 window gets left HalfRounded(85) = 42. A field at
    // y=500 is below 384, so the window goes to the top (0); a field at y=100 sends it to 768-381
    // = 387.
    const int top = fieldPos.y() - workArea.y() > HalfRounded(workArea.height())
                        ? workArea.y()
                        : workArea.y() + workArea.height() - window.height();
    const int left = workArea.x() + HalfRounded(workArea.width() - window.width());
    return ClampInto({left, top}, window, workArea);
}

bool IsLetterCaption(const QString& caption) {
    if (caption.size() != 1)
        return false;
    const QChar c = caption.at(0);
    // Only ASCII letters count, so accented letters never change case with Shift.
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

QString CasedCaption(const QString& caption, bool shift) {
    if (!IsLetterCaption(caption))
        return caption;
    return shift ? caption.toUpper() : caption.toLower();
}

} // namespace TouchPanel
