#pragma once
// The X/Z-out report as text: header, the totals table (SALES, RETURNS, NET), client deposits, the pay
// methods with their counts, tips by order, the document template with its tags and script, the
// ticket number, and the IIF general-journal text of a property close. Nothing is printed, journaled
// or saved here (XZOutReports.h does that); the only write is the ticket number the template takes.
//
// Kinds: 0 cash-drawer Z-out (the till's newest drawer), 1 property close (the newest close), 2 X-out
// status (everything not yet reconciled), 3 monthly (the closes of the current month).
// Database errors are raised (Db::SqlError).

#include "core/shifts/ShiftQuestions.h"
#include "reports/xzout/ReportScope.h"

#include <QDate>
#include <QString>

#include <array>

namespace Db {
class Database;
}

namespace XZOutReports {

// What the report reads besides the database, taken once per build.
struct XZOutSettings {
    int width = 38; // "CharsCount" of the bill printer
    int flavour = 0;
    bool useLeftAlign = false;
    bool showOrderTypesForPayMeth = false;
    bool showDepositsForPayMeth = false;
    bool showListOfOrders = false;
    bool useTickets = false;
    bool useClientAccounts = false;
    bool useInventoryModule = false;
    int accExportType = 0; // 2: IIF export of the property close
    QString accountSales, accountServiceCharge, accountInvAsset, accountCOGS, accountAP;
    std::array<QString, 6> accountTax, taxVendorName;
    std::array<bool, 6> calcTax{};
    std::array<QString, 6> taxName{QStringLiteral("Sales tax"),  QStringLiteral("State tax"), QStringLiteral("PST"),
                                   QStringLiteral("Liquor tax"), QStringLiteral("Tax"),       QStringLiteral("Tax")};
    bool calcTips = false;
    QString tipsName = QStringLiteral("Service charge");
    int tipsCalcMethod = 0;
    DBLogic::TillLocation till{QStringLiteral("workstationid"), 0};
    int workstationId = 0;
    int workerId = 0; // the logged-on worker
    QDate today;

    // From the preferences, the program settings, the bill printer section of the configuration, the
    // log-on and the clock.
    static XZOutSettings Current();
};

struct XZOutInput {
    int kind = rkXOutStatus;
    bool copy = false;
    bool hasTemplate = false;
    QString templateText;
};

struct XZOutResult {
    bool abandoned = false; // the ticket numbering gave no number: nothing must be output
    bool none = false; // a drawer Z-out asked for before the till's first one: no text, nothing to output
    int reportNo = 0;
    QString title;
    QString text; // the report (or the filled template)
    int ticketNo = 0; // the ticket number taken, 0 when none
    bool iif = false; // kind 1 with the IIF export on
    QString iifText; // header, transaction and split lines (without cost lines and ENDTRNS)
    QString iifDate;
    int nextSplit = 101; // the number of the next split line
};

class XZOutBuilder {
public:
    XZOutBuilder(Db::Database& db, XZOutSettings settings) : m_db(db), m_s(std::move(settings)) {}

    // The kind's title (text ids 334, 335, 946, 947) and template type (3, 4, 7, 8).
    static QString Title(int kind);
    static int TemplateType(int kind);

    XZOutResult Build(const XZOutInput& input);

    // The cost lines and "ENDTRNS" that complete the IIF text at export (cost of goods sold of the
    // close's orders when the inventory accounts are set).
    QString IifCompletion(const XZOutResult& result);

private:
    struct Impl;
    Db::Database& m_db;
    XZOutSettings m_s;
};

} // namespace XZOutReports
