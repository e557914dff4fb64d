// The customer pole display over the OPOS device layer, alone and driven by a sale event.

#include "core/pole/PoleMessage.h"
#include "core/state/SalesState.h"
#include "devices/CounterDevices.h"
#include "devices/display/POSLineDisplay.h"
#include "platform/opos/FakeOpos.h"

#include <QtTest>

using Opos::DeviceClass;

class TestPOSLineDisplay : public QObject {
    Q_OBJECT
private slots:
    void newOrderShowsWelcome();
    void failedOpenOrClaimStaysSilent();
    void otherConnectionMethodDoesNotOpen();
    void holderMakesItOnFirstUse();
};

namespace {
POSUtils::PoleEventRows UsedEvent() {
    POSUtils::PoleEventRows rows;
    rows.Found = rows.Used = true;
    return rows;
}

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
    QCOMPARE(fake->calls, (QStringList{
                              QStringLiteral("LineDisplay.Create(POLE1)"),
                              QStringLiteral("LineDisplay.Open(POLE1)"),
                              QStringLiteral("LineDisplay.ClaimDevice(1000)"),
                              QStringLiteral("LineDisplay.DeviceEnabled=true"),
                              QStringLiteral("LineDisplay.ClearText()"),
                              QStringLiteral("LineDisplay.DisplayText(Welcome, 0)"),
                              QStringLiteral("LineDisplay.DeviceEnabled=false"),
                              QStringLiteral("LineDisplay.ReleaseDevice()"),
                              QStringLiteral("LineDisplay.Close()"),
                          }));
    // Blink and position reach the control.
    fake->calls.clear();
    POSUtils::PoleEventRows rows = UsedEvent();
    rows.Messages.append(POSUtils::PoleMsgRow{QStringLiteral("Hi"), 2, 3, true});
    POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), rows, {}, PoleOut(&display), QDateTime::currentDateTime());
    QVERIFY(fake->calls.contains(QStringLiteral("LineDisplay.DisplayTextAt(2, 3, Hi, 1)")));
}

void TestPOSLineDisplay::failedOpenOrClaimStaysSilent() {
    for (const char* method : {"Open", "ClaimDevice"}) {
        Opos::FakeOposBackend fake;
        fake->SetResult(DeviceClass::LineDisplay, QLatin1String(method), Opos::OPOS_E_NOSERVICE);
        TPOSLineDisplay display;
        POSUtils::ShowPoleEvent(QStringLiteral("OnNewOrder"), UsedEvent(), {}, PoleOut(&display),
                                QDateTime::currentDateTime());
        for (const QString& call : fake->calls)
            QVERIFY2(!call.contains(QLatin1String("DisplayText")) && !call.contains(QLatin1String("ClearText")),
                     qPrintable(call));
    }
}

void TestPOSLineDisplay::otherConnectionMethodDoesNotOpen() {
    Opos::FakeOposBackend fake;
    TPOSLineDisplay display;
    display.Configure(QStringLiteral("serial"), QStringLiteral("POLE1"), QStringLiteral("COM2"),
                      QStringLiteral("CD5220"));
    QVERIFY(!display.Open());
    QVERIFY(fake->calls.isEmpty());
}

void TestPOSLineDisplay::holderMakesItOnFirstUse() {
    DeviceHolder holder(CounterDevices::MakeParts());
    QVERIFY(!holder.HasLineDisplay());
    QVERIFY(dynamic_cast<TPOSLineDisplay*>(&holder.POSLineDisplay()));
    QVERIFY(holder.HasLineDisplay());
}

QTEST_GUILESS_MAIN(TestPOSLineDisplay)
#include "tst_poslinedisplay.moc"
