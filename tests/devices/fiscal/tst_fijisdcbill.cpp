// Bills of the test shop signed by the e-invoice driver through the real renderer, posted to the
// loopback stand-in of the signing service (client certificates made by openssl for the test): the
// journal printed at "<fiscaljournal>" or alone, the QR square from the answer's picture, the invoice
// number stored on the order; a refused or unset signing prints nothing and leaves the order open. One
// bill goes all the way into a PDF file, read back with pdftotext and its QR symbol with zbarimg.

#include "../bill/BillRig.h"
#include "GifPicture.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/PrinterFijiSDC.h"
#include "devices/printer/PageCanvas.h"
#include "devices/printer/QPrinterCanvas.h"
#include "devices/printer/QrSymbol.h"
#include "support/HttpsPeer.h"

#include <QPrinter>
#include <QProcess>

using namespace BillTest;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

const QString kVerifyUrl = S("https://verify.example/v?vl=RX4F7A2B114");

QByteArray Answer(const QString& qrBase64) {
    return S("{\"IN\":\"RX4F-7A2B-114\",\"IC\":\"114/120\",\"DT\":\"2026-03-04T10:20:31.44+12:00\","
             "\"VerificationQRCode\":\"%1\",\"Journal\":\"=== FISCAL INVOICE ===\\r\\nTIN: 50-12345-0-1\\r\\n"
             "Invoice RX4F-7A2B-114\\r\\nEND OF FISCAL INVOICE\\r\\nThank you\",\"Messages\":\"Success\"}")
        .arg(qrBase64)
        .toUtf8();
}

// A recording page per print job, kept for the test to read.
struct Pages {
    QList<std::shared_ptr<RecordingCanvas>> canvases;
    std::function<std::unique_ptr<PageCanvas>()> Factory() {
        return [this] {
            auto c = std::make_shared<RecordingCanvas>();
            canvases << c;
            struct Proxy : PageCanvas {
                std::shared_ptr<RecordingCanvas> c;
                int PageWidth() const override { return c->PageWidth(); }
                int PageHeight() const override { return c->PageHeight(); }
                int Resolution() const override { return c->Resolution(); }
                bool BeginJob(const QString& t) override { return c->BeginJob(t); }
                bool NewPage() override { return c->NewPage(); }
                bool EndJob() override { return c->EndJob(); }
                void SetFont(const QFont& f) override { c->SetFont(f); }
                int TextWidth(const QString& t) const override { return c->TextWidth(t); }
                int TextHeight(const QString& t) const override { return c->TextHeight(t); }
                void DrawText(int x, int y, const QString& t) override { c->DrawText(x, y, t); }
                void DrawPicture(const PageRect& r, const QImage& p) override { c->DrawPicture(r, p); }
                bool PrintDocument(QTextDocument& d, const QMarginsF& m) override { return c->PrintDocument(d, m); }
            };
            auto p = std::make_unique<Proxy>();
            p->c = c;
            return std::unique_ptr<PageCanvas>(std::move(p));
        };
    }
    // The drawn texts and pictures, in order, without the job and font records.
    QStringList Drawn() const {
        QStringList out;
        for (const auto& c : canvases)
            for (const QString& call : c->calls)
                if (call.startsWith(S("text(")))
                    out << call.section(u',', 2).chopped(1);
                else if (call.startsWith(S("picture(")))
                    out << S("[picture]");
        return out;
    }
};

} // namespace

class TestFijiSdcBill : public QObject {
    Q_OBJECT

    TestSupport::TestCertificates certs;
    QTemporaryDir answers;
    TestSupport::HttpsPeer peer;
    QString qr;

