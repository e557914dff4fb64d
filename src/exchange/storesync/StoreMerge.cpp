/*
 * Merges a store database into this one. Run opens a transaction on each database and runs eight
 * stages that add the store's master rows missing here: locations, workers, workstations, tables,
 * item categories, items and pay options. Rows are matched by name, login or code, never by key.
 * Stage nine copies the store's orders newer than the newest local one of the store's sales
 * location, together with their lines and payments, and maps every foreign key through names to
 * this database's keys. Later stages read the rows that earlier ones added, so the order of stages
 * matters. A stop request or an error unwinds to Run, which then commits nothing and clears the
 * counts.
 */
#include "exchange/storesync/StoreMerge.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QStringList>

namespace StoreSync {

namespace {

// Thrown by checkStop and by a refused order progress, and caught only in Run, which then reports
// Stopped.
struct StopRun {};

using Db::FieldValue;
using Db::Params;

// The next row of a cursor; a fetch that failed is an error, not the end of the rows.
bool nextRow(QSqlQuery& q) {
    if (q.next())
        return true;
    // next() returns false both at the end of the rows and after a failed fetch; only lastError
    // tells the two apart. The database's own text is preferred when it has one.
    if (q.lastError().isValid())
        throw Db::SqlError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText(),
                           q.lastQuery(), q.lastError());
    return false;
}

// A table's keys by the value that matches them (name, login or code), read from a select of the
// value and the key ordered by key: where several rows share a value, the first one answers.
class KeysByName {
public:
    // The selects passed here are ordered by key, so keeping only a name's first row maps
    // duplicates to the lowest key; rows (Bar,3) and (Bar,7) give Bar→3.
    KeysByName(Db::Database& db, const QString& sql) {
        QSqlQuery q = Db::Sql::select(db, sql);
        while (nextRow(q)) {
            // A null name turns into an empty string, so null and empty names share one entry.
            const QString name = FieldValue(q, 0).toString();
            if (!m_keys.contains(name))
                m_keys.insert(name, FieldValue(q, 1));
        }
    }
    // Whether a row has this value; an empty value matches an empty or missing one.
    bool has(const QVariant& name) const { return m_keys.contains(name.toString()); }
    // The key of the row named so; none (a null value) when there is no such row or no name to look for.
    QVariant keyOf(const QVariant& name) const {
        // has() treats null as empty, but keyOf gives null for a null name even when a row with an
        // empty name exists.
        if (name.isNull())
            return QVariant();
        return m_keys.value(name.toString());
    }

private:
    QHash<QString, QVariant> m_keys;
};

// Null, or a value whose text is empty.
bool isEmpty(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

// Each select lists the matching value first and the key second, as KeysByName reads them, and is
// ordered by key so that the lowest key wins.
const char kOwnStockLocs[] = "select name, stocklocid from stockloc order by stocklocid";
const char kOwnSalesLocs[] = "select name, saleslocid from salesloc order by saleslocid";
const char kOwnWorkers[] = "select login, workerid from worker order by workerid";
const char kOwnWorkstations[] = "select name, workstationid from workstation order by workstationid";
const char kOwnTables[] = "select code, tableid from rtable order by tableid";
const char kOwnItemCats[] = "select name, itemcatid from itemcat order by itemcatid";
const char kOwnItems[] = "select name, itemid from item order by itemid";
const char kOwnPayOptions[] = "select name, payoptionid from payoption order by payoptionid";

// The order columns carried over, each bound by its own name; the workstation and worker are mapped.
const QStringList& orderColumns() {
    // Built once. The insert's column list and the copy of each order row both iterate this list,
    // so a column added here is bound by the same name in both places.
    static const QStringList columns =
        QStringLiteral("orderno,discount,disc_perc,tips,tips_perc,subtotal,total,tax,tax2,tax3,"
                       "tax4,tax5,tax6,tax_perc,tax_perc2,tax_perc3,tax_perc4,tax_perc5,"
                       "tax_perc6,taxabletotal,taxabletotal2,taxabletotal3,taxabletotal4,"
                       "taxabletotal5,taxabletotal6,sdate,edate,fdate,status,address,istaxfree,"
                       "chit,ordertype,points,workstationid,workerid,partscount,persons,invno,"
                       "refno")
            .split(QLatin1Char(','));
    return columns;
}

// Each column c becomes a parameter :c in the same position, giving "(orderno,discount,...) values
// (:orderno,:discount,...)".
QString insertOrderSql() {
    const QStringList& columns = orderColumns();
    QStringList params;
    for (const QString& c : columns)
        params.append(QLatin1Char(':') + c);
    return QStringLiteral("insert into sorder (%1) values (%2) returning orderid")
        .arg(columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

// Copied unchanged by name; orderid and itemid are bound separately with mapped keys.
const QStringList kLineColumns = {QStringLiteral("addtime"), QStringLiteral("cost"),      QStringLiteral("fnshtime"),
                                  QStringLiteral("price"),   QStringLiteral("rcvdtime"),  QStringLiteral("serialn"),
                                  QStringLiteral("status"),  QStringLiteral("comamount"), QStringLiteral("comrate"),
                                  QStringLiteral("expdate"), QStringLiteral("qty")};

// Copied unchanged by name; orderid, workerid, workstationid and payoptionid are bound separately
// with mapped keys.
const QStringList kPaymentColumns = {
    QStringLiteral("status"),      QStringLiteral("edate"),     QStringLiteral("paid"),
    QStringLiteral("change"),      QStringLiteral("net"),       QStringLiteral("authcode"),
    QStringLiteral("medianumber"), QStringLiteral("paidforid"), QStringLiteral("transid")};

} // namespace

// Without a stopRequested hook, the run cannot be stopped from here.
void TStoreMerge::checkStop() const {
    if (m_hooks.stopRequested && m_hooks.stopRequested())
        throw StopRun{};
}

// Stage 1.
void TStoreMerge::stockLocations() {
    // Read once before the loop; the inserts of the loop do not update this lookup.
    const KeysByName own(m_own, QLatin1String(kOwnStockLocs));
    QSqlQuery q = Db::Sql::select(m_store, QStringLiteral("select * from stockloc order by stocklocid"));
    Db::Statement insert(m_own, QStringLiteral("insert into stockloc (name) values (:name)"));
    while (nextRow(q)) {
        checkStop();
        const QVariant name = FieldValue(q, QStringLiteral("name"));
        // An empty or null name is skipped only when this database already has a row with an empty
        // or null name.
        if (own.has(name))
            continue;
        insert.exec({{QStringLiteral("name"), name}});
        ++m_counts.stockLocs;
    }
}

// Stage 2: a sales location goes to this database's stock location of the same name (stage 1 made
// sure there is one); sales locations without a stock location are left out.
void TStoreMerge::salesLocations() {
    const KeysByName own(m_own, QLatin1String(kOwnSalesLocs));
    // Read after stage 1 on the same connection, so it includes the stock locations just inserted.
    const KeysByName stockLocs(m_own, QLatin1String(kOwnStockLocs));
    // The inner join drops store sales locations whose stock location row is missing; sname
    // carries that stock location's name, used to find its key here.
    QSqlQuery q = Db::Sql::select(m_store, QStringLiteral("select salesloc.*, stockloc.name as sname from salesloc "
                                                          " inner join stockloc on salesloc.stocklocid="
                                                          "stockloc.stocklocid order by saleslocid"));
    Db::Statement insert(m_own, QStringLiteral("insert into salesloc (name,stocklocid) values (:name,:stocklocid)"));
    while (nextRow(q)) {
        checkStop();
        const QVariant name = FieldValue(q, QStringLiteral("name"));
        if (own.has(name))
            continue;
        insert.exec({{QStringLiteral("name"), name},
                     {QStringLiteral("stocklocid"), stockLocs.keyOf(FieldValue(q, QStringLiteral("sname")))}});
        ++m_counts.salesLocs;
    }
}

// Stage 3: workers by login; one without a login is never added.
void TStoreMerge::workers() {
    const KeysByName own(m_own, QLatin1String(kOwnWorkers));
    QSqlQuery q = Db::Sql::select(m_store, QStringLiteral("select * from worker order by workerid"));
    Db::Statement insert(m_own,
                         QStringLiteral("insert into worker (login,fname,lname)  values (:login,:fname,:lname)"));
    while (nextRow(q)) {
        checkStop();
        const QVariant login = FieldValue(q, QStringLiteral("login"));
        // A worker without a login is skipped before the lookup, which would otherwise match an
        // empty login here.
        if (isEmpty(login) || own.has(login))
            continue;
        insert.exec({{QStringLiteral("login"), login},
                     {QStringLiteral("fname"), FieldValue(q, QStringLiteral("fname"))},
                     {QStringLiteral("lname"), FieldValue(q, QStringLiteral("lname"))}});
        ++m_counts.workers;
    }
}

// Stage 4: a new workstation comes in the sales location of its name here; one this database knows
// already moves to that sales location. One whose store namesake has no sales location (or one this
// database lacks) keeps the sales location it has: there is nothing to move it to.
void TStoreMerge::workstations() {
    const KeysByName own(m_own, QLatin1String(kOwnWorkstations));
    // Read after stage 2, so a workstation can point at a sales location inserted in this run.
    const KeysByName salesLocs(m_own, QLatin1String(kOwnSalesLocs));
    QSqlQuery q =
        Db::Sql::select(m_store, QStringLiteral("select workstation.*, salesloc.name as slname from workstation "
                                                " left join salesloc on workstation.saleslocid=salesloc.saleslocid "
                                                "order by workstation.workstationid"));
    Db::Statement insert(m_own, QStringLiteral("insert into workstation (name,saleslocid) values (:name,:saleslocid)"));
    Db::Statement move(m_own, QStringLiteral("update workstation set saleslocid=:saleslocid "
                                             "where workstationid=:workstationid"));
    while (nextRow(q)) {
        checkStop();
        const QVariant name = FieldValue(q, QStringLiteral("name"));
        const QVariant salesLoc = salesLocs.keyOf(FieldValue(q, QStringLiteral("slname")));
        if (own.has(name)) {
            // With no sales location to move to, an existing workstation keeps its own.
            if (salesLoc.isNull())
                continue;
            move.exec({{QStringLiteral("saleslocid"), salesLoc},
                       {QStringLiteral("workstationid"), own.keyOf(name.toString())}});
            ++m_counts.movedWorkstations;
            continue;
        }
        // A new workstation is inserted with a null sales location when none matches.
        insert.exec({{QStringLiteral("name"), name}, {QStringLiteral("saleslocid"), salesLoc}});
        ++m_counts.workstations;
    }
}

// Stage 5: restaurant tables by code; one without a code is never added.
void TStoreMerge::tables() {
    const KeysByName own(m_own, QLatin1String(kOwnTables));
    QSqlQuery q = Db::Sql::select(m_store, QStringLiteral("select * from rtable order by tableid"));
    Db::Statement insert(m_own, QStringLiteral("insert into rtable (code) values (:code)"));
    while (nextRow(q)) {
        checkStop();
        const QVariant code = FieldValue(q, QStringLiteral("code"));
        if (isEmpty(code) || own.has(code))
            continue;
        insert.exec({{QStringLiteral("code"), code}});
        ++m_counts.tables;
    }
}

// Stage 6.
void TStoreMerge::itemCategories() {
    // The category is matched by name only; btcolor and alias are copied only for categories added
    // here and never updated on existing ones.
    const KeysByName own(m_own, QLatin1String(kOwnItemCats));
    QSqlQuery q = Db::Sql::select(m_store, QStringLiteral("select * from itemcat order by itemcatid"));
    Db::Statement insert(m_own,
                         QStringLiteral("insert into itemcat (name,btcolor,alias) values (:name,:btcolor,:alias)"));
    while (nextRow(q)) {
        checkStop();
        const QVariant name = FieldValue(q, QStringLiteral("name"));
        if (own.has(name))
            continue;
        insert.exec({{QStringLiteral("name"), name},
                     {QStringLiteral("btcolor"), FieldValue(q, QStringLiteral("btcolor"))},
                     {QStringLiteral("alias"), FieldValue(q, QStringLiteral("alias"))}});
        ++m_counts.itemCats;
    }
}

// Stage 7: an item goes into this database's category of the same name (stage 6 made sure there is
// one); items without a category row are left out.
void TStoreMerge::items() {
    const KeysByName own(m_own, QLatin1String(kOwnItems));
    const KeysByName cats(m_own, QLatin1String(kOwnItemCats));
    // The inner join drops items whose category row is missing in the store; cname is that
    // category's name, used to find its key here.
    QSqlQuery q = Db::Sql::select(m_store, QStringLiteral("select item.*, itemcat.name as cname from item "
                                                          " inner join itemcat on item.itemcatid=itemcat.itemcatid "
                                                          "order by item.itemid"));
    Db::Statement insert(m_own, QStringLiteral("insert into item (name,itemcatid,price,code,note) "
                                               "values (:name,:itemcatid,:price,:code,:note)"));
    while (nextRow(q)) {
        checkStop();
        const QVariant name = FieldValue(q, QStringLiteral("name"));
        // An item with an empty name is skipped only when this database already has an item with
        // an empty or null name.
        if (own.has(name))
            continue;
        insert.exec({{QStringLiteral("name"), name},
                     {QStringLiteral("itemcatid"), cats.keyOf(FieldValue(q, QStringLiteral("cname")))},
                     {QStringLiteral("price"), FieldValue(q, QStringLiteral("price"))},
                     {QStringLiteral("code"), FieldValue(q, QStringLiteral("code"))},
                     {QStringLiteral("note"), FieldValue(q, QStringLiteral("note"))}});
        ++m_counts.items;
    }
}

// Stage 8: pay options by name; one without a name is never added.
void TStoreMerge::payOptions() {
    const KeysByName own(m_own, QLatin1String(kOwnPayOptions));
    QSqlQuery q = Db::Sql::select(m_store, QStringLiteral("select * from payoption order by payoptionid"));
    Db::Statement insert(m_own, QStringLiteral("insert into payoption (name) values (:name)"));
    while (nextRow(q)) {
        checkStop();
        const QVariant name = FieldValue(q, QStringLiteral("name"));
        // A pay option without a name is skipped before the lookup, as workers and tables are.
        if (isEmpty(name) || own.has(name))
            continue;
        insert.exec({{QStringLiteral("name"), name}});
        ++m_counts.payOptions;
    }
}

// Stage 9: the store's orders newer than the newest one of this database taken at a workstation of the
// store's (first) sales location, each with its lines and payments.
Outcome TStoreMerge::orders() {
    // Only the store's first sales location by key decides the import point. A store without one
    // gives NoSalesLocation, and Run then commits nothing from the earlier stages.
    QVariant salesLocName;
    {
        QSqlQuery q = Db::Sql::select(m_store, QStringLiteral("select name from salesloc order by saleslocid"));
        if (!nextRow(q))
            return Outcome::NoSalesLocation;
        salesLocName = FieldValue(q, 0);
    }
    // The newest order is the one with the highest orderid, not the latest sdate; its sdate
    // becomes the import point.
    const QVariant newest =
        Db::Sql::value(m_own,
                       QStringLiteral("select first 1 sdate from sorder where workstationid in "
                                      " (select workstation.workstationid from workstation inner join salesloc "
                                      " on workstation.saleslocid=salesloc.saleslocid where salesloc.name = :name) "
                                      " order by orderid desc"),
                       {{QStringLiteral("name"), salesLocName}});
    // With no such order here, the point is 1970-01-01 00:00, so every store order with a later
    // sdate is imported. The comparison is strict, so an order whose sdate equals the point is not
    // taken.
    const QDateTime importPoint = newest.isNull() ? QDateTime(QDate(1970, 1, 1), QTime(0, 0)) : newest.toDateTime();

    // Read after stages 3, 4, 7 and 8, so the maps include the rows those stages inserted.
    const KeysByName workerKeys(m_own, QLatin1String(kOwnWorkers));
    const KeysByName workstationKeys(m_own, QLatin1String(kOwnWorkstations));
    const KeysByName itemKeys(m_own, QLatin1String(kOwnItems));
    const KeysByName payOptionKeys(m_own, QLatin1String(kOwnPayOptions));

    // The inner joins drop store orders whose workstation or worker row is missing. The count and
    // the select share this clause and its parameter, so the progress total matches the rows read.
    const QString storeOrdersFrom =
        QStringLiteral(" from sorder inner join workstation on sorder.workstationid=workstation.workstationid "
                       " inner join worker on sorder.workerid=worker.workerid "
                       " where sorder.sdate>:sdate ");
    const Params since{{QStringLiteral("sdate"), importPoint}};
    // Used only as the total passed to the progress hook.
    const int count = Db::Sql::value(m_store, QStringLiteral("select count(*)") + storeOrdersFrom, since).toInt();

    const QString insertOrder = insertOrderSql();
    Db::Statement insertLine(
        m_own, QStringLiteral("insert into menuitem (orderid,addtime,cost,fnshtime,itemid,price,rcvdtime,serialn,"
                              "status,comamount,comrate,expdate,qty) values (:orderid,:addtime,:cost,:fnshtime,"
                              ":itemid,:price,:rcvdtime,:serialn,:status,:comamount,:comrate,:expdate,:qty)"));
    Db::Statement insertPayment(
        m_own, QStringLiteral("insert into orderpmnt (orderid,status,workerid,workstationid,payoptionid,edate,paid,"
                              "change,net,authcode,medianumber,paidforid,transid) values (:orderid,:status,"
                              ":workerid,:workstationid,:payoptionid,:edate,:paid,:change,:net,:authcode,"
                              ":medianumber,:paidforid,:transid)"));

    QSqlQuery orders = Db::Sql::select(m_store,
                                       QStringLiteral("select sorder.*, workstation.name as wname, worker.login ") +
                                           storeOrdersFrom + QStringLiteral(" order by sorder.orderid"),
                                       since);
    int row = 0;
    while (nextRow(orders)) {
        checkStop();
        Params order;
        for (const QString& column : orderColumns()) {
            // The workstation and the worker are looked up by name and login here; a name without
            // a match binds null.
            if (column == QLatin1String("workstationid"))
                order.add(column, workstationKeys.keyOf(FieldValue(orders, QStringLiteral("wname"))));
            else if (column == QLatin1String("workerid"))
                order.add(column, workerKeys.keyOf(FieldValue(orders, QStringLiteral("login"))));
            else
                order.add(column, FieldValue(orders, column));
        }
        // The new order's key comes back from its own insert: another workstation may add orders meanwhile.
        const QVariant orderId = Db::Sql::insertReturning(m_own, insertOrder, order, QStringLiteral("orderid"));
        // The store's own key, used only to fetch this order's lines and payments from the store.
        const QVariant storeOrderId = FieldValue(orders, QStringLiteral("orderid"));
        ++m_counts.orders;

        {
            // The inner join drops lines whose item row is missing in the store.
            QSqlQuery lines =
                Db::Sql::select(m_store,
                                QStringLiteral("select menuitem.*, item.name as iname from menuitem inner join item "
                                               "on menuitem.itemid=item.itemid where menuitem.orderid=:orderid "
                                               "order by menuitem.menuitemid"),
                                {{QStringLiteral("orderid"), storeOrderId}});
            while (nextRow(lines)) {
                Params line;
                line.add(QStringLiteral("orderid"), orderId);
                // An item that stage 7 left out for lack of a category gives a null itemid, unless
                // this database has an item of that name.
                line.add(QStringLiteral("itemid"), itemKeys.keyOf(FieldValue(lines, QStringLiteral("iname"))));
                for (const QString& column : kLineColumns)
                    line.add(column, FieldValue(lines, column));
                insertLine.exec(line);
                ++m_counts.lines;
            }
        }
        {
            QSqlQuery payments = Db::Sql::select(
                m_store,
                QStringLiteral("select orderpmnt.*, payoption.name as pname,  workstation.name as wname, "
                               "worker.login from orderpmnt left join payoption on "
                               "orderpmnt.payoptionid=payoption.payoptionid inner join workstation on "
                               "orderpmnt.workstationid=workstation.workstationid inner join worker on "
                               "orderpmnt.workerid=worker.workerid  where orderpmnt.orderid=:orderid "
                               "order by orderpmnt.orderpmntid"),
                {{QStringLiteral("orderid"), storeOrderId}});
            while (nextRow(payments)) {
                Params payment;
                payment.add(QStringLiteral("orderid"), orderId);
                payment.add(QStringLiteral("workerid"),
                            workerKeys.keyOf(FieldValue(payments, QStringLiteral("login"))));
                payment.add(QStringLiteral("workstationid"),
                            workstationKeys.keyOf(FieldValue(payments, QStringLiteral("wname"))));
                payment.add(QStringLiteral("payoptionid"),
                            payOptionKeys.keyOf(FieldValue(payments, QStringLiteral("pname"))));
                for (const QString& column : kPaymentColumns)
                    payment.add(column, FieldValue(payments, column));
                insertPayment.exec(payment);
                ++m_counts.payments;
            }
        }

        ++row;
        // Progress is reported after orders 100, 200, and so on, so a run of fewer than 100 orders
        // never reports. A hook that returns false stops the run like a stop request.
        if (row % 100 == 0 && m_hooks.orderProgress && !m_hooks.orderProgress(row, count))
            throw StopRun{};
    }
    return Outcome::Done;
}

Outcome TStoreMerge::Run(const Hooks& hooks, QString* error) {
    // Hooks and counts are reset on every run, so counts never carry over from an earlier run.
    m_hooks = hooks;
    m_counts = {};
    // Between stages the run may be stopped as well as between rows.
    auto stageDone = [this](int stage) {
        if (m_hooks.stageDone)
            m_hooks.stageDone(stage);
        // Stages from kStageCount on are reported without a check for a stop.
        if (stage < kStageCount)
            checkStop();
    };
    Outcome outcome = Outcome::Done;
    QString message;
    try {
        // The store is only read; its reads share one transaction, never committed.
        Db::Transaction storeReads(m_store);
        // The writes of all stages share this transaction, and it is committed only when orders()
        // returns Done. A stop or an error at any stage therefore commits none of the rows.
        Db::Transaction tx(m_own);
        stockLocations();
        stageDone(1);
        salesLocations();
        stageDone(2);
        workers();
        stageDone(3);
        workstations();
        stageDone(4);
        tables();
        stageDone(5);
        itemCategories();
        stageDone(6);
        items();
        stageDone(7);
        payOptions();
        stageDone(8);
        outcome = orders();
        // A commit failure leaves its text in message, which reaches the caller through error.
        if (outcome == Outcome::Done && !tx.commit(&message))
            outcome = Outcome::Failed;
    } catch (const StopRun&) {
        outcome = Outcome::Stopped;
    } catch (const Db::SqlError& e) {
        outcome = Outcome::Failed;
        message = e.message();
    } catch (const std::exception& e) {
        outcome = Outcome::Failed;
        // The text of a standard exception is read in the local 8-bit encoding.
        message = QString::fromLocal8Bit(e.what());
    }
    if (outcome != Outcome::Done) {
        // Counts are cleared whenever nothing was committed, so they never report rows that were
        // not kept.
        m_counts = {};
        if (error)
            *error = message;
        return outcome;
    }
    // Stage 9 is reported only after a successful commit, so its hook sees the merge already
    // stored.
    stageDone(9);
    return outcome;
}

bool SameDatabaseFile(const QString& a, const QString& b) {
    // A file that does not exist gives false, since its canonical path would be empty.
    const QFileInfo fa(a), fb(b);
    if (!fa.exists() || !fb.exists())
        return false;
    // Canonical paths resolve symbolic links and relative parts, so two spellings of one file
    // compare equal.
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace StoreSync
