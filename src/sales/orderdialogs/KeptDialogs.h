#pragma once
// The order dialogs kept for the run (the discount list, the worker chooser): made on first use and
// freed at shut-down, while the application still stands.

class QWidget;

namespace OrderDialogs {
void KeepDialog(QWidget* dialog);
void FreeKeptDialogs();
} // namespace OrderDialogs
