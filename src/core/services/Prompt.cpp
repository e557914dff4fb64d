/*
 * Keeps the installed prompt, falling back on nullptr to the null prompt, which answers no.
 */
#include "core/services/Prompt.h"

namespace Services {

namespace {
NullPrompt g_null;
IPrompt* g_prompt = &g_null;
} // namespace

IPrompt& Prompt() { return *g_prompt; }

IPrompt* SetPrompt(IPrompt* prompt) {
    IPrompt* previous = g_prompt;
    g_prompt = prompt ? prompt : &g_null;
    return previous;
}

} // namespace Services
