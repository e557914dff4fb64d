/*
 * GUI tests of the Vendors page widget. Each test builds a fresh back-office desk and registers
 * the page. It is then opened either through the page registry's main-window command or through
 * Vendors::ShowVendors with a document id. The tests click its buttons and type into its fields
 * with QTest, and read the results back both from the page's data set and with direct SQL on the
 * Vendor and VOrder tables.
 */
#include "backoffice/vendors/Vendors.h"
#include "backoffice/vendors/VendorsForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

int AddVendor(Db::Database& db, const QString& fname, const QString& lname, const QString& company = {}) {
    // An empty company is bound as a null QVariant, so Bob's row has a NULL company rather than an
    // empty string.
    return Db::Sql::insertReturning(
               db, s("insert into Vendor (fname, lname, company) values (:f, :l, :c) returning vendorid"),
               {{s("f"), fname}, {s("l"), lname}, {s("c"), company.isEmpty() ? QVariant() : QVariant(company)}},
               s("VENDORID"))
        .toInt();
}

int VendorCount(Db::Database& db) { return Db::Sql::value(db, s("select count(*) from Vendor")).toInt(); }

} // namespace

class TestVendorsForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    Db::Database& db() { return m_desk->dm.co(); }

    // The page is looked up by name on every call; it is null until a command or ShowVendors
    // creates it, and qobject_cast also gives null if the registered widget is not a TfrmVendors.
    TfrmVendors* page() { return qobject_cast<TfrmVendors*>(PageRegistry::PageOf(s("Vendors"))); }

