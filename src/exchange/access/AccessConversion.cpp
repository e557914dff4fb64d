/*
 * Converts an Access database into a new Firebird file. Run wraps run, which reads the .mdb into a
 * staging copy and upgrades that copy when its version is 55 or lower. It then creates the
 * Firebird database under a ".partial" name, copies every table of kTables in batches with values
 * reshaped by targetValue, and writes the version record. Last, it renames the finished file over
 * the target. Table and column rules come from Tables(), built once from kTables. Messages and
 * progress leave through the Callbacks, and a stop request checked between steps and rows throws
 * Stopped, which Run reports as Outcome::Stopped.
 */
#include "exchange/access/AccessConversion.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/NewDatabase.h"
#include "platform/access/AccessSource.h"
#include "platform/access/AccessStaging.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace DBConv {

namespace {

// One table's copy rule in compact form: target is the Firebird table, source the staging table,
// key the column the rows are ordered by, and generator the sequence restarted after the copy,
// empty for none (COUNTRY, STATE).
struct RawTable {
    int statusId; // 0: "Exporting" and the table's name
    const char* target;
    const char* source;
    const char* key;
    const char* generator;
    const char* status;
    // Space-separated "NAME:code" entries read by buildTables and kindOf; for example "NAME:V100"
    // is a text column of size 100.
    const char* columns; // NAME:kind, kind I integer, S smallint, D float, T timestamp, Vn text of n, X memo,
        // B binary, M money, F flag
};

// clang-format off
const RawTable kTables[] = {
    {14020, "COUNTRY", "Country", "COUNTRYID", "", "Exporting countries",
     "COUNTRYID:I NAME:V100"},
    {14021, "STATE", "State", "STATEID", "", "Exporting states",
     "STATEID:I NAME:V100"},
    {14022, "PAYOPTION", "PAYOPTION", "PAYOPTIONID", "GEN_PAYOPTIONID", "Exporting payment methods",
     "PAYOPTIONID:I NAME:V50 MEDIATYPE:I COUNTMEDIA:F"},
    {14023, "POLEEVENT", "POLEEVENT", "POLEEVENTID", "GEN_POLEEVENTID", "Exporting pole events",
     "POLEEVENTID:I CODE:V50 USEEVENT:F"},
    {14024, "RTABLE", "Table", "TABLEID", "GEN_TABLEID", "Exporting tables",
     "TABLEID:I CODE:V20 POSLEFT:I POSTOP:I"},
    {14025, "ORDERTYPE", "OrderType", "ORDERTYPEID", "GEN_ORDERTYPEID", "Exporting order types",
     "ORDERTYPEID:I NAME:V50 CALCTAX:F CALCTAX2:F CALCTAX3:F CALCTAX4:F CHARGETIPS:F"},
    {14026, "ITEMCAT", "ITEMCAT", "ITEMCATID", "GEN_ITEMCATID", "Exporting item categories",
     "ITEMCATID:I NAME:V50 BTCOLOR:I NPRINTERID:I LARGEICON:B"},
    {14027, "ITEM", "ITEM", "ITEMID", "GEN_ITEMID", "Exporting items",
     "ITEMID:I NAME:V100 ALTNAME:V100 APPLYTAX:F APPLYTAX2:F APPLYTAX3:F APPLYTAX4:F ASKFORPRICE:F BARCODE:V50 CHOOSEHOSTESS:F CODE:V20 FLAGGED:F HASCOMPS:F INVCATID:I ISPURCHASEITEM:F ISSALEITEM:F ISSTOCKITEM:F ITEMCATID:I LARGEICON:B NONDISC:F NONTAXABLE:F NOTE:V150 PRICE:M RETURNTOSTOCK:F SERIALIZED:F STATUS:I USEPRICESCHED:F MODCATID:I ONHCOST:M ONHQTY:D PHYSQTY:D RECIPE:X"},
    {0, "CADEPOSIT", "CADEPOSIT", "CADEPOSITID", "GEN_CADEPOSITID", "",
     "CADEPOSITID:I AMOUNT:M CLIENTID:I SDATE:T WORKERID:I"},
    {0, "CLIENT", "CLIENT", "CLIENTID", "GEN_CLIENTID", "",
     "CLIENTID:I ACCOUNTBALANCE:M ACCOUNTLIMIT:M CCODE:V50 CITY:V50 COMPANY:V50 COUNTRYID:I EMAIL:V50 FAX:V50 FNAME:V50 JOBTITLE:V50 LNAME:V50 MOBILE:V50 NOTES:X PHONE:V50 PWD:V20 STATEID:I STREET1:V100 STREET2:V100 ZIP:V50"},
    {0, "CLIENTACCOUNT", "CLIENTACCOUNT", "CLIENTACCOUNTID", "GEN_CLIENTACCOUNTID", "",
     "CLIENTACCOUNTID:I AMOUNT:M CLIENTID:I MOVEORDERID:I MOVETYPEID:I SDATE:T STAYID:I"},
    {0, "CLIENTTYPE", "CLIENTTYPE", "CLIENTTYPEID", "GEN_CLIENTTYPEID", "",
     "CLIENTTYPEID:I CODE:V50 NAME:V50"},
    {0, "EMAILMSG", "EMAILMSG", "EMAILMSGID", "GEN_EMAILMSGID", "",
     "EMAILMSGID:I BODY:X CDATE:T DELIVERYRECEIPT:F DESTID:S READRECEIPT:F SDATE:T SUBJECT:V200"},
    {0, "INVCAT", "INVCAT", "INVCATID", "GEN_INVCATID", "",
     "INVCATID:I NAME:V50"},
    {0, "INVCHANGE", "INVCHANGE", "INVCHANGEID", "GEN_INVCHANGEID", "",
     "INVCHANGEID:I AVQTY:D CHANGETYPEID:S COST:M ITEMID:I ORDERITEMID:I QTY:D SDATE:T SERIALN:V50"},
    {0, "INVCOVER", "INVCOVER", "INVCOVERID", "GEN_INVCOVERID", "",
     "INVCOVERID:I DINVCHANGEID:I QTY:D SINVCHANGEID:I"},
    {0, "INVUPDATE", "INVUPDATE", "INVUPDATEID", "GEN_INVUPDATEID", "",
     "INVUPDATEID:I SDATE:T WORKERID:I"},
    {0, "ITEMCOMP", "ITEMCOMP", "ITEMCOMPID", "GEN_ITEMCOMPID", "",
     "ITEMCOMPID:I COMPITEMID:I ITEMID:I QTY:D"},
    {0, "MEDIAT", "MEDIAT", "MEDIATID", "GEN_MEDIATID", "",
     "MEDIATID:I MEDIATYPE:I"},
    {0, "MENUITEM", "MENUITEM", "MENUITEMID", "GEN_MENUITEMID", "",
     "ADDTIME:T COOKERID:I COST:M FNSHTIME:T HOSTESSID:I ITEMID:I MENUITEMID:I NOTES:X ORDERID:I PRICE:M QTY:D RCVDTIME:T REFUNDMENUITEMID:I REFUNDORDERID:I REFUNDREASON:X SERIALN:V50 STATUS:I"},
    {0, "MENUMOD", "MENUMOD", "MENUMODID", "GEN_MENUMODID", "",
     "COST:M MENUITEMID:I MENUMODID:I MODIFIERID:I PRICE:M QTY:I"},
    {0, "MODCAT", "MODCAT", "MODCATID", "GEN_MODCATID", "",
     "MODCATID:I NAME:V50"},
    {0, "MODIFIER", "MODIFIER", "MODIFIERID", "GEN_MODIFIERID", "",
     "ITEMID:I MODCATID:I MODIFIERID:I NAME:V50 PRICE:M QTY:D USEPRICESCHED:F"},
    {0, "MODPRICESCHED", "MODPRICESCHED", "MODPRICESCHEDID", "GEN_MODPRICESCHEDID", "",
     "DFRIDAY:F DMONDAY:F DSATURDAY:F DSUNDAY:F DTHURSDAY:F DTUESDAY:F DWEDNESDAY:F FROMDATE:T FROMTIME:T MODIFIERID:I MODPRICESCHEDID:I PRICE:M TODATE:T TOTIME:T"},
    {0, "NPRINTER", "NPRINTER", "NPRINTERID", "GEN_NPRINTERID", "",
     "CNTYPE:I LDN:V50 LOCNAME:V30 NPRINTERID:I PARAMS:X TEMPLATE:X"},
    {0, "ORDERDISC", "ORDERDISC", "ORDERDISCID", "GEN_ORDERDISCID", "",
     "DISC_NAME:V255 DISC_NOTE:V255 DISC_PERC:D DISCTYPEID:I ORDERDISCID:I"},
    {0, "ORDERPMNT", "ORDERPMNT", "ORDERPMNTID", "GEN_ORDERPMNTID", "",
     "AUTHCODE:V10 CHANGE:M EDATE:T MEDIANUMBER:V50 NET:M ORDERID:I ORDERPMNTID:I PAID:M PAIDFORID:I PAYOPTIONID:I STATUS:S TRANSID:V50 WORKERID:I WORKSTATIONID:I ZDRAWERID:I ZSITEID:I"},
    {0, "POLEMSG", "POLEMSG", "POLEMSGID", "GEN_POLEMSGID", "",
     "BLINK:F CURSORCOLUMN:I CURSORROW:I POLEEVENTID:I POLEMSGID:I PTEXT:V250"},
    {0, "PRICESCHEDULE", "PRICESCHEDULE", "PRICESCHEDULEID", "GEN_PRICESCHEDULEID", "",
     "DFRIDAY:F DMONDAY:F DSATURDAY:F DSUNDAY:F DTHURSDAY:F DTUESDAY:F DWEDNESDAY:F FROMDATE:T FROMTIME:T ITEMID:I PRICE:M PRICESCHEDULEID:I TODATE:T TOTIME:T"},
    {0, "ROOM", "ROOM", "ROOMID", "GEN_ROOMID", "",
     "CODE:V50 ROOMID:I ROOMTYPEID:I"},
    {0, "ROOMCHARGE", "ROOMCHARGE", "ROOMCHARGEID", "GEN_ROOMCHARGEID", "",
     "CLIENTID:I FROMDATE:T ROOMCHARGEID:I ROOMID:I SDATE:T STAYID:I SUBTOTAL:M TAX_PERC1:D TAX_PERC2:D TAX_PERC3:D TAX_PERC4:D TAX1:M TAX2:M TAX3:M TAX4:M TODATE:T TOTAL:M"},
    {0, "ROOMTYPE", "ROOMTYPE", "ROOMTYPEID", "GEN_ROOMTYPEID", "",
     "APPLYTAX1:F APPLYTAX2:F APPLYTAX3:F APPLYTAX4:F NAME:V50 PERSONSADULT:S PRICECHILD:M PRICEDAY:M PRICEEXTRAPERSON:M PRICEMONTH:M PRICESINGLEPERSON:M PRICEWE:M PRICEWEEK:M RCPERIODID:S ROOMTYPEID:I"},
    {0, "SECROLE", "SECROLE", "SECROLEID", "GEN_SECROLEID", "",
     "NAME:V50 PARAMVALUES:V255 SECROLEID:I"},
    {0, "SORDER", "Order", "ORDERID", "GEN_ORDERID", "",
     "ADDRESS:V250 CHIT:V20 CLIENTID:I CLIENTTYPEID:I CLIENTTYPENO:I DISC_PERC:D DISCOUNT:M DISCTYPEID:I EDATE:T ISTAXFREE:F ORDERDISCID:I ORDERID:I ORDERNO:I ORDERTYPEID:I PARTSCOUNT:S PERSONS:I SDATE:T STATUS:I SUBTOTAL:M TABLEID:I TAX:M TAX_PERC:D TAX_PERC2:D TAX_PERC3:D TAX_PERC4:D TAX2:M TAX3:M TAX4:M TAXABLETOTAL:M TAXABLETOTAL2:M TAXABLETOTAL3:M TAXABLETOTAL4:M TIPS:M TIPS_PERC:I TOTAL:M WAITRESSID:I WORKERID:I WORKSTATIONID:I ZDRAWERID:I ZSITEID:I"},
    {0, "STAY", "STAY", "STAYID", "GEN_STAYID", "",
     "CIDATE:T CLIENTID:I CODATE:T EDATE:T NOTES:X SDATE:T STATUS:S STAYID:I STAYRESID:I"},
    {0, "STAYRES", "STAYRES", "STAYRESID", "GEN_STAYRESID", "",
     "CDATE:T CLIENTID:I FROMDATE:T NOTES:X RDATE:T STATUS:S STAYRESID:I TODATE:T"},
    {0, "STAYRESROOM", "STAYRESROOM", "STAYRESROOMID", "GEN_STAYRESROOMID", "",
     "FROMDATE:T NOTES:V250 PERSONSADULTS:S PERSONSCHILDS:S ROOMID:I STAYRESID:I STAYRESROOMID:I TODATE:T"},
    {0, "STAYROOM", "STAYROOM", "STAYROOMID", "GEN_STAYROOMID", "",
     "FROMDATE:T NOTES:V250 PERSONSADULTS:S PERSONSCHILDS:S ROOMID:I STAYID:I STAYROOMID:I TODATE:T"},
    {0, "VENDOR", "VENDOR", "VENDORID", "GEN_VENDORID", "",
     "CITY:V50 COMPANY:V50 COUNTRYID:I EMAIL:V50 FAX:V50 FNAME:V50 JOBTITLE:V50 LNAME:V50 MOBILE:V50 NOTES:X PHONE:V50 STATEID:I STREET1:V100 STREET2:V100 VENDORID:I ZIP:V50"},
    {0, "VOITEM", "VOITEM", "VOITEMID", "GEN_VOITEMID", "",
     "COST:M ITEMID:I QTY:D SERIALN:V50 VOITEMID:I VORDERID:I"},
    {0, "VORDER", "VORDER", "VORDERID", "GEN_VORDERID", "",
     "CODE:I DISC_PERC:D DISCOUNT:M FEE:M FREIGHT:M NOTES:X ORDERTYPE:S SDATE:T STATUS:S SUBTOTAL:M TOTAL:M VENDORID:I VORDERID:I WORKERID:I"},
    {0, "WORKER", "WORKER", "WORKERID", "GEN_WORKERID", "",
     "BARCODE:V50 CITY:V50 COUNTRYID:I EMAIL:V50 FNAME:V50 ISADMIN:F ISCASHIER:F ISHOSTESS:F ISINVCLERK:F ISPURCHMAN:F ISWAITRESS:F LNAME:V50 LOGIN:V50 MSRDATA:V50 NOTE:X PWD:V50 PHONE:V50 SECROLEID:I STATEID:I STREET1:V50 STREET2:V50 TIPSRATE:D WORKERID:I ZIP:V50"},
    {0, "WORKSTATION", "WORKSTATION", "WORKSTATIONID", "GEN_WORKSTATIONID", "",
     "NAME:V50 NOTES:V250 WORKSTATIONID:I"},
    {0, "WSHIFT", "WSHIFT", "WSHIFTID", "GEN_WSHIFTID", "",
     "EDATE:T NOTES:V250 SDATE:T WORKERID:I WORKSTATIONID:I WSHIFTID:I"},
    {0, "ZDRAWER", "ZDRAWER", "ZDRAWERID", "GEN_ZDRAWERID", "",
     "NOTES:X SDATE:T WORKERID:I WORKSTATIONID:I ZDRAWERID:I ZSITEID:I"},
    {0, "ZMEDIACOUNT", "ZMEDIACOUNT", "ZMEDIACOUNTID", "GEN_ZMEDIACOUNTID", "",
     "ZLEAVE:M NOTES:X PAYOPTIONID:I WORKERID:I WORKSTATIONID:I ZBEGIN:M ZCOUNT:M ZDRAWERID:I ZMEDIACOUNTID:I ZSITEID:I"},
    {0, "ZSITE", "ZSITE", "ZSITEID", "GEN_ZSITEID", "",
     "NOTES:X SDATE:T WORKERID:I ZSITEID:I"},
};
// clang-format on

ColumnRule::Kind kindOf(QStringView code, int* size) {
    *size = 0;
    // Only the first letter picks the kind; "I" and any unlisted letter fall to Integer.
    switch (code.at(0).toLatin1()) {
    case 'S': return ColumnRule::SmallInt;
    case 'D': return ColumnRule::Float;
    case 'T': return ColumnRule::Timestamp;
    // The digits after "V" give the size, e.g. "V50" gives 50; other kinds leave size at 0.
    case 'V': *size = code.mid(1).toInt(); return ColumnRule::Text;
    case 'X': return ColumnRule::Memo;
    case 'B': return ColumnRule::Binary;
    case 'M': return ColumnRule::Money;
    case 'F': return ColumnRule::Flag;
    default: return ColumnRule::Integer;
    }
}

// Expands kTables into TableRule values in table order; this order is the copy order of run.
QList<TableRule> buildTables() {
    QList<TableRule> tables;
    for (const RawTable& raw : kTables) {
        TableRule t;
        t.target = QString::fromLatin1(raw.target);
        t.source = QString::fromLatin1(raw.source);
        t.key = QString::fromLatin1(raw.key);
        t.generator = QString::fromLatin1(raw.generator);
        // Tables with statusId 0 get the "Exporting" text followed by the target name, e.g.
        // "Exporting CLIENT".
        t.status = raw.statusId ? Tr(raw.statusId, QString::fromLatin1(raw.status))
                                : Tr(14028, QStringLiteral("Exporting")) + QLatin1Char(' ') + t.target;
        // Rows whose key is null are counted but not inserted for these two tables only; rows that
        // fail to insert are skipped, not fatal, only in INVCHANGE and ORDERPMNT.
        t.skipWithoutKey = t.target == QLatin1String("SORDER") || t.target == QLatin1String("MENUITEM");
        t.skipFailedRows = t.target == QLatin1String("INVCHANGE") || t.target == QLatin1String("ORDERPMNT");
        const bool item = t.target == QLatin1String("ITEM");
        for (const QString& def : QString::fromLatin1(raw.columns).split(QLatin1Char(' '))) {
            ColumnRule c;
            // The part before ":" is the name; kindOf gets the part after it, so "PRICE:M" gives
            // PRICE and "M".
            c.name = def.section(QLatin1Char(':'), 0, 0);
            c.kind = kindOf(QStringView(def).mid(c.name.size() + 1), &c.size);
            // By default the staging column has the same name as the Firebird column; only the two
            // renames below differ.
            c.source = c.name;
            // Two columns were renamed on the way to Firebird.
            if (t.target == QLatin1String("WORKER") && c.name == QLatin1String("PWD"))
                c.source = QStringLiteral("PASSWORD");
            if (t.target == QLatin1String("ZMEDIACOUNT") && c.name == QLatin1String("ZLEAVE"))
                c.source = QStringLiteral("LEAVE");
            static const QStringList itemTexts{QStringLiteral("NAME"), QStringLiteral("ALTNAME"),
                                               QStringLiteral("BARCODE"), QStringLiteral("CODE"),
                                               QStringLiteral("NOTE")};
            // Only in ITEM, a null in these text columns becomes an empty string instead of a null
            // (see targetValue).
            c.emptyText = item && itemTexts.contains(c.name);
            t.columns << c;
        }
        tables << t;
    }
    return tables;
}

// Double quotes keep staging names such as "Order" and "Table", which are SQL keywords, usable in
// the queries.
QString quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

// The staging's value in the form the Firebird column takes.
QVariant targetValue(const ColumnRule& c, bool moneyInStaging, const QVariant& v) {
    // Flags become "1" or "0" from any non-zero or zero value; Integer, SmallInt, Float, Memo and
    // Binary values pass through as read.
    switch (c.kind) {
    case ColumnRule::Flag: return v.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case ColumnRule::Money:
        // A missing amount is written as zero rather than null.
        if (v.isNull())
            return QStringLiteral("0");
        // Exact: the staging keeps currency as whole ten-thousandths, the driver parses the decimal text.
        return moneyInStaging ? QVariant(Access::MoneyText(v.toLongLong())) : QVariant(v.toDouble());
    case ColumnRule::Text:
        if (v.isNull())
            return c.emptyText ? QVariant(QString()) : QVariant();
        return v.toString();
    case ColumnRule::Timestamp: {
        if (v.isNull())
            return {};
        // The wall-clock value as text: no time zone rule can move it on the way.
        QString text = v.toString();
        // An ISO text that joins date and time with "T" gets a space there instead.
        text.replace(QLatin1Char('T'), QLatin1Char(' '));
        return text;
    }
    case ColumnRule::Integer:
    case ColumnRule::SmallInt:
    case ColumnRule::Float:
    case ColumnRule::Memo:
    case ColumnRule::Binary: return v;
    }
    return v;
}

QString supportLine() {
    return Tr(14019, QStringLiteral("Please copy all text and send it to")) + QLatin1Char(' ') +
           Upgrade::SupportMailAddress();
}

} // namespace

