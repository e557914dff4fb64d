#pragma once
// The account lines of a hotel stay's folio: every client-account move that carries the stay, with
// what each kind adds: a deposit or withdrawal (type 1) no taxes; a room charge (type 2) its room,
// period and taxes from the charge; anything else is a sale on account, with the order's id and taxes.
// One read (the moves joined with their charge, room and order) serves the stay page's account data
// set, the template folio and the printed one.

#include "core/db/DataSet.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace Folio {

struct FolioLine {
    int moveId = 0;
    QDateTime date;
    int clientId = 0;
    int moveType = 0;
    int moveOrderId = 0;
    double amount = 0;
    QString description; // the move type's name
    QString roomCode; // room charges
    QVariant fromDate, toDate; // room charges
    QVariant orderId; // sales on account
    bool hasTaxes = false; // false for deposits and withdrawals: their tax cells stay empty
    std::array<double, 6> tax{};
};

struct FolioItem {
    QString name;
    double qty = 0;
    double price = 0;
};

// The stay's moves with their joined columns; parameter :stayid.
QString FolioLinesSql();
std::vector<FolioLine> ReadFolioLines(Db::Database& db, int stayId);
// The items of a sale on account, in the order they were rung.
std::vector<FolioItem> ReadOrderItems(Db::Database& db, int orderId);

// Sets a data set up as the stay's account lines (qryClientAccount): the joined select and the
// calculated fields movetypename, tax1 .. tax6, roomcode, fromdate, todate and orderid.
Db::HookLink SetUpAccountLines(Db::DataSet& ds);
// The line of the data set's current row.
FolioLine LineOf(const Db::DataSet& ds);

} // namespace Folio
