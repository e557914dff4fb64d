#pragma once
// The log-on dialog: user name and password (or password alone), a scanned badge or a swiped card,
// and, below "More >>", the configuration file, the database path and the server. Its logic is the
// LoginService; the dialog holds the boxes, the collapsed state and its settings.

#include "app/logon/LoginService.h"
#include "core/devices/HandlerStack.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class TVelmorButton;
class DeviceHolder;

class TfrmLogin : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmLogin")
public:
    TfrmLogin(DataModule& dataModule, DeviceHolder* devices, QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // One attempt; on success the dialog is accepted.
    Login::Outcome DoLogin(Login::Mode mode, const QString& data);

    void LoadLoginSettings();
    void SaveLoginSettings();
    void SaveDbSettings();
    void SetFormHeight();
    void ShowServerName();
    int FillConfigList();
    bool Collapsed() const { return m_collapsed; }
    bool PasswordOnly() const { return m_passwordOnly; }
    void SetRelogin(bool relogin) { m_relogin = relogin; }
    // Called by the main window when another configuration was loaded from the list.
    std::function<void()> onConfigurationChanged;

    // Controls (object names are the translation keys).
    QLabel* lblUserName;
    QLineEdit* edtUserName;
    QLabel* lblUserPsw;
    QLineEdit* edtUserPsw;
    TVelmorButton* btnOK;
    TVelmorButton* btnCancel;
    TVelmorButton* btnHelp;
    TVelmorButton* btnMore;
    QWidget* pnlDatabase;
    QLabel* lblConfig;
    QComboBox* cbxConfig;
    QLabel* lblDBPath;
    QLineEdit* edtPath;
    TVelmorButton* btnOpenDBPath;
    QLabel* lblServerType;
    QComboBox* cbxServerType;
    QLabel* lblServerName;
    QLineEdit* edtServerName;
    // The shop's server password: asked with a remote server; left empty it keeps the stored one.
    QLabel* lblServerPassword;
    QLineEdit* edtServerPassword;
    // Shown while a remote server would be reached with the program's built-in password.
    QLabel* lblServerPasswordWarning;

    void btnMoreClick();
    void cbxServerTypeChange();
    void edtUserNameChange();
    void cbxConfigChange();
    void btnOpenDBPathClick();

private:
    Login::ConnectionSettings connection() const;
    DataModule& m_dm;
    Login::LoginService m_service;
    bool m_relogin = false;
    bool m_collapsed = true;
    bool m_passwordOnly = false;
    bool m_showMoreForNonAdmins = true;
    QString m_storedServerPassword;
    std::unique_ptr<Devices::ScopedScanHandler> m_scan;
    std::unique_ptr<Devices::ScopedCardHandler> m_card;
};

namespace Login {
// Runs the dialog (the re-log-on offers clock-out first, where that is built) and finishes the
// log-on: on OK the workstation is registered and clock-in is pending. Returns whether a worker is
// logged on; false means the program must end.
bool ShowLogin(bool relogin, DataModule& dataModule, DeviceHolder* devices,
               std::function<void(TfrmLogin&)> configure = {});
} // namespace Login
