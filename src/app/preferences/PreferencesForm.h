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
#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class QTreeWidget;
class TVelmorButton;
class TVelmorPanel;

class TfrmPreferences : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmPreferences")

public:
    explicit TfrmPreferences(QWidget* parent = nullptr);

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

protected:
    void showEvent(QShowEvent* e) override;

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
    void btnHelpClick();

    QHash<QString, QWidget*> m_controls;
    PrefsWindow::TPreferencesModel m_model;
    bool m_activated = false;
};

namespace Preferences {

// Opens the window modally; OK applies it, writes the configuration file and shows the current page
// again. The window's placement is kept in section "frmPreferences". True when OK closed it.
bool ShowPreferences();

// The main window's Preferences command runs ShowPreferences.
void RegisterPreferencesCommand();

} // namespace Preferences
