// The receipt printer's layout and dispatch on recording pages and sinks; the serial printer against
// a socat pty peer; the external command as a real script that copies its file.
#include "core/text/Codec8.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/RecordingFiscPrinter.h"
#include "devices/printer/POSPrinter.h"
#include "devices/printer/PrinterCommands.h"
#include "platform/opos/FakeOpos.h"
#include "platform/shell/FakeShell.h"
#include "support/RecordingPrompt.h"

#include "support/PtyPair.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

using TestSupport::RecordingPrompt;

namespace {

// A printer drawing on one shared recording page, its raw jobs recorded.
struct Rig {
    // Routes both outputs of one printer into recorders: every page job reaches the shared
    // RecordingCanvas, and every raw document reaches the RecordingRawSink. It also picks the
    // system printer named "Bills", which is the name the error messages are expected to quote.
    Rig() {
        canvas = std::make_shared<RecordingCanvas>();
        // The factory captures the shared_ptr by value, so the page outlives each proxy. Because
        // every job draws on the same page, the calls of all copies and all prints add up in one
        // list until a test clears it.
        printer.CanvasFactory = [c = canvas] {
            // Every call hands out a proxy onto the one recording page.
            struct Proxy : PageCanvas {
                std::shared_ptr<RecordingCanvas> c;
                int PageWidth() const override { return c->PageWidth(); }
                int PageHeight() const override { return c->PageHeight(); }
                int Resolution() const override { return c->Resolution(); }
                // Copies the page's LastError into the proxy's own field right after the call, so
                // a refused job can be reported with the page's reason. Only BeginJob and
                // PrintDocument do this.
                bool BeginJob(const QString& t) override {
                    bool ok = c->BeginJob(t);
                    m_lastError = c->LastError();
                    return ok;
                }
                bool NewPage() override { return c->NewPage(); }
                bool EndJob() override { return c->EndJob(); }
                void SetFont(const QFont& f) override { c->SetFont(f); }
                int TextWidth(const QString& t) const override { return c->TextWidth(t); }
                int TextHeight(const QString& t) const override { return c->TextHeight(t); }
                void DrawText(int x, int y, const QString& t) override { c->DrawText(x, y, t); }
                void DrawPicture(const PageRect& r, const QImage& p) override { c->DrawPicture(r, p); }
                // The HTML route prints through here. The recording page writes a "document(...)"
                // record, which htmlDocumentLineBreaks checks for the margins.
                bool PrintDocument(QTextDocument& d, const QMarginsF& m) override {
                    bool ok = c->PrintDocument(d, m);
                    m_lastError = c->LastError();
                    return ok;
                }
            };
            // Builds the concrete Proxy first so its field can be set, then hands it out as the
            // base type the factory must return.
            auto p = std::make_unique<Proxy>();
            p->c = c;
            return std::unique_ptr<PageCanvas>(std::move(p));
        };
        // Raw jobs (Direct lines and SendRaw) are recorded here instead of going to a queue.
        // Setting the sink's answer lets a test make every raw write fail.
        raw = std::make_shared<RecordingRawSink>();
        printer.RawSink = raw;
        printer.PrinterType = TPOSPrinter::SystemPrinter;
        printer.SetPrinterName(QStringLiteral("Bills"));
        // A tool search path that does not exist and an empty program folder, so the HTML route
        // cannot find a real picture tool on the test machine.
        printer.HtmlToolPaths = {QStringLiteral("/nonexistent-folder")};
        printer.ProgramFolder.clear();
    }
    // The calls without the font record.
    QStringList drawn() const {
        // Keeps the order of the remaining records. Only the "font(" records are dropped, because
        // the layout tests compare positions, not fonts.
        QStringList out;
        for (const QString& c : canvas->calls)
            if (!c.startsWith(QLatin1String("font(")))
                out << c;
        return out;
    }
    TPOSPrinter printer;
    std::shared_ptr<RecordingCanvas> canvas;
    std::shared_ptr<RecordingRawSink> raw;
};

// Writes a solid red image of the given size into the folder and returns its full path.
// QImage::save picks the file format from the name's suffix, so ".png" and ".bmp" both work.
QString SaveImage(const QString& folder, const QString& name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

} // namespace

// Covers the receipt printer's routes: the page layout (logo, icons, QR square, page breaks) on
// the recording canvas, the raw, OPOS, serial and external-command outputs, the HTML route, and
// the calls passed on to the fiscal driver.
class TestPosPrinter : public QObject {
    Q_OBJECT
private slots:
    // The expected bytes below are written for this code page, for example é as E9 and € as 80.
    void initTestCase() { Codec8::SetCodePage(QStringLiteral("CP1252")); }

    // Without a configured bill font a bill prints in a fixed-pitch font at the system's size for it,
    // so the money column padded with blanks lines up; the canvas gets that font.
    void defaultFontLinesUpColumns() {
        // Equal widths for "iiiiii" and "WWWWWW" prove the font is fixed-pitch. If that check
        // fails, the message shows which family was chosen. After that, two rows whose digits
        // start at the same column must measure the same.
        Rig r;
        const QFont font = r.printer.Font;
        const QFontMetricsF m(font);
        QVERIFY2(m.horizontalAdvance(QStringLiteral("iiiiii")) == m.horizontalAdvance(QStringLiteral("WWWWWW")),
                 qPrintable(QFontInfo(font).family()));
        QCOMPARE(m.horizontalAdvance(QStringLiteral("Tea   1.00")), m.horizontalAdvance(QStringLiteral("Wok  88.80")));
        QCOMPARE(font.pointSizeF(), QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSizeF());
        QVERIFY(r.printer.Print(QStringLiteral("Tea   1.00\r\nWok  88.80\r\n")));
        QVERIFY(!r.canvas->calls.isEmpty());
        // The first record is the font the printer handed to the canvas, before any text is drawn.
        QCOMPARE(r.canvas->calls.first(), QStringLiteral("font(%1,%2)").arg(font.family()).arg(font.pointSize()));
    }

