/*
 * Qt Test cases that drive TVelmorButton through real events and pixel reads. They cover mouse and
 * key presses, Enter/Esc routing to Default and Cancel buttons, kind and colour-style presets, the
 * hot-track fade timer, painted frames and transparency, popup menus, actions and accelerators.
 * The helpers in the anonymous namespace send synthetic enter and leave events, read pixels as
 * ColorRef integers, and build an exposed 300×200 window holding one button at (10, 10). Each slot
 * builds its own widgets, so no state carries from one test to the next, and each _data slot feeds
 * rows to the test of the same name through QFETCH.
 */
#include "widgets/button/VelmorButton.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace VelmorButtons;

namespace {

// Turns the pixel at (x, y) into the ColorRef integer form, so grabbed pixels can be compared
// directly with the values given to SetColor and the other colour setters. A QColor built from a
// QRgb is opaque, so alpha plays no part.
quint32 at(const QImage& img, int x, int y) { return ColorRef::fromQColor(QColor(img.pixel(x, y))).value(); }

void sendEnter(QWidget* w) {
    // The local, window and global positions are all (5, 5), which puts the pointer inside the
    // button. sendEvent delivers the event at once, so hover state has changed before the next
    // line runs, without moving the real cursor.
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

void sendLeave(QWidget* w) {
    // A bare Leave event is enough here, and like sendEnter it is dispatched at once, so the fade
    // checks can read the level straight after it.
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// A shown window holding one button.
struct Window {
    // Declared before button because members are initialized in declaration order, and button's
    // initializer needs the window to exist. The unique_ptr deletes the window, and the child
    // button goes with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TVelmorButton* button = new TVelmorButton(window.get());
    Window() {
        // 300×200 leaves room around the 100×23 button, so the release at button-relative (250,
        // 150) in pressReleasedOutsideClicks lands on the window and outside the button.
        window->resize(300, 200);
        button->move(10, 10);
        window->show();
        // Painting, focus and key delivery need the window to be mapped.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
};

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestVelmorButton : public QObject {
    Q_OBJECT

private slots:
    void initialValues();
    void pressReleasedOutsideClicks();
    void disabledNeverClicksNorShowsPressed();
    void keysPressAndClick_data();
    void keysPressAndClick();
    void keyReleaseWithoutPressDoesNotClick();
    void dialogKeys_data();
    void dialogKeys();
    void modalResultClosesDialogAfterClick();
    void kinds_data();
    void kinds();
    void glyphAndModalResultResetKind();
    void colorStylePresets_data();
    void colorStylePresets();
    void fadeRunsOnlyWhileFading();
    void destroyedWhileFading();
    void focusedOldStyleFrame();
    void transparentFaceShowsParent();
    void popupMenuAndAction();
    void accelerator();
};

// A 17-point font is set on the parent before the button exists, so the HotTrackFont check at the
// end passes only if the button takes its parent's font when it is created.
void TestVelmorButton::initialValues() {
    QWidget parent;
    QFont f = parent.font();
    f.setPointSize(17);
    parent.setFont(f);
    TVelmorButton b(&parent);
    // Other tests rely on this 100×23 size, such as W and H in focusedOldStyleFrame and the 100×23
    // image painted in disabledNeverClicksNorShowsPressed.
    QCOMPARE(b.size(), QSize(100, 23));
    QCOMPARE(b.Altitude(), 10);
    QCOMPARE(b.CornerRadious(), 7);
    QCOMPARE(b.Alignment(), taCenter);
    QCOMPARE(b.Color(), Colors::clBtnFace);
    QCOMPARE(b.ColorWhenDown(), Colors::clNone);
    QCOMPARE(b.HotTrackColor(), Colors::clNone);
    QCOMPARE(b.LightColor(), ColorRef(0xFFFFFF));
    QCOMPARE(b.ShadowColor(), ColorRef(0x808080));
    QCOMPARE(b.Style(), bsNormal);
    QCOMPARE(b.Kind(), TVelmorButton::bkCustom);
    QCOMPARE(b.ColorStyle(), TVelmorButton::lcsCustom);
    QCOMPARE(b.Layout(), blGlyphLeft);
    QCOMPARE(b.NumGlyphs(), 0);
    QCOMPARE(b.ModalResult(), 0);
    QVERIFY(!b.Default() && !b.Cancel() && !b.Flat() && !b.WordWrap() && !b.SlowDecease() && !b.UseHotTrackFont());
    // Tested with & so that other focus bits, such as click focus, may also be set.
    QVERIFY(b.focusPolicy() & Qt::TabFocus);
    QCOMPARE(b.HotTrackFont().pointSize(), 17); // the window's font
    QVERIFY(b.Role().isEmpty());
}

// A press followed by a release anywhere, even far outside the button, must still emit clicked
// exactly once, while other mouse buttons must not press it.
void TestVelmorButton::pressReleasedOutsideClicks() {
    Window w;
    QSignalSpy clicked(w.button, &QAbstractButton::clicked);
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    // One left press sets three things at once: the pressed flag, keyboard focus, and the pressed
    // bit in the face parameters used for painting.
    QVERIFY(w.button->IsPressed());
    QVERIFY(w.button->hasFocus());
    QVERIFY(w.button->CurrentFace().pressed);
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(250, 150)); // far outside the button
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!w.button->IsPressed());
    // Other mouse buttons do not press.
    QTest::mouseClick(w.button, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
}

// Disabling the button mid-press must clear its pressed state. After that, no route emits clicked:
// not a mouse release, a full click, Click() or QAbstractButton::click().
void TestVelmorButton::disabledNeverClicksNorShowsPressed() {
    Window w;
    QSignalSpy clicked(w.button, &QAbstractButton::clicked);
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    w.button->setEnabled(false); // pressed, then disabled before the release
    QVERIFY(!w.button->IsPressed());
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    w.button->Click();
    w.button->click();
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!w.button->IsPressed());
    // Painted: a pressed flag handed to the face is ignored when disabled (no colour when down).
    w.button->SetColorWhenDown(ColorRef(0x0000FF));
    FaceParams f = w.button->CurrentFace();
    f.pressed = true;
    // PaintButtonFace is called directly with hand-edited FaceParams, so this checks the painter
    // itself rather than the widget's state.
    QImage img(100, 23, QImage::Format_ARGB32);
    QPainter p(&img);
    PaintButtonFace(p, f);
    p.end();
    QVERIFY(at(img, 50, 3) != 0x0000FFu);
}

// Space, Return and keypad Enter each act as press keys while the button has focus.
void TestVelmorButton::keysPressAndClick_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
}

void TestVelmorButton::keysPressAndClick() {
    QFETCH(int, key);
    Window w;
    w.button->setFocus();
    QSignalSpy clicked(w.button, &QAbstractButton::clicked);
    // A key press shows the button as pressed without clicking it; clicked comes only with the
    // matching release.
    QTest::keyPress(w.button, Qt::Key(key));
    QVERIFY(w.button->IsPressed());
    QCOMPARE(clicked.count(), 0);
    QTest::keyRelease(w.button, Qt::Key(key));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!w.button->IsPressed());
}

