#pragma once
// The report centre without widgets: the tree of report groups for the flavour and settings, which
// filters each report shows, and the sales-by-time reports (ids 0-6) it registers itself.

#include <QList>
#include <QString>

namespace Reports {

struct ReportNode {
    QString caption; // English
    int id = 0;
    int textId = 0; // 0: fixed caption
    QString suffix; // added after the translated caption (" Details", " with Sales")
};

struct ReportGroup {
    QString caption;
    int textId = 0;
    QList<ReportNode> reports;
};

struct TreeConditions {
    int flavour = 0;
    bool useTables = true;
    bool useInventory = true;
    bool useTickets = false;
    bool admin = false;
};

QList<ReportGroup> ReportTree(const TreeConditions& c);
// The caption shown for a node or group: translated by its text id, fixed otherwise.
QString NodeCaption(const ReportNode& node);
QString GroupCaption(const ReportGroup& group);

// Which filter controls a report shows. Location counts are the entries of the combos (with "All").
struct FilterVisibility {
    bool period = false;
    bool datePeriod = false;
    bool forLast = false;
    bool forDate = false;
    bool forDateRadios = false;
    bool worker = false;
    bool salesLocation = false;
    bool stockLocation = false;
    bool chooseCatsItems = false;
    bool orderBy = false;
    bool showNegOnHQty = false;
};
FilterVisibility FiltersFor(int reportId, int salesLocEntries, int stockLocEntries);

// Ids run as X/Z-out reports (kind 0-3) and as HTML documents.
int XZOutKind(int reportId); // -1: not an X/Z-out report
bool IsDocumentReport(int reportId);

// The lists of the Choose Categories and Choose Items buttons (name, then id); the items only of the
// categories given as a list of ids ("3,5"; empty: every item).
QString CategoryChoiceSql();
QString ItemChoiceSql(const QString& categoryIds);

// Registers the sales-by-time reports 0-6 on the generic layout.
void RegisterSalesByTimeReports();

} // namespace Reports

#include "reports/engine/ReportData.h"
#include "reports/engine/ReportLayout.h"

namespace Reports {
// The generic layout "frReport" (first column RepField, Orders, SubTotal, Total, chart "Chart1").
ReportEngine::Layout GenericLayout();
// The value callback of the generic layouts: month and weekday names of reports 2 and 6, quantities
// ("Qty", "DetailsQty", "ItemsCount") through FormatQty. nullopt: the field's own value.
std::optional<QVariant> GenericValue(int reportId, const QString& name, const ReportEngine::RowSource* main,
                                     const ReportEngine::RowSource* detail);
} // namespace Reports

namespace Db {
class Database;
}

namespace Reports {

// The pay-option names of the order's payments (order and tips payments) in payment order, joined by ",";
// OrderPaymentNamesSql is the statement it runs (":orderid").
QString OrderPaymentNames(Db::Database& db, int orderId);
QString OrderPaymentNamesSql();

// The value callback of the journal layouts: "Pmnt" the payment names of the row's order (looked up
// again only when the order changes; one object per run, so each journal starts with no cache), "Qty"
// through FormatQty. nullopt: the field's own value.
class JournalValues {
public:
    explicit JournalValues(Db::Database& db) : m_db(db) {}
    std::optional<QVariant> Value(const QString& name, const ReportEngine::RowSource* main);

private:
    Db::Database& m_db;
    QVariant m_orderId; // invalid: nothing cached
    QString m_names;
};

// The value callback of "Sales by client with payment method": "Pmnt" the payment names of the row's
// order (no cache), "Date" the row's date in the short date format without time.
std::optional<QVariant> SalesByClientWithPaymentValue(Db::Database& db, const QString& name,
                                                      const ReportEngine::RowSource* main);

// The worker choices: "All workers" (id 0), then "first last (login)" by first and last name.
QList<std::pair<QString, int>> WorkerChoices(Db::Database& db);
} // namespace Reports
