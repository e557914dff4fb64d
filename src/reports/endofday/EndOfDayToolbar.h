#pragma once
// "End of Day" (text id 340): the small toolbar of the three drawer commands of the main window,
// "Enter Begin Cash", "Reconcile Cash Drawer" and "End of Day". It is shown modally with its top at
// the main window's page panel and centred on the main window's "End of Day" button; a button closes
// it and then runs its command, Escape closes it without one.

#include <QDialog>
#include <QPoint>
#include <QRect>

#include <functional>

class TVelmorButton;

namespace EndOfDayToolbar {

// The main window's three commands.
struct ToolbarActions {
    std::function<void()> enterBeginCash;
    std::function<void()> reconcileCashDrawer;
    std::function<void()> endOfDay;
};

// Where the toolbar of that width goes: top at the panel's top, horizontal centre on the button's
// centre (screen coordinates).
QPoint ToolbarPosition(const QRect& buttonOnScreen, const QRect& panelOnScreen, int toolbarWidth);

} // namespace EndOfDayToolbar

class TfrmEndOfDayToolbar : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmEndOfDayToolbar")
public:
    explicit TfrmEndOfDayToolbar(QWidget* parent = nullptr);

    TVelmorButton* btnEnterBeginCash = nullptr;
    TVelmorButton* btnReconcileCashDrawer = nullptr;
    TVelmorButton* btnEndOfDay = nullptr;

    // Which button closed it; nullptr after Escape.
    TVelmorButton* Chosen() const { return m_chosen; }

private:
    void choose(TVelmorButton* button);
    TVelmorButton* m_chosen = nullptr;
};

namespace EndOfDayToolbar {
// Shows the toolbar under the button (placed by ToolbarPosition; at the parent's centre when either
// widget is missing) and runs the chosen command after it closed.
void ShowEndOfDayToolbar(QWidget* endOfDayButton, QWidget* pagePanel, const ToolbarActions& actions);
} // namespace EndOfDayToolbar
