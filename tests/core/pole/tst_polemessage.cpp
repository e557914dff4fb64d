// The customer display's six events on a recording line display and a recording order screen.

#include "core/money/Money.h"
#include "core/pole/PoleMessage.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"

#include <QtTest>

using namespace POSUtils;

namespace {

// Records every call as one line of text.
class RecordingLineDisplay : public Services::IPOSLineDisplay {
public:
    // Always available; OpenOk and ClaimOk decide what Open and Claim return.
    bool available() const override { return true; }
    void Configure(const QString& method, const QString& name, const QString& port, const QString& group) override {
        Calls << QStringLiteral("configure %1 %2 %3 %4").arg(method, name, port, group);
    }
    bool Open() override {
        Calls << QStringLiteral("open");
        return OpenOk;
    }
    bool Claim() override {
        Calls << QStringLiteral("claim");
        return ClaimOk;
    }
    void ClearText() override { Calls << QStringLiteral("clear"); }
    void DisplayText(const QString& text, bool blink) override {
        Calls << QStringLiteral("text [%1]%2").arg(text, blink ? QStringLiteral(" blink") : QString());
    }
    void DisplayTextAt(int row, int column, const QString& text, bool blink) override {
        Calls << QStringLiteral("at %1,%2 [%3]%4")
                     .arg(row)
                     .arg(column)
                     .arg(text, blink ? QStringLiteral(" blink") : QString());
    }
    void Release() override { Calls << QStringLiteral("release"); }
    // Each call as text, in call order. Tests compare the whole list or its tail.
    QStringList Calls;
    bool OpenOk = true;
    bool ClaimOk = true;
};

// Keeps every text set on the flagged panel, so repeated sets can be counted.
class RecordingScreen : public Services::NullOrderScreen {
public:
    void SetFlaggedPanelText(const QString& text) override { Panel << text; }
    QStringList Panel;
};

// Rows for an event that exists and is in use. With no messages given, ShowPoleEvent falls back to
// the event's default text.
PoleEventRows Used(QList<PoleMsgRow> messages = {}) {
    PoleEventRows rows;
    rows.Found = true;
    rows.Used = true;
    rows.Messages = std::move(messages);
    return rows;
}

// Row and column default to null. A message whose row is null goes out through DisplayText rather
// than DisplayTextAt, as in "text [Due ...] blink".
PoleMsgRow Msg(const QString& text, QVariant row = {}, QVariant column = {}, bool blink = false) {
    return PoleMsgRow{text, row, column, blink};
}

const QDateTime kNoon(QDate(2026, 12, 10), QTime(12, 0));

} // namespace

class TestPoleMessage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaultTextsOfTheSixEvents_data();
    void defaultTextsOfTheSixEvents();
    void greeting_data();
    void greeting();
    void messageRowsWithTagsBlinkAndPosition();
    void flaggedPanelOnly();
    void unusedOrUnknownEventShowsNothing();
    void displayThatCannotOpenOrClaimIsSilent();
    void bothOffDoesNothing();

private:
    // Settings and sales state are made fresh in init and dropped in cleanup, sales state first.
    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<ScopedSalesState> m_sales;
    RecordingLineDisplay m_display;
    RecordingScreen m_screen;
    // Both switches are set by the caller. The connection values surface as "configure opos Pole
    // COM2 CD5220".
    PoleOutput output(bool usePole, bool onFlagged) {
        PoleOutput out;
        out.UsePole = usePole;
        out.OnFlagged = onFlagged;
        out.ConMethod = QStringLiteral("opos");
        out.DeviceName = QStringLiteral("Pole");
        out.Port = QStringLiteral("COM2");
        out.CommandGroup = QStringLiteral("CD5220");
        out.Display = &m_display;
        out.Screen = &m_screen;
        return out;
    }
};

