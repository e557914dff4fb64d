#pragma once
// The multi-choice dialog: the user ticks any entries of a query or of a prepared list and gets the ids
// of the ticked ones as one text ("3,7,12"). A window is made for each call and freed when it returns.

#include "widgets/choose/CheckBoxList.h"

#include <QDialog>

class TVelmorButton;
class TVelmorPanel;

class TfrmChooseMultiItems : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmChooseMultiItems")

public:
    // Results of the modal show (the buttons' modal results; closing the window gives 0).
    static constexpr int mrChoose = 1;
    static constexpr int mrCancel = 2;

    explicit TfrmChooseMultiItems(QWidget* parent = nullptr);

    // The window's caption and the header's; kept over the translation made when the window appears.
    void SetCaption(const QString& caption);

    TVelmorPanel* pnlHeader;
    TVelmorPanel* pnlAction;
    TVelmorButton* btnSelectAll;
    TVelmorButton* btnUnselectAll;
    TVelmorPanel* pnlButtons;
    TVelmorButton* btnChoose;
    TVelmorButton* btnCancel;
    TCheckBoxList* lstItems;

    void btnSelectAllClick() { checkAll(true); }
    void btnUnselectAllClick() { checkAll(false); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void checkAll(bool checked);
    QString caption_;
};

namespace ChooseMultiItems {

// Runs sql (the calling code's own statement, never user text) on the data module's connection and
// offers one ticked entry per row: caption from nameField, id from idField. Choose gives the ids of
// the ticked entries in list order joined by ","; Cancel or closing the window gives "". Database
// failures propagate as Db::SqlError.
QString ChooseMultiItemsFromSQL(const QString& caption, const QString& sql, const QString& nameField,
                                const QString& idField);

// Offers the entries of a list text (caption, id and checked, tab-separated; see
// ChooseMultiItems::ParseItemList). Choose gives the ids of the ticked entries; Cancel or closing the
// window gives def unchanged. A non-number id raises ExSysUtils::ConvertError before anything shows.
QString ChooseMultiItemsFromList(const QString& caption, const QString& list, const QString& def);

} // namespace ChooseMultiItems
