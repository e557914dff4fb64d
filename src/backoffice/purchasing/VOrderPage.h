#pragma once
// What the vendor document page does besides showing it, without any widget: the open document's
// header and lines, the edits of the header and the lines with their rules (discount, serialized
// quantity), the recalculation, and the commands (Close, Delete, copies, import, add by picker or
// scanner). Messages go through the prompt service; the page redraws from Header() and Lines().

#include "backoffice/purchasing/VOrderDoc.h"
#include "core/services/StockEngine.h"

#include <QString>

#include <functional>
#include <memory>

namespace Db {
class Database;
}
namespace Services {
class IPOSPrinter;
}

namespace VOrders {

// The bill printer, asked whether its fiscal driver is the e-invoice one (purchase taxes are then
// computed on net amounts). Unset: none.
void SetBillPrinterSource(std::function<const Services::IPOSPrinter*()> source);
// The recalculation settings of the program (preferences, settings and the bill printer).
CalcSettings ProgramCalcSettings();

// The type of the vendor-document list page: new documents take it, copies set it.
int ListDocType();
void SetListDocType(int type);

class VOrderPageLogic {
public:
    explicit VOrderPageLogic(Db::Database& db) : m_db(db) {}

    // What the logic asks the program for; tests replace them.
    std::function<CalcSettings()> calcSettings = [] { return ProgramCalcSettings(); };
    std::function<bool()> spreadDiscount; // preference SpreadDiscount (default on)
    std::function<Services::IStockEngine&()> engine; // the stock engine; unset: the program's

    // The document to open (0: a new one of the type is made when opened).
    void SetDocument(int vorderId) { m_id = vorderId; }
    int DocumentId() const { return m_id; }
    void SetDocType(int type) { m_type = type; }
    int DocType() const { return m_type; }

    // Opens the document (id 0: inserts a new one of the type first). False (shown) when it failed or
    // the document no longer exists.
    bool Open();
    // Reads header and lines again (pending header edits are kept).
    void Reload();
    const Header& GetHeader() const { return m_header; }
    const QList<Line>& Lines() const { return m_lines; }
    bool IsOpen() const { return m_header.vorderId != 0; }
    bool Closed() const { return m_header.closed(); }
    // "Create ..." is offered for a closed purchase order or receiving voucher.
    bool CanCreateNext() const { return Closed() && m_header.type != ReturnVoucher; }

    // Header edits; each recalculates the total. False (text 644 shown) for a refused discount: the
    // previous value stays.
    bool SetDiscountPercent(double percent);
    bool SetDiscount(double amount);
    void SetFreight(double v);
    void SetFee(double v);
    void SetTax(int n, double v); // n 1..6, only while taxes are typed
    void SetDate(const QDateTime& d) { m_header.sdate = d; }
    void SetNotes(const QString& notes) { m_header.notes = notes; }

    // Line edits. A serialized item's quantity other than 1 is set to 1 with text 651 (false).
    bool SetLineQty(int row, double qty);
    void SetLineCost(int row, double cost);
    void DeleteLine(int row);
    // Adds an item (prompts for serial number or expiry date on vouchers); false when nothing was added.
    bool AddItem(int itemId, int flavour);
    // A scanned or typed code through the barcode lookup; false when no item has it.
    bool AddByBarcode(const QString& code, int flavour);

    // Subtotal, taxes and total from the lines, then stored (open documents only).
    void Recalc();
    // Pending header edits stored (open documents only). False (shown) when the database refused.
    bool Save();

    // Close: header stored, lines posted, status closed, one transaction. Nothing for a closed document.
    // A purchase order without a vendor is refused with NoVendorMessage().
    bool Close();
    static QString NoVendorMessage();
    // Delete with its reversal. True when the document is gone.
    bool Delete();
    // A copy of the stored document as newType; the list's type follows. Its id, 0 when it failed.
    int Copy(int newType, int workerId);
    // Import from a file: all or nothing; the message (text 697/698 or "Line %d: %s") is shown.
    bool Import(const QString& fileName, QChar separator, bool createItems);

private:
    Services::IStockEngine& stockEngine();
    bool spread() const { return spreadDiscount ? spreadDiscount() : true; }
    void recalcTotal();

    Db::Database& m_db;
    int m_id = 0;
    int m_type = 0;
    Header m_header;
    QList<Line> m_lines;
    std::unique_ptr<Services::IStockEngine> m_engine;
};

} // namespace VOrders
