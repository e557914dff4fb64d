/*
 * Supplies SQL builders and layouts for the hotel's printable reports and registers them under ids
 * 43, 44 and 75. Each builder appends the run context's where text verbatim. For the grouped
 * queries it goes between the joins and the grouping. Sales by room and by room type share one
 * three-column layout. The tax report has its own stretching layout, plus a captions step that
 * names the taxes and adds currency signs.
 */
#include "reports/printable/hotel/HotelReports.h"

#include "core/money/Money.h"
#include "core/text/Tr.h"
#include "reports/engine/RepUtils.h"
#include "reports/printable/ColumnLayout.h"
#include "reports/printable/TaxLines.h"

#include <QFont>

namespace Reports {

using namespace ReportEngine;
using Printable::Column;
using Printable::ColumnFormat;

namespace PrintableHotel {

QString SalesByRoomSql(const ReportRunContext& c) {
    // Room charges are summed per room code. The context's where text must be empty or a complete
    // filter clause, since it is spliced in before "group by".
    return QStringLiteral("select room.code, sum(roomcharge.subtotal) as subtotal, sum(roomcharge.total)  as total "
                          "from room inner join roomcharge on room.roomid =  roomcharge.roomid ") +
           c.where + QStringLiteral(" group by room.code order by room.code ");
}

QString SalesByRoomTypeSql(const ReportRunContext& c) {
    return QStringLiteral("select roomtype.name, sum(roomcharge.subtotal) as subtotal, sum(roomcharge.total)  as "
                          "total from roomtype inner join room on room.roomtypeid = roomtype.roomtypeid inner join "
                          "roomcharge on room.roomid =  roomcharge.roomid ") +
           c.where + QStringLiteral(" group by roomtype.name order by roomtype.name ");
}

QString HotelTaxesSql(const ReportRunContext& c) {
    QString sums, grand;
    for (int n = 1; n <= 6; ++n) {
        // For n = 2 this adds "coalesce(SUM(Tax2), 0) AS Tax2, ". coalesce turns the NULL sum of
        // no rows into 0.
        sums += QStringLiteral("coalesce(SUM(Tax%1), 0) AS Tax%1, ").arg(n);
        // grand joins the six coalesced sums with "+", so GrandTax is their total. The trailing
        // comma of sums leads straight into it.
        grand += QStringLiteral("coalesce(SUM(Tax%1), 0)").arg(n) + (n < 6 ? QStringLiteral("+") : QString());
    }
    return QStringLiteral("SELECT ") + sums + grand + QStringLiteral(" AS GrandTax FROM RoomCharge ") + c.where;
}

} // namespace PrintableHotel

namespace {

// The name and amount columns together span 140.
constexpr double kHotelNameWidth = 90, kHotelAmountWidth = 50;

// The columns are Name (90, object "m1Column", no summary), Subtotal and Total (50 each, money,
// summed). Together they span 190.
Layout hrSalesLayout(const QString& name, const QString& field, const QString& heading) {
    return Printable::ColumnLayout(
        name,
        {{QStringLiteral("Name"),
          heading,
          90,
          QLatin1Char('[') + field + QLatin1Char(']'),
          {},
          ColumnFormat::Plain,
          QStringLiteral("m1Column")},
         {QStringLiteral("Subtotal"), Tr(71, QStringLiteral("SubTotal")), 50, QStringLiteral("[subtotal]"),
          QStringLiteral("[SUM(subtotal)]"), ColumnFormat::Money},
         {QStringLiteral("Total"), Tr(72, QStringLiteral("Total")), 50, QStringLiteral("[total]"),
          QStringLiteral("[SUM(total)]"), ColumnFormat::Money}},
        Tr(539, QStringLiteral("Grand Total")));
}

QFont hrFont(bool bold = false) { return QFont(QStringLiteral("DejaVu Sans"), 9, bold ? QFont::Bold : QFont::Normal); }

// One line per tax: its name and its sum; the band stretches, so the lines of disabled taxes give
// their rows up.
Layout hrTaxesLayout(const ReportRunContext&) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    LayoutBuilder b(QStringLiteral("frxHotelTaxes"));
    Printable::AddTitleBand(b);
    b.AddBand(BandKind::ColumnHeader, 8)
        .Font(hrFont(true))
        .Text(QStringLiteral("mTaxNameHeader"), {0, 0, kHotelNameWidth, 7}, Tr(547, QStringLiteral("Tax Name")))
        .Text(QStringLiteral("mTaxHeader"), {kHotelNameWidth, 0, kHotelAmountWidth, 7},
              Tr(548, QStringLiteral("Collected Tax")), right)
        .Line(QStringLiteral("lnHeader"), {0, 7.5, kHotelNameWidth + kHotelAmountWidth, 0});
    // The band is 6 × 5.5 = 33 high and stretches, so hidden tax lines give their rows up.
    b.AddBand(BandKind::MasterData, 6 * Printable::kTaxLineHeight).Stretch().Font(hrFont());
    for (int n = 1; n <= 6; ++n) {
        const double y = (n - 1) * Printable::kTaxLineHeight;
        b.Text(QStringLiteral("lblTax%1").arg(n), {0, y, kHotelNameWidth, Printable::kTaxLineHeight}, QString())
            .Text(QStringLiteral("mmoTax%1").arg(n), {kHotelNameWidth, y, kHotelAmountWidth, Printable::kTaxLineHeight},
                  QStringLiteral("[Tax%1]").arg(n), right)
            .Numeric(QStringLiteral("%1.2f"));
    }
    // The grand tax sums GrandTax over all result rows.
    b.AddBand(BandKind::Summary, 10)
        .Line(QStringLiteral("lnSummary"), {0, 1, kHotelNameWidth + kHotelAmountWidth, 0})
        .Font(hrFont(true))
        .Text(QStringLiteral("mGrand"), {0, 2, kHotelNameWidth, 7}, Tr(539, QStringLiteral("Grand Total")))
        .Text(QStringLiteral("mGrandTax"), {kHotelNameWidth, 2, kHotelAmountWidth, 7},
              QStringLiteral("[SUM(GrandTax)]"), right)
        .Numeric(QStringLiteral("%1.2f"));
    Printable::AddPageFooter(b);
    return b.Build();
}

// Wraps the three callbacks into a PrintableReport and registers it under id. The captions
// callback is optional and stays empty when not given.
void hrRegister(int id, std::function<QString(const ReportRunContext&)> sql,
                std::function<Layout(const ReportRunContext&)> layout,
                std::function<void(Layout&, const ReportRunContext&)> captions = {}) {
    PrintableReport r;
    r.mainSql = std::move(sql);
    r.layout = std::move(layout);
    r.captions = std::move(captions);
    RegisterPrintableReport(id, std::move(r));
}

} // namespace

