#pragma once
// Window side of the Access upgrade: the one message box that lists the errors the upgrade collected.

#include <QString>

class QWidget;

namespace Access {

// Shows the collected errors (TAccessDbUpgrader::CollectedErrors) in the upgrade's message box over
// parent, without the busy cursor; nothing when there are none.
void ShowAccessUpgradeErrors(QWidget* parent, const QString& collectedErrors);

} // namespace Access
