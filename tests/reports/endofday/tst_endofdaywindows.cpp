// The end-of-day windows: the "End of Day Process" dialog (names, tags, boxes shown and hidden, what
// it hands back, keyboard) and the toolbar (placement under the main window's button, each button
// runs its command after the toolbar closed, Escape runs none). VELMOR_SCREENSHOTS receives screenshots.

#include "reports/endofday/EndOfDay.h"
#include "reports/endofday/EndOfDayToolbar.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using EndOfDay::EndOfDayOptions;

namespace {

// Takes a reference so tests can pass stack widgets directly; the file name is handed on unchanged
// to TestSupport::SaveScreenshot, which decides where it is written.
void SaveShot(QWidget& w, const QString& name) { TestSupport::SaveScreenshot(&w, name); }

// Runs fn on the toolbar once it is shown modally.
void OnToolbar(std::function<void(TfrmEndOfDayToolbar&)> fn) {
    // The toolbar is shown by a call that returns only after it has closed, so the test cannot act
    // on it after that call. Instead a parentless timer is armed beforehand and polls every 10 ms
    // from inside the modal loop until the toolbar appears. If no toolbar ever becomes the active
    // modal widget, the timer keeps polling and is never freed.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        // Each tick does nothing until the toolbar is both the active modal widget and visible, so
        // fn never sees a half-shown window or another dialog.
        auto* bar = qobject_cast<TfrmEndOfDayToolbar*>(QApplication::activeModalWidget());
        if (!bar || !bar->isVisible())
            return;
        // Stopping before fn runs keeps a later tick from calling fn again while fn's click is
        // still closing the toolbar. deleteLater is used because the timer is still inside its own
        // timeout signal.
        timer->stop();
        timer->deleteLater();
        fn(*bar);
    });
    timer->start();
}

} // namespace

// QtTest runs each private slot as one test, and the _data slot feeds dialogBoxes one row at a
// time.
class TestEndOfDayWindows : public QObject {
    Q_OBJECT
private slots:
    void dialogNamesAndTags();
    void dialogBoxes_data();
    void dialogBoxes();
    void dialogKeyboard();
    void toolbarPosition();
    void toolbarRunsItsCommands();
};

void TestEndOfDayWindows::dialogNamesAndTags() {
    EndOfDayOptions all;
    // Chained assignment sets backupVisible, uploadVisible and upload all to true, so both
    // optional boxes exist and upload starts ticked.
    all.backupVisible = all.uploadVisible = all.upload = true;
    TfrmEndOfDay form(all);
    QCOMPARE(form.objectName(), QStringLiteral("frmEndOfDay"));
    QCOMPARE(form.windowTitle(), QStringLiteral("End of Day Process"));
    QCOMPARE(form.property("tag").toInt(), 466);
    // Each row pairs a box with its expected "tag" dynamic property and caption, so the loop
    // checks all three boxes the same way.
    const struct {
        QCheckBox* box;
        int tag;
        const char* text;
    } boxes[] = {{form.chkBackupData, 468, "Backup data"},
                 {form.chkUploadSalesData, 470, "Upload sales data on remote server"},
                 {form.chkZOutReport, 467, "Run Z-Out Restaurant Close Report for all workstations"}};
    for (const auto& b : boxes) {
        QCOMPARE(b.box->property("tag").toInt(), b.tag);
        QCOMPARE(b.box->text(), QString::fromLatin1(b.text));
    }
    QCOMPARE(form.btnOK->property("tag").toInt(), 45);
    QCOMPARE(form.btnCancel->property("tag").toInt(), 380);
    // Waiting for exposure before saving makes the screenshot show the painted dialog rather than
    // an unmapped window.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SaveShot(form, QStringLiteral("endofday-dialog.png"));
}

