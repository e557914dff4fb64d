/*
 * Tests the on-screen touch keyboard (TfrmTouchPanel) and its TouchPanel helpers. init gives each
 * test scoped settings with both touch options on and a shown 800x600 host window. cleanup frees
 * the keyboard before dropping that window and the settings. withKeyboard arms an OnModal driver
 * that runs a test's taps while the keyboard dialog is up, rejects it if still open, and deletes
 * the driver once ShowTouchPanel returns. The placement and rounding helpers are checked directly
 * from data rows. The other tests tap real keys into line edits, amount edits, combos and memos,
 * then check text, focus, Enter delivery and window placement.
 */
#include "widgets/choose/ModalDriver.h"

#include "core/state/Settings.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/edits/AmountEdit.h"
#include "widgets/touch/TouchPanel.h"
#include "widgets/touch/TouchPanelRules.h"
#include "widgets/util/VCLUtils.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QtTest>

using TestSupport::OnModal;
using Act = std::function<void(TfrmTouchPanel*)>;

namespace {

// Finds a key by object name inside the keyboard and clicks it. If no such key exists, the failure
// message is that name.
void tap(TfrmTouchPanel* f, const char* name) {
    auto* key = f->findChild<TVelmorButton*>(QString::fromLatin1(name));
    QVERIFY2(key, name);
    key->Click();
}

// Drops every typed character but digits, as the persons and card fields do.
class DigitsOnly : public QObject {
public:
    using QObject::QObject;
    // Swallows a key press whose first character is printable but not a digit. Presses with empty
    // text, such as Shift, pass through, and so does non-printable text such as Return's. Example:
    // '4' passes and '.' is dropped.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        const QString t = static_cast<QKeyEvent*>(e)->text();
        return !t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit();
    }
};

// Counts the Enter key presses reaching the object, and whether the keyboard was still up then.
class EnterWatch : public QObject {
public:
    using QObject::QObject;
    // Never consumes the event. On each Return press it records the count, whether the keyboard
    // singleton exists and is visible at that moment, and the modifiers sent.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
            ++enters;
            keyboardUp = TouchPanel::Existing() && TouchPanel::Existing()->isVisible();
            mods = static_cast<QKeyEvent*>(e)->modifiers();
        }
        return false;
    }
    int enters = 0;
    bool keyboardUp = false;
    Qt::KeyboardModifiers mods;
};

} // namespace

class TestTouchPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<POSUtils::ScopedSettings> m_settings;
    // Parent of every field a test makes, so resetting it in cleanup destroys them all.
    std::unique_ptr<QWidget> m_window;

    // Writes both touch flags into the settings that init's ScopedSettings sets up for the current
    // test.
    static void touchMode(bool screen, bool panel) {
        POSUtils::EditSettings().UseTouchScreen = screen;
        POSUtils::EditSettings().UseTouchPanel = panel;
    }
    // A shown window holding field at (x, y).
    template <typename T> T* field(int x = 20, int y = 20, int width = 150) {
        // Fields get a fixed height of 30. They are shown at once so the keyboard can place itself
        // by their on-screen position.
        auto* f = new T(m_window.get());
        f->setGeometry(x, y, width, 30);
        f->show();
        return f;
    }
    // Opens the keyboard for target and acts on it while it is up; the keyboard is closed afterwards.
    static void withKeyboard(QWidget* target, const Act& act) {
        // Proves the driver fired; if ShowTouchPanel never opened the dialog, the test fails here.
        bool ran = false;
        // A QPointer so the later delete is a no-op if the timer is already gone.
        QPointer<QTimer> driver = OnModal<TfrmTouchPanel>([&](TfrmTouchPanel* f) {
            ran = true;
            act(f);
            // An act may already have closed the keyboard, with Enter or Escape for example, so it
            // is rejected only while still visible.
            if (f->isVisible())
                f->reject();
        });
        TouchPanel::ShowTouchPanel(target);
        delete driver.data();
        QVERIFY(ran);
        // The keyboard object outlives its closing: it must still exist, only hidden.
        QVERIFY(!TouchPanel::Existing()->isVisible());
    }
    static QString decimalKey() {
        // The environment variable, when set, overrides the system locale's decimal point as the
        // caption expected on the decimal key.
        const QString expected = qEnvironmentVariable("VELMOR_EXPECT_DECIMAL");
        return expected.isEmpty() ? QLocale::system().decimalPoint() : expected;
    }