void TestVelmorButton::keyReleaseWithoutPressDoesNotClick() {
    // The Enter that opened a window (or moved the focus to the button) is released on the button: that
    // release alone must not click it.
    Window w;
    w.button->setFocus();
    QSignalSpy clicked(w.button, &QAbstractButton::clicked);
    // Releases with no earlier press on this button, for both Return and Space.
    QTest::keyRelease(w.button, Qt::Key_Return);
    QTest::keyRelease(w.button, Qt::Key_Space);
    QCOMPARE(clicked.count(), 0);
}

// Each row names the widget to focus, the key and its modifiers, and how many clicks the Default
// button, the Cancel button and a plain third TVelmorButton should get. Enter reaches Default from
// a line edit, a check box or a radio button, but not from a QPushButton, and a focused
// TVelmorButton takes Enter itself. Esc clicks Cancel only without Shift, and not from a
// QPushButton.
void TestVelmorButton::dialogKeys_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("defaultClicks");
    QTest::addColumn<int>("cancelClicks");
    QTest::addColumn<int>("otherClicks");
    const int enter = Qt::Key_Return, esc = Qt::Key_Escape;
    QTest::newRow("enter in a line edit") << "edit" << enter << 0 << 1 << 0 << 0;
    QTest::newRow("enter on a check box") << "check" << enter << 0 << 1 << 0 << 0;
    QTest::newRow("enter on a radio button") << "radio" << enter << 0 << 1 << 0 << 0;
    QTest::newRow("enter on a push button") << "push" << enter << 0 << 0 << 0 << 0;
    QTest::newRow("enter on another own button") << "other" << enter << 0 << 0 << 0 << 1;
    QTest::newRow("keypad enter") << "edit" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 0 << 0;
    QTest::newRow("esc in a line edit") << "edit" << esc << 0 << 0 << 1 << 0;
    QTest::newRow("shift+esc") << "edit" << esc << int(Qt::ShiftModifier) << 0 << 0 << 0;
    QTest::newRow("esc on a push button") << "push" << esc << 0 << 0 << 0 << 0;
    QTest::newRow("other key") << "edit" << int(Qt::Key_F5) << 0 << 0 << 0 << 0;
}

