/*
 * Builds the text of an X-out or Z-out report, and for a site close with accounting export type 2
 * also IIF journal lines, from the orders, payments and media counts of one report scope. Build
 * finds the newest drawer or close, which gives the report number, date and cashier, then fixes
 * the scope. It reads the totals and payments once into Impl and prints the sections in a fixed
 * order. totals must run before any amountLine because it sets the half width H. With a template,
 * the tags and blocks are filled last, and the report text becomes one tag of the template.
 * IifCompletion appends the inventory splits and the closing ENDTRNS after the splits that Build
 * numbered.
 */
#include "reports/xzout/XZOutBuilder.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/script/TemplateScript.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/templates/TemplateTags.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"
#include "reports/xzout/ItemSales.h"

#include <QLocale>
#include <QSqlQuery>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace XZOutReports {

namespace {

// Every report line and every IIF line ends with CR LF.
const QString kXzCrLf = QStringLiteral("\r\n");

// Money as the report shows it: rounded at the money precision, never "-0".
double xzMoney(double x) {
    // RoundMoney can give -0.0, and -0.0 compares equal to 0, so the next line turns it into +0.0
    // and the report never prints "-0.00".
    const double r = POSUtils::RoundMoney(x);
    return r == 0 ? 0.0 : r;
}
QString xzAmount(double x) { return POSUtils::FormatAmount(xzMoney(x)); }

// Both pad text to width with blanks; they differ only in the flag passed to PadText.
QString xzRight(const QString& text, int width) { return POSUtils::PadText(text, width, false, u' '); }
QString xzLeft(const QString& text, int width) { return POSUtils::PadText(text, width, true, u' '); }

// Replaces the first block from open to close (both included) by what make gives for its inner
// text; false when the text has no complete block.
template <typename Make> bool xzReplaceBlock(QString& text, const QString& open, const QString& close, Make make) {
    // Only the first opening tag counts, and the closing tag is searched only after it. For
    // example, "a<x>b</x>c" with open "<x>" becomes "a" + make("b") + "c".
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return false;
    // An opening tag without a closing tag after it leaves the text unchanged, and make is never
    // called, so any lazy reading inside make does not happen.
    const qsizetype end = text.indexOf(close, start + open.size());
    if (end < 0)
        return false;
    const QString inner = text.mid(start + open.size(), end - start - open.size());
    text.replace(start, end + close.size() - start, make(inner));
    return true;
}

// Database sums added up here exactly, in ten-thousandths (the stored precision), so a total made of
// several grouped sums is the same double the database's own sum would give.
qint64 xzUnits(const QVariant& v) { return std::llround(Db::DecimalValue(v) * 10000.0); }
// The inverse of xzUnits. For example, 123456 units give 12.3456; callers pass the result through
// xzMoney before printing.
double xzFromUnits(qint64 units) { return double(units) / 10000.0; }

} // namespace

// ---------------------------------------------------------------------------------------------------
// Settings

XZOutSettings XZOutSettings::Current() {
    // Fields not read below keep the defaults declared with XZOutSettings.
    XZOutSettings s;
    // Without a config ini the width keeps its declared default; with one, a missing CharsCount
    // key gives 38 characters.
    const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    if (ini)
        s.width = ini->ReadInteger(QStringLiteral("frmBillConfig"), QStringLiteral("CharsCount"), 38);
    s.flavour = POSUtils::ProductFlavour();
    const auto prefs = Preferences::Prefs();
    s.useLeftAlign = prefs->UseLeftAlignZOut;
    s.showOrderTypesForPayMeth = prefs->XZOutShowOrderTypesForPayMeth;
    s.showDepositsForPayMeth = prefs->XZOutShowDepositsForPayMeth;
    s.showListOfOrders = prefs->ShowListOfOrders;
    s.useTickets = prefs->UseTickets;
    s.useClientAccounts = prefs->UseClientAccounts;
    s.useInventoryModule = prefs->UseInventoryModule;
    s.accExportType = prefs->AccExportType;
    s.accountSales = prefs->AccountSales;
    s.accountServiceCharge = prefs->AccountServiceCharge;
    s.accountInvAsset = prefs->AccountInvAsset;
    s.accountCOGS = prefs->AccountCOGS;
    s.accountAP = prefs->AccountAP;
    // The six tax accounts and vendor names are indexed 0..5, in the same order as calcTax and
    // taxName, and as the tax columns summed in readOrders.
    s.accountTax = {prefs->AccountTax,  prefs->AccountTax2, prefs->AccountTax3,
                    prefs->AccountTax4, prefs->AccountTax5, prefs->AccountTax6};
    s.taxVendorName = {prefs->TaxVendorName,  prefs->Tax2VendorName, prefs->Tax3VendorName,
                       prefs->Tax4VendorName, prefs->Tax5VendorName, prefs->Tax6VendorName};
    const POSUtils::ProgramSettings& settings = POSUtils::Settings();
    s.calcTax = settings.CalcTax;
    s.taxName = settings.TaxName;
    s.calcTips = settings.CalcTips;
    s.tipsName = settings.TipsName;
    s.tipsCalcMethod = settings.TipsCalcMethod;
    // The till's column name and id are later written into the ZDrawer query in Build, so the
    // newest drawer is looked up per till.
    s.till = DBLogic::CurrentTillLocation();
    s.workstationId = POSUtils::WorkstationId();
    s.workerId = POSUtils::CurrentWorkerId();
    // The report date for the X-out and monthly kinds; the drawer and site kinds print the stored
    // date of their row instead.
    s.today = QDate::currentDate();
    return s;
}

// Any kind other than 0, 1 or 2 gets the monthly title, including values out of range.
QString XZOutBuilder::Title(int kind) {
    switch (kind) {
    case rkZOutDrawer: return Tr(334, QStringLiteral("Z-Out Cash Drawer"));
    case rkZOutSite: return Tr(335, QStringLiteral("Z-Out Restaurant Close"));
    case rkXOutStatus: return Tr(946, QStringLiteral("X-Out Status"));
    default: return Tr(947, QStringLiteral("Z-Out Monthly"));
    }
}

// Kinds 0..3 map, by index, to the listed template types; any other kind falls back to the same
// type as the X-out.
int XZOutBuilder::TemplateType(int kind) {
    static const int types[] = {3, 4, 7, 8};
    return kind >= 0 && kind <= 3 ? types[kind] : 7;
}

