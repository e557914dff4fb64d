/*
 * Builds the touch keyboard window, with a digits page and a characters page laid out at fixed
 * pixel positions, and turns each key press into a QKeyEvent sent to the widget held in m_target,
 * so that widget's own key handling decides what goes in. A single window lives in g_panel.
 * ShowTouchPanel sets its target, switches to the digits page, sizes and places it by the target,
 * runs it modally and clears the target afterwards. SizeAndPlace gets the client size from the
 * shown page's outermost keys minus the frame, and the position from the TouchPanelRules placement
 * functions. The event filters further down open the keyboard through a queued call after a
 * left-button release, and KeepEditorOpen holds a cell editor's focus while the keyboard types
 * into it.
 */
#include "widgets/touch/TouchPanel.h"

#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/touch/TouchPanelRules.h"
#include "widgets/util/VCLUtils.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>
#include <QWindow>

namespace {

// Kept doubled so positions stay integers: charX halves 155*i with HalfRounded, so i=1 gives 78
// (77.5 rounds to 78) and i=3 gives 232 (232.5 rounds to 232).
constexpr int kCharStepTwice = 155; // the characters page's keys are 77.5 pixels apart

// x of the i-th key of a characters row starting at x0.
int charX(int x0, int i) { return x0 + TouchPanel::HalfRounded(kCharStepTwice * i); }

QString latin(const char* text) { return QString::fromLatin1(text); }

// Read on every tap and every ShowTouchPanel call, so a change to either setting applies from the
// next tap.
bool touchModeOn() {
    const auto& s = POSUtils::Settings();
    return s.UseTouchScreen && s.UseTouchPanel;
}

// The line edit that takes the typing of a target, nullptr for a memo or a control that is no target.
QLineEdit* lineOf(QWidget* target) {
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        return edit;
    // A combo box that is not editable has no line edit to type into, so it is treated like a
    // control that is no target.
    if (auto* combo = qobject_cast<QComboBox*>(target))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return nullptr;
}

// A QPointer, so it turns null when the window is deleted; ShowTouchPanel then makes a new one and
// checks it again after exec.
QPointer<TfrmTouchPanel> g_panel;

} // namespace

