#pragma once
// Windows language ids (four hexadecimal digits such as 0409) are what language files list in
// Strings/LanguageLocales and what other parts compare the user locale with; Linux knows locales by
// name, so this table maps between the two.

#include <QLocale>
#include <QString>

namespace agTranslator {

// The Windows language id of a locale (0x0409 for en_US), 0 when the table has none. The C locale
// counts as en_US. A territory the table lacks gives the language's main id.
int WindowsLanguageId(const QLocale& locale);

// Four lower-case hexadecimal digits of the id, "0409".
QString LanguageIdText(int languageId);

// The id of the user locale (QLocale(), which tests fix with QLocale::setDefault).
int UserLanguageId();

// The Windows ANSI code page of a language id (1251 for 0419), 0 when unknown.
int AnsiCodePageOf(int languageId);

} // namespace agTranslator