// ---------------------------------------------------------------------------------------------------
// One build

struct XZOutBuilder::Impl {
    // Impl holds references to Build's own settings, input and result, so it must not outlive the
    // Build call that creates it.
    Impl(Db::Database& database, const XZOutSettings& settings, const XZOutInput& input, XZOutResult& result)
        : db(database), s(settings), in(input), r(result) {}
    Db::Database& db;
    const XZOutSettings& s;
    const XZOutInput& in;
    XZOutResult& r;
    ReportScope scope;
    // W is the line width in characters; H is half the width used for label and amount columns,
    // and it stays 0 until totals sets it.
    int W = 38;
    int H = 0;
    QString text; // the report
    QString tpl; // the template
    // True only for a site close with accounting export type 2. Build copies it into r.iif, and
    // every IIF line is written only while it holds.
    bool iif = false;

    // The flavour values in this list count as a restaurant; tip lines by method and by order
    // appear only for them.
    bool restaurant() const { return s.flavour == 0 || s.flavour == 2 || s.flavour == 5; }
    bool tipsByPayment() const { return s.calcTips && s.tipsCalcMethod == 1; }

    void line(const QString& l) { text += l + kXzCrLf; }
    // The label is padded to H and the amount to H, then the pair is padded to W. With W=38 and
    // H=19, "Net:" and 250.00 fill the two 19-character halves.
    void amountLine(const QString& label, double amount) {
        line(xzRight(xzLeft(label, H) + xzRight(xzAmount(amount), H), W));
    }
    // Each split takes the next split number from the result and increments it, so the numbers run
    // on from the 101 set in Build, through totals, deposits and payMethods, into IifCompletion.
    void split(const QString& account, const QString& name, double amount) {
        r.iifText += QStringLiteral("SPL\t%1\tGENERAL JOURNAL\t%2\t%3\t%4\t%5")
                         .arg(r.nextSplit++)
                         .arg(r.iifDate, account, name, xzAmount(amount)) +
                     kXzCrLf;
    }
    // Returns the given parameters plus the scope's own parameter: the report number or the
    // month's bounds, or nothing for a "column is null" scope.
    Db::Params scoped(Db::Params params = {}) const {
        scope.Bind(params);
        return params;
    }
    void tag(const QString& name, const QVariant& value) { POSUtils::ReplaceTagValue(tpl, name, value); }

    // The day read once: the orders in one pass (NET, RETURNS and SALES side by side), the payments in
    // one pass grouped by method and purpose, the counts, and (only when a section asks for them) the
    // payments of the orders in scope by method, purpose and order type.
    struct Section {
        std::array<double, 10> sums{};
        std::array<double, 6> taxable{};
        int orders = 0, clients = 0;
    };
    // Index 0 covers all orders in scope, 1 those with total < 0 and 2 those with total >= 0. An
    // order with a null total counts only in index 0.
    std::array<Section, 3> sections; // NET, RETURNS, SALES
    int firstOrderId = 0, lastOrderId = 0;
    struct Method {
        int id = 0;
        QString name, countMedia, depAccount;
        int media = 0;
        qint64 net = 0, deposits = 0; // ten-thousandths
    };
    // Filled in PayOption id order. A method appears only when it has payments in scope and a
    // PayOption row.
    QList<Method> methods; // those with payments in scope, by id
    qint64 depositTotal = 0;
    QHash<int, std::array<qint64, 3>> counts; // begin, count, leave by method
    QHash<int, qint64> tipsByMethod;
    QHash<int, QList<std::pair<QString, qint64>>> typesByMethod; // by order type name, in the name's order
    // Stays empty until some order-type copy asks for <ordertypetotal>. It is then filled once and
    // reused for every later block and type.
    std::optional<QHash<int, double>> seqTypeTotals; // the order-type blocks' totals, read when first asked

    void readOrders();
    void readPayments();
    void readOrderPayments();

    void header(const QDateTime& rowDate, int rowWorker);
    void totals();
    void deposits();
    void payMethods();
    void tipsByOrder();
    bool templateTags();
    void salesBlocks();
    void orderNumberTags();
    bool ticketTags();
    QString orderTypesBlock(const QString& block, const ReportScope& seqScope, int& blockTickets);
    QString orderTypeCopy(const QString& block, const ReportScope& seqScope, int typeId, int& tickets);
};

void XZOutBuilder::Impl::readOrders() {
    // Every column summed over all orders, over the refunds (total < 0) and over the sales (total >= 0).
    const QStringList columns{
        QStringLiteral("subtotal"),      QStringLiteral("discount"),      QStringLiteral("tax"),
        QStringLiteral("tax2"),          QStringLiteral("tax3"),          QStringLiteral("tax4"),
        QStringLiteral("tax5"),          QStringLiteral("tax6"),          QStringLiteral("tips"),
        QStringLiteral("total"),         QStringLiteral("taxabletotal"),  QStringLiteral("taxabletotal2"),
        QStringLiteral("taxabletotal3"), QStringLiteral("taxabletotal4"), QStringLiteral("taxabletotal5"),
        QStringLiteral("taxabletotal6")};
    // The empty condition sums each column as it stands; the other two wrap it in "case when ...
    // end". That case yields null for other rows, so sum and count skip them.
    const QString conditions[] = {QString(), QStringLiteral("total<0"), QStringLiteral("total>=0")};
    QStringList terms;
    for (const QString& when : conditions) {
        const auto of = [&](const QString& c) {
            return when.isEmpty() ? c : QStringLiteral("case when %1 then %2 end").arg(when, c);
        };
        for (const QString& c : columns)
            terms << QStringLiteral("sum(%1)").arg(of(c));
        terms << QStringLiteral("count(%1)").arg(of(QStringLiteral("orderid")))
              << QStringLiteral("count(%1)").arg(of(QStringLiteral("clientid")));
    }
    // The lowest and highest order ids come in the same query; orderNumberTags turns them into
    // order numbers.
    terms << QStringLiteral("min(orderid)") << QStringLiteral("max(orderid)");
    QSqlQuery q = Db::Sql::select(db,
                                  QStringLiteral("select ") + terms.join(QStringLiteral(", ")) +
                                      QStringLiteral(" from SOrder where ") + scope.Condition(),
                                  scoped());
    // An aggregate without group by returns exactly one row, even for an empty scope, so next() is
    // not checked.
    q.next();
    // Each condition adds 16 sums and 2 counts, so the stride is 18. Section 1 reads sums at
    // 18..27, taxables at 28..33, orders at 34 and clients at 35; min and max order id are at 54
    // and 55.
    const int width = int(columns.size()) + 2;
    for (int k = 0; k < 3; ++k) {
        Section& sec = sections[size_t(k)];
        const int at = k * width;
        for (int i = 0; i < 10; ++i)
            sec.sums[size_t(i)] = xzMoney(Db::DecimalValue(q.value(at + i)));
        for (int i = 0; i < 6; ++i)
            sec.taxable[size_t(i)] = xzMoney(Db::DecimalValue(q.value(at + 10 + i)));
        sec.orders = q.value(at + 16).toInt();
        sec.clients = q.value(at + 17).toInt();
    }
    // Over an empty scope min and max are null, and toInt gives 0; orderNumberTags treats 0 as "no
    // order".
    firstOrderId = q.value(3 * width).toInt();
    lastOrderId = q.value(3 * width + 1).toInt();
}

