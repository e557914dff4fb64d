/*
 * Loads the lines of open orders routed to one kitchen printer location, turns them into grid
 * rows, and writes a line's new status. FetchLines runs the main select for one NPrinter. For each
 * line it then finds the waitress name, cached by id, and the line's modifiers. BuildRows flattens
 * lines and modifiers into display rows, adding blank separators between tables when sorting by
 * table. TKitchenBarLogic holds the locations, the current location index, the sort column and the
 * last lines and rows; Prior, Next, SetSortByCol, Mark and a due timer tick each rebuild both from
 * the database.
 */
#include "sales/kitchen/KitchenBar.h"

#include "core/db/DataSet.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/orders/OrderLines.h"
#include "platform/sound/Sound.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>

namespace KitchenBar {

namespace {

QString KbS(const char* text) { return QString::fromLatin1(text); }

// A null column gives an empty string rather than the variant's own text.
QString KbText(const QSqlQuery& q, const char* field) {
    const QVariant v = Db::FieldValue(q, KbS(field));
    return v.isNull() ? QString() : v.toString();
}

// A price as the data sets show the column: its declared rule, else the number as it is.
QString KbPriceText(const char* table, const QVariant& value) {
    // Precedence runs from the rule's text function, to its format, to a locale number with up to
    // 15 significant digits.
    if (value.isNull())
        return {};
    const Db::DisplayRule* rule = Db::FindDisplay(KbS(table), KbS("price"));
    if (rule && rule->text)
        return rule->text(value);
    if (rule && !rule->format.isEmpty())
        return Db::FormatForDisplay(value, rule->format);
    return QLocale().toString(Db::DecimalValue(value), 'g', 15);
}

// Lines reach a location through their item's category printer. The table is a left join, so
// orders without a table still appear with an empty table code.
const char* kKitchenBarSelect =
    "SELECT Item.itemid AS itemid, Item.name AS name, Item.price, Item.recipe, MenuItem.status, "
    "MenuItem.rcvdtime, MenuItem.fnshtime, MenuItem.qty, MenuItem.menuitemid, MenuItem.notes, SOrder.orderno, "
    "SOrder.orderid, SOrder.waitressid as waitressid, Item.itemcatid AS itemcatid, ItemCat.name AS catname, "
    "Item.modcatid, Worker.login, RTable.code as tablecode "
    "FROM ((SOrder INNER JOIN Worker ON SOrder.workerid = Worker.workerid) INNER JOIN ((ItemCat INNER JOIN "
    "NPrinter ON ItemCat.nprinterid = NPrinter.nprinterid) INNER JOIN (MenuItem INNER JOIN Item ON "
    "MenuItem.itemid = Item.itemid) ON ItemCat.itemcatid = Item.itemcatid) ON SOrder.orderid = "
    "MenuItem.orderid) LEFT JOIN RTable ON SOrder.tableid = RTable.tableid "
    "WHERE ((NPrinter.nprinterid=:nprinterid) AND (SOrder.status=0) AND ((MenuItem.status)=1 Or "
    "(MenuItem.status)=2)) AND (((MenuItem.fnshtime) Is Null) or (MenuItem.fnshtime > (current_date -1))) ";

} // namespace

QString OrderClause(int sortByCol) {
    // The sort number is a grid column index in cell order: 0 is order number, 1 name, 4 table, 5
    // login, 6 waitress. Any other value takes the default. Each clause ends in menuitemid, so
    // ties keep a fixed order.
    switch (sortByCol) {
    case 0: return KbS("ORDER BY SOrder.orderno, MenuItem.status, MenuItem.rcvdtime, MenuItem.menuitemid");
    case 1: return KbS("ORDER BY MenuItem.status, Item.name, MenuItem.rcvdtime, MenuItem.menuitemid");
    case 4: return KbS("ORDER BY MenuItem.status, RTable.code, MenuItem.rcvdtime, MenuItem.menuitemid");
    case 5: return KbS("ORDER BY MenuItem.status, Worker.login, MenuItem.rcvdtime, MenuItem.menuitemid");
    case 6: return KbS("ORDER BY MenuItem.status, SOrder.waitressid, MenuItem.rcvdtime, MenuItem.menuitemid");
    default: return KbS("ORDER BY MenuItem.status, MenuItem.rcvdtime, MenuItem.menuitemid");
    }
}

QString LinesSql(int sortByCol) { return KbS(kKitchenBarSelect) + OrderClause(sortByCol); }

QList<DisplayRow> BuildRows(const QList<FetchedLine>& lines, int sortByCol, int modifierIndent) {
    QList<DisplayRow> rows;
    // A negative indent is clamped to no indent.
    const QString indent(qMax(0, modifierIndent), QLatin1Char(' '));
    bool first = true;
    QString lastTable, lastOrder;
    for (const FetchedLine& line : lines) {
        // A separator goes before each change of table code when sorting by table. Tables A, A, B
        // give A, A, separator, B.
        if (sortByCol == 4 && !first && line.tableCode != lastTable) {
            DisplayRow separator;
            separator.kind = RowKind::Separator;
            for (int i = 0; i < kColumnCount; ++i)
                separator.cells << QString();
            rows << separator;
        }
        DisplayRow row;
        row.kind = RowKind::Line;
        row.lineId = line.menuItemId;
        row.imageIndex = POSUtils::LineStatusImageIndex(line.status);
        // Sorted by order, only the first line of each order shows its number. Orders 12, 12, 13
        // show "12", "", "13".
        const bool sameOrder = sortByCol == 0 && !first && line.orderNo == lastOrder;
        row.cells << (sameOrder ? QString() : line.orderNo) << line.name << line.priceText
                  << POSUtils::FormatQty(line.qty) << line.tableCode << line.workerLogin << line.waitressName
                  << line.receivedText << line.finishedText << line.notes;
        rows << row;
        for (const FetchedMod& mod : line.mods) {
            DisplayRow m;
            m.kind = RowKind::Modifier;
            m.lineId = line.menuItemId;
            m.modId = mod.menuModId;
            // A modifier fills the first four cells, and the rest are padded to kColumnCount like
            // the separator.
            m.cells << QString() << indent + mod.name << mod.priceText << POSUtils::FormatQty(mod.qty);
            while (m.cells.size() < kColumnCount)
                m.cells << QString();
            rows << m;
        }
        first = false;
        lastTable = line.tableCode;
        lastOrder = line.orderNo;
    }
    return rows;
}

QList<Location> FetchLocations(Db::Database& db) {
    QList<Location> list;
    QSqlQuery q = Db::Sql::select(db, KbS("select * from NPrinter order by nprinterid"));
    while (q.next())
        list << Location{Db::FieldValue(q, KbS("nprinterid")).toInt(), KbText(q, "locname")};
    return list;
}

QList<FetchedLine> FetchLines(Db::Database& db, int nprinterId, int sortByCol) {
    QList<FetchedLine> lines;
    QHash<int, QString> waitresses;
    QList<int> waitressIds;
    {
        // The block ends this query before the per-line queries below run.
        QSqlQuery q = Db::Sql::select(db, LinesSql(sortByCol), {{KbS("nprinterid"), nprinterId}});
        while (q.next()) {
            FetchedLine l;
            l.menuItemId = Db::FieldValue(q, KbS("menuitemid")).toInt();
            l.status = Db::FieldValue(q, KbS("status")).toInt();
            l.orderNo = KbText(q, "orderno");
            l.name = KbText(q, "name");
            l.priceText = KbPriceText("Item", Db::FieldValue(q, KbS("price")));
            l.qty = Db::DecimalValue(Db::FieldValue(q, KbS("qty")));
            l.tableCode = KbText(q, "tablecode");
            l.workerLogin = KbText(q, "login");
            l.receivedText = DateTimeText(Db::FieldValue(q, KbS("rcvdtime")).toDateTime());
            l.finishedText = DateTimeText(Db::FieldValue(q, KbS("fnshtime")).toDateTime());
            l.notes = KbText(q, "notes");
            l.recipe = KbText(q, "recipe");
            lines << l;
            // Kept parallel to lines, index for index, for the lookups below.
            waitressIds << Db::FieldValue(q, KbS("waitressid")).toInt();
        }
    }
    for (int i = 0; i < lines.size(); ++i) {
        const int waitressId = waitressIds[i];
        // An id of 0 or less is skipped and gives an empty name. An id with no Worker row is
        // cached as empty, so each id is queried at most once.
        if (waitressId > 0 && !waitresses.contains(waitressId)) {
            QSqlQuery w = Db::Sql::select(db, KbS("select * from Worker where workerid=:waitressid"),
                                          {{KbS("waitressid"), waitressId}});
            waitresses.insert(waitressId, w.next()
                                              ? (KbText(w, "fname") + QLatin1Char(' ') + KbText(w, "lname")).trimmed()
                                              : QString());
        }
        lines[i].waitressName = waitresses.value(waitressId);
        // One modifier query is run per line, ordered by menumodid.
        QSqlQuery m = Db::Sql::select(db,
                                      KbS("select MenuMod.*,  Modifier.name from MenuMod, Modifier "
                                          "where menuitemid = :menuitemid and MenuMod.modifierid = Modifier.modifierid "
                                          "order by menumodid"),
                                      {{KbS("menuitemid"), lines[i].menuItemId}});
        while (m.next())
            lines[i].mods << FetchedMod{Db::FieldValue(m, KbS("menumodid")).toInt(), KbText(m, "name"),
                                        KbPriceText("MenuMod", Db::FieldValue(m, KbS("price"))),
                                        Db::DecimalValue(Db::FieldValue(m, KbS("qty")))};
    }
    return lines;
}

bool MarkRow(Db::Database& db, const DisplayRow& row, int status, int workerId, const QDateTime& now) {
    // Modifier and separator rows are refused, and nothing is written for them.
    if (row.kind != RowKind::Line || row.lineId <= 0)
        return false;
    // The finish time is set to now only for kLineCooked; any other status clears it with a null
    // date-time.
    const QVariant finished =
        status == POSUtils::kLineCooked ? QVariant(now) : QVariant(QMetaType(QMetaType::QDateTime));
    Db::Sql::exec(db,
                  KbS("UPDATE MenuItem SET status=:status, cookerid=:cookerid, fnshtime=:fnshtime WHERE "
                      "menuitemid=:menuitemid"),
                  {{KbS("status"), status},
                   {KbS("cookerid"), workerId},
                   {KbS("fnshtime"), finished},
                   {KbS("menuitemid"), row.lineId}});
    return true;
}

QString LongTimeText(const QTime& time) {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Dropping 't' removes the time-zone part from the long format; trimmed then removes the space
    // it leaves.
    format.remove(QLatin1Char('t'));
    return QLocale().toString(time, format.trimmed());
}

QString DateTimeText(const QDateTime& dateTime) {
    // A null column arrives here as an invalid date-time and gives an empty text.
    if (!dateTime.isValid())
        return {};
    return QLocale().toString(dateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ') + LongTimeText(dateTime.time());
}

TKitchenBarLogic::TKitchenBarLogic(Db::Database& db, Clock now) : m_db(db) { SetNow(std::move(now)); }

void TKitchenBarLogic::SetNow(Clock now) {
    // A missing clock becomes the system clock, so Now can always be called.
    m_now = now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); });
}

