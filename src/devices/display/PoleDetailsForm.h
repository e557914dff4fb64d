#pragma once
// The pole display's settings ("Pole Settings"): which texts the customer display shows for which
// event. Opened from the bill configuration dialog's "Details..." of the pole.

class QWidget;

namespace PoleDetails {
// True when closed with "Close".
bool ShowPoleDetails(QWidget* parent);
} // namespace PoleDetails
