// Formulas as the notes page hands them to the calculator: any text. A run either gives a result (a
// text result in double quotes) or fails with a message and leaves the result untouched; it never
// crashes, hangs or runs out of stack, also when a formula evaluates itself.
#include "FuzzSupport.h"

#include "backoffice/calc/Calc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    if (size > 4096)
        return 0; // formulas are short texts typed by a person
    TCalcul calc([] { return QDateTime(QDate(2024, 2, 9), QTime(13, 5, 7, 250)); });
    calc.Formula = Fuzz::Text(data, size);
    const QString untouched = QStringLiteral("\x01untouched");
    QString result = untouched;
    const bool ok = calc.Calculate(result);
    Fuzz::Check(ok != calc.Failed);
    if (ok) {
        Fuzz::Check(result != untouched && calc.ErrorText.isEmpty());
        Fuzz::Check(calc.ResultKind != 2 || TCalcul::IsQuoted(result));
    } else {
        Fuzz::Check(result == untouched && !calc.ErrorText.isEmpty());
    }
    return 0;
}