TfrmTouchPanel::TfrmTouchPanel(QWidget* parent) : QDialog(parent) {
    setObjectName(latin("frmTouchPanel"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(Tr(517, latin("Touch Panel")));
    agTranslator::SetTextTag(this, 517);

    // Pages are added digits first, so the digits page is the one shown when the window is built.
    ctlKeyboards = new QStackedWidget(this);
    ctlKeyboards->setObjectName(latin("ctlKeyboards"));
    ctlKeyboards->move(kKeyboardsLeft, kKeyboardsTop);
    shtDigits = new QWidget(ctlKeyboards);
    shtDigits->setObjectName(latin("shtDigits"));
    shtChars = new QWidget(ctlKeyboards);
    shtChars->setObjectName(latin("shtChars"));
    ctlKeyboards->addWidget(shtDigits);
    ctlKeyboards->addWidget(shtChars);

    // Digits page: three columns, five rows.
    const int col[] = {9, 112, 215};
    const int row[] = {0, 86, 172, 258, 341};
    const char* digits[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    // The grid reads like a numeric keypad, 7 8 9 on top; each key is named from its digit, e.g.
    // "btn7" at (9, 0).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            addKey(shtDigits, latin("btn") + latin(digits[r][c]), latin(digits[r][c]), col[c], row[r], 80, 61);
    addKey(shtDigits, latin("btn0"), latin("0"), col[0], row[3], 80, 61);
    // Kept as a member so FormCreate can replace its caption with the locale's decimal separator.
    btnDot = addKey(shtDigits, latin("btnDot"), latin("."), col[1], row[3], 80, 61);
    addKey(shtDigits, latin("btnMinus"), latin("-"), col[2], row[3], 80, 61);
    btnABC = addKey(shtDigits, latin("btnABC"), latin("ABC..."), col[0], row[4], 81, 62);
    // Only keys given a text id get translated captions; the others show the literal caption,
    // which is also what btn7Click types.
    btnClear = addKey(shtDigits, latin("btnClear"), latin("Clear"), col[1], row[4], 81, 62, 258);
    btnEnter = addKey(shtDigits, latin("btnEnter"), latin("Enter"), col[2], row[4], 81, 62, 747);

    // Characters page.
    const char* numbers = "1234567890";
    // The number row starts at x=0; the key for "0" (i=9) lands at charX(0,9) = HalfRounded(1395)
    // = 698, so it ends at 768, before Backspace at 775.
    for (int i = 0; i < 10; ++i) {
        const QString n{QLatin1Char(numbers[i])};
        addKey(shtChars, latin("btnChar") + n, n, charX(0, i), 0, 70, 61);
    }
    // Captioned like Clear and wired to the same handler, so it empties the whole text rather than
    // one character.
    btnBackspace = addKey(shtChars, latin("btnBackspace"), latin("Clear"), 775, 0, 148, 61, 258);
    const char* top = "qwertyuiop";
    for (int i = 0; i < 10; ++i) {
        const QString c{QLatin1Char(top[i])};
        // The object name uses the capital letter ("btnQ"), while the caption starts lower case
        // because m_shift starts off.
        addKey(shtChars, latin("btn") + c.toUpper(), c, charX(26, i), 69, 70, 61);
    }
    // Twice the height of a normal key, so it covers the top and middle letter rows.
    btnEnter2 = addKey(shtChars, latin("btnEnter2"), latin("Enter"), 853, 69, 70, 130, 747);
    btnShift = addKey(shtChars, latin("btnShift"), latin("Shift"), 0, 138, 70, 61);
    const char* middle[] = {"a", "s", "d", "f", "g", "h", "j", "k", "l"};
    for (int i = 0; i < 9; ++i) {
        const QString c = latin(middle[i]);
        addKey(shtChars, latin("btn") + c.toUpper(), c, charX(78, i), 138, 70, 61);
    }
    addKey(shtChars, latin("btnSemicolon"), latin(";"), charX(78, 9), 138, 70, 61);
    btnDigits = addKey(shtChars, latin("btnDigits"), latin("123..."), 0, 207, 70, 61);
    // Names and captions are given in pairs because the punctuation keys cannot take their name
    // from an upper-cased caption.
    const char* bottom[][2] = {{"btnZ", "z"}, {"btnX", "x"}, {"btnC", "c"},     {"btnV", "v"},      {"btnB", "b"},
                               {"btnN", "n"}, {"btnM", "m"}, {"btnComma", ","}, {"btnPeriod", "."}, {"btnSlash", "/"}};
    for (int i = 0; i < 10; ++i)
        addKey(shtChars, latin(bottom[i][0]), latin(bottom[i][1]), charX(121, i), 207, 70, 61);
    // Its caption " " is a key code below 0x100, so btn7Click sends Qt::Key_Space with the text "
    // ".
    btnSpace = addKey(shtChars, latin("btnSpace"), latin(" "), 233, 276, 449, 61);

    connect(btnShift, &TVelmorButton::clicked, this, &TfrmTouchPanel::btnShiftClick);
    connect(btnClear, &TVelmorButton::clicked, this, &TfrmTouchPanel::btnClearClick);
    connect(btnBackspace, &TVelmorButton::clicked, this, &TfrmTouchPanel::btnClearClick);
    connect(btnEnter, &TVelmorButton::clicked, this, &TfrmTouchPanel::btnEnterClick);
    connect(btnEnter2, &TVelmorButton::clicked, this, &TfrmTouchPanel::btnEnterClick);
    connect(btnABC, &TVelmorButton::clicked, this, &TfrmTouchPanel::btnABCClick);
    connect(btnDigits, &TVelmorButton::clicked, this, &TfrmTouchPanel::btnDigitsClick);
    // findChildren reaches the keys of both pages, since they are descendants of this window. Each
    // key not in the list below types its own caption, so a new special key must be added here or
    // it would type its caption too.
    for (TVelmorButton* key : findChildren<TVelmorButton*>()) {
        if (key == btnShift || key == btnClear || key == btnBackspace || key == btnEnter || key == btnEnter2 ||
            key == btnABC || key == btnDigits)
            continue;
        // The captured pointer stays valid because the keys are children of this window and live
        // as long as it does.
        connect(key, &TVelmorButton::clicked, this, [this, key] { btn7Click(key); });
    }
    // Runs before SizeAndPlace. At construction m_target is null, so SizeAndPlace only sizes the
    // window.
    FormCreate();
    SizeAndPlace();
}

TVelmorButton* TfrmTouchPanel::addKey(QWidget* page, const QString& name, const QString& caption, int x, int y, int w,
                                      int h, int textId) {
    auto* key = new TVelmorButton(page);
    key->setObjectName(name);
    // A textId of 0 (the default) means the caption is used as given, with no translation tag.
    key->SetCaption(textId > 0 ? Tr(textId, caption) : caption);
    if (textId > 0)
        agTranslator::SetTextTag(key, textId);
    key->setGeometry(x, y, w, h);
    // The keys never take the focus: the field keeps it, and the physical keyboard still types there.
    key->setFocusPolicy(Qt::NoFocus);
    // Every key gets the same 18-pixel bold font.
    QFont f = key->font();
    f.setPixelSize(18);
    f.setBold(true);
    key->setFont(f);
    return key;
}

void TfrmTouchPanel::FormCreate() {
    // Shift starts off, so letter captions stay lower case until Shift is pressed.
    m_shift = false;
    // The pages have no tabs (a stacked widget); the decimal key types the system's own separator.
    btnDot->SetCaption(QLocale::system().decimalPoint());
}

void TfrmTouchPanel::FormShow() { SizeAndPlace(); }

// Sizing again after the base class shows the window matters because the real frame margins are
// only known once the window is on screen (see frameGuess).
void TfrmTouchPanel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmTouchPanel::btn7Click(TVelmorButton* key) {
    // Read once from the QPointer; a deleted target reads as null and nothing is typed.
    QWidget* target = m_target;
    const QString text = key ? key->Caption() : QString();
    if (target && target->isEnabled() && !text.isEmpty()) {
        bool typeable = false;
        if (QLineEdit* line = lineOf(target)) {
            // The cursor moves to the end with no selection, so the character is appended even if
            // the user had put the cursor elsewhere.
            line->end(false);
            typeable = true;
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(target)) {
            memo->moveCursor(QTextCursor::End);
            typeable = true;
        } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
            rich->moveCursor(QTextCursor::End);
            typeable = true;
        }
        if (typeable) {
            // Sent as the key the caption names, so the field's key rules see it as typed.
            const QChar c = text.at(0);
            // Qt's key codes for Latin-1 characters are their upper-case code points: "a" gives
            // Qt::Key_A, "7" gives Qt::Key_7 and ";" gives Qt::Key_Semicolon. A caption longer
            // than one character, or one beyond Latin-1, gives Qt::Key_unknown, but its text is
            // still carried.
            const int code =
                text.size() == 1 && c.unicode() < 0x100 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
            // Only an upper-case letter carries Shift, so "A" goes as Key_A with Shift and "a" as
            // Key_A without it.
            const Qt::KeyboardModifiers mods =
                TouchPanel::IsLetterCaption(text) && c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
            // Only a press is sent, with no matching release.
            QKeyEvent press(QEvent::KeyPress, code, mods, text);
            QCoreApplication::sendEvent(target, &press);
        }
    }
    // Shift is one-shot: after any character key, even one that typed nothing, the letters go back
    // to lower case.
    if (m_shift) {
        m_shift = false;
        applyLetterCase();
    }
}

namespace {
// A fresh event is built for the target because the original one is being delivered to the dialog.
// Escape is refused so that QDialog's own handling can close the window.
bool forwardKey(QWidget* target, QKeyEvent* event) {
    if (!target || !target->isEnabled() || event->key() == Qt::Key_Escape)
        return false;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    QCoreApplication::sendEvent(target, &copy);
    return true;
}
} // namespace

// Keys that are not forwarded (Escape, or keys pressed with no usable target) fall back to
// QDialog's default handling.
void TfrmTouchPanel::keyPressEvent(QKeyEvent* event) {
    if (forwardKey(m_target, event))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

void TfrmTouchPanel::keyReleaseEvent(QKeyEvent* event) {
    if (forwardKey(m_target, event))
        event->accept();
    else
        QDialog::keyReleaseEvent(event);
}

// Only ever sets Shift; pressing it again keeps it on, and the next character key turns it off.
void TfrmTouchPanel::btnShiftClick() {
    m_shift = true;
    applyLetterCase();
}

// Read-only text is left untouched, and a target that is not a text control is ignored.
void TfrmTouchPanel::btnClearClick() {
    QWidget* target = m_target;
    if (!target || !target->isEnabled())
        return;
    if (QLineEdit* line = lineOf(target)) {
        // Deleted as the user's own deleting would (the field's "edited" handlers run).
        if (!line->isReadOnly()) {
            line->selectAll();
            line->del();
        }
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(target)) {
        // Unlike the line edit branch, a memo is emptied with clear() rather than through its
        // editing path.
        if (!memo->isReadOnly())
            memo->clear();
    } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        if (!rich->isReadOnly())
            rich->clear();
    }
}

void TfrmTouchPanel::btnEnterClick() {
    // Held as a QPointer so a deleted target reads as null in the check.
    QPointer<QWidget> target = m_target;
    if (target && target->isEnabled() && (qobject_cast<QLineEdit*>(target) || qobject_cast<QComboBox*>(target))) {
        // Sent only to a line edit or combo box; a memo receives no Enter and the window just
        // closes.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(target, &press);
    }
    // Ends the exec in ShowTouchPanel whether or not a key was sent.
    done(QDialog::Accepted);
}

void TfrmTouchPanel::btnABCClick() {
    // The two pages differ in size and placement rule, so switching pages sizes and places the
    // window again.
    ctlKeyboards->setCurrentWidget(shtChars);
    SizeAndPlace();
}

void TfrmTouchPanel::btnDigitsClick() {
    ctlKeyboards->setCurrentWidget(shtDigits);
    SizeAndPlace();
}

// Only single-letter captions change; digits, punctuation and words such as "Shift" or "Clear"
// stay as they are.
void TfrmTouchPanel::applyLetterCase() {
    for (TVelmorButton* key : findChildren<TVelmorButton*>())
        if (TouchPanel::IsLetterCaption(key->Caption()))
            key->SetCaption(TouchPanel::CasedCaption(key->Caption(), m_shift));
}

QSize TfrmTouchPanel::PageWindowSize() const {
    // The outer size is the page's offset in the window plus the far edge of its outermost keys
    // and a fixed margin. For example, on the characters page the width is the offset x + 775 +
    // 148 + 12.
    const QPoint page = ctlKeyboards->pos() + ctlKeyboards->currentWidget()->pos();
    if (ctlKeyboards->currentWidget() == shtChars)
        return {page.x() + btnBackspace->x() + btnBackspace->width() + 12,
                page.y() + btnSpace->y() + btnSpace->height() + 40};
    return {page.x() + btnEnter->x() + btnEnter->width() + 15, page.y() + btnEnter->y() + btnEnter->height() + 40};
}

QMargins TfrmTouchPanel::frameGuess() const {
    // The frame is known once the window has been on screen; before that the target's window is the
    // best guess (same window manager, same decoration).
    if (const QWindow* own = windowHandle(); own && !own->frameMargins().isNull())
        return own->frameMargins();
    if (m_target && m_target->window() && m_target->window()->windowHandle())
        return m_target->window()->windowHandle()->frameMargins();
    // With no frame known, the window is sized as if it had none.
    return {};
}

void TfrmTouchPanel::SizeAndPlace() {
    const QSize outer = PageWindowSize();
    const QMargins frame = frameGuess();
    // setFixedSize sets the client area, so the frame is taken off the outer size. The floor of 1
    // keeps the size positive when the frame guess is larger.
    const QSize client(std::max(1, outer.width() - frame.left() - frame.right()),
                       std::max(1, outer.height() - frame.top() - frame.bottom()));
    setFixedSize(client);
    ctlKeyboards->setGeometry(kKeyboardsLeft, kKeyboardsTop, client.width() - kKeyboardsLeft,
                              client.height() - kKeyboardsTop);
    // Switching back to the characters page re-applies the letter case, so captions match the
    // current Shift state.
    if (ctlKeyboards->currentWidget() == shtChars)
        applyLetterCase();
    // Without a target the window is only sized; this is the case at construction.
    if (!m_target)
        return;
    QScreen* screen = m_target->screen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    // The target's top-left corner in global coordinates, the field position the placement rules
    // work from.
    const QPoint field = VCLUtils::GetControlScreenPos(m_target);
    const QPoint at = ctlKeyboards->currentWidget() == shtChars
                          ? TouchPanel::PlaceChars(field, outer, work)
                          : TouchPanel::PlaceDigits(field, m_target->width(), outer, work);
    move(at); // a window's position is its frame's
}

namespace TouchPanel {

namespace {

// Watches the parts of a field that take its taps and opens the keyboard for the field once the tap has
// been handled (the field has placed its cursor, no mouse grab is left behind).
class TouchOpener : public QObject {
public:
    // Parented to the field, so it is deleted with it; the QPointer covers the time between the
    // queued call and its running.
    explicit TouchOpener(QWidget* field) : QObject(field), m_field(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !m_pending && m_field &&
            m_field->isVisible() && touchModeOn()) {
            // One tap may reach the field and a part of it: it opens one keyboard.
            m_pending = true;
            // Queued because ShowTouchPanel runs exec, a nested event loop. Called from inside the
            // filter, it would stall delivery of this release to the field.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_pending = false;
                    if (m_field && m_field->isVisible())
                        ShowTouchPanel(m_field);
                },
                Qt::QueuedConnection);
        }
        // The release is never consumed, so the field still handles the tap itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_field;
    bool m_pending = false;
};

// A cell editor closes when it loses the focus, which it does when the keyboard's window comes up:
// it keeps its focus while the keyboard types into it.
class KeepEditorOpen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Drops the focus-out only while the keyboard is visible and targets this very editor; at
        // any other time the editor closes as usual.
        if (event->type() == QEvent::FocusOut && g_panel && g_panel->isVisible() && g_panel->Target() == watched)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

class ViewTouchOpener : public QObject {
public:
    // Installed on the view's viewport, which receives the taps on cells, and parented to the
    // view.
    explicit ViewTouchOpener(QAbstractItemView* view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !m_pending && m_view &&
            m_view->isVisible() && touchModeOn()) {
            m_pending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_pending = false;
                    if (!m_view || !m_view->isVisible())
                        return;
                    // By the time the queued call runs, the view has handled the tap and updated
                    // its current index.
                    const QModelIndex index = m_view->currentIndex();
                    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable))
                        return;
                    // An editor is opened only when none is open. The index widget is then read
                    // again, because the view may not have opened one.
                    if (!m_view->indexWidget(index))
                        m_view->edit(index);
                    QWidget* editor = m_view->indexWidget(index);
                    if (!editor)
                        return;
                    // Later taps on the open editor reach the editor, not the view.
                    if (!editor->property("velmorTouchOpener").toBool()) {
                        editor->setProperty("velmorTouchOpener", true);
                        OpenOnTouch(editor);
                        editor->installEventFilter(new KeepEditorOpen(editor));
                    }
                    ShowTouchPanel(editor);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractItemView> m_view;
    bool m_pending = false;
};

} // namespace

