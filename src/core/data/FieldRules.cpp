/*
 * Installs the field rules on the data module's shared data sets and holds the small display
 * helpers that these rules and other windows share. Install first declares the expected column
 * types from the frDeclared table, then registers display texts for two coded columns, then runs
 * each per-data-set installer in kDataSetRules order. Each installer adds calculated or lookup
 * fields and builds a Db::DataSetHooks (new-row defaults, validation, before-post and
 * before-delete checks, field-change reactions, calculated values). It hands that to an attach
 * callback, which collects the resulting HookLinks for the caller. Several defaults and lookups
 * read the current row of another shared data set, so their results depend on what that data set
 * shows when the hook runs.
 */
#include "core/data/FieldRules.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/CurrentPrice.h"
#include "core/money/Money.h"
#include "core/orders/OrderLines.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "core/util/ColorRef.h"

#include <QDateTime>
#include <QLocale>

#include <functional>

namespace {

using Db::DataSet;
using Db::FieldType;
using Db::RowRef;

// Field and data set names in this file are plain ASCII literals, so a Latin-1 conversion keeps
// them unchanged.
QString frS(const char* s) { return QString::fromLatin1(s); }
// Both an invalid QVariant and a typed null count as NULL here, so a column that was never read
// and a stored NULL are treated alike.
bool frNull(const QVariant& v) { return !v.isValid() || v.isNull(); }
// These are the stored flag texts that DM::GetFlag reads: "1" is on, "0" is off.
const QString frOn = QStringLiteral("1");
const QString frOff = QStringLiteral("0");

// The expected columns of the shared data sets (types only: sizes are the database's).
const struct {
    // Compared with a data set's objectName in Install; an entry whose name matches no shared data
    // set declares nothing.
    const char* dataSet;
    // A ", "-separated list of "name type" pairs; SharedColumns splits on exactly ", " and then
    // one space, and frType maps the type word.
    const char* columns;
} frDeclared[] = {
    {"qryPMeths",
     "payoptionid int, name text, note text, mediatype int, countmedia flag, fiscname text, depaccount text"},
    {"qryOrders", "orderno int, orderid int, sdate datetime, persons int, chit text, ClientFullName text, "
                  "WorkerFullName text, WaitressFullName text, code text, name text, status int, total double, tableid "
                  "int, tagname text, pmntname text, CashierFullName text"},
    {"qryItems",
     "itemcatid int, itemid int, name text, note text, price double, scprice double, status int, code text, flagged "
     "flag, largeicon blob, nontaxable flag, modcatid int, applytax2 flag, applytax3 flag, applytax4 flag, applytax5 "
     "flag, applytax6 flag, choosehostess flag, applytax flag, recipe memo, askforprice flag, issaleitem flag, "
     "ispurchaseitem flag, isstockitem flag, returntostock flag, physqty double, invcatid int, invunitid int, hascomps "
     "flag, barcode text, usepricesched flag, serialized flag, nondisc flag, altname text, vatid int, comrate double, "
     "hasexpdate flag, cfield1 text, cfield2 text, cfield3 text, cfield4 text, cfield5 text, cfield6 text, cfield7 "
     "text, cfield8 text, cfield9 text, itemtype small, ropoint double, barcodetype int"},
    {"qryWorkers", "workerid int, fname text, lname text, phone text, street1 text, street2 text, zip text, city text, "
                   "stateid int, countryid int, login text, pwd text, isadmin flag, note memo, iswaitress flag, "
                   "ishostess flag, tipsrate double, iscashier flag, isinvclerk flag, ispurchman flag, email text, "
                   "barcode text, msrdata text, secroleid int, company text"},
    {"qryTables", "tableId int, code text, postop int, posleft int"},
    {"qryOrder",
     "itemid int, name text, price double, qty double, Menuitemid int, subtotal double, tax double, tips double, total "
     "double, tax_perc double, tips_perc int, orderid int, itemcatid int, catname text, nontaxable flag, modcatid int, "
     "tax2 double, tax_perc2 double, applytax flag, applytax2 flag, applytax3 flag, applytax4 flag, applytax5 flag, "
     "applytax6 flag, status int, nondisc flag, istaxfree flag, partscount small, notes memo, altname text"},
    {"qryOrderItemCats", "itemcatid int, name text, nprinterid int, largeicon blob, btcolor int, haschilds int"},
    {"qryOrderItems",
     "itemid int, Item text, Price double, Note text, Code text, LargeIcon blob, usepricesched flag, AltName text"},
    {"qryNPrinters", "nprinterid int, ldn text, cntype int, template memo, params memo, locname text"},
    {"qryOrderLookup",
     "itemid int, name text, price double, qty double, Menuitemid int, subtotal double, tax double, tips double, total "
     "double, tax_perc double, tips_perc int, orderid int, orderno int, ordertype small, itemcatid int, catname text, "
     "nontaxable flag, modcatid int, hostessid int, status int, serialized flag, itemtype small"},
    {"tblModCat", "modcatid int, name text"},
    {"tblModifier", "modifierid int, modcatid int, name text, price double, itemid int, qty double, usepricesched "
                    "flag, barcode text, pos int, btcolor int"},
    {"tblOrderMod", "menumodid int, menuitemid int, modifierid int, qty small, name text, price double, cost double, "
                    "itemid int, barcode text"},
    {"tblAvMod", "modifierid int, modcatid int, name text, price double, itemid int, qty double, usepricesched flag, "
                 "barcode text, btcolor int"},
    {"qryClients", "clientid int, fname text, lname text, phone text, fax text, mobile text, street1 text, street2 "
                   "text, company text, zip text, city text, stateid int, countryid int, notes memo, email text, "
                   "jobtitle text, accountbalance double, accountlimit double, code text, barcode text, birthdate "
                   "date, disc_perc double, clienttypeid int, vatid text, termc int, taxid text, website text, "
                   "clientactid int, cfield1 text, cfield2 text, cfield3 text, cfield4 text, cfield5 text"},
    {"qryOrderDiscs", "orderdiscid int, disc_name text, disc_perc double, disc_note text, disctypeid int"},
    {"qryChooseWorker",
     "workerid int, fname text, lname text, phone text, street1 text, street2 text, zip text, city text, stateid int, "
     "countryid int, login text, pwd text, isadmin flag, note memo, iswaitress flag, ishostess flag, company text"},
    {"qryNotifPrinters", "nprinterid int, ldn text, cntype int, template memo, params memo, locname text"},
    {"tblWShifts", "wshiftid int, workerid int, sdate datetime, edate datetime, notes text, workstationid int"},
    {"qryWorkerList",
     "workerid int, fname text, lname text, phone text, street1 text, street2 text, zip text, city text, stateid int, "
     "countryid int, login text, pwd text, isadmin flag, note memo, iswaitress flag, ishostess flag, tipsrate double"},
    {"qryWorkStation", "workstationid int, name text, notes text, SALESLOCID int, code text"},
    {"qryPoleEvent", "poleeventid int, code text, useevent flag"},
    {"tblPoleMsg", "polemsgid int, poleeventid int, ptext text, cursorcolumn int, cursorrow int, blink flag"},
    {"tblOrderPmnt", "orderpmntid int, orderid int, paid double, net double, change double, payoptionid int, workerid "
                     "int, edate datetime, medianumber text, workstationid int, paidforid int, authcode text, transid "
                     "text, zdrawerid int, zsiteid int, status small, MEDIAINFO memo"},
    {"qryItemCats", "itemcatid int, name text, nprinterid int, largeicon blob, btcolor int, PARENTICID int, code text"},
    {"qryVendors",
     "vendorid int, fname text, lname text, phone text, fax text, mobile text, email text, street1 text, street2 text, "
     "jobtitle text, company text, zip text, city text, stateid int, countryid int, notes memo"},
    {"qryVOrders",
     "vorderid int, sdate datetime, workerid int, vendorid int, notes memo, subtotal double, discount double, "
     "disc_perc double, freight double, fee double, total double, code int, status small, ordertype small"},
    {"qryVendorLookup",
     "vendorid int, fname text, lname text, phone text, fax text, mobile text, email text, street1 text, street2 text, "
     "jobtitle text, company text, zip text, city text, stateid int, countryid int, notes memo"},
    {"qryInvCats", "invcatid int, name text"},
    {"qryPriceSchedules", "pricescheduleid int, itemid int, dmonday flag, dtuesday flag, dwednesday flag, dthursday "
                          "flag, dfriday flag, dsaturday flag, dsunday flag, price double, fromdate datetime, fromtime "
                          "datetime, todate datetime, totime datetime"},
    {"qryModPriceScheds", "modpriceschedid int, price double, dmonday flag, dtuesday flag, dwednesday flag, dthursday "
                          "flag, dfriday flag, dsaturday flag, dsunday flag, modifierid int, fromdate datetime, todate "
                          "datetime, fromtime datetime, totime datetime"},
    {"qrySecRoleLookup", "secroleid int, paramvalues text, name text"},
    {"qryInvUnits", "INVUNITID int, NAME text"},
    {"qryInvUnitLookup", "INVUNITID int, NAME text, ITEMID int"},
    {"qryGiftCards", "GIFTCARDID int, CODE text, BARCODE text, AMOUNT double, BALANCE double, CDATE datetime, SDATE "
                     "datetime, EDATE datetime, NOTE text, STATUS small, SOITEMID int"},
    {"qryTSlips",
     "tslipid int, notes memo, status small, fromstocklocid int, tostocklocid int, sdate datetime, etadate datetime"},
    {"qryStockLocLookup", "stocklocid int, name text"},
    {"qryCurrencies", "currencyid int, code text, currsymbol text"},
};

// An unknown word falls back to FieldType::Auto; for example "decimal" gives Auto. Whole words are
// matched, so "date" and "datetime" stay distinct.
FieldType frType(const QString& word) {
    static const QHash<QString, FieldType> types{
        {QStringLiteral("int"), FieldType::Integer},   {QStringLiteral("small"), FieldType::SmallInt},
        {QStringLiteral("double"), FieldType::Double}, {QStringLiteral("flag"), FieldType::Flag},
        {QStringLiteral("text"), FieldType::Text},     {QStringLiteral("memo"), FieldType::Memo},
        {QStringLiteral("blob"), FieldType::Blob},     {QStringLiteral("datetime"), FieldType::DateTime},
        {QStringLiteral("date"), FieldType::Date}};
    return types.value(word, FieldType::Auto);
}

// The order, Monday first, must match the indices of frWeekdayName, because DaysRangeText walks
// both with the same index.
const char* const frWeekdayFields[] = {"dmonday", "dtuesday",  "dwednesday", "dthursday",
                                       "dfriday", "dsaturday", "dsunday"};

// Only 0 to 5 have their own case; any other index, 6 or an out-of-range one, gives Sunday.
QString frWeekdayName(int index) { // 0 Monday .. 6 Sunday
    switch (index) {
    case 0: return Tr(608, QStringLiteral("Monday"));
    case 1: return Tr(609, QStringLiteral("Tuesday"));
    case 2: return Tr(610, QStringLiteral("Wednesday"));
    case 3: return Tr(611, QStringLiteral("Thursday"));
    case 4: return Tr(612, QStringLiteral("Friday"));
    case 5: return Tr(613, QStringLiteral("Saturday"));
    default: return Tr(607, QStringLiteral("Sunday"));
    }
}

// A new row's value; the defaults are set through the data set like typed values.
void frSet(DataSet& ds, const char* field, const QVariant& value) { ds.setValue(frS(field), value); }

// The current row's value of another data set, or NULL when it has none.
QVariant frCurrent(DataSet& ds, const char* field) {
    // With the other data set closed, or with no current row (currentRow below 0), the result is
    // an invalid QVariant. The new row's field then becomes NULL; for example, a price schedule
    // added with no item shown gets a NULL itemid.
    return ds.isOpen() && ds.currentRow() >= 0 ? ds.value(frS(field)) : QVariant();
}

// NULL becomes an empty string, so the isEmpty checks below treat NULL and "" the same.
QString frText(const QVariant& v) { return frNull(v) ? QString() : v.toString(); }

// Another item than the row being edited holds the value ("another" is every item for a row not saved
// yet). Bound parameters only.
// A value the column cannot hold clashes with nothing (posting it fails with the database's message).
bool frItemClash(DataSet& items, const char* condition, const QVariant& value) {
    // The condition is a fixed literal from the callers, and only the value and the itemid are
    // bound. "is distinct from" also excludes nothing when the edited row's itemid is NULL, which
    // is how a new row is compared with every stored item.
    const QString sql =
        QStringLiteral("select count(*) from Item where %1 and itemid is distinct from ?").arg(frS(condition));
    // Any SqlError from the count, for example a text too long for the column, is read as no
    // clash.
    try {
        // A count above zero means at least one other item already holds the value.
        return Db::Sql::value(items.database(), sql, {value, items.value(QStringLiteral("itemid"))}).toInt() > 0;
    } catch (const Db::SqlError&) {
        return false;
    }
}

// Display rule of a column coded 0/1 with two translated texts.
Db::DisplayRule frCodedRule(std::function<QString(const QVariant&)> text, std::function<QString()> first,
                            std::function<QString()> second) {
    // rule.text turns a stored code into its text; rule.parse turns typed text back into a code.
    // It calls first and second on each parse, so the texts compared are those of the current
    // translation.
    Db::DisplayRule rule;
    rule.text = std::move(text);
    // Typed text equal to the first text gives 0 and equal to the second gives 1; anything else
    // gives no value. For item status, typing ItemStatusText(1) stores 1.
    rule.parse = [first, second](const QString& typed) -> std::optional<QVariant> {
        if (typed == first())
            return QVariant(0);
        if (typed == second())
            return QVariant(1);
        return std::nullopt;
    };
    return rule;
}

// Only the administrator flag of a worker stored as one keeps the configuration reachable.
bool frIsLastAdmin(DataModule& dm) {
    // True only when the current qryWorkers row reads as an administrator and IsOnlyAdmin finds no
    // other one. A non-administrator row, or one of several administrators, is never blocked by
    // the worker rules.
    return DM::GetFlag(dm.qryWorkers.value(QStringLiteral("isadmin"))) && dm.IsOnlyAdmin();
}

// An item made of components: the items page writes "T"/"F" into hascomps, converted databases and the
// data set's own default hold "1"/"0"; both forms count.
bool frHasComps(const QVariant& value) {
    // Trimming lets a padded "T " match. "F", "0", NULL and an empty text all give false, and "1"
    // is accepted through DM::GetFlag.
    const QString s = frText(value).trimmed();
    return s == QLatin1String("T") || DM::GetFlag(value);
}

// The read-only state of the stock fields follows the current item's hascomps.
void frLockComponents(DataSet& items) {
    // With the data set closed or no current row, locked is false and the three fields are made
    // editable again.
    const bool locked =
        items.isOpen() && items.currentRow() >= 0 && frHasComps(items.value(QStringLiteral("hascomps")));
    // These three fields are the ones set to "0" when hascomps is switched on in InstallItemRules.
    for (const char* f : {"isstockitem", "ispurchaseitem", "serialized"})
        items.setFieldReadOnly(frS(f), locked);
}

// The client/vendor name rule: its one box, then a refusal nobody shows again.
QString frNamesGiven(DataSet& ds) {
    // A name missing from either fname or lname fails the rule; a NULL counts as missing through
    // frText.
    const auto missing = [&](const char* f) { return frText(ds.value(frS(f))).isEmpty(); };
    // The empty result lets the post go on.
    if (!missing("fname") && !missing("lname"))
        return {};
    // The message is shown here once, and refusalShown marks it as shown. The non-empty return
    // still refuses the post, and the row stays in edit.
    const QString message = FieldRules::NameMissingMessage();
    Services::Prompt().error(QString(), message);
    ds.refusalShown();
    return message;
}

} // namespace

