#pragma once
// Vendor documents (VOrder with its lines VOItem) without any widget: numbering, header, lines, the
// recalculation of subtotal, taxes and total, and the operations that change stock. Close and Delete
// each run in one transaction, so a failure mid-way leaves the document and the stock as they were
// and a document is never posted twice; Copy and Import are one transaction each as well. The page,
// the list page and the tests call these.

#include "backoffice/purchasing/VOrderTotals.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Db {
class Database;
}
namespace Services {
class IStockEngine;
class IOrderPrompts;
} // namespace Services

namespace VOrders {

struct Header {
    int vorderId = 0; // 0: no such document
    int type = PurchaseOrder;
    int code = 0;
    int status = 0; // 0 open, 1 closed
    int workerId = 0;
    int vendorId = 0;
    QDateTime sdate;
    QString notes;
    double subtotal = 0;
    double discPerc = 0;
    double discount = 0;
    double freight = 0;
    double fee = 0;
    std::array<double, 6> tax{};
    double total = 0;
    // The vendor's card as the page and the printout show it.
    QString company, fname, lname, street1, street2, zip, city;
    bool closed() const { return status == 1; }
    // The company, else first name, a blank and last name.
    QString vendorName() const;
};

struct Line {
    int voitemId = 0;
    int itemId = 0;
    QString itemName;
    QString serial;
    QDateTime expDate;
    double qty = 0;
    double cost = 0;
    QString unitName;
    bool serialized = false;
    double extCost() const { return qty * cost; }
    // The item's name, with ". Serial #: <number>" when the line carries one.
    QString name() const;
};

// ---- Documents

// A new open document of the type, dated today, numbered the highest code of its type plus 1; the
// number is drawn in the insert's transaction. Returns its id (the key by RETURNING).
int NewVOrder(Db::Database& db, int type);
// The document as stored with its vendor's card (vorderId 0 when there is none).
Header ReadVOrder(Db::Database& db, int vorderId);
// Writes the header's editable columns and figures of an open document; a closed one is left alone.
void StoreHeader(Db::Database& db, const Header& header);

// ---- Lines

QList<Line> ReadLines(Db::Database& db, int vorderId);
// Quantity and cost of the item's most recent document line; quantity 1 and cost 0 without one.
std::pair<double, double> LineDefaults(Db::Database& db, int itemId);
// Adds a line to an open document; its id, 0 when the document is not open. An empty serial number and
// an invalid date are stored as null.
int InsertLine(Db::Database& db, int vorderId, int itemId, double qty, double cost, const QString& serial = {},
               const QDateTime& expDate = {});
void SetLineQty(Db::Database& db, int voitemId, double qty);
void SetLineCost(Db::Database& db, int voitemId, double cost);
void DeleteLine(Db::Database& db, int voitemId);

// ---- Figures

// What the recalculation reads from the program.
struct CalcSettings {
    bool autoTaxes = false; // AutoCalcTaxesOnPurchases
    bool taxesIncluded = false; // TaxesAreIncluded
    TaxSetup taxes;
    // From the settings and the preferences; netAmounts when the bill printer is a fiscal printer
    // whose driver is the e-invoice one.
    static CalcSettings FromProgram(bool netAmounts);
};
// sum(qty*cost) of the lines, 0 without lines.
double LinesSubtotal(Db::Database& db, int vorderId);
// The document's items: their lines summed, with the item's tax flags (lines whose item is gone are
// left out).
QList<TaxItem> TaxItems(Db::Database& db, int vorderId);
// Subtotal from the lines, the taxes when they are computed, then the total, into header (the caller
// stores it).
void Recalculate(Db::Database& db, Header& header, const CalcSettings& settings);
// The total of header's figures as they are.
double HeaderTotal(const Header& header, bool taxesIncluded);

// ---- Adding an item with its prompts

// The change kind a voucher line records (3 received, 13 returned); 0 for a purchase order.
int ChangeKind(int type);
// Adds the item to the open document with the defaults of LineDefaults. On a voucher in the retail
// flavours (1 and 3) a serialized item gets quantity 1 and the serial-number prompt, otherwise an item
// with expiry dates the expiry-date prompt; cancelling either adds nothing. The line id, 0 when
// nothing was added.
int AddItem(Db::Database& db, Services::IOrderPrompts& prompts, int vorderId, int itemId, int flavour);
// Whether the item is serialized (its lines keep quantity 1 on vouchers).
bool ItemSerialized(Db::Database& db, int itemId);

// ---- Stock

enum class Outcome { Done, Nothing, Failed };

// Posts (reverse: reverses) the lines of the document through the engine at the stored document's
// subtotal and total; joins the caller's transaction. A purchase order posts nothing.
void PostStock(Db::Database& db, Services::IStockEngine& engine, int vorderId, bool reverse, bool spread);
// Stores the header (when given), posts the lines and sets the status to closed, in one transaction.
// A document already closed (or gone) gives Nothing and posts nothing.
Outcome CloseVOrder(Db::Database& db, Services::IStockEngine& engine, int vorderId, const Header* header, bool spread,
                    QString* error = nullptr);
// Deletes the document and its lines; a closed voucher has its postings reversed first, at its own
// subtotal and total, in the same transaction.
Outcome DeleteVOrder(Db::Database& db, Services::IStockEngine& engine, int vorderId, bool spread,
                     QString* error = nullptr);

// ---- Copy and import

// A new open document of newType from the stored source (vendor, discount, freight, fee, notes, figures
// and taxes; lines with item, quantity and cost), numbered in its type, by the worker. Its id; 0 when
// the source is gone or the database failed (*error).
int CopyVOrder(Db::Database& db, int sourceId, int newType, int workerId, QString* error = nullptr);

struct ImportResult {
    bool ok = false;
    int imported = 0; // lines added
    QString error; // "Line %d: %s"
};
// Lines from delimited text (code, name, quantity, cost when the first line has four fields; name,
// quantity, cost otherwise). Items are found by lowered name or code; a missing one is created with
// createItems, skipped otherwise. All or nothing: a bad line leaves the document as it was.
ImportResult ImportLines(Db::Database& db, int vorderId, const QString& text, QChar separator, bool createItems);
// The same from a file.
ImportResult ImportFile(Db::Database& db, int vorderId, const QString& fileName, QChar separator, bool createItems);
// "Successfully imported <n> records" (texts 697, 698).
QString ImportedMessage(int count);

// ---- Texts

// The status as shown: text 227 "open", 228 "closed".
QString StatusText(int status);
// The page caption of a type: 645 "Receiving Voucher", 647 "Return Voucher", 649 "Purchase Order".
QString DocCaption(int type);
// The list caption of a type: 646, 648, 650.
QString ListCaption(int type);
// 644 "Invalid value for discount".
QString InvalidDiscountMessage();
// 651 "Quantity should be equal to 1 for serialized items".
QString SerialQtyMessage();

} // namespace VOrders
