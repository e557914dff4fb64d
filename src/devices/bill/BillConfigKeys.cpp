/*
 * Holds the single table of "frmBillConfig" keys, with the lookups and typed reads and writes
 * built on it. Each row gives the key, its type, its default in stored form, the window control's
 * object name, the modes it is written in and an optional whole-number range. Keys() yields the
 * rows in table order. defaultValue turns a row's stored default into a typed QVariant. Read hands
 * that value to the matching ini reader as its fallback, and Write picks the matching ini writer.
 * ReadPrnModule puts the two older module switches under "PrnModule" when that key is absent.
 */
#include "devices/bill/BillConfigKeys.h"

#include "core/config/VelmorMemIniFile.h"

#include <stdexcept>

namespace BillConfig {

namespace {

// Short names for the modes column keep the rows aligned. A 0 in that column, as in the last two
// rows, means the key is never written.
constexpr int N = kWrittenInNotification;
constexpr int B = kWrittenInBill;
constexpr int NB = kWrittenInBoth;

// clang-format off
const KeyDef kKeys[] = {
    // Layout keys of both modes, in the order Save writes them.
    {"ShowLogo",                KeyType::Bool,  "1",   "chkShowLogo",               NB},
    {"ShowCategories",          KeyType::Bool,  "1",   "chkShowCategories",         NB},
    {"ShowQuantity",            KeyType::Bool,  "1",   "chkShowQuantity",           NB},
    {"ShowPrice",               KeyType::Bool,  "0",   "chkShowPrice",              NB},
    {"ShowTimeAdded",           KeyType::Bool,  "0",   "chkShowTimeAdded",          NB},
    {"ShowMenuItems",           KeyType::Bool,  "1",   "chkShowMenuItems",          NB},
    {"WrapItemNames",           KeyType::Bool,  "0",   "chkWrapItemNames",          NB},
    {"ShowLogoOnlyOnFirstCopy", KeyType::Bool,  "0",   "chkShowLogoOnlyOnFirstCopy", NB},
    {"MaxItemNameLen",          KeyType::Int,   "15",  "edtMaxItemNameLen",         NB, 1, 255},
    {"CalcQtyForCats",          KeyType::Bool,  "0",   "chkCalcQtyForCats",         NB},
    {"ShowMenuItemIcons",       KeyType::Bool,  "0",   "chkShowMenuItemIcons",      NB},
    {"IconScaleFactor",         KeyType::Int,   "50",  "edtIconScaleFactor",        NB, 10, 100},
    {"LogoScaleFactor",         KeyType::Int,   "100", "edtLogoScaleFactor",        NB, 1, 10000},
    {"QRCodeScaleFactor",       KeyType::Int,   "100", "edtQRCodeScaleFactor",      NB, 1, 10000},
    {"StretchLogo",             KeyType::Bool,  "1",   "chkStretchLogo",            NB},
    {"AutocutBill",             KeyType::Bool,  "0",   "chkAutocutBill",            NB},
    {"CuttingRate",             KeyType::Int,   "0",   "edtCuttingRate",            NB, 0, 100},
    {"ShowName",                KeyType::Bool,  "1",   "chkShowName",               NB},
    {"ShowDiscountedPrices",    KeyType::Bool,  "0",   "chkShowDiscountedPrices",   NB},
    {"ShowAltName",             KeyType::Bool,  "0",   "chkShowAltName",            NB},
    {"ShowNote",                KeyType::Bool,  "0",   "chkShowNote",               NB},
    {"UseHTMLTags",             KeyType::Bool,  "1",   "chkUseHTMLTags",            NB},
    {"ShowNotesForItems",       KeyType::Bool,  "0",   "chkShowNotesForItems",      NB},
    {"BillFont",                KeyType::Font,  "",    "btnChangeFont",             NB},
    {"CharsCount",              KeyType::Int,   "38",  "edtCharsCount",             NB, 1, 255},
    {"BillCopies",              KeyType::Int,   "1",   "edtBillCopies",             NB, 1, 99},
    {"PrnModule",               KeyType::Int,   "-1",  "cbxPrnModule",              NB},
    {"MarginTop",               KeyType::Float, "1",   "edtMarginTop",              NB},
    {"MarginLeft",              KeyType::Float, "1",   "edtMarginLeft",             NB},
    {"MarginBottom",            KeyType::Float, "1",   "edtMarginBottom",           NB},
    {"MarginRight",             KeyType::Float, "1",   "edtMarginRight",            NB},
    {"ShowFreeModifiers",       KeyType::Bool,  "1",   "chkShowFreeModifiers",      NB},
    {"ShowTaxName",             KeyType::Bool,  "0",   "chkShowTaxName",            NB},
    {"PrintInCenter",           KeyType::Bool,  "0",   "chkPrintInCenter",          NB},
    // The printer and its output path.
    {"PrinterType",             KeyType::Int,   "1",   "cbxPrinterType",            NB},
    {"BillPrinterName",         KeyType::Text,  "",    "lblPrinterName",            NB},
    {"PrnCOMPort",              KeyType::Text,  "COM1", "cbxPrnCOMPort",            NB},
    {"PrnCommand",              KeyType::Text,  "",    "edtPrnCommand",             NB},
    // The bill printer's drawer, pole and fiscal printer.
    {"UseCashDrawer",           KeyType::Bool,  "0",   "chkUseCashDrawer",          B},
    {"CashDrawerLDN",           KeyType::Text,  "",    "cbxCashDrawerLDN",          B},
    {"CashDrawerMode",          KeyType::Int,   "0",   "rgCashDrawerMode",          B},
    {"UsePole",                 KeyType::Bool,  "0",   "chkUsePole",                B},
    {"PoleConMethod",           KeyType::Text,  "opos", "rgPoleConMethod",          B},
    {"PoleLDN",                 KeyType::Text,  "",    "cbxPoleLDN",                B},
    {"PoleCOMPort",             KeyType::Text,  "COM1", "cbxPoleCOMPort",           B},
    {"PoleCommandGroup",        KeyType::Text,  "CD5220", "cbxPoleCommandGroup",    B},
    {"PoleOnFlagged",           KeyType::Bool,  "0",   "chkPoleOnFlagged",          B},
    {"IsFiscalPrinter",         KeyType::Bool,  "0",   "chkIsFiscalPrinter",        B},
    {"FiscPrinterInterface",    KeyType::Text,  "OPOS", "cbxFiscPrinterInterface",  B},
    {"UseTrainingMode",         KeyType::Bool,  "1",   "chkUseTrainingMode",        B},
    {"COMPort",                 KeyType::Text,  "COM1", "cbxCOMPort",               B},
    {"AdminPassword",           KeyType::Text,  "908172", "edtAdminPassword",       B},
    {"ServerURL",               KeyType::Text,  "",    "edtServerURL",              B},
    // The certificates the signing service is trusted by (PEM); empty: the system's store.
    {"ServerCAFile",            KeyType::Text,  "",    "edtServerCAFile",           B},
    {"AccessCode",              KeyType::Text,  "",    "edtAccessCode",             B},
    // The 8-bit code page of the pole display, the fiscal printers and the other byte devices.
    {"CodePage",                KeyType::Text,  "CP1252", "cbxCodePage",            B},
    // Kitchen and bar tickets.
    {"PrintOnlyNewItems",       KeyType::Bool,  "1",   "chkPrintOnlyNewItems",      N},
    {"PrintAllCatsItems",       KeyType::Bool,  "0",   "chkPrintAllCatsItems",      N},
    {"ShowPricesForItems",      KeyType::Bool,  "1",   "chkShowPricesForItems",     N},
    // The older form of "PrnModule": read when it is missing, never written.
    {"UseAltPrnModule",         KeyType::Bool,  "0",   "",                          0},
    {"UseHTMLPrnModule",        KeyType::Bool,  "0",   "",                          0},
};
// clang-format on

} // namespace

QVariant KeyDef::defaultValue() const {
    const QString d = QString::fromLatin1(def);
    switch (type) {
    case KeyType::Bool: return d == QLatin1String("1");
    case KeyType::Int: return d.toInt();
    case KeyType::Float: return d.toDouble();
    case KeyType::Text:
    case KeyType::Font: break;
    }
    return d;
}

// The span refers to the static array, so it stays valid for the life of the program and lists the
// rows in table order.
std::span<const KeyDef> Keys() { return kKeys; }

// Linear search over every row, returning the first match. The comparison ignores case, so
// "showlogo" finds the "ShowLogo" row. A name outside the table falls through to nullptr.
const KeyDef* FindKey(QStringView name) {
    for (const KeyDef& k : kKeys)
        if (name.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// For names fixed in the code, such as u"PrnModule" in ReadPrnModule, a missing key is a
// programming error. So this throws std::logic_error with the name in the message instead of
// returning nullptr.
const KeyDef& Key(QStringView name) {
    if (const KeyDef* k = FindKey(name))
        return *k;
    throw std::logic_error("frmBillConfig has no key " + name.toString().toStdString());
}

// The default is built from the row and passed to the ini reader as its fallback, so a missing key
// yields the table's value in the row's type. For example, an absent "CharsCount" reads as the int
// 38. Text and Font both read a plain string.
QVariant Read(const TVelmorMemIniFile& ini, const KeyDef& key) {
    const QString name = key.name();
    const QVariant def = key.defaultValue();
    switch (key.type) {
    case KeyType::Bool: return ini.ReadBool(kSection, name, def.toBool());
    case KeyType::Int: return ini.ReadInteger(kSection, name, def.toInt());
    case KeyType::Float: return ini.ReadFloat(kSection, name, def.toDouble());
    case KeyType::Text:
    case KeyType::Font: break;
    }
    return ini.ReadString(kSection, name, def.toString());
}

// The name-based overload goes through Key, so an unknown name throws instead of reading anything.
QVariant Read(const TVelmorMemIniFile& ini, QStringView name) { return Read(ini, Key(name)); }

// The value is converted with the QVariant conversion of the row's type before it is written, so
// an int written to a Bool row is stored as a bool. The modes column is not consulted here; the
// caller decides which keys are written in which mode.
void Write(TVelmorMemIniFile& ini, const KeyDef& key, const QVariant& value) {
    const QString name = key.name();
    switch (key.type) {
    case KeyType::Bool: ini.WriteBool(kSection, name, value.toBool()); return;
    case KeyType::Int: ini.WriteInteger(kSection, name, value.toInt()); return;
    case KeyType::Float: ini.WriteFloat(kSection, name, value.toDouble()); return;
    case KeyType::Text:
    case KeyType::Font: break;
    }
    ini.WriteString(kSection, name, value.toString());
}

// The default "-1" of "PrnModule" marks the key as absent, so any stored value other than -1 is
// returned as it is. Otherwise "UseAltPrnModule" is checked before "UseHTMLPrnModule", so when
// both are "1" the result is 1. With neither set the result is 0.
int ReadPrnModule(const TVelmorMemIniFile& ini) {
    const int module = Read(ini, u"PrnModule").toInt();
    if (module != -1)
        return module;
    if (Read(ini, u"UseAltPrnModule").toBool())
        return 1;
    if (Read(ini, u"UseHTMLPrnModule").toBool())
        return 2;
    return 0;
}

} // namespace BillConfig
