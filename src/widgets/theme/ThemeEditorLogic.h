#pragma once
// Reading and saving a theme file as the theme editor shows it: the text exactly as stored (an
// enciphered theme shows its cipher text), lines in, lines out. Nothing here uses widgets.

#include <QString>
#include <QStringList>

#include <optional>

namespace ThemeEditor {

// The file's lines (UTF-8, or Windows-1252 when not valid UTF-8); empty, with a translated message in
// error, when it cannot be read.
std::optional<QStringList> LoadThemeLines(const QString& path, QString* error = nullptr);

// Writes the lines, each followed by CR LF, as UTF-8 to a temporary file in the same folder and renames
// it over path. False, with a translated message naming the file and the reason, when that fails: the
// old file is then left as it was and no temporary file stays behind.
bool SaveThemeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace ThemeEditor
