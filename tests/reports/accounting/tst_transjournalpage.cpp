// The journal page driven by keys: typing on one side of a split empties its other side, the totals
// and the difference follow, the difference goes into the amount being typed, a foreign-currency
// account shows its second row, and Save stores the splits.

#include "reports/accounting/AccountingPages.h"
#include "reports/accounting/TransJournalPage.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/edits/AmountEdit.h"
#include "widgets/page/PageRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using Db::Sql::value;

// A single GUI test of the journal page. The page is shown and activated so that focus changes and
// key clicks reach its edits.
class TestTransJournalPage : public QObject {
    Q_OBJECT
private slots:
    void typing() {
        // The locale is fixed to US English, so the typed "." is the decimal separator and the
        // formatted amounts compared below do not depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        DataModule& dm = desk.dm;
        // The prompt records informations and errors instead of showing them. The test checks that
        // both lists stay empty.
        TestSupport::RecordingPrompt prompt;
        Preferences::ScopedPrefs prefs;
        Db::Database& db = dm.co();
        // The currency table is emptied first, so EUR and USD are the only currencies the accounts
        // can refer to.
        Db::Sql::exec(db, QStringLiteral("delete from currency"));
        // Inserts a row and returns, as an int, the named column that the statement's returning
        // clause gives back.
        auto insert = [&db](const QString& sql, const Db::Params& p, const QString& column) {
            return Db::Sql::insertReturning(db, sql, p, column).toInt();
        };
        const int eur = insert(QStringLiteral("insert into currency (code) values ('EUR') returning currencyid"), {},
                               QStringLiteral("CURRENCYID"));
        const int usd = insert(QStringLiteral("insert into currency (code) values ('USD') returning currencyid"), {},
                               QStringLiteral("CURRENCYID"));
        const QString account = QStringLiteral("insert into account (name, currencyid) values (?, ?) returning "
                                               "accountid");
        // Bank and Sales share EUR. Dollars, in USD, is the account later used to make a third
        // split show its second row.
        const int bank = insert(account, {QStringLiteral("Bank"), eur}, QStringLiteral("ACCOUNTID"));
        const int sales = insert(account, {QStringLiteral("Sales"), eur}, QStringLiteral("ACCOUNTID"));
        insert(account, {QStringLiteral("Dollars"), usd}, QStringLiteral("ACCOUNTID"));

        // Pages must be registered before OpenPage can build one by name. qobject_cast yields null
        // for any other widget type, and the check below rejects both null and a placeholder.
        AccountingPages::RegisterPages();
        auto* page = qobject_cast<TfrmTransJournal*>(
            PageRegistry::OpenPage(QStringLiteral("TransJournal"), QStringLiteral("Transaction Journal..."), 0));
        QVERIFY(page && !PageRegistry::IsPlaceholder(page));
        page->resize(1100, 800);
        page->show();
        // Waiting until the window is exposed and active lets the later setFocus and hasFocus
        // calls take effect.
        QVERIFY(QTest::qWaitForWindowExposed(page));
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page));
        QVERIFY(prompt.informations.isEmpty());
        // Edit stays disabled until a transaction has been saved. The end of the test checks that
        // it becomes enabled.
        QVERIFY(!page->btnEdit->isEnabled());

        // New starts a transaction with two splits. With only two, delete is disabled.
        page->btnNew->click();
        QCOMPARE(page->SplitEditors().size(), size_t(2));
        QVERIFY(!page->btnSplitDelete->isEnabled());
        const auto& e = page->SplitEditors();
        // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the
        // lambda emits it by hand to let the page react to the account.
        auto choose = [](QComboBox* c, const QString& text) {
            const int at = c->findText(text);
            QVERIFY(at >= 0);
            c->setFocus();
            c->setCurrentIndex(at);
            emit c->activated(at);
        };
        choose(e[0].account, QStringLiteral("Bank"));
        choose(e[1].account, QStringLiteral("Sales"));
        QVERIFY(!e[0].accDebit->isVisibleTo(page));

        // The 7 typed as credit is dropped at the debit's first key. Split 0 ends with debit 25.5
        // only.
        e[0].credit->setFocus();
        QTest::keyClicks(e[0].credit, QStringLiteral("7"));
        e[0].debit->setFocus();
        QTest::keyClicks(e[0].debit, QStringLiteral("25.5"));
        QCOMPARE(e[0].credit->text(), QString()); // the other side is emptied by the first key
        QTest::keyClicks(e[0].debit, QStringLiteral(".")); // a second separator is refused
        QCOMPARE(e[0].debit->text(), QStringLiteral("25.5"));
        e[1].debit->setFocus();
        // Total debit 25.5 + 20 = 45.5, with no credit.
        QTest::keyClicks(e[1].debit, QStringLiteral("20"));
        QCOMPARE(page->lblTotalDebit->text(), POSUtils::FormatAmount(45.5));
        QCOMPARE(page->lblTotalCredit->text(), POSUtils::FormatAmount(0));
        // Select-all and Backspace empty split 1's debit. That leaves debit 25.5 against credit 0,
        // so the difference reads 25.5 in red.
        QTest::keyClick(e[1].debit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e[1].debit, Qt::Key_Backspace);
        QCOMPARE(page->lblTotalDiff->text(), POSUtils::FormatAmount(25.5));
        QVERIFY(page->lblTotalDiff->styleSheet().contains(QLatin1String("red")));

        // The difference into the credit being typed (the focus stays there).
        e[1].credit->setFocus();
        QVERIFY(e[1].credit->hasFocus());
        // The credit of split 1 takes 25.5, both totals become 25.5, and the difference reads 0 in
        // green.
        QTest::mouseClick(page->lblTotalDiff, Qt::LeftButton);
        QCOMPARE(e[1].credit->text(), POSUtils::FormatAmount(25.5));
        QCOMPARE(page->lblTotalCredit->text(), POSUtils::FormatAmount(25.5));
        QCOMPARE(page->lblTotalDiff->text(), POSUtils::FormatAmount(0));
        QVERIFY(page->lblTotalDiff->styleSheet().contains(QLatin1String("green")));

        // A third split in dollars shows its second row.
        page->btnSplitAddClick();
        // A third split enables delete.
        QCOMPARE(page->SplitEditors().size(), size_t(3));
        QVERIFY(page->btnSplitDelete->isEnabled());
        // Dollars is in USD, so its split shows the second row and its currency label reads USD.
        choose(page->SplitEditors()[2].account, QStringLiteral("Dollars"));
        QVERIFY(page->SplitEditors()[2].accDebit->isVisibleTo(page));
        QCOMPARE(page->SplitEditors()[2].currency->text(), QStringLiteral("USD"));
        // Delete is clicked with the focus in the third split's note, and the page goes back to
        // two splits.
        page->SplitEditors()[2].note->setFocus();
        page->btnSplitDeleteClick();
        QCOMPARE(page->SplitEditors().size(), size_t(2));

        // The id is read before Save, so the stored splits can be looked up by transaction
        // afterwards.
        const int id = page->Journal().CurrentTransId();
        page->btnSaveClick();
        QVERIFY(prompt.errors.isEmpty());
        // A debit is stored as a positive amount and a credit as a negative one: Bank 25.5, Sales
        // -25.5.
        QCOMPARE(Db::DecimalValue(value(
                     db, QStringLiteral("select tramount from split where transid=? and accountid=?"), {id, bank})),
                 25.5);
        QCOMPARE(Db::DecimalValue(value(
                     db, QStringLiteral("select tramount from split where transid=? and accountid=?"), {id, sales})),
                 -25.5);
        QVERIFY(page->btnEdit->isEnabled());
        page->hide();
        // The page is deleted before the desk, prompt and preferences declared above go out of
        // scope.
        delete page;
    }
};

// QTEST_MAIN creates the QApplication that the shown page needs.
QTEST_MAIN(TestTransJournalPage)
#include "tst_transjournalpage.moc"