// ---- Routines shared with other windows' data sets

namespace DM {

// Collects the names of the weekday flags that read as "1". For example, dmonday and dfriday on
// give "Monday, Friday", all seven give "All Days", and none gives an empty text.
QString DaysRangeText(const RowRef& row) {
    QStringList names;
    for (int i = 0; i < 7; ++i)
        if (GetFlag(row.value(frS(frWeekdayFields[i]))))
            names << frWeekdayName(i);
    if (names.size() == 7)
        return Tr(618, QStringLiteral("All Days"));
    return names.join(QStringLiteral(", "));
}

// Writes the calculated daysrange field that InstallPriceScheduleRules adds to both schedule data
// sets.
void FillDaysRange(const RowRef& row) { row.setValue(QStringLiteral("daysrange"), DaysRangeText(row)); }

// A new schedule therefore starts with every day on, and its daysrange shows "All Days".
void SetAllWeekdays(DataSet& dataSet) {
    for (const char* f : frWeekdayFields)
        dataSet.setValue(frS(f), frOn);
}

// Type 1 reads the sign of amount: 25.0 gives "Withdraw from Account" and -10.0 gives "Deposit
// into Account"; zero counts as a withdrawal. Type 2 is a room charge, and every other type, 0
// included, is a sales order.
QString MoveTypeName(int moveType, double amount) {
    switch (moveType) {
    case 1:
        return amount >= 0 ? Tr(940, QStringLiteral("Withdraw from Account"))
                           : Tr(842, QStringLiteral("Deposit into Account"));
    case 2: return Tr(1508, QStringLiteral("Room Charge"));
    default: return Tr(941, QStringLiteral("Sales Order"));
    }
}

void FillMoveTypeName(const RowRef& row) {
    // A NULL movetypeid reads as 0 and so shows as a sales order; a NULL amount reads as 0.0.
    row.setValue(QStringLiteral("movetypename"), MoveTypeName(row.value(QStringLiteral("movetypeid")).toInt(),
                                                              row.value(QStringLiteral("amount")).toDouble()));
}

// Reads company, fname and lname from the row, with NULL read as empty, and applies the rule of
// the text overload.
QString ClientDisplayName(const RowRef& row) {
    return ClientDisplayName(frText(row.value(QStringLiteral("company"))), frText(row.value(QStringLiteral("fname"))),
                             frText(row.value(QStringLiteral("lname"))));
}

// A non-empty company wins outright. Otherwise the first and last names are joined with a space,
// or only the last name is used when there is no first name. For example, no company with "Ann"
// and "Lee" gives "Ann Lee".
QString ClientDisplayName(const QString& company, const QString& firstName, const QString& lastName) {
    if (!company.isEmpty())
        return company;
    return firstName.isEmpty() ? lastName : firstName + QLatin1Char(' ') + lastName;
}

// Uses the data set's current row.
QString ClientDisplayName(DataSet& dataSet) { return ClientDisplayName(dataSet.currentRef()); }

QString OpenClosedName(const QVariant& status) {
    // Only status 1 reads as closed; NULL, 0 and any other number read as open.
    return !frNull(status) && status.toInt() == 1 ? Tr(228, QStringLiteral("closed")) : Tr(227, QStringLiteral("open"));
}

// Transfer slips and vendor orders share the open/closed rule of OpenClosedName.
void FillTSlipStatusName(const RowRef& row) {
    row.setValue(QStringLiteral("statusname"), OpenClosedName(row.value(QStringLiteral("status"))));
}

void FillVOrderStatusName(const RowRef& row) {
    row.setValue(QStringLiteral("statusname"), OpenClosedName(row.value(QStringLiteral("status"))));
}

} // namespace DM

