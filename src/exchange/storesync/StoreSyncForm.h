#pragma once
// The Store Sync page: the path of a branch store's database, Sync, and the progress of the run. The
// merge itself is TStoreMerge, run on its own thread by TStoreSyncRun.

#include "core/db/Database.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class TVelmorButton;
class TVelmorPanel;

namespace StoreSync {
class TStoreSyncRun;

// The database the store is merged into: where the program's connection points at the moment of Sync.
using OwnDatabase = std::function<Db::Database&()>;

// Registers the page "StoreSync" (View > StoreSync...) over the program's connection.
void RegisterPage();
// Shows the window on its own, modally, and frees it (the page is the usual way in).
void ShowStoreSync(QWidget* parent = nullptr);
} // namespace StoreSync

class TfrmStoreSync : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmStoreSync")

public:
    explicit TfrmStoreSync(StoreSync::OwnDatabase own, QWidget* parent = nullptr);
    ~TfrmStoreSync() override;

    TVelmorPanel* pnlHeader;
    TVelmorPanel* pnlDetails;
    TVelmorPanel* pnlButtons;
    QLabel* lblPath;
    QLineEdit* edtPath;
    TVelmorButton* btnLoad;
    QLabel* lblProgress;
    QProgressBar* barProgress;
    QLabel* lblTotalProgress;
    QProgressBar* barTotalProgress;
    TVelmorButton* btnSync;

    void btnLoadClick();
    void btnSyncClick();
    void StepDone();
    void ShowOrderProgress(int row, int count);

    // Whether a run is going on.
    bool Running() const { return m_run != nullptr; }

signals:
    // A run ended (also one refused before it began); tests wait for it.
    void syncFinished();

private:
    void runFinished();

    StoreSync::OwnDatabase m_own;
    StoreSync::TStoreSyncRun* m_run = nullptr;
};
