#pragma once
// Reads every row of one select on a thread of its own, over a connection of its own, so that a
// whole-period report query never holds the window thread; the window waits with a progress box and
// may cancel (the engine stops the running statement). The rows come back held in memory for the
// layout to print.
//
// Use: construct on the window thread, connect finished(), start(); after finished() read ok(),
// cancelled(), error() and takeRows(). The destructor cancels a read still running and waits for it.

#include "core/db/CancelHandle.h"
#include "core/db/Database.h"
#include "reports/engine/ReportData.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <thread>

class QTimer;

namespace Reports {

class BackgroundRows : public QObject {
    Q_OBJECT
public:
    using Params = QList<QPair<QString, QVariant>>; // bound by name

    BackgroundRows(Db::Location location, Db::Credentials credentials, QString sql, Params params);
    ~BackgroundRows() override;

    void start();
    // From the window thread; finished() still follows.
    void cancel();
    bool isRunning() const { return m_running; }
    // Blocks until the read has ended (tests and the destructor).
    void wait();

    bool ok() const { return m_ok; }
    bool cancelled() const { return m_cancelled; }
    QString error() const { return m_error; }
    std::unique_ptr<ReportEngine::ListRowSource> takeRows();

signals:
    // On the window thread, once the read has ended.
    void finished();
    // On the window thread, once the statement has been sent to the engine.
    void started();

private:
    void run();
    void read(Db::Database& db);

    Db::Location m_location;
    Db::Credentials m_credentials;
    QString m_sql;
    Params m_params;
    Db::CancelHandle m_cancel;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
    QTimer* m_retry = nullptr;
    // Written by the worker before finished() is sent, read on the window thread after it.
    bool m_ok = false, m_cancelled = false;
    QString m_error;
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
};

} // namespace Reports