void TestPoleMessage::init() {
    m_settings = std::make_unique<ScopedSettings>();
    m_sales = std::make_unique<ScopedSalesState>();
    // Assigning a fresh recorder clears the calls and also resets OpenOk and ClaimOk, which an
    // earlier test may have changed.
    m_display = RecordingLineDisplay();
    m_screen.Panel.clear();
    // Each total has its own amount, so every tag traces to one field. For example, paid shows
    // LastPaid as $ 10.00 and totalpaid shows PaidTotal as $ 20.00.
    SalesState& s = Sales();
    s.OrderTotal = 12.5;
    s.PaidTotal = 20;
    s.ChangeTotal = 7.5;
    s.NetTotal = 12.5;
    s.LastPaid = 10;
    s.LastChange = 0;
    s.LastNet = 10;
    s.RemainingDue = 2.5;
}

void TestPoleMessage::cleanup() {
    m_sales.reset();
    m_settings.reset();
}

void TestPoleMessage::defaultTextsOfTheSixEvents_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new order") << "OnNewOrder"
                               << "Welcome";
    QTest::newRow("item") << "OnAddItemToOrder"
                          << "$ 3.00 Tea";
    QTest::newRow("bill") << "OnPrintBill"
                          << "$ 12.50";
    QTest::newRow("payment window") << "OnShowPaymentWindow"
                                    << "$ 12.50";
    // The payment default is LastPaid, LastChange and RemainingDue. Closing the payment window
    // shows OrderTotal, PaidTotal and ChangeTotal.
    QTest::newRow("payment") << "OnAddPayment"
                             << "$ 10.00 $ 0.00 $ 2.50";
    QTest::newRow("close payment") << "OnClosePaymentWindow"
                                   << "$ 12.50 $ 20.00 $ 7.50";
    // An event name outside the six still runs the full call sequence, but with empty text.
    QTest::newRow("other") << "OnSomethingElse"
                           << "";
}

void TestPoleMessage::defaultTextsOfTheSixEvents() {
    QFETCH(QString, event);
    QFETCH(QString, expected);
    QCOMPARE(FormatMoney(12.5), QStringLiteral("$ 12.50")); // the table's money form
    const Services::PoleTags tags{{QStringLiteral("<itemname>"), QStringLiteral("Tea")},
                                  {QStringLiteral("<itemprice>"), QStringLiteral("$ 3.00")}};
    ShowPoleEvent(event, Used(), tags, output(true, true), kNoon);
    // One event is configure, open, claim, clear, one text and release. The same text is also set
    // once on the panel.
    QCOMPARE(m_display.Calls, (QStringList{QStringLiteral("configure opos Pole COM2 CD5220"), QStringLiteral("open"),
                                           QStringLiteral("claim"), QStringLiteral("clear"),
                                           QStringLiteral("text [%1]").arg(expected), QStringLiteral("release")}));
    QCOMPARE(m_screen.Panel, QStringList{expected});
}

void TestPoleMessage::greeting_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");
    // 05:00 still counts as evening, and morning starts at 05:01. Afternoon runs from 12:00 to
    // 17:59, and evening runs from 18:00 past midnight.
    QTest::newRow("05:00") << QTime(5, 0) << "Good evening!";
    QTest::newRow("05:01") << QTime(5, 1) << "Good morning!";
    QTest::newRow("11:59") << QTime(11, 59) << "Good morning!";
    QTest::newRow("12:00") << QTime(12, 0) << "Good afternoon!";
    QTest::newRow("17:59") << QTime(17, 59) << "Good afternoon!";
    QTest::newRow("18:00") << QTime(18, 0) << "Good evening!";
    QTest::newRow("00:30") << QTime(0, 30) << "Good evening!";
}

void TestPoleMessage::greeting() {
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    // Only the display is on, so the check looks at its calls alone.
    ShowPoleEvent(QStringLiteral("OnNewOrder"), Used({Msg(QStringLiteral("<greeting>"))}), {}, output(true, false),
                  QDateTime(QDate(2026, 12, 10), time));
    QVERIFY(m_display.Calls.contains(QStringLiteral("text [%1]").arg(expected)));
}

