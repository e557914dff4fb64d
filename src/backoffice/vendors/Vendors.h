#pragma once
// What the vendors page does besides showing its list, without any widget: the search of the shared
// vendor list (frmDM().qryVendors), the ids the page was opened with, and Choose, which hands the
// current vendor to the vendor document that asked for one. The first/last name rule is the shared
// data set's own (FieldRules). Tests drive these directly.

#include "core/db/DataSet.h"

#include <QString>

#include <functional>

namespace Vendors {

// ---- Search

// "select * from Vendor", with the search condition when asked (parameter :pattern over the lowered
// first name, last name, company, phone, mobile and fax), ordered by lname.
QString ListSql(bool withSearch);
// Re-opens the vendor list for the search text, trimmed (empty: every vendor). The text is bound, never
// put into the SQL: lowered and LIKE-escaped inside "%...%", so quotes, "%" and "_" match themselves.
// Throws Db::SqlError when the database fails.
void RefreshVendorList(Db::DataSet& vendors, const QString& searchText);

// ---- Choose

// Whoever asked for a vendor (the vendor document) gets the document id and the chosen vendor; it
// shows that document again. Unset, Choose only writes the document's vendor.
using ChooseTarget = std::function<void(int vorderId, int vendorId)>;
void SetChooseTarget(ChooseTarget target);
bool HasChooseTarget();

// Delete's question, text 678.
QString DeleteQuestion();

// The page's state and commands over the vendor list.
class VendorsPageLogic {
public:
    explicit VendorsPageLogic(Db::DataSet& vendors) : m_ds(vendors) {}
    Db::DataSet& Data() const { return m_ds; }

    // The vendor to select when shown (0 none) and the vendor document Choose writes (0 none).
    void SetIds(int vendorId, int vorderId);
    int VendorId() const { return m_vendorId; }
    int VOrderId() const { return m_vorderId; }
    // Choose is offered only for a vendor document.
    bool ChooseVisible() const { return m_vorderId != 0; }

    // When shown: the list is opened (with the last search) and the given vendor selected. False (shown)
    // when the database refuses.
    bool Show();
    // Find Now: the list becomes the vendors matching the text; false (shown) when the database refuses.
    bool FindNow(const QString& typed);
    // Clear: every vendor, ordered by lname.
    bool Clear();
    const QString& SearchText() const { return m_searchText; }

    // The current vendor's id, 0 without a row.
    int CurrentVendorId() const;
    // Choose: posts pending edits, writes the current vendor into the stored document ("update VOrder
    // set vendorid=:vendorid where vorderid=:vorderid") and hands both ids to the choose target. Returns
    // the chosen vendor id; 0 when nothing was chosen (no document, no vendor, a refused post, or the
    // document no longer there), the reason shown.
    int Choose();

private:
    bool reopen(const QString& searchText);

    Db::DataSet& m_ds;
    int m_vendorId = 0;
    int m_vorderId = 0;
    QString m_searchText;
};

} // namespace Vendors
