#pragma once
// The cash drawer's connection dialog ("Cash Drawer Options"), opened from the bill configuration
// dialog's "Details..." beside the drawer's device name. What OK and Cancel do to the drawer is
// TCashDrawerOptsLogic's.

#include "devices/drawer/CashDrawerOptsLogic.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TPOSCashDrawer;
class TVelmorButton;
namespace Services {
class IPOSCashDrawer;
}

class TfrmCashDrawerOpts : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmCashDrawerOpts")
public:
    TfrmCashDrawerOpts(TPOSCashDrawer& drawer, const QString& ldn, QWidget* parent = nullptr);

    QGroupBox* rgConMethod = nullptr;
    QRadioButton* rbOpos = nullptr;
    QRadioButton* rbComPort = nullptr;
    QRadioButton* rbPrinter = nullptr;
    QWidget* pnlCommand = nullptr;
    QLabel* lblCommand = nullptr;
    QLineEdit* edtCommand = nullptr;
    QGroupBox* rgCommandFormat = nullptr;
    QRadioButton* rbDecimal = nullptr;
    QRadioButton* rbHexadecimal = nullptr;
    QRadioButton* rbAnsi = nullptr;
    QWidget* pnlComPort = nullptr;
    QLabel* lblComPort = nullptr;
    QComboBox* cbComPort = nullptr;
    TVelmorButton* btnHelp = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // The values the controls show, and showing some.
    TCashDrawerOptsLogic::Choice Choice() const;
    void ShowChoice(const TCashDrawerOptsLogic::Choice& choice);

    void btnOKClick();
    void btnHelpClick() {}
    void reject() override;

private:
    void ConMethodChange();

    TCashDrawerOptsLogic m_logic;
    QButtonGroup* m_methods = nullptr;
    QButtonGroup* m_formats = nullptr;
};

namespace CashDrawerOpts {
// Edits how `drawer` is connected; `ldn` is the drawer name typed in the calling dialog. True when the
// dialog was closed with OK and the settings are valid. A drawer that is not the program's own
// (TPOSCashDrawer) has nothing to set: false, no window.
bool ShowCashDrawerOpts(QWidget* parent, Services::IPOSCashDrawer& drawer, const QString& ldn);
} // namespace CashDrawerOpts
