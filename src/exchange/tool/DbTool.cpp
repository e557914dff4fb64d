// Database maintenance from the command line: builds new databases (the test template among them).
//   velmor-dbtool create <path|host[/port]:path>    new database at the current schema version
//   velmor-dbtool create-base <path>                 version-57 schema without rows
//   velmor-dbtool version <path|host[/port]:path>    prints the recorded schema version

#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/NewDatabase.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (args.size() != 3) {
        err << "usage: velmor-dbtool create|create-base|version <database>\n";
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
    err << "unknown command " << args[1] << "\n";
    return 2;
}