void XZOutBuilder::Impl::readPayments() {
    QHash<int, std::pair<qint64, qint64>> byMethod; // net, deposits
    QSqlQuery p =
        Db::Sql::select(db,
                        QStringLiteral("select OrderPmnt.payoptionid, OrderPmnt.paidforid, sum(OrderPmnt.net) "
                                       "from OrderPmnt where ") +
                            scope.Condition(QStringLiteral("OrderPmnt")) +
                            QStringLiteral(" group by OrderPmnt.payoptionid, OrderPmnt.paidforid"),
                        scoped());
    while (p.next()) {
        // Sums are taken in ten-thousandths so that several grouped sums add up to exactly the
        // database's own total.
        const qint64 net = xzUnits(p.value(2));
        // Payments with paidforid 2 are deposits into accounts. They go to the deposit total even
        // when their payoptionid is null, which keeps them out of every method.
        const bool deposit = !p.value(1).isNull() && p.value(1).toInt() == 2;
        if (deposit)
            depositTotal += net;
        if (p.value(0).isNull())
            continue;
        auto& m = byMethod[p.value(0).toInt()];
        m.first += net;
        if (deposit)
            m.second += net;
    }
    // No payment with a method in scope means no PayOption read and no media counts. payMethods
    // then prints nothing, and deposits still prints the total.
    if (byMethod.isEmpty())
        return;
    QSqlQuery o = Db::Sql::select(
        db, QStringLiteral("select payoptionid, name, mediatype, countmedia, depaccount from PayOption order by "
                           "payoptionid"));
    while (o.next()) {
        // Options without payments in scope are skipped, so methods keeps PayOption id order but
        // holds only used methods.
        const auto it = byMethod.constFind(o.value(0).toInt());
        if (it == byMethod.cend())
            continue;
        Method m;
        m.id = it.key();
        m.name = o.value(1).toString();
        m.media = o.value(2).toInt();
        m.countMedia = o.value(3).toString();
        m.depAccount = o.value(4).toString();
        m.net = it->first;
        m.deposits = it->second;
        methods.append(m);
    }
    // Media counts exist only for the drawer and site closes; for the X-out and monthly kinds the
    // counts hash stays empty.
    if (in.kind == rkZOutDrawer || in.kind == rkZOutSite) {
        QSqlQuery c = Db::Sql::select(db,
                                      QStringLiteral("select payoptionid, sum(zbegin), sum(zcount), sum(zleave) from "
                                                     "ZMediaCount where ") +
                                          scope.Condition(QStringLiteral("ZMediaCount")) +
                                          QStringLiteral(" group by payoptionid"),
                                      scoped());
        while (c.next())
            if (!c.value(0).isNull())
                counts.insert(c.value(0).toInt(), {xzUnits(c.value(1)), xzUnits(c.value(2)), xzUnits(c.value(3))});
    }
}

// The payments of the orders in scope (the order's scope, not the payment's) by method, purpose and
// order type: the tips by method and the order types by method.
void XZOutBuilder::Impl::readOrderPayments() {
    // The iif column flags whether an order type exists, so a type whose name is null still
    // differs from an order without a type. Ordering by the name, column 3, lets the list built
    // below follow name order.
    QSqlQuery q = Db::Sql::select(
        db,
        QStringLiteral("select OrderPmnt.payoptionid, OrderPmnt.paidforid, OrderType.name, iif(OrderType.ordertypeid "
                       "is null, 0, 1), sum(OrderPmnt.net) from OrderPmnt inner join SOrder on "
                       "OrderPmnt.orderid=SOrder.orderid+0 left join OrderType on "
                       "OrderType.ordertypeid=SOrder.ordertypeid where OrderPmnt.paidforid in (0, 1) and ") +
            scope.Condition(QStringLiteral("SOrder")) + QStringLiteral(" group by 1, 2, 3, 4 order by 3"),
        scoped());
    while (q.next()) {
        if (q.value(0).isNull())
            continue;
        const int method = q.value(0).toInt();
        const qint64 net = xzUnits(q.value(4));
        // Payments with paidforid 1 are tips. Both tips and ordinary payments (0) also count under
        // the order's type, so a type line adds up the two.
        if (q.value(1).toInt() == 1)
            tipsByMethod[method] += net;
        if (q.value(3).toInt() == 0)
            continue; // no order type: no line under "Order Types"
        const QString name = q.value(2).toString();
        QList<std::pair<QString, qint64>>& types = typesByMethod[method];
        // Rows with the same type name but a different paidforid merge into one entry. For
        // example, 40.00 paid and 5.00 tip for "Takeout" give one "Takeout" entry of 45.00.
        auto it = std::find_if(types.begin(), types.end(), [&](const auto& t) { return t.first == name; });
        if (it == types.end())
            types.append({name, net});
        else
            it->second += net;
    }
}