// Built on first call and shared afterwards, so every caller sees the same rules in the same
// order.
const QList<TableRule>& Tables() {
    static const QList<TableRule> tables = buildTables();
    return tables;
}

// The default target path: the Access path with ".mdb" replaced by ".fdb" through ReplaceFileExt.
QString FirebirdPathOf(const QString& accessPath) {
    return VelmorFileUtils::ReplaceFileExt(accessPath, QStringLiteral(".mdb"), QStringLiteral(".fdb"));
}

QString AccessPassword() { return QStringLiteral("Ek362rTqW9GsPXD"); }

TAccessConversion::TAccessConversion(QString accessPath, QString firebirdPath, Callbacks callbacks,
                                     AccessUpgradeStep upgrade)
    : m_accessPath(std::move(accessPath)), m_firebirdPath(std::move(firebirdPath)), m_cb(std::move(callbacks)),
      m_upgrade(std::move(upgrade)) {}

// The file the database is built in, e.g. "shop.fdb" gives "shop.fdb.partial"; it stays beside the
// target so the final rename needs no copy.
QString TAccessConversion::WorkPathOf(const QString& firebirdPath) { return firebirdPath + QStringLiteral(".partial"); }

void TAccessConversion::status(const QString& message) {
    if (m_cb.status)
        m_cb.status(message);
}

