#pragma once
// The benchmark shop: a copy of the template database filled from a fixed seed with items,
// clients, ten years (3,650 days, with weeks, seasons and growth) of orders with their lines, modifiers
// and payments, and the stock moves of the sold stock items. At scale 1: 100,000 items, 20,000
// clients, 1,000,000 orders, 5,000,000 lines. The first 1% of the items are best sellers, in 30% of
// the lines; about 50 orders a table stay open for good. Every past day went through its drawer
// reconciliations and end of day (orders and payments at status 3 with their drawer and close), so the
// month before the last day is whole and closed; the last day (the first of a month) is open: its 5,000
// orders (scale 1) are closed and paid and wait for the reconciliation and the day's Z-out.

#include <QString>

namespace Bench {

// Raise when the generated rows change, so cached databases of an older generator are not reused.
inline constexpr int kGeneratorVersion = 3;

struct GenerateStats {
    qint64 items = 0;
    qint64 clients = 0;
    qint64 orders = 0;
    qint64 lines = 0;
    qint64 modifiers = 0; // MENUMOD rows
    qint64 payments = 0;
    qint64 stockMoves = 0;
    qint64 loadMs = 0; // inserting the rows
    qint64 indexMs = 0; // re-activating the indexes afterwards
};

// Fills the database file at path, a copy of the template at the current schema version holding no
// items, clients, orders or stock moves yet. scale multiplies the row counts (0.001: 100 items,
// 1,000 orders, 5,000 lines). The same scale always gives the same rows. On failure returns false
// with error set; the file is then only good for deleting.
bool Generate(const QString& path, double scale = 1.0, QString* error = nullptr, GenerateStats* stats = nullptr);

} // namespace Bench