void XZOutBuilder::Impl::header(const QDateTime& rowDate, int rowWorker) {
    const int kind = in.kind;
    line(r.title);
    // The site close prints no workstation line; every other kind names the workstation of these
    // settings.
    if (kind != rkZOutSite) {
        const QString ws = Db::Sql::value(db, QStringLiteral("select name from Workstation where workstationid=:id"),
                                          {{QStringLiteral("id"), s.workstationId}})
                               .toString();
        line(Tr(534, QStringLiteral("Workstation:")) + QLatin1Char(' ') + ws);
    }
    if (kind == rkZOutDrawer || kind == rkZOutSite)
        line(xzLeft(QStringLiteral("No: ") + QString::number(r.reportNo), W));
    QString date;
    // Drawer and site closes print their row's stored date and time, which is empty when no close
    // row was found. The X-out and monthly kinds print only today's date.
    if (kind == rkZOutDrawer || kind == rkZOutSite) {
        if (rowDate.isValid())
            date = DateText::ShortDate(rowDate.date()) + QLatin1Char(' ') +
                   rowDate.time().toString(QStringLiteral("hh:mm:ss"));
    } else {
        date = DateText::ShortDate(s.today);
    }
    line(xzLeft(Tr(535, QStringLiteral("Date/Time:")) + QLatin1Char(' ') + date, W));
    // The cashier is the worker stored on the drawer or close row for those kinds, and the
    // logged-on worker otherwise. Worker 0, or an unknown id, prints a blank name.
    const int worker = (kind == rkZOutDrawer || kind == rkZOutSite) ? rowWorker : s.workerId;
    QString name = QStringLiteral(" ");
    if (worker != 0) {
        QSqlQuery q = Db::Sql::select(db, QStringLiteral("select fname, lname from Worker where workerid=:id"),
                                      {{QStringLiteral("id"), worker}});
        if (q.next())
            name = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    }
    line(xzLeft(Tr(533, QStringLiteral("Cashier:")) + QLatin1Char(' ') + name, W));
    line(QString());
    if (iif) {
        // The separator is copied from the locale's short date format, but the order is always
        // month, day, year. For example, a format "dd.MM.yy" gives "MM.dd.yyyy"; a format with
        // neither '.' nor '-' gives '/'.
        const QString sep = QLocale().dateFormat(QLocale::ShortFormat).contains(u'.')   ? QStringLiteral(".")
                            : QLocale().dateFormat(QLocale::ShortFormat).contains(u'-') ? QStringLiteral("-")
                                                                                        : QStringLiteral("/");
        // Without a close row the IIF date stays empty, and every TRNS and SPL line then carries
        // an empty date field.
        r.iifDate = rowDate.isValid() ? rowDate.date().toString(QStringLiteral("MM%1dd%1yyyy").arg(sep)) : QString();
    }
}

void XZOutBuilder::Impl::totals() {
    struct SectionName {
        int id;
        const char* name;
    };
    const SectionName names[] = {{530, "NET"}, {531, "RETURNS"}, {532, "SALES"}};
    // Row 0 holds the section names and rows 1..10 the ten sums. Each section's column is put in
    // front of the earlier ones, so the columns read SALES, RETURNS, NET from left to right.
    std::array<QString, 11> rows;
    for (size_t k = 0; k < 3; ++k) {
        const SectionName& section = names[k];
        const std::array<double, 10>& sums = sections[k].sums;
        const std::array<double, 6>& taxable = sections[k].taxable;
        const int orders = sections[k].orders, clients = sections[k].clients;

        const QString name = Tr(section.id, QString::fromLatin1(section.name));
        std::array<QString, 10> cells;
        // Each section's column is as wide as its longest cell or its name, and one blank follows
        // it.
        qsizetype width = name.size();
        for (int i = 0; i < 10; ++i) {
            cells[i] = POSUtils::FormatAmount(sums[i]);
            width = std::max(width, cells[i].size());
        }
        rows[0] = xzRight(name, int(width)) + QLatin1Char(' ') + rows[0];
        for (int i = 0; i < 10; ++i)
            rows[i + 1] = xzRight(cells[i], int(width)) + QLatin1Char(' ') + rows[i + 1];

        // Tags are filled per section: NET sets the plain tags, RETURNS and SALES their suffixed
        // ones. The tax tags are set in every section; a tag only replaces what is still in the
        // template, so a later section cannot overwrite a tag already replaced.
        if (in.hasTemplate) {
            if (section.id == 530) {
                tag(QStringLiteral("<subtotal>"), xzAmount(sums[0]));
                tag(QStringLiteral("<total>"), xzAmount(sums[9]));
                tag(QStringLiteral("<disctotal>"), xzAmount(sums[1]));
                tag(QStringLiteral("<orderscount>"), QString::number(orders));
                tag(QStringLiteral("<clientscount>"), QString::number(clients));
            } else if (section.id == 531) {
                tag(QStringLiteral("<subtotalrefunds>"), xzAmount(sums[0]));
                tag(QStringLiteral("<totalrefunds>"), xzAmount(sums[9]));
                tag(QStringLiteral("<orderscountrefunds>"), QString::number(orders));
            } else {
                tag(QStringLiteral("<subtotalsales>"), xzAmount(sums[0]));
                tag(QStringLiteral("<totalsales>"), xzAmount(sums[9]));
                tag(QStringLiteral("<orderscountsales>"), QString::number(orders));
            }
            for (int i = 0; i < 6; ++i) {
                // Tax 1 has no digit in its tag names and the others use 2..6, so index 0 gives
                // <taxtotal> and index 5 gives <taxtotal6>.
                const QString digit = i == 0 ? QString() : QString::number(i + 1);
                tag(QStringLiteral("<taxtotal%1>").arg(digit), xzAmount(sums[2 + i]));
                tag(QStringLiteral("<taxabletotal%1>").arg(digit), xzAmount(taxable[i]));
            }
        }
        if (section.id == 530) {
            if (iif) {
                // The sales amount is the total less tips and the six taxes. For example, total
                // 110.00 with tips 5.00 and tax 5.00 gives 100.00, which is posted as -100.00 to
                // the sales account.
                double amount = sums[9] - sums[8];
                for (int i = 0; i < 6; ++i)
                    amount -= sums[2 + i];
                r.iifText += QStringLiteral("TRNS\tGENERAL JOURNAL\t%1\t%2\t%3")
                                 .arg(r.iifDate, s.accountSales, xzAmount(-amount)) +
                             kXzCrLf;
                // Taxes and tips are split as negatives, like sales. The method splits in
                // payMethods are positive, which balances the transaction.
                for (int i = 0; i < 6; ++i)
                    if (s.calcTax[i])
                        split(s.accountTax[i], s.taxVendorName[i], -sums[2 + i]);
                if (s.calcTips)
                    split(s.accountServiceCharge, QString(), -sums[8]);
            }
        }
    }

    // Labels of the printed rows: row index and label.
    QList<std::pair<int, QString>> labels;
    // Pairs of row index and label: SubTotal uses row 1, Discount row 2, taxes rows 3..8, tips row
    // 9 and Total row 10. Rows of taxes not calculated, and of tips when they are off, are not
    // printed.
    labels.append({1, Tr(71, QStringLiteral("SubTotal"))});
    labels.append({2, Tr(217, QStringLiteral("Discount"))});
    for (int i = 0; i < 6; ++i)
        if (s.calcTax[i])
            labels.append({3 + i, s.taxName[i]});
    if (s.calcTips)
        labels.append({9, s.tipsName});
    labels.append({10, Tr(72, QStringLiteral("Total"))});
    qsizetype longest = 0;
    for (const auto& l : labels)
        longest = std::max(longest, l.second.size());
    // L is the label column, one wider than the longest label; T is the widest row of amounts.
    // When they overflow W, the labels shrink to what is left, but never below 1.
    int L = int(longest) + 1;
    int T = 0;
    for (const QString& row : rows)
        T = std::max(T, int(row.size()));
    if (L + T > W)
        L = std::max(1, W - T);
    // With left alignment the report width shrinks to the table's own width, so later lines line
    // up with the table instead of the paper width.
    if (s.useLeftAlign)
        W = L + T;
    line(xzRight(rows[0], W));
    for (const auto& [row, label] : labels)
        line(xzRight(xzLeft(label, L) + rows[row], W));
    // H halves the table width for the amount lines that follow. With left alignment W becomes
    // 2*H, which is one less than L+T when that is odd (L+T=39 gives H=19, W=38).
    H = (L + T) / 2;
    if (s.useLeftAlign)
        W = 2 * H;
}

