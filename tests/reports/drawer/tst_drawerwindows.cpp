// The drawer windows by keyboard: the amount edit's key rules, the denomination grid's recount, the
// count entry's deposit, its expected-net question and what it stores, the begin-cash OK rule.
// With VELMOR_SCREENSHOTS set, each window is saved there as a picture.

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/services/YesNo.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "reports/drawer/BeginCash.h"
#include "reports/drawer/MediaCountCalc.h"
#include "reports/drawer/MediaTotals.h"
#include "reports/xzout/XZOutReports.h"
#include "support/AnsweringYesNo.h"
#include "support/BusinessDay.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/edits/AmountEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>

namespace {

// Does nothing unless screenshots are wanted.
void shoot(QWidget& w, const char* name) {
    if (!TestSupport::ScreenshotsWanted())
        return;
    // Shows the widget and processes pending events, so it is laid out and painted before it is
    // saved.
    w.show();
    QCoreApplication::processEvents();
    TestSupport::SaveScreenshot(&w, QLatin1String(name));
}

} // namespace

class TestDrawerWindows : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test function. US English makes '.' the decimal separator the typed
    // text relies on.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void amountEditKeys_data();
    void amountEditKeys();
    void denominationGrid();
    void countEntryOfCash();
    void countEntryOfCard();
    void beginCashNeedsAnAmount();
};

void TestDrawerWindows::amountEditKeys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // A second '.' is dropped, so "12.5.0" shows as "12.50".
    QTest::newRow("digits and one separator") << QStringLiteral("12.5.0") << QStringLiteral("12.50");
    // Letters, '-', '+' and ',' are all dropped, leaving only the digits.
    QTest::newRow("letters and signs dropped") << QStringLiteral("a1-2+b,3") << QStringLiteral("123");
    // A leading separator is kept as typed.
    QTest::newRow("separator first") << QStringLiteral(".75") << QStringLiteral(".75");
}

void TestDrawerWindows::amountEditKeys() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
    TAmountEdit edit;
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
    // Backspace removes the last shown character, for example ".75" becomes ".7".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), shown.left(shown.size() - 1));
    bool ok = false;
    // Amount reads the remaining text and rounds it as money: "12.5" gives 12.5 and ".7" gives
    // 0.7, with ok set.
    QCOMPARE(edit.Amount(&ok), POSUtils::RoundMoney(shown.left(shown.size() - 1).toDouble()));
    QVERIFY(ok);
    // A second separator also stays out when the first one is typed over a selection holding it.
    edit.setText(QStringLiteral("1.5"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("."));
    QCOMPARE(edit.text(), QStringLiteral("."));
}

void TestDrawerWindows::denominationGrid() {
    POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
    // The trailing ';' adds a fourth row valued 0, so four rows result.
    TfrmMediaCountCalc w(QStringLiteral("100;50;0.25;"));
    QCOMPARE(w.grdMediaCount->rowCount(), 4);
    QCOMPARE(w.grdMediaCount->item(0, 0)->text(), QStringLiteral("$ 100.00"));
    QCOMPARE(w.grdMediaCount->item(3, 0)->text(), QStringLiteral("$ 0.00"));
    QCOMPARE(w.grdMediaCount->item(1, 1)->text(), QStringLiteral("0"));
    // Setting a count cell's text recomputes that row's amount and the total at once.
    w.grdMediaCount->item(0, 1)->setText(QStringLiteral("2"));
    w.grdMediaCount->item(2, 1)->setText(QStringLiteral("3"));
    // 1.5 is not a whole count, so the row's amount is 0.
    w.grdMediaCount->item(1, 1)->setText(QStringLiteral("1.5")); // not a whole number: 0
    QCOMPARE(w.grdMediaCount->item(0, 2)->text(), QStringLiteral("$ 200.00"));
    QCOMPARE(w.grdMediaCount->item(1, 2)->text(), QStringLiteral("$ 0.00"));
    QCOMPARE(w.grdMediaCount->item(2, 2)->text(), QStringLiteral("$ 0.75"));
    // 2×100 + 0×50 + 3×0.25 = 200 + 0 + 0.75 = 200.75.
    QCOMPARE(w.lblTotal->text(), QStringLiteral("$ 200.75"));
    QCOMPARE(w.Total(), 200.75);
    // By keyboard: the count column takes the typed number.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.grdMediaCount->setFocus();
    w.grdMediaCount->setCurrentCell(1, 1);
    // Moving to a count cell opens its editor at once.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("4"));
    QTest::keyClick(editor, Qt::Key_Return);
    // A count of 4 at 50 replaces the 0, so 200 + 200 + 0.75 = 400.75.
    QTRY_COMPARE(w.Total(), 400.75); // the editor commits on the next turn of the event loop
    shoot(w, "frmMediaCountCalc");
}

