#pragma once
// The on-screen keyboard of touch tills: a modal window beside (digits) or above/below (characters) the
// field it types into. One window is made on first use and kept for the run; the application frees it
// at shut-down (TouchPanel::FreeTouchPanel).
//
// Keys of the physical keyboard or of a keyboard-wedge scanner pressed while the window is up go to the
// field as well, as if it had kept the focus (Escape closes the window).
//
// Targets: a QLineEdit, an editable QComboBox, a QPlainTextEdit or QTextEdit (memo); other controls are
// left alone. A character key types its caption at the end of the whole text as a key press sent to
// the target, so the field's own key rules (event filters, validators, read-only) still decide what
// goes in. Clear empties the text. Enter sends an Enter key press (Qt::Key_Return, no modifiers) to an
// edit or combo box, so its own Enter handling runs, and then closes the keyboard; on a memo it only
// closes.
//
// A window opts in with one line per field: TouchPanel::OpenOnTouch(field) opens the keyboard for the
// field when it is tapped (left button released on it) in touch mode.

#include <QDialog>
#include <QPointer>

class QAbstractItemView;
class QStackedWidget;
class TVelmorButton;

class TfrmTouchPanel : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmTouchPanel")

public:
    // The page control's place in the window (the pages fill it from its top-left corner).
    static constexpr int kKeyboardsLeft = 4;
    static constexpr int kKeyboardsTop = 4;

    explicit TfrmTouchPanel(QWidget* parent = nullptr);

    QStackedWidget* ctlKeyboards;
    QWidget* shtDigits;
    QWidget* shtChars;
    TVelmorButton* btnDot;
    TVelmorButton* btnABC;
    TVelmorButton* btnClear;
    TVelmorButton* btnEnter;
    TVelmorButton* btnBackspace;
    TVelmorButton* btnEnter2;
    TVelmorButton* btnShift;
    TVelmorButton* btnDigits;
    TVelmorButton* btnSpace;

    QWidget* Target() const { return m_target; }
    void SetTarget(QWidget* target) { m_target = target; }
    bool ShiftOn() const { return m_shift; }

    // Handlers (every character key runs btn7Click with itself).
    void btn7Click(TVelmorButton* key);
    void btnShiftClick();
    void btnClearClick();
    void btnEnterClick();
    void btnABCClick();
    void btnDigitsClick();
    void FormCreate();
    void FormShow();

    // The window's outer size (frame included) the shown page needs.
    QSize PageWindowSize() const;
    // Sizes the window to the shown page and places it by its target.
    void SizeAndPlace();

protected:
    void showEvent(QShowEvent* event) override;
    // The physical keyboard (and a keyboard-wedge scanner) keeps typing into the target while the
    // keyboard window is up: its keys go to the field, Enter too; Escape closes the window.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    TVelmorButton* addKey(QWidget* page, const QString& name, const QString& caption, int x, int y, int w, int h,
                          int textId = 0);
    void applyLetterCase();
    QMargins frameGuess() const;

    QPointer<QWidget> m_target;
    bool m_shift = false;
};

namespace TouchPanel {

// Shows the keyboard modally for control, on its digits page, when the settings UseTouchScreen and
// UseTouchPanel are both on; does nothing otherwise. Returns when the keyboard is closed.
void ShowTouchPanel(QWidget* control);

// The opt-in of a field: a tap on it (left button released) opens the keyboard for it, once the tap has
// been handled, while the field is visible. An editable combo box and a memo are watched on the parts
// that take the taps (line edit, viewport).
void OpenOnTouch(QWidget* field);

// The same for the cells of an item view: a tap on an editable cell opens its editor and the keyboard
// for it.
void OpenOnTouchInView(QAbstractItemView* view);

// The keyboard window when it has been made, else nullptr.
TfrmTouchPanel* Existing();

// Frees the keyboard window (shut-down).
void FreeTouchPanel();

} // namespace TouchPanel
