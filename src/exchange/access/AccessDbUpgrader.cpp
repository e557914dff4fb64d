/*
 * Upgrades the Access data held in a staging database, one version step at a time, from the
 * version recorded in DbInfo up to the upgrader's target version. The steps are described by a
 * single table of Jet statements tagged with the step number they belong to. UpgradeStep runs the
 * statements of one step inside a transaction, and RewriteJet turns each statement into SQL the
 * staging accepts. Plain statements that fail do not stop the run: their errors are collected, and
 * AccessUpgradeErrorMessage later turns them into the text shown to the user. Row procedures read
 * every source row first, then run one prepared statement per row, sometimes with a temporary
 * helper index. A caller reads the version with ReadDbVersion, or lets UpgradeDatabase read it,
 * and then applies the missing steps in rising order.
 */
#include "exchange/access/AccessDbUpgrader.h"

#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "exchange/upgrade/DbUpgrader.h"
#include "platform/access/AccessStaging.h"
#include "platform/access/JetRewriter.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <iterator>
#include <memory>

namespace Access {
namespace {

// Short aliases that keep each row of the statement table on one line. The table uses the kind
// alone to choose, in UpgradeStep, how a row's text is run.
constexpr StatementKind Plain = StatementKind::Plain;
constexpr StatementKind Restaurant = StatementKind::Restaurant;
constexpr StatementKind Formatted = StatementKind::Formatted;
// Parameterised rows get named values bound by UpgradeStep. Procedure rows also carry a
// RowProcedure and a per-row statement, and runProcedure handles them.
constexpr StatementKind Param = StatementKind::Parameterised;
constexpr StatementKind Proc = StatementKind::Procedure;

// The statements of every step, texts as Jet takes them. Rows the upgrade adds are Jet inserts.
const UpgradeStatement kStatements[] = {
    {2, Plain, "CREATE TABLE DbInfo(dbinfoid COUNTER PRIMARY KEY, param char(50) NULL, val  char(50) NULL)"},
    {2, Plain, "INSERT INTO DbInfo (param, val) VALUES (\"version\", \"2\")"},
    {2, Plain, "INSERT INTO DbInfo (param, val) VALUES (\"name\", \"kelta\")"},
    {2, Plain, "ALTER TABLE Item ADD COLUMN code CHAR(20) NULL"},
    {2, Plain, "CREATE INDEX item_code_idx ON Item (code)"},
    {3, Plain, "CREATE TABLE ItemCat(itemcatid COUNTER PRIMARY KEY, name char(50) NOT NULL)"},
    {3, Plain, "ALTER TABLE Item ADD COLUMN itemcatid INTEGER NULL"},
    {3, Plain, "ALTER TABLE Item ADD COLUMN flagged bit NOT NULL"},
    {4, Plain, "ALTER TABLE [Table] ALTER COLUMN code VARCHAR(20) NOT NULL UNIQUE"},
    {4, Plain, "ALTER TABLE Item ALTER COLUMN code VARCHAR(20) NULL"},
    {5, Plain, "CREATE TABLE NPrinter (nprinterid COUNTER PRIMARY KEY, ldn VARCHAR(50) NULL, cntype INTEGER NULL)"},
    {5, Plain, "ALTER TABLE DbInfo ALTER COLUMN val VARCHAR(50) NULL"},
    {5, Plain, "ALTER TABLE DbInfo ALTER COLUMN param VARCHAR(50) NULL"},
    {6, Plain, "ALTER TABLE ItemCat ADD COLUMN nprinterid INTEGER NULL"},
    {7, Plain, "ALTER TABLE Item ADD COLUMN largeicon image NULL"},
    {7, Plain, "ALTER TABLE Item ADD COLUMN nontaxable bit NOT NULL"},
    {8, Plain, "ALTER TABLE [Order] ADD COLUMN discount money"},
    {8, Plain, "ALTER TABLE [Order] ADD COLUMN disc_perc real"},
    {8, Plain, "Update [Order] SET discount=0, disc_perc=0"},
    {9, Plain,
     "CREATE TABLE Modifier(modifierid COUNTER PRIMARY KEY, modcatid INTEGER NOT NULL, name VARCHAR(50) NOT NULL, "
     "price money)"},
    {9, Plain, "CREATE TABLE ModCat(modcatid COUNTER PRIMARY KEY, name VARCHAR(50) NOT NULL)"},
    {9, Plain, "ALTER TABLE Item ADD COLUMN modcatid INTEGER NULL"},
    {9, Plain,
     "CREATE TABLE MenuMod(menumodid COUNTER PRIMARY KEY, menuitemid INTEGER NOT NULL, modifierid INTEGER NOT NULL, "
     "qty INTEGER NOT NULL)"},
    {9, Plain, "ALTER TABLE [Order] ADD COLUMN address VARCHAR(250) NULL"},
    {9, Proc, "select * from [Order] order by orderid", RowProcedure::EndDates,
     "UPDATE [Order] SET edate=:edate WHERE orderid=:orderid"},
    {10, Plain, "ALTER TABLE [Order] ADD COLUMN tax2 money"},
    {10, Plain, "ALTER TABLE [Order] ADD COLUMN tax_perc2 real"},
    {10, Plain, "Update [Order] SET tax2=0, tax_perc2=0"},
    {11, Plain, "ALTER TABLE [Order] ADD COLUMN partscount byte"},
    {11, Plain, "Update [Order] SET partscount=1"},
    {12, Plain, "ALTER TABLE ItemCat ADD COLUMN largeicon image NULL"},
    {12, Plain, "ALTER TABLE [Table] ADD COLUMN postop INTEGER NULL"},
    {12, Plain, "ALTER TABLE [Table] ADD COLUMN posleft INTEGER NULL"},
    {13, Plain, "ALTER TABLE [Order] ADD COLUMN tax3 money"},
    {13, Plain, "ALTER TABLE [Order] ADD COLUMN tax_perc3 real"},
    {13, Plain, "ALTER TABLE [Order] ADD COLUMN tax4 money"},
    {13, Plain, "ALTER TABLE [Order] ADD COLUMN tax_perc4 real"},
    {13, Plain, "ALTER TABLE Item ADD COLUMN applytax2 bit NOT NULL"},
    {13, Plain, "ALTER TABLE Item ADD COLUMN applytax3 bit NOT NULL"},
    {13, Plain, "ALTER TABLE Item ADD COLUMN applytax4 bit NOT NULL"},
    {13, Plain, "Update Item SET applytax2=1, applytax3=1, applytax4=1"},
    {14, Plain,
     "CREATE TABLE Client(clientid COUNTER PRIMARY KEY,  fname VARCHAR(50) NOT NULL, lname VARCHAR(50) NOT NULL, phone "
     "VARCHAR(50) NULL, fax VARCHAR(50) NULL,  mobile VARCHAR(50) NULL, email VARCHAR(50) NULL, street1 VARCHAR(100) "
     "NULL, street2 VARCHAR(100) NULL, jobtitle VARCHAR(50) NULL, company VARCHAR(50) NULL, zip VARCHAR(50) NULL, city "
     "VARCHAR(50) NULL, stateid INTEGER NULL, countryid INTEGER NULL, notes MEMO NULL )"},
    {14, Plain, "CREATE INDEX client_lname_idx ON Client (lname)"},
    {14, Plain, "CREATE INDEX client_fname_idx ON Client (fname)"},
    {14, Plain, "CREATE INDEX client_company_idx ON Client (company)"},
    {14, Plain, "ALTER TABLE [Order] ADD COLUMN clientid INTEGER NULL"},
    {15, Plain,
     "CREATE TABLE OrderDisc(orderdiscid COUNTER PRIMARY KEY,  disc_name VARCHAR(255) NULL, disc_perc real,  disc_note "
     "VARCHAR(255) NULL )"},
    {15, Plain, "ALTER TABLE [Order] ADD COLUMN orderdiscid INTEGER NULL"},
    {16, Plain, "ALTER TABLE Worker ALTER COLUMN isadmin bit NULL"},
    {16, Plain, "ALTER TABLE Worker ADD COLUMN iswaitress bit NULL"},
    {16, Plain, "ALTER TABLE Worker ADD COLUMN ishostess bit NULL"},
    {16, Plain, "ALTER TABLE MenuItem ADD COLUMN hostessid INTEGER NULL"},
    {16, Plain, "ALTER TABLE [Order] ADD COLUMN waitressid INTEGER NULL"},
    {16, Plain, "ALTER TABLE Item ADD COLUMN choosehostess bit NULL"},
    {17, Plain, "ALTER TABLE [Order] ADD COLUMN chit VARCHAR(20) NULL"},
    {18, Plain, "ALTER TABLE Item ADD COLUMN applytax bit NOT NULL"},
    {18, Plain, "Update Item SET applytax=1"},
    {18, Plain, "ALTER TABLE [Order] ADD COLUMN taxabletotal money"},
    {18, Plain, "ALTER TABLE [Order] ADD COLUMN taxabletotal2 money"},
    {18, Plain, "ALTER TABLE [Order] ADD COLUMN taxabletotal3 money"},
    {18, Plain, "ALTER TABLE [Order] ADD COLUMN taxabletotal4 money"},
    {19, Plain, "ALTER TABLE [NPrinter] ADD COLUMN template MEMO NULL"},
    {19, Plain, "ALTER TABLE [NPrinter] ADD COLUMN params MEMO NULL"},
    {19, Plain, "ALTER TABLE [NPrinter] ADD COLUMN locname VARCHAR(30) NULL"},
    {19, Plain, "ALTER TABLE [MenuItem] ADD COLUMN rcvdtime smalldatetime NULL"},
    {19, Plain, "ALTER TABLE [MenuItem] ADD COLUMN fnshtime smalldatetime NULL"},
    {19, Plain, "ALTER TABLE [MenuItem] ADD COLUMN cookerid INTEGER NULL"},
    {19, Plain,
     "UPDATE MenuItem SET status=8 WHERE MenuItem.orderid in (Select Order.orderid from [Order] where "
     "[Order].status=1)"},
    {20, Plain, "ALTER TABLE Worker ADD COLUMN tipsrate real"},
    {21, Plain,
     "CREATE TABLE WShift(Wshiftid COUNTER PRIMARY KEY, workerid INTEGER NOT NULL,sdate smalldatetime NULL, edate "
     "smalldatetime NULL, notes VARCHAR(250) NULL)"},
    {21, Plain, "CREATE INDEX shift_workerid_idx ON WShift (workerid)"},
    {22, Plain, "ALTER TABLE [MenuItem] ADD COLUMN price money"},
    {22, Plain, "ALTER TABLE [MenuMod] ADD COLUMN price money"},
    {22, Proc, "select * from Item order by itemid", RowProcedure::MenuItemPrices,
     "UPDATE MenuItem SET price=:price WHERE itemid=:itemid"},
    {22, Proc, "select * from Modifier order by modifierid", RowProcedure::ModifierPrices,
     "UPDATE MenuMod SET price=:price WHERE modifierid=:modifierid"},
    {22, Plain,
     "CREATE VIEW MenuModTotal as SELECT Sum(MenuMod.qty*MenuMod.price) AS ModTotal, MenuMod.menuitemid AS menuitemid "
     "FROM MenuMod GROUP BY menuitemid;"},
    {22, Plain, "ALTER TABLE [WShift] ADD COLUMN scash money"},
    {22, Plain, "ALTER TABLE [WShift] ADD COLUMN ecash money"},
    {23, Plain, "ALTER TABLE Item ADD COLUMN recipe MEMO NULL"},
    {23, Plain, "CREATE TABLE MediaT(mediatid COUNTER PRIMARY KEY, mediatype INTEGER NOT NULL)"},
    {23, Plain, "INSERT INTO MediaT(mediatype) VALUES (0)"},
    {23, Plain, "INSERT INTO MediaT(mediatype) VALUES (1)"},
    {23, Plain, "INSERT INTO MediaT(mediatype) VALUES (2)"},
    {23, Plain, "ALTER TABLE PayOption ADD COLUMN mediatype INTEGER NOT NULL"},
    {23, Plain, "UPDATE PayOption SET mediatype=0"},
    {23, Plain, "UPDATE PayOption SET mediatype=1 WHERE name like '%Cash%'"},
    {23, Plain, "UPDATE PayOption SET mediatype=2 WHERE name like '%Check%' or name like '%Cheque%'"},
    {23, Plain,
     "CREATE TABLE WorkStation(workstationid COUNTER PRIMARY KEY, name VARCHAR(50) NOT NULL, notes VARCHAR(250) NULL)"},
    {23, Plain, "ALTER TABLE [Order] ADD COLUMN workstationid INTEGER NULL"},
    {23, Plain, "CREATE INDEX order_workstationid_idx ON [Order] (workstationid)"},
    {23, Plain, "ALTER TABLE [WShift] ADD COLUMN workstationid INTEGER NULL"},
    {23, Plain, "CREATE INDEX wshift_workstationid_idx ON [WShift] (workstationid)"},
    {23, Plain, "CREATE TABLE PoleEvent(poleeventid COUNTER PRIMARY KEY, code VARCHAR(50) NOT NULL)"},
    {23, Plain, "INSERT INTO PoleEvent(code) VALUES (\"OnNewOrder\")"},
    {23, Plain, "INSERT INTO PoleEvent(code) VALUES (\"OnPrintBill\")"},
    {23, Plain, "INSERT INTO PoleEvent(code) VALUES (\"OnShowPaymentWindow\")"},
    {23, Plain, "INSERT INTO PoleEvent(code) VALUES (\"OnClosePaymentWindow\")"},
    {23, Plain,
     "CREATE TABLE PoleMsg(polemsgid COUNTER PRIMARY KEY, poleeventid INTEGER NOT NULL, ptext VARCHAR(250) NOT NULL, "
     "cursorcolumn INTEGER NULL, cursorrow INTEGER NULL, blink BIT NULL)"},
    {23, Plain, "CREATE INDEX polemsg_poleeventid_idx ON [PoleMsg] (poleeventid)"},
    {24, Plain,
     "CREATE TABLE OrderPmnt(orderpmntid COUNTER PRIMARY KEY, [orderid] INTEGER NOT NULL, paid MONEY NOT NULL, net "
     "MONEY NOT NULL, change MONEY NOT NULL, workstationid INTEGER NULL, payoptionid INTEGER NOT NULL, workerid "
     "INTEGER NOT NULL, edate smalldatetime NULL, medianumber VARCHAR(50) NULL)"},
    {24, Plain, "CREATE INDEX orderpmnt_orderid_idx ON [Order] ([orderid])"},
    {24, Plain, "CREATE INDEX orderpmnt_payoptionid_idx ON [PayOption] (payoptionid)"},
    {24, Plain, "CREATE INDEX orderpmnt_workerid_idx ON [Worker] (workerid)"},
    {24, Plain, "CREATE INDEX orderpmnt_workstationid_idx ON [WorkStation] (workstationid)"},
    {24, Proc, "select * from [Order] where status=1", RowProcedure::PaymentsFromOrders,
     "INSERT INTO [OrderPmnt]([orderid],payoptionid,workerid,edate,paid,net,change,workstationid) VALUES "
     "(:orderid,:payoptionid,:workerid,:edate,:paid,:net,0,:workstationid)"},
    {24, Plain, "UPDATE [OrderPmnt] SET net=paid, change=0"},
    {24, Plain, "INSERT INTO PoleEvent(code) VALUES (\"OnAddPayment\")"},
    {25, Plain, "ALTER TABLE Item ADD COLUMN askforprice bit NULL"},
    {26, Plain, "ALTER TABLE [MenuItem] ADD COLUMN refundorderid INTEGER NULL"},
    {26, Plain, "ALTER TABLE [MenuItem] ADD COLUMN refundmenuitemid INTEGER NULL"},
    {26, Plain, "ALTER TABLE [MenuItem] ADD COLUMN refundreason MEMO NULL"},
    {26, Plain, "ALTER TABLE [MenuItem] ADD COLUMN notes MEMO NULL"},
    {26, Plain, "ALTER TABLE ItemCat ADD COLUMN btcolor INTEGER NULL"},
    {26, Param, "UPDATE ItemCat set btcolor=:btcolor"},
    {26, Plain, "ALTER TABLE Worker ADD COLUMN iscashier bit NULL"},
    {26, Plain, "UPDATE Worker SET iscashier=isadmin"},
    {26, Plain,
     "CREATE TABLE ZDrawer(zdrawerid COUNTER PRIMARY KEY,  workstationid INTEGER NOT NULL, workerid INTEGER NOT NULL,  "
     "zsiteid INTEGER NULL, sdate smalldatetime NULL, notes MEMO NULL) "},
    {26, Plain, "CREATE INDEX zdrawer_workstationid_idx ON ZDrawer (workstationid)"},
    {26, Plain, "CREATE INDEX zdrawer_workerid_idx ON ZDrawer (workerid)"},
    {26, Plain, "CREATE INDEX zdrawer_zsiteid_idx ON ZDrawer (zsiteid)"},
    {26, Plain,
     "CREATE TABLE ZSite(zsiteid COUNTER PRIMARY KEY, workerid INTEGER NOT NULL,  sdate smalldatetime NULL, notes MEMO "
     "NULL) "},
    {26, Plain, "CREATE INDEX zsite_workerid_idx ON ZSite (workerid)"},
    {26, Plain,
     "CREATE TABLE ZMediaCount(zmediacountid COUNTER PRIMARY KEY, zbegin money,  zcount money, leave money, "
     "payoptionid INTEGER NOT NULL, zsiteid INTEGER NULL, workstationid INTEGER NULL, zdrawerid INTEGER NULL, notes "
     "MEMO NULL)"},
    {26, Plain, "CREATE INDEX zmediacount_payoptionid_idx ON ZMediaCount (payoptionid)"},
    {26, Plain, "CREATE INDEX zmediacount_zsiteid_idx ON ZMediaCount (zsiteid)"},
    {26, Plain, "CREATE INDEX zmediacount_workstationid_idx ON ZMediaCount (workstationid)"},
    {26, Plain, "CREATE INDEX zmediacount_zdrawerid_idx ON ZMediaCount (zdrawerid)"},
    {26, Plain, "ALTER TABLE [Order] ADD COLUMN zdrawerid INTEGER NULL"},
    {26, Plain, "ALTER TABLE [Order] ADD COLUMN zsiteid INTEGER NULL"},
    {26, Plain, "ALTER TABLE PayOption ADD COLUMN countmedia bit NULL"},
    {26, Formatted, "UPDATE PayOption SET countmedia=true WHERE mediatype=%d or mediatype=%d"},
    {26, Plain, "ALTER TABLE WShift DROP COLUMN scash"},
    {26, Plain, "ALTER TABLE WShift DROP COLUMN ecash"},
    {27, Proc,
     "SELECT Count(Order.workstationid) AS Counts, Order.workstationid FROM [Order] GROUP BY Order.workstationid ORDER "
     "BY Count(Order.workstationid) DESC ",
     RowProcedure::MostFrequentWorkstation, "UPDATE [Order] SET workstationid=%d WHERE workstationid is null"},
    {28, Plain, "ALTER TABLE Item ALTER COLUMN name VARCHAR(100) NOT NULL"},
    {29, Plain, "ALTER TABLE Client ADD COLUMN fname2 VARCHAR(50) NULL"},
    {29, Plain, "UPDATE Client SET fname2=fname"},
    {29, Plain, "DROP INDEX client_fname_idx ON Client"},
    {29, Plain, "ALTER TABLE Client DROP COLUMN fname"},
    {29, Plain, "ALTER TABLE Client ADD COLUMN fname VARCHAR(50) NULL"},
    {29, Plain, "UPDATE Client SET fname=fname2"},
    {29, Plain, "CREATE INDEX client_fname_idx ON Client (fname)"},
    {29, Plain, "ALTER TABLE Client DROP COLUMN fname2"},
    {30, Plain, "ALTER TABLE OrderPmnt ADD COLUMN paidforid INTEGER NOT NULL"},
    {30, Plain, "UPDATE OrderPmnt SET paidforid=0"},
    {31, Plain, "ALTER TABLE [MenuItem] ADD COLUMN cost money"},
    {31, Plain, "ALTER TABLE [MenuMod] ADD COLUMN cost money"},
    {31, Plain, "ALTER TABLE Worker ADD COLUMN email VARCHAR(50) NULL"},
    {31, Plain, "ALTER TABLE Worker ADD COLUMN isinvclerk bit NULL"},
    {31, Plain, "ALTER TABLE Worker ADD COLUMN ispurchman bit NULL"},
    {31, Plain, "UPDATE Worker SET isinvclerk=true, ispurchman=true WHERE isadmin=true or iscashier=true"},
    {31, Plain, "ALTER TABLE Modifier ADD COLUMN itemid INTEGER NULL"},
    {31, Plain, "ALTER TABLE Modifier ADD COLUMN qty REAL NULL"},
    {31, Plain, "ALTER TABLE Item ADD COLUMN issaleitem bit NULL"},
    {31, Plain, "ALTER TABLE Item ADD COLUMN ispurchaseitem bit NULL"},
    {31, Plain, "ALTER TABLE Item ADD COLUMN isstockitem bit NULL"},
    {31, Plain, "ALTER TABLE Item ADD COLUMN returntostock bit NULL"},
    {31, Plain, "ALTER TABLE Item ADD COLUMN hascomps bit NULL"},
    {31, Plain, "ALTER TABLE Item ADD COLUMN onhqty REAL NULL"},
    {31, Plain, "ALTER TABLE Item ADD COLUMN physqty REAL NULL"},
    {31, Plain, "ALTER TABLE Item ADD COLUMN onhcost money NULL"},
    {31, Plain, "ALTER TABLE Item ADD COLUMN invcatid INTEGER NULL"},
    {31, Plain, "CREATE INDEX item_invcatid_idx ON Item (invcatid)"},
    {31, Plain,
     "UPDATE Item SET issaleitem=true, ispurchaseitem=true, isstockitem=true,returntostock=true, onhqty=0, onhcost=0, "
     "hascomps=false"},
    {31, Plain,
     "CREATE TABLE ItemComp(itemcompid COUNTER PRIMARY KEY, itemid INTEGER NOT NULL,  compitemid INTEGER NOT NULL, qty "
     "REAL NULL)"},
    {31, Plain, "CREATE INDEX itemcomp_itemid_idx ON ItemComp (itemid)"},
    {31, Plain, "CREATE INDEX itemcomp_compitemid_idx ON ItemComp (compitemid)"},
    {31, Plain,
     "CREATE TABLE Vendor(vendorid COUNTER PRIMARY KEY,  fname VARCHAR(50) NOT NULL, lname VARCHAR(50) NOT NULL, phone "
     "VARCHAR(50) NULL, fax VARCHAR(50) NULL,  mobile VARCHAR(50) NULL, email VARCHAR(50) NULL, street1 VARCHAR(100) "
     "NULL, street2 VARCHAR(100) NULL, jobtitle VARCHAR(50) NULL, company VARCHAR(50) NULL, zip VARCHAR(50) NULL, city "
     "VARCHAR(50) NULL, stateid INTEGER NULL, countryid INTEGER NULL, notes MEMO NULL )"},
    {31, Plain, "CREATE INDEX vendor_lname_idx ON Vendor (lname)"},
    {31, Plain, "CREATE INDEX vendor_fname_idx ON Vendor (fname)"},
    {31, Plain, "CREATE INDEX vendor_company_idx ON Vendor (company)"},
    {31, Plain,
     "CREATE TABLE VOrder(vorderid COUNTER PRIMARY KEY, code INTEGER NULL,  sdate smalldatetime NULL, workerid INTEGER "
     "NULL, vendorid INTEGER NULL, status BYTE NULL, ordertype BYTE NULL, notes MEMO NULL, subtotal money, discount "
     "money, disc_perc real, freight money, fee money, total money)"},
    {31, Plain, "CREATE INDEX vorder_code_idx ON VOrder (code)"},
    {31, Plain, "CREATE INDEX vorder_workerid_idx ON VOrder (workerid)"},
    {31, Plain, "CREATE INDEX vorder_vendorid_idx ON VOrder (vendorid)"},
    {31, Plain, "CREATE INDEX vorder_ordertype_idx ON VOrder (ordertype)"},
    {31, Plain,
     "CREATE TABLE VOItem(voitemid COUNTER PRIMARY KEY, vorderid INTEGER NULL,  itemid INTEGER NULL, qty real, cost "
     "money)"},
    {31, Plain, "CREATE INDEX voitem_vorderid_idx ON VOItem (vorderid)"},
    {31, Plain, "CREATE INDEX vorder_itemid_idx ON VOItem (itemid)"},
    {31, Plain,
     "CREATE TABLE InvChange(invchangeid COUNTER PRIMARY KEY, itemid INTEGER NULL,  sdate smalldatetime NULL, qty "
     "real, cost money, changetypeid byte, orderitemid INTEGER NULL, avqty real)"},
    {31, Plain, "CREATE INDEX invchange_itemid_idx ON InvChange (itemid)"},
    {31, Plain, "CREATE INDEX invchange_changetypeid_idx ON InvChange (changetypeid)"},
    {31, Plain, "CREATE INDEX invchange_orderitemid_idx ON InvChange (orderitemid)"},
    {31, Plain,
     "CREATE TABLE InvCover(invcoverid COUNTER PRIMARY KEY, qty real, sinvchangeid INTEGER NULL, dinvchangeid INTEGER "
     "NULL)"},
    {31, Plain, "CREATE INDEX invcover_sinvchangeid_idx ON InvCover (sinvchangeid)"},
    {31, Plain, "CREATE INDEX invcover_dinvchangeid_idx ON InvCover (dinvchangeid)"},
    {31, Plain, "CREATE TABLE InvCat(invcatid COUNTER PRIMARY KEY, name VARCHAR(50) NULL)"},
    {31, Plain,
     "CREATE TABLE EmailMsg(emailmsgid COUNTER PRIMARY KEY, cdate smalldatetime NULL, sdate smalldatetime NULL, "
     "subject VARCHAR(200) NULL, body MEMO NULL, destid byte, readreceipt bit NULL, deliveryreceipt bit NULL)"},
    {32, Plain, "ALTER TABLE Item ADD COLUMN barcode VARCHAR(50) NULL"},
    {32, Plain, "CREATE INDEX item_barcode_idx ON Item (barcode)"},
    {33, Plain,
     "CREATE TABLE InvUpdate(invupdateid COUNTER PRIMARY KEY, sdate smalldatetime NULL, workerid INTEGER NULL)"},
    {34, Plain, "ALTER TABLE ZMediaCount ADD COLUMN workerid INTEGER NULL"},
    {34, Plain, "CREATE INDEX zmediacount_workerid_idx ON ZMediaCount (workerid)"},
    {34, Plain, "ALTER TABLE Item ADD COLUMN usepricesched bit NULL"},
    {34, Plain, "UPDATE Item SET usepricesched=false"},
    {34, Plain,
     "CREATE TABLE PriceSchedule(pricescheduleid COUNTER PRIMARY KEY, itemid INTEGER NOT NULL, price money,fromdate "
     "smalldatetime NULL,todate smalldatetime NULL,fromtime smalldatetime NULL,totime smalldatetime NULL,dmonday bit "
     "NULL,dtuesday bit NULL,dwednesday bit NULL,dthursday bit NULL,dfriday bit NULL,dsaturday bit NULL,dsunday bit "
     "NULL)"},
    {34, Plain, "CREATE INDEX priceschedule_fromdate_idx ON PriceSchedule (fromdate)"},
    {34, Plain, "CREATE INDEX priceschedule_todate_idx ON PriceSchedule (todate)"},
    {34, Plain, "CREATE INDEX priceschedule_fromtime_idx ON PriceSchedule (fromtime)"},
    {34, Plain, "CREATE INDEX priceschedule_totime_idx ON PriceSchedule (totime)"},
    {35, Plain, "ALTER TABLE Item ADD COLUMN serialized bit NULL"},
    {35, Plain, "UPDATE Item SET serialized=false"},
    {35, Plain, "ALTER TABLE InvChange ADD COLUMN serialn VARCHAR(50) NULL"},
    {35, Plain, "CREATE INDEX invchange_serialn_idx ON InvChange (serialn)"},
    {35, Plain, "ALTER TABLE MenuItem ADD COLUMN serialn VARCHAR(50) NULL"},
    {35, Plain, "CREATE INDEX menuitem_serialn_idx ON MenuItem (serialn)"},
    {35, Plain, "ALTER TABLE VOItem ADD COLUMN serialn VARCHAR(50) NULL"},
    {35, Plain, "CREATE INDEX voitem_serialn_idx ON VOItem (serialn)"},
    {35, Plain, "ALTER TABLE Modifier ADD COLUMN usepricesched bit NULL"},
    {35, Plain, "UPDATE Modifier SET usepricesched=false"},
    {35, Plain,
     "CREATE TABLE ModPriceSched(modpriceschedid COUNTER PRIMARY KEY, modifierid INTEGER NOT NULL, price "
     "money,fromdate smalldatetime NULL,todate smalldatetime NULL,fromtime smalldatetime NULL,totime smalldatetime "
     "NULL,dmonday bit NULL,dtuesday bit NULL,dwednesday bit NULL,dthursday bit NULL,dfriday bit NULL,dsaturday bit "
     "NULL,dsunday bit NULL)"},
    {35, Plain, "CREATE INDEX modpricesched_fromdate_idx ON ModPriceSched (fromdate)"},
    {35, Plain, "CREATE INDEX modpricesched_todate_idx ON ModPriceSched (todate)"},
    {35, Plain, "CREATE INDEX modpricesched_fromtime_idx ON ModPriceSched (fromtime)"},
    {35, Plain, "CREATE INDEX modpricesched_totime_idx ON ModPriceSched (totime)"},
    {36, Plain, "Update [Order] set workstationid =1 where workstationid is Null or workstationid = 0"},
    {37, Plain, "CREATE TABLE Room(roomid COUNTER PRIMARY KEY, code VARCHAR(50) NULL, roomtypeid INTEGER NULL)"},
    {37, Plain,
     "CREATE TABLE RoomRes(roomresid COUNTER PRIMARY KEY, clientid INTEGER NULL,rdate smalldatetime NULL, cdate "
     "smalldatetime NULL, status byte NULL, fromdate smalldatetime NULL, todate smalldatetime NULL)"},
    {37, Plain,
     "CREATE TABLE RoomResType(roomrestypeid COUNTER PRIMARY KEY,  roomresid INTEGER NULL, roomtypeid INTEGER NULL, "
     "personsadults byte NULL, personschilds byte NULL,  qty byte NULL)"},
    {37, Plain,
     "CREATE TABLE RoomType(roomtypeid COUNTER PRIMARY KEY, name VARCHAR(50) NULL, personsadult byte NULL, priceday "
     "money NULL, pricewe money NULL, priceweek money NULL, pricemonth money NULL, priceextraperson money NULL, "
     "pricesingleperson money NULL, pricechild money NULL)"},
    {37, Plain,
     "CREATE TABLE Stay(stayid COUNTER PRIMARY KEY, roomresid INTEGER NULL, clientid INTEGER NULL, sdate smalldatetime "
     "NULL, edate smalldatetime NULL, status byte NULL, notes MEMO NULL, cidate smalldatetime NULL, codate "
     "smalldatetime NULL)"},
    {37, Plain, "CREATE TABLE StayRoom(stayroomid COUNTER PRIMARY KEY, stayid INTEGER NULL, roomid INTEGER NULL)"},
    {38, Plain, "ALTER TABLE [MenuItem] ADD COLUMN addtime smalldatetime NULL"},
    {39, Plain, "ALTER TABLE [Order] ADD COLUMN orderno INTEGER NULL"},
    {39, Plain, "CREATE INDEX order_orderno_idx ON [Order] (orderno)"},
    {39, Plain, "UPDATE [Order] SET orderno = orderid"},
    {39, Plain, "ALTER TABLE Worker ADD COLUMN barcode VARCHAR(50) NULL"},
    {39, Plain, "CREATE INDEX worker_barcode_idx ON Worker (barcode)"},
    {39, Plain, "ALTER TABLE Worker ADD COLUMN msrdata VARCHAR(50) NULL"},
    {39, Plain, "CREATE INDEX worker_msrdata_idx ON Worker (msrdata)"},
    {40, Plain, "ALTER TABLE [Order] ADD COLUMN ordertypeid INTEGER NULL"},
    {40, Plain, "CREATE INDEX order_ordertypeid_idx ON [Order] (ordertypeid)"},
    {40, Plain, "CREATE TABLE OrderType(ordertypeid COUNTER PRIMARY KEY, name VARCHAR(50) NULL, chargetips bit NULL)"},
    {40, Plain, "ALTER TABLE [Order] ADD COLUMN clienttypeid INTEGER NULL"},
    {40, Plain, "CREATE INDEX order_clienttypeid_idx ON [Order] (clienttypeid)"},
    {40, Plain, "ALTER TABLE [Order] ADD COLUMN clienttypeno INTEGER NULL"},
    {40, Plain, "CREATE INDEX order_clienttypeno_idx ON [Order] (clienttypeno)"},
    {40, Plain,
     "CREATE TABLE ClientType(clienttypeid COUNTER PRIMARY KEY, name VARCHAR(50) NULL, code VARCHAR(50) NULL)"},
    {40, Plain, "update [Order] set ordertypeid=0, clienttypeid=0, clienttypeno=0"},
    {40, Restaurant, "INSERT INTO OrderType(name,chargetips) VALUES (\"Dine In\",true)"},
    {40, Restaurant, "INSERT INTO OrderType(name,chargetips) VALUES (\"Take Out\",false)"},
    {40, Restaurant, "INSERT INTO OrderType(name,chargetips) VALUES (\"Delivery\",false)"},
    {41, Plain, "Update [Order] SET partscount=1 where partscount<1"},
    {42, Plain, "ALTER TABLE Item ADD COLUMN nondisc bit NOT NULL"},
    {42, Plain, "UPDATE Item SET nondisc = false"},
    {42, Plain, "ALTER TABLE Item ADD COLUMN altname VARCHAR(100) NULL"},
    {42, Plain, "ALTER TABLE [Order] ADD COLUMN istaxfree bit NULL"},
    {42, Plain, "UPDATE [Order] SET istaxfree = false"},
    {42, Plain, "ALTER TABLE OrderType ADD COLUMN calctax bit NULL"},
    {42, Plain, "ALTER TABLE OrderType ADD COLUMN calctax2 bit NULL"},
    {42, Plain, "ALTER TABLE OrderType ADD COLUMN calctax3 bit NULL"},
    {42, Plain, "ALTER TABLE OrderType ADD COLUMN calctax4 bit NULL"},
    {42, Plain, "UPDATE OrderType SET calctax = true, calctax2 = true, calctax3 = true, calctax4 = true"},
    {42, Plain, "ALTER TABLE PoleEvent ADD COLUMN useevent bit NOT NULL"},
    {42, Plain, "UPDATE PoleEvent SET useevent = true"},
    {42, Plain, "INSERT INTO PoleEvent(code,useevent) VALUES (\"OnAddItemToOrder\",false)"},
    {43, Plain, "ALTER TABLE OrderPmnt ADD COLUMN authcode VARCHAR(10) NULL"},
    {43, Plain, "ALTER TABLE OrderPmnt ADD COLUMN transid VARCHAR(50) NULL"},
    {44, Plain, "ALTER TABLE RoomResType ADD COLUMN fromdate smalldatetime NULL"},
    {44, Plain, "ALTER TABLE RoomResType ADD COLUMN todate smalldatetime NULL"},
    {44, Plain, "ALTER TABLE StayRoom ADD COLUMN fromdate smalldatetime NULL"},
    {44, Plain, "ALTER TABLE StayRoom ADD COLUMN todate smalldatetime NULL"},
    {45, Plain, "INSERT INTO MediaT(mediatype) VALUES (3)"},
    {45, Plain, "INSERT INTO PayOption(name,mediatype) VALUES (\"Client's Account\",3)"},
    {45, Plain,
     "CREATE TABLE ClientAccount(clientaccountid COUNTER PRIMARY KEY, sdate smalldatetime NULL, amount money NULL, "
     "clientid INTEGER NULL, movetypeid INTEGER NOT NULL, moveorderid INTEGER NOT NULL)"},
    {45, Plain, "CREATE INDEX clientaccount_clientid_idx ON ClientAccount (clientid)"},
    {45, Plain, "CREATE INDEX clientaccount_movetypeid_idx ON ClientAccount (movetypeid)"},
    {45, Plain, "CREATE INDEX clientaccount_moveorderid_idx ON ClientAccount (moveorderid)"},
    {45, Plain, "ALTER TABLE Client ADD COLUMN accountbalance money NULL"},
    {45, Plain, "ALTER TABLE Client ADD COLUMN accountlimit money NULL"},
    {45, Plain, "UPDATE Client SET accountbalance=0, accountlimit=100"},
    {45, Plain,
     "CREATE TABLE CADeposit(cadepositid COUNTER PRIMARY KEY, sdate smalldatetime NULL, clientid INTEGER NULL, amount "
     "money NULL, workerid INTEGER NULL)"},
    {45, Plain, "CREATE INDEX cadeposit_clientid_idx ON CADeposit (clientid)"},
    {45, Plain, "CREATE INDEX cadeposit_workerid_idx ON CADeposit (workerid)"},
    {45, Plain, "ALTER TABLE OrderPmnt ADD COLUMN zdrawerid INTEGER NULL"},
    {45, Plain, "ALTER TABLE OrderPmnt ADD COLUMN zsiteid INTEGER NULL"},
    {45, Plain, "ALTER TABLE OrderPmnt ADD COLUMN status byte NULL"},
    {45, Plain, "CREATE INDEX orderpmnt_zdrawerid_idx ON OrderPmnt (zdrawerid)"},
    {45, Plain, "CREATE INDEX orderpmnt_zsiteid_idx ON OrderPmnt (zsiteid)"},
    {45, Plain, "CREATE INDEX orderpmnt_status_idx ON OrderPmnt (status)"},
    {45, Proc, "select * from [Order]", RowProcedure::PaymentDrawers,
     "update OrderPmnt set zdrawerid=:zdrawerid, zsiteid=:zsiteid, status=:status where orderid=:orderid"},
    {46, Plain, "DROP TABLE RoomResType"},
    {46, Plain, "DROP TABLE RoomRes"},
    {46, Plain,
     "CREATE TABLE StayRes(stayresid COUNTER PRIMARY KEY, clientid INTEGER NULL,rdate smalldatetime NULL, cdate "
     "smalldatetime NULL, status byte NULL, fromdate smalldatetime NULL, todate smalldatetime NULL, notes MEMO NULL)"},
    {46, Plain,
     "CREATE TABLE StayResRoom(stayresroomid COUNTER PRIMARY KEY,  stayresid INTEGER NULL, roomid INTEGER NULL, "
     "personsadults byte NULL, personschilds byte NULL,  fromdate smalldatetime NULL, todate smalldatetime NULL)"},
    {46, Plain, "ALTER TABLE Stay DROP COLUMN roomresid"},
    {46, Plain, "ALTER TABLE Stay ADD COLUMN stayresid INTEGER NULL"},
    {46, Plain, "ALTER TABLE StayRoom ADD COLUMN personsadults byte NULL"},
    {46, Plain, "ALTER TABLE StayRoom ADD COLUMN personschilds byte NULL"},
    {46, Plain, "ALTER TABLE RoomType ADD COLUMN applytax1 bit NOT NULL"},
    {46, Plain, "ALTER TABLE RoomType ADD COLUMN applytax2 bit NOT NULL"},
    {46, Plain, "ALTER TABLE RoomType ADD COLUMN applytax3 bit NOT NULL"},
    {46, Plain, "ALTER TABLE RoomType ADD COLUMN applytax4 bit NOT NULL"},
    {46, Plain, "Update RoomType SET applytax1=1, applytax2=1, applytax3=1, applytax4=1"},
    {46, Plain,
     "CREATE TABLE RoomCharge(roomchargeid COUNTER PRIMARY KEY,  roomid INTEGER NULL, sdate smalldatetime NULL, "
     "clientid INTEGER NULL, subtotal money NULL, total money NULL,tax1 money NULL, tax2 money NULL, tax3 money NULL, "
     "tax4 money NULL, tax_perc1 real, tax_perc2 real,tax_perc3 real, tax_perc4 real)"},
    {47, Plain,
     "CREATE TABLE SecRole(secroleid COUNTER PRIMARY KEY, name VARCHAR(50) NULL,paramvalues VARCHAR(255) NULL)"},
    {47, Plain, "ALTER TABLE Worker ADD COLUMN secroleid INTEGER NULL"},
    {47, Plain, "INSERT INTO SecRole (name) VALUES (\"admin\")"},
    {47, Plain, "INSERT INTO SecRole (name) VALUES (\"worker\")"},
    {47, Plain, "UPDATE Worker SET secroleid=1 where isadmin"},
    {47, Plain, "UPDATE Worker SET secroleid=2 where not isadmin"},
    {48, Proc, "select * from [Order] where status=2", RowProcedure::ClosedPaymentDrawers,
     "update OrderPmnt set zdrawerid=:zdrawerid, zsiteid=:zsiteid, status=:status where orderid=:orderid and status<2"},
    {49, Plain,
     "UPDATE OrderPmnt SET status = 1 where status = 0 and orderid in (select orderid from [Order] where status = 1)"},
    {50, Plain, "ALTER TABLE [Order] DROP CONSTRAINT Orderpayoptionid"},
    {50, Plain, "ALTER TABLE [Order] DROP CONSTRAINT PayOptionOrder"},
    {50, Plain, "ALTER TABLE [Order] DROP COLUMN payoptionid"},
    {51, Proc, "select * from OrderDisc order by orderdiscid", RowProcedure::OrderDiscounts,
     "update [Order] set discount = :disc_perc1 * subtotal/100, disc_perc= :disc_perc2 where discount=0 and "
     "orderdiscid=:orderdiscid"},
    {51, Proc,
     "select * from [Order] where discount=0 and (((total>0) and (total<subtotal)) or ((total<0) and "
     "(total>subtotal)))",
     RowProcedure::DiscountsFromTotals, "update [Order] set discount=:discount where orderid=:orderid"},
    {51, Plain,
     "update [Order] set disc_perc = 100*discount/subtotal where disc_perc=0 and discount<>0 and subtotal<>0"},
    {52, Plain, "ALTER TABLE RoomCharge ADD COLUMN stayid INTEGER NULL"},
    {53, Plain, "ALTER TABLE OrderDisc ADD COLUMN disctypeid INTEGER NULL"},
    {53, Plain, "UPDATE OrderDisc SET disctypeid = 0"},
    {53, Plain, "ALTER TABLE [Order] ADD COLUMN disctypeid INTEGER NULL"},
    {53, Plain, "UPDATE [Order] SET disctypeid = 0 where discount<>0"},
    {54, Plain, "ALTER TABLE RoomCharge ADD COLUMN fromdate smalldatetime NULL"},
    {54, Plain, "ALTER TABLE RoomCharge ADD COLUMN todate smalldatetime NULL"},
    {54, Plain, "ALTER TABLE RoomType ADD COLUMN rcperiodid byte NOT NULL"},
    {54, Plain, "update RoomType set rcperiodid=0"},
    {54, Plain, "ALTER TABLE ClientAccount ADD COLUMN stayid INTEGER NOT NULL"},
    {54, Plain, "update ClientAccount set stayid=0"},
    {54, Plain, "ALTER TABLE StayRoom ADD COLUMN notes VARCHAR(250) NULL"},
    {54, Plain, "ALTER TABLE StayResRoom ADD COLUMN notes VARCHAR(250) NULL"},
    {55, Plain, "CREATE INDEX stay_stayresid_idx ON Stay (stayresid)"},
    {55, Plain, "CREATE INDEX stay_clientid_idx ON Stay (clientid)"},
    {55, Plain, "CREATE INDEX stay_status_idx ON Stay (status)"},
    {55, Plain, "CREATE INDEX stayres_clientid_idx ON StayRes (clientid)"},
    {55, Plain, "CREATE INDEX stayres_status_idx ON StayRes (status)"},
    {55, Plain, "CREATE INDEX stayresroom_stayresid_idx ON StayResRoom (stayresid)"},
    {55, Plain, "CREATE INDEX stayresroom_roomid_idx ON StayResRoom (roomid)"},
    {55, Plain, "CREATE INDEX stayresroom_fromdate_idx ON StayResRoom (fromdate)"},
    {55, Plain, "CREATE INDEX stayresroom_todate_idx ON StayResRoom (todate)"},
    {55, Plain, "CREATE INDEX stayroom_stayid_idx ON StayRoom (stayid)"},
    {55, Plain, "CREATE INDEX stayroom_roomid_idx ON StayRoom (roomid)"},
    {55, Plain, "CREATE INDEX stayroom_fromdate_idx ON StayRoom (fromdate)"},
    {55, Plain, "CREATE INDEX stayroom_todate_idx ON StayRoom (todate)"},
    {55, Plain, "CREATE INDEX room_roomtypeid_idx ON Room (roomtypeid)"},
    {55, Plain, "CREATE INDEX room_code_idx ON Room (code)"},
    {55, Plain, "CREATE INDEX roomtype_rcperiodid_idx ON RoomType (rcperiodid)"},
    {55, Plain, "CREATE INDEX roomcharge_roomid_idx ON RoomCharge (roomid)"},
    {55, Plain, "CREATE INDEX roomcharge_clientid_idx ON RoomCharge (clientid)"},
    {55, Plain, "CREATE INDEX roomcharge_stayid_idx ON RoomCharge (stayid)"},
    {55, Plain, "CREATE INDEX roomcharge_fromdate_idx ON RoomCharge (fromdate)"},
    {55, Plain, "CREATE INDEX roomcharge_todate_idx ON RoomCharge (todate)"},
    {55, Plain, "CREATE INDEX orderpmnt_orderid_idx ON [OrderPmnt] (orderid)"},
    {55, Plain, "CREATE INDEX orderpmnt_workstationid_idx ON [OrderPmnt] (workstationid)"},
    {55, Plain, "CREATE INDEX orderpmnt_payoptionid_idx ON [OrderPmnt] (payoptionid)"},
    {55, Plain, "CREATE INDEX orderpmnt_workerid_idx ON [OrderPmnt] (workerid)"},
    {56, Plain, "ALTER TABLE Client ADD COLUMN pwd VARCHAR(20) NULL"},
    {56, Plain, "CREATE INDEX client_pwd_idx ON [Client] (pwd)"},
    {56, Plain, "ALTER TABLE Client ADD COLUMN ccode VARCHAR(50) NULL"},
    {56, Plain, "CREATE INDEX client_ccode_idx ON [Client] (ccode)"},
};

// Builds the schema description RewriteJet needs for one staging database. It only answers, column
// by column, whether a column holds money.
JetSchema SchemaOf(AccessStaging& staging) {
    JetSchema schema;
    // The lambda captures the staging by reference, so the returned schema must not outlive the
    // staging. Every caller here uses it at once, within a single RewriteJet call.
    schema.isMoney = [&staging](const QString& t, const QString& c) { return staging.IsMoneyColumn(t, c); };
    return schema;
}

// The named columns of every row of a Jet select, in that order, read whole before the procedure
// writes to the same tables. A column the select does not have reads as null.
bool ReadRows(AccessStaging& staging, const QString& jet, const QStringList& columns, QList<QVariantList>* rows,
              QString* error) {
    // Each select is rewritten from Jet text to the staging's SQL before it runs. A rewrite
    // failure has already filled *error, so it is passed on unchanged.
    RewrittenStatement rewritten;
    if (!RewriteJet(jet, SchemaOf(staging), &rewritten, error))
        return false;
    // Forward-only is enough because the rows are read once, in order, into memory. The
    // procedure's writes only begin after this query has been read to the end.
    QSqlQuery q(staging.Database());
    q.setForwardOnly(true);
    // The message starts with the simplified Jet text, so the user sees which statement of the
    // table failed, not the rewritten SQL.
    if (!q.prepare(rewritten.sql) || !q.exec()) {
        *error = jet.simplified() + QStringLiteral(": ") + q.lastError().text();
        return false;
    }
    // Each requested column name is mapped to its position in the result once, before any rows are
    // read. The match ignores case, because Jet names such as "Counts" or "orderid" may come back
    // in a different case from the staging.
    const QSqlRecord record = q.record();
    QList<int> at;
    for (const QString& c : columns) {
        int found = -1;
        // Stops at the first match. A name that matches nothing stays -1, and the loop below reads
        // it as a null value. For example, tax3 on a staging that has no such column reads as
        // null, which later converts to 0.
        for (int k = 0; k < record.count() && found < 0; ++k)
            if (record.fieldName(k).compare(c, Qt::CaseInsensitive) == 0)
                found = k;
        at.append(found);
    }
    // Each row becomes a list in the same order as the columns argument, so a name listed twice
    // gives its value twice. PaymentsFromOrders and OrderDiscounts rely on this.
    while (q.next()) {
        QVariantList values;
        values.reserve(at.size());
        for (int k : at)
            values.append(k < 0 ? QVariant() : q.value(k));
        rows->append(std::move(values));
    }
    // next() also returns false when fetching fails partway through. This check tells that case
    // apart from a normal end of the rows, so a read that was cut short never counts as complete.
    if (q.lastError().isValid()) {
        *error = jet.simplified() + QStringLiteral(": ") + q.lastError().text();
        return false;
    }
    return true;
}

// One Jet statement rewritten and prepared once, then run per row with bound values.
class RowStatement {
public:
    // Holds the staging by reference, so the staging must outlive the statement. In runProcedure
    // both live on the same stack frame.
    explicit RowStatement(AccessStaging& staging) : m_staging(staging) {}

