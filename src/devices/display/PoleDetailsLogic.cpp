/*
 * Wraps the data module's pole event query and message table for the Pole Settings window: Open
 * loads or rereads both, PostEdits and CancelEdits settle pending edits messages first, and
 * ShowMessage stores them before sending the selected event's code to the customer display.
 */
#include "devices/display/PoleDetailsLogic.h"

#include "core/data/DataModule.h"
#include "core/db/DataSetModel.h"
#include "core/services/PoleDisplay.h"

TPoleDetailsLogic::TPoleDetailsLogic(DataModule& dm) : m_dm(dm) {}

Db::DataSet& TPoleDetailsLogic::Events() const { return m_dm.qryPoleEvent; }

Db::DataSet& TPoleDetailsLogic::Messages() const { return m_dm.tblPoleMsg; }

void TPoleDetailsLogic::Open() {
    // Open already (an earlier window, another user of the shared data): shown as stored now.
    if (Events().isOpen())
        Events().refresh();
    else
        Events().open();
    if (Messages().isOpen())
        Messages().refresh();
    else
        Messages().open();
}

QString TPoleDetailsLogic::CurrentEventCode() const {
    if (!Events().isOpen() || Events().currentRow() < 0)
        return QString();
    return Events().value(QStringLiteral("code")).toString().trimmed();
}

bool TPoleDetailsLogic::PostEdits() {
    // The && stops at the first refusal: a message row that will not post leaves the event row
    // unposted and still in edit.
    return Db::RowEditor(Messages()).postIfEditing() && Db::RowEditor(Events()).postIfEditing();
}

void TPoleDetailsLogic::CancelEdits() {
    if (Messages().isEditing())
        Messages().cancel();
    if (Events().isEditing())
        Events().cancel();
}

bool TPoleDetailsLogic::ShowMessage() {
    if (!PostEdits())
        return false;
    const QString code = CurrentEventCode();
    if (code.isEmpty())
        return false;
    POSUtils::ShowPoleMessage(code, {});
    return true;
}
