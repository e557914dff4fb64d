/*
 * Exercises gift card storage through the management page logic and the till's chooser. Each test
 * runs on a fresh copy of a template database with the giftcard table emptied. Cards come either
 * from the page or from addCard, and balanceOf and usedUp read back the stored balance and whether
 * edate is set. The tests follow a card from creation through sale until it is spent. They also
 * check the page's rules on the data module's shared cards, the chooser's refusals and matching,
 * button rights and modes, stale and concurrent redemptions, and the keys the amount field
 * accepts.
 */
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/money/Money.h"
#include "sales/giftcards/ChooseGiftCardLogic.h"
#include "sales/giftcards/GiftCardStore.h"
#include "sales/giftcards/GiftCardsLogic.h"
#include "support/LockWatch.h"
#include "support/TestDb.h"

#include <QThread>
#include <QtTest>

using namespace GiftCards;
using R = TChooseGiftCardLogic::PayResult;

class TestGiftCardStore : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    // Fixed time handed to the page as its clock, so the dates the page writes can be compared
    // exactly.
    const QDateTime m_now{QDate(2026, 3, 4), QTime(10, 0)};

    Db::Database& db() { return m_copy->db(); }

    // Inserts a card and returns its id. A negative balance means the same as the amount, sold
    // sets sdate to m_now and usedUp sets edate to m_now. For example, addCard("SPENT", 10, true,
    // 0, true) stores balance 0 with both dates set.
    int addCard(const QString& code, double amount, bool sold, double balance = -1, bool usedUp = false) {
        return Db::Sql::insertReturning(
                   db(),
                   "insert into giftcard (code, amount, balance, cdate, sdate, edate) values (?, ?, ?, ?, ?, ?) "
                   "returning giftcardid",
                   {code, amount, balance < 0 ? amount : balance, m_now, sold ? QVariant(m_now) : QVariant(),
                    usedUp ? QVariant(m_now) : QVariant()},
                   "GIFTCARDID")
            .toInt();
    }
    double balanceOf(int id) {
        return Db::DecimalValue(Db::Sql::value(db(), "select balance from giftcard where giftcardid = ?", {id}));
    }
    bool usedUp(int id) {
        return !Db::Sql::value(db(), "select edate from giftcard where giftcardid = ?", {id}).isNull();
    }

    // A data set over every card, with table, key field and generator named so the page can
    // insert, update and delete through it.
    std::unique_ptr<Db::DataSet> pageSet() {
        auto ds = std::make_unique<Db::DataSet>(db());
        ds->setSql("select * from GiftCard order by giftcardid");
        ds->setTable("GiftCard", "giftcardid", "GEN_GIFTCARD_ID");
        return ds;
    }