    // Rewrites and prepares once per procedure. After that, exec reuses the prepared query for
    // every row, instead of rewriting the Jet text for each one.
    bool prepare(const QString& jet, QString* error) {
        // The simplified Jet text is kept only to head error messages from prepare and exec.
        m_jet = jet.simplified();
        RewrittenStatement rewritten;
        // The rewrite uses the same money-aware schema as the reads, so placeholders that bind
        // money columns are rewritten the same way.
        if (!RewriteJet(jet, SchemaOf(m_staging), &rewritten, error))
            return false;
        // A fresh query on the staging connection replaces any earlier one. prepare is meant to be
        // called once before any exec.
        m_query = QSqlQuery(m_staging.Database());
        if (!m_query.prepare(rewritten.sql)) {
            *error = m_jet + QStringLiteral(": ") + m_query.lastError().text();
            return false;
        }
        return true;
    }

    // Values for the placeholders in the order they are written.
    bool exec(const QVariantList& values, QString* error) {
        // Binds by position. The k-th value fills the k-th placeholder of the rewritten text,
        // whatever the placeholder's name. So runProcedure's read lists must match the row
        // statement's placeholder order. For PaymentsFromOrders that is orderid, payoptionid,
        // workerid, edate, paid, net, workstationid, while change is a literal 0 in the text.
        for (int k = 0; k < values.size(); ++k)
            m_query.bindValue(k, AccessStaging::StagingValue(values[k]));
        // A failure does not clear the bindings. The next exec overwrites every position it binds,
        // and every call from runProcedure binds the same number of values.
        if (!m_query.exec()) {
            *error = m_jet + QStringLiteral(": ") + m_query.lastError().text();
            return false;
        }
        return true;
    }

private:
    AccessStaging& m_staging;
    QString m_jet;
    QSqlQuery m_query;
};

// An index on the staging only (Jet's own are not copied), for the look-ups of one row procedure.
class HelperIndex {
public:
    // Creates nothing until create is called. An upgrader that never calls create has an empty
    // name, and the destructor then drops nothing.
    explicit HelperIndex(AccessStaging& staging) : m_staging(staging) {}
    // Drops the index when the procedure's scope ends, by any path, including an early return on
    // error. This keeps the helper index out of the data the conversion later copies. Errors from
    // the drop are ignored.
    ~HelperIndex() {
        if (!m_name.isEmpty())
            QSqlQuery(m_staging.Database()).exec(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(m_name));
    }
    // Names from the procedure table only. Without the index the procedure still runs, slower.
    void create(const QString& table, const QString& column) {
        // The name is built from the table and column, for example "upgrade_MenuItem_itemid".
        // Because these come only from the fixed procedure table, quoting them into SQL text is
        // enough.
        m_name = QStringLiteral("upgrade_%1_%2").arg(table, column);
        // IF NOT EXISTS lets a second create with the same name succeed quietly. Any error is
        // ignored, because the look-ups work without the index, only more slowly.
        QSqlQuery(m_staging.Database())
            .exec(QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\" ON \"%2\" (\"%3\")").arg(m_name, table, column));
    }

private:
    AccessStaging& m_staging;
    QString m_name;
};

} // namespace