    // The defaults a new printer starts with. It also checks that the fiscal driver already exists
    // before any interface has been set.
    void construction() {
        TPOSPrinter p;
        QCOMPARE(p.Copies, 1);
        QCOMPARE(p.PrinterType, quint8(TPOSPrinter::SystemPrinter));
        QCOMPARE(p.FiscalInterface(), QStringLiteral("OPOS"));
        QVERIFY(p.FiscalPrinter());
        QCOMPARE(p.Port, QStringLiteral("COM1"));
        QCOMPARE(p.IconScale, 25);
        QCOMPARE(p.LogoScale, 100);
        QCOMPARE(p.QRScale, 100);
        QCOMPARE(p.MarginTop, 1.0);
        QCOMPARE(p.PrnModule, 0);
    }

    // Only settings 1 to 4 choose their own type. Zero and any other value fall back to OPOS.
    void printerType_data() {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("type");
        QTest::newRow("1 system") << 1 << int(TPOSPrinter::SystemPrinter);
        QTest::newRow("2 OPOS") << 2 << int(TPOSPrinter::OposPrinter);
        QTest::newRow("3 serial") << 3 << int(TPOSPrinter::SerialPrinter);
        QTest::newRow("4 command") << 4 << int(TPOSPrinter::CommandPrinter);
        QTest::newRow("0 OPOS") << 0 << int(TPOSPrinter::OposPrinter);
        QTest::newRow("9 OPOS") << 9 << int(TPOSPrinter::OposPrinter);
    }
    void printerType() {
        QFETCH(int, setting);
        QFETCH(int, type);
        TPOSPrinter p;
        p.SetPrinterType(setting);
        QCOMPARE(int(p.PrinterType), type);
    }

    // Setting the same interface name again keeps the same driver object, so state such as
    // Discount survives.
    void fiscalFactoryKeepsTheDriverForTheSameName() {
        TPOSPrinter p;
        TPOSFiscPrinter* first = p.FiscalPrinter();
        p.FiscalPrinter()->Discount = 5;
        p.SetFiscalInterface(QStringLiteral("OPOS"));
        QCOMPARE(p.FiscalPrinter(), first);
        QCOMPARE(p.FiscalPrinter()->Discount, 5.0);
        {
            // The registration lasts only for this block. The driver made while it was registered
            // stays with the printer after the block ends, as the checks that follow show.
            FiscalDrivers::ScopedDriver driver(QStringLiteral("KubeFP"),
                                               [] { return std::make_unique<RecordingFiscPrinter>(); });
            p.SetFiscalInterface(QStringLiteral("KubeFP"));
        }
        QCOMPARE(p.FiscalInterface(), QStringLiteral("KubeFP"));
        QVERIFY(dynamic_cast<RecordingFiscPrinter*>(p.FiscalPrinter()));
        RecordingPrompt prompt;
        // An unknown name still leaves a driver in place. It is the null driver, so later calls
        // have something to reach.
        p.SetFiscalInterface(QStringLiteral("NoSuch"));
        QVERIFY(p.FiscalPrinter() && p.FiscalPrinter()->IsNullDriver());
    }

    // The bill-printer set-up hands its fiscal values over: the driver of that name, its training mode,
    // and the values kept for the driver.
    void fiscalSetupMakesTheDriverAndSetsTrainingMode() {
        // ApplyFiscalSetup takes the driver from setup.Interface, passes on TrainingMode, and
        // keeps the whole setup in the printer's FiscalSetup.
        TPOSPrinter p;
        FiscalDrivers::ScopedDriver driver(QStringLiteral("KubeFP"),
                                           [] { return std::make_unique<RecordingFiscPrinter>(); });
        Services::FiscalSetup setup;
        setup.Interface = QStringLiteral("KubeFP");
        setup.TrainingMode = false;
        setup.Port = QStringLiteral("COM3");
        p.ApplyFiscalSetup(setup);
        QVERIFY(dynamic_cast<RecordingFiscPrinter*>(p.FiscalPrinter()));
        QVERIFY(!p.FiscalPrinter()->TrainingMode);
        QCOMPARE(p.FiscalSetup.Port, QStringLiteral("COM3"));
        setup.TrainingMode = true;
        TPOSFiscPrinter* same = p.FiscalPrinter();
        // Applying a setup with the same interface again keeps the same driver object. Only its
        // training mode follows the new value.
        p.ApplyFiscalSetup(setup);
        QCOMPARE(p.FiscalPrinter(), same);
        QVERIFY(p.FiscalPrinter()->TrainingMode);
    }

