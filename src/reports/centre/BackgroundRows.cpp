/*
 * Runs one select on a worker thread and keeps its column names and rows in memory. start()
 * launches run(), which opens a connection of its own, attaches the cancel handle, calls read(),
 * then queues finished() to the object's thread. cancel() sets a flag that read() checks before
 * exec and before each row, and asks the engine to stop, repeating every 100 ms while the read
 * runs. The worker writes m_ok, m_cancelled, m_error, the fields and the rows before clearing
 * m_running and queueing finished(); takeRows() then moves the fields and rows out.
 */
#include "reports/centre/BackgroundRows.h"

#include "core/db/Sql.h"

#include <QAtomicInteger>
#include <QMetaObject>
#include <QTimer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Reports {

BackgroundRows::BackgroundRows(Db::Location location, Db::Credentials credentials, QString sql, Params params)
    : m_location(std::move(location)), m_credentials(std::move(credentials)), m_sql(std::move(sql)),
      m_params(std::move(params)) {}

BackgroundRows::~BackgroundRows() {
    cancel();
    wait();
}

void BackgroundRows::start() {
    // A start() while the thread is still joinable does nothing; after wait() has joined it,
    // start() would launch a new read.
    if (m_thread.joinable())
        return;
    // Set before the thread exists, so a cancel() right after start() sees a running read and sets
    // up the retries.
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void BackgroundRows::cancel() {
    m_cancelRequested = true;
    m_cancel.cancel();
    // A cancel that reached the engine before the statement did may be lost: ask again until the
    // read has ended.
    if (m_running && !m_retry) {
        // Made at most once per object, parented to it, on the window thread; each tick re-sends
        // the cancel, and the timer stops itself on the first tick after m_running is cleared.
        m_retry = new QTimer(this);
        connect(m_retry, &QTimer::timeout, this, [this] {
            if (m_running)
                m_cancel.cancel();
            else
                m_retry->stop();
        });
        m_retry->start(100);
    }
}

void BackgroundRows::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<ReportEngine::ListRowSource> BackgroundRows::takeRows() {
    return std::make_unique<ReportEngine::ListRowSource>(std::move(m_fields), std::move(m_rows));
}

void BackgroundRows::read(Db::Database& db) {
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!q.prepare(m_sql)) {
        m_error = q.lastError().text();
        return;
    }
    for (const auto& [name, value] : m_params)
        q.bindValue(QLatin1Char(':') + name, value);
    // Queued just before exec, so started() can arrive while the statement is still running.
    QMetaObject::invokeMethod(this, &BackgroundRows::started, Qt::QueuedConnection);
    // A cancel asked for before the statement reached the engine is seen here.
    if (m_cancelRequested)
        return;
    if (!q.exec()) {
        m_error = q.lastError().text();
        return;
    }
    const QSqlRecord record = q.record();
    QVector<bool> decimal;
    for (int i = 0; i < record.count(); ++i) {
        m_fields.append(record.fieldName(i));
        decimal.append(record.field(i).metaType().id() == QMetaType::Double);
    }
    // A cancel stops the loop between rows; the rows already read are dropped by run() because
    // m_ok stays false.
    while (!m_cancelRequested && q.next()) {
        QVector<QVariant> row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i) {
            QVariant v = q.value(i);
            // Sums of decimal columns arrive as text: numbers, as the layout reads them (see SqlRowSource).
            if (decimal[i] && v.typeId() == QMetaType::QString)
                v = Db::DecimalValue(v);
            row.append(std::move(v));
        }
        m_rows.append(std::move(row));
    }
    // An error met while fetching also discards the rows read so far, since m_ok stays false.
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        return;
    }
    // A cancel that lands after the last row still makes the read not ok, so it is reported as
    // cancelled.
    m_ok = !m_cancelRequested;
}

void BackgroundRows::run() {
    // Each run takes the next serial, giving names such as background-rows-0 and
    // background-rows-1, so two reads running at once never share a connection name.
    static QAtomicInteger<int> serial;
    {
        // The connection belongs to this thread: made, used and closed here.
        Db::Database db(QStringLiteral("background-rows-%1").arg(serial.fetchAndAddRelaxed(1)));
        QString error;
        if (db.open(m_location, m_credentials, &error)) {
            m_cancel.attach(db);
            read(db);
            m_cancel.detach();
            db.close();
        } else {
            m_error = error;
        }
    }
    // Cancelled means asked for and not completed: a failed open or an error after a cancel
    // request also counts as cancelled.
    m_cancelled = m_cancelRequested && !m_ok;
    if (!m_ok) {
        m_fields.clear();
        m_rows.clear();
    }
    m_running = false;
    QMetaObject::invokeMethod(this, &BackgroundRows::finished, Qt::QueuedConnection);
}

} // namespace Reports
