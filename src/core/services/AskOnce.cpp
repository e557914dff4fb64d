/*
 * Holds one fixed entry per question and a single installed asker, and applies the ask-once rule.
 * The remembered answer is read first, and the asker is consulted only while the ask flag is on.
 * Its reply then overwrites both the remembered answer and the flag.
 */
#include "core/services/AskOnce.h"

#include "core/text/Tr.h"

namespace Tip {

namespace {

using POSUtils::ProgramSettings;

// Entries must stay in the order of the Question enum, because Info indexes this array by the
// enum's value.
const QuestionInfo kQuestions[] = {
    {181,
     "You just printed the bill. Do you want immediately close the order?\n"
     "It might be useful automatically close the order if you are working in fast food restaurant. "
     "You can always change this option in main menu - Configuration - Preferences.\n\n"
     "Please press Yes for closing the order or No in opposite case.",
     true, "AskForCloseOrder", &ProgramSettings::AskForCloseOrder, "CloseOrderAfterPrint",
     &ProgramSettings::CloseOrderAfterPrint},
    {287,
     "You just took payment in full and ready to close order. Would you like to print bill now?\n\n"
     "You can always change this option in main menu - Configuration \u2013 Preferences - Order.\n\n"
     "Please press Yes to print bill or No in opposite case.",
     // Ticked: the answer is then used without asking; Configuration > Preferences > Order changes it.
     true, "AskForPrintBillAfterCloseOrder", &ProgramSettings::AskForPrintBillAfterCloseOrder,
     "PrintBillAfterCloseOrder", &ProgramSettings::PrintBillAfterCloseOrder},
    {519,
     "You just tried our program. We need to know your feedback in order to improve quality of the program.\n\n"
     "Would you like to answer on few questions about using our program?",
     false, "AskForFeedback", &ProgramSettings::AskForFeedback, nullptr, nullptr},
};

// Not owned; it is set through SetAsker, and nullptr means nothing is asked.
IAsker* g_asker = nullptr;

} // namespace

const QuestionInfo& Info(Question question) { return kQuestions[static_cast<int>(question)]; }

QString QuestionText(Question question) {
    const QuestionInfo& q = Info(question);
    return Tr(q.textId, QString::fromUtf8(q.english));
}

IAsker* Asker() { return g_asker; }

IAsker* SetAsker(IAsker* asker) {
    IAsker* previous = g_asker;
    g_asker = asker;
    return previous;
}

bool AskOnce(Question question, ProgramSettings& settings) {
    const QuestionInfo& q = Info(question);
    // A question without a remembered answer gives false whenever it is not asked.
    const bool remembered = q.answer ? settings.*q.answer : false;
    if (!(settings.*q.ask) || !g_asker)
        return remembered;
    const Reply reply = g_asker->Ask(QuestionText(question), q.dontShowPreset);
    if (q.answer)
        settings.*q.answer = reply.yes;
    // Ticking the box turns the flag off, so later calls return the stored answer without asking.
    settings.*q.ask = !reply.dontShow;
    return reply.yes;
}

bool AskOnce(Question question) {
    POSUtils::ProgramSettings& settings = POSUtils::EditSettings();
    const QuestionInfo& q = Info(question);
    // Taken before the call, which can turn the flag off; the settings are confirmed only when a
    // question was actually shown.
    const bool asked = settings.*q.ask && g_asker;
    const bool answer = AskOnce(question, settings);
    if (asked)
        POSUtils::SettingsConfirmed(); // the answer and "do not ask again" are settings
    return answer;
}

} // namespace Tip
