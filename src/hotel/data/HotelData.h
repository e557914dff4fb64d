#pragma once
// The hotel data module: the data sets the hotel pages share, all on the program's one connection.
// The start-up makes it once (through Services::Makers().hotelData) and it lives for the whole run;
// DMHotel() reaches it, and a test makes its own.

#include "core/db/DataSet.h"
#include "core/services/Subsystems.h"

#include <QObject>

#include <vector>

namespace Hotel {

class TfrmDMHotel : public QObject, public Services::IDataModuleHotel {
    Q_OBJECT
public:
    explicit TfrmDMHotel(Db::Database& db, QObject* parent = nullptr);
    ~TfrmDMHotel() override;
    bool available() const override { return true; }

    Db::DataSet qryRoomTypes;
    Db::DataSet qryPriceSchedules; // detail of qryRoomTypes
    Db::DataSet qryRooms; // looks the type's name up in qryRoomTypes
    Db::DataSet qryRoomDiscountsLookup;

private:
    std::vector<Db::HookLink> m_rules;
};

// The module of the run, nullptr while there is none.
TfrmDMHotel* DMHotel();

// The start-up's maker: a module on the data module's connection.
void InstallHotelDataMaker();

// Isclean texts: "1" text 1540 "Clean", anything else text 1541 "Dirty".
QString CleanStatusText(const QVariant& isclean);
// The refusal to delete a room type that rooms still have.
QString RoomTypeInUseMessage();

} // namespace Hotel
