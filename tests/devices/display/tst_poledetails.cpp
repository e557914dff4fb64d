// The "Pole Settings" window offscreen against a test database: the events with their texts, a new
// message's defaults, edits stored when posted, and "Show Message" for a used and an unused event.
// With VELMOR_SCREENSHOTS set, the window is saved there as a picture.

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/pole/PoleMessage.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "devices/display/PoleDetailsForm.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

using TestSupport::RecordingPrompt;

namespace {

// Drives the pole settings window offscreen against a fresh copy of the back-office database for
// each test. init connects the desk's data module and scopes it in, turns UsePole on through
// scoped settings and scopes a sales state; cleanup drops them in reverse order. Each test moves
// to an event by keyboard through selectEvent, then checks the window's logic datasets and the
// rows stored in the copied database, read directly with Db::Sql. RecordingDisplay is installed
// through SetLineDisplaySource and logs each display call as one string, so the order of
// Configure, ClearText, text and Release can be compared as a list.
class RecordingDisplay : public Services::NullPOSLineDisplay {
public:
    // Each overridden call appends one entry in call order; tests clear it between steps.
    QStringList calls;
    // Only the connection method is kept, so a test can check "Configure(opos)" but not the other
    // three arguments.
    void Configure(const QString& method, const QString&, const QString&, const QString&) override {
        calls << QStringLiteral("Configure(") + method + QLatin1Char(')');
    }
    // Open and Claim always succeed and leave no entry, so the window goes on to clear and write
    // text.
    bool Open() override { return true; }
    bool Claim() override { return true; }
    void ClearText() override { calls << QStringLiteral("ClearText"); }
    // The blink flag is dropped here; only DisplayTextAt records it.
    void DisplayText(const QString& text, bool) override { calls << QStringLiteral("Text(") + text + QLatin1Char(')'); }
    // Example: row 1, column 3, "Hello", no blink gives "TextAt(1, 3, Hello)"; with blink it gives
    // "TextAt(1, 3, Hello, blink)".
    void DisplayTextAt(int row, int column, const QString& text, bool blink) override {
        calls << QStringLiteral("TextAt(%1, %2, %3%4)")
                     .arg(row)
                     .arg(column)
                     .arg(text, blink ? QStringLiteral(", blink") : QString());
    }
    void Release() override { calls << QStringLiteral("Release"); }
};

} // namespace

class TestPoleDetails : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eventsWithTheirTexts();
    void newMessageDefaultsAndStoredEdits();
    void showMessageFollowsUseEvent();
    void escapeDropsTheEdit();

private:
    // Moves the events grid by keyboard to the event of that code.
    void selectEvent(TfrmPoleDetails& w, const QString& code);
    // Reads the id from the database copy rather than through the window, so comparisons check the
    // window against stored data; an unknown code gives an invalid QVariant.
    QVariant eventId(const QString& code) {
        return Db::Sql::value(m_desk->copy.db(), QStringLiteral("select poleeventid from PoleEvent where code = ?"),
                              {code});
    }

    // Created in init in member order; cleanup resets them in reverse, so the scoped objects end
    // before the desk whose data module they refer to.
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    std::unique_ptr<ScopedDataModule> m_scope;
    std::unique_ptr<POSUtils::ScopedSettings> m_settings;
    std::unique_ptr<POSUtils::ScopedSalesState> m_sales;
};

// Each test gets its own desk; QVERIFY2 stops init with the desk's error text if the copy or the
// connection fails.
void TestPoleDetails::init() {
    m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
    QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
    QString error;
    QVERIFY2(m_desk->dm.Connect(Db::ParseLocation(m_desk->copy.path()), &error), qPrintable(error));
    // Scoped only after Connect succeeds, so the window sees a connected data module.
    m_scope = std::make_unique<ScopedDataModule>(m_desk->dm);
    POSUtils::ProgramSettings settings;
    settings.UsePole = true;
    m_settings = std::make_unique<POSUtils::ScopedSettings>(settings);
    m_sales = std::make_unique<POSUtils::ScopedSalesState>();
}

void TestPoleDetails::cleanup() {
    m_sales.reset();
    m_settings.reset();
    m_scope.reset();
    m_desk.reset();
}

// Ctrl+Home goes to the first row, then Down is pressed at most 10 times until the logic's current
// code matches. The bound keeps a missing code from looping forever, and the first QCOMPARE then
// fails. The last check makes sure the grid row and the dataset cursor agree.
void TestPoleDetails::selectEvent(TfrmPoleDetails& w, const QString& code) {
    w.grdPoleEvents->setFocus();
    Db::DataSet& events = w.Logic().Events();
    QTest::keyClick(w.grdPoleEvents, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 10 && w.Logic().CurrentEventCode() != code; ++i)
        QTest::keyClick(w.grdPoleEvents, Qt::Key_Down);
    QCOMPARE(w.Logic().CurrentEventCode(), code);
    QCOMPARE(w.grdPoleEvents->currentIndex().row(), events.currentRow());
}

