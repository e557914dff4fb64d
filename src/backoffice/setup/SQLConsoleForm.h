#pragma once
// The SQL console a technician opens with Ctrl+Alt+C: a memo and Execute, which runs the memo as a
// script (SQLConsole::Execute); the console shows the outcome and stays open for the next script.

#include "backoffice/setup/SQLConsole.h"

#include <QDialog>

class QPlainTextEdit;
class TVelmorButton;

namespace Db {
class Database;
}

namespace SQLConsole {

// Shows the console modally on the program's connection.
void ShowSQLConsole();

} // namespace SQLConsole

class TfrmSQLConsole : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmSQLConsole")
public:
    explicit TfrmSQLConsole(Db::Database& db, QWidget* parent = nullptr);
    void btnExecuteClick();

    QPlainTextEdit* mmoSQL;
    TVelmorButton* btnExecute;

private:
    Db::Database& m_db;
};
