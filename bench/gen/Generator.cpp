/*
 * Fills an empty copy of the template database with ten years of synthetic trade for benchmarking.
 * Generate turns forced writes off, opens the database, runs a Generator and turns forced writes
 * on again. Generator::run checks the schema version and that the tables are empty, then switches
 * secondary indexes and upkeep triggers off. It writes reference rows, items, clients, day closes
 * and orders in that order, because each later step uses the ids that earlier steps kept in
 * memory. Bulk rows go through BulkLoader in a transaction that rowsWritten commits and reopens
 * every kCommitRows rows. A seeded Rng gives the same sequence of choices on every run.
 */
#include "Generator.h"

#include "BulkLoader.h"

#include "core/db/FbStatus.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/stock/StockBalance.h"
#include "exchange/upgrade/DbUpgrader.h"
#include "exchange/upgrade/VersionCheck.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <ibase.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Bench {

namespace {

using Kind = BulkLoader::Kind;

// ---- Deterministic random numbers (xoshiro256**), the same on every platform and library

class Rng {
public:
    // Each round adds the increment to seed before mixing, so the four words are four successive
    // splitmix64 outputs of the one seed.
    explicit Rng(std::uint64_t seed) {
        for (auto& word : m_s) { // splitmix64 spreads the seed over the state
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }
    // Returns the scrambled second word before the state advances. The xor and rotate steps below
    // must run in this order because each one reads words the previous steps changed, and t must
    // be taken from m_s[1] before that word is overwritten.
    std::uint64_t next() {
        const std::uint64_t result = rotl(m_s[1] * 5, 7) * 9;
        const std::uint64_t t = m_s[1] << 17;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = rotl(m_s[3], 45);
        return result;
    }
    // 0 <= result < n
    int below(int n) { return static_cast<int>((static_cast<unsigned __int128>(next()) * unsigned(n)) >> 64); }
    // 0 <= result < 1
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // True with probability p/100: it accepts the p values 0 to p - 1 of below(100). p <= 0 is
    // never true and p >= 100 is always true.
    bool percent(int p) { return below(100) < p; }

private:
    // k must lie in 1 to 63, because a shift by 64 is undefined in C++; the callers pass 7 and 45.
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // The four xoshiro256** state words, filled by the constructor and changed by every call to
    // next().
    std::array<std::uint64_t, 4> m_s{};
};

// Fixed seed, so every run starts from the same state and makes the same sequence of random
// choices.
constexpr std::uint64_t kSeed = 20260113;

// Best sellers: the first 1% of the items carry 30% of all lines. A line takes one of them (evenly)
// with probability kBestSellerPick, else item i with probability sqrt((i+1)/n) - sqrt(i/n), which
// already gives the first 1% a tenth of those lines: 0.22 + 0.78 x 0.1 = 0.30.
constexpr double kBestSellerPick = 0.22;
// Number of best-selling items, at least one: 100,000 items give 1,000 and 50 items give 1.
int bestSellers(int itemCount) { return std::max(1, itemCount / 100); }
// Chance that a line picks item i of n, matching the draw in orders(). The square-root terms
// telescope to 1 over all items, and the best-seller share adds kBestSellerPick spread over the
// best sellers. Example with n = 100: item 0 gets 0.78 × 0.1 + 0.22 = 0.298.
double linePick(int i, int n) {
    const double skewed = std::sqrt(double(i + 1) / n) - std::sqrt(double(i) / n);
    return (1 - kBestSellerPick) * skewed + (i < bestSellers(n) ? kBestSellerPick / bestSellers(n) : 0.0);
}
// Seconds in a day and in an hour, used to build Time fields.
constexpr qint64 kDay = 86400;
constexpr qint64 kHour = 3600;
// Row count, as counted by rowsWritten, at which the running transaction is committed and a new
// one is begun.
constexpr int kCommitRows = 50000;

// Ten years of trade (3,650 days). The last day is the first of a month, so the month before it is
// whole and closed; it holds kLastDayOrders orders waiting for the drawer and the end of day.
const QDate kLastDay(2025, 1, 1);
// 3,649 days before kLastDay, so the range holds 3,650 days counting both ends.
const QDate kFirstDay = kLastDay.addDays(-3649);
// Orders on the last day at full scale; orders() scales this number and caps it at the total order
// count.
constexpr double kLastDayOrders = 5000;
// Number of quarters in the range: a quarter is 365.25 / 4 = 91.3125 days, so 3,650 days are about
// 39.97 quarters.
constexpr double kQuarters = 3650 / 91.3125;

// Seconds from the moment of BulkLoader::kEpoch to the start of day, which is the form Time fields
// expect; each later day adds 86,400.
qint64 secondsOf(const QDate& day) {
    return QDate(2010, 1, 1).daysTo(day) * kDay; // BulkLoader::kEpoch
}

// A day's share of the trade: the week (quiet Mondays, busy Fridays and Saturdays), the seasons
// (summer terraces, December) and a shop that grows over the years.
double dayWeight(const QDate& day) {
    // Indexed by QDate::dayOfWeek() - 1, where 1 is Monday; kMonth is indexed by month() - 1.
    static constexpr double kWeekday[] = {0.8, 0.85, 0.9, 1.0, 1.3, 1.4, 0.95}; // Monday first
    static constexpr double kMonth[] = {0.75, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.3, 1.1, 1.0, 0.95, 1.3};
    // Rises linearly from 0.7 on kFirstDay to 1.3 on kLastDay, so late days weigh about 1.86 times
    // as much as early ones.
    const double growth = 0.7 + 0.6 * double(kFirstDay.daysTo(day)) / double(kFirstDay.daysTo(kLastDay));
    // The three factors multiply. A Saturday in December near the end gives 1.4 × 1.3 × 1.3 ≈
    // 2.37, and an early Monday in January gives 0.8 × 0.75 × 0.7 = 0.42.
    return kWeekday[day.dayOfWeek() - 1] * kMonth[day.month() - 1] * growth;
}

// Rounds n / d half to even (d > 0); money is kept in ten-thousandths and rounded to cents.
qint64 divRoundEven(qint64 n, qint64 d) {
    // Rounds the magnitude and restores the sign, so negative amounts round symmetrically: -25 /
    // 10 gives -2, just as 25 / 10 gives 2.
    const bool negative = n < 0;
    const qint64 a = negative ? -n : n;
    qint64 q = a / d;
    const qint64 r = a % d;
    // Rounds up when the remainder is over half of d, or exactly half with an odd quotient.
    // Example: 175000 / 10000 has q = 17 and r = 5000, so 2r == d and q is odd, giving 18; 165000
    // / 10000 stays at 16.
    if (2 * r > d || (2 * r == d && (q & 1)))
        ++q;
    return negative ? -q : q;
}
// Divides by 100 more than asked, rounding half to even to whole cents, then scales back to
// ten-thousandths. Example: a 0.50 price (5000) at 35% is toCents4(175000, 100), which gives 18 ×
// 100 = 1800, or 0.18.
qint64 toCents4(qint64 numerator, qint64 denominator) { // numerator/denominator ten-thousandths → whole cents
    return divRoundEven(numerator, denominator * 100) * 100;
}

// EAN-13 with its check digit; in-store prefixes 20 (items) and 21 (client cards).
QByteArray ean13(int prefix, qint64 number) {
    // The prefix and ten zero-padded digits make the twelve data digits; a prefix that is not two
    // digits, or a number longer than ten digits, would change that length. Example: prefix 20 and
    // number 1 give "200000000001".
    QByteArray digits = QByteArray::number(prefix) + QByteArray::number(number).rightJustified(10, '0');
    int sum = 0;
    // Weights alternate 1 and 3 from the left, and the check digit brings the sum up to a multiple
    // of ten. For "200000000001" the sum is 2 × 1 + 1 × 3 = 5, so the check digit is 5 and the
    // code is "2000000000015".
    for (int i = 0; i < 12; ++i)
        sum += (digits.at(i) - '0') * (i % 2 ? 3 : 1);
    digits.append(char('0' + (10 - sum % 10) % 10));
    return digits;
}

// Twenty-five names; referenceRows cycles through them twice to make its 50 categories.
const char* const kCategoryNames[] = {
    "Coffee",   "Tea",       "Soft Drinks", "Juices", "Beer",    "Wine",      "Spirits",  "Breakfast",  "Starters",
    "Soups",    "Salads",    "Pasta",       "Pizza",  "Burgers", "Grill",     "Fish",     "Vegetarian", "Sides",
    "Desserts", "Ice Cream", "Bakery",      "Snacks", "Deli",    "Groceries", "Household"};
// Word lists for item names, client names and cities; pick() chooses one entry from a list evenly.
const char* const kAdjectives[] = {"Classic", "Spicy", "Sweet",  "Fresh",   "Smoked", "Golden",  "Crispy", "Mild",
                                   "Large",   "Small", "Double", "Organic", "House",  "Grilled", "Iced",   "Hot"};
const char* const kNouns[] = {"Latte",    "Espresso",   "Lemonade", "Cola",    "Lager", "Merlot",
                              "Omelette", "Bruschetta", "Soup",     "Salad",   "Penne", "Margherita",
                              "Burger",   "Steak",      "Salmon",   "Falafel", "Fries", "Cheesecake",
                              "Sorbet",   "Croissant",  "Pretzel",  "Ham",     "Rice",  "Soap"};
const char* const kFirstNames[] = {"Anna",  "Ben",    "Clara", "David",  "Eva",   "Felix", "Greta", "Hugo", "Ida",
                                   "Jonas", "Katrin", "Leon",  "Mia",    "Noah",  "Olga",  "Paul",  "Rosa", "Sam",
                                   "Tina",  "Ugo",    "Vera",  "Walter", "Xenia", "Yusuf", "Zoe"};
const char* const kLastNames[] = {"Adler",   "Brandt", "Costa",    "Dimitrov", "Ek",     "Fischer", "Garcia", "Horvat",
                                  "Ivanova", "Jensen", "Kowalski", "Lang",     "Moreau", "Novak",   "Olsen",  "Petrov",
                                  "Quinn",   "Rossi",  "Schmidt",  "Toth",     "Urban",  "Varga",   "Weber",  "Young"};
const char* const kCities[] = {"Northport", "Eastfield", "Southgate", "Westbrook",
                               "Millbrook", "Riverside", "Hillcrest", "Lakeview"};
// Taking the array by reference keeps N known at compile time, so the bound always matches the
// list length.
template <size_t N> const char* pick(Rng& rng, const char* const (&list)[N]) { return list[rng.below(int(N))]; }

// What orders() needs of an item, kept in load order, so m_items[i] is the item with id base + i +
// 1.
struct ItemRow {
    int id;
    // Always a multiple of 100 ten-thousandths, so price × halves / 2 in orders() divides exactly.
    qint64 price; // ten-thousandths, whole cents
    // Purchase cost: 35% of the price, rounded to cents.
    qint64 cost;
    int modCat; // index into the modifier categories, -1 none
    // Index into m_stock; set only for the items chosen as stock items.
    int stock; // index into the stock items, -1 not a stock item
};
// Running stock of one stock item while orders are written. qty and value (ten-thousandths times
// units) give the weighted average cost of each sale.
struct StockState {
    int itemId;
    qint64 unitCost;
    double qty = 0;
    double value = 0;
    // Units one quarter is expected to sell, used to size each quarterly restock.
    double expectedPerQuarter = 0;
};
// A modifier's id and its price in ten-thousandths, grouped by modifier category in m_modifiers.
struct ModifierRow {
    int id;
    qint64 price;
};
// A client's id with its type id; both are copied onto the orders that name the client.
struct ClientRow {
    int id;
    int typeId;
};

// Holds the ids each step creates so that later steps can refer to them. run() is the only entry
// point, and the steps must run in its order.
class Generator {
public:
    // The database and the stats are held by reference and must outlive the Generator.
    Generator(Db::Database& db, double scale, GenerateStats& stats) : m_db(db), m_scale(scale), m_stats(stats) {}
    void run();

private:
    // Scales a full-size count and rounds it, never returning less than least. At scale 0.1,
    // scaled(100000) is 10,000; at scale 0.0001, scaled(20000, 10) is 10 rather than 2.
    int scaled(double full, int least = 1) const {
        return std::max(least, static_cast<int>(std::llround(full * m_scale)));
    }
    // Reads a sequence's current value: gen_id with a step of 0 returns the value without changing
    // it.
    qint64 generatorValue(const char* name) {
        return Db::Sql::value(m_db, QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(QLatin1String(name)))
            .toLongLong();
    }
    // Advances the sequence so its value reaches highestKey, and never lowers it. Rows are written
    // with explicit ids, so later inserts through the sequence must start past them. Example: a
    // sequence at 100 with highestKey 350 is stepped by 250.
    void moveGenerator(const char* name, qint64 highestKey) {
        const qint64 now = generatorValue(name);
        if (highestKey > now)
            Db::Sql::value(m_db, QStringLiteral("select gen_id(%1, %2) from rdb$database")
                                     .arg(QLatin1String(name))
                                     .arg(highestKey - now));
    }
    // A commit every kCommitRows rows keeps each transaction's undo log small.
    void rowsWritten(qint64 rows, const std::vector<BulkLoader*>& loaders) {
        m_uncommitted += rows;
        // Below the threshold only the count grows. At or past it, each loader's waiting rows are
        // sent first, because a flush after the commit would land in the next transaction.
        if (m_uncommitted < kCommitRows)
            return;
        for (BulkLoader* loader : loaders)
            loader->flush();
        commit();
        // A fresh transaction, then renew() on each loader, because a loader's prepared statement
        // is tied to the transaction it first ran in.
        m_tx.emplace(m_db);
        for (BulkLoader* loader : loaders)
            loader->renew();
    }
    // Commits the open transaction if there is one, throwing on failure, and clears the row count.
    // Afterwards m_tx stays empty until a step emplaces a new transaction.
    void commit() {
        QString error;
        if (m_tx && !m_tx->commit(&error))
            throw Db::SqlError(error);
        m_tx.reset();
        m_uncommitted = 0;
    }

