/*
 * Builds the back-office list page: a grid over the page's data set, a detail form that stays
 * hidden until a field is added, and a bottom row of command buttons made from the spec's command
 * list. Each button calls a virtual *Click method that forwards to the ListPageLogic member and
 * then refreshes which buttons are enabled. Data set signals also refresh the buttons, so they
 * follow row moves, inserts, removals and resets made anywhere. The grid layout is loaded from the
 * spec's configuration section in build and saved on resize, on a title-menu action and in the
 * destructor. The Add*Field helpers bind detail widgets to the same data set; lookup combos are
 * also kept so they can be reloaded on show and cleared on hide.
 */
#include "backoffice/common/ListPageForm.h"

#include "core/config/ConfigFile.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDropDownList.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/panel/VelmorPanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

#include <limits>

namespace BackOffice {

// The field gets stretch factor 1 and the buttons none, so only the field widens with the row; the
// zero margins keep the row aligned with the other form rows.
QWidget* FieldWithButtons(QWidget* parent, QWidget* field, std::initializer_list<QWidget*> buttons) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return box;
}

namespace {

struct CommandText {
    const char* name;
    int textId;
    const char* english;
};

// Maps a command to its button's object name, text id and English caption; New and Add differ only
// in caption and text, because build wires both to NewClick.
CommandText commandText(ListCommand c) {
    switch (c) {
    case ListCommand::New: return {"btnNew", 267, "New"};
    case ListCommand::Add: return {"btnAdd", 51, "Add"};
    case ListCommand::Edit: return {"btnEdit", 52, "Edit"};
    case ListCommand::Save: return {"btnSave", 41, "Save"};
    case ListCommand::Delete: return {"btnDelete", 53, "Delete"};
    }
    return {"", 0, ""};
}

} // namespace

TListPage::TListPage(Db::DataSet& dataSet, const ListPageSpec& spec, QWidget* parent)
    : QWidget(parent), m_ds(&dataSet), m_logic(dataSet), m_spec(spec) {
    build();
}

// m_owned is declared before m_ds and m_logic, so it is already constructed when m_ds takes the
// address of its data set and m_logic binds to it.
TListPage::TListPage(std::unique_ptr<OwnedList> list, const ListPageSpec& spec, QWidget* parent)
    : QWidget(parent), m_owned(std::move(list)), m_ds(&m_owned->data), m_logic(m_owned->data), m_spec(spec) {
    build();
}

// Runs before the QWidget base destroys the children, so grdList still exists here.
TListPage::~TListPage() { SaveLayout(); }

