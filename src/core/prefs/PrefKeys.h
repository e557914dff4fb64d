#pragma once
// The one table of the preferences' keys: name, kind, default and field. Load and save walk it in its
// order; the preferences window finds a control's key in it (FindKey) and fills and applies through
// Value and SetValue, so a key is described in one place only.

#include "core/prefs/Prefs.h"

#include <QVariant>
#include <variant>
#include <vector>

namespace Preferences {

// The section all preference keys live in.
inline const QString MainSection = QStringLiteral("Main");

enum class PrefKind {
    Bool, // stored "1"/"0"; any non-zero integer reads as true
    Integer,
    Colour, // stored colour value as a decimal integer
    Real, // "." as decimal separator whatever the locale
    Text,
    Font, // font text; empty = absent, and an absent font is not written
    Tiers, // the turnover tiers in their text form "threshold;discount;..."
    Time, // time of day, stored "HH:mm"
};

using PrefMember =
    std::variant<bool TPrefs::*, int TPrefs::*, double TPrefs::*, QString TPrefs::*, TTurnoverDiscount TPrefs::*,
                 QTime TPrefs::*, bool TFTPServer::*, int TFTPServer::*, QString TFTPServer::*>;

struct PrefKey {
    QString name; // key in section "Main"; an upload server's keys carry its KeyPrefix
    PrefKind kind;
    QVariant defaultValue; // bool, int, double, QString or QTime; QString() for fonts and tiers
    PrefMember member; // a TPrefs field, or a TFTPServer field of FTPServer(server)
    int server = -1; // 0 or 1 for an upload server's key, else -1
    bool runOnly = false; // one of the six hotel values of the run
};

// Every key in load and save order: the five colours, the ten fonts, then the feature groups, with
// the primary and then the secondary upload server's eight keys between the order details and the
// inventory group and the turnover tiers among the loyalty keys; the six hotel values come last.
const std::vector<PrefKey>& KeyTable();
// The entry of a key name, letter case ignored as in the configuration; nullptr when there is none.
const PrefKey* FindKey(const QString& name);

// The field's value: bool, int, double, QString (fonts, and tiers in their text form) or QTime.
QVariant Value(const TPrefs& prefs, const PrefKey& key);
// Sets the field from a value of its kind (QVariant converts where it can). Tiers are replaced by the
// pairs of the text; a malformed number raises POSUtils::EConvertError with the pairs before it kept.
void SetValue(TPrefs& prefs, const PrefKey& key, const QVariant& value);

// One key from section "Main" (missing or unreadable: the default) or into it.
void ReadKey(TPrefs& prefs, const PrefKey& key, const TVelmorMemIniFile& ini);
void WriteKey(const TPrefs& prefs, const PrefKey& key, TVelmorMemIniFile& ini);

} // namespace Preferences
