/*
 * Answers scanner calls from public fields and counts or records each call.
 */
#include "platform/imagescan/FakeImageScanner.h"

namespace ImageScan {

QStringList FakeImageScanner::Sources() {
    ++sourcesAsked;
    return sources;
}

ScanResult FakeImageScanner::Acquire(const QString& source) {
    acquiredFrom << source;
    ScanResult r;
    r.image = image;
    // A null image is returned together with an error text, following ScanResult's rule.
    if (image.isNull())
        r.error = QStringLiteral("no image");
    return r;
}

} // namespace ImageScan
