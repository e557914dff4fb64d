#pragma once
// The eight set-up list pages on the shared list-page base, and their registration under the main
// window's Configuration commands (with the current-locations dialog and the SQL console).

#include "backoffice/common/ListPageForm.h"
#include "backoffice/setup/SetupLists.h"

class TVelmorButton;

namespace SetupPages {

// The base made for one set-up list on db.
BackOffice::ListPageSpec SpecOf(SetupLists::Page page);

// Registers the pages ("OrderTypes", "OrderTags", "ClientTypes", "ClientActivities", "SalesLocations",
// "StockLocations", "Workstations", "Templates") and the commands "ChooseLocations" and "SQLConsole".
void RegisterPages();

} // namespace SetupPages

class TfrmOrderTypes : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmOrderTypes(Db::Database& db, QWidget* parent = nullptr);
};

class TfrmOrderTags : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmOrderTags(Db::Database& db, QWidget* parent = nullptr);
};

class TfrmClientTypes : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmClientTypes(Db::Database& db, QWidget* parent = nullptr);
};

class TfrmClientActivities : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmClientActivities(Db::Database& db, QWidget* parent = nullptr);
};

class TfrmSalesLocations : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmSalesLocations(Db::Database& db, QWidget* parent = nullptr);
    void btnSetCurrentClick();
    TVelmorButton* btnSetCurrent;
};

class TfrmStockLocations : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmStockLocations(Db::Database& db, QWidget* parent = nullptr);
};

class TfrmWorkstations : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmWorkstations(Db::Database& db, QWidget* parent = nullptr);
};

class TfrmTempates : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmTempates(Db::Database& db, QWidget* parent = nullptr);
    void btnPreviewClick();
    // Ctrl+Alt+Shift+V in the body: the whole body becomes the clipboard's text.
    void PasteBodyFromClipboard();
    TVelmorButton* btnPreview;
    BackOffice::TDBMemo* mmoBody;
};
