#pragma once
// What the preferences window does, without widgets: the values its controls show (one per row of the
// control table, by design name), filled from the preferences and the program-wide settings; the
// changes it makes at once (fonts, fill colours, the logged events, the upload server records when the
// shown server changes); and OK, which converts and checks every value before it writes any, so a
// value that cannot be converted leaves everything as it was.

#include "app/preferences/PrefControls.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

class TPrefs;
namespace POSUtils {
struct ProgramSettings;
}

namespace PrefsWindow {

// A value OK refused: the control, its page and the conversion's message.
struct Problem {
    QString control;
    int page = 0;
    QString message;
};

// One entry of the fonts page's list: the font key and, for four order-list rows and the flagged-items
// panel, the fill colour key.
struct FontItem {
    const char* fontKey;
    const char* fillKey; // nullptr: no fill colour
};
const std::array<FontItem, 10>& FontItems();

class TPreferencesModel {
public:
    // Fills every control with a key from the current preferences and settings; the upload server
    // controls show server 0.
    TPreferencesModel();

    QVariant Value(const QString& control) const { return m_values.value(control); }
    void SetValue(const QString& control, const QVariant& value) { m_values.insert(control, value); }
    const QHash<QString, QVariant>& Values() const { return m_values; }

    // The control values from these records (the window's opening).
    void Fill(const TPrefs& prefs, const POSUtils::ProgramSettings& settings);

    // Converts every value in the order OK applies them; the first that fails, or nothing.
    std::optional<Problem> Check() const;
    // OK: Check, then the values go into new preferences and the program-wide settings (published at
    // once, money record included). A problem changes nothing.
    std::optional<Problem> Apply();

    // ---- Upload servers (Advanced page)
    int CurrentFTPServer() const { return m_ftpServer; }
    // The shown values into the record of the current server, published at once.
    void StoreFTPControls();
    // The record of index into the server controls (without changing which one is current).
    void ShowFTPServer(int index);
    // Choosing a server in the list: store the shown one, make index current and show it.
    void ChangeFTPServer(int index);

    // ---- Fonts page: changes are published at once and stay after Cancel.
    QString FontText(int item) const; // stored font text; empty: absent
    std::optional<qint32> FillColor(int item) const; // nullopt for an item without fill colour
    void SetFont(int item, const QString& fontText);
    void SetFillColor(int item, qint32 color);

    // ---- "Choose Events...": the chooser on the logged events, stored at once.
    void ChooseEvents();

private:
    QVariant storedValue(const PrefControl& c, const TPrefs& prefs, const POSUtils::ProgramSettings& s) const;

    QHash<QString, QVariant> m_values;
    int m_ftpServer = 0;
};

// The value a control shows for a stored value (by its fill, else by kind), and the key's value for a
// shown one (by its converter, else by kind and key type); the latter raises POSUtils::EConvertError.
QVariant ShownValue(const PrefControl& c, const QVariant& stored);
QVariant KeyValue(const PrefControl& c, const QVariant& shown);

// Publishes a copy of the preferences changed by edit (the window's at-once changes).
void ChangePrefsNow(const std::function<void(TPrefs&)>& edit);

} // namespace PrefsWindow
