#pragma once
// One consolidation run on a thread of its own, so that the window keeps drawing its progress and
// answering while a large store is merged. The thread opens its own connections: to this database
// (where the program's connection points) and to the store's file; the program's connection and its
// transactions are never touched, so nothing a till does meanwhile joins the merge.

#include "core/db/Database.h"
#include "exchange/storesync/StoreMerge.h"

#include <QThread>

#include <atomic>

namespace StoreSync {

class TStoreSyncRun : public QThread {
    Q_OBJECT

public:
    TStoreSyncRun(const Db::Location& own, const Db::Credentials& credentials, const QString& storePath,
                  QObject* parent = nullptr);
    ~TStoreSyncRun() override;

    // Asks the run to stop; what it wrote is rolled back.
    void RequestStop() { m_stop = true; }

    Outcome Result() const { return m_outcome; }
    const QString& Error() const { return m_error; }
    const Counts& Added() const { return m_counts; }

signals:
    void stageDone(int stage);
    void orderProgress(int row, int count);
    // The run is over (Result, Error and Added tell how); emitted on the run's thread as its last act.
    void runFinished();

protected:
    void run() override;

private:
    Db::Location m_own;
    Db::Credentials m_credentials;
    QString m_storePath;
    std::atomic<bool> m_stop{false};
    Outcome m_outcome = Outcome::Failed;
    QString m_error;
    Counts m_counts;
};

} // namespace StoreSync
