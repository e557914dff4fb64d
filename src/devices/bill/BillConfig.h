#pragma once
// What the bill configuration window shows and saves, without widgets: the template text, one value
// per key of the key table (BillConfigKeys.h) as its control holds it, and the printer name as the
// label or the LDN box shows it. Loading reads every key of the mode with its default; saving checks
// every field first and writes nothing at all (neither the section nor "billtemp.cfg") while one is
// refused.
//
// Values as the controls hold them:
//   Bool keys                     bool (tick boxes)
//   Int keys with a range, Float  QString as typed, numbers in the system's decimal notation
//   Text keys, BillFont           QString (the font as its settings text)
//   PrnModule, CashDrawerMode     int, the index of the drop-down / radio group
//   PrinterType                   int, the index of "Printing method" (stored as index + 1)
//   PoleConMethod                 int, 0 "opos", 1 "com"
//   FiscPrinterInterface          int, the index in FiscalInterfaceItems()

#include "devices/bill/BillConfigKeys.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class TVelmorMemIniFile;
namespace Db {
class DataSet;
}

namespace BillConfig {

// ---- Choices

// "Fiscal Printer Interface" as listed; the third is stored as "SlpFp".
QStringList FiscalInterfaceItems();
// The stored selector of an index; anything outside the list stores "OPOS".
QString FiscalSelectorOf(int index);
// The index of a stored selector; an unknown name selects "OPOS" (0).
int FiscalIndexOf(const QString& stored);

// "Printing Module", "Printing method", "Open Cash Drawer:", pole methods and command groups, COM ports.
QStringList PrnModuleItems();
QStringList PrinterTypeItems();
QStringList CashDrawerModeItems();
QStringList PoleConMethodItems();
QStringList PoleCommandGroups();
QStringList ComPorts(); // "COM1" ... "COM8"
QStringList CodePageItems(); // the Windows code pages "CP1250" ... "CP1258" (any other can be typed)

// ---- Fields

// The system's decimal separator as the margins take it.
QChar SystemDecimalPoint();
// The margin boxes take digits and at most one decimal separator (deleting is always possible).
bool MarginTextAllowed(const QString& text, QChar decimalPoint);

// A field Save refused: the key whose control gets the focus, and the translated message.
struct Problem {
    QString key;
    QString message;
};

// ---- The template file

struct TemplateFile {
    QString text; // lines joined by "\n"
    bool builtIn = false; // the file was missing: the built-in bill template
    bool ok = true; // false: the file is there but could not be read (error says why)
    QString error;
};
// "billtemp.cfg" in the configured 8-bit code page; a missing file gives the built-in bill template.
TemplateFile ReadTemplateFile(const QString& path);
// Writes the text as CR LF lines in the configured code page, by write-then-rename.
bool WriteTemplateFile(const QString& path, const QString& text, QString* error);

// A notification printer's row as the window edits it (table NPrinter).
struct NPrinterRow {
    QString templateText; // as stored (lines ending with CR LF)
    QString ldn;
    int cntype = 0; // the "Printing method" index
    QString params; // ini text of section "frmBillConfig"
};
// The current row of a data set over NPrinter.
NPrinterRow ReadNPrinterRow(const Db::DataSet& np);
// Writes the row's columns into the current row, which must be in edit or insert state (the caller
// posts it). False with error set when the data set refuses a value.
bool WriteNPrinterRow(Db::DataSet& np, const NPrinterRow& row, QString* error);
// An ini document as the text kept in NPrinter.params: its lines joined by CR LF.
QString IniText(const TVelmorMemIniFile& ini);

class TBillConfigModel {
public:
    explicit TBillConfigModel(int mode = kBillMode) : Mode(mode) {}

    int Mode;
    QString TemplateText;
    QHash<QString, QVariant> Values; // by key name as in the table
    QString PrinterLabel; // the Windows printer's name ("Windows Driver")
    QString PrinterLdn; // the LDN box ("OPOS Driver")

    QVariant Value(QStringView key) const { return Values.value(Key(key).name()); }
    void SetValue(QStringView key, const QVariant& value) { Values.insert(Key(key).name(), value); }

    // Reads the keys of the mode from source with the table's defaults. config gives the pole's
    // method, port and command group in notification mode (the bill mode's source is the
    // configuration itself).
    void Load(const TVelmorMemIniFile& source, const TVelmorMemIniFile& config);

    // The first field that cannot be saved, or none.
    std::optional<Problem> Validate() const;

    // The name written as "BillPrinterName" for the chosen method; none for the serial and command
    // methods, which leave the stored name as it was.
    std::optional<QString> PrinterName() const;

    // Writes the keys of the mode, in the table's order, into target; the older module switches go.
    // Validate first: a value that does not convert is written as its default.
    void WriteKeys(TVelmorMemIniFile& target) const;

    // Save in bill mode: checks every field, writes "billtemp.cfg" at templatePath, then the keys
    // into config and the configuration file (UpdateFile). False with problem set when a field is
    // refused (nothing written), or with problem.key empty when a file could not be written (the
    // template file then stays as it was when it was the one that failed).
    bool SaveBill(TVelmorMemIniFile& config, const QString& templatePath, Problem& problem) const;

    // Notification-printer mode: the row's template (the built-in ticket template when it is empty),
    // its parameters, and its method and printer name from cntype and ldn. config gives the pole keys.
    void LoadNotification(const NPrinterRow& row, const TVelmorMemIniFile& config);

    // Save in notification-printer mode: checks every field and fills row (template, ldn, cntype and
    // params written from a new document, each key of the mode in the table's order). False with
    // problem set when a field is refused; row is then left as it was.
    bool SaveNotification(NPrinterRow& row, Problem& problem) const;

private:
    std::optional<QVariant> Stored(const KeyDef& key) const;
};

} // namespace BillConfig
