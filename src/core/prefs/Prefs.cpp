/*
 * Builds the preferences record from the key table and keeps the one record the program shares.
 * The constructor gives every key except the turnover tiers its table default, and Load and Save
 * walk the same table, so a key's field, default and stored form are described in one place. The
 * published record sits in a function-local atomic shared pointer: Prefs loads it, SetPrefs
 * replaces it whole, and LoadPrefs builds, loads and publishes a fresh record before returning it.
 */
#include "core/prefs/Prefs.h"

#include "core/prefs/PrefKeys.h"

#include <atomic>
#include <stdexcept>
#include <utility>

TPrefs::TPrefs() {
    m_servers[1].KeyPrefix = QStringLiteral("Secondary");
    for (const Preferences::PrefKey& key : Preferences::KeyTable()) {
        // The tiers keep their default-constructed value here instead of going through SetValue
        // with the table's QString() default.
        if (key.kind != Preferences::PrefKind::Tiers)
            Preferences::SetValue(*this, key, key.defaultValue);
    }
}

void TPrefs::Load(const TVelmorMemIniFile& ini) {
    for (const Preferences::PrefKey& key : Preferences::KeyTable())
        Preferences::ReadKey(*this, key, ini);
}

void TPrefs::Save(TVelmorMemIniFile& ini) const {
    for (const Preferences::PrefKey& key : Preferences::KeyTable())
        Preferences::WriteKey(*this, key, ini);
}

const TFTPServer& TPrefs::FTPServer(int index) const {
    if (index < 0 || index >= int(m_servers.size()))
        throw std::out_of_range("upload server index out of range");
    return m_servers[size_t(index)];
}

// The const overload holds the bounds check; casting its const away is sound because this overload
// is only reached through a non-const object.
TFTPServer& TPrefs::FTPServer(int index) { return const_cast<TFTPServer&>(std::as_const(*this).FTPServer(index)); }

namespace Preferences {

namespace {

// Published records: readers on any thread load, the user-interface thread stores.
std::atomic<std::shared_ptr<const TPrefs>>& slot() {
    static std::atomic<std::shared_ptr<const TPrefs>> current{std::make_shared<const TPrefs>()};
    return current;
}

} // namespace

std::shared_ptr<const TPrefs> Prefs() { return slot().load(); }

void SetPrefs(std::shared_ptr<const TPrefs> prefs) {
    // A null pointer is replaced by a default record, which keeps Prefs() from ever returning
    // null.
    slot().store(prefs ? std::move(prefs) : std::make_shared<const TPrefs>());
}

std::shared_ptr<const TPrefs> LoadPrefs(const TVelmorMemIniFile& ini) {
    auto fresh = std::make_shared<TPrefs>();
    fresh->Load(ini);
    // The record becomes const before it is shared, so nothing that receives it through Prefs()
    // can change it.
    std::shared_ptr<const TPrefs> published = std::move(fresh);
    SetPrefs(published);
    return published;
}

void SavePrefs(TVelmorMemIniFile& ini) { Prefs()->Save(ini); }

} // namespace Preferences
