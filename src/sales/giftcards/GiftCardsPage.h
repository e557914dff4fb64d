#pragma once
// The Gift Cards page: keeps the cards (search, list, General tab, New/Save/Edit/Delete with right 17)
// and, opened in choose mode for an order line just added, sells the chosen card on that line.
// Made once through the page registry (id "GiftCards") and kept for the program's life.

#include "sales/giftcards/GiftCardsLogic.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTabWidget;
class TRVComboBox;
class TVelmorButton;
class TVelmorDBGrid;

namespace GiftCards {
// The page id of the registry and of the main window's Gift Cards command.
inline const char* const kGiftCardsPageId = "GiftCards";
// Registers the page on the data module's qryGiftCards.
void RegisterGiftCardsPage();
// Shows the page: mode 0 keeps cards; mode 1 chooses the card sold on lineId.
void ShowGiftCards(int mode, int lineId = 0);
} // namespace GiftCards

class TfrmGiftCards : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmGiftCards")
public:
    explicit TfrmGiftCards(Db::DataSet& cards, QWidget* parent = nullptr);

    GiftCards::TGiftCardsLogic& Logic() { return m_logic; }
    // What the page does when it is shown: the mode, a fresh list, the buttons.
    void Activate(int mode, int lineId);
    void UpdateButtons();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnFindNowClick();
    void btnClearClick();
    void btnNewClick();
    void btnSaveClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnChooseClick();
    void refreshList();
    void showRow();
    void fieldEdited(const QString& field, const QString& text);
    bool checked(bool ok);

    GiftCards::TGiftCardsLogic m_logic;
    bool m_showing = false; // the edits are being filled from the row
    QLineEdit* m_typing = nullptr; // the edit whose typing is being written to the row

    TRVComboBox* cbxFindText;
    TVelmorButton* btnFindNow;
    TVelmorButton* btnClear;
    TVelmorDBGrid* grdGiftCards;
    QTabWidget* pgcGiftCard;
    QWidget* tshGeneral;
    QWidget* tshPayments;
    QLineEdit* edtAmount;
    QLineEdit* edtBalance;
    QLineEdit* edtNote;
    QLineEdit* edtCode;
    TVelmorButton* btnChoose;
    TVelmorButton* btnNew;
    TVelmorButton* btnSave;
    TVelmorButton* btnEdit;
    TVelmorButton* btnDelete;
};
