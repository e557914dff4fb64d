// The vendor document windows over a database: the list per type, a new voucher with lines from the
// item picker, the footer's rules, Close (once, also through the shortcut of a hidden button), the
// next document of the chain, the vendor picker both ways, Delete from the page and from the list; and
// the printed document written as PDF and read back with pdftotext.

#include "backoffice/inventory/InvChange.h"
#include "backoffice/purchasing/VOrderForm.h"
#include "backoffice/purchasing/VOrdersForm.h"
#include "backoffice/vendors/VendorsForm.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportExport.h"
#include "reports/purchasing/VendorDocReport.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/services/ItemChooser.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/edits/AmountEdit.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a QString from UTF-8, so accented names and quotes in the checks compare as they are
// written.
QString s(const char* text) { return QString::fromUtf8(text); }

// Stands in for the item picker: each search is recorded as "text:kind", and the test sets
// `answer` to choose which item the page gets back.
class FakeChooser : public Services::IItemChooser {
public:
    // SetItemChooser returns the chooser that was in place before. It is kept so the destructor
    // can put it back when the test's stack frame ends.
    FakeChooser() { m_previous = Services::SetItemChooser(this); }
    ~FakeChooser() override { Services::SetItemChooser(m_previous); }
    std::optional<int> answer;
    QStringList asked;
    std::optional<int> SelectItem(const QString& search, int kind) override {
        asked << QStringLiteral("%1:%2").arg(search).arg(kind);
        return answer;
    }

private:
    // The chooser that was registered before this one. Null if there was none, and it is restored
    // as it was.
    Services::IItemChooser* m_previous = nullptr;
};

} // namespace

// Each test gets a new desk from init(), and cleanup() deletes every page it created. Pages looked
// up by id therefore never outlive the database they read.
class TestVOrderForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    // The stock engine factory as it was before init() replaced it. cleanup() puts it back so
    // later tests and suites see the original.
    Services::StockEngineFactory m_savedMaker;
    // The desk's connection. The pages work on it too, so rows inserted here are visible to them
    // and their postings are visible to the queries.
    Db::Database& db() { return m_desk->dm.co(); }

    // qobject_cast yields null when the page does not exist yet, so the checks below test the
    // pointer before using it.
    TfrmVOrders* list() { return qobject_cast<TfrmVOrders*>(PageRegistry::PageOf(s("VendorDocs"))); }
    TfrmVOrder* doc() { return qobject_cast<TfrmVOrder*>(PageRegistry::PageOf(s("VOrder"))); }
    int count(const char* sql, const Db::Params& p = {}) { return Db::Sql::value(db(), s(sql), p).toInt(); }
    // A new engine per call reads the on-hand quantity from the database as it stands at that
    // moment.
    double onHand(int item) { return Inventory::TInvChange(db()).OnHandQty(item); }
    // Inserts a stock, purchasable item with taxes 5 and 6 set off, and returns its new id from
    // RETURNING.
    int item(const char* name) {
        return Db::Sql::insertReturning(db(),
                                        s("insert into item (name, isstockitem, ispurchaseitem, applytax5, applytax6) "
                                          "values (?, '1', '1', '0', '0') returning itemid"),
                                        {s(name)}, s("ITEMID"))
            .toInt();
    }
    // setText alone does not emit editingFinished. The explicit emit stands for the user leaving
    // the field, and the error and total checks depend on that signal.
    void typeInto(TAmountEdit* e, const char* text) {
        e->setText(s(text));
        emit e->editingFinished();
    }

