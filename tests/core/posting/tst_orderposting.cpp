/*
 * Exercises stock posting of orders: PostOrderInventory, ReverseOrderInventory, CalcItemCost,
 * GetOrderPartsCount, the due-stock marker functions and the TDueStockRepost background re-post.
 * All tests share one copy of a template database. Items, orders and lines are built through a
 * TestSupport::Shop fixture, and stock is received through a real TInvChange engine. The movements
 * a posting makes are read back from invchange as compact strings and compared with expected text.
 * Test engines derived from Services::IStockEngine record calls, answer fixed costs or throw, to
 * drive the failure and lock-timeout paths, while preferences, location, log-on and status bar are
 * swapped in scopes or restored by hand.
 */
#include "core/posting/OrderPosting.h"
#include "core/posting/DueStockRepost.h"
#include "core/services/StatusBar.h"

#include "backoffice/inventory/InvChange.h"
#include "core/db/Transaction.h"
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "support/ShopFixture.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace DBLogic;
using Inventory::TInvChange;

namespace {

// Six significant digits keep expected strings short and free of float noise, so 0.1 + 0.2 prints
// as 0.3.
QString num(double v) { return QString::number(v, 'g', 6); }

// Tests install these through Preferences::ScopedPrefs. Inventory is on by default and unlimited
// propagation, which decides whether recipes inside recipes are followed, is off.
std::shared_ptr<const TPrefs> postingPrefs(bool inventory = true, bool unlimited = false) {
    auto p = std::make_shared<TPrefs>();
    p->UseInventoryModule = inventory;
    p->UnlimitedPropagation = unlimited;
    return p;
}

// Records what the posting asks of the engine and answers with a fixed cost per item.
class RecordingEngine : public Services::IStockEngine {
public:
    // One entry per AddInvChange call, in call order; tests compare the whole list.
    QStringList calls;
    // Cost answered per item id; an item with no entry answers 0 through QMap::value's default.
    QMap<int, double> costs;
    bool available() const override { return true; }
    double AddInvChange(int itemId, int type, double qty, int lineId, double cost, const QString& serialNo,
                        const QDateTime& expiry) override {
        // Formats as item, t+type, qty, l+line and c+cost, then " s"+serial and " e"+ISO expiry
        // only when present, e.g. "12 t8 -2 l40 c0 sSN1 e2027-05-01T00:00:00".
        calls << QStringLiteral("%1 t%2 %3 l%4 c%5%6%7")
                     .arg(itemId)
                     .arg(type)
                     .arg(num(qty))
                     .arg(lineId)
                     .arg(num(cost))
                     .arg(serialNo.isEmpty() ? QString() : QStringLiteral(" s") + serialNo)
                     .arg(expiry.isValid() ? QStringLiteral(" e") + expiry.toString(Qt::ISODate) : QString());
        return costs.value(itemId);
    }
};

} // namespace

// Slots run in declaration order on one shared database, so each check measures from a
// lastMoveId() taken just before it acts rather than from an empty table.
class TestOrderPosting : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    // Real engine, used for receipts and as the engine of due-stock postings; it is built on
    // m_copy's database, so it must go before m_copy.
    std::unique_ptr<TInvChange> m_engine;
    std::unique_ptr<TestSupport::Shop> m_shop;

    Db::Database& db() { return m_copy->db(); }
    TestSupport::Shop& shop() { return *m_shop; }

    // A stock item with stock received at the current location: qty units at unit cost.
    int stocked(double qty, double cost, bool returnToStock = true) {
        // The true argument makes a stock item; returnToStock decides whether refunds of it bring
        // stock back, as the refund cases show.
        const int id = shop().item(true, returnToStock);
        // moves() leaves out type 3, the type used here, so these receipts never show in a case's
        // expected movements; qty 0 leaves the item with no stock at all.
        if (qty != 0)
            m_engine->AddInvChange(id, 3, qty, 0, cost, QString(), QDateTime());
        return id;
    }

    // The order's movements (not the receipts) as "item type qty@cost", in the order they were made,
    // with item ids replaced by the names given.
    QString moves(const QMap<int, QString>& names, int sinceId) {
        QStringList out;
        // Only rows after sinceId count, and ordering by invchangeid gives the sequence in which
        // they were written.
        QSqlQuery q =
            Db::Sql::select(db(),
                            QStringLiteral("select itemid, changetypeid, qty, cost, stocklocid from invchange "
                                           "where invchangeid>? and changetypeid<>3 order by invchangeid"),
                            {sinceId});
        while (q.next()) {
            // An item missing from names falls back to its numeric id.
            QString s = QStringLiteral("%1 %2 %3@%4")
                            .arg(names.value(q.value(0).toInt(), q.value(0).toString()))
                            .arg(q.value(1).toInt())
                            .arg(num(q.value(2).toDouble()))
                            .arg(num(Db::DecimalValue(q.value(3))));
            // Location 1 is the default that init sets, so only other locations get a suffix, e.g.
            // " L2".
            if (q.value(4).toInt() != 1)
                s += QStringLiteral(" L") + q.value(4).toString();
            out << s;
        }
        return out.join(QStringLiteral(", "));
    }
    // coalesce gives 0 on an empty table, so "invchangeid > since" still takes every later row.
    int lastMoveId() {
        return Db::Sql::value(db(), QStringLiteral("select coalesce(max(invchangeid), 0) from invchange")).toInt();
    }
    // The cost posting wrote back to the order line; tests that need to see NULL read the raw
    // value instead.
    double lineCost(int lineId) {
        return shop().money(QStringLiteral("select cost from menuitem where menuitemid=?"), {lineId});
    }
    double modCost(int modId) {
        return shop().money(QStringLiteral("select cost from menumod where menumodid=?"), {modId});
    }

    // Returns the first column of the first row as int; used for counts and for single values such
    // as an order number.
    int count(const char* sql, const Db::Params& params = {}) {
        return Db::Sql::value(db(), QString::fromLatin1(sql), params).toInt();
    }
    // True only when exactly one stockdue row exists for the order.
    bool due(int orderId) { return count("select count(*) from stockdue where orderid=?", {orderId}) == 1; }
    // A closed order of one line of qty units, its stock due at the location, as the close leaves it.
    int closedDueOrder(int itemId, int location = 1, double qty = 1) {
        const int o = shop().order();
        shop().line(o, itemId, qty, 2.5);
        // Status 1 is the closed state the due-stock functions look for; dueStockRecovery sets 0
        // again for its reopened order.
        Db::Sql::exec(db(), QStringLiteral("update sorder set status=1 where orderid=?"), {o});
        // The marker records the location whose stock the later due posting moves, as
        // dueStockPostedOnce checks with location 2.
        MarkStockDue(db(), o, location);
        return o;
    }

