#pragma once
// The vendor-document list (Purchasing > Purchase Orders / Receive Vouchers / Return Vouchers): one
// list per document type over the shared data set frmDM().qryVOrders, with Show, New and Delete. The
// main window sets its type (Services::IVendorDocsPage); the page is made once through the page
// registry (id "VendorDocs") and kept.

#include "backoffice/common/ListPageForm.h"
#include "core/services/MainPages.h"

#include <functional>

class DataModule;

namespace VOrders {

inline const char* const kVendorDocsPageId = "VendorDocs";

// Shows the list of the type with its caption (the document page's list button).
void ShowVOrders(int type);

// Registers the list page "VendorDocs", the document page "VOrder" and the vendor picker's way back.
void RegisterPages();

} // namespace VOrders

class TfrmVOrders : public BackOffice::TListPage, public Services::IVendorDocsPage {
    Q_OBJECT
public:
    explicit TfrmVOrders(DataModule& dm, QWidget* parent = nullptr);

    void SetDocType(int type) override;
    int DocType() const;
    // Re-runs the list with the page's type.
    void RefreshList();
    // The vendor document id of the current row, 0 without one.
    int CurrentVOrderId() const;

    void btnShowClick();
    void NewClick() override;
    void DeleteClick() override;

    // The Yes/No question of Delete; replaced by tests.
    void SetAsk(std::function<bool(const QString&)> ask) { m_ask = std::move(ask); }

    TVelmorButton* btnShow;

protected:
    void showEvent(QShowEvent* e) override;

private:
    DataModule& m_dm;
    std::function<bool(const QString&)> m_ask;
};
