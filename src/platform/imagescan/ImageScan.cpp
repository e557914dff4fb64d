/*
 * Keeps the one process-wide scanner, creating the scanimage-based scanner on first use when none
 * is installed.
 */
#include "platform/imagescan/ImageScan.h"

namespace ImageScan {

namespace {
std::shared_ptr<IImageScanner>& slot() {
    static std::shared_ptr<IImageScanner> scanner;
    return scanner;
}
} // namespace

std::shared_ptr<IImageScanner> SetImageScanner(std::shared_ptr<IImageScanner> scanner) {
    std::shared_ptr<IImageScanner> previous = std::move(slot());
    // The slot was emptied by the move above, so storing null makes the next CurrentImageScanner
    // build a new SaneImageScanner.
    slot() = std::move(scanner);
    return previous;
}

IImageScanner& CurrentImageScanner() {
    std::shared_ptr<IImageScanner>& current = slot();
    if (!current)
        current = std::make_shared<SaneImageScanner>();
    // The reference stays valid only until SetImageScanner replaces the slot.
    return *current;
}

} // namespace ImageScan