    // The shop's bill on a fiscal printer of the "FijiSDC" selector, signed by the stand-in at path.
    struct SdcBill {
        TestFijiSdcBill& t;
        FiscalDrivers::ScopedDriver driver;
        Rig r;
        TPOSPrinter printer;
        Services::NullPOSCashDrawer drawer;
        Bill::BillRenderer renderer{printer, drawer};
        SdcBill(TestFijiSdcBill& test, const QString& path)
            : t(test), driver(S("FijiSDC"), [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterFijiSDC()); }) {
            r.dm.EnsureDataFolder();
            WriteAll(r.dm.DataFolder() + S("cert.pem"),
                     ReadAll(t.certs.clientCert()) + ReadAll(t.certs.clientKeyEnciphered()));
            r.bill(S("IsFiscalPrinter"), S("1"));
            r.bill(S("FiscPrinterInterface"), S("FijiSDC"));
            r.bill(S("AdminPassword"), TestSupport::TestCertificates::clientKeyPassword());
            r.bill(S("AccessCode"), S("PAC123"));
            r.bill(S("ServerURL"), t.peer.url(path));
            // The stand-in's certificate comes from the test CA, which the system's store does not know.
            r.bill(S("ServerCAFile"), t.certs.caFile());
            r.bill(S("ShowLogo"), S("0"));
            r.tags.fiscal = [this] { return printer.FiscalPrinter(); };
            printer.HtmlToolPaths = {S("/nonexistent-folder")};
            printer.ProgramFolder.clear();
            printer.PrinterType = TPOSPrinter::SystemPrinter;
            // The order screen hands the invoice data over before the receipt begins.
            Services::FiscalSetup setup;
            setup.Interface = S("FijiSDC");
            printer.ApplyFiscalSetup(setup);
            Services::FiscalInvoiceData data;
            data.OrderId = r.shop.order;
            data.OrderNo = S("1001");
            data.Cashier = S("Smith");
            printer.SetFiscalInvoiceData(data);
        }
        QString InvoiceNo() {
            return Db::Sql::value(r.t.db(), S("select invno from SOrder where orderid = ?"), {r.shop.order}).toString();
        }
    };

