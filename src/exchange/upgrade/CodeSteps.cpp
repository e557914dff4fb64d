/*
 * Produces the SQL for schema versions 57 to 62, which are built in code rather than cut from the
 * MAINSQL script. CodeStepStatements returns each version's statements in the order they must run,
 * and marks each one for either the script runner or single execution; the upgrader runs them and
 * then records the version. Helpers build the grants, the SET TERM wrapping and the before-insert
 * triggers of the worker, client and item tables. Versions 59 to 61 rewrite those triggers in
 * three successive forms.
 */
#include "exchange/upgrade/CodeSteps.h"

#include <QStringList>

namespace Upgrade {

namespace {

// Grants the five table rights on object to user, and with the option lets the user pass them on.
// For example, grantTo("INVUNIT", "SYSDBA", true) ends in "ON INVUNIT TO SYSDBA WITH GRANT
// OPTION".
QString grantTo(const QString& object, const QString& user, bool withGrantOption) {
    return QStringLiteral("GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON %1 TO %2%3")
        .arg(object, user, withGrantOption ? QStringLiteral(" WITH GRANT OPTION") : QString());
}

// Switches the terminator to ^ around the statement so that the semicolons inside a trigger body
// do not end it early, then restores ";". Only statements sent through the script runner take this
// form.
QString scriptForm(const QString& statement) {
    return QStringLiteral("SET TERM ^ ;\n") + statement + QStringLiteral("^\nSET TERM ; ^\n");
}

// "when null" assignments, either all under the key's test (first form) or each on its own.
QString triggerBody(const QString& keyColumn, const QString& generator,
                    const QList<std::pair<QString, QString>>& defaults, bool eachOnItsOwn) {
    QString body = QStringLiteral("AS\nBEGIN\n");
    // In the separate form, a default fills a column only when the insert left that column null,
    // on any row. In the grouped form, the defaults are written only when the key was null, and
    // then they replace whatever the insert gave.
    if (eachOnItsOwn) {
        body += QStringLiteral("  IF (NEW.%1 IS NULL) THEN NEW.%1 = GEN_ID(%2, 1);\n").arg(keyColumn, generator);
        for (const auto& [column, value] : defaults)
            body += QStringLiteral("  IF (NEW.%1 IS NULL) THEN NEW.%1 = %2;\n").arg(column, value);
    } else {
        body += QStringLiteral("  IF (NEW.%1 IS NULL) THEN\n  BEGIN\n    NEW.%1 = GEN_ID(%2, 1);\n")
                    .arg(keyColumn, generator);
        for (const auto& [column, value] : defaults)
            body += QStringLiteral("    NEW.%1 = %2;\n").arg(column, value);
        body += QStringLiteral("  END\n");
    }
    body += QStringLiteral("END");
    return body;
}

QString alterTrigger(const QString& name, const QString& body) {
    // ALTER changes a trigger that already exists rather than creating one; the new body replaces
    // the old one as a before-insert trigger at position 0.
    return QStringLiteral("ALTER TRIGGER %1 ACTIVE BEFORE INSERT POSITION 0\n").arg(name) + body;
}

QList<std::pair<QString, QString>> workerDefaults() {
    QList<std::pair<QString, QString>> d;
    // All six role flags default to '1', so a worker inserted without them holds every role.
    for (const char* c : {"ISADMIN", "ISCASHIER", "ISHOSTESS", "ISINVCLERK", "ISPURCHMAN", "ISWAITRESS"})
        d.append({QString::fromLatin1(c), QStringLiteral("'1'")});
    return d;
}

// The list starts with category 0, adds STATUS 0 only when withStatus is set (form 3), then
// appends the flag and name columns with their values written as SQL string literals.
QList<std::pair<QString, QString>> itemDefaults(bool withStatus) {
    QList<std::pair<QString, QString>> d{{QStringLiteral("ITEMCATID"), QStringLiteral("0")}};
    if (withStatus)
        d.append({QStringLiteral("STATUS"), QStringLiteral("0")});
    const QList<std::pair<const char*, const char*>> flags{
        {"APPLYTAX", "'1'"},       {"APPLYTAX2", "'1'"},     {"APPLYTAX3", "'1'"},     {"APPLYTAX4", "'1'"},
        {"ASKFORPRICE", "'0'"},    {"CHOOSEHOSTESS", "'0'"}, {"FLAGGED", "'0'"},       {"HASCOMPS", "'0'"},
        {"ISPURCHASEITEM", "'1'"}, {"ISSALEITEM", "'1'"},    {"ISSTOCKITEM", "'1'"},   {"NAME", "''"},
        {"NONDISC", "'0'"},        {"NONTAXABLE", "'0'"},    {"RETURNTOSTOCK", "'1'"}, {"SERIALIZED", "'0'"},
        {"USEPRICESCHED", "'0'"}};
    for (const auto& [c, v] : flags)
        d.append({QString::fromLatin1(c), QString::fromLatin1(v)});
    return d;
}

// Form 1 groups the defaults under the key test, forms 2 and 3 test each column on its own, and
// form 3 also adds STATUS to the item trigger. The list always holds three script statements, in
// the order worker, client, item.
QList<CodeStatement> triggersOfForm(int form) {
    const bool each = form >= 2;
    return {
        {true, scriptForm(alterTrigger(
                   QStringLiteral("WORKERID_BI"),
                   triggerBody(QStringLiteral("WORKERID"), QStringLiteral("GEN_WORKERID"), workerDefaults(), each)))},
        {true, scriptForm(alterTrigger(QStringLiteral("CLIENTID_BI"),
                                       triggerBody(QStringLiteral("CLIENTID"), QStringLiteral("GEN_CLIENTID"),
                                                   {{QStringLiteral("LNAME"), QStringLiteral("''")}}, each)))},
        {true, scriptForm(alterTrigger(QStringLiteral("ITEMID_BI"),
                                       triggerBody(QStringLiteral("ITEMID"), QStringLiteral("GEN_ITEMID"),
                                                   itemDefaults(form >= 3), each)))},
    };
}

} // namespace

// Inclusive at both ends. UpgradeStep asks this only after its own checks for 82 and 78.
bool HasCodeStep(int version) { return version >= 57 && version <= 62; }

QList<CodeStatement> CodeStepStatements(int version) {
    switch (version) {
    // Creates the INVUNIT table with its grants, generator and key trigger, then adds the columns
    // of ITEM and ITEMCAT. The trigger also keeps the generator ahead of supplied keys: with the
    // generator at 5, an insert with key 9 moves it by 9 - 5 = 4 to 9, so the next null key gets
    // 10.
    case 57:
        return {
            {false, QStringLiteral("CREATE TABLE INVUNIT (INVUNITID integer NOT NULL, NAME varchar(50) NOT NULL,"
                                   "CONSTRAINT FK_INVUNITID PRIMARY KEY (INVUNITID))")},
            {false, grantTo(QStringLiteral("INVUNIT"), QStringLiteral("VXDBUSR"), false)},
            {false, grantTo(QStringLiteral("INVUNIT"), QStringLiteral("SYSDBA"), true)},
            {false, QStringLiteral("CREATE GENERATOR GEN_INVUNIT_ID")},
            // Single-statement path: the trigger goes without the SET TERM lines of the script form.
            {false, QStringLiteral("CREATE TRIGGER INVUNIT_BI FOR INVUNIT ACTIVE BEFORE INSERT POSITION 0\n"
                                   "AS\nDECLARE VARIABLE tmp DECIMAL(18,0);\nBEGIN\n"
                                   "  IF (NEW.INVUNITID IS NULL) THEN\n"
                                   "    NEW.INVUNITID = GEN_ID(GEN_INVUNIT_ID, 1);\n"
                                   "  ELSE\n  BEGIN\n"
                                   "    tmp = GEN_ID(GEN_INVUNIT_ID, 0);\n"
                                   "    IF (tmp < NEW.INVUNITID) THEN\n"
                                   "      tmp = GEN_ID(GEN_INVUNIT_ID, NEW.INVUNITID - tmp);\n"
                                   "  END\nEND")},
            {false, QStringLiteral("ALTER TABLE ITEM ADD invunitid Integer")},
            {false, QStringLiteral("ALTER TABLE ITEMCAT ADD parenticid Integer")},
        };
    // The procedure MENUMODTOTAL is replaced by a view of the same name, which then gets its own
    // grants. The drop has to come first, because the name is taken until then.
    case 58:
        return {
            {false, QStringLiteral("DROP PROCEDURE MENUMODTOTAL;")},
            {false, QStringLiteral("create view MENUMODTOTAL (MENUITEMID, MODTOTAL) as  SELECT MenuMod.menuitemid, "
                                   "Sum(MenuMod.qty*MenuMod.price) as MODTOTAL FROM MenuMod GROUP BY "
                                   "MenuMod.menuitemid;")},
            {false, grantTo(QStringLiteral("MENUMODTOTAL"), QStringLiteral("SYSDBA"), true)},
            {false, grantTo(QStringLiteral("MENUMODTOTAL"), QStringLiteral("VXDBUSR"), false)},
        };
    case 59: {
        QList<CodeStatement> s{{false, QStringLiteral("ALTER TABLE ITEM ADD vatid Integer")},
                               {false, QStringLiteral("ALTER TABLE PAYOPTION ADD fiscname VARCHAR(50)")}};
        // Adds two columns, then writes the three key triggers in form 1.
        s += triggersOfForm(1);
        return s;
    }
    case 60: return triggersOfForm(2);
    case 61:
        // First sets a null STATUS to 0 on existing items, then replaces only the item trigger
        // (the last of the form-3 list) so that new items also get STATUS 0. The worker and client
        // triggers stay in form 2.
        return {{true, QStringLiteral("update item set status = 0 where status is null")}, triggersOfForm(3).last()};
    case 62: {
        // Thirteen descending indexes, each given as a name and a "TABLE (COLUMN)" target pasted
        // into one CREATE DESCENDING INDEX. They run as single statements, so one that fails does
        // not keep the rest from running.
        const QList<std::pair<const char*, const char*>> indexes{
            {"SORDER_EDATE_DESC_IDX", "SORDER (EDATE)"},
            {"SORDER_SDATE_DESC_IDX", "SORDER (SDATE)"},
            {"SORDER_ORDERID_DESC_IDX", "SORDER (ORDERID)"},
            {"SORDER_STATUS_DESC_IDX", "SORDER (STATUS)"},
            {"WSHIFT_WSHIFTID_DESC_IDX", "WSHIFT (WSHIFTID)"},
            {"INVCHANGE_INVCHANGEID_DESC_IDX", "INVCHANGE (INVCHANGEID)"},
            {"ZSITE_ZSITEID_DESC_IDX", "ZSITE (ZSITEID)"},
            {"ZDRAWER_ZDRAWERID_DESC_IDX", "ZDRAWER (ZDRAWERID)"},
            {"VOITEM_ITEMID_DESC_IDX", "VOITEM (ITEMID)"},
            {"ROOMCHARGE_TODATE_DESC_IDX", "ROOMCHARGE (TODATE)"},
            {"CLIENTACCOUNT_SDATE_DESC_IDX", "CLIENTACCOUNT (SDATE)"},
            {"ZMEDIACOUNT_ZMCID_DESC_IDX", "ZMEDIACOUNT (ZMEDIACOUNTID)"},
            {"ITEMCAT_ITEMCATID_DESC_IDX", "ITEMCAT (ITEMCATID)"}};
        QList<CodeStatement> s;
        for (const auto& [name, on] : indexes)
            s.append({false, QStringLiteral("CREATE DESCENDING INDEX %1 ON %2")
                                 .arg(QString::fromLatin1(name), QString::fromLatin1(on))});
        return s;
    }
    // Any version outside 57 to 62 gives no statements.
    default: return {};
    }
}

} // namespace Upgrade
