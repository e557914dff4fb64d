#pragma once
// The item picker window: a search box, Find Now and Clear, the list of matching items (their names)
// and OK / Cancel. ChooseItem::SelectItem makes one per call; the order screen reaches it through the
// item-chooser service that InstallItemChooser installs.

#include "core/db/DataSet.h"
#include "core/services/ItemChooser.h"

#include <QDialog>

class QComboBox;
class TVelmorButton;
class TVelmorDBGrid;

class TfrmChooseItem : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmChooseItem")
public:
    explicit TfrmChooseItem(Db::Database& db, QWidget* parent = nullptr);

    void SetKind(int kind) { m_kind = kind; }
    int Kind() const { return m_kind; }
    // Lists the kind's items whose name, code or bar code holds the text (all of them for "").
    void Search(const QString& text);
    // The item id of the list's current row; nothing when the list is empty.
    std::optional<int> CurrentItemId();

    void btnFindClick();
    void btnClearClick();
    void btnOKClick();

    QComboBox* cbxSearchText = nullptr;
    TVelmorButton* btnFind = nullptr;
    TVelmorButton* btnClear = nullptr;
    TVelmorDBGrid* grdItems = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;
    Db::DataSet qryItems;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_kind = 0;
};

namespace ChooseItem {

// Shows the picker with the search text, listing the kind's items; true with itemId set when it ends
// with OK on a row. Cancel, closing the window or OK on an empty list leave itemId as it was.
bool SelectItem(const QString& searchText, int& itemId, int kind);

// The order screen's picker service over SelectItem; installed for the program's run.
class ItemChooserService : public Services::IItemChooser {
public:
    std::optional<int> SelectItem(const QString& search, int kind) override;
};
void InstallItemChooser();

} // namespace ChooseItem
