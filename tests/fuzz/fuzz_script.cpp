// The template script language: any text runs to a result or a positioned error, within its limits.
#include "FuzzSupport.h"

#include "core/script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    // Smaller limits than a bill's keep each run short; the limits themselves are what is tested.
    Script::Limits limits;
    limits.maxSteps = 20000;
    limits.maxTextLength = 64 * 1024;
    const Script::Result r = Script::Run(Fuzz::Text(data, size), limits);
    Fuzz::Check(r.ok == r.error.isEmpty());
    Fuzz::Check(r.output.size() <= limits.maxTextLength);
    return 0;
}
