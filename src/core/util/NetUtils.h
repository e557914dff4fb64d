#pragma once
// Internet state and the computer's name.

#include "core/util/Connectivity.h"

#include <QString>

#include <memory>

namespace NetUtils {

// Through the installed Connectivity (the system's until one is installed).
bool IsInternetConnected();
// Installs connectivity (nullptr: the system's again) and returns the previous one.
std::shared_ptr<Connectivity> SetConnectivity(std::shared_ptr<Connectivity> connectivity);

} // namespace NetUtils

// The computer's network name, empty when the system gives none.
QString GetComputerNameStr();
