/*
 * Carries out the order header's commands on the screen logic's current order. The free functions
 * in OrderHeader do the database work, each in one transaction or one statement. TOrderHeader's
 * methods call them or write one header column through the logic, copy the result into the logic's
 * fields, then ask the logic to refresh its major tables and recalculate. The discount commands
 * only change the logic's discount fields and text; the database gets them with the next header
 * save. Choosers and prompts come in as callbacks, so no method needs a window.
 */
#include "sales/order/OrderHeader.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "sales/order/OrderScreenLogic.h"

#include <QLocale>
#include <QSqlQuery>

namespace {
// Builds a QString from a Latin-1 literal, for the SQL texts, bind names and messages below.
QString ohText(const char* t) { return QString::fromLatin1(t); }
} // namespace

namespace OrderHeader {

int WriteClientType(Db::Database& db, int orderId, int clientTypeId) {
    // Stays 0 unless the transaction body ran; a drawn number reaches the caller only when the
    // whole transaction succeeded.
    int number = 0;
    const bool written = Db::RunInTransaction(
        db, QString(),
        [&] {
            // Drawn under the type's counter lock, held until this write commits.
            number = DBLogic::NextClientTypeNo(db, clientTypeId);
            // The type and its number go in one statement, so the order never holds the new type
            // with the old type's number.
            Db::Sql::exec(db,
                          ohText("update SOrder set clienttypeid=:clienttypeid, clienttypeno=:clienttypeno where "
                                 "orderid=:orderid"),
                          {{ohText("clienttypeid"), clientTypeId},
                           {ohText("clienttypeno"), number},
                           {ohText("orderid"), orderId}});
        },
        Tr(8900, ohText("The client type of the order could not be written.")));
    // A number drawn in a transaction that then failed is not passed on: callers see 0 and leave
    // the screen as it was.
    return written ? number : 0;
}

bool ClientTypeEarnsCommission(Db::Database& db, int clientTypeId) {
    // The trimmed text of calccom is compared, so '1' and ' 1 ' both earn. A missing row gives an
    // invalid value whose text is empty, and that earns nothing, as does any other value.
    return Db::Sql::value(db, ohText("select calccom from CLIENTTYPE where clienttypeid=:clienttypeid"),
                          {{ohText("clienttypeid"), clientTypeId}})
               .toString()
               .trimmed() == ohText("1");
}

bool WriteLineCommissions(Db::Database& db, int orderId, int workerId) {
    return Db::RunInTransaction(
        db, QString(),
        [&] {
            // Every row is copied into lines before the first update, so the updates never run
            // while q is still being read.
            struct Line {
                QVariant id;
                double rate = 0, price = 0;
            };
            QList<Line> lines;
            // The inner join keeps only lines whose item row exists, and the null test drops items
            // without a rate; those lines are not updated.
            QSqlQuery q = Db::Sql::select(db,
                                          ohText("select item.comrate, menuitem.menuitemid, menuitem.price from item "
                                                 "inner join menuitem on item.itemid=menuitem.itemid where "
                                                 "menuitem.orderid=:orderid and not (item.comrate is null)"),
                                          {{ohText("orderid"), orderId}});
            // Column 1 is the line id, column 0 the item's rate and column 2 the line's unit
            // price, each read as a decimal.
            while (q.next())
                lines.append({q.value(1), Db::DecimalValue(q.value(0)), Db::DecimalValue(q.value(2))});
            // Worked example: rate 8 on a unit price of 12.50 stores comrate 8 and comamount
            // RoundMoney(12.50 x 8 / 100) = 1.00. The line's quantity is never read.
            for (const Line& line : std::as_const(lines))
                Db::Sql::exec(db,
                              ohText("update menuitem set hostessid=:workerid, comrate=:comrate, "
                                     "comamount=:comamount where menuitemid=:menuitemid"),
                              {{ohText("workerid"), workerId},
                               {ohText("comrate"), line.rate},
                               {ohText("comamount"), POSUtils::RoundMoney(line.price * line.rate / 100.0)},
                               {ohText("menuitemid"), line.id}});
        },
        Tr(8901, ohText("The commission of the order's lines could not be written.")));
}

QString DiscountText(int discountType, double discountRate, double discountAmount) {
    // Any non-zero type is shown as its amount; only type 0 uses the rate, which is held as a
    // fraction.
    if (discountType != 0)
        return POSUtils::FormatMoney(discountAmount);
    // A default-constructed QLocale follows the application's default locale, so the decimal
    // separator matches the rest of the screen. Grouping is turned off so that rates of 1000 % and
    // more print without a separator.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // 15 significant digits drop the binary noise of the product (0.07 x 100 is 7.000000000000001).
    return locale.toString(discountRate * 100.0, 'g', 15) + ohText(" %");
}

} // namespace OrderHeader