QDateTime TKitchenBarLogic::Now() const { return m_now(); }

void TKitchenBarLogic::LoadLocations() {
    // The current location's id is remembered to reselect it after reload. If it is gone, the
    // first location is taken, or -1 when there is none. For example, ids 3, 5, 8 at index 1
    // reloaded as 3, 8, 5 give index 2.
    const int currentId = m_current >= 0 && m_current < m_locations.size() ? m_locations[m_current].id : 0;
    m_locations = FetchLocations(m_db);
    m_current = m_locations.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_locations.size(); ++i)
        if (m_locations[i].id == currentId)
            m_current = i;
}

QString TKitchenBarLogic::LocationName() const {
    return m_current >= 0 && m_current < m_locations.size() ? m_locations[m_current].name : QString();
}

bool TKitchenBarLogic::Prior() {
    // At the first location, or with none, nothing changes and nothing is rebuilt.
    if (m_current <= 0)
        return false;
    --m_current;
    Rebuild();
    return true;
}

bool TKitchenBarLogic::Next() {
    if (m_current < 0 || m_current + 1 >= m_locations.size())
        return false;
    ++m_current;
    Rebuild();
    return true;
}

void TKitchenBarLogic::SetSortByCol(int column) {
    // Rebuilds even when the column is unchanged.
    m_sortByCol = column;
    Rebuild();
}

