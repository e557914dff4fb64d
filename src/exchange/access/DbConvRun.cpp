#include "exchange/access/DbConvRun.h"

namespace DBConv {

TDbConvRun::TDbConvRun(const QString& accessPath, const QString& firebirdPath, AccessUpgradeStep upgrade,
                       QObject* parent)
    : QThread(parent), m_accessPath(accessPath), m_firebirdPath(firebirdPath), m_upgrade(std::move(upgrade)) {}

TDbConvRun::~TDbConvRun() {
    // The program ends mid-run: the run stops, throws its half-made file away and is waited for.
    RequestStop();
    wait();
}

void TDbConvRun::run() {
    Callbacks cb;
    cb.status = [this](const QString& message) { emit statusAdded(message); };
    cb.stepDone = [this] { emit stepDone(); };
    cb.rowProgress = [this](qint64 row, qint64 count) { emit rowProgress(row, count); };
    cb.stopRequested = [this] { return m_stop.load(); };
    {
        TAccessConversion conversion(m_accessPath, m_firebirdPath, cb, m_upgrade);
        m_outcome = conversion.Run();
        m_skipped = conversion.SkippedRows();
    }
    emit runFinished();
}

} // namespace DBConv
