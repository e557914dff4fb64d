/*
 * Builds the program's one data module: named data sets that all share the connection m_co, each
 * given its SQL text, for most a table and key column to write to, and for some a master data set
 * whose columns their parameters are named after. A global pointer, installed with SetDataModule
 * and read through frmDM, hands that module to the rest of the program. When reconnection is on,
 * the connection-lost handler reopens the connection once, and Disconnect takes the same path. The
 * order list keeps an order-list command in step with its current row, and the DM helpers read and
 * write the blank-padded "1"/"0" flag fields.
 */
#include "core/data/DataModule.h"

#include "core/data/FieldRules.h"
#include "core/state/Settings.h"
#include "core/db/Sql.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Set only through SetDataModule. The destructor clears it while it still points at the dying
// module, and frmDM stops the program while it is null.
DataModule* g_dataModule = nullptr;

// The order list: one row per order with its people, place and the names of its pay options. The
// pay-option names are cut to 255 characters before the cast: an order paid in many ways would
// otherwise end the whole list with "string truncation".
const char* const kOrdersSql =
    "select SOrder.orderid, SOrder.orderno, SOrder.tableid, SOrder.status, SOrder.total, SOrder.sdate,\n"
    "  SOrder.persons, SOrder.chit,\n"
    "  Client.fname || ' ' || Client.lname as ClientFullName,\n"
    "  Worker.fname || ' ' || Worker.lname as WorkerFullName,\n"
    "  Waitress.fname || ' ' || Waitress.lname as WaitressFullName,\n"
    "  RTable.code, WorkStation.name, OrderTag.name as TagName,\n"
    "  (select cast(substring(list(PayOption.name) from 1 for 255) as varchar(255))\n"
    "     from OrderPmnt left join PayOption on PayOption.payoptionid = OrderPmnt.payoptionid\n"
    "     where OrderPmnt.orderid = SOrder.orderid and OrderPmnt.paidforid in (0, 1)) as pmntname\n"
    "from SOrder\n"
    "  left join Client on Client.clientid = SOrder.clientid\n"
    "  left join Worker on Worker.workerid = SOrder.workerid\n"
    "  left join Worker Waitress on Waitress.workerid = SOrder.waitressid\n"
    "  left join RTable on RTable.tableid = SOrder.tableid\n"
    "  left join WorkStation on WorkStation.workstationid = SOrder.workstationid\n"
    "  left join OrderTag on OrderTag.ordertagid = SOrder.ordertagid\n"
    "order by SOrder.orderid";

// Top-level categories only. haschilds is the category's own id when at least one category names
// it as parent, and null otherwise, so its nullness tells whether the category has children.
const char* const kOrderItemCatsSql =
    "select ItemCat.itemcatid, ItemCat.name, ItemCat.nprinterid, ItemCat.largeicon, ItemCat.btcolor,\n"
    "  (select first 1 Child.parenticid from ItemCat Child where Child.parenticid = ItemCat.itemcatid) as haschilds\n"
    "from ItemCat\n"
    "where ItemCat.parenticid is null\n"
    "order by ItemCat.ITEMCATID";

// Only items with status 0 that are marked as sale items, for one category; the :itemcatid
// parameter is named after the itemcatid column of qryOrderItemCats, its master.
const char* const kOrderItemsSql =
    "select itemid, Name as Item, AltName, Price, Note, Code, largeicon as LargeIcon, usepricesched\n"
    "from Item\n"
    "where itemcatid = :itemcatid and status = 0 and issaleitem = '1'\n"
    "order by Code";