void TestEndOfDayWindows::dialogBoxes_data() {
    QTest::addColumn<bool>("backupVisible");
    QTest::addColumn<bool>("uploadVisible");
    QTest::addColumn<bool>("uploadChecked");
    // The rows cover neither optional box, backup alone and upload alone; upload starts ticked
    // only in the row where it is shown.
    QTest::newRow("no option shown") << false << false << false;
    QTest::newRow("backup shown") << true << false << false;
    QTest::newRow("upload shown with a host") << false << true << true;
}

// In every row Z-Out is shown and ticked, and backup starts ticked even when hidden, while
// upload's tick follows the option.
void TestEndOfDayWindows::dialogBoxes() {
    QFETCH(bool, backupVisible);
    QFETCH(bool, uploadVisible);
    QFETCH(bool, uploadChecked);
    EndOfDayOptions o;
    o.backupVisible = backupVisible;
    o.uploadVisible = uploadVisible;
    o.upload = uploadChecked;
    TfrmEndOfDay form(o);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.chkBackupData->isVisible(), backupVisible);
    QCOMPARE(form.chkUploadSalesData->isVisible(), uploadVisible);
    QVERIFY(form.chkZOutReport->isVisible());
    QVERIFY(form.chkBackupData->isChecked());
    QCOMPARE(form.chkUploadSalesData->isChecked(), uploadChecked);
    QVERIFY(form.chkZOutReport->isChecked());
    // Only the row with neither optional box shown saves a picture.
    if (!backupVisible && !uploadVisible)
        SaveShot(form, QStringLiteral("endofday-dialog-zout-only.png"));

    // Unticking every shown box; hidden ones keep their state (backup on, upload off).
    for (QCheckBox* box : {form.chkBackupData, form.chkUploadSalesData, form.chkZOutReport})
        if (box->isVisible())
            box->setChecked(false);
    // Options() reads the boxes back whether they are shown or not. In the row "no option shown",
    // backup is hidden and still ticked, so chosen.backup is true (that is, !false). In "backup
    // shown" it was unticked, giving false. Upload is hidden and unticked in the first two rows
    // and unticked by hand in the third, so it is false in all three.
    const EndOfDayOptions chosen = form.Options();
    QCOMPARE(chosen.backup, !backupVisible);
    QVERIFY(!chosen.upload);
    QVERIFY(!chosen.zOut);
}

