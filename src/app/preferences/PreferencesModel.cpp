/*
 * Keeps the preferences window's shown values in a map keyed by control name and moves them
 * between that map and the stored preferences and program settings. Fill reads each row of
 * ApplyOrder through storedValue and ShownValue. Check and Apply turn the shown values back
 * through KeyValue, and Apply writes them to fresh copies that then replace the current
 * preferences and settings. Upload-server rows follow m_ftpServer, which picks the key prefix
 * used, and switching servers writes the old server's values at once. Fonts, fill colors and
 * logged events bypass the map and are written immediately through ChangePrefsNow.
 */
#include "app/preferences/PreferencesModel.h"

#include "core/money/ConvertError.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/PrefKeys.h"
#include "core/prefs/Prefs.h"
#include "core/state/Settings.h"
#include "core/worklog/WorkerLog.h"

#include <QTime>
#include <algorithm>
#include <variant>

namespace PrefsWindow {

namespace {

using POSUtils::ProgramSettings;

// The keys of section "PropSettings" the window edits.
bool ProgramSettings::*propSettingsMember(const QString& key) {
    // Only "Takepayment" (any letter case) is mapped here; every other key gives nullptr, so
    // callers fall back to the main setting table.
    if (key.compare(QLatin1String("Takepayment"), Qt::CaseInsensitive) == 0)
        return &ProgramSettings::Takepayment;
    return nullptr;
}

// The key-table entry of a preference row; an upload server row takes the prefix of server.
const Preferences::PrefKey* prefKey(const PrefControl& c, const TPrefs& prefs, int server) {
    // The server's KeyPrefix is put in front of the row's key, so both servers share one row and
    // differ only by that prefix.
    if (c.holder == Holder::FtpServer)
        return Preferences::FindKey(prefs.FTPServer(server).KeyPrefix + c.key);
    return Preferences::FindKey(c.key);
}

QVariant settingValue(const ProgramSettings& s, const QString& key) {
    if (auto m = propSettingsMember(key))
        return s.*m;
    const POSUtils::SettingKey* k = POSUtils::FindMainSettingKey(key);
    if (!k)
        return {};
    // The table entry holds a member pointer of one of several types, and the visit reads
    // whichever type it is into a QVariant.
    return std::visit([&](auto ProgramSettings::*m) { return QVariant::fromValue(s.*m); }, k->member);
}

void setSetting(ProgramSettings& s, const QString& key, const QVariant& value) {
    if (auto m = propSettingsMember(key)) {
        s.*m = value.toBool();
        return;
    }
    const POSUtils::SettingKey* k = POSUtils::FindMainSettingKey(key);
    if (!k)
        return;
    std::visit(
        [&](auto ProgramSettings::*m) {
            using T = std::remove_cvref_t<decltype(s.*m)>;
            // QVariant::value<T>() converts to the member's own type; a value that cannot convert
            // stores a default-constructed T.
            s.*m = value.value<T>();
        },
        k->member);
}

// A row whose min and max are both zero is treated as unbounded, so 0..0 can never be used as a
// real range.
bool hasBounds(const PrefControl& c) { return c.min != 0 || c.max != 0; }

// Rows of Holder::None write nothing, and a preference row whose key is not in the key table is
// skipped without error.
void write(const PrefControl& c, const QVariant& value, TPrefs& prefs, ProgramSettings& settings, int server) {
    switch (c.holder) {
    case Holder::Prefs:
    case Holder::FtpServer:
        if (const Preferences::PrefKey* key = prefKey(c, prefs, server))
            Preferences::SetValue(prefs, *key, value);
        break;
    case Holder::Settings:
    case Holder::PropSettings: setSetting(settings, c.key, value); break;
    case Holder::None: break;
    }
}

} // namespace

// A null fillKey means the item has no fill color; FillColor and SetFillColor check for it before
// looking up any key.
const std::array<FontItem, 10>& FontItems() {
    static const std::array<FontItem, 10> items = {{
        {"OrdersOpenNormalFont", "OrdersOpenNormalFillColor"},
        {"OrdersOpenSelFont", "OrdersOpenSelFillColor"},
        {"OrdersClosedNormalFont", "OrdersClosedNormalFillColor"},
        {"OrdersClosedSelFont", "OrdersClosedSelFillColor"},
        {"OrderOrderedItemsFont", nullptr},
        {"OrderTotalSummaryFont", nullptr},
        {"OrderGrandTotalFont", nullptr},
        {"OrderFlaggedItemsFont", "OrderFlaggedItemsColor"},
        {"KitchenBarItemsFont", nullptr},
        {"ChooseItemFont", nullptr},
    }};
    return items;
}

QVariant ShownValue(const PrefControl& c, const QVariant& stored) {
    // A row's own fill function takes precedence over the default handling for its kind.
    if (c.fill)
        return c.fill(stored);
    switch (c.kind) {
    case CtlKind::Check: return stored.toBool();
    case CtlKind::Spin: {
        int v = stored.toInt();
        // For example, a stored 150 on a row with min 1 and max 99 is shown as "99".
        if (hasBounds(c))
            v = std::clamp(v, c.min, c.max);
        return QString::number(v);
    }
    case CtlKind::List:
    case CtlKind::IdList: return stored.toInt();
    case CtlKind::Time: return stored.toTime();
    case CtlKind::ChoiceText: {
        // A stored text that is no item shows (and so saves) the list's design item.
        const QString text = stored.toString();
        for (const ListItem& i : c.items)
            if (i.text.english == text)
                return text;
        // If designIndex is out of range, the stored text is shown unchanged even though it
        // matches no item.
        if (c.designIndex >= 0 && c.designIndex < int(c.items.size()))
            return c.items[size_t(c.designIndex)].text.english;
        return text;
    }
    default: return stored.toString();
    }
}

QVariant KeyValue(const PrefControl& c, const QVariant& shown) {
    if (c.convert)
        return c.convert(shown);
    switch (c.kind) {
    case CtlKind::Check: return shown.toBool();
    case CtlKind::Spin: {
        bool ok = false;
        int v = shown.toString().trimmed().toInt(&ok);
        // For example, "abc" on a row with min 5 and max 60 gives 5; on an unbounded row it gives
        // 0.
        if (!ok)
            v = c.min; // a spin edit whose text is no number gives its lower bound
        if (hasBounds(c))
            v = std::clamp(v, c.min, c.max);
        return v;
    }
    // No selection (an invalid value) is stored as -1.
    case CtlKind::List: return shown.isValid() ? shown.toInt() : -1;
    case CtlKind::IdList: return shown.toInt();
    case CtlKind::Time: return shown.toTime();
    default: return shown.toString();
    }
}

// Copies the current preferences, edits the copy and installs it, so the change takes effect at
// once, with or without OK.
void ChangePrefsNow(const std::function<void(TPrefs&)>& edit) {
    auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
    edit(*prefs);
    Preferences::SetPrefs(std::move(prefs));
}

// Starts from the preferences and settings that are current when the window is built.
TPreferencesModel::TPreferencesModel() { Fill(*Preferences::Prefs(), POSUtils::Settings()); }

QVariant TPreferencesModel::storedValue(const PrefControl& c, const TPrefs& prefs, const ProgramSettings& s) const {
    switch (c.holder) {
    case Holder::Prefs:
    case Holder::FtpServer: {
        // Server rows are read with the prefix of the server currently shown.
        const Preferences::PrefKey* key = prefKey(c, prefs, m_ftpServer);
        return key ? Preferences::Value(prefs, *key) : QVariant();
    }
    case Holder::Settings:
    case Holder::PropSettings: return settingValue(s, c.key);
    case Holder::None: return {};
    }
    return {};
}

void TPreferencesModel::Fill(const TPrefs& prefs, const ProgramSettings& settings) {
    // Filling always starts on server 0, with the server choice shown as 0 to match.
    m_ftpServer = 0;
    m_values.insert(QStringLiteral("cbxFTPServer"), 0);
    for (const PrefControl* c : ApplyOrder())
        m_values.insert(c->name, ShownValue(*c, storedValue(*c, prefs, settings)));
}

std::optional<Problem> TPreferencesModel::Check() const {
    for (const PrefControl* c : ApplyOrder()) {
        try {
            // The converted value is discarded; only whether conversion throws EConvertError
            // matters. The first such row in ApplyOrder is reported.
            KeyValue(*c, m_values.value(c->name));
        } catch (const POSUtils::EConvertError& e) {
            return Problem{c->name, c->page, e.message()};
        }
    }
    return std::nullopt;
}

std::optional<Problem> TPreferencesModel::Apply() {
    // Every value is converted before the first is written: a bad one leaves everything as it was.
    std::vector<std::pair<const PrefControl*, QVariant>> pending;
    for (const PrefControl* c : ApplyOrder()) {
        try {
            pending.emplace_back(c, KeyValue(*c, m_values.value(c->name)));
        } catch (const POSUtils::EConvertError& e) {
            return Problem{c->name, c->page, e.message()};
        }
    }
    // The copies are taken only after every conversion has succeeded, so a failed Apply never
    // touches them.
    auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
    ProgramSettings settings = POSUtils::Settings();
    for (const auto& [c, value] : pending)
        write(*c, value, *prefs, settings, m_ftpServer);
    Preferences::SetPrefs(prefs);
    POSUtils::SetSettings(std::move(settings));
    // Money settings are rebuilt from the settings and preferences just installed, so they must be
    // set after both.
    POSUtils::SetMoneySettings(
        POSUtils::MoneySettingsFrom(POSUtils::Settings(), *prefs, POSUtils::CurrentMoneySettings()));
    return std::nullopt;
}

void TPreferencesModel::StoreFTPControls() {
    const int server = m_ftpServer;
    std::vector<std::pair<const PrefControl*, QVariant>> values;
    for (const PrefControl* c : ApplyOrder())
        if (c->holder == Holder::FtpServer)
            values.emplace_back(c, KeyValue(*c, m_values.value(c->name)));
    ChangePrefsNow([&](TPrefs& prefs) {
        // Server rows write only to preferences, so a throwaway settings object fills write's
        // settings argument.
        ProgramSettings unused;
        for (const auto& [c, value] : values)
            write(*c, value, prefs, unused, server);
    });
}

void TPreferencesModel::ShowFTPServer(int index) {
    const auto prefs = Preferences::Prefs();
    for (const PrefControl* c : ApplyOrder()) {
        if (c->holder != Holder::FtpServer)
            continue;
        if (const Preferences::PrefKey* key = prefKey(*c, *prefs, index))
            m_values.insert(c->name, ShownValue(*c, Preferences::Value(*prefs, *key)));
    }
}

void TPreferencesModel::ChangeFTPServer(int index) {
    // The chosen index is always recorded, but only 0 and 1 switch servers. Example: while server
    // 0 is shown, choosing 1 writes server 0's shown values to the preferences, sets m_ftpServer
    // to 1 and shows server 1's stored values.
    m_values.insert(QStringLiteral("cbxFTPServer"), index);
    if (index == m_ftpServer || index < 0 || index > 1)
        return;
    StoreFTPControls();
    m_ftpServer = index;
    ShowFTPServer(index);
}

QString TPreferencesModel::FontText(int item) const {
    if (item < 0 || item >= int(FontItems().size()))
        return {};
    const Preferences::PrefKey* key = Preferences::FindKey(QLatin1String(FontItems()[size_t(item)].fontKey));
    // The font text comes from the current preferences, not from the shown-values map.
    return key ? Preferences::Value(*Preferences::Prefs(), *key).toString() : QString();
}

std::optional<qint32> TPreferencesModel::FillColor(int item) const {
    if (item < 0 || item >= int(FontItems().size()) || !FontItems()[size_t(item)].fillKey)
        return std::nullopt;
    const Preferences::PrefKey* key = Preferences::FindKey(QLatin1String(FontItems()[size_t(item)].fillKey));
    if (!key)
        return std::nullopt;
    return Preferences::Value(*Preferences::Prefs(), *key).toInt();
}

void TPreferencesModel::SetFont(int item, const QString& fontText) {
    if (item < 0 || item >= int(FontItems().size()))
        return;
    if (const Preferences::PrefKey* key = Preferences::FindKey(QLatin1String(FontItems()[size_t(item)].fontKey)))
        ChangePrefsNow([&](TPrefs& prefs) { Preferences::SetValue(prefs, *key, fontText); });
}

void TPreferencesModel::SetFillColor(int item, qint32 color) {
    if (item < 0 || item >= int(FontItems().size()) || !FontItems()[size_t(item)].fillKey)
        return;
    if (const Preferences::PrefKey* key = Preferences::FindKey(QLatin1String(FontItems()[size_t(item)].fillKey)))
        ChangePrefsNow([&](TPrefs& prefs) { Preferences::SetValue(prefs, *key, color); });
}

void TPreferencesModel::ChooseEvents() {
    // The chooser starts from the currently stored events, and whatever it returns is stored at
    // once.
    const QString chosen = WorkerLog::ChooseLogEvents(Preferences::Prefs()->WorkerLogggingEvents);
    ChangePrefsNow([&](TPrefs& prefs) { prefs.WorkerLogggingEvents = chosen; });
}

} // namespace PrefsWindow
