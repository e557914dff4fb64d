#include "widgets/theme/ThemeEditorLogic.h"

#include "core/config/ConfigFile.h"
#include "core/text/Tr.h"
#include "core/util/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace ThemeEditor {

std::optional<QStringList> LoadThemeLines(const QString& path, QString* error) {
    QFile f(agFileUtils::LocalPath(path));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = Tr(8804, "The theme file \"%1\" cannot be opened: %2")
                         .arg(QDir::toNativeSeparators(f.fileName()), f.errorString());
        return std::nullopt;
    }
    return ConfigFile::DecodeLines(f.readAll());
}

bool SaveThemeLines(const QString& path, const QStringList& lines, QString* error) {
    QSaveFile f(agFileUtils::LocalPath(path));
    const QByteArray bytes = ConfigFile::EncodeLines(lines);
    // Unbuffered: a short write (full disk) shows in write() itself; a failing flush inside commit() is
    // not reported by commit() in every Qt version, and the cut file would replace the old one.
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    ok = ok && f.write(bytes) == bytes.size();
    ok = ok && f.commit();
    if (!ok) {
        const QString reason = f.errorString();
        f.cancelWriting();
        if (error)
            *error = Tr(8803, "The theme file \"%1\" could not be saved: %2. It is left as it was.")
                         .arg(QDir::toNativeSeparators(f.fileName()), reason);
    }
    return ok;
}

} // namespace ThemeEditor
