#pragma once
// The keys of section "frmBillConfig", one table for everyone who reads or writes them: the bill
// configuration window loads and saves its controls through it, and the bill and ticket settings
// (BillSettings) take their defaults from it. The table is in the order the window writes the keys;
// each key says in which of the window's modes it is written:
//   bill mode          the bill printer: the configuration object and the file "billtemp.cfg"
//   notification mode  a kitchen or bar printer: the ini text of its NPrinter.params
// A key of both modes is written in either; the drawer, pole and fiscal keys belong to the bill only,
// the three ticket keys to notification printers only; the two older module switches are read (for
// a missing "PrnModule") and never written.

#include <QString>
#include <QStringView>
#include <QVariant>

#include <span>

class TVelmorMemIniFile;

namespace BillConfig {

inline const QString kSection = QStringLiteral("frmBillConfig");

// The window's modes (ShowBillConfig's argument).
inline constexpr int kNotificationMode = 0;
inline constexpr int kBillMode = 1;

enum class KeyType {
    Bool, // "1"/"0"
    Int, // a whole number; a choice of a drop-down or radio group is stored as one too
    Float, // "." whatever the locale
    Text,
    Font, // the font settings text (FontToStr); empty: the template's font
};

// Bits of KeyDef::modes.
inline constexpr int kWrittenInNotification = 1;
inline constexpr int kWrittenInBill = 2;
inline constexpr int kWrittenInBoth = kWrittenInNotification | kWrittenInBill;

struct KeyDef {
    const char* key;
    KeyType type;
    const char* def; // the default in its stored form ("1", "38", "COM1", ""); "-1" for an absent "PrnModule"
    const char* control; // object name of the window's control ("" for none)
    int modes; // kWrittenIn... bits; 0: never written
    int min = 0; // whole numbers the window accepts (min == max: no range)
    int max = 0;

    QString name() const { return QString::fromLatin1(key); }
    QString controlName() const { return QString::fromLatin1(control); }
    bool writtenIn(int mode) const { return modes & (mode == kBillMode ? kWrittenInBill : kWrittenInNotification); }
    bool hasRange() const { return min != max; }
    // The default, typed: bool, int, double or QString.
    QVariant defaultValue() const;
};

// Every key, in the order of writing.
std::span<const KeyDef> Keys();
// The key of that name (compared without regard to case); nullptr for a name outside the table.
const KeyDef* FindKey(QStringView name);
// FindKey for names the code knows are there.
const KeyDef& Key(QStringView name);

// The key's value in the section, typed as defaultValue(), with the table's default when it is missing
// or unreadable.
QVariant Read(const TVelmorMemIniFile& ini, const KeyDef& key);
QVariant Read(const TVelmorMemIniFile& ini, QStringView name);
// Writes value (typed as defaultValue()) in the key's stored form.
void Write(TVelmorMemIniFile& ini, const KeyDef& key, const QVariant& value);

// "PrnModule"; when it is missing the older switches decide: "UseAltPrnModule" gives 1, else
// "UseHTMLPrnModule" gives 2, else 0.
int ReadPrnModule(const TVelmorMemIniFile& ini);

} // namespace BillConfig
