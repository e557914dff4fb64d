#pragma once
// View > Kitchen/Bar...: the page the kitchen or bar keeps open. For one location at a time it lists
// the lines sent there with their modifiers; the cook marks a line cooked or back to uncooked and sees
// the item's recipe below. It rebuilds every 30 seconds while shown, and at once with a sound when a
// till broadcasts new items. Made on first use and kept for the run.

#include "core/services/MainPages.h"
#include "sales/kitchen/KitchenBar.h"

#include <QWidget>

class QAction;
class QLabel;
class QSplitter;
class QTextBrowser;
class QTimer;
class QTreeWidget;
class TVelmorButton;
class TVelmorPanel;

class TfrmKitchenBar : public QWidget, public Services::IKitchenBarPage {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmKitchenBar")
public:
    explicit TfrmKitchenBar(Db::Database& db, QWidget* parent = nullptr);
    ~TfrmKitchenBar() override;

    static void RegisterPage();

    void RefreshWithSound() override;

    void actRefreshListExecute();
    void actMarkAsCookedExecute();
    void actMarkAsUncookedExecute();

    KitchenBar::TKitchenBarLogic& Logic() { return m_logic; }

    TVelmorPanel* pnlTop;
    QLabel* lblLocationCaption;
    QLabel* lblLocation;
    TVelmorButton* btnPrior;
    TVelmorButton* btnNext;
    TVelmorButton* btnMarkAsCooked;
    TVelmorButton* btnMarkAsUncooked;
    TVelmorButton* btnRefresh;
    QLabel* pnlClock;
    QSplitter* splRecipe;
    QTreeWidget* grdItems;
    QWidget* pnlRecipe;
    QLabel* lblRecipe;
    QTextBrowser* txtRecipe;
    QAction* actRefreshList;
    QAction* actMarkAsCooked;
    QAction* actMarkAsUncooked;
    QTimer* tmrRefresh;
    QTimer* tmrClock;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Runs a step that reads or writes the database; its failure is shown, never thrown on.
    template <typename F> void Guarded(F&& step);
    void FillList();
    void Mark(int status);
    void ShowRecipe();
    void ShowClock();
    void SaveLayout();

    KitchenBar::TKitchenBarLogic m_logic;
};
