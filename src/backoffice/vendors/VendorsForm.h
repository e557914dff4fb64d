#pragma once
// The vendors page (Purchasing > Vendors...): the shared vendor list (frmDM().qryVendors) with its
// search, and the card of the current vendor (General tab). The same page is the vendor picker of a
// vendor document: opened for a document, it offers Choose, which writes the current vendor into that
// document and hands it back (Vendors::SetChooseTarget). Made once through the page registry (id
// "Vendors") and kept; its work without widgets is Vendors::VendorsPageLogic.

#include "backoffice/common/ListPageForm.h"
#include "backoffice/vendors/Vendors.h"

#include <functional>

class DataModule;
class QTabWidget;
class TRVComboBox;
class TVelmorButton;

namespace Vendors {

inline const char* const kVendorsPageId = "Vendors";

// Shows the vendors page with vendorId selected (0 none) for the vendor document vorderId (0: none,
// Choose hidden). The main window's Vendors command passes (0, 0).
void ShowVendors(int vendorId, int vorderId);

// Registers the page "Vendors" and the main window's command of the same id.
void RegisterPage();

} // namespace Vendors

class TfrmVendors : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmVendors(DataModule& dm, QWidget* parent = nullptr);

    Vendors::VendorsPageLogic& PageLogic() { return m_page; }
    // The ids of a ShowVendors call; applied at once when the page is shown.
    void SetIds(int vendorId, int vorderId);

    void NewClick() override;
    void btnFindNowClick();
    void btnClearClick();
    void btnChooseClick();

    // The Yes/No question of Delete; replaced by tests. The default asks through Services::AskYesNo.
    void SetAsk(std::function<bool(const QString&)> ask) { m_ask = std::move(ask); }

    TRVComboBox* cbxFindText;
    TVelmorButton* btnFindNow;
    TVelmorButton* btnClear;
    TVelmorButton* btnChoose;
    QTabWidget* pgcVendor;
    QWidget* tshGeneral;
    QWidget* tshPOrders;
    BackOffice::TDBEdit* edtFName;
    BackOffice::TDBEdit* edtLName;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildGeneral();
    void applyIds();

    DataModule& m_dm;
    Vendors::VendorsPageLogic m_page;
    std::function<bool(const QString&)> m_ask;
};