void TestDrawerWindows::countEntryOfCash() {
    TestSupport::TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    TestSupport::BusinessDay day(copy.db());
    day.Build();
    POSUtils::ScopedLogOn logOn;
    POSUtils::LogOn().WorkstationId = day.front;
    POSUtils::LogOn().CurrentWorkerId = day.cashier;
    POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
    Preferences::ScopedPrefs prefs;
    TestSupport::RecordingPrompt prompt;
    // Every yes/no question is answered No, and the questions are recorded.
    TestSupport::AnsweringYesNo yesNo(false);
    XZOutReports::SetTillLocation();

    // The window is built for Front's cash while the cashier is logged on, after SetTillLocation.
    TfrmMediaTotals w(copy.db(), day.cash);
    QCOMPARE(w.edtMedia->text(), QStringLiteral("Cash"));
    QCOMPARE(w.edtWorkstation->text(), QStringLiteral("Front"));
    QCOMPARE(w.edtBegin->text(), QStringLiteral("50.00"));
    QVERIFY(w.edtBegin->isReadOnly());
    QCOMPARE(w.edtLeave->text(), QStringLiteral("50.00"));
    QVERIFY(!w.edtLeave->isReadOnly());
    QVERIFY(!w.edtBegin->isHidden() && !w.btnShowMediaCount->isHidden());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.edtCount->setFocus();
    w.edtCount->selectAll();
    // The deposit follows each keystroke as count minus leave: 81.56 − 50 = 31.56.
    QTest::keyClicks(w.edtCount, QStringLiteral("81.56"));
    QCOMPARE(w.edtDeposit->text(), QStringLiteral("31.56"));
    QTest::keyClicks(w.memNotes, QStringLiteral("one cent over"));
    shoot(w, "frmMediaTotals");

    // A cent more than begin + expected net (81.55): asked; No keeps the window open.
    QTest::keyClick(w.edtCount, Qt::Key_Return);
    QCOMPARE(yesNo.questions,
             QStringList{QStringLiteral("Your count does not match to real count.\nDo you wish to continue?")});
    QVERIFY(w.isVisible());
    QCOMPARE(
        Db::Sql::value(copy.db(), QStringLiteral("select count(*) from zmediacount where zcount is not null")).toInt(),
        0);
    // The exact count needs no question and stores the begin row in place.
    w.edtCount->selectAll();
    QTest::keyClicks(w.edtCount, QStringLiteral("81.55"));
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    QCOMPARE(yesNo.questions.size(), 1);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // The begin row now holds begin 50, count 81.55, leave 50 and the typed notes.
    QSqlQuery q = Db::Sql::select(copy.db(),
                                  QStringLiteral("select zbegin, zcount, zleave, notes from zmediacount where "
                                                 "zmediacountid=?"),
                                  {day.beginCount});
    QVERIFY(q.next());
    QCOMPARE(Db::DecimalValue(q.value(0)), 50.0);
    QCOMPARE(Db::DecimalValue(q.value(1)), 81.55);
    QCOMPARE(Db::DecimalValue(q.value(2)), 50.0);
    QCOMPARE(q.value(3).toString(), QStringLiteral("one cent over"));
}

void TestDrawerWindows::countEntryOfCard() {
    TestSupport::TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    TestSupport::BusinessDay day(copy.db());
    day.Build();
    POSUtils::ScopedLogOn logOn;
    POSUtils::LogOn().WorkstationId = day.front;
    POSUtils::LogOn().CurrentWorkerId = day.cashier;
    POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
    Preferences::ScopedPrefs prefs;
    TestSupport::AnsweringYesNo yesNo(false);
    XZOutReports::SetTillLocation();
    TfrmMediaTotals w(copy.db(), day.card);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // For a card, begin, leave and the denomination button are hidden. Begin shows "0".
    QVERIFY(w.edtBegin->isHidden() && w.edtLeave->isHidden() && w.btnShowMediaCount->isHidden());
    QCOMPARE(w.edtBegin->text(), QStringLiteral("0"));
    QTest::keyClicks(w.edtCount, QStringLiteral("25")); // over the selected "0"
    // With leave 0, the deposit is the whole count: 25.00.
    QCOMPARE(w.edtDeposit->text(), QStringLiteral("25.00"));
    shoot(w, "frmMediaTotals_card");
}

void TestDrawerWindows::beginCashNeedsAnAmount() {
    POSUtils::ScopedMoneySettings money{POSUtils::MoneySettings{}};
    TfrmBeginCash w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Return without a readable amount leaves the dialog open.
    QTest::keyClicks(w.edtCount, QStringLiteral("   "));
    QTest::keyClick(w.edtCount, Qt::Key_Return);
    QVERIFY(w.isVisible());
    QTest::keyClicks(w.edtCount, QStringLiteral("75.5"));
    shoot(w, "frmBeginCash");
    // With 75.5 typed, Return accepts, and Amount reads back 75.5.
    QTest::keyClick(w.edtCount, Qt::Key_Return);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(w.edtCount->Amount(), 75.5);
}

QTEST_MAIN(TestDrawerWindows)
#include "tst_drawerwindows.moc"
