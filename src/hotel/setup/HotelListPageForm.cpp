/*
 * Implements the frame of the hotel set-up pages. Free helpers run the data set's append, edit,
 * post, remove and close, and return false when a step fails; the data set's error text is shown
 * through the prompt service only when it is not empty. THotelListPage puts a grid over the data
 * set beside a form-layout detail area, with a button panel below it. It re-enables Edit and
 * Delete on each reset, current-row, state and row-count signal of the data set. It writes the
 * grid's layout to its configuration section on each column resize, on each title-menu action and
 * in the destructor. Subclasses add detail rows and call AddListCommands after construction; until
 * then the command buttons are null and UpdateCommands skips them.
 */
#include "hotel/setup/HotelListPageForm.h"

#include "core/config/ConfigFile.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/panel/VelmorPanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace HotelPages {

// A failure whose error text is empty returns false without any message.
bool Shown(Db::DataSet& ds, bool ok) {
    if (!ok && !ds.errorToShow().isEmpty())
        Services::Prompt().error(QString(), ds.errorToShow());
    return ok;
}

// A closed data set is opened first; if it still is not open, false is returned and nothing is
// shown.
bool AppendRow(Db::DataSet& ds) {
    if (!ds.isOpen()) {
        ds.open();
        if (!ds.isOpen())
            return false;
    }
    return Shown(ds, ds.append());
}

// With no open data set or no row there is nothing to edit: false, with no message.
bool EditRow(Db::DataSet& ds) {
    if (!ds.isOpen() || ds.isEmpty())
        return false;
    return Shown(ds, ds.edit());
}

bool SaveRow(Db::DataSet& ds) { return Shown(ds, ds.postIfEditing()); }

// An empty data set in Insert state still reaches remove, so a lone new row that was never saved
// can be dropped.
bool DeleteRow(Db::DataSet& ds) {
    if (!ds.isOpen() || (ds.isEmpty() && ds.state() != Db::DataSet::State::Insert))
        return false;
    return Shown(ds, ds.remove());
}

void CloseList(Db::DataSet& ds) {
    if (!ds.isOpen())
        return;
    // A change not yet saved is kept, not dropped with the list.
    if (!Shown(ds, ds.postIfEditing()))
        ds.cancel();
    ds.close();
}

// With textId 0 the caption is used as given and the text tag is 0.
DbControls::TDBCheckBox* MakeCheck(QWidget* parent, const QString& name, Db::DataSet& ds, const QString& field,
                                   int textId, const QString& caption) {
    auto* c = new DbControls::TDBCheckBox(parent);
    c->setObjectName(name);
    c->setText(textId > 0 ? Tr(textId, caption) : caption);
    agTranslator::SetTextTag(c, textId);
    c->DataLink()->SetDataSource(&ds);
    c->DataLink()->SetDataField(field);
    return c;
}

THotelListPage::THotelListPage(Db::DataSet& dataSet, const PageSpec& spec, QWidget* parent)
    : QWidget(parent), m_ds(dataSet), m_spec(spec) {
    build();
}

// m_owned is declared before m_ds, so it is set first and *m_owned is valid when m_ds binds to it.
THotelListPage::THotelListPage(std::unique_ptr<Db::DataSet> dataSet, const PageSpec& spec, QWidget* parent)
    : QWidget(parent), m_owned(std::move(dataSet)), m_ds(*m_owned), m_spec(spec) {
    build();
}