void TestVelmorButton::dialogKeys() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, defaultClicks);
    QFETCH(int, cancelClicks);
    QFETCH(int, otherClicks);
    // A plain QWidget rather than a QDialog, so the Enter and Esc routing under test cannot come
    // from QDialog's own key handling.
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* check = new QCheckBox(QStringLiteral("c"), &window);
    auto* radio = new QRadioButton(QStringLiteral("r"), &window);
    auto* push = new QPushButton(QStringLiteral("p"), &window);
    auto* other = new TVelmorButton(&window);
    auto* ok = new TVelmorButton(&window);
    auto* cancel = new TVelmorButton(&window);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy okSpy(ok, &QAbstractButton::clicked), cancelSpy(cancel, &QAbstractButton::clicked),
        otherSpy(other, &QAbstractButton::clicked);
    // Maps the row's name to a widget; any name not listed falls through to the third
    // TVelmorButton.
    QWidget* target = focused == "edit"    ? static_cast<QWidget*>(edit)
                      : focused == "check" ? static_cast<QWidget*>(check)
                      : focused == "radio" ? static_cast<QWidget*>(radio)
                      : focused == "push"  ? static_cast<QWidget*>(push)
                                           : static_cast<QWidget*>(other);
    target->setFocus();
    // Makes sure focus really moved, since the click counts would mean nothing otherwise.
    QCOMPARE(window.focusWidget(), target);
    // keyClick sends both the press and the release to the focused widget.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(okSpy.count(), defaultClicks);
    QCOMPARE(cancelSpy.count(), cancelClicks);
    QCOMPARE(otherSpy.count(), otherClicks);
}

// A nonzero modal result makes the dialog finish with that value, but only after the clicked
// handlers have run: the lambda records that the dialog was still visible during the click.
void TestVelmorButton::modalResultClosesDialogAfterClick() {
    QDialog dialog;
    auto* b = new TVelmorButton(&dialog);
    b->SetModalResult(1);
    bool shownDuringClick = false;
    connect(b, &QAbstractButton::clicked, &dialog, [&] { shownDuringClick = dialog.isVisible(); });
    QSignalSpy finished(&dialog, &QDialog::finished);
    // open() returns at once, so the test can go on driving events while the dialog is up.
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(shownDuringClick);
    QCOMPARE(finished.count(), 1);
    // finished carries the result as its only argument.
    QCOMPARE(finished.first().first().toInt(), 1);
    QCOMPARE(dialog.result(), 1);
    QVERIFY(!dialog.isVisible());

    // Esc clicks the Cancel button, whose result closes the dialog.
    auto* cancel = new TVelmorButton(&dialog);
    // bkCancel sets the modal result to 2 (see kinds_data), and SetCancel makes Esc in the line
    // edit click this button, so the dialog ends with result 2.
    cancel->SetKind(TVelmorButton::bkCancel);
    cancel->SetCancel(true);
    auto* edit = new QLineEdit(&dialog);
    // The first part closed the dialog, so it has to be opened again before the Esc check.
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(dialog.result(), 2);
    QVERIFY(!dialog.isVisible());
}

