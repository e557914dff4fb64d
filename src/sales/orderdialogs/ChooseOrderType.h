#pragma once
// The order-type chooser ("Choose Order Type"): the order types as icons, the given one preselected.

#include "core/db/DataSet.h"
#include "core/util/ColorRef.h"

#include <QDialog>

class TVelmorButton;
class TVelmorDBListView;

class TfrmChooseOrderType : public QDialog {
    Q_OBJECT
public:
    TfrmChooseOrderType(Db::Database& db, ColorRef faceColor, int orderTypeId, QWidget* parent = nullptr);

    TVelmorDBListView* lvOrderTypes = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

private:
    void chooseOnClick();
    Db::DataSet m_types;
};

namespace ChooseOrderType {
// True with the chosen type in orderTypeId when one above 0 was chosen; OK with none selected sets
// orderTypeId to 0 and gives false; Cancel leaves it alone.
bool ChooseOrderType(Db::Database& db, ColorRef faceColor, int& orderTypeId);
} // namespace ChooseOrderType
