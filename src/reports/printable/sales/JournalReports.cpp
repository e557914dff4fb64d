/*
 * Builds the printable order journal, report 13. JournalReportSql fills the shared journal query
 * with the run's where clause, and jrLayout lays the lines out in ten columns with sums for
 * quantity, subtotal, discount and total. RegisterJournalReports registers both, with the Journal
 * value-callback kind and no detail query.
 */
#include "reports/printable/sales/JournalReports.h"

#include "core/text/Tr.h"
#include "reports/html/sales/SalesSql.h"
#include "reports/printable/ColumnLayout.h"

namespace Reports {

using Printable::ColumnFormat;

namespace PrintableSales {

QString JournalReportSql(const ReportRunContext& c) {
    // QString::replace changes every "%s" in the query text, so each place the journal query marks
    // gets the same where clause.
    return SalesSql::JournalSql().replace(QStringLiteral("%s"), c.where);
}

} // namespace PrintableSales

namespace {

ReportEngine::Layout jrLayout(const ReportRunContext&) {
    // Same shorthand as crCol: a null summary becomes an empty string, and the last field stays
    // empty.
    const auto col = [](const char* name, const QString& heading, double width, const char* value,
                        const char* summary = nullptr, ColumnFormat format = ColumnFormat::Plain) {
        return Printable::Column{QLatin1String(name),
                                 heading,
                                 width,
                                 QLatin1String(value),
                                 summary ? QLatin1String(summary) : QString(),
                                 format,
                                 QString()};
    };
    // The Subtotal column shows the query's Subtotal2 field, and Date shows sdate. Qty's sum names
    // the dataset field, while the money sums use bare field names.
    return Printable::ColumnLayout(
        QStringLiteral("frxJournal"),
        {col("Table", Tr(117, QStringLiteral("Table")), 14, "[TableName]"),
         col("OrderNum", QStringLiteral("OrderNum"), 16, "[OrderNo]", nullptr, ColumnFormat::Count),
         // The value callback shows the quantity in the quantity format; the sum adds the stored ones.
         col("Qty", Tr(546, QStringLiteral("Qty")), 14, "[Qty]", "[SUM(frDBDataSet.\"Qty\")]", ColumnFormat::Quantity),
         col("ItemName", Tr(118, QStringLiteral("Menu Item")), 28, "[ItemName]"),
         col("Category", Tr(183, QStringLiteral("Category")), 20, "[Category]"),
         col("Date", Tr(550, QStringLiteral("Date")), 26, "[sdate]"),
         col("Subtotal", Tr(71, QStringLiteral("SubTotal")), 18, "[Subtotal2]", "[SUM(Subtotal2)]",
             ColumnFormat::Money),
         col("Discount", Tr(217, QStringLiteral("Discount")), 16, "[Discount]", "[SUM(Discount)]", ColumnFormat::Money),
         col("Total", Tr(72, QStringLiteral("Total")), 18, "[Total]", "[SUM(Total)]", ColumnFormat::Money),
         // The order's payment names, from the journal's value callback.
         col("Pmnt", Tr(120, QStringLiteral("Payment Method")), 20, "[Pmnt]")},
        Tr(539, QStringLiteral("Grand Total")));
}

} // namespace

void RegisterJournalReports() {
    PrintableReport r;
    r.mainSql = PrintableSales::JournalReportSql;
    r.layout = jrLayout;
    // With no detailSql set, the report is not linked to any detail query.
    r.values = ValueCallbackKind::Journal;
    RegisterPrintableReport(13, std::move(r));
}

} // namespace Reports