// Each kind sets a modal result, a caption and a two-image glyph. Help and Close expect a modal
// result of 0.
void TestVelmorButton::kinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("modalResult");
    QTest::addColumn<QString>("caption");
    QTest::newRow("OK") << int(TVelmorButton::bkOK) << 1 << "OK";
    QTest::newRow("Cancel") << int(TVelmorButton::bkCancel) << 2 << "Cancel";
    QTest::newRow("Help") << int(TVelmorButton::bkHelp) << 0 << "Help";
    QTest::newRow("Yes") << int(TVelmorButton::bkYes) << 6 << "Yes";
    QTest::newRow("No") << int(TVelmorButton::bkNo) << 7 << "No";
    QTest::newRow("Close") << int(TVelmorButton::bkClose) << 0 << "Close";
    QTest::newRow("Abort") << int(TVelmorButton::bkAbort) << 3 << "Abort";
    QTest::newRow("Retry") << int(TVelmorButton::bkRetry) << 4 << "Retry";
    QTest::newRow("Ignore") << int(TVelmorButton::bkIgnore) << 5 << "Ignore";
    QTest::newRow("All") << int(TVelmorButton::bkAll) << 8 << "All";
}

void TestVelmorButton::kinds() {
    QFETCH(int, kind);
    QFETCH(int, modalResult);
    QFETCH(QString, caption);
    TVelmorButton b;
    b.SetKind(TVelmorButton::TVelmorButtonKind(kind));
    QCOMPARE(int(b.Kind()), kind);
    QCOMPARE(b.ModalResult(), modalResult);
    QCOMPARE(b.Caption(), caption);
    QCOMPARE(b.NumGlyphs(), 2);
    // 36×18 holds two 18×18 images side by side, which CutGlyph splits apart below.
    QCOMPARE(b.Glyph().size(), QSize(36, 18));
    // Both images carry a picture: neither is all transparent.
    for (int image = 1; image <= 2; ++image) {
        // CutGlyph takes the image count and an index counted from 1, and each cut is scanned over
        // its 18×18 area.
        const QImage cut = CutGlyph(b.Glyph(), 2, image);
        bool drawn = false;
        for (int y = 0; y < 18 && !drawn; ++y)
            for (int x = 0; x < 18 && !drawn; ++x)
                drawn = qAlpha(cut.pixel(x, y)) > 0;
        QVERIFY(drawn);
    }
}

// Changing the modal result or the glyph after SetKind sets Kind back to bkCustom while keeping
// the new value.
void TestVelmorButton::glyphAndModalResultResetKind() {
    TVelmorButton b;
    b.SetKind(TVelmorButton::bkOK);
    b.SetModalResult(3);
    QCOMPARE(b.Kind(), TVelmorButton::bkCustom);
    QCOMPARE(b.ModalResult(), 3);
    b.SetKind(TVelmorButton::bkYes);
    // A 64×16 strip gives NumGlyphs 4, which is its width over its height, like the 36×18 kind
    // glyphs giving 2.
    b.SetGlyph(QImage(64, 16, QImage::Format_ARGB32));
    QCOMPARE(b.Kind(), TVelmorButton::bkCustom);
    QCOMPARE(b.NumGlyphs(), 4);
    // A null image clears both the glyph and the count.
    b.SetGlyph(QImage());
    QCOMPARE(b.NumGlyphs(), 0);
    QVERIFY(b.Glyph().isNull());
}

