#pragma once
// The pole display's settings ("Pole Settings"): which texts the customer display shows for which
// event. Opened from the bill configuration dialog's "Details..." of the pole. The events and their
// messages are the data module's shared data sets; TPoleDetailsLogic holds what the window does.

#include "devices/display/PoleDetailsLogic.h"

#include <QDialog>

class DataModule;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TVelmorButton;
class TVelmorDBGrid;
namespace Db {
class DataSet;
}

// The navigator of a data set: first, prior, next, last, insert, delete, edit, post, cancel, refresh.
class TPoleNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    TPoleNavigator(Db::DataSet& dataSet, QWidget* parent = nullptr);
    TVelmorButton* Buttons[nbRefresh + 1] = {};
    void Click(Button button);

private:
    void UpdateButtons();
    Db::DataSet& m_ds;
};

class TfrmPoleDetails : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmPoleDetails")
public:
    explicit TfrmPoleDetails(DataModule& dm, QWidget* parent = nullptr);

    QGroupBox* gbEvents = nullptr;
    TVelmorDBGrid* grdPoleEvents = nullptr;
    QCheckBox* chkUseEvent = nullptr;
    QGroupBox* gbPoleMessages = nullptr;
    TPoleNavigator* navPoleMsg = nullptr;
    TVelmorDBGrid* grdPoleMsgs = nullptr;
    QLabel* lblRow = nullptr;
    QLineEdit* edtRow = nullptr;
    QLabel* lblColumn = nullptr;
    QLineEdit* edtColumn = nullptr;
    QCheckBox* chkBlink = nullptr;
    TVelmorButton* btnShowMessage = nullptr;
    TVelmorButton* btnClose = nullptr;

    TPoleDetailsLogic& Logic() { return m_logic; }

    void btnShowMessageClick();
    void btnCloseClick();
    // Escape or the window's close box: what is being edited is dropped.
    void reject() override;

private:
    TPoleDetailsLogic m_logic;
};

namespace PoleDetails {
// True when closed with "Close".
bool ShowPoleDetails(QWidget* parent);
} // namespace PoleDetails