private slots:
    void init() {
        POSUtils::SetMoneyPrecision("0.00");
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        // The template copy may hold cards, so the table is emptied to make the row counts in each
        // test exact.
        Db::Sql::exec(db(), "delete from giftcard");
    }
    void cleanup() { m_copy.reset(); }

    // Create on the page, sell for an order line, redeem in part, then to 0.
    void lifecycle() {
        auto ds = pageSet();
        // The clock lambda makes cdate and sdate equal to m_now.
        TGiftCardsLogic page(*ds, [this] { return m_now; });
        page.RefreshList();
        QVERIFY(page.New());
        QVERIFY(ds->setValue("CODE", "GC-100"));
        QVERIFY(ds->setValue("AMOUNT", 50.0));
        QVERIFY(page.Save());
        const int id = ds->keyValue().toInt();
        QVERIFY(id > 0);
        QCOMPARE(balanceOf(id), 50.0);
        QCOMPARE(Db::Sql::value(db(), "select cdate from giftcard where giftcardid = ?", {id}).toDateTime(), m_now);

        // A till with 100 due, reused after the card is sold below.
        TChooseGiftCardLogic till(db(), 100);
        QVERIFY(!till.Find("GC-100")); // not sold yet

        // Choose mode: the button shows for the unsold card only.
        page.SetChooseMode(1, 77);
        QVERIFY(page.Buttons(true).chooseVisible);
        QVERIFY(page.Buttons(true).amountEditable);
        QVERIFY(page.ChooseForOrder());
        QCOMPARE(Db::Sql::value(db(), "select soitemid from giftcard where giftcardid = ?", {id}).toInt(), 77);
        QCOMPARE(ds->value("SDATE").toDateTime(), m_now);
        QVERIFY(!page.Buttons(true).chooseVisible);
        QVERIFY(!page.Buttons(true).amountEditable);
        QVERIFY(!page.ChooseForOrder()); // a sold card is not sold twice

        QVERIFY(till.Find("  GC-100 "));
        QCOMPARE(till.GiftCardId, id);
        QCOMPARE(till.CardBalance, 50.0);
        // Paying "20" from 50 leaves 30 and records 20 as paid.
        QCOMPARE(till.Pay("20"), R::Paid);
        QCOMPARE(till.AmountPaid, 20.0);
        QCOMPARE(balanceOf(id), 30.0);
        QVERIFY(!usedUp(id));

        // Editing the note of the sold, partly redeemed card keeps its balance.
        page.RefreshList();
        QVERIFY(ds->locateKey(id));
        QVERIFY(page.Edit());
        QVERIFY(ds->setValue("NOTE", "birthday"));
        QVERIFY(page.Save());
        QCOMPARE(balanceOf(id), 30.0);
        QCOMPARE(Db::Sql::value(db(), "select note from giftcard where giftcardid = ?", {id}).toString(),
                 QStringLiteral("birthday"));

        // A second till with 29.99 due; paying all of it from 30 is within both the due amount and
        // the balance.
        TChooseGiftCardLogic till2(db(), 29.99);
        QVERIFY(till2.Find("GC-100"));
        QCOMPARE(till2.Pay("29.99"), R::Paid);
        QVERIFY(!usedUp(id)); // 0.01 left: still usable
        TChooseGiftCardLogic till3(db(), 5);
        QVERIFY(till3.Find("GC-100"));
        QCOMPARE(till3.CardBalance, 0.01);
        // Spending the last 0.01 brings the balance to 0 and sets edate, after which the chooser
        // no longer finds the card.
        QCOMPARE(till3.Pay("0.01"), R::Paid);
        QCOMPARE(balanceOf(id), 0.0);
        QVERIFY(usedUp(id));
        TChooseGiftCardLogic till4(db(), 5);
        QVERIFY(!till4.Find("GC-100"));
    }

    // On the data module's shared gift cards, the page's rules run after the field rules of the shared
    // data and keep what they did: the page's time on a new card, the balance following the amount while
    // unsold. Closing the page leaves the shared rules in place.
    void pageKeepsItsRulesOnTheSharedCards() {
        // The data module connects to the same copy, so its shared data set and this test's
        // queries see one database.
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(m_copy->path())));
        Db::DataSet& cards = dm.qryGiftCards;
        {
            TGiftCardsLogic page(cards, [this] { return m_now; });
            page.RefreshList();
            QVERIFY(page.New());
            QCOMPARE(cards.value("CDATE").toDateTime(), m_now);
            QVERIFY(cards.setValue("CODE", "S-1"));
            QVERIFY(cards.setValue("AMOUNT", 40.0));
            QVERIFY(cards.setValue("BALANCE", 12.0));
            QVERIFY(page.Save());
            const int id = cards.keyValue().toInt();
            QCOMPARE(balanceOf(id), 40.0); // unsold: the amount, whatever was typed
            // Marks the card sold with balance 15 directly in the database, bypassing the page.
            Db::Sql::exec(dm.co(), "update giftcard set sdate = ?, balance = 15 where giftcardid = ?", {m_now, id});
            page.RefreshList();
            QVERIFY(cards.locateKey(id));
            QVERIFY(page.Edit());
            QVERIFY(cards.setValue("AMOUNT", 60.0));
            QVERIFY(page.Save());
            QCOMPARE(balanceOf(id), 15.0); // sold: the balance is kept
        }
        // The page is gone: the shared rules still date a new card and fill its empty balance.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(cards.append());
        QVERIFY(cards.value("CDATE").toDateTime() >= before);
        QVERIFY(cards.setValue("CODE", "S-2"));
        QVERIFY(cards.setValue("AMOUNT", 9.0));
        QVERIFY(cards.post());
        QCOMPARE(balanceOf(cards.keyValue().toInt()), 9.0);
    }

    // The chooser's answers before anything is written.
    void payRefusals() {
        const int id = addCard("C1", 10, true);
        TChooseGiftCardLogic till(db(), 8);
        QCOMPARE(till.Pay("5"), R::OverBalance); // no card found yet
        // Empty and zero amounts are answered with Nothing.
        QCOMPARE(till.Pay(""), R::Nothing);
        QCOMPARE(till.Pay("0"), R::Nothing);
        QVERIFY(till.Find("C1"));
        // The card holds 10, but 8.01 exceeds the 8 due, so the amount due is checked as well as
        // the balance.
        QCOMPARE(till.Pay("8.01"), R::OverDue);
        QCOMPARE(TChooseGiftCardLogic::MessageOf(R::OverDue),
                 QStringLiteral("Amount paid cannot be greater than amount due for this payment method."));
        TChooseGiftCardLogic big(db(), 100);
        QVERIFY(big.Find("C1"));
        // With 100 due, 10.01 is refused only by the card's balance of 10.
        QCOMPARE(big.Pay("10.01"), R::OverBalance);
        QCOMPARE(TChooseGiftCardLogic::MessageOf(R::OverBalance),
                 QStringLiteral("Amount paid exceeds current balance."));
        QCOMPARE(balanceOf(id), 10.0);
        QCOMPARE(big.AmountPaid, 0.0);
    }

    // Page search: lower case on both sides, bound; the chooser: exact, sold and usable only.
    void searches() {
        addCard("Gift-A", 10, true);
        addCard("UNSOLD", 10, false);
        addCard("SPENT", 10, true, 0, true);
        // A code containing quotes, which the page search must find as plain text.
        addCard("x' or '1'='1", 5, true);
        auto ds = pageSet();
        TGiftCardsLogic page(*ds);
        struct Case {
            QString find;
            int rows;
        };
        // Unsold and spent cards are found on the page. "' or 1=1 --" and "gift" both match
        // nothing, so the search compares whole codes rather than prefixes.
        const QList<Case> cases{{"gift-a", 1},       {"GIFT-A", 1},      {"unsold", 1}, {"spent", 1},
                                {"x' or '1'='1", 1}, {"' or 1=1 --", 0}, {"gift", 0}};
        for (const Case& c : cases) {
            QVERIFY(page.SetFindText(c.find));
            page.RefreshList("code", "desc");
            QVERIFY2(ds->recordCount() == c.rows, qPrintable(c.find));
        }
        QVERIFY(!page.SetFindText("   "));
        page.ClearFindText();
        // An unknown sort column and direction leave the table intact and all four cards listed.
        page.RefreshList("no such column; drop table giftcard", "sideways");
        QCOMPARE(ds->recordCount(), 4);

        TChooseGiftCardLogic till(db(), 10);
        // "gift-a" fails here while "Gift-A" succeeds, although the page found both spellings.
        QVERIFY(!till.Find("gift-a"));
        QVERIFY(!till.Find("UNSOLD"));
        QVERIFY(!till.Find("SPENT"));
        QVERIFY(!till.Find(""));
        QVERIFY(till.Find("Gift-A"));
    }

    void rightsAndModes() {
        addCard("R1", 10, false);
        auto ds = pageSet();
        TGiftCardsLogic page(*ds);
        page.RefreshList();
        // With the right passed as false, New and Delete are hidden.
        QVERIFY(!page.Buttons(false).newVisible);
        QVERIFY(!page.Buttons(false).deleteVisible);
        QVERIFY(page.Buttons(true).newVisible && page.Buttons(true).deleteVisible);
        QVERIFY(!page.Buttons(true).chooseVisible); // browse mode
        QVERIFY(!page.ChooseForOrder());
        page.SetChooseMode(1, 5);
        // In choose mode the choose button shows for the unsold card even without the right.
        QVERIFY(page.Buttons(false).chooseVisible);
        QVERIFY(page.Delete());
        QCOMPARE(Db::Sql::value(db(), "select count(*) from giftcard").toInt(), 0);
    }

    // Both tills found the card at 10; the first takes 8, the second's 8 is refused, nothing overspent.
    void staleSecondRedemptionRefused() {
        const int id = addCard("TWO", 10, true);
        // Two tills, each with 8 due, both see the card at 10.
        TChooseGiftCardLogic a(db(), 8), b(db(), 8);
        QVERIFY(a.Find("TWO"));
        QVERIFY(b.Find("TWO"));
        QCOMPARE(a.Pay("8"), R::Paid);
        // b still holds the stale 10, but the store checks the current balance and refuses.
        QCOMPARE(b.Pay("8"), R::OverBalance);
        QCOMPARE(b.CardBalance, 2.0); // shows what is left now
        QCOMPARE(balanceOf(id), 2.0);
        // RedeemGiftCard also refuses a negative amount and a card id of 0.
        QVERIFY(!RedeemGiftCard(db(), id, -1, m_now));
        QVERIFY(!RedeemGiftCard(db(), 0, 1, m_now));
    }

    // Two connections redeem one card at once: exactly one succeeds.
    void concurrentRedemption() {
        const int id = addCard("RACE", 10, true);
        // Starts true so the check passes only if the second till actually ran and was refused; a
        // failed open leaves it true.
        bool secondTook = true;
        // Watches the database at the copy's path for statements waiting on locks.
        TestSupport::LockWatch watch(Db::ParseLocation(m_copy->path()), db());
        QVERIFY2(watch.ok(), qPrintable(watch.error()));
        {
            // The first redemption stays uncommitted inside this transaction, so the card's row
            // stays held.
            Db::Transaction tx(db());
            QVERIFY(RedeemGiftCard(db(), id, 8, m_now));
            const QString path = m_copy->path();
            QThread* other = QThread::create([&secondTook, path, id, this] {
                Db::Database second(QStringLiteral("second-till"));
                QString error;
                if (!second.open(Db::ParseLocation(path), {}, &error))
                    return;
                secondTook = RedeemGiftCard(second, id, 8, m_now);
            });
            other->start();
            // The second till waits on the first one's row.
            QVERIFY(watch.waitUntilBlocked(QStringLiteral("update giftcard set balance")));
            // Once this commits, the second till sees 2 left and its 8 is refused.
            QVERIFY(tx.commit());
            QVERIFY(other->wait(20000));
            delete other;
        }
        QVERIFY(!secondTook);
        QCOMPARE(balanceOf(id), 2.0);
    }

    void amountPaidKeys_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // With '.' as separator, digits, one separator and the empty text are accepted. A second
        // separator, a letter or a minus sign is refused.
        QTest::newRow("digits") << "123" << true;
        QTest::newRow("one separator") << "12.5" << true;
        QTest::newRow("two separators") << "1.2.5" << false;
        QTest::newRow("letter") << "12a" << false;
        QTest::newRow("minus") << "-1" << false;
        QTest::newRow("empty") << "" << true;
    }
    void amountPaidKeys() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(AmountPaidAccepts(text, QLatin1Char('.')), accepted);
    }
};

QTEST_GUILESS_MAIN(TestGiftCardStore)
#include "tst_giftcardstore.moc"
