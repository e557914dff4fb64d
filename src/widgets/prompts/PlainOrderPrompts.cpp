/*
 * Answers the order prompts with standard Qt input dialogs and message boxes, parented to the
 * widget given at construction. Every Ask method returns nullopt when its dialog is cancelled, and
 * otherwise returns what was entered. The serial-number and expiration-date prompts check the
 * value with a stock engine built on the data module's connection, and keep the user in the prompt
 * until a value passes or they cancel. The worker and gift-card choosers go through pickRow, which
 * takes its rows from PromptLists. WidgetMultiChoice wraps the multi-item chooser and turns its
 * cancel result into nullopt.
 */
#include "widgets/prompts/PlainOrderPrompts.h"

#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/orders/AddItem.h"
#include "core/services/StockEngine.h"
#include "core/text/Tr.h"
#include "widgets/choose/ChooseMultiItems.h"
#include "widgets/prompts/PromptLists.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimeEdit>

namespace {

// Wraps an ASCII literal as a QString so that it can serve as the default text passed to Tr.
QString Pp(const char* text) { return QString::fromLatin1(text); }

// Picks one of the choices; nullopt when cancelled or there is none.
std::optional<int> pickRow(QWidget* parent, const QString& title, const QList<PromptLists::Choice>& choices,
                           int preselected = 0) {
    // Builds the caption list in the same order as choices, so an index into captions is also an
    // index into choices.
    QStringList captions;
    int current = 0;
    for (const auto& choice : choices) {
        // Selects the row whose id equals preselected; with no match, the first row stays
        // selected.
        if (choice.id == preselected)
            current = captions.size();
        captions << choice.caption;
    }
    if (choices.isEmpty())
        return std::nullopt;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, title, title, captions, current, false, &ok);
    if (!ok)
        return std::nullopt;
    // Maps the chosen caption back to its row by position in captions.
    return choices.value(captions.indexOf(chosen)).id;
}

} // namespace

std::optional<double> PlainOrderPrompts::AskItemQty() {
    bool ok = false;
    // The value can be from -1e9 to 1e9 with three decimals and starts at 1, so negative
    // quantities are accepted.
    const double qty = QInputDialog::getDouble(m_parent, Tr(699, Pp("Choose Item's Quantity")),
                                               Tr(699, Pp("Choose Item's Quantity")), 1.0, -1e9, 1e9, 3, &ok);
    if (!ok)
        return std::nullopt;
    return qty;
}

std::optional<QString> PlainOrderPrompts::AskSerialNumber(int itemId, int changeType) {
    // Loops until a non-empty serial number passes the stock check or the user cancels.
    for (;;) {
        bool ok = false;
        const QString text = QInputDialog::getText(m_parent, Tr(660, Pp("Enter Serial Number")),
                                                   Tr(661, Pp("Serial Number")), QLineEdit::Normal, QString(), &ok)
                                 .trimmed();
        if (!ok)
            return std::nullopt;
        // A blank or all-space entry reopens the box without showing any message.
        if (text.isEmpty())
            continue;
        // A fresh stock engine is made on each attempt.
        auto engine = Services::StockEngineMaker()(frmDM().co());
        if (engine->CheckSerialN(itemId, changeType, text))
            return text;
        Error(Tr(659, Pp("Item with this serial number not found.")));
    }
}

std::optional<QDateTime> PlainOrderPrompts::AskExpirationDate(int itemId, int changeType) {
    QDialog dialog(m_parent);
    dialog.setWindowTitle(Pp("Enter Expiration Date"));
    auto* form = new QFormLayout(&dialog);
    auto* date = new QDateEdit(QDate::currentDate(), &dialog);
    // Dates before today cannot be picked, and the time starts at midnight.
    date->setMinimumDate(QDate::currentDate());
    date->setCalendarPopup(true);
    auto* time = new QTimeEdit(QTime(0, 0), &dialog);
    time->setDisplayFormat(Pp("HH:mm:ss"));
    form->addRow(date);
    form->addRow(time);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QDateTime value;
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK closes the dialog only when the stock engine accepts the date and time; otherwise an
    // error is shown and the dialog stays open for another try.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        value = QDateTime(date->date(), time->time());
        auto engine = Services::StockEngineMaker()(frmDM().co());
        if (engine->CheckExpDate(itemId, changeType, value))
            dialog.accept();
        else
            Error(Tr(883, Pp("Item with this expiration date not found.")));
    });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return value;
}

std::optional<double> PlainOrderPrompts::AskPrice(double linePrice, double) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, Tr(332, Pp("Change Price")), Tr(332, Pp("Change Price")), QLineEdit::Normal,
                              linePrice != 0 ? POSUtils::FormatAmount(linePrice) : QString(), &ok);
    if (!ok)
        return std::nullopt;
    try {
        return POSUtils::ParseAmount(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> PlainOrderPrompts::AskNote(const QString& note) {
    bool ok = false;
    const QString text =
        QInputDialog::getMultiLineText(m_parent, Tr(483, Pp("Item Note")), Tr(483, Pp("Item Note")), note, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

// The modifier chooser is a sales window (ChooseMod::ModifierOrderPrompts); without it no modifiers are offered.
void PlainOrderPrompts::ChooseModifiers(int, int) {}

std::optional<int> PlainOrderPrompts::ChooseWorker(int mode, int preselectedWorkerId) {
    // Mode 1 and mode 2 get translated titles; any other mode keeps this untranslated default.
    QString title = Pp("Choose worker");
    if (mode == 1)
        title = Tr(415, Pp("Choose waitress"));
    else if (mode == 2)
        title = Tr(433, Pp("Choose hostess"));
    return pickRow(m_parent, title, PromptLists::WorkerChoices(frmDM().co(), mode), preselectedWorkerId);
}

void PlainOrderPrompts::ChooseGiftCard(int, int lineId) {
    const auto card = pickRow(m_parent, Pp("Gift Cards"), PromptLists::UnsoldGiftCards(frmDM().co()));
    // Cancelling the chooser does nothing. An error is shown only when a card was picked and the
    // sale fails.
    if (card && !PromptLists::SellChosenGiftCard(frmDM().co(), *card, lineId))
        Error(Tr(6200, Pp("This gift card has been sold already.")));
}

void PlainOrderPrompts::Information(const QString& text) {
    QMessageBox::information(m_parent, Tr(5513, Pp("Information")), text);
}

void PlainOrderPrompts::Error(const QString& text) { QMessageBox::critical(m_parent, Tr(5514, Pp("Error")), text); }

std::optional<QString> WidgetMultiChoice::ChooseFromList(const QString& caption, const QString& list) {
    // The chooser is given this marker, and a result equal to it is read as a cancel.
    const QString cancelled = Pp("\x01"); // never a list of ids
    const QString chosen = ChooseMultiItems::ChooseMultiItemsFromList(caption, list, cancelled);
    if (chosen == cancelled)
        return std::nullopt;
    return chosen;
}
