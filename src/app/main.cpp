// Program entry: finds or creates the workstation's database, brings it to the current schema version
// and shows it.

#include "app/DatabaseWindow.h"
#include "app/WidgetPrompt.h"

#include "core/data/DataModule.h"
#include "backoffice/inventory/InvChange.h"
#include "core/prefs/Prefs.h"
#include "core/db/Database.h"
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/NewDatabase.h"
#include "exchange/upgrade/VersionCheck.h"
#include "core/text/Tr.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>

namespace {
// The data folder: Documents + "Velmor Counterline 14", or the home folder when there is no Documents folder.
QString dataFolder() {
    return DataModule::DataFolderFor(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                     QDir::homePath());
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor Counterline"));
    WidgetPrompt prompt;
    Services::SetPrompt(&prompt);
    // The stock engine is in place before an upgrade may post opening stock through it.
    Inventory::InstallStockEngine();
    Inventory::SetInvMethodSource([] { return Preferences::Prefs()->InvMethod; });

    const QString folder = dataFolder();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("vantor.fdb"));
    QString error;
    if (!QFile::exists(path)) {
        prompt.setBusy(true);
        const bool created = Upgrade::CreateNewDatabase(Db::ParseLocation(path), &error);
        prompt.setBusy(false);
        if (!created) {
            QMessageBox::critical(nullptr, QString(), Tr(180, QStringLiteral("Error when trying to connect to DB:")) +
                                                          QLatin1Char(' ') + error);
            return 1;
        }
    }
    Db::Database db;
    if (!db.open(Db::ParseLocation(path), {}, &error)) {
        QMessageBox::critical(nullptr, QString(),
                              Tr(180, QStringLiteral("Error when trying to connect to DB:")) + QLatin1Char(' ') + error);
        return 1;
    }
    if (!Upgrade::CheckDbVersion(db))
        return 1;
    const int version = Upgrade::TDbUpgrader(db).ReadDbVersion();
    DatabaseWindow window(path, version);
    window.show();
    const int rc = app.exec();
    Services::SetPrompt(nullptr);
    return rc;
}