namespace FieldRules {

// Parsed once, on the first call, from frDeclared, keeping the table's order. Later calls return
// the same list.
const QList<DeclaredColumns>& SharedColumns() {
    static const QList<DeclaredColumns> all = [] {
        QList<DeclaredColumns> list;
        for (const auto& d : frDeclared) {
            DeclaredColumns dc{frS(d.dataSet), {}};
            for (const QString& item : frS(d.columns).split(QStringLiteral(", "))) {
                // Each item is "name type", so words[0] is the column name and words[1] the type
                // word given to frType.
                const QStringList words = item.split(QLatin1Char(' '));
                dc.columns << DeclaredColumn{words[0], frType(words[1])};
            }
            list << dc;
        }
        return list;
    }();
    return all;
}

// With closed orders allowed every order qualifies; otherwise only status 0, and a NULL status
// does not.
bool ShowOrderEnabled(const QVariant& status, bool showClosedOrders) {
    return showClosedOrders || (!frNull(status) && status.toInt() == 0);
}

// Only an order with status 0 opens; NULL and any other status do not.
bool OrderOpensOnDoubleClick(const QVariant& status) { return !frNull(status) && status.toInt() == 0; }

// Only codes 0 and 1 have texts. These are the two texts that the coded display rule in Install
// parses back; NULL and other codes show nothing.
QString ItemStatusText(const QVariant& status) {
    if (frNull(status))
        return {};
    switch (status.toInt()) {
    case 0: return Tr(193, QStringLiteral("available"));
    case 1: return Tr(194, QStringLiteral("inaccessible"));
    default: return {};
    }
}

// The same 0/1 scheme as ItemStatusText, for the printer's connection type.
QString PrinterTypeText(const QVariant& cntype) {
    if (frNull(cntype))
        return {};
    switch (cntype.toInt()) {
    case 0: return Tr(202, QStringLiteral("Windows Driver"));
    case 1: return Tr(203, QStringLiteral("OPOS Driver"));
    default: return {};
    }
}

// Each message is translated through Tr on every call, so it follows the current translation. The
// hooks below return it to refuse a value or a post.
QString DuplicateCodeMessage() {
    return Tr(637,
              QStringLiteral("The list of items already contains an item with this code.\nPlease enter another code."));
}

QString DuplicateBarcodeMessage() {
    return Tr(638, QStringLiteral("The list of items already contains an item with this bar code.\n"
                                  "Please enter another bar code."));
}

QString DuplicateNameMessage() {
    return Tr(7800, QStringLiteral("Cannot save item. Because there is already item with the same name."));
}

QString EmptyLoginMessage() { return Tr(7801, QStringLiteral("Login cannot be empty for worker.")); }

QString OnlyAdminMessage() {
    return Tr(600, QStringLiteral("You cannot uncheck Is Admin option for this worker.\n"
                                  "Because of there are no other administrators in this database.\n"
                                  "Check Is Admin option for one of other workers.\n"
                                  "After that you may uncheck the option for this worker."));
}

QString LastAdminDeleteMessage() {
    return Tr(7802, QStringLiteral("You cannot delete this worker.\n"
                                   "Because of there are no other administrators in this database.\n"
                                   "Check Is Admin option for one of other workers first."));
}

// Returned, and shown once, by frNamesGiven for clients and vendors.
QString NameMissingMessage() { return Tr(634, QStringLiteral("Please specify first name and last name.")); }

namespace {

using Attach = std::function<void(DataSet&, Db::DataSetHooks)>;

// Items
void InstallItemRules(DataModule& dm, const Attach& attach) {
    // qryItems gets the category name as a lookup on qryOrderItemCats by itemcatid.
    DataSet& items = dm.qryItems;
    items.addLookupField(QStringLiteral("catname"), QStringLiteral("itemcatid"), &dm.qryOrderItemCats,
                         QStringLiteral("itemcatid"), QStringLiteral("name"));
    Db::DataSetHooks h;
    h.newRecord = [](DataSet& ds) {
        frSet(ds, "name", QString());
        // CalcTax has six entries. Index 0 sets "applytax" and index i sets "applytax" followed by
        // i+1, so index 2 sets applytax3.
        const auto& calcTax = POSUtils::Settings().CalcTax;
        for (int i = 0; i < 6; ++i)
            ds.setValue(i == 0 ? QStringLiteral("applytax") : QStringLiteral("applytax%1").arg(i + 1),
                        calcTax[i] ? frOn : frOff);
        for (const char* f : {"nontaxable", "nondisc", "flagged", "choosehostess", "askforprice"})
            frSet(ds, f, frOff);
        frSet(ds, "price", 0.0);
        for (const char* f : {"issaleitem", "ispurchaseitem", "isstockitem"})
            frSet(ds, f, frOn);
        // hascomps starts at "0", so a new item's stock fields stay editable.
        frSet(ds, "hascomps", frOff);
        frSet(ds, "returntostock", frOn);
        for (const char* f : {"serialized", "hasexpdate", "usepricesched"})
            frSet(ds, f, frOff);
        // Status 0 is the code ItemStatusText shows as available.
        frSet(ds, "status", 0);
    };
    h.beforePost = [](DataSet& ds) {
        // A NULL price is posted as 0.0. If that write fails, the data set's error is returned and
        // refuses the post.
        if (ds.isNull(QStringLiteral("price")) && !ds.setValue(QStringLiteral("price"), 0.0))
            return ds.lastError();
        return QString();
    };
    h.validate = [](DataSet& ds, const QString& field, const QVariant& value) -> QString {
        // Field names are compared in lower case, so "Code" and "CODE" both reach the code check.
        const QString f = field.toLower();
        const QString text = frText(value);
        if (f == QLatin1String("code")) {
            // An empty code is never checked, so any number of items may have none; only a
            // non-empty code held by another item is refused.
            if (!text.isEmpty() && frItemClash(ds, "code = ?", text))
                return DuplicateCodeMessage();
        } else if (f == QLatin1String("barcode")) {
            if (!text.isEmpty() && frItemClash(ds, "barcode = ?", text))
                return DuplicateBarcodeMessage();
        } else if (f == QLatin1String("name")) {
            // Runs only when the preference forbids same-named items. Both sides are compared in
            // lower case, so "Cola" clashes with a stored "cola".
            if (!Preferences::Prefs()->AllowItemsWithSameName && !text.isEmpty() &&
                frItemClash(ds, "lower(name) = ?", text.toLower()))
                return DuplicateNameMessage();
        }
        return {};
    };
    h.fieldChanged = [](DataSet& ds, const QString& field) {
        const QString f = field.toLower();
        if (f == QLatin1String("itemcatid")) {
            // A category cleared to NULL is stored as 0.
            if (ds.isNull(field))
                ds.setValue(field, 0);
        } else if (f == QLatin1String("hascomps")) {
            // When hascomps turns on, each stock field is unlocked before it is set to "0",
            // because frLockComponents may already have locked it for this row. frLockComponents
            // then locks them; turning hascomps off only unlocks them through the same call.
            if (frHasComps(ds.value(field))) {
                for (const char* other : {"isstockitem", "ispurchaseitem", "serialized"}) {
                    ds.setFieldReadOnly(frS(other), false);
                    frSet(ds, other, frOff);
                }
            }
            frLockComponents(ds);
        }
    };
    // Attaching after the connects would change nothing, since the hooks and the signals act
    // independently.
    attach(items, h);
    // Scrolling, refreshing and cancelling put the lock back for the row shown.
    QObject::connect(&items, &DataSet::currentRowChanged, &items, [&items] { frLockComponents(items); });
    QObject::connect(&items, &DataSet::resetDone, &items, [&items] { frLockComponents(items); });
    // A change to a row other than the current one leaves the lock as it is.
    QObject::connect(&items, &DataSet::rowChanged, &items, [&items](int row) {
        if (row == items.currentRow())
            frLockComponents(items);
    });
}

// Item buttons and modifiers: the price in force now
void InstallItemPriceRules(DataModule& dm, const Attach& attach) {
    // NowPrice is a calculated double, worked out per row in calcFields.
    dm.qryOrderItems.addCalculatedField(QStringLiteral("NowPrice"), QMetaType::fromType<double>());
    Db::DataSetHooks h;
    h.calcFields = [](RowRef row) {
        const QVariant price = row.value(QStringLiteral("Price"));
        QVariant now = price;
        // Without the schedule flag the listed Price is shown as it is. With it,
        // POSUtils::CurrentPrice is asked by itemid, with false and the listed price, so each
        // flagged row costs a lookup.
        if (DM::GetFlag(row.value(QStringLiteral("usepricesched"))))
            now = POSUtils::CurrentPrice(row.dataSet().database(), row.value(QStringLiteral("itemid")).toInt(), false,
                                         price.toDouble());
        row.setValue(QStringLiteral("NowPrice"), now);
    };
    attach(dm.qryOrderItems, h);

    // tblAvMod gets the same NowPrice rule, keyed by modifierid and with true as the third
    // argument.
    dm.tblAvMod.addCalculatedField(QStringLiteral("NowPrice"), QMetaType::fromType<double>());
    Db::DataSetHooks m;
    m.calcFields = [](RowRef row) {
        const QVariant price = row.value(QStringLiteral("price"));
        QVariant now = price;
        if (DM::GetFlag(row.value(QStringLiteral("usepricesched"))))
            now = POSUtils::CurrentPrice(row.dataSet().database(), row.value(QStringLiteral("modifierid")).toInt(),
                                         true, price.toDouble());
        row.setValue(QStringLiteral("NowPrice"), now);
    };
    attach(dm.tblAvMod, m);
}

// Modifiers of a group
void InstallModifierRules(DataModule& dm, const Attach& attach) {
    const QMetaType textType = QMetaType::fromType<QString>();
    dm.tblModifier.addCalculatedField(QStringLiteral("itemname"), textType);
    Db::DataSetHooks h;
    h.newRecord = [&dm](DataSet& ds) {
        frSet(ds, "name", QString());
        frSet(ds, "usepricesched", frOff);
        // A new modifier joins the group shown in tblModCat, or gets a NULL modcatid when no group
        // is shown.
        frSet(ds, "modcatid", frCurrent(dm.tblModCat, "modcatid"));
    };
    // The item's name by its key (the catalogue is not read whole for a few modifiers).
    h.calcFields = [](RowRef row) {
        // A NULL itemid gives an empty name without a query. Otherwise one statement per
        // calculated row reads the item's name, and a NULL result shows as empty.
        const QVariant item = row.value(QStringLiteral("itemid"));
        row.setValue(QStringLiteral("itemname"),
                     frNull(item)
                         ? QString()
                         : frText(Db::Sql::value(row.dataSet().database(),
                                                 QStringLiteral("select name from Item where itemid = ?"), {item})));
    };
    attach(dm.tblModifier, h);
}

// Workers
void InstallWorkerRules(DataModule& dm, const Attach& attach) {
    const QMetaType textType = QMetaType::fromType<QString>();
    DataSet& workers = dm.qryWorkers;
    // secroleparams is a calculated text filled from qrySecRoleLookup by secroleid.
    workers.addCalculatedField(QStringLiteral("secroleparams"), textType);
    Db::DataSetHooks h;
    // A new worker starts with every role flag off, the administrator flag included.
    h.newRecord = [](DataSet& ds) {
        for (const char* f : {"isadmin", "iswaitress", "ishostess", "iscashier", "isinvclerk", "ispurchman"})
            frSet(ds, f, frOff);
    };
    h.calcFields = [&dm](RowRef row) {
        // A NULL secroleid gives an empty text. Otherwise the paramvalues of the first lookup row
        // with the same secroleid is used, or NULL when there is none.
        DM::FillLookupField(row, QStringLiteral("secroleparams"), QStringLiteral("secroleid"), QString(),
                            QStringLiteral("paramvalues"), QStringLiteral("secroleid"), dm.qrySecRoleLookup);
    };
    h.validate = [&dm](DataSet& ds, const QString& field, const QVariant& value) -> QString {
        const QString f = field.toLower();
        // Both NULL and an empty login are refused.
        if (f == QLatin1String("login") && frText(value).isEmpty())
            return EmptyLoginMessage();
        // Unticking the flag of the only administrator is refused; the tick stays.
        if (f == QLatin1String("isadmin") && !DM::GetFlag(value) && &ds == &dm.qryWorkers && frIsLastAdmin(dm))
            return OnlyAdminMessage();
        return {};
    };
    // Deleting the only administrator would lock everyone out of the configuration as well.
    h.beforeDelete = [&dm](DataSet& ds) -> QString {
        // The same last-administrator test as for unticking, here before a delete of the current
        // qryWorkers row.
        return &ds == &dm.qryWorkers && frIsLastAdmin(dm) ? LastAdminDeleteMessage() : QString();
    };
    attach(workers, h);
}

// Pay options, kitchen printers, categories
void InstallOptionRules(DataModule& dm, const Attach& attach) {
    const QMetaType textType = QMetaType::fromType<QString>();
    Db::DataSetHooks h;
    h.newRecord = [](DataSet& ds) {
        // A new pay option starts with media type 0 and countmedia off.
        frSet(ds, "mediatype", 0);
        frSet(ds, "countmedia", frOff);
    };
    attach(dm.qryPMeths, h);

    dm.qryNPrinters.addCalculatedField(QStringLiteral("idldn"), textType);
    Db::DataSetHooks p;
    // A new printer starts with connection type 0, the code PrinterTypeText shows as the first
    // driver kind.
    p.newRecord = [](DataSet& ds) { frSet(ds, "cntype", 0); };
    p.calcFields = [](RowRef row) {
        // For example, nprinterid 3 with ldn "Kitchen" gives "3 - Kitchen"; a NULL part leaves its
        // side of " - " empty.
        row.setValue(QStringLiteral("idldn"), frText(row.value(QStringLiteral("nprinterid"))) + QStringLiteral(" - ") +
                                                  frText(row.value(QStringLiteral("ldn"))));
    };
    attach(dm.qryNPrinters, p);

    Db::DataSetHooks c;
    c.newRecord = [](DataSet& ds) {
        frSet(ds, "btcolor", ColorRef::Rgb(0xF5, 0xF5, 0xDC).toInt()); // stored as the number 14480885
        // The name starts as an empty text rather than NULL.
        frSet(ds, "name", QString());
    };
    attach(dm.qryItemCats, c);
}

// Price schedules of items and modifiers
void InstallPriceScheduleRules(DataModule& dm, const Attach& attach) {
    const QMetaType textType = QMetaType::fromType<QString>();
    // Both schedule data sets get the same daysrange calculated field, filled by
    // DM::FillDaysRange.
    for (DataSet* ds : {&dm.qryPriceSchedules, &dm.qryModPriceScheds})
        ds->addCalculatedField(QStringLiteral("daysrange"), textType);
    Db::DataSetHooks h;
    h.newRecord = [&dm](DataSet& ds) {
        DM::SetAllWeekdays(ds);
        // A new item schedule starts with all weekdays on and the current item's price and id.
        // With no current item, both are NULL.
        frSet(ds, "price", frCurrent(dm.qryItems, "price"));
        frSet(ds, "itemid", frCurrent(dm.qryItems, "itemid"));
    };
    h.calcFields = [](RowRef row) { DM::FillDaysRange(row); };
    attach(dm.qryPriceSchedules, h);
    Db::DataSetHooks m;
    m.newRecord = [&dm](DataSet& ds) {
        DM::SetAllWeekdays(ds);
        // A modifier schedule takes its price and modifierid from the current tblModifier row in
        // the same way.
        frSet(ds, "price", frCurrent(dm.tblModifier, "price"));
        frSet(ds, "modifierid", frCurrent(dm.tblModifier, "modifierid"));
    };
    m.calcFields = [](RowRef row) { DM::FillDaysRange(row); };
    attach(dm.qryModPriceScheds, m);
}

// Clients and vendors
void InstallClientVendorRules(DataModule& dm, const Attach& attach) {
    const QMetaType textType = QMetaType::fromType<QString>();
    DataSet& clients = dm.qryClients;
    clients.addCalculatedField(QStringLiteral("fullname"), textType);
    clients.addCalculatedField(QStringLiteral("authorizedamount"), QMetaType::fromType<double>());
    // The client type's name is a lookup on qryClientTypeLookup by clienttypeid.
    clients.addLookupField(QStringLiteral("clienttypename"), QStringLiteral("clienttypeid"), &dm.qryClientTypeLookup,
                           QStringLiteral("clienttypeid"), QStringLiteral("name"));
    Db::DataSetHooks h;
    h.newRecord = [](DataSet& ds) {
        frSet(ds, "accountbalance", 0.0);
        // A new client starts with a zero balance and the preference's default account limit.
        frSet(ds, "accountlimit", Preferences::Prefs()->DefaultCAccountLimit);
    };
    // Clients need both names, even when a company is given; the same rule guards vendors below.
    h.beforePost = frNamesGiven;
    h.calcFields = [](RowRef row) {
        const QVariant first = row.value(QStringLiteral("fname"));
        const QVariant last = row.value(QStringLiteral("lname"));
        const QVariant company = row.value(QStringLiteral("company"));
        QString full = frText(first);
        // For example, "Ann", "Lee" and "Corner Shop" give "Ann Lee (Corner Shop)"; NULL parts are
        // left out with their separators, except the first name, which becomes empty.
        if (!frNull(last))
            full += QLatin1Char(' ') + last.toString();
        if (!frNull(company))
            full += QStringLiteral(" (") + company.toString() + QLatin1Char(')');
        row.setValue(QStringLiteral("fullname"), full);
        const QVariant limit = row.value(QStringLiteral("accountlimit"));
        const QVariant balance = row.value(QStringLiteral("accountbalance"));
        QVariant authorized{QMetaType::fromType<double>()};
        // The authorized amount is worked out only for a positive limit with both values set:
        // limit 500 and balance 120 give 380. Otherwise it stays a NULL double.
        if (!frNull(limit) && !frNull(balance) && limit.toDouble() > 0)
            authorized = limit.toDouble() - balance.toDouble();
        row.setValue(QStringLiteral("authorizedamount"), authorized);
    };
    attach(clients, h);

    Db::DataSetHooks v;
    v.beforePost = frNamesGiven;
    attach(dm.qryVendors, v);

    dm.qryVendorLookup.addCalculatedField(QStringLiteral("name"), textType);
    Db::DataSetHooks l;
    // The vendor lookup's name uses DM::ClientDisplayName: the company when there is one,
    // otherwise the first and last names.
    l.calcFields = [](RowRef row) { row.setValue(QStringLiteral("name"), DM::ClientDisplayName(row)); };
    attach(dm.qryVendorLookup, l);

    dm.qryVOrders.addCalculatedField(QStringLiteral("statusname"), textType);
    dm.qryVOrders.addCalculatedField(QStringLiteral("vendorname"), textType);
    Db::DataSetHooks o;
    o.calcFields = [&dm](RowRef row) {
        DM::FillVOrderStatusName(row);
        // vendorname is the company of the qryVendorLookup row with the same vendorid. A NULL
        // vendorid gives an empty text, and a vendor not found gives NULL.
        DM::FillLookupField(row, QStringLiteral("vendorname"), QStringLiteral("vendorid"), QString(),
                            QStringLiteral("company"), QStringLiteral("vendorid"), dm.qryVendorLookup);
    };
    attach(dm.qryVOrders, o);
}

// Shifts, customer display, gift cards, discounts
void InstallShiftDisplayCardRules(DataModule& dm, const Attach& attach) {
    const QMetaType textType = QMetaType::fromType<QString>();
    Db::DataSetHooks s;
    // A new shift belongs to the worker shown in qryWorkerList, or gets a NULL workerid when none
    // is shown.
    s.newRecord = [&dm](DataSet& ds) { frSet(ds, "workerid", frCurrent(dm.qryWorkerList, "workerid")); };
    attach(dm.tblWShifts, s);

    dm.qryPoleEvent.addCalculatedField(QStringLiteral("name"), textType);
    dm.qryPoleEvent.addCalculatedField(QStringLiteral("useeventlabel"), textType);
    Db::DataSetHooks e;
    e.calcFields = [](RowRef row) {
        const QString code = frText(row.value(QStringLiteral("code")));
        QString name;
        // Only the six event codes listed have names; any other code gets an empty name.
        if (code == QLatin1String("OnNewOrder"))
            name = Tr(5, QStringLiteral("New Order"));
        else if (code == QLatin1String("OnPrintBill"))
            name = Tr(6, QStringLiteral("Print Bill"));
        else if (code == QLatin1String("OnShowPaymentWindow"))
            name = Tr(92, QStringLiteral("Show Take Payment window"));
        else if (code == QLatin1String("OnAddPayment"))
            name = Tr(635, QStringLiteral("Add Payment"));
        else if (code == QLatin1String("OnClosePaymentWindow"))
            name = Tr(636, QStringLiteral("Close Take Payment window"));
        else if (code == QLatin1String("OnAddItemToOrder"))
            name = Tr(765, QStringLiteral("Add Item to Order"));
        row.setValue(QStringLiteral("name"), name);
        // useevent reads as "Yes" only for "1"; NULL and "0" show "No".
        row.setValue(QStringLiteral("useeventlabel"), DM::GetFlag(row.value(QStringLiteral("useevent")))
                                                          ? Tr(137, QStringLiteral("Yes"))
                                                          : Tr(138, QStringLiteral("No")));
    };
    attach(dm.qryPoleEvent, e);

    Db::DataSetHooks m;
    m.newRecord = [&dm](DataSet& ds) {
        // A new display message belongs to the event shown in qryPoleEvent and starts without
        // blinking and with an empty text.
        frSet(ds, "poleeventid", frCurrent(dm.qryPoleEvent, "poleeventid"));
        frSet(ds, "blink", frOff);
        frSet(ds, "ptext", QString());
    };
    attach(dm.tblPoleMsg, m);

    Db::DataSetHooks g;
    // A new gift card is dated with the local time of its creation.
    g.newRecord = [](DataSet& ds) { frSet(ds, "cdate", QDateTime::currentDateTime()); };
    g.beforePost = [](DataSet& ds) {
        // A card posted without a balance starts with its full amount. A failed write returns the
        // data set's error, which refuses the post.
        if (ds.isNull(QStringLiteral("balance")) &&
            !ds.setValue(QStringLiteral("balance"), ds.value(QStringLiteral("amount"))))
            return ds.lastError();
        return QString();
    };
    attach(dm.qryGiftCards, g);

    dm.qryOrderDiscs.addCalculatedField(QStringLiteral("disclabel"), textType);
    Db::DataSetHooks d;
    d.calcFields = [](RowRef row) {
        const QVariant perc = row.value(QStringLiteral("disc_perc"));
        QString label;
        // Type 1 shows disc_perc as money, for example FormatMoney(5.0). Every other type, NULL
        // included, shows a percentage in the current locale, so 12.5 shows as "12.5 %".
        if (row.value(QStringLiteral("disctypeid")).toInt() == 1)
            label = POSUtils::FormatMoney(perc.toDouble());
        else
            label = QLocale().toString(perc.toDouble(), 'g', 15) + QStringLiteral(" %");
        row.setValue(QStringLiteral("disclabel"), label);
    };
    attach(dm.qryOrderDiscs, d);
}

// Payments of an order
void InstallOrderPaymentRules(DataModule& dm, const Attach& attach) {
    const QMetaType textType = QMetaType::fromType<QString>();
    DataSet& pmnt = dm.tblOrderPmnt;
    // Four calculated texts and one calculated int, all filled per row in calcFields below.
    for (const char* f : {"paidforname", "pmntname", "pmntfiscname", "workername"})
        pmnt.addCalculatedField(frS(f), textType);
    pmnt.addCalculatedField(QStringLiteral("mediatype"), QMetaType::fromType<int>());
    Db::DataSetHooks h;
    h.calcFields = [&dm](RowRef row) {
        const int paidFor = row.value(QStringLiteral("paidforid")).toInt();
        // Code 1 gives "Tips", code 2 "Deposit", and everything else, NULL included, "Order";
        // these texts are not translated.
        row.setValue(QStringLiteral("paidforname"), paidFor == 1   ? QStringLiteral("Tips")
                                                    : paidFor == 2 ? QStringLiteral("Deposit")
                                                                   : QStringLiteral("Order"));
        const QVariant option = row.value(QStringLiteral("payoptionid"));
        // Each lookup reads the qryPMeths row with the payment's payoptionid. A NULL payoptionid
        // gives the none value, for example 0 for mediatype.
        const auto fromOption = [&](const char* target, const char* source, const QVariant& none) {
            DM::FillLookupField(row, frS(target), QStringLiteral("payoptionid"), none, frS(source),
                                QStringLiteral("payoptionid"), dm.qryPMeths);
        };
        fromOption("pmntname", "name", QString());
        fromOption("pmntfiscname", "fiscname", QString());
        fromOption("mediatype", "mediatype", 0);
        // The cashier's login comes from qryWorkerList by workerid, so workers not in that data
        // set show NULL.
        DM::FillLookupField(row, QStringLiteral("workername"), QStringLiteral("workerid"), QString(),
                            QStringLiteral("login"), QStringLiteral("workerid"), dm.qryWorkerList);
    };
    attach(pmnt, h);
}

// Order list, transfer slips
void InstallOrderListRules(DataModule& dm, const Attach& attach) {
    const QMetaType textType = QMetaType::fromType<QString>();
    dm.qryOrders.addCalculatedField(QStringLiteral("statusname"), textType);
    Db::DataSetHooks o;
    o.calcFields = [](RowRef row) {
        const QVariant status = row.value(QStringLiteral("status"));
        // A NULL status shows nothing; any other status gets the name from
        // POSUtils::OrderStatusName.
        row.setValue(QStringLiteral("statusname"),
                     frNull(status) ? QString() : POSUtils::OrderStatusName(status.toInt()));
    };
    attach(dm.qryOrders, o);

    DataSet& slips = dm.qryTSlips;
    slips.addCalculatedField(QStringLiteral("statusname"), textType);
    // Both stock locations are lookups on the same qryStockLocLookup, one through fromstocklocid
    // and one through tostocklocid.
    slips.addLookupField(QStringLiteral("fromstocklocname"), QStringLiteral("fromstocklocid"), &dm.qryStockLocLookup,
                         QStringLiteral("stocklocid"), QStringLiteral("name"));
    slips.addLookupField(QStringLiteral("tostocklocname"), QStringLiteral("tostocklocid"), &dm.qryStockLocLookup,
                         QStringLiteral("stocklocid"), QStringLiteral("name"));
    Db::DataSetHooks t;
    // The slip's status text follows DM::OpenClosedName: 1 is closed and anything else is open.
    t.calcFields = [](RowRef row) { DM::FillTSlipStatusName(row); };
    attach(slips, t);
}

// The rules by data set, installed in this order.
using DataSetRules = void (*)(DataModule&, const Attach&);
// Install runs these installers front to back, and the links are collected in that order.
const DataSetRules kDataSetRules[] = {
    InstallItemRules,         InstallItemPriceRules,     InstallModifierRules,     InstallWorkerRules,
    InstallOptionRules,       InstallPriceScheduleRules, InstallClientVendorRules, InstallShiftDisplayCardRules,
    InstallOrderPaymentRules, InstallOrderListRules,
};

} // namespace

// Each attach call adds one HookLink on the Rule layer to the returned vector, so the hooks
// installed here belong to whoever holds the result.
std::vector<Db::HookLink> Install(DataModule& dm) {
    std::vector<Db::HookLink> links;
    const auto attach = [&](DataSet& ds, Db::DataSetHooks hooks) {
        // The hooks are moved into the data set; the link returned by attachHooks is what is kept.
        links.push_back(ds.attachHooks(std::move(hooks), Db::HookLayer::Rule));
    };

    // ---- Declared columns
    for (const DeclaredColumns& d : SharedColumns())
        for (DataSet* ds : dm.dataSets())
            if (ds->objectName() == d.dataSet)
                for (const DeclaredColumn& c : d.columns)
                    ds->declareField(c.name, c.type);

    // ---- Display texts of coded columns
    Db::DeclareDisplay(QStringLiteral("Item"), QStringLiteral("status"),
                       frCodedRule(
                           ItemStatusText, [] { return ItemStatusText(0); }, [] { return ItemStatusText(1); }));
    // Display rules are keyed by table and column name, not by data set, so they apply wherever
    // that table's column is shown.
    Db::DeclareDisplay(QStringLiteral("NPrinter"), QStringLiteral("cntype"),
                       frCodedRule(
                           PrinterTypeText, [] { return PrinterTypeText(0); }, [] { return PrinterTypeText(1); }));

    // ---- Rules of each data set
    for (const DataSetRules install : kDataSetRules)
        install(dm, attach);
    // The vector holds one link per attach call made by the installers.
    return links;
}

} // namespace FieldRules
