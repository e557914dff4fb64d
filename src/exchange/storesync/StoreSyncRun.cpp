#include "exchange/storesync/StoreSyncRun.h"

namespace StoreSync {

TStoreSyncRun::TStoreSyncRun(const Db::Location& own, const Db::Credentials& credentials, const QString& storePath,
                             QObject* parent)
    : QThread(parent), m_own(own), m_credentials(credentials), m_storePath(storePath) {}

TStoreSyncRun::~TStoreSyncRun() {
    // A window closed mid-run (the program ending) stops the merge, which rolls back, and waits for it.
    RequestStop();
    wait();
}

void TStoreSyncRun::run() {
    m_outcome = Outcome::Failed;
    m_error.clear();
    m_counts = {};
    {
        // The store is always a file on this computer, opened in-process.
        Db::Location storeLocation;
        storeLocation.path = m_storePath;
        Db::Database store;
        QString error;
        if (!store.open(storeLocation, m_credentials, &error)) {
            m_outcome = Outcome::StoreNotOpened;
            m_error = error;
            emit runFinished();
            return;
        }
        Db::Database own;
        if (!own.open(m_own, m_credentials, &error)) {
            m_error = error;
        } else {
            TStoreMerge merge(own, store);
            Hooks hooks;
            hooks.stageDone = [this](int stage) { emit stageDone(stage); };
            hooks.orderProgress = [this](int row, int count) {
                emit orderProgress(row, count);
                return !m_stop.load();
            };
            hooks.stopRequested = [this] { return m_stop.load(); };
            m_outcome = merge.Run(hooks, &m_error);
            m_counts = merge.Added();
        }
    }
    emit runFinished();
}

} // namespace StoreSync