// Runs inside the constructor, so a derived page's constructor body runs afterwards; anything it
// sets, such as a delete question, overrides the defaults set here.
void TListPage::build() {
    setObjectName(m_spec.objectName);
    agTranslator::SetFormClass(this, m_spec.className);
    setWindowTitle(m_spec.caption);
    agTranslator::SetTextTag(this, m_spec.textId);

    grdList = new TVelmorDBGrid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->SetColumnFields(m_spec.gridFields);
    grdList->SetDataSet(m_ds);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->LoadGridLayout(POSUtils::ConfigIni(), m_spec.layoutSection);

    pnlDetail = new QWidget(this);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    m_detailForm = new QFormLayout(pnlDetail);
    pnlDetail->hide(); // shown once a page adds a field

    pnlButtons = new TVelmorPanel(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->SetRole(QStringLiteral("bottombuttons"));
    pnlButtons->setFixedHeight(52);
    auto* row = new QHBoxLayout(pnlButtons);
    // Buttons stand in the order of spec.commands; a command listed twice makes two buttons, and
    // the member keeps only the last one.
    for (ListCommand c : m_spec.commands) {
        const CommandText t = commandText(c);
        TVelmorButton* b = MakeTextButton(pnlButtons, QLatin1String(t.name), t.textId, QLatin1String(t.english));
        b->setFixedSize(100, 40);
        row->addWidget(b);
        switch (c) {
        case ListCommand::New:
        case ListCommand::Add:
            btnNew = b;
            connect(b, &TVelmorButton::clicked, this, &TListPage::NewClick);
            break;
        case ListCommand::Edit:
            btnEdit = b;
            connect(b, &TVelmorButton::clicked, this, &TListPage::EditClick);
            break;
        case ListCommand::Save:
            btnSave = b;
            connect(b, &TVelmorButton::clicked, this, &TListPage::SaveClick);
            break;
        case ListCommand::Delete:
            btnDelete = b;
            connect(b, &TVelmorButton::clicked, this, &TListPage::DeleteClick);
            break;
        }
    }
    // The stretch must stay the last item of the row; AddCommandButton counts on it.
    row->addStretch(1);

    auto* top = new QHBoxLayout;
    // Grid and detail panel share the width equally; while the detail panel is hidden, the grid
    // takes all of it.
    top->addWidget(grdList, 1);
    top->addWidget(pnlDetail, 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 0);
    page->addLayout(top, 1);
    page->addWidget(pnlButtons);

    // Arrow keys and clicks move the list's row; a row moved by code selects its line.
    VelmorDBGrid::LinkCurrentRow(grdList);
    connect(m_ds, &Db::DataSet::currentRowChanged, this, &TListPage::UpdateCommands);
    connect(m_ds, &Db::DataSet::resetDone, this, &TListPage::UpdateCommands);
    connect(m_ds, &Db::DataSet::stateChanged, this, &TListPage::UpdateCommands);
    connect(m_ds, &Db::DataSet::rowsInserted, this, &TListPage::UpdateCommands);
    connect(m_ds, &Db::DataSet::rowsRemoved, this, &TListPage::UpdateCommands);
    // The layout is kept as the user changes it: the configuration is written when the program ends,
    // while the page may still be there.
    connect(grdList->horizontalHeader(), &QHeaderView::sectionResized, this, &TListPage::SaveLayout);
    connect(grdList->TitleMenu(), &QMenu::triggered, this, &TListPage::SaveLayout);

    // Deletes ask nothing by default; a page that needs a question sets it on Logic() after
    // construction.
    m_logic.SetDeleteQuestion(DeleteQuestion::None);
    UpdateCommands();
}

void TListPage::SaveLayout() {
    if (grdList)
        grdList->SaveGridLayout(POSUtils::ConfigIni(), m_spec.layoutSection);
}

// Only Edit and Delete depend on rows; New and Save stay enabled, and a page without those
// commands leaves the pointers null, so they are checked.
void TListPage::UpdateCommands() {
    const bool rows = m_logic.HasRows();
    if (btnEdit)
        btnEdit->setEnabled(rows);
    if (btnDelete)
        btnDelete->setEnabled(rows);
}

// When New appends a row, the grid selects it and moves its current cell there, so the user can
// type at once; focus and button state are updated even when New fails.
void TListPage::NewClick() {
    if (m_logic.New()) {
        const int row = m_ds->currentRow();
        QAbstractItemModel* model = grdList->model();
        if (row >= 0 && model && row < model->rowCount()) {
            grdList->selectRow(row);
            // What is typed next goes into the first column that takes it (not a read-only number).
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex cell = model->index(row, c);
                if (!grdList->isColumnHidden(c) && (model->flags(cell) & Qt::ItemIsEditable)) {
                    // NoUpdate moves the current cell without changing the selection, so the whole
                    // new row stays selected.
                    grdList->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
                    break;
                }
            }
        }
    }
    grdList->setFocus();
    UpdateCommands();
}

void TListPage::EditClick() {
    m_logic.Edit();
    UpdateCommands();
}

void TListPage::SaveClick() {
    m_logic.Save();
    UpdateCommands();
}

void TListPage::DeleteClick() {
    // The lambda routes the question through confirm, so a test hook set with SetConfirm replaces
    // the message box.
    m_logic.Delete([this](const QString& question, DeleteQuestion kind) { return confirm(question, kind); });
    UpdateCommands();
}

