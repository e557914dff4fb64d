#pragma once
// Stock changed by hand on the Items page: Add to Stock, Remove from Stock and Update Stock (set the
// on-hand quantity and value), each one movement through the stock engine at the current stock
// location, and the on-hand figures the stock panel shows. No widgets: the quantity and cost come from
// an asker the window supplies (ChooseInvChange::AskQtyAndCost), tests give their own.

#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace Db {
class Database;
}
namespace Services {
class IStockEngine;
}

namespace StockAdjust {

// The panel's figures of one item at one stock location (the balance the engine keeps).
struct OnHandFigures {
    double qty = 0;
    double cost = 0; // total value
    // cost / qty; nothing (false) when qty is 0
    bool hasAverage() const { return qty != 0; }
    double average() const { return qty != 0 ? cost / qty : 0; }
};
OnHandFigures ReadOnHand(Db::Database& db, int itemId, int stockLocId);
// Stock-location name and on-hand quantity of every location where the item has stock moved.
QList<std::pair<QString, double>> LocationQuantities(Db::Database& db, int itemId);

// What a key typed into the quantity and cost boxes would make of the text: digits, the system's
// decimal separator once, nothing else (no minus).
bool AcceptsQtyText(const QString& text);

// Asks for a quantity and a cost under a caption; false when cancelled.
using Ask = std::function<bool(const QString& caption, QString& qtyText, QString& costText)>;

// The outcome of reading the dialog's texts.
enum class QtyAndCost { Ok, NotPositive, NotANumber };
// Quantity by the system's number conversion, cost by the amount parser (blank: 0). A text that is
// no number gives NotANumber with the message in *error; a quantity of 0 or below gives NotPositive.
QtyAndCost ReadQtyAndCost(const QString& qtyText, const QString& costText, double* qty, double* cost, QString* error);

class StockCommands {
public:
    StockCommands(Db::Database& db, Services::IStockEngine& engine) : m_db(db), m_engine(engine) {}
    // Each asks through ask, shows its refusals through the prompt and records at most one movement at
    // the current stock location; true when one was recorded.
    bool AddStock(int itemId, const Ask& ask);
    // Refused (text 908) unless the on-hand quantity is strictly greater than the quantity.
    bool RemoveStock(int itemId, const Ask& ask);
    // Q and V: d = Q - q0, unit cost (V - w) / d; Q equal to the current quantity is refused.
    bool UpdateStock(int itemId, const Ask& ask);

private:
    bool ask(const Ask& ask, const QString& caption, double* qty, double* cost);
    bool record(int itemId, int changeType, double qty, double cost);
    Db::Database& m_db;
    Services::IStockEngine& m_engine;
};

} // namespace StockAdjust