private slots:
    void init() {
        m_settings = std::make_unique<POSUtils::ScopedSettings>();
        touchMode(true, true);
        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(0, 0, 800, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Frees the keyboard first, while the fields it may point at still exist, then the window,
    // then the settings.
    void cleanup() {
        TouchPanel::FreeTouchPanel();
        m_window.reset();
        m_settings.reset();
    }

    // The work area is 1024x728, and the digits window is 315x447. Row 1: field right edge 300 +
    // 50 = 350. Row 2: 1000 + 50 + 315 overflows 1024, so the keyboard goes left: 800 - 50 - 315 =
    // 435. Row 3: 600 + 447 > 728, so y = 728 - 447 = 281. Row 4 fits neither side and is clamped
    // to 0.
    void placement_data() {
        QTest::addColumn<bool>("chars");
        QTest::addColumn<QPoint>("fieldPos");
        QTest::addColumn<int>("fieldWidth");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QPoint>("expected");
        const QRect area(0, 0, 1024, 728);
        QTest::newRow("digits right of the field, at its height")
            << false << QPoint(100, 100) << 200 << area << QPoint(350, 100);
        QTest::newRow("field at the right edge: keyboard on its left, 50 away")
            << false << QPoint(800, 100) << 200 << area << QPoint(435, 100);
        QTest::newRow("low field: raised to end at the work area's bottom")
            << false << QPoint(100, 600) << 200 << area << QPoint(350, 281);
        QTest::newRow("no room on either side: kept inside")
            << false << QPoint(10, 100) << 1000 << area << QPoint(0, 100);
        QTest::newRow("second screen") << false << QPoint(1300, 50) << 100 << QRect(1280, 0, 1024, 728)
                                       << QPoint(1450, 50);
        // Chars window 939x381: x = HalfRounded(1024 - 939 = 85) = 42. A field at y 365 counts as
        // the lower half and puts the keyboard at the top. At y 364 it goes to the bottom: 728 -
        // 381 = 347.
        QTest::newRow("chars: field in the lower half, keyboard at the top")
            << true << QPoint(10, 365) << 100 << area << QPoint(42, 0);
        QTest::newRow("chars: field in the upper half, keyboard at the bottom")
            << true << QPoint(10, 364) << 100 << area << QPoint(42, 347);
        // The window is wider than the 800-wide area, so x is clamped to its left edge. The field
        // is in the upper half, so y = 600 - 381 = 219.
        QTest::newRow("chars wider than the work area: its left edge shown")
            << true << QPoint(10, 10) << 100 << QRect(0, 0, 800, 600) << QPoint(0, 219);
    }
    void placement() {
        QFETCH(bool, chars);
        QFETCH(QPoint, fieldPos);
        QFETCH(int, fieldWidth);
        QFETCH(QRect, workArea);
        QFETCH(QPoint, expected);
        // The fixed outer sizes of the two pages, the same ones placedBesideTheField reads from
        // the live window.
        const QSize window = chars ? QSize(939, 381) : QSize(315, 447);
        const QPoint at = chars ? TouchPanel::PlaceChars(fieldPos, window, workArea)
                                : TouchPanel::PlaceDigits(fieldPos, fieldWidth, window, workArea);
        QCOMPARE(at, expected);
    }

    void roundingAndLetterCase() {
        // Half of an odd number goes to the even neighbour.
        const QList<QPair<int, int>> halves{{89, 44}, {91, 46}, {90, 45}, {7, 4}, {5, 2}, {-135, -68}};
        for (const auto& [n, half] : halves)
            QCOMPARE(TouchPanel::HalfRounded(n), half);
        QCOMPARE(TouchPanel::CasedCaption("q", true), QString("Q"));
        QCOMPARE(TouchPanel::CasedCaption("Q", false), QString("q"));
        // Only a one-letter caption changes case; every other caption here comes back unchanged
        // with upper case asked for.
        for (const char* other : {"Shift", "ABC...", ";", "1", " ", "\xc3\xa4"})
            QCOMPARE(TouchPanel::CasedCaption(QString::fromUtf8(other), true), QString::fromUtf8(other));
    }

    // Digits, the decimal key, the characters page, appending at the end, Clear.
    void typingIntoAnEdit() {
        auto* edit = field<QLineEdit>();
        edit->setText("12");
        // The cursor is put at the start, yet taps append at the end, as the expected "123" shows.
        edit->setCursorPosition(0);
        withKeyboard(edit, [&](TfrmTouchPanel* f) {
            QCOMPARE(f->ctlKeyboards->currentWidget(), f->shtDigits);
            QCOMPARE(f->btnDot->Caption(), decimalKey());
            tap(f, "btn3");
            tap(f, "btnDot");
            tap(f, "btnMinus");
            // The digits page types the decimal key and the minus sign as given, with no amount
            // rules applied to a plain edit.
            QCOMPARE(edit->text(), "123" + decimalKey() + "-");
            tap(f, "btnABC");
            QCOMPARE(f->ctlKeyboards->currentWidget(), f->shtChars);
            tap(f, "btnPeriod");
            tap(f, "btnSpace");
            tap(f, "btnQ");
            QCOMPARE(edit->text(), "123" + decimalKey() + "-. q");
            tap(f, "btnBackspace");
            QCOMPARE(edit->text(), QString());
            tap(f, "btnDigits");
            QCOMPARE(f->ctlKeyboards->currentWidget(), f->shtDigits);
            tap(f, "btn9");
            tap(f, "btnClear");
            QCOMPARE(edit->text(), QString());
        });
        // The amount field takes the decimal key once, as from its own keyboard.
        auto* amount = field<TAmountEdit>(20, 80);
        withKeyboard(amount, [&](TfrmTouchPanel* f) {
            // A key pressed by a finger types and leaves the focus where it was.
            auto* one = f->findChild<TVelmorButton*>("btn1");
            // A real mouse press rather than Click(), to check that a tapped key does not take the
            // focus from the field.
            QTest::mouseClick(one, Qt::LeftButton);
            QVERIFY(!one->hasFocus());
            // The amount field takes only the first decimal key; the second one and the minus are
            // ignored, leaving "1.5" in its own decimal form.
            for (const char* name : {"btnDot", "btn5", "btnDot", "btnMinus"})
                tap(f, name);
            QCOMPARE(amount->text(), "1" + decimalKey() + "5");
        });
    }

    // While the keyboard is up, the physical keyboard and a keyboard-wedge scanner still type into the
    // field: a scanned code with its Enter reaches the code field and its Enter handling; Escape closes.
    void physicalKeysReachTheField() {
        auto* code = field<QLineEdit>();
        int returns = 0;
        connect(code, &QLineEdit::returnPressed, this, [&] { ++returns; });
        withKeyboard(code, [&](TfrmTouchPanel* f) {
            // Keys sent to the keyboard window reach the code field. Return fires returnPressed
            // once but, unlike the Enter key on screen, leaves the keyboard up.
            QTest::keyClicks(f, "4006381333931");
            QTest::keyClick(f, Qt::Key_Return);
            QCOMPARE(code->text(), QString("4006381333931"));
            QCOMPARE(returns, 1);
            QVERIFY(f->isVisible());
            tap(f, "btn7");
            QCOMPARE(code->text(), QString("40063813339317"));
            QTest::keyClick(f, Qt::Key_Escape);
            QVERIFY(!f->isVisible());
        });
    }

    void shiftTakesOneLetter() {
        auto* edit = field<QLineEdit>();
        withKeyboard(edit, [&](TfrmTouchPanel* f) {
            tap(f, "btnABC");
            // Shift is one-shot: it upper-cases the letter captions for one letter only, while its
            // own caption stays "Shift".
            tap(f, "btnShift");
            QVERIFY(f->ShiftOn());
            QCOMPARE(f->findChild<TVelmorButton*>("btnA")->Caption(), QString("A"));
            QCOMPARE(f->btnShift->Caption(), QString("Shift"));
            tap(f, "btnA");
            QVERIFY(!f->ShiftOn());
            QCOMPARE(f->findChild<TVelmorButton*>("btnA")->Caption(), QString("a"));
            tap(f, "btnB");
            QCOMPARE(edit->text(), QString("Ab"));
        });
        // The next showing starts on the digits page, Shift off.
        withKeyboard(edit, [&](TfrmTouchPanel* f) {
            QCOMPARE(f->ctlKeyboards->currentWidget(), f->shtDigits);
            QVERIFY(!f->ShiftOn());
        });
    }

    void fieldKeyRulesStillApply() {
        auto* persons = field<QLineEdit>();
        // The field's own filter sees the taps as key presses: 4 and 2 get through, the decimal
        // key and X are dropped, so the text is "42".
        persons->installEventFilter(new DigitsOnly(persons));
        auto* readOnly = field<QLineEdit>(20, 80);
        readOnly->setText("kept");
        readOnly->setReadOnly(true);
        withKeyboard(persons, [&](TfrmTouchPanel* f) {
            tap(f, "btn4");
            tap(f, "btnDot");
            tap(f, "btnABC");
            tap(f, "btnX");
            tap(f, "btnChar2");
            QCOMPARE(persons->text(), QString("42"));
        });
        withKeyboard(readOnly, [&](TfrmTouchPanel* f) {
            tap(f, "btn4");
            // Neither typing nor Clear changes a read-only field.
            tap(f, "btnClear");
            QCOMPARE(readOnly->text(), QString("kept"));
        });
    }

    // Enter runs the field's own Enter handling while the keyboard is still up, then closes it.
    void enterRunsTheFieldsHandler() {
        auto* edit = field<QLineEdit>();
        EnterWatch editWatch;
        edit->installEventFilter(&editWatch);
        int returns = 0;
        connect(edit, &QLineEdit::returnPressed, this, [&] { ++returns; });
        withKeyboard(edit, [&](TfrmTouchPanel* f) {
            tap(f, "btn5");
            tap(f, "btnEnter");
            // The on-screen Enter closes the keyboard itself, so the reject in withKeyboard is
            // skipped.
            QVERIFY(!f->isVisible());
        });
        QCOMPARE(editWatch.enters, 1);
        // The Return press reached the field while the keyboard was still visible, and carried no
        // modifiers.
        QVERIFY(editWatch.keyboardUp);
        QCOMPARE(editWatch.mods, Qt::NoModifier);
        QCOMPARE(returns, 1);
        QCOMPARE(edit->text(), QString("5"));

        auto* combo = field<QComboBox>(20, 80);
        combo->setEditable(true);
        EnterWatch comboWatch;
        combo->installEventFilter(&comboWatch);
        withKeyboard(combo, [&](TfrmTouchPanel* f) {
            tap(f, "btnABC");
            tap(f, "btnT");
            tap(f, "btnChar1");
            // The chars page has its own Enter key; in an editable combo it delivers one Return,
            // like the digits page's Enter.
            tap(f, "btnEnter2");
        });
        QCOMPARE(combo->currentText(), QString("t1"));
        QCOMPARE(comboWatch.enters, 1);
        QVERIFY(comboWatch.keyboardUp);
        withKeyboard(combo, [&](TfrmTouchPanel* f) { tap(f, "btnClear"); });
        QCOMPARE(combo->currentText(), QString());

        // A memo takes no Enter: the keyboard only closes.
        auto* memo = new QPlainTextEdit(m_window.get());
        memo->setGeometry(20, 140, 300, 100);
        memo->setPlainText("Main street");
        memo->show();
        EnterWatch memoWatch;
        memo->installEventFilter(&memoWatch);
        withKeyboard(memo, [&](TfrmTouchPanel* f) {
            tap(f, "btn7");
            tap(f, "btnEnter");
            QVERIFY(!f->isVisible());
        });
        QCOMPARE(memo->toPlainText(), QString("Main street7"));
        // A memo never receives the Return press: the keyboard only closes and the text keeps just
        // the appended 7.
        QCOMPARE(memoWatch.enters, 0);
        withKeyboard(memo, [&](TfrmTouchPanel* f) { tap(f, "btnClear"); });
        QCOMPARE(memo->toPlainText(), QString());
    }

    // The window's size by its page and its place beside the field on the (fixed) screen.
    void placedBesideTheField() {
        const QRect work = m_window->screen()->availableGeometry();
        // The right edge sits at work.width() - 50, leaving no room for 50 + 315 on the right, so
        // the digits window must go left.
        auto* price = field<QLineEdit>(work.width() - 200, 40, 150);
        const QPoint p = VCLUtils::GetControlScreenPos(price);
        withKeyboard(price, [&](TfrmTouchPanel* f) {
            QCOMPARE(f->frameGeometry().size(), QSize(315, 447));
            // No room on the right: on the left, 50 pixels away, at the field's height.
            QCOMPARE(f->frameGeometry().right() + 1 + 50, p.x());
            // The top is aligned with the field's screen y, as PlaceDigits does for a field that
            // fits.
            QCOMPARE(f->frameGeometry().top(), p.y());
            TestSupport::SaveScreenshot(f, QStringLiteral("touchpanel-digits"));
            tap(f, "btnABC");
            QCOMPARE(f->frameGeometry().size(), QSize(939, 381));
            // A field in the upper half: the characters go to the bottom, kept inside the screen.
            QCOMPARE(f->frameGeometry().bottom() + 1, work.bottom() + 1);
            QVERIFY(f->frameGeometry().left() >= work.left());
            TestSupport::SaveScreenshot(f, QStringLiteral("touchpanel-chars"));
        });
    }

    // A tap on an opted-in field opens the keyboard only with both settings on.
    void tapOpensOnlyInTouchMode_data() {
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("opens");
        QTest::newRow("touch screen off") << false << true << false;
        QTest::newRow("touch panel off") << true << false << false;
        QTest::newRow("both on") << true << true << true;
    }
    void tapOpensOnlyInTouchMode() {
        QFETCH(bool, screen);
        QFETCH(bool, panel);
        QFETCH(bool, opens);
        touchMode(screen, panel);
        auto* edit = field<QLineEdit>();
        auto* memo = new QPlainTextEdit(m_window.get());
        memo->setGeometry(20, 140, 300, 100);
        memo->show();
        for (QWidget* f : {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo)}) {
            TouchPanel::OpenOnTouch(f);
            // A plain text edit receives mouse presses on its viewport, so the tap goes there.
            QWidget* tapped = f == memo ? memo->viewport() : f;
            QWidget* target = nullptr;
            QPointer<QTimer> driver = OnModal<TfrmTouchPanel>([&](TfrmTouchPanel* k) {
                target = k->Target();
                k->reject();
            });
            QTest::mouseClick(tapped, Qt::LeftButton, {}, QPoint(5, 5));
            if (opens) {
                // The opening is posted after the tap, so the check waits for the driver to record
                // the target.
                QTRY_COMPARE(target, f);
            } else {
                QCoreApplication::processEvents(); // the opening is posted after the tap
                QVERIFY(!TouchPanel::Existing() || !TouchPanel::Existing()->isVisible());
                QCOMPARE(target, nullptr);
            }
            // Deleted on each pass, so no armed driver is carried into the next field or test.
            delete driver.data();
        }
    }
};

QTEST_MAIN(TestTouchPanel)
#include "tst_touchpanel.moc"
