#pragma once
// "Notification Printers": the kitchen and bar printers (table NPrinter, the shared qryNPrinters), each
// with its own output, ticket template and parameters. The page lists them and edits the printer name
// and location; "Options..." opens the bill configuration window in its notification-printer mode for
// the current row (registry command "NotifPrinterConfig", kept by the devices), then posts the row.
// Delete asks nothing. The page stays a page of the main window: closing it is refused.

#include "backoffice/common/ListPageForm.h"

class TVelmorButton;

namespace NPrinters {

// The page's set-up: grid columns, layout section "NPrinters", commands in the order of the buttons.
BackOffice::ListPageSpec Spec();

// Registers the page as "NotifPrinters".
void RegisterPage();

} // namespace NPrinters

class TfrmNPrinters : public BackOffice::TListPage {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmNPrinters")
public:
    explicit TfrmNPrinters(Db::DataSet& nprinters, QWidget* parent = nullptr);

    // "Choose": a print dialog; on OK the row goes into edit and ldn takes the chosen printer's name.
    void btnChooseClick();
    // The chosen printer's name into the row (what "Choose" does on OK).
    void SetPrinterName(const QString& name);
    // "Options...": edit, the configuration window for this row, then the row is posted.
    void btnOptionsClick();
    // Enter in the grid: posts the row when it is being edited or inserted.
    void PostRow();

    BackOffice::TDBEdit* edtLDN = nullptr;
    BackOffice::TDBEdit* edtLocation = nullptr;
    TVelmorButton* btnChoose = nullptr;
    TVelmorButton* btnOptions = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