// The expected colours are in ColorRef integer form, and Flat and Style are part of each preset. A
// FontColor of 0 shows that the preset overwrote the 0x123456 set before it was applied.
void TestVelmorButton::colorStylePresets_data() {
    QTest::addColumn<int>("preset");
    QTest::addColumn<QList<quint32>>("colours"); // Color, Light, Shadow, WhenDown, HotTrack, FontColor
    QTest::addColumn<bool>("flat");
    QTest::addColumn<int>("style");
    const quint32 none = ColorRef::kNone, face = Colors::clBtnFace.value();
    using L = QList<quint32>;
    QTest::newRow("gold") << int(TVelmorButton::lcsGold) << L{0x00C0C0, 0x00FFFF, 0x008080, none, 0x00DFDF, 0} << false
                          << int(bsModern);
    QTest::newRow("chrome") << int(TVelmorButton::lcsChrome) << L{0xC0C0C0, 0xFFFFFF, 0x808080, none, none, 0} << false
                            << int(bsModern);
    QTest::newRow("blue") << int(TVelmorButton::lcsBlue) << L{0xFF8000, 0xFFFF00, 0xFF0000, none, none, 0} << false
                          << int(bsModern);
    QTest::newRow("red") << int(TVelmorButton::lcsRed) << L{0x0000FF, 0xC0C0FF, 0x0000C0, none, none, 0} << false
                         << int(bsModern);
    QTest::newRow("ultra flat 1") << int(TVelmorButton::lcsUltraFlat1)
                                  << L{face, 0xB59284, 0xB59284, 0xB59284, 0xDED3D6, 0} << true << int(bsNormal);
    QTest::newRow("ultra flat 2") << int(TVelmorButton::lcsUltraFlat2) << L{face, 0, 0, 0x24DABC, 0x8CF6E4, 0} << true
                                  << int(bsNormal);
    QTest::newRow("ultra flat XP") << int(TVelmorButton::lcsUltraFlatXP)
                                   << L{0xD1D8DB, 0xB59284, 0xB59285, 0xB59285, 0xD2BDB6, 0} << true << int(bsNormal);
    QTest::newRow("aqua") << int(TVelmorButton::lcsAqua) << L{0xECCE94, 0xFCE6D4, 0, none, none, 0} << false
                          << int(bsModern);
    QTest::newRow("default") << int(TVelmorButton::lcsDefault) << L{face, 0xFFFFFF, 0x808080, none, none, 0} << false
                             << int(bsNormal);
    QTest::newRow("quicken") << int(TVelmorButton::lcsQuicken)
                             << L{0x603000, 0xC0C0C0, 0xC0C0C0, 0xAD6529, 0xCEAE9C, 0xFFFFFF} << false
                             << int(bsQuicken);
}

void TestVelmorButton::colorStylePresets() {
    QFETCH(int, preset);
    QFETCH(QList<quint32>, colours);
    QFETCH(bool, flat);
    QFETCH(int, style);
    TVelmorButton b;
    // Flat is set to the opposite of the expected value and FontColor to a value no preset uses,
    // so each check can pass only if the preset itself wrote that value.
    b.SetFlat(!flat);
    b.SetFontColor(ColorRef(0x123456));
    b.SetColorStyle(TVelmorButton::TVelmorColorStyle(preset));
    QCOMPARE(b.ColorStyle(), TVelmorButton::lcsCustom); // a preset applier, never kept
    // Read through the meta-object property as well, which must give the same lcsCustom as
    // ColorStyle().
    QCOMPARE(b.property("ColorStyle").toInt(), int(TVelmorButton::lcsCustom));
    const QList<quint32> actual{b.Color().value(),         b.LightColor().value(),    b.ShadowColor().value(),
                                b.ColorWhenDown().value(), b.HotTrackColor().value(), b.FontColor().value()};
    QCOMPARE(actual, colours);
    QCOMPARE(b.Flat(), flat);
    QCOMPARE(int(b.Style()), style);
    // lcsCustom changes nothing.
    b.SetColor(ColorRef(0x010203));
    b.SetColorStyle(TVelmorButton::lcsCustom);
    QCOMPARE(b.Color(), ColorRef(0x010203));
}

