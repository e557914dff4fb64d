#pragma once
// The Tables page (Configuration > Tables...): the codes of the restaurant tables (the shared list
// frmDM().qryTables), Add, Edit, Delete and Save; and the small dialog that asks for a table's code
// (TfrmTable_Editor, Table_Editor::EditTable). Leaving the page closes the shared list; the window's
// close command is ignored.

#include "backoffice/common/ListPageForm.h"

#include <QDialog>
#include <functional>

class DataModule;
class QLineEdit;
class TVelmorButton;

class TfrmTable_Editor : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmTable_Editor")
public:
    // rename: the caption of renaming and the table's current code; otherwise adding, an empty code.
    TfrmTable_Editor(Db::Database& db, bool rename, const QVariant& tableId, const QString& code,
                     QWidget* parent = nullptr);

    // OK: adds the table (a code that exists shows its message and the dialog stays), or gives the
    // table the typed code; the dialog then closes.
    void btnOKClick();
    // Whether OK wrote a table.
    bool Saved() const { return m_saved; }

    QLineEdit* edtCode = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

private:
    Db::Database& m_db;
    bool m_rename;
    QVariant m_tableId;
    QString m_shownCode;
    bool m_saved = false;
};

namespace Table_Editor {

// Adds a table (rename false) or gives the table of tableId a new code; true when a table was saved.
// After an add the shared tables list is opened again on its last row; after a rename it is refreshed.
bool EditTable(bool rename, const QVariant& tableId);

// Called with each dialog once it is shown (tests drive it through this).
std::function<void(TfrmTable_Editor&)>& EditorHook();

} // namespace Table_Editor

class TfrmTables : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmTables(DataModule& dm, QWidget* parent = nullptr);

    void NewClick() override;
    void EditClick() override;
    void DeleteClick() override;

    // The question of Delete; replaced by tests. The default asks through Services::AskYesNo.
    void SetAsk(std::function<bool(const QString&)> ask) { m_ask = std::move(ask); }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::function<bool(const QString&)> m_ask;
};

namespace TablesPage {

// Registers the page "Tables".
void RegisterPage();

} // namespace TablesPage