    // The receipt an invoice runs goes to a real driver only; its end is good when the receipt stayed
    // good and, for the e-invoice driver, its answer carried the journal.
    void fiscalReceiptCallsAndTheirEnd() {
        // With the null driver no receipt reaches a device, so the end of the receipt answers
        // false.
        RecordingPrompt prompt;
        TPOSPrinter none;
        none.SetFiscalInterface(QStringLiteral("NoSuch")); // the null driver: nothing reaches it
        none.FiscalBeginReceipt();
        QVERIFY(!none.FiscalEndReceipt());

        RecordingFiscPrinter* rec = nullptr;
        // Both names are registered with this maker, so rec always points at the driver made last.
        // After the switch to FijiSDC below, rec is the new driver.
        auto maker = [&rec] {
            auto d = std::make_unique<RecordingFiscPrinter>();
            rec = d.get();
            return d;
        };
        FiscalDrivers::ScopedDriver kube(QStringLiteral("KubeFP"), maker);
        FiscalDrivers::ScopedDriver eInvoice(QStringLiteral("FijiSDC"), maker);
        TPOSPrinter p;
        p.SetFiscalInterface(QStringLiteral("KubeFP"));
        TItemRec item;
        item.VatId = 3;
        p.FiscalBeginReceipt();
        p.FiscalSellItem(QStringLiteral("Soup"), item, 2, 4.5);
        p.FiscalRefundItem(QStringLiteral("Bread"), item, 1, 0.5);
        p.FiscalSubtotal();
        QVERIFY(p.FiscalEndReceipt());
        // The printer passes each call on in order and adds none of its own.
        QCOMPARE(rec->Ops(),
                 (QStringList{QStringLiteral("BeginReceipt"), QStringLiteral("SellItem"), QStringLiteral("RefundItem"),
                              QStringLiteral("Subtotal"), QStringLiteral("EndReceipt")}));
        // The item record reaches the driver unchanged.
        QCOMPARE(rec->calls[1].rec, item);
        // From now on the driver fails every SellItem. That single failed line makes the whole
        // receipt's end answer false, even though EndReceipt itself is not set to fail.
        rec->failing.insert(QStringLiteral("SellItem"));
        p.FiscalBeginReceipt();
        p.FiscalSellItem(QStringLiteral("Soup"), item, 1, 1);
        QVERIFY(!p.FiscalEndReceipt()); // a failed line spoils the receipt

        p.SetFiscalInterface(QStringLiteral("FijiSDC"));
        // The e-invoice driver answers tax labels per item name, and the printer makes the labels
        // of the current receipt available through FiscalTaxLabels.
        rec->labelsByName.insert(QStringLiteral("Soup"), QStringLiteral("\"A\""));
        p.FiscalBeginReceipt();
        p.FiscalSellItem(QStringLiteral("Soup"), item, 1, 1);
        QCOMPARE(p.FiscalTaxLabels(), QStringLiteral("\"A\""));
        p.SetFiscalReceiptText(QStringLiteral("<html>"));
        // The receipt text is handed to the driver at the end. Without a journal in the driver's
        // answer, the end is false, and the test calls this not signed.
        QVERIFY(!p.FiscalEndReceipt()); // no journal in the answer: not signed
        QCOMPARE(rec->receiptTextAtEnd, QStringLiteral("<html>"));
        rec->journal = QStringLiteral("J");
        rec->signature = QStringLiteral("+signed");
        // Once the driver answers with a journal, the end is good and its signature is appended to
        // the receipt text, giving "<html>+signed".
        p.FiscalBeginReceipt();
        QVERIFY(p.FiscalEndReceipt());
        QCOMPARE(p.FiscalReceiptText(), QStringLiteral("<html>+signed"));
    }

    // The block is measured by capital letters as wide as the longest line, whatever the characters.
    void canvasCentresByTheLongestLine() {
        Rig r;
        r.printer.PrintInCenter = true;
        QVERIFY(r.printer.Print(QStringLiteral("abc\r\n") + QString(30, QLatin1Char('i')) + QStringLiteral("\nend\n")));
        QCOMPARE(r.drawn(),
                 (QStringList{"job(Velmor)", "text(50,0,abc)", "text(50,20," + QString(30, QLatin1Char('i')) + ")",
                              "text(50,40,end)", "end"}));
    }

    // The picture record gives left, top, right, bottom and the source size. The first text line
    // goes 5 below the picture's bottom value: 149 + 5 = 154 and 20 + 5 = 25.
    void canvasLogo_data() {
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("centre");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("firstY");
        // Longest line 30 characters: LW = 300 on a 400-pixel page; picture 40 x 20.
        QTest::newRow("stretched") << true << 100 << false << "picture(0,0,299,149,40x20)" << 154;
        // At its own size at 100% the 40 x 20 picture is drawn as it is.
        QTest::newRow("own size") << false << 100 << false << "picture(0,0,40,20,40x20)" << 25;
        // At 50% the picture is 20 x 10. Centred on the 400 page it spans 190 to 210, and the text
        // starts at 10 + 5 = 15 with the block's x of 50.
        QTest::newRow("half, centred") << false << 50 << true << "picture(190,0,210,10,40x20)" << 15;
        // When the logo is stretched, the scale and centring are ignored: the picture takes the
        // block width, 300, and keeps its 2:1 ratio, 150 high.
        QTest::newRow("stretched, centred") << true << 50 << true << "picture(0,0,299,149,40x20)" << 154;
    }
    void canvasLogo() {
        QFETCH(bool, stretch);
        QFETCH(int, scale);
        QFETCH(bool, centre);
        QFETCH(QString, picture);
        QFETCH(int, firstY);
        QTemporaryDir dir;
        Rig r;
        r.printer.ShowLogo = true;
        // Blanks around the logo path must not stop the file from loading.
        r.printer.LogoFile = "  " + SaveImage(dir.path(), "logo.png", 40, 20) + " ";
        r.printer.StretchLogo = stretch;
        r.printer.LogoScale = scale;
        r.printer.PrintInCenter = centre;
        QVERIFY(r.printer.Print(QString(30, QLatin1Char('x'))));
        const QStringList d = r.drawn();
        QCOMPARE(d.value(1), picture);
        QCOMPARE(d.value(2),
                 QStringLiteral("text(%1,%2,%3)").arg(centre ? 50 : 0).arg(firstY).arg(QString(30, QLatin1Char('x'))));
    }

    // Ten characters make the block 100 wide, so the stretched logo is 100 x 50, with bottom 49
    // and the text at 54. Two copies make two separate jobs on the recording page.
    void logoOnFirstCopyOnly() {
        QTemporaryDir dir;
        Rig r;
        r.printer.ShowLogo = true;
        r.printer.StretchLogo = true;
        r.printer.LogoFile = SaveImage(dir.path(), "logo.bmp", 40, 20);
        r.printer.LogoOnFirstCopyOnly = true;
        r.printer.Copies = 2;
        QVERIFY(r.printer.Print(QStringLiteral("0123456789")));
        QCOMPARE(r.canvas->jobs, 2);
        // The second copy has no logo and its text starts at the top again.
        QCOMPARE(r.drawn(), (QStringList{"job(Velmor)", "picture(0,0,99,49,40x20)", "text(0,54,0123456789)", "end",
                                         "job(Velmor)", "text(0,0,0123456789)", "end"}));
        // Without the flag the stretched logo has the same width on every copy.
        r.canvas->calls.clear();
        r.printer.LogoOnFirstCopyOnly = false;
        QVERIFY(r.printer.Print(QStringLiteral("0123456789")));
        // Both copies draw the logo, and the second one has exactly the first one's rectangle.
        QCOMPARE(r.drawn().filter("picture(").size(), 2);
        QCOMPARE(r.drawn().filter("picture(").value(1), QStringLiteral("picture(0,0,99,49,40x20)"));
    }