// Inner joins: an order without items gives no rows at all. Each row is one item line, with the
// order's totals repeated on every row and a null category name for an item without a category.
const char* const kOrderSql =
    "select Item.itemid, Item.name, Item.altname, Item.nondisc, Item.itemcatid, Item.nontaxable, Item.modcatid,\n"
    "  Item.applytax, Item.applytax2, Item.applytax3, Item.applytax4, Item.applytax5, Item.applytax6,\n"
    "  MenuItem.price, MenuItem.qty, MenuItem.menuitemid, MenuItem.status, MenuItem.notes,\n"
    "  SOrder.subtotal, SOrder.tax, SOrder.tips, SOrder.total, SOrder.tax_perc, SOrder.tips_perc, SOrder.orderid,\n"
    "  SOrder.istaxfree, SOrder.tax2, SOrder.tax_perc2, SOrder.partscount,\n"
    "  ItemCat.name as catname\n"
    "from SOrder\n"
    "  inner join MenuItem on MenuItem.orderid = SOrder.orderid\n"
    "  inner join Item on Item.itemid = MenuItem.itemid\n"
    "  left join ItemCat on ItemCat.itemcatid = Item.itemcatid\n"
    "where SOrder.orderid = :orderid\n"
    "order by MenuItem.menuitemid";

// Modifiers of one item line, in menumodid order; :menuitemid matches the menuitemid column of
// qryOrder, its master.
const char* const kOrderModSql = "select MenuMod.*, Modifier.name, Modifier.itemid, Modifier.barcode\n"
                                 "from MenuMod, Modifier\n"
                                 "where MenuMod.menuitemid = :menuitemid and Modifier.modifierid = MenuMod.modifierid\n"
                                 "order by MenuMod.menumodid";

// Shared by tblAvMod and tblModifier: both of their masters, qryOrder and tblModCat, carry a
// modcatid column.
const char* const kModifiersSql = "select * from Modifier where modcatid = :modcatid order by pos";

// Same shape as kOrderSql, with the columns the lookup needs, such as serialized, itemtype and
// hostessid, plus the order's number and type.
const char* const kOrderLookupSql =
    "select Item.itemid, Item.name, Item.serialized, Item.price, Item.itemcatid, Item.nontaxable, Item.modcatid,\n"
    "  Item.itemtype,\n"
    "  MenuItem.status, MenuItem.qty, MenuItem.menuitemid, MenuItem.hostessid,\n"
    "  SOrder.subtotal, SOrder.tax, SOrder.tips, SOrder.total, SOrder.tax_perc, SOrder.tips_perc, SOrder.orderid,\n"
    "  SOrder.orderno, SOrder.ordertype,\n"
    "  ItemCat.name as catname\n"
    "from SOrder\n"
    "  inner join MenuItem on MenuItem.orderid = SOrder.orderid\n"
    "  inner join Item on Item.itemid = MenuItem.itemid\n"
    "  left join ItemCat on ItemCat.itemcatid = Item.itemcatid\n"
    "where SOrder.orderid = :orderid\n"
    "order by MenuItem.menuitemid";

// Sorted by category and then by item line, so a bill's lines come grouped by category; the
// order-level fields, tag name included, repeat on every row.
const char* const kBillSql =
    "select Item.itemid, Item.name, Item.code, Item.vatid, Item.applytax, Item.applytax2, Item.applytax3,\n"
    "  Item.applytax4, Item.applytax5, Item.altname, Item.serialized, Item.note,\n"
    "  Item.cfield1, Item.cfield2, Item.cfield3, Item.cfield4, Item.cfield5, Item.cfield6, Item.cfield7,\n"
    "  Item.cfield8, Item.cfield9, Item.recipe, Item.itemcatid, Item.modcatid, Item.largeicon,\n"
    "  MenuItem.serialn, MenuItem.price, MenuItem.qty, MenuItem.menuitemid, MenuItem.refundreason,\n"
    "  MenuItem.notes, MenuItem.addtime,\n"
    "  SOrder.subtotal, SOrder.tax, SOrder.tips, SOrder.clienttypeno, SOrder.total, SOrder.tax_perc,\n"
    "  SOrder.tips_perc, SOrder.orderid, SOrder.discount, SOrder.disc_perc, SOrder.tax2, SOrder.tax_perc2,\n"
    "  SOrder.partscount,\n"
    "  ItemCat.name as catname, OrderTag.name as ordertagname\n"
    "from SOrder\n"
    "  inner join MenuItem on MenuItem.orderid = SOrder.orderid\n"
    "  inner join Item on Item.itemid = MenuItem.itemid\n"
    "  left join ItemCat on ItemCat.itemcatid = Item.itemcatid\n"
    "  left join OrderTag on OrderTag.ordertagid = SOrder.ordertagid\n"
    "where SOrder.orderid = :orderid\n"
    "order by Item.itemcatid, MenuItem.menuitemid";

