#pragma once
// The amount edit of money fields: typing accepts only digits, backspace and one decimal separator of
// the system (a second one is refused); pasted text holding anything else is refused. A click emits
// touched(), where the window opens the touch keyboard. The value is read through Amount(), which
// rounds to the money precision.

#include <QLineEdit>

class QValidator;

class TAmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TAmountEdit(QWidget* parent = nullptr);

    // The system's decimal separator ("." when the locale has none of one character).
    static QChar DecimalSeparator();
    // Whether the key text may go into text at the cursor: digits always, the separator once.
    static bool AcceptsKey(const QString& keyText, const QString& text, const QString& selected);
    // The amount typed, rounded to the money precision (ParseAmount); ok false when it is no number.
    double Amount(bool* ok = nullptr) const;
    // The validator of the amount edit, for the other edits of money fields (TDBEdit's amount mode).
    static QValidator* MakeValidator(QObject* parent);

signals:
    void touched();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
