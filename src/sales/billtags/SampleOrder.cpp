/*
 * Builds the preview's made-up order in memory and wraps it for the bill renderer.
 * SampleOrderSnapshot fills in a header, a waiter and two lines, mirrors each line into a
 * Totals::LineInput so that Totals::CalcTotals works out the totals with the program's settings,
 * then adds a cash payment based on the result. MakeSampleOrder copies each line's fields back out
 * into renderer lines and attaches a SnapshotBillTags, whose passes read that same snapshot
 * instead of the order screen. The field names written by the first function are the ones the
 * second reads, so they must change together.
 */
#include "sales/billtags/SampleOrder.h"

#include "core/money/Money.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "sales/billtags/BillTags.h"
#include "sales/totals/OrderTotalsCalc.h"

#include <cmath>

namespace BillTags {

namespace {

QString SampleText(const char* text) { return QString::fromLatin1(text); }

// The order's tag passes over a snapshot that no window shows. Payments never reach a fiscal driver.
class SnapshotBillTags : public Services::IOrderBillTags {
public:
    SnapshotBillTags(OrderSnapshot order, std::function<Db::Database&()> db)
        : m_order(std::move(order)), m_db(std::move(db)) {}
    void ReplaceOrderTags(QString& text) override { BillTags::ReplaceOrderTags(text, m_order, m_db()); }
    void ReplacePaymentTags(QString& text) override { BillTags::ReplacePaymentTags(text, m_order, nullptr); }
    void ReplaceQrCodeKsaTag(QString& text) override {
        // Uses the sample's own sdate, the moment given to SampleOrderSnapshot, converted to UTC,
        // rather than reading the clock again.
        BillTags::ReplaceQrCodeKsaTag(text, m_order, m_order.value("sdate").toDateTime().toUTC());
    }
    // The plain QR code and the fiscal invoice data are no-ops for a sample.
    void ReplaceQrCodeTag(QString&) override {}
    void SetFiscalInvoiceData(bool) override {}

private:
    OrderSnapshot m_order;
    std::function<Db::Database&()> m_db;
};

struct SampleLine {
    int id;
    int categoryId;
    QString category, name, code;
    double qty, price;
};

QList<SampleLine> SampleLines() {
    return {
        {1, 1, Tr(12600, QStringLiteral("Drinks")), Tr(12601, QStringLiteral("Coffee")), SampleText("C1"), 2, 2.50},
        {2, 2, Tr(12602, QStringLiteral("Food")), Tr(12603, QStringLiteral("Sandwich")), SampleText("S1"), 1, 6.90}};
}

} // namespace

OrderSnapshot SampleOrderSnapshot(const QDateTime& now, int printMode) {
    const POSUtils::ProgramSettings& ps = POSUtils::Settings();
    OrderSnapshot s;
    s.hasRow = true;
    s.printMode = printMode;
    // Status 0 marks the sample as open, and partscount 1 gives a bill in one part.
    s.order = {{SampleText("orderno"), 1001}, {SampleText("shortno"), 1},   {SampleText("tablecode"), SampleText("5")},
               {SampleText("persons"), 2},    {SampleText("status"), 0},    {SampleText("partscount"), 1},
               {SampleText("sdate"), now},    {SampleText("waitressid"), 1}};
    s.waitress = {{SampleText("workerid"), 1},
                  {SampleText("fname"), Tr(12604, QStringLiteral("Sam"))},
                  {SampleText("lname"), Tr(12605, QStringLiteral("Sample"))},
                  {SampleText("login"), SampleText("sam")}};

    Totals::TotalsInput in;
    in.settings = Totals::TotalsSettings::FromProgram();
    for (const SampleLine& l : SampleLines()) {
        BillLine line;
        line.fields = {{SampleText("menuitemid"), l.id},    {SampleText("itemcatid"), l.categoryId},
                       {SampleText("catname"), l.category}, {SampleText("itemname"), l.name},
                       {SampleText("itemcode"), l.code},    {SampleText("qty"), l.qty},
                       {SampleText("price"), l.price},      {SampleText("status"), 0},
                       {SampleText("addtime"), now},        {SampleText("nontaxable"), SampleText("0")}};
        Totals::LineInput t;
        t.menuItemId = l.id;
        t.name = l.name;
        t.qty = l.qty;
        t.price = l.price;
        for (int n = 0; n < 6; ++n) {
            // Every tax the shop has switched on, so that each of its lines shows on the bill.
            t.applyTax[size_t(n)] = ps.CalcTax[size_t(n)];
            // The field names follow the database columns: applytax for the first tax, then
            // applytax2 to applytax6.
            line.fields.insert(n == 0 ? SampleText("applytax") : SampleText("applytax") + QString::number(n + 1),
                               t.applyTax[size_t(n)] ? SampleText("1") : SampleText("0"));
        }
        s.lines.append(line);
        in.lines.push_back(t);
    }
    s.totals = Totals::CalcTotals(in).totals;

    // Cash: the next round ten above the total, the rest given back.
    const double total = s.totals.OrderTotal;
    PaymentRow cash;
    cash.name = Tr(12606, QStringLiteral("Cash"));
    cash.mediaType = 1;
    // Traced through: a total of 11.90 gives floor(1.19 + 1) * 10 = 20 paid; a total of exactly 20
    // gives 30, so some change is always left. Any total under 10 is paid with 10.
    cash.paid = std::max(10.0, std::floor(total / 10 + 1) * 10);
    cash.net = total;
    // Rounding removes floating-point residue from the subtraction, e.g. 20 - 11.90 gives 8.10.
    cash.change = POSUtils::RoundMoney(cash.paid - total);
    cash.date = now;
    s.payments.append(cash);
    return s;
}

Services::SampleOrder MakeSampleOrder(const OrderSnapshot& sample, std::function<Db::Database&()> db) {
    Services::SampleOrder out;
    for (const BillLine& l : sample.lines) {
        auto v = [&l](const char* column) { return l.fields.value(QLatin1String(column)); };
        Services::SampleOrderLine line;
        line.categoryId = v("itemcatid").toInt();
        line.categoryName = v("catname").toString();
        line.name = v("itemname").toString();
        line.code = v("itemcode").toString();
        line.vatId = v("vatid").toInt();
        for (int n = 0; n < 6; ++n)
            line.applyTax[size_t(n)] =
                l.fields.value(n == 0 ? SampleText("applytax") : SampleText("applytax") + QString::number(n + 1))
                    .toString();
        line.nonTaxable = v("nontaxable").toString();
        line.qty = v("qty").toDouble();
        line.price = v("price").toDouble();
        out.lines.append(line);
    }
    out.totals = sample.totals;
    // A snapshot without partscount reads as 0, which qMax raises to 1 part.
    out.partsCount = qMax(1, sample.value("partscount").toInt());
    out.tags = std::make_shared<SnapshotBillTags>(sample, std::move(db));
    return out;
}

} // namespace BillTags
