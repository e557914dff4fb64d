/*
 * Reads section "frmBillConfig" of the configuration into three places: the fiscal set-up record,
 * the program-wide bill printer values and the 8-bit code page. LoadBillPrinterSettings fills
 * BillValues() and, only for a fiscal printer with a printer object given, passes a freshly read
 * fiscal set-up to that printer. The code page name is normalised by DeviceCodePageName before
 * Codec8 receives it.
 */
#include "core/devices/BillPrinterSetup.h"

#include "core/config/VelmorMemIniFile.h"
#include "core/state/BillValues.h"
#include "core/state/LogOnState.h"
#include "core/text/Codec8.h"

namespace POSUtils {

Services::FiscalSetup ReadFiscalSetup(const TVelmorMemIniFile& ini) {
    const QString section = QStringLiteral("frmBillConfig");
    Services::FiscalSetup setup;
    setup.Interface = ini.ReadString(section, QStringLiteral("FiscPrinterInterface"), QStringLiteral("OPOS"));
    setup.TrainingMode = ini.ReadBool(section, QStringLiteral("UseTrainingMode"), true);
    setup.DeviceName = ini.ReadString(section, QStringLiteral("BillPrinterName"), QString());
    setup.Port = ini.ReadString(section, QStringLiteral("COMPort"), QStringLiteral("COM1"));
    // The automation server has its own default; the e-invoice driver's certificate password has none.
    const QString adminDefault = setup.Interface == QLatin1String("SlpFp") ? QStringLiteral("908172") : QString();
    setup.AdminPassword = ini.ReadString(section, QStringLiteral("AdminPassword"), adminDefault);
    // Not from the configuration: taken from the log-on state at the moment of the call.
    setup.OperatorPassword = LogOn().CurrentWorkerPassword;
    setup.ServerURL = ini.ReadString(section, QStringLiteral("ServerURL"), QString());
    setup.ServerCAFile = ini.ReadString(section, QStringLiteral("ServerCAFile"), QString());
    setup.AccessCode = ini.ReadString(section, QStringLiteral("AccessCode"), QString());
    return setup;
}

void LoadBillPrinterSettings(const TVelmorMemIniFile& ini, Services::IPOSPrinter* printer) {
    const QString section = QStringLiteral("frmBillConfig");
    BillPrinterValues& v = BillValues();
    v.BillPrinterName = ini.ReadString(section, QStringLiteral("BillPrinterName"), QString());
    v.PrinterType = ini.ReadInteger(section, QStringLiteral("PrinterType"), 1);
    v.UseCashDrawer = ini.ReadBool(section, QStringLiteral("UseCashDrawer"), false);
    v.CashDrawerLDN = ini.ReadString(section, QStringLiteral("CashDrawerLDN"), QString());
    v.IsFiscalPrinter = ini.ReadBool(section, QStringLiteral("IsFiscalPrinter"), false);
    // With no printer object the fiscal values are not read at all; for a non-fiscal printer the
    // printer is left untouched.
    if (v.IsFiscalPrinter && printer)
        printer->ApplyFiscalSetup(ReadFiscalSetup(ini));
}

QString DeviceCodePageName(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return QStringLiteral("CP1252");
    bool number = false;
    name.toInt(&number);
    // " 1256 " gives "CP1256", "" gives "CP1252", and a non-numeric name such as "UTF-8" passes as
    // trimmed.
    return number ? QStringLiteral("CP") + name : name;
}

bool ApplyDeviceCodePage(const TVelmorMemIniFile& ini) {
    // The default applies only to a missing key; a present but blank value also becomes "CP1252"
    // through DeviceCodePageName.
    return Codec8::SetCodePage(DeviceCodePageName(
        ini.ReadString(QStringLiteral("frmBillConfig"), QStringLiteral("CodePage"), QStringLiteral("CP1252"))));
}

} // namespace POSUtils