// Gives the whole statement table with its length, in table order. UpgradeStep relies on this
// order when it runs the rows of one step one after another.
const UpgradeStatement* UpgradeStatements(int* count) {
    *count = int(std::size(kStatements));
    return kStatements;
}

// Wraps the errors collected by ExecSql in a user message: a translated heading, the errors, and a
// request to send them to the support address.
QString AccessUpgradeErrorMessage(const QString& collectedErrors) {
    // No collected errors means no message at all. A caller can treat an empty result as "nothing
    // to report".
    if (collectedErrors.isEmpty())
        return {};
    // The collected text already begins with a newline, because ExecSql puts one before each
    // error. So the ":\n" here is followed by one blank line before the first error.
    return Tr(690, QStringLiteral("Error message occurred while upgrading your DB")) + QStringLiteral(":\n") +
           collectedErrors + QStringLiteral("\n\n") + Tr(691, QStringLiteral("Please send this error message to")) +
           QLatin1Char(' ') + Upgrade::SupportMailAddress();
}

// The product line and whether prices include taxes come from the running program, once.
TAccessDbUpgrader::TAccessDbUpgrader(AccessStaging& staging)
    : m_staging(staging), m_flavour(POSUtils::ProductFlavour()),
      m_taxesIncluded(POSUtils::Settings().TaxesAreIncluded) {}