// Open orders (status 0) that sit at a table and hold at least one flagged item, one row per
// order, by table code. The inner join leaves out an order without a table.
const char* const kFlaggedOrdersSql =
    "select SOrder.orderid, RTable.code\n"
    "from SOrder\n"
    "  inner join RTable on RTable.tableid = SOrder.tableid\n"
    "where SOrder.status = 0\n"
    "  and exists (select 1 from MenuItem inner join Item on Item.itemid = MenuItem.itemid\n"
    "              where MenuItem.orderid = SOrder.orderid and Item.flagged = '1')\n"
    "order by RTable.code";

// The flagged lines of one order; :orderid comes from the orderid column of qryFlaggedOrders, its
// master.
const char* const kFlaggedOrderItemsSql = "select Item.name, MenuItem.qty\n"
                                          "from MenuItem\n"
                                          "  inner join Item on Item.itemid = MenuItem.itemid\n"
                                          "where MenuItem.orderid = :orderid and Item.flagged = '1'";

// Every item that has a unit, with that unit's name; the inner join leaves out items without one.
const char* const kInvUnitLookupSql = "select InvUnit.name, Item.itemid, Item.invunitid\n"
                                      "from InvUnit\n"
                                      "  inner join Item on Item.invunitid = InvUnit.invunitid";

} // namespace