private slots:
    // Each test starts from a fresh desk. SpreadDiscount is set before applyPrefs so that Close
    // posts the spread cost, for example 5 x 110/100 = 5.5.
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        m_desk->prefs->SpreadDiscount = true;
        m_desk->applyPrefs();
        POSUtils::LogOn().StockLocationId = 1;
        POSUtils::LogOn().CurrentWorkerId = 1;
        m_savedMaker = Services::StockEngineMaker();
        // Pages ask this factory for their stock engine. Here it builds the real TInvChange over
        // whatever database the page passes in.
        Services::StockEngineMaker() = [](Db::Database& d) -> std::unique_ptr<Services::IStockEngine> {
            return std::make_unique<Inventory::TInvChange>(d);
        };
        // Registration lets PageOf and the Show functions create the vendors, list and document
        // pages.
        Vendors::RegisterPage();
        VOrders::RegisterPages();
    }
    void cleanup() {
        // Clears the target of the vendors page's Choose, so it cannot write into a document page
        // that is about to be deleted.
        Vendors::SetChooseTarget({});
        POSUtils::ResetCurrentPage();
        // Pages are deleted before ForgetPages and before the desk is reset, because they still
        // refer to its database.
        for (const char* id : {"Vendors", "VendorDocs", "VOrder"})
            if (QWidget* p = PageRegistry::PageOf(s(id)))
                delete p;
        PageRegistry::ForgetPages();
        Services::StockEngineMaker() = m_savedMaker;
        m_desk.reset();
    }

    // Receiving vouchers: the list, New, two lines from the picker, quantity and cost typed in the grid,
    // the discount's rule, Close posting once, then the return voucher made from it.
    void voucherFromListToStock() {
        TestSupport::RecordingPrompt prompt;
        FakeChooser chooser;
        const int flour = item("Flour"), sugar = item("Sugar");
        // Type 1 is the receiving voucher, as the caption checks show. The database is new, so the
        // list starts empty.
        VOrders::ShowVOrders(1);
        QVERIFY(list() && list()->isVisible());
        QCOMPARE(list()->DocType(), 1);
        QCOMPARE(list()->grdList->model()->rowCount(), 0);
        // New makes the first document of its type, so its code is 1.
        list()->btnNew->click();
        TfrmVOrder* p = doc();
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->lblCaption->text(), s("Receiving Voucher"));
        QCOMPARE(p->lblCode->text(), s("1"));
        QCOMPARE(p->btnList->text(), s("Receiving Vouchers"));
        QVERIFY(p->btnClose->isVisible());
        QVERIFY(!p->btnCreate->isVisible());

        // The answer is set before Return. The chooser then records the typed text together with
        // the kind the page passes, "flo:1".
        chooser.answer = flour;
        p->edtSearch->setText(s("flo"));
        QTest::keyClick(p->edtSearch, Qt::Key_Return);
        QCOMPARE(chooser.asked, QStringList{s("flo:1")});
        chooser.answer = sugar;
        p->btnAdd->click();
        QCOMPARE(p->grdLines->rowCount(), 2);
        // Column 1 holds the quantity, column 3 the cost and column 4 the extension: 10 x 5 + 5 x
        // 10 = 100, and row 1 shows 5 x 10 = 50.00.
        p->grdLines->item(0, 1)->setText(s("10"));
        p->grdLines->item(0, 3)->setText(s("5"));
        p->grdLines->item(1, 1)->setText(s("5"));
        p->grdLines->item(1, 3)->setText(s("10"));
        // Lets the page react to the cell edits before the footer labels are read.
        QCoreApplication::processEvents();
        QCOMPARE(p->lblSubtotal->text(), s("100.00"));
        QCOMPARE(p->grdLines->item(1, 4)->text(), s("50.00"));

        // 150 is more than the subtotal of 100, so it is rejected and the field goes back to 0.00.
        typeInto(p->edtDiscount, "150");
        QCOMPARE(prompt.errors, QStringList{s("Invalid value for discount")});
        QCOMPARE(p->edtDiscount->text(), s("0.00"));
        // 100% is refused as well, because a percentage must stay below 100. That makes the second
        // error.
        typeInto(p->edtDiscPerc, "100");
        QCOMPARE(prompt.errors.size(), 2);
        // Freight 10 on a subtotal of 100 with no discount gives 110.00.
        typeInto(p->edtFreight, "10");
        QCOMPARE(p->lblTotal->text(), s("110.00"));
        p->mmoNotes->setPlainText(s("Back door"));
        TestSupport::SaveScreenshot(p->window(), s("vorder-open"));

        // Close posts each line at the spread cost, 5 x 110/100 = 5.5, and stores the notes and
        // total with the header.
        p->btnClose->click();
        QCOMPARE(p->lblStatus->text(), s("closed"));
        QVERIFY(!p->btnClose->isVisible());
        QVERIFY(!(p->grdLines->item(0, 3)->flags() & Qt::ItemIsEditable)); // posted costs stay
        QVERIFY(!p->edtSearch->isEnabled());
        QCOMPARE(onHand(flour), 10.0);
        QCOMPARE(count("select count(*) from invchange where changetypeid=3 and cost=5.5"), 1);
        QCOMPARE(count("select count(*) from vorder where notes='Back door' and total=110"), 1);
        // Calls the slot directly, as the shortcut does while the button is hidden. A second Close
        // posts nothing, so there are still two movements, one per line.
        p->btnCloseClick(); // the shortcut of the hidden button
        QCOMPARE(count("select count(*) from invchange"), 2);

        QVERIFY(p->btnCreate->isVisible());
        QCOMPARE(p->btnCreate->text(), s("Create Return Voucher"));
        // The return voucher is a new document of type 2 with the same two lines. The list type
        // follows it, and the translated captions switch to the return wording.
        p->btnCreate->click();
        QCOMPARE(p->lblCaption->text(), s("Return Voucher"));
        // The translator rewrites captions from the text ids when the page is shown: they follow the type.
        QCOMPARE(p->btnList->property(agTranslator::kTagProperty).toInt(), 648);
        QCOMPARE(p->btnList->text(), s("Return Vouchers"));
        QCOMPARE(PageRegistry::IsPlaceholder(p), false);
        QCOMPARE(VOrders::ListDocType(), 2);
        QCOMPARE(p->grdLines->rowCount(), 2);
        QVERIFY(p->btnClose->isVisible());
        // Goes back to the list of the current type, which holds just the new return voucher.
        p->btnList->click();
        QVERIFY(list()->isVisible());
        QCOMPARE(list()->grdList->model()->rowCount(), 1);
        TestSupport::SaveScreenshot(list()->window(), s("vorders-list"));
    }

    // A purchase order without a vendor is not closed: the message names the field.
    void purchaseOrderNeedsAVendor() {
        TestSupport::RecordingPrompt prompt;
        // An empty vendor makes Close fail: the error names the "Vendor:" field and no document
        // reaches status 1.
        VOrders::ShowVOrders(VOrders::PurchaseOrder);
        QVERIFY(list() && list()->isVisible());
        list()->btnNew->click();
        TfrmVOrder* p = doc();
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->edtVendor->text(), QString());
        p->btnClose->click();
        QCOMPARE(prompt.errors, QStringList{VOrders::VOrderPageLogic::NoVendorMessage()});
        QVERIFY(prompt.errors.first().contains(s("\"Vendor:\"")));
        QVERIFY(p->btnClose->isVisible());
        QCOMPARE(count("select count(*) from vorder where status=1"), 0);
    }

    // "..." opens the vendors page for this document; Choose writes the vendor and shows it again.
    // Delete asks first; the page's Delete and the list's Delete both put stock back.
    void vendorPickerAndDeletes() {
        TestSupport::RecordingPrompt prompt;
        const int flour = item("Flour");
        const int vendor = Db::Sql::insertReturning(db(),
                                                    s("insert into vendor (fname, lname, company) values "
                                                      "('Ann', 'Able', 'Able Foods') returning vendorid"),
                                                    {}, s("VENDORID"))
                               .toInt();
        // The list type decides what ShowVOrder(0) opens. Its fresh document id is read back so
        // the checks can find the row later.
        VOrders::SetListDocType(1);
        VOrders::ShowVOrder(0);
        TfrmVOrder* p = doc();
        const int id = p->PageLogic().DocumentId();
        p->PageLogic().AddItem(flour, 0);
        // The vendors page is shown in choose mode for this document, which is why btnChoose is
        // visible.
        p->btnChooseVendor->click();
        auto* vendors = qobject_cast<TfrmVendors*>(PageRegistry::PageOf(s("Vendors")));
        QVERIFY(vendors && vendors->isVisible());
        QVERIFY(vendors->btnChoose->isVisible());
        // Moves the current row to the new vendor so that Choose takes it.
        vendors->PageLogic().Data().locateKey(vendor);
        vendors->btnChoose->click();
        QVERIFY(p->isVisible());
        QCOMPARE(p->edtVendor->text(), s("Able Foods"));
        // The page shown again still holds the same document, not a new one.
        QCOMPARE(p->PageLogic().DocumentId(), id);

        p->btnClose->click();
        QCOMPARE(onHand(flour), 1.0);
        // When the confirmation is refused, nothing is deleted.
        p->askOk = [](const QString&) { return false; };
        p->btnDelete->click();
        QCOMPARE(count("select count(*) from vorder where vorderid=?", {id}), 1);
        p->askOk = [](const QString&) { return true; };
        // Once confirmed, the delete reverses the closed posting, brings stock back to 0 and shows
        // the list.
        p->btnDelete->click();
        QCOMPARE(count("select count(*) from vorder where vorderid=?", {id}), 0);
        QCOMPARE(onHand(flour), 0.0);
        QVERIFY(list()->isVisible());

        VOrders::ShowVOrder(0);
        const int second = doc()->PageLogic().DocumentId();
        doc()->PageLogic().AddItem(flour, 0);
        doc()->btnClose->click();
        QCOMPARE(onHand(flour), 1.0);
        VOrders::ShowVOrders(1);
        list()->Data().locateKey(second);
        // The list asks for confirmation through its own hook, so it is answered here.
        list()->SetAsk([](const QString&) { return true; });
        list()->btnDelete->click();
        QCOMPARE(count("select count(*) from vorder where vorderid=?", {second}), 0);
        QCOMPARE(onHand(flour), 0.0);
        // Both vouchers of type 1 are gone, so the list is empty.
        QCOMPARE(list()->grdList->model()->rowCount(), 0);
    }

    // The page's print job through the band layout, as PDF, read back in page order.
    void printedDocumentReadBack() {
        POSUtils::MoneySettings money;
        POSUtils::ScopedMoneySettings scopedMoney(money);
        // A copy of the program settings in which only tax 1 is calculated, named "Sales tax". No
        // other tax line should be printed.
        POSUtils::ProgramSettings settings = POSUtils::Settings();
        settings.CalcTax = {true, false, false, false, false, false};
        settings.TaxName[0] = s("Sales tax");
        POSUtils::ScopedSettings scopedSettings(settings);
        const int flour = item("Flour");
        Db::Sql::exec(db(), s("update item set serialized='1' where itemid=?"), {flour});
        // Type 0 is a purchase order, which is the caption the PDF must contain.
        VOrders::SetListDocType(0);
        VOrders::ShowVOrder(0);
        TfrmVOrder* p = doc();
        const int id = p->PageLogic().DocumentId();
        // The line and the vendor are written straight to the database. OpenDocument then reloads
        // the page so both appear in the print job.
        VOrders::InsertLine(db(), id, flour, 2, 1.5, s("SN-9"));
        const int vendor = Db::Sql::insertReturning(db(),
                                                    s("insert into vendor (fname, lname, company, street1, zip, city) "
                                                      "values ('Ann', 'Able', 'Able [Foods]', 'Quay 1', '9000', "
                                                      "'Port') returning vendorid"),
                                                    {}, s("VENDORID"))
                               .toInt();
        Db::Sql::exec(db(), s("update vorder set vendorid=? where vorderid=?"), {vendor, id});
        p->OpenDocument();
        // Tax 1 of 0.3 plus a fee of 1 on a subtotal of 3.00 gives the printed total 3 + 1 + 0.3 =
        // 4.30.
        p->PageLogic().SetTax(1, 0.3);
        typeInto(p->edtFee, "1");
        p->PageLogic().SetNotes(s("Call before delivery"));

        VendorDocReport::VendorDocPrint print(p->PrintJob());
        QVERIFY2(print.report().Prepare(), qPrintable(print.report().error()));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(s("vorder.pdf"));
        QVERIFY(ReportEngine::ExportPdf(print.report().Prepared(), pdf));
        QProcess proc;
        // Needs pdftotext on the PATH. "-layout" keeps each printed row on one text line, and "-"
        // writes to standard output.
        proc.start(s("pdftotext"), {s("-layout"), pdf, s("-")});
        QVERIFY(proc.waitForFinished());
        QStringList lines;
        // Blank lines are dropped and runs of spaces are collapsed, so table columns compare as
        // single-spaced text.
        for (const QString& l : QString::fromUtf8(proc.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                lines << l.simplified();
        const QString all = lines.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(s("Purchase Order")), qPrintable(all));
        QVERIFY(all.contains(s("Vendor Information")));
        QVERIFY(all.contains(s("Able [Foods]")));
        QVERIFY(all.contains(s("Ann Able")));
        QVERIFY(all.contains(s("9000 Port")));
        QVERIFY(all.contains(s("Call before delivery")));
        QVERIFY(all.contains(s("Page 1")));
        int at = -1;
        // Keeps the last line that starts with the table header. The row after it is the first
        // line of the document.
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(s("Name Qty Cost Ext Cost")))
                at = i;
        QVERIFY2(at >= 0, qPrintable(all));
        // The name carries the serial because the item is serialized, and 2 x 1.50 = 3.00.
        QCOMPARE(lines[at + 1], s("Flour. Serial #: SN-9 2 1.50 3.00"));
        int sub = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(s("Subtotal")))
                sub = i;
        QVERIFY2(sub > at, qPrintable(all));
        // The footer rows in print order, starting at the last "Subtotal" line, with only the
        // calculated tax listed.
        QCOMPARE(lines.mid(sub, 7),
                 (QStringList{s("Subtotal 3.00"), s("Discount % 0.00%"), s("Discount 0.00"), s("Freight 0.00"),
                              s("Fee 1.00"), s("Sales tax 0.30"), s("Total 4.30")}));
        QVERIFY(!all.contains(s("State tax")));
    }
};

QTEST_MAIN(TestVOrderForm)
#include "tst_vorderform.moc"