void XZOutBuilder::Impl::deposits() {
    if (!s.useClientAccounts)
        return;
    // The deposit total came in ten-thousandths from readPayments and is rounded only here.
    const double sum = xzMoney(xzFromUnits(depositTotal));
    line(QString());
    line(xzRight(Tr(795, QStringLiteral("DEPOSITS INTO ACCOUNTS")), W));
    amountLine(Tr(72, QStringLiteral("Total")), sum);
    // Only a positive deposit total is split, as a negative to the payables account.
    if (iif && sum > 0)
        split(s.accountAP, QString(), -sum);
}

void XZOutBuilder::Impl::payMethods() {
    const QString open = QStringLiteral("<payments>"), close = QStringLiteral("</payments>");
    QString block;
    bool hasBlock = false;
    if (in.hasTemplate) {
        // Only the first complete <payments> block is used; without its closing tag the template
        // keeps the block unchanged.
        const qsizetype a = tpl.indexOf(open);
        const qsizetype b = a < 0 ? -1 : tpl.indexOf(close, a + open.size());
        if (b >= 0) {
            hasBlock = true;
            block = tpl.mid(a + open.size(), b - a - open.size());
        }
    }
    QString blockOut;
    const bool counting = in.kind == rkZOutDrawer || in.kind == rkZOutSite;

    // The order-type and tip query runs only when a line below will use it.
    if ((restaurant() && tipsByPayment()) || s.showOrderTypesForPayMeth)
        readOrderPayments();
    for (const Method& m : std::as_const(methods)) {
        const int id = m.id;
        const QString& name = m.name;
        const bool isCash = m.media == 1;
        // Counted lines appear only for drawer and site closes and only for methods whose
        // countmedia field is exactly "1"; the rest print Net and a Deposit equal to Net.
        const bool counted = counting && m.countMedia == QLatin1String("1");
        const double net = xzMoney(xzFromUnits(m.net));
        double begin = 0, count = 0, leave = 0, deposit = net, d = 0;
        if (counted) {
            const std::array<qint64, 3> c = counts.value(id, {0, 0, 0});
            begin = xzMoney(xzFromUnits(c[0]));
            count = xzMoney(xzFromUnits(c[1]));
            leave = xzMoney(xzFromUnits(c[2]));
            // Over or short is the count less net sales and the float. For example, begin 100.00,
            // net 250.00 and count 345.00 give -5.00, printed as Short 5.00; with leave 100.00 the
            // deposit is 245.00.
            d = xzMoney(count - net - begin);
            deposit = xzMoney(count - leave);
        }
        line(QString());
        line(xzRight(name, W));
        if (isCash && counted)
            amountLine(Tr(474, QStringLiteral("Begin:")), begin);
        amountLine(Tr(529, QStringLiteral("Net:")), net);
        // Each method's net is split as a positive to the method's deposit account, uncounted
        // methods included.
        if (iif)
            split(m.depAccount, QString(), net);
        if (counted) {
            amountLine(Tr(475, QStringLiteral("Count:")), count);
            // A difference of exactly zero prints as "Short:" with 0.00.
            if (d > 0)
                amountLine(Tr(527, QStringLiteral("Over:")), d);
            else
                amountLine(Tr(528, QStringLiteral("Short:")), -d);
            if (isCash)
                amountLine(Tr(476, QStringLiteral("Leave:")), leave);
        }
        amountLine(Tr(477, QStringLiteral("Deposit:")), deposit);
        // The tip line uses the payments of the orders in scope, which come from
        // readOrderPayments, not this method's own payments.
        if (restaurant() && tipsByPayment())
            amountLine(s.tipsName + QLatin1Char(':'), xzMoney(xzFromUnits(tipsByMethod.value(id))));
        if (s.showOrderTypesForPayMeth) {
            const QList<std::pair<QString, qint64>> types = typesByMethod.value(id);
            if (!types.isEmpty())
                line(xzRight(Tr(854, QStringLiteral("Order Types")) + QLatin1Char(':'), W));
            for (const auto& [typeName, typeNet] : types)
                amountLine(typeName + QLatin1Char(':'), xzFromUnits(typeNet));
        }
        if (s.useClientAccounts && s.showDepositsForPayMeth)
            amountLine(Tr(925, QStringLiteral("Deposits")) + QLatin1Char(':'), xzMoney(xzFromUnits(m.deposits)));
        // Each method adds one copy of the template block with its name and rounded net; the
        // copies replace the block after the loop.
        if (hasBlock) {
            QString copy = block;
            POSUtils::ReplaceTagValue(copy, QStringLiteral("<paymentname>"), name);
            POSUtils::ReplaceTagValue(copy, QStringLiteral("<paymentnet>"), xzAmount(net));
            blockOut += copy;
        }
    }
    if (hasBlock)
        xzReplaceBlock(tpl, open, close, [&](const QString&) { return blockOut; });
}

