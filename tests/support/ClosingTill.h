#pragma once
// The state the drawer reconciliation and the end of day read: the sales till (SalesTill) over the fixed
// business day, logged on at the Front till as the cashier, English money format, the bill printer on
// a recording sink with the Z-outs printed without asking, scripted yes/no answers and recorded messages,
// and the preferences a test changes before it runs (applyPrefs).

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/money/MoneySettings.h"
#include "core/state/Flavour.h"
#include "devices/printer/POSPrinter.h"
#include "devices/printer/RawPrintSink.h"
#include "reports/xzout/XZOutReports.h"
#include "support/BusinessDay.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/ScriptedYesNo.h"

#include <QLocale>
#include <memory>

namespace TestSupport {

struct ClosingTill : SalesTill {
    BusinessDay day{copy.db()};
    POSUtils::ScopedMoneySettings moneyScope{POSUtils::MoneySettings{}};
    POSUtils::ScopedFlavour flavour{0};
    ScopedConfigIni config;
    RecordingPrompt prompt;
    ScriptedYesNo yesNo;
    TPOSPrinter printer;
    std::shared_ptr<RecordingRawSink> sink = std::make_shared<RecordingRawSink>();
    XZOutReports::OutputHooks savedOutput = XZOutReports::Output();

    ClosingTill() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        if (!copy.ok())
            return;
        day.Build();
        POSUtils::LogOn().WorkstationId = day.front;
        POSUtils::LogOn().CurrentWorkerId = day.cashier;
        printer.RawSink = sink;
        POSUtils::ConfigIni()->WriteInteger(QStringLiteral("frmBillConfig"), QStringLiteral("PrnModule"), 3);
        POSUtils::ConfigIni()->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("BillPrinterName"),
                                           QStringLiteral("Bills"));
        prefs->ZOutPrintMode = 1;
        applyPrefs();
        XZOutReports::Output().printer = [this] { return &printer; };
        XZOutReports::Output().preview = nullptr;
    }
    ~ClosingTill() { XZOutReports::Output() = savedOutput; }
    ClosingTill(const ClosingTill&) = delete;
    ClosingTill& operator=(const ClosingTill&) = delete;
};

} // namespace TestSupport
