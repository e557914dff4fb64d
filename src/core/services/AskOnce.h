#pragma once
// The ask-once questions: a question with Yes and No and the box "Dont show me this message again".
// Each question has an ask flag and (but for the feedback question) a remembered answer among the
// program-wide settings of section "Main". While the flag is on the question is shown; afterwards the
// answer is remembered and the flag becomes the opposite of the box. While the flag is off the
// remembered answer is used without asking. The values are saved with the settings at shut-down.
//
// The window that asks is installed by the application (the one TfrmTip of the run); without one
// (tests, a program without windows) nothing is asked and nothing changes.

#include "core/state/Settings.h"

#include <QString>

namespace Tip {

enum class Question {
    CloseOrderAfterPrint, // after Print Bill printed the bill of an open order: close it now?
    PrintBillAfterCloseOrder, // after payment in full on the order screen: print the bill?
    Feedback, // when the main window closes: open the feedback page?
};

struct QuestionInfo {
    int textId;
    const char* english; // UTF-8
    bool dontShowPreset; // the box's state when the question appears
    const char* askKey;
    bool POSUtils::ProgramSettings::*ask;
    const char* answerKey; // nullptr: the answer is not remembered
    bool POSUtils::ProgramSettings::*answer; // nullptr likewise
};

const QuestionInfo& Info(Question question);
// The translated question (line breaks as "\n").
QString QuestionText(Question question);

struct Reply {
    bool yes = false; // Yes was pressed; No and closing the window give false
    bool dontShow = false; // the box's state when the window closed
};

class IAsker {
public:
    virtual ~IAsker() = default;
    virtual Reply Ask(const QString& text, bool dontShowPreset) = 0;
};

IAsker* Asker();
// Installs the asking window (not owned); nullptr removes it. Returns the previous one.
IAsker* SetAsker(IAsker* asker);

// Applies the contract to settings and returns the answer: Yes, or the remembered answer while the
// flag is off (false for a question without one). Without an installed asker: the remembered answer,
// settings unchanged.
bool AskOnce(Question question, POSUtils::ProgramSettings& settings);
// The same on the program-wide settings.
bool AskOnce(Question question);

} // namespace Tip
