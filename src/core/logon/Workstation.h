#pragma once
// The workstation this computer is: found (or added) by its network name after every log-on, with the
// sales location it sells from and the stock location that location takes stock from. Also the path
// helper for this computer's own shares and the refresh broadcast to the other workstations.

#include "core/db/Database.h"

#include <QHostAddress>
#include <QString>

namespace POSUtils {

// Registers the computer (computerName; empty when the system gives none) and fills the log-on
// state's workstation id, name, code, sales and stock locations, then the status bar's locations.
// configuredDbPath is the database path of the configuration: the test database "vantor-test.fdb"
// first hands its sample workstation to this computer. A sales location whose row or stock location
// is missing takes stock location 1, never 0 ("all"). Throws Db::SqlError.
void RegisterWorkstation(Db::Database& db, const QString& computerName, const QString& configuredDbPath);
// With the system's computer name and the configured path of section "Database".
void RegisterWorkstation(Db::Database& db);

// The name of a sales location; empty when there is no such row.
QString SalesLocationName(Db::Database& db, int salesLocationId);

// "//COMPUTER/rest" or "\\COMPUTER\rest" with this computer's name (any letter case) becomes "rest".
QString StripLocalUncPrefix(const QString& path, const QString& computerName);
QString StripLocalUncPrefix(const QString& path);

// The refresh broadcast: the text's bytes in one datagram to port 8001 of the broadcast address,
// through a socket of its own, while this workstation's refresh listener is active; while it is not,
// nothing is sent (true). A failed send is written to the status bar and returns false; it never
// throws into the command that sent it.
inline constexpr quint16 kRefreshPort = 8001;
bool SendUdpMessage(const QString& text);
// Set by the main window's refresh listener as it starts and stops.
void SetUdpServerActive(bool active);
bool UdpServerActive();
// Tests send to a loopback receiver instead: a null address restores the broadcast address.
void SetUdpTarget(const QHostAddress& address, quint16 port);

} // namespace POSUtils
