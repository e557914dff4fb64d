#pragma once
// The count entry of one pay method at the till (Begin, Count, Leave, Deposit and a note), and the
// drawer reconciliation that asks it for every counted pay method.

#include "reports/drawer/DrawerLogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TAmountEdit;
class TVelmorButton;

class TfrmMediaTotals : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmMediaTotals")
public:
    TfrmMediaTotals(Db::Database& db, int payOptionId, QWidget* parent = nullptr);

    QLineEdit* edtMedia = nullptr;
    QLineEdit* edtWorkstation = nullptr;
    TAmountEdit* edtBegin = nullptr;
    TAmountEdit* edtCount = nullptr;
    TAmountEdit* edtLeave = nullptr;
    QLineEdit* edtDeposit = nullptr;
    QPlainTextEdit* memNotes = nullptr;
    QLabel* lblBegin = nullptr;
    QLabel* lblLeave = nullptr;
    TVelmorButton* btnShowMediaCount = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // Checks the count against the expected net (asks on a difference), stores it and closes.
    void btnOKClick();
    void btnShowMediaCountClick();
    // Begin, Count and Leave: Deposit = Count - Leave.
    void edtCountChange();
    // A click on an edit or the note: where the touch keyboard opens.
    void Touched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Drawer::DrawerLogic m_logic;
    Drawer::CountEntry m_entry;
};

namespace MediaTotals {
// True when the count was accepted and stored, false on Cancel.
bool EditMediaTotals(int payOptionId);
bool EditMediaTotals(Db::Database& db, int payOptionId);
// The reconciliation of the till (see Drawer::ReconcileDrawer) with these windows.
bool ReconcileDrawer();
} // namespace MediaTotals