// Hot tracking keeps a fade level from 0 to 8. Entering sets it to 8, and leaving drops it to 0
// either at once or, with SlowDecease on, by one step per tick of the fade timer.
void TestVelmorButton::fadeRunsOnlyWhileFading() {
    Window w;
    TVelmorButton* b = w.button;
    b->SetHotTrackColor(ColorRef(0xFFFFFF));
    // OnMouseEnter and OnMouseExit fire once for each enter and each leave.
    QSignalSpy entered(b, &TVelmorButton::OnMouseEnter), exited(b, &TVelmorButton::OnMouseExit);

    // Without SlowDecease the colour goes at once.
    sendEnter(b);
    QVERIFY(b->IsHot());
    QCOMPARE(b->FadeLevel(), 8);
    sendLeave(b);
    QCOMPARE(b->FadeLevel(), 0);
    QVERIFY(!b->IsFading());
    QCOMPARE(entered.count(), 1);
    QCOMPARE(exited.count(), 1);

    // With it, 8 steps of 30 ms, then the timer stops: each tick of the fade timer takes one step.
    b->SetSlowDecease(true);
    sendEnter(b);
    // Entering with SlowDecease on sets the level but does not start the timer.
    QVERIFY(!b->IsFading());
    // findChild returns the first QTimer child, which the test takes to be the fade timer; its
    // interval is then checked against kFadeIntervalMs.
    auto* fade = b->findChild<QTimer*>();
    QVERIFY(fade);
    QCOMPARE(fade->interval(), TVelmorButton::kFadeIntervalMs);
    QList<int> levels; // the level after each tick (connected after the button's own step)
    // The connection handle is kept so the recorder can be removed before the later leave and
    // enter checks.
    const auto record = connect(fade, &QTimer::timeout, b, [&] { levels << b->FadeLevel(); });
    sendLeave(b);
    QVERIFY(!b->IsHot());
    QVERIFY(b->IsFading());
    // Right after the leave the level is still 8, because the first step comes only with the first
    // tick.
    QCOMPARE(b->FadeLevel(), 8);
    QTRY_VERIFY(b->FadeLevel() < 8);
    // 8 ticks at 30 ms take about 240 ms, well within the 2000 ms timeout.
    QTRY_COMPARE_WITH_TIMEOUT(b->FadeLevel(), 0, 2000);
    // Exactly one level per tick and none after 0, which shows that the timer stops once the level
    // reaches 0.
    QCOMPARE(levels, (QList<int>{7, 6, 5, 4, 3, 2, 1, 0}));
    disconnect(record);
    QVERIFY(!b->IsFading());

    // Back under the pointer mid-fade: full hot-track colour, no more fading.
    sendLeave(b);
    // Waits for at least one step, so the enter that follows really lands mid-fade.
    QTRY_VERIFY(b->FadeLevel() < 8);
    sendEnter(b);
    QCOMPARE(b->FadeLevel(), 8);
    QVERIFY(!b->IsFading()); // its timer is stopped: no later step can lower the level
    // Runs any pending timer events; the level must still be 8 afterwards.
    QCoreApplication::processEvents();
    QCOMPARE(b->FadeLevel(), 8);

    // SlowDecease off mid-fade stops it and clears the level.
    sendLeave(b);
    // Turned off while the fade started by the leave just above is still running.
    b->SetSlowDecease(false);
    QVERIFY(!b->IsFading());
    QCOMPARE(b->FadeLevel(), 0);

    // A disabled button does not turn hot.
    b->setEnabled(false);
    // Disabled before the enter, which must then not make the button hot.
    sendEnter(b);
    QVERIFY(!b->IsHot());
}

// Deleting the button mid-fade must take its fade timer with it, so no later timeout can step a
// deleted button. QPointer turns null once the object it tracks is destroyed.
void TestVelmorButton::destroyedWhileFading() {
    Window w;
    QPointer<TVelmorButton> b = w.button;
    b->SetSlowDecease(true);
    sendEnter(b);
    sendLeave(b);
    QVERIFY(b->IsFading());
    QPointer<QTimer> fade = b->findChild<QTimer*>();
    QVERIFY(fade);
    // Deleting the child directly also removes it from its parent window's children.
    delete b.data();
    QVERIFY(fade.isNull()); // the fade timer went with the button: no step reaches it
    // Flushes any queued events after the delete, so any that were aimed at the button get their
    // chance to arrive.
    QCoreApplication::processEvents();
    QVERIFY(b.isNull());
}

// With bsOld and focus, the button paints a one-pixel black frame, the face shrunk by 2 pixels
// inside it, and a dotted focus rectangle that inverts every other pixel.
void TestVelmorButton::focusedOldStyleFrame() {
    Window w;
    TVelmorButton* b = w.button;
    b->SetStyle(bsOld);
    b->SetColor(ColorRef(0xC0C0C0));
    b->SetLightColor(ColorRef(0xFFFFFF));
    b->clearFocus();
    // Grabbed unfocused first, where x = 0 still shows the light edge; the focused grab below
    // expects black at that spot instead.
    QImage unfocused = b->grab().toImage();
    QCOMPARE(at(unfocused, 0, 10), 0xFFFFFFu); // the light left edge
    // Activating the window lets setFocus give real keyboard focus.
    w.window->activateWindow();
    b->setFocus();
    QVERIFY(b->hasFocus());
    const QImage img = b->grab().toImage();
    const int W = 100, H = 23;
    // Black frame all round, the face (2 pixels smaller) inside it from (1, 1).
    for (int x = 0; x < W; x += 9) {
        QCOMPARE(at(img, x, 0), 0u);
        QCOMPARE(at(img, x, H - 1), 0u);
    }
    QCOMPARE(at(img, 0, 10), 0u);
    QCOMPARE(at(img, W - 1, 10), 0u);
    QCOMPARE(at(img, 1, 10), 0xFFFFFFu); // the smaller face's light left edge
    // resolved() gives cl3DDkShadow in the same integer form that at() returns.
    QCOMPARE(at(img, W - 2, 10), Colors::cl3DDkShadow.resolved()); // and its dark right edge
    // The focus rectangle (4, 4, W - 4, H - 4): every other pixel inverted.
    QCOMPARE(at(img, 4, 4), 0x3F3F3Fu);
    QCOMPARE(at(img, 5, 4), 0xC0C0C0u);
    QCOMPARE(at(img, 6, 4), 0x3F3F3Fu);
}

