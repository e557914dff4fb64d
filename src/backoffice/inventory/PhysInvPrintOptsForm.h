#pragma once
// "Print Options" of the Physical Inventory page: which of the five printouts to make.

#include <QDialog>

#include <functional>

class QButtonGroup;
class QGroupBox;
class TVelmorButton;

class TfrmPhysInvPrintOpts : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmPhysInvPrintOpts")
public:
    explicit TfrmPhysInvPrintOpts(QWidget* parent = nullptr);
    int ChosenIndex() const;

    QGroupBox* rgReports;
    QButtonGroup* rgReportsButtons;
    TVelmorButton* btnOK;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

namespace PhysInvPrintOpts {

// The entries in order: 0-3 the printable layouts, 4 "Print All Visible Columns".
inline constexpr int kChoices = 5;

// Shows the options modally (the first entry preselected); true with the chosen index when closed with
// OK, false otherwise.
bool ChoosePrintLayout(int& index);
// Tests answer in place of the window while this is set.
std::function<bool(int& index)>& ChooserForTests();

} // namespace PhysInvPrintOpts
