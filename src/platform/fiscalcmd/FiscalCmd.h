#pragma once
// The command-file fiscal program: a vendor program that reads the commands of one receipt from a
// file, drives the fiscal printer on a serial port and ends. On Windows it sat in one of the vendor's
// installation folders; here its path is the key "FPrintProgram" of section "frmBillConfig", and
// when that is empty the program "FPrint" is looked for on PATH. The fiscal driver writes the command
// file, then starts the program through the shell layer (platform/shell) and waits for it.

#include <QString>

namespace FiscalCmd {

inline const QString kSection = QStringLiteral("frmBillConfig");
inline const QString kProgramKey = QStringLiteral("FPrintProgram");
// The name looked for on PATH when no path is configured.
inline const QString kProgramName = QStringLiteral("FPrint");
inline const QString kCommandFileName = QStringLiteral("CashFile.inp");

// The configured path of the program (empty when none, or no configuration is loaded).
QString ConfiguredProgram();

struct Program {
    QString path; // what is started: the found file, or the configured path / bare name when not found
    bool found = false; // false: the program is not there (the caller says so and still tries path)
    // The program's own folder, its working folder; empty when it was not found.
    QString folder() const;
};

// The configured path when a file is there; with nothing configured the program on PATH.
Program FindProgram(const QString& configured);
Program FindProgram();

// The text as it goes to the program: in the code page of the 8-bit texts, lines ending CR LF, written
// to a temporary name and renamed over path, so the program never reads half a file nor an older
// receipt's. False with a translated message when the file cannot be written (the old one stays).
bool WriteCommandFile(const QString& path, const QString& text, QString* error = nullptr);

// program + " " + port + " " + the command file in double quotes. A program path holding blanks is
// quoted too, so it stays one argument.
QString CommandLine(const QString& program, const QString& port, const QString& commandFile);

} // namespace FiscalCmd
