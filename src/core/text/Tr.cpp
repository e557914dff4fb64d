#include "core/text/Tr.h"

namespace {
TranslationLookup& lookupSlot() {
    static TranslationLookup lookup;
    return lookup;
}
} // namespace

QString Tr(int id, const QString& english) {
    const TranslationLookup& lookup = lookupSlot();
    if (lookup) {
        if (auto text = lookup(id))
            return *text;
    }
    return english;
}

TranslationLookup SetTranslationLookup(TranslationLookup lookup) {
    TranslationLookup previous = std::move(lookupSlot());
    lookupSlot() = std::move(lookup);
    return previous;
}
