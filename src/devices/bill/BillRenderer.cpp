/*
 * Renders an order, or a sample order, into the text of a bill (mode 1) or of a
 * notification-printer ticket (mode 0), and hands that text to the printer. When the bill printer
 * is fiscal, a receipt is driven on the device alongside. PrintTemplate is the main path: template
 * and settings, printer setup, the open bill lines, the body by category with totals, then ticket,
 * payment, script and QR steps, then output. RenderSample repeats the text steps over a
 * SampleOrder for the preview. mode, settings and format are shared state that every step reads,
 * so they must be set before the body renders.
 */
#include "devices/bill/BillRenderer.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/devices/BillPrinterSetup.h"
#include "core/journal/EJournal.h"
#include "core/logon/Workstation.h"
#include "core/money/Money.h"
#include "core/orders/OrderNumbers.h"
#include "core/prefs/Prefs.h"
#include "core/script/TemplateScript.h"
#include "core/services/AskOnce.h"
#include "core/services/Devices.h"
#include "core/services/OrderBillTags.h"
#include "core/services/OrderScreen.h"
#include "core/services/PoleDisplay.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/state/BillValues.h"
#include "core/state/Flavour.h"
#include "core/state/ReportMail.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "core/templates/ChooseTemplate.h"
#include "core/templates/TemplateTags.h"
#include "core/text/Codec8.h"
#include "core/text/ExSysUtils.h"
#include "core/text/FastStrings.h"
#include "core/text/ShortDate.h"
#include "core/text/Tr.h"
#include "devices/fiscal/POSFiscPrinter.h"
#include "devices/printer/POSPrinter.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace Bill {

