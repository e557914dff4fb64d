#pragma once
// The benchmark shop: a copy of the template database filled from a fixed seed with items,
// clients, two years of orders with their lines, modifiers and payments, and the stock moves of the
// sold stock items. At scale 1: 100,000 items, 20,000 clients, 1,000,000 orders, 5,000,000 lines.
// The first 1% of the items are best sellers, in 30% of the lines. Every past day went through its
// drawer reconciliations and end of day (orders and payments at status 3 with their drawer and close);
// the last day is open: its closed orders and payments wait for the reconciliation.

#include <QString>

namespace Bench {

// Raise when the generated rows change, so cached databases of an older generator are not reused.
inline constexpr int kGeneratorVersion = 2;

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
