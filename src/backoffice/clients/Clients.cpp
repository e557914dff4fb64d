/*
 * The widget-free work of the Clients page: it builds the SQL for the client list and its tabs,
 * binds search text as parameters and runs the page's writes. The client delete, the order's
 * client, an account row's order and a stored file each group their statements in
 * Db::RunInTransaction or Db::TryInTransaction. The overdue amount comes from a function kept in a
 * static slot that the reports install; without it ClientOverdue gives 0. Files reach the
 * ClientFile table through StoreFile, whether from a path or from a scanned image converted to
 * JPEG on disk first. The export turns the whole client table into tab-separated lines, and Rules
 * maps the worker rights and settings to what the page shows.
 */
#include "backoffice/clients/Clients.h"

#include "core/accounts/ClientAccounts.h"
#include "core/choose/CheckListItems.h"
#include "core/db/LikePattern.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

namespace Clients {

namespace {

// Converts an ASCII literal to a QString as Latin-1.
QString cl(const char* s) { return QString::fromLatin1(s); }

// A function-local static, empty until SetOverdueSource fills it.
OverdueFn& overdueSource() {
    static OverdueFn fn;
    return fn;
}

// A value of the export: a tab, CR or LF would break the line into more columns or lines.
QString exportField(const QVariant& v) {
    // A null value becomes empty text.
    QString out = v.isNull() ? QString() : v.toString();
    // CR is removed rather than blanked, so a CR LF inside a value becomes a single blank:
    // "a\r\nb" gives "a b".
    out.remove(u'\r');
    // Tab, LF and the Unicode line and paragraph separators each become a blank, so the value
    // stays in one column of one line.
    for (QChar& c : out)
        if (c == u'\t' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return out;
}

} // namespace

// ---- Search

std::optional<WedgeCard> ParseWedgeCard(const QString& text) {
    // A text with one "?" or fewer is rejected; "%B123^X?;456=78?" passes. After the "%" comes
    // "B123^X?;456=78?", so track 1 is "B123^X", and the text after the ";" up to the next "?"
    // gives track 2 "456=78".
    if (!text.contains(u'%') || !text.contains(u';') || text.count(u'?') <= 1)
        return std::nullopt;
    WedgeCard card;
    QString rest = text.mid(text.indexOf(u'%') + 1);
    qsizetype q = rest.indexOf(u'?');
    card.track1 = q < 0 ? rest : rest.left(q);
    const qsizetype semi = rest.indexOf(u';');
    if (semi < 0)
        return card; // the ";" stood before the "%": no track 2
    rest = rest.mid(semi + 1);
    q = rest.indexOf(u'?');
    card.track2 = q < 0 ? rest : rest.left(q);
    return card;
}

// wasCard may be null; when given, it is reset first so that only a real swipe sets it.
QString SearchTextOf(const QString& typed, bool useMsr, bool* wasCard) {
    if (wasCard)
        *wasCard = false;
    const QString text = typed.trimmed();
    // Without the card reader, or with nothing typed, the trimmed text is searched as it stands.
    if (text.isEmpty() || !useMsr)
        return text;
    if (const auto card = ParseWedgeCard(text)) {
        if (wasCard)
            *wasCard = true;
        // A swipe with an empty track 2 gives empty text, which RefreshClientList takes as no
        // search and so lists every client.
        return card->track2.trimmed();
    }
    return text;
}

const QStringList& SortColumns() {
    static const QStringList columns{cl("fname"),        cl("lname"),     cl("company"),   cl("phone"),
                                     cl("mobile"),       cl("fax"),       cl("email"),     cl("city"),
                                     cl("zip"),          cl("street1"),   cl("street2"),   cl("jobtitle"),
                                     cl("code"),         cl("barcode"),   cl("clientid"),  cl("accountbalance"),
                                     cl("accountlimit"), cl("birthdate"), cl("disc_perc"), cl("website")};
    return columns;
}

QString ListSql(bool withSearch, const QString& sortField, bool descending) {
    QString sql = cl("select * from Client");
    if (withSearch) {
        QStringList terms;
        // Each text column is lowered and matched with LIKE against one shared pattern, while code
        // and barcode below must match exactly.
        for (const char* c : {"fname", "lname", "company", "phone", "mobile", "fax", "city", "zip", "street1",
                              "street2", "email", "jobtitle"})
            terms << QStringLiteral("lower(%1) like :pattern escape '\\'").arg(QLatin1String(c));
        terms << cl("lower(code) = :code") << cl("lower(barcode) = :barcode");
        sql += cl(" where ") + terms.join(cl(" or "));
    }
    // The column comes from the known list only (the grid may name a calculated field).
    QString column = cl("lname");
    // The match ignores case, but the list's own spelling goes into the SQL: "FName" orders by
    // fname, while an unknown name such as a calculated field keeps lname.
    for (const QString& known : SortColumns())
        if (known.compare(sortField, Qt::CaseInsensitive) == 0)
            column = known;
    return sql + cl(" ORDER BY ") + column + (descending ? cl(" desc") : cl(" asc"));
}

void RefreshClientList(Db::DataSet& clients, const QString& searchText, const QString& sortField, bool descending) {
    const QString text = searchText.trimmed();
    clients.close();
    clients.setSql(ListSql(!text.isEmpty(), sortField, descending));
    // Parameters are bound only when the SQL has the where clause, which ListSql adds for a
    // non-empty text.
    if (!text.isEmpty()) {
        const QString lowered = text.toLower();
        // For "Smith", the pattern is "%" plus the escaped "smith" plus "%", and code and barcode
        // are bound to "smith".
        clients.setParam(cl("pattern"), QLatin1Char('%') + Db::EscapeLike(lowered) + QLatin1Char('%'));
        clients.setParam(cl("code"), lowered);
        clients.setParam(cl("barcode"), lowered);
    }
    clients.open();
}

// ---- Delete

bool DeleteClient(Db::DataSet& clients) {
    // With no current row there is nothing to delete, and the answer is false.
    if (!clients.isOpen() || clients.currentRow() < 0)
        return false;
    // A row being inserted is not in the database yet, so cancelling it is the whole delete.
    if (clients.state() == Db::DataSet::State::Insert) {
        clients.cancel();
        return true;
    }
    // Unsaved edits are discarded before the stored row is removed.
    if (clients.isEditing())
        clients.cancel();
    // The key is read before the transaction, while the client is still the current row.
    const QVariant clientId = clients.keyValue();
    Db::Database& db = clients.database();
    bool removed = false;
    const bool done = Db::RunInTransaction(db, QString(), [&] {
        // The client's file, account and loyalty rows are deleted first, and the client row itself
        // last.
        for (const char* sql :
             {"delete from clientfile where clientid=:clientid", "delete from clientaccount where clientid=:clientid",
              "delete from loyaltypoint where clientid=:clientid"})
            Db::Sql::exec(db, QLatin1String(sql), {{cl("clientid"), clientId}});
        removed = clients.remove();
        // A message is shown only when the data set has one to show.
        if (!removed && !clients.errorToShow().isEmpty())
            Services::Prompt().error(QString(), clients.errorToShow());
        // A false result counts as a refusal, so the deletes of the files, moves and points are
        // not kept either.
        return removed;
    });
    // The row left the list but nothing was kept: read the list again so the client shows.
    if (!done && removed)
        clients.refresh();
    return done;
}

// ---- Choose for an order

void SetOverdueSource(OverdueFn overdue) { overdueSource() = std::move(overdue); }
bool HasOverdueSource() { return static_cast<bool>(overdueSource()); }
// Gives 0.0 when no source is installed.
double ClientOverdue(Db::Database& db, int clientId) { return overdueSource() ? overdueSource()(db, clientId) : 0.0; }

QString OverdueMessage(double amount) {
    // The translated text is kept without its trailing blank (language files trim their values).
    return Tr(10300, QStringLiteral("The customer has overdue:")) + QLatin1Char(' ') + POSUtils::FormatAmount(amount);
}

bool WriteOrderClient(Db::Database& db, int orderId, const OrderClient& client, bool useDueDates, const QDate& today) {
    return Db::RunInTransaction(db, QString(), [&] {
        const Db::Params ids{{cl("clientid"), client.clientId}, {cl("orderid"), orderId}};
        Db::Sql::exec(db, cl("update SOrder set clientid=:clientid where orderid=:orderid"), ids);
        // A null or invalid discount leaves the order's discount as it is.
        if (!client.discPerc.isNull() && client.discPerc.isValid())
            Db::Sql::exec(db, cl("update SOrder set disc_perc=:disc_perc where orderid=:orderid"),
                          {{cl("disc_perc"), client.discPerc.toDouble()}, {cl("orderid"), orderId}});
        // With termc 30, the due date becomes midnight 30 days after today; with termc 0 or with
        // due dates not in use, it stays as it is.
        if (useDueDates && client.termc > 0)
            Db::Sql::exec(
                db, cl("update SOrder set duedate=:duedate where orderid=:orderid"),
                {{cl("duedate"), QDateTime(today.addDays(client.termc), QTime(0, 0))}, {cl("orderid"), orderId}});
        return true;
    });
}

OrderClient OrderClientOf(Db::DataSet& clients) {
    OrderClient c;
    // Without a current row the result holds clientId 0, a null discount and termc 0.
    if (!clients.isOpen() || clients.currentRow() < 0)
        return c;
    c.clientId = clients.keyValue().toInt();
    c.discPerc = clients.value(cl("disc_perc"));
    c.termc = clients.value(cl("termc")).toInt();
    return c;
}

// ---- Account

QString AccountListSql() {
    // The join takes only rows with an order, and coalesce turns the missing order number into 0
    // for the rest.
    return cl("select ClientAccount.*, coalesce(SOrder.orderno, 0) as orderno from ClientAccount left join SOrder on "
              "SOrder.orderid = ClientAccount.orderid and ClientAccount.orderid <> 0 where ClientAccount.clientid = "
              ":clientid order by ClientAccount.sdate desc, ClientAccount.clientaccountid desc");
}

QString LoyaltyListSql() {
    return cl("select * from LoyaltyPoint where clientid = :clientid order by sdate, loyaltypointid");
}

QString FilesListSql() {
    return cl("select clientfileid, clientid, name, ext from ClientFile where clientid = :clientid order by "
              "clientfileid");
}

QString OrdersListSql() {
    return cl("select orderid, orderno, sdate, persons, total, tableid from SOrder where clientid = :clientid and "
              "ordertype = 1 order by sdate desc");
}

QString TotalPointsText(Db::Database& db, int clientId) {
    const QVariant sum = Db::Sql::value(db, cl("select sum(points) from LoyaltyPoint where clientid = :clientid"),
                                        {{cl("clientid"), clientId}});
    // A sum over no rows is null, which becomes empty text rather than "0".
    return sum.isValid() && !sum.isNull() ? QString::number(sum.toLongLong()) : QString();
}

bool CanChooseOrder(const QVariant& stayId, const QVariant& orderId) {
    // toInt of a null gives 0, so a null stay or order counts as none.
    return stayId.toInt() == 0 && orderId.toInt() == 0;
}

QString QualifyingOrdersSql() {
    // Due on account: the order's sales-on-account moves; paid: the account rows applied to it.
    const QString totalDue =
        cl("(coalesce((select sum(a.amount) from ClientAccount a where a.movetypeid = 0 and a.moveorderid = "
           "o.orderid), 0) + coalesce((select sum(p.amount) from ClientAccount p where p.orderid = o.orderid), 0))");
    // The due expression is repeated in the where clause because the select's alias totaldue
    // cannot be used there. With sales on account of 100 and an applied row of -30, totaldue is
    // 70: a deposit of 50 qualifies and one of 80 does not.
    return cl("select o.orderid, o.orderno, o.sdate, o.total, o.duedate, ") + totalDue +
           cl(" as totaldue from SOrder o where o.orderid in (select c.moveorderid from ClientAccount c where "
              "c.clientid = :clientid and c.movetypeid = 0) and ") +
           totalDue + cl(" >= :deposit order by o.orderid");
}

QList<AccountOrder> QualifyingOrders(Db::Database& db, int clientId, double depositAmount) {
    QSqlQuery q = Db::Sql::select(db, QualifyingOrdersSql(),
                                  {{cl("clientid"), clientId}, {cl("deposit"), POSUtils::RoundMoney(depositAmount)}});
    QList<AccountOrder> orders;
    // A null total or totaldue becomes 0.0 instead of failing the conversion.
    const auto money = [&q](const char* f) {
        const QVariant v = Db::FieldValue(q, QLatin1String(f));
        return v.isNull() ? 0.0 : Db::DecimalValue(v);
    };
    while (q.next()) {
        AccountOrder o;
        o.orderId = Db::FieldValue(q, cl("orderid")).toInt();
        o.orderNo = Db::FieldValue(q, cl("orderno")).toInt();
        o.sdate = Db::FieldValue(q, cl("sdate")).toDateTime();
        o.total = money("total");
        o.dueDate = Db::FieldValue(q, cl("duedate"));
        o.totalDue = money("totaldue");
        orders << o;
    }
    return orders;
}

bool SetAccountRowOrder(Db::Database& db, int clientAccountId, int orderId) {
    return Db::RunInTransaction(db, QString(), [&] {
        Db::Sql::exec(db, cl("update ClientAccount set orderid=:orderid where clientaccountid=:id"),
                      {{cl("orderid"), orderId}, {cl("id"), clientAccountId}});
    });
}

bool DeleteDepositOfRow(Db::Database& db, int moveTypeId, int moveOrderId) {
    // Another move type's moveorderid is an order or a room charge: a deposit of that number would be
    // someone else's.
    if (moveTypeId != DBLogic::AccountMoveType::Deposit || moveOrderId <= 0)
        return false;
    // Only a positive id of a deposit row gets this far.
    return DBLogic::DeleteDeposit(db, moveOrderId);
}

// ---- Files

QString ViewFileName(const QString& ext) { return ext.isEmpty() ? cl("file") : cl("file.") + ext; }

int StoreFile(Db::Database& db, int clientId, const QString& name, const QString& ext, const QByteArray& body,
              QString* error) {
    int id = 0;
    QString message;
    const bool done = Db::TryInTransaction(
        db,
        [&] {
            // The name is cut to 255 characters and the extension to 10, and the new key is read
            // back from the returning clause.
            id = Db::Sql::insertReturning(db,
                                          cl("insert into ClientFile (clientid, name, ext, body) values (:clientid, "
                                             ":name, :ext, :body) returning clientfileid"),
                                          {{cl("clientid"), clientId},
                                           {cl("name"), name.left(255)},
                                           {cl("ext"), ext.left(10)},
                                           {cl("body"), body}},
                                          cl("CLIENTFILEID"))
                     .toInt();
        },
        &message);
    // 0 doubles as the failure value, with the transaction's message passed on when the caller
    // asked for it.
    if (!done) {
        if (error)
            *error = message;
        return 0;
    }
    return id;
}

int AddFile(Db::Database& db, int clientId, const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = Tr(5180, QStringLiteral("Cannot open file %1")).arg(path);
        return 0;
    }
    const QByteArray body = f.readAll();
    const QFileInfo info(path);
    // The name is everything before the last point, the extension what follows it.
    const QString file = info.fileName();
    // "scan.final.pdf" gives name "scan.final" and ext "pdf", and "README" gives ext empty.
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString name = dot < 0 ? file : file.left(dot);
    const QString ext = dot < 0 ? QString() : file.mid(dot + 1);
    return StoreFile(db, clientId, name, ext, body, error);
}

bool SaveFileBody(Db::Database& db, int clientFileId, const QString& path, QString* error) {
    QByteArray body;
    try {
        // A database failure is reported through *error instead of being thrown.
        body = Db::Sql::value(db, cl("select body from ClientFile where clientfileid=:id"), {{cl("id"), clientFileId}})
                   .toByteArray();
    } catch (const Db::SqlError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves any earlier file untouched.
    QSaveFile f(path);
    // A failed open, a short write and a failed commit all give the same "Cannot open file"
    // message.
    if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size() || !f.commit()) {
        if (error)
            *error = Tr(5180, QStringLiteral("Cannot open file %1")).arg(path);
        return false;
    }
    return true;
}

QString NoImageMessage() {
    return Tr(10301, QStringLiteral("Cannot acquire image from scanner. Please restart the computer or scanner"));
}

QString CannotSaveImageMessage() {
    return Tr(10302, QStringLiteral("Cannot save acquired image to file. Please restart the computer or scanner"));
}

int StoreScannedImage(Db::Database& db, int clientId, const QImage& image, const QString& folder, QString* error) {
    if (image.isNull()) {
        if (error)
            *error = NoImageMessage();
        return 0;
    }
    // A trailing slash is added when folder lacks one.
    const QString dir = folder.endsWith(u'/') ? folder : folder + u'/';
    // The names are fixed, so each scan overwrites the file.bmp and file.jpg that the previous one
    // left in folder.
    const QString bmp = dir + cl("file.bmp");
    if (!image.save(bmp, "BMP")) {
        if (error)
            *error = CannotSaveImageMessage();
        return 0;
    }
    const QString jpg = dir + cl("file.jpg");
    // The BMP just written is read back and saved again as JPEG at quality 90.
    QImage stored(bmp);
    if (stored.isNull() || !stored.save(jpg, "JPG", 90)) {
        if (error)
            *error = CannotSaveImageMessage();
        return 0;
    }
    // The stored bytes are the JPEG file's content as written to disk.
    QFile f(jpg);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = CannotSaveImageMessage();
        return 0;
    }
    return StoreFile(db, clientId, cl("file"), cl("jpg"), f.readAll(), error);
}

