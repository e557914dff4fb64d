/*
 * Tests the gift card page and the pay-with-gift-card dialog against a fresh database copy made in
 * init and dropped in cleanup. pageKeepsAndChooses drives the page's buttons and checks both the
 * database rows and which buttons and fields are shown. promptsOpenChooseMode checks that the
 * order prompts open a registered page in choose mode for a given line. chooserPays drives the
 * modal chooser from a timer, because PayWithGiftCard only returns once the dialog closes.
 */
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/services/YesNo.h"
#include "core/state/LogOnState.h"
#include "sales/giftcards/ChooseGiftCard.h"
#include "sales/giftcards/GiftCardPrompts.h"
#include "sales/giftcards/GiftCardsPage.h"
#include "support/AnsweringYesNo.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {
void shot(QWidget* w, const char* name) { TestSupport::SaveScreenshot(w, QString::fromLatin1(name)); }
} // namespace

class TestGiftCardWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    Db::Database& db() { return m_copy->db(); }
    // Inserts a card whose balance starts equal to its amount, with a fixed creation time. sdate
    // is set only when sold is true and is null otherwise. Returns the generated giftcardid.
    int addCard(const QString& code, double amount, bool sold) {
        return Db::Sql::insertReturning(
                   db(),
                   "insert into giftcard (code, amount, balance, cdate, sdate) values (?, ?, ?, ?, ?) "
                   "returning giftcardid",
                   {code, amount, amount, QDateTime(QDate(2026, 1, 2), QTime(9, 0)),
                    sold ? QVariant(QDateTime(QDate(2026, 1, 5), QTime(9, 0))) : QVariant()},
                   "GIFTCARDID")
            .toInt();
    }
    // Looks the button up by object name, so a renamed button gives nullptr and the test crashes
    // rather than fails.
    TVelmorButton* button(QWidget* w, const char* name) { return w->findChild<TVelmorButton*>(name); }

