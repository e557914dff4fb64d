#pragma once
// The main window's hidden service commands, reached by their shortcuts only: order renumbering
// (Ctrl+Alt+S), presetting the number of the next new order (Ctrl+Alt+N), the database clean-up
// (Ctrl+Alt+D) and rebuilding the stock on hand (Ctrl+Alt+B); the SQL console (Ctrl+Alt+C) is a registry command. They can renumber or wipe every
// sale, so each runs only for a logged-on administrator and does nothing for anyone else. Their
// questions and messages are shown as they are, without translation.

#include <QString>
#include <QStringList>

namespace Db {
class Database;
}

namespace ServiceCmds {

// The questions, the input box, the messages and the progress the commands show.
class IServiceUi {
public:
    virtual ~IServiceUi() = default;
    // A Yes/No question; true for Yes.
    virtual bool Ask(const QString& question) = 0;
    // An input box; false for Cancel.
    virtual bool InputText(const QString& title, const QString& prompt, QString* text) = 0;
    virtual void Information(const QString& text) = 0;
    virtual void Error(const QString& text) = 0;
    // Panel 0 of the status bar.
    virtual void SetStatus(const QString& text) = 0;
    // Lets pending window events run during a long run.
    virtual void ProcessEvents() = 0;
};

// A logged-on administrator.
bool Allowed();

// The selected order of the order list when that list is shown, else 0 (no question about it).
struct RenumberContext {
    bool orderListVisible = false;
    int selectedOrderId = 0;
};

// Order renumbering. Numbers every order and quote from the start id on in order id order, in one
// transaction, after a backup that must have succeeded. True when the numbers were written.
bool Renumber(Db::Database& db, IServiceUi& ui, const RenumberContext& context);

// Presets the number the next new order takes. A text that is not a whole number is refused with a
// message and changes nothing.
void PresetOrderNo(IServiceUi& ui);

// The transaction tables the clean-up empties, in the order of the deletes.
const QStringList& CleanUpTables();
// Empties them in one transaction: on an error nothing is deleted. True when done.
bool CleanUp(Db::Database& db, IServiceUi& ui);

// Rebuilds the stock on hand of every item and location from the stock movements (Ctrl+Alt+B), in one
// transaction, after a question: for a balance that was changed behind the program's back. Its texts
// are translated. True when rebuilt.
bool RebuildStockBalance(Db::Database& db, IServiceUi& ui);

} // namespace ServiceCmds
