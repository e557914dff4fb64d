#pragma once
// The own button as windows lay it out in code: its design name, its caption looked up by text id
// (the English text when the id is 0) and the id kept as its tag, so the window's translation finds it.

#include <QString>

class QDialog;
class QHBoxLayout;
class QWidget;
class TVelmorButton;

TVelmorButton* MakeTextButton(QWidget* parent, const QString& name, int textId, const QString& english);

// How a dialog's OK/Cancel row differs from the usual one: the payment dialogs keep their own button
// height, Cancel text id and modal result.
struct OkCancelRowLook {
    int height = 44;
    int cancelTextId = 380;
    int cancelResult = 0; // 0: Cancel rejects the dialog; otherwise the dialog ends with this result
};

// A dialog's "OK" (45) and "Cancel" buttons, btnOK and btnCancel, 110 wide at least, in a row at the
// right. Cancel and Escape end the dialog; what OK does is the caller's to connect.
QHBoxLayout* MakeOkCancelRow(QDialog* dialog, TVelmorButton** ok, TVelmorButton** cancel,
                             const OkCancelRowLook& look = OkCancelRowLook());
