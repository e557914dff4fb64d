#pragma once
// The kitchen/bar screen without its window: the order lines sent to one preparation location (a
// notification printer row), turned into the list's rows, marking a line cooked or back to uncooked,
// and when the list is rebuilt (on demand, on a broadcast with a sound, every 30 seconds unless it was
// rebuilt within that time). Every row records what it is (line, modifier, separator) and its line.

#include "core/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace KitchenBar {

inline constexpr int kColumnCount = 10;
inline constexpr int kDefaultSortByCol = 7;
inline constexpr int kRefreshIntervalMs = 30000;

// "select ... WHERE ..." of the lines of one location (parameter :nprinterid) with the sort order of
// the column (0 order number, 1 name, 4 table, 5 worker, 6 waitress, any other the received time).
QString OrderClause(int sortByCol);
QString LinesSql(int sortByCol);

struct FetchedMod {
    int menuModId = 0;
    QString name;
    QString priceText;
    double qty = 0;
};

// One fetched line with what the list shows of it.
struct FetchedLine {
    int menuItemId = 0;
    int status = 0;
    QString orderNo;
    QString name;
    QString priceText;
    double qty = 0;
    QString tableCode;
    QString workerLogin;
    QString waitressName; // first and last name, trimmed; empty without a waitress
    QString receivedText;
    QString finishedText;
    QString notes;
    QString recipe; // as stored (HTML, or RTF from a converted database)
    QList<FetchedMod> mods;
};

enum class RowKind { Line, Modifier, Separator };

struct DisplayRow {
    RowKind kind = RowKind::Line;
    int lineId = 0; // the line's menuitemid (a modifier row: its line's); 0 for a separator
    int modId = 0; // a modifier row's menumodid
    int imageIndex = -1; // status icon; -1 none
    QStringList cells; // kColumnCount texts
};

// The list's rows in the order of lines: with sort 0 the order number only on an order's first line,
// with sort 4 an empty row before each new table (not before the first), each line followed by its
// modifiers (modifierIndent blanks before the name).
QList<DisplayRow> BuildRows(const QList<FetchedLine>& lines, int sortByCol, int modifierIndent);

// The locations (notification printers) in the order of their ids.
struct Location {
    int id = 0;
    QString name;
};
QList<Location> FetchLocations(Db::Database& db);

// The lines of a location in the order of the sort column, with their modifiers and waitress.
QList<FetchedLine> FetchLines(Db::Database& db, int nprinterId, int sortByCol);

// Marks the row's line with status 2 (cooked: finished now, by the worker) or 1 (back to uncooked:
// finish time cleared, the worker recorded as the one who unmarked it). Modifier and separator rows
// change nothing; false then.
bool MarkRow(Db::Database& db, const DisplayRow& row, int status, int workerId, const QDateTime& now);

// The time text of the clock and the lists: the locale's long time without a zone name.
QString LongTimeText(const QTime& time);
QString DateTimeText(const QDateTime& dateTime);

// The screen's state: the locations, the current one, the rows and when they were last built.
class TKitchenBarLogic {
public:
    using Clock = std::function<QDateTime()>;
    explicit TKitchenBarLogic(Db::Database& db, Clock now = {});

    void SetNow(Clock now);
    QDateTime Now() const;

    // Reads the locations again, keeping the current one when it still exists.
    void LoadLocations();
    const QList<Location>& Locations() const { return m_locations; }
    int CurrentLocation() const { return m_current; } // index into Locations(); -1 none
    QString LocationName() const;
    bool Prior(); // true when the location changed (the list is rebuilt then)
    bool Next();

    int SortByCol() const { return m_sortByCol; }
    void SetSortByCol(int column); // and rebuilds
    void SetModifierIndent(int indent) { m_modifierIndent = indent; }

    // Rebuilds the rows; LastRefresh becomes now.
    void Rebuild();
    // The timer's tick: rebuilds only when never built or at least one interval ago; true when it did.
    bool TimerTick();
    // Rebuilds, then plays the sound file when one is set and exists.
    void RefreshWithSound(const QString& soundFile);

    const QList<DisplayRow>& Rows() const { return m_rows; }
    QDateTime LastRefresh() const { return m_lastRefresh; } // invalid: never
    int RebuildCount() const { return m_rebuilds; }

    // Marks the row cooked (2) or uncooked (1) as the worker and rebuilds; false (nothing done) for a
    // modifier or separator row or a row out of range.
    bool Mark(int row, int status, int workerId);
    // The stored recipe of the row's line (modifier rows: their line's); empty when none.
    QString RecipeOf(int row) const;

private:
    Db::Database& m_db;
    Clock m_now;
    QList<Location> m_locations;
    int m_current = -1;
    int m_sortByCol = kDefaultSortByCol;
    int m_modifierIndent = 3;
    QList<FetchedLine> m_lines;
    QList<DisplayRow> m_rows;
    QDateTime m_lastRefresh;
    int m_rebuilds = 0;
};

} // namespace KitchenBar
