#pragma once
// Accounting > Transaction Journal...: the list of transactions above, the transaction's number, date
// and description, and one editor row per split (description, account, debit, credit; a second row
// with the amounts in the account's currency and the rate when the account is kept in another
// currency), with the totals of debits and credits and their difference. A main-window page made on
// first use and kept.

#include "reports/accounting/TransJournal.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class TAmountEdit;
class TDBDateTimePicker;
class TVelmorButton;
class TVelmorDBGrid;

namespace DbControls {
class TDBEdit;
}

class TfrmTransJournal : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmTransJournal")
public:
    explicit TfrmTransJournal(Db::Database& db, QWidget* parent = nullptr);
    ~TfrmTransJournal() override;

    Accounting::TTransJournal& Journal() { return m_journal; }

    // The controls of one split's editor.
    struct SplitEditor {
        QLineEdit* note = nullptr;
        QComboBox* account = nullptr;
        TAmountEdit* debit = nullptr;
        TAmountEdit* credit = nullptr;
        QLabel* rateLabel = nullptr;
        TAmountEdit* rate = nullptr;
        QLabel* currency = nullptr;
        TAmountEdit* accDebit = nullptr;
        TAmountEdit* accCredit = nullptr;
    };
    const std::vector<SplitEditor>& SplitEditors() const { return m_editors; }

    void btnNewClick();
    void btnSaveClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnDuplicateClick();
    void btnReverseClick();
    void btnSplitAddClick();
    void btnSplitSaveClick();
    void btnSplitDeleteClick();
    // Puts the difference into the debit or credit edit that has the focus.
    void lblTotalDiffClick();

    TVelmorDBGrid* grdTrans;
    DbControls::TDBEdit* edtNum;
    TDBDateTimePicker* dtpDate;
    DbControls::TDBEdit* edtNote;
    QScrollArea* pnlSplits;
    TVelmorButton* btnSplitAdd;
    TVelmorButton* btnSplitSave;
    TVelmorButton* btnSplitDelete;
    QLabel* lblTotalDebit;
    QLabel* lblTotalCredit;
    QLabel* lblTotalDiff;
    TVelmorButton* btnNew;
    TVelmorButton* btnSave;
    TVelmorButton* btnEdit;
    TVelmorButton* btnDelete;
    TVelmorButton* btnDuplicate;
    TVelmorButton* btnReverse;
    TVelmorButton* btnHelp;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RebuildSplits();
    void ShowSplit(int index);
    void ShowTotals();
    void UpdateCommands();
    void SaveLayout();
    // The split and field of a control of the split editors; false for any other control.
    bool Locate(QObject* control, int* index, Accounting::SplitField* field) const;

    Accounting::TTransJournal m_journal;
    QWidget* m_splitArea = nullptr;
    QGridLayout* m_splitGrid = nullptr;
    std::vector<SplitEditor> m_editors;
};

namespace TransJournalPage {
// Page "TransJournal".
void RegisterPage();
} // namespace TransJournalPage
