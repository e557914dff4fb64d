#pragma once
// What the Clients page does besides showing its lists, without any widget: the search of the shared
// client list (frmDM().qryClients) and the keyboard-wedge card text, the delete of a client with its
// files, account moves and loyalty points, the writes of choosing a client for an order, the account
// rows (deposits applied to orders, deleting a deposit), the attached files, the export and the
// columns offered to the import. Tests drive these directly.

#include "core/db/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TCheckBoxListItems;

namespace Clients {

// ClientsMode: what the page's choose command does with the current client.
enum Mode : int {
    mdBrowse = 0, // a new order for the client
    mdChooseForOrder = 1, // the client of the order ownerId
    mdReservationGuest = 2, // the hotel's (IClientChooseTarget)
    mdStayGuest = 3,
    mdStayRoomPayer = 4,
};

// ---- Search

// A card swiped through a keyboard-wedge reader types "%track1?;track2?": taken as such only when the
// text holds "%" and ";" and more than one "?". Track 1 is what follows the first "%" up to the next
// "?"; track 2 what follows the next ";" up to the next "?" (to the end when there is none).
struct WedgeCard {
    QString track1, track2;
};
std::optional<WedgeCard> ParseWedgeCard(const QString& text);

// The text to search for: the typed text trimmed; with the card reader in use a wedge swipe becomes
// its track 2, trimmed (*wasCard set).
QString SearchTextOf(const QString& typed, bool useMsr, bool* wasCard = nullptr);

// The columns the list may be ordered by (the grid's sortable columns); anything else orders by lname.
const QStringList& SortColumns();
// "select * from Client", with the search condition when asked (parameters :pattern, :code and
// :barcode), then "ORDER BY <column> asc|desc".
QString ListSql(bool withSearch, const QString& sortField, bool descending);
// Re-opens the client list for the search text (empty: every client). The text is bound, never put
// into the SQL: lowered and LIKE-escaped inside "%...%" for the text columns, lowered for the exact
// code and barcode. Throws Db::SqlError when the database fails.
void RefreshClientList(Db::DataSet& clients, const QString& searchText, const QString& sortField = {},
                       bool descending = false);

// ---- Delete

// Deletes the current client of the list with its files, account moves and loyalty points, in one
// transaction: a refusal of any statement keeps all of them (shown through the prompt). Orders,
// deposits and payments keep the client id. A row being inserted is only dropped.
bool DeleteClient(Db::DataSet& clients);

// ---- Choose for an order (mode 1)

// The client's overdue amount (remaining due of its non-open orders on account, due 1 to 30000 days
// ago): the reports install it; 0 without one.
using OverdueFn = std::function<double(Db::Database& db, int clientId)>;
void SetOverdueSource(OverdueFn overdue);
bool HasOverdueSource();
double ClientOverdue(Db::Database& db, int clientId);
// "The customer has overdue: " followed by the amount in the money format.
QString OverdueMessage(double amount);

struct OrderClient {
    int clientId = 0;
    QVariant discPerc; // null: the order's discount stays
    int termc = 0; // payment term in days; 0: the due date stays
};
// Writes the order's client, the client's discount (when set) and, with due dates in use, the due date
// today + termc (when termc > 0), in one transaction. False (shown) when refused.
bool WriteOrderClient(Db::Database& db, int orderId, const OrderClient& client, bool useDueDates, const QDate& today);
// The current row of the client list as OrderClient.
OrderClient OrderClientOf(Db::DataSet& clients);

// ---- Account

// The client's account rows, newest first, with the applied order's number (orderno, 0 when none) and
// the move-type text (movetypename). Parameter :clientid.
QString AccountListSql();
// The Loyalty Points tab (oldest first), the Files tab (without the bodies) and the Orders tab (orders,
// not quotes, newest first); parameter :clientid.
QString LoyaltyListSql();
QString FilesListSql();
QString OrdersListSql();
// "Total points": the sum of the client's points, empty when it has none. Throws Db::SqlError.
QString TotalPointsText(Db::Database& db, int clientId);
// Choose Order applies only to a row applied to no stay and no order yet.
bool CanChooseOrder(const QVariant& stayId, const QVariant& orderId);

// An order of the client with a sales-on-account move, as the account-order chooser lists it.
struct AccountOrder {
    int orderId = 0;
    int orderNo = 0;
    QDateTime sdate;
    double total = 0;
    QVariant dueDate;
    double totalDue = 0; // due on account plus what is paid towards it (deposits are negative)
};
// The orders of the client whose Total Due is at least depositAmount, by order id (parameters :clientid
// and :deposit; columns orderid, orderno, sdate, total, duedate, totaldue). Throws Db::SqlError.
QString QualifyingOrdersSql();
QList<AccountOrder> QualifyingOrders(Db::Database& db, int clientId, double depositAmount);
// Sets the account row's orderid and saves it. False (shown) when refused.
bool SetAccountRowOrder(Db::Database& db, int clientAccountId, int orderId);
// Delete Deposit on an account row: only a deposit row (move type 1) deletes its deposit (moveorderid)
// with its payments and moves; any other row is left alone and gives false.
bool DeleteDepositOfRow(Db::Database& db, int moveTypeId, int moveOrderId);

// ---- Files

// "file" + "." + ext, or "file" when ext is empty: the temporary name a file is viewed under.
QString ViewFileName(const QString& ext);
// A new ClientFile row: name and ext (without its point) from the path, the bytes of the file. The new
// id, or 0 with the message in *error.
int AddFile(Db::Database& db, int clientId, const QString& path, QString* error);
int StoreFile(Db::Database& db, int clientId, const QString& name, const QString& ext, const QByteArray& body,
              QString* error);
// The file's bytes written to path (whole or not at all). False with the message in *error.
bool SaveFileBody(Db::Database& db, int clientFileId, const QString& path, QString* error);
// A scanned image: written as "file.bmp" in folder, converted to "file.jpg" (JPEG, quality 90) and
// stored as name "file", ext "jpg". The new id, or 0 with the page's message in *error.
int StoreScannedImage(Db::Database& db, int clientId, const QImage& image, const QString& folder, QString* error);
QString NoImageMessage(); // "Cannot acquire image from scanner. ..."
QString CannotSaveImageMessage(); // "Cannot save acquired image to file. ..."

// ---- Export and import

// The header line and one line per client of the whole table in clientid order; fields joined by tabs,
// a tab, CR or LF inside a value becomes a blank (notes: CR removed, LF a blank), so every line keeps
// its columns. Lines joined by "\n" (the file gets CR LF). Throws Db::SqlError.
QString ExportText(Db::Database& db);
bool ExportClients(Db::Database& db, const QString& fileName, QString* error);

// The import's columns of table "Client", in their order, each taken as text: fname, lname, phone
// (ticked), fax, mobile, email, street1, street2, jobtitle, company, zip, city, notes. A caption left
// empty takes its English default.
struct ImportCaptions {
    QString fname, lname, phone, fax, mobile, email, street1, street2, jobtitle, company, zip, city, notes;
};
void BuildImportColumns(TCheckBoxListItems& items, const ImportCaptions& captions = {});

// ---- What the page shows

struct PageRules {
    bool editing = true; // New, Save, Edit, Delete, Export, Add/Delete/Save File; fields editable
    bool import = false;
    bool orderButtons = false; // Show Order (both tabs), Choose Order
    bool deleteDeposit = false;
    bool printForm = false;
    bool depositButton = false;
    bool accountTab = false;
    bool accountLimits = false;
    bool folioColumn = false;
    bool limitEditable = false; // account limit: administrators only
};
// rights: the 41 worker rights; flavour: POSUtils::ProductFlavour().
PageRules Rules(bool isAdmin, const bool* rights, int flavour, bool useClientAccounts, bool useAccountLimits);

// The choose button's caption by mode and its text id (5, 265, then the hotel's).
QString ChooseCaption(int mode);
int ChooseCaptionId(int mode);

// The lists of the client-type and activity drop-downs (keys CLIENTTYPEID, CLIENTACTID; NAME).
QString ClientTypesSql();
QString ClientActivitiesSql();

} // namespace Clients
