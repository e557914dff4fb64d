#include "devices/display/PoleDetailsForm.h"

#include "core/text/Tr.h"
#include "core/services/Prompt.h"

namespace PoleDetails {
bool ShowPoleDetails(QWidget*) {
    Services::Prompt().information(
        QString(), Tr(6520, QStringLiteral("\"%1\" is not available yet.")).arg(QStringLiteral("Pole Settings")));
    return false;
}
} // namespace PoleDetails