void TestPoleMessage::messageRowsWithTagsBlinkAndPosition() {
    // Tags match whatever their case, so <ITEMNAME> takes Tea from the passed tags and <Total>
    // takes OrderTotal, $ 12.50. The last row maps to LastPaid, LastChange, LastNet, ChangeTotal
    // and NetTotal.
    const QList<PoleMsgRow> rows{
        Msg(QStringLiteral("<ITEMNAME> <Total>"), 1, 1, false),
        Msg(QStringLiteral("Due <amountdue> paid <totalpaid>"), QVariant(), 3, true),
        Msg(QStringLiteral("<paid>/<change>/<net>/<totalchange>/<totalnet>"), 2, 5, true),
    };
    ShowPoleEvent(QStringLiteral("OnAddPayment"), Used(rows), {{QStringLiteral("<itemname>"), QStringLiteral("Tea")}},
                  output(true, true), kNoon);
    // Skips the configure, open, claim and clear calls that come first.
    QCOMPARE(m_display.Calls.mid(4), (QStringList{
                                         QStringLiteral("at 1,1 [Tea $ 12.50]"),
                                         QStringLiteral("text [Due $ 2.50 paid $ 20.00] blink"),
                                         QStringLiteral("at 2,5 [$ 10.00/$ 0.00/$ 10.00/$ 7.50/$ 12.50] blink"),
                                         QStringLiteral("release"),
                                     }));
    // Each row overwrites the panel; the last one stays.
    QCOMPARE(m_screen.Panel.size(), 3);
    QCOMPARE(m_screen.Panel.last(), QStringLiteral("$ 10.00/$ 0.00/$ 10.00/$ 7.50/$ 12.50"));
}

void TestPoleMessage::flaggedPanelOnly() {
    // With the pole off and the panel on, the display is not touched and the panel still gets the
    // default text.
    ShowPoleEvent(QStringLiteral("OnNewOrder"), Used(), {}, output(false, true), kNoon);
    QVERIFY(m_display.Calls.isEmpty());
    QCOMPARE(m_screen.Panel, QStringList{QStringLiteral("Welcome")});
}

void TestPoleMessage::unusedOrUnknownEventShowsNothing() {
    PoleEventRows unused = Used();
    unused.Used = false;
    // An event that is not in use, and default rows for an event that was not found, both leave
    // the display and the panel alone.
    ShowPoleEvent(QStringLiteral("OnNewOrder"), unused, {}, output(true, true), kNoon);
    ShowPoleEvent(QStringLiteral("OnNewOrder"), PoleEventRows{}, {}, output(true, true), kNoon);
    QVERIFY(m_display.Calls.isEmpty());
    QVERIFY(m_screen.Panel.isEmpty());
}

void TestPoleMessage::displayThatCannotOpenOrClaimIsSilent() {
    // A failed open ends the call sequence there, and a failed claim ends it after claim, with no
    // release. Even with the panel on, neither case reaches the panel.
    m_display.OpenOk = false;
    ShowPoleEvent(QStringLiteral("OnNewOrder"), Used(), {}, output(true, true), kNoon);
    QCOMPARE(m_display.Calls.last(), QStringLiteral("open"));
    m_display.Calls.clear();
    m_display.OpenOk = true;
    m_display.ClaimOk = false;
    ShowPoleEvent(QStringLiteral("OnNewOrder"), Used(), {}, output(true, true), kNoon);
    QCOMPARE(m_display.Calls.last(), QStringLiteral("claim"));
    QVERIFY(m_screen.Panel.isEmpty());
}

void TestPoleMessage::bothOffDoesNothing() {
    // With both switches off, nothing is recorded on either side.
    ShowPoleEvent(QStringLiteral("OnNewOrder"), Used(), {}, output(false, false), kNoon);
    QVERIFY(m_display.Calls.isEmpty());
    QVERIFY(m_screen.Panel.isEmpty());
    // The program's display with the settings off touches nothing (no data module needed).
    PoleMessages().ShowPoleMessage(QStringLiteral("OnNewOrder"), {});
}

// Runs without a GUI; the .moc include is needed for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestPoleMessage)
#include "tst_polemessage.moc"
