#pragma once
// The program's own English of numbered texts, for lookups that carry no default of their own
// (GetLangString, and controls translated by their tag). Callers of Tr pass their English with the
// call, so this table holds only texts that are asked for without one.

#include <QString>

namespace agTranslator {

// The built-in English text of id, empty when the program has none.
QString BuiltInText(int id);

} // namespace agTranslator
