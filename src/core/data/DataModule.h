#pragma once
// The data module: the workstation's one database connection `co`, the data sets several windows
// share, the data folder with the configuration file's path, and the small shared data helpers.
// One instance lives for the whole run; frmDM() reaches it, and a test installs its own with
// ScopedDataModule.
//
// There is no shared batch query: routines run their statements through Db::Sql (a fresh query per
// call) and scripts through Db::RunScript.

#include "core/db/DataSet.h"

#include <QObject>

#include <vector>

namespace FieldRules {
class IOrderListCommands;
}

class DataModule : public QObject {
    Q_OBJECT
    // The connection comes before the data sets on it and goes after them.
    Db::Database m_co;

public:
    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    // ---- Connection
    Db::Database& co() { return m_co; }
    // Opens co on a local file (in-process) or a server database ("host[/port]:path", port 3060 by
    // default) as the program's database user, with the shop's server password on a server; false
    // with the database's message. Reconnections and backups reuse the same credentials.
    bool Connect(const Db::Location& location, QString* error = nullptr);
    // The shop's own server password (empty: the program's built-in one, with a warning in the log).
    void SetServerPassword(const QString& password) { m_serverPassword = password; }
    // Closes the shared data sets and co; with reconnection on, co is opened again at once (switch it
    // off first to stay disconnected).
    void Disconnect();
    // Automatic reconnection of a lost connection: off at creation, switched on by the log-on after a
    // successful connect and off again when the main window closes.
    bool DbReconnect() const { return m_dbReconnect; }
    void SetDbReconnect(bool on) { m_dbReconnect = on; }

    // ---- Data folder and configuration file
    // Documents + "/Velmor Counterline 14/" (with the closing separator); the home folder takes the
    // place of a missing Documents folder. The folder is made by the first writer (EnsureDataFolder).
    const QString& DataFolder() const { return m_dataFolder; }
    bool EnsureDataFolder(QString* error = nullptr) const;
    const QString& ConfigFileName() const { return m_configFileName; }
    void SetConfigFileName(const QString& fileName); // a file of the data folder, "default.cfg" at first
    QString ConfigFilePath() const { return m_dataFolder + m_configFileName; }
    static QString DataFolderFor(const QString& documents, const QString& home);

    // True when no worker other than the current row of qryWorkers is an administrator.
    bool IsOnlyAdmin();

    // The order list page's Show Order commands follow the current row of qryOrders; nullptr: no page.
    void SetOrderListCommands(FieldRules::IOrderListCommands* commands);
    void UpdateOrderListCommands();

    // ---- Shared data sets (their field rules, core/data/FieldRules, are attached at creation)
    Db::DataSet qryPMeths;
    Db::DataSet qryOrders;
    Db::DataSet qryItems;
    Db::DataSet qryItemCats;
    Db::DataSet qryOrderItemCats;
    Db::DataSet qryOrderItems; // master qryOrderItemCats
    Db::DataSet qryOrder;
    Db::DataSet tblOrderMod; // master qryOrder (menuitemid)
    Db::DataSet tblAvMod; // master qryOrder (modcatid)
    Db::DataSet tblModCat;
    Db::DataSet tblModifier; // master tblModCat
    Db::DataSet qryOrderLookup;
    Db::DataSet qryBill;
    Db::DataSet qryWorkers;
    Db::DataSet qryWorkerList;
    Db::DataSet qryChooseWorker;
    Db::DataSet qryWorkerLookup;
    Db::DataSet qrySecRoleLookup;
    Db::DataSet tblWShifts; // master qryWorkerList
    Db::DataSet qryClients;
    Db::DataSet qryClientTypeLookup;
    Db::DataSet qryTables;
    Db::DataSet qryCountries;
    Db::DataSet qryStates;
    Db::DataSet tblOrderPmnt;
    Db::DataSet qryOrderDiscs;
    Db::DataSet qryFlaggedOrders;
    Db::DataSet qryFlaggedOrderItems; // master qryFlaggedOrders
    Db::DataSet qryNPrinters;
    Db::DataSet qryNotifPrinters;
    Db::DataSet qryPoleEvent;
    Db::DataSet tblPoleMsg; // master qryPoleEvent
    Db::DataSet qryGiftCards;
    Db::DataSet qryWorkStation;
    Db::DataSet qryVendors;
    Db::DataSet qryVendorLookup;
    Db::DataSet qryVOrders;
    Db::DataSet qryInvCats;
    Db::DataSet qryInvUnits;
    Db::DataSet qryInvUnitLookup;
    Db::DataSet qryPriceSchedules; // master qryItems
    Db::DataSet qryModPriceScheds; // master tblModifier
    Db::DataSet qryTSlips;
    Db::DataSet qryStockLocLookup;
    Db::DataSet qryCurrencies;
    Db::DataSet qryReports; // the report centre sets their SQL text before each use
    Db::DataSet qryReportDetails; // master qryReports

    // Every shared data set, in declaration order.
    QList<Db::DataSet*> dataSets();

private:
    void coConnectionLost(const QString& message);

    bool m_dbReconnect = false;
    QString m_serverPassword;
    QString m_dataFolder;
    QString m_configFileName;
    FieldRules::IOrderListCommands* m_orderListCommands = nullptr;
    std::vector<Db::HookLink> m_rules; // after the data sets: it goes first
};

// The data module of the run; the program (or a test) installs it before any window uses it.
DataModule& frmDM();
bool HasDataModule();
DataModule* SetDataModule(DataModule* dataModule); // returns the previous one

// Installs a data module for a scope and puts the previous one back at its end.
class ScopedDataModule {
public:
    explicit ScopedDataModule(DataModule& dataModule) : m_previous(SetDataModule(&dataModule)) {}
    ~ScopedDataModule() { SetDataModule(m_previous); }
    ScopedDataModule(const ScopedDataModule&) = delete;
    ScopedDataModule& operator=(const ScopedDataModule&) = delete;

private:
    DataModule* m_previous;
};

namespace DM {

// Flag columns hold one character, "1" on and "0" off: true exactly for "1" (NULL, "0", "true" and
// " 1" are false; the blanks the engine pads a CHAR column with do not count).
bool GetFlag(const QVariant& value);
bool GetFlag(const Db::DataSet& dataSet, const QString& field);
// Sets the field of the row being edited to "1" or "0".
bool SetFlag(Db::DataSet& dataSet, const QString& field, bool on);
// "0" for "0", an empty text, and "n", "no", "false" in any case; "1" for anything else.
QString FlagParamText(const QString& text);
void SetFlagParam(Db::DataSet& dataSet, const QString& param, const QString& text);
// For calculated fields: a NULL key gives the default; otherwise the result field of the lookup data
// set's first row whose lookup key equals the key (NULL when there is none).
void FillLookupField(const Db::RowRef& row, const QString& targetField, const QString& keyField,
                     const QVariant& defaultValue, const QString& resultField, const QString& lookupKeyField,
                     Db::DataSet& lookup);

} // namespace DM

namespace POSUtils {

// Posts a data set that is being edited or inserted; nothing in any other state. A refused post is
// shown once through the prompt and gives false; the row stays in edit.
bool PostIfEditing(Db::DataSet& dataSet);

} // namespace POSUtils