    // With fewer than one copy, both the canvas route and the HTML route answer true and open no
    // job. The pending QR text is still used up, so it cannot print with a later bill.
    void copiesBelowOnePrintNothing() {
        Rig r;
        r.printer.Copies = 0;
        r.printer.QRText = QStringLiteral("x");
        QVERIFY(r.printer.Print(QStringLiteral("a")));
        r.printer.PrnModule = TPOSPrinter::ModuleHtml;
        QVERIFY(r.printer.Print(QStringLiteral("a")));
        QCOMPARE(r.canvas->jobs, 0);
        QVERIFY(r.printer.QRText.isEmpty());
    }

    // An icon is drawn only above a line equal to its key: "abc " with a trailing blank gets none.
    void iconsOnExactMatch() {
        Rig r;
        r.printer.ShowItemIcons = true;
        // The sizes the icons are cleared with are taken as 40 x 20, which is the source size the
        // picture records report for the added 10 x 10 icon.
        r.printer.ClearIcons(40, 20);
        QImage icon(10, 10, QImage::Format_RGB32);
        icon.fill(Qt::blue);
        r.printer.AddIcon(icon, QStringLiteral("abc"));
        QVERIFY(r.printer.Print(QStringLiteral("abc \r\nabc\r\nx")));
        // IW = round(30 * 25 / 100) = 8 (half to even), IH = round(8 * 20 / 40) = 4.
        QCOMPARE(r.drawn(), (QStringList{"job(Velmor)", "text(0,0,abc )", "picture(0,20,8,23,40x20)", "text(0,25,abc)",
                                         "text(0,45,x)", "end"}));
        // With ShowItemIcons off, a matching line prints as plain text.
        r.canvas->calls.clear();
        r.printer.ShowItemIcons = false;
        QVERIFY(r.printer.Print(QStringLiteral("abc")));
        QCOMPARE(r.drawn().filter("picture(").size(), 0);
    }

    // The page is 100 high here and lines are 20 apart.
    void pageBreaks() {
        Rig r;
        r.canvas->height = 100;
        r.printer.ShowItemIcons = true;
        r.printer.ClearIcons(20, 40);
        QImage icon(20, 40, QImage::Format_RGB32);
        icon.fill(Qt::green);
        r.printer.AddIcon(icon, QStringLiteral("ico"));
        // At 100% the icon is drawn 30 x 60, matching its 20 x 40 source ratio. After it, the text
        // starts at 61 and ends at 81; l5 would end at 101, past 100, so it starts a new page.
        r.printer.IconScale = 100;
        // Lines at 0, 20, 40; the icon (IH 60) no longer fits under y = 60 and starts a new page.
        QVERIFY(r.printer.Print(QStringLiteral("l1\nl2\nl3\nico\nl5\nl6")));
        QCOMPARE(r.drawn(), (QStringList{"job(Velmor)", "text(0,0,l1)", "text(0,20,l2)", "text(0,40,l3)", "page",
                                         "picture(0,0,30,59,20x40)", "text(0,61,ico)", "page", "text(0,0,l5)",
                                         "text(0,20,l6)", "end"}));
        // Lines alone: a new page when the next line would pass the bottom.
        r.canvas->calls.clear();
        QVERIFY(r.printer.Print(QStringLiteral("1\n2\n3\n4\n5\n6")));
        QCOMPARE(r.drawn(), (QStringList{"job(Velmor)", "text(0,0,1)", "text(0,20,2)", "text(0,40,3)", "text(0,60,4)",
                                         "text(0,80,5)", "page", "text(0,0,6)", "end"}));
    }

    // At 100% the square is the block width, 300: 60 to 359. At 50% it is 150 wide and sits (300 -
    // 150) / 2 = 75 into the block.
    void qrSquare_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("centre");
        QTest::addColumn<QString>("square");
        // Block width TW = 300; two lines end at y = 40, one blank line: the square starts at 60.
        QTest::newRow("100") << 100 << false << "picture(0,60,299,359,";
        QTest::newRow("50") << 50 << false << "picture(75,60,224,209,";
        // The expected square is the same with PrintInCenter, so the block's page offset of 50
        // does not move it.
        QTest::newRow("50 centred block") << 50 << true << "picture(75,60,224,209,";
    }
    void qrSquare() {
        QFETCH(int, scale);
        QFETCH(bool, centre);
        QFETCH(QString, square);
        Rig r;
        r.printer.QRScale = scale;
        r.printer.PrintInCenter = centre;
        r.printer.QRText = QStringLiteral("VELMOR 123");
        // The 30 b's set the block width. The square's text is never drawn as a line.
        QVERIFY(r.printer.Print(QStringLiteral("a\n") + QString(30, QLatin1Char('b'))));
        const QStringList pictures = r.drawn().filter("picture(");
        QCOMPARE(pictures.size(), 1);
        QVERIFY2(pictures.first().startsWith(square), qPrintable(pictures.first()));
        // The QR text is consumed by the print that draws it.
        QVERIFY(r.printer.QRText.isEmpty());
        // The next document prints without a square.
        r.canvas->calls.clear();
        QVERIFY(r.printer.Print(QStringLiteral("X-out")));
        QCOMPARE(r.drawn().filter("picture(").size(), 0);
    }

