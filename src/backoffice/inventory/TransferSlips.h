#pragma once
// Transfer slips: a slip (TSlip) moves the quantities of its lines (TSItem) from one stock location to
// another. Closing records per line a transfer out at the source and a transfer in at the destination at
// the same unit cost; deleting a closed slip records the reverse between the slip's own stored
// locations. Close and Delete each run in one transaction, so a failure leaves the slip as it was and
// nothing posted. No widgets: the pages and the tests call these.

#include <QDateTime>
#include <QString>

namespace Db {
class Database;
}
namespace Services {
class IStockEngine;
}

namespace TransferSlips {

struct SlipHeader {
    int tslipId = 0;
    int status = 0; // 0 open, 1 closed
    QDateTime sdate;
    QDateTime etadate;
    int fromStockLocId = 0;
    int toStockLocId = 0;
    QString notes;
};

// A new open slip dated today, from and to the given location; returns its id.
int NewSlip(Db::Database& db, int stockLocId);
// The slip as stored (tslipId 0 when there is none).
SlipHeader ReadSlip(Db::Database& db, int tslipId);
// Writes the header's editable columns of an open slip; a closed slip is left as it is.
void StoreHeader(Db::Database& db, const SlipHeader& header);

// The quantity proposed for a new line of the item: that of an earlier transfer line of the item, else 1.
double ProposedQty(Db::Database& db, int itemId);
// Adds a line with the proposed quantity to an open slip; returns its id (0 when the slip is not open).
int AddLine(Db::Database& db, int tslipId, int itemId);
void SetLineQty(Db::Database& db, int tsitemId, double qty);
void DeleteLine(Db::Database& db, int tsitemId);

enum class Outcome { Done, Nothing, Failed };

// Stores the header (when given) and closes the open slip, recording its transfer, in one transaction.
// A slip already closed (or gone) gives Nothing and records nothing.
Outcome CloseSlip(Db::Database& db, Services::IStockEngine& engine, int tslipId, const SlipHeader* header = nullptr,
                  QString* error = nullptr);
// Deletes the slip; a closed one has its transfer reversed first, in the same transaction.
Outcome DeleteSlip(Db::Database& db, Services::IStockEngine& engine, int tslipId, QString* error = nullptr);

// Records the slip's lines as moved (undo: moved back) between the two locations; joins the caller's
// transaction.
void PostTransfer(Db::Database& db, Services::IStockEngine& engine, int tslipId, int fromStockLocId, int toStockLocId,
                  bool undo);

// The lines of the slip :tslipid with the item's name and unit name (unitname); only qty is written back.
QString LinesSql();

} // namespace TransferSlips
