// The customer pole display over the OPOS device layer, alone and driven by a sale event.

#include "core/pole/PoleMessage.h"
#include "core/state/SalesState.h"
#include "devices/CounterDevices.h"
#include "devices/display/OPOSLineDisplayInt.h"
#include "devices/display/POSLineDisplay.h"
#include "platform/opos/FakeOpos.h"
#include "platform/opos/OposDisp.h"
#include "support/RecordingPrompt.h"

#include <QtTest>

using Opos::DeviceClass;

// Drives POSUtils::ShowPoleEvent into a TPOSLineDisplay over a fake OPOS backend that records each
// device call as text, so tests can compare the exact sequence of create, open, claim, enable,
// text, release and close. UsedEvent gives an event marked found and used with no message rows.
// PoleOut builds an output with the pole on, the "opos" method and device "POLE1". Failures are
// planted with SetResult for one device class and method, and error prompts are caught by a
// RecordingPrompt.
class TestPOSLineDisplay : public QObject {
    Q_OBJECT
private slots:
    void newOrderShowsWelcome();
    void failedOpenOrClaimStaysSilent();
    void serialMethodLeavesOposAlone();
    void emptyNameIsShownThenTheOpenMessage();
    void failedClaimForgetsTheControl();
    void holderMakesItOnFirstUse();
};

namespace {
// With no message rows, OnNewOrder falls back to "Welcome", as the first test expects.
POSUtils::PoleEventRows UsedEvent() {
    POSUtils::PoleEventRows rows;
    rows.Found = rows.Used = true;
    return rows;
}

// Only the pointer is stored, so the display must outlive every use of the output.
POSUtils::PoleOutput PoleOut(Services::IPOSLineDisplay* display) {
    POSUtils::PoleOutput out;
    out.UsePole = true;
    out.ConMethod = QStringLiteral("opos");
    out.DeviceName = QStringLiteral("POLE1");
    out.Display = display;
    return out;
}
} // namespace

void TestPOSLineDisplay::newOrderShowsWelcome() {
    Opos::FakeOposBackend fake;
    TPOSLineDisplay display;
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), UsedEvent(), {}, PoleOut(&display),
                            QDateTime::currentDateTime());
    // On the first event the control is created, opened and claimed, text is written with the
    // device enabled, and the device is released but not closed.
    QCOMPARE(fake->calls, (QStringList{
                              QStringLiteral("LineDisplay.Create(POLE1)"),
                              QStringLiteral("LineDisplay.Open(POLE1)"),
                              QStringLiteral("LineDisplay.ClaimDevice(1000)"),
                              QStringLiteral("LineDisplay.DeviceEnabled=true"),
                              QStringLiteral("LineDisplay.ClearText()"),
                              QStringLiteral("LineDisplay.DisplayText(Welcome, 0)"),
                              QStringLiteral("LineDisplay.DeviceEnabled=false"),
                              QStringLiteral("LineDisplay.ReleaseDevice()"),
                          }));
    // Blink and position reach the control; the control opened for the first event serves the next.
    fake->calls.clear();
    // Text "Hi" at row 2, column 3 with blink on gives DisplayTextAt(2, 3, Hi, 1); there is no
    // Create or Open because the control from the first event is kept.
    POSUtils::PoleEventRows rows = UsedEvent();
    rows.Messages.append(POSUtils::PoleMsgRow{QStringLiteral("Hi"), 2, 3, true});
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), rows, {}, PoleOut(&display), QDateTime::currentDateTime());
    QCOMPARE(fake->calls, (QStringList{
                              QStringLiteral("LineDisplay.ClaimDevice(1000)"),
                              QStringLiteral("LineDisplay.DeviceEnabled=true"),
                              QStringLiteral("LineDisplay.ClearText()"),
                              QStringLiteral("LineDisplay.DisplayTextAt(2, 3, Hi, 1)"),
                              QStringLiteral("LineDisplay.DeviceEnabled=false"),
                              QStringLiteral("LineDisplay.ReleaseDevice()"),
                          }));
    // Another device name closes the control of the old one.
    fake->calls.clear();
    // The name POLE2 differs from the kept control's, so POLE1 is disabled, released and closed
    // before POLE2 is created; only the first five calls are checked.
    POSUtils::PoleOutput other = PoleOut(&display);
    other.DeviceName = QStringLiteral("POLE2");
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), UsedEvent(), {}, other, QDateTime::currentDateTime());
    QCOMPARE(fake->calls.mid(0, 5), (QStringList{
                                        QStringLiteral("LineDisplay.DeviceEnabled=false"),
                                        QStringLiteral("LineDisplay.ReleaseDevice()"),
                                        QStringLiteral("LineDisplay.Close()"),
                                        QStringLiteral("LineDisplay.Create(POLE2)"),
                                        QStringLiteral("LineDisplay.Open(POLE2)"),
                                    }));
}

