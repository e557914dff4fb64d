#pragma once
// Answers the yes/no questions in turn (No when the list is used up) and records them; installed for
// its lifetime.

#include "support/AnsweringYesNo.h"

namespace TestSupport {

class ScriptedYesNo : public AnsweringYesNo {
public:
    ScriptedYesNo() : AnsweringYesNo(false) {}
};

} // namespace TestSupport
