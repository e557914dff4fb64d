#pragma once
// The preferences window (Configuration > Preferences..., administrators only): the tree of its 26
// pages on the left, the chosen page on the right, OK / Cancel / Help below. Every page is built from
// the rows of the control table (PrefControls.h); what the controls show and what OK does is
// TPreferencesModel's. A value OK cannot convert is shown with its message, its page and control are
// chosen, and nothing is applied.

#include "app/preferences/PreferencesModel.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QHash>
#include <atomic>
#include <functional>
#include <optional>

class DeviceHolder;
class QLabel;
class QThread;
class QStackedWidget;
class QTreeWidget;
class TVelmorButton;
class TVelmorPanel;

class TfrmPreferences : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmPreferences")

public:
    // devices: the holder whose scanner and card reader take the new device names after OK (may be null).
    explicit TfrmPreferences(QWidget* parent = nullptr, DeviceHolder* devices = nullptr);
    ~TfrmPreferences() override;

    QTreeWidget* trwPreferences = nullptr;
    QStackedWidget* ctlPreferences = nullptr;
    TVelmorPanel* pnlButtons = nullptr;
    TVelmorButton* btnOk = nullptr;
    TVelmorButton* btnCancel = nullptr;
    TVelmorButton* btnHelp = nullptr;

    // A control of the pages by its design name (labels included); nullptr when there is none.
    QWidget* Control(const QString& name) const;
    QWidget* Page(int index) const;
    int CurrentPage() const;
    PrefsWindow::TPreferencesModel& Model() { return m_model; }

    // The dialogs the fonts page and the sound file open; tests replace them.
    std::function<std::optional<QFont>(const QFont&)> chooseFont;
    std::function<std::optional<QColor>(const QColor&)> chooseColor;
    std::function<QString()> chooseSoundFile;

    // A tree node's page (trwPreferencesClick).
    void ShowPage(int index);
    // OK: applies the window and closes it, or shows why not and stays open. True when applied.
    bool btnOkClick();
    // "Test Connection": stores the shown upload server, then connects, logs in and lists "/" on a
    // worker thread; OK, Cancel, closing and a second test are refused until it ends.
    void btnFTPTestClick();
    bool FtpTestRunning() const { return m_ftpTestRunning; }

    // Closing is refused while the connection test runs.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildPages();
    void buildPage(int page);
    QWidget* makeControl(const PrefsWindow::PrefControl& row, QWidget* parent);
    void showValues(bool ftpOnly = false);
    void readValues();
    void formActivate();

    void cbxFontTypeChange(int index);
    void btnFontClick();
    void btnFillColorClick();
    void cbxFTPServerChange(int index);
    void btnFileOpenClick();
    void btnChooseEventsClick();
    void cbxCCGatewayChange();
    void btnTurnoverDiscountAddClick();
    void btnTurnoverDiscountDeleteClick();
    void cbxCallerIDDeviceChange();
    void btnHelpClick();

    QHash<QString, QWidget*> m_controls;
    PrefsWindow::TPreferencesModel m_model;
    bool m_activated = false;
    DeviceHolder* m_devices = nullptr;
    bool m_ftpTestRunning = false;
    std::atomic<bool> m_ftpAbort{false};
    QThread* m_ftpThread = nullptr;
    void ftpTestDone(const QString& error, bool ok);
    void setFtpTestRunning(bool running);
    void applyAutostart();
};

namespace Preferences {

// Opens the window modally; OK applies it, writes the configuration file and shows the current page
// again. The window's placement is kept in section "frmPreferences". True when OK closed it.
bool ShowPreferences(DeviceHolder* devices = nullptr);

// The main window's Preferences command runs ShowPreferences.
void RegisterPreferencesCommand(std::function<DeviceHolder*()> devices = {});

} // namespace Preferences
