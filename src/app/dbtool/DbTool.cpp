// Database maintenance from the command line: builds new databases (the test template among them).
//   velmor-dbtool create <path|host[/port]:path>    new database at the current schema version
//   velmor-dbtool create-base <path>                 version-57 schema without rows
//   velmor-dbtool version <path|host[/port]:path>    prints the recorded schema version
//   velmor-dbtool post-due-stock <path|host[/port]:path>
//                                                    posts the stock of closed orders still due (a till
//                                                    died after the close, or its posting failed); exit
//                                                    code 0 only when no order is left due
// "version" and "post-due-stock" reach a server database whose SYSDBA password the shop set with that
// password, taken from (an option before the command)
//   --password-file <file>   the first line of the file ("-": standard input), or
//   --config <file>          a configuration file of the program (the password its log-on stored), or
//   the environment variable VELMOR_DB_PASSWORD;
// never from the command line itself, where every user of the machine can read it. Without any of them
// the program's built-in password is used, as on the tills.

#include "backoffice/inventory/InvChange.h"
#include "core/config/ConfigFile.h"
#include "core/config/ServerPassword.h"
#include "core/posting/OrderPosting.h"
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/NewDatabase.h"
#include "exchange/upgrade/VersionCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The recovery the log-on runs, for an administrator: every closed order whose stock is still due is
// posted at the stock location of the till that closed it, one transaction each. The costing method
// and recipe depth are the program's defaults (weighted average; recipes one level deep).
int postDueStock(const Db::Location& location, const Db::Credentials& credentials, QTextStream& out, QTextStream& err) {
    Db::Database db;
    QString error;
    if (!db.open(location, credentials, &error)) {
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

// The server password the options name; false with the reason when it cannot be read.
bool readPassword(QStringList& args, Db::Credentials& credentials, QString& error) {
    const auto take = [&args](const QString& option, QString& value) {
        const qsizetype at = args.indexOf(option);
        if (at < 1 || at + 1 >= args.size())
            return false;
        value = args[at + 1];
        args.remove(at, 2);
        return true;
    };
    QString file, config;
    const bool fromFile = take(QStringLiteral("--password-file"), file);
    const bool fromConfig = take(QStringLiteral("--config"), config);
    if (fromFile && fromConfig) {
        error = QStringLiteral("Give either --password-file or --config, not both.");
        return false;
    }
    if (fromFile) {
        QFile f(file);
        const bool opened =
            file == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly) : f.open(QIODevice::ReadOnly);
        if (!opened) {
            error = QStringLiteral("Cannot read the password file %1: %2").arg(file, f.errorString());
            return false;
        }
        credentials.password = QString::fromUtf8(f.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (credentials.password.isEmpty()) {
            error = QStringLiteral("The password file %1 holds no password on its first line.").arg(file);
            return false;
        }
        return true;
    }
    if (fromConfig) {
        if (!QFileInfo(config).isFile()) {
            error = QStringLiteral("There is no configuration file %1.").arg(config);
            return false;
        }
        if (!POSUtils::LoadSettingsFile(config, &error))
            return false;
        credentials.password = ConfigFile::StoredServerPassword(*POSUtils::ConfigIni());
        if (credentials.password.isEmpty()) {
            error = QStringLiteral("The configuration file %1 holds no server password.").arg(config);
            return false;
        }
        return true;
    }
    credentials.password = qEnvironmentVariable("VELMOR_DB_PASSWORD");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QTextStream err(stderr);
    QTextStream out(stdout);
    Db::Credentials credentials;
    QString passwordError;
    if (!readPassword(args, credentials, passwordError)) {
        err << passwordError << "\n";
        return 2;
    }
    if (args.size() != 3) {
        err << "usage: velmor-dbtool [--password-file <file> | --config <file>] "
               "create|create-base|version|post-due-stock <database>\n";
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
        if (!db.open(location, credentials, &error)) {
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
        return postDueStock(location, credentials, out, err);
    err << "unknown command " << args[1] << "\n";
    return 2;
}