    // "0123456789" makes the block, and the square, 100 wide. The two lines end at 40, plus one
    // blank line of 20, so the square starts at 60.
    void qrSquareStartsANewPageWhenItDoesNotFit() {
        Rig r;
        r.canvas->height = 200;
        r.printer.QRText = QStringLiteral("Q");
        QVERIFY(r.printer.Print(QStringLiteral("0123456789\n2")));
        // y = 40 + 20; 60 + 100 fits; on a 150-pixel page it does not.
        QCOMPARE(r.drawn().filter("picture(").size(), 1);
        // Records 0 to 2 are the job and the two lines, so record 3 is the square. On a page 200
        // high it ends at 159 and fits.
        QVERIFY(r.drawn().value(3).startsWith(QStringLiteral("picture(0,60,99,159,")));
        r.canvas->calls.clear();
        // At 150 the square would need up to 160, so a page break comes first and the square is
        // drawn at the top of the new page.
        r.canvas->height = 150;
        r.printer.QRText = QStringLiteral("Q");
        QVERIFY(r.printer.Print(QStringLiteral("0123456789\n2")));
        const QStringList d = r.drawn();
        QCOMPARE(d.value(3), QStringLiteral("page"));
        QVERIFY2(d.value(4).startsWith(QStringLiteral("picture(0,0,99,99,")), qPrintable(d.value(4)));
    }

    // The e-invoice driver and a fiscal bill printer together change the meaning of the
    // end-of-invoice line and of QRText.
    void eInvoiceTailUnderTheGif() {
        FiscalDrivers::ScopedDriver driver(QStringLiteral("FijiSDC"),
                                           [] { return std::make_unique<RecordingFiscPrinter>(); });
        Rig r;
        r.printer.IsFiscalPrinter = true;
        r.printer.SetFiscalInterface(QStringLiteral("FijiSDC"));
        QVERIFY(r.printer.IsEInvoiceDriver());
        // On this route the QR text is drawn as a picture, not as a generated square.
        r.printer.QRText = QStringLiteral("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
        QVERIFY(r.printer.Print(QStringLiteral("A\nB\n-- END OF FISCAL INVOICE --\nC")));
        // The picture comes before the marker line, and the marker is printed under it at 330, one
        // past the picture's bottom of 329. The lines after it follow 20 apart.
        QCOMPARE(r.drawn(), (QStringList{"job(Velmor)", "text(0,0,A)", "text(0,20,B)", "picture(0,60,269,329,1x1)",
                                         "text(0,330,-- END OF FISCAL INVOICE --)", "text(0,350,C)", "end"}));
        // Not a fiscal bill printer: the marker is an ordinary line and the text a QR payload.
        r.canvas->calls.clear();
        r.printer.IsFiscalPrinter = false;
        r.printer.QRText = QStringLiteral("plain");
        QVERIFY(r.printer.Print(QStringLiteral("A\nEND OF FISCAL INVOICE")));
        QCOMPARE(r.drawn().value(2), QStringLiteral("text(0,20,END OF FISCAL INVOICE)"));
    }

    // The recording page refuses BeginJob. The print answers false with one message naming the
    // printer, and the QR text is used up anyway.
    void canvasJobRefused() {
        RecordingPrompt prompt;
        Rig r;
        r.canvas->failBegin = true;
        r.printer.QRText = QStringLiteral("q");
        QVERIFY(!r.printer.Print(QStringLiteral("a")));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().contains(QLatin1String("Bills")));
        QVERIFY(r.printer.QRText.isEmpty());
    }

    // On the alternative module, text starts 10 from the top instead of 0.
    void alternativeModule() {
        QTemporaryDir dir;
        Rig r;
        r.printer.PrnModule = TPOSPrinter::ModuleAlternative;
        QVERIFY(r.printer.Print(QStringLiteral("one\ntwo")));
        QCOMPARE(r.drawn(), (QStringList{"job(Velmor)", "text(0,10,one)", "text(0,30,two)", "end"}));
        r.canvas->calls.clear();
        r.printer.ShowLogo = true;
        r.printer.LogoFile = SaveImage(dir.path(), "logo.png", 40, 20);
        // An unstretched logo is drawn at its own size from y 10 to 30, and the text goes 10 below
        // it, at 40.
        QVERIFY(r.printer.Print(QStringLiteral("one")));
        QCOMPARE(r.drawn(), (QStringList{"job(Velmor)", "picture(0,10,40,30,40x20)", "text(0,40,one)", "end"}));
        r.canvas->calls.clear();
        r.printer.StretchLogo = true;
        QVERIFY(r.printer.Print(QStringLiteral("one")));
        // Stretched on this module, the logo takes the full page width of 400 and keeps its 2:1
        // ratio, so it is 200 high.
        QCOMPARE(r.drawn().value(1), QStringLiteral("picture(0,10,400,210,40x20)"));
    }

