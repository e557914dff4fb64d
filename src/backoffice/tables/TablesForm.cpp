/*
 * Holds the table-code dialog and the Tables list page. TfrmTable_Editor asks for a code and saves
 * through the Tables functions, recording in m_saved whether a row was written. EditTable fills in
 * the current code for a rename, shows the dialog modally with its stored placement, and reloads
 * qryTables only after a save. TfrmTables is the list page over qryTables. It binds keyboard
 * shortcuts, sends New and Edit to EditTable, and deletes after a yes/no question, then reopens
 * the list near the old row.
 */
#include "backoffice/tables/TablesForm.h"

#include "backoffice/common/GridCommandsForm.h"
#include "backoffice/tables/Tables.h"
#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TfrmTable_Editor::TfrmTable_Editor(Db::Database& db, bool rename, const QVariant& tableId, const QString& code,
                                   QWidget* parent)
    : QDialog(parent), m_db(db), m_rename(rename), m_tableId(tableId), m_shownCode(code) {
    setObjectName(QStringLiteral("frmTable_Editor"));
    agTranslator::SetFormClass(this, QStringLiteral("TfrmTable_Editor"));
    setWindowTitle(rename ? Tables::RenameCaption() : Tables::AddCaption());
    agTranslator::SetTextTag(this, rename ? 127 : 128);

    QLabel* lblCode = MakeTextLabel(this, QStringLiteral("lblCode"), 8361, Tr(8361, QStringLiteral("Code:")));
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(20); // RTable.code
    edtCode->setText(code);
    lblCode->setBuddy(edtCode);

    auto* main = new QVBoxLayout(this);
    main->addWidget(lblCode);
    main->addWidget(edtCode);
    main->addLayout(MakeOkCancelRow(this, &btnOK, &btnCancel));
    setMinimumWidth(320);

    btnOK->SetDefault(true);
    // OK stays disabled while the code is empty; btnOKClick checks again in case it is triggered
    // anyway.
    btnOK->setEnabled(!code.isEmpty());
    connect(edtCode, &QLineEdit::textChanged, this,
            [this](const QString& text) { btnOK->setEnabled(!text.isEmpty()); });
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmTable_Editor::btnOKClick);
}

// On a rename, an unchanged code closes the dialog with m_saved false, so EditTable reloads
// nothing, while a failed rename keeps the dialog open. On an add, a duplicate shows its message
// and keeps the dialog open, and a failure just keeps it open; either way focus returns to the
// code.
void TfrmTable_Editor::btnOKClick() {
    const QString code = edtCode->text();
    if (code.isEmpty())
        return;
    if (m_rename) {
        m_saved = Tables::RenameTable(m_db, m_tableId, m_shownCode, code);
        if (m_saved || code == m_shownCode)
            accept();
        return;
    }
    switch (Tables::AddTable(m_db, code)) {
    case Tables::AddResult::Added:
        m_saved = true;
        accept();
        return;
    case Tables::AddResult::Duplicate: Services::Prompt().information(QString(), Tables::DuplicateCodeMessage()); break;
    case Tables::AddResult::Failed: break;
    }
    edtCode->setFocus();
}

