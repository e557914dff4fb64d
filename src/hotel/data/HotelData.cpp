/*
 * Builds the hotel's shared data sets on one database connection: room types, each type's price
 * schedules, rooms and room discounts. It attaches rule hooks that give new rows their defaults,
 * block the deletion of types that are in use, and fill the calculated fields. Changes to room
 * types trigger a recalculation of the rooms, so the type names shown in the rooms' look-up stay
 * current. The module most recently constructed is the one DMHotel() returns.
 */
#include "hotel/data/HotelData.h"

#include "core/data/DataModule.h"
#include "core/data/FieldRules.h"
#include "core/db/Sql.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"

namespace Hotel {

namespace {

// Set by each constructor. It is cleared only by the destructor of the module it points to.
TfrmDMHotel* g_module = nullptr;

// The flag columns hold the texts "1" and "0", not numbers, so the defaults are written as these
// strings.
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

} // namespace

QString CleanStatusText(const QVariant& isclean) {
    // The value is trimmed before it is compared, so a padded value such as "1 " still counts as
    // clean.
    return isclean.toString().trimmed() == kOn ? Tr(1540, QStringLiteral("Clean")) : Tr(1541, QStringLiteral("Dirty"));
}

QString RoomTypeInUseMessage() {
    return Tr(13805, QStringLiteral("The room type cannot be deleted: rooms are of this type."));
}

TfrmDMHotel::TfrmDMHotel(Db::Database& db, QObject* parent)
    : QObject(parent), qryRoomTypes(db, QStringLiteral("qryRoomTypes")),
      qryPriceSchedules(db, QStringLiteral("qryPriceSchedules")), qryRooms(db, QStringLiteral("qryRooms")),
      qryRoomDiscountsLookup(db, QStringLiteral("qryRoomDiscountsLookup")) {
    const QString money = POSUtils::Settings().PriceDisplayFormat;

    qryRoomTypes.setSql(QStringLiteral("select * from RoomType order by roomtypeid"));
    qryRoomTypes.setTable(QStringLiteral("RoomType"), QStringLiteral("roomtypeid"));
    for (const char* f :
         {"priceday", "pricewe", "priceweek", "pricemonth", "priceextraperson", "pricesingleperson", "pricechild"})
        qryRoomTypes.setDisplayFormat(QString::fromLatin1(f), money);
    {
        Db::DataSetHooks h;
        h.newRecord = [](Db::DataSet& ds) {
            // A new type applies the taxes the property has switched on.
            const auto& taxOn = POSUtils::Settings().CalcTax;
            // Tax flag n of the settings becomes column applytax(n+1): for example, CalcTax[0]
            // fills applytax1 and CalcTax[5] fills applytax6.
            for (int n = 0; n < 6; ++n)
                ds.setValue(QStringLiteral("applytax%1").arg(n + 1), taxOn[n] ? kOn : kOff);
            // A new type starts with charge period 0, the single charge at check-out rather than
            // one per night.
            ds.setValue(QStringLiteral("rcperiodid"), 0);
        };
        // Room charges join a room to its type: a room left without one would never be charged.
        h.beforeDelete = [](Db::DataSet& ds) {
            const QVariant used =
                Db::Sql::value(ds.database(), QStringLiteral("select first 1 roomid from Room where roomtypeid=?"),
                               {ds.value(QStringLiteral("roomtypeid"))});
            // An empty text lets the delete go ahead. When no row is found, the value is invalid
            // and the delete is allowed; any room of the type blocks it with the in-use message.
            return used.isValid() && !used.isNull() ? RoomTypeInUseMessage() : QString();
        };
        // The returned links are kept for the module's lifetime, alongside the data sets they were
        // attached to.
        m_rules.push_back(qryRoomTypes.attachHooks(h, Db::HookLayer::Rule));
    }

    qryPriceSchedules.setSql(
        QStringLiteral("select * from RoomSched where roomtypeid=:roomtypeid order by roomschedid"));
    qryPriceSchedules.setTable(QStringLiteral("RoomSched"), QStringLiteral("roomschedid"));
    qryPriceSchedules.addCalculatedField(QStringLiteral("daysrange"), QMetaType::fromType<QString>(), 255);
    qryPriceSchedules.setDisplayFormat(QStringLiteral("priceday"), money);
    // The schedules follow the current room type, so they are read per type.
    qryPriceSchedules.setMaster(&qryRoomTypes);
    {
        Db::DataSetHooks h;
        h.newRecord = [this](Db::DataSet& ds) {
            DM::SetAllWeekdays(ds);
            // A new schedule starts from the type's own day rate and is tied to the current type.
            // It opens with all weekdays set.
            ds.setValue(QStringLiteral("priceday"), qryRoomTypes.value(QStringLiteral("priceday")));
            ds.setValue(QStringLiteral("roomtypeid"), qryRoomTypes.value(QStringLiteral("roomtypeid")));
        };
        h.calcFields = [](Db::RowRef row) { DM::FillDaysRange(row); };
        m_rules.push_back(qryPriceSchedules.attachHooks(h, Db::HookLayer::Rule));
    }

    qryRooms.setSql(QStringLiteral("select * from Room order by code"));
    qryRooms.setTable(QStringLiteral("Room"), QStringLiteral("roomid"));
    qryRooms.addCalculatedField(QStringLiteral("iscleanname"), QMetaType::fromType<QString>(), 50);
    qryRooms.addLookupField(QStringLiteral("roomtypename"), QStringLiteral("roomtypeid"), &qryRoomTypes,
                            QStringLiteral("roomtypeid"), QStringLiteral("name"));
    {
        Db::DataSetHooks h;
        // The column is required; a new room is clean.
        h.newRecord = [](Db::DataSet& ds) { ds.setValue(QStringLiteral("isclean"), kOn); };
        h.calcFields = [](Db::RowRef row) {
            row.setValue(QStringLiteral("iscleanname"), CleanStatusText(row.value(QStringLiteral("isclean"))));
        };
        m_rules.push_back(qryRooms.attachHooks(h, Db::HookLayer::Rule));
    }
    // A renamed or new type shows in the rooms' look-up at once.
    auto recalcRooms = [this] {
        if (qryRooms.isOpen())
            qryRooms.recalculate();
    };
    // All four signals are needed: a full re-read, an edited row, an added row and a removed row
    // can each change the type names the rooms look up.
    connect(&qryRoomTypes, &Db::DataSet::resetDone, this, recalcRooms);
    connect(&qryRoomTypes, &Db::DataSet::rowChanged, this, recalcRooms);
    connect(&qryRoomTypes, &Db::DataSet::rowsInserted, this, recalcRooms);
    connect(&qryRoomTypes, &Db::DataSet::rowsRemoved, this, recalcRooms);

    // Only the query is set here. Nothing in this module opens it.
    qryRoomDiscountsLookup.setSql(QStringLiteral("select * from roomdisc order by roomdiscid"));

    g_module = this;
}

// Destroying an older module, such as one a test made, leaves a newer module reachable.
TfrmDMHotel::~TfrmDMHotel() {
    if (g_module == this)
        g_module = nullptr;
}

TfrmDMHotel* DMHotel() { return g_module; }

// Construction itself sets DMHotel(), so the module this maker produces is the one the pages then
// reach.
void InstallHotelDataMaker() {
    Services::Makers().hotelData = []() -> std::unique_ptr<Services::IDataModuleHotel> {
        return std::make_unique<TfrmDMHotel>(frmDM().co());
    };
}

} // namespace Hotel
