/*
 * Keeps the mail subject and body in file-local strings behind one mutex, so each getter returns a
 * copy taken under the lock and each setter replaces the whole string under it.
 */
#include "core/state/ReportMail.h"

#include <QMutex>

namespace {
namespace reportmail_detail {
// Guards both strings, but each call locks for one string only; subject and body are not set
// together as a pair.
QMutex g_reportMailMutex;
QString g_reportMailSubject;
QString g_reportMailBody;
} // namespace reportmail_detail
} // namespace

namespace SendMail {

QString ReportMailSubject() {
    QMutexLocker lock(&reportmail_detail::g_reportMailMutex);
    return reportmail_detail::g_reportMailSubject;
}

void SetReportMailSubject(const QString& subject) {
    QMutexLocker lock(&reportmail_detail::g_reportMailMutex);
    reportmail_detail::g_reportMailSubject = subject;
}

QString ReportMailBody() {
    QMutexLocker lock(&reportmail_detail::g_reportMailMutex);
    return reportmail_detail::g_reportMailBody;
}

void SetReportMailBody(const QString& body) {
    QMutexLocker lock(&reportmail_detail::g_reportMailMutex);
    reportmail_detail::g_reportMailBody = body;
}

} // namespace SendMail
