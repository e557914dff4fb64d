#pragma once
// Consolidation of a branch store's database into this one: the store's stock locations, sales
// locations, workers, workstations, tables, item categories, items and pay options that this database
// lacks (matched by name, login or code, exactly and case-sensitively), then the store's orders newer
// than the last one imported, with their lines and payments.
//
// The store's keys are never taken over: every reference is found again here by the name of what it
// points to. The whole merge is one transaction on this database: a run that fails, or is stopped,
// leaves nothing of itself behind.

#include "core/db/Database.h"

#include <QString>

#include <array>
#include <functional>

namespace StoreSync {

// The stages in their order; the progress counts them.
inline constexpr int kStageCount = 9;

enum class Outcome {
    Done,
    NoSalesLocation, // the store has no sales location: its orders cannot be placed, nothing is kept
    Failed, // a statement failed: the database's message is in the error
    Stopped, // the caller stopped the run
    StoreNotOpened // the store's database could not be opened (its runner tells): nothing was done
};

// How many rows a run added (a run that did not finish added none).
struct Counts {
    int stockLocs = 0;
    int salesLocs = 0;
    int workers = 0;
    int workstations = 0;
    int movedWorkstations = 0;
    int tables = 0;
    int itemCats = 0;
    int items = 0;
    int payOptions = 0;
    int orders = 0;
    int lines = 0;
    int payments = 0;
};

struct Hooks {
    // After each stage (1 to kStageCount).
    std::function<void(int stage)> stageDone;
    // After every store order whose row number (from 1) is a multiple of 100, with the number of store
    // orders the run imports; false stops the run.
    std::function<bool(int row, int count)> orderProgress;
    // Asked between rows of every stage; true stops the run.
    std::function<bool()> stopRequested;
};

class TStoreMerge {
public:
    // own: this database; store: the store's database; both open.
    TStoreMerge(Db::Database& own, Db::Database& store) : m_own(own), m_store(store) {}

    Outcome Run(const Hooks& hooks = {}, QString* error = nullptr);
    const Counts& Added() const { return m_counts; }

private:
    void stockLocations();
    void salesLocations();
    void workers();
    void workstations();
    void tables();
    void itemCategories();
    void items();
    void payOptions();
    Outcome orders();
    void checkStop() const;

    Db::Database& m_own;
    Db::Database& m_store;
    Hooks m_hooks;
    Counts m_counts;
};

// Whether two paths name one database file (a store cannot be merged into itself).
bool SameDatabaseFile(const QString& a, const QString& b);

} // namespace StoreSync
