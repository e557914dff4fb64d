#pragma once
// The field rules of the shared data: the columns each shared data set expects of its table, the
// defaults of a new row, the checks of a changed field or a posted or deleted row, calculated and
// lookup fields, and the texts of coded columns. They are attached once to the data module's data
// sets (as rules, before any window's own hooks), so every window editing items, clients, workers,
// gift cards or price schedules gets the same behaviour. The small routines below also serve windows
// that keep data sets of their own over the same tables.

#include "core/db/DataSet.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

class DataModule;

namespace DM {

// daysrange of a price-schedule row: the translated names of the weekdays whose flags are "1", Monday
// first, joined by ", "; "All Days" when all seven are set; empty when none is.
void FillDaysRange(const Db::RowRef& row);
QString DaysRangeText(const Db::RowRef& row);
// The seven weekday flags of a new schedule row set to "1".
void SetAllWeekdays(Db::DataSet& dataSet);
// movetypename of a client-account movement by movetypeid (and the sign of amount for type 1).
void FillMoveTypeName(const Db::RowRef& row);
QString MoveTypeName(int moveType, double amount);
// The row's company when not empty; else the first name, a blank (only after a first name) and the
// last name.
QString ClientDisplayName(const Db::RowRef& row);
QString ClientDisplayName(Db::DataSet& dataSet);
QString ClientDisplayName(const QString& company, const QString& firstName, const QString& lastName);
// 1 "closed", anything else "open".
QString OpenClosedName(const QVariant& status);
// statusname of a transfer slip / a vendor document.
void FillTSlipStatusName(const Db::RowRef& row);
void FillVOrderStatusName(const Db::RowRef& row);

} // namespace DM

namespace FieldRules {

// One expected column of a shared data set: its name as the program uses it and its type.
struct DeclaredColumn {
    QString name;
    Db::FieldType type;
};
struct DeclaredColumns {
    QString dataSet;
    QList<DeclaredColumn> columns;
};
// Every shared data set with declared columns, with its columns in order.
const QList<DeclaredColumns>& SharedColumns();

// The order list's command enabling, which the order list page implements.
class IOrderListCommands {
public:
    virtual ~IOrderListCommands() = default;
    // The Show Order button and the Show Order menu item.
    virtual void SetShowOrderEnabled(bool enabled) = 0;
};
// Show Order is enabled for an open order (status 0), or for any row while ShowClosedOrders is on.
bool ShowOrderEnabled(const QVariant& status, bool showClosedOrders);
// A double click on the list opens only an open order.
bool OrderOpensOnDoubleClick(const QVariant& status);

// Texts of the coded columns Item.status and NPrinter.cntype (declared for every data set reading
// them): code -> text, and typed text -> code (nullopt leaves the field as it is).
QString ItemStatusText(const QVariant& status);
QString PrinterTypeText(const QVariant& cntype);

// The checks' texts, for the windows and tests that refer to them.
QString DuplicateCodeMessage();
QString DuplicateBarcodeMessage();
QString DuplicateNameMessage();
QString EmptyLoginMessage();
QString OnlyAdminMessage();
QString LastAdminDeleteMessage();
QString NameMissingMessage();

// Attaches every rule to the data module's data sets; the links keep them attached.
std::vector<Db::HookLink> Install(DataModule& dm);

} // namespace FieldRules
