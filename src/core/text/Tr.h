#pragma once
// Every message and caption the program shows goes through Tr(id, english): the active language file
// may replace the English default ("||" in a language file's text is a line break). The translator
// (core/i18n/Translator.h) installs its lookup here while it exists. Safe to call from any thread.

#include <QString>
#include <functional>
#include <optional>

using TranslationLookup = std::function<std::optional<QString>(int id)>;

// Returns the translated text of id, or english when no language provides it.
QString Tr(int id, const QString& english);

// Installs the lookup of the active language (nullptr removes it); returns the previous one.
TranslationLookup SetTranslationLookup(TranslationLookup lookup);
