#pragma once
// The printouts of the inventory pages live with the reports, which the back office does not link: the
// application installs them here at start-up. Unset (tests, a build without reports) a page's Print
// does nothing.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace InventoryPrint {

// The transfer slip document of a slip id, in the HTML viewer (mail subject proposed first).
using TransferSlipFn = std::function<void(int tslipId)>;
// A physical-inventory layout (0 to 3) over the page's rows (fields named as the list's), with the
// report name under the title; shown in the print preview.
using PhysInvLayoutFn = std::function<void(int layout, const QStringList& fields,
                                           const QVector<QVector<QVariant>>& rows, const QString& reportName)>;
// The "Print All Visible Columns" document: its table, made by the page, in the HTML viewer.
using PhysInvHtmlFn = std::function<void(const QString& table)>;

void SetTransferSlipPrint(TransferSlipFn fn);
void SetPhysInvPrint(PhysInvLayoutFn layout, PhysInvHtmlFn html);

const TransferSlipFn& TransferSlipPrint();
const PhysInvLayoutFn& PhysInvLayoutPrint();
const PhysInvHtmlFn& PhysInvHtmlPrint();

} // namespace InventoryPrint
