#pragma once

#include "platform/imagescan/ImageScan.h"

namespace ImageScan {

// Records the calls and answers what it is told; scans nothing.
class FakeImageScanner final : public IImageScanner {
public:
    QStringList Sources() override;
    ScanResult Acquire(const QString& source) override;

    QStringList sources{QStringLiteral("fake:0")};
    QImage image; // null: nothing acquired
    QStringList acquiredFrom;
    int sourcesAsked = 0;
};

} // namespace ImageScan