private slots:
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        Vendors::RegisterPage();
    }
    // The choose callback is cleared first because the tests' lambdas capture a local list by
    // reference, which would dangle once the test returns; the page is then deleted and forgotten
    // so the next init registers a new one.
    void cleanup() {
        Vendors::SetChooseTarget({});
        POSUtils::ResetCurrentPage();
        if (QWidget* p = PageRegistry::PageOf(s("Vendors")))
            delete p;
        PageRegistry::ForgetPages();
        m_desk.reset();
    }

    // The main window's command browses; a vendor document's "..." opens the page on its vendor with
    // Choose, which writes that document's vendor and hands it back; the main window's command after
    // that hides Choose again.
    void mainWindowAndDocumentOpenThePage() {
        const int ann = AddVendor(db(), s("Ann"), s("Able"), s("Able Foods"));
        const int bob = AddVendor(db(), s("Bob"), s("Baker"));
        const int doc = Db::Sql::insertReturning(db(),
                                                 s("insert into VOrder (code, ordertype, status, sdate, vendorid) "
                                                   "values (1, 0, 0, current_timestamp, :v) returning vorderid"),
                                                 {{s("v"), ann}}, s("VORDERID"))
                            .toInt();
        QList<QPair<int, int>> handed;
        Vendors::SetChooseTarget([&](int vorderId, int vendorId) { handed << qMakePair(vorderId, vendorId); });

        // The main window's command opens the page with no document, so Choose and the tshPOrders
        // tab stay hidden and the unfiltered grid shows both vendors.
        QVERIFY(PageRegistry::RunCommand(s("Vendors"), 0, s("Vendors..."), 590));
        QVERIFY(page());
        QVERIFY(page()->isVisible());
        QVERIFY(!PageRegistry::IsPlaceholder(page()));
        QVERIFY(!page()->btnChoose->isVisible());
        QVERIFY(!page()->pgcVendor->isTabVisible(page()->pgcVendor->indexOf(page()->tshPOrders)));
        QCOMPARE(page()->grdList->model()->rowCount(), 2);

        // Opening with a document id shows Choose and makes Bob the current row, even though the
        // document currently belongs to Ann.
        Vendors::ShowVendors(bob, doc);
        QVERIFY(page()->btnChoose->isVisible());
        QCOMPARE(page()->Data().keyValue().toInt(), bob);
        QCOMPARE(page()->edtFName->text(), s("Bob"));
        page()->btnChoose->click();
        QCOMPARE(handed, (QList<QPair<int, int>>{{doc, bob}}));
        QCOMPARE(Db::Sql::value(db(), s("select vendorid from VOrder where vorderid=:o"), {{s("o"), doc}}).toInt(),
                 bob);

        // Running the main window's command again resets the page's document id to 0, which hides
        // Choose.
        QVERIFY(PageRegistry::RunCommand(s("Vendors"), 0, s("Vendors..."), 590));
        QVERIFY(!page()->btnChoose->isVisible());
        QCOMPARE(page()->PageLogic().VOrderId(), 0);
    }

    // New puts the focus on the first name; a vendor without a last name is refused with the shared
    // rule's message and stays in edit; completed, Save stores it and the search finds it by what was
    // typed, whatever the case, quotes included. Delete asks first; No keeps the vendor.
    void addSearchAndDeleteAVendor() {
        AddVendor(db(), s("Ann"), s("Able"), s("Able Foods"));
        Vendors::ShowVendors(0, 0);
        TfrmVendors* p = page();
        QVERIFY(p);
        TestSupport::RecordingPrompt prompt;

        // New appends a row in edit mode and moves the focus to the first name field.
        p->btnNew->click();
        QVERIFY(p->Data().isEditing());
        QCOMPARE(p->window()->focusWidget(), static_cast<QWidget*>(p->edtFName));
        QTest::keyClicks(p->edtFName, s("Sean"));
        // The company field has no member on the form, so it is reached by its object name.
        p->findChild<QLineEdit*>(s("edtCompany"))->setFocus();
        QTest::keyClicks(p->findChild<QLineEdit*>(s("edtCompany")), s("O'Neill & Co_"));
        // The last name is still empty, so Save is refused with the shared message, the row stays
        // in edit and nothing is inserted.
        p->btnSave->click();
        QCOMPARE(prompt.errors, QStringList{s("Please specify first name and last name.")});
        QVERIFY(p->Data().isEditing());
        QCOMPARE(VendorCount(db()), 1);
        // The refused row is still being edited, so the last name is added to it and the second
        // Save inserts it.
        QTest::keyClicks(p->edtLName, s("Murphy"));
        p->btnSave->click();
        QVERIFY(!p->Data().isEditing());
        QCOMPARE(VendorCount(db()), 2);
        TestSupport::SaveScreenshot(p, s("vendors-added"));

        // Return in the find box runs the search. "O'NEILL" matches Murphy's company "O'Neill &
        // Co_" regardless of case, and the typed text becomes the first history item.
        QTest::keyClicks(p->cbxFindText->lineEdit(), s("O'NEILL"));
        QTest::keyClick(p->cbxFindText->lineEdit(), Qt::Key_Return);
        QCOMPARE(p->grdList->model()->rowCount(), 1);
        QCOMPARE(p->Data().value(s("lname")).toString(), s("Murphy"));
        QCOMPARE(p->cbxFindText->itemText(0), s("O'NEILL"));
        TestSupport::SaveScreenshot(p, s("vendors-search"));
        // The "_" in "co_" matches itself, not any character, so only "Co_" in Murphy's company
        // matches.
        p->cbxFindText->setEditText(s("co_"));
        p->btnFindNow->click();
        QCOMPARE(p->grdList->model()->rowCount(), 1);
        // No vendor has "%" in a searched field, so the grid is empty and Delete is disabled with
        // no current row.
        p->cbxFindText->setEditText(s("%"));
        p->btnFindNow->click();
        QCOMPARE(p->grdList->model()->rowCount(), 0);
        QVERIFY(!p->btnDelete->isEnabled());
        p->btnClearClick();
        QCOMPARE(p->cbxFindText->currentText(), QString());
        QCOMPARE(p->grdList->model()->rowCount(), 2);

        const int murphy = Db::Sql::value(db(), s("select vendorid from Vendor where lname='Murphy'")).toInt();
        QVERIFY(p->Data().locateKey(murphy));
        QStringList asked;
        bool answer = false;
        // The confirmation is replaced by a recorder; the first answer is No, so the first Delete
        // must keep the vendor.
        p->SetAsk([&](const QString& question) {
            asked << question;
            return answer;
        });
        p->btnDelete->click();
        QCOMPARE(asked, QStringList{s("Are you sure you want to delete this vendor?")});
        QCOMPARE(VendorCount(db()), 2);
        answer = true;
        p->btnDelete->click();
        QCOMPARE(VendorCount(db()), 1);
        QCOMPARE(Db::Sql::value(db(), s("select count(*) from Vendor where vendorid=:v"), {{s("v"), murphy}}).toInt(),
                 0);
    }
};

QTEST_MAIN(TestVendorsForm)
#include "tst_vendorsform.moc"
