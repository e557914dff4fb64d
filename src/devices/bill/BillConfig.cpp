/*
 * Turns the bill configuration window's state into ini keys and back, for the main bill printer
 * and for notification-printer rows. Load reads each key of the mode from an ini document, using
 * the table default for a key it skips, and converts it into the form its control holds; Stored
 * converts back, and WriteKeys writes the mode's keys. Validate runs before either save writes
 * anything. SaveBill switches the 8-bit code page, writes the template file and then the
 * configuration; the notification path goes through a params ini document and an NPrinterRow
 * instead.
 */
#include "devices/bill/BillConfig.h"

#include "core/config/VelmorMemIniFile.h"
#include "core/db/DataSet.h"
#include "core/devices/BillPrinterSetup.h"
#include "core/templates/TemplateTags.h"
#include "core/text/Codec8.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"
#include "devices/bill/BillText.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace BillConfig {

namespace {

// The keys read only in bill mode besides the table's bill-only keys: the fiscal printer (the drawer
// and pole keys are read in both modes, their tab hidden for notification printers).
bool bcFiscalKey(const KeyDef& k) {
    // In notification mode these keys are not read and keep their table defaults.
    static const QStringList keys = {QStringLiteral("IsFiscalPrinter"), QStringLiteral("FiscPrinterInterface"),
                                     QStringLiteral("UseTrainingMode"), QStringLiteral("COMPort"),
                                     QStringLiteral("AdminPassword"),   QStringLiteral("ServerURL"),
                                     QStringLiteral("ServerCAFile"),    QStringLiteral("AccessCode")};
    return keys.contains(k.name());
}

// Pole keys a notification printer takes from the configuration, not from its own params.
bool bcPoleFromConfig(const KeyDef& k) {
    // In notification mode these three come from config, not from the row's params.
    return k.name() == QLatin1String("PoleConMethod") || k.name() == QLatin1String("PoleCOMPort") ||
           k.name() == QLatin1String("PoleCommandGroup");
}

bool bcIs(const KeyDef& k, const char* name) { return qstrcmp(k.key, name) == 0; }

// Whole numbers typed in an edit box (checked against the table's range).
bool bcTypedInt(const KeyDef& k) { return k.type == KeyType::Int && k.hasRange(); }

// Group separators are neither shown nor accepted: 1234.5 shows as "1234.5", without a thousands
// separator.
QLocale bcLocale() {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

// An index outside 0..count-1 selects the first item; for example a stored PrinterType of 0 gives
// 0 - 1 = -1 and so index 0.
int bcIndexIn(int value, int count) { return value >= 0 && value < count ? value : 0; }

// The caption of the field a message names.
QString bcCaption(const KeyDef& k) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("MaxItemNameLen"), QStringLiteral("Max chars count in name of item")},
        {QStringLiteral("IconScaleFactor"), QStringLiteral("Icon Scale Factor")},
        {QStringLiteral("LogoScaleFactor"), QStringLiteral("Logo Scale Factor")},
        {QStringLiteral("QRCodeScaleFactor"), QStringLiteral("QR Code Scale Factor")},
        {QStringLiteral("CuttingRate"), QStringLiteral("Cutting Rate")},
        {QStringLiteral("CharsCount"), QStringLiteral("Chars count in one line of a bill")},
        {QStringLiteral("BillCopies"), QStringLiteral("Number of bill copies")},
        {QStringLiteral("MarginTop"), QStringLiteral("Margins: Top")},
        {QStringLiteral("MarginLeft"), QStringLiteral("Margins: Left")},
        {QStringLiteral("MarginBottom"), QStringLiteral("Margins: Bottom")},
        {QStringLiteral("MarginRight"), QStringLiteral("Margins: Right")},
    };
    return captions.value(k.name(), k.name());
}