// Each data set is built on the same connection m_co under its object name. The body then gives
// each one its SQL and, where set, its table, its key column, a third name for some tables, and
// its master.
DataModule::DataModule(QObject* parent)
    : QObject(parent), qryPMeths(m_co, QStringLiteral("qryPMeths")), qryOrders(m_co, QStringLiteral("qryOrders")),
      qryItems(m_co, QStringLiteral("qryItems")), qryItemCats(m_co, QStringLiteral("qryItemCats")),
      qryOrderItemCats(m_co, QStringLiteral("qryOrderItemCats")), qryOrderItems(m_co, QStringLiteral("qryOrderItems")),
      qryOrder(m_co, QStringLiteral("qryOrder")), tblOrderMod(m_co, QStringLiteral("tblOrderMod")),
      tblAvMod(m_co, QStringLiteral("tblAvMod")), tblModCat(m_co, QStringLiteral("tblModCat")),
      tblModifier(m_co, QStringLiteral("tblModifier")), qryOrderLookup(m_co, QStringLiteral("qryOrderLookup")),
      qryBill(m_co, QStringLiteral("qryBill")), qryWorkers(m_co, QStringLiteral("qryWorkers")),
      qryWorkerList(m_co, QStringLiteral("qryWorkerList")), qryChooseWorker(m_co, QStringLiteral("qryChooseWorker")),
      qryWorkerLookup(m_co, QStringLiteral("qryWorkerLookup")),
      qrySecRoleLookup(m_co, QStringLiteral("qrySecRoleLookup")), tblWShifts(m_co, QStringLiteral("tblWShifts")),
      qryClients(m_co, QStringLiteral("qryClients")), qryClientTypeLookup(m_co, QStringLiteral("qryClientTypeLookup")),
      qryTables(m_co, QStringLiteral("qryTables")), qryCountries(m_co, QStringLiteral("qryCountries")),
      qryStates(m_co, QStringLiteral("qryStates")), tblOrderPmnt(m_co, QStringLiteral("tblOrderPmnt")),
      qryOrderDiscs(m_co, QStringLiteral("qryOrderDiscs")), qryFlaggedOrders(m_co, QStringLiteral("qryFlaggedOrders")),
      qryFlaggedOrderItems(m_co, QStringLiteral("qryFlaggedOrderItems")),
      qryNPrinters(m_co, QStringLiteral("qryNPrinters")), qryNotifPrinters(m_co, QStringLiteral("qryNotifPrinters")),
      qryPoleEvent(m_co, QStringLiteral("qryPoleEvent")), tblPoleMsg(m_co, QStringLiteral("tblPoleMsg")),
      qryGiftCards(m_co, QStringLiteral("qryGiftCards")), qryWorkStation(m_co, QStringLiteral("qryWorkStation")),
      qryVendors(m_co, QStringLiteral("qryVendors")), qryVendorLookup(m_co, QStringLiteral("qryVendorLookup")),
      qryVOrders(m_co, QStringLiteral("qryVOrders")), qryInvCats(m_co, QStringLiteral("qryInvCats")),
      qryInvUnits(m_co, QStringLiteral("qryInvUnits")), qryInvUnitLookup(m_co, QStringLiteral("qryInvUnitLookup")),
      qryPriceSchedules(m_co, QStringLiteral("qryPriceSchedules")),
      qryModPriceScheds(m_co, QStringLiteral("qryModPriceScheds")), qryTSlips(m_co, QStringLiteral("qryTSlips")),
      qryStockLocLookup(m_co, QStringLiteral("qryStockLocLookup")),
      qryCurrencies(m_co, QStringLiteral("qryCurrencies")), qryReports(m_co, QStringLiteral("qryReports")),
      qryReportDetails(m_co, QStringLiteral("qryReportDetails")) {
    setObjectName(QStringLiteral("frmDM"));
    // Off until something turns it on, so coConnectionLost returns at once during start-up.
    m_dbReconnect = false;
    m_dataFolder = DataFolderFor(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
    m_configFileName = QStringLiteral("default.cfg");
    m_co.setConnectionLostHandler([this](Db::Database&, const QString& message) { coConnectionLost(message); });

    // The SQL texts are UTF-8 literals, converted as they are set.
    const auto sql = [](Db::DataSet& ds, const char* text) { ds.setSql(QString::fromUtf8(text)); };

    sql(qryPMeths, "select * from PayOption");
    qryPMeths.setTable(QStringLiteral("PayOption"), QStringLiteral("payoptionid"));

    sql(qryOrders, kOrdersSql);

    sql(qryItems, "SELECT * FROM Item ORDER BY  itemcatid, name");
    qryItems.setTable(QStringLiteral("Item"), QStringLiteral("itemid"), QStringLiteral("GEN_ITEMID"));

    sql(qryItemCats, "SELECT *\nFROM ItemCat\nORDER BY itemcatid");
    qryItemCats.setTable(QStringLiteral("ItemCat"), QStringLiteral("itemcatid"), QStringLiteral("GEN_ITEMCATID"));

    sql(qryOrderItemCats, kOrderItemCatsSql);

    sql(qryOrderItems, kOrderItemsSql);
    qryOrderItems.setMaster(&qryOrderItemCats);

    sql(qryOrder, kOrderSql);

    sql(tblOrderMod, kOrderModSql);
    tblOrderMod.setTable(QStringLiteral("MenuMod"), QStringLiteral("menumodid"));
    tblOrderMod.setMaster(&qryOrder);

    sql(tblAvMod, kModifiersSql);
    tblAvMod.setTable(QStringLiteral("Modifier"), QStringLiteral("modifierid"));
    // tblAvMod takes :modcatid from qryOrder, whose rows carry Item.modcatid.
    tblAvMod.setMaster(&qryOrder);

    sql(tblModCat, "select * from ModCat order by modcatid");
    tblModCat.setTable(QStringLiteral("ModCat"), QStringLiteral("modcatid"), QStringLiteral("GEN_MODCATID"));

    sql(tblModifier, kModifiersSql);
    tblModifier.setTable(QStringLiteral("Modifier"), QStringLiteral("modifierid"));
    tblModifier.setMaster(&tblModCat);

    sql(qryOrderLookup, kOrderLookupSql);
    sql(qryBill, kBillSql);

    sql(qryWorkers, "SELECT *\nFROM Worker;");
    qryWorkers.setTable(QStringLiteral("Worker"), QStringLiteral("workerid"));
    sql(qryWorkerList, "SELECT *\nFROM Worker;");
    qryWorkerList.setTable(QStringLiteral("Worker"), QStringLiteral("workerid"));
    sql(qryChooseWorker, "select * from Worker");
    sql(qryWorkerLookup, "select * from Worker order by workerid");
    sql(qrySecRoleLookup, "select * from SecRole");

    sql(tblWShifts, "select * from WShift  where workerid = :workerid order by wshiftid desc");
    tblWShifts.setTable(QStringLiteral("WShift"), QStringLiteral("wshiftid"), QStringLiteral("GEN_WSHIFTID"));
    // Shifts of the worker in qryWorkerList, highest wshiftid first. qryWorkers has the same SQL
    // but is no master here.
    tblWShifts.setMaster(&qryWorkerList);

    sql(qryClients, "select * from Client order by lname");
    qryClients.setTable(QStringLiteral("Client"), QStringLiteral("clientid"), QStringLiteral("GEN_CLIENTID"));
    sql(qryClientTypeLookup, "select * from clienttype");

    sql(qryTables, "SELECT *\nFROM RTable;");
    qryTables.setTable(QStringLiteral("RTable"), QStringLiteral("tableid"));
    sql(qryCountries, "SELECT *\nFROM Country\nORDER BY Name");
    qryCountries.setTable(QStringLiteral("Country"), QStringLiteral("countryid"));
    sql(qryStates, "SELECT *\nFROM State;");
    qryStates.setTable(QStringLiteral("State"), QStringLiteral("stateid"));

    // No master is set for it here; both :orderid and :paidforid are parameters.
    sql(tblOrderPmnt, "select * from OrderPmnt\nwhere orderid=:orderid and paidforid=:paidforid\norder by orderpmntid");
    tblOrderPmnt.setTable(QStringLiteral("OrderPmnt"), QStringLiteral("orderpmntid"));

    sql(qryOrderDiscs, "select * from OrderDisc order by orderdiscid");
    qryOrderDiscs.setTable(QStringLiteral("OrderDisc"), QStringLiteral("orderdiscid"));

    sql(qryFlaggedOrders, kFlaggedOrdersSql);
    sql(qryFlaggedOrderItems, kFlaggedOrderItemsSql);
    qryFlaggedOrderItems.setMaster(&qryFlaggedOrders);

    sql(qryNPrinters, "select * from  NPrinter order by nprinterid");
    qryNPrinters.setTable(QStringLiteral("NPrinter"), QStringLiteral("nprinterid"));
    // Same SQL as qryNPrinters, but with no table set.
    sql(qryNotifPrinters, "select * from  NPrinter order by nprinterid");

    sql(qryPoleEvent, "select * from PoleEvent");
    qryPoleEvent.setTable(QStringLiteral("PoleEvent"), QStringLiteral("poleeventid"));
    sql(tblPoleMsg, "select * from PoleMsg where poleeventid=:poleeventid");
    tblPoleMsg.setTable(QStringLiteral("PoleMsg"), QStringLiteral("polemsgid"));
    tblPoleMsg.setMaster(&qryPoleEvent);

    sql(qryGiftCards, "select * from GiftCard order by giftcardid");
    qryGiftCards.setTable(QStringLiteral("GiftCard"), QStringLiteral("giftcardid"), QStringLiteral("GEN_GIFTCARD_ID"));

    sql(qryWorkStation, "select * from workstation");
    qryWorkStation.setTable(QStringLiteral("WorkStation"), QStringLiteral("workstationid"));

    sql(qryVendors, "select * from Vendor order by vendorid");
    qryVendors.setTable(QStringLiteral("Vendor"), QStringLiteral("vendorid"), QStringLiteral("GEN_VENDORID"));
    sql(qryVendorLookup, "select * from Vendor order by vendorid");

    sql(qryVOrders, "select * from VOrder where ordertype=:ordertype order by vorderid");
    qryVOrders.setTable(QStringLiteral("VOrder"), QStringLiteral("vorderid"));

    sql(qryInvCats, "select * from InvCat order by invcatid");
    qryInvCats.setTable(QStringLiteral("InvCat"), QStringLiteral("invcatid"));
    sql(qryInvUnits, "select * from InvUnit");
    qryInvUnits.setTable(QStringLiteral("InvUnit"), QStringLiteral("invunitid"), QStringLiteral("GEN_INVUNIT_ID"));
    sql(qryInvUnitLookup, kInvUnitLookupSql);

    sql(qryPriceSchedules, "select * from PriceSchedule where itemid=:itemid  order by pricescheduleid");
    qryPriceSchedules.setTable(QStringLiteral("PriceSchedule"), QStringLiteral("pricescheduleid"));
    // Price schedules follow qryItems by itemid, and modifier schedules follow tblModifier by
    // modifierid.
    qryPriceSchedules.setMaster(&qryItems);
    sql(qryModPriceScheds, "select * from ModPriceSched where modifierid=:modifierid  order by modpriceschedid");
    qryModPriceScheds.setTable(QStringLiteral("ModPriceSched"), QStringLiteral("modpriceschedid"));
    qryModPriceScheds.setMaster(&tblModifier);

    sql(qryTSlips, "select * from tslip order by tslipid");
    qryTSlips.setTable(QStringLiteral("TSlip"), QStringLiteral("tslipid"));
    sql(qryStockLocLookup, "select * from stockloc order by stocklocid");

    sql(qryCurrencies, "select * from Currency order by currencyid");
    qryCurrencies.setTable(QStringLiteral("Currency"), QStringLiteral("currencyid"), QStringLiteral("GEN_CURRENCY_ID"));

    // The report centre gives both their SQL text (with :sdate and :edate) before each use.
    qryReportDetails.setMaster(&qryReports);

    m_rules = FieldRules::Install(*this);
    // Three signals keep the show-order command in step: a new current row, a reset of the whole
    // list, and a change to a row, the last only when that row is the current one.
    connect(&qryOrders, &Db::DataSet::currentRowChanged, this, [this] { UpdateOrderListCommands(); });
    connect(&qryOrders, &Db::DataSet::resetDone, this, [this] { UpdateOrderListCommands(); });
    connect(&qryOrders, &Db::DataSet::rowChanged, this, [this](int row) {
        if (row == qryOrders.currentRow())
            UpdateOrderListCommands();
    });
}

// Null detaches the receiver. A new receiver is updated at once, so it does not wait for the next
// row change.
void DataModule::SetOrderListCommands(FieldRules::IOrderListCommands* commands) {
    m_orderListCommands = commands;
    UpdateOrderListCommands();
}

void DataModule::UpdateOrderListCommands() {
    if (!m_orderListCommands)
        return;
    // A closed list or no current row gives an invalid status, which ShowOrderEnabled judges like
    // any other. The ShowClosedOrders setting is read again on each update.
    const QVariant status =
        qryOrders.isOpen() && qryOrders.currentRow() >= 0 ? qryOrders.value(QStringLiteral("status")) : QVariant();
    m_orderListCommands->SetShowOrderEnabled(
        FieldRules::ShowOrderEnabled(status, POSUtils::Settings().ShowClosedOrders));
}

DataModule::~DataModule() {
    // Only the installed module clears the global, so destroying another one leaves it in place.
    if (g_dataModule == this)
        g_dataModule = nullptr;
    // Turned off before closing, so any lost-connection call from here on returns at once.
    m_dbReconnect = false;
    // Details before masters: the links go with the details.
    const QList<Db::DataSet*> all = dataSets();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        (*it)->close();
    // The handler captures this; removing it keeps the connection from calling into a module being
    // torn down.
    m_co.setConnectionLostHandler({});
}

// Every master comes before its details in this list, for example qryOrderItemCats before
// qryOrderItems and qryReports before qryReportDetails. The reverse loops rely on this to close
// details first, so a new detail must be listed after its master.
QList<Db::DataSet*> DataModule::dataSets() {
    return {&qryPMeths,
            &qryOrders,
            &qryItems,
            &qryItemCats,
            &qryOrderItemCats,
            &qryOrderItems,
            &qryOrder,
            &tblOrderMod,
            &tblAvMod,
            &tblModCat,
            &tblModifier,
            &qryOrderLookup,
            &qryBill,
            &qryWorkers,
            &qryWorkerList,
            &qryChooseWorker,
            &qryWorkerLookup,
            &qrySecRoleLookup,
            &tblWShifts,
            &qryClients,
            &qryClientTypeLookup,
            &qryTables,
            &qryCountries,
            &qryStates,
            &tblOrderPmnt,
            &qryOrderDiscs,
            &qryFlaggedOrders,
            &qryFlaggedOrderItems,
            &qryNPrinters,
            &qryNotifPrinters,
            &qryPoleEvent,
            &tblPoleMsg,
            &qryGiftCards,
            &qryWorkStation,
            &qryVendors,
            &qryVendorLookup,
            &qryVOrders,
            &qryInvCats,
            &qryInvUnits,
            &qryInvUnitLookup,
            &qryPriceSchedules,
            &qryModPriceScheds,
            &qryTSlips,
            &qryStockLocLookup,
            &qryCurrencies,
            &qryReports,
            &qryReportDetails};
}

// Example: with "/home/a/Documents" present the result is "/home/a/Documents/Velmor Counterline
// 14/"; with it empty or missing, "/home/a/Velmor Counterline 14/". The result always ends in "/".
QString DataModule::DataFolderFor(const QString& documents, const QString& home) {
    // Without a Documents folder the data goes below the home folder, never to the file-system root.
    const QString base = (!documents.isEmpty() && QDir(documents).exists()) ? documents : home;
    return QDir(base).filePath(QStringLiteral("Velmor Counterline 14")) + QLatin1Char('/');
}

bool DataModule::EnsureDataFolder(QString* error) const {
    // mkpath also succeeds when the folder already exists, so this call both checks and creates.
    if (QDir().mkpath(m_dataFolder))
        return true;
    if (error)
        *error = QStringLiteral("The folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(m_dataFolder));
    return false;
}

void DataModule::SetConfigFileName(const QString& fileName) { m_configFileName = fileName; }

bool DataModule::Connect(const Db::Location& location, QString* error) {
    Db::Credentials credentials;
    // The user is always sysdba. A local database opens with no password, a remote one with
    // m_serverPassword.
    credentials.user = QStringLiteral("sysdba");
    if (!location.isLocal())
        credentials.password = m_serverPassword;
    return m_co.open(location, credentials, error);
}

void DataModule::Disconnect() {
    // Data sets close before the connection, details first, as in the destructor.
    const QList<Db::DataSet*> all = dataSets();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        (*it)->close();
    m_co.close();
    // Like a lost connection: with reconnection on, the connection comes straight back.
    coConnectionLost(QString());
}

void DataModule::coConnectionLost(const QString& /*message*/) {
    if (!m_dbReconnect || m_co.location().isEmpty())
        return; // before the log-on and while shutting down
    QString error;
    // Reopens with the location and credentials of the last open, so a reconnect uses the same
    // server password.
    if (m_co.open(m_co.location(), m_co.credentials(), &error))
        return;
    // One attempt: the connection stays closed, and the next statement fails with its own error.
    m_co.close();
    // The error text from open is shown after translated message 180.
    Services::Prompt().error(QString(),
                             Tr(180, QStringLiteral("Error when trying to connect to DB:")) + QLatin1Char(' ') + error);
}

// True when no worker other than the current row of qryWorkers is an administrator, whether or not
// the current worker is one. Example: with workers 1 (admin) and 2, row 1 gives true and row 2
// gives false.
bool DataModule::IsOnlyAdmin() {
    const QVariant id = qryWorkers.value(QStringLiteral("workerid"));
    // Every stored worker is "another" for a row not saved yet.
    if (id.isNull())
        return Db::Sql::value(m_co, QStringLiteral("select count(*) from Worker where isadmin='1'")).toInt() == 0;
    // The current id is bound as a named parameter, not pasted into the SQL text.
    return Db::Sql::value(m_co, QStringLiteral("select count(*) from Worker where workerid<>:workerid and isadmin='1'"),
                          {{QStringLiteral("workerid"), id}})
               .toInt() == 0;
}

// ---- The instance of the run

DataModule& frmDM() {
    // qFatal ends the program, so this never returns without a module.
    if (!g_dataModule)
        qFatal("The data module is used before it was installed.");
    return *g_dataModule;
}

bool HasDataModule() { return g_dataModule != nullptr; }

// Takes no ownership: the caller keeps the module alive and can put the previous one back with the
// returned pointer.
DataModule* SetDataModule(DataModule* dataModule) {
    DataModule* previous = g_dataModule;
    g_dataModule = dataModule;
    return previous;
}

// ---- Helpers

namespace DM {

// Only "1" is true, after trailing blanks are cut, so a padded "1  " counts. Null, "0", "Y" and "
// 1" with a leading blank are false.
bool GetFlag(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return false;
    QString s = value.toString();
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s == QLatin1String("1");
}

bool GetFlag(const Db::DataSet& dataSet, const QString& field) { return GetFlag(dataSet.value(field)); }

bool SetFlag(Db::DataSet& dataSet, const QString& field, bool on) {
    // Flags are written as "1"/"0" text; the result is whatever setValue returns.
    return dataSet.setValue(field, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Case is ignored but blanks are not: "", "0", "N", "No" and "FALSE" give "0"; anything else, such
// as "2", "off" or " no", gives "1".
QString FlagParamText(const QString& text) {
    const QString t = text.toLower();
    if (t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("n") || t == QLatin1String("no") ||
        t == QLatin1String("false"))
        return QStringLiteral("0");
    return QStringLiteral("1");
}

// Parameters take the same "0"/"1" text that the flag fields store.
void SetFlagParam(Db::DataSet& dataSet, const QString& param, const QString& text) {
    dataSet.setParam(param, FlagParamText(text));
}

void FillLookupField(const Db::RowRef& row, const QString& targetField, const QString& keyField,
                     const QVariant& defaultValue, const QString& resultField, const QString& lookupKeyField,
                     Db::DataSet& lookup) {
    const QVariant k = row.value(keyField);
    // A missing or null key skips the lookup and writes the default.
    if (!k.isValid() || k.isNull()) {
        row.setValue(targetField, defaultValue);
        return;
    }
    row.setValue(targetField, lookup.lookup(lookupKeyField, k, resultField));
}

} // namespace DM

namespace POSUtils {

bool PostIfEditing(Db::DataSet& dataSet) {
    if (dataSet.postIfEditing())
        return true;
    // A failed post with an empty error message returns false without showing a prompt.
    if (!dataSet.errorToShow().isEmpty())
        Services::Prompt().error(QString(), dataSet.errorToShow());
    return false;
}

} // namespace POSUtils
