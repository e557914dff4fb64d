// The bill configuration window in bill mode over a test shop: a bill without a printer opens it with
// the built-in template and prints with what was saved; Escape saves nothing; a refused field writes
// nothing and gets the focus; the panels follow their choices; the preview, the whole-template paste
// and the drawer test.

#include "BillRig.h"

#include "devices/bill/BillConfigForm.h"
#include "devices/bill/BillText.h"
#include "platform/opos/OposDisp.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

using namespace BillTest;

namespace {

// Runs act on the bill configuration window once it is shown modally (the caller then opens it).
void OnModalBillConfig(std::function<void(TfrmBillConfig&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* form = qobject_cast<TfrmBillConfig*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(*form);
    });
    timer->start();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TemplatePath(Rig& r) { return r.dm.DataFolder() + S("billtemp.cfg"); }

// Section "frmBillConfig" less the window's placement keys, which closing the window writes.
QStringList SectionWithoutPlacement() {
    QStringList lines = POSUtils::ConfigIni()->ReadSectionValues(S("frmBillConfig"));
    lines.removeIf([](const QString& l) {
        return l.startsWith(S("Left=")) || l.startsWith(S("Top=")) || l.startsWith(S("Width=")) ||
               l.startsWith(S("Height=")) || l.startsWith(S("WindState="));
    });
    return lines;
}

} // namespace

class TestBillConfigForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A bill without a printer: text 174, then the window with the built-in template (no
    // "billtemp.cfg" yet); a printer chosen, the template edited and saved, and the same rendering
    // prints the new layout on it. The next bill reads the saved file without a restart.
    void noPrinterOpensTheWindowWithTheBuiltInTemplate() {
        Rig r;
        r.bill(S("BillPrinterName"), S(""));
        QVERIFY(!QFile::exists(TemplatePath(r)));
        Bill::BillRenderer::Hooks hooks;
        hooks.showBillConfig = [] { BillConfig::ShowBillConfig(BillConfig::kBillMode); };
        Bill::BillRenderer renderer(r.printer, r.drawer, hooks);
        QString shownTemplate;
        OnModalBillConfig([&](TfrmBillConfig& form) {
            shownTemplate = form.memTemplate->toPlainText();
            QCOMPARE(form.pgcBillConfig->currentWidget(), form.tsTemplate);
            TestSupport::SaveScreenshot(&form, S("billconfig-template"));
            form.lblPrinterName->setText(S("Receipt"));
            form.memTemplate->setPlainText(S("NEW LAYOUT <propertyname>\n--\nTotal <total>"));
            qobject_cast<QLineEdit*>(form.ControlOf(S("CharsCount")))->setText(S("30"));
            form.btnSave->click();
        });
        QVERIFY(renderer.PrintTemplate(1));
        QCOMPARE(shownTemplate, Bill::DefaultBillTemplateLines().join(u'\n'));
        QVERIFY(r.prompt.informations.last().startsWith(S("You did not select yet a printer")));
        // This bill was laid out before the window opened: the built-in template, on the chosen printer.
        QCOMPARE(r.printer.printerNames, QStringList{S("Receipt")});
        QVERIFY(renderer.LastText().startsWith(S("Velmor Test Shop\r\n")));
        QCOMPARE(ReadFile(TemplatePath(r)), QByteArray("NEW LAYOUT <propertyname>\r\n--\r\nTotal <total>\r\n"));
        QCOMPARE(POSUtils::ConfigIni()->ReadInteger(S("frmBillConfig"), S("CharsCount"), 0), 30);
        QCOMPARE(POSUtils::BillValues().BillPrinterName, S("Receipt"));
        // The next bill follows the saved layout, without a restart.
        QVERIFY(r.renderer.PrintTemplate(1));
        QVERIFY(r.renderer.LastText().startsWith(S("NEW LAYOUT Velmor Test Shop\r\n")));
        const QStringList lines = r.renderer.LastText().split(S("\r\n"));
        const auto total =
            std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(S("Total ")); });
        QVERIFY(total != lines.end());
        QCOMPARE(total->size(), 30); // "Total " and the amount right-aligned in the new line width
        QCOMPARE(r.printer.printerNames.size(), 2);
    }

    // Escape closes without saving: neither the template file nor the section changes.
    void escapeSavesNothing() {
        Rig r;
        r.billTemplate(S("KEEP\r\n"));
        const QStringList before = SectionWithoutPlacement();
        OnModalBillConfig([](TfrmBillConfig& form) {
            QCOMPARE(form.memTemplate->toPlainText(), S("KEEP"));
            form.memTemplate->setPlainText(S("CHANGED"));
            qobject_cast<QCheckBox*>(form.ControlOf(S("ShowPrice")))->setChecked(true);
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        QVERIFY(!BillConfig::ShowBillConfig(BillConfig::kBillMode));
        QCOMPARE(ReadFile(TemplatePath(r)), QByteArray("KEEP\r\n"));
        // Only the window's own placement is kept.
        QCOMPARE(SectionWithoutPlacement(), before);
        QVERIFY(POSUtils::ConfigIni()->ValueExists(S("frmBillConfig"), S("Width")));
    }

    // A refused field: its message, its tab and focus, the window stays open, nothing written.
    void refusedFieldKeepsTheWindowOpen() {
        Rig r;
        r.billTemplate(S("KEEP\r\n"));
        TfrmBillConfig form(BillConfig::kBillMode, &r.drawer);
        QVERIFY(form.LoadBill(*POSUtils::ConfigIni(), TemplatePath(r)));
        form.show();
        const QStringList before = POSUtils::ConfigIni()->GetStrings();
        form.memTemplate->setPlainText(S("CHANGED"));
        auto* margin = qobject_cast<QLineEdit*>(form.ControlOf(S("MarginTop")));
        margin->clear();
        form.btnSave->click();
        QCOMPARE(r.prompt.errors.size(), 1);
        QVERIFY(r.prompt.errors[0].contains(S("Margins: Top")));
        QVERIFY(form.isVisible());
        QCOMPARE(form.pgcBillConfig->currentWidget(), form.tsAdvanced);
        QCOMPARE(form.focusWidget(), margin);
        QCOMPARE(POSUtils::ConfigIni()->GetStrings(), before);
        QCOMPARE(ReadFile(TemplatePath(r)), QByteArray("KEEP\r\n"));
        // Typed keys are filtered: a margin takes digits and one point, a count digits only.
        QTest::keyClicks(margin, S("2.5.x"));
        QCOMPARE(margin->text(), S("2.5"));
        auto* copies = qobject_cast<QLineEdit*>(form.ControlOf(S("BillCopies")));
        copies->clear();
        QTest::keyClicks(copies, S("-3a"));
        QCOMPARE(copies->text(), S("3"));
        form.btnSave->click();
        QCOMPARE(r.prompt.errors.size(), 1);
        QVERIFY(!form.isVisible());
        QCOMPARE(POSUtils::ConfigIni()->ReadFloat(S("frmBillConfig"), S("MarginTop"), 0), 2.5);
        QCOMPARE(POSUtils::ConfigIni()->ReadInteger(S("frmBillConfig"), S("BillCopies"), 0), 3);
    }

    // The panels follow the printing method, the pole method, the fiscal tick and the interface.
    void panelsFollowTheChoices() {
        Rig r;
        r.bill(S("PrinterType"), S("2"));
        r.bill(S("BillPrinterName"), S("EpsonLDN"));
        r.bill(S("IsFiscalPrinter"), S("1"));
        r.bill(S("FiscPrinterInterface"), S("SlpFp"));
        r.bill(S("PoleConMethod"), S("com"));
        TfrmBillConfig form(BillConfig::kBillMode, &r.drawer);
        QVERIFY(form.LoadBill(*POSUtils::ConfigIni(), TemplatePath(r)));
        form.show();
        QCOMPARE(form.cbxPrinterType->currentIndex(), 1);
        QCOMPARE(form.pnlPrinterMethod->currentIndex(), 1);
        QCOMPARE(form.cbxPrinterLDN->currentText(), S("EpsonLDN"));
        QVERIFY(form.lblPrinterName->text().isEmpty());
        QVERIFY(!form.pnlFiscal->isHidden());
        QCOMPARE(form.cbxFiscPrinterInterface->currentText(), S("SplFp"));
        QVERIFY(!form.pnlFiscalCOM->isHidden());
        QVERIFY(form.pnlFijiSDC->isHidden());
        QCOMPARE(form.edtAdminPassword->echoMode(), QLineEdit::Password);
        form.cbxFiscPrinterInterface->setCurrentIndex(6);
        QVERIFY(!form.pnlFijiSDC->isHidden());
        QVERIFY(form.pnlFiscalCOM->isHidden());
        QCOMPARE(form.edtAccessCode->echoMode(), QLineEdit::Password);
        QVERIFY(form.ControlOf(S("ServerCAFile"))); // beside the service's address
        QCOMPARE(form.ControlOf(S("ServerCAFile"))->parentWidget(), form.pnlFijiSDC);
        form.pgcBillConfig->setCurrentWidget(form.tsAdvanced);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the panel just shown is laid out
        TestSupport::SaveScreenshot(&form, S("billconfig-advanced"));
        form.chkIsFiscalPrinter->setChecked(false);
        QVERIFY(form.pnlFiscal->isHidden());
        form.pgcBillConfig->setCurrentWidget(form.tsCashDrawerPole);
        QVERIFY(!form.pnlPoleCOM->isHidden());
        QVERIFY(form.pnlPoleOPOS->isHidden());
        form.rgPoleConMethod->button(0)->click();
        QVERIFY(!form.pnlPoleOPOS->isHidden());
        TestSupport::SaveScreenshot(&form, S("billconfig-drawer-pole"));
        form.cbxPrinterType->setCurrentIndex(3);
        QCOMPARE(form.pnlPrinterMethod->currentIndex(), 3);
        form.pgcBillConfig->setCurrentWidget(form.tsPrinter);
        TestSupport::SaveScreenshot(&form, S("billconfig-printer"));
        form.pgcBillConfig->setCurrentWidget(form.tsParameters);
        TestSupport::SaveScreenshot(&form, S("billconfig-parameters"));
        QVERIFY(form.pnlNotification->isHidden());
    }

    // The preview: the template as typed, rendered by the bill renderer over the sample order with the
    // values as they stand in the window (no logo tag, no tag left), read-only; Ctrl+Alt+Shift+V puts
    // the whole clipboard in the editor; "Open" kicks the drawer named in the box.
    void previewPasteAndDrawerTest() {
        Rig r;
        r.billTemplate(S("<propertyname> <tableno>\r\n--\r\nTotal <total>\r\n"));
        Services::SampleOrder sample;
        Services::SampleOrderLine line;
        line.categoryId = 1;
        line.categoryName = S("Drinks");
        line.name = S("Coffee");
        line.qty = 2;
        line.price = 2.5;
        sample.lines = {line};
        sample.totals.OrderSubtotal = sample.totals.OrderTotal = 5;
        r.tags.sample = sample;
        TfrmBillConfig form(BillConfig::kBillMode, &r.drawer);
        QVERIFY(form.LoadBill(*POSUtils::ConfigIni(), TemplatePath(r)));
        form.show();
        form.memTemplate->setPlainText(S("<propertyname>\n--\nTotal <total>"));
        form.pgcBillConfig->setCurrentWidget(form.tsPreview);
        QVERIFY(form.memPreview->isReadOnly());
        auto rendered = [&](int chars) {
            Bill::BillSettings s;
            s.CharsCount = chars;
            return Bill::PreviewText(S("<propertyname>\n--\nTotal <total>"), s, 1, 1).replace(S("\r\n"), S("\n"));
        };
        QCOMPARE(form.memPreview->toPlainText(), rendered(38));
        QVERIFY(form.memPreview->toPlainText().startsWith(S("Velmor Test Shop\nDrinks")));
        QVERIFY(form.memPreview->toPlainText().contains(S("Coffee")));
        QVERIFY(form.memPreview->toPlainText().contains(S("\nTotal ")));
        QVERIFY(form.memPreview->toPlainText().trimmed().endsWith(S("$ 5.00")));
        QCOMPARE(form.memPreview->textCursor().position(), 0);
        TestSupport::SaveScreenshot(&form, S("billconfig-preview"));
        // A width typed but not saved yet is what the preview shows.
        qobject_cast<QLineEdit*>(form.ControlOf(S("CharsCount")))->setText(S("30"));
        form.pgcBillConfig->setCurrentWidget(form.tsTemplate);
        form.pgcBillConfig->setCurrentWidget(form.tsPreview);
        QCOMPARE(form.memPreview->toPlainText(), rendered(30));
        QVERIFY(rendered(30) != rendered(38));

        form.pgcBillConfig->setCurrentWidget(form.tsTemplate);
        QApplication::clipboard()->setText(S("FROM\nCLIPBOARD"));
        QTest::keyClick(form.memTemplate, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(form.memTemplate->toPlainText(), S("FROM\nCLIPBOARD"));

        // The drawer's box lists the drawers of the device list when dropped down; a typed name stays.
        QTemporaryDir devices;
        QFile list(devices.filePath(S("opos-devices.ini")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[CashDrawer]\r\nDrawerOne=1\r\nDrawerTwo=1\r\n[LineDisplay]\r\nPole1=1\r\n");
        list.close();
        const QString previousList = OposDisp::SetOposDevicesFile(list.fileName());
        form.pgcBillConfig->setCurrentWidget(form.tsCashDrawerPole);
        form.cbxCashDrawerLDN->setEditText(S("Typed"));
        form.cbxCashDrawerLDN->showPopup();
        form.cbxCashDrawerLDN->hidePopup();
        OposDisp::SetOposDevicesFile(previousList);
        QCOMPARE(form.cbxCashDrawerLDN->count(), 2);
        QCOMPARE(form.cbxCashDrawerLDN->itemText(1), S("DrawerTwo"));
        QCOMPARE(form.cbxCashDrawerLDN->currentText(), S("Typed"));
        form.cbxCashDrawerLDN->setEditText(S("DrawerOne"));
        form.btnCDOpen->click();
        QCOMPARE(r.drawer.kicks, 1);
        QCOMPARE(r.drawer.ldn, S("DrawerOne"));
    }
};

QTEST_MAIN(TestBillConfigForm)
#include "tst_billconfigform.moc"
