#pragma once
// What the "Pole Settings" window does, without widgets: it edits the data module's events
// (qryPoleEvent) and the selected event's messages (tblPoleMsg, a detail of the event), whose field
// rules give a new message the selected event's id, blink "0" and an empty text. Edits are stored when
// the data sets post them: the navigator, moving to another row, "Show Message" and "Close".

#include <QString>

class DataModule;
namespace Db {
class DataSet;
}

class TPoleDetailsLogic {
public:
    explicit TPoleDetailsLogic(DataModule& dm);

    Db::DataSet& Events() const;
    Db::DataSet& Messages() const;

    // Opens both data sets, or reads them again when open (the messages follow the event row).
    void Open();
    // The event code of the selected row ("OnNewOrder", ...), empty without one.
    QString CurrentEventCode() const;
    // Posts what is being edited, messages first; false after the refusal was shown (the row stays in
    // edit).
    bool PostEdits();
    void CancelEdits();
    // Stores the edits, then shows the selected event on the customer display now, as a sale would: an
    // event whose "Use Event?" is off shows nothing. False when nothing could be shown for lack of a
    // stored event.
    bool ShowMessage();

private:
    DataModule& m_dm;
};
