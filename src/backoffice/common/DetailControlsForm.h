#pragma once
// The back-office detail areas use the data-aware controls of the widgets library under their own
// names.

#include "widgets/dbcontrols/DetailControls.h"

namespace BackOffice {

using DbControls::TDBCheckBox;
using DbControls::TDBEdit;
using DbControls::TDBLookupComboBox;
using DbControls::TDBMemo;

} // namespace BackOffice
