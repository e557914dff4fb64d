#pragma once
// Bills and kitchen tickets of the order screen's current order. One renderer makes both from a
// plain-text template with tags and repeated blocks ("<itemcats>", "<items>", "<mods>"):
//   mode 1  the bill: template from table Template (type 9, chosen), else "billtemp.cfg" in the data
//           folder, else the built-in one; settings from section "frmBillConfig" of the configuration;
//   mode 0  the ticket of the notification printer on which qryNotifPrinters stands: its own template
//           and its "params" settings.
// It fills the lines, modifiers, categories and totals, feeds the fiscal driver line by line when the
// bill printer is fiscal, shows the pole message and opens the drawer at the configured moment, runs
// the template script and hands the text to the receipt printer, the electronic journal and the mail
// body. It also carries the main window's bill commands (Services::IBillPrinting).
//
// Lines come from the data module's bill-line query (DBLogic::OpenSOItems) and the order's modifier lines,
// totals from the published current-order totals (SalesState), the order's own tag passes from
// Services::OrderBillTags(), the order screen's bill state from Services::OrderScreen().
// User-interface thread only.

#include "core/services/BillPrinting.h"
#include "core/services/OrderBillTags.h"
#include "devices/bill/BillSettings.h"
#include "devices/bill/BillText.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TPOSFiscPrinter;
class TPOSPrinter;
class TVelmorMemIniFile;
struct TItemRec;
namespace Services {
class IPOSCashDrawer;
class IPOSPrinter;
} // namespace Services

namespace Bill {

struct BillModifier {
    QString name;
    int qty = 0;
    double price = 0;
};

// One row of the bill-line query with its modifier lines, as read for one rendering.
struct BillLine {
    int menuItemId = 0;
    int categoryId = 0;
    QString categoryName;
    QString name, code, altName, note, notes, serialNo, refundReason, cfield1;
    int vatId = 0;
    std::array<QString, 6> applyTax; // flags as stored
    QString nonTaxable;
    bool serialized = false;
    double qty = 0;
    double price = 0;
    QDateTime addTime;
    QByteArray icon;
    QList<BillModifier> modifiers;
};

class BillRenderer : public Services::IBillPrinting {
public:
    // What the main window lends: its Close Order and Log Off commands and the bill configuration
    // window (bill mode); each may be left empty.
    struct Hooks {
        std::function<void()> closeOrder;
        std::function<void()> logOff;
        // Shows the bill configuration window in bill mode; until it exists the renderer stops.
        std::function<void()> showBillConfig;
    };

    BillRenderer(Services::IPOSPrinter& printer, Services::IPOSCashDrawer& drawer, Hooks hooks = {});

    // ---- Entry points
    // Renders and prints; true when the text was printed (a ticket without lines: true, nothing to
    // print). False: stopped for want of a ticket number or a printer, a fiscal receipt that failed,
    // an e-invoice driver without journal text, an output that failed.
    bool PrintTemplate(int mode);
    bool PrintBill() override;
    void PrintBillCommand() override; // "Print Bill"
    void PrintNotifications() override; // "Print Notifications"
    void OpenCashDrawer() override;
    bool BillPrinterSet() override;
    bool ChooseBillPrinter() override;

    // Appends the built-in bill template.
    static void DefaultBillTemplate(QStringList& lines);
    // The bill template of table Template (type 9): one taken silently, several through the chooser.
    bool ChooseBillTemplate(QString& body);

    // The printers the last Print Notifications could not print on (empty when all printed).
    const QStringList& FailedPrinters() const { return m_failedPrinters; }
    // The text of the last rendering as it went to the output (tests).
    const QString& LastText() const { return m_lastText; }

    // ---- Pieces of the rendering, open for tests and the benchmark
    // The lines of the bill-line query that is open on the data module, with their modifiers (the
    // modifier lines of the whole order in one statement, ModifiersSql).
    static QList<BillLine> ReadOpenLines();
    static QString ModifiersSql();
    // Steps 8 to 18 on lines already read: the template with its body and totals filled. The fiscal
    // driver (null: not fiscal) gets its lines as they are rendered. totals: null for the current
    // order's published totals.
    QString RenderBody(const QString& templateText, const QList<BillLine>& lines, TPOSFiscPrinter* fiscal,
                       const POSUtils::OrderTotals* totals = nullptr);