    void checkEmpty();
    void setIndexesActive(bool active);
    void setUpkeepTriggersActive(bool active);
    void referenceRows();
    void items();
    void clients();
    void closes();
    void orders();
    // Writes one restock move and adds it to the running stock of s.
    void stockEntry(BulkLoader& moves, StockState& s, qint64 qty, qint64 cost, qint64 when);

    Db::Database& m_db;
    double m_scale;
    GenerateStats& m_stats;
    // Seeded once; every random draw of every step comes from this one stream, so the order of the
    // draws determines the data.
    Rng m_rng{kSeed};
    // The transaction the bulk steps write in; it is empty between steps.
    std::optional<Db::Transaction> m_tx;
    qint64 m_uncommitted = 0;
    // Names of the indexes that were switched off, so that exactly these are switched on again.
    QStringList m_deactivated;

    // Ids in insertion order from referenceRows; the steps pick from them by index.
    std::vector<int> m_categoryIds, m_modCatIds, m_workerIds, m_workstationIds, m_tableIds, m_clientTypeIds;
    // Order type ids for dine in, take away, delivery and web order, indexed by the type rolled in
    // orders().
    std::array<int, 4> m_orderTypeIds{};
    std::vector<std::vector<ModifierRow>> m_modifiers; // per modifier category
    std::vector<ItemRow> m_items;
    std::vector<StockState> m_stock;
    std::vector<ClientRow> m_clients;
    // The end-of-day close of each past day and the drawer of each workstation that day; the last
    // day is not closed yet.
    std::vector<int> m_siteOfDay;
    // Indexed by [day][workstation index], parallel to m_siteOfDay.
    std::vector<std::vector<int>> m_drawerOfDay;
    // First pay option of each media type found in the template; 0 means none was found.
    int m_cashId = 0, m_cardId = 0, m_checkId = 0;
    // Last InvChange id used; it starts at the sequence value and is bumped for each move.
    qint64 m_nextStockMoveId = 0;
    // Short number of the most recent order, stored in DbInfo after loading.
    int m_lastShortNo = 0;
};

// Throws on the first listed table that holds any rows, before anything has been changed.
void Generator::checkEmpty() {
    for (const char* table : {"ITEM", "CLIENT", "SORDER", "MENUITEM", "MENUMOD", "ORDERPMNT", "INVCHANGE"}) {
        const qint64 rows =
            Db::Sql::value(m_db, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toLongLong();
        if (rows != 0)
            throw std::runtime_error(std::string("the database already holds rows in ") + table +
                                     "; the generator fills a fresh copy of the template");
    }
}

// Secondary indexes on numbers and dates are cheaper to build once from the loaded table than to keep
// up to date row by row. Indexes on text columns stay active: their wide sort keys (up to 512
// characters of four bytes) make a rebuild dearer than the upkeep of their mostly empty keys. At a
// tenth of the size: all indexes active 23 s, all rebuilt 29 s, this mix 15 s. Constraint indexes
// (primary and foreign keys) stay active too.
void Generator::setIndexesActive(bool active) {
    // Only deactivation queries the catalogue; activation reuses the stored list, so a call with
    // true before any call with false does nothing.
    if (!active) {
        // Selects the active user indexes of the seven loaded tables that back no constraint and
        // have no segment on a column whose field type is 14 or 37.
        QSqlQuery q = Db::Sql::select(
            m_db,
            QStringLiteral("select trim(i.rdb$index_name) from rdb$indices i "
                           "where i.rdb$relation_name in ('SORDER', 'MENUITEM', 'MENUMOD', 'ORDERPMNT', 'INVCHANGE', "
                           "'ITEM', 'CLIENT') and coalesce(i.rdb$index_inactive, 0) = 0 "
                           "and coalesce(i.rdb$system_flag, 0) = 0 and not exists (select 1 from "
                           "rdb$relation_constraints c where c.rdb$index_name = i.rdb$index_name) "
                           "and not exists (select 1 from rdb$index_segments g join rdb$relation_fields r on "
                           "r.rdb$relation_name = i.rdb$relation_name and r.rdb$field_name = g.rdb$field_name "
                           "join rdb$fields f on f.rdb$field_name = r.rdb$field_source where g.rdb$index_name = "
                           "i.rdb$index_name and f.rdb$field_type in (14, 37)) "
                           "order by i.rdb$relation_name, i.rdb$index_name"));
        while (q.next())
            m_deactivated << Db::FieldValue(q, 0).toString();
    }
    // Index names come from the catalogue, not from anyone's input.
    for (const QString& name : std::as_const(m_deactivated))
        Db::Sql::exec(m_db, QStringLiteral("alter index \"%1\" %2")
                                .arg(name, active ? QStringLiteral("active") : QStringLiteral("inactive")));
}

// The triggers that keep the stock balance and the item stamp would run once per loaded row; they
// are off while loading, and the generator fills what they keep afterwards.
void Generator::setUpkeepTriggersActive(bool active) {
    // A listed trigger that is missing from the database is skipped rather than treated as an
    // error.
    for (const char* name : {"XT_INVCHANGE_BALANCE", "XT_ITEM_STAMP"}) {
        if (!Db::Sql::value(m_db, QStringLiteral("select 1 from rdb$triggers where rdb$trigger_name = ?"),
                            {QLatin1String(name)})
                 .isValid())
            continue;
        Db::Sql::exec(m_db,
                      QStringLiteral("alter trigger %1 %2")
                          .arg(QLatin1String(name), active ? QStringLiteral("active") : QStringLiteral("inactive")));
    }
}

// Writes the small reference tables row by row in one transaction, keeping each returned id for
// later steps.
void Generator::referenceRows() {
    Db::Transaction tx(m_db);
    // Runs an insert ... returning statement and reads the named key column as an int.
    const auto insert = [&](const QString& sql, const Db::Params& params, const char* key) {
        return Db::Sql::insertReturning(m_db, sql, params, QLatin1String(key)).toInt();
    };
    for (int i = 0; i < 50; ++i) {
        // Category i gets a list name plus a round number: i = 0 is "Coffee 1" and i = 26 is "Tea
        // 2". The codes run from C01 to C50, and the button colour steps by 0x010203 per category.
        const QString name = QStringLiteral("%1 %2").arg(QLatin1String(kCategoryNames[i % 25])).arg(i / 25 + 1);
        m_categoryIds.push_back(insert(
            QStringLiteral("insert into ItemCat (name, code, btcolor) values (?, ?, ?) returning itemcatid"),
            {name, QStringLiteral("C%1").arg(i + 1, 2, 10, QLatin1Char('0')), 0x00C0E0F0 + i * 0x010203}, "ITEMCATID"));
    }
    for (int c = 0; c < 20; ++c) {
        const int modCatId = insert(QStringLiteral("insert into ModCat (name) values (?) returning modcatid"),
                                    {QStringLiteral("Choices %1").arg(c + 1)}, "MODCATID");
        m_modCatIds.push_back(modCatId);
        std::vector<ModifierRow> mods;
        for (int m = 0; m < 10; ++m) {
            // Many modifiers are free (no sugar, well done); the others add 0.25 to 2.50.
            const qint64 price = m < 4 ? 0 : (25 + 25 * m_rng.below(10)) * 100;
            const int id =
                insert(QStringLiteral("insert into Modifier (modcatid, name, price, qty, pos) values (?, ?, ?, 1, ?) "
                                      "returning modifierid"),
                       {modCatId, QStringLiteral("Option %1.%2").arg(c + 1).arg(m + 1), double(price) / 10000, m},
                       "MODIFIERID");
            mods.push_back({id, price});
        }
        m_modifiers.push_back(std::move(mods));
    }
    // Index 1 is the type whose clients get a 5% discount in clients().
    const char* const typeNames[] = {"Regular", "Wholesale", "Staff"};
    for (int i = 0; i < 3; ++i)
        m_clientTypeIds.push_back(insert(
            QStringLiteral("insert into ClientType (code, name, calccom) values (?, ?, '0') returning clienttypeid"),
            {QStringLiteral("CT%1").arg(i + 1), QLatin1String(typeNames[i])}, "CLIENTTYPEID"));
    // The order of these rows matches the type index rolled in orders(): 0 dine in, 1 take away, 2
    // delivery, 3 web order.
    const char* const orderTypes[][2] = {
        {"Dine in", "DI"}, {"Take away", "TA"}, {"Delivery", "DE"}, {"Web order", "WO"}};
    for (int i = 0; i < 4; ++i)
        m_orderTypeIds[i] =
            insert(QStringLiteral("insert into OrderType (name, code, calctax, calctax2, calctax3, calctax4, calctax5, "
                                  "calctax6, chargetips) values (?, ?, '1', '0', '0', '0', '0', '0', '0') "
                                  "returning ordertypeid"),
                   {QLatin1String(orderTypes[i][0]), QLatin1String(orderTypes[i][1])}, "ORDERTYPEID");
    for (int i = 0; i < 6; ++i)
        m_workstationIds.push_back(
            insert(QStringLiteral("insert into Workstation (name, code) values (?, ?) returning workstationid"),
                   {QStringLiteral("Counter %1").arg(i + 1), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))},
                   "WORKSTATIONID"));
    for (int i = 0; i < 10; ++i)
        m_workerIds.push_back(
            insert(QStringLiteral(
                       "insert into Worker (fname, lname, login, isadmin) values (?, ?, ?, '0') returning workerid"),
                   {QLatin1String(kFirstNames[i]), QLatin1String(kLastNames[i]), QStringLiteral("staff%1").arg(i + 1)},
                   "WORKERID"));
    // Forty tables on a grid of eight per row, 90 units apart: table 10 (i = 9) sits at 110, 110.
    for (int i = 0; i < 40; ++i)
        m_tableIds.push_back(
            insert(QStringLiteral("insert into RTable (code, posleft, postop) values (?, ?, ?) returning tableid"),
                   {QString::number(i + 1), 20 + (i % 8) * 90, 20 + (i / 8) * 90}, "TABLEID"));

