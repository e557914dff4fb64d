#pragma once
// The vendor document page (purchase order, receiving voucher, return voucher): header with vendor,
// date and notes, the lines grid, the footer with discount, freight, fee, taxes and totals, and the
// commands. A page of the main window made once through the page registry (id "VOrder") and kept; its
// work without widgets is VOrders::VOrderPageLogic.

#include "backoffice/purchasing/VOrderPage.h"
#include "core/services/VendorDocPrintout.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class TAmountEdit;
class TVelmorButton;
namespace Devices {
class ScopedScanHandler;
}
namespace Services {
class IPOSScanner;
}

namespace VOrders {

inline const char* const kVOrderPageId = "VOrder";

// Makes the page on first use, sets the document and takes the type from the list page.
void LoadVOrder(int vorderId);
// The same, and shows the page (0: a new document of the list page's type).
void ShowVOrder(int vorderId);

} // namespace VOrders

class TfrmVOrder : public QWidget {
    Q_OBJECT
public:
    using ScannerSource = std::function<Services::IPOSScanner*()>;
    explicit TfrmVOrder(Db::Database& db, QWidget* parent = nullptr);
    ~TfrmVOrder() override;

    VOrders::VOrderPageLogic& PageLogic() { return m_logic; }
    static void SetScannerSource(ScannerSource source);

    // Captions of the page, the list button and the create button for the type.
    void SetDocType(int type);
    // Opens the page's document and redraws.
    void OpenDocument();

    void btnAddClick();
    void btnDeleteLineClick();
    void btnImportClick();
    void btnChooseVendorClick();
    void btnNewClick();
    void btnDeleteClick();
    void btnPrintClick();
    void btnCloseClick();
    void btnListClick();
    void btnCreateClick();
    void btnDuplicateClick();

    // The Print job of the open document (what the preview shows).
    Services::VendorDocPrintJob PrintJob() const;

    // The questions and the file dialog; replaced by tests.
    std::function<bool(const QString&)> askOk;
    std::function<QString(QChar* separator)> askImportFile;

    QLabel* lblCaption;
    QLineEdit* edtVendor;
    TVelmorButton* btnChooseVendor;
    QDateEdit* dtpDate;
    QLabel* lblCode;
    QLabel* lblStatus;
    QPlainTextEdit* mmoNotes;
    QLineEdit* edtSearch;
    TVelmorButton* btnAdd;
    TVelmorButton* btnDeleteLine;
    TVelmorButton* btnImport;
    QTableWidget* grdLines;
    QLabel* lblSubtotal;
    TAmountEdit* edtDiscPerc;
    TAmountEdit* edtDiscount;
    TAmountEdit* edtFreight;
    TAmountEdit* edtFee;
    std::array<QLabel*, 6> lblTax{};
    std::array<TAmountEdit*, 6> edtTax{};
    QLabel* lblTotal;
    TVelmorButton* btnNew;
    TVelmorButton* btnDelete;
    TVelmorButton* btnPrint;
    TVelmorButton* btnClose;
    TVelmorButton* btnList;
    TVelmorButton* btnCreate;
    TVelmorButton* btnDuplicate;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void redraw();
    void redrawFooter();
    void applyStatus();
    void lineEdited(int row, int column);
    void footerEdited(TAmountEdit* edit);
    void headerEdited();
    void onScan(const QString& code);
    void saveLayout();

    VOrders::VOrderPageLogic m_logic;
    bool m_drawing = false;
    std::unique_ptr<Devices::ScopedScanHandler> m_scan;
};
