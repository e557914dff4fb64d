#pragma once
// Pictures of windows for people to look at. One switch for every test: they are taken only when
// VELMOR_SCREENSHOTS names a folder (made when missing); otherwise nothing happens and nothing is decided.

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace TestSupport {

inline QString ScreenshotFolder() { return qEnvironmentVariable("VELMOR_SCREENSHOTS"); }
inline bool ScreenshotsWanted() { return !ScreenshotFolder().isEmpty(); }

// Saves the picture as <folder>/<name>, ".png" added to a name without a suffix.
inline void SaveScreenshot(const QPixmap& picture, const QString& name) {
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".png") : name;
    picture.save(QDir(folder).filePath(file));
}

inline void SaveScreenshot(QWidget* widget, const QString& name) {
    if (ScreenshotsWanted())
        SaveScreenshot(widget->grab(), name);
}

} // namespace TestSupport
