/*
 * Fills named objects of a report layout from the program settings and the preferences before a
 * preview or printout. Each routine reads the settings when it is called and writes only the
 * objects it names: logo and name, address block, produced-with line, tax captions and number
 * formats. ApplyMoneyFormat and ApplyQtyFormat both go through ApplyNumberFormat, which turns a
 * number format into a printf-style display format with DisplayFormatOf.
 */
#include "reports/engine/RepUtils.h"

#include "core/prefs/Prefs.h"
#include "core/state/Settings.h"
#include "core/templates/TemplateTags.h"

#include <QFileInfo>
#include <QLocale>

namespace RepUtils {

using ReportEngine::DisplayFormat;
using ReportEngine::Layout;
using ReportEngine::ReportObject;

void FillPropertyLogo(Layout& layout) {
    const POSUtils::ProgramSettings& s = POSUtils::Settings();
    // The picture is loaded only when a path is set and the file is there, so a missing logo file
    // leaves the designed picture as it is.
    if (!s.PropertyLogoPath.isEmpty() && QFileInfo::exists(s.PropertyLogoPath))
        layout.LoadPicture(QStringLiteral("mHotelLogo"), s.PropertyLogoPath);
    layout.SetText(QStringLiteral("mHotelName"), s.PropertyName);
}

void FillPropertyInfo(Layout& layout) {
    QString text = QStringLiteral("<propertyaddress>\r\n<propertyzip> <propertycity>\r\n<propertystate>\r\n"
                                  "Phone: <propertyphone>\r\nFax: <propertyfax>");
    POSUtils::ReplacePropertyTags(text);
    layout.SetText(QStringLiteral("mmoPropertyInfo"), text);
}

void FillDocProduced(Layout& layout) {
    const auto prefs = Preferences::Prefs();
    // Without a preferences object the line is shown.
    layout.SetVisible(QStringLiteral("mmoDocProduced"), prefs ? prefs->ShowDocProduced : true);
    layout.SetText(QStringLiteral("mmoDocProduced"), QStringLiteral("Document produced with Velmor Counterline"));
}

QString DisplayFormatOf(const QString& numberFormat) {
    // Worked example: "#,##0.00" splits at the dot into "#,##0" (5 characters) and "00" (2),
    // giving "%5.2f"; "0" gives "%1.0f", since the width never falls below 1.
    const int dot = numberFormat.indexOf(QLatin1Char('.'));
    const QString integer = dot < 0 ? numberFormat : numberFormat.left(dot);
    const QString decimals = dot < 0 ? QString() : numberFormat.mid(dot + 1);
    return QLatin1Char('%') + QString::number(std::max<qsizetype>(1, integer.size())) + QLatin1Char('.') +
           QString::number(decimals.size()) + QLatin1Char('f');
}

void ApplyNumberFormat(const QString& numberFormat, int mode, Layout& layout) {
    const QString display = DisplayFormatOf(numberFormat);
    const QString separator = QLocale().decimalPoint();
    layout.ForEachObject([&](ReportObject& o) {
        if (o.kind != ReportEngine::ObjectKind::Text && o.kind != ReportEngine::ObjectKind::Memo)
            return;
        DisplayFormat& f = o.format;
        // Only numeric display formats holding both '%' and 'f' are touched; every other object
        // keeps its format and separator.
        if (f.kind != DisplayFormat::Numeric || !f.format.contains(QLatin1Char('%')) ||
            !f.format.contains(QLatin1Char('f')))
            return;
        f.decimalSeparator = separator;
        // Other modes only set the separator. In mode 0 a tagged field keeps its own format, and
        // in mode 1 an untagged one does.
        if ((mode == 0 && f.tag.isEmpty()) || (mode == 1 && f.tag == QLatin1String("invqty")))
            f.format = display;
    });
}

void ApplyMoneyFormat(Layout& layout) { ApplyNumberFormat(POSUtils::Settings().CurrencyFormat, 0, layout); }

void ApplyQtyFormat(Layout& layout) {
    const auto prefs = Preferences::Prefs();
    // With no preference, or an empty one, "0.000" is used, which gives "%1.3f".
    ApplyNumberFormat(prefs && !prefs->InvQtyFormat.isEmpty() ? prefs->InvQtyFormat : QStringLiteral("0.000"), 1,
                      layout);
}

void FillTaxLabels(Layout& layout, bool withTotals) {
    const POSUtils::ProgramSettings& s = POSUtils::Settings();
    for (int n = 1; n <= 6; ++n) {
        // Taxes are numbered 1 to 6 in the object names, but the settings arrays are indexed 0 to
        // 5.
        const bool on = s.CalcTax[n - 1];
        const QString label = QStringLiteral("lblTax%1").arg(n);
        layout.SetText(label, s.TaxName[n - 1]);
        layout.SetVisible(label, on);
        layout.SetVisible(QStringLiteral("mmoTax%1").arg(n), on);
        if (withTotals)
            layout.SetVisible(QStringLiteral("mmoTotalTax%1").arg(n), on);
    }
}

} // namespace RepUtils