TOrderHeader::TOrderHeader(TOrderScreenLogic& logic) : m_logic(logic) {}

void TOrderHeader::SetOrderType(int orderTypeId) {
    Db::Database& db = m_logic.database();
    // Zero asks the database for the default order type. If that lookup also gives 0, the column
    // is written as a null.
    m_logic.OrderTypeId = orderTypeId != 0 ? orderTypeId : DBLogic::DefaultOrderTypeId(db);
    // An Int-typed null keeps the bound value's type while writing NULL.
    const QVariant type =
        m_logic.OrderTypeId != 0 ? QVariant(m_logic.OrderTypeId) : QVariant(QMetaType(QMetaType::Int));
    if (!m_logic.WriteHeaderColumn(ohText("ordertypeid"), type))
        return; // another till changed it: the order was reloaded
    // The tables are refreshed before the totals are recalculated, so the calculation reads them
    // after the type change.
    m_logic.RefreshMajorTables();
    m_logic.CalcTotal();
}

bool TOrderHeader::SetClientType(int clientTypeId, const std::function<int()>& chooseHostess) {
    Db::Database& db = m_logic.database();
    // The database is written first. The logic's fields change only after a non-zero number shows
    // the write committed.
    const int number = OrderHeader::WriteClientType(db, m_logic.OrderId, clientTypeId);
    if (number == 0)
        return false;
    m_logic.ClientTypeId = clientTypeId;
    m_logic.ClientTypeNo = number;
    // Asks the logic to read these two columns of the order row again, so the screen holds what
    // was stored.
    m_logic.RereadHeaderColumns({ohText("clienttypeid"), ohText("clienttypeno")});
    // The hostess is asked only for a commission-earning type, and only when a chooser was handed
    // in. A failed commission write shows its own message but does not change the true returned
    // here.
    if (OrderHeader::ClientTypeEarnsCommission(db, clientTypeId) && chooseHostess) {
        // The hostess list only: nothing is stored on a line by the choice itself.
        if (const int worker = chooseHostess(); worker != 0)
            OrderHeader::WriteLineCommissions(db, m_logic.OrderId, worker);
    }
    m_logic.RefreshMajorTables();
    m_logic.CalcTotal();
    return true;
}

void TOrderHeader::SetTaxFree(bool taxFree) {
    // The flag is written as the text '1' or '0', in a single statement outside any transaction.
    Db::Sql::exec(m_logic.database(), ohText("update SOrder set istaxfree=:istaxfree where orderid=:orderid"),
                  {{ohText("istaxfree"), taxFree ? ohText("1") : ohText("0")}, {ohText("orderid"), m_logic.OrderId}});
    m_logic.RefreshMajorTables();
    m_logic.CalcTotal();
}