private slots:
    void initTestCase() {
        QVERIFY2(certs.ok(), qPrintable(certs.error()));
        const QImage symbol = QrSymbol::Encode(kVerifyUrl);
        qr = QString::fromLatin1(FiscalTest::GifOf(symbol.scaled(symbol.size() * 4)).toBase64());
        QVERIFY(WriteAll(answers.filePath(S("ok")), Answer(qr)));
        QVERIFY(WriteAll(answers.filePath(S("refused")), "{\"Message\":\"Invalid PAC\"}"));
        QVERIFY2(peer.start({certs.serverCert(), certs.serverKey(), certs.caFile(), 5, answers.path()}),
                 qPrintable(peer.error()));
    }

    // The journal in the place of "<fiscaljournal>", the QR picture drawn after the lines before the
    // "END OF FISCAL INVOICE" line, the rest after it; the invoice number on the order.
    void journalAtItsTag() {
        SdcBill b(*this, S("/answer/200/ok"));
        QVERIFY2(b.r.connected, qPrintable(b.r.t.error()));
        Pages pages;
        b.printer.CanvasFactory = pages.Factory();
        b.r.billTemplate(S("SHOP <orderno>\r\n<fiscaljournal>\r\nBYE\r\n"));
        QVERIFY(b.renderer.PrintTemplate(1));
        QCOMPARE(b.r.prompt.errors, QStringList());
        QCOMPARE(pages.Drawn(), (QStringList{S("SHOP 1001"), S("=== FISCAL INVOICE ==="), S("TIN: 50-12345-0-1"),
                                             S("Invoice RX4F-7A2B-114"), S("[picture]"), S("END OF FISCAL INVOICE"),
                                             S("Thank you"), S("BYE")}));
        const QImage drawn = pages.canvases.first()->pictures.value(0);
        const QImage sent = QImage::fromData(QByteArray::fromBase64(qr.toLatin1()), "GIF");
        QVERIFY(!sent.isNull());
        QCOMPARE(drawn.convertToFormat(QImage::Format_RGB32), sent.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(b.InvoiceNo(), S("RX4F-7A2B-114"));
        QVERIFY(b.printer.QRText.isEmpty());
        // What was posted: the shop's lines as one JSON invoice to the service's path.
        const QByteArray body = b.t.peer.body(b.t.peer.requestCount());
        QVERIFY(body.contains("\"Name\":\"Cola <big>\",\"Quantity\":3.000,\"UnitPrice\":2.00"));
        QVERIFY(body.startsWith("{\"DateAndTimeOfIssue\":\""));
        QVERIFY(b.t.peer.head(b.t.peer.requestCount()).contains("/api/Sign/SignInvoice"));
    }

    // A template without the tag: the journal alone is the bill.
    void journalAlone() {
        SdcBill b(*this, S("/answer/200/ok"));
        Pages pages;
        b.printer.CanvasFactory = pages.Factory();
        b.r.billTemplate(S("SHOP <orderno>\r\n"));
        QVERIFY(b.renderer.PrintTemplate(1));
        QCOMPARE(pages.Drawn(),
                 (QStringList{S("=== FISCAL INVOICE ==="), S("TIN: 50-12345-0-1"), S("Invoice RX4F-7A2B-114"),
                              S("[picture]"), S("END OF FISCAL INVOICE"), S("Thank you")}));
    }

    // Refused by the service, or settings that do not allow a post: its message, nothing printed, no
    // invoice number, the bill not reported printed (the order stays open).
    void notSigned() {
        const int before = peer.requestCount();
        {
            SdcBill b(*this, S("/answer/200/refused"));
            Pages pages;
            b.printer.CanvasFactory = pages.Factory();
            QVERIFY(!b.renderer.PrintTemplate(1));
            QCOMPARE(b.r.prompt.errors,
                     QStringList{S("Error during sending sign invoice request to TaxCore:\nInvalid PAC")});
            QVERIFY(pages.Drawn().isEmpty());
            QVERIFY(b.InvoiceNo().isEmpty());
            QCOMPARE(b.r.closeOrders, 0);
        }
        QCOMPARE(peer.requestCount(), before + 1);
        {
            SdcBill b(*this, S("/answer/200/ok"));
            b.r.bill(S("AccessCode"), QString());
            Pages pages;
            b.printer.CanvasFactory = pages.Factory();
            QVERIFY(!b.renderer.PrintTemplate(1));
            QCOMPARE(b.r.prompt.errors, QStringList{S("Error in settings:\nAccess Code (PAC) is empty")});
            QVERIFY(pages.Drawn().isEmpty());
            QVERIFY(b.InvoiceNo().isEmpty());
        }
        QCOMPARE(peer.requestCount(), before + 1);
    }

    // The whole road into a PDF file: the journal read back as text, the QR symbol decoded.
    void billToPdf() {
        SdcBill b(*this, S("/answer/200/ok"));
        int made = 0;
        const QString folder = b.r.home.path();
        b.printer.CanvasFactory = [&] {
            return std::make_unique<QPrinterCanvas>([&](QPrinter& p) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(folder + QStringLiteral("/bill-%1.pdf").arg(++made));
                p.setPageSize(QPageSize(QSizeF(80, 297), QPageSize::Millimeter));
                p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            });
        };
        b.printer.Font = QFont(S("Liberation Mono"), 8);
        b.r.billTemplate(S("Velmor Test Shop\r\nOrder <orderno>\r\n<fiscaljournal>\r\n"));
        QVERIFY(b.renderer.PrintTemplate(1));
        QCOMPARE(b.r.prompt.errors, QStringList());
        // The printer may open a canvas only to measure; the bill is the file with pages.
        QString pdf;
        for (int i = 1; i <= made && pdf.isEmpty(); ++i)
            if (QFileInfo(folder + QStringLiteral("/bill-%1.pdf").arg(i)).size() > 0)
                pdf = folder + QStringLiteral("/bill-%1.pdf").arg(i);
        QVERIFY(!pdf.isEmpty());
        QProcess text;
        text.start(S("pdftotext"), {S("-layout"), pdf, S("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* line : {"Velmor Test Shop", "Order 1001", "=== FISCAL INVOICE ===", "Invoice RX4F-7A2B-114",
                                 "END OF FISCAL INVOICE", "Thank you"})
            QVERIFY2(printed.contains(S(line)), qPrintable(printed));
        QVERIFY(printed.indexOf(S("Invoice RX4F")) < printed.indexOf(S("END OF FISCAL")));

        QProcess raster;
        raster.start(S("pdftoppm"), {S("-r"), S("200"), S("-png"), pdf, folder + S("/page")});
        QVERIFY(raster.waitForFinished(60000));
        const QStringList pngs = QDir(folder).entryList({S("page*.png")}, QDir::Files, QDir::Name);
        QVERIFY(!pngs.isEmpty());
        QProcess zbar;
        QStringList args{S("--quiet"), S("--raw")};
        for (const QString& png : pngs)
            args << QDir(folder).filePath(png);
        zbar.start(S("zbarimg"), args);
        QVERIFY(zbar.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), kVerifyUrl);
        QCOMPARE(b.InvoiceNo(), S("RX4F-7A2B-114"));
    }
};

QTEST_MAIN(TestFijiSdcBill)
#include "tst_fijisdcbill.moc"
