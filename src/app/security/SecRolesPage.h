#pragma once
// The security roles page: the roles in a grid (name typed in the grid; sorted by a title click, its
// sort and widths kept in the configuration), the rights of the current role as check boxes in the
// editor's order, and Add, Save, Edit, Delete.

#include "app/security/SecRolesEditor.h"

#include <QWidget>

class DataModule;
class TCheckBoxList;
class TVelmorButton;
class TVelmorDBGrid;
class TVelmorPanel;

class TfrmSecRoles : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmSecRoles")
public:
    explicit TfrmSecRoles(DataModule& dataModule, QWidget* parent = nullptr);
    SecRolesPage::SecRolesEditor& Editor() { return m_editor; }
    void ShowRoleRights();
    void btnSaveClick();
    void btnDeleteClick();

    TVelmorDBGrid* grdSecRoles;
    TCheckBoxList* lstParams;
    TVelmorPanel* pnlButtons;
    TVelmorButton* btnAdd;
    TVelmorButton* btnSave;
    TVelmorButton* btnEdit;
    TVelmorButton* btnDelete;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SortByColumn();
    void SaveLayout();

    SecRolesPage::SecRolesEditor m_editor;
};
