#pragma once
// The small syntax of the order screen's item-code field: an optional sign ("-" takes items off,
// "+" is the same as none), an optional count before the first "*", then the code itself.
#include <QString>

namespace Order {

struct ItemCodeEntry {
    bool ok = false;         // false: the count is not an integer; nothing may be added or removed
    bool remove = false;     // a leading "-"
    bool countTyped = false; // a count was given before "*": no quantity prompt then
    int count = 1;
    QString code;            // what follows the "*" (or the whole text), trimmed
    QString error;           // the conversion message when !ok
};

// Text is the field's raw text; an empty (trimmed) text gives ok with an empty code.
ItemCodeEntry ParseItemCode(const QString& text);

} // namespace Order
