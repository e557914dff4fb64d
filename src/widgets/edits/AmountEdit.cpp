/*
 * A line edit limited to amounts. keyPressEvent filters typed characters through AcceptsKey, and a
 * validator filters text that is set or pasted. Both accept ASCII digits and at most one separator
 * from DecimalSeparator. Amount parses and rounds the text, and a mouse press also emits touched.
 */
#include "widgets/edits/AmountEdit.h"

#include "core/money/Money.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QValidator>

namespace {
// Pasted or set text: digits and the separator only, one separator at most.
class AmountValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        const QChar sep = TAmountEdit::DecimalSeparator();
        bool seen = false;
        for (const QChar c : input) {
            // The check against 128 excludes digits of other scripts that isDigit accepts.
            if (c.isDigit() && c.unicode() < 128)
                continue;
            if (c == sep && !seen) {
                seen = true;
                continue;
            }
            // The validator never returns Intermediate, so an empty text is Acceptable. With "."
            // as separator, "1.2.3" is Invalid at the second ".".
            return Invalid;
        }
        return Acceptable;
    }
};
} // namespace

TAmountEdit::TAmountEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new AmountValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumHeight(32);
}

QValidator* TAmountEdit::MakeValidator(QObject* parent) { return new AmountValidator(parent); }

QChar TAmountEdit::DecimalSeparator() {
    const QString sep = QLocale().decimalPoint();
    // decimalPoint is a string; a separator longer than one character falls back to ".".
    return sep.size() == 1 ? sep[0] : QLatin1Char('.');
}

bool TAmountEdit::AcceptsKey(const QString& keyText, const QString& text, const QString& selected) {
    if (keyText.size() != 1)
        return false;
    const QChar c = keyText[0];
    if (c.isDigit() && c.unicode() < 128)
        return true;
    // The separator is allowed again when the selection holds the existing one, since typing
    // replaces it. Example: with text "1.5" and ".5" selected, "." is accepted.
    return c == DecimalSeparator() && (!text.contains(c) || selected.contains(c));
}

double TAmountEdit::Amount(bool* ok) const {
    try {
        const double v = POSUtils::RoundMoney(POSUtils::ParseAmount(text()));
        if (ok)
            *ok = true;
        return v;
    } catch (const POSUtils::EConvertError&) {
        if (ok)
            *ok = false;
        // Returns 0 with ok false, so callers must check ok to tell a bad text from zero.
        return 0;
    }
}

void TAmountEdit::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    // Editing and moving keys keep their duty; a key typing a character must be a digit or the
    // first separator.
    if (!t.isEmpty() && t[0].isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Shift is not filtered, so shifted keys still go through AcceptsKey. A refused key is
        // accepted so that it does not reach the parent.
        if (!AcceptsKey(t, text(), selectedText())) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TAmountEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // Emitted after the base handling, so the cursor has already moved to the click.
    emit touched();
}
