#pragma once
// The bill configuration window ("Bill Configuration"): the template with a preview, the layout
// parameters, the printer and its output path, the cash drawer and the pole, and the fiscal printer.
// The window shows and reads the values of BillConfig::TBillConfigModel, which loads and saves them
// through the key table; each control carries the table's control name.
//
// Bill mode (1): template "billtemp.cfg" in the data folder (the built-in bill template when the
// file is missing), settings in section "frmBillConfig" of the configuration.
// Notification-printer mode (0): the template, method, printer and parameters of the current NPrinter
// row, which is in edit or insert state; Save writes the row's columns and the caller posts it. The
// tab "Cash Drawer and Pole" is hidden. In both modes only "Save" writes; Escape closes without saving.

#include "devices/bill/BillConfig.h"

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class TVelmorButton;
class TVelmorMemIniFile;
namespace Services {
class IPOSCashDrawer;
}

class TfrmBillConfig : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmBillConfig")
public:
    // drawer: the drawer "Open" kicks and "Details..." sets up (none: a drawer that does nothing).
    explicit TfrmBillConfig(int mode, Services::IPOSCashDrawer* drawer = nullptr, QWidget* parent = nullptr);

    BillConfig::TBillConfigModel& Model() { return m_model; }

    // Bill mode: the template file and the configuration into the controls. False (message shown)
    // when the template file is there but cannot be read.
    bool LoadBill(TVelmorMemIniFile& config, const QString& templatePath);
    // Notification-printer mode: the current row of np (in edit or insert state) into the controls;
    // config gives the pole keys.
    void LoadNotification(Db::DataSet& np, TVelmorMemIniFile& config);
    // The model into the controls and back.
    void ShowValues();
    void ReadValues();
    // The panels that follow the printing method, the pole method, the fiscal tick and interface.
    void UpdatePanels();
    // The font of the template editor and the preview (the bill font's settings text; empty: the
    // editor's own).
    void ApplyBillFont(const QString& fontText);

    void btnSaveClick();
    void btnChooseClick();
    void btnChangeFontClick();
    void btnCDDetailsClick();
    void btnCDOpenClick();
    void btnPoleDetailsClick();
    void btnHelpClick();
    // The preview tab's text: the sample order rendered with the values as they stand in the window.
    QString PreviewText();
    void ShowPreview();
    // Ctrl+Alt+Shift+V in the template editor.
    void PasteWholeTemplate();

    // The control of a key of the table (nullptr for a key without one).
    QWidget* ControlOf(const QString& key) const;

    QTabWidget* pgcBillConfig = nullptr;
    QWidget* tsTemplate = nullptr;
    QWidget* tsPreview = nullptr;
    QWidget* tsParameters = nullptr;
    QWidget* tsAdvanced = nullptr;
    QWidget* tsPrinter = nullptr;
    QWidget* tsCashDrawerPole = nullptr;

    QPlainTextEdit* memTemplate = nullptr;
    QPlainTextEdit* memPreview = nullptr;
    TVelmorButton* btnChangeFont = nullptr;

    QComboBox* cbxPrnModule = nullptr;
    QWidget* pnlNotification = nullptr;

    QCheckBox* chkIsFiscalPrinter = nullptr;
    QWidget* pnlFiscal = nullptr;
    QComboBox* cbxFiscPrinterInterface = nullptr;
    QWidget* pnlFiscalCOM = nullptr;
    QWidget* pnlFijiSDC = nullptr;
    QLineEdit* edtAdminPassword = nullptr;
    QLineEdit* edtAccessCode = nullptr;

    QComboBox* cbxPrinterType = nullptr;
    QStackedWidget* pnlPrinterMethod = nullptr;
    QLabel* lblPrinterName = nullptr;
    TVelmorButton* btnChoose = nullptr;
    QComboBox* cbxPrinterLDN = nullptr;

    QCheckBox* chkUseCashDrawer = nullptr;
    QComboBox* cbxCashDrawerLDN = nullptr;
    TVelmorButton* btnCDDetails = nullptr;
    TVelmorButton* btnCDOpen = nullptr;
    QButtonGroup* rgCashDrawerMode = nullptr;
    QButtonGroup* rgPoleConMethod = nullptr;
    QWidget* pnlPoleOPOS = nullptr;
    QWidget* pnlPoleCOM = nullptr;
    QComboBox* cbxPoleLDN = nullptr;
    TVelmorButton* btnPoleDetails = nullptr;

    TVelmorButton* btnHelp = nullptr;
    TVelmorButton* btnSave = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTemplateTabs();
    void buildParametersTab();
    void buildAdvancedTab();
    void buildPrinterTab();
    void buildCashDrawerPoleTab();
    QCheckBox* check(QWidget* parent, const char* key, const QString& caption);
    QLineEdit* numberEdit(QWidget* parent, const char* key, bool decimal);
    QComboBox* combo(QWidget* parent, const char* key, const QStringList& items, bool editable);
    QComboBox* ldnCombo(QWidget* parent, const QString& name, const QString& oposClass);
    QButtonGroup* radioGroup(QGroupBox* box, const char* key, const QStringList& items);
    void focusKey(const QString& key);
    void saveNotification();

    BillConfig::TBillConfigModel m_model;
    Services::IPOSCashDrawer* m_drawer = nullptr;
    TVelmorMemIniFile* m_config = nullptr;
    Db::DataSet* m_np = nullptr;
    QString m_templatePath;
    QString m_billFont;
    QHash<QString, QWidget*> m_controls; // by key
    QHash<QString, QButtonGroup*> m_groups; // radio groups by key
    QHash<QString, int> m_tabOf; // tab index by key
};

namespace BillConfig {

// The drawer the window's "Open" and "Details..." act on: the main window's (none: nothing opens).
void SetCashDrawer(Services::IPOSCashDrawer* drawer);

// Makes the window in the mode, loads it, shows it modally with its saved placement and frees it;
// true when it was saved. Notification-printer mode edits the current row of frmDM().qryNPrinters
// (put into edit state first when it is browsing; nothing is shown without a row); the caller posts it.
bool ShowBillConfig(int mode);

// Registers the main window's "Bill Configuration..." command (registry id "BillConfig").
void RegisterBillConfig();

} // namespace BillConfig
