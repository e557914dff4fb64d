#pragma once
// Acquiring one image from a scanner, behind an interface: the program runs SANE's "scanimage"
// (sane-utils) as a separate process, tests install a FakeImageScanner or point the real one at
// SANE's "test" backend (SANE_CONFIG_DIR). The caller picks the source from Sources(); nothing here
// shows a window.

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace ImageScan {

struct ScanResult {
    QImage image; // null when nothing was acquired
    QString error; // why not, for the log; the page shows its own message
};

class IImageScanner {
public:
    virtual ~IImageScanner() = default;
    // The scanners that can be chosen (device names); empty when there is none or the tool is missing.
    virtual QStringList Sources() = 0;
    // One image from the source.
    virtual ScanResult Acquire(const QString& source) = 0;
};

// The scanimage program: "scanimage -f %d%n" lists the sources, "scanimage -d <source> --format=pnm"
// writes one image to its output. extraArguments go before the format (options of the backend).
class SaneImageScanner : public IImageScanner {
public:
    explicit SaneImageScanner(QString program = QStringLiteral("scanimage"), QStringList extraArguments = {});
    QStringList Sources() override;
    ScanResult Acquire(const QString& source) override;

    // How long one scanimage run may take before it is stopped (a scanner that never answers).
    int timeoutMs = 120000;

private:
    QString m_program;
    QStringList m_extra;
};

// Installs a scanner (nullptr: scanimage again) and returns the previous one.
std::shared_ptr<IImageScanner> SetImageScanner(std::shared_ptr<IImageScanner> scanner);
IImageScanner& CurrentImageScanner();

} // namespace ImageScan
