/*
 * Reads and writes the program's autostart entry as a desktop-entry file in an XDG autostart
 * folder, and supplies a recording fake for tests. One process-wide slot holds the installed
 * service. CurrentAutostartService falls back to an XdgAutostart on the default folder when the
 * slot is empty.
 */
#include "platform/shell/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const char* const kEntryName = "velmor-counterline.desktop";

// This slot is empty until a service is installed; while it is empty the XDG folder service
// answers.
std::shared_ptr<AutostartService>& installed() {
    static std::shared_ptr<AutostartService> service;
    return service;
}

// The value of "Exec=" in the entry's text; empty when there is none.
QString execOf(const QByteArray& text) {
    // Only the first line that starts with "Exec=" after trimming counts, whatever section it is
    // in. For example, "  Exec=\"/opt/app\" " gives "\"/opt/app\"".
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.startsWith("Exec="))
            return QString::fromUtf8(l.mid(5)).trimmed();
    }
    return {};
}

} // namespace

XdgAutostart::XdgAutostart(QString folder) : m_folder(std::move(folder)) {}

QString XdgAutostart::DefaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString XdgAutostart::EntryPath() const { return m_folder + QLatin1Char('/') + QLatin1String(kEntryName); }

bool XdgAutostart::Available() { return !m_folder.isEmpty() && QFileInfo(m_folder).isDir(); }

bool XdgAutostart::Enabled() {
    if (!Available())
        return false;
    QFile f(EntryPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // An entry that exists but has no Exec line, or an empty one, counts as not enabled.
    return !execOf(f.readAll()).isEmpty();
}

bool XdgAutostart::SetEnabled(bool enabled, const QString& programPath, QString* error) {
    if (!Available())
        return true; // no folder: the entry is left alone
    const QString path = EntryPath();
    if (!enabled) {
        // A missing entry already means disabled, so this is success.
        if (!QFileInfo::exists(path))
            return true;
        QFile f(path);
        if (f.remove())
            return true;
        if (error)
            *error = f.errorString();
        return false;
    }
    // Written whole under a temporary name, then renamed over the old entry.
    QSaveFile f(path);
    // A failed open and a failed commit both end below with the file's error text. A failed commit
    // leaves any old entry untouched.
    if (f.open(QIODevice::WriteOnly)) {
        QByteArray text = "[Desktop Entry]\nType=Application\nName=Velmor Counterline\n";
        text += "Exec=\"" + QDir::toNativeSeparators(programPath).toUtf8() + "\"\n";
        text += "X-GNOME-Autostart-enabled=true\n";
        f.write(text);
        if (f.commit())
            return true;
    }
    if (error)
        *error = f.errorString();
    return false;
}

bool FakeAutostart::SetEnabled(bool on, const QString& path, QString* error) {
    // This is checked before available, so a failing fake reports an error even where the real
    // service would leave the entry alone and succeed.
    if (failWrites) {
        if (error)
            *error = QStringLiteral("refused");
        return false;
    }
    if (!available)
        return true;
    // Only changes that were really recorded are counted; an unavailable fake counts nothing.
    ++changes;
    enabled = on;
    programPath = on ? path : QString();
    return true;
}

std::shared_ptr<AutostartService> SetAutostartService(std::shared_ptr<AutostartService> service) {
    auto previous = installed();
    installed() = std::move(service);
    return previous;
}

AutostartService& CurrentAutostartService() {
    // Built on the first call even when a service is installed. A reference to an installed
    // service is only good while that service stays installed or is held elsewhere.
    static XdgAutostart desktop;
    return installed() ? *installed() : desktop;
}