// Each case sits in its own block, so its dialog is destroyed before the next one is built.
void TestEndOfDayWindows::dialogKeyboard() {
    EndOfDayOptions o;
    o.backupVisible = true;
    {
        TfrmEndOfDay form(o);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Space toggles the focused box; Escape cancels.
        QVERIFY(form.chkZOutReport->hasFocus());
        QTest::keyClick(form.chkZOutReport, Qt::Key_Space);
        QVERIFY(!form.chkZOutReport->isChecked());
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
    {
        TfrmEndOfDay form(o);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Return accepts the dialog. Z-Out was never touched, so it stays ticked and Options()
        // reports it.
        QTest::keyClick(&form, Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(form.Options().zOut);
    }
}

void TestEndOfDayWindows::toolbarPosition() {
    // Button at x 400..486 (centre 443), panel top at 120: a 346 wide toolbar starts at 443 - 173.
    QCOMPARE(EndOfDayToolbar::ToolbarPosition(QRect(400, 20, 86, 48), QRect(0, 120, 1024, 600), 346), QPoint(270, 120));
    // The button centre is 10 + 80 / 2 = 50, and taking away half the width (50) gives x 0. y is
    // the panel's top of 60, not the button's bottom of 45.
    QCOMPARE(EndOfDayToolbar::ToolbarPosition(QRect(10, 5, 80, 40), QRect(5, 60, 500, 400), 100), QPoint(0, 60));
}

// The toolbar is placed from the button's and the panel's global geometry, so both must sit in a
// shown window first.
void TestEndOfDayWindows::toolbarRunsItsCommands() {
    // A main window stand-in: a toolbar button above the page panel.
    QWidget main;
    main.resize(900, 600);
    auto* layout = new QVBoxLayout(&main);
    auto* tools = new QWidget(&main);
    tools->setFixedHeight(60);
    auto* button = new TVelmorButton(tools);
    // tools has no layout, so the button keeps this fixed geometry inside the 60 px strip.
    button->setGeometry(500, 6, 86, 48);
    auto* panel = new QWidget(&main);
    layout->addWidget(tools);
    layout->addWidget(panel, 1);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QStringList ran;
    // closedFirst stays true only if every action runs while no modal widget is active, which
    // means after the toolbar has closed.
    bool closedFirst = true;
    const EndOfDayToolbar::ToolbarActions actions{[&] {
                                                      ran << QStringLiteral("begin");
                                                      closedFirst &= QApplication::activeModalWidget() == nullptr;
                                                  },
                                                  [&] {
                                                      ran << QStringLiteral("reconcile");
                                                      closedFirst &= QApplication::activeModalWidget() == nullptr;
                                                  },
                                                  [&] {
                                                      ran << QStringLiteral("end");
                                                      closedFirst &= QApplication::activeModalWidget() == nullptr;
                                                  }};

    QPoint at;
    QSize size;
    // pos and size are copied out and checked after the modal call returns. A failing QCOMPARE
    // inside the lambda only returns from the lambda.
    OnToolbar([&](TfrmEndOfDayToolbar& bar) {
        at = bar.pos();
        size = bar.size();
        QCOMPARE(bar.objectName(), QStringLiteral("frmEndOfDayToolbar"));
        QCOMPARE(bar.property("tag").toInt(), 340);
        QCOMPARE(bar.btnEnterBeginCash->property("tag").toInt(), 365);
        QCOMPARE(bar.btnReconcileCashDrawer->property("tag").toInt(), 364);
        // The End of Day button carries the same tag as the toolbar itself.
        QCOMPARE(bar.btnEndOfDay->property("tag").toInt(), 340);
        SaveShot(bar, QStringLiteral("endofday-toolbar.png"));
        // The click ends the modal run, so only the reconcile action may be recorded.
        bar.btnReconcileCashDrawer->click();
    });
    EndOfDayToolbar::ShowEndOfDayToolbar(button, panel, actions);
    QCOMPARE(ran, QStringList{QStringLiteral("reconcile")});
    // bar.pos() is compared in global coordinates with the button's global centre. One pixel of
    // slack allows for halving odd widths.
    const QPoint buttonCentre = button->mapToGlobal(button->rect().center());
    QVERIFY2(qAbs(at.x() + size.width() / 2 - buttonCentre.x()) <= 1, qPrintable(QString::number(at.x())));
    QCOMPARE(at.y(), panel->mapToGlobal(QPoint(0, 0)).y());

    // Three more runs reuse the same actions. ran grows in call order, and the Escape run must add
    // nothing to it.
    OnToolbar([](TfrmEndOfDayToolbar& bar) { bar.btnEnterBeginCash->click(); });
    EndOfDayToolbar::ShowEndOfDayToolbar(button, panel, actions);
    OnToolbar([](TfrmEndOfDayToolbar& bar) { bar.btnEndOfDay->click(); });
    EndOfDayToolbar::ShowEndOfDayToolbar(button, panel, actions);
    // Escape closes without a command.
    OnToolbar([](TfrmEndOfDayToolbar& bar) { QTest::keyClick(&bar, Qt::Key_Escape); });
    EndOfDayToolbar::ShowEndOfDayToolbar(button, panel, actions);
    QCOMPARE(ran, (QStringList{QStringLiteral("reconcile"), QStringLiteral("begin"), QStringLiteral("end")}));
    QVERIFY(closedFirst);
}

QTEST_MAIN(TestEndOfDayWindows)
#include "tst_endofdaywindows.moc"
