#pragma once
// The own button as windows lay it out in code: its design name, its caption looked up by text id
// (the English text when the id is 0) and the id kept as its tag, so the window's translation finds it.

#include <QString>

class QDialog;
class QHBoxLayout;
class QWidget;
class TVelmorButton;

TVelmorButton* MakeTextButton(QWidget* parent, const QString& name, int textId, const QString& english);

// A dialog's "OK" (45) and "Cancel" (380) buttons, btnOK and btnCancel, 110 x 44 at least, in a row at
// the right. Cancel and Escape reject the dialog; what OK does is the caller's to connect.
QHBoxLayout* MakeOkCancelRow(QDialog* dialog, TVelmorButton** ok, TVelmorButton** cancel);