    // Each command's values become one byte each, and the values that cannot be bytes are reported
    // in the bad list, in order.
    void commandExpansion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("bad");
        QTest::newRow("semicolons") << "<command>27;112;0;25;250</command>" << QByteArray("\x1b\x70\x00\x19\xfa", 5)
                                    << QStringList();
        // As soon as a command has a comma, commas are the only separator. "112;3" is then one
        // value, rejected and reported, and only 27 is kept.
        QTest::newRow("commas win") << "a{$command}27,112;3{$/command}b" << QByteArray("a\x1b") + "b"
                                    << QStringList{"112;3"};
        // The brace form works the same way, and blanks around values are trimmed: 27, 112, 0 give
        // 1B, "p", 00.
        QTest::newRow("braces") << "{$command}27, 112 ,0{$/command}x" << QByteArray("\x1bp\x00x", 4) << QStringList();
        // A command without its closing tag stays as text, character for character.
        QTest::newRow("unclosed") << "a<command>1,2" << QByteArray("a<command>1,2") << QStringList();
        // The closed command becomes "A", while the unclosed one that follows is left as it is.
        QTest::newRow("closed then unclosed")
            << "<command>65</command><command>66" << QByteArray("A<command>66") << QStringList();
        // 300 is above a byte, "x" is not a number and -1 is below zero. All three are dropped and
        // reported, while 27 and 5 are kept.
        QTest::newRow("out of range") << "<command>27,300,x,-1,5</command>" << QByteArray("\x1b\x05")
                                      << QStringList{"300", "x", "-1"};
        // An empty command writes nothing, and the empty value after "7;" is skipped without a
        // report.
        QTest::newRow("empty") << "<command></command>b<command>7;</command>" << QByteArray("b\x07") << QStringList();
        // Text outside commands is encoded in the code page set in initTestCase.
        QTest::newRow("code page") << QStringLiteral("caf\u00e9 \u20ac") << QByteArray("caf\xe9 \x80") << QStringList();
        QTest::newRow("plain") << "<b>no command</b>" << QByteArray("<b>no command</b>") << QStringList();
    }
    void commandExpansion() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, bad);
        QStringList got;
        QCOMPARE(PrinterCommands::Expand(text, &got), bytes);
        QCOMPARE(got, bad);
    }

    // Direct mode writes once however many copies are set. Each line is a separate write ending in
    // CR LF, and the command tags are sent as text, not expanded.
    void directLinesAndSendRaw() {
        Rig r;
        r.printer.PrnModule = TPOSPrinter::ModuleDirect;
        r.printer.Copies = 3;
        r.printer.QRText = QStringLiteral("x");
        QVERIFY(r.printer.Print(QStringLiteral("caf\u00e9\r\n<command>27;112</command>\n")));
        QCOMPARE(r.raw->documents.size(), 1);
        QCOMPARE(r.raw->documents[0].printer, QStringLiteral("Bills"));
        QCOMPARE(r.raw->documents[0].docName, QStringLiteral("MyDocument"));
        QCOMPARE(r.raw->documents[0].writes, (QList<QByteArray>{"caf\xe9\r\n", "<command>27;112</command>\r\n"}));
        QVERIFY(r.printer.QRText.isEmpty());
        // SendRaw sends the bytes as one write in a new document, with no line handling: the
        // embedded 00 and CR LF pass unchanged.
        const QByteArray kick("\x1b\x70\x00\x19\xfa\r\n", 7);
        QVERIFY(r.printer.SendRaw(kick));
        QCOMPARE(r.raw->documents[1].writes, QList<QByteArray>{kick});
    }

    // A queue the sink cannot find gives the same message from Print and from SendRaw.
    void rawFailuresAreReported() {
        RecordingPrompt prompt;
        Rig r;
        r.printer.PrnModule = TPOSPrinter::ModuleDirect;
        r.raw->answer = RawPrintSink::Result::NotFound;
        QVERIFY(!r.printer.Print(QStringLiteral("a")));
        QVERIFY(!r.printer.SendRaw("\x07"));
        QCOMPARE(prompt.errors, (QStringList{"Printer not found: Bills", "Printer not found: Bills"}));
        prompt.errors.clear();
        // A failed write names the quoted printer and says the write failed.
        r.raw->answer = RawPrintSink::Result::Failed;
        QVERIFY(!r.printer.SendRaw("\x07"));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().contains(QLatin1String("\"Bills\"")));
        QVERIFY(prompt.errors.first().contains(QLatin1String("write failed")));
    }

    // The fake OPOS backend records every call as text and claims transaction support, so Autocut
    // prints each copy inside a TransactionPrint pair with a cut at the rate set.
    void opos() {
        Opos::FakeOposBackend backend;
        backend->capTransaction = true;
        RecordingPrompt prompt;
        TPOSPrinter p;
        p.SetPrinterType(2);
        p.SetPrinterName(QStringLiteral("PTR1"));
        p.Autocut = true;
        p.CuttingRate = 90;
        p.Copies = 2;
        p.QRText = QStringLiteral("x");
        QVERIFY(p.Print(QStringLiteral("bill")));
        QVERIFY(p.QRText.isEmpty());
        // Opening takes four steps: Create, Open, ClaimDevice(1000) and DeviceEnabled. Each of the
        // two copies then repeats the pair 11 and 12 around PrintNormal and CutPaper(90).
        QCOMPARE(backend->calls, (QStringList{"POSPrinter.Create(PTR1)", "POSPrinter.Open(PTR1)",
                                              "POSPrinter.ClaimDevice(1000)", "POSPrinter.DeviceEnabled=true",
                                              "POSPrinter.TransactionPrint(2, 11)", "POSPrinter.PrintNormal(2, bill)",
                                              "POSPrinter.CutPaper(90)", "POSPrinter.TransactionPrint(2, 12)",
                                              "POSPrinter.TransactionPrint(2, 11)", "POSPrinter.PrintNormal(2, bill)",
                                              "POSPrinter.CutPaper(90)", "POSPrinter.TransactionPrint(2, 12)"}));
        // Kept open for the next print; without Autocut no transaction and no cut; Copies 0 prints nothing.
        backend->calls.clear();
        p.Autocut = false;
        p.Copies = 1;
        // The device stays open, so only PrintNormal appears. Copies 0 adds no call at all.
        QVERIFY(p.Print(QStringLiteral("x")));
        p.Copies = 0;
        QVERIFY(p.Print(QStringLiteral("y")));
        QCOMPARE(backend->calls, QStringList{"POSPrinter.PrintNormal(2, x)"});
        // The same name keeps it; another name closes it and the next print opens the new device.
        backend->calls.clear();
        // Setting the current name again leaves the control open. A new name releases the device
        // in the reverse order of opening.
        p.SetPrinterName(QStringLiteral("PTR1"));
        QVERIFY(p.OposControl());
        p.SetPrinterName(QStringLiteral("PTR2"));
        QVERIFY(!p.OposControl());
        QCOMPARE(backend->calls,
                 (QStringList{"POSPrinter.DeviceEnabled=false", "POSPrinter.ReleaseDevice()", "POSPrinter.Close()"}));
        // A failing print shows one message and answers false.
        backend->SetResult(Opos::DeviceClass::POSPrinter, QStringLiteral("PrintNormal"), Opos::OPOS_E_OFFLINE);
        p.Copies = 2;
        QVERIFY(!p.Print(QStringLiteral("z")));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().startsWith(QLatin1String("Error during printing: (")));
        // Printing stops at the first failure: only one PrintNormal is made even though Copies is
        // 2.
        QCOMPARE(backend->calls.filter("PrintNormal").size(), 1);
        // A device that cannot be opened: the open sequence's message, nothing held.
        prompt.errors.clear();
        backend->ClearResults();
        // Open now fails, so the device for PTR3 is never held and the open sequence's message is
        // the only one shown.
        backend->SetResult(QStringLiteral("Open"), Opos::OPOS_E_NOEXIST);
        p.SetPrinterName(QStringLiteral("PTR3"));
        QVERIFY(!p.Print(QStringLiteral("z")));
        QVERIFY(!p.OposControl());
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().contains(QLatin1String("Printer")));
    }

    // socat links a pty pair, and the printer writes to its link end. Without socat the test is
    // skipped rather than failed.
    void serialPrinter() {
        QTemporaryDir dir;
        TestSupport::PtyPair pty;
        if (!pty.start(dir.path()))
            QSKIP("socat is not available");
        RecordingPrompt prompt;
        TPOSPrinter p;
        p.SetPrinterType(3);
        p.Port = pty.linkEnd;
        p.Copies = 2; // one pass whatever the copies
        p.QRText = QStringLiteral("x");
        // The serial route expands commands in both forms and ends every line, the last one too,
        // with CR LF.
        QVERIFY(p.Print(QStringLiteral("Hi caf\u00e9\r\n<command>27;112;0;25;250</command>\n{$command}7{$/command}")));
        // The expected data is 19 bytes: 9 for the text line, 5 plus CR LF for the first command,
        // and 1 plus CR LF for the second.
        const QByteArray expected("Hi caf\xe9\r\n\x1b\x70\x00\x19\xfa\r\n\x07\r\n", 19);
        // The test asks for one byte more than expected within 1500 ms, so a second copy or any
        // stray byte would show up as a mismatch.
        QCOMPARE(pty.receive(expected.size() + 1, 1500), expected);
        QVERIFY(prompt.errors.isEmpty());
        QVERIFY(p.QRText.isEmpty());

        // A port that does not exist gives the connect message with the port's path, and the QR
        // text is still used up.
        p.Port = dir.path() + QStringLiteral("/no-such-tty");
        p.QRText = QStringLiteral("x");
        QVERIFY(!p.Print(QStringLiteral("a")));
        QCOMPARE(prompt.errors, QStringList{"Cannot connect to printer via " + dir.path() + "/no-such-tty port."});
        QVERIFY(p.QRText.isEmpty());
    }

    // The bill file is written in a data folder whose name has a blank. The script copies it to
    // out.txt, so the test can read what the command was given.
    void externalCommand() {
        QTemporaryDir dir;
        const QString data = dir.path() + QStringLiteral("/data folder");
        QFile script(dir.path() + QStringLiteral("/copy.sh"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ncp \"$1\" \"$2\"\n");
        script.close();
        RecordingPrompt prompt;
        TPOSPrinter p;
        p.SetPrinterType(4);
        p.DataFolder = data;
        p.Copies = 3;
        p.PrnCommand = QStringLiteral("/bin/sh \"%1/copy.sh\" \"<billfile>\" \"%1/out.txt\"").arg(dir.path());
        QVERIFY(p.Print(QStringLiteral("Total \u20ac 5\n<command>27,112</command>,<command>300</command>")));
        QFile out(dir.path() + QStringLiteral("/out.txt"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Even with Copies at 3, the file holds one copy. "27,112" becomes 1B 70, the rejected 300
        // vanishes, and the comma between the two commands stays as text.
        QCOMPARE(out.readAll(), QByteArray("Total \x80 5\r\n\x1b\x70,\r\n"));
        QCOMPARE(prompt.errors.size(), 1); // the one value out of range
        QVERIFY(prompt.errors.first().contains(QLatin1String("300")));

        // {$billfile} too; a failing exit status is not a printed text.
        p.PrnCommand = QStringLiteral("/bin/sh -c \"cp '{$billfile}' '%1/out2.txt'; exit 3\"").arg(dir.path());
        QVERIFY(!p.Print(QStringLiteral("second")));
        QFile out2(dir.path() + QStringLiteral("/out2.txt"));
        QVERIFY(out2.open(QIODevice::ReadOnly));
        QCOMPARE(out2.readAll(), QByteArray("second\r\n"));

        // No command: the message, nothing written.
        prompt.errors.clear();
        // The old bill file is removed first, so the existence check below really shows that
        // nothing was written.
        QFile::remove(data + QStringLiteral("/bill.txt"));
        p.PrnCommand.clear();
        QVERIFY(!p.Print(QStringLiteral("x")));
        QCOMPARE(prompt.errors, QStringList{"Printing Command is not defined"});
        QVERIFY(!QFile::exists(data + QStringLiteral("/bill.txt")));
    }

    // The bill file's path has blanks (the data folder's name): quoted unless the command quotes it.
    void billFileSubstitution_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare") << "lp <billfile>"
                              << "lp \"/d f/bill.txt\"";
        QTest::newRow("bare, other tag") << "lp -d x {$billfile} -n 1"
                                         << "lp -d x \"/d f/bill.txt\" -n 1";
        QTest::newRow("double quotes kept") << "lp \"<billfile>\""
                                            << "lp \"/d f/bill.txt\"";
        QTest::newRow("single quotes become double") << "lp '<billfile>'"
                                                     << "lp \"/d f/bill.txt\"";
        // Inside a double-quoted shell line the single quotes are kept, because turning them into
        // double quotes would end the outer string.
        QTest::newRow("inside a quoted shell line") << "/bin/sh -c \"cp '{$billfile}' /tmp/x\""
                                                    << "/bin/sh -c \"cp '/d f/bill.txt' /tmp/x\"";
        // The doubled quotes count as an escaped quote inside the string, so the placeholder after
        // it is outside any quotes and gets quoted.
        QTest::newRow("after an escaped quote") << "x \"a\"\"\"b\" <billfile>"
                                                << "x \"a\"\"\"b\" \"/d f/bill.txt\"";
        QTest::newRow("twice") << "<billfile> <billfile>"
                               << "\"/d f/bill.txt\" \"/d f/bill.txt\"";
    }
    void billFileSubstitution() {
        QFETCH(QString, command);
        QTEST(TPOSPrinter::SubstituteBillFile(command, QStringLiteral("/d f/bill.txt")), "expected");
    }

    // "lp <billfile>" as a shop writes it: the file reaches the command whole; a failing command says
    // why (exit code and its last error lines) and the text does not count as printed.
    void externalCommandUnquotedAndFailing() {
        // The script fails unless it gets exactly one argument naming an existing file. An
        // unquoted <billfile> in a folder whose name has blanks only passes if the substitution
        // quotes it.
        QTemporaryDir dir;
        const QString data = dir.path() + QStringLiteral("/Velmor Counterline 14");
        QFile script(dir.path() + QStringLiteral("/lp"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\n"
            "if [ $# -ne 1 ] || [ ! -f \"$1\" ]; then echo \"lp: Error - unable to access $1\" >&2; exit 1; fi\n"
            "cp \"$1\" \"$(dirname \"$0\")/printed.txt\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        RecordingPrompt prompt;
        TPOSPrinter p;
        p.SetPrinterType(4);
        p.DataFolder = data;
        p.PrnCommand = script.fileName() + QStringLiteral(" <billfile>");
        QVERIFY(p.Print(QStringLiteral("Total 5")));
        QFile out(dir.path() + QStringLiteral("/printed.txt"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("Total 5\r\n"));
        QVERIFY(prompt.errors.isEmpty());

        // The shell writes two error lines around an empty line on standard output. The message
        // must carry the exit code and end with the error lines, one per line.
        p.PrnCommand = QStringLiteral("/bin/sh -c \"echo one >&2; echo; echo 'lp: No such queue' >&2; exit 3\"");
        QVERIFY(!p.Print(QStringLiteral("x")));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].contains(QLatin1String("exit code 3")), qPrintable(prompt.errors[0]));
        QVERIFY2(prompt.errors[0].endsWith(QLatin1String("\none\nlp: No such queue")), qPrintable(prompt.errors[0]));
    }

    // Line breaks become <br> when there is no body, and inside a body only. Markup outside the
    // body and a table without a body are left as they are.
    void htmlDocumentLineBreaks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("no body") << "a\r\nb"
                                 << "a<br>b";
        QTest::newRow("body") << "<html>\r\n<body>x\r\ny</body>\r\n</html>"
                              << "<html>\r\n<body>x<br>y</body>\r\n</html>";
        QTest::newRow("table") << "<table>\r\n<tr><td>1</td></tr></table>"
                               << "<table>\r\n<tr><td>1</td></tr></table>";
    }
    void htmlDocumentLineBreaks() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QTemporaryDir dir;
        Rig r;
        r.printer.DataFolder = dir.path();
        r.printer.PrnModule = TPOSPrinter::ModuleHtml;
        r.printer.MarginLeft = 2;
        r.printer.MarginTop = 3;
        r.printer.Copies = 2;
        QVERIFY(r.printer.Print(text));
        QFile file(dir.path() + QStringLiteral("/invoice.htm"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first three bytes of the file are skipped before the text is compared.
        QCOMPARE(QString::fromUtf8(file.readAll().mid(3)), written);
        QCOMPARE(r.canvas->jobs, 2);
        // Two copies make two document jobs, and the first record starts with the margins that
        // were set: left 2, top 3.
        QVERIFY(r.canvas->calls.first().startsWith(QLatin1String("document(2,3,1,1|")));
    }

    // The picture route: the exact command line, and never an old picture.
    void htmlPictureCommandAndStalePicture() {
        QTemporaryDir dir;
        // A tool that exits 0 but writes no picture. The fake shell only records the command line
        // and does not run it.
        QFile tool(dir.path() + QStringLiteral("/wkhtmltoimage"));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\nexit 0\n");
        tool.close();
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
        const QString data = dir.path() + QStringLiteral("/data");
        QDir().mkpath(data);
        // An old invoice.jpg in the data folder must not be printed as if it were the new bill's
        // picture.
        SaveImage(data, "invoice.jpg", 50, 50); // left by an earlier bill

        auto shell = std::make_shared<FakeShell>();
        // The printer's shell is swapped for the fake one and put back right after the print. This
        // is done again for the second print.
        auto previous = SetShellService(shell);
        RecordingPrompt prompt;
        Rig r;
        r.printer.DataFolder = data;
        r.printer.ProgramFolder = dir.path() + QLatin1Char('/');
        r.printer.PrnModule = TPOSPrinter::ModuleHtml;
        r.printer.Font = QFont(QStringLiteral("Liberation Mono"), 12);
        bool replaced = false;
        // The hook gets the HTML before it is written, so the <qrcode> tag can be replaced.
        r.printer.ReplaceQrCodeTag = [&](QString& html) {
            replaced = true;
            html.replace("<qrcode>", "<img>");
        };
        r.printer.QRText = QStringLiteral("x");
        QVERIFY(!r.printer.Print(QStringLiteral("<qrcode>")));
        SetShellService(previous);

        QVERIFY(replaced);
        QCOMPARE(shell->calls.size(), 1);
        // The command line quotes the tool and both files. The width is the page's 400 and the
        // minimum font size is the bill font's 12. The double blank comes with the command as
        // built.
        QCOMPARE(shell->calls[0].argument,
                 QStringLiteral("\"%1/wkhtmltoimage\" --quality 100  --width 400 --zoom 0.39 --minimum-font-size 12 "
                                "\"%2/invoice.htm\" \"%2/invoice.jpg\"")
                     .arg(dir.path(), data));
        // The old picture is deleted before the tool runs. No picture appears, so the print fails
        // with the "no picture" message and no job.
        QVERIFY(!QFile::exists(data + QStringLiteral("/invoice.jpg")));
        QCOMPARE(r.canvas->jobs, 0);
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors.first().contains(QLatin1String("no picture")));
        QVERIFY(r.printer.QRText.isEmpty());

        // A failing exit status prints nothing either.
        shell->runResult = RunResult{true, 2, {}, {}};
        previous = SetShellService(shell);
        QVERIFY(!r.printer.Print(QStringLiteral("x")));
        SetShellService(previous);
        QCOMPARE(r.canvas->jobs, 0);
        QVERIFY(prompt.errors.last().contains(QLatin1String("exit code 2")));
    }
};

QTEST_MAIN(TestPosPrinter)
#include "tst_posprinter.moc"