// ---- Export and import

QString ExportText(Db::Database& db) {
    QStringList lines;
    // The 15 header captions match the 15 selected columns in order, and the loop below reads by
    // position, so the header, the select and the count 15 must change together.
    lines << QStringList{cl("First Name"), cl("Last Name"), cl("Company"), cl("Job Title"), cl("Email"),
                         cl("Mobile"),     cl("Phone"),     cl("Fax"),     cl("Street 1"),  cl("Street 2"),
                         cl("ZIP"),        cl("City"),      cl("State"),   cl("Country"),   cl("Notes")}
                 .join(u'\t');
    QSqlQuery q = Db::Sql::select(
        db, cl("select c.fname, c.lname, c.company, c.jobtitle, c.email, c.mobile, c.phone, c.fax, c.street1, "
               "c.street2, c.zip, c.city, s.name as statename, n.name as countryname, c.notes from Client c "
               "left join State s on s.stateid = c.stateid left join Country n on n.countryid = c.countryid "
               "order by c.clientid"));
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < 15; ++i)
            fields << exportField(Db::FieldValue(q, i));
        lines << fields.join(u'\t');
    }
    // The last line also ends with "\n".
    return lines.join(u'\n') + u'\n';
}

bool ExportClients(Db::Database& db, const QString& fileName, QString* error) {
    QString text;
    try {
        text = ExportText(db);
    } catch (const Db::SqlError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return VelmorFileUtils::SaveTextToFile(fileName, text, VelmorFileUtils::TextEncoding::CodePage, error);
}

void BuildImportColumns(TCheckBoxListItems& items, const ImportCaptions& c) {
    // The caption shown falls back to the English text, while the field is the Client column the
    // import fills.
    const auto add = [&](const QString& caption, const char* english, const char* field, bool ticked) {
        items.AddItem(caption.isEmpty() ? QLatin1String(english) : caption, QLatin1String(field), ticked);
    };
    // Only the first three columns, fname, lname and phone, start ticked.
    add(c.fname, "Name", "fname", true);
    add(c.lname, "Surname", "lname", true);
    add(c.phone, "Phone", "phone", true);
    add(c.fax, "Fax", "fax", false);
    add(c.mobile, "Mobile", "mobile", false);
    add(c.email, "E-mail", "email", false);
    add(c.street1, "Street", "street1", false);
    add(c.street2, "Street1", "street2", false);
    add(c.jobtitle, "Job Title", "jobtitle", false);
    add(c.company, "Company", "company", false);
    add(c.zip, "ZIP", "zip", false);
    add(c.city, "City", "city", false);
    add(c.notes, "Notes", "notes", false);
}

// ---- What the page shows

PageRules Rules(bool isAdmin, const bool* rights, int flavour, bool useClientAccounts, bool useAccountLimits) {
    PageRules r;
    const bool noEditing = rights[27];
    r.editing = !noEditing;
    // Import and the account limit need both an administrator and the absence of the no-editing
    // right.
    r.import = isAdmin && !noEditing;
    r.orderButtons = rights[11] || rights[12];
    r.deleteDeposit = rights[13];
    r.printForm = rights[14];
    r.accountTab = useClientAccounts;
    // The deposit button needs client accounts in use as well as its right.
    r.depositButton = useClientAccounts && rights[35];
    r.accountLimits = useAccountLimits;
    r.folioColumn = flavour == 2 || flavour == 5;
    r.limitEditable = isAdmin && !noEditing;
    return r;
}

// These ids must stay those used by ChooseCaption; mdBrowse and any unknown mode both take 5.
int ChooseCaptionId(int mode) {
    switch (mode) {
    case mdChooseForOrder: return 265;
    case mdReservationGuest: return 10303;
    case mdStayGuest: return 10304;
    case mdStayRoomPayer: return 10305;
    default: return 5;
    }
}

QString ChooseCaption(int mode) {
    switch (mode) {
    case mdChooseForOrder: return Tr(265, QStringLiteral("Choose for Order"));
    case mdReservationGuest: return Tr(10303, QStringLiteral("Choose for Reservation"));
    case mdStayGuest: return Tr(10304, QStringLiteral("Choose for Stay"));
    case mdStayRoomPayer: return Tr(10305, QStringLiteral("Choose for Stay Room"));
    default: return Tr(5, QStringLiteral("New Order"));
    }
}

QString ClientTypesSql() { return QStringLiteral("select * from ClientType order by name"); }

QString ClientActivitiesSql() { return QStringLiteral("select * from ClientAct order by name"); }

} // namespace Clients
