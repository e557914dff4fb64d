/*
 * Holds the connection a client document reads from, the program's own by default. It writes the
 * business-name heading and the client's "Bill to" name. An unknown ClientId leaves the name empty
 * rather than failing.
 */
#include "reports/html/client/CustomerReport.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/data/FieldRules.h"
#include "core/db/Sql.h"
#include "core/text/HtmlEscape.h"

TCustomerReport::TCustomerReport() : m_db(frmDM().co()) {}

TCustomerReport::TCustomerReport(Db::Database& db) : m_db(db) {}

void TCustomerReport::AppendBillTo() {
    QString name;
    QSqlQuery q =
        Db::Sql::select(m_db, QStringLiteral("select company, fname, lname from client where clientid=?"), {ClientId});
    if (q.next())
        name = DM::ClientDisplayName(Db::FieldValue(q, 0).toString(), Db::FieldValue(q, 1).toString(),
                                     Db::FieldValue(q, 2).toString());
    AppendBody(QStringLiteral("<h2>") + HtmlEscape(POSUtils::GetPropertyName()) + QStringLiteral("</h2>"));
    AppendBody(QStringLiteral("<p>Bill to:<br><b>") + HtmlEscape(name) + QStringLiteral("</b></p>"));
}
