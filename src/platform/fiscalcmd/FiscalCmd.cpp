/*
 * Locates the command-file fiscal program, writes its command file and builds its command line. A
 * configured path is used exactly as given, and its absence is reported rather than replaced by a
 * PATH lookup. Only an empty configuration falls back to searching PATH for the bare name.
 */
#include "platform/fiscalcmd/FiscalCmd.h"

#include "core/config/ConfigFile.h"
#include "core/util/FileUtils.h"
#include "core/util/VelmorFileUtils.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace FiscalCmd {

QString ConfiguredProgram() {
    const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    // Leading and trailing blanks are trimmed, so a key holding only spaces counts as
    // unconfigured.
    return ini ? ini->ReadString(kSection, kProgramKey, QString()).trimmed() : QString();
}

QString Program::folder() const { return found ? QFileInfo(path).absolutePath() : QString(); }

Program FindProgram(const QString& configured) {
    Program program;
    if (!configured.isEmpty()) {
        program.path = agFileUtils::LocalPath(configured);
        // Only a regular file counts as found. A directory or a missing path leaves found false
        // but keeps the path to try.
        program.found = QFileInfo(program.path).isFile();
        return program;
    }
    const QString onPath = QStandardPaths::findExecutable(kProgramName);
    program.found = !onPath.isEmpty();
    // When nothing is on PATH, path holds the bare name, so the shell can still attempt it.
    program.path = program.found ? onPath : kProgramName;
    return program;
}

Program FindProgram() { return FindProgram(ConfiguredProgram()); }

bool WriteCommandFile(const QString& path, const QString& text, QString* error) {
    return VelmorFileUtils::SaveTextToFile(path, text, VelmorFileUtils::TextEncoding::CodePage, error);
}

QString CommandLine(const QString& program, const QString& port, const QString& commandFile) {
    const bool quote = program.contains(QLatin1Char(' ')) || program.contains(QLatin1Char('\t'));
    // For example, program "/opt/fp dir/FPrint", port "/dev/ttyS0" and file "/tmp/CashFile.inp"
    // give "/opt/fp dir/FPrint" in quotes, then /dev/ttyS0, then "/tmp/CashFile.inp" in quotes.
    // The port is never quoted.
    const QString head = quote ? QLatin1Char('"') + program + QLatin1Char('"') : program;
    return head + QLatin1Char(' ') + port + QStringLiteral(" \"") + commandFile + QLatin1Char('"');
}

} // namespace FiscalCmd