private slots:
    void init() {
        // Two-decimal money formatting is what makes 30 show as "30.00" and 50 as "50.00" in the
        // chooser checks.
        POSUtils::SetMoneyPrecision("0.00");
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        // Empties the table so the record counts below reflect only the cards this test adds.
        Db::Sql::exec(db(), "delete from giftcard");
    }
    void cleanup() { m_copy.reset(); }

    void pageKeepsAndChooses() {
        POSUtils::ScopedLogOn logOn;
        // Right 17 is what keeps New and Delete visible; the end of the test clears it to check
        // that they hide.
        POSUtils::LogOn().WorkerRights[17] = true;
        addCard("AAA-1", 25, false);
        addCard("BBB-2", 40, true);
        Db::DataSet cards(db());
        cards.setSql("select * from GiftCard order by giftcardid");
        cards.setTable("GiftCard", "giftcardid", "GEN_GIFTCARD_ID");
        TfrmGiftCards page(cards);
        page.resize(900, 600);
        page.Activate(1, 55);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Repeated after the window is exposed, because isVisible checks on child buttons are only
        // meaningful once the page is shown.
        page.Activate(1, 55);
        auto* tabs = page.findChild<QTabWidget*>("pgcGiftCard");
        QVERIFY(!tabs->isTabVisible(1));
        QCOMPARE(cards.recordCount(), 2);
        QVERIFY(button(&page, "btnNew")->isVisible());
        QVERIFY(button(&page, "btnDelete")->isVisible());

        // Case-blind search on the page.
        auto* find = page.findChild<TRVComboBox*>("cbxFindText");
        // Lower-case text still finds "AAA-1", which shows the search ignores case: 2 records
        // become 1.
        find->setEditText("aaa-1");
        button(&page, "btnFindNow")->click();
        QCOMPARE(cards.recordCount(), 1);
        QVERIFY(button(&page, "btnChoose")->isVisible());
        QVERIFY(!page.findChild<QLineEdit*>("edtAmount")->isReadOnly());
        shot(&page, "giftcards.png");

        // Editing through the General tab, then Choose for Order sells the card on line 55.
        auto* note = page.findChild<QLineEdit*>("edtNote");
        note->setFocus();
        QTest::keyClicks(note, "for Ann");
        button(&page, "btnChoose")->click();
        QCOMPARE(Db::Sql::value(db(), "select soitemid from giftcard where code = 'AAA-1'").toInt(), 55);
        QCOMPARE(Db::Sql::value(db(), "select note from giftcard where code = 'AAA-1'").toString(),
                 QStringLiteral("for Ann"));
        QVERIFY(!button(&page, "btnChoose")->isVisible());
        QVERIFY(page.findChild<QLineEdit*>("edtAmount")->isReadOnly());

        // Clear drops the search filter, so both cards are listed again.
        button(&page, "btnClear")->click();
        QCOMPARE(cards.recordCount(), 2);

        // New card through the buttons.
        button(&page, "btnNew")->click();
        QTest::keyClicks(page.findChild<QLineEdit*>("edtCode"), "CCC-3");
        QTest::keyClicks(page.findChild<QLineEdit*>("edtAmount"), "15");
        button(&page, "btnSave")->click();
        // Only the amount was typed, yet the balance reads 15, so a new card takes its balance
        // from its amount.
        QCOMPARE(Db::DecimalValue(Db::Sql::value(db(), "select balance from giftcard where code = 'CCC-3'")), 15.0);

        // Delete asks 915; No keeps the card.
        {
            // Answers No to the confirmation and records the question asked, so the count stays at
            // 3.
            TestSupport::AnsweringYesNo no(false);
            button(&page, "btnDelete")->click();
            QCOMPARE(no.questions, QStringList{"Are you sure you want to delete this gift card?"});
            QCOMPARE(Db::Sql::value(db(), "select count(*) from giftcard").toInt(), 3);
        }
        {
            TestSupport::AnsweringYesNo yes(true);
            button(&page, "btnDelete")->click();
            QCOMPARE(Db::Sql::value(db(), "select count(*) from giftcard").toInt(), 2);
        }

        // Without right 17 New and Delete hide; in browse mode Choose does too.
        POSUtils::LogOn().WorkerRights[17] = false;
        page.Activate(0, 0);
        QVERIFY(!button(&page, "btnNew")->isVisible());
        QVERIFY(!button(&page, "btnDelete")->isVisible());
        QVERIFY(!button(&page, "btnChoose")->isVisible());
    }

    // The order prompts open the registered page in choose mode for the added line.
    void promptsOpenChooseMode() {
        addCard("DDD-4", 30, false);
        Db::DataSet cards(db());
        cards.setSql("select * from GiftCard order by giftcardid");
        cards.setTable("GiftCard", "giftcardid", "GEN_GIFTCARD_ID");
        PageRegistry::RegisterPage(GiftCards::kGiftCardsPageId, [&cards] { return new TfrmGiftCards(cards); });
        Services::NullOrderPrompts plain;
        GiftCards::GiftCardOrderPrompts prompts(plain);
        // Opens the registered page; the checks below show the second argument becomes the page's
        // LineId, with ChooseMode 1.
        prompts.ChooseGiftCard(7, 91);
        auto* page = qobject_cast<TfrmGiftCards*>(PageRegistry::PageOf(GiftCards::kGiftCardsPageId));
        QVERIFY(page);
        QCOMPARE(page->Logic().ChooseMode(), 1);
        QCOMPARE(page->Logic().LineId(), 91);
        prompts.ChooseGiftCard(7, 92); // already current: takes the new line
        QCOMPARE(page->Logic().LineId(), 92);
        // Switching to mode 0 reuses the same page object rather than creating another one.
        GiftCards::ShowGiftCards(0);
        QCOMPARE(page->Logic().ChooseMode(), 0);
        // The registry and current page are cleared before the page is deleted, so neither is left
        // holding the deleted pointer.
        PageRegistry::ForgetPages();
        POSUtils::ResetCurrentPage();
        delete page;
    }

    // PayWithGiftCard blocks in a modal loop, so each singleShot lambda runs inside that loop and
    // answers the dialog.
    void chooserPays() {
        const int id = addCard("EEE-5", 50, true);
        TestSupport::RecordingPrompt prompt;
        double amount = 30;
        int step = 0;
        QTimer::singleShot(100, [&] {
            auto* w = QApplication::activeModalWidget();
            QVERIFY(w);
            QCOMPARE(w->objectName(), QStringLiteral("frmChooseGiftCard"));
            QCOMPARE(w->findChild<QLineEdit*>("edtAmountToPay")->text(), QStringLiteral("30.00"));
            QCOMPARE(w->findChild<QLabel*>("lblCode")->text(), QStringLiteral("---"));
            auto* paid = w->findChild<QLineEdit*>("edtAmountPaid");
            // The letter and the second separator are refused, leaving "20.05".
            QTest::keyClicks(paid, "2x0.0.5"); // letters and a second separator refused
            QCOMPARE(paid->text(), QStringLiteral("20.05"));
            // With no card found yet, OK reports that the amount exceeds the balance and the
            // dialog stays open.
            button(w, "btnOK")->click(); // no card yet
            QCOMPARE(prompt.errors, QStringList{"Amount paid exceeds current balance."});
            auto* search = w->findChild<TRVComboBox*>("cbxSearchText");
            search->setEditText("EEE-5");
            button(w, "btnFindNow")->click();
            QCOMPARE(w->findChild<QLabel*>("lblCode")->text(), QStringLiteral("EEE-5"));
            QCOMPARE(w->findChild<QLineEdit*>("edtCurrentBalance")->text(), QStringLiteral("50.00"));
            shot(w, "choosegiftcard.png");
            // step shows the lambda reached its end before the final OK closed the dialog.
            step = 1;
            button(w, "btnOK")->click();
        });
        int cardId = 0;
        QVERIFY(ChooseGiftCard::PayWithGiftCard(db(), amount, &cardId));
        QCOMPARE(step, 1);
        QCOMPARE(cardId, id);
        // amount comes back as the sum actually paid, and the card's balance drops from 50 to 50 -
        // 20.05 = 29.95.
        QCOMPARE(amount, 20.05);
        QCOMPARE(Db::DecimalValue(Db::Sql::value(db(), "select balance from giftcard where giftcardid = ?", {id})),
                 29.95);

        QTimer::singleShot(100, [&] { button(QApplication::activeModalWidget(), "btnCancel")->click(); });
        double other = 10;
        // Cancel returns false and leaves the requested amount untouched; the card-id pointer is
        // optional here.
        QVERIFY(!ChooseGiftCard::PayWithGiftCard(db(), other));
        QCOMPARE(other, 10.0);
    }
};

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestGiftCardWindows)
#include "tst_giftcardwindows.moc"