// Answers the Access schema version from the DbInfo "version" row, or -1 with *error filled in. A
// staging that has no DbInfo table counts as version 1.
int TAccessDbUpgrader::ReadDbVersion(QString* error) {
    // DbInfo is itself created by step 2. So a database without it is treated as version 1, and
    // UpgradeDatabase then runs every step from 2 on. The name match is case-sensitive.
    if (!m_staging.TableNames().contains(QStringLiteral("DbInfo")))
        return 1;
    QString text;
    bool found = false;
    QString queryError;
    // The callback keeps the val of a record it receives and marks that a row was found. It
    // returns false, which the query helper takes as its answer for that record.
    if (!m_staging.QueryJet(
            QStringLiteral("SELECT * FROM DbInfo WHERE param=\"version\""), {},
            [&](const QSqlRecord& r) {
                text = r.value(QStringLiteral("val")).toString();
                found = true;
                // If the query ran but returned no matching row, found stays false, and the
                // version counts as unreadable below rather than as 0.
                return false;
            },
            &queryError)) {
        *error = queryError;
        return -1;
    }
    bool ok = false;
    // Surrounding spaces are tolerated, so a val of " 12 " gives 12. "12a" or an empty text fails
    // the conversion.
    const int version = text.trimmed().toInt(&ok);
    // Both a missing row and a value that is not a whole number give the same message, quoting the
    // trimmed text. For a missing row that text is empty.
    if (!found || !ok) {
        *error = Tr(13900, QStringLiteral("The version of the Access database is not a whole number: \"%1\""))
                     .arg(text.trimmed());
        return -1;
    }
    return version;
}