void TestPOSLineDisplay::failedOpenOrClaimStaysSilent() {
    // Each failing method is tried with its own fake backend and display, so a failure cannot
    // carry over to the next pass.
    for (const char* method : {"Open", "ClaimDevice"}) {
        Opos::FakeOposBackend fake;
        fake->SetResult(DeviceClass::LineDisplay, QLatin1String(method), Opos::OPOS_E_NOSERVICE);
        TPOSLineDisplay display;
        POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), UsedEvent(), {}, PoleOut(&display),
                                QDateTime::currentDateTime());
        // No text or clear call may follow a failed open or claim; QVERIFY2 prints the offending
        // call.
        for (const QString& call : fake->calls)
            QVERIFY2(!call.contains(QLatin1String("DisplayText")) && !call.contains(QLatin1String("ClearText")),
                     qPrintable(call));
    }
}

void TestPOSLineDisplay::serialMethodLeavesOposAlone() {
    Opos::FakeOposBackend fake;
    TPOSLineDisplay display;
    // With the "com" method and port COM2, Open succeeds without any OPOS call.
    display.Configure(QStringLiteral("com"), QStringLiteral("POLE1"), QStringLiteral("COM2"), QStringLiteral("CD5220"));
    QVERIFY(display.Open()); // a serial display has nothing to open before its claim
    QVERIFY(fake->calls.isEmpty());
}

// Message 737 comes first, then the open goes on and the device layer's answer is shown with "Pole".
void TestPOSLineDisplay::emptyNameIsShownThenTheOpenMessage() {
    Opos::FakeOposBackend fake;
    // Open is made to return 109 for the line display.
    fake->SetResult(DeviceClass::LineDisplay, QStringLiteral("Open"), 109);
    TestSupport::RecordingPrompt prompt;
    TPOSLineDisplay display;
    POSUtils::PoleOutput out = PoleOut(&display);
    out.DeviceName.clear();
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), UsedEvent(), {}, out, QDateTime::currentDateTime());
    // Two prompts in this order: the missing-name message, then OpenMessage for "Pole" with code
    // 109. No ClearText follows.
    QCOMPARE(prompt.errors, (QStringList{QStringLiteral("Logical Device Name for Pole is not specified."),
                                         OposDisp::OpenMessage(QStringLiteral("Pole"), 109)}));
    QVERIFY(prompt.errors.last().contains(QLatin1String("for Pole")));
    QVERIFY(!fake->calls.contains(QStringLiteral("LineDisplay.ClearText()")));
}

// A refused claim shows the claim message with "Pole" and forgets the control: the next event opens anew.
void TestPOSLineDisplay::failedClaimForgetsTheControl() {
    Opos::FakeOposBackend fake;
    // ClaimDevice is made to return 102.
    fake->SetResult(DeviceClass::LineDisplay, QStringLiteral("ClaimDevice"), 102);
    TestSupport::RecordingPrompt prompt;
    TPOSLineDisplay display;
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), UsedEvent(), {}, PoleOut(&display),
                            QDateTime::currentDateTime());
    QCOMPARE(prompt.errors, QStringList{OposDisp::ClaimMessage(QStringLiteral("Pole"), 102)});
    QVERIFY(prompt.errors.first().startsWith(QLatin1String("Pole is already exclusively used")));
    // After the refused claim, Close is the last call and the OPOS interface holds no control; the
    // dynamic_cast yields null if the interface is not the OPOS one.
    QCOMPARE(fake->calls.last(), QStringLiteral("LineDisplay.Close()"));
    auto* opos = dynamic_cast<TOPOSLineDisplayInt*>(display.Interface());
    QVERIFY(opos && !opos->Control());

    // ClearResults removes the planted failure, so the next event creates and opens POLE1 anew and
    // shows Welcome with no second prompt.
    fake->ClearResults();
    fake->calls.clear();
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), UsedEvent(), {}, PoleOut(&display),
                            QDateTime::currentDateTime());
    QCOMPARE(fake->calls.mid(0, 2),
             (QStringList{QStringLiteral("LineDisplay.Create(POLE1)"), QStringLiteral("LineDisplay.Open(POLE1)")}));
    QVERIFY(fake->calls.contains(QStringLiteral("LineDisplay.DisplayText(Welcome, 0)")));
    QCOMPARE(prompt.errors.size(), 1);
}

void TestPOSLineDisplay::holderMakesItOnFirstUse() {
    // The holder makes no line display until POSLineDisplay() is first called, and what it then
    // makes is a TPOSLineDisplay.
    DeviceHolder holder(CounterDevices::MakeParts());
    QVERIFY(!holder.HasLineDisplay());
    QVERIFY(dynamic_cast<TPOSLineDisplay*>(&holder.POSLineDisplay()));
    QVERIFY(holder.HasLineDisplay());
}

QTEST_GUILESS_MAIN(TestPOSLineDisplay)
#include "tst_poslinedisplay.moc"
