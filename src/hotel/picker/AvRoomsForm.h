#pragma once
// "Available Rooms": the rooms free for a period (Room, Type), from which the stay and reservation
// pages add a room. Add (the default button, also a double click) closes with the current room; it is
// disabled while the list is empty.

#include "hotel/picker/AvRooms.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class TVelmorButton;
class TVelmorDBGrid;

class TfrmAvRooms : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmAvRooms")
public:
    TfrmAvRooms(Db::Database& db, Db::DataSet& roomTypes, bool onlyClean, const QDateTime& fromDate,
                const QDateTime& toDate, QWidget* parent = nullptr);

    AvRooms::TAvRoomsLogic& Logic() { return m_logic; }

    TVelmorDBGrid* grdAvRooms;
    TVelmorButton* btnAdd;
    TVelmorButton* btnCancel;

private:
    void UpdateButtons();
    AvRooms::TAvRoomsLogic m_logic;
};

namespace AvRooms {

// Shows the picker over the rooms free from fromDate to toDate (clean ones only when onlyClean); true
// with roomId set when the user pressed Add, false on Cancel (roomId untouched).
bool SelectRoom(int& roomId, bool onlyClean, const QDateTime& fromDate, const QDateTime& toDate);

// The dialog as SelectRoom runs it (exec); replaced by tests, which answer for the user.
using Runner = std::function<int(TfrmAvRooms& dialog)>;
Runner SetRunner(Runner runner);

} // namespace AvRooms