// Brings the staging from its recorded version up to the target. It returns false only when the
// version cannot be read or a step could not go on. Failing plain statements are only collected in
// m_errors.
bool TAccessDbUpgrader::UpgradeDatabase(QString* error) {
    // Clears the errors of any earlier run first, so that a version read failure does not leave
    // stale errors behind.
    m_errors.clear();
    const int version = ReadDbVersion(error);
    if (version < 0)
        return false;
    // A database already at or above the target is left untouched and counts as a success. A newer
    // Access file is not downgraded.
    if (version >= kAccessTargetVersion)
        return true;
    // Steps run from the one after the recorded version up to and including the target. For
    // example, from 53 to a target of 56 runs 54, 55 and then 56.
    return UpgradeDatabase(version, kAccessTargetVersion, error);
}

// Runs every step in (startVersion, targetVersion], in rising order, each in its own transaction.
// If a step stops, the steps before it stay committed and the later ones do not run.
bool TAccessDbUpgrader::UpgradeDatabase(int startVersion, int targetVersion, QString* error) {
    // Collected errors cover only this call's steps, so an earlier run's errors never reach the
    // message.
    m_errors.clear();
    // If startVersion is equal to or above targetVersion, the loop runs no step and the call
    // succeeds.
    for (int v = startVersion + 1; v <= targetVersion; ++v) {
        if (!UpgradeStep(v, error))
            return false;
        // Lets the program's event loop run between steps, so its interface keeps responding
        // during a long upgrade. Nothing here runs between the statements of a single step.
        Services::Prompt().processEvents();
    }
    return true;
}

