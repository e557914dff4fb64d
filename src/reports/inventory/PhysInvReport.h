#pragma once
// The printouts of the Physical Inventory page: four layouts on the band engine over the page's rows
// as shown (0 the counting sheet without on-hand quantities, 1 with them, 2 with the difference, 3 with
// the average cost as well), and TPhysInv, the HTML document of the visible columns.

#include "reports/engine/Report.h"
#include "reports/html/Report.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

class QWidget;

namespace Reports {

inline constexpr int kPhysInvLayouts = 4;

// Layout 0..3 ("repWithoutOnHQty", "repWithOnHQty", "repWithDiff", "repWithCost") with the business
// logo and name, the report name in "mRepName" and the number formats filled in.
ReportEngine::Layout PhysInvLayout(int layout, const QString& reportName);
// The layout prepared over rows whose fields are named as the page's list (code, name, physqty,
// onhqty, physdiff, avgonhcost; others are ignored).
ReportEngine::PreparedReport PreparePhysInv(int layout, const QStringList& fields,
                                            const QVector<QVector<QVariant>>& rows, const QString& reportName);
// The same in the modal print preview.
void ShowPhysInvLayout(int layout, const QStringList& fields, const QVector<QVector<QVariant>>& rows,
                       const QString& reportName, QWidget* parent = nullptr);

} // namespace Reports

// "Physical Inventory": the table the page made of its visible columns (texts already escaped); no
// date form.
class TPhysInv : public TReport {
public:
    TPhysInv();
    void BuildBody() override;
    QString Table;
};

namespace Reports {
// TPhysInv rendered and shown in the HTML viewer (not in print-and-close mode).
void ShowPhysInvHtml(const QString& table, QWidget* parent = nullptr);
} // namespace Reports
