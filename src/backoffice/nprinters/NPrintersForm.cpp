/*
 * Builds the Notification Printers list page on the shared list-page base over the shared data set
 * frmDM().qryNPrinters. Spec supplies the grid columns and command order, and RegisterPage ties a
 * factory for the page to the registry name "NotifPrinters". The constructor adds the printer-name
 * and location fields, plus a row holding the Choose and Options buttons. Both buttons write
 * through the same checks: the data set must be open and on a row or already editing, and the row
 * is put into edit through Logic() first. Enter in the grid posts an edited row, and closing the
 * page is refused.
 */
#include "backoffice/nprinters/NPrintersForm.h"

#include "backoffice/common/GridCommandsForm.h"
#include "core/data/DataModule.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>

using BackOffice::ListCommand;

namespace NPrinters {

BackOffice::ListPageSpec Spec() {
    BackOffice::ListPageSpec spec;
    spec.objectName = QStringLiteral("frmNPrinters");
    spec.className = QStringLiteral("TfrmNPrinters");
    spec.caption = Tr(9300, QStringLiteral("Notification Printers"));
    spec.textId = 9300;
    spec.layoutSection = QStringLiteral("NPrinters");
    spec.gridFields = {QStringLiteral("NPRINTERID"), QStringLiteral("LDN"), QStringLiteral("LOCNAME")};
    spec.commands = {ListCommand::Add, ListCommand::Save, ListCommand::Edit, ListCommand::Delete};
    // The data set is shared with other users, so the page reads it only while it is shown.
    spec.closeWhenHidden = true; // the list is read when the page is shown and closed when it is hidden
    return spec;
}

void RegisterPage() {
    // The factory runs each time the registry builds the page, and every page it makes works on
    // the same shared data set.
    PageRegistry::RegisterPage(QStringLiteral("NotifPrinters"), [] { return new TfrmNPrinters(frmDM().qryNPrinters); });
}

} // namespace NPrinters

TfrmNPrinters::TfrmNPrinters(Db::DataSet& nprinters, QWidget* parent)
    : TListPage(nprinters, NPrinters::Spec(), parent) {
    // Column captions are set on the data set itself, so any other grid showing qryNPrinters gets
    // the same headings.
    nprinters.setDisplayLabel(QStringLiteral("NPRINTERID"), Tr(9301, QStringLiteral("Code")));
    nprinters.setDisplayLabel(QStringLiteral("LDN"), Tr(9302, QStringLiteral("Logical Device Name")));
    nprinters.setDisplayLabel(QStringLiteral("LOCNAME"), Tr(9303, QStringLiteral("Location")));
    grdList->setObjectName(QStringLiteral("grdNPrinters"));

    edtLDN = AddTextField(QStringLiteral("edtLDN"), QStringLiteral("LDN"), 9304,
                          QStringLiteral("Printer Name / Logical Device Name:"));
    // 50 characters for the logical device name; the location field below takes 30.
    edtLDN->setMaxLength(50);
    btnChoose = MakeTextButton(pnlDetail, QStringLiteral("btnChoose"), 9305, QStringLiteral("Choose"));
    btnOptions = MakeTextButton(pnlDetail, QStringLiteral("btnOptions"), 9306, QStringLiteral("Options..."));
    auto* buttons = new QWidget(pnlDetail);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    // Both buttons get the same 110 by 36 size and sit left-aligned, because the stretch added
    // after them takes up the spare width.
    for (TVelmorButton* b : {btnChoose, btnOptions}) {
        b->setFixedSize(110, 36);
        row->addWidget(b);
    }
    row->addStretch(1);
    // The detail panel's layout is taken to be a form layout, and the button row goes in as one
    // full-width row between the name and location fields.
    static_cast<QFormLayout*>(pnlDetail->layout())->addRow(buttons);
    edtLocation =
        AddTextField(QStringLiteral("edtLocation"), QStringLiteral("LOCNAME"), 9307, QStringLiteral("Location:"));
    edtLocation->setMaxLength(30);
    connect(btnChoose, &TVelmorButton::clicked, this, &TfrmNPrinters::btnChooseClick);
    connect(btnOptions, &TVelmorButton::clicked, this, &TfrmNPrinters::btnOptionsClick);

    // The four commands with their keys while the grid has the focus, and as its pop-up menu.
    BackOffice::AddGridCommands(grdList, {{btnNew, QKeySequence(Qt::Key_Insert)},
                                          {btnEdit, QKeySequence(Qt::Key_F2)},
                                          {btnDelete, QKeySequence(Qt::Key_Delete)},
                                          {btnSave, QKeySequence()}});
    // The filter sees the grid's key presses before the grid does, which lets Enter post the row
    // instead of being handled by the grid.
    grdList->installEventFilter(this);
}

void TfrmNPrinters::SetPrinterName(const QString& name) {
    Db::DataSet& ds = Data();
    // An empty or closed list, or a list with no current row that is not inserting, has nowhere to
    // take the name, so the call does nothing.
    if (!ds.isOpen() || (ds.currentRow() < 0 && !ds.isEditing()))
        return;
    // When the row cannot be put into edit, the name is dropped and the row is left as it was.
    if (!ds.isEditing() && !Logic().Edit())
        return;
    ds.setValue(QStringLiteral("LDN"), name);
}

void TfrmNPrinters::btnChooseClick() {
    QPrinter printer;
    // The dialog opens on the printer already stored in the row; when LDN is empty, QPrinter keeps
    // its default printer.
    const QString current = Data().value(QStringLiteral("LDN")).toString();
    if (!current.isEmpty())
        printer.setPrinterName(current);
    QPrintDialog dialog(&printer, this);
    // On Cancel nothing is written; on OK the row takes the chosen name and stays in edit,
    // unposted.
    if (dialog.exec() == QDialog::Accepted)
        SetPrinterName(printer.printerName());
}

void TfrmNPrinters::btnOptionsClick() {
    Db::DataSet& ds = Data();
    // These are the same guards as in SetPrinterName: the configuration window needs a current or
    // new row.
    if (!ds.isOpen() || (ds.currentRow() < 0 && !ds.isEditing()))
        return;
    // The window belongs to the devices; without them there is nothing to set up.
    if (!PageRegistry::HasCommand(QStringLiteral("NotifPrinterConfig")))
        return;
    // The row is put into edit before the window runs, so that a new row can be posted afterwards.
    if (!ds.isEditing() && !Logic().Edit())
        return;
    PageRegistry::RunCommand(QStringLiteral("NotifPrinterConfig"), 0, QString(), 0);
    // A new row is written even when the window was closed without saving, so the printer exists.
    POSUtils::PostIfEditing(ds);
    // After the post, the enabled state of the buttons must match a row that is no longer being
    // edited.
    UpdateCommands();
}

void TfrmNPrinters::PostRow() {
    POSUtils::PostIfEditing(Data());
    UpdateCommands();
}

void TfrmNPrinters::closeEvent(QCloseEvent* e) {
    // A page of the main window: it goes only with the main window.
    e->ignore();
}

bool TfrmNPrinters::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is taken over only while a row is being edited or inserted; otherwise it goes on
        // to the base filter as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Data().isEditing()) {
            PostRow();
            // Returning true consumes the key, so the grid never sees this Enter.
            return true;
        }
    }
    return TListPage::eventFilter(watched, event);
}
