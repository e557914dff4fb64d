/*
 * Holds the order screen's data side: the current-order data set and its lookup sets, creating an
 * order, loading one by id or by table, and saving its header and totals. Saves are guarded
 * against other tills. When an order is shown, ReadHeader copies a fixed list of header columns
 * into m_read. UpdateOrder, WriteHeaderColumn, PostDetails and adding a line then lock the row and
 * compare it with that copy, and reload the order with a message when it differs. After a
 * successful write, m_read is refreshed (whole or column by column), so the screen's own change is
 * not later taken for a foreign one. The screen learns of changes through optional callbacks such
 * as onUpdateButtons, onCalcTotal and onReloaded.
 */
#include "sales/order/OrderScreenLogic.h"

#include "core/data/DataModule.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/db/driver/FbError.h"
#include "core/orders/OrderLines.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/services/YesNo.h"
#include "core/services/PoleDisplay.h"
#include "core/services/Prompt.h"
#include "core/services/WorkerLogger.h"
#include "core/state/BillValues.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "sales/order/WholeOrderOps.h"
#include "sales/totals/OrderTotalsLoad.h"

namespace {

QString osl(const char* t) { return QString::fromLatin1(t); }

// Flavours 0 and 2 both count here, which is wider than the flavour-0 checks in the screen's
// command code.
bool oslRestaurant() {
    const int f = POSUtils::ProductFlavour();
    return f == 0 || f == 2;
}

} // namespace