void XZOutBuilder::Impl::tipsByOrder() {
    // The list appears only when orders are listed, tips are taken by payment and the flavour is a
    // restaurant.
    if (!(restaurant() && s.showListOfOrders && tipsByPayment()))
        return;
    QSqlQuery q = Db::Sql::select(
        db,
        QStringLiteral("select SOrder.orderno, SOrder.total, sum(OrderPmnt.net), PayOption.name from OrderPmnt inner "
                       "join SOrder on OrderPmnt.orderid=SOrder.orderid+0 inner join PayOption on "
                       "PayOption.payoptionid=OrderPmnt.payoptionid where OrderPmnt.paidforid=1 and ") +
            scope.Condition(QStringLiteral("SOrder")) +
            QStringLiteral(
                " group by SOrder.orderno, SOrder.total, PayOption.name order by SOrder.orderno, PayOption.name"),
        scoped());
    // The column heading is printed only before the first row, so a scope without tips prints no
    // blank line and no heading.
    bool first = true;
    while (q.next()) {
        if (first) {
            line(QString());
            // Three 11-character columns leave W - 33 for the method name. With W=38 the name
            // column is 5 characters wide.
            line(xzRight(Tr(64, QStringLiteral("Order")) + QStringLiteral(" #"), 11) +
                 xzRight(Tr(72, QStringLiteral("Total")), 11) + xzRight(QLatin1Char(' ') + s.tipsName, 11) +
                 xzRight(QLatin1Char(' ') + Tr(120, QStringLiteral("Payment method")), W - 33));
            first = false;
        }
        line(xzRight(q.value(0).toString(), 11) + xzRight(xzAmount(Db::DecimalValue(q.value(1))), 11) +
             xzRight(xzAmount(Db::DecimalValue(q.value(2))), 11) +
             xzLeft(QLatin1Char(' ') + q.value(3).toString(), W - 33));
    }
}

// The template's own tags: sales blocks, order numbers, the report number, tickets, then the business
// tags, the report itself and the template script. False when the ticket number was refused.
bool XZOutBuilder::Impl::templateTags() {
    // The order is needed: the sales, order-number, report-number and ticket tags are filled
    // first. The report text enters as <report> only after the brace and property tags were
    // converted, so the report's own text goes through no conversion, only through the script.
    salesBlocks();
    orderNumberTags();
    tag(QStringLiteral("<reportno>"), QString::number(r.reportNo));
    // A drawer close never draws a ticket number; for the other kinds, a refused ticket number
    // stops the template here, and Build then returns a result without text.
    if (s.useTickets && in.kind != rkZOutDrawer && !ticketTags())
        return false;
    POSUtils::ConvertBraceTags(tpl);
    POSUtils::ReplacePropertyTags(tpl);
    tag(QStringLiteral("<report>"), text);
    POSUtils::RunTemplateScript(tpl);
    // From here the filled template, not the plain report, is the report's text.
    text = tpl;
    return true;
}

// The item and item category blocks, from one reading of the sales for both.
void XZOutBuilder::Impl::salesBlocks() {
    std::optional<QList<ItemSalesRow>> items;
    std::optional<QList<ItemCatSalesRow>> cats;
    // Items and categories are read together, once, and only when a block actually asks for one of
    // them.
    auto readSales = [&] {
        if (items)
            return;
        items.emplace();
        cats.emplace();
        ScopeSales(db, scope, &*items, &*cats);
    };
    // Only the first complete block of each kind is filled; the lambda, and with it the reading,
    // runs only when the closing tag is there too.
    if (tpl.contains(QLatin1String("<items>"))) {
        xzReplaceBlock(tpl, QStringLiteral("<items>"), QStringLiteral("</items>"), [&](const QString& block) {
            QString out;
            readSales();
            for (const ItemSalesRow& row : *items) {
                QString copy = block;
                POSUtils::ReplaceTagValue(copy, QStringLiteral("<itemcode>"), row.Code);
                POSUtils::ReplaceTagValue(copy, QStringLiteral("<itemname>"), row.ItemName);
                POSUtils::ReplaceTagValue(copy, QStringLiteral("<itemqty>"), POSUtils::FormatQty(row.ItemsCount));
                POSUtils::ReplaceTagValue(
                    copy, QStringLiteral("<itemprice>"),
                    POSUtils::FormatMoney(row.ItemsCount == 0 ? 0.0 : xzMoney(row.ItemsTotal / row.ItemsCount)));
                POSUtils::ReplaceTagValue(copy, QStringLiteral("<itemtotal>"),
                                          POSUtils::FormatMoney(xzMoney(row.ItemsTotal)));
                out += copy;
            }
            return out;
        });
    }
    if (tpl.contains(QLatin1String("<itemcats>"))) {
        xzReplaceBlock(tpl, QStringLiteral("<itemcats>"), QStringLiteral("</itemcats>"), [&](const QString& block) {
            QString out;
            readSales();
            for (const ItemCatSalesRow& row : *cats) {
                QString copy = block;
                POSUtils::ReplaceTagValue(copy, QStringLiteral("<itemcatname>"), row.Name);
                POSUtils::ReplaceTagValue(copy, QStringLiteral("<itemcatcode>"), row.Code);
                POSUtils::ReplaceTagValue(copy, QStringLiteral("<itemcatqty>"), POSUtils::FormatQty(row.ItemsCount));
                POSUtils::ReplaceTagValue(copy, QStringLiteral("<itemcattotal>"),
                                          POSUtils::FormatMoney(xzMoney(row.Total)));
                out += copy;
            }
            return out;
        });
    }
}