private slots:
    // The whole run stops if the template copy failed, because engine and shop both work on its
    // database.
    void initTestCase() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        m_engine = std::make_unique<TInvChange>(db());
        m_shop = std::make_unique<TestSupport::Shop>(db());
        Inventory::InstallStockEngine();
    }
    void cleanupTestCase() {
        // The engine goes first because it works on the database m_copy owns.
        m_engine.reset();
        m_copy.reset();
    }
    // Each test starts at location 1, which moves() prints without a suffix.
    void init() { POSUtils::LogOn().StockLocationId = 1; }

    // Closing orders: each case builds an order, posts it with the real engine and compares the
    // movements made and the costs written back.
    void postingOrders() {
        // Each expected string is compared with moves() and with the comma-joined costs written to
        // the lines and modifiers the build fills in.
        struct Case {
            const char* name;
            // Sets UnlimitedPropagation for this case only.
            bool unlimited;
            // Builds the order; returns its id; names the items; fills the lines whose cost is checked.
            std::function<int(QMap<int, QString>&, QList<int>& lines, QList<int>& mods)> build;
            // Movements after the receipts, in moves() format; empty when none.
            const char* moves;
            // Costs of the lines put in lines, in num() format, joined by commas.
            const char* lineCosts;
            const char* modCosts;
        };
        TestSupport::Shop& s = shop();
        const QList<Case> cases = {
            {"three units in three parts", false,
             [&](auto& n, auto& lines, auto&) {
                 const int a = stocked(10, 2.0);
                 n[a] = "A";
                 // Three parts divide the line's 3 units, so one unit moves (-1 at 2.0); the line
                 // cost 2 is per unit.
                 const int o = s.order(3);
                 lines << s.line(o, a, 3, 2.50);
                 return o;
             },
             "A 8 -1@2", "2", ""},
            {"refund of an item going back to stock", false,
             [&](auto& n, auto& lines, auto&) {
                 const int a = stocked(10, 2.0);
                 n[a] = "A";
                 const int o = s.order();
                 // A negative price makes a refund: the 2 units come back in, +2 at cost 2.
                 lines << s.line(o, a, 2, -2.50);
                 return o;
             },
             "A 4 2@2", "2", ""},
            {"refund of an item not going back to stock", false,
             [&](auto& n, auto& lines, auto&) {
                 // Not going back to stock: no movement, and the line cost is 0.
                 const int a = stocked(10, 2.0, false);
                 n[a] = "A";
                 const int o = s.order();
                 lines << s.line(o, a, 2, -2.50);
                 return o;
             },
             "", "0", ""},
            {"recipe of 2 A and 1 B", false,
             [&](auto& n, auto& lines, auto&) {
                 const int a = stocked(10, 2.0);
                 n[a] = "A";
                 const int b = stocked(10, 3.0);
                 n[b] = "B";
                 const int r = s.item(false);
                 n[r] = "R";
                 // Per unit of R, 2 × 2.0 + 1 × 3.0 = 7 is the line cost; each component moves its
                 // own quantity.
                 s.component(r, a, 2);
                 s.component(r, b, 1);
                 const int o = s.order();
                 lines << s.line(o, r, 1, 9.00);
                 return o;
             },
             "A 8 -2@2, B 8 -1@3", "7", ""},
            {"refund of a recipe: only components going back to stock", false,
             [&](auto& n, auto& lines, auto&) {
                 const int a = stocked(10, 2.0);
                 n[a] = "A";
                 // B stays out of stock, so only A's 2 units return, and the line cost is 2 × 2.0
                 // = 4.
                 const int b = stocked(10, 3.0, false);
                 n[b] = "B";
                 const int r = s.item(false);
                 n[r] = "R";
                 s.component(r, a, 2);
                 s.component(r, b, 1);
                 const int o = s.order();
                 lines << s.line(o, r, 1, -9.00);
                 return o;
             },
             "A 4 2@2", "4", ""},
            {"extra cheese twice on a line of 3", false,
             [&](auto& n, auto& lines, auto& mods) {
                 const int c = stocked(10, 4.0);
                 n[c] = "C";
                 const int dish = s.item(false);
                 n[dish] = "D";
                 // A quantity of 0.05 C applied twice on 3 units moves 0.05 × 2 × 3 = 0.3; the
                 // modifier's cost written back is 0.05 × 4.0 = 0.2.
                 const int cheese = s.modifier(c, 0.05);
                 // A modifier with item 0 moves nothing and costs 0.
                 const int free = s.modifier(0, 1);
                 const int o = s.order();
                 // The dish has no components, so the line itself moves nothing and costs 0.
                 const int l = s.line(o, dish, 3, 5.00);
                 lines << l;
                 mods << s.lineMod(l, cheese, 2) << s.lineMod(l, free, 1);
                 return o;
             },
             "C 9 -0.3@4", "0", "0.2,0"},
            {"modifier on a refund line", false,
             [&](auto& n, auto&, auto& mods) {
                 const int c = stocked(10, 4.0);
                 n[c] = "C";
                 const int dish = s.item(false);
                 const int o = s.order();
                 const int l = s.line(o, dish, 1, -5.00);
                 // On a refund line the modifier's 0.5 C comes back at 4.0 and costs 0.5 × 4.0 =
                 // 2.
                 mods << s.lineMod(l, s.modifier(c, 0.5), 1);
                 return o;
             },
             "C 5 0.5@4", "", "2"},
            {"parts count 0 counts as 1", false,
             [&](auto& n, auto& lines, auto&) {
                 const int a = stocked(10, 2.0);
                 n[a] = "A";
                 // Parts 0, like NULL in the next case, moves the full 2 units, as one part would.
                 const int o = s.order(0);
                 lines << s.line(o, a, 2, 1.00);
                 return o;
             },
             "A 8 -2@2", "2", ""},
            {"parts count NULL counts as 1", false,
             [&](auto& n, auto& lines, auto&) {
                 const int a = stocked(10, 2.0);
                 n[a] = "A";
                 const int o = s.order(QVariant(QMetaType::fromType<int>()));
                 lines << s.line(o, a, 2, 1.00);
                 return o;
             },
             "A 8 -2@2", "2", ""},
            {"sub-recipe not followed without unlimited propagation", false,
             [&](auto& n, auto& lines, auto&) {
                 const int a = stocked(10, 2.0);
                 n[a] = "A";
                 const int b = stocked(10, 3.0);
                 n[b] = "B";
                 const int inner = s.item(false);
                 s.component(inner, b, 1);
                 const int r = s.item(false);
                 s.component(r, a, 1);
                 // Without unlimited propagation only R's direct component A moves; inner's B is
                 // not reached, and the line costs 1 × 2.0.
                 s.component(r, inner, 2);
                 const int o = s.order();
                 lines << s.line(o, r, 1, 9.00);
                 return o;
             },
             "A 8 -1@2", "2", ""},
            {"sub-recipe followed with unlimited propagation", true,
             [&](auto& n, auto& lines, auto&) {
                 const int a = stocked(10, 2.0);
                 n[a] = "A";
                 const int b = stocked(10, 3.0);
                 n[b] = "B";
                 const int inner = s.item(false);
                 s.component(inner, b, 1);
                 const int r = s.item(false);
                 s.component(r, a, 1);
                 s.component(r, inner, 2);
                 const int o = s.order();
                 // Two units of R move 2 × 1 A and 2 × 2 × 1 = 4 B; the per-unit cost is 2.0 + 2 ×
                 // 3.0 = 8.
                 lines << s.line(o, r, 2, 9.00);
                 return o;
             },
             "A 8 -2@2, B 8 -4@3", "8", ""},
        };
        for (const Case& c : cases) {
            // The prefs live for one iteration, so a case's UnlimitedPropagation ends before the
            // next case.
            Preferences::ScopedPrefs prefs(postingPrefs(true, c.unlimited));
            QMap<int, QString> names;
            QList<int> lines, mods;
            // Taken before build, so build's receipts come after it; moves() drops them by type.
            const int since = lastMoveId();
            const int order = c.build(names, lines, mods);
            // The case name is the failure message.
            QVERIFY2(PostOrderInventory(db(), order), c.name);
            QCOMPARE(moves(names, since), QString::fromLatin1(c.moves));
            QStringList costs;
            for (int l : lines)
                costs << num(lineCost(l));
            // QVERIFY2 carries the case name and the actual costs in the message.
            QVERIFY2(costs.join(QLatin1Char(',')) == QLatin1String(c.lineCosts),
                     qPrintable(QStringLiteral("%1: line costs %2").arg(c.name, costs.join(QLatin1Char(',')))));
            costs.clear();
            for (int m : mods)
                costs << num(modCost(m));
            QVERIFY2(costs.join(QLatin1Char(',')) == QLatin1String(c.modCosts),
                     qPrintable(QStringLiteral("%1: modifier costs %2").arg(c.name, costs.join(QLatin1Char(',')))));
        }
    }

    // With the inventory module off, posting and reversing still report success but write no
    // movement and leave the line cost NULL.
    void nothingWithoutInventoryModule() {
        Preferences::ScopedPrefs prefs(postingPrefs(false));
        const int a = stocked(10, 2.0);
        const int o = shop().order();
        const int l = shop().line(o, a, 1, 1.0);
        const int since = lastMoveId();
        QVERIFY(PostOrderInventory(db(), o));
        QVERIFY(ReverseOrderInventory(db(), o));
        QCOMPARE(lastMoveId(), since);
        // The raw value is read so that NULL shows.
        QVERIFY(Db::Sql::value(db(), QStringLiteral("select cost from menuitem where menuitemid=?"), {l}).isNull());
    }

    // The engine is handed signed quantities, the line ids, no cost, and the line's serial number and
    // expiry date (a line's own item only).
    void engineArguments() {
        Preferences::ScopedPrefs prefs(postingPrefs(true, true));
        RecordingEngine engine;
        TestSupport::Shop& s = shop();
        const int a = s.item(true);
        const int b = s.item(true);
        const int r = s.item(false);
        // Half a B per unit of r.
        s.component(r, b, 0.5);
        engine.costs[a] = 1.25;
        engine.costs[b] = 4;
        // Two parts halve each quantity: line a's 4 units pass -2, and r's 2 units pass 2 / 2 ×
        // 0.5 = -0.5 B.
        const int o = s.order(2);
        const int la = s.line(o, a, 4, 1.0, QStringLiteral("SN1"));
        Db::Sql::exec(db(), QStringLiteral("update menuitem set expdate=? where menuitemid=?"),
                      {QDateTime(QDate(2027, 5, 1), QTime(0, 0)), la});
        const int lr = s.line(o, r, 2, 3.0);
        QVERIFY(PostOrderInventory(db(), o, engine));
        // Every call passes cost 0; only the call for a's own line carries serial and expiry, and
        // the component call for b has neither.
        QCOMPARE(engine.calls, QStringList({QStringLiteral("%1 t8 -2 l%2 c0 sSN1 e2027-05-01T00:00:00").arg(a).arg(la),
                                            QStringLiteral("%1 t8 -0.5 l%2 c0").arg(b).arg(lr)}));
        // The engine's answer becomes the per-unit cost: 1.25 for a, and 0.5 × 4 = 2 for the
        // recipe line.
        QCOMPARE(lineCost(la), 1.25);
        QCOMPARE(lineCost(lr), 2.0);
    }

    // A recipe reaching itself through another recipe (and one listing itself) posts each item once
    // on its path, costs the repeat 0 and says so once.
    void recipeCycles() {
        Preferences::ScopedPrefs prefs(postingPrefs(true, true));
        TestSupport::RecordingPrompt prompt;
        RecordingEngine engine;
        TestSupport::Shop& s = shop();
        // a has no receipts; the recording engine answers 2 for it.
        const int a = s.item(true);
        engine.costs[a] = 2;
        const int r1 = s.item(false);
        const int r2 = s.item(false);
        // Here r1 = a + r2 and r2 = 3 r1 + r2 + 2 a. Seen from r1, r2's r1 repeats the path and
        // r2's own entry repeats r2, so only the two a entries move stock.
        s.component(r1, a, 1);
        s.component(r1, r2, 1);
        s.component(r2, r1, 3);
        s.component(r2, r2, 1);
        s.component(r2, a, 2);
        const int o = s.order();
        const int l = s.line(o, r1, 1, 1.0);
        QVERIFY(PostOrderInventory(db(), o, engine));
        QCOMPARE(engine.calls, QStringList({QStringLiteral("%1 t8 -1 l%2 c0").arg(a).arg(l),
                                            QStringLiteral("%1 t8 -2 l%2 c0").arg(a).arg(l)}));
        // One a at 2.0 plus one r2 of 2 a at 2.0 gives 6; the repeats add 0.
        QCOMPARE(lineCost(l), 2.0 + 1 * (2 * 2.0));
        // A single error for the cycle, naming r1.
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors[0].contains(QString::number(r1)));

        double cost = -1;
        // The real engine has no movements for a, so even its share is 0 and the total is 0.
        QVERIFY(CalcItemCost(db(), r1, cost, 1)); // finishes; the repeats add nothing
        QCOMPARE(cost, 0.0);
    }

    // Deleting an order reverses each movement it made, once, at the location it was made at.
    void reversingOrders() {
        Preferences::ScopedPrefs prefs(postingPrefs(true, false));
        TestSupport::Shop& s = shop();
        QMap<int, QString> n;
        const int a = stocked(10, 2.0);
        n[a] = "A";
        const int b = stocked(10, 3.0);
        n[b] = "B";
        const int c = stocked(10, 4.0);
        n[c] = "C";
        const int r = s.item(false);
        n[r] = "R";
        s.component(r, a, 2);
        s.component(r, b, 1);
        const int o = s.order();
        // l1 carries 0.05 C twice on 3 units, 0.3 C in all; the refund line of B brought 1 B in
        // when posted.
        const int l1 = s.line(o, a, 3, 2.50);
        s.lineMod(l1, s.modifier(c, 0.05), 2);
        s.line(o, r, 1, 9.00);
        s.line(o, b, 1, -3.00);

        QVERIFY(PostOrderInventory(db(), o));
        int since = lastMoveId();
        // Each posted movement is undone with the opposite quantity: A's 3 from l1 and 2 from the
        // recipe, B's 1 from the recipe, and the refund's +1 B as -1.
        QVERIFY(ReverseOrderInventory(db(), o));
        // Item by item, whatever the order of the lines, as every posting takes the stock rows.
        QCOMPARE(moves(n, since), QStringLiteral("A 1 3@2, A 1 2@2, B 1 1@3, B 11 -1@3, C 2 0.3@4"));

        // Reversed already: nothing more.
        since = lastMoveId();
        // A second reversal still returns true.
        QVERIFY(ReverseOrderInventory(db(), o));
        QCOMPARE(moves(n, since), QString());

        // Closed, reopened and closed again at another location: both postings are taken back, each
        // where it was made.
        QVERIFY(PostOrderInventory(db(), o));
        {
            // Location 2 holds only for this posting; the scope puts location 1 back.
            POSUtils::StockLocationScope elsewhere(2);
            QVERIFY(PostOrderInventory(db(), o));
        }
        since = lastMoveId();
        // One reversal takes back both postings.
        QVERIFY(ReverseOrderInventory(db(), o));
        const QString got = moves(n, since);
        // Each posting made five movements (A twice, B twice, C once), so ten reversals, five of
        // them at location 2.
        QCOMPARE(got.count(QStringLiteral(" L2")), 5);
        QCOMPARE(got.split(QStringLiteral(", ")).size(), 10);
        // Location 1's on-hand is back to the 10 received, so its postings and reversals net to
        // zero.
        QCOMPARE(m_engine->OnHandQtyAt(1, a), 10.0);
        QCOMPARE(m_engine->OnHandQtyAt(1, b), 10.0);
        QCOMPARE(m_engine->OnHandQtyAt(1, c), 10.0);
    }

    void itemCost() {
        TestSupport::Shop& s = shop();
        // Location 1 holds 10 A at 2.0 and 4 B at 3.0; location 2 gets 10 A at 4.0.
        const int a = stocked(10, 2.0);
        const int b = stocked(4, 3.0);
        {
            POSUtils::StockLocationScope two(2);
            m_engine->AddInvChange(a, 3, 10, 0, 4.0, QString(), QDateTime());
        }
        const int empty = s.item(true);
        const int r = s.item(false);
        s.component(r, a, 2);
        s.component(r, b, 1);
        s.component(r, r, 5); // itself: skipped
        struct Case {
            const char* name;
            int location;
            int item;
            double qty;
            double cost;
        };
        // Costs are for the whole qty: 3 A here is 6; at location 0 (all locations) A averages (10
        // × 2.0 + 10 × 4.0) / 20 = 3; the recipe for 2 is 2 × (2 × 2.0 + 3.0) = 14, its own entry
        // adding nothing; no movements, none at the location or an unknown id gives 0, yet the
        // call succeeds.
        const Case cases[] = {
            {"stock item here", 1, a, 3, 6},
            {"stock item at the other location", 2, a, 1, 4},
            {"all locations: the mean over both", 0, a, 1, 3},
            {"no movements", 1, empty, 5, 0},
            {"no movements at this location", 2, b, 1, 0},
            {"recipe", 1, r, 2, 2 * (2 * 2.0) + 2 * 3.0},
            {"unknown item", 1, 999999, 1, 0},
        };
        for (const Case& c : cases) {
            POSUtils::StockLocationScope at(c.location);
            // Starting at -1 shows the call really wrote the result, even when the result is 0.
            double cost = -1;
            QVERIFY(CalcItemCost(db(), c.item, cost, c.qty));
            // Adding 1 to both sides lets qFuzzyCompare judge the zero cases, which it cannot
            // compare directly.
            QVERIFY2(qFuzzyCompare(1 + cost, 1 + c.cost), qPrintable(QStringLiteral("%1: %2").arg(c.name).arg(cost)));
        }
    }

    // A failing engine leaves nothing of the order's posting behind.
    void failureRollsBack() {
        Preferences::ScopedPrefs prefs(postingPrefs(true));
        // On its first call it writes a real invchange row and then throws on the second, so the
        // rollback has a written movement to remove.
        class FailingEngine : public RecordingEngine {
        public:
            Db::Database* db = nullptr;
            double AddInvChange(int itemId, int type, double qty, int lineId, double cost, const QString& s,
                                const QDateTime& e) override {
                // calls has one entry after the first call returned, so only the second call
                // throws.
                if (calls.size() == 1)
                    throw Db::SqlError(QStringLiteral("engine failed"));
                // The insert goes through the posting's own connection, so it is part of the work
                // the failure must undo.
                Db::Sql::exec(
                    *db,
                    QStringLiteral("insert into invchange (itemid, qty, changetypeid, orderitemid, stocklocid) "
                                   "values (?, ?, ?, ?, 1)"),
                    {itemId, qty, type, lineId});
                return RecordingEngine::AddInvChange(itemId, type, qty, lineId, cost, s, e);
            }
        } engine;
        engine.db = &db();
        const int a = shop().item(true);
        engine.costs[a] = 1;
        const int o = shop().order();
        const int l1 = shop().line(o, a, 1, 1.0);
        // A second line of the same item makes the second engine call.
        shop().line(o, a, 1, 1.0);
        const int since = lastMoveId();
        // The SqlError reaches the caller rather than becoming a false result.
        QVERIFY_THROWS_EXCEPTION(Db::SqlError, PostOrderInventory(db(), o, engine));
        // The row from the first call is gone.
        QCOMPARE(lastMoveId(), since);
        QVERIFY(Db::Sql::value(db(), QStringLiteral("select cost from menuitem where menuitemid=?"), {l1}).isNull());
    }

    // The close's marker is taken by one posting only, which moves the stock at the location of the till
    // that closed the order, whatever this till's location and inventory preference.
    void dueStockPostedOnce() {
        // Inventory is off on this till, yet the due posting still moves stock.
        Preferences::ScopedPrefs prefs(postingPrefs(false));
        const int a = stocked(10, 2.0);
        // Marked due at location 2 while this till stands at 1.
        const int o = closedDueOrder(a, 2);
        POSUtils::LogOn().StockLocationId = 1;
        const int since = lastMoveId();
        QVERIFY(PostDueOrderInventory(db(), o, *m_engine));
        // Moved at L2, at cost 0, because location 2 holds no A.
        QCOMPARE(moves({{a, QStringLiteral("A")}}, since), QStringLiteral("A 8 -1@0 L2"));
        // The till's own location is unchanged after posting at the order's.
        QCOMPARE(POSUtils::StockLocationId(), 1);
        QVERIFY(!due(o));
        QVERIFY(!PostDueOrderInventory(db(), o, *m_engine)); // taken: nothing more
        // Only the single movement of the first call.
        QCOMPARE(lastMoveId(), since + 1);

        // A till without an engine takes nothing: the order stays due.
        const int b = closedDueOrder(a);
        // Without an engine the marker is left for a till that has one.
        Services::NullStockEngine none;
        QVERIFY(!PostDueOrderInventory(db(), b, none));
        QVERIFY(due(b));
        Preferences::ScopedPrefs inventoryOn(postingPrefs(true));
        QVERIFY(PostOrderInventory(db(), b, *m_engine)); // the plain posting clears the marker too
        QVERIFY(!due(b));
    }

    // The recovery of the log-on: due closed orders are posted, one transaction each; a reopened order
    // waits for its next close; the marker of a deleted order goes; a failure stays due, is recorded with
    // the order and in the worker log, and is shown once, to a manager only.
    void dueStockRecovery() {
        Preferences::ScopedPrefs prefs(postingPrefs(true));
        // Restores the log-on afterwards, as IsAdmin is set on it below.
        POSUtils::ScopedLogOn logOn;
        POSUtils::LogOn().StockLocationId = 1;
        // Markers left by earlier tests would otherwise be picked up by the recovery.
        Db::Sql::exec(db(), QStringLiteral("delete from stockdue"));
        const int good = stocked(10, 2.0), bad = stocked(10, 3.0);
        const int posted = closedDueOrder(good, 1, 2);
        const int failing = closedDueOrder(bad);
        const int failingNo = count("select orderno from sorder where orderid=?", {failing});
        const int reopened = closedDueOrder(good);
        Db::Sql::exec(db(), QStringLiteral("update sorder set status=0 where orderid=?"), {reopened});
        const int deleted = closedDueOrder(good);
        // Its lines and order row are removed, leaving only its marker.
        Db::Sql::exec(db(), QStringLiteral("delete from menuitem where orderid=?"), {deleted});
        Db::Sql::exec(db(), QStringLiteral("delete from sorder where orderid=?"), {deleted});

        // Passes every call to the real engine except those for failItem, so one order fails while
        // the others post.
        class FailingFor : public Services::IStockEngine {
        public:
            explicit FailingFor(TInvChange& real) : m_real(real) {}
            int failItem = 0;
            bool available() const override { return true; }
            double AddInvChange(int itemId, int type, double qty, int line, double cost, const QString& s,
                                const QDateTime& e) override {
                if (itemId == failItem)
                    throw Db::SqlError(QStringLiteral("layer locked by till 7"));
                return m_real.AddInvChange(itemId, type, qty, line, cost, s, e);
            }

        private:
            TInvChange& m_real;
        } engine(*m_engine);
        engine.failItem = bad;
        const int logRows = count("select count(*) from workerlog");
        const int since = lastMoveId();
        // The failure is logged as a Qt warning naming the order number and the engine's message;
        // the test expects that warning.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("order # %1 .*layer locked by till 7").arg(failingNo)));
        // One recovery pass over every marker.
        const DueStockRun run = PostDueStock(db(), engine);
        QCOMPARE(run.posted, 1);
        QCOMPARE(run.failed.size(), 1);
        QCOMPARE(run.failed[0].orderId, failing);
        QCOMPARE(run.failed[0].orderNo, failingNo);
        // Only the posted order moved stock, 2 units of good at 2.0; the failing order left none.
        QCOMPARE(moves({{good, QStringLiteral("G")}}, since), QStringLiteral("G 8 -2@2"));
        QVERIFY(!due(posted));
        // The failing and reopened orders stay due; the deleted order's marker is gone.
        QCOMPARE(DueStockOrders(db()), (QList<int>{failing, reopened}));
        QCOMPARE(
            Db::Sql::value(db(), QStringLiteral("select failure from stockdue where orderid=?"), {failing}).toString(),
            QStringLiteral("layer locked by till 7"));
        QCOMPARE(count("select count(*) from workerlog"), logRows + 1);
        QVERIFY(Db::Sql::value(db(), QStringLiteral("select first 1 msg from workerlog order by workerlogid desc"))
                    .toString()
                    .contains(QStringLiteral("order # %1").arg(failingNo)));

        TestSupport::RecordingPrompt prompt;
        ShowDueStockFailures(db()); // a cashier is not shown it
        QVERIFY(prompt.errors.isEmpty());
        // A manager sees it.
        POSUtils::LogOn().IsAdmin = true;
        ShowDueStockFailures(db());
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].contains(QString::number(failingNo)), qPrintable(prompt.errors[0]));
        ShowDueStockFailures(db()); // once
        QCOMPARE(prompt.errors.size(), 1);

        // The next recovery with a working engine posts it; nothing is posted twice.
        const int before = lastMoveId();
        // Only the failed order is taken; the reopened one is not closed and is left.
        QCOMPARE(PostDueStock(db(), *m_engine).posted, 1);
        QCOMPARE(moves({{bad, QStringLiteral("B")}}, before), QStringLiteral("B 8 -1@3"));
        // Nothing is posted a second time.
        QCOMPARE(PostDueStock(db(), *m_engine).posted, 0);
        QCOMPARE(DueStockOrders(db()), QList<int>{reopened});
    }

    // Another till holding the marker (posting that order right now) makes this till leave the order to
    // it after the lock timeout, instead of waiting for ever or posting it a second time; a stock layer
    // held by a stuck till ends the posting in the timeout's message, and the order stays due.
    void heldLocksEndInTimeouts() {
        Preferences::ScopedPrefs prefs(postingPrefs(true));
        Db::Sql::exec(db(), QStringLiteral("delete from stockdue"));
        const int a = stocked(10, 2.0);
        const int o = closedDueOrder(a);
        // A second connection to the same database file acts as the other till.
        Db::Database other;
        QVERIFY(other.open(Db::ParseLocation(m_copy->path())));
        const int since = lastMoveId();
        {
            Db::Transaction held(other);
            // Deleting the marker in an uncommitted transaction holds it; this till waits, gives
            // up and returns false without moving stock.
            QCOMPARE(Db::Sql::exec(other, QStringLiteral("delete from stockdue where orderid=?"), {o}), 1);
            QVERIFY(!PostDueOrderInventory(db(), o, *m_engine));
        } // the other till's posting failed: the marker is back
        // The held transaction ended without a commit, so the marker is due again and nothing
        // moved.
        QVERIFY(due(o));
        QCOMPARE(lastMoveId(), since);

        // FIFO makes the posting take the stock layer rows, one of which the other connection
        // locks next.
        Inventory::SetCurrentInvMethod(Inventory::InvMethod::Fifo);
        {
            Db::Transaction held(other);
            Db::Sql::select(
                other, QStringLiteral("select invchangeid from invchange where itemid=? and avqty>0 with lock"), {a})
                .next();
            // The lock timeout comes out as a SqlError whose message starts with
            // LockTimeoutMessage.
            try {
                PostDueOrderInventory(db(), o, *m_engine);
                QFAIL("the posting went through a held stock layer");
            } catch (const Db::SqlError& e) {
                QVERIFY2(e.message().startsWith(Db::LockTimeoutMessage()), qPrintable(e.message()));
            }
        }
        // Back to weighted average before the retry; the failed attempt left the order due with no
        // movement.
        Inventory::SetCurrentInvMethod(Inventory::InvMethod::WeightedAverage);
        QVERIFY(due(o));
        QCOMPARE(lastMoveId(), since);
        QVERIFY(PostDueOrderInventory(db(), o, *m_engine));
        // The retry, with nothing held, makes the single movement.
        QCOMPARE(count("select count(*) from invchange where invchangeid>?", {since}), 1);
    }

    // The background re-post: one notice while any order waits; an order whose stock other tills hold
    // is tried again until it goes through, by the timer; one posted elsewhere meanwhile is not posted
    // twice; a failure of another kind is recorded and not tried again.
    void backgroundRepost() {
        Preferences::ScopedPrefs prefs(postingPrefs(true));
        Db::Sql::exec(db(), QStringLiteral("delete from stockdue"));
        const int a = stocked(10, 2.0), b = stocked(10, 3.0);
        const int held = closedDueOrder(a), elsewhere = closedDueOrder(a), broken = closedDueOrder(b);

        // Every engine the repost makes is one of these. While holding is true, each call throws a
        // lock-timeout message, so the order counts as held by another till. breakItem throws a
        // different error, and anything else goes to the real engine.
        class Gate : public Services::IStockEngine {
        public:
            Gate(TInvChange& real, const bool& holding, int breakItem)
                : m_real(real), m_holding(holding), m_break(breakItem) {}
            bool available() const override { return true; }
            double AddInvChange(int itemId, int type, double qty, int line, double cost, const QString& s,
                                const QDateTime& e) override {
                if (m_holding)
                    throw Db::SqlError(Db::LockTimeoutMessage() + QStringLiteral("\nlock time-out on wait"));
                if (itemId == m_break)
                    throw Db::SqlError(QStringLiteral("engine broke"));
                return m_real.AddInvChange(itemId, type, qty, line, cost, s, e);
            }

        private:
            TInvChange& m_real;
            // Held by reference, so flipping the test's holding reaches engines already made.
            const bool& m_holding;
            int m_break;
        };
        bool holding = true;
        // Saved so that it can be put back once the repost is gone.
        const Services::StockEngineFactory previousMaker = Services::StockEngineMaker();
        // The lambda captures holding and b by reference; both outlive it because the maker is
        // restored before the function returns.
        Services::StockEngineMaker() = [&](Db::Database&) -> std::unique_ptr<Services::IStockEngine> {
            return std::make_unique<Gate>(*m_engine, holding, b);
        };
        // Counts status text changes, to show that the notice is set once and cleared once.
        struct CountingBar : Services::NullStatusBar {
            int texts = 0;
            void SetStatusText(const QString& text) override {
                ++texts;
                NullStatusBar::SetStatusText(text);
            }
        } bar;
        // SetStatusBar returns the previous bar, which is put back at the end.
        Services::IStatusBar* previousBar = Services::SetStatusBar(&bar);
        const int since = lastMoveId();
        {
            TDueStockRepost repost(db());
            // 71, 72 and 73 are the order numbers the notice and log show.
            repost.Add(held, 71);
            QVERIFY2(bar.StatusText.contains(QStringLiteral("71")), qPrintable(bar.StatusText));
            // Every engine call times out while holding is true, so nothing posts and the order
            // stays due.
            QVERIFY(!repost.PostPending()); // the stock is held the whole time
            QVERIFY(due(held));
            repost.Add(elsewhere, 72);
            repost.Add(broken, 73);
            // Adding held again keeps a single entry.
            repost.Add(held, 71);
            QCOMPARE(repost.Pending(), (QList<int>{held, elsewhere, broken}));
            // One notice for the whole wait, despite four Adds.
            QCOMPARE(bar.texts, 1);
            holding = false;
            // Posted outside the repost while it waits; the repost must not post it again.
            QVERIFY(PostDueOrderInventory(db(), elsewhere, *m_engine)); // another till's recovery
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("order # 73 .*engine broke")));
            // While QTRY waits, the repost's timer runs: held posts, elsewhere is found already
            // done, and broken fails with "engine broke" and is dropped.
            QTRY_VERIFY_WITH_TIMEOUT(repost.Pending().isEmpty(), 60000); // the timer's turn
            // The second text clears the notice once nothing is pending.
            QCOMPARE(bar.texts, 2);
            QVERIFY(bar.StatusText.isEmpty());
        }
        Services::SetStatusBar(previousBar);
        Services::StockEngineMaker() = previousMaker;
        // A moves once for held and once for elsewhere, never twice.
        QCOMPARE(moves({{a, QStringLiteral("A")}}, since), QStringLiteral("A 8 -1@2, A 8 -1@2"));
        QVERIFY(!due(held) && !due(elsewhere));
        QCOMPARE(
            Db::Sql::value(db(), QStringLiteral("select failure from stockdue where orderid=?"), {broken}).toString(),
            QStringLiteral("engine broke"));
    }

    void partsCount() {
        // An order with no row counts as 1 part as well.
        QCOMPARE(GetOrderPartsCount(db(), shop().order(4)), 4);
        QCOMPARE(GetOrderPartsCount(db(), shop().order(0)), 1);
        QCOMPARE(GetOrderPartsCount(db(), 987654), 1);
    }
};

// A GUI-less main; the moc include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestOrderPosting)
#include "tst_orderposting.moc"