    // Tenders: cash, card and cheque of the template (account, gift card and points need rows elsewhere).
    QSqlQuery q =
        Db::Sql::select(m_db, QStringLiteral("select payoptionid, mediatype from PayOption order by payoptionid"));
    // Rows arrive by ascending id, and a slot is filled only while it is still 0, so the lowest id
    // of each media type wins; other media types are ignored.
    while (q.next()) {
        const int id = Db::FieldValue(q, 0).toInt();
        const int media = Db::FieldValue(q, 1).toInt();
        int* slot = media == 1 ? &m_cashId : media == 0 ? &m_cardId : media == 2 ? &m_checkId : nullptr;
        if (slot && *slot == 0)
            *slot = id;
    }
    // The payment rows in orders() need all three tenders.
    if (!m_cashId || !m_cardId || !m_checkId)
        throw std::runtime_error("the template lacks the cash, card or cheque pay option");
    QString error;
    if (!tx.commit(&error))
        throw Db::SqlError(error);
}

// Bulk-loads the items with ids that follow the sequence's current value, and keeps each row in
// m_items for orders().
void Generator::items() {
    const int count = scaled(100000);
    const qint64 base = generatorValue("GEN_ITEMID");
    // Expected number of lines at full trade, five per order; it sizes the quarterly demand of the
    // stock items.
    const qint64 lines = 5LL * scaled(1000000);
    m_tx.emplace(m_db);
    BulkLoader load(m_db, QStringLiteral("Item"),
                    {{"itemid", Kind::Int, 10},
                     {"name", Kind::Text, 40},
                     {"code", Kind::Text, 12},
                     {"barcode", Kind::Text, 13},
                     {"itemcatid", Kind::Int, 10},
                     {"price", Kind::Money, 10},
                     {"modcatid", Kind::Int, 10, true},
                     {"isstockitem", Kind::Flag, 1},
                     {"ispurchaseitem", Kind::Flag, 1},
                     {"applytax", Kind::Flag, 1},
                     {"applytax2", Kind::Flag, 1},
                     {"applytax3", Kind::Flag, 1},
                     {"applytax4", Kind::Flag, 1},
                     {"applytax5", Kind::Flag, 1},
                     {"applytax6", Kind::Flag, 1},
                     {"status", Kind::Int, 1}});
    m_items.reserve(count);
    for (int i = 0; i < count; ++i) {
        ItemRow item{};
        // Ids are contiguous, so item i sits at index i in m_items.
        item.id = int(base + i + 1);
        // Mostly cheap things, a few dear ones: 0.50 to 99.95 in steps of 0.05.
        const double u = m_rng.unit();
        // Squaring u crowds prices toward the low end: u = 0.5 gives (50 + 5 × 497) × 100 =
        // 253500, or 25.35, so half the items cost at most that.
        item.price = (50 + 5 * qint64(u * u * 1990)) * 100;
        item.cost = toCents4(item.price * 35, 100);
        // A fifth of the items offer modifier choices, from one randomly chosen category.
        item.modCat = m_rng.percent(20) ? m_rng.below(int(m_modifiers.size())) : -1;
        item.stock = -1;
        const bool bestSeller = i < bestSellers(count);
        // Half the best sellers are stock items (the first always), a tenth of the others.
        if (i == 0 || m_rng.percent(bestSeller ? 50 : 10)) {
            item.stock = int(m_stock.size());
            StockState s{item.id, item.cost};
            // About 1.2 units a line.
            s.expectedPerQuarter = double(lines) / kQuarters * linePick(i, count) * 1.2;
            m_stock.push_back(s);
        }
        const QByteArray name = QByteArray(pick(m_rng, kAdjectives)) + ' ' + pick(m_rng, kNouns) + ' ' +
                                QByteArray::number(i + 1).rightJustified(6, '0');
        // The fields follow the column list above exactly; a missing or extra field would shift
        // every later value.
        load.add(item.id)
            .addText(name)
            .addText("A" + QByteArray::number(i + 1).rightJustified(6, '0'))
            .addText(ean13(20, i + 1))
            .add(m_categoryIds[i % m_categoryIds.size()])
            .add(item.price);
        // modcatid is nullable, so items without modifiers store NULL.
        if (item.modCat >= 0)
            load.add(m_modCatIds[item.modCat]);
        else
            load.addNull();
        // isstockitem and ispurchaseitem follow the stock choice, only the first tax applies, and
        // status is 0.
        load.addFlag(item.stock >= 0)
            .addFlag(item.stock >= 0)
            .addFlag(true)
            .addFlag(false)
            .addFlag(false)
            .addFlag(false)
            .addFlag(false)
            .addFlag(false)
            .add(0);
        load.endRow();
        m_items.push_back(item);
        // One row per item; once kCommitRows rows are written, the batch is committed and the
        // loader renewed.
        rowsWritten(1, {&load});
    }
    // The last partial batch must be sent before the closing commit.
    load.flush();
    commit();
    m_stats.items = count;
    // The items used ids base + 1 to base + count.
    moveGenerator("GEN_ITEMID", base + count);
}

void Generator::clients() {
    // At least ten clients at any scale.
    const int count = scaled(20000, 10);
    const qint64 base = generatorValue("GEN_CLIENTID");
    m_tx.emplace(m_db);
    BulkLoader load(m_db, QStringLiteral("Client"),
                    {{"clientid", Kind::Int, 10},
                     {"fname", Kind::Text, 10},
                     {"lname", Kind::Text, 12},
                     {"code", Kind::Text, 10},
                     {"barcode", Kind::Text, 13},
                     {"phone", Kind::Text, 12},
                     {"email", Kind::Text, 40},
                     {"street1", Kind::Text, 24},
                     {"city", Kind::Text, 10},
                     {"zip", Kind::Text, 5},
                     {"clienttypeid", Kind::Int, 10},
                     {"accountbalance", Kind::Money, 3},
                     {"disc_perc", Kind::Float, 8}});
    for (int i = 0; i < count; ++i) {
        const int id = int(base + i + 1);
        // 90% of clients are Regular (index 0); the rest are Wholesale or Staff, evenly.
        const int type = m_rng.percent(90) ? 0 : 1 + m_rng.below(2);
        const QByteArray first = pick(m_rng, kFirstNames);
        const QByteArray last = pick(m_rng, kLastNames);
        load.add(id)
            .addText(first)
            .addText(last)
            .addText("CL" + QByteArray::number(i + 1).rightJustified(6, '0'))
            .addText(ean13(21, i + 1))
            .addText("555" + QByteArray::number(1000000 + m_rng.below(9000000)))
            .addText((first + '.' + last + QByteArray::number(i + 1) + "@example.com").toLower())
            .addText(QByteArray::number(1 + m_rng.below(200)) + " Market Street")
            .addText(pick(m_rng, kCities))
            .addText(QByteArray::number(10000 + m_rng.below(90000)))
            .add(m_clientTypeIds[type])
            .add(0)
            .addFloat(type == 1 ? 5 : 0);
        load.endRow();
        m_clients.push_back({id, m_clientTypeIds[type]});
        rowsWritten(1, {&load});
    }
    load.flush();
    commit();
    m_stats.clients = count;
    moveGenerator("GEN_CLIENTID", base + count);
}

// Restock move: the next InvChange id, location 1, the quantity as both qty and avqty, change type
// 14 and no order line.
void Generator::stockEntry(BulkLoader& moves, StockState& s, qint64 qty, qint64 cost, qint64 when) {
    moves.add(++m_nextStockMoveId)
        .add(1)
        .add(s.itemId)
        .addFloat(double(qty))
        .addFloat(double(qty))
        .add(14)
        .add(0)
        .add(when)
        .add(cost);
    moves.endRow();
    s.qty += double(qty);
    // value accumulates cost × qty in ten-thousandths, so value / qty is the weighted average
    // cost.
    s.value += double(qty) * double(cost);
}

// Writes one end-of-day close per past day, with one drawer per workstation, all in one
// transaction. The last day gets no close.
void Generator::closes() {
    Db::Transaction tx(m_db);
    const int days = int(kFirstDay.daysTo(kLastDay)) + 1;
    const auto insert = [&](const QString& sql, const Db::Params& params, const char* key) {
        return Db::Sql::insertReturning(m_db, sql, params, QLatin1String(key)).toInt();
    };
    // d + 1 < days leaves out the last day, so m_siteOfDay has days - 1 entries, indexed by day.
    for (int d = 0; d + 1 < days; ++d) {
        const QDate day = kFirstDay.addDays(d);
        // Workers take turns closing: day d goes to worker d mod the worker count.
        const int worker = m_workerIds[d % m_workerIds.size()];
        const int site = insert(QStringLiteral("insert into ZSite (workerid, sdate) values (?, ?) returning zsiteid"),
                                {worker, QDateTime(day, QTime(23, 30))}, "ZSITEID");
        m_siteOfDay.push_back(site);
        std::vector<int> drawers;
        for (int ws : m_workstationIds)
            drawers.push_back(insert(QStringLiteral("insert into ZDrawer (workstationid, workerid, sdate, zsiteid) "
                                                    "values (?, ?, ?, ?) returning zdrawerid"),
                                     {ws, worker, QDateTime(day, QTime(23, 0)), site}, "ZDRAWERID"));
        m_drawerOfDay.push_back(std::move(drawers));
    }
    QString error;
    if (!tx.commit(&error))
        throw Db::SqlError(error);
}

// Writes all orders with their lines, modifiers, payments and stock moves through five loaders
// that share one transaction. Days are walked in order, so each quarter's restock precedes that
// day's sales.
void Generator::orders() {
    const int orderCount = scaled(1000000);
    const qint64 orderBase = generatorValue("GEN_ORDERID");
    const qint64 lineBase = generatorValue("GEN_MENUITEMID");
    const qint64 modBase = generatorValue("GEN_MENUMODID");
    const qint64 paymentBase = generatorValue("GEN_ORDERPMNTID");
    // Ids continue from each sequence's current value; the pre-increments below make the first row
    // base + 1.
    m_nextStockMoveId = generatorValue("GEN_INVCHANGEID");
    qint64 nextLineId = lineBase, nextModId = modBase, nextPaymentId = paymentBase;
    const qint64 firstStockMove = m_nextStockMoveId;

    m_tx.emplace(m_db);
    BulkLoader orders(m_db, QStringLiteral("SOrder"),
                      {{"orderid", Kind::Int, 10},        {"orderno", Kind::Int, 10},
                       {"shortno", Kind::Int, 3},         {"ordertype", Kind::Int, 1},
                       {"ordertypeid", Kind::Int, 10},    {"status", Kind::Int, 1},
                       {"sdate", Kind::Time, 10},         {"edate", Kind::Time, 10, true},
                       {"clientid", Kind::Int, 10, true}, {"clienttypeid", Kind::Int, 10, true},
                       {"tableid", Kind::Int, 10},        {"persons", Kind::Int, 2},
                       {"workerid", Kind::Int, 10},       {"waitressid", Kind::Int, 10, true},
                       {"workstationid", Kind::Int, 10},  {"partscount", Kind::Int, 1},
                       {"istaxfree", Kind::Flag, 1},      {"subtotal", Kind::Money, 12},
                       {"disc_perc", Kind::Float, 8},     {"discount", Kind::Money, 12},
                       {"tax_perc", Kind::Float, 8},      {"tax", Kind::Money, 12},
                       {"taxabletotal", Kind::Money, 12}, {"tax_perc2", Kind::Float, 6},
                       {"tax2", Kind::Money, 1},          {"taxabletotal2", Kind::Money, 1},
                       {"tax_perc3", Kind::Float, 6},     {"tax3", Kind::Money, 1},
                       {"taxabletotal3", Kind::Money, 1}, {"tax_perc4", Kind::Float, 6},
                       {"tax4", Kind::Money, 1},          {"taxabletotal4", Kind::Money, 1},
                       {"tax_perc5", Kind::Float, 6},     {"tax5", Kind::Money, 1},
                       {"taxabletotal5", Kind::Money, 1}, {"tax_perc6", Kind::Float, 6},
                       {"tax6", Kind::Money, 1},          {"taxabletotal6", Kind::Money, 1},
                       {"tips", Kind::Money, 1},          {"tips_perc", Kind::Int, 1},
                       {"total", Kind::Money, 12},        {"zdrawerid", Kind::Int, 10, true},
                       {"zsiteid", Kind::Int, 10, true}});
    BulkLoader lines(m_db, QStringLiteral("MenuItem"),
                     {{"menuitemid", Kind::Int, 10},
                      {"orderid", Kind::Int, 10},
                      {"itemid", Kind::Int, 10},
                      {"qty", Kind::Float, 8},
                      {"price", Kind::Money, 10},
                      {"cost", Kind::Money, 10},
                      {"status", Kind::Int, 1},
                      {"addtime", Kind::Time, 10}});
    BulkLoader mods(m_db, QStringLiteral("MenuMod"),
                    {{"menumodid", Kind::Int, 10},
                     {"menuitemid", Kind::Int, 10},
                     {"modifierid", Kind::Int, 10},
                     {"qty", Kind::Int, 2},
                     {"price", Kind::Money, 10},
                     {"cost", Kind::Money, 1}});
    BulkLoader payments(m_db, QStringLiteral("OrderPmnt"),
                        {{"orderpmntid", Kind::Int, 10},
                         {"orderid", Kind::Int, 10},
                         {"payoptionid", Kind::Int, 10},
                         {"paid", Kind::Money, 12},
                         {"net", Kind::Money, 12},
                         {"change", Kind::Money, 12},
                         {"edate", Kind::Time, 10},
                         {"status", Kind::Int, 1},
                         {"paidforid", Kind::Int, 1},
                         {"workerid", Kind::Int, 10},
                         {"workstationid", Kind::Int, 10},
                         {"authcode", Kind::Text, 6, true},
                         {"transid", Kind::Text, 12, true},
                         {"zdrawerid", Kind::Int, 10, true},
                         {"zsiteid", Kind::Int, 10, true}});
    BulkLoader moves(m_db, QStringLiteral("InvChange"),
                     {{"invchangeid", Kind::Int, 10},
                      {"stocklocid", Kind::Int, 1},
                      {"itemid", Kind::Int, 10},
                      {"qty", Kind::Float, 12},
                      {"avqty", Kind::Float, 12},
                      {"changetypeid", Kind::Int, 2},
                      {"orderitemid", Kind::Int, 10},
                      {"sdate", Kind::Time, 10},
                      {"cost", Kind::Money, 12}});
    // rowsWritten flushes and renews all five loaders together, so they always share the open
    // transaction.
    const std::vector<BulkLoader*> all{&orders, &lines, &mods, &payments, &moves};

    // The orders before the last day follow dayWeight; the last day has its fixed number.
    const int days = int(kFirstDay.daysTo(kLastDay)) + 1;
    // Capped so that a tiny scale never gives the last day more orders than exist.
    const int lastDayOrders = std::min(orderCount, scaled(kLastDayOrders));
    // cumulative[d] holds the weight of all days before d. cumulative[days - 1] is the weight of
    // all past days, since the last day is left out.
    std::vector<double> cumulative(days, 0.0);
    for (int d = 0; d + 1 < days; ++d)
        cumulative[d + 1] = cumulative[d] + dayWeight(kFirstDay.addDays(d));

    const int itemCount = int(m_items.size());
    int order = 0;
    int pairedLines = 0;
    for (int d = 0; d < days; ++d) {
        const QDate day = kFirstDay.addDays(d);
        const qint64 dayStart = secondsOf(day);
        // The stock items are stocked up at the start of each quarter, by what a quarter sells and more.
        if (day.day() == 1 && (day.month() - 1) % 3 == 0) {
            for (StockState& s : m_stock) {
                // Restocks 30% above expected demand, rounded up to tens, plus 20: an expectation
                // of 100 gives 20 + 10 × 13 = 150 units.
                const qint64 qty = 20 + 10 * qint64(std::ceil(s.expectedPerQuarter * 1.3 / 10));
                // The purchase cost varies from 95% to 105% of the item's cost, rounded to cents.
                const qint64 cost = toCents4(s.unitCost * (95 + m_rng.below(11)), 100);
                stockEntry(moves, s, qty, cost, dayStart + 7 * kHour);
            }
            rowsWritten(qint64(m_stock.size()), all);
        }
        // Each past day ends at its rounded share of the orders not kept for the last day. The day
        // before the last ends at exactly orderCount - lastDayOrders, and the last day takes the
        // rest. Example: with 995,000 shared orders, a day holding 0.03% of the weight gets about
        // 300.
        const int dayEnd =
            d + 1 < days ? int(std::llround(cumulative[d + 1] / cumulative[days - 1] * (orderCount - lastDayOrders)))
                         : orderCount;
        // The loop below does not run when this is 0, so inDay is never 0 inside it.
        const int inDay = dayEnd - order;
        for (int k = 0; order < dayEnd; ++order, ++k) {
            const int orderId = int(orderBase + order + 1);
            // The k-th order of a day falls in the k-th of inDay equal slots between 08:00 and
            // 22:00, jittered within its slot, so order times rise through the day.
            const qint64 sdate = dayStart + 8 * kHour + qint64((k + m_rng.unit()) / inDay * 14 * kHour);
            // A few orders are left open for good (about 50 a table). Past days are
            // reconciled and closed by their end of day (status 3 with their drawer and close); the
            // last day's closed orders wait for the drawer reconciliation (status 1).
            const bool lastDay = d == days - 1;
            // Three orders in a thousand are left open.
            const bool open = m_rng.below(1000) < 3;
            const int closedStatus = lastDay ? 1 : 3;
            // Orders close between 3 and about 88 minutes after they open.
            const qint64 edate = sdate + 180 + m_rng.below(85 * 60);
            const int typeRoll = m_rng.below(100);
            // 50% dine in, 30% take away, 15% delivery, 5% web order.
            const int type = typeRoll < 50 ? 0 : typeRoll < 80 ? 1 : typeRoll < 95 ? 2 : 3;
            // Delivery and web orders always name a client; other orders do 15% of the time.
            const ClientRow* client =
                (type >= 2 || m_rng.percent(15)) ? &m_clients[m_rng.below(int(m_clients.size()))] : nullptr;
            const int worker = m_workerIds[m_rng.below(int(m_workerIds.size()))];
            const int workstation = m_workstationIds[m_rng.below(int(m_workstationIds.size()))];
            // Short numbers run from 1 to 100 and restart each day.
            m_lastShortNo = k % 100 + 1;

            // Five lines an order on average, exactly: orders come in pairs of n and 10 - n lines.
            int lineCount;
            // Even orders draw 1 to 9 lines and leave 10 - n for the next order; a last order
            // without a partner gets 5. Example: 3 lines, then 7.
            if (order % 2 == 0) {
                lineCount = order + 1 < orderCount ? 1 + m_rng.below(9) : 5;
                pairedLines = 10 - lineCount;
            } else {
                lineCount = pairedLines;
            }
            qint64 subtotal = 0;
            for (int l = 0; l < lineCount; ++l) {
                const double u = m_rng.unit();
                const double v = m_rng.unit();
                // Matches linePick: with probability kBestSellerPick, u picks a best seller
                // evenly; otherwise v² picks item i with chance sqrt((i+1)/n) - sqrt(i/n). Both u
                // and v are drawn for every line, whichever branch is taken.
                const ItemRow& item = u < kBestSellerPick
                                          ? m_items[std::min(bestSellers(itemCount) - 1,
                                                             int(u / kBestSellerPick * bestSellers(itemCount)))]
                                          : m_items[std::min(itemCount - 1, int(v * v * itemCount))];
                const int qtyRoll = m_rng.below(100);
                // Quantity is counted in halves: 80% one unit, 15% two, 3% three, and 2% from a
                // half to two and a half. That averages about 1.2 units a line.
                const int halves = qtyRoll < 80 ? 2 : qtyRoll < 95 ? 4 : qtyRoll < 98 ? 6 : 1 + m_rng.below(5);
                const qint64 lineId = ++nextLineId;
                lines.add(lineId)
                    .add(orderId)
                    .add(item.id)
                    .addFloat(halves / 2.0)
                    .add(item.price)
                    .add(item.cost)
                    .add(open ? m_rng.below(2) : 1)
                    .add(sdate + 30 * l);
                lines.endRow();
                // price is even, so the halves product divides exactly: 253500 × 3 / 2 = 380250.
                subtotal += item.price * halves / 2;
                // Half the lines of items that have modifiers carry one or two, each with quantity
                // 1 and no cost.
                if (item.modCat >= 0 && m_rng.percent(50)) {
                    const auto& choices = m_modifiers[item.modCat];
                    const int modCount = 1 + m_rng.below(2);
                    for (int m = 0; m < modCount; ++m) {
                        const ModifierRow& mod = choices[m_rng.below(int(choices.size()))];
                        mods.add(++nextModId).add(lineId).add(mod.id).add(1).add(mod.price).add(0);
                        mods.endRow();
                        subtotal += mod.price; // MenuModTotal: qty × price of the modifier, once a line
                    }
                }
                // Only closed orders move stock; open orders leave it untouched.
                if (!open && item.stock >= 0) {
                    StockState& s = m_stock[item.stock];
                    // Uses the running average cost; once the stock has run out, it falls back to
                    // the item's cost.
                    const qint64 cost =
                        s.qty > 0 ? qint64(std::llround(s.value / s.qty)) : s.unitCost; // weighted average
                    const double qty = -halves / 2.0;
                    moves.add(++m_nextStockMoveId)
                        .add(1)
                        .add(item.id)
                        .addFloat(qty)
                        .addFloat(qty)
                        .add(8)
                        .add(lineId)
                        .add(edate)
                        .add(cost);
                    moves.endRow();
                    // Taking units out at the average cost leaves value / qty unchanged for later
                    // sales.
                    s.value += qty * double(cost);
                    s.qty += qty;
                }
            }

            const bool discounted = m_rng.percent(5);
            // 5% of orders get 10% off, rounded to cents, and tax is 8% of what remains. Example:
            // a subtotal of 253500 gives 25350 off, a taxable 228150, tax 18300 and a total of
            // 246450.
            const qint64 discount = discounted ? toCents4(subtotal * 10, 100) : 0;
            const qint64 taxable = subtotal - discount;
            const qint64 tax = toCents4(taxable * 8, 100);
            const qint64 total = taxable + tax;
            // Position of the workstation in m_workstationIds, which is the column index into
            // m_drawerOfDay.
            const int wsIndex = int(std::find(m_workstationIds.begin(), m_workstationIds.end(), workstation) -
                                    m_workstationIds.begin());
            // Only closed orders of past days carry their day's drawer and close. All other
            // orders, and their payments, get NULL for both.
            const bool zClosed = !open && !lastDay;
            const auto addCloses = [&](BulkLoader& row) {
                if (zClosed)
                    row.add(m_drawerOfDay[d][wsIndex]).add(m_siteOfDay[d]);
                else
                    row.addNull().addNull();
            };
            // ordertype is 1 for every order; the kind of order is given by ordertypeid.
            orders.add(orderId)
                .add(order + 1)
                .add(m_lastShortNo)
                .add(1)
                .add(m_orderTypeIds[type])
                .add(open ? 0 : closedStatus)
                .add(sdate);
            // Open orders have no end time.
            open ? orders.addNull() : orders.add(edate);
            if (client)
                orders.add(client->id).add(client->typeId);
            else
                orders.addNull().addNull();
            // Only dine-in orders get a table, 1 to 6 persons and a waiter; other orders store
            // table 0 and one person.
            orders.add(type == 0 ? m_tableIds[m_rng.below(int(m_tableIds.size()))] : 0)
                .add(type == 0 ? 1 + m_rng.below(6) : 1)
                .add(worker);
            type == 0 ? orders.add(worker) : orders.addNull();
            orders.add(workstation)
                .add(1)
                .addFlag(false)
                .add(subtotal)
                .addFloat(discounted ? 10 : 0)
                .add(discount)
                .addFloat(8)
                .add(tax)
                .add(taxable);
            // Taxes 2 to 6 are unused, so their rate, tax and taxable total are all 0.
            for (int t = 2; t <= 6; ++t)
                orders.addFloat(0).add(0).add(0);
            // No tips, then the total.
            orders.add(0).add(0).add(total);
            addCloses(orders);
            orders.endRow();

            // One tender, or a cash and card split.
            int paymentRows = 0;
            if (!open) {
                const auto pay = [&](int option, qint64 net) {
                    qint64 paid = net;
                    // 60% of cash payments are rounded up to the next 5.00 (50000), and the
                    // difference is change: 123400 paid as 150000 gives 26600 back.
                    if (option == m_cashId && m_rng.percent(60))
                        paid = (net + 49999) / 50000 * 50000; // handed over in fives
                    payments.add(++nextPaymentId)
                        .add(orderId)
                        .add(option)
                        .add(paid)
                        .add(net)
                        .add(paid - net)
                        .add(edate)
                        .add(closedStatus)
                        .add(0)
                        .add(worker)
                        .add(workstation);
                    // Card payments get a six-digit auth code and a transaction id built from the
                    // payment id.
                    if (option == m_cardId)
                        payments.addText(QByteArray::number(100000 + m_rng.below(900000)))
                            .addText("T" + QByteArray::number(nextPaymentId).rightJustified(11, '0'));
                    else
                        payments.addNull().addNull();
                    addCloses(payments);
                    payments.endRow();
                    ++paymentRows;
                };
                const int tender = m_rng.below(100);
                // 10% of orders totalling at least 0.02 are split. The card pays 10% to 90% of the
                // total, floored to cents, and cash pays the rest. Example: 123400 at 50% puts
                // 61700 on the card and 61700 in cash.
                if (tender < 10 && total >= 200) {
                    const qint64 card = (total / 100) * (10 + m_rng.below(81)) / 100 * 100;
                    pay(m_cardId, card);
                    pay(m_cashId, total - card);
                } else {
                    // Rolls under 55 pay cash, including split rolls on totals under 0.02; rolls
                    // from 55 to 95 pay by card and 96 to 99 by cheque.
                    pay(tender < 55 ? m_cashId : tender < 96 ? m_cardId : m_checkId, total);
                }
            }
            // Counts the order, its lines and its payments toward the commit threshold.
            rowsWritten(1 + lineCount + paymentRows, all);
        }
    }
    // Every loader's last partial batch is sent before the final commit.
    for (BulkLoader* loader : all)
        loader->flush();
    commit();

    m_stats.orders = orders.rowCount();
    m_stats.lines = lines.rowCount();
    m_stats.modifiers = mods.rowCount();
    m_stats.payments = payments.rowCount();
    m_stats.stockMoves = moves.rowCount();
    // Orders used orderBase + 1 to orderBase + orderCount; the other sequences move to the last id
    // taken.
    moveGenerator("GEN_ORDERID", orderBase + orderCount);
    moveGenerator("GEN_MENUITEMID", nextLineId);
    moveGenerator("GEN_MENUMODID", nextModId);
    moveGenerator("GEN_ORDERPMNTID", nextPaymentId);
    // Skipped when no stock move was written.
    if (m_nextStockMoveId > firstStockMove)
        moveGenerator("GEN_INVCHANGEID", m_nextStockMoveId);
}

// Refuses a database at another schema version or one that already holds data, then loads with
// indexes and upkeep triggers off and restores them. loadMs measures the load and indexMs the work
// after it.
void Generator::run() {
    const QString version =
        Db::Sql::value(m_db, QStringLiteral("select val from DbInfo where param = 'version'")).toString().trimmed();
    if (version != QString::number(Upgrade::kSchemaVersion))
        throw std::runtime_error("the database is at schema version " + version.toStdString() + ", not " +
                                 std::to_string(Upgrade::kSchemaVersion));
    checkEmpty();
    QElapsedTimer timer;
    timer.start();
    // Indexes and triggers go off before any row is written, so the loaded rows neither update
    // secondary indexes nor fire the upkeep triggers.
    setIndexesActive(false);
    setUpkeepTriggersActive(false);
    referenceRows();
    // items, clients and closes must run before orders, which uses m_items, m_stock, m_clients,
    // m_siteOfDay and m_drawerOfDay.
    items();
    clients();
    closes();
    orders();
    {
        // Saves the last short number assigned under the key shortno in DbInfo, inserting the row
        // or updating it if it exists.
        Db::Transaction tx(m_db);
        Db::Sql::exec(m_db,
                      QStringLiteral("update or insert into DbInfo (param, val) values ('shortno', ?) "
                                     "matching (param)"),
                      {QString::number(m_lastShortNo)});
        QString error;
        if (!tx.commit(&error))
            throw Db::SqlError(error);
    }
    // restart() returns the load time and starts timing the index and balance work.
    m_stats.loadMs = timer.restart();
    setIndexesActive(true);
    QString error;
    if (!Upgrade::ApplyExtraIndexes(m_db, &error))
        throw Db::SqlError(error);
    // The stock balance is filled once from the loaded rows (no process holds the item names yet).
    setUpkeepTriggersActive(true);
    Stock::RebuildStockBalance(m_db);
    // indexMs covers reactivating the indexes, applying the extra indexes, re-enabling the
    // triggers and rebuilding the stock balance.
    m_stats.indexMs = timer.elapsed();
}

// Synchronous page writes make a bulk load several times slower; they are off while loading and on
// again afterwards, as in every database of the program.
bool SetForcedWrites(const QString& path, bool on, QString* error) {
    // Attaches once with a database parameter buffer that sets forced writes, then detaches.
    const QByteArray name = path.toUtf8();
    const QByteArray user = QByteArrayLiteral("SYSDBA");
    const QByteArray password = Db::ServerPassword().toUtf8();
    // After the version byte, each entry is a tag, a one-byte length and the bytes. force_write
    // takes one byte: 1 for on, 0 for off.
    std::string dpb;
    dpb.push_back(isc_dpb_version1);
    dpb.push_back(isc_dpb_user_name);
    dpb.push_back(char(user.size()));
    dpb.append(user.constData(), size_t(user.size()));
    dpb.push_back(isc_dpb_password);
    dpb.push_back(char(password.size()));
    dpb.append(password.constData(), size_t(password.size()));
    dpb.push_back(isc_dpb_force_write);
    dpb.push_back(1);
    dpb.push_back(on ? 1 : 0);
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    // On failure the status vector is turned into text for the caller; nothing was attached, so
    // there is nothing to detach.
    if (isc_attach_database(status, short(name.size()), name.constData(), &handle, short(dpb.size()), dpb.data())) {
        if (error)
            *error = Db::StatusText(status);
        return false;
    }
    isc_detach_database(status, &handle);
    return true;
}

} // namespace