void TAccessConversion::stepDone() {
    if (m_cb.stepDone)
        m_cb.stepDone();
}

// Resets the skip count, the error and both backup paths first, so the same object can run again
// with fresh results.
Outcome TAccessConversion::Run() {
    m_skipped = 0;
    m_error.clear();
    m_targetBackup.clear();
    m_accessBackup.clear();
    Outcome outcome = Outcome::Done;
    // run reports ordinary failures through its return value; exceptions thrown by the database
    // layer or the stop check end up here instead.
    try {
        if (!run(&m_error))
            outcome = Outcome::Failed;
    } catch (const Stopped&) {
        outcome = Outcome::Stopped;
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
        outcome = Outcome::Failed;
    }
    // Whatever ended the run, the half-made database goes; the target was never touched.
    if (outcome != Outcome::Done)
        QFile::remove(WorkPathOf(m_firebirdPath));
    if (outcome == Outcome::Failed) {
        status(Tr(14018, QStringLiteral("Upgrade process completed with error:")));
        status(m_error);
        status(supportLine());
    } else if (outcome == Outcome::Stopped) {
        status(Tr(14033, QStringLiteral("The conversion was stopped; nothing of the new database was kept.")));
    }
    return outcome;
}

// The steps run in order and each one needs the one before; any false return leaves error set and
// stops the conversion with Failed.
bool TAccessConversion::run(QString* error) {
    // Called between steps and before each row; the throw leaves run at once, whatever step it is
    // in.
    auto stopCheck = [this] {
        if (m_cb.stopRequested && m_cb.stopRequested())
            throw Stopped{};
    };

    // Step 2: the Access data, read into a staging copy; the .mdb itself is only read.
    Access::AccessSource source;
    // A wrong file or password fails here, before any copy is made.
    if (!source.Open(m_accessPath, AccessPassword(), error))
        return false;
    Access::AccessStaging staging;
    if (!staging.Create(error) || !staging.Load(source, error))
        return false;
    // The source is closed once it is staged; every later step reads the staging copy only.
    source.Close();
    stopCheck();

    // Step 3: the Access upgrade to version 56.
    status(Tr(14008, QStringLiteral("Checking old Access database for upgrade.")));
    const int version = m_upgrade.readVersion(staging, error);
    // A negative version means the version could not be read; error is already set.
    if (version < 0)
        return false;
    // 56 or higher counts as current, so the upgrade runs only for 55 and lower.
    if (version > 55) {
        status(Tr(14009, QStringLiteral("Old Access database is up to date. No actions required")));
    } else {
        // The .mdb is copied to a free backup name before the upgrade; a failed copy stops the
        // conversion before anything changes.
        const QString backup = VelmorFileUtils::FreeBackupPath(m_accessPath);
        if (!VelmorFileUtils::ShellCopyFile(m_accessPath, backup, error))
            return false;
        m_accessBackup = backup;
        status(Tr(14010, QStringLiteral("Upgrading old Access database...")));
        QString collected;
        if (!m_upgrade.upgrade(staging, error, &collected))
            return false;
        // The upgrade's collected errors do not stop the conversion; they stay in the log to be sent.
        if (!collected.trimmed().isEmpty()) {
            status(Tr(690, QStringLiteral("Error message occurred while upgrading your DB")) + QLatin1Char(' ') +
                   collected.trimmed());
            status(Tr(691, QStringLiteral("Please send this error message to")) + QLatin1Char(' ') +
                   Upgrade::SupportMailAddress());
        }
    }
    stepDone();
    stopCheck();

    // Step 4: the new file, under a name of its own until everything is in it.
    status(Tr(14011, QStringLiteral("Creation of new Firebird file")));
    Db::Location work;
    work.path = WorkPathOf(m_firebirdPath);
    // A work file left by an earlier run that was cut short would make the creation fail; the
    // target itself is never removed here.
    QFile::remove(work.path); // left by a run the system cut short; never the user's file
    if (!Upgrade::CreateBaseDatabase(work, error))
        return false;
    // A file thrown away when its making fails need not wait for the disk at each commit.
    if (!Db::SetForcedWrites(work, false, {}, error))
        return false;
    stepDone();
    Db::Database fb;
    if (!fb.open(work, {}, error))
        return false;

    // Steps 5 and 6: the tables.
    status(Tr(14013, QStringLiteral("Exporting data from old Access into new Firebird database")));
    status(Tr(14014, QStringLiteral("Please wait it may require several minutes")));
    QSqlDatabase stagingDb = staging.Database();
    // Each table is counted, read in key order and inserted through one prepared statement;
    // stepDone fires once per finished table.
    for (const TableRule& t : Tables()) {
        status(t.status);
        QSqlQuery count(stagingDb);
        if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM ") + quoted(t.source)) || !count.next()) {
            *error = count.lastError().text();
            return false;
        }
        // The row count only feeds rowProgress as the total; the copy loop itself ends on
        // q.next().
        const qint64 rows = count.value(0).toLongLong();
        count.finish();

        QSqlQuery q(stagingDb);
        // A forward-only query streams the rows rather than holding the whole table in memory.
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(quoted(t.source), quoted(t.key)))) {
            *error = q.lastError().text();
            return false;
        }
        const QSqlRecord record = q.record();
        QList<int> from;
        QList<bool> money;
        QStringList names, params;
        // Every rule column must exist in the staging table; a missing one fails the conversion
        // before any of that table's rows is inserted.
        for (const ColumnRule& c : t.columns) {
            const int i = record.indexOf(c.source);
            if (i < 0) {
                *error = Tr(14032, QStringLiteral("The Access table %1 has no column %2.")).arg(t.source, c.source);
                return false;
            }
            from << i;
            money << (c.kind == ColumnRule::Money && staging.IsMoneyColumn(t.source, c.source));
            names << c.name;
            // Parameters are named after the columns but bound by position in the loop below, so
            // names, params and from must keep the same order.
            params << QLatin1Char(':') + c.name;
        }
        const int keyColumn = record.indexOf(t.key);
        Db::Statement insert(fb,
                             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(t.target, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));

        qint64 row = 0;
        qint64 lastKey = 0;
        // more lives across batches: the inner loop stops after m_batchRows rows and the next
        // transaction picks up with the row q already points to.
        bool more = q.next();
        while (more) {
            // A few thousand rows per commit: a large table neither waits for a commit per row nor
            // holds one transaction open for hours.
            const bool ok = Db::TryInTransaction(
                fb,
                [&] {
                    for (int n = 0; more && n < m_batchRows; ++n) {
                        stopCheck();
                        ++row;
                        const QVariant key = q.value(keyColumn);
                        // With rows in key order this tracks the highest non-null key; a table
                        // with no keys leaves it at 0.
                        if (!key.isNull())
                            lastKey = std::max(lastKey, key.toLongLong());
                        // Rows skipped for a null key still count toward row and progress but are
                        // not inserted.
                        if (!(t.skipWithoutKey && key.isNull())) {
                            for (int i = 0; i < t.columns.size(); ++i)
                                insert.query().bindValue(i, targetValue(t.columns[i], money[i], q.value(from[i])));
                            try {
                                insert.exec();
                            } catch (const Db::SqlError& e) {
                                // Rethrowing lets TryInTransaction fail the batch; in the two
                                // tolerant tables the error is logged and the batch goes on in the
                                // same transaction.
                                if (!t.skipFailedRows)
                                    throw;
                                // Kept out of the new database as the old program did, but never silently.
                                ++m_skipped;
                                status(Tr(14030, QStringLiteral("Row %1 of %2 was not copied: %3"))
                                           .arg(key.toString(), t.target, e.message()));
                            }
                        }
                        // Progress is reported every 100 rows, e.g. at 100, 200 and 300 of 350;
                        // the last 50 are not reported separately.
                        if (row % 100 == 0 && m_cb.rowProgress)
                            m_cb.rowProgress(row, rows);
                        more = q.next();
                    }
                    return true;
                },
                error);
            if (!ok)
                return false;
        }
        // A read error ends q.next() just as the end of the table does, so it is checked only
        // after the loop.
        if (q.lastError().isValid()) {
            *error = q.lastError().text();
            return false;
        }
        // New keys continue after the copied ones.
        if (!t.generator.isEmpty())
            Db::Sql::exec(fb, QStringLiteral("ALTER SEQUENCE %1 RESTART WITH  %2").arg(t.generator).arg(lastKey));
        stepDone();
    }

    // Step 7: the version record and the prices of lines that had none.
    status(Tr(14015, QStringLiteral("Recording database version")));
    // The version record and the price fill run in one transaction, after every table has been
    // copied.
    if (!Db::TryInTransaction(
            fb,
            [&] {
                Db::Sql::exec(fb, QStringLiteral("INSERT INTO DbInfo (PARAM, VAL) VALUES ('version','57')"));
                Db::Sql::exec(fb, QStringLiteral("INSERT INTO DbInfo (PARAM, VAL) VALUES ('name','kelta')"));
                // Order lines with no price take the price of their item; this needs the MENUITEM
                // and ITEM copies finished first.
                Db::Sql::exec(fb, QStringLiteral("update MENUITEM set price = (select price from ITEM where "
                                                 "MENUITEM.ITEMID= item.ITEMID) where price is null"));
                return true;
            },
            error))
        return false;
    if (m_skipped > 0)
        status(Tr(14031, QStringLiteral("Rows not copied and skipped: %1 (each is listed above).")).arg(m_skipped));

    // Step 8: the finished file in place of the target.
    if (!Db::SetForcedWrites(work, true, {}, error))
        return false;
    fb.close();
    stopCheck();
    // An existing target is copied to a free backup name, not moved, so it stays in place until
    // the rename below replaces it.
    if (QFileInfo::exists(m_firebirdPath)) {
        status(Tr(14012, QStringLiteral("Target Firebird file already exist. Trying to backup and remove it.")));
        const QString backup = VelmorFileUtils::FreeBackupPath(m_firebirdPath);
        if (!VelmorFileUtils::ShellCopyFile(m_firebirdPath, backup, error))
            return false;
        m_targetBackup = backup;
    }
    // One rename replaces the target: it is the old file or the whole new one, never a part.
    if (std::rename(QFile::encodeName(work.path).constData(), QFile::encodeName(m_firebirdPath).constData()) != 0) {
        *error = Tr(14039, QStringLiteral("The new database could not be put in place of \"%1\": %2"))
                     .arg(m_firebirdPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    status(Tr(14016, QStringLiteral("Upgrade process successfully finished")));
    status(Tr(14017, QStringLiteral("You may close converter now and start using the program")));
    return true;
}

} // namespace DBConv
