#pragma once
// One conversion on a thread of its own, so that the converter window keeps drawing its log and bars
// and answering while a large database is copied. The thread opens every connection it uses itself
// (the staging copy and the new Firebird file); the program's own connection is never touched.

#include "exchange/access/AccessConversion.h"

#include <QThread>

#include <atomic>

namespace DBConv {

class TDbConvRun : public QThread {
    Q_OBJECT

public:
    TDbConvRun(const QString& accessPath, const QString& firebirdPath, AccessUpgradeStep upgrade,
               QObject* parent = nullptr);
    ~TDbConvRun() override;

    // Asks the run to stop at the next row; nothing of the new database is kept.
    void RequestStop() { m_stop = true; }

    Outcome Result() const { return m_outcome; }
    int SkippedRows() const { return m_skipped; }

signals:
    void statusAdded(const QString& message);
    void stepDone();
    void rowProgress(qint64 row, qint64 count);
    // The run is over (Result tells how); emitted on the run's thread as its last act.
    void runFinished();

protected:
    void run() override;

private:
    QString m_accessPath;
    QString m_firebirdPath;
    AccessUpgradeStep m_upgrade;
    std::atomic<bool> m_stop{false};
    Outcome m_outcome = Outcome::Failed;
    int m_skipped = 0;
};

} // namespace DBConv
