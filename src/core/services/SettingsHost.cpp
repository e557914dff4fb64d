/*
 * Keeps the settings host, defaulting to the null host.
 */
#include "core/services/SettingsHost.h"

namespace Services {

namespace {
NullSettingsHost g_nullSettingsHost;
ISettingsHost* g_settingsHost = &g_nullSettingsHost;
} // namespace

ISettingsHost& SettingsHost() { return *g_settingsHost; }

ISettingsHost* SetSettingsHost(ISettingsHost* host) {
    // The null host comes back as nullptr, showing whether a real host was installed.
    ISettingsHost* previous = g_settingsHost == &g_nullSettingsHost ? nullptr : g_settingsHost;
    g_settingsHost = host ? host : &g_nullSettingsHost;
    return previous;
}

} // namespace Services
