#include "sales/modifiers/ChooseModPrompts.h"

#include "core/data/DataModule.h"
#include "sales/modifiers/ChooseModForm.h"

#include <QApplication>

namespace ChooseMod {

void ModifierOrderPrompts::ChooseModifiers(int, int lineId) {
    if (!HasDataModule() || lineId <= 0)
        return;
    // A window per showing: it keeps nothing between showings, and its layouts are written when it goes,
    // before the data sets it shows can go at shut-down.
    QWidget* parent = QApplication::activeWindow();
    TfrmChooseMod chooser(frmDM(), m_scanner ? m_scanner() : nullptr, parent);
    chooser.Choose(lineId);
}

} // namespace ChooseMod
