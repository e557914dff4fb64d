/*
 * Builds the roles page around a SecRolesEditor: the grid shows its data set, the check list holds
 * one box per editor right of the running flavour, and every change of current row or reset of the
 * set refills the boxes through ShowRoleRights. Save reads the boxes back into a Rights array for
 * the editor; Delete asks through a message box. The grid's sort and column widths go to the
 * SecRoles configuration section whenever they change, and the sort they restore is given to the
 * editor before showEvent first opens the set.
 */
#include "app/security/SecRolesPage.h"

#include "core/choose/CheckListItems.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/choose/CheckBoxList.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/panel/VelmorPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {
// The configuration section of the grid's layout.
const QString kLayoutSection = QStringLiteral("SecRoles");

// Each of the four bottom buttons gets the same fixed 100 by 40 size and a translation tag for its
// caption.
TVelmorButton* rolesButton(QWidget* parent, const char* name, const QString& caption, int tag) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    agTranslator::SetTextTag(b, tag);
    b->setFixedSize(100, 40);
    return b;
}
} // namespace

TfrmSecRoles::TfrmSecRoles(DataModule& dataModule, QWidget* parent) : QWidget(parent), m_editor(dataModule.co()) {
    setObjectName(QStringLiteral("frmSecRoles"));
    setWindowTitle(QStringLiteral("Security Roles"));
    agTranslator::SetTextTag(this, 829);

    grdSecRoles = new TVelmorDBGrid(this);
    grdSecRoles->setObjectName(QStringLiteral("grdSecRoles"));
    grdSecRoles->SetColumnFields({QStringLiteral("NAME")});
    m_editor.Roles().setDisplayLabel(QStringLiteral("NAME"), QStringLiteral("Name"));
    grdSecRoles->SetDataSet(&m_editor.Roles());
    grdSecRoles->LoadGridLayout(POSUtils::ConfigIni(), kLayoutSection);
    // Applied after the layout is loaded, so a sort saved in an earlier run is the set's first
    // order.
    m_editor.SetOrder(grdSecRoles->GetOrderByClause());
    lstParams = new TCheckBoxList(this);
    lstParams->setObjectName(QStringLiteral("lstParams"));

    pnlButtons = new TVelmorPanel(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->SetRole(QStringLiteral("bottombuttons"));
    pnlButtons->setFixedHeight(52);
    auto* row = new QHBoxLayout(pnlButtons);
    btnAdd = rolesButton(pnlButtons, "btnAdd", QStringLiteral("Add"), 51);
    btnSave = rolesButton(pnlButtons, "btnSave", QStringLiteral("Save"), 41);
    btnEdit = rolesButton(pnlButtons, "btnEdit", QStringLiteral("Edit"), 52);
    btnDelete = rolesButton(pnlButtons, "btnDelete", QStringLiteral("Delete"), 53);
    for (TVelmorButton* b : {btnAdd, btnSave, btnEdit, btnDelete})
        row->addWidget(b);
    row->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(grdSecRoles, 1);
    top->addWidget(lstParams, 2);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 0);
    page->addLayout(top, 1);
    page->addWidget(pnlButtons);

    // FormCreate: the right list of the running flavour, in the editor's order.
    auto items = std::make_unique<TCheckBoxListItems>();
    for (int n : SecRoles::EditorRights(POSUtils::ProductFlavour())) {
        const SecRoles::RightInfo& info = SecRoles::RightCaption(n);
        const QString english = QString::fromUtf8(info.caption);
        // Each item's value is the right's number, which ShowRoleRights and btnSaveClick use as
        // the index into Rights; a caption without a text id stays in English.
        items->Add(info.textId > 0 ? Tr(info.textId, english) : english, n);
    }
    lstParams->SetItems(std::move(items));
    lstParams->BuildCheckBoxes();

    connect(&m_editor.Roles(), &Db::DataSet::currentRowChanged, this, [this] { ShowRoleRights(); });
    connect(&m_editor.Roles(), &Db::DataSet::resetDone, this, [this] { ShowRoleRights(); });
    connect(btnAdd, &TVelmorButton::clicked, this, [this] {
        m_editor.Add();
        ShowRoleRights();
        grdSecRoles->setFocus();
    });
    connect(btnEdit, &TVelmorButton::clicked, this, [this] { m_editor.Edit(); });
    connect(btnSave, &TVelmorButton::clicked, this, &TfrmSecRoles::btnSaveClick);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmSecRoles::btnDeleteClick);
    // The layout is kept as the user changes it: the configuration is written when the program ends,
    // while this page may still be showing.
    connect(grdSecRoles, &TVelmorDBGrid::OnSortByColumn, this, &TfrmSecRoles::SortByColumn);
    connect(grdSecRoles->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { SaveLayout(); });
    connect(grdSecRoles->TitleMenu(), &QMenu::triggered, this, [this] { SaveLayout(); });
}

void TfrmSecRoles::SortByColumn() {
    // A refused order (the edited row could not be posted) is reported, yet the boxes are refilled
    // and the layout saved as after a success.
    if (!m_editor.SetOrder(grdSecRoles->GetOrderByClause()))
        Services::Prompt().error(QString(), m_editor.Roles().lastError());
    ShowRoleRights();
    SaveLayout();
}

void TfrmSecRoles::SaveLayout() { grdSecRoles->SaveGridLayout(POSUtils::ConfigIni(), kLayoutSection); }

void TfrmSecRoles::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The set is first opened here rather than in the constructor, so the query runs only when the
    // page is shown.
    m_editor.Open();
    ShowRoleRights();
}

void TfrmSecRoles::ShowRoleRights() {
    const SecRoles::Rights rights = m_editor.CurrentRights();
    TCheckBoxListItems& items = lstParams->Items();
    for (int i = 0; i < items.Count(); ++i) {
        TCheckListItem& item = items.GetItem(i);
        // A right is looked up by its number, not by the item's position, so the list order from
        // EditorRights need not match the Rights layout.
        item.checked = rights[item.value.toInt()];
    }
    lstParams->BuildCheckBoxes();
}

void TfrmSecRoles::btnSaveClick() {
    // Pulls the boxes' states into the items before they are read.
    lstParams->ReadCheckStates();
    // Starts with every right false: a right missing from this flavour's list is saved as false
    // whatever the row held before.
    SecRoles::Rights rights{};
    TCheckBoxListItems& items = lstParams->Items();
    for (int i = 0; i < items.Count(); ++i)
        rights[items.GetItem(i).value.toInt()] = items.GetItem(i).checked;
    // An empty message after a failure means there was no current row, which passes silently.
    if (!m_editor.Save(rights) && !m_editor.LastMessage().isEmpty())
        Services::Prompt().error(QString(), m_editor.LastMessage());
}

void TfrmSecRoles::btnDeleteClick() {
    const bool deleted = m_editor.Delete([this](const QString& question) {
        return QMessageBox::question(this, QString(), question) == QMessageBox::Yes;
    });
    if (!deleted && !m_editor.LastMessage().isEmpty())
        Services::Prompt().error(QString(), m_editor.LastMessage());
    // Refilled after the attempt because a deleted or cancelled row changes the current row.
    ShowRoleRights();
}
