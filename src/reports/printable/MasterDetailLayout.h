#pragma once
// A printable layout of master rows each followed by its detail rows ("Details", the detail query run
// for the master row): the title band, the column headings, the master row, the detail rows, an
// optional footer per master row (a group on a main field, e.g. "Total" with the detail sums), a
// summary row and the page footer.

#include "reports/printable/ColumnLayout.h"

namespace Reports::Printable {

struct MasterDetailColumn {
    QString name; // objects "m<name>Header", "mMaster<name>", "mDetail<name>", "mFooter<name>", "mGrand<name>"
    QString heading;
    double width = 30;
    QString master; // expressions; empty: nothing in that row
    QString detail;
    QString footer; // e.g. "[SUM(Details.\"Total\")]"
    QString summary;
    ColumnFormat format = ColumnFormat::Plain;
};

// The first column's footer and summary cells take footerCaption and grandCaption unless the column
// has an expression there. With groupField empty there is no footer row.
ReportEngine::Layout MasterDetailLayout(const QString& name, const QList<MasterDetailColumn>& columns,
                                        const QString& groupField, const QString& footerCaption,
                                        const QString& grandCaption);

} // namespace Reports::Printable
