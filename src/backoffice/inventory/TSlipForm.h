#pragma once
// The Transfer Slip page: one slip's date, ETA, source and destination stock locations, notes and
// lines. A new slip is stored as soon as the page opens it. Lines come from the item picker (purchase
// items), from Enter in the search box or from the scanner; a line's quantity is stored when its cell
// is left. Close records the transfer (TransferSlips::CloseSlip); a closed slip is read-only. The header
// is stored when the page is hidden and by Close. The page is made once and remembers its slip.

#include "core/db/DataSet.h"

#include <QWidget>

#include <functional>
#include <memory>

class DataModule;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TVelmorButton;
class TVelmorDBGrid;
namespace Devices {
class ScopedScanHandler;
}
namespace Services {
class IPOSScanner;
class IStockEngine;
} // namespace Services

class TfrmTSlip : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmTSlip")
public:
    using ScannerSource = std::function<Services::IPOSScanner*()>;
    explicit TfrmTSlip(DataModule& dm, ScannerSource scanner = {}, QWidget* parent = nullptr);
    ~TfrmTSlip() override;

    // The slip page ("TSlip") and the list page ("TransferSlips").
    static void RegisterPages(ScannerSource scanner = {});
    // Opens the slip page on a slip (0: a new one) and shows it.
    static void ShowSlip(int tslipId);

    int SlipId() const { return m_slipId; }
    void SetSlipId(int tslipId) { m_slipId = tslipId; }
    // Stores a new slip when the id is 0, then reads the slip and its lines and sets the controls.
    void OpenSlip();
    // A line of the item with the proposed quantity (open slips only).
    void AddLine(int itemId);
    // The header's controls written to the open slip; false (message shown) when that failed.
    bool StoreHeader();

    void btnAddClick();
    void btnDeleteLineClick();
    void btnNewClick();
    void btnCloseClick();
    void btnDeleteClick();
    void btnPrintClick();
    void btnTSlipsClick();
    void onScan(const QString& code);

    QLabel* lblCode;
    QDateEdit* dtpDate;
    QDateEdit* dtpETA;
    QComboBox* cbxFromStockLoc;
    QComboBox* cbxToStockLoc;
    QPlainTextEdit* memNotes;
    QLineEdit* edSearch;
    TVelmorButton* btnAdd;
    TVelmorButton* btnDeleteLine;
    TVelmorDBGrid* grdLines;
    TVelmorButton* btnNew;
    TVelmorButton* btnClose;
    TVelmorButton* btnDelete;
    TVelmorButton* btnPrint;
    TVelmorButton* btnTSlips;
    Db::DataSet qryTSItems;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void reloadLines();
    void fillLocations();
    void setEditable(bool open);
    Services::IStockEngine& engine();

    DataModule& m_dm;
    ScannerSource m_scanner;
    std::unique_ptr<Devices::ScopedScanHandler> m_scan;
    std::unique_ptr<Services::IStockEngine> m_engine;
    int m_slipId = 0;
    int m_shownId = 0;
    int m_status = 0;
};