void TestPoleDetails::eventsWithTheirTexts() {
    TfrmPoleDetails w(m_desk->dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAbstractItemModel* model = w.grdPoleEvents->model();
    QVERIFY(model);
    // Fetches every batch before counting, so rowCount covers all events.
    while (model->canFetchMore({}))
        model->fetchMore({});
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Event Name"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Use Event?"));
    QHash<QString, QString> shown;
    // Keyed by event name, so the QHash comparison ignores row order.
    for (int r = 0; r < model->rowCount(); ++r)
        shown.insert(model->index(r, 0).data().toString(), model->index(r, 1).data().toString());
    const QHash<QString, QString> expected{
        {QStringLiteral("New Order"), QStringLiteral("Yes")},
        {QStringLiteral("Print Bill"), QStringLiteral("Yes")},
        {QStringLiteral("Show Take Payment window"), QStringLiteral("Yes")},
        {QStringLiteral("Add Payment"), QStringLiteral("Yes")},
        {QStringLiteral("Close Take Payment window"), QStringLiteral("Yes")},
        {QStringLiteral("Add Item to Order"), QStringLiteral("No")},
    };
    QCOMPARE(shown, expected);
    // The events grid must be read-only, either because its cells are not editable or because it
    // has no edit triggers.
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable) ||
            w.grdPoleEvents->editTriggers() == QAbstractItemView::NoEditTriggers);
    // "Add Item to Order" shows "No", so the checkbox must follow the current row's value.
    selectEvent(w, QStringLiteral("OnAddItemToOrder"));
    QVERIFY(!w.chkUseEvent->isChecked());
    selectEvent(w, QStringLiteral("OnNewOrder"));
    QVERIFY(w.chkUseEvent->isChecked());
    TestSupport::SaveScreenshot(&w, QStringLiteral("pole-settings"));
}

