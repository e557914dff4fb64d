/*
 * Builds the multi-choice dialog in code and runs it once per call. The window has a header, the
 * check-box list with Select All and Unselect All beside it, and Choose and Cancel below. Each
 * entry function fills the list's items, from a query or from a list text. The shared run then
 * builds the boxes, shows the window modally and, only on Choose, reads the ticks back before
 * turning the items into the id text. The form lives on the caller's stack and is freed as the
 * function returns.
 */
#include "widgets/choose/ChooseMultiItems.h"

#include "core/data/DataModule.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/panel/VelmorPanel.h"

#include <QGridLayout>

namespace {

TVelmorButton* makeButton(QWidget* parent, const char* name, const QString& caption, int modalResult, int textId) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(caption);
    b->SetModalResult(modalResult);
    // A text id of 0 or below leaves the button without a translator tag, which is how Select All
    // and Unselect All are made.
    if (textId > 0)
        agTranslator::SetTextTag(b, textId);
    return b;
}

TVelmorPanel* makePanel(QWidget* parent, const char* name, const char* role) {
    auto* p = new TVelmorPanel(parent);
    p->setObjectName(QLatin1String(name));
    p->SetRole(QLatin1String(role));
    return p;
}

} // namespace

TfrmChooseMultiItems::TfrmChooseMultiItems(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChooseMultiItems"));
    setWindowTitle(QStringLiteral("Choose Multi Items"));
    resize(373, 467);

    // Made first, so that the list has the focus when the window opens (Enter then chooses).
    lstItems = new TCheckBoxList(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));

    pnlHeader = makePanel(this, "pnlHeader", "header");
    pnlHeader->setFixedHeight(35);
    QFont headerFont = font();
    headerFont.setBold(true);
    // The header font is bold and 1.2 times the window's size, so 10 points becomes 12.
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.2);
    pnlHeader->setFont(headerFont);

    pnlAction = makePanel(this, "pnlAction", "vertbuttons");
    pnlAction->setFixedWidth(110);
    pnlAction->ControlsSizing()->SetLayout(TControlsSizing::cslTopToBottom);
    btnSelectAll = makeButton(pnlAction, "btnSelectAll", QStringLiteral("Select All"), 0, 0);
    btnUnselectAll = makeButton(pnlAction, "btnUnselectAll", QStringLiteral("Unselect All"), 0, 0);
    for (TVelmorButton* b : {btnSelectAll, btnUnselectAll})
        b->resize(100, 30);

    pnlButtons = makePanel(this, "pnlButtons", "bottombuttons");
    pnlButtons->setFixedHeight(40);
    pnlButtons->ControlsSizing()->SetLayout(TControlsSizing::cslRightToLeft);
    btnChoose = makeButton(pnlButtons, "btnChoose", QStringLiteral("Choose"), mrChoose, 176);
    btnCancel = makeButton(pnlButtons, "btnCancel", QStringLiteral("Cancel"), mrCancel, 380);
    btnChoose->SetDefault(true);
    btnCancel->SetCancel(true);
    for (TVelmorButton* b : {btnChoose, btnCancel})
        b->resize(90, 30);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Row 0 holds the header across both columns. Row 1 holds the list with the action panel to
    // its right, and row 2 holds the bottom buttons across both columns.
    grid->addWidget(pnlHeader, 0, 0, 1, 2);
    grid->addWidget(lstItems, 1, 0);
    grid->addWidget(pnlAction, 1, 1);
    grid->addWidget(pnlButtons, 2, 0, 1, 2);

    connect(btnSelectAll, &TVelmorButton::clicked, this, &TfrmChooseMultiItems::btnSelectAllClick);
    connect(btnUnselectAll, &TVelmorButton::clicked, this, &TfrmChooseMultiItems::btnUnselectAllClick);
}

void TfrmChooseMultiItems::SetCaption(const QString& caption) {
    caption_ = caption;
    setWindowTitle(caption);
    pnlHeader->SetCaption(caption);
}

// caption_ stays null until SetCaption is called, so a window that was never given a caption keeps
// whatever the translation sets.
void TfrmChooseMultiItems::showEvent(QShowEvent* e) {
    // The translation made as the window appears must not replace the caller's caption.
    if (!caption_.isNull())
        SetCaption(caption_);
    QDialog::showEvent(e);
}

void TfrmChooseMultiItems::checkAll(bool checked) {
    TCheckBoxListItems& items = lstItems->Items();
    for (int i = 0; i < items.Count(); ++i)
        items.GetItem(i).checked = checked;
    // Ticks the items rather than the boxes and then rebuilds the boxes so they show the new
    // state. Box ticks not yet read back are replaced, and a sorted list is sorted again.
    lstItems->BuildCheckBoxes();
}

namespace ChooseMultiItems {

namespace {

// Shows the filled window; the ticked ids when the user chose, nothing otherwise.
std::optional<QString> run(TfrmChooseMultiItems& form) {
    form.lstItems->BuildCheckBoxes();
    // Only Choose goes on. Cancel or closing the window returns nothing, and the box states are
    // then never copied into the items.
    if (form.exec() != TfrmChooseMultiItems::mrChoose)
        return std::nullopt;
    form.lstItems->ReadCheckStates();
    return CheckedIds(form.lstItems->Items());
}

} // namespace

QString ChooseMultiItemsFromSQL(const QString& caption, const QString& sql, const QString& nameField,
                                const QString& idField) {
    TfrmChooseMultiItems form;
    form.SetCaption(caption);
    LoadItemsFromSql(frmDM().co(), sql, nameField, idField, form.lstItems->Items());
    // Cancel gives an empty text here, while the list variant returns the caller's def.
    return run(form).value_or(QString());
}

QString ChooseMultiItemsFromList(const QString& caption, const QString& list, const QString& def) {
    TfrmChooseMultiItems form;
    form.SetCaption(caption);
    ParseItemList(list, form.lstItems->Items());
    return run(form).value_or(def);
}

} // namespace ChooseMultiItems