void TKitchenBarLogic::Rebuild() {
    // Without a current location the lines are empty, but rows are still built and the refresh
    // time stamped.
    m_lines = m_current >= 0 && m_current < m_locations.size()
                  ? FetchLines(m_db, m_locations[m_current].id, m_sortByCol)
                  : QList<FetchedLine>();
    m_rows = BuildRows(m_lines, m_sortByCol, m_modifierIndent);
    m_lastRefresh = Now();
    ++m_rebuilds;
}

bool TKitchenBarLogic::TimerTick() {
    // Before the first build the time is invalid, so the tick always rebuilds. After that it
    // rebuilds only once kRefreshIntervalMs have passed.
    if (m_lastRefresh.isValid() && m_lastRefresh.msecsTo(Now()) < kRefreshIntervalMs)
        return false;
    Rebuild();
    return true;
}

void TKitchenBarLogic::RefreshWithSound(const QString& soundFile) {
    Rebuild();
    // The sound starts only after the new rows are built.
    Sound::PlayWaveAsync(soundFile);
}

bool TKitchenBarLogic::Mark(int row, int status, int workerId) {
    // row indexes m_rows, which includes separator and modifier rows.
    if (row < 0 || row >= m_rows.size() || !MarkRow(m_db, m_rows[row], status, workerId, Now()))
        return false;
    Rebuild();
    return true;
}

QString TKitchenBarLogic::RecipeOf(int row) const {
    // Modifier rows carry their line's id, so a modifier row gives its line's recipe.
    if (row < 0 || row >= m_rows.size() || m_rows[row].lineId <= 0)
        return {};
    for (const FetchedLine& line : m_lines)
        if (line.menuItemId == m_rows[row].lineId)
            return line.recipe;
    return {};
}

} // namespace KitchenBar
