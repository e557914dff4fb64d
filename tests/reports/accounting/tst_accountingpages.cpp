/*
 * Tests the Accounts and Currencies pages by driving their buttons and public handlers against a
 * test database from BackOfficeDesk. Results are checked with direct SQL on the same connection,
 * and error messages are caught by RecordingPrompt. Each test first empties the currency table, so
 * the home currency is decided by what the test inserts.
 */
#include "reports/accounting/AccountingPages.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/state/AccountingContext.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageRegistry.h"

#include <QLineEdit>
#include <QtTest>

using Db::Sql::value;

class TestAccountingPages : public QObject {
    Q_OBJECT
private slots:
    // A new account takes the home currency; Delete asks by name in a warning and a refusal of the
    // database leaves the account; Clear parent stores at once.
    void accounts() {
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        DataModule& dm = desk.dm;
        TestSupport::RecordingPrompt prompt;
        Db::Database& db = dm.co();
        // With the table emptied, the EUR row inserted next is the only currency, so it becomes
        // the home currency that the page reads.
        Db::Sql::exec(db, QStringLiteral("delete from currency"));
        const int home = Db::Sql::insertReturning(db,
                                                  QStringLiteral("insert into currency (code) values ('EUR') "
                                                                 "returning currencyid"),
                                                  {}, QStringLiteral("CURRENCYID"))
                             .toInt();

        // Pages are registered before OpenPage. The check that follows makes sure a real
        // TfrmAccounts was built and not a placeholder.
        AccountingPages::RegisterPages();
        auto* page = qobject_cast<TfrmAccounts*>(PageRegistry::OpenPage(QStringLiteral("Accounts"), "Accounts", 0));
        QVERIFY(page && !PageRegistry::IsPlaceholder(page));
        page->show();
        QCOMPARE(Accounting::HomeCurrencyId(), home);
        // Delete starts disabled because the list has no record yet.
        QVERIFY(!page->btnAccountDelete->isEnabled());

        page->btnAccountAdd->click();
        Db::DataSet& data = page->List().Data();
        QCOMPARE(data.value(QStringLiteral("currencyid")).toInt(), home);
        QCOMPARE(data.value(QStringLiteral("acctype")).toInt(), 0);
        // The trailing blank is deliberate: the delete question later quotes "Assets" without it,
        // so the name is expected to arrive trimmed.
        QVERIFY(data.setValue(QStringLiteral("name"), QStringLiteral("Assets ")));
        page->btnAccountSave->click();
        // The id is read after Save, so it is the stored record's key, which is later used as the
        // parent.
        const int parent = data.value(QStringLiteral("accountid")).toInt();
        page->btnAccountAdd->click();
        QVERIFY(data.setValue(QStringLiteral("name"), QStringLiteral("Bank")));
        QVERIFY(data.setValue(QStringLiteral("parentaccountid"), parent));
        page->btnAccountSave->click();
        const int bank = data.value(QStringLiteral("accountid")).toInt();
        QVERIFY(page->btnAccountDelete->isEnabled());

        // No Save follows, so the cleared parent must already be posted and in the database.
        page->btnClearParentIdClick();
        QVERIFY(!data.isEditing());
        QVERIFY(value(db, QStringLiteral("select parentaccountid from account where accountid=?"), {bank}).isNull());

        // The database refuses: the account stays, its message is shown once.
        Db::Sql::exec(db, QStringLiteral("create table accref (accountid integer references account (accountid))"));
        // This referencing row makes the database refuse to delete the parent through the foreign
        // key.
        Db::Sql::exec(db, QStringLiteral("insert into accref values (?)"), {parent});
        QVERIFY(data.locate(QStringLiteral("accountid"), parent));
        QStringList asked;
        // The confirmation dialog is replaced by a lambda that records the question and answers
        // yes.
        page->SetConfirm([&asked](const QString& q) {
            asked << q;
            return true;
        });
        page->actDelAccountExecute();
        QCOMPARE(asked, QStringList{QStringLiteral("Are you sure you want to delete account \"Assets\"?")});
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(value(db, QStringLiteral("select count(*) from account where accountid=?"), {parent}).toInt(), 1);
        // After the refusal, the cursor stays on the account it could not delete.
        QCOMPARE(data.value(QStringLiteral("accountid")).toInt(), parent);

        // No deletes on No.
        QVERIFY(data.locate(QStringLiteral("accountid"), bank));
        // Answering no must leave Bank stored.
        page->SetConfirm([](const QString&) { return false; });
        page->actDelAccountExecute();
        QCOMPARE(value(db, QStringLiteral("select count(*) from account where accountid=?"), {bank}).toInt(), 1);
        page->hide();
        // A page opened through the registry is owned here and deleted by the test.
        delete page;
    }

