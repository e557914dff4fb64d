#pragma once
// The mail report context: the subject the compose dialog proposes (each window that shows an HTML
// document writes its own first) and the text of the last printed bill or X/Z-out report, which the
// starters of a background mail copy into its body. Both empty at start; any thread may read them.

#include <QString>

namespace SendMail {

QString ReportMailSubject();
void SetReportMailSubject(const QString& subject);

QString ReportMailBody();
void SetReportMailBody(const QString& body);

} // namespace SendMail
