#pragma once
// What the report centre runs for a report id. A printable report is a main SQL builder, an optional
// detail SQL builder, a layout builder and the captions it sets on the layout; a document report is a
// function that shows an HTML document for the run's date and period. Report families register theirs
// at start-up; the report centre itself registers the sales-by-time reports (ids 0-6).

#include "reports/centre/ReportPeriod.h"
#include "reports/engine/ReportLayout.h"

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

namespace Reports {

// The choices of one run, as the SQL and layout builders see them.
struct ReportRunContext {
    int reportId = 0;
    QString caption; // the report's caption in the tree
    QString dateColumn; // SqlFragments::DateColumn
    QString where; // W: " WHERE ... not (<column> is null) "
    QString dayNumber; // K
    int midnightMinutes = 0;
    int salesLocId = 0; // 0: all
    int stockLocId = 0; // 0: all
    int workerId = 0; // 0: all workers
    QString events; // worker-log event numbers, integers only
    QString categories; // chosen category ids, integers only (empty: all)
    QString items; // chosen item ids, integers only (empty: all)
    int datePeriodUnit = 0; // cbxDatePeriod index
    int orderByParam = 0, orderByOrder = 0; // pnlOrderBy indexes
    bool showNegOnHQty = false, showROPoint = false;
};

// Which value callback answers a layout's computed fields while it prints: the generic one (month and
// weekday names, quantities), the journal's (payment names cached per order, quantities), or that of
// sales by client with payment method (payment names, short dates).
enum class ValueCallbackKind { Generic, Journal, SalesByClientWithPayment };

struct PrintableReport {
    std::function<QString(const ReportRunContext&)> mainSql;
    std::function<QString(const ReportRunContext&)> detailSql; // empty: no detail query
    bool detailLinked = false; // detail parameters from the master row's fields (else sdate/edate)
    std::function<ReportEngine::Layout(const ReportRunContext&)> layout;
    // Report-specific texts, variables and columns set on the built layout.
    std::function<void(ReportEngine::Layout&, const ReportRunContext&)> captions;
    ValueCallbackKind values = ValueCallbackKind::Generic;
};

// What a document report gets from the run: the picked "for date" and the period, so that a document
// reads its period without reaching into the report centre's window (and tests build one by hand).
struct DocumentContext {
    int reportId = 0;
    QDate forDate; // the date of dtForDate, without time
    ReportPeriod period;

    // The period as " WHERE (<column> >= :periodfrom and <column> < :periodto) and  not (<column> is
    // null) " (sides the period does not have left out); column is chosen by code, never typed text.
    QString Where(const QString& column) const { return period.Where(column); }
    // The values of Where's parameters, by name.
    QList<QPair<QString, QVariant>> Params() const;
    // The period line ("Period: this Month", "for date: ...").
    QString PeriodText() const { return period.Text(); }
};

using DocumentReport = std::function<void(const DocumentContext& context, QWidget* parent)>;

void RegisterPrintableReport(int reportId, PrintableReport report);
const PrintableReport* FindPrintableReport(int reportId);
void RegisterDocumentReport(int reportId, DocumentReport report);
const DocumentReport* FindDocumentReport(int reportId);

} // namespace Reports