// Validates the arguments, switches forced writes off, runs the generator and switches forced
// writes on again even when generation failed. Returns true only when no step left a message.
bool Generate(const QString& path, double scale, QString* error, GenerateStats* stats) {
    GenerateStats local;
    // Writes into the caller's stats when given, otherwise into a local; either way they start
    // reset.
    GenerateStats& s = stats ? *stats : local;
    s = {};
    QString message;
    // Written as a negated range test, so a NaN scale is rejected too.
    if (!(scale > 0 && scale <= 10)) {
        message = QStringLiteral("the scale must lie between 0 and 10");
    } else if (!QFile::exists(path)) {
        message = QStringLiteral("the database file \"%1\" does not exist").arg(path);
    } else if (SetForcedWrites(path, false, &message)) {
        {
            // Scoped so that the connection closes before forced writes are turned back on.
            Db::Database db;
            if (db.open(Db::ParseLocation(path), {}, &message)) {
                try {
                    Generator(db, scale, s).run();
                } catch (const Db::SqlError& e) {
                    message = e.message();
                } catch (const std::exception& e) {
                    message = QString::fromStdString(e.what());
                }
            }
        }
        QString restoreError;
        // A failed restore is reported only when nothing failed earlier, so the first error is the
        // one returned.
        if (!SetForcedWrites(path, true, &restoreError) && message.isEmpty())
            message = restoreError;
    }
    if (error)
        *error = message;
    return message.isEmpty();
}

} // namespace Bench
