// Bills and kitchen tickets of a small order in the test database: golden texts for the layouts,
// the fiscal call sequence against the recording driver, the e-invoice journal, the drawer moments,
// the stops, Print Bill's cash rule and questions, and Print Notifications with category routing.
#include "BillRig.h"

#include "core/journal/EJournal.h"
#include "core/logon/Workstation.h"
#include "core/money/Money.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/ReportMail.h"
#include "core/text/ShortDate.h"
#include "devices/drawer/POSCashDrawer.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/RecordingFiscPrinter.h"
#include "devices/printer/RawPrintSink.h"
#include "support/AnsweringYesNo.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QUdpSocket>

using namespace BillTest;

namespace {

QString GoldenPath(const QString& name) { return QStringLiteral(BILL_GOLDEN_DIR "/") + name + S(".txt"); }

// The rendered text against its golden file (line ends as LF); VELMOR_UPDATE_GOLDEN=1 writes it.
void CompareGolden(const QString& name, QString text) {
    text.replace(S("\r\n"), S("\n"));
    text.replace(DateText::ShortDate(QDate::currentDate()), S("[today]"));
    if (qEnvironmentVariableIsSet("VELMOR_UPDATE_GOLDEN")) {
        QFile out(GoldenPath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        return;
    }
    QFile in(GoldenPath(name));
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(GoldenPath(name)));
    const QString expected = QString::fromUtf8(in.readAll());
    if (text != expected)
        qWarning("%s", qPrintable(S("rendered:\n") + text));
    QCOMPARE(text, expected);
}

RecordingFiscPrinter* Recording(TPOSPrinter& printer) {
    return dynamic_cast<RecordingFiscPrinter*>(printer.FiscalPrinter());
}

// A raw sink that logs each document as a drawer kick.
class KickSink : public RawPrintSink {
public:
    QStringList* log = nullptr;
    Result Send(const QString&, const QString&, const QList<QByteArray>& writes, QString*) override {
        *log << S("kick:") + QString::fromLatin1(writes.value(0).toHex());
        return Result::Ok;
    }
};

void PositionPrinter(Rig& r, int printerId) {
    r.dm.qryNotifPrinters.close();
    r.dm.qryNotifPrinters.open();
    QVERIFY(r.dm.qryNotifPrinters.locate(S("nprinterid"), printerId));
}

} // namespace

