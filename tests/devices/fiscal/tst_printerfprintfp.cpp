// The command-file fiscal driver: its command lines, and whole bills through the real renderer run by
// a stand-in for the vendor program (a shell script that records its arguments, its working folder and
// a copy of the command file).

#include "../bill/BillRig.h"
#include "core/text/Codec8.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/PrinterFPrintFP.h"
#include "platform/fiscalcmd/FiscalCmd.h"
#include "platform/shell/FakeShell.h"

#include <QDir>

using namespace BillTest;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The vendor program's stand-in, in a folder whose name holds a blank. It records what it was given in
// its own folder and ends with exit code 3 (which nobody looks at).
struct StandIn {
    QTemporaryDir dir;
    QString folder = dir.filePath(S("fiscal program"));
    QString program = folder + S("/FPrint");
    StandIn() {
        QDir().mkpath(folder);
        QFile s(program);
        if (!s.open(QIODevice::WriteOnly))
            qFatal("cannot write the stand-in");
        s.write("#!/bin/sh\n"
                "here=$(cd \"$(dirname \"$0\")\" && pwd)\n"
                "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$here/args.txt\"\n"
                "pwd > \"$here/pwd.txt\"\n"
                "cp \"$2\" \"$here/command.copy\"\n"
                "echo run >> \"$here/runs.txt\"\n"
                "exit 3\n");
        s.close();
        s.setPermissions(s.permissions() | QFileDevice::ExeOwner);
    }
    QStringList Args() const { return QString::fromLocal8Bit(ReadAll(folder + S("/args.txt"))).split(u'\n'); }
    QString Pwd() const { return QString::fromLocal8Bit(ReadAll(folder + S("/pwd.txt"))).trimmed(); }
    QByteArray Copy() const { return ReadAll(folder + S("/command.copy")); }
    int Runs() const { return ReadAll(folder + S("/runs.txt")).count("run"); }
};

const QString kMissing = S("FPrint.exe not found. Please install it into default location in Program Files folder.");
const QString kNotStarted = S("Error in calling FPrint.exe");

// A bill of the test shop on a fiscal printer of the "FPrint" selector.
struct FPrintBill {
    FiscalDrivers::ScopedDriver driver{S("FPrint"),
                                       [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterFPrintFP()); }};
    Rig r;
    FPrintBill() {
        r.bill(S("IsFiscalPrinter"), S("1"));
        r.bill(S("FiscPrinterInterface"), S("FPrint"));
    }
    TPrinterFPrintFP* Driver() { return dynamic_cast<TPrinterFPrintFP*>(r.printer.FiscalPrinter()); }
    QString CommandFile() { return r.dm.DataFolder() + S("CashFile.inp"); }
};

} // namespace