// Runs one Jet statement with no parameters. A failure is only recorded: its message is appended
// after a newline to m_errors, and the step goes on with the next statement.
void TAccessDbUpgrader::ExecSql(const QString& jet) {
    QString error;
    if (!m_staging.ExecJet(jet, {}, &error))
        m_errors += QLatin1Char('\n') + error;
}

// The version row is updated through ExecSql, so a failure to record the version is only collected
// and does not stop the step.
void TAccessDbUpgrader::WriteDbVersion(int version) {
    ExecSql(QStringLiteral("UPDATE DbInfo SET val=\"%1\" WHERE param=\"version\"").arg(version));
}

// Runs every table row tagged with this version, in table order, inside one transaction, then
// records the version and commits. Rows that are Parameterised or Procedure roll back the whole
// step when they fail, and their error is returned. Plain rows that fail are only collected.
bool TAccessDbUpgrader::UpgradeStep(int version, QString* error) {
    // The transaction covers both the statements and the version write. After a rollback, the
    // recorded version still names the last step that was committed.
    QSqlDatabase db = m_staging.Database();
    // If no transaction can begin, nothing of this step has run. The message names the version and
    // the database's own error.
    if (!db.transaction()) {
        *error = Tr(13901, QStringLiteral("The Access database upgrade stopped at version %1: %2"))
                     .arg(QString::number(version), db.lastError().text());
        return false;
    }
    int count = 0;
    const UpgradeStatement* all = UpgradeStatements(&count);
    // Scans the whole table for each step. Rows of one step need not be adjacent for this, but
    // their relative order in the table is the order they run in.
    for (int i = 0; i < count; ++i) {
        const UpgradeStatement& s = all[i];
        // Only rows of exactly this version run. Rows of earlier versions have run in earlier
        // steps.
        if (s.step != version)
            continue;
        QString stepError;
        bool ok = true;
        // Only the Parameterised and Procedure kinds can set ok to false. The other kinds report
        // through m_errors.
        switch (s.kind) {
        case StatementKind::Plain: ExecSql(QString::fromUtf8(s.jet)); break;
        case StatementKind::Restaurant:
            // Restaurant rows run only when the program's flavour, read once in the constructor,
            // is 0. Otherwise they are skipped without any error.
            if (m_flavour == 0)
                ExecSql(QString::fromUtf8(s.jet));
            break;
        case StatementKind::Formatted: {
            // The media types the upgrade itself numbers (1 and 2) are the only values in the text.
            QString jet = QString::fromUtf8(s.jet);
            // The first "%d" becomes 1 and the remaining one becomes 2. For example, "mediatype=%d
            // or mediatype=%d" becomes "mediatype=1 or mediatype=2". Both values are numbers the
            // upgrade itself wrote in step 23, so placing them into the text is enough.
            jet.replace(jet.indexOf(QLatin1String("%d")), 2, QStringLiteral("1"));
            ExecSql(jet.replace(QStringLiteral("%d"), QStringLiteral("2")));
            break;
        }
        case StatementKind::Parameterised:
            // Binds the single named value btcolor, so every ItemCat row gets the same fixed
            // colour. Unlike a plain statement, a failure here rolls back the step.
            ok = m_staging.ExecJet(QString::fromUtf8(s.jet), {{QStringLiteral("btcolor"), 12639424}}, &stepError);
            break;
        // runProcedure reads the source rows and writes each one. It fails only when reading or
        // preparing fails, or when a row's write fails outside EndDates.
        case StatementKind::Procedure: ok = runProcedure(s, &stepError); break;
        }
        // The rollback undoes this step's earlier rows as well, including plain statements whose
        // errors were collected. The staging is left at the previous version.
        if (!ok) {
            db.rollback();
            *error = Tr(13901, QStringLiteral("The Access database upgrade stopped at version %1: %2"))
                         .arg(QString::number(version), stepError);
            return false;
        }
    }
    // Step 2 inserts the version row with the value "2" itself. From step 3 on, the row is updated
    // to the step just run.
    if (version > 2)
        WriteDbVersion(version);
    // If the commit fails, the step counts as not done. The rollback after the message leaves the
    // staging at the previous version.
    if (!db.commit()) {
        *error = Tr(13901, QStringLiteral("The Access database upgrade stopped at version %1: %2"))
                     .arg(QString::number(version), db.lastError().text());
        // The message was built before the rollback, so it keeps the commit's own error rather
        // than one from the rollback.
        db.rollback();
        return false;
    }
    return true;
}

