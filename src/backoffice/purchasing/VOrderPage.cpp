/*
 * Implements the widget-free logic of the vendor document page on top of the VOrders database
 * functions. The open document lives in m_header and m_lines and is keyed by m_id. Edits of the
 * header and lines check Closed() first, write to the database, and then call Recalc(), which
 * recomputes the figures and stores the header. Close and Delete go through the stock engine with
 * the spread-discount preference. Database errors are caught and shown through the prompt service
 * rather than passed to callers.
 */
#include "backoffice/purchasing/VOrderPage.h"

#include "core/barcode/BarcodeLookup.h"
#include "core/db/Sql.h"
#include "core/money/ConvertError.h"
#include "core/services/Devices.h"
#include "core/services/OrderPrompts.h"
#include "core/services/Prompt.h"
#include "core/services/StockEngine.h"
#include "core/state/BillValues.h"
#include "core/text/Tr.h"

namespace VOrders {

namespace {
// Shared by every page in the program: new documents take this type, and Copy() changes it.
int g_listDocType = 0;
std::function<const Services::IPOSPrinter*()> g_billPrinter;

void showError(const QString& text) { Services::Prompt().error(QString(), text); }
} // namespace

void SetBillPrinterSource(std::function<const Services::IPOSPrinter*()> source) { g_billPrinter = std::move(source); }

CalcSettings ProgramCalcSettings() {
    const Services::IPOSPrinter* printer = g_billPrinter ? g_billPrinter() : nullptr;
    // The e-invoice mode is on only when the bill values mark a fiscal printer, a printer source
    // is set and returns a printer, and that printer's driver reports e-invoice.
    return CalcSettings::FromProgram(POSUtils::BillValues().IsFiscalPrinter && printer && printer->IsEInvoiceDriver());
}

int ListDocType() { return g_listDocType; }
void SetListDocType(int type) { g_listDocType = type; }

// The engine hook wins when set; otherwise the program's engine is made on first use and kept in
// m_engine for later calls.
Services::IStockEngine& VOrderPageLogic::stockEngine() {
    if (engine)
        return engine();
    if (!m_engine)
        m_engine = Services::StockEngineMaker()(m_db);
    return *m_engine;
}

bool VOrderPageLogic::Open() {
    try {
        if (m_id == 0) {
            // The document is inserted, then read so that IsOpen() holds, because Recalc() does
            // nothing for a header whose vorderId is 0; it is then read again below with its
            // stored figures.
            m_id = NewVOrder(m_db, m_type);
            // A new document is stored with its figures at once: the list shows it as it is.
            m_header = ReadVOrder(m_db, m_id);
            Recalc();
        }
        m_header = ReadVOrder(m_db, m_id);
        // A vorderId of 0 after the read means no stored document was found, so the lines are
        // cleared and the page stays unopened.
        if (m_header.vorderId == 0) {
            m_lines.clear();
            showError(Tr(11100, "The document is closed or no longer exists."));
            return false;
        }
        // The stored type wins over the one set before opening.
        m_type = m_header.type;
        m_lines = ReadLines(m_db, m_id);
        return true;
    } catch (const Db::SqlError& e) {
        showError(e.message());
        return false;
    }
}

void VOrderPageLogic::Reload() {
    try {
        const Header kept = m_header;
        const Header stored = ReadVOrder(m_db, m_id);
        m_header = stored;
        // Typed values are kept only while the same document is still open; a closed or different
        // document takes every value from the store.
        if (!stored.closed() && kept.vorderId == stored.vorderId) {
            // Typed header values stay until they are saved; the vendor and status come from the store.
            m_header.sdate = kept.sdate;
            m_header.notes = kept.notes;
            m_header.discPerc = kept.discPerc;
            m_header.discount = kept.discount;
            m_header.freight = kept.freight;
            m_header.fee = kept.fee;
            m_header.tax = kept.tax;
        }
        m_lines = ReadLines(m_db, m_id);
    } catch (const Db::SqlError& e) {
        showError(e.message());
    }
}

void VOrderPageLogic::recalcTotal() { m_header.total = HeaderTotal(m_header, calcSettings().taxesIncluded); }

bool VOrderPageLogic::SetDiscountPercent(double percent) {
    if (Closed())
        return false;
    if (!DiscountPercentValid(percent)) {
        showError(InvalidDiscountMessage());
        return false;
    }
    m_header.discPerc = percent;
    // The discount amount is derived from the new percent against the current subtotal, and
    // Recalc() stores both.
    const double amount = DiscountFromPercent(m_header.subtotal, percent);
    if (amount != m_header.discount)
        m_header.discount = amount;
    Recalc();
    return true;
}

bool VOrderPageLogic::SetDiscount(double amount) {
    if (Closed())
        return false;
    if (!DiscountAmountValid(amount, m_header.subtotal)) {
        showError(InvalidDiscountMessage());
        return false;
    }
    m_header.discount = amount;
    // With a zero subtotal no percent can be derived, so the previous percent is left as it was.
    if (m_header.subtotal != 0) {
        const double percent = PercentFromDiscount(amount, m_header.subtotal);
        if (percent != m_header.discPerc)
            m_header.discPerc = percent;
    }
    Recalc();
    return true;
}

void VOrderPageLogic::SetFreight(double v) {
    if (Closed())
        return;
    m_header.freight = v;
    Recalc();
}

void VOrderPageLogic::SetFee(double v) {
    if (Closed())
        return;
    m_header.fee = v;
    Recalc();
}

void VOrderPageLogic::SetTax(int n, double v) {
    // Typed taxes are ignored when the settings compute taxes automatically; n is 1-based, so n =
    // 3 writes tax[2].
    if (Closed() || n < 1 || n > 6 || calcSettings().autoTaxes)
        return;
    m_header.tax[n - 1] = v;
    Recalc();
}

bool VOrderPageLogic::SetLineQty(int row, double qty) {
    if (Closed() || row < 0 || row >= m_lines.size())
        return false;
    bool ok = true;
    // Purchase orders are exempt from the serialized rule. For vouchers, a quantity of 5 is stored
    // as 1 and false is returned, even though the write succeeds.
    if (m_lines[row].serialized && qty != 1 && m_header.type != PurchaseOrder) {
        showError(SerialQtyMessage());
        qty = 1;
        ok = false;
    }
    try {
        // The database is written first; the cached line changes only when that write succeeded.
        VOrders::SetLineQty(m_db, m_lines[row].voitemId, qty);
        m_lines[row].qty = qty;
    } catch (const Db::SqlError& e) {
        showError(e.message());
        return false;
    }
    Recalc();
    return ok;
}

void VOrderPageLogic::SetLineCost(int row, double cost) {
    // Stock is already posted at the costs of a closed document: they stay as posted.
    if (Closed() || row < 0 || row >= m_lines.size())
        return;
    try {
        VOrders::SetLineCost(m_db, m_lines[row].voitemId, cost);
        m_lines[row].cost = cost;
    } catch (const Db::SqlError& e) {
        showError(e.message());
        return;
    }
    Recalc();
}

void VOrderPageLogic::DeleteLine(int row) {
    if (Closed() || row < 0 || row >= m_lines.size())
        return;
    try {
        VOrders::DeleteLine(m_db, m_lines[row].voitemId);
    } catch (const Db::SqlError& e) {
        showError(e.message());
        return;
    }
    // Rows shift after a delete, so the lines are read again rather than removed from the list by
    // index.
    Reload();
    Recalc();
}

bool VOrderPageLogic::AddItem(int itemId, int flavour) {
    if (Closed() || !IsOpen())
        return false;
    try {
        // A result of 0 means nothing was added, and nothing is shown in that case.
        if (VOrders::AddItem(m_db, Services::OrderPrompts(), m_id, itemId, flavour) == 0)
            return false;
    } catch (const Db::SqlError& e) {
        showError(e.message());
        return false;
    }
    Reload();
    Recalc();
    return true;
}

bool VOrderPageLogic::AddByBarcode(const QString& code, int flavour) {
    int itemId = 0;
    double qty = 0, price = 0;
    try {
        // A failed conversion of the code counts as "no item" and shows no message, unlike a
        // database error.
        if (!DBLogic::FindItemByBarcode(m_db, code.trimmed(), itemId, qty, price))
            return false;
    } catch (const POSUtils::EConvertError&) {
        return false;
    } catch (const Db::SqlError& e) {
        showError(e.message());
        return false;
    }
    return AddItem(itemId, flavour);
}

void VOrderPageLogic::Recalc() {
    if (!IsOpen() || Closed())
        return;
    try {
        Recalculate(m_db, m_header, calcSettings());
        StoreHeader(m_db, m_header);
    } catch (const Db::SqlError& e) {
        showError(e.message());
    }
}

QString VOrderPageLogic::NoVendorMessage() {
    return Tr(12502, QStringLiteral("The purchase order has no vendor: choose one in \"Vendor:\" before closing it."));
}

bool VOrderPageLogic::Save() {
    // Nothing to store counts as success, so callers can save before leaving a closed or unopened
    // document.
    if (!IsOpen() || Closed())
        return true;
    try {
        StoreHeader(m_db, m_header);
        return true;
    } catch (const Db::SqlError& e) {
        showError(e.message());
        return false;
    }
}

bool VOrderPageLogic::Close() {
    if (!IsOpen())
        return false;
    // A purchase order goes to a vendor: without one it is not closed.
    if (m_header.type == PurchaseOrder && m_header.vendorId == 0 && !Closed()) {
        showError(NoVendorMessage());
        return false;
    }
    QString error;
    const Outcome o = CloseVOrder(m_db, stockEngine(), m_id, &m_header, spread(), &error);
    if (o == Outcome::Failed)
        showError(error);
    // The page is reloaded whatever the outcome, so it shows the stored status; only Outcome::Done
    // returns true.
    Reload();
    return o == Outcome::Done;
}

bool VOrderPageLogic::Delete() {
    if (!IsOpen())
        return false;
    QString error;
    const Outcome o = DeleteVOrder(m_db, stockEngine(), m_id, spread(), &error);
    if (o == Outcome::Failed) {
        showError(error);
        return false;
    }
    // With the header and id cleared, IsOpen() is false, and a later Open() would insert a new
    // document.
    m_header = Header{};
    m_lines.clear();
    m_id = 0;
    return true;
}

int VOrderPageLogic::Copy(int newType, int workerId) {
    if (!IsOpen())
        return 0;
    QString error;
    const int id = CopyVOrder(m_db, m_id, newType, workerId, &error);
    if (id == 0) {
        // A failure with an empty error text returns 0 without a message.
        if (!error.isEmpty())
            showError(error);
        return 0;
    }
    // The list page and this page both switch to the copy's type, and the copy is opened in place
    // of the source document.
    SetListDocType(newType);
    m_type = newType;
    m_id = id;
    Open();
    return id;
}

bool VOrderPageLogic::Import(const QString& fileName, QChar separator, bool createItems) {
    if (!IsOpen() || Closed())
        return false;
    const ImportResult r = ImportFile(m_db, m_id, fileName, separator, createItems);
    // The page is reloaded even after a failed import, so it shows what is stored.
    Reload();
    if (!r.ok) {
        showError(r.error);
        return false;
    }
    Services::Prompt().information(QString(), ImportedMessage(r.imported));
    return true;
}

} // namespace VOrders
