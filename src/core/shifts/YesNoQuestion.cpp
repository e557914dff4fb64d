/*
 * Keeps the program's yes/no question window behind a file-local pointer that starts at, and falls
 * back to, the null question, which answers No.
 */
#include "core/shifts/YesNoQuestion.h"

namespace DBLogic {

namespace {
NullYesNoQuestion yesNoNullQuestion;
IYesNoQuestion* yesNoCurrent = &yesNoNullQuestion;
} // namespace

IYesNoQuestion& YesNoQuestion() { return *yesNoCurrent; }

IYesNoQuestion* SetYesNoQuestion(IYesNoQuestion* question) {
    // Reports nullptr, not the null question's address, when no window was installed.
    IYesNoQuestion* previous = yesNoCurrent == &yesNoNullQuestion ? nullptr : yesNoCurrent;
    yesNoCurrent = question ? question : &yesNoNullQuestion;
    return previous;
}

} // namespace DBLogic
