#pragma once
// The cash drawer's connection dialog ("Cash Drawer Options"), opened from the bill configuration
// dialog's "Details..." beside the drawer's device name.

#include <QString>

class QWidget;
namespace Services {
class IPOSCashDrawer;
}

namespace CashDrawerOpts {
// Edits how `drawer` is connected; `ldn` is the drawer name typed in the calling dialog. True when the
// dialog was closed with OK and the settings are valid.
bool ShowCashDrawerOpts(QWidget* parent, Services::IPOSCashDrawer& drawer, const QString& ldn);
} // namespace CashDrawerOpts
