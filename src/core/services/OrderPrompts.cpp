/*
 * Keeps the installed order prompts; the pointer is never null, starting at and falling back to
 * the null prompts that answer cancelled.
 */
#include "core/services/OrderPrompts.h"

namespace Services {

namespace {
NullOrderPrompts g_orderPromptsNull;
IOrderPrompts* g_orderPrompts = &g_orderPromptsNull;
} // namespace

IOrderPrompts& OrderPrompts() { return *g_orderPrompts; }

IOrderPrompts* SetOrderPrompts(IOrderPrompts* prompts) {
    IOrderPrompts* previous = g_orderPrompts;
    g_orderPrompts = prompts ? prompts : &g_orderPromptsNull;
    return previous;
}

} // namespace Services