void THotelListPage::build() {
    const PageSpec& spec = m_spec;
    setObjectName(spec.objectName);
    agTranslator::SetFormClass(this, spec.className);
    setWindowTitle(spec.caption);
    agTranslator::SetTextTag(this, spec.textId);

    grdList = new TVelmorDBGrid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->SetColumnFields(spec.gridFields);
    grdList->SetDataSet(&m_ds);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column layout is read from the spec's own section, the same one SaveLayout writes.
    grdList->LoadGridLayout(POSUtils::ConfigIni(), spec.layoutSection);

    pnlDetail = new QWidget(this);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    m_form = new QFormLayout(pnlDetail);

    pnlButtons = new TVelmorPanel(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->SetRole(QStringLiteral("bottombuttons"));
    // The fixed height of 52 leaves room for the 40-pixel buttons that AddButton makes.
    pnlButtons->setFixedHeight(52);
    m_buttons = new QHBoxLayout(pnlButtons);
    // The stretch stays last and AddButton inserts in front of it, so buttons line up at the left
    // in the order they are added.
    m_buttons->addStretch(1);

    m_top = new QHBoxLayout;
    m_top->addWidget(grdList, 1);
    m_top->addWidget(pnlDetail, 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 0);
    page->addLayout(m_top, 1);
    page->addWidget(pnlButtons);

    VelmorDBGrid::LinkCurrentRow(grdList);
    // Each change that can add or remove the current row, or enter or leave Insert, refreshes the
    // enabled state of Edit and Delete.
    connect(&m_ds, &Db::DataSet::resetDone, this, &THotelListPage::UpdateCommands);
    connect(&m_ds, &Db::DataSet::currentRowChanged, this, &THotelListPage::UpdateCommands);
    connect(&m_ds, &Db::DataSet::stateChanged, this, &THotelListPage::UpdateCommands);
    connect(&m_ds, &Db::DataSet::rowsInserted, this, &THotelListPage::UpdateCommands);
    connect(&m_ds, &Db::DataSet::rowsRemoved, this, &THotelListPage::UpdateCommands);
    // The layout is written as the user changes it: the configuration is saved when the program ends.
    connect(grdList->horizontalHeader(), &QHeaderView::sectionResized, this, &THotelListPage::SaveLayout);
    connect(grdList->TitleMenu(), &QMenu::triggered, this, &THotelListPage::SaveLayout);
}

THotelListPage::~THotelListPage() {
    // Runs while the grid still exists, so the last layout is written.
    SaveLayout();
    // An own data set goes before the child widgets: the grid lets go of it first.
    if (m_owned)
        grdList->SetDataSet(nullptr);
}

void THotelListPage::SaveLayout() {
    if (grdList)
        grdList->SaveGridLayout(POSUtils::ConfigIni(), m_spec.layoutSection);
}

// Edit needs a row. Delete is also enabled in Insert state: an empty data set in Insert leaves
// Edit off and Delete on. New and Save are never disabled here.
void THotelListPage::UpdateCommands() {
    const bool rows = m_ds.isOpen() && !m_ds.isEmpty();
    if (btnEdit)
        btnEdit->setEnabled(rows);
    if (btnDelete)
        btnDelete->setEnabled(rows || m_ds.state() == Db::DataSet::State::Insert);
}

TVelmorButton* THotelListPage::AddButton(const QString& name, int textId, const QString& english) {
    TVelmorButton* b = MakeTextButton(pnlButtons, name, textId, english);
    b->setFixedSize(100, 40);
    // count() includes the stretch. With one button added, count() is 2 and the new button goes in
    // at 1, after the first button and before the stretch.
    m_buttons->insertWidget(m_buttons->count() - 1, b);
    return b;
}

void THotelListPage::AddListCommands(bool newCaption) {
    // Either caption is stored in btnNew; only the object name and the text differ.
    btnNew = newCaption ? AddButton(QStringLiteral("btnNew"), 267, QStringLiteral("New"))
                        : AddButton(QStringLiteral("btnAdd"), 51, QStringLiteral("Add"));
    btnEdit = AddButton(QStringLiteral("btnEdit"), 52, QStringLiteral("Edit"));
    btnSave = AddButton(QStringLiteral("btnSave"), 41, QStringLiteral("Save"));
    btnDelete = AddButton(QStringLiteral("btnDelete"), 53, QStringLiteral("Delete"));
    connect(btnNew, &TVelmorButton::clicked, this, [this] { NewClick(); });
    connect(btnEdit, &TVelmorButton::clicked, this, [this] { EditClick(); });
    connect(btnSave, &TVelmorButton::clicked, this, [this] { SaveClick(); });
    connect(btnDelete, &TVelmorButton::clicked, this, [this] { DeleteClick(); });
    // Makes the new buttons match the data set's current state at once.
    UpdateCommands();
}

void THotelListPage::AddRow(const QString& name, int textId, const QString& label, QWidget* field, QFormLayout* form) {
    if (!form)
        form = m_form;
    // Without a label the field spans the whole row; AddCheck relies on this because a check box
    // carries its own caption.
    if (label.isEmpty()) {
        form->addRow(field);
        return;
    }
    // The label's name replaces the first three characters of the field's name: "edtCode" gives
    // "lblCode".
    QLabel* l = MakeTextLabel(field->parentWidget(), QStringLiteral("lbl") + name.mid(3), textId,
                              textId > 0 ? Tr(textId, label) : label);
    l->setBuddy(field);
    form->addRow(l, field);
}

DbControls::TDBEdit* THotelListPage::AddEdit(const QString& name, const QString& field, int textId,
                                             const QString& label, Db::DataSet* ds, QFormLayout* form) {
    // The widget goes on the given form's widget, or on the detail area when the page's own form
    // is used.
    QWidget* parent = form ? form->parentWidget() : pnlDetail;
    auto* e = new DbControls::TDBEdit(parent);
    e->setObjectName(name);
    e->DataLink()->SetDataSource(ds ? ds : &m_ds);
    e->DataLink()->SetDataField(field);
    AddRow(name, textId, label, e, form);
    return e;
}

DbControls::TDBCheckBox* THotelListPage::AddCheck(const QString& name, const QString& field, int textId,
                                                  const QString& caption, Db::DataSet* ds, QFormLayout* form) {
    QWidget* parent = form ? form->parentWidget() : pnlDetail;
    DbControls::TDBCheckBox* c = MakeCheck(parent, name, ds ? *ds : m_ds, field, textId, caption);
    AddRow(name, 0, QString(), c, form);
    return c;
}

void THotelListPage::NewClick() {
    if (AppendRow(m_ds)) {
        const int row = m_ds.currentRow();
        // The grid row is selected only when the data set's current row is inside the model's
        // rows.
        if (row >= 0 && grdList->model() && row < grdList->model()->rowCount())
            grdList->selectRow(row);
    }
    // Runs even when the append failed, so the buttons match whatever state the data set is left
    // in.
    UpdateCommands();
}

void THotelListPage::EditClick() {
    EditRow(m_ds);
    UpdateCommands();
}

void THotelListPage::SaveClick() {
    SaveRow(m_ds);
    UpdateCommands();
}

void THotelListPage::DeleteClick() {
    DeleteRow(m_ds);
    UpdateCommands();
}

} // namespace HotelPages
