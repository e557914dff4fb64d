#pragma once
// The first-start welcome (TfrmWelcome) and the About dialog (TfrmAbout): small fixed modal dialogs,
// made when needed and freed when closed, their placement kept in the configuration.

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class TVelmorButton;

class TfrmWelcome : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmWelcome")
public:
    explicit TfrmWelcome(QWidget* parent = nullptr);

    QLabel* lblWelcome;
    QCheckBox* chkReminder;
    TVelmorButton* btnOK;
    TVelmorButton* btnHelp;

protected:
    // Esc presses Help (the dialog's Cancel button), which does not close it.
    void keyPressEvent(QKeyEvent* e) override;
};

class TfrmAbout : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmAbout")
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* imgLogo;
    QLabel* lblAppName;
    QLabel* lblProductLine; // the line this build serves
    QLabel* lblVersion;
    TVelmorButton* btOk;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

namespace Welcome {
// Shows the welcome modally, then keeps its placement and frees it.
void ShowWelcome();
// Lets a test act on the dialog while it is shown (instead of a person).
std::function<void(TfrmWelcome&)>& WelcomeHook();
} // namespace Welcome

namespace About {
void ShowAbout();
std::function<void(TfrmAbout&)>& AboutHook();
} // namespace About