// A stored value in the form its control holds.
QVariant bcControlValue(const KeyDef& k, const QVariant& stored) {
    // PrinterType is stored 1-based: a stored 2 becomes index 1, "OPOS Driver".
    if (bcIs(k, "PrinterType"))
        return bcIndexIn(stored.toInt() - 1, int(PrinterTypeItems().size()));
    if (bcIs(k, "CashDrawerMode"))
        return bcIndexIn(stored.toInt(), int(CashDrawerModeItems().size()));
    if (bcIs(k, "PrnModule"))
        return bcIndexIn(stored.toInt(), int(PrnModuleItems().size()));
    // "com" in any case selects the COM method; any other text, including none, selects OPOS.
    if (bcIs(k, "PoleConMethod"))
        return stored.toString().compare(QLatin1String("com"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    if (bcIs(k, "FiscPrinterInterface"))
        return FiscalIndexOf(stored.toString());
    if (bcTypedInt(k))
        return QString::number(stored.toInt());
    // Up to 15 significant digits in the system notation, so 1.5 shows as "1,5" where the comma is
    // the decimal point.
    if (k.type == KeyType::Float)
        return bcLocale().toString(stored.toDouble(), 'g', 15);
    return stored;
}

} // namespace

// ---- Choices

QStringList FiscalInterfaceItems() {
    // The order is the drop-down's index order, which FiscalSelectorOf and FiscalIndexOf rely on.
    return {QStringLiteral("OPOS"),   QStringLiteral("KubeFP"),   QStringLiteral("SplFp"),  QStringLiteral("QPrintFP"),
            QStringLiteral("FPrint"), QStringLiteral("SUP-80FP"), QStringLiteral("FijiSDC")};
}

QString FiscalSelectorOf(int index) {
    // Index 2 stores "SlpFp", not its listed text; index 0 and negative or too-large indexes store
    // "OPOS".
    if (index == 2)
        return QStringLiteral("SlpFp");
    const QStringList items = FiscalInterfaceItems();
    return index > 0 && index < items.size() ? items[index] : QStringLiteral("OPOS");
}

int FiscalIndexOf(const QString& stored) {
    // Compares against each index's selector, so "SlpFp" gives 2 and "KubeFP" gives 1.
    for (int i = 0; i < FiscalInterfaceItems().size(); ++i)
        if (FiscalSelectorOf(i) == stored)
            return i;
    return 0;
}

QStringList PrnModuleItems() {
    return {QStringLiteral("Default"), QStringLiteral("Alternative"), QStringLiteral("HTML"), QStringLiteral("Direct")};
}
QStringList PrinterTypeItems() {
    return {QStringLiteral("Windows Driver"), QStringLiteral("OPOS Driver"), QStringLiteral("Direct to Serial Port"),
            QStringLiteral("Running Command")};
}
QStringList CashDrawerModeItems() {
    return {QStringLiteral("before printing of the bill"), QStringLiteral("after printing of the bill"),
            QStringLiteral("on pressing Close Order")};
}
QStringList PoleConMethodItems() {
    return {QStringLiteral("OPOS Driver"), QStringLiteral("Direct commands via COM port")};
}
QStringList PoleCommandGroups() {
    return {QStringLiteral("CD5220"), QStringLiteral("DSP800"), QStringLiteral("DM-D210")};
}
QStringList ComPorts() {
    QStringList ports;
    for (int i = 1; i <= 8; ++i)
        ports << QStringLiteral("COM%1").arg(i);
    return ports;
}

QStringList CodePageItems() {
    QStringList pages;
    for (int i = 1250; i <= 1258; ++i)
        pages << QStringLiteral("CP%1").arg(i);
    return pages;
}

// ---- Fields

QChar SystemDecimalPoint() {
    // A separator of more than one character falls back to '.'.
    const QString sep = QLocale().decimalPoint();
    return sep.size() == 1 ? sep[0] : QLatin1Char('.');
}

bool MarginTextAllowed(const QString& text, QChar decimalPoint) {
    // Empty text passes, so a box can always be cleared; "12.5" passes, "1.2.3" fails at the
    // second separator, and "-1" fails on the sign.
    int separators = 0;
    for (const QChar c : text) {
        if (c == decimalPoint) {
            if (++separators > 1)
                return false;
        } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// ---- The template file

TemplateFile ReadTemplateFile(const QString& path) {
    TemplateFile r;
    QFile f(path);
    // A missing file is not an error: ok stays true and the built-in bill template is shown.
    if (!f.exists()) {
        r.builtIn = true;
        r.text = Bill::DefaultBillTemplateLines().join(QLatin1Char('\n'));
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.ok = false;
        r.error = f.errorString();
        return r;
    }
    // Decoded in the configured code page; CR LF and lone CR both become LF and one final line
    // break is dropped, so "a\r\nb\r\n" gives "a\nb".
    QString text = Codec8::Decode(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    r.text = text;
    return r;
}

bool WriteTemplateFile(const QString& path, const QString& text, QString* error) {
    return VelmorFileUtils::SaveTextToFile(path, text, VelmorFileUtils::TextEncoding::CodePage, error);
}

// ---- The model

void TBillConfigModel::Load(const TVelmorMemIniFile& source, const TVelmorMemIniFile& config) {
    // Cleared first, so no value from an earlier load or another mode survives.
    Values.clear();
    for (const KeyDef& k : Keys()) {
        if (!k.modes)
            continue;
        QVariant stored = k.defaultValue();
        // Bill mode reads every key except notification-only ones; notification mode reads every
        // key except the fiscal ones.
        const bool read = Mode == kBillMode ? !(k.modes == kWrittenInNotification) : !bcFiscalKey(k);
        if (read) {
            const TVelmorMemIniFile& from = Mode != kBillMode && bcPoleFromConfig(k) ? config : source;
            // PrnModule goes through ReadPrnModule instead of the plain key read.
            stored = bcIs(k, "PrnModule") ? QVariant(ReadPrnModule(from)) : Read(from, k);
        }
        Values.insert(k.name(), bcControlValue(k, stored));
    }
    // The name is split by method: stored type 1 fills the label, type 2 the LDN box, and any
    // other method leaves both empty.
    const QString name = Read(source, u"BillPrinterName").toString();
    const int type = Value(u"PrinterType").toInt() + 1;
    PrinterLabel = type == 1 ? name : QString();
    PrinterLdn = type == 2 ? name : QString();
}

std::optional<Problem> TBillConfigModel::Validate() const {
    const QLocale locale = bcLocale();
    for (const KeyDef& k : Keys()) {
        // Only keys written in this mode are checked, in table order, and the first refusal is
        // returned.
        if (!k.writtenIn(Mode))
            continue;
        const QString text = Values.value(k.name()).toString().trimmed();
        if (bcTypedInt(k)) {
            bool ok = false;
            const int v = text.toInt(&ok);
            // For a range of 1 to 10, "0", "11" and "abc" are all refused; surrounding spaces are
            // trimmed first.
            if (!ok || v < k.min || v > k.max)
                return Problem{k.name(), Tr(8600, QStringLiteral("\"%1\" must be a whole number from %2 to %3."))
                                             .arg(bcCaption(k))
                                             .arg(k.min)
                                             .arg(k.max)};
        } else if (k.type == KeyType::Float) {
            bool ok = false;
            const double v = locale.toDouble(text, &ok);
            // Parsed in the same locale the control shows, and negative values are refused.
            if (!ok || v < 0)
                return Problem{k.name(), Tr(8601, QStringLiteral("\"%1\" must be a number, such as %2."))
                                             .arg(bcCaption(k), locale.toString(1.5))};
        } else if (bcIs(k, "CodePage") && !Codec8::IsKnownCodePage(POSUtils::DeviceCodePageName(text))) {
            // The typed name is first mapped to the device code page name, then checked as known.
            return Problem{k.name(),
                           Tr(12500, QStringLiteral("The code page \"%1\" is not known on this system.")).arg(text)};
        }
    }
    return std::nullopt;
}

std::optional<QString> TBillConfigModel::PrinterName() const {
    // Index 0 (Windows) gives the label as is, 1 (OPOS) the trimmed LDN; the serial and command
    // methods give none.
    switch (Value(u"PrinterType").toInt()) {
    case 0: return PrinterLabel;
    case 1: return PrinterLdn.trimmed();
    default: return std::nullopt;
    }
}

std::optional<QVariant> TBillConfigModel::Stored(const KeyDef& k) const {
    const QVariant v = Values.value(k.name());
    // The only case with no value: WriteKeys then skips BillPrinterName and the stored name stays.
    if (bcIs(k, "BillPrinterName")) {
        const std::optional<QString> name = PrinterName();
        return name ? std::optional<QVariant>(*name) : std::nullopt;
    }
    if (bcIs(k, "PrinterType"))
        return v.toInt() + 1;
    if (bcIs(k, "PoleConMethod"))
        return v.toInt() == 1 ? QStringLiteral("com") : QStringLiteral("opos");
    if (bcIs(k, "FiscPrinterInterface"))
        return FiscalSelectorOf(v.toInt());
    if (bcIs(k, "CodePage"))
        return POSUtils::DeviceCodePageName(v.toString());
    // A value that does not parse is written as the key's default; Validate refuses it first on a
    // normal save.
    if (bcTypedInt(k)) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? QVariant(n) : k.defaultValue();
    }
    if (k.type == KeyType::Float) {
        bool ok = false;
        const double d = bcLocale().toDouble(v.toString().trimmed(), &ok);
        return ok ? QVariant(d) : k.defaultValue();
    }
    // A key absent from Values gives an invalid QVariant and so the default.
    return v.isValid() ? v : k.defaultValue();
}

void TBillConfigModel::WriteKeys(TVelmorMemIniFile& target) const {
    for (const KeyDef& k : Keys()) {
        if (!k.writtenIn(Mode))
            continue;
        if (const std::optional<QVariant> v = Stored(k))
            Write(target, k, *v);
    }
    // "PrnModule" now says it all.
    target.DeleteKey(kSection, QStringLiteral("UseAltPrnModule"));
    target.DeleteKey(kSection, QStringLiteral("UseHTMLPrnModule"));
}

bool TBillConfigModel::SaveBill(TVelmorMemIniFile& config, const QString& templatePath, Problem& problem) const {
    // Nothing is written while a field is refused.
    if (const std::optional<Problem> refused = Validate()) {
        problem = *refused;
        return false;
    }
    // The devices take the saved code page at once, and the template file is written in it, as it is
    // read from now on; a failed save leaves the one in force.
    const QString previousCodePage = Codec8::CodePage();
    // The code page is switched before writing, so the template file is already written in the new
    // one.
    Codec8::SetCodePage(POSUtils::DeviceCodePageName(Value(u"CodePage").toString()));
    QString error;
    if (!WriteTemplateFile(templatePath, TemplateText, &error)) {
        // A failed template write restores the old code page and leaves config untouched.
        Codec8::SetCodePage(previousCodePage);
        problem = Problem{QString(), error};
        return false;
    }
    WriteKeys(config);
    // The keys are already in the in-memory config when the file update fails; only the code page
    // is restored.
    if (!config.UpdateFile(&error)) {
        Codec8::SetCodePage(previousCodePage);
        problem = Problem{QString(), error};
        return false;
    }
    return true;
}

void TBillConfigModel::LoadNotification(const NPrinterRow& row, const TVelmorMemIniFile& config) {
    TVelmorMemIniFile params;
    // Params are split on any line ending into an ini document, which Load then reads as its
    // source.
    params.SetStrings(row.params.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    Load(params, config);
    QString text = row.templateText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // An empty template, after normalising line breaks, shows the built-in ticket template.
    TemplateText = text.isEmpty() ? Bill::DefaultTicketTemplateLines().join(QLatin1Char('\n')) : text;
    // The method and the printer are the row's own columns, not its parameters.
    const int type = bcIndexIn(row.cntype, int(PrinterTypeItems().size()));
    SetValue(u"PrinterType", type);
    SetValue(u"BillPrinterName", row.ldn);
    PrinterLabel = type == 0 ? row.ldn : QString();
    PrinterLdn = type == 1 ? row.ldn : QString();
}

bool TBillConfigModel::SaveNotification(NPrinterRow& row, Problem& problem) const {
    if (const std::optional<Problem> refused = Validate()) {
        problem = *refused;
        return false;
    }
    // A new document, so params hold only the keys of this mode.
    TVelmorMemIniFile params;
    WriteKeys(params);
    NPrinterRow out;
    // An empty template stays empty, so the next load shows the ticket template again.
    out.templateText =
        TemplateText.isEmpty() ? QString() : Bill::JoinTemplateLines(TemplateText.split(QLatin1Char('\n')));
    out.ldn = PrinterName().value_or(QString());
    out.cntype = Value(u"PrinterType").toInt();
    out.params = IniText(params);
    row = out;
    return true;
}

QString IniText(const TVelmorMemIniFile& ini) {
    QStringList lines = ini.GetStrings();
    // Trailing empty lines are dropped before joining with CR LF.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

NPrinterRow ReadNPrinterRow(const Db::DataSet& np) {
    NPrinterRow row;
    row.templateText = np.value(QStringLiteral("template")).toString();
    row.ldn = np.value(QStringLiteral("ldn")).toString();
    row.cntype = np.value(QStringLiteral("cntype")).toInt();
    row.params = np.value(QStringLiteral("params")).toString();
    return row;
}

bool WriteNPrinterRow(Db::DataSet& np, const NPrinterRow& row, QString* error) {
    // Written in this order and stopped at the first refusal, with earlier columns already set;
    // error is filled only when given.
    const std::pair<const char*, QVariant> columns[] = {
        {"template", row.templateText}, {"ldn", row.ldn}, {"cntype", row.cntype}, {"params", row.params}};
    for (const auto& [field, value] : columns) {
        if (!np.setValue(QLatin1String(field), value)) {
            if (error)
                *error = np.errorToShow();
            return false;
        }
    }
    return true;
}

} // namespace BillConfig