namespace Table_Editor {

// A function-local static that is empty unless something assigns it; when set, it receives each
// editor dialog after the event loop starts.
std::function<void(TfrmTable_Editor&)>& EditorHook() {
    static std::function<void(TfrmTable_Editor&)> hook;
    return hook;
}

bool EditTable(bool rename, const QVariant& tableId) {
    DataModule& dm = frmDM();
    Db::DataSet& tables = dm.qryTables;
    // The current code is read only for a rename with an open list and a current row; otherwise it
    // is empty, which leaves OK disabled until text is typed.
    const QString code = rename && tables.isOpen() && tables.currentRow() >= 0
                             ? tables.value(QStringLiteral("code")).toString()
                             : QString();
    auto* dialog = new TfrmTable_Editor(dm.co(), rename, tableId, code, QApplication::activeWindow());
    // Centred over the window until a place of its own has been stored.
    dialog->adjustSize();
    if (const QWidget* owner = dialog->parentWidget())
        dialog->move(owner->frameGeometry().center() - dialog->rect().center());
    // The single-shot timer runs the hook once the modal loop is running, and the dialog as
    // context stops it firing after the dialog is gone; the hook is checked again because it may
    // have been cleared in between.
    if (EditorHook())
        QTimer::singleShot(0, dialog, [dialog] {
            if (EditorHook())
                EditorHook()(*dialog);
        });
    POSUtils::ShowFormWithPlacement(dialog, true, true);
    // Saved is read before CloseFormWithPlacement, since the dialog is not used after that call.
    const bool saved = dialog->Saved();
    POSUtils::CloseFormWithPlacement(dialog, true);
    if (!saved)
        return false;
    try {
        if (rename) {
            // A rename refreshes the list in place, or opens it if it was closed. An add reopens
            // the list and moves to the last row.
            tables.isOpen() ? void(tables.refresh()) : tables.open();
        } else {
            tables.close();
            tables.open();
            tables.last();
        }
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    // Returns true once the row was saved, even if reloading the list failed and was reported.
    return true;
}

} // namespace Table_Editor

namespace {

BackOffice::ListPageSpec tablesSpec() {
    BackOffice::ListPageSpec spec;
    spec.objectName = QStringLiteral("frmTables");
    spec.className = QStringLiteral("TfrmTables");
    spec.caption = Tr(8360, QStringLiteral("Tables"));
    spec.textId = 8360;
    spec.layoutSection = QStringLiteral("Tables");
    spec.gridFields = {QStringLiteral("CODE")};
    using BackOffice::ListCommand;
    spec.commands = {ListCommand::Add, ListCommand::Edit, ListCommand::Delete, ListCommand::Save};
    // Other users of the shared list open it again when they need it.
    spec.closeWhenHidden = true;
    return spec;
}

Db::DataSet& tablesLabelled(Db::DataSet& tables) {
    tables.setDisplayLabel(QStringLiteral("CODE"), Tr(8362, QStringLiteral("Code")));
    return tables;
}

} // namespace

TfrmTables::TfrmTables(DataModule& dm, QWidget* parent)
    : TListPage(tablesLabelled(dm.qryTables), tablesSpec(), parent) {
    // Insert adds, F2 edits and Delete deletes; Save gets an empty key sequence, so it has no
    // shortcut.
    BackOffice::AddGridCommands(grdList, {{btnNew, QKeySequence(Qt::Key_Insert)},
                                          {btnEdit, QKeySequence(Qt::Key_F2)},
                                          {btnDelete, QKeySequence(Qt::Key_Delete)},
                                          {btnSave, QKeySequence()}});
}

void TfrmTables::NewClick() {
    Table_Editor::EditTable(false, QVariant());
    UpdateCommands();
}

void TfrmTables::EditClick() {
    // Edit opens the dialog only when the list has rows; the command states are updated either
    // way.
    if (Logic().HasRows())
        Table_Editor::EditTable(true, Data().keyValue());
    UpdateCommands();
}

void TfrmTables::DeleteClick() {
    Db::DataSet& tables = Data();
    if (!Logic().HasRows() || tables.currentRow() < 0)
        return;
    // A row still being typed into the grid is no table yet: it is only dropped.
    if (tables.state() == Db::DataSet::State::Insert) {
        tables.cancel();
        UpdateCommands();
        return;
    }
    const QString question = Tables::DeleteQuestion(tables.value(QStringLiteral("code")).toString());
    // m_ask, when set, replaces the yes/no prompt; otherwise the question is asked under text 62.
    if (!(m_ask ? m_ask(question) : Services::AskYesNo(Tr(62, QString()), question)))
        return;
    // The row number and id are taken before cancelling and reopening, because both lose the
    // current record.
    const int row = tables.currentRow();
    const QVariant id = tables.keyValue();
    if (tables.isEditing())
        tables.cancel();
    if (Tables::DeleteTable(tables.database(), id)) {
        try {
            tables.close();
            tables.open();
            // The same row number, or the last row when the deleted one was the last.
            if (!tables.isEmpty())
                tables.moveTo(std::min(row, tables.recordCount() - 1));
        } catch (const Db::SqlError& e) {
            Services::Prompt().error(QString(), e.message());
        }
    }
    UpdateCommands();
}

// Close requests are ignored, so the page widget stays alive.
void TfrmTables::closeEvent(QCloseEvent* e) { e->ignore(); }

namespace TablesPage {

void RegisterPage() {
    PageRegistry::RegisterPage(QStringLiteral("Tables"), [] { return new TfrmTables(frmDM()); });
}

} // namespace TablesPage
