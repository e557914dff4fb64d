// Database maintenance from the command line: builds new databases (the test template among them).
//   velmor-dbtool create <path|host[/port]:path>    new database at the current schema version
//   velmor-dbtool create-base <path>                 version-57 schema without rows
//   velmor-dbtool version <path|host[/port]:path>    prints the recorded schema version
//   velmor-dbtool post-due-stock <path|host[/port]:path>
//                                                    posts the stock of closed orders still due (a till
//                                                    died after the close, or its posting failed); exit
//                                                    code 0 only when no order is left due

#include "backoffice/inventory/InvChange.h"
#include "core/posting/OrderPosting.h"
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/NewDatabase.h"
#include "exchange/upgrade/VersionCheck.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// The recovery the log-on runs, for an administrator: every closed order whose stock is still due is
// posted at the stock location of the till that closed it, one transaction each. The costing method
// and recipe depth are the program's defaults (weighted average; recipes one level deep).
int postDueStock(const Db::Location& location, QTextStream& out, QTextStream& err) {
    Db::Database db;
    QString error;
    if (!db.open(location, {}, &error)) {
        err << error << "\n";
        return 1;
    }
    try {
        const int version = Upgrade::TDbUpgrader(db).ReadDbVersion();
        if (version != Upgrade::kSchemaVersion) {
            err << "The database is at schema version " << version << ", not " << Upgrade::kSchemaVersion
                << "; open it with the program first.\n";
            return 1;
        }
    } catch (const Upgrade::VersionError& e) {
        err << e.text() << "\n";
        return 1;
    }
    if (!Upgrade::ApplyExtraIndexes(db, &error)) {
        err << error << "\n";
        return 1;
    }
    Inventory::InstallStockEngine();
    const DBLogic::DueStockRun run = DBLogic::PostDueStock(db);
    out << "Posted the stock of " << run.posted << " order(s).\n";
    for (const DBLogic::DueStockFailure& f : run.failed) {
        if (f.orderId == 0)
            out << "Failed: " << f.error << "\n";
        else
            out << "Failed: order # " << f.orderNo << " (id " << f.orderId << "): " << f.error << "\n";
    }
    QList<int> left;
    try {
        left = DBLogic::DueStockOrders(db);
    } catch (const Db::SqlError& e) {
        err << e.message() << "\n";
        return 1;
    }
    if (left.isEmpty()) {
        out << "No order is left due.\n";
        return 0;
    }
    QStringList ids;
    for (int id : left)
        ids << QString::number(id);
    out << left.size() << " order(s) still due (order ids " << ids.join(QStringLiteral(", "))
        << "); a reopened order is posted at its next close.\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (args.size() != 3) {
        err << "usage: velmor-dbtool create|create-base|version|post-due-stock <database>\n";
        return 2;
    }
    const Db::Location location = Db::ParseLocation(args[2]);
    QString error;
    if (args[1] == QLatin1String("create")) {
        if (!Upgrade::CreateNewDatabase(location, &error)) {
            err << error << "\n";
            return 1;
        }
        return 0;
    }
    if (args[1] == QLatin1String("create-base")) {
        if (!Upgrade::CreateBaseDatabase(location, &error)) {
            err << error << "\n";
            return 1;
        }
        return 0;
    }
    if (args[1] == QLatin1String("version")) {
        Db::Database db;
        if (!db.open(location, {}, &error)) {
            err << error << "\n";
            return 1;
        }
        try {
            out << Upgrade::TDbUpgrader(db).ReadDbVersion() << "\n";
        } catch (const Upgrade::VersionError& e) {
            err << e.text() << "\n";
            return 1;
        }
        return 0;
    }
    if (args[1] == QLatin1String("post-due-stock"))
        return postDueStock(location, out, err);
    err << "unknown command " << args[1] << "\n";
    return 2;
}