void XZOutBuilder::Impl::orderNumberTags() {
    // Both numbers are read only when the template asks for either of them.
    if (!tpl.contains(QLatin1String("<firstorderno>")) && !tpl.contains(QLatin1String("<lastorderno>")))
        return;
    // The lowest and highest order ids came with the totals; their numbers are read by key.
    const auto numberOf = [&](int orderId) {
        // Id 0 stands for an empty scope and gives a null value, which prints as 0, as does an id
        // whose order is not found.
        return orderId == 0 ? QVariant()
                            : Db::Sql::value(db, QStringLiteral("select orderno from SOrder where orderid=:id"),
                                             {{QStringLiteral("id"), orderId}});
    };
    const QVariant first = numberOf(firstOrderId);
    const QVariant last = numberOf(lastOrderId);
    tag(QStringLiteral("<firstorderno>"), QString::number(first.toInt()));
    tag(QStringLiteral("<lastorderno>"), QString::number(last.toInt()));
}

// The report's ticket number and the order type blocks; false (the report abandoned) when no ticket
// number could be drawn.
bool XZOutBuilder::Impl::ticketTags() {
    const int orderType = DBLogic::DefaultOrderTypeId(db);
    // The copy marker is set only for reprints of site and monthly closes.
    if (in.copy && (in.kind == rkZOutSite || in.kind == rkZOutMonthly))
        tag(QStringLiteral("<printcopy>"), QStringLiteral("1"));
    QString series;
    // The ticket is drawn for the default order type, with the report number passed along; 0 means
    // no number, and r.abandoned tells the caller that the report was dropped.
    const int ticket = DBLogic::NextTicketNo(db, orderType, series, false, r.reportNo);
    if (ticket == 0) {
        r.abandoned = true;
        return false;
    }
    r.ticketNo = ticket;
    tag(QStringLiteral("<ticketno>"), QString::number(ticket));

    // Series and totals of the open day for the X-out; of the close(s) otherwise.
    const ReportScope seqScope = in.kind == rkXOutStatus ? ReportScope(rkZOutSite, 0) : scope;
    int total = 0;
    bool anyBlock = false;
    // Every complete <ordertypes> block is replaced in turn; an unclosed one ends the loop so the
    // loop cannot spin on it.
    while (tpl.contains(QLatin1String("<ordertypes>"))) {
        int blockTickets = 0;
        const bool replaced =
            xzReplaceBlock(tpl, QStringLiteral("<ordertypes>"), QStringLiteral("</ordertypes>"),
                           [&](const QString& block) { return orderTypesBlock(block, seqScope, blockTickets); });
        if (!replaced)
            break; // no closing tag: the block stays as it is
        anyBlock = true;
        // Each replaced block sets the total again, so <totalticketcount> shows the count of the
        // last block replaced, or 0 when none was.
        total = blockTickets;
    }
    tag(QStringLiteral("<totalticketcount>"), QString::number(anyBlock ? total : 0));
    return true;
}

// One copy of the block per order type; blockTickets adds up their tickets.
QString XZOutBuilder::Impl::orderTypesBlock(const QString& block, const ReportScope& seqScope, int& blockTickets) {
    QString out;
    // Each block reads the order types anew and makes one copy per type in id order, types without
    // tickets included.
    QSqlQuery types =
        Db::Sql::select(db, QStringLiteral("select ordertypeid, code, name from OrderType order by ordertypeid"));
    while (types.next()) {
        QString copy = block;
        POSUtils::ReplaceTagValue(copy, QStringLiteral("<ordertypecode>"), types.value(1));
        POSUtils::ReplaceTagValue(copy, QStringLiteral("<ordertypename>"), types.value(2));
        int tickets = 0;
        out += orderTypeCopy(copy, seqScope, types.value(0).toInt(), tickets);
        blockTickets += tickets;
    }
    return out;
}

// An order type's copy of the block: its ticket series, ticket count and total.
QString XZOutBuilder::Impl::orderTypeCopy(const QString& block, const ReportScope& seqScope, int typeId, int& tickets) {
    QString copy = block;
    // The order type parameter joins the scope's own parameter, when the scope has one, in one set
    // for the series query.
    Db::Params p{{QStringLiteral("ordertypeid"), typeId}};
    seqScope.Bind(p);
    QString seriesOut;
    QSqlQuery seq = Db::Sql::select(
        db,
        QStringLiteral("select firstno, lastno, series from ORDERTYPESEQ where ordertypeid=:ordertypeid and ") +
            seqScope.Condition(QStringLiteral("ORDERTYPESEQ")) + QStringLiteral(" order by ordertypeseqid"),
        p);
    // 8 and 9 are the lengths of "<series>" and "</series>". Without a complete series block the
    // tickets are still counted, but no series lines are made.
    const qsizetype a = copy.indexOf(QLatin1String("<series>"));
    const qsizetype b = a < 0 ? -1 : copy.indexOf(QLatin1String("</series>"), a + 8);
    const QString seriesBlock = b >= 0 ? copy.mid(a + 8, b - a - 8) : QString();
    while (seq.next()) {
        // A series counts its first and last numbers inclusive. For example, 101..150 gives 50
        // tickets.
        tickets += seq.value(1).toInt() - seq.value(0).toInt() + 1;
        if (b < 0)
            continue;
        QString c = seriesBlock;
        POSUtils::ReplaceTagValue(c, QStringLiteral("<seriesfirstticketno>"), seq.value(0).toString());
        POSUtils::ReplaceTagValue(c, QStringLiteral("<serieslastticketno>"), seq.value(1).toString());
        POSUtils::ReplaceTagValue(c, QStringLiteral("<seriesticketseries>"), seq.value(2));
        seriesOut += c;
    }
    // The series block, tags included, is replaced by the series lines, or by nothing when the
    // type has no series in scope.
    if (b >= 0)
        copy.replace(a, b + 9 - a, seriesOut);
    POSUtils::ReplaceTagValue(copy, QStringLiteral("<ticketcount>"), QString::number(tickets));
    // The tag is found without regard to case here, although the replacement uses the tag as
    // written.
    if (copy.contains(QLatin1String("<ordertypetotal>"), Qt::CaseInsensitive)) {
        // Every order type's total from one reading of the orders, at the first block that asks.
        if (!seqTypeTotals) {
            seqTypeTotals.emplace();
            Db::Params tp;
            seqScope.Bind(tp);
            QSqlQuery t = Db::Sql::select(db,
                                          QStringLiteral("select SOrder.ordertypeid, sum(SOrder.total) from SOrder "
                                                         "where ") +
                                              seqScope.Condition(QStringLiteral("SOrder")) +
                                              QStringLiteral(" group by SOrder.ordertypeid"),
                                          tp);
            // Orders without a type are left out; a type with no orders in scope gets 0 from
            // value().
            while (t.next())
                if (!t.value(0).isNull())
                    seqTypeTotals->insert(t.value(0).toInt(), Db::DecimalValue(t.value(1)));
        }
        POSUtils::ReplaceTagValue(copy, QStringLiteral("<ordertypetotal>"),
                                  POSUtils::FormatMoney(xzMoney(seqTypeTotals->value(typeId))));
    }
    return copy;
}