    // The bill configuration's preview: the template (as typed) rendered as the bill (mode 1) or the
    // ticket (mode 0) of a sample order, by the same steps as a printed one, with the settings and
    // mode set on the renderer; printerType as "PrinterType" stores it. Nothing is printed and no
    // device, order, ticket number, journal or mail body is touched; "<ticketno>" reads 1.
    QString RenderSample(const QString& templateText, const Services::SampleOrder& sample, int printerType);

    // The settings and output flags of the rendering under way (set by PrintTemplate; tests set them).
    BillSettings settings;
    BillFormat format;
    int mode = 1;
    // Totals tag inputs besides the totals (read by PrintTemplate).
    QString discName;
    int partsCount = 1;

private:
    struct BodyParts;
    struct CategoryRun;
    BodyParts BodyLayout(const QString& tmpl, const QList<BillLine>& lines) const;
    void FlushCategory(const BodyParts& b, const CategoryRun& c, QString& body) const;
    QString LineCells(const BodyParts& b, const BillLine& l, int lineNo) const;
    TItemRec FiscalRecord(const BillLine& l) const;
    QString RenderModifiers(const BodyParts& b, const BillLine& l, const TItemRec& rec, TPOSFiscPrinter* fiscal,
                            QString& catText);
    void RenderLine(const BodyParts& b, const BillLine& l, int lineNo, TPOSFiscPrinter* fiscal, QString& catText);
    void FiscalDiscount(TPOSFiscPrinter& fiscal) const;
    void FiscalTipsAndSubtotal(TPOSFiscPrinter& fiscal);
    static QString PlaceBody(const QString& tmpl, const QString& body, const BodyParts& b);
    void SetUpPrinter(TPOSPrinter& p, const QString& printerName, int printerType);
    QString LoadTemplate(QString& printerName, int& printerType);
    void ReadOrderHeader(int orderId);
    static void ReplaceTicketTags(QString& text, int ticketNo, const QString& series);
    static void TakeQrCode(QString& text, bool htmlModule, TPOSPrinter* pos, Services::IOrderBillTags& tags);
    void SetFormat(const QString& tmpl, int printerType);
    bool EnsureBillPrinter(QString& printerName, int printerType, TPOSPrinter* pos);
    bool OutputFiscal(const QString& text, TPOSFiscPrinter& fiscal, TPOSPrinter* pos);
    bool OutputText(const QString& text);
    void PrintFiscalLine(TPOSFiscPrinter& fiscal, const QString& name, const TItemRec& rec, double qty, double price);
    void AddIcon(const QByteArray& picture, const QString& lineText);
    bool RenderAndPrint(int mode);
    bool WithPrices() const { return mode == 1 || settings.ShowPricesForItems; }

    Services::IPOSPrinter& m_printer;
    Services::IPOSCashDrawer& m_drawer;
    Hooks m_hooks;
    int m_templateId = 0;
    QStringList m_failedPrinters;
    QString m_lastText;
};

// The text of the bill configuration's preview: the sample order of Services::OrderBillTags() (an
// order without lines where there is none) rendered by a renderer that prints nowhere.
QString PreviewText(const QString& templateText, const BillSettings& settings, int mode, int printerType);

// The program's bill printing: a renderer over the given printer and drawer, installed as
// Services::BillPrinting() for the scope's lifetime (the previous one back at its end).
class ScopedBillPrinting {
public:
    ScopedBillPrinting(Services::IPOSPrinter& printer, Services::IPOSCashDrawer& drawer,
                       BillRenderer::Hooks hooks = {});
    ~ScopedBillPrinting();
    ScopedBillPrinting(const ScopedBillPrinting&) = delete;
    ScopedBillPrinting& operator=(const ScopedBillPrinting&) = delete;
    BillRenderer& Renderer() { return m_renderer; }

private:
    BillRenderer m_renderer;
    Services::IBillPrinting* m_previous = nullptr;
};

} // namespace Bill
