#include "devices/drawer/CashDrawerOptsForm.h"

#include "core/text/Tr.h"
#include "core/services/Prompt.h"

namespace CashDrawerOpts {
bool ShowCashDrawerOpts(QWidget*, Services::IPOSCashDrawer&, const QString&) {
    Services::Prompt().information(
        QString(), Tr(6520, QStringLiteral("\"%1\" is not available yet.")).arg(QStringLiteral("Cash Drawer Options")));
    return false;
}
} // namespace CashDrawerOpts
