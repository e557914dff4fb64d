/*
 * Checks the modal prompts of PlainOrderPrompts. Every ask or choose call blocks in a dialog, so
 * each test first queues a WhenShown callback that finds the active modal widget, fills it in, and
 * accepts or cancels it, and only then makes the blocking call. Tests that touch stock install a
 * DataModule through ScopedDataModule along with a fake stock. The gift card test connects to a
 * copy of the template database with a fixed clock, so dates stored and compared are exact.
 */
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/state/Clock.h"
#include "support/OrderFakes.h"
#include "support/TestDb.h"
#include "widgets/prompts/PlainOrderPrompts.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Runs act on the modal window once it is shown.
void WhenShown(std::function<void(QWidget*)> act) {
    // A zero-delay single shot runs on the next turn of whichever event loop is running, including
    // the dialog's own modal loop. While no modal widget exists yet, the callback requeues itself,
    // so WhenShown must be called before the blocking prompt, not after it.
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            WhenShown(act);
            return;
        }
        act(w);
    });
}

} // namespace

class TestPlainOrderPrompts : public QObject {
    Q_OBJECT

private slots:
    // The text typed with surrounding blanks comes back trimmed.
    void serialNumberTrimmedAndChecked() {
        DataModule dm;
        ScopedDataModule scope(dm);
        TestSupport::ScopedFakeStock stock;
        PlainOrderPrompts prompts;
        WhenShown([](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Enter Serial Number"));
            dialog->setTextValue(QStringLiteral("  SN-5 "));
            dialog->accept();
        });
        // A refund brings stock back: every number passes the check.
        QCOMPARE(prompts.AskSerialNumber(3, 4), std::optional<QString>(QStringLiteral("SN-5")));
    }

    // Escape cancels and gives no value. Pressing OK on the untouched editor returns today at
    // midnight, which is also the earliest date the editor allows.
    void expiryDialogLooksRightAndCancels() {
        DataModule dm;
        ScopedDataModule scope(dm);
        TestSupport::ScopedFakeStock stock;
        PlainOrderPrompts prompts;
        WhenShown([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Enter Expiration Date"));
            auto* date = w->findChild<QDateEdit*>();
            QVERIFY(date);
            QCOMPARE(date->minimumDate(), QDate::currentDate());
            // The screenshot is written to the system temp folder and nothing reads it back.
            w->grab().save(QDir::temp().filePath(QStringLiteral("velmor-expiry-dialog.png")));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QVERIFY(!prompts.AskExpirationDate(3, 8).has_value());
        WhenShown([](QWidget* w) { w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
        const auto value = prompts.AskExpirationDate(3, 4);
        QVERIFY(value.has_value());
        QCOMPARE(*value, QDateTime(QDate::currentDate(), QTime(0, 0)));
    }

    // This test needs no DataModule, because cancelling the price dialog touches no stock or
    // database.
    void priceCancelledOrParsed() {
        PlainOrderPrompts prompts;
        WhenShown([](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            QCOMPARE(dialog->textValue(), QString()); // a line priced 0 opens empty
            dialog->reject();
        });
        QVERIFY(!prompts.AskPrice(0, 2).has_value());
    }

    // The chooser offers the unsold cards; one another till sold while the list was up stays on that
    // till's line (nothing overwritten) and the cashier is told; an unsold one is sold at its amount.
    void giftCardSoldMeanwhileStaysSold() {
        // The test works on a throwaway copy of the template database, so the inserted cards and
        // the update from the other till vanish with it.
        TestSupport::TemplateCopy copy;
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(copy.path())));
        ScopedDataModule scope(dm);
        // The fixed clock makes every sdate written or compared an exact, known timestamp.
        const QDateTime now(QDate(2026, 5, 6), QTime(9, 30));
        Clock::ScopedClock clock(now);
        // Each card is inserted with amount 25 and balance 0. A null sold date marks it unsold,
        // and the new giftcardid is returned as an int.
        const auto addCard = [&](const char* code, const QVariant& sold) {
            return Db::Sql::insertReturning(copy.db(),
                                            "insert into giftcard (code, amount, balance, cdate, sdate) "
                                            "values (?, 25, 0, ?, ?) returning giftcardid",
                                            {QString::fromLatin1(code), now, sold}, QStringLiteral("GIFTCARDID"))
                .toInt();
        };
        // SOLD already has a sold date, so the chooser must leave it out and list only TAKEN and
        // FREE, in that order.
        addCard("SOLD", now);
        const int taken = addCard("TAKEN", QVariant());
        const int free = addCard("FREE", QVariant());
        const auto soldOn = [&](int card) {
            return Db::Sql::value(copy.db(), "select soitemid from giftcard where giftcardid = ?", {card});
        };
        PlainOrderPrompts prompts;

        QString boxText;
        WhenShown([&](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->comboBoxItems(), QStringList({QStringLiteral("TAKEN"), QStringLiteral("FREE")}));
            // Another till sells the card on its line 70 meanwhile.
            Db::Sql::exec(copy.db(),
                          "update giftcard set sdate = ?, soitemid = 70, balance = amount where giftcardid = ?",
                          {now.addSecs(-5), taken});
            dialog->setTextValue(QStringLiteral("TAKEN"));
            // This inner WhenShown is queued before accept, so it is waiting when the "already
            // sold" message box becomes the modal widget after the chooser closes.
            WhenShown([&](QWidget* box) {
                boxText = qobject_cast<QMessageBox*>(box)->text();
                qobject_cast<QMessageBox*>(box)->accept();
            });
            dialog->accept();
        });
        prompts.ChooseGiftCard(1, 80);
        QCOMPARE(boxText, QStringLiteral("This gift card has been sold already."));
        QCOMPARE(soldOn(taken).toInt(), 70);
        QCOMPARE(Db::Sql::value(copy.db(), "select sdate from giftcard where giftcardid = ?", {taken}).toDateTime(),
                 now.addSecs(-5));

        // TAKEN is now sold, so FREE is the only item and is accepted as the preselected choice.
        WhenShown([](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            QCOMPARE(dialog->comboBoxItems(), QStringList({QStringLiteral("FREE")}));
            dialog->accept();
        });
        prompts.ChooseGiftCard(1, 81);
        QCOMPARE(soldOn(free).toInt(), 81);
        QCOMPARE(Db::Sql::value(copy.db(), "select balance from giftcard where giftcardid = ?", {free}).toDouble(),
                 25.0);
    }
};

QTEST_MAIN(TestPlainOrderPrompts)
#include "tst_plainorderprompts.moc"