namespace {
namespace billrender_detail {

// Builds a QString from a Latin-1 literal; used for field names and template tags.
QString L(const char* text) { return QString::fromLatin1(text); }

// An invalid or null value gives an empty string. That covers a NULL column, and a column index
// below zero, which the at lambda in ReadOpenLines turns into an invalid QVariant.
QString Text(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

// A composed value (already guarded where it holds database text) into every occurrence of the tag.
void Put(QString& text, const QString& tag, const QString& value) {
    // Every occurrence is replaced in place, so a tag used twice in a block receives the value
    // twice.
    FastStrings1::ReplaceAllInPlace(text, tag, value, false);
}

// The text between the first open tag and the first close tag after it.
QString Between(const QString& text, const QString& open, const QString& close) {
    // When the open tag is missing the text is taken from position 0, and when no close tag
    // follows it the rest of the text is returned. For example, "a<x>b</x>c" with "<x>" and "</x>"
    // gives "b".
    const qsizetype a = text.indexOf(open);
    const qsizetype start = a < 0 ? 0 : a + open.size();
    const qsizetype end = text.indexOf(close, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

// The part from the open tag to the end of the close tag (searched from `from`) replaced by value.
bool ReplaceElement(QString& text, const QString& open, const QString& close, const QString& value,
                    qsizetype from = 0) {
    // Both tags must be found, the close tag after the open one, or the text is left unchanged and
    // false is returned. The replaced span runs through the end of the close tag. `from` lets
    // RenderLine target the element of the line it just appended instead of an earlier one.
    const qsizetype a = text.indexOf(open, from);
    if (a < 0)
        return false;
    const qsizetype b = text.indexOf(close, a + open.size());
    if (b < 0)
        return false;
    text.replace(a, b + close.size() - a, value);
    return true;
}

// Template texts end every line with CR LF, whatever the source wrote.
QString NormalizeTemplate(const QString& text) {
    // An empty text stays empty, so callers can still test isEmpty() to fall back to a default
    // template.
    if (text.isEmpty())
        return text;
    // Splitting on all three line endings lets mixed input end up uniform. A single empty piece
    // left by a final line break is dropped, so "a\nb\n" becomes the two lines "a" and "b" before
    // they are joined.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return JoinTemplateLines(lines);
}

// Only the text "1", after trimming, counts as set. "0", empty and any other text do not.
bool IsFlag(const QString& flag) { return flag.trimmed() == QLatin1String("1"); }

// Returns non-null only for a TPOSPrinter whose bill values mark a fiscal printer and whose fiscal
// driver exists and is not the null driver. So a non-null result also means pos was non-null,
// which OutputFiscal relies on when it dereferences pos.
TPOSFiscPrinter* FiscalDriver(TPOSPrinter* pos) {
    if (!pos || !POSUtils::BillValues().IsFiscalPrinter)
        return nullptr;
    TPOSFiscPrinter* fiscal = pos->FiscalPrinter();
    return fiscal && !fiscal->IsNullDriver() ? fiscal : nullptr;
}

// Ends a begun fiscal receipt on every way out of the rendering, so that no device is left in the
// middle of a receipt.
class ReceiptScope {
public:
    // Must be called with a non-null driver. The driver is remembered so that the destructor can
    // still end the receipt when a later step throws.
    void Begin(TPOSFiscPrinter* fiscal) {
        m_fiscal = fiscal;
        m_fiscal->BeginReceipt();
    }
    // std::exchange clears the pointer before the receipt is ended, so calling End and then
    // running the destructor ends the receipt only once.
    void End() {
        if (TPOSFiscPrinter* f = std::exchange(m_fiscal, nullptr))
            f->EndReceipt();
    }
    // Runs on every return and on exceptions from the body, tag or script steps; after an explicit
    // End it does nothing.
    ~ReceiptScope() { End(); }

private:
    TPOSFiscPrinter* m_fiscal = nullptr;
};

// Falls back to the caller's empty ini when no configuration is loaded, so every read then returns
// the key table's defaults. The empty object is owned by the caller because the returned reference
// must outlive this call.
const TVelmorMemIniFile& Config(TVelmorMemIniFile& empty) {
    const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    return ini ? *ini : empty;
}

// An SQL error shows its own message; any other exception shows its what() text decoded as UTF-8.
QString ErrorText(const std::exception& e) {
    if (const auto* sql = dynamic_cast<const Db::SqlError*>(&e))
        return sql->message();
    return QString::fromUtf8(e.what());
}

// Said before the bill configuration window is shown for a bill without a printer.
QString ShowingBillConfigText() {
    return Tr(174, QStringLiteral("You did not select yet a printer for printing bills.\nNow we will show Bill "
                                  "Configuration window.\nPlease select there Printer tab, then press Choose "
                                  "button to choose a printer.\nAfter that press Save button to save the "
                                  "configuration."));
}

} // namespace billrender_detail
} // namespace

namespace br = billrender_detail;

// Keeps references to the printer and the drawer, so both must outlive the renderer. The hooks are
// optional and are tested before each use.
BillRenderer::BillRenderer(Services::IPOSPrinter& printer, Services::IPOSCashDrawer& drawer, Hooks hooks)
    : m_printer(printer), m_drawer(drawer), m_hooks(std::move(hooks)) {}

void BillRenderer::DefaultBillTemplate(QStringList& lines) { lines << DefaultBillTemplateLines(); }

// Without a data module or an open connection nothing is offered and false is returned, which
// sends LoadTemplate on to the template file. On success the chosen template text is placed in
// body.
bool BillRenderer::ChooseBillTemplate(QString& body) {
    if (!HasDataModule() || !frmDM().co().isOpen())
        return false;
    return ChooseTemplate::SelectTemplate(ChooseTemplate::ttBill, Tr(948, QStringLiteral("Choose Template")),
                                          m_templateId, false, body);
}

// Keyed by menuitemid and ordered by menumodid, so ReadOpenLines can fetch the modifiers of the
// whole order in one query and keep each line's modifiers in the order they were entered.
QString BillRenderer::ModifiersSql() {
    return QStringLiteral("select MenuMod.menuitemid, Modifier.name, MenuMod.qty, MenuMod.price from MenuMod "
                          "inner join Modifier on Modifier.modifierid = MenuMod.modifierid "
                          "inner join MenuItem on MenuItem.menuitemid = MenuMod.menuitemid "
                          "where MenuItem.orderid = :orderid order by MenuMod.menumodid");
}

// Reads the bill-line query the caller has already opened, through OpenSOItems. With no data
// module or a closed query the list is empty.
QList<BillLine> BillRenderer::ReadOpenLines() {
    QList<BillLine> lines;
    if (!HasDataModule())
        return lines;
    DataModule& dm = frmDM();
    Db::DataSet& q = dm.qryBill;
    if (!q.isOpen())
        return lines;
    // Field indexes are looked up once, before the loop. A column the query lacks gives -1, which
    // reads as empty text or 0 for every row.
    const int cName = q.fieldIndex(br::L("name")), cCode = q.fieldIndex(br::L("code")),
              cAlt = q.fieldIndex(br::L("altname")), cNote = q.fieldIndex(br::L("note")),
              cNotes = q.fieldIndex(br::L("notes")), cSerial = q.fieldIndex(br::L("serialn")),
              cReason = q.fieldIndex(br::L("refundreason")), cField1 = q.fieldIndex(br::L("cfield1")),
              cVat = q.fieldIndex(br::L("vatid")), cNonTax = q.fieldIndex(br::L("nontaxable")),
              cSerialized = q.fieldIndex(br::L("serialized")), cQty = q.fieldIndex(br::L("qty")),
              cPrice = q.fieldIndex(br::L("price")), cAdd = q.fieldIndex(br::L("addtime")),
              cIcon = q.fieldIndex(br::L("largeicon")), cCat = q.fieldIndex(br::L("itemcatid")),
              cCatName = q.fieldIndex(br::L("catname")), cLine = q.fieldIndex(br::L("menuitemid"));
    // The six tax flag columns are "applytax", then "applytax2" through "applytax6"; only the
    // first has no number suffix.
    std::array<int, 6> cTax{};
    for (int n = 0; n < 6; ++n)
        cTax[n] = q.fieldIndex(n == 0 ? br::L("applytax") : br::L("applytax") + QString::number(n + 1));
    auto at = [&q](int row, int column) { return column < 0 ? QVariant() : q.valueAt(row, column); };

    // Rows are read in place: moving the bill-line query would re-open its modifier lines per line.
    const int count = q.recordCount();
    lines.reserve(count);
    for (int r = 0; r < count; ++r) {
        BillLine l;
        l.menuItemId = at(r, cLine).toInt();
        l.categoryId = at(r, cCat).toInt();
        l.categoryName = br::Text(at(r, cCatName));
        l.name = br::Text(at(r, cName));
        l.code = br::Text(at(r, cCode));
        l.altName = br::Text(at(r, cAlt));
        l.note = br::Text(at(r, cNote));
        l.notes = br::Text(at(r, cNotes));
        l.serialNo = br::Text(at(r, cSerial));
        l.refundReason = br::Text(at(r, cReason));
        l.cfield1 = br::Text(at(r, cField1));
        l.vatId = at(r, cVat).toInt();
        for (int n = 0; n < 6; ++n)
            l.applyTax[n] = br::Text(at(r, cTax[n]));
        l.nonTaxable = br::Text(at(r, cNonTax));
        // The serialized column counts as set only when its text is "1".
        l.serialized = br::IsFlag(br::Text(at(r, cSerialized)));
        l.qty = Db::DecimalValue(at(r, cQty));
        l.price = Db::DecimalValue(at(r, cPrice));
        l.addTime = at(r, cAdd).toDateTime();
        l.icon = at(r, cIcon).toByteArray();
        lines.append(std::move(l));
    }
    // An order without lines skips the modifier query altogether.
    if (lines.isEmpty())
        return lines;

    // The modifier lines of every line of the order at once, in menumodid order.
    QHash<int, QList<BillModifier>> modifiers;
    // The order id is taken from the bill query's own "orderid" parameter, so the modifiers always
    // belong to the same order as the lines just read.
    QSqlQuery mods = Db::Sql::select(dm.co(), ModifiersSql(), {{br::L("orderid"), q.param(br::L("orderid"))}});
    while (mods.next())
        modifiers[mods.value(0).toInt()].append(
            {br::Text(Db::FieldValue(mods, 1)), mods.value(2).toInt(), Db::DecimalValue(mods.value(3))});
    // A line with no modifier rows gets an empty list from value().
    for (BillLine& l : lines)
        l.modifiers = modifiers.value(l.menuItemId);
    return lines;
}

// With ShowName off the device receives an empty name. With ShowDiscountedPrices and a nonzero
// order discount, the price is cut by the discount rate and rounded: 10.00 at rate 0.15 gives
// 8.50, and FiscalDiscount then sends no separate discount. A negative price is sent as a refund
// of its absolute value, so -2.00 becomes RefundItem at 2.00.
void BillRenderer::PrintFiscalLine(TPOSFiscPrinter& fiscal, const QString& name, const TItemRec& rec, double qty,
                                   double price) {
    const QString lineName = settings.ShowName ? name : QString();
    const POSUtils::OrderTotals& t = POSUtils::CurrentOrderTotals();
    if (settings.ShowDiscountedPrices && t.DiscountAmount != 0)
        price = POSUtils::RoundMoney(price * (1 - t.DiscountRate));
    if (price >= 0)
        fiscal.SellItem(lineName, rec, qty, price);
    else
        fiscal.RefundItem(lineName, rec, qty, -price);
}

// Only a TPOSPrinter takes icons. Other printers and empty pictures are ignored. The stored bytes
// are decoded with QImage::fromData and passed on with the line's rendered text.
void BillRenderer::AddIcon(const QByteArray& picture, const QString& lineText) {
    auto* pos = dynamic_cast<TPOSPrinter*>(&m_printer);
    if (!pos || picture.isEmpty())
        return;
    pos->AddIcon(QImage::fromData(picture), lineText);
}

// The layout of the body, fixed before any line is rendered: column widths and the template's
// repeated blocks.
struct BillRenderer::BodyParts {
    ColumnWidths w;
    // Characters per line, copied from CharsCount; the plain dashes line and the widths depend on
    // it.
    int cc = 0;
    bool withPrices = false;
    bool catBlockOn = false, itemBlockOn = false, modBlockOn = false;
    QString catBlock, itemBlock, modBlock;
    // The name column width: the block width inside an item block, the plain width otherwise.
    int nameW = 0;
    bool useTickets = false;
};

// The lines of one category while they are rendered.
struct BillRenderer::CategoryRun {
    QString name;
    QString text;
    double total = 0;
    double qty = 0;
};

// Widths are computed over every line before any line renders, so all rows share one column
// layout.
BillRenderer::BodyParts BillRenderer::BodyLayout(const QString& tmpl, const QList<BillLine>& lines) const {
    const BillSettings& s = settings;
    BodyParts b;
    b.cc = s.CharsCount;
    b.withPrices = WithPrices();
    QList<WidthInput> widthLines;
    widthLines.reserve(lines.size());
    for (const BillLine& l : lines)
        widthLines.append({l.qty, l.price, LineTaxNames(l.applyTax)});
    b.w = ComputeWidths(widthLines, b.cc, b.withPrices, s.ShowQuantity, s.ShowPrice, s.ShowTaxName, s.MaxItemNameLen);
    // A block is active only when its closing tag is in the template. The <mods> block counts only
    // inside the <items> block, so a <mods> element elsewhere is left as plain text.
    b.catBlockOn = tmpl.contains(QLatin1String("</itemcats>"));
    b.catBlock = b.catBlockOn ? br::Between(tmpl, br::L("<itemcats>"), br::L("</itemcats>")) : QString();
    b.itemBlockOn = tmpl.contains(QLatin1String("</items>"));
    b.itemBlock = b.itemBlockOn ? br::Between(tmpl, br::L("<items>"), br::L("</items>")) : QString();
    b.modBlockOn = b.itemBlockOn && b.itemBlock.contains(QLatin1String("</mods>"));
    b.modBlock = b.modBlockOn ? br::Between(b.itemBlock, br::L("<mods>"), br::L("</mods>")) : QString();
    b.nameW = b.itemBlockOn ? b.w.blockName : b.w.name;
    // Read from the preferences here so that LineCells only asks the order screen for net prices
    // when tickets are in use.
    b.useTickets = Preferences::Prefs()->UseTickets;
    return b;
}

// A finished category: its block filled, or its heading line and its lines.
void BillRenderer::FlushCategory(const BodyParts& b, const CategoryRun& c, QString& body) const {
    using namespace POSUtils;
    const BillFormat& f = format;
    // The category name gets the width left over after the numeric columns. Its quantity is the
    // count RenderBody kept: lines, or summed quantities with CalcQtyForCats.
    const QString name = f.ValueCell(c.name, b.w.Rest(b.cc), true);
    const QString qty = f.PadCell(FormatQty(c.qty), b.w.qty, false);
    // With a category block, the category's rendered lines go into its <items>…</items> element,
    // or into a bare <items> tag. ShowCategories and ShowMenuItems are not consulted in this
    // branch.
    if (b.catBlockOn) {
        QString block = b.catBlock;
        br::Put(block, br::L("<itemcatname>"), name);
        br::Put(block, br::L("<itemcatqty>"), qty);
        br::Put(block, br::L("<itemcattotal>"), FormatMoney(c.total));
        if (block.contains(QLatin1String("</items>")))
            br::ReplaceElement(block, br::L("<items>"), br::L("</items>"), c.text);
        else
            br::Put(block, br::L("<items>"), c.text);
        body += block;
        return;
    }
    // On a plain heading row an empty price cell keeps the category total under the line-total
    // column when prices are shown.
    if (settings.ShowCategories) {
        QString line = name + qty;
        if (b.withPrices) {
            if (settings.ShowPrice)
                line += f.PadCell(QString(), b.w.price, true);
            line += f.PadCell(FormatMoney(c.total), b.w.total, false);
        }
        body += line + kCrLf;
    }
    if (settings.ShowMenuItems)
        body += c.text;
}

// The line's own text: the item block filled, or the cells of a plain line.
QString BillRenderer::LineCells(const BodyParts& b, const BillLine& l, int lineNo) const {
    using namespace POSUtils;
    const BillFormat& f = format;
    const ColumnWidths& w = b.w;
    // The three numeric cells are built first because both the plain row and the item block use
    // them. The total cell is qty × price, so 2 × 3.50 gives 7.00.
    const QString qtyCell = f.HtmlCell(f.SpanClass(f.PadCell(FormatQty(l.qty), w.qty, false), br::L("itemqty")));
    const QString priceCell =
        f.HtmlCell(f.SpanClass(f.PadCell(FormatMoney(l.price), w.price, false), br::L("itemprice")));
    const QString totalCell =
        f.HtmlCell(f.SpanClass(f.PadCell(FormatMoney(l.qty * l.price), w.total, false), br::L("itemtotal")));
    // Without an item block the row is the name cell and the quantity, then price and total when
    // prices are shown, then the padded tax names when ShowTaxName is on.
    if (!b.itemBlockOn) {
        QString lineText = f.HtmlCell(f.SpanClass(f.ValueCell(l.name, b.nameW, true), br::L("itemname"))) + qtyCell;
        if (b.withPrices) {
            if (settings.ShowPrice)
                lineText += priceCell;
            lineText += totalCell;
        }
        if (settings.ShowTaxName)
            lineText += f.HtmlCell(u' ' + f.PadCell(LineTaxNames(l.applyTax), w.tax, true));
        return lineText;
    }
    // With an item block, each tag in a copy of the block receives its cell. Tags the block does
    // not use are simply not found.
    QString lineText = b.itemBlock;
    br::Put(lineText, br::L("<itemno>"), f.HtmlCell(f.SpanClass(QString::number(lineNo), br::L("itemno"))));
    br::Put(lineText, br::L("<itemcode>"), f.HtmlCell(f.SpanClass(f.Value(l.code), br::L("itemcode"))));
    br::Put(lineText, br::L("<itemname>"),
            f.HtmlCell(f.SpanClass(f.ValueCell(l.name, b.nameW, true), br::L("itemname"))));
    br::Put(lineText, br::L("<itemqty>"), qtyCell);
    br::Put(lineText, br::L("<itemprice>"), priceCell);
    br::Put(lineText, br::L("<itemtotal>"), totalCell);
    // The tags "<itemapplytax1>" through "<itemapplytax6>" receive the line's raw tax flag texts.
    for (int n = 0; n < 6; ++n)
        br::Put(lineText, br::L("<itemapplytax") + QString::number(n + 1) + u'>', f.Value(l.applyTax[n]));
    // Net price tags are filled only when tickets are in use; otherwise those tags stay in the
    // text. The order screen is asked once per line.
    if (b.useTickets) {
        const double net = Services::OrderScreen().NetPriceOf(l.menuItemId);
        br::Put(lineText, br::L("<itemnetprice>"),
                f.HtmlCell(f.SpanClass(f.PadCell(FormatMoney(net), w.price, false), br::L("itemnetprice"))));
        br::Put(lineText, br::L("<itemnettotal>"),
                f.HtmlCell(f.SpanClass(f.PadCell(FormatMoney(l.qty * net), w.total, false), br::L("itemnettotal"))));
    }
    return lineText;
}

// The line's record on the fiscal receipt.
TItemRec BillRenderer::FiscalRecord(const BillLine& l) const {
    // A tax flag reaches the receipt only when that tax is calculated in the program settings and
    // the line's own flag is "1".
    const POSUtils::ProgramSettings& ps = POSUtils::Settings();
    TItemRec rec;
    rec.VatId = l.vatId;
    rec.ApplyTax1 = ps.CalcTax[0] && br::IsFlag(l.applyTax[0]);
    rec.ApplyTax2 = ps.CalcTax[1] && br::IsFlag(l.applyTax[1]);
    rec.ApplyTax3 = ps.CalcTax[2] && br::IsFlag(l.applyTax[2]);
    rec.ApplyTax4 = ps.CalcTax[3] && br::IsFlag(l.applyTax[3]);
    rec.ApplyTax5 = ps.CalcTax[4] && br::IsFlag(l.applyTax[4]);
    rec.ApplyTax6 = ps.CalcTax[5] && br::IsFlag(l.applyTax[5]);
    rec.NonTaxable = br::IsFlag(l.nonTaxable);
    rec.CField1 = l.cfield1;
    return rec;
}

// The line's modifiers: rows of their own in catText, or the text of the line's modifier element
// (returned). A priced modifier reaches the fiscal receipt whether or not it is printed, a negative one
// as a refund line, so that the receipt's total equals the bill's; a free one does not.
QString BillRenderer::RenderModifiers(const BodyParts& b, const BillLine& l, const TItemRec& rec,
                                      TPOSFiscPrinter* fiscal, QString& catText) {
    using namespace POSUtils;
    const BillFormat& f = format;
    const ColumnWidths& w = b.w;
    QString modText;
    for (const BillModifier& m : l.modifiers) {
        // A free modifier is printed only with ShowFreeModifiers. The fiscal step below does not
        // depend on this choice.
        if (settings.ShowFreeModifiers || m.price > 0) {
            if (b.modBlockOn) {
                QString block = b.modBlock;
                br::Put(block, br::L("<modname>"), f.HtmlCell(f.ValueCell(m.name, b.nameW, true)));
                br::Put(block, br::L("<modqty>"), f.HtmlCell(f.PadCell(QString::number(m.qty), w.qty, false)));
                br::Put(block, br::L("<modprice>"), f.HtmlCell(f.PadCell(FormatMoney(m.price), w.price, false)));
                br::Put(block, br::L("<modtotal>"),
                        f.HtmlCell(f.PadCell(FormatMoney(m.price * m.qty), w.total, false)));
                modText += f.HtmlRow(block);
            } else {
                // Plain modifier rows are indented by three spaces and take the full width left
                // after the numeric columns. They go straight into the category text rather than
                // into the returned text.
                QString row = f.HtmlCell(f.ValueCell(QStringLiteral("   ") + m.name, w.Rest(b.cc), true)) +
                              f.HtmlCell(f.PadCell(QString::number(m.qty), w.qty, false));
                if (b.withPrices) {
                    if (settings.ShowPrice)
                        row += f.HtmlCell(f.PadCell(FormatMoney(m.price), w.price, false));
                    row += f.HtmlCell(f.PadCell(FormatMoney(m.price * m.qty), w.total, false));
                }
                catText += f.HtmlRow(row) + kCrLf;
            }
        }
        // The fiscal quantity is the line quantity times the modifier quantity, so 2 of a line
        // with a ×3 modifier sends 6. CField1 is cleared so the line's custom field is not
        // repeated on each modifier record.
        if (fiscal && m.price != 0) {
            TItemRec modRec = rec;
            modRec.CField1.clear();
            PrintFiscalLine(*fiscal, QStringLiteral("   ") + m.name, modRec, l.qty * m.qty, m.price);
        }
    }
    return modText;
}

// One line of the bill with everything under it, appended to its category's text.
void BillRenderer::RenderLine(const BodyParts& b, const BillLine& l, int lineNo, TPOSFiscPrinter* fiscal,
                              QString& catText) {
    using namespace POSUtils;
    const BillFormat& f = format;
    const BillSettings& s = settings;
    const QString lineText = LineCells(b, l, lineNo);
    // Marks where this line's text begins in the category text, so the <mods> replacement further
    // down finds this line's element and not one left earlier.
    const qsizetype lineStart = catText.size();
    catText += f.HtmlRow(lineText) + kCrLf;
    // The rest of a cut name, the alternative name, the item's note.
    if (s.WrapItemNames && l.name.size() > b.nameW && b.nameW >= 0)
        catText += f.HtmlRow(f.HtmlCell(f.Value(l.name.mid(b.nameW)))) + kCrLf;
    if (s.ShowAltName && !l.altName.isEmpty())
        catText += f.HtmlRow(f.HtmlCell(f.ValueCell(l.altName, b.cc, true))) + kCrLf;
    if (s.ShowNote && !l.note.isEmpty())
        catText += f.HtmlRow(f.HtmlCell(f.WrapText(f.Value(l.note)))) + kCrLf;
    // The icon is attached together with the line's rendered text.
    if (s.ShowMenuItemIcons && !l.icon.isEmpty())
        AddIcon(l.icon, lineText);
    // The line on the fiscal receipt, then its modifiers.
    TItemRec rec;
    // rec stays default-built when there is no fiscal driver; RenderModifiers only reads it when a
    // driver is present.
    if (fiscal) {
        rec = FiscalRecord(l);
        PrintFiscalLine(*fiscal, l.name, rec, l.qty, l.price);
    }
    const QString modText = RenderModifiers(b, l, rec, fiscal, catText);
    // This line's own modifier element takes the modifier text.
    if (b.modBlockOn)
        br::ReplaceElement(catText, br::L("<mods>"), br::L("</mods>"), modText, lineStart);
    // Time added, serial number, refund reason, the line's notes.
    if (s.ShowTimeAdded && l.addTime.isValid())
        catText += f.WrapText(DateText::ShortDate(l.addTime.date()) + u' ' +
                              l.addTime.time().toString(QStringLiteral("hh:mm:ss"))) +
                   kCrLf;
    if ((ProductFlavour() == 1 || ProductFlavour() == 3) && l.serialized && !l.serialNo.isEmpty())
        catText += f.ValueCell(Tr(583, QStringLiteral("Serial #:")) + u' ' + l.serialNo, b.cc, true) + kCrLf;
    // Refund reasons print only on bills (mode 1), never on notification tickets.
    if (mode == 1 && !l.refundReason.isEmpty())
        catText += f.WrapText(f.Value(l.refundReason)) + kCrLf;
    if (s.ShowNotesForItems && !l.notes.isEmpty())
        catText += f.WrapText(f.Value(l.notes)) + kCrLf;
}

// The order's discount for the fiscal receipt (or the whole sale as one line without item lines).
void BillRenderer::FiscalDiscount(TPOSFiscPrinter& fiscal) const {
    // With discounted prices the discount is already inside each sent price, so the receipt's
    // discount is 0.
    const POSUtils::OrderTotals& totals = POSUtils::CurrentOrderTotals();
    fiscal.Discount = settings.ShowDiscountedPrices ? 0 : totals.DiscountAmount;
    // Without item lines no line was sent to the device. The whole subtotal after discount is then
    // sold as one unnamed line with a blank record, and no separate discount is given.
    if (!settings.ShowMenuItems) {
        fiscal.Discount = 0;
        TItemRec rec;
        POSFiscPrinter::InitItemRec(rec);
        fiscal.SellItem(QString(), rec, 1, totals.OrderSubtotalAfterDiscount);
    }
}

// Tips and the subtotal of the fiscal receipt.
void BillRenderer::FiscalTipsAndSubtotal(TPOSFiscPrinter& fiscal) {
    const POSUtils::OrderTotals& totals = POSUtils::CurrentOrderTotals();
    // Tips are sent as their own line under the tips name and VAT id from the settings. Subtotal
    // follows in every case.
    if (totals.OrderTips > 0) {
        const POSUtils::ProgramSettings& ps = POSUtils::Settings();
        TItemRec rec;
        POSFiscPrinter::InitItemRec(rec);
        rec.VatId = ps.TipsVATID;
        PrintFiscalLine(fiscal, ps.TipsName, rec, 1, totals.OrderTips);
    }
    fiscal.Subtotal();
}

// The rendered body in the place of the template's repeated block (or of its "--" line).
QString BillRenderer::PlaceBody(const QString& tmpl, const QString& body, const BodyParts& b) {
    // The block, from its open tag through its close tag, is replaced by the body. The numbers 11
    // and 8 are the lengths of "</itemcats>" and "</items>". The close tag is known to exist
    // because the block is active. A missing open tag makes left() take nothing.
    if (b.catBlockOn) {
        const qsizetype a = tmpl.indexOf(QLatin1String("<itemcats>"));
        const qsizetype e = tmpl.indexOf(QLatin1String("</itemcats>"));
        return tmpl.left(qMax<qsizetype>(a, 0)) + body + tmpl.mid(e + 11);
    }
    if (b.itemBlockOn) {
        const qsizetype a = tmpl.indexOf(QLatin1String("<items>"));
        const qsizetype e = tmpl.indexOf(QLatin1String("</items>"));
        return tmpl.left(qMax<qsizetype>(a, 0)) + body + tmpl.mid(e + 8);
    }
    // Without blocks, every "--" in the template is replaced by the body.
    return FastStrings1::ReplaceAll(tmpl, br::L("--"), body, true);
}

QString BillRenderer::RenderBody(const QString& templateText, const QList<BillLine>& lines, TPOSFiscPrinter* fiscal,
                                 const POSUtils::OrderTotals* totals) {
    const BodyParts b = BodyLayout(templateText, lines);

    // Lines, by category.
    QString body;
    CategoryRun cat;
    bool inCategory = false;
    int prevCategory = 0;
    double itemCount = 0;
    int lineNo = 0;
    for (const BillLine& l : lines) {
        // A new category starts whenever the category id differs from the previous line's, so
        // lines must arrive grouped by category. A category that appears twice, apart, is flushed
        // twice.
        if (!inCategory || l.categoryId != prevCategory) {
            if (inCategory)
                FlushCategory(b, cat, body);
            inCategory = true;
            prevCategory = l.categoryId;
            cat = CategoryRun{l.categoryName.trimmed(), QString(), 0, 0};
        }
        // itemCount sums quantities, while cat.qty counts lines unless CalcQtyForCats is set.
        // Lines of quantity 2 and 3 give 5, against 2 lines.
        itemCount += l.qty;
        ++lineNo;
        cat.total += l.qty * l.price;
        cat.qty += settings.CalcQtyForCats ? l.qty : 1;
        if (settings.ShowMenuItems)
            RenderLine(b, l, lineNo, fiscal, cat.text);
    }
    // The discount follows every item line, and tips and subtotal follow after that, matching the
    // order a receipt expects.
    if (fiscal)
        FiscalDiscount(*fiscal);
    if (inCategory)
        FlushCategory(b, cat, body);
    // The dashes line closes a body that has neither blocks nor a table.
    if (!format.table && !b.itemBlockOn && !b.catBlockOn)
        body += QString(qMax(b.cc, 0), u'-');
    if (fiscal)
        FiscalTipsAndSubtotal(*fiscal);

    // The body into the template, then the totals.
    QString text = PlaceBody(templateText, body, b);
    TotalsTagInput in;
    // Sample totals, when given, take the place of the current order's totals.
    in.totals = totals ? *totals : POSUtils::CurrentOrderTotals();
    in.discName = discName;
    in.partsCount = partsCount;
    in.itemCount = itemCount;
    ReplaceTotalsTags(text, in, format);
    return text;
}

void BillRenderer::SetUpPrinter(TPOSPrinter& p, const QString& printerName, int printerType) {
    p.Copies = settings.BillCopies;
    p.SetPrinterType(printerType);
    // For printer type 1 the local UNC prefix is stripped from the name; other types keep the name
    // as stored.
    p.SetPrinterName(printerType == 1 ? POSUtils::StripLocalUncPrefix(printerName) : printerName);
    p.ShowLogo = settings.ShowLogo;
    p.LogoOnFirstCopyOnly = settings.ShowLogoOnlyOnFirstCopy;
    p.LogoFile = POSUtils::Settings().PropertyLogoPath;
    p.StretchLogo = settings.StretchLogo;
    p.Autocut = settings.AutocutBill;
    p.CuttingRate = settings.CuttingRate;
    // An empty BillFont keeps the printer's current font.
    if (!settings.BillFont.isEmpty()) {
        try {
            p.Font = ExSysUtils::StrToFont(settings.BillFont).toQFont();
        } catch (const std::exception&) {
            // An unreadable font text keeps the printer's font.
        }
    }
    p.PrintInCenter = settings.PrintInCenter;
    p.ShowItemIcons = settings.ShowMenuItemIcons;
    p.IconScale = settings.IconScaleFactor;
    p.LogoScale = settings.LogoScaleFactor;
    p.QRScale = settings.QRCodeScaleFactor;
    p.PrnModule = settings.PrnModule;
    p.MarginTop = settings.MarginTop;
    p.MarginLeft = settings.MarginLeft;
    p.MarginBottom = settings.MarginBottom;
    p.MarginRight = settings.MarginRight;
    p.Port = settings.PrnCOMPort;
    p.PrnCommand = settings.PrnCommand;
    // Only bills can be fiscal; a notification ticket never is, whatever the bill values say.
    p.IsFiscalPrinter = mode == 1 && POSUtils::BillValues().IsFiscalPrinter;
}

// Header step: the template and settings of the bill (mode 1) or of the notification printer's ticket,
// with the printer they go to.
QString BillRenderer::LoadTemplate(QString& printerName, int& printerType) {
    using namespace POSUtils;
    DataModule& dm = frmDM();
    QString tmpl;
    if (mode == 1) {
        TVelmorMemIniFile empty;
        const TVelmorMemIniFile& ini = br::Config(empty);
        LoadBillPrinterSettings(ini, &m_printer);
        settings = BillSettings::Read(ini);
        printerName = BillValues().BillPrinterName;
        printerType = BillValues().PrinterType;
        QString body;
        const QString file = dm.DataFolder() + QStringLiteral("billtemp.cfg");
        // Template sources for a bill are tried in this order: a template chosen from the
        // database, then "billtemp.cfg" decoded with the 8-bit codec, then the built-in lines. A
        // file that exists but cannot be opened leaves the template empty.
        if (ChooseBillTemplate(body)) {
            tmpl = br::NormalizeTemplate(body);
        } else if (QFile::exists(file)) {
            QFile in(file);
            if (in.open(QIODevice::ReadOnly))
                tmpl = br::NormalizeTemplate(Codec8::Decode(in.readAll()));
        } else {
            QStringList lines;
            DefaultBillTemplate(lines);
            tmpl = JoinTemplateLines(lines);
        }
    } else {
        Db::DataSet& np = dm.qryNotifPrinters;
        // Ticket settings come from the row's params text. cntype is stored one lower than
        // printerType, so cntype 0 becomes type 1.
        settings = BillSettings::FromParams(br::Text(np.value(br::L("params"))));
        printerName = br::Text(np.value(br::L("ldn")));
        printerType = np.value(br::L("cntype")).toInt() + 1;
        tmpl = br::NormalizeTemplate(br::Text(np.value(br::L("template"))));
        // A row without a template prints the built-in ticket template.
        if (tmpl.isEmpty())
            tmpl = JoinTemplateLines(DefaultTicketTemplateLines());
    }
    // The chosen width is put in the shared printer values, where the later payment tags read it.
    BillValues().BillCharsCount = settings.CharsCount;
    // Only the bill's own moment counts: a kitchen ticket printed right after a bill (notifications
    // after Print Bill) must not stop the drawer from opening after that bill.
    if (mode == 1)
        EditSettings().CashDrawerMode = settings.CashDrawerMode;
    return tmpl;
}

// The order header the totals tags read besides the totals: parts and discount name.
void BillRenderer::ReadOrderHeader(int orderId) {
    QSqlQuery order =
        Db::Sql::select(frmDM().co(),
                        QStringLiteral("select o.partscount, d.disc_name from SOrder o left join OrderDisc d on "
                                       "d.orderdiscid = o.orderdiscid where o.orderid = :orderid"),
                        {{QStringLiteral("orderid"), orderId}});
    // Defaults are set before reading, so an order without a row gives one part and no discount
    // name. An order without a discount joins as NULL, which reads as empty.
    partsCount = 1;
    discName.clear();
    if (order.next()) {
        partsCount = order.value(0).toInt();
        discName = br::Text(order.value(1));
    }
}

// The ticket number is put in as plain text. The series and the order type's code go through
// ReplaceTagValue; the code is looked up for the order type on screen.
void BillRenderer::ReplaceTicketTags(QString& text, int ticketNo, const QString& series) {
    br::Put(text, QStringLiteral("<ticketno>"), QString::number(ticketNo));
    POSUtils::ReplaceTagValue(text, QStringLiteral("<ticketseries>"), series);
    const QVariant code =
        Db::Sql::value(frmDM().co(), QStringLiteral("select code from ordertype where ordertypeid=:ordertypeid"),
                       {{QStringLiteral("ordertypeid"), Services::OrderScreen().OrderTypeId()}});
    POSUtils::ReplaceTagValue(text, QStringLiteral("<ordertypecode>"), code);
}

// The QR element: kept for the HTML module, else its content becomes the printer's QR text.
void BillRenderer::TakeQrCode(QString& text, bool htmlModule, TPOSPrinter* pos, Services::IOrderBillTags& tags) {
    // The KSA QR tag pass runs first, for either module.
    tags.ReplaceQrCodeKsaTag(text);
    if (htmlModule)
        return;
    // Only the first <qrcode>…</qrcode> pair is cut out. The numbers 8 and 9 are the lengths of
    // the open and close tags. Without a printer, as in the preview, the content is dropped.
    const qsizetype a = text.indexOf(QLatin1String("<qrcode>"));
    const qsizetype b = a < 0 ? -1 : text.indexOf(QLatin1String("</qrcode>"), a);
    if (a >= 0 && b >= 0) {
        const QString content = text.mid(a + 8, b - a - 8);
        text.remove(a, b + 9 - a);
        if (pos)
            pos->QRText = content;
    }
}

// A bill without a chosen printer: said, and the bill configuration offered; false when still none.
bool BillRenderer::EnsureBillPrinter(QString& printerName, int printerType, TPOSPrinter* pos) {
    using namespace POSUtils;
    // Only a window that is there to show is announced.
    if (m_hooks.showBillConfig)
        Services::Prompt().information(QString(), br::ShowingBillConfigText());
    else
        Services::Prompt().information(
            QString(), Tr(7251, QStringLiteral("No printer is chosen for printing bills, so the bill was not "
                                               "printed.\nThe bill printer is chosen in main menu - Configuration "
                                               "- Bill Configuration...")));
    // After the window closes, the printer settings are reloaded, so a name chosen there is used
    // for this very bill.
    if (m_hooks.showBillConfig) {
        m_hooks.showBillConfig();
        TVelmorMemIniFile empty;
        LoadBillPrinterSettings(br::Config(empty), &m_printer);
        printerName = BillValues().BillPrinterName;
        if (pos && !printerName.isEmpty())
            pos->SetPrinterName(printerType == 1 ? StripLocalUncPrefix(printerName) : printerName);
    }
    if (!printerName.isEmpty())
        return true;
    // The QR text is cleared so that it is not left behind for the next print.
    if (pos)
        pos->QRText.clear();
    return false;
}

// Output of a fiscal bill whose receipt has ended: done by the device, or (e-invoice driver) its
// journal printed in the place of "<fiscaljournal>".
bool BillRenderer::OutputFiscal(const QString& text, TPOSFiscPrinter& fiscal, TPOSPrinter* pos) {
    // pos is non-null here, because FiscalDriver only returns a driver for a TPOSPrinter. A
    // receipt the device did not accept gives false.
    if (!fiscal.ReceiptOk())
        return false;
    if (!pos->IsEInvoiceDriver())
        return true; // the fiscal device printed the receipt
    // For an e-invoice driver the printer's QR text becomes the verification code. The journal
    // goes in place of the first "<fiscaljournal>", or stands alone when the tag is absent. An
    // empty journal clears the QR text and gives false.
    pos->QRText = fiscal.VerificationQRCode();
    const QString journal = fiscal.Journal();
    if (journal.isEmpty()) {
        pos->QRText.clear();
        return false;
    }
    const QString tag = QStringLiteral("<fiscaljournal>");
    const qsizetype at = text.indexOf(tag);
    const QString out = at >= 0 ? text.left(at) + journal + text.mid(at + tag.size()) : journal;
    m_lastText = out;
    return OutputText(out);
}

bool BillRenderer::OutputText(const QString& text) {
    // Only text the printer accepted is appended to the electronic journal.
    if (!m_printer.Print(text))
        return false;
    POSUtils::AppendEJournal(text, Services::OrderScreen().IsFCOrderType(), false);
    return true;
}

bool BillRenderer::PrintTemplate(int renderMode) {
    using namespace POSUtils;
    // mode is set first because LoadTemplate, SetUpPrinter, the body steps and the fiscal checks
    // all read it.
    mode = renderMode;
    m_lastText.clear();
    Services::IOrderScreen& screen = Services::OrderScreen();
    Services::IOrderBillTags& orderTags = Services::OrderBillTags();
    auto* pos = dynamic_cast<TPOSPrinter*>(&m_printer);

    // Header: template, settings, the receipt printer, business and order tags.
    QString printerName;
    int printerType = 1;
    QString tmpl = LoadTemplate(printerName, printerType);
    if (pos)
        SetUpPrinter(*pos, printerName, printerType);
    // The HTML module counts only for printer type 1, the same test SetFormat and RenderSample
    // make.
    const bool htmlModule = printerType == 1 && settings.PrnModule == TPOSPrinter::ModuleHtml;
    SetFormat(tmpl, printerType);
    ReplacePropertyTags(tmpl);

    // The lines; a ticket without lines has nothing to print.
    const int orderId = screen.OrderId();
    // Opens the bill-line query that ReadOpenLines reads: for a bill or a ticket, optionally only
    // new items or items of all categories.
    DBLogic::OpenSOItems(mode == 1, orderId, settings.PrintOnlyNewItems, settings.PrintAllCatsItems,
                         settings.ShowCategories);
    const QList<BillLine> lines = ReadOpenLines();
    // A ticket without lines counts as printed, so PrintNotifications does not list its printer
    // among the failed ones.
    if (mode == 0 && lines.isEmpty())
        return true;

    // The order's tags; the icons of the last print go.
    orderTags.ReplaceOrderTags(tmpl);
    // The icons of the previous print are cleared, at the item icon size from the settings.
    if (pos)
        pos->ClearIcons(Settings().ItemIconWidth, Settings().ItemIconHeight);
    ReadOrderHeader(orderId);

    // The ticket number is drawn before a fiscal receipt begins, so that a refused number
    // leaves no receipt open on the device.
    const bool tickets = mode == 1 && Preferences::Prefs()->UseTickets;
    int ticketNo = 0;
    QString series;
    if (tickets) {
        // A result of 0 means no number was given; the bill then stops before any receipt or
        // output.
        ticketNo = DBLogic::NextTicketNo(frmDM().co(), screen.OrderTypeId(), series, screen.TicketStatus() == 2, 0);
        if (ticketNo == 0)
            return false;
    }

    // Lines and totals with their taxes, with the fiscal receipt when the bill printer is fiscal.
    TPOSFiscPrinter* fiscal = mode == 1 ? br::FiscalDriver(pos) : nullptr;
    br::ReceiptScope receipt;
    if (fiscal) {
        orderTags.SetFiscalInvoiceData(true);
        receipt.Begin(fiscal);
    }
    QString text = RenderBody(tmpl, lines, fiscal);
    // The bill-line query was read in place: it still stands on the row it stood on.
    if (tickets)
        ReplaceTicketTags(text, ticketNo, series);

    // Payments (a fiscal bill also tenders them on the receipt).
    screen.SetPrintMode(mode);
    orderTags.ReplacePaymentTags(text);
    // Pole message; the drawer when it opens before the bill prints.
    if (mode == 1) {
        // The pole message and, with CashDrawerMode 0, the drawer come before the output. Mode 1
        // instead opens the drawer in PrintBillCommand after a successful print.
        ShowPoleMessage(QStringLiteral("OnPrintBill"), {});
        if (settings.CashDrawerMode == 0)
            OpenCashDrawer();
    }
    // The template script.
    RunTemplateScript(text);
    text = TrimLeadingLineBreaks(text);
    // A fiscal bill keeps its QR element in the text.
    if (mode == 1 && !fiscal && text.contains(QLatin1String("<qrcode>")))
        TakeQrCode(text, htmlModule, pos, orderTags);
    // The mail body of the last bill.
    if (mode == 1)
        SendMail::SetReportMailBody(text);
    // No printer chosen for the bill.
    if (mode == 1 && !fiscal && printerType != 3 && printerType != 4 && printerName.isEmpty() &&
        !EnsureBillPrinter(printerName, printerType, pos))
        return false;

    // Output.
    m_lastText = text;
    if (fiscal) {
        // The receipt is ended on the device before its result is checked and the text goes out.
        receipt.End();
        return OutputFiscal(text, *fiscal, pos);
    }
    return OutputText(text);
}

void BillRenderer::SetFormat(const QString& tmpl, int printerType) {
    // HTML output needs printer type 1, the HTML module and UseHTMLTags. Table layout also needs
    // "<table" somewhere in the template.
    const bool htmlModule = printerType == 1 && settings.PrnModule == TPOSPrinter::ModuleHtml;
    format.html = htmlModule && settings.UseHTMLTags;
    format.table = format.html && tmpl.contains(QLatin1String("<table"));
    format.charsCount = settings.CharsCount;
}

// PrintTemplate's text steps in the same order, over the sample instead of the order on screen.
QString BillRenderer::RenderSample(const QString& templateText, const Services::SampleOrder& sample, int printerType) {
    using namespace POSUtils;
    m_lastText.clear();
    QString tmpl = br::NormalizeTemplate(templateText);
    // Only a ticket falls back to the built-in template here; an empty bill template previews as
    // empty.
    if (mode == 0 && tmpl.isEmpty())
        tmpl = JoinTemplateLines(DefaultTicketTemplateLines());
    const bool htmlModule = printerType == 1 && settings.PrnModule == TPOSPrinter::ModuleHtml;
    SetFormat(tmpl, printerType);
    // The payment lines take the bill width from the printer values, as LoadTemplate leaves them; the
    // running bill printer keeps its own.
    const int chars = BillValues().BillCharsCount;
    BillValues().BillCharsCount = settings.CharsCount;
    ReplacePropertyTags(tmpl);

    QList<BillLine> lines;
    int lineId = 0;
    for (const Services::SampleOrderLine& s : sample.lines) {
        BillLine l;
        // Ids no line of a real order has, so the order screen's net prices never answer for them.
        l.menuItemId = -(++lineId);
        l.categoryId = s.categoryId;
        l.categoryName = s.categoryName;
        l.name = s.name;
        l.code = s.code;
        l.vatId = s.vatId;
        l.applyTax = s.applyTax;
        l.nonTaxable = s.nonTaxable;
        l.qty = s.qty;
        l.price = s.price;
        lines.append(l);
    }
    // When the sample has no tag provider, a NullOrderBillTags stands in for the order and payment
    // tag passes.
    Services::NullOrderBillTags none;
    Services::IOrderBillTags& tags = sample.tags ? *sample.tags : none;
    tags.ReplaceOrderTags(tmpl);
    partsCount = sample.partsCount;
    discName.clear();
    // No fiscal driver is passed, so a preview never touches a receipt.
    QString text = RenderBody(tmpl, lines, nullptr, &sample.totals);
    // Ticket tags get the fixed sample number "1" and empty series and order type code, with no
    // database lookup.
    if (mode == 1 && Preferences::Prefs()->UseTickets) {
        br::Put(text, QStringLiteral("<ticketno>"), QStringLiteral("1"));
        ReplaceTagValue(text, QStringLiteral("<ticketseries>"), QString());
        ReplaceTagValue(text, QStringLiteral("<ordertypecode>"), QString());
    }
    tags.ReplacePaymentTags(text);
    RunTemplateScript(text);
    text = TrimLeadingLineBreaks(text);
    if (mode == 1 && text.contains(QLatin1String("<qrcode>")))
        TakeQrCode(text, htmlModule, nullptr, tags);
    // The shared width saved before the preview is put back.
    BillValues().BillCharsCount = chars;
    m_lastText = text;
    return text;
}

QString PreviewText(const QString& templateText, const BillSettings& settings, int mode, int printerType) {
    // The null printer and drawer mean that rendering reaches no device. A missing sample renders
    // over an empty SampleOrder.
    Services::NullPOSPrinter printer;
    Services::NullPOSCashDrawer drawer;
    BillRenderer renderer(printer, drawer);
    renderer.settings = settings;
    renderer.mode = mode;
    const std::optional<Services::SampleOrder> sample = Services::OrderBillTags().MakeSampleOrder(mode);
    return renderer.RenderSample(templateText, sample ? *sample : Services::SampleOrder{}, printerType);
}

bool BillRenderer::BillPrinterSet() {
    TVelmorMemIniFile empty;
    // Settings are reloaded first, so the answer reflects what is saved at this moment.
    POSUtils::LoadBillPrinterSettings(br::Config(empty), &m_printer);
    const POSUtils::BillPrinterValues& v = POSUtils::BillValues();
    // As the bill mode of PrintTemplate decides it.
    if (br::FiscalDriver(dynamic_cast<TPOSPrinter*>(&m_printer)))
        return true;
    // Printer types 3 and 4 need no name; any other type needs a stored printer name.
    return v.PrinterType == 3 || v.PrinterType == 4 || !v.BillPrinterName.isEmpty();
}

bool BillRenderer::ChooseBillPrinter() {
    // Already set: true without any prompt. Without the window hook: false. Otherwise the window
    // is shown once and the check is repeated.
    if (BillPrinterSet())
        return true;
    if (!m_hooks.showBillConfig)
        return false;
    Services::Prompt().information(QString(), br::ShowingBillConfigText());
    m_hooks.showBillConfig();
    return BillPrinterSet();
}

bool BillRenderer::PrintBill() {
    Services::IOrderScreen& screen = Services::OrderScreen();
    const int previousStatus = screen.TicketStatus();
    try {
        // With PrintBillsForCashOrders, the bill prints only when exactly one payment row has
        // media type 1 and paidforid 0 or 1. Otherwise it returns false without a message.
        if (Preferences::Prefs()->PrintBillsForCashOrders) {
            const int cashRows =
                Db::Sql::value(frmDM().co(),
                               QStringLiteral("SELECT count(*) FROM OrderPmnt INNER JOIN PayOption ON "
                                              "OrderPmnt.payoptionid = PayOption.payoptionid WHERE "
                                              "OrderPmnt.orderid=:orderid and PayOption.mediatype=:mediatype and "
                                              "(OrderPmnt.paidforid=:paidfor0 or OrderPmnt.paidforid=:paidfor1)"),
                               {{QStringLiteral("orderid"), screen.OrderId()},
                                {QStringLiteral("mediatype"), 1},
                                {QStringLiteral("paidfor0"), 0},
                                {QStringLiteral("paidfor1"), 1}})
                    .toInt();
            if (cashRows != 1)
                return false;
        }
        // The bill is rendered as printed; a bill that did not print leaves the order as it was.
        if (previousStatus < 2)
            screen.SetTicketStatus(1);
        // With tickets the screen's buttons are refreshed after every status change, both here and
        // on the failure path.
        if (Preferences::Prefs()->UseTickets)
            screen.UpdateButtons();
        if (PrintTemplate(1))
            return true;
        // A bill that did not print puts back the status it had before.
        screen.SetTicketStatus(previousStatus);
        if (Preferences::Prefs()->UseTickets)
            screen.UpdateButtons();
        return false;
    } catch (const std::exception& e) {
        // An exception also puts back the previous status before the error is shown.
        screen.SetTicketStatus(previousStatus);
        Services::Prompt().error(QString(),
                                 Tr(6800, QStringLiteral("The bill could not be printed:")) + u'\n' + br::ErrorText(e));
        return false;
    }
}

void BillRenderer::PrintBillCommand() {
    using namespace POSUtils;
    Services::IOrderScreen& screen = Services::OrderScreen();
    // Nothing happens without an order on screen.
    if (screen.OrderId() == 0)
        return;
    try {
        if (Preferences::Prefs()->AskForPrintBill &&
            !Services::AskYesNo(Tr(920, QStringLiteral("Print Bill confirmation")),
                                Tr(921, QStringLiteral("Do you want to print bill?"))))
            return;
        // An open order is saved before printing, so the bill reads its current lines.
        if (screen.OrderOpened())
            screen.UpdateOrder();
        if (!PrintBill())
            return;
        // Notifications follow a bill only for product flavour 0 with PrintNotifsAfterPrintBill
        // set. CashDrawerMode 1 opens the drawer after a successful print.
        if (ProductFlavour() == 0 && Settings().PrintNotifsAfterPrintBill)
            PrintNotifications();
        if (Settings().CashDrawerMode == 1)
            OpenCashDrawer();
        if (Settings().AskForCloseOrder)
            Tip::AskOnce(Tip::Question::CloseOrderAfterPrint);
        // The order is closed only when the settings ask for it and the hook is present.
        if (Settings().CloseOrderAfterPrint && !Settings().PrintBillBeforeCloseOrder && m_hooks.closeOrder)
            m_hooks.closeOrder();
    } catch (const std::exception& e) {
        Services::Prompt().error(QString(),
                                 Tr(6800, QStringLiteral("The bill could not be printed:")) + u'\n' + br::ErrorText(e));
    }
}

void BillRenderer::PrintNotifications() {
    Services::IOrderScreen& screen = Services::OrderScreen();
    m_failedPrinters.clear();
    try {
        if (screen.OrderOpened())
            screen.UpdateOrder();
        DataModule& dm = frmDM();
        Db::DataSet& np = dm.qryNotifPrinters;
        // Reopened so that the loop sees the current list of printers.
        np.close();
        np.open();
        for (bool ok = np.first(); ok; ok = np.next()) {
            const QString ldn = br::Text(np.value(br::L("ldn")));
            // A row with no ldn and cntype below 2 is skipped; it counts as neither printed nor
            // failed.
            if (ldn.isEmpty() && np.value(br::L("cntype")).toInt() < 2)
                continue;
            // PrintTemplate reads the current row. Moving back afterwards lets next() continue
            // from this row whatever the printing did to the cursor.
            const int row = np.currentRow();
            bool printed = false;
            try {
                // An exception is shown and caught here, so the other printers still print.
                printed = PrintTemplate(0);
            } catch (const std::exception& e) {
                Services::Prompt().error(QString(), br::ErrorText(e));
            }
            np.moveTo(row);
            if (!printed) {
                // A failed printer is named by its locname, else its ldn, else its nprinterid.
                QString name = br::Text(np.value(br::L("locname"))).trimmed();
                if (name.isEmpty())
                    name = ldn.isEmpty() ? QString::number(np.value(br::L("nprinterid")).toInt()) : ldn;
                m_failedPrinters << name;
            }
        }
        // Items are marked sent (status 0 to 1) only when every printer succeeded; a single
        // failure leaves all of them unsent.
        if (m_failedPrinters.isEmpty()) {
            // One time stamp for every line sent, also the lines that no printer printed.
            Db::Sql::exec(dm.co(),
                          QStringLiteral("UPDATE MenuItem SET status=:status, rcvdtime=:rcvdtime WHERE "
                                         "MenuItem.orderid =:orderid And MenuItem.status=0"),
                          {{QStringLiteral("status"), 1},
                           {QStringLiteral("rcvdtime"), QDateTime::currentDateTime()},
                           {QStringLiteral("orderid"), screen.OrderId()}});
            screen.CalcTotal();
            POSUtils::SendUdpMessage(QStringLiteral("1"));
        } else {
            Services::Prompt().error(
                QString(), Tr(6801, QStringLiteral("The tickets could not be printed on: %1\nThe items stay unsent; "
                                                   "print the notifications again when the printers are ready."))
                               .arg(m_failedPrinters.join(QStringLiteral(", "))));
        }
    } catch (const std::exception& e) {
        Services::Prompt().error(QString(), Tr(6802, QStringLiteral("The notifications could not be printed:")) +
                                                u'\n' + br::ErrorText(e));
    }
    // Log-off runs after errors too, whenever the setting and the hook are both present.
    if (POSUtils::Settings().LogOffAfterPrintNotifs && m_hooks.logOff)
        m_hooks.logOff();
}

void BillRenderer::OpenCashDrawer() {
    using namespace POSUtils;
    TVelmorMemIniFile empty;
    // Settings are reloaded so that a change made in the configuration window applies. With
    // UseCashDrawer off nothing happens.
    LoadBillPrinterSettings(br::Config(empty), &m_printer);
    const BillPrinterValues& v = BillValues();
    if (!v.UseCashDrawer)
        return;
    if (auto* pos = dynamic_cast<TPOSPrinter*>(&m_printer)) {
        // The printer gets the stored bill printer's name and type before the drawer is kicked.
        pos->SetPrinterName(v.BillPrinterName);
        pos->SetPrinterType(v.PrinterType);
    }
    m_drawer.SetLDN(v.CashDrawerLDN);
    // Without valid drawer settings an error is shown, and the configuration window opens when
    // that hook is present.
    if (m_drawer.SettingsValid()) {
        m_drawer.Kick();
        return;
    }
    Services::Prompt().error(QString(),
                             Tr(520, QStringLiteral("Logical Device Name for Cash Drawer is not specified.")));
    if (m_hooks.showBillConfig)
        m_hooks.showBillConfig();
}

} // namespace Bill

namespace Bill {

ScopedBillPrinting::ScopedBillPrinting(Services::IPOSPrinter& printer, Services::IPOSCashDrawer& drawer,
                                       BillRenderer::Hooks hooks)
    : m_renderer(printer, drawer, std::move(hooks)) {
    // The HTML module turns the bill's QR element into a picture through the order's own tag pass.
    if (auto* pos = dynamic_cast<TPOSPrinter*>(&printer); pos && !pos->ReplaceQrCodeTag)
        pos->ReplaceQrCodeTag = [](QString& html) { Services::OrderBillTags().ReplaceQrCodeTag(html); };
    // The registration that was in place is saved, and the destructor restores it, so nested
    // scopes unwind in order.
    m_previous = Services::SetBillPrinting(&m_renderer);
}

ScopedBillPrinting::~ScopedBillPrinting() { Services::SetBillPrinting(m_previous); }

} // namespace Bill
