#pragma once
// The modifier chooser "Choose Modifiers for selected menu item": the modifiers available for one order
// line's item on the left (details or buttons), those the line has on the right, Add and Delete between
// them, a barcode box and OK. Every change is written at once; OK only closes. While shown with the
// barcode reader in use, the scanner's labels come here; on hiding, the scanner goes back to the handler
// and enabled state it had (the order screen keeps scanning afterwards).
//
//   TfrmChooseMod chooser(frmDM(), scanner, parent);
//   chooser.Choose(lineId);  // modal

#include "sales/modifiers/ChooseModLogic.h"

#include <QDialog>
#include <memory>

class DataModule;
class QAction;
class QLineEdit;
class QMenu;
class TVelmorButton;
class TVelmorDBGrid;
class TVelmorDBListView;

namespace Devices {
class ScopedScanHandler;
}
namespace Services {
class IPOSScanner;
}

class TfrmChooseMod : public QDialog {
    Q_OBJECT

public:
    // scanner may be null (no device holder): then nothing is attached.
    TfrmChooseMod(DataModule& dm, Services::IPOSScanner* scanner, QWidget* parent = nullptr);
    ~TfrmChooseMod() override;

    // Shows the chooser modally for a line of the current order: the shared lines are moved to it and its
    // modifier sets opened when they are not.
    void Choose(int lineId);

    // Handlers (also reached from the controls).
    void btnAddClick();
    void btnDeleteClick();
    void edtBarcodeChange();
    void edtBarcodeKeyDown();
    void btnAvModsViewsClick();
    void mniModsViewsDetailsClick();
    void mniModsViewsButtonsClick();
    void grdAvailableClick();
    // A label from the scanner while shown.
    void ScannerData(const QString& label);

    QWidget* pnlAvailable = nullptr;
    TVelmorDBListView* grdAvailable = nullptr;
    TVelmorButton* btnAvModsViews = nullptr;
    QMenu* mnuModsViews = nullptr;
    QAction* mniModsViewsDetails = nullptr;
    QAction* mniModsViewsButtons = nullptr;
    QWidget* pnlButtons = nullptr;
    TVelmorButton* btnAdd = nullptr;
    TVelmorButton* btnDelete = nullptr;
    QWidget* pnlSelected = nullptr;
    TVelmorDBGrid* grdSelected = nullptr;
    QWidget* pnlBarcode = nullptr;
    QLineEdit* edtBarcode = nullptr;
    TVelmorButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void FormShow();
    void FormHide();
    void FormResize();
    void RefillAvailable();
    void SaveLayouts() const;
    // Runs one change; a database failure is shown and changes nothing more.
    template <typename Work> bool Change(Work work);

    DataModule& m_dm;
    Services::IPOSScanner* m_scanner;
    std::unique_ptr<ChooseMod::TChooseModLogic> m_logic;
    std::unique_ptr<Devices::ScopedScanHandler> m_scan;
};
