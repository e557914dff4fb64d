// The receipt printer's fields from the bill printer settings, as bills and X/Z-out reports use them.

#include "core/config/VelmorMemIniFile.h"
#include "core/state/Settings.h"
#include "core/text/ExSysUtils.h"
#include "devices/printer/POSPrinter.h"

// Reads every field from the frmBillConfig section, each with its default when the key is missing.
// SetPrinterName runs before SetPrinterType, so its check whether to drop the OPOS device sees the
// printer type from before this read.
void TPOSPrinter::ApplyBillSettings(const TVelmorMemIniFile& ini) {
    const QString section = QStringLiteral("frmBillConfig");
    Copies = ini.ReadInteger(section, QStringLiteral("BillCopies"), 1);
    SetPrinterName(ini.ReadString(section, QStringLiteral("BillPrinterName"), QString()));
    SetPrinterType(ini.ReadInteger(section, QStringLiteral("PrinterType"), 1));
    // The logo path comes from the program settings, not from this section.
    LogoFile = POSUtils::Settings().PropertyLogoPath;
    StretchLogo = ini.ReadBool(section, QStringLiteral("StretchLogo"), true);
    Autocut = ini.ReadBool(section, QStringLiteral("AutocutBill"), false);
    // CuttingRate is the value handed to CutPaper on the OPOS path; Autocut decides whether paper
    // is cut at all.
    CuttingRate = ini.ReadInteger(section, QStringLiteral("CuttingRate"), 0);
    PrintInCenter = ini.ReadBool(section, QStringLiteral("PrintInCenter"), false);
    // -1 means no PrnModule key: the two older flags choose, and the alternative module wins when
    // both are set.
    int module = ini.ReadInteger(section, QStringLiteral("PrnModule"), -1);
    if (module == -1)
        module = ini.ReadBool(section, QStringLiteral("UseAltPrnModule"), false)    ? ModuleAlternative
                 : ini.ReadBool(section, QStringLiteral("UseHTMLPrnModule"), false) ? ModuleHtml
                                                                                    : ModuleDefault;
    PrnModule = module;
    Port = ini.ReadString(section, QStringLiteral("PrnCOMPort"), QStringLiteral("COM1"));
    PrnCommand = ini.ReadString(section, QStringLiteral("PrnCommand"), QString());
    // The four margins become the page margins of PrintHtmlDocument.
    MarginTop = ini.ReadFloat(section, QStringLiteral("MarginTop"), 1.0);
    MarginLeft = ini.ReadFloat(section, QStringLiteral("MarginLeft"), 1.0);
    MarginBottom = ini.ReadFloat(section, QStringLiteral("MarginBottom"), 1.0);
    MarginRight = ini.ReadFloat(section, QStringLiteral("MarginRight"), 1.0);
    // An empty or unreadable font text keeps the current bill font.
    const QString font = ini.ReadString(section, QStringLiteral("BillFont"), QString());
    // Text of blanks only counts as empty; exceptions other than ConvertError leave this method.
    if (!font.trimmed().isEmpty()) {
        try {
            Font = ExSysUtils::StrToFont(font).toQFont();
        } catch (const ExSysUtils::ConvertError&) {}
    }
}