bool TOrderHeader::SetWaitress(int workerId, const std::function<bool()>& makeNewOrder) {
    // With no current order, the command goes on only when a callback is given, it answers true,
    // and OrderId is non-zero afterwards. Every other case returns false before the waitress is
    // touched.
    if (m_logic.OrderId == 0 && (!makeNewOrder || !makeNewOrder() || m_logic.OrderId == 0))
        return false;
    m_logic.WaitressId = workerId;
    if (!m_logic.WriteHeaderColumn(ohText("waitressid"), workerId))
        return false; // another till changed it: the order was reloaded
    m_logic.RefreshMajorTables();
    // The totals are recalculated only under ApplyWaitressTipsRate; the tables are refreshed in
    // every case.
    if (POSUtils::Settings().ApplyWaitressTipsRate)
        m_logic.CalcTotal();
    return true;
}

bool TOrderHeader::ChooseDiscountCommand(const std::function<int(Totals::DiscountState&)>& askForDiscount,
                                         const std::function<std::optional<int>(int)>& discountList) {
    const auto prefs = Preferences::Prefs();
    bool done = false;
    if (prefs->CanTypeDiscount) {
        // The dialog edits a copy. The logic's fields change only on answer 0.
        Totals::DiscountState discount{m_logic.DiscountType, m_logic.DiscountRate, m_logic.DiscountAmount};
        // A missing askForDiscount counts as answer 2, cancelled.
        switch (askForDiscount ? askForDiscount(discount) : 2) {
        case 0:
            m_logic.DiscountType = discount.type;
            m_logic.DiscountRate = discount.rate;
            m_logic.DiscountAmount = discount.amount;
            done = true;
            break;
        // Answer 1 opens the discount list, the same path that ShowChooseDiscount takes.
        case 1: done = ChooseDiscount(discountList); break;
        // Answer 2, or any other answer, leaves the discount as it was and done false.
        default: break;
        }
    } else if (prefs->ShowChooseDiscount) {
        done = ChooseDiscount(discountList);
    }
    // Only a discount that was given refreshes the text and the totals.
    if (done) {
        ShowDiscount();
        m_logic.CalcTotal();
    }
    return done;
}

bool TOrderHeader::ChooseDiscount(const std::function<std::optional<int>(int)>& discountList) {
    // No list callback gives false, and so does a cancelled list (an empty optional).
    if (!discountList)
        return false;
    // The current OrderDiscId goes in so the list can start on it.
    const std::optional<int> chosen = discountList(m_logic.OrderDiscId);
    return chosen && TakeOrderDisc(*chosen);
}

bool TOrderHeader::TakeOrderDisc(int orderDiscId) {
    QSqlQuery q = Db::Sql::select(m_logic.database(),
                                  ohText("select disctypeid, disc_perc from OrderDisc where orderdiscid=:orderdiscid"),
                                  {{ohText("orderdiscid"), orderDiscId}});
    // An unknown id leaves every discount field unchanged.
    if (!q.next())
        return false;
    const int type = q.value(0).toInt();
    const double value = q.value(1).toDouble();
    // Type 1 takes disc_perc as an amount, and type 0 takes it as a percent turned into a
    // fraction: 15 becomes 0.15, shown back as '15 %'. Any other type keeps the old rate and
    // amount but is still stored as the type.
    m_logic.DiscountType = type;
    if (type == 1)
        m_logic.DiscountAmount = value;
    else if (type == 0)
        m_logic.DiscountRate = value / 100.0;
    // The chosen row is remembered so the next list opens on it.
    m_logic.OrderDiscId = orderDiscId;
    return true;
}

QString TOrderHeader::ShowDiscount() {
    m_logic.DiscountText =
        OrderHeader::DiscountText(m_logic.DiscountType, m_logic.DiscountRate, m_logic.DiscountAmount);
    return m_logic.DiscountText;
}

bool TOrderHeader::PriceLevelChange() {
    // A closed order is not saved and gives false; for an open one, UpdateAll's result is passed
    // on.
    if (m_logic.OrderIsClosed())
        return false;
    return m_logic.UpdateAll();
}