class TestBillRenderer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void golden_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("printer"); // ticket: "kitchen" or "bar"
        QTest::addColumn<QString>("keys"); // "key=value;..." of section frmBillConfig
        QTest::addColumn<QString>("tmpl"); // billtemp.cfg; empty: built-in
        QTest::addColumn<QString>("variant"); // totals and taxes variant

        const QString totals = S("<propertyname> table <tableno>\r\n--\r\nTotal net <totalnet>\r\n"
                                 "<taxname> <taxrate> <taxtotal>\r\nT2 <taxtotal2>\r\nDisc <discrate> <disctotal>\r\n"
                                 "<discname>\r\nSurcharge <surchargetotal>\r\nParts <partscount>\r\n"
                                 "<tipsname> <tipsrate> <tipstotal>\r\nItems <itemscount> 15%=<totalnet%15>\r\n"
                                 "Total <total>\r\nPaid <payment>\r\n");
        QTest::newRow("bill_categories") << 1 << QString() << S("ShowPrice=1") << totals << S("discount");
        QTest::newRow("bill_no_categories")
            << 1 << QString()
            << S("ShowCategories=0;ShowTaxName=1;ShowAltName=1;ShowNote=1;ShowNotesForItems=1;ShowTimeAdded=1;"
                 "WrapItemNames=1;ShowFreeModifiers=0;CharsCount=32")
            << totals << S("surcharge, taxes off");
        QTest::newRow("bill_blocks")
            << 1 << QString() << S("CalcQtyForCats=1;MaxItemNameLen=12;ShowPrice=1")
            << S("Order <orderno>\r\n<itemcats>== <itemcatname>|<itemcatqty>|<itemcattotal>\r\n"
                 "<items><itemno>. <itemcode> <itemname> <itemqty> x <itemprice> = <itemtotal> [<itemapplytax2>]"
                 "<itemnetprice>\r\n<mods>  + <modname><modqty> <modprice> <modtotal>\r\n</mods></items>"
                 "</itemcats>\r\nTotal <total>\r\n")
            << S("discount");
        QTest::newRow("bill_item_block_no_categories")
            << 1 << QString() << S("ShowCategories=0")
            << S("<items><itemname> <itemtotal>\r\n</items>--\r\nTotal <total>\r\n") << S("amount discount");
        QTest::newRow("bill_builtin") << 1 << QString() << S("") << QString() << S("discount");
        QTest::newRow("bill_html") << 1 << QString() << S("PrnModule=2;ShowPrice=1")
                                   << S("<b><propertyname></b><br>\r\n<pre>\r\n--\r\n</pre>\r\nTotal "
                                        "<total>\r\n<qrcode>Q-<qrcodeksa></qrcode>\r\n")
                                   << S("discount");
        QTest::newRow("bill_html_table") << 1 << QString() << S("PrnModule=2;ShowTaxName=1")
                                         << S("<table>\r\n--\r\n</table>\r\nTotal <total>\r\n") << S("discount");
        QTest::newRow("ticket_prices") << 0 << S("kitchen") << S("") << QString() << S("discount");
        QTest::newRow("ticket_no_prices") << 0 << S("bar") << S("") << QString() << S("discount");
    }
    void golden() {
        QFETCH(int, mode);
        QFETCH(QString, printer);
        QFETCH(QString, keys);
        QFETCH(QString, tmpl);
        QFETCH(QString, variant);
        Rig r;
        QVERIFY2(r.connected, qPrintable(r.t.error()));
        for (const QString& kv : keys.split(u';', Qt::SkipEmptyParts))
            r.bill(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        if (!tmpl.isEmpty())
            r.billTemplate(tmpl);
        POSUtils::OrderTotals t = ShopTotals();
        if (variant.contains(S("surcharge"))) {
            t.DiscountAmount = -1.60;
            t.DiscountRate = -0.05;
        }
        if (variant.contains(S("amount discount")))
            t.DiscountType = 1;
        if (variant.contains(S("taxes off")))
            POSUtils::EditSettings().CalcTax = {};
        else
            POSUtils::EditSettings().CalcTax = {true, true, false, false, false, false};
        POSUtils::Sales().Totals = t;
        Db::Sql::exec(r.t.db(), S("update NPrinter set template = ? where nprinterid = ?"),
                      {S("BAR <tableno>\r\n--\r\n"), r.shop.bar});
        r.screen.netPrices[r.shop.burgerLine] = 11.21;
        if (mode == 0)
            PositionPrinter(r, printer == S("bar") ? r.shop.bar : r.shop.kitchen);
        QVERIFY(r.renderer.PrintTemplate(mode));
        QCOMPARE(r.printer.printed.size(), 1);
        QCOMPARE(r.printer.printed.first(), r.renderer.LastText());
        CompareGolden(QString::fromLatin1(QTest::currentDataTag()), r.renderer.LastText());
        if (mode == 1) {
            QCOMPARE(r.screen.printMode, 1);
            QCOMPARE(SendMail::ReportMailBody(), r.renderer.LastText());
            QCOMPARE(r.pole.events.size(), 1);
            QCOMPARE(r.pole.events.first().first, S("OnPrintBill"));
        } else {
            QCOMPARE(r.screen.printMode, 0);
            QVERIFY(r.pole.events.isEmpty());
        }
    }

    // The HTML module keeps the QR element for the printer; every other output hands its content over.
    void qrElement() {
        for (const bool html : {false, true}) {
            Rig r;
            r.bill(S("PrnModule"), html ? S("2") : S("0"));
            r.billTemplate(S("A\r\n<qrcode>Q-<qrcodeksa></qrcode>\r\nB\r\n"));
            QVERIFY(r.renderer.PrintTemplate(1));
            QVERIFY(r.tags.calls.contains(S("qrksa")));
            QCOMPARE(r.printer.printed.first().contains(S("<qrcode>Q-KSA-DATA</qrcode>")), html);
            QCOMPARE(r.printer.qrTexts.first(), html ? QString() : S("Q-KSA-DATA"));
        }
    }

    // The sequence the fiscal driver gets for the shop's order: lines in category order, the priced
    // modifier as a sale and the negative one as a refund (the free one never), the discount before
    // the tips line and the subtotal, then the payments.
    void fiscalSequence_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<double>("discount");
        const QStringList full{S("BeginReceipt"),
                               S("SellItem:Burger deluxe with onions:2:12"),
                               S("SellItem:   Cheese:2:0.5"),
                               S("RefundItem:   Coupon:2:0.3"),
                               S("SellItem:Fries:1:1.5"),
                               S("SellItem:Cola <big>:3:2"),
                               S("SellItem:Service:1:1.44"),
                               S("Subtotal"),
                               S("Payment:Cash:0:40"),
                               S("EndReceipt")};
        QTest::newRow("defaults") << S("") << full << 3.19;
        QTest::newRow("free modifiers hidden") << S("ShowFreeModifiers=0") << full << 3.19;
        QTest::newRow("discounted prices") << S("ShowDiscountedPrices=1")
                                           << QStringList{S("BeginReceipt"),
                                                          S("SellItem:Burger deluxe with onions:2:10.8"),
                                                          S("SellItem:   Cheese:2:0.45"),
                                                          S("RefundItem:   Coupon:2:0.27"),
                                                          S("SellItem:Fries:1:1.35"),
                                                          S("SellItem:Cola <big>:3:1.8"),
                                                          S("SellItem:Service:1:1.3"),
                                                          S("Subtotal"),
                                                          S("Payment:Cash:0:40"),
                                                          S("EndReceipt")}
                                           << 0.0;
        QTest::newRow("no names, no item lines")
            << S("ShowName=0;ShowMenuItems=0")
            << QStringList{S("BeginReceipt"), S("SellItem::1:28.71"), S("SellItem::1:1.44"),
                           S("Subtotal"),     S("Payment:Cash:0:40"), S("EndReceipt")}
            << 0.0;
    }
    void fiscalSequence() {
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        QFETCH(double, discount);
        FiscalDrivers::ScopedDriver driver(S("KubeFP"), [] { return std::make_unique<RecordingFiscPrinter>(); });
        Rig r;
        r.bill(S("IsFiscalPrinter"), S("1"));
        r.bill(S("FiscPrinterInterface"), S("KubeFP"));
        for (const QString& kv : keys.split(u';', Qt::SkipEmptyParts))
            r.bill(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        r.prefs->CreateEJournal = true;
        QVERIFY(r.renderer.PrintTemplate(1));
        RecordingFiscPrinter* rec = Recording(r.printer);
        QVERIFY(rec);
        QStringList got;
        for (const auto& c : rec->calls)
            got << (c.name.isEmpty() && c.quantity == 0 && c.amount == 0
                        ? c.op
                        : QStringLiteral("%1:%2:%3:%4").arg(c.op, c.name).arg(c.quantity).arg(c.amount));
        QCOMPARE(got, expected);
        QCOMPARE(rec->calls.at(rec->calls.size() - 3).discount, discount); // at Subtotal
        const auto& burger = rec->calls.at(1);
        if (burger.op == S("SellItem") && burger.quantity == 2) {
            QCOMPARE(burger.rec.VatId, 2);
            QCOMPARE(burger.rec.CField1, S("CF"));
            QVERIFY(burger.rec.ApplyTax1);
            QVERIFY(!burger.rec.ApplyTax2); // tax 2 is off
            QCOMPARE(rec->calls.at(2).rec.CField1, QString());
        }
        QVERIFY(r.tags.calls.contains(S("invoice:1")));
        // The fiscal device printed the receipt: nothing on the receipt printer, nothing journaled.
        QVERIFY(r.printer.printed.isEmpty());
        QVERIFY(QDir(r.dm.DataFolder()).entryList({S("ej*.txt")}).isEmpty());
    }

    // A driver that failed an operation: the bill is not reported printed, the receipt is ended.
    void fiscalFailure() {
        FiscalDrivers::ScopedDriver driver(S("KubeFP"), [] {
            auto d = std::make_unique<RecordingFiscPrinter>();
            d->failing = {S("SellItem")};
            return d;
        });
        Rig r;
        r.bill(S("IsFiscalPrinter"), S("1"));
        r.bill(S("FiscPrinterInterface"), S("KubeFP"));
        QVERIFY(!r.renderer.PrintTemplate(1));
        QCOMPARE(Recording(r.printer)->Ops().last(), S("EndReceipt"));
        QVERIFY(!r.renderer.PrintBill());
    }

    // No ticket number: nothing begun on the fiscal device, nothing printed, false.
    void ticketNumberStops() {
        FiscalDrivers::ScopedDriver driver(S("KubeFP"), [] { return std::make_unique<RecordingFiscPrinter>(); });
        Rig r;
        TestSupport::FakeOrderPrompts prompts;
        r.bill(S("IsFiscalPrinter"), S("1"));
        r.bill(S("FiscPrinterInterface"), S("KubeFP"));
        r.prefs->UseTickets = true;
        r.screen.orderTypeId = 0;
        QVERIFY(!r.renderer.PrintTemplate(1));
        QVERIFY(Recording(r.printer)->calls.isEmpty());
        QVERIFY(r.printer.printed.isEmpty());
        QCOMPARE(prompts.errors.size(), 1);
    }

    void ticketNumberTags() {
        Rig r;
        r.prefs->UseTickets = true;
        r.billTemplate(S("T <ticketno> <ticketseries> <ordertypecode>\r\n"));
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY2(r.renderer.LastText().startsWith(S("T 1 A DI")), qPrintable(r.renderer.LastText()));
        r.screen.ticketStatus = 2; // a copy keeps its number
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY(r.renderer.LastText().startsWith(S("T 1 A DI")));
        r.screen.ticketStatus = 1;
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY(r.renderer.LastText().startsWith(S("T 2 A DI")));
    }

    // The e-invoice kind: its journal is printed in place of "<fiscaljournal>" (or alone) with its QR
    // payload, and journaled; without a journal nothing is printed and the bill is not printed.
    void eInvoice_data() {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in place") << S("SIGNED 42") << S("Head\r\n<fiscaljournal>\r\nTail\r\n")
                                  << S("Head\r\nSIGNED 42\r\nTail\r\n");
        QTest::newRow("alone") << S("SIGNED 42") << S("Head\r\n") << S("SIGNED 42");
        QTest::newRow("no journal") << S("") << S("Head\r\n") << QString();
    }
    void eInvoice() {
        QFETCH(QString, journal);
        QFETCH(QString, tmpl);
        QFETCH(QString, expected);
        FiscalDrivers::ScopedDriver driver(S("FijiSDC"), [journal] {
            auto d = std::make_unique<RecordingFiscPrinter>();
            d->journal = journal;
            d->qrCode = S("https://verify/42");
            return d;
        });
        Rig r;
        r.bill(S("IsFiscalPrinter"), S("1"));
        r.bill(S("FiscPrinterInterface"), S("FijiSDC"));
        r.prefs->CreateEJournal = true;
        r.billTemplate(tmpl);
        const bool printed = r.renderer.PrintTemplate(1);
        QCOMPARE(printed, !expected.isEmpty());
        QCOMPARE(Recording(r.printer)->Ops().last(), S("EndReceipt"));
        const QStringList journals = QDir(r.dm.DataFolder()).entryList({S("ej*.txt")});
        if (expected.isEmpty()) {
            QVERIFY(r.printer.printed.isEmpty());
            QVERIFY(journals.isEmpty());
            QVERIFY(r.printer.QRText.isEmpty());
        } else {
            QCOMPARE(r.printer.printed, QStringList{expected});
            QCOMPARE(r.printer.qrTexts.first(), S("https://verify/42"));
            QCOMPARE(journals.size(), 1);
        }
    }

    // Not changed: the tips line is sold, but only the order's own payment rows are tendered, so a
    // tip paid by its own payment row leaves the fiscal receipt short by the tip.
    void tipsPaidByOwnRowDoNotBalance() {
        FiscalDrivers::ScopedDriver driver(S("KubeFP"), [] { return std::make_unique<RecordingFiscPrinter>(); });
        Rig r;
        r.bill(S("IsFiscalPrinter"), S("1"));
        r.bill(S("FiscPrinterInterface"), S("KubeFP"));
        // No discount and no taxes, so that the receipt's total is the sum of its lines.
        POSUtils::EditSettings().CalcTax = {};
        POSUtils::OrderTotals t;
        t.OrderSubtotal = t.OrderSubtotalAfterDiscount = 31.90;
        t.OrderTips = 1.44;
        t.OrderTotal = 33.34;
        POSUtils::Sales().Totals = t;
        r.tags.payments = {{S("Cash"), 31.90}}; // the order's own row; the row paying the tip is not tendered
        QVERIFY(r.renderer.PrintTemplate(1));
        double sold = 0, paid = 0;
        for (const auto& c : Recording(r.printer)->calls) {
            if (c.op == S("SellItem"))
                sold += c.quantity * c.amount;
            else if (c.op == S("RefundItem"))
                sold -= c.quantity * c.amount;
            else if (c.op == S("Payment"))
                paid += c.amount;
        }
        QCOMPARE(POSUtils::RoundMoney(sold - paid), 1.44);
    }

    // Print Bill: the drawer at its moment (0 before the text, 1 after it, 2 not at all) through the
    // cash drawer on the receipt printer's raw output, then Close Order.
    void drawerMoments_data() {
        QTest::addColumn<int>("moment");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("before") << 0 << QStringList{S("kick:1b70"), S("print")};
        QTest::newRow("after") << 1 << QStringList{S("print"), S("kick:1b70")};
        QTest::newRow("on close") << 2 << QStringList{S("print")};
    }
    void drawerMoments() {
        QFETCH(int, moment);
        QFETCH(QStringList, expected);
        Rig r;
        auto sink = std::make_shared<KickSink>();
        sink->log = &r.log;
        r.printer.RawSink = sink;
        TPOSCashDrawer drawer;
        drawer.ConMethod = TPOSCashDrawer::ConPrinter;
        drawer.CommandText = S("27;112");
        drawer.CommandFormat = TPOSCashDrawer::FormatDec;
        drawer.SetPrinter(&r.printer);
        int closes = 0;
        Bill::BillRenderer renderer(r.printer, drawer, {[&closes] { ++closes; }, {}, {}});
        r.bill(S("UseCashDrawer"), S("1"));
        r.bill(S("CashDrawerMode"), QString::number(moment));
        renderer.PrintBillCommand();
        QCOMPARE(r.log, expected);
        QCOMPARE(closes, 1);
        QCOMPARE(r.screen.ticketStatus, 1);
    }

    // Notifications after Print Bill (restaurant flavour): the tickets print after the bill, and the
    // drawer still opens after the bill although the tickets' own settings say "before".
    void notificationsAfterPrintBill() {
        POSUtils::ScopedFlavour flavour(0);
        Rig r;
        POSUtils::EditSettings().PrintNotifsAfterPrintBill = true;
        r.bill(S("UseCashDrawer"), S("1"));
        r.bill(S("CashDrawerMode"), S("1"));
        r.renderer.PrintBillCommand();
        QCOMPARE(r.log, (QStringList{S("print"), S("print"), S("print"), S("kick")}));
        QCOMPARE(r.printer.printerNames, (QStringList{S("Receipt"), S("Kitchen"), S("Bar")}));
        QCOMPARE(r.count(S("select count(*) from MenuItem where orderid = ? and status = 0"), {r.shop.order}), 0);
        QCOMPARE(r.closeOrders, 1);
    }

    // Questions of Print Bill: No to the confirmation prints nothing; the header of an open order is
    // saved first; with Close Order after print off, the order stays.
    void printBillCommandQuestions() {
        Rig r;
        TestSupport::AnsweringYesNo no(false);
        r.prefs->AskForPrintBill = true;
        r.screen.opened = true;
        r.renderer.PrintBillCommand();
        QCOMPARE(no.titles, QStringList{S("Print Bill confirmation")});
        QCOMPARE(no.questions, QStringList{S("Do you want to print bill?")});
        QVERIFY(r.printer.printed.isEmpty());
        QCOMPARE(r.screen.updates, 0);
        r.prefs->AskForPrintBill = false;
        POSUtils::EditSettings().CloseOrderAfterPrint = false;
        r.renderer.PrintBillCommand();
        QCOMPARE(r.screen.updates, 1);
        QCOMPARE(r.printer.printed.size(), 1);
        QCOMPARE(r.closeOrders, 0);
        r.screen.orderId = 0; // no current order: nothing at all
        r.renderer.PrintBillCommand();
        QCOMPARE(r.printer.printed.size(), 1);
    }

    // Only an order with exactly one cash payment row for itself or its tips gets a bill.
    void cashOrdersRule_data() {
        QTest::addColumn<QList<int>>("media"); // media type per payment row
        QTest::addColumn<QList<int>>("paidFor");
        QTest::addColumn<bool>("printed");
        QTest::newRow("cash and card") << QList<int>{1, 2} << QList<int>{0, 0} << true;
        QTest::newRow("two cash rows") << QList<int>{1, 1} << QList<int>{0, 1} << false;
        QTest::newRow("card only") << QList<int>{2} << QList<int>{0} << false;
        QTest::newRow("cash for another") << QList<int>{1} << QList<int>{2} << false;
    }
    void cashOrdersRule() {
        QFETCH(QList<int>, media);
        QFETCH(QList<int>, paidFor);
        QFETCH(bool, printed);
        Rig r;
        r.prefs->PrintBillsForCashOrders = true;
        for (int i = 0; i < media.size(); ++i) {
            const int option =
                Insert(r.t.db(), S("insert into PayOption (name, mediatype) values (?, ?) returning payoptionid"),
                       {S("P%1").arg(i), media[i]}, "PAYOPTIONID");
            Db::Sql::exec(r.t.db(),
                          S("insert into OrderPmnt (orderid, payoptionid, paid, paidforid) values (?, ?, 10, ?)"),
                          {r.shop.order, option, paidFor[i]});
        }
        QCOMPARE(r.renderer.PrintBill(), printed);
        QCOMPARE(r.printer.printed.size(), printed ? 1 : 0);
    }

    void ticketStatusOfPrintBill() {
        Rig r;
        r.prefs->UseTickets = true;
        QVERIFY(r.renderer.PrintBill());
        QCOMPARE(r.screen.ticketStatus, 1);
        QCOMPARE(r.screen.updateButtons, 1);
        r.screen.ticketStatus = 2;
        QVERIFY(r.renderer.PrintBill());
        QCOMPARE(r.screen.ticketStatus, 2);
        // A bill the printer did not take leaves the order unprinted.
        r.printer.failing = {S("Receipt")};
        r.screen.ticketStatus = 0;
        QVERIFY(!r.renderer.PrintBill());
        QCOMPARE(r.screen.ticketStatus, 0);
        QCOMPARE(r.printer.printed.size(), 3);
    }

    // No printer chosen: without a configuration window to show, a message saying where the printer
    // is chosen (never one announcing a window); with the window, text 174 and the window, and a stop
    // while still none is chosen. BillPrinterSet tells the same beforehand.
    void noPrinterChosen() {
        Rig r;
        r.bill(S("BillPrinterName"), S(""));
        QVERIFY(!r.renderer.BillPrinterSet());
        QVERIFY(!r.renderer.PrintTemplate(1));
        QCOMPARE(r.prompt.informations.size(), 1);
        QVERIFY(r.prompt.informations.first().startsWith(S("No printer is chosen for printing bills")));
        QVERIFY(!r.prompt.informations.first().contains(S("Now we will show")));
        QVERIFY(r.printer.printed.isEmpty());
        int shown = 0;
        Bill::BillRenderer withWindow(r.printer, r.drawer, {{}, {}, [&] {
                                                                ++shown;
                                                                r.bill(S("BillPrinterName"), S("Chosen"));
                                                            }});
        QVERIFY(withWindow.PrintTemplate(1));
        QCOMPARE(shown, 1);
        QVERIFY(r.prompt.informations.last().startsWith(S("You did not select yet a printer")));
        QCOMPARE(r.printer.printerNames, QStringList{S("Chosen")});
        QVERIFY(r.renderer.BillPrinterSet());
        // A serial printer needs no name.
        r.bill(S("BillPrinterName"), S(""));
        r.bill(S("PrinterType"), S("3"));
        QVERIFY(r.renderer.BillPrinterSet());
        QVERIFY(r.renderer.PrintTemplate(1));
        // Asked beforehand (closing an order): the window is offered only where there is one.
        r.bill(S("PrinterType"), S("1"));
        const qsizetype said = r.prompt.informations.size();
        QVERIFY(!r.renderer.ChooseBillPrinter());
        QCOMPARE(r.prompt.informations.size(), said);
        QVERIFY(withWindow.ChooseBillPrinter());
        QCOMPARE(shown, 2);
        QVERIFY(r.prompt.informations.last().startsWith(S("You did not select yet a printer")));
    }

    // A printer that fails: the bill is not reported printed and not journaled.
    void failedOutput() {
        Rig r;
        r.prefs->CreateEJournal = true;
        r.printer.failing = {S("Receipt")};
        QVERIFY(!r.renderer.PrintTemplate(1));
        QVERIFY(QDir(r.dm.DataFolder()).entryList({S("ej*.txt")}).isEmpty());
        r.printer.failing.clear();
        r.screen.fcOrder = true;
        QVERIFY(r.renderer.PrintTemplate(1));
        QCOMPARE(QDir(r.dm.DataFolder()).entryList({S("ej*.txt")}),
                 QDir(r.dm.DataFolder()).entryList({S("ejfc*.txt")}));
        QCOMPARE(QDir(r.dm.DataFolder()).entryList({S("ejfc*.txt")}).size(), 1);
    }

    // Template sources: one bill template is taken, several with a cancelled chooser fall back to
    // the file, and without either the built-in template prints.
    void templatePrecedence() {
        Rig r;
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY(r.renderer.LastText().startsWith(S("Velmor Test Shop\r\n")));
        r.billTemplate(S("FILE\r\n"));
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY(r.renderer.LastText().startsWith(S("FILE")));
        QVERIFY(!r.renderer.LastText().contains(S("Burger"))); // no "--", no blocks: no item lines
        Db::Sql::exec(r.t.db(), S("insert into Template (name, body, templatetype) values ('One', 'ROW\r\n', 9)"));
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY(r.renderer.LastText().startsWith(S("ROW")));
        Db::Sql::exec(r.t.db(), S("insert into Template (name, body, templatetype) values ('Two', 'ROW2\r\n', 9)"));
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY(r.renderer.LastText().startsWith(S("FILE")));
    }

    // The template file is 8-bit text in the configured code page.
    void templateFileCodePage() {
        Rig r;
        r.dm.EnsureDataFolder();
        QFile f(r.dm.DataFolder() + S("billtemp.cfg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Caf\xe9 \x80\r\n"));
        f.close();
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY2(r.renderer.LastText().startsWith(QString::fromUtf8("Caf\u00e9 \u20ac\r\n")),
                 qPrintable(r.renderer.LastText()));
    }

    // Retail flavours print a serialized item's serial number; a bill prints a refund reason; item
    // icons go to the printer with the line they stand above.
    void serialRefundAndIcons() {
        POSUtils::ScopedFlavour flavour(1);
        Rig r;
        QImage icon(4, 4, QImage::Format_RGB32);
        icon.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        Db::Sql::exec(r.t.db(), S("update Item set serialized = '1', largeicon = ? where itemid = ?"),
                      {png, r.shop.fries});
        Db::Sql::exec(r.t.db(), S("update MenuItem set serialn = 'SN-77', refundreason = 'Cold' where menuitemid = ?"),
                      {r.shop.friesLine});
        r.bill(S("ShowMenuItemIcons"), S("1"));
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY(r.renderer.LastText().contains(S("\r\nSerial #: SN-77")));
        QVERIFY(r.renderer.LastText().contains(S("\r\nCold\r\n")));
        QCOMPARE(r.printer.Icons.size(), 1);
        QVERIFY(r.printer.IconNames.first().startsWith(S("Fries ")));
        QVERIFY(r.renderer.LastText().contains(r.printer.IconNames.first() + S("\r\n")));
        // A kitchen ticket has no refund reasons.
        PositionPrinter(r, r.shop.kitchen);
        QVERIFY(r.renderer.PrintTemplate(0));
        QVERIFY(!r.renderer.LastText().contains(S("Cold")));
    }

    // Template script code runs; values from the database never run as code.
    void scriptStep() {
        Rig r;
        Db::Sql::exec(r.t.db(), S("update Item set name = '<% puts(\"x\") %>' where itemid = ?"), {r.shop.fries});
        r.billTemplate(S("<% puts(\"A\") %>\r\n--\r\n"));
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY2(r.renderer.LastText().startsWith(S("A\r\n")), qPrintable(r.renderer.LastText()));
        QVERIFY(r.renderer.LastText().contains(S("<% puts(")));
    }

    // Print Notifications: each routed printer prints its category's new lines with its own template
    // and settings; the printer without a name is skipped; every new line is then sent with one time
    // stamp and the other workstations hear "1".
    void notifications() {
        Rig r;
        QUdpSocket receiver;
        QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
        POSUtils::SetUdpTarget(QHostAddress::LocalHost, receiver.localPort());
        POSUtils::SetUdpServerActive(true); // as when this workstation's refresh listener runs
        Db::Sql::exec(r.t.db(), S("update MenuItem set status = 1 where menuitemid = ?"), {r.shop.friesLine});
        r.screen.opened = true;
        r.renderer.PrintNotifications();
        POSUtils::SetUdpTarget(QHostAddress(), 0);
        POSUtils::SetUdpServerActive(false);
        QCOMPARE(r.printer.printerNames, (QStringList{S("Kitchen"), S("Bar")}));
        QVERIFY(r.printer.printed[0].startsWith(S("KITCHEN table 7\r\n")));
        QVERIFY(r.printer.printed[0].contains(S("Burger")));
        QVERIFY(!r.printer.printed[0].contains(S("Fries"))); // already sent
        QVERIFY(!r.printer.printed[0].contains(S("Cola")));
        QVERIFY(r.printer.printed[1].contains(S("Cola")));
        QVERIFY(!r.printer.printed[1].contains(S("$"))); // no prices on the bar's tickets
        QCOMPARE(r.count(S("select count(*) from MenuItem where orderid = ? and status = 0"), {r.shop.order}), 0);
        QCOMPARE(r.count(S("select count(distinct rcvdtime) from MenuItem where orderid = ? and menuitemid <> ?"),
                         {r.shop.order, r.shop.friesLine}),
                 1);
        QCOMPARE(r.screen.calcTotals, 1);
        QCOMPARE(r.screen.updates, 1);
        QVERIFY(receiver.waitForReadyRead(3000));
        QByteArray datagram(int(receiver.pendingDatagramSize()), '\0');
        receiver.readDatagram(datagram.data(), datagram.size());
        QCOMPARE(datagram, QByteArray("1"));
        QCOMPARE(r.logOffs, 0);
    }

    // A printer that fails: it is named, and the lines stay unsent so that they can be sent again.
    void notificationsFailure() {
        Rig r;
        r.printer.failing = {S("Bar")};
        POSUtils::EditSettings().LogOffAfterPrintNotifs = true;
        r.renderer.PrintNotifications();
        QCOMPARE(r.renderer.FailedPrinters(), QStringList{S("Bar")});
        QCOMPARE(r.prompt.errors.size(), 1);
        QVERIFY(r.prompt.errors.first().contains(S("Bar")));
        QCOMPARE(r.count(S("select count(*) from MenuItem where orderid = ? and status = 0"), {r.shop.order}), 3);
        QCOMPARE(r.screen.calcTotals, 0);
        QCOMPARE(r.logOffs, 1);
        // Sent again once the printer is back.
        r.printer.failing.clear();
        r.renderer.PrintNotifications();
        QCOMPARE(r.count(S("select count(*) from MenuItem where orderid = ? and status = 0"), {r.shop.order}), 0);
    }

    // A database failure is shown, not swallowed, and the bill is not reported printed.
    void databaseFailureShown() {
        Rig r;
        Db::Sql::exec(r.t.db(), S("delete from NPrinter"));
        r.dm.Disconnect();
        QVERIFY(!r.renderer.PrintBill());
        QCOMPARE(r.prompt.errors.size(), 1);
        r.renderer.PrintNotifications();
        QCOMPARE(r.prompt.errors.size(), 2);
    }

    // The drawer command: the bill printer's drawer name to the drawer; text 520 when it cannot kick.
    void openCashDrawer() {
        Rig r;
        r.renderer.OpenCashDrawer();
        QCOMPARE(r.drawer.kicks, 0); // UseCashDrawer off
        r.bill(S("UseCashDrawer"), S("1"));
        r.bill(S("CashDrawerLDN"), S("Drawer 1"));
        r.renderer.OpenCashDrawer();
        QCOMPARE(r.drawer.kicks, 1);
        QCOMPARE(r.drawer.ldn, S("Drawer 1"));
        r.drawer.valid = false;
        r.renderer.OpenCashDrawer();
        QCOMPARE(r.drawer.kicks, 1);
        QCOMPARE(r.prompt.errors, QStringList{S("Logical Device Name for Cash Drawer is not specified.")});
    }
};

QTEST_MAIN(TestBillRenderer)
#include "tst_billrenderer.moc"
