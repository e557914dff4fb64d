#include "core/text/Tr.h"

#include <mutex>
#include <shared_mutex>

namespace {
// Tr may be called from worker threads (mail sending) while the user-interface thread changes the
// language: the lookup is called under a shared lock, and replacing it waits for running lookups.
std::shared_mutex& lookupMutex() {
    static std::shared_mutex m;
    return m;
}

TranslationLookup& lookupSlot() {
    static TranslationLookup lookup;
    return lookup;
}
} // namespace

QString Tr(int id, const QString& english) {
    std::shared_lock lock(lookupMutex());
    const TranslationLookup& lookup = lookupSlot();
    if (lookup) {
        if (auto text = lookup(id))
            return *text;
    }
    return english;
}

TranslationLookup SetTranslationLookup(TranslationLookup lookup) {
    std::unique_lock lock(lookupMutex());
    TranslationLookup previous = std::move(lookupSlot());
    lookupSlot() = std::move(lookup);
    return previous;
}
