/*
 * Puts out a built X/Z-out report. BuildXZOutReport fixes the till location, reads the settings,
 * lets the user pick a template of the kind's type and builds the text with XZOutBuilder. Unless
 * the build was abandoned or found no Z-out, it then sets up the bill printer (with a preview when
 * tickets are not used), prints by the print mode, journals, exports the IIF and keeps the mail
 * body. All output goes through the replaceable OutputHooks. Module state is the till location,
 * written by SetTillLocation and read by the accessors, and the preview title, which is set only
 * around one SetupBillPrinter call.
 */
#include "reports/xzout/XZOutReports.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/devices/BillPrinterSetup.h"
#include "core/journal/EJournal.h"
#include "core/prefs/Prefs.h"
#include "core/services/Devices.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/state/BillValues.h"
#include "core/state/ReportMail.h"
#include "core/templates/ChooseTemplate.h"
#include "core/templates/TemplateTags.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"
#include "reports/xzout/XZOutBuilder.h"
#include "reports/xzout/XZOutPreview.h"

#include <QFileDialog>
#include <QApplication>

namespace XZOutReports {

namespace {

// Starts as this workstation with id 0 until SetTillLocation runs; each report build overwrites
// it.
DBLogic::TillLocation g_xzTill{QStringLiteral("workstationid"), 0};

TVelmorMemIniFile& xzIni() {
    // Without a configuration file, reads fall through to an empty ini, so every setting takes its
    // default, for example 38 characters per line.
    static TVelmorMemIniFile empty;
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    return ini ? *ini : empty;
}

QString xzChooseIifFile() {
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Select location of export file"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("IIF"));
    dialog.setNameFilter(QStringLiteral("IIF Files (*.IIF)"));
    dialog.selectFile(QStringLiteral("export.IIF"));
    // Cancelling or selecting nothing gives an empty path, which xzExportIif takes as giving up
    // the export.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// The IIF export of a property close: asked, then written whole or not at all.
void xzExportIif(XZOutBuilder& builder, const XZOutResult& result) {
    // Declining writes nothing, and the builder's cost lines are not queried at all.
    if (!Services::AskYesNo(QString(), QStringLiteral("Do you want to export financial information into QuickBooks?")))
        return;
    const QString path = Output().chooseIifFile ? Output().chooseIifFile() : QString();
    if (path.isEmpty())
        return;
    // The builder's text lacks the cost lines and ENDTRNS. They are added only once a path is
    // known, so the whole export goes out in a single save.
    const QString text = result.iifText + builder.IifCompletion(result);
    QString error;
    if (!VelmorFileUtils::SaveTextToFile(path, text, VelmorFileUtils::TextEncoding::CodePage, &error)) {
        Services::Prompt().error(QString(), error);
        return;
    }
    Services::Prompt().information(QString(), QStringLiteral("Successfully exported financial information to file"));
}

} // namespace

OutputHooks& Output() {
    // The printer hook starts null, so until the application installs one nothing prints and
    // SetupBillPrinter only loads the settings.
    static OutputHooks hooks{nullptr, &ShowReportPreview, &xzChooseIifFile};
    return hooks;
}

void SetTillLocation() { g_xzTill = DBLogic::CurrentTillLocation(); }
QString TillLocField() { return g_xzTill.column; }
int TillLocId() { return g_xzTill.id; }
DBLogic::TillLocation TillLocation() { return g_xzTill; }

namespace {
// The preview's caption: the report's title while a report is put out.
QString g_xzPreviewTitle;
} // namespace

void SetupBillPrinter(const QString& text, bool preview) {
    // A missing printer hook and a hook that returns null both mean no printer; the settings are
    // still loaded and the bill width updated.
    Services::IPOSPrinter* printer = Output().printer ? Output().printer() : nullptr;
    const TVelmorMemIniFile& ini = xzIni();
    POSUtils::LoadBillPrinterSettings(ini, printer);
    // The shared bill width, which the bill tag code uses to pad payment lines, follows the
    // configured CharsCount, or 38 when absent.
    POSUtils::BillValues().BillCharsCount =
        ini.ReadInteger(QStringLiteral("frmBillConfig"), QStringLiteral("CharsCount"), 38);
    if (printer)
        printer->ApplyBillSettings(ini);
    // The caption is g_xzPreviewTitle, which is empty unless BuildXZOutReport set it around this
    // call.
    if (preview && Output().preview)
        Output().preview(g_xzPreviewTitle, text);
}

bool PrintReportText(const QString& text) {
    if (Services::IPOSPrinter* printer = Output().printer ? Output().printer() : nullptr)
        printer->Print(text);
    // Returns true whether or not a printer exists.
    return true;
}

void PrintOnBillPrinter(const QString& text) {
    SetupBillPrinter(text, false);
    PrintReportText(text);
}

bool BuildXZOutReport(int kind, int printMode, bool copy) {
    return BuildXZOutReport(frmDM().co(), kind, printMode, copy);
}

bool BuildXZOutReport(Db::Database& db, int kind, int printMode, bool copy) {
    try {
        // The location is fixed before the settings are read, and the settings then take this same
        // location.
        SetTillLocation();
        XZOutSettings settings = XZOutSettings::Current();
        settings.till = g_xzTill;
        XZOutInput input;
        input.kind = kind;
        input.copy = copy;
        int templateId = 0;
        // The template type and title follow the kind. When no template is chosen, any text the
        // selector left behind is dropped so Build produces the plain report.
        input.hasTemplate = ChooseTemplate::TTemplateSelector(db).SelectTemplate(
            XZOutBuilder::TemplateType(kind), XZOutBuilder::Title(kind), templateId, false, input.templateText);
        if (!input.hasTemplate)
            input.templateText.clear();

        XZOutBuilder builder(db, settings);
        const XZOutResult result = builder.Build(input);
        // An abandoned build (no ticket number) returns without output or message.
        if (result.abandoned)
            return true;
        if (result.none) {
            Services::Prompt().information(result.title, Tr(12501, QStringLiteral("There is no Z-out yet.")));
            return true;
        }

        // Leading line breaks are cut and two CR LF pairs are appended, so the printed, journaled
        // and mailed text ends with feed space.
        const QString text = POSUtils::TrimLeadingLineBreaks(result.text) + QStringLiteral("\r\n\r\n");
        const auto prefs = Preferences::Prefs();
        g_xzPreviewTitle = result.title;
        // The preview appears only when tickets are not used. The title is set just for this call
        // and cleared right after.
        SetupBillPrinter(text, !prefs->UseTickets);
        g_xzPreviewTitle.clear();
        // With a fiscal printer there is no printing and no journal entry; the IIF export and the
        // mail body still follow.
        if (!xzIni().ReadBool(QStringLiteral("frmBillConfig"), QStringLiteral("IsFiscalPrinter"), false)) {
            // Mode 1 prints and mode 0 asks; any other value prints nothing. For example, mode 2
            // neither asks nor prints but still journals a non-drawer kind.
            bool print = printMode == 1;
            if (printMode == 0)
                print = Services::AskYesNo(result.title,
                                           Tr(526, QStringLiteral("Would you like to print report on Bill Printer?")));
            if (print)
                PrintReportText(text);
            // Drawer Z-outs are never journaled. The last argument is true only for a property
            // close.
            if (kind != rkZOutDrawer)
                POSUtils::AppendEJournal(text, false, kind == rkZOutSite);
        }
        if (result.iif)
            xzExportIif(builder, result);
        if (prefs->SendEmailOnEndOfDay)
            SendMail::SetReportMailBody(text);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    return true;
}

bool PrintZOutDrawer() { return PrintZOutDrawer(frmDM().co()); }
bool PrintZOutDrawer(Db::Database& db) {
    return BuildXZOutReport(db, rkZOutDrawer, Preferences::Prefs()->ZOutPrintMode, false);
}
bool PrintZOutSite() { return PrintZOutSite(frmDM().co()); }
bool PrintZOutSite(Db::Database& db) {
    return BuildXZOutReport(db, rkZOutSite, Preferences::Prefs()->ZOutPrintMode, false);
}

} // namespace XZOutReports
