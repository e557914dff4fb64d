#pragma once
// The inventory-category, inventory-unit, discount and price-level pages on the shared list-page base,
// and their registration under the main window's Inventory and Configuration commands.

#include "backoffice/common/ListPageForm.h"
#include "backoffice/pricing/PricingLists.h"

class DataModule;
class TDBDropDownList;

namespace PricingPages {

BackOffice::ListPageSpec SpecOf(PricingLists::Page page);

// Registers the pages "InvCategories", "InvUnits", "Discounts" and "PriceLevels".
void RegisterPages();

} // namespace PricingPages

class TfrmInvCats : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmInvCats(DataModule& dm, QWidget* parent = nullptr);
};

class TfrmInvUnits : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmInvUnits(DataModule& dm, QWidget* parent = nullptr);
};

class TfrmDiscounts : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmDiscounts(Db::Database& db, QWidget* parent = nullptr);
    TDBDropDownList* cbxDiscType;
};

class TfrmPriceLevels : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmPriceLevels(Db::Database& db, QWidget* parent = nullptr);
};