class TestPrinterFPrintFP : public QObject {
    Q_OBJECT
private slots:
    // One sale line: two decimals for the price, three for the quantity, "." in any locale, VAT group
    // 1 for none, the name cut to 19 characters after ";" and line breaks became blanks.
    void saleLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("vat");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << S("Tea") << 2 << 2.0 << 3.5 << S("S,1,______,_,__;Tea;3.50;2.000;1;1;2;0;0;");
        QTest::newRow("no VAT group") << S("Tea") << 0 << 0.125 << 10.0
                                      << S("S,1,______,_,__;Tea;10.00;0.125;1;1;1;0;0;");
        QTest::newRow("negative price") << S("Tea") << 3 << 1.0 << -0.3
                                        << S("S,1,______,_,__;Tea;-0.30;1.000;1;1;3;0;0;");
        QTest::newRow("cut to 19") << S("Burger deluxe with onions") << 2 << 1.0 << 12.0
                                   << S("S,1,______,_,__;Burger deluxe with ;12.00;1.000;1;1;2;0;0;");
        QTest::newRow("separators in the name")
            << S("Tea;17.00;9;x") << 1 << 1.0 << 2.0 << S("S,1,______,_,__;Tea 17.00 9 x;2.00;1.000;1;1;1;0;0;");
        QTest::newRow("line breaks in the name")
            << S("A\r\nB\nC\rD;;;;;;;;;;;;;;;;;;;;;;Z") << 5 << 1.0 << 1.0
            << S("S,1,______,_,__;A  B C D") + QString(11, u' ') + S(";1.00;1.000;1;1;5;0;0;");
        QTest::newRow("empty name") << QString() << 1 << 1.0 << 28.71 << S("S,1,______,_,__;;28.71;1.000;1;1;1;0;0;");
    }
    void saleLine() {
        QFETCH(QString, name);
        QFETCH(int, vat);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(QString, line);
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TItemRec rec;
        rec.VatId = vat;
        const QString got = TPrinterFPrintFP::SaleLine(name, rec, quantity, price);
        QLocale::setDefault(previous);
        QCOMPARE(got, line + S("\r\n"));
        QVERIFY(TPrinterFPrintFP::LineName(name).size() <= 19);
    }

    // The receipt's commands, the file written whole in the code page of 8-bit texts before the run,
    // and the run: program, "COM1", the quoted file, in the program's folder. Payment, Subtotal and
    // XReport add nothing; a Z report is a receipt of its own.
    void commandsAndRun() {
        TestSupport::RecordingPrompt prompt;
        ScopedConfigIni config;
        StandIn standIn;
        POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), S("FPrintProgram"), standIn.program);
        auto shell = std::make_shared<FakeShell>();
        const auto previous = SetShellService(shell);
        QTemporaryDir data;
        TPrinterFPrintFP d;
        d.DataFolder = data.path() + S("/sub");
        TItemRec rec;
        rec.VatId = 2;
        d.CommandText = S("left over\r\n");
        d.BeginReceipt();
        QVERIFY(d.CommandText.isEmpty());
        d.SellItem(S("Crème brûlée"), rec, 2, 3.5);
        d.RefundItem(S("Tea"), TItemRec{}, 1, 1.2);
        d.Subtotal();
        d.Payment(S("Cash"), 10);
        d.XReport();
        const QByteArray lines = "S,1,______,_,__;Cr\xe8me br\xfbl\xe9"
                                 "e;3.50;2.000;1;1;2;0;0;\r\n"
                                 "S,1,______,_,__;Tea;-1.20;1.000;1;1;1;0;0;\r\n";
        QCOMPARE(Codec8::Encode(d.CommandText, S("CP1252")), lines);
        QVERIFY(shell->calls.isEmpty());
        d.EndReceipt();
        const QString file = data.path() + S("/sub/CashFile.inp");
        QCOMPARE(ReadAll(file), lines + "T,1,______,_,__;\r\n");
        QCOMPARE(shell->calls,
                 (QList<FakeShell::Call>{
                     {FakeShell::Call::Run, S("\"%1\" COM1 \"%2\"").arg(standIn.program, file), standIn.folder}}));
        QVERIFY(d.ReceiptOk());

        d.ZReport();
        QCOMPARE(ReadAll(file), QByteArray("Z,1,______,_,__;\r\n"));
        QCOMPARE(shell->calls.size(), 2);
        QVERIFY(prompt.errors.isEmpty());
        SetShellService(previous);
    }

    // The shop's bill through the renderer with the real stand-in: it got "COM1" and the full path of
    // the command file, ran in its own folder, and read the whole receipt (the refunded modifier with a
    // negative price, no payment line). Its exit code does not matter.
    void billRunsTheProgram() {
        FPrintBill b;
        StandIn standIn;
        b.r.bill(S("FPrintProgram"), standIn.program);
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QVERIFY(b.r.prompt.errors.isEmpty());
        QCOMPARE(standIn.Args(), (QStringList{S("2"), S("COM1"), b.CommandFile(), QString()}));
        QCOMPARE(standIn.Pwd(), QDir(standIn.folder).canonicalPath());
        const QByteArray expected = "S,1,______,_,__;Burger deluxe with ;12.00;2.000;1;1;2;0;0;\r\n"
                                    "S,1,______,_,__;   Cheese;0.50;2.000;1;1;2;0;0;\r\n"
                                    "S,1,______,_,__;   Coupon;-0.30;2.000;1;1;2;0;0;\r\n"
                                    "S,1,______,_,__;Fries;1.50;1.000;1;1;2;0;0;\r\n"
                                    "S,1,______,_,__;Cola <big>;2.00;3.000;1;1;2;0;0;\r\n"
                                    "S,1,______,_,__;Service;1.44;1.000;1;1;3;0;0;\r\n"
                                    "T,1,______,_,__;\r\n";
        QCOMPARE(standIn.Copy(), expected);
        QVERIFY(b.r.printer.printed.isEmpty()); // the fiscal program printed the bill
        QCOMPARE(standIn.Runs(), 1);
    }

    // A program that is not there: both messages, the command file written all the same, the bill not
    // taken as fiscal. The next bill with the program in place goes through.
    void missingProgram() {
        FPrintBill b;
        StandIn standIn;
        b.r.bill(S("FPrintProgram"), standIn.folder + S("/NoSuchProgram"));
        QVERIFY(!b.r.renderer.PrintTemplate(1));
        QCOMPARE(b.r.prompt.errors, (QStringList{kMissing, kNotStarted}));
        QVERIFY(ReadAll(b.CommandFile()).endsWith("T,1,______,_,__;\r\n"));
        QVERIFY(!b.Driver()->ReceiptOk());
        QVERIFY(b.r.printer.printed.isEmpty());

        b.r.bill(S("FPrintProgram"), standIn.program);
        QVERIFY(b.r.renderer.PrintTemplate(1));
        QCOMPARE(standIn.Runs(), 1);
        QCOMPARE(b.r.prompt.errors.size(), 2);
    }

    // A command file that cannot be written: its message, no run (the program would print an older
    // receipt's file), the receipt failed.
    void commandFileNotWritten() {
        TestSupport::RecordingPrompt prompt;
        ScopedConfigIni config;
        StandIn standIn;
        POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), S("FPrintProgram"), standIn.program);
        QTemporaryDir data;
        QFile blocker(data.filePath(S("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TPrinterFPrintFP d;
        d.DataFolder = blocker.fileName(); // a file where the folder should be
        d.BeginReceipt();
        d.SellItem(S("Tea"), TItemRec{}, 1, 1);
        d.EndReceipt();
        QVERIFY(!d.ReceiptOk());
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].contains(blocker.fileName()), qPrintable(prompt.errors[0]));
        QCOMPARE(standIn.Runs(), 0);
    }

    void factoryMakesIt() {
        TPrinterFPrintFP::Register();
        std::unique_ptr<TPOSFiscPrinter> made = FiscalDrivers::CreateFiscalDriver(S("FPrint"));
        QVERIFY(dynamic_cast<TPrinterFPrintFP*>(made.get()));
        FiscalDrivers::RegisterDriver(S("FPrint"), nullptr);
    }
};

QTEST_MAIN(TestPrinterFPrintFP)
#include "tst_printerfprintfp.moc"