// Runs one row procedure: it reads all the rows of the select s.jet into memory, then runs
// s.rowJet once per row. MostFrequentWorkstation instead runs a single update built from the first
// row. Returns false with *error filled in when reading, preparing, or a row write fails; EndDates
// rows are the exception, since a failing one is skipped.
bool TAccessDbUpgrader::runProcedure(const UpgradeStatement& s, QString* error) {
    // The columns each procedure reads; the row statement's placeholders take them in this order
    // unless the procedure computes its values.
    QStringList read;
    // Each procedure's read list doubles as its bind list. That is why total appears twice for
    // PaymentsFromOrders, filling paid and net, and disc_perc twice for OrderDiscounts, filling
    // :disc_perc1 and :disc_perc2.
    switch (s.procedure) {
    case RowProcedure::EndDates: read = {"sdate", "edate", "orderid"}; break;
    case RowProcedure::MenuItemPrices: read = {"price", "itemid"}; break;
    case RowProcedure::ModifierPrices: read = {"price", "modifierid"}; break;
    case RowProcedure::PaymentsFromOrders:
        // Seven values for the seven placeholders of the insert. change is not in the list,
        // because the text gives it a literal 0.
        read = {"orderid", "payoptionid", "workerid", "edate", "total", "total", "workstationid"};
        break;
    case RowProcedure::MostFrequentWorkstation: read = {"Counts", "workstationid"}; break;
    case RowProcedure::PaymentDrawers:
    case RowProcedure::ClosedPaymentDrawers: read = {"zdrawerid", "zsiteid", "status", "orderid"}; break;
    // The orderdiscid read last fills the WHERE placeholder, so each discount row updates the
    // orders that refer to it and have no discount yet.
    case RowProcedure::OrderDiscounts: read = {"disc_perc", "disc_perc", "orderdiscid"}; break;
    case RowProcedure::DiscountsFromTotals:
        read = {"subtotal", "total", "tax", "tax2", "tax3", "tax4", "orderid"};
        break;
    // A row tagged Procedure with no procedure does nothing and counts as a success.
    case RowProcedure::None: return true;
    }
    QList<QVariantList> rows;
    // Reading everything before any write means the updates of the same tables, such as [Order] in
    // EndDates, never change the rows still being read.
    if (!ReadRows(m_staging, QString::fromUtf8(s.jet), read, &rows, error))
        return false;
    const QString rowJet = QString::fromUtf8(s.rowJet);
    // This procedure binds nothing. Its single update has the chosen workstation written into the
    // text.
    if (s.procedure == RowProcedure::MostFrequentWorkstation) {
        // The workstation most orders have, or 1; an integer the upgrade derived, so it may go into the text.
        int workstation = 1;
        // The select lists workstations by their order count, highest first. The first row wins
        // only if its count is at least 1. Count ignores nulls, so a group of orders without a
        // workstation counts 0 and leaves the default 1. For example, counts of 3 for workstation
        // 2 and 1 for workstation 5 give 2.
        if (!rows.isEmpty() && rows.first()[0].toInt() >= 1) {
            bool ok = false;
            const int id = rows.first()[1].toInt(&ok);
            if (ok)
                workstation = id;
        }
        // Only orders without a workstation change. An empty result or a null id sets them to 1. A
        // failure is collected, as for a plain statement, and does not stop the step.
        ExecSql(QString(rowJet).replace(QStringLiteral("%d"), QString::number(workstation)));
        return true;
    }

    // Look-ups by a column the Jet file has an index on; the staging gets one for the procedure.
    HelperIndex index(m_staging);
    // These procedures update by a column that, per the Jet file's own indexes, is looked up once
    // per row. Without an index, each row's update would scan the whole table. Other procedures
    // get no helper index.
    switch (s.procedure) {
    case RowProcedure::MenuItemPrices: index.create(QStringLiteral("MenuItem"), QStringLiteral("itemid")); break;
    case RowProcedure::ModifierPrices: index.create(QStringLiteral("MenuMod"), QStringLiteral("modifierid")); break;
    case RowProcedure::PaymentDrawers:
    case RowProcedure::ClosedPaymentDrawers:
        index.create(QStringLiteral("OrderPmnt"), QStringLiteral("orderid"));
        break;
    default: break;
    }

    // Declared after the helper index, so it is destroyed first. The prepared query is gone before
    // the index is dropped.
    RowStatement st(m_staging);
    // A statement that cannot be rewritten or prepared stops the procedure, and the step is rolled
    // back.
    if (!st.prepare(rowJet, error))
        return false;
    // Rows are taken by reference, so DiscountsFromTotals can replace a row with its computed bind
    // values in place.
    for (QVariantList& r : rows) {
        if (s.procedure == RowProcedure::EndDates) {
            // edate takes the date of sdate and keeps its own time of day; an order without either keeps
            // its edate, and a row that fails is skipped.
            const QString sdate = r[0].toString(), edate = r[1].toString();
            // A row is skipped unless both dates are present, the first ten characters of sdate
            // form a valid ISO date, and edate has a valid ISO time from its twelfth character on.
            // The new edate is sdate's date plus edate's separator and time. With sdate
            // "YYYY-MM-DDT09:15:00" and edate "yyyy-mm-ddT22:30:00", the result is
            // "YYYY-MM-DDT22:30:00".
            if (r[0].isNull() || r[1].isNull() || !QDate::fromString(sdate.left(10), Qt::ISODate).isValid() ||
                edate.size() < 11 || !QTime::fromString(edate.mid(11), Qt::ISODate).isValid())
                continue;
            QString skipped;
            // The error goes into a throwaway string, so an order whose update fails keeps its old
            // edate, and the procedure still succeeds.
            st.exec({sdate.left(10) + edate.mid(10), r[2]}, &skipped);
            continue;
        }
        // The discount is derived from the totals of orders whose select shows a total between
        // zero and the subtotal, while their stored discount is 0.
        if (s.procedure == RowProcedure::DiscountsFromTotals) {
            // Exact ten-thousandths. A tax column no version filled (tax3 and tax4 of orders older than
            // the columns) counts as no tax instead of making the discount unknown.
            qint64 discount = r[0].toLongLong() - r[1].toLongLong();
            // When prices do not include taxes, the four tax columns are added back, because the
            // total contains them. For example, subtotal 100000, total 90000 and tax 5000 with the
            // other taxes null give 15000. With taxes included, the same row gives 10000.
            if (!m_taxesIncluded)
                for (int k = 2; k <= 5; ++k)
                    discount += r[k].toLongLong();
            // Replaces the row's values with the two that the update's placeholders take: the
            // discount first, then the orderid read last.
            r = {discount, r[6]};
        }
        // Outside EndDates, any row that fails to write stops the procedure, and with it the step.
        if (!st.exec(r, error))
            return false;
    }
    return true;
}

} // namespace Access