void RegisterHotelReports() {
    hrRegister(43, PrintableHotel::SalesByRoomSql, [](const ReportRunContext&) {
        return hrSalesLayout(QStringLiteral("frxSalesByRoom"), QStringLiteral("code"),
                             Tr(1511, QStringLiteral("Room")));
    });
    hrRegister(44, PrintableHotel::SalesByRoomTypeSql, [](const ReportRunContext&) {
        return hrSalesLayout(QStringLiteral("frxSalesByRoomType"), QStringLiteral("name"),
                             Tr(12001, QStringLiteral("Room Type")));
    });
    // After the layout is built, the captions callback names the tax labels and wraps each tax
    // amount and the grand tax in the currency sign.
    hrRegister(75, PrintableHotel::HotelTaxesSql, hrTaxesLayout, [](Layout& l, const ReportRunContext&) {
        RepUtils::FillTaxLabels(l, false);
        for (int n = 1; n <= 6; ++n)
            l.SetText(QStringLiteral("mmoTax%1").arg(n), POSUtils::AddCurrencySign(QStringLiteral("[Tax%1]").arg(n)));
        l.SetText(QStringLiteral("mGrandTax"), POSUtils::AddCurrencySign(QStringLiteral("[SUM(GrandTax)]")));
    });
}

} // namespace Reports
