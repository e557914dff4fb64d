#pragma once
// The preferences window as data: its 26 pages and, page by page from top to bottom, every control
// with its design name, kind, caption, label, the key it edits and where that key lives, its bounds or
// items and the product flavours that show it. The window is built from these rows, and filling,
// checking and applying (PreferencesModel) walk the same rows, so a page is added by adding rows.
//
// A row's key is found in the preferences' key table (TPrefs), among the program-wide settings of
// section "Main" (ProgramSettings), as "Takepayment" of section "PropSettings", or, for the upload
// server controls, in the key table under the shown server's prefix. Controls whose behaviour is the
// window's own (fonts, the server list, buttons) carry no key.
//
// No widgets here: the window (PreferencesForm) and the tests read the same table.

#include <QString>
#include <QVariant>
#include <vector>

namespace PrefsWindow {

enum class CtlKind {
    Check, // check box: bool
    Edit, // one-line edit: text
    Password, // edit showing "*" for each character: text
    Spin, // spin edit: its text; not a number gives the lower bound
    List, // drop-down list: the chosen item's index (-1 none)
    TextList, // editable list: its text
    ChoiceText, // drop-down list whose key holds the chosen item's text; no match keeps designIndex
    Grid, // the turnover tiers: the cells row by row (threshold, discount), the last row empty
    IdList, // drop-down list of records filled by the window; the key holds the chosen record's id
    Time, // time picker "HH:mm": QTime
    Button,
    Label,
    Group, // a framed group; rows naming it in `group` go inside
    Panel, // a plain panel with a caption (the fonts page's test panel)
};

enum class Holder {
    None, // no key (buttons, labels, the window's own controls)
    Prefs, // a key of the preferences (TPrefs)
    Settings, // a program-wide setting of section "Main"
    PropSettings, // "Takepayment" of section "PropSettings"
    FtpServer, // a key of the upload server the window shows (key name without the "Secondary" prefix)
};

enum class LabelAt { None, Above, Left };

// Flavours as bits: 1 << flavour.
using Flavours = unsigned;
inline constexpr Flavours kAllFlavours = 0xFFFFFFFFu;
constexpr Flavours OnlyFlavours(std::initializer_list<int> flavours) {
    Flavours f = 0;
    for (int x : flavours)
        f |= 1u << x;
    return f;
}
inline bool InFlavour(Flavours set, int flavour) { return flavour >= 0 && flavour < 32 && (set >> flavour & 1u); }

// A caption with its text id (0: not translated by id, the English text stays).
struct Caption {
    int textId = 0;
    QString english;
    bool isEmpty() const { return english.isEmpty(); }
};

struct ListItem {
    Caption text;
    Flavours flavours = kAllFlavours;
};

// Stored value -> what the control shows, and back; a converter raises POSUtils::EConvertError with
// the message the window shows when the control's value cannot become the key's value.
using FillFn = QVariant (*)(const QVariant& stored);
using ConvertFn = QVariant (*)(const QVariant& shown);

struct PrefControl {
    QString name; // design name: object name and the language files' key
    CtlKind kind = CtlKind::Check;
    int page = 0; // index in Pages()
    Caption caption; // the control's own text (check box, button, group, panel)
    Caption label; // the label naming it
    LabelAt labelAt = LabelAt::None;
    QString key;
    Holder holder = Holder::None;
    int indent = 0;
    bool sameLine = false; // beside the previous row instead of under it
    int min = 0, max = 0; // spin bounds; both 0: none
    std::vector<ListItem> items;
    int designIndex = -1; // ChoiceText: the item shown when the stored text matches none
    Flavours flavours = kAllFlavours; // where the control (and its label) is visible
    bool hidden = false; // never shown (still filled and applied when it has a key)
    bool digitsOnly = false; // typed keys other than digits are dropped (pasting is not)
    QString group; // the Group row holding it
    FillFn fill = nullptr; // nullptr: by kind
    ConvertFn convert = nullptr; // nullptr: by kind and the key's type

    // Row modifiers, so the table reads as the pages do.
    PrefControl Indented(int level = 1) const;
    PrefControl Beside() const;
    PrefControl Under(int textId, const QString& english) const; // label above
    PrefControl After(int textId, const QString& english) const; // label on the left
    PrefControl Bounds(int lo, int hi) const;
    PrefControl Items(std::vector<ListItem> list) const;
    PrefControl OnlyIn(Flavours f) const;
    PrefControl Hidden() const;
    PrefControl DigitsOnly() const;
    PrefControl InGroup(const QString& groupName) const;
    PrefControl WithFill(FillFn f) const;
    PrefControl WithConvert(ConvertFn c) const;
};

struct PrefPage {
    QString name; // "shtGeneral"
    Caption caption;
    int parent = -1; // tree parent's page index
};

// The 26 pages in tree order (depth-first): the tree node i shows page i.
const std::vector<PrefPage>& Pages();
int PageIndex(const QString& name);

// Every control, page by page, top to bottom.
const std::vector<PrefControl>& Controls();
const PrefControl* FindControl(const QString& name);
std::vector<const PrefControl*> ControlsOfPage(int page);

// The rows with a key in the order OK applies them: the program-wide switches, the order-screen keys,
// the shift switches, the shown upload server and the kitchen sound, then the other preference keys in
// key-table order (the inventory keys before the order details, the hotel values last).
const std::vector<const PrefControl*>& ApplyOrder();

// Visibility by flavour and the items a list offers in a flavour.
bool VisibleIn(const PrefControl& control, int flavour);
std::vector<ListItem> ItemsIn(const PrefControl& control, int flavour);

// Row makers.
PrefControl CheckBox(int page, const QString& name, int textId, const QString& english, Holder holder,
                     const QString& key);
PrefControl EditBox(int page, const QString& name, Holder holder, const QString& key);
PrefControl PasswordBox(int page, const QString& name, Holder holder, const QString& key);
PrefControl SpinBox(int page, const QString& name, Holder holder, const QString& key, int lo, int hi);
PrefControl DropDown(int page, const QString& name, Holder holder, const QString& key, std::vector<ListItem> items);
PrefControl Button(int page, const QString& name, int textId, const QString& english);
PrefControl TextLabel(int page, const QString& name, int textId, const QString& english);
PrefControl GroupBox(int page, const QString& name, int textId, const QString& english);
PrefControl CaptionPanel(int page, const QString& name, int textId, const QString& english);

// Converters and fills for the rows that need them.
QVariant PlainNumberText(const QVariant& stored); // a double as plain number text (system separator)
QVariant AmountText(const QVariant& stored); // a double in the currency format, no sign
QVariant IntegerText(const QVariant& stored); // an integer as decimal text
QVariant StrictFloat(const QVariant& shown); // strict number conversion
QVariant TolerantAmount(const QVariant& shown); // digits, signs and separator kept (ParseAmount)
QVariant StrictInteger(const QVariant& shown); // strict integer conversion; empty fails
QVariant Trimmed(const QVariant& shown); // blanks at both ends removed
QVariant TurnoverCells(const QVariant& stored); // the tier text as grid cells plus an empty row
QVariant TurnoverTiersText(const QVariant& shown); // the filled rows of the cells as tier text
QVariant CallerIDDeviceIndex(const QVariant& stored); // "modem" is item 0, anything else item 1
QVariant CallerIDDeviceText(const QVariant& shown); // item 0 "modem", else "whozzcalling"

} // namespace PrefsWindow
