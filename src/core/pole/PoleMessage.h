#pragma once
// The customer display's six sale events ("OnNewOrder", "OnAddItemToOrder", "OnPrintBill",
// "OnShowPaymentWindow", "OnAddPayment", "OnClosePaymentWindow"): the event's message rows (tables
// PoleEvent and PoleMsg) with their tags filled, or a default text when the event has none, shown on
// the pole display (with UsePole) and mirrored into the order screen's flagged panel (with
// PoleOnFlagged). A display that cannot be opened or claimed keeps the event silent.
//
// The display comes from the installed source (the device layer's line display); without one the
// null display stands in, which never opens.

#include "core/services/Devices.h"
#include "core/services/OrderScreen.h"
#include "core/services/PoleDisplay.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace Db {
class Database;
}

namespace POSUtils {

struct PoleMsgRow {
    QString Text;
    QVariant CursorRow; // null: at the cursor
    QVariant CursorColumn;
    bool Blink = false;
};

struct PoleEventRows {
    bool Found = false; // a PoleEvent row of that code exists
    bool Used = false; // its useevent is "1"
    QList<PoleMsgRow> Messages;
};

// The event of that code and its messages in row order.
PoleEventRows LoadPoleEvent(Db::Database& db, const QString& code);

// "Good morning!" after 05:00 and before 12:00, "Good afternoon!" from 12:00 to before 18:00,
// "Good evening!" otherwise.
QString PoleGreeting(const QTime& time);
// The text of an event without message rows.
QString PoleDefaultText(const QString& event, const Services::PoleTags& tags);
// A message row's text with the date, time and amount tags, the event's tags and the greeting filled.
QString FillPoleText(const QString& text, const Services::PoleTags& tags, const QDateTime& now);

// Where an event goes and how the display is set up.
struct PoleOutput {
    bool UsePole = false;
    bool OnFlagged = false;
    QString ConMethod, DeviceName, Port, CommandGroup;
    Services::IPOSLineDisplay* Display = nullptr; // needed with UsePole
    Services::IOrderScreen* Screen = nullptr; // needed with OnFlagged
};

// Shows the loaded event (steps after the look-up); nothing when it is not found or not used.
void ShowPoleEvent(const QString& event, const PoleEventRows& rows, const Services::PoleTags& tags,
                   const PoleOutput& out, const QDateTime& now);

// The line display the events use (the device holder's, made on first use); nullptr: none.
using LineDisplaySource = std::function<Services::IPOSLineDisplay*()>;
LineDisplaySource SetLineDisplaySource(LineDisplaySource source); // returns the previous one

// The program's customer display: settings from Settings(), rows from the data module's
// connection, the order screen of Services::OrderScreen().
class PoleMessages : public Services::IPoleDisplay {
public:
    void ShowPoleMessage(const QString& event, const Services::PoleTags& tags) override;
};

} // namespace POSUtils
