#pragma once
// "Take Payment": the pay options as large icons, Total Due, Amount Paid and Change, "More..." with the
// payment rows of the order (or client deposit), and OK / Cancel / Open Cash Drawer / Help. Everything
// but the drawing is Payment::TPaymentSession.

#include "sales/payment/PaymentSession.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class TVelmorButton;
class TVelmorDBGrid;
class TVelmorDBListView;
class TVelmorPanel;

namespace TakePayment {
// Takes the payment of the order (mode 0; its total is the current order's OrderTotal) or of the
// client deposit (mode 1) in a new modal window on the data module's connection, writes the window's
// placement and frees it. True when it closed with OK and, for an order, nothing remains due.
bool Show_frmTakePayment(int orderId, int clientId, int mode);
// The same with given parts (tests).
bool Show_frmTakePayment(Db::Database& db, IPaymentParts& parts, int orderId, int clientId, int mode);

// Installs the window as the program's payment window and deposit payment window (and takes it away).
void InstallPaymentWindow();
void RemovePaymentWindow();

} // namespace TakePayment

class TfrmTakePayment : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmTakePayment")
public:
    static constexpr int kClientWidth = 400;
    static constexpr int kClientHeight = 522;
    static constexpr int kPMethodsHeight = 180;

    // Opens the session (may throw Db::SqlError).
    TfrmTakePayment(Db::Database& db, IPaymentParts& parts, int orderId, int clientId, int mode, double amountDue,
                    QWidget* parent = nullptr);
    ~TfrmTakePayment() override;

    Payment::TPaymentSession& Session() { return m_session; }
    // The multi-payment panel under the header, or the bottom buttons directly under it.
    void ShowMultiPayments(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void SyncFromSession(bool amountToo);
    void lstPMethsClick();
    void chkTipsClick();
    void edtPaidChange(const QString& text);
    void btnShowPMethodsClick();
    void btnAddClick();
    void btnDeleteClick();
    void btnOKClick();
    void btnOpenCashDrawerClick();
    void btnHelpClick();

    Payment::TPaymentSession m_session;
    int FullHeight = kClientHeight;
    bool m_syncing = false;

    TVelmorPanel* pnlHeader;
    QLabel* lblPaymentMethodCaption;
    QLabel* lblPaymentMethod;
    TVelmorDBListView* lstPMeths;
    TVelmorPanel* pnlTotalDue;
    QLineEdit* edtTotalDue;
    TVelmorPanel* pnlPaid;
    QLineEdit* edtPaid;
    TVelmorPanel* pnlChange;
    QLineEdit* edtChange;
    TVelmorButton* btnShowPMethods;
    TVelmorPanel* pnlPMethods;
    QLineEdit* edtTotalNet;
    TVelmorButton* btnAdd;
    TVelmorButton* btnDelete;
    QCheckBox* chkTips;
    TVelmorDBGrid* grdOrderPmnt;
    TVelmorPanel* pnlButtons;
    TVelmorButton* btnOK;
    TVelmorButton* btnCancel;
    TVelmorButton* btnOpenCashDrawer;
    TVelmorButton* btnHelp;
};