void ShowTouchPanel(QWidget* control) {
    if (!control || !touchModeOn())
        return;
    // Made lazily and without a parent; FreeTouchPanel deletes it.
    if (!g_panel)
        g_panel = new TfrmTouchPanel;
    // A call made while the keyboard is already up is ignored, so the keyboard does not open
    // inside itself.
    if (g_panel->isVisible())
        return;
    TfrmTouchPanel* panel = g_panel;
    panel->SetTarget(control);
    // Every opening starts on the digits page.
    panel->ctlKeyboards->setCurrentWidget(panel->shtDigits);
    panel->SizeAndPlace();
    // Kept above the field's window by the window manager.
    if (QWindow* owner = control->window()->windowHandle()) {
        // winId makes the native window exist, so windowHandle is non-null and the transient
        // parent can be set.
        panel->winId();
        if (QWindow* own = panel->windowHandle())
            own->setTransientParent(owner);
    }
    panel->exec();
    // The window may have been deleted during exec, hence the check before clearing the target.
    if (g_panel)
        g_panel->SetTarget(nullptr);
}

void OpenOnTouch(QWidget* field) {
    if (!field)
        return;
    // One opener is shared by the field and its parts, so its pending flag turns one tap that
    // reaches two of them into one keyboard.
    auto* opener = new TouchOpener(field);
    field->installEventFilter(opener);
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(opener);
    // QPlainTextEdit and QTextEdit are scroll areas, and their viewport is what receives the taps.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(field))
        area->viewport()->installEventFilter(opener);
}

void OpenOnTouchInView(QAbstractItemView* view) {
    if (view)
        view->viewport()->installEventFilter(new ViewTouchOpener(view));
}

TfrmTouchPanel* Existing() { return g_panel; }

// Deleting through data() makes the QPointer null; on a null pointer the delete does nothing.
void FreeTouchPanel() { delete g_panel.data(); }

} // namespace TouchPanel