void TestVelmorButton::transparentFaceShowsParent() {
    Window w;
    // The parent fills itself with green, so any pixel the button leaves unpainted reads 0x00FF00.
    w.window->setAutoFillBackground(true);
    QPalette pal = w.window->palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 0));
    w.window->setPalette(pal);
    TVelmorButton* b = w.button;
    b->SetStyle(bsTool);
    b->SetColor(ColorRef(0x0000FF));
    QImage img = w.window->grab().toImage();
    // Outside the rounded corner the parent shows; the face itself is drawn.
    QCOMPARE(at(img, 10, 10), 0x00FF00u);
    // Window (60, 21) is button (50, 11), since the button sits at (10, 10). It shows the face
    // colour for bsTool, the parent's green for bsShape, and the face again for bsNormal.
    QCOMPARE(at(img, 60, 21), 0x0000FFu);
    b->SetStyle(bsShape);
    img = w.window->grab().toImage();
    QCOMPARE(at(img, 60, 21), 0x00FF00u);
    b->SetStyle(bsNormal);
    img = w.window->grab().toImage();
    QCOMPARE(at(img, 60, 21), 0x0000FFu);
}

// A popup menu sets a flag in the face and opens on a left click. An action then supplies the
// caption and a one-image glyph from its icon, is triggered by clicks, and disables the button
// when the action itself is disabled.
void TestVelmorButton::popupMenuAndAction() {
    Window w;
    TVelmorButton* b = w.button;
    QMenu menu;
    menu.addAction(QStringLiteral("one"));
    b->SetPopupMenu(&menu);
    QVERIFY(b->CurrentFace().hasPopupMenu);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    // Polled, since the menu may appear only after the click has returned.
    QTRY_VERIFY(menu.isVisible());
    menu.hide();

    QAction action(QStringLiteral("Close &shift"));
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    action.setIcon(QIcon(icon));
    QSignalSpy triggered(&action, &QAction::triggered);
    // Cleared before the action is set, so the click below is not made with a menu attached.
    b->SetPopupMenu(nullptr);
    b->SetAction(&action);
    // The caption is taken verbatim, & included.
    QCOMPARE(b->Caption(), QStringLiteral("Close &shift"));
    QCOMPARE(b->NumGlyphs(), 1);
    // The 16×16 icon becomes a single 16×16 glyph.
    QCOMPARE(b->Glyph().size(), QSize(16, 16));
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(triggered.count(), 1);
    action.setEnabled(false);
    // Disabling the action disables the button as well.
    QVERIFY(!b->isEnabled());
    // Click() on the now-disabled button reaches neither the action nor the clicked signal.
    b->Click();
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(clicked.count(), 1);
}

// The & in the caption makes Alt+P click the button while it is shown; once it is hidden, the same
// key does nothing.
void TestVelmorButton::accelerator() {
    Window w;
    TVelmorButton* b = w.button;
    b->SetCaption(QStringLiteral("&Print"));
    w.window->activateWindow();
    // Shortcuts are delivered only to an active window.
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    QTest::keyClick(w.window.get(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(clicked.count(), 1);
    b->hide();
    QTest::keyClick(w.window.get(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(clicked.count(), 1);
}

// Creates the QApplication that the widget tests need and runs every test slot.
QTEST_MAIN(TestVelmorButton)
#include "tst_velmorbutton.moc"