namespace Order {

// Anything that is not a whole number, including empty text, gives 1. For example, " 3 " gives 3;
// "" and "2.5" give 1; "-2" parses and gives -2.
int PersonsFromText(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 1;
}

// Accepts only ASCII digits, so a sign or a decimal point cannot be typed.
bool PersonsCharAccepted(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace Order

// All data sets use the screen's database. m_db is a reference, so the database must outlive this
// object.
TOrderScreenLogic::TOrderScreenLogic(Db::Database& db)
    : qryCurrOrders(db, osl("qryCurrOrders")), qryClient(db, osl("qryClient")), qryWaitress(db, osl("qryWaitress")),
      qryOrderType(db, osl("qryOrderType")), qryClientType(db, osl("qryClientType")),
      qryOrderTag(db, osl("qryOrderTag")), m_db(db) {
    // Address and tag of the Details sheet write through this data set; only changed columns are written.
    qryCurrOrders.setTable(osl("SOrder"), osl("orderid"));
    // Start-up query without a WHERE clause; setCurrCondition later replaces it with a filtered
    // one.
    qryCurrOrders.setSql(CurrOrdersSelect() + osl("ORDER BY SOrder.sdate desc"));
    // disc_name is filled by the calcFields hook below, not by the query.
    qryCurrOrders.addCalculatedField(osl("disc_name"), QMetaType(QMetaType::QString), 64);
    qryClient.setSql(osl("select * from Client where clientid=:clientid"));
    qryWaitress.setSql(osl("select * from worker where workerid=:waitressid"));
    qryWaitress.addCalculatedField(osl("fullname"), QMetaType(QMetaType::QString), 128);
    qryOrderType.setSql(osl("select * from OrderType where ordertypeid=:ordertypeid"));
    qryClientType.setSql(osl("select * from ClientType where clienttypeid=:clienttypeid"));
    qryOrderTag.setSql(osl("select * from OrderTag order by ordertagid"));
    // Only qryCurrOrders stays writable.
    for (Db::DataSet* ds : {&qryClient, &qryWaitress, &qryOrderType, &qryClientType, &qryOrderTag})
        ds->setReadOnly(true);

    Db::DataSetHooks curr;
    // Runs one extra query per row. A null or 0 orderdiscid gives an empty name; otherwise the
    // stored discount's name is used.
    curr.calcFields = [this](Db::RowRef row) {
        const QVariant discId = row.value(osl("orderdiscid"));
        QString name;
        if (!discId.isNull() && discId.toInt() != 0)
            name = Db::Sql::value(m_db, osl("select disc_name from OrderDisc where orderdiscid=:id"),
                                  {{osl("id"), discId.toInt()}})
                       .toString();
        row.setValue(osl("disc_name"), name);
    };
    qryCurrOrders.hooks = curr;
    Db::DataSetHooks waitress;
    // Joins the trimmed first name, a space, and the last name as stored.
    waitress.calcFields = [](Db::RowRef row) {
        row.setValue(osl("fullname"),
                     (row.value(osl("fname")).toString().trimmed() + osl(" ") + row.value(osl("lname")).toString()));
    };
    qryWaitress.hooks = waitress;
}

// Ends in a space after the FROM clause, so a WHERE can follow directly. The LEFT JOIN keeps
// orders without a table, whose code is then null.
QString TOrderScreenLogic::CurrOrdersSelect() {
    return osl("SELECT SOrder.orderid, SOrder.orderno, SOrder.shortno, RTable.code, SOrder.persons, SOrder.sdate, "
               "SOrder.edate, SOrder.duedate, SOrder.pricelevelid, SOrder.status, SOrder.tableid, SOrder.subtotal, "
               "SOrder.total, SOrder.discount, SOrder.tax, SOrder.tax2, SOrder.tax3, SOrder.tax4, SOrder.tax5, "
               "SOrder.tax6, SOrder.points, SOrder.tips, SOrder.tips_perc, SOrder.orderdiscid, SOrder.disctypeid, "
               "SOrder.disc_perc, SOrder.address, SOrder.clientid, SOrder.workerid, SOrder.waitressid, "
               "SOrder.ordertypeid, SOrder.ticketstatus, SOrder.ordertagid, SOrder.clienttypeid, "
               "SOrder.clienttypeno, SOrder.chit, SOrder.istaxfree, SOrder.invno, SOrder.refno, SOrder.partscount\n"
               "FROM (SOrder LEFT JOIN RTable ON SOrder.tableid = RTable.tableid) ");
}

// Keeps the condition and parameters, closes the set and rebuilds its SQL; opening is left to the
// caller. With newestOnly, the first six characters, "SELECT", become "SELECT FIRST 1", Firebird's
// row limit. A where clause with no ORDER BY of its own gets the newest-first date order.
void TOrderScreenLogic::setCurrCondition(const QString& where, const QList<std::pair<QString, QVariant>>& params,
                                         bool newestOnly) {
    m_currWhere = where;
    m_currParams = params;
    qryCurrOrders.close();
    QString select = CurrOrdersSelect();
    if (newestOnly)
        select.replace(0, 6, osl("SELECT FIRST 1"));
    qryCurrOrders.setSql(select + where +
                         (where.contains(osl("ORDER BY")) ? QString() : osl(" ORDER BY SOrder.sdate desc")));
    for (const auto& [name, value] : params)
        qryCurrOrders.setParam(name, value);
}

// Each lookup gets its key from the current row of qryCurrOrders; with no row, the keys are null.
// qryOrderTag has no key and is only reopened.
void TOrderScreenLogic::reopenDetails() {
    const bool row = qryCurrOrders.isOpen() && !qryCurrOrders.isEmpty();
    auto param = [&](const char* field) { return row ? qryCurrOrders.value(osl(field)) : QVariant(); };
    qryClient.close();
    qryClient.setParam(osl("clientid"), param("clientid"));
    qryClient.open();
    qryWaitress.close();
    qryWaitress.setParam(osl("waitressid"), param("waitressid"));
    qryWaitress.open();
    qryOrderType.close();
    qryOrderType.setParam(osl("ordertypeid"), param("ordertypeid"));
    qryOrderType.open();
    qryClientType.close();
    qryClientType.setParam(osl("clienttypeid"), param("clienttypeid"));
    qryClientType.open();
    qryOrderTag.close();
    qryOrderTag.open();
}

void TOrderScreenLogic::showStartTime() {
    // The window formats StartTime itself ("hh:mm", hint with the long date).
}

namespace Order {

// Runs inside the caller's transaction (MakeNewOrder), so the numbers drawn and the new row commit
// or roll back together. A preset number in the log-on state wins over the next number for the
// kind. The short number is 0 unless short numbers are used.
int InsertNewOrder(Db::Database& db, int orderKind, int tableId, int clientId) {
    const auto prefs = Preferences::Prefs();
    const auto& logOn = POSUtils::LogOn();
    // Numbers are drawn under the transaction's lock so that two tills never share one.
    const int number = logOn.PresetOrderNo > 0 ? logOn.PresetOrderNo : DBLogic::NextOrderNo(db, orderKind);
    const int shortNo = prefs->UseShortNumbers ? DBLogic::NextShortNo(db) : 0;
    double clientDisc = 0;
    // The client's stored discount percentage is read only for a real client id.
    if (clientId != 0)
        clientDisc = Db::Sql::value(db, osl("select disc_perc from client where clientid=:clientid"),
                                    {{osl("clientid"), clientId}})
                         .toDouble();
    // partscount 1 and istaxfree '0' are literals in the statement, not parameters.
    QString cols = osl("orderno, shortno, ordertype, tableid, persons, sdate, edate, duedate, pricelevelid, "
                       "status, workerid, workstationid, partscount, istaxfree");
    QString vals = osl(":orderno, :shortno, :ordertype, :tableid, :persons, :sdate, :edate, :duedate, "
                       ":pricelevelid, :status, :workerid, :workstationid, 1, '0'");
    QList<std::pair<QString, QVariant>> p{{osl("orderno"), number},
                                          {osl("shortno"), shortNo},
                                          {osl("ordertype"), orderKind},
                                          {osl("tableid"), tableId},
                                          {osl("persons"), 1},
                                          {osl("sdate"), QDateTime::currentDateTime()},
                                          {osl("edate"), QVariant(QMetaType(QMetaType::QDateTime))},
                                          {osl("duedate"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                                          {osl("pricelevelid"), prefs->DefaultPriceLevel},
                                          {osl("status"), 0},
                                          {osl("workerid"), logOn.CurrentWorkerId},
                                          {osl("workstationid"), logOn.WorkstationId}};
    // The client column is added only for a client, and disc_perc only when that client's discount
    // is not 0. Example: client 7 with a 10% discount adds two values to the twelve base
    // parameters, 14 in all.
    if (clientId != 0) {
        cols += osl(", clientid");
        vals += osl(", :clientid");
        p.append({osl("clientid"), clientId});
        if (clientDisc != 0) {
            cols += osl(", disc_perc");
            vals += osl(", :disc_perc");
            p.append({osl("disc_perc"), clientDisc});
        }
    }
    // The values go by position, in the order of p, which matches the placeholder order in vals. A
    // column added to cols and vals must add its value at the same place, or every later value
    // shifts.
    Db::Params params;
    {
        // Named parameters in the order they appear.
        QVariantList list;
        for (const auto& kv : p)
            list << kv.second;
        params = Db::Params::fromList(list);
    }
    // The key comes back from the same statement: another till's order can never be taken for ours.
    const int newId = Db::Sql::insertReturning(db,
                                               osl("INSERT INTO SOrder (") + cols + osl(") VALUES (") + vals +
                                                   osl(") RETURNING orderid"),
                                               params, osl("ORDERID"))
                          .toInt();
    // When AutoSelectTag is on, the lowest tag id is set; if there are no tags, the column stays
    // as inserted.
    if (prefs->AutoSelectTag) {
        const QVariant tag = Db::Sql::value(db, osl("select first 1 ordertagid from OrderTag order by ordertagid"));
        if (tag.isValid() && !tag.isNull())
            Db::Sql::exec(db, osl("update SOrder set ordertagid=:ordertagid where orderid=:orderid"),
                          {{osl("ordertagid"), tag}, {osl("orderid"), newId}});
    }
    // Kind 1 is logged as an order with event 1, and any other kind as a quote with event 6, each
    // with the number drawn.
    if (orderKind == 1)
        Services::WorkerLogger().LogEvent(1, osl("Created order # ") + QString::number(number));
    else
        Services::WorkerLogger().LogEvent(6, osl("Created quote # ") + QString::number(number));
    return newId;
}

// The position of each name here is its index in HeaderRead::values. ReadHeader selects the
// columns in this order, and value() and the compare loops look them up by it. The list is built
// once, on first use.
const QStringList& HeaderColumns() {
    static const QStringList columns = {
        osl("tableid"),     osl("persons"),     osl("chit"),         osl("duedate"),      osl("pricelevelid"),
        osl("waitressid"),  osl("ordertypeid"), osl("ticketstatus"), osl("clienttypeid"), osl("clienttypeno"),
        osl("orderdiscid"), osl("disctypeid"),  osl("disc_perc"),    osl("discount"),     osl("address"),
        osl("ordertagid"),  osl("status"),      osl("partscount")};
    return columns;
}

// An unknown name, or a read with fewer values (such as an empty read), gives an invalid QVariant.
QVariant HeaderRead::value(const char* column) const {
    const qsizetype i = HeaderColumns().indexOf(QLatin1String(column));
    return i >= 0 && i < values.size() ? values[i] : QVariant();
}

// Order id 0, or a missing row, returns the default read with no values. With lock, Firebird's
// "with lock" holds the row until the surrounding transaction ends.
HeaderRead ReadHeader(Db::Database& db, int orderId, bool lock) {
    HeaderRead read;
    if (orderId == 0)
        return read;
    QSqlQuery q =
        Db::Sql::select(db,
                        osl("select ") + HeaderColumns().join(osl(", ")) +
                            osl(" from SOrder where orderid = :orderid") + (lock ? osl(" with lock") : QString()),
                        {{osl("orderid"), orderId}});
    if (!q.next())
        return read;
    read.orderId = orderId;
    // Values are taken by column index, in HeaderColumns order.
    for (int i = 0; i < HeaderColumns().size(); ++i)
        read.values << Db::FieldValue(q, i);
    return read;
}

// Returns false for reads of different orders or of different lengths. Columns the current
// settings do not use are not compared. Example: with disctypeid 1 the stored percentage is
// skipped and the amount compared; with disctypeid 0 it is the other way round.
bool HeaderStillAsRead(const HeaderRead& read, const HeaderRead& now) {
    if (!read.isFor(now.orderId) || read.values.size() != now.values.size())
        return false;
    const auto prefs = Preferences::Prefs();
    // The stored half of a discount that the other half decides is written again from the lines.
    const bool amountDiscount = read.value("disctypeid").toInt() != 0;
    const QStringList& columns = HeaderColumns();
    for (int i = 0; i < columns.size(); ++i) {
        const QString& c = columns[i];
        if ((c == QLatin1String("duedate") && !prefs->UseDueDates) ||
            (c == QLatin1String("pricelevelid") && !prefs->UsePriceLevels) ||
            (c == QLatin1String("disc_perc") && amountDiscount) || (c == QLatin1String("discount") && !amountDiscount))
            continue;
        if (read.values[i] != now.values[i])
            return false;
    }
    return true;
}

// Reads the header under lock. No row gives Gone, and a status other than 0 gives Closed. A
// partscount or table different from the screen's read gives Changed, checked only when that read
// belongs to this order. Otherwise the result is Open.
LineLock LockForNewLine(Db::Database& db, int orderId, const HeaderRead& read) {
    const HeaderRead now = ReadHeader(db, orderId, true);
    if (now.orderId == 0)
        return LineLock::Gone;
    if (now.value("status").toInt() != 0)
        return LineLock::Closed;
    if (read.isFor(orderId) && (now.value("partscount").toInt() != read.value("partscount").toInt() ||
                                now.value("tableid").toInt() != read.value("tableid").toInt()))
        return LineLock::Changed;
    return LineLock::Open;
}

// Runs add inside a transaction once the lock says Open. There are at most two attempts, the
// second only when the first lock read hit a concurrent change. lineId stays -1 unless the
// transaction finished with a positive id from add. The state returned is the one from the last
// attempt.
LineLock AddLineWhenOpen(Db::Database& db, int orderId, const HeaderRead& read, const std::function<int()>& add,
                         int* lineId, QString* error) {
    LineLock state = LineLock::Open;
    *lineId = -1;
    // A close or another change committed while this waited for the lock ends the wait in a conflict:
    // the second look sees what it did.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool retry = false;
        int added = -1;
        const bool done = Db::TryInTransaction(
            db,
            [&] {
                try {
                    state = LockForNewLine(db, orderId, read);
                } catch (const Db::SqlError& e) {
                    // A lock timeout, or a conflict on the second attempt, is rethrown into
                    // TryInTransaction, which was given error.
                    if (!IsConcurrentChange(e) || attempt > 0)
                        throw;
                    retry = true;
                    return false;
                }
                // Closed, gone or changed: nothing is added.
                if (state != LineLock::Open)
                    return false;
                added = add();
                return added > 0;
            },
            error);
        if (done)
            *lineId = added;
        if (!retry)
            break;
    }
    return state;
}

// Lock timeouts are ruled out first, by code or by message, even if their codes also include a
// lock conflict. Only the update-conflict, deadlock and lock-conflict codes count, so a retry or a
// reload follows just those.
bool IsConcurrentChange(const Db::SqlError& e) {
    if (Db::IsLockTimeout(e.error()) || e.message().contains(Db::LockTimeoutMessage()))
        return false;
    for (qint64 code : Db::FbErrorCodes(e.error()))
        if (code == isc_update_conflict || code == isc_deadlock || code == isc_lock_conflict)
            return true;
    return false;
}

} // namespace Order

// On failure, RunInTransaction gets the 6101 text and false is returned with OrderId unchanged. On
// success, the new id becomes current and the screen is reset for it.
bool TOrderScreenLogic::MakeNewOrder(int clientId) {
    POSUtils::ShowPoleMessage(osl("OnNewOrder"), {});
    int newId = 0;
    const bool created = Db::RunInTransaction(
        m_db, QString(), [&] { newId = Order::InsertNewOrder(m_db, OrderKind, aTableId, clientId); },
        Tr(6101, osl("The new order could not be created.")));
    if (!created)
        return false;
    TakeNewOrder(newId);
    ClearOrderScreen();
    return true;
}

// RefreshMajorTables reopens the sets on the new id, falling back to a lookup by key when the last
// condition does not find it.
void TOrderScreenLogic::TakeNewOrder(int orderId) {
    // The preset number went to this order (it was committed with it).
    if (POSUtils::LogOn().PresetOrderNo > 0)
        POSUtils::LogOn().PresetOrderNo = 0;
    OrderId = orderId;
    RefreshMajorTables();
}

// Resets the screen's state for a fresh document while keeping the current order id. The table is
// cleared only for flavours 0 and 2 with tables in use and no automatic table choice.
void TOrderScreenLogic::ClearOrderScreen() {
    const auto prefs = Preferences::Prefs();
    if (oslRestaurant() && prefs->UseTables && !prefs->AutoSelectTable) {
        TableText.clear();
        aTableId = 0;
    }
    StartTime = QDateTime::currentDateTime();
    showStartTime();
    PersonsText = osl("1");
    DiscountText = osl("0");
    DiscountRate = 0;
    DiscountAmount = 0;
    DiscountType = 0;
    OrderDiscId = 0;
    ChitText.clear();
    // Keeps the last condition; with a document current the data set stays on its row.
    qryCurrOrders.close();
    qryCurrOrders.open();
    if (OrderId != 0)
        qryCurrOrders.locate(osl("orderid"), OrderId);
    // The snapshot is taken for the current id after reopening, so a later save compares with the
    // stored row.
    readHeader();
    reopenDetails();
    // Put into edit mode so that typing in the address or tag edits this row; PostDetails writes
    // it later.
    if (!qryCurrOrders.isEmpty())
        qryCurrOrders.edit();
    blOrderOpened = true;
    WaitressId = 0;
    OrderTypeId = 0;
    TicketStatus = 0;
    ClientTypeId = 0;
    ClientTypeNo = 0;
    // Computes totals for the current id with the discount already reset above.
    CalcTotal();
    // Table focus happens only through an optional callback, under the same flavour and table
    // conditions as above.
    if (oslRestaurant() && prefs->UseTables && onFocusTables)
        onFocusTables();
    OrderLabel = Tr(226, osl("new"));
    ShortNoLabel.clear();
    // The price level is reset only when price levels are used; DueDate is set to today in every
    // case.
    if (prefs->UsePriceLevels)
        PriceLevelId = prefs->DefaultPriceLevel;
    DueDate = QDate::currentDate();
    ServiceTimerRunning = true;
    if (onUpdateButtons)
        onUpdateButtons();
}

// Loads the current order into the screen's state: by id, or, when the id is 0, the table's newest
// open order. It then loads the lookups, totals and labels. Pending detail edits are posted first,
// since the set is closed and reopened below.
void TOrderScreenLogic::GetOrder() {
    const auto prefs = Preferences::Prefs();
    const auto& settings = POSUtils::Settings();
    const auto& logOn = POSUtils::LogOn();
    PostDetails();
    // Read before the row is shown: another till's save in between makes the next save reload, never
    // lets it write over that save.
    Order::HeaderRead before = Order::ReadHeader(m_db, OrderId);
    if (OrderId != 0) {
        setCurrCondition(osl("WHERE SOrder.orderid=:orderid"), {{osl("orderid"), OrderId}});
    } else {
        // For id 0, this selects open orders of this kind at this table. Example: aTableId 0 adds
        // the workstation condition, and a worker limited to own orders, not covered by the admin
        // or cashier see-all settings, adds the worker condition.
        QString where = osl("WHERE SOrder.ordertype=:ordertype and SOrder.status=0 and SOrder.tableid=:tableid");
        QList<std::pair<QString, QVariant>> p{{osl("ordertype"), OrderKind}, {osl("tableid"), aTableId}};
        // Without a table every till has its own sale: another till's open order is never taken over.
        if (aTableId == 0) {
            where += osl(" and SOrder.workstationid=:workstationid");
            p.append({osl("workstationid"), logOn.WorkstationId});
        }
        const bool seesAll =
            (logOn.IsAdmin && settings.AdminsCanSeeAllOrders) || (logOn.IsCashier && settings.CashiersCanSeeAllOrders);
        if (settings.WorkerCanSeeOwnOrders && !seesAll) {
            where += osl(" and SOrder.workerid=:workerid");
            p.append({osl("workerid"), logOn.CurrentWorkerId});
        }
        // Only the newest of the table's open orders is read, the first of the table's open orders in the
        // descending (table, status, start) index: walking the date index instead would pass over years
        // of other tables' orders, and sorting would read every open order the table keeps for good.
        setCurrCondition(where + osl(" ORDER BY SOrder.tableid desc, SOrder.status desc, SOrder.sdate desc"), p, true);
    }
    qryCurrOrders.open();
    // With no match, the screen is reset instead, keeping OrderId as it was (0 on the table path).
    if (qryCurrOrders.isEmpty()) {
        ClearOrderScreen();
        return;
    }
    qryCurrOrders.first();
    auto v = [this](const char* f) { return qryCurrOrders.value(osl(f)); };
    StartTime = v("sdate").toDateTime();
    // A null persons column shows 1.
    PersonsText = v("persons").isNull() ? osl("1") : QString::number(v("persons").toInt());
    ChitText = v("chit").toString();
    // Due date and price level are read only when those features are on; a null due date becomes
    // today.
    if (prefs->UseDueDates)
        DueDate = v("duedate").isNull() ? QDate::currentDate() : v("duedate").toDateTime().date();
    if (prefs->UsePriceLevels)
        PriceLevelId = v("pricelevelid").toInt();
    DiscountType = v("disctypeid").toInt();
    // Stored as a percentage and kept as a fraction: 15 becomes 0.15. UpdateOrder multiplies it by
    // 100 again.
    DiscountRate = Db::DecimalValue(v("disc_perc")) / 100.0;
    DiscountAmount = Db::DecimalValue(v("discount"));
    OrderDiscId = v("orderdiscid").toInt();
    // onShowDiscount fires only after all discount fields are set.
    if (onShowDiscount)
        onShowDiscount();
    OrderTypeId = v("ordertypeid").toInt();
    TicketStatus = v("ticketstatus").toInt();
    ClientTypeId = v("clienttypeid").toInt();
    ClientTypeNo = v("clienttypeno").toInt();
    WaitressId = v("waitressid").toInt();
    TableText = v("code").toString();
    // A row without a table code counts as table 0, whatever its tableid.
    aTableId = TableText.isEmpty() ? 0 : v("tableid").toInt();
    OrderId = v("orderid").toInt();
    const int status = v("status").toInt();
    blOrderOpened = status == 0;
    // The snapshot taken before the row was shown is kept if it is for the order found; otherwise
    // the header is read now.
    if (before.isFor(OrderId))
        m_read = std::move(before);
    else
        readHeader();
    reopenDetails();
    showStartTime();
    // CalcTotal publishes the totals; its line sum then overwrites Figures.OrderSubtotal.
    Figures.OrderSubtotal = CalcTotal();
    ServiceTimerRunning = blOrderOpened;
    OrderLabel = QString::number(v("orderno").toInt()) + osl(" ") + POSUtils::OrderStatusName(status);
    const QString shortNo = v("shortno").toString().trimmed();
    // Example: a short number of "0" or blank hides the label even with short numbers on.
    ShortNoVisible = prefs->UseShortNumbers && !shortNo.isEmpty() && shortNo != osl("0");
    ShortNoLabel = ShortNoVisible ? shortNo : QString();
    if (onUpdateButtons)
        onUpdateButtons();
}

// A closed document needs no save and counts as saved. An empty error means UpdateOrder has
// already reloaded a conflicting order and told the cashier, so no second message is shown.
bool TOrderScreenLogic::UpdateAll() {
    if (!blOrderOpened)
        return true;
    QString error;
    if (!UpdateOrder(&error)) {
        // A save refused because another till saved first has reloaded the order and said so.
        if (!error.isEmpty())
            Services::Prompt().error(QString(), Tr(6102, osl("The order could not be saved.")) + osl("\n") + error);
        return false;
    }
    // Records the saved order as the log-on state's last order.
    if (OrderId != 0)
        POSUtils::LogOn().LastOrderId = OrderId;
    return true;
}

QString TOrderScreenLogic::ChangedElsewhereMessage() {
    return Tr(12462, osl("This order was changed on another workstation after this screen showed it. Nothing was "
                         "saved: the order is shown again as it is now; make your change again if it is still "
                         "needed."));
}

// Loads the stored order and lines, then overwrites them with what the screen holds: the opened
// flag, order type, waitress, and the discount as a (type, rate, amount) triple.
Totals::TotalsInput TOrderScreenLogic::totalsInput() {
    Totals::TotalsInput in = Totals::LoadTotalsInput(
        m_db, OrderId, Totals::TotalsSettings::FromProgram(POSUtils::BillValues().IsFiscalPrinter, Printer));
    // The screen's state wins over the stored row.
    in.order.opened = blOrderOpened;
    in.order.orderTypeId = OrderTypeId;
    in.order.waitressId = WaitressId;
    in.discount = {DiscountType, DiscountRate, DiscountAmount};
    return in;
}

// Writes the header and freshly computed totals in one transaction, after locking the row and
// comparing it with m_read. On a conflict the order is reloaded and false returned; on success
// m_read becomes the row as written.
bool TOrderScreenLogic::UpdateOrder(QString* error) {
    if (error)
        error->clear();
    if (OrderId == 0)
        return true; // an empty screen has no row to write
    const auto prefs = Preferences::Prefs();
    const auto& settings = POSUtils::Settings();
    // Due date and price level join the SET list only when those features are used, matching the
    // columns HeaderStillAsRead compares.
    QString chitPart = osl("chit = :chit,");
    if (prefs->UseDueDates)
        chitPart += osl(" duedate=:duedate,");
    if (prefs->UsePriceLevels)
        chitPart += osl(" pricelevelid=:pricelevelid,");
    const QString sql =
        osl("UPDATE SOrder SET tableid = :tableid, persons = :persons, ") + chitPart +
        osl(" subtotal = :subtotal, tax = :tax, tips = :tips, total = :total, tax_perc = :tax_perc, "
            "tips_perc = :tips_perc, waitressid=:waitressid, ordertypeid = :ordertypeid, ticketstatus = :ticketstatus, "
            "clienttypeid=:clienttypeid, clienttypeno=:clienttypeno, orderdiscid = :orderdiscid, "
            "disctypeid=:disctypeid, discount=:discount, disc_perc=:disc_perc, tax2=:tax2, tax_perc2=:tax_perc2, "
            "tax3=:tax3, tax_perc3=:tax_perc3, tax4=:tax4, tax_perc4=:tax_perc4, tax5=:tax5, tax_perc5=:tax_perc5, "
            "tax6=:tax6, tax_perc6=:tax_perc6, taxabletotal = :taxabletotal, taxabletotal2 = :taxabletotal2, "
            "taxabletotal3 = :taxabletotal3, taxabletotal4 = :taxabletotal4, taxabletotal5 = :taxabletotal5, "
            "taxabletotal6 = :taxabletotal6, points = :points WHERE orderid = :orderid");
    // Turns 0 into a typed null, so an unset waitress, order type, client type or discount is
    // stored as NULL, not 0.
    const auto nullInt = [](int id) { return id == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(id); };
    bool changedElsewhere = false;
    Totals::TotalsResult figures;
    Order::HeaderRead written;
    const bool saved = Db::TryInTransaction(
        m_db,
        [&] {
            // The row is locked and compared with what this screen read: a save of another till in
            // between is never written over.
            Order::HeaderRead now;
            try {
                now = Order::ReadHeader(m_db, OrderId, true);
            } catch (const Db::SqlError& e) {
                if (!Order::IsConcurrentChange(e))
                    throw;
                changedElsewhere = true; // the other till's save committed while this one waited
                return false;
            }
            // A vanished row, or a header that no longer matches the snapshot, counts as another
            // till's save. Without a snapshot for this order there is nothing to compare, and the
            // save goes on.
            if (now.orderId == 0 || (m_read.isFor(OrderId) && !Order::HeaderStillAsRead(m_read, now))) {
                changedElsewhere = true;
                return false;
            }
            // The address and tag being edited are part of the same header save.
            // (An unchanged row is not posted: a post with nothing to write would end its own scope
            // uncommitted and doom this one.)
            if (qryCurrOrders.isEditing() && qryCurrOrders.isModified() && !qryCurrOrders.post())
                throw Db::SqlError(qryCurrOrders.lastError());
            // The totals as the lines stand now under this lock, with this screen's header: whatever
            // another till added, the row's figures match its lines.
            figures = Totals::CalcTotals(totalsInput());
            const POSUtils::OrderTotals& t = figures.totals;
            // The rate is written back as a percentage (0.15 becomes 15), the reverse of GetOrder.
            // Each rate column takes the program's tax rate; the amounts come from figures.
            Db::Params params{
                {osl("tableid"), aTableId},
                {osl("persons"), Order::PersonsFromText(PersonsText)},
                {osl("chit"), ChitText.trimmed()},
                {osl("duedate"), QDateTime(DueDate.isValid() ? DueDate : QDate::currentDate(), QTime(0, 0))},
                {osl("pricelevelid"), PriceLevelId},
                {osl("subtotal"), t.OrderSubtotal},
                {osl("tax"), t.OrderTax[0]},
                {osl("tips"), t.OrderTips},
                {osl("total"), t.OrderTotal},
                {osl("tax_perc"), settings.TaxRate[0]},
                {osl("tips_perc"), t.OrderTipsPercent},
                {osl("waitressid"), nullInt(WaitressId)},
                {osl("ordertypeid"), nullInt(OrderTypeId)},
                {osl("ticketstatus"), TicketStatus},
                {osl("clienttypeid"), nullInt(ClientTypeId)},
                {osl("clienttypeno"), ClientTypeNo},
                {osl("orderdiscid"), nullInt(OrderDiscId)},
                {osl("disctypeid"), t.DiscountType},
                {osl("discount"), t.DiscountAmount},
                {osl("disc_perc"), t.DiscountRate * 100.0},
                {osl("tax2"), t.OrderTax[1]},
                {osl("tax_perc2"), settings.TaxRate[1]},
                {osl("tax3"), t.OrderTax[2]},
                {osl("tax_perc3"), settings.TaxRate[2]},
                {osl("tax4"), t.OrderTax[3]},
                {osl("tax_perc4"), settings.TaxRate[3]},
                {osl("tax5"), t.OrderTax[4]},
                {osl("tax_perc5"), settings.TaxRate[4]},
                {osl("tax6"), t.OrderTax[5]},
                {osl("tax_perc6"), settings.TaxRate[5]},
                {osl("taxabletotal"), t.OrderTaxable[0]},
                {osl("taxabletotal2"), t.OrderTaxable[1]},
                {osl("taxabletotal3"), t.OrderTaxable[2]},
                {osl("taxabletotal4"), t.OrderTaxable[3]},
                {osl("taxabletotal5"), t.OrderTaxable[4]},
                {osl("taxabletotal6"), t.OrderTaxable[5]},
                {osl("points"), t.OrderPoints},
                {osl("orderid"), OrderId}};
            Db::Sql::exec(m_db, sql, params);
            // As stored (the rate column is a float): the next save compares with this.
            written = Order::ReadHeader(m_db, OrderId);
            return true;
        },
        error);
    // The conflict is handled before the failure check, and reloadChangedOrder shows its own
    // message.
    if (changedElsewhere) {
        reloadChangedOrder();
        return false;
    }
    if (!saved)
        return false;
    // After a save, m_read holds the row as written, and the tables are reopened before the totals
    // are published.
    m_read = std::move(written);
    RefreshMajorTables();
    takeTotals(std::move(figures));
    return true;
}

// Id 0, or a missing row, leaves an empty snapshot.
void TOrderScreenLogic::readHeader() { m_read = Order::ReadHeader(m_db, OrderId); }

// Copies only the named columns from a fresh read into the snapshot, so this screen's own write is
// not taken for a foreign one, while a foreign change to any other column still shows at the next
// compare. Nothing changes without a snapshot for the current order, or when the row is gone.
void TOrderScreenLogic::RereadHeaderColumns(const QStringList& columns) {
    if (!m_read.isFor(OrderId))
        return;
    const Order::HeaderRead now = Order::ReadHeader(m_db, OrderId);
    if (!now.isFor(OrderId))
        return;
    for (const QString& c : columns) {
        const qsizetype i = Order::HeaderColumns().indexOf(c);
        if (i >= 0 && i < m_read.values.size())
            m_read.values[i] = now.values[i];
    }
}

// Writes one header column only if it still holds the snapshot's value; "is not distinct from"
// treats two nulls as equal. Example: snapshot chit "A", another till stored "B", so 0 rows are
// updated, the order is reloaded and false returned. Without a snapshot the write is
// unconditional.
bool TOrderScreenLogic::WriteHeaderColumn(const QString& column, const QVariant& value) {
    const qsizetype i = Order::HeaderColumns().indexOf(column);
    Q_ASSERT(i >= 0); // the column name is never the user's: it comes from the fixed list
    if (i < 0)
        return false;
    if (OrderId == 0)
        return true; // an empty screen has no row: nothing to write
    const QString set = osl("update SOrder set ") + column + osl(" = :value where orderid = :orderid");
    if (!m_read.isFor(OrderId)) {
        Db::Sql::exec(m_db, set, {{osl("value"), value}, {osl("orderid"), OrderId}});
        return true;
    }
    const int written =
        Db::Sql::exec(m_db, set + osl(" and ") + column + osl(" is not distinct from :read"),
                      {{osl("value"), value}, {osl("orderid"), OrderId}, {osl("read"), m_read.values[i]}});
    if (written != 1) {
        reloadChangedOrder();
        return false;
    }
    // The snapshot takes the written value, so the next save does not see it as a foreign change.
    RereadHeaderColumns({column});
    return true;
}

// Discards pending detail edits, and drops OrderId if the row is gone so that GetOrder falls back
// to the table's open order. It then reloads, notifies through onReloaded and shows
// ChangedElsewhereMessage.
void TOrderScreenLogic::reloadChangedOrder() {
    // What the cashier typed into the details goes with the rest: the order is shown as it is stored.
    if (qryCurrOrders.isEditing())
        qryCurrOrders.cancel();
    if (!Order::ReadHeader(m_db, OrderId).isFor(OrderId))
        OrderId = 0; // merged away or deleted: the table's open order, if any
    GetOrder();
    if (onReloaded)
        onReloaded();
    Services::Prompt().information(QString(), ChangedElsewhereMessage());
}

// Posts pending address and tag edits of the current-orders row in their own transaction. Only
// those two columns are compared with the snapshot, and only when the snapshot is for the row
// being posted. A set that is closed, empty, not editing or unmodified returns true at once.
bool TOrderScreenLogic::PostDetails() {
    if (!qryCurrOrders.isOpen() || qryCurrOrders.isEmpty() || !qryCurrOrders.isEditing() || !qryCurrOrders.isModified())
        return true;
    const int rowId = qryCurrOrders.value(osl("orderid")).toInt();
    bool changedElsewhere = false;
    QString error;
    const bool posted = Db::TryInTransaction(
        m_db,
        [&] {
            if (m_read.isFor(rowId)) {
                Order::HeaderRead now;
                try {
                    now = Order::ReadHeader(m_db, rowId, true);
                } catch (const Db::SqlError& e) {
                    if (!Order::IsConcurrentChange(e))
                        throw;
                    changedElsewhere = true;
                    return false;
                }
                if (!now.isFor(rowId) || now.value("address") != m_read.value("address") ||
                    now.value("ordertagid") != m_read.value("ordertagid")) {
                    changedElsewhere = true;
                    return false;
                }
            }
            // A failed post becomes an exception carrying the data set's error, so
            // TryInTransaction treats it as a failure.
            if (!qryCurrOrders.post())
                throw Db::SqlError(qryCurrOrders.lastError());
            return true;
        },
        &error);
    if (changedElsewhere) {
        qryCurrOrders.cancel();
        // A conflict on the current order reloads it; on another row, only the message is shown.
        if (rowId == OrderId)
            reloadChangedOrder();
        else
            Services::Prompt().information(QString(), ChangedElsewhereMessage());
        return false;
    }
    if (!posted) {
        Services::Prompt().error(QString(), Tr(6102, osl("The order could not be saved.")) + osl("\n") + error);
        return false;
    }
    // Only when the posted row is the current order's.
    if (rowId == OrderId)
        RereadHeaderColumns({osl("address"), osl("ordertagid")});
    return true;
}

// Returns the new line's id, or -1 after telling the cashier why. Closed: the screen leaves the
// order and goes through TablesChanged. Gone: the table's open order is loaded. Changed: the order
// is reloaded. Still open with an error: the add or the transaction failed, and the error is
// shown.
int TOrderScreenLogic::AddLineLocked(const std::function<int()>& add) {
    int lineId = -1;
    QString error;
    const Order::LineLock state = Order::AddLineWhenOpen(m_db, OrderId, m_read, add, &lineId, &error);
    if (lineId > 0)
        return lineId;
    switch (state) {
    case Order::LineLock::Closed:
        Services::Prompt().information(QString(),
                                       Tr(639, osl("This order has already been closed on another workstation.")));
        OrderId = 0;
        blOrderOpened = true;
        TablesChanged();
        if (onReloaded)
            onReloaded();
        break;
    case Order::LineLock::Gone:
        Services::Prompt().information(
            QString(), Tr(9805, osl("This order has been closed or deleted on another workstation meanwhile.")));
        OrderId = 0;
        GetOrder();
        if (onReloaded)
            onReloaded();
        break;
    case Order::LineLock::Changed: reloadChangedOrder(); break;
    case Order::LineLock::Open:
        if (!error.isEmpty())
            Services::Prompt().error(QString(), error);
        break;
    }
    return -1;
}

// Closes every set, reopens the current orders with the last condition and moves to OrderId, then
// reopens the lookups from that row.
void TOrderScreenLogic::RefreshMajorTables() {
    qryClient.close();
    qryWaitress.close();
    qryOrderType.close();
    qryClientType.close();
    qryCurrOrders.close();
    qryOrderTag.close();
    qryCurrOrders.open();
    if (OrderId != 0 && !qryCurrOrders.locate(osl("orderid"), OrderId)) {
        // The last condition no longer finds the current row (a new order after a deleted one, a moved
        // table): look it up by its key so that the address and tag never edit another order.
        setCurrCondition(osl("WHERE SOrder.orderid=:orderid"), {{osl("orderid"), OrderId}});
        qryCurrOrders.open();
        qryCurrOrders.first();
    }
    reopenDetails();
}

// No document counts as closed. A missing row or status 0 returns false. A closed status clears
// the current order, leaves the screen open for a new one and goes through TablesChanged. The
// message shows unless a personsEnabled callback is set and returns false.
bool TOrderScreenLogic::OrderIsClosed() {
    if (OrderId == 0)
        return true;
    QSqlQuery q =
        Db::Sql::select(m_db, osl("select status from SOrder where orderid=:orderid"), {{osl("orderid"), OrderId}});
    if (!q.next() || q.value(0).toInt() == 0)
        return false;
    if (!personsEnabled || personsEnabled())
        Services::Prompt().information(QString(),
                                       Tr(639, osl("This order has already been closed on another workstation.")));
    OrderId = 0;
    blOrderOpened = true; // the message is shown once: the next check finds no document
    TablesChanged();
    return true;
}

// Returns the line sum, not the order total; the full figures go through takeTotals.
double TOrderScreenLogic::CalcTotal() {
    // A failed read throws before anything is published: the previous figures stay.
    Totals::TotalsResult r = Totals::CalcTotals(totalsInput());
    const double lineSum = r.lineSum;
    takeTotals(std::move(r));
    return lineSum;
}

// Publishes the totals program-wide, copies the discount and figures into this object, keeps the
// whole result as LastTotals, and only then calls onCalcTotal, so the callback sees the new
// values.
void TOrderScreenLogic::takeTotals(Totals::TotalsResult r) {
    Totals::PublishTotals(r.totals);
    DiscountType = r.totals.DiscountType;
    DiscountRate = r.totals.DiscountRate;
    DiscountAmount = r.totals.DiscountAmount;
    Figures.OrderSubtotal = r.totals.OrderSubtotal;
    Figures.OrderTax = r.totals.OrderTax;
    Figures.OrderTaxable = r.totals.OrderTaxable;
    Figures.OrderTips = r.totals.OrderTips;
    Figures.OrderTipsPercent = r.totals.OrderTipsPercent;
    Figures.OrderTotal = r.totals.OrderTotal;
    Figures.OrderPoints = r.totals.OrderPoints;
    LastTotals = std::move(r);
    if (onCalcTotal)
        onCalcTotal();
}

// Example: an order with lines and partscount 2 refuses; no order, no lines, or a partscount of 0
// or 1 allows.
bool TOrderScreenLogic::CanChangeItems() {
    if (OrderId == 0)
        return true;
    const int lines =
        Db::Sql::value(m_db, osl("select count(*) from MenuItem where orderid=:orderid"), {{osl("orderid"), OrderId}})
            .toInt();
    if (lines == 0)
        return true;
    const int parts =
        Db::Sql::value(m_db, osl("select partscount from SOrder where orderid=:orderid"), {{osl("orderid"), OrderId}})
            .toInt();
    return parts <= 1;
}

// Returns 0 when no table has the code.
int TOrderScreenLogic::TableIdByCode(const QString& code) {
    return Db::Sql::value(m_db, osl("select first 1 tableid from RTable where code=:code"), {{osl("code"), code}})
        .toInt();
}

// The refund becomes the current order like a new one: pole message, TakeNewOrder, reset, then
// GetOrder loads it. A 0 id means failure: the error is shown and nothing on screen changes.
bool TOrderScreenLogic::RefundOrder(int orderId) {
    QString error;
    const int refundId = WholeOrderOps::RefundOrder(m_db, orderId, OrderKind, aTableId, &error);
    if (refundId == 0) {
        Services::Prompt().error(QString(), Tr(9800, osl("The order could not be refunded; nothing was changed.")) +
                                                osl("\n") + error);
        return false;
    }
    POSUtils::ShowPoleMessage(osl("OnNewOrder"), {});
    TakeNewOrder(refundId);
    ClearOrderScreen();
    GetOrder();
    return true;
}

// Moves or merges the current order onto the table whose code was typed, then switches the screen
// to that table.
bool TOrderScreenLogic::TransferOrder(const QString& typed) {
    if (OrderId == 0)
        return false;
    const QString code = typed.trimmed();
    const int tableId = TableIdByCode(code);
    if (tableId == 0) {
        Services::Prompt().error(QString(), Tr(933, osl("The destination table does not exist.")));
        return false;
    }
    if (tableId == aTableId) {
        Services::Prompt().error(QString(), Tr(926, osl("Cannot transfer order to the same table.")));
        return false;
    }
    // Looks for another open order at the destination, excluding this one. A "no" to merging, like
    // having no open order there, moves the order to the table instead.
    const int target = WholeOrderOps::OpenOrderAtTable(m_db, tableId, OrderKind, OrderId);
    QString error;
    if (target != 0 &&
        Services::AskYesNo(
            Tr(871, osl("Confirmation")),
            Tr(872, QStringLiteral("Destination table already has open order. Do you want to merge current "
                                   "order with order on destination\u2019s table?")))) {
        // The header is saved first; when that fails nothing moves.
        if (!UpdateAll())
            return false;
        if (!WholeOrderOps::MergeOrder(m_db, OrderId, target, &error)) {
            if (!error.isEmpty())
                Services::Prompt().error(QString(), Tr(9801, osl("The order could not be merged; nothing was moved.")) +
                                                        osl("\n") + error);
            return false;
        }
        // After a merge, no document stays current; TablesChanged then loads the destination
        // table's order.
        OrderId = 0;
    } else if (!WholeOrderOps::MoveOrder(m_db, OrderId, tableId, &error)) {
        Services::Prompt().error(QString(), Tr(9802, osl("The order could not be moved; nothing was changed.")) +
                                                osl("\n") + error);
        return false;
    } else {
        // Only tableid is re-read, so the screen's own move is not seen as another till's change.
        RereadHeaderColumns({osl("tableid")}); // this screen's own move
    }
    // In every successful case, the screen takes the destination table before TablesChanged.
    TableText = code;
    aTableId = tableId;
    TablesChanged();
    return true;
}

// With no order or a closed database, answers false without a query; otherwise the result is an
// invalid QVariant when no line exists.
bool TOrderScreenLogic::HasLinesStored() const {
    if (OrderId == 0 || !m_db.isOpen())
        return false;
    return Db::Sql::value(m_db, osl("select first 1 menuitemid from MenuItem where orderid=?"), {OrderId}).isValid();
}

// Written without comparing to the snapshot. When the order is current, the snapshot then takes
// the new status, so the next save does not count it as a foreign change.
void TOrderScreenLogic::SaveTicketStatus(int orderId, int status) {
    Db::Sql::exec(m_db, osl("UPDATE SOrder SET ticketstatus = :ticketstatus WHERE orderid = :orderid;"),
                  {{osl("ticketstatus"), status}, {osl("orderid"), orderId}});
    if (orderId == OrderId)
        RereadHeaderColumns({osl("ticketstatus")});
}

// Only active sale items (status 0, issaleitem '1') within the sales location's filter count, and
// the first row wins. Returns false, leaving itemId and price untouched, when no item matches.
bool TOrderScreenLogic::SaleItemByBarcode(const QString& code, int& itemId, double& price) const {
    QSqlQuery q =
        Db::Sql::select(m_db,
                        osl("select itemid, price from item where barcode=? and status=0 and issaleitem='1'") +
                            POSUtils::SalesLocationItemFilter(),
                        {code});
    if (!q.next())
        return false;
    itemId = q.value(0).toInt();
    price = Db::DecimalValue(q.value(1));
    return true;
}

// The orderid condition keeps a line id belonging to another order from answering.
double TOrderScreenLogic::LineQty(int lineId) const {
    return Db::DecimalValue(
        Db::Sql::value(m_db, osl("select qty from menuitem where menuitemid=? and orderid=?"), {lineId, OrderId}));
}

int TOrderScreenLogic::LineItemId(int lineId) const {
    return Db::Sql::value(m_db, osl("select itemid from menuitem where menuitemid=? and orderid=?"), {lineId, OrderId})
        .toInt();
}

// Empty text keeps the table id with automatic table choice and sets it to 0 without. A typed code
// is looked up (0 if unknown); with automatic choice the order id is also dropped, so GetOrder
// takes that table's open order.
void TOrderScreenLogic::GetTableId() {
    const auto prefs = Preferences::Prefs();
    const QString text = TableText.trimmed();
    if (text.isEmpty()) {
        if (!prefs->AutoSelectTable)
            aTableId = 0;
    } else {
        aTableId = TableIdByCode(text);
        if (prefs->AutoSelectTable)
            OrderId = 0;
    }
}

// With automatic table choice, saves first, then switches table and loads its order; a failed save
// stops before anything moves. Without it, the table is only resolved and the current order saved
// with it. Either way, the flagged strip is refreshed through onShowFlagged.
bool TOrderScreenLogic::TablesChanged() {
    const auto prefs = Preferences::Prefs();
    bool ok = true;
    if (prefs->AutoSelectTable) {
        // The current document is saved before the screen moves to the other table's one.
        if (OrderId != 0 && !UpdateAll())
            return false;
        GetTableId();
        // With no table, the totals are recomputed before the load.
        if (aTableId == 0)
            CalcTotal();
        GetOrder();
    } else {
        GetTableId();
        if (OrderId != 0)
            ok = UpdateAll();
    }
    if (onShowFlagged)
        onShowFlagged();
    return ok;
}