void TestPoleDetails::newMessageDefaultsAndStoredEdits() {
    RecordingPrompt prompt;
    TfrmPoleDetails w(m_desk->dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    selectEvent(w, QStringLiteral("OnPrintBill"));
    Db::DataSet& messages = w.Logic().Messages();
    // OnPrintBill has no message rows in the test database.
    QCOMPARE(messages.recordCount(), 0);

    // A new row takes the selected event's poleeventid and blink "0", and its ptext is an empty
    // string, not NULL.
    w.navPoleMsg->Buttons[TPoleNavigator::nbInsert]->click();
    QCOMPARE(messages.state(), Db::DataSet::State::Insert);
    QCOMPARE(messages.value(QStringLiteral("poleeventid")), eventId(QStringLiteral("OnPrintBill")));
    QCOMPARE(messages.value(QStringLiteral("blink")).toString(), QStringLiteral("0"));
    QVERIFY(!messages.isNull(QStringLiteral("ptext")));
    QCOMPARE(messages.value(QStringLiteral("ptext")).toString(), QString());
    QVERIFY(!w.chkBlink->isChecked());

    // The text in the grid, the position and blink in their controls, by keyboard.
    w.grdPoleMsgs->setFocus();
    // Column 0 of the dataset's current row is the inserted row's text cell.
    const QModelIndex cell = w.grdPoleMsgs->model()->index(messages.currentRow(), 0);
    w.grdPoleMsgs->setCurrentIndex(cell);
    w.grdPoleMsgs->edit(cell);
    // The editor opened by edit() takes focus, so it is found as the focus widget.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("Total <total>"));
    QTest::keyClick(editor, Qt::Key_Tab); // commits the cell
    w.edtRow->setFocus();
    QTest::keyClicks(w.edtRow, QStringLiteral("2"));
    QTest::keyClicks(w.edtColumn, QStringLiteral("5"));
    w.chkBlink->setFocus();
    QTest::keyClick(w.chkBlink, Qt::Key_Space);
    QVERIFY(w.chkBlink->isChecked());
    // Nothing reaches PoleMsg until Post; the edits stay in the dataset.
    QCOMPARE(Db::Sql::value(m_desk->copy.db(), QStringLiteral("select count(*) from PoleMsg")).toInt(), 0);

    // Post writes exactly one row: the grid text, row 2, column 5 and blink "1". Blink is compared
    // after trimming, so a padded stored value still matches.
    w.navPoleMsg->Buttons[TPoleNavigator::nbPost]->click();
    QVERIFY(prompt.errors.isEmpty());
    QSqlQuery q = Db::Sql::select(
        m_desk->copy.db(), QStringLiteral("select poleeventid, ptext, cursorrow, cursorcolumn, blink from PoleMsg"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0), eventId(QStringLiteral("OnPrintBill")));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Total <total>"));
    QCOMPARE(q.value(2).toInt(), 2);
    QCOMPARE(q.value(3).toInt(), 5);
    QCOMPARE(q.value(4).toString().trimmed(), QStringLiteral("1"));
    QVERIFY(!q.next());
    TestSupport::SaveScreenshot(&w, QStringLiteral("pole-settings-message"));

    // An edit is stored when another row is chosen; Close stores what is left.
    w.edtColumn->selectAll();
    QTest::keyClicks(w.edtColumn, QStringLiteral("7"));
    // Moving to another event stores the pending column edit, so 7 is read back without any Post.
    selectEvent(w, QStringLiteral("OnNewOrder"));
    QCOMPARE(Db::Sql::value(m_desk->copy.db(), QStringLiteral("select cursorcolumn from PoleMsg")).toInt(), 7);
    // Turns Use Event off for OnNewOrder; Close accepts the window and stores it, so useevent
    // reads "0".
    w.chkUseEvent->click();
    w.btnClose->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(
        Db::Sql::value(m_desk->copy.db(), QStringLiteral("select useevent from PoleEvent where code = 'OnNewOrder'"))
            .toString()
            .trimmed(),
        QStringLiteral("0"));
}

// "Show Message" shows the selected event as a sale would; with "Use Event?" off, nothing at all.
void TestPoleDetails::showMessageFollowsUseEvent() {
    RecordingPrompt prompt;
    RecordingDisplay display;
    // Returns the source that was in place; it is put back after the block. The block destroys the
    // window while display still exists.
    POSUtils::LineDisplaySource previous = POSUtils::SetLineDisplaySource([&display] { return &display; });
    {
        TfrmPoleDetails w(m_desk->dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        selectEvent(w, QStringLiteral("OnNewOrder"));
        w.btnShowMessage->click();
        // OnNewOrder has no message rows, so "Welcome" is shown as plain text between ClearText
        // and Release.
        QCOMPARE(display.calls, (QStringList{QStringLiteral("Configure(opos)"), QStringLiteral("ClearText"),
                                             QStringLiteral("Text(Welcome)"), QStringLiteral("Release")}));

        // Switched off (not yet posted): Show Message stores it first, then shows nothing.
        display.calls.clear();
        w.chkUseEvent->click();
        w.btnShowMessage->click();
        // No call at all, not even Configure, while the event is off.
        QVERIFY(display.calls.isEmpty());
        QCOMPARE(Db::Sql::value(m_desk->copy.db(),
                                QStringLiteral("select useevent from PoleEvent where code = 'OnNewOrder'"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("0"));

        // A message of its own, at a position, once the event is on again.
        w.chkUseEvent->click();
        w.navPoleMsg->Buttons[TPoleNavigator::nbInsert]->click();
        Db::DataSet& messages = w.Logic().Messages();
        // setValue reports whether the field took the value.
        QVERIFY(messages.setValue(QStringLiteral("ptext"), QStringLiteral("Hello")));
        QTest::keyClicks(w.edtRow, QStringLiteral("1"));
        QTest::keyClicks(w.edtColumn, QStringLiteral("3"));
        // With row and column set, the text goes through DisplayTextAt at 1, 3 instead of
        // DisplayText.
        w.btnShowMessage->click();
        QCOMPARE(display.calls, (QStringList{QStringLiteral("Configure(opos)"), QStringLiteral("ClearText"),
                                             QStringLiteral("TextAt(1, 3, Hello)"), QStringLiteral("Release")}));
        w.btnClose->click();
    }
    POSUtils::SetLineDisplaySource(std::move(previous));
    // None of the steps above may have raised an error prompt.
    QVERIFY(prompt.errors.isEmpty());
}

// Escape rejects the window and cancels the unposted Use Event change, so OnPrintBill's stored
// useevent stays "1".
void TestPoleDetails::escapeDropsTheEdit() {
    TfrmPoleDetails w(m_desk->dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    selectEvent(w, QStringLiteral("OnPrintBill"));
    w.chkUseEvent->click();
    QVERIFY(w.Logic().Events().isEditing());
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.Logic().Events().isEditing());
    QCOMPARE(
        Db::Sql::value(m_desk->copy.db(), QStringLiteral("select useevent from PoleEvent where code = 'OnPrintBill'"))
            .toString()
            .trimmed(),
        QStringLiteral("1"));
}

QTEST_MAIN(TestPoleDetails)
#include "tst_poledetails.moc"
