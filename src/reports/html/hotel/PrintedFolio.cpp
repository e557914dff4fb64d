/*
 * Lays out and fills the built-in printed folio on the band report engine. FolioLayout designs the
 * bands once, with every tax column hidden. FolioPrint reads the stay's folio lines into text rows
 * of a ListRowSource whose column names match the layout's [field] expressions. It then shows the
 * enabled taxes, writes the totals and answers the stay's header values through a callback. The
 * report holds a raw pointer to those rows; FolioPrint owns both and declares the rows first, so
 * the report is destroyed before them. ShowFolioPreview builds one and opens the preview over the
 * active window.
 */
#include "reports/html/hotel/PrintedFolio.h"

#include "core/accounts/FolioLines.h"
#include "core/data/FieldRules.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/state/Settings.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"
#include "reports/engine/PreviewWindow.h"
#include "reports/engine/RepUtils.h"

#include <QApplication>
#include <QSqlQuery>

#include <array>
#include <map>

namespace PrintedFolio {

using namespace ReportEngine;

namespace {

// Latin-1 conversion for the fixed names, fonts and expressions below.
QString S(const char* text) { return QString::fromLatin1(text); }

// Columns across A4 landscape (277 mm between the margins).
struct Column {
    // The field name is shared by the data cell's name, its [field] expression and the row
    // source's column. Left and width are in millimetres from the left margin.
    const char* field;
    double left, width;
};
// The fixed columns cover 0 to 148 mm and 250 to 277 mm; the six tax columns fill the gap between.
constexpr Column kDate{"date", 0, 25}, kDescription{"description", 25, 55}, kRoom{"room", 80, 18},
    kFrom{"fromdate", 98, 25}, kTo{"todate", 123, 25}, kAmount{"amount", 250, 27};
// Tax column n starts at 148 + (n - 1) * 17, so tax 1 spans 148 to 165 mm and tax 6 spans 233 to
// 250 mm, ending where the amount column starts.
constexpr double kTaxLeft = 148, kTaxWidth = 17;

// A null date prints as an empty cell; any stored time is dropped.
QString dateText(const QVariant& v) { return v.isNull() ? QString() : DateText::ShortDate(v.toDate()); }

QString guestName(Db::Database& db, int clientId) {
    QSqlQuery q =
        Db::Sql::select(db, QStringLiteral("select company, fname, lname from client where clientid=?"), {clientId});
    // When no client row matches, the guest name is empty rather than an error.
    return q.next() ? DM::ClientDisplayName(Db::FieldValue(q, 0).toString(), Db::FieldValue(q, 1).toString(),
                                            Db::FieldValue(q, 2).toString())
                    : QString();
}

} // namespace

Layout FolioLayout() {
    const QFont normal(S("DejaVu Sans"), 8);
    const QFont bold(S("DejaVu Sans"), 8, QFont::Bold);
    const QFont big(S("DejaVu Sans"), 16, QFont::Bold);
    const QFont small(S("DejaVu Sans"), 7);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    LayoutBuilder b(S("frxFolio"));
    b.Page(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter));
    // The [FolioGuest], [FolioNo], [FolioCheckIn] and [FolioCheckOut] expressions are answered by
    // the value callback that FolioPrint installs.
    b.AddBand(BandKind::ReportTitle, 72, S("ReportTitle1"))
        .Picture(S("mHotelLogo"), {0, 0, 40, 25})
        .Text(S("mHotelName"), {45, 0, 150, 12}, QString())
        .Font(big)
        .Text(S("mmoFolioTitle"), {197, 0, 80, 12}, S("Guest Folio"), right)
        .Memo(S("mmoPropertyInfo"), {45, 13, 100, 26}, QString())
        .Font(normal)
        .Text(S("lblGuest"), {0, 42, 30, 6}, S("Guest"))
        .Font(bold)
        .Text(S("mmoGuest"), {30, 42, 120, 6}, S("[FolioGuest]"))
        .Font(normal)
        .Text(S("lblFolioNo"), {170, 42, 40, 6}, S("Folio #"))
        .Font(bold)
        .Text(S("mmoFolioNo"), {210, 42, 67, 6}, S("[FolioNo]"), right)
        .Font(normal)
        .Text(S("lblCheckIn"), {170, 48, 40, 6}, S("Check In"))
        .Font(bold)
        .Text(S("mmoCheckIn"), {210, 48, 67, 6}, S("[FolioCheckIn]"), right)
        .Font(normal)
        .Text(S("lblCheckOut"), {170, 54, 40, 6}, S("Check Out"))
        .Font(bold)
        .Text(S("mmoCheckOut"), {210, 54, 67, 6}, S("[FolioCheckOut]"), right)
        .Font(normal)
        .Text(S("lblDate"), {kDate.left, 64, kDate.width, 7}, S("Date"))
        .Font(bold)
        .Text(S("lblDescription"), {kDescription.left, 64, kDescription.width, 7}, S("Description"))
        .Text(S("lblRoom"), {kRoom.left, 64, kRoom.width, 7}, S("Room"))
        .Text(S("lblFrom"), {kFrom.left, 64, kFrom.width, 7}, S("From"))
        .Text(S("lblTo"), {kTo.left, 64, kTo.width, 7}, S("To"))
        .Text(S("lblAmount"), {kAmount.left, 64, kAmount.width, 7}, S("Amount"), right);
    // Tax headers start blank and hidden; FolioPrint sets their text from the tax names and shows
    // only the enabled ones.
    for (int n = 1; n <= 6; ++n)
        b.Text(QStringLiteral("mmoTax%1Header").arg(n), {kTaxLeft + (n - 1) * kTaxWidth, 64, kTaxWidth, 7}, QString(),
               right)
            .Hidden();
    b.Line(S("lnColumns"), {0, 71.5, 277, 0});
    b.AddBand(BandKind::MasterData, 5, S("MasterData1"));
    // Each fixed column's data cell is named mmo_<field> and prints [field] from the row source.
    for (const Column& c : {kDate, kDescription, kRoom, kFrom, kTo})
        b.Text(QStringLiteral("mmo_%1").arg(QLatin1String(c.field)), {c.left, 0, c.width, 5},
               QStringLiteral("[%1]").arg(QLatin1String(c.field)))
            .Font(normal);
    b.Text(S("mmoAmount"), {kAmount.left, 0, kAmount.width, 5}, S("[amount]"), right);
    for (int n = 1; n <= 6; ++n)
        b.Text(QStringLiteral("mmoTax%1Amount").arg(n), {kTaxLeft + (n - 1) * kTaxWidth, 0, kTaxWidth, 5},
               QStringLiteral("[tax%1]").arg(n), right)
            .Hidden();
    // The totals start as empty texts; FolioPrint fills them after summing the rows.
    b.AddBand(BandKind::Summary, 12, S("Summary1"))
        .Line(S("lnTotals"), {0, 0.5, 277, 0})
        .Text(S("lblTotal"), {kDescription.left, 1.5, kDescription.width, 6}, S("Total"))
        .Font(bold)
        .Text(S("mmoAmountTotal"), {kAmount.left, 1.5, kAmount.width, 6}, QString(), right);
    for (int n = 1; n <= 6; ++n)
        b.Text(QStringLiteral("mmoTax%1Total").arg(n), {kTaxLeft + (n - 1) * kTaxWidth, 1.5, kTaxWidth, 6}, QString(),
               right)
            .Hidden();
    b.AddBand(BandKind::PageFooter, 8, S("PageFooter1"))
        .Line(S("lnFooter"), {0, 0.5, 277, 0})
        .Font(small)
        .Text(S("mmoDocProduced"), {0, 1, 200, 6}, QString())
        .Text(S("mPage"), {200, 1, 77, 6}, S("Page [PAGE#]"), right);
    return b.Build();
}