    // Without a currency there is no rate to add; a rate added is of the current currency, today and
    // towards the home currency; a rate typed as no number is refused with a message.
    void rates() {
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        DataModule& dm = desk.dm;
        TestSupport::RecordingPrompt prompt;
        Db::Database& db = dm.co();
        Db::Sql::exec(db, QStringLiteral("delete from currency"));
        // The page is built directly over dm.qryCurrencies, so its currency buttons edit the data
        // module's query.
        TfrmCurrencies page(db, dm.qryCurrencies);
        page.show();
        QCOMPARE(Accounting::HomeCurrencyId(), 0);
        QVERIFY(!page.btnRateAdd->isEnabled());
        // With no home currency, Add refuses as well as the button being disabled.
        QVERIFY(!page.Rates().Add());

        page.btnCurrencyAdd->click();
        QVERIFY(dm.qryCurrencies.setValue(QStringLiteral("code"), QStringLiteral("EUR")));
        page.btnCurrencySave->click();
        const int eur = dm.qryCurrencies.value(QStringLiteral("currencyid")).toInt();
        page.btnCurrencyAdd->click();
        QVERIFY(dm.qryCurrencies.setValue(QStringLiteral("code"), QStringLiteral("USD")));
        page.btnCurrencySave->click();
        const int usd = dm.qryCurrencies.value(QStringLiteral("currencyid")).toInt();
        page.hide();
        page.show(); // the home currency is read on show
        QCOMPARE(Accounting::HomeCurrencyId(), eur);
        // Locating USD makes the new rate go from USD to the home EUR.
        QVERIFY(dm.qryCurrencies.locate(QStringLiteral("currencyid"), usd));

        page.btnRateAdd->click();
        Db::DataSet& rates = page.Rates().Data();
        QCOMPARE(rates.value(QStringLiteral("fromcurrencyid")).toInt(), usd);
        QCOMPARE(rates.value(QStringLiteral("tocurrencyid")).toInt(), eur);
        // The rate is dated today at midnight, with no time of day.
        QCOMPARE(rates.value(QStringLiteral("edate")).toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));

        page.edtRate->setText(QStringLiteral("abc"));
        // QLineEdit::setText leaves the edit unmodified, so the flag is set here as typing would
        // set it.
        page.edtRate->setModified(true);
        page.btnRateSaveClick();
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(prompt.errors[0].contains(QStringLiteral("abc")));
        // The system locale is used so the decimal separator matches what the page parses.
        page.edtRate->setText(QLocale::system().toString(0.912345, 'f', 6));
        page.edtRate->setModified(true);
        page.btnRateSaveClick();
        // A valid rate adds no second message.
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(Db::DecimalValue(value(db, QStringLiteral("select rate from exrate where fromcurrencyid=?"), {usd})),
                 0.912345);
        // The stored rate is shown back in the same six-decimal form.
        QCOMPARE(page.edtRate->text(), QLocale::system().toString(0.912345, 'f', 6));

        // Deleting the current rate removes the only exrate row.
        page.btnRateDeleteClick();
        QCOMPARE(value(db, QStringLiteral("select count(*) from exrate")).toInt(), 0);
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn.
QTEST_MAIN(TestAccountingPages)
#include "tst_accountingpages.moc"
