/*
 * Keeps the program-wide worker logger behind a file-local pointer that starts at, and falls back
 * to, the null logger, so every LogEvent call has an object.
 */
#include "core/services/WorkerLogger.h"

namespace Services {

namespace {
NullWorkerLogger g_nullLogger;
IWorkerLogger* g_logger = &g_nullLogger;
} // namespace

IWorkerLogger& WorkerLogger() { return *g_logger; }

IWorkerLogger* SetWorkerLogger(IWorkerLogger* logger) {
    IWorkerLogger* previous = g_logger;
    g_logger = logger ? logger : &g_nullLogger;
    return previous;
}

} // namespace Services