// An OkOnly question offers only OK, so the delete goes on only when that box returns Ok; for
// YesNo only Yes returns true.
bool TListPage::confirm(const QString& question, DeleteQuestion kind) {
    if (m_confirm)
        return m_confirm(question, kind);
    if (kind == DeleteQuestion::OkOnly)
        return QMessageBox::information(this, QString(), question, QMessageBox::Ok) == QMessageBox::Ok;
    return QMessageBox::question(this, QString(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Example: with buttons New, Edit and Delete plus the stretch, count is 4 and last is 3; position
// -1 or 9 inserts at 3, after Delete; position 1 inserts between New and Edit.
TVelmorButton* TListPage::AddCommandButton(const QString& name, int textId, const QString& english, int position) {
    TVelmorButton* b = MakeTextButton(pnlButtons, name, textId, english);
    b->setFixedSize(100, 40);
    auto* row = static_cast<QHBoxLayout*>(pnlButtons->layout());
    // The stretch closes the row: a button asked for "last" stands before it.
    const int last = row->count() - 1;
    row->insertWidget(position < 0 || position > last ? last : position, b);
    return b;
}

// Any added field shows the detail panel. An empty label lets the field span the whole form row.
// Otherwise the label's name is "lbl" plus the field name without its first three characters, so
// "edtName" gives "lblName". A positive textId translates the label; the label's buddy is the
// field.
void TListPage::addLabelledRow(const QString& name, int textId, const QString& label, QWidget* field) {
    pnlDetail->show();
    if (label.isEmpty()) {
        m_detailForm->addRow(field);
        return;
    }
    QLabel* l =
        MakeTextLabel(pnlDetail, QStringLiteral("lbl") + name.mid(3), textId, textId > 0 ? Tr(textId, label) : label);
    l->setBuddy(field);
    m_detailForm->addRow(l, field);
}

void TListPage::bind(TDataControlLink* link, const QString& field) {
    link->SetDataSource(m_ds);
    link->SetDataField(field);
}

// The edit is bound to the field through its data link before it is placed in the form.
TDBEdit* TListPage::AddTextField(const QString& name, const QString& field, int textId, const QString& label) {
    auto* e = new TDBEdit(pnlDetail);
    e->setObjectName(name);
    bind(e->DataLink(), field);
    addLabelledRow(name, textId, label, e);
    return e;
}

TDBEdit* TListPage::AddNumberField(const QString& name, const QString& field, int textId, const QString& label) {
    TDBEdit* e = AddTextField(name, field, textId, label);
    // The validator accepts only whole numbers from 0 to the int maximum, so no sign or decimal
    // point can be typed.
    e->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), e));
    return e;
}

// The caption is the check box's own text and is tagged for the translator, so its form row gets
// no separate label.
TDBCheckBox* TListPage::AddCheckField(const QString& name, const QString& field, int textId, const QString& caption) {
    auto* c = new TDBCheckBox(pnlDetail);
    c->setObjectName(name);
    c->setText(textId > 0 ? Tr(textId, caption) : caption);
    agTranslator::SetTextTag(c, textId);
    bind(c->DataLink(), field);
    addLabelledRow(name, 0, QString(), c);
    return c;
}

TDBMemo* TListPage::AddMemoField(const QString& name, const QString& field, int textId, const QString& label) {
    auto* m = new TDBMemo(pnlDetail);
    m->setObjectName(name);
    bind(m->DataLink(), field);
    addLabelledRow(name, textId, label, m);
    return m;
}

TDBDropDownList* TListPage::AddListField(const QString& name, const QString& field, int textId, const QString& label,
                                         const QStringList& items) {
    auto* d = new TDBDropDownList(pnlDetail);
    d->setObjectName(name);
    d->addItems(items);
    // The drop-down list is bound directly through its own data source and field setters, not
    // through DataLink().
    d->SetDataSource(m_ds);
    d->SetDataField(field);
    addLabelledRow(name, textId, label, d);
    return d;
}

TDBLookupComboBox* TListPage::AddLookupField(const QString& name, const QString& field, int textId,
                                             const QString& label, const QString& sql, const QString& keyField,
                                             const QString& textField) {
    // Its choices come from the sql run on the page's own database, keyed by keyField and shown by
    // textField.
    auto* c = new TDBLookupComboBox(pnlDetail);
    c->setObjectName(name);
    c->SetList(m_ds->database(), sql, keyField, textField);
    bind(c->DataLink(), field);
    addLabelledRow(name, textId, label, c);
    // Kept so showEvent can read the list again and hideEvent can empty it.
    m_lookups << c;
    return c;
}

void TListPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show opens the list or reads it again, which can reset the grid's model; the current row is
    // selected again afterwards so the grid line matches the data set.
    m_logic.Show();
    for (TDBLookupComboBox* c : m_lookups)
        c->Reload();
    if (m_ds->currentRow() >= 0 && grdList->model() && m_ds->currentRow() < grdList->model()->rowCount())
        grdList->selectRow(m_ds->currentRow());
    UpdateCommands();
}

void TListPage::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Saving comes before Close, so with both flags set pending edits are posted before the list
    // closes; Close itself also posts a row still being edited.
    if (m_spec.saveWhenHidden)
        m_logic.Save();
    if (m_spec.closeWhenHidden) {
        m_logic.Close();
        for (TDBLookupComboBox* c : m_lookups)
            c->Clear();
    }
}

} // namespace BackOffice
