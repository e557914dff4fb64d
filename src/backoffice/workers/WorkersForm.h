#pragma once
// The Workers page (Configuration > Workers...): the shared worker list (frmDM().qryWorkers) with the
// card, log-on data, role flags, security role and tips rate of the current worker; Add, Edit, Delete,
// Save and Import.... While it is shown, a scanned badge and a swiped card are stored for the current
// worker (with the preferences that allow badge and card log-on).

#include "backoffice/common/ListPageForm.h"

#include <QHash>

#include <functional>
#include <memory>

class DataModule;
class QLabel;
class TVelmorButton;

namespace Devices {
class ScopedCardHandler;
class ScopedScanHandler;
} // namespace Devices

namespace Services {
class IPOSMSR;
class IPOSScanner;
} // namespace Services

class TfrmWorkers : public BackOffice::TListPage {
    Q_OBJECT
public:
    // scanner and reader may be nullptr (no capture then).
    TfrmWorkers(DataModule& dm, Services::IPOSScanner* scanner, Services::IPOSMSR* reader, QWidget* parent = nullptr);
    ~TfrmWorkers() override;

    void NewClick() override;
    void DeleteClick() override;
    void btnImportClick();

    // The question of Delete; replaced by tests. The default asks through Services::AskYesNo.
    void SetAsk(std::function<bool(const QString&)> ask) { m_ask = std::move(ask); }

    // Reads again which workers share a login (or a password, with log-on by password only) with
    // another; the list marks their logins.
    void MarkLogonClashes();
    // The mark the list shows after the login; empty for a worker without a clash.
    QString LoginMark(const QString& login) const;

    BackOffice::TDBEdit* edtFName;
    BackOffice::TDBEdit* edtLName;
    BackOffice::TDBEdit* edtLogin;
    BackOffice::TDBEdit* edtPassword;
    BackOffice::TDBEdit* edtBarcode;
    BackOffice::TDBCheckBox* chkIsAdmin;
    BackOffice::TDBCheckBox* chkIsWaitress;
    BackOffice::TDBCheckBox* chkIsHostess;
    BackOffice::TDBCheckBox* chkIsCashier;
    BackOffice::TDBCheckBox* chkIsInvClerk;
    BackOffice::TDBCheckBox* chkIsPurchMan;
    BackOffice::TDBLookupComboBox* cbxSecRole;
    TVelmorButton* btnImport;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void setRowVisible(QWidget* field, bool visible);

    DataModule& m_dm;
    Services::IPOSScanner* m_scanner;
    Services::IPOSMSR* m_reader;
    std::unique_ptr<Devices::ScopedScanHandler> m_scan;
    std::unique_ptr<Devices::ScopedCardHandler> m_card;
    std::function<bool(const QString&)> m_ask;
    Db::HookLink m_loginRequired;
    Db::HookLink m_uniqueLogon;
    QHash<QString, int> m_clashes; // login -> Workers::LogonClash
};

namespace WorkersPage {

// Registers the page "Workers"; the scanner and the card reader are asked for when the page is made.
void RegisterPage(std::function<Services::IPOSScanner*()> scanner, std::function<Services::IPOSMSR*()> reader);

} // namespace WorkersPage