XZOutResult XZOutBuilder::Build(const XZOutInput& input) {
    XZOutResult r;
    r.title = Title(input.kind);
    Impl b{m_db, m_s, input, r};
    b.W = m_s.width;
    b.tpl = input.templateText;
    // IIF lines are made only for a site close with accounting export type 2; the header lines
    // come first, and ENDTRNS is added by IifCompletion.
    b.iif = input.kind == rkZOutSite && m_s.accExportType == 2;
    r.iif = b.iif;
    if (b.iif)
        r.iifText = QStringLiteral(
            "!TRNS\tTRNSTYPE\tDATE\tACCNT\tAMOUNT\r\n!SPL\tSPLID\tTRNSTYPE\tDATE\tACCNT\tNAME\tAMOUNT\r\n"
            "!ENDTRNS\r\n");
    // Split numbers start at 101 for every build, IIF or not.
    r.nextSplit = 101;

    // The newest drawer of this till, or the newest close.
    QDateTime rowDate;
    int rowWorker = 0;
    // The drawer kind looks only at this till's drawers, the site kind at all closes, in both
    // cases the newest by id.
    if (input.kind == rkZOutDrawer || input.kind == rkZOutSite) {
        QSqlQuery q =
            input.kind == rkZOutDrawer
                ? Db::Sql::select(m_db,
                                  QStringLiteral("select first 1 zdrawerid, sdate, workerid from ZDrawer where ") +
                                      m_s.till.column + QStringLiteral("=:TillLocFieldId order by zdrawerid desc"),
                                  {{QStringLiteral("TillLocFieldId"), m_s.till.id}})
                : Db::Sql::select(m_db, QStringLiteral("select first 1 zsiteid, sdate, workerid from ZSite "
                                                       "order by zsiteid desc"));
        const bool found = q.next();
        // Without a close row, the site kind goes on with report number 0, so its scope becomes
        // the orders not yet closed.
        if (!found && input.kind == rkZOutDrawer) {
            // No drawer of this till was reconciled yet: a "No: 0" report would count the sales of no
            // drawer against counts that were never made.
            r.none = true;
            return r;
        }
        if (found) {
            r.reportNo = q.value(0).toInt();
            rowDate = q.value(1).toDateTime();
            rowWorker = q.value(2).toInt();
        }
    }
    // The X-out and monthly kinds keep report number 0. The X-out then covers the orders of no
    // drawer yet, and the monthly kind its month whatever the number.
    b.scope = ReportScope(input.kind, r.reportNo);

    // These calls must run in this order: the reads fill what the printing reads, the header sets
    // the IIF date for the splits, and totals sets H before the amount lines.
    b.readOrders();
    b.readPayments();
    b.header(rowDate, rowWorker);
    b.totals();
    b.deposits();
    b.payMethods();
    b.tipsByOrder();
    // A refused ticket number returns the result with an empty text and abandoned set.
    if (input.hasTemplate && !b.templateTags())
        return r;
    r.text = b.text;
    return r;
}

// Called after Build with its result; it continues the split numbers from result.nextSplit and
// closes the transaction.
QString XZOutBuilder::IifCompletion(const XZOutResult& result) {
    QString out;
    int split = result.nextSplit;
    // Inventory splits are added only with the inventory module on and both the asset and cost
    // accounts set.
    if (m_s.useInventoryModule && !m_s.accountInvAsset.isEmpty() && !m_s.accountCOGS.isEmpty()) {
        // Stock taken by the close's order lines and their modifier lines, reached from the orders.
        const QString sql = QStringLiteral(
            "select sum(c) from (select sum(INVCHANGE.QTY*INVCHANGE.cost) as c from SOrder inner join MenuItem on "
            "MenuItem.orderid=SOrder.orderid+0 inner join INVCHANGE on INVCHANGE.orderitemid=MenuItem.menuitemid where "
            "SOrder.zsiteid=:site1 and INVCHANGE.changetypeid in (1, 4, 8, 11) "
            "union all select sum(INVCHANGE.QTY*INVCHANGE.cost) from SOrder inner join MenuItem on "
            "MenuItem.orderid=SOrder.orderid+0 inner join MENUMOD on MENUMOD.menuitemid=MenuItem.menuitemid inner join "
            "INVCHANGE on INVCHANGE.orderitemid=MENUMOD.MENUMODID where SOrder.zsiteid=:site2 and "
            "INVCHANGE.changetypeid in (2, 5, 9, 12))");
        // The same close number is bound twice, once per half of the union, because each half
        // names its own parameter. Both halves reach the stock changes through the close's orders,
        // the first by order line and the second by modifier line.
        const double c = xzMoney(Db::DecimalValue(Db::Sql::value(
            m_db, sql, {{QStringLiteral("site1"), result.reportNo}, {QStringLiteral("site2"), result.reportNo}})));
        // A cost of exactly zero adds no lines. Otherwise the asset account gets +c and the cost
        // account -c, so the pair balances.
        if (c != 0) {
            out += QStringLiteral("SPL\t%1\tGENERAL JOURNAL\t%2\t%3\t\t%4\r\n")
                       .arg(split++)
                       .arg(result.iifDate, m_s.accountInvAsset, xzAmount(c));
            out += QStringLiteral("SPL\t%1\tGENERAL JOURNAL\t%2\t%3\t\t%4\r\n")
                       .arg(split++)
                       .arg(result.iifDate, m_s.accountCOGS, xzAmount(-c));
        }
    }
    // Every completion ends the transaction, with or without inventory lines.
    out += QStringLiteral("ENDTRNS\r\n");
    return out;
}

} // namespace XZOutReports
