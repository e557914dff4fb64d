/*
 * Answers the five line prompts with this folder's dialogs and turns their bool-plus-out-parameter
 * results into optionals, so a cancelled dialog gives an empty optional. All other prompts are
 * forwarded to the wrapped inner prompts in the header.
 */
#include "sales/linedialogs/LineOrderPrompts.h"

#include "sales/linedialogs/AskExpDate.h"
#include "sales/linedialogs/AskForPrice.h"
#include "sales/linedialogs/AskSerialN.h"
#include "sales/linedialogs/ChooseItemQty.h"
#include "sales/linedialogs/MenuItemNote.h"

namespace LineDialogs {

std::optional<double> LineOrderPrompts::AskItemQty() { return ChooseItemQty::AskItemQty(); }

std::optional<QString> LineOrderPrompts::AskSerialNumber(int itemId, int changeType) {
    // The number is returned only when the dialog confirmed it.
    QString number;
    if (!AskSerialN::AskSerialNumber(itemId, changeType, number))
        return std::nullopt;
    return number;
}

std::optional<QDateTime> LineOrderPrompts::AskExpirationDate(int itemId, int changeType) {
    QDateTime date;
    if (!AskExpDate::AskExpirationDate(itemId, changeType, date))
        return std::nullopt;
    return date;
}

// Both prices go to the price dialog unchanged.
std::optional<double> LineOrderPrompts::AskPrice(double linePrice, double unitPrice) {
    return AskForPrice::AskForPrice(linePrice, unitPrice);
}

std::optional<QString> LineOrderPrompts::AskNote(const QString& note) { return MenuItemNote::EditMenuItemNote(note); }

} // namespace LineDialogs
