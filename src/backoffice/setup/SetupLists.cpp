/*
 * Holds the table of set-up list pages and builds each page's dataset and list commands from it.
 * makeDefs fills one PageDef per Page in enum order, and Def indexes that table by the enum's
 * integer value, so the two orders must match. MakeList creates an owned list on the page's query,
 * table and key, then attaches the page's new-row defaults or marks a field read-only. SetUpLogic
 * picks the delete question from the definition. The rest gives the template type names, the Set
 * Current rule for sales locations and the drop-down queries.
 */
#include "backoffice/setup/SetupLists.h"

#include "core/data/DataModule.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"

namespace SetupLists {

namespace {

// Entries must follow the Page enum's order, because Def looks pages up by position. The
// Workstations query has no order by, so its rows come in the database's order.
QList<PageDef> makeDefs() {
    using BackOffice::DeleteQuestion;
    // Every page shows NAME in its grid; client types and client activities add CODE.
    const QString name = QStringLiteral("NAME"), code = QStringLiteral("CODE");
    return {
        {Page::OrderTypes,
         QStringLiteral("OrderTypes"),
         QStringLiteral("frmOrderTypes"),
         QStringLiteral("TfrmOrderTypes"),
         QStringLiteral("Order Types"),
         830,
         QStringLiteral("select * from OrderType order by ordertypeid"),
         QStringLiteral("ORDERTYPE"),
         QStringLiteral("ORDERTYPEID"),
         QStringLiteral("OrderTypes"),
         {name},
         DeleteQuestion::YesNo},
        {Page::OrderTags,
         QStringLiteral("OrderTags"),
         QStringLiteral("frmOrderTags"),
         QStringLiteral("TfrmOrderTags"),
         QStringLiteral("Order Tags"),
         0,
         QStringLiteral("select * from OrderTag order by ordertagid"),
         QStringLiteral("ORDERTAG"),
         QStringLiteral("ORDERTAGID"),
         QStringLiteral("OrderTags"),
         {name},
         DeleteQuestion::YesNo},
        {Page::ClientTypes,
         QStringLiteral("ClientTypes"),
         QStringLiteral("frmClientTypes"),
         QStringLiteral("TfrmClientTypes"),
         QStringLiteral("Client Types"),
         831,
         QStringLiteral("select * from ClientType order by clienttypeid"),
         QStringLiteral("CLIENTTYPE"),
         QStringLiteral("CLIENTTYPEID"),
         QStringLiteral("ClientTypes"),
         {name, code},
         DeleteQuestion::YesNo},
        {Page::ClientActivities,
         QStringLiteral("ClientActivities"),
         QStringLiteral("frmClientActivities"),
         QStringLiteral("TfrmClientActivities"),
         QStringLiteral("Client Activities"),
         0,
         QStringLiteral("select * from ClientAct order by clientactid"),
         QStringLiteral("CLIENTACT"),
         QStringLiteral("CLIENTACTID"),
         QStringLiteral("ClientActivities"),
         {name, code},
         DeleteQuestion::YesNo},
        {Page::SalesLocations,
         QStringLiteral("SalesLocations"),
         QStringLiteral("frmSalesLocations"),
         QStringLiteral("TfrmSalesLocations"),
         QStringLiteral("Sales Locations"),
         0,
         QStringLiteral("select * from salesloc order by saleslocid"),
         QStringLiteral("SALESLOC"),
         QStringLiteral("SALESLOCID"),
         QStringLiteral("SalesLocations"),
         {name},
         DeleteQuestion::None},
        {Page::StockLocations,
         QStringLiteral("StockLocations"),
         QStringLiteral("frmStockLocations"),
         QStringLiteral("TfrmStockLocations"),
         QStringLiteral("Stock Locations"),
         0,
         QStringLiteral("select * from stockloc order by stocklocid"),
         QStringLiteral("STOCKLOC"),
         QStringLiteral("STOCKLOCID"),
         QStringLiteral("StockLocations"),
         {name},
         DeleteQuestion::None},
        {Page::Workstations,
         QStringLiteral("Workstations"),
         QStringLiteral("frmWorkstations"),
         QStringLiteral("TfrmWorkstations"),
         QStringLiteral("Workstations"),
         0,
         QStringLiteral("select * from Workstation"),
         QStringLiteral("WORKSTATION"),
         QStringLiteral("WORKSTATIONID"),
         QStringLiteral("Workstations"),
         {name},
         DeleteQuestion::None},
        {Page::Templates,
         QStringLiteral("Templates"),
         QStringLiteral("frmTempates"),
         QStringLiteral("TfrmTempates"),
         QStringLiteral("Templates"),
         903,
         QStringLiteral("select * from template order by templateid"),
         QStringLiteral("TEMPLATE"),
         QStringLiteral("TEMPLATEID"),
         QStringLiteral("Tempates"),
         {name},
         DeleteQuestion::OkOnly},
    };
}

// Each listed field gets the same value, set as text.
void setFlags(Db::DataSet& ds, std::initializer_list<const char*> fields, const char* value) {
    for (const char* f : fields)
        ds.setValue(QLatin1String(f), QLatin1String(value));
}

} // namespace

// Same order as the enum and the definition table; a new page has to be added to all three.
const QList<Page>& AllPages() {
    static const QList<Page> pages{Page::OrderTypes,       Page::OrderTags,      Page::ClientTypes,
                                   Page::ClientActivities, Page::SalesLocations, Page::StockLocations,
                                   Page::Workstations,     Page::Templates};
    return pages;
}

const PageDef& Def(Page page) {
    // Built once on first use; page must be one of the eight enum values, matching the eight
    // definitions.
    static const QList<PageDef> defs = makeDefs();
    return defs[static_cast<int>(page)];
}

std::unique_ptr<BackOffice::OwnedList> MakeList(Db::Database& db, Page page) {
    const PageDef& def = Def(page);
    auto list = std::make_unique<BackOffice::OwnedList>(db);
    Db::DataSet& ds = list->data;
    // mid(3) drops the "frm" prefix, e.g. "frmOrderTypes" names the dataset "OrderTypes".
    ds.setObjectName(def.objectName.mid(3));
    ds.setSql(def.sql);
    // Keys come from each table's trigger and are read back when the row is written.
    ds.setTable(def.table, def.keyField);
    // Hooks are attached only when the page has a new-row default; the returned link is kept in
    // the owned list's links.
    Db::DataSetHooks hooks;
    switch (page) {
    case Page::OrderTypes:
        hooks.newRecord = [](Db::DataSet& d) {
            setFlags(d, {"CHARGETIPS", "CALCTAX", "CALCTAX2", "CALCTAX3", "CALCTAX4", "CALCTAX5", "CALCTAX6"}, "1");
        };
        break;
    case Page::ClientTypes: hooks.newRecord = [](Db::DataSet& d) { setFlags(d, {"CALCCOM"}, "0"); }; break;
    case Page::SalesLocations:
        hooks.newRecord = [](Db::DataSet& d) { d.setValue(QStringLiteral("STOCKLOCID"), 1); };
        break;
    case Page::Templates:
        // Type 0 is the first entry of TemplateTypeNames, Invoice.
        hooks.newRecord = [](Db::DataSet& d) { d.setValue(QStringLiteral("TEMPLATETYPE"), 0); };
        break;
    case Page::Workstations:
        // Rows are made by the log-on under the computer's name; here only code and location change.
        ds.setFieldReadOnly(QStringLiteral("NAME"), true);
        break;
    // Order tags, client activities and stock locations get no hooks and no read-only field.
    default: break;
    }
    if (hooks.newRecord)
        list->links.push_back(ds.attachHooks(std::move(hooks)));
    return list;
}

void SetUpLogic(BackOffice::ListPageLogic& logic, Page page) {
    const PageDef& def = Def(page);
    // YesNo asks with the current row's NAME, OkOnly uses a fixed template text, and None passes
    // no question builder.
    switch (def.deleteQuestion) {
    case BackOffice::DeleteQuestion::YesNo:
        logic.SetDeleteQuestion(def.deleteQuestion, [](Db::DataSet& d) {
            // The name is read when Delete is asked, so it belongs to the row about to be deleted.
            return BackOffice::DeleteNamedRowQuestion(d.value(QStringLiteral("NAME")).toString());
        });
        break;
    case BackOffice::DeleteQuestion::OkOnly:
        logic.SetDeleteQuestion(def.deleteQuestion, [](Db::DataSet&) {
            return Tr(902, QStringLiteral("Are you sure you want to delete this template?"));
        });
        break;
    case BackOffice::DeleteQuestion::None: logic.SetDeleteQuestion(def.deleteQuestion); break;
    }
    // The template body is edited outside the grid: New and Delete keep what was typed.
    logic.SetSaveBeforeNewAndDelete(page == Page::Templates);
}

// Position in this list equals the stored TEMPLATETYPE value 0 to 9, so new types must be appended
// at the end.
QStringList TemplateTypeNames() {
    return {Tr(8020, QStringLiteral("Invoice")),
            Tr(8021, QStringLiteral("Quote")),
            Tr(8022, QStringLiteral("Client's Form")),
            Tr(8023, QStringLiteral("Z-Out Cash Drawer")),
            Tr(8024, QStringLiteral("Z-Out Property Close")),
            Tr(8025, QStringLiteral("Folio")),
            Tr(8026, QStringLiteral("Deposit")),
            Tr(8027, QStringLiteral("X-Out Status")),
            Tr(8028, QStringLiteral("Z-Out Monthly")),
            Tr(8029, QStringLiteral("Bill"))};
}

bool SetCurrentSalesLocation(const Db::DataSet& salesLocations) {
    // A closed dataset or no current row changes nothing and returns false.
    if (!salesLocations.isOpen() || salesLocations.currentRow() < 0)
        return false;
    POSUtils::LogOnState& state = POSUtils::LogOn();
    // Both ids come from the same row. E.g. a row with SALESLOCID 2 and STOCKLOCID 1 makes 2 the
    // running sales location and 1 the running stock location.
    state.SalesLocationId = salesLocations.value(QStringLiteral("SALESLOCID")).toInt();
    state.StockLocationId = salesLocations.value(QStringLiteral("STOCKLOCID")).toInt();
    return true;
}

// Ordered by id; the sales query has no order by, so its rows come in the database's order.
QString StockLocationsSql() { return QStringLiteral("select * from stockloc order by stocklocid"); }

QString SalesLocationsSql() { return QStringLiteral("select * from salesloc"); }

} // namespace SetupLists
