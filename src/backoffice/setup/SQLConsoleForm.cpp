/*
 * Opens the modal SQL console on the program's connection and wires Execute to run the memo's
 * whole text through SQLConsole::Execute. Success shows the done notice, and a failure shows the
 * outcome message in an error box. Either way the dialog stays open with the text kept, ready for
 * the next script.
 */
#include "backoffice/setup/SQLConsoleForm.h"

#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace SQLConsole {

void ShowSQLConsole() {
    TfrmSQLConsole form(frmDM().co());
    form.exec();
}

} // namespace SQLConsole

// m_db is a reference, so the connection must outlive the dialog; ShowSQLConsole keeps the dialog
// on its own stack frame.
TfrmSQLConsole::TfrmSQLConsole(Db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frmSQLConsole"));
    setWindowTitle(Tr(8035, QStringLiteral("SQL Console")));
    agTranslator::SetTextTag(this, 8035);
    resize(640, 480);

    mmoSQL = new QPlainTextEdit(this);
    mmoSQL->setObjectName(QStringLiteral("mmoSQL"));
    // The monospace style hint lets Qt fall back to another fixed-width font where Liberation Mono
    // is not installed.
    QFont fixed(QStringLiteral("Liberation Mono"));
    fixed.setStyleHint(QFont::Monospace);
    mmoSQL->setFont(fixed);
    btnExecute = MakeTextButton(this, QStringLiteral("btnExecute"), 8036, QStringLiteral("Execute"));
    btnExecute->setFixedSize(100, 40);
    connect(btnExecute, &TVelmorButton::clicked, this, &TfrmSQLConsole::btnExecuteClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnExecute);
    auto* column = new QVBoxLayout(this);
    column->addWidget(mmoSQL, 1);
    column->addLayout(buttons);
}

void TfrmSQLConsole::btnExecuteClick() {
    const SQLConsole::Outcome outcome = SQLConsole::Execute(m_db, mmoSQL->toPlainText());
    if (outcome.ok)
        POSUtils::ShowDone();
    else
        POSUtils::ErrorBox(outcome.message);
}