FolioPrint::FolioPrint(Db::Database& db, int stayId, int clientId) {
    const auto& settings = POSUtils::Settings();
    const std::vector<Folio::FolioLine> lines = Folio::ReadFolioLines(db, stayId);
    // Sums over all folio lines, printed in the summary band; item rows add nothing to them.
    std::array<double, 6> taxSums{};
    double amountSum = 0;
    // Every cell travels as text, so names are printed as typed (a "[" in them is no expression) and
    // the item rows leave the money columns empty.
    QVector<QVector<QVariant>> rows;
    for (const Folio::FolioLine& line : lines) {
        // Cells follow the ListRowSource column order below: six fixed columns, then tax1 to tax6.
        QVector<QVariant> row{dateText(line.date),     line.description,      line.roomCode,
                              dateText(line.fromDate), dateText(line.toDate), POSUtils::FormatAmount(line.amount)};
        for (int n = 0; n < 6; ++n) {
            // A line without taxes leaves its tax cells blank instead of printing zeros.
            row << (line.hasTaxes ? POSUtils::FormatAmount(line.tax[n]) : QString());
            taxSums[n] += line.tax[n];
        }
        amountSum += line.amount;
        rows << row;
        // A line tied to an order is followed by one indented row per item. Each item row shows
        // quantity and name in the description column and leaves the other eleven cells empty.
        if (!line.orderId.isNull())
            for (const Folio::FolioItem& item : Folio::ReadOrderItems(db, line.orderId.toInt()))
                rows << QVector<QVariant>{
                    QString(), QStringLiteral("   %1 x %2").arg(POSUtils::FormatQty(item.qty), item.name),
                    QString(), QString(),
                    QString(), QString(),
                    QString(), QString(),
                    QString(), QString(),
                    QString(), QString()};
    }
    // These names are the layout's [field] expressions, so renaming one means changing both
    // places.
    m_lines = std::make_unique<ListRowSource>(QStringList{S("date"), S("description"), S("room"), S("fromdate"),
                                                          S("todate"), S("amount"), S("tax1"), S("tax2"), S("tax3"),
                                                          S("tax4"), S("tax5"), S("tax6")},
                                              std::move(rows));

    // The layout is filled completely before it is moved into the Report.
    Layout layout = FolioLayout();
    RepUtils::FillPropertyLogo(layout);
    RepUtils::ApplyMoneyFormat(layout);
    RepUtils::FillPropertyInfo(layout);
    RepUtils::FillDocProduced(layout);
    for (int n = 1; n <= 6; ++n) {
        // One setting, CalcTax[n - 1], switches tax n's header, data and total cells together, so
        // a disabled tax disappears from all three. Its total text is still set.
        const bool on = settings.CalcTax[n - 1];
        layout.SetText(QStringLiteral("mmoTax%1Header").arg(n), settings.TaxName[n - 1]);
        layout.SetText(QStringLiteral("mmoTax%1Total").arg(n), POSUtils::FormatAmount(taxSums[n - 1]));
        for (const char* part : {"Header", "Amount", "Total"})
            layout.SetVisible(QStringLiteral("mmoTax%1%2").arg(n).arg(QLatin1String(part)), on);
    }
    layout.SetText(S("mmoAmountTotal"), POSUtils::FormatAmount(amountSum));

    // Keys are lowercase because the callback lowercases the requested name, so [FolioGuest] finds
    // "folioguest". Check-in and check-out are added only when the stay row exists; otherwise
    // those names come back as not found.
    std::map<QString, QVariant> values{{S("foliono"), stayId}, {S("folioguest"), guestName(db, clientId)}};
    {
        QSqlQuery q = Db::Sql::select(db, QStringLiteral("select cidate, codate from stay where stayid=?"), {stayId});
        if (q.next()) {
            values[S("foliocheckin")] = dateText(Db::FieldValue(q, 0));
            values[S("foliocheckout")] = dateText(Db::FieldValue(q, 1));
        }
    }
    m_report = std::make_unique<Report>(std::move(layout));
    // The report reads the rows through this raw pointer, so m_lines must live as long as m_report
    // does.
    m_report->BindMain(m_lines.get());
    // The stay's values answered by name: typed text never an expression.
    m_report->SetValueCallback([values = std::move(values)](const QString& name) -> std::optional<QVariant> {
        const auto found = values.find(name.toLower());
        if (found == values.end())
            return std::nullopt;
        return found->second;
    });
}

FolioPrint::~FolioPrint() = default;

void ShowFolioPreview(Db::Database& db, int stayId, int clientId) {
    // The print object must outlive the preview that uses its report; it is destroyed when this
    // function returns.
    FolioPrint print(db, stayId, clientId);
    ShowModalPreview(print.report(), Tr(13659, S("Guest Folio")), QApplication::activeWindow());
}

} // namespace PrintedFolio
