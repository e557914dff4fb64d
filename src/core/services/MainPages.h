#pragma once
// What the main window's commands and its refresh listener call on the pages they open, beside
// showing them. A page that has such a part implements the interface next to its widget class; the
// main window finds it on the page it holds (dynamic_cast), so a page that has not landed yet (its
// placeholder) is simply left alone.
//
// Registry ids the main window uses for these pages: "Orders" (order and quote list), "KitchenBar",
// "TablesPlan", "VendorDocs" (purchase orders, receiving and return vouchers).

namespace Services {

// The order list.
class IOrderListPage {
public:
    virtual ~IOrderListPage() = default;
    // 1 orders, 0 quotes.
    virtual void SetOrderKind(int kind) = 0;
    // Rebuilds the list.
    virtual void RefreshList() = 0;
    // The order id of the current row; 0 when there is none.
    virtual int CurrentOrderId() const = 0;
};

// The kitchen/bar screen.
class IKitchenBarPage {
public:
    virtual ~IKitchenBarPage() = default;
    // Rebuilds the list and plays the configured sound.
    virtual void RefreshWithSound() = 0;
};

// The tables plan.
class ITablesPlanPage {
public:
    virtual ~ITablesPlanPage() = default;
    // 0 arrange (tables are dragged to their places), 1 choose a table for the order screen.
    virtual void SetPlanMode(int mode) = 0;
    virtual void LoadTables() = 0;
};

// The vendor-document list.
class IVendorDocsPage {
public:
    virtual ~IVendorDocsPage() = default;
    // 0 purchase orders, 1 receiving vouchers, 2 return vouchers.
    virtual void SetDocType(int type) = 0;
};

} // namespace Services
