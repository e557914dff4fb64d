#pragma once
// The Clients page (View > Clients...): the shared client list (frmDM().qryClients) with its search,
// and the card of the current client in tabs (General, Custom, Account, Loyalty Points, Files,
// Orders). The same page is the client picker of the order screen (mode 1) and, once the hotel pages
// register their target, of reservations and stays (modes 2-4); its choose button hands the current
// client to whoever opened it. Made once through the page registry (id "Clients") and kept.

#include "backoffice/common/ListPageForm.h"

#include <functional>
#include <memory>

class DataModule;
class QLabel;
class QLineEdit;
class QTabWidget;
class TRVComboBox;
class TVelmorButton;
class TVelmorDBGrid;

namespace Devices {
class ScopedCardHandler;
class ScopedScanHandler;
} // namespace Devices

namespace Services {
class IPOSMSR;
class IPOSScanner;
} // namespace Services

namespace Clients {

inline const char* const kClientsPageId = "Clients";

// Shows the page in a mode for an owner (order, reservation or stay id) with clientId selected (0 none).
void ShowClients(int mode, int ownerId, int clientId);

// Registers the page "Clients" and installs it as Services::ClientChooser(); the scanner and card reader
// are asked for when the page is made (either may give nullptr).
void RegisterPage(std::function<Services::IPOSScanner*()> scanner, std::function<Services::IPOSMSR*()> reader);
void RemoveClientChooser();

// Shows the client's account statement in the HTML viewer with its mail subject; installed by the
// reports at start-up. Unset, Statement... says it is not available yet.
using StatementFn = std::function<void(int clientId)>;
void SetStatementCommand(StatementFn statement);

} // namespace Clients

class TfrmClients : public BackOffice::TListPage {
    Q_OBJECT
public:
    TfrmClients(DataModule& dm, Services::IPOSScanner* scanner, Services::IPOSMSR* reader, QWidget* parent = nullptr);
    ~TfrmClients() override;

    // What showing the page does: mode, owner and client to select, then the show steps.
    void Activate(int mode, int ownerId, int clientId);
    int Mode() const { return m_mode; }
    int OwnerId() const { return m_ownerId; }

    void NewClick() override;
    void EditClick() override;
    void DeleteClick() override;

    void btnFindNowClick();
    void btnClearClick();
    void btnChooseClick();
    void btnImportClick();
    void btnExportClick();
    void btnStatementClick();
    void btnPrintFormClick();
    void btnDepositClick();
    void btnDeleteDepositClick();
    void btnChooseOrderClick();
    void btnShowAccOrderClick();
    void btnShowOrderClick();
    void btnScanFileClick();
    void btnAddFileClick();
    void btnDeleteFileClick();
    void btnViewFileClick();
    void btnSaveFileClick();
    // A scanned code or a card's track 2 becomes the search.
    void SearchFor(const QString& text);
    void ApplyRules();

    // The Yes/No questions; replaced by tests. The default asks through Services::AskYesNo.
    void SetAsk(std::function<bool(const QString&)> ask) { m_ask = std::move(ask); }
    // The file dialogs; replaced by tests (empty: cancelled).
    struct FileDialogs {
        std::function<QString()> openFile;
        std::function<QString(const QString& proposed)> saveFile;
        std::function<QString()> exportFile;
        std::function<QString(const QStringList& sources)> chooseSource;
    };
    void SetFileDialogs(FileDialogs dialogs) { m_dialogs = std::move(dialogs); }

    Db::DataSet& Account() { return m_account; }
    Db::DataSet& Loyalty() { return m_loyalty; }
    Db::DataSet& Files() { return m_files; }
    Db::DataSet& Orders() { return m_orders; }

    TRVComboBox* cbxFindText;
    TVelmorButton* btnFindNow;
    TVelmorButton* btnClear;
    QTabWidget* pgcClient;
    QWidget* tshGeneral;
    QWidget* tshCustom;
    QWidget* tshAccount;
    QWidget* tshLoyalty;
    QWidget* tshFiles;
    QWidget* tshOrders;
    BackOffice::TDBEdit* edtFName;
    BackOffice::TDBEdit* edtLName;
    BackOffice::TDBEdit* edtAccountBalance;
    BackOffice::TDBEdit* edtAccountLimit;
    BackOffice::TDBEdit* edtAuthorizedAmount;
    QLabel* lblAccountLimit;
    QLabel* lblAuthorizedAmount;
    QLabel* lblTotalPoints;
    TVelmorDBGrid* grdAccount;
    TVelmorDBGrid* grdLoyalty;
    TVelmorDBGrid* grdFiles;
    TVelmorDBGrid* grdOrders;
    TVelmorButton* btnChoose;
    TVelmorButton* btnImport;
    TVelmorButton* btnExport;
    TVelmorButton* btnStatement;
    TVelmorButton* btnPrintForm;
    TVelmorButton* btnDeposit;
    TVelmorButton* btnDeleteDeposit;
    TVelmorButton* btnChooseOrder;
    TVelmorButton* btnShowAccOrder;
    TVelmorButton* btnShowOrder;
    TVelmorButton* btnScanFile;
    TVelmorButton* btnAddFile;
    TVelmorButton* btnDeleteFile;
    TVelmorButton* btnViewFile;
    TVelmorButton* btnSaveFile;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneral();
    QWidget* buildCustom();
    QWidget* buildAccount();
    QWidget* buildLoyalty();
    QWidget* buildFiles();
    QWidget* buildOrders();
    BackOffice::TDBEdit* dbEdit(QWidget* parent, const QString& name, const QString& field);
    void watchField(QWidget* field);
    void refreshList();
    void refreshDetails();
    void refreshPoints();
    void selectClient(int clientId);
    void reloadClient(int clientId);
    bool ask(const QString& question);
    int currentClientId();
    Db::DataSet& clients() { return Data(); }

    DataModule& m_dm;
    Services::IPOSScanner* m_scanner;
    Services::IPOSMSR* m_reader;
    std::unique_ptr<Devices::ScopedScanHandler> m_scan;
    std::unique_ptr<Devices::ScopedCardHandler> m_card;
    std::function<bool(const QString&)> m_ask;
    FileDialogs m_dialogs;
    int m_mode = 0;
    int m_ownerId = 0;
    int m_clientId = 0;
    QString m_searchText;
    Db::DataSet m_account;
    Db::DataSet m_loyalty;
    Db::DataSet m_files;
    Db::DataSet m_orders;
    QList<QWidget*> m_fields; // the card's data-aware controls (read only with right 27)
    QList<QLabel*> m_customLabels;
    QList<QWidget*> m_customFields;
    bool m_showing = false;
};
