/*
 * Runs the available-rooms picker. The dialog builds its TAvRoomsLogic over the shared database
 * and the hotel's room types, opens the free-rooms query while it is being constructed, and shows
 * the rows in a read-only grid with one selected row. The grid's current row moves the query's
 * current row, and Add is enabled only while that row exists. SelectRoom builds the dialog, runs
 * it through the replaceable runner or exec, and reads the room only when the dialog was accepted
 * and a current row is still there.
 */
#include "hotel/picker/AvRoomsForm.h"

#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "hotel/data/HotelData.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace {

// A single runner for the run, held in a function-local static. It stays empty until SetRunner
// sets one, and while it is empty SelectRoom uses exec.
AvRooms::Runner& avRoomsRunner() {
    static AvRooms::Runner r;
    return r;
}

} // namespace

TfrmAvRooms::TfrmAvRooms(Db::Database& db, Db::DataSet& roomTypes, bool onlyClean, const QDateTime& fromDate,
                         const QDateTime& toDate, QWidget* parent)
    : QDialog(parent), m_logic(db, roomTypes) {
    setObjectName(QStringLiteral("frmAvRooms"));
    setWindowTitle(Tr(12900, QStringLiteral("Available Rooms")));
    agTranslator::SetTextTag(this, 12900);
    resize(420, 460);

    // Labels and the fetch size are set before Open because Open runs the query here, inside the
    // constructor.
    Db::DataSet& rooms = m_logic.qryAvRooms;
    rooms.setDisplayLabel(QStringLiteral("code"), Tr(12901, QStringLiteral("Room")));
    rooms.setDisplayLabel(QStringLiteral("roomtypename"), Tr(12902, QStringLiteral("Type")));
    rooms.setOpenFetch(100); // a screenful, read inside the open
    m_logic.Open(onlyClean, fromDate, toDate);

    grdAvRooms = new TVelmorDBGrid(this);
    grdAvRooms->setObjectName(QStringLiteral("grdAvRooms"));
    grdAvRooms->SetColumnFields({QStringLiteral("code"), QStringLiteral("roomtypename")});
    grdAvRooms->SetDataSet(&rooms);
    grdAvRooms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAvRooms->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAvRooms->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAvRooms->SetColumnWidth(0, 150);
    grdAvRooms->SetColumnWidth(1, 200);
    // The grid's current row moves the query's current row, and SelectedRoomId reads that row
    // after the dialog closes. An invalid index leaves the query where it was.
    connect(grdAvRooms->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&rooms](const QModelIndex& i) {
                if (i.isValid())
                    rooms.moveTo(i.row());
            });
    // A double click closes the dialog only when the query could move to that row.
    connect(grdAvRooms, &QAbstractItemView::doubleClicked, this, [this, &rooms](const QModelIndex& i) {
        if (i.isValid() && rooms.moveTo(i.row()))
            accept();
    });
    // An empty list has current row -1, so nothing is selected.
    if (rooms.currentRow() >= 0)
        grdAvRooms->selectRow(rooms.currentRow());

    btnAdd = MakeTextButton(this, QStringLiteral("btnAdd"), 12903, QStringLiteral("Add"));
    btnCancel = MakeTextButton(this, QStringLiteral("btnCancel"), 12904, QStringLiteral("Cancel"));
    btnAdd->SetDefault(true);
    btnCancel->SetCancel(true);
    for (TVelmorButton* b : {btnAdd, btnCancel})
        b->setFixedSize(110, 44);
    connect(btnAdd, &TVelmorButton::clicked, this, [this] {
        if (m_logic.CanAdd())
            accept();
    });
    connect(btnCancel, &TVelmorButton::clicked, this, &QDialog::reject);
    // A row change and a reset can each turn the list empty or not empty, so both refresh Add.
    connect(&rooms, &Db::DataSet::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(&rooms, &Db::DataSet::resetDone, this, [this] { UpdateButtons(); });
    UpdateButtons();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdAvRooms, 1);
    layout->addLayout(buttons);
    grdAvRooms->setFocus();
}

void TfrmAvRooms::UpdateButtons() { btnAdd->setEnabled(m_logic.CanAdd()); }

namespace AvRooms {

// Returns the replaced runner so a test can put it back afterwards.
Runner SetRunner(Runner r) {
    Runner previous = std::move(avRoomsRunner());
    avRoomsRunner() = std::move(r);
    return previous;
}

bool SelectRoom(int& roomId, bool onlyClean, const QDateTime& fromDate, const QDateTime& toDate) {
    // Without the hotel data module the picker does not open and roomId keeps its value.
    Hotel::TfrmDMHotel* hotel = Hotel::DMHotel();
    if (!hotel)
        return false;
    try {
        TfrmAvRooms dialog(frmDM().co(), hotel->qryRoomTypes, onlyClean, fromDate, toDate,
                           QApplication::activeWindow());
        const int answer = avRoomsRunner() ? avRoomsRunner()(dialog) : dialog.exec();
        // An accepted answer still fails when there is no current row, because a runner can return
        // Accepted on an empty list.
        if (answer != QDialog::Accepted || !dialog.Logic().CanAdd())
            return false;
        roomId = dialog.Logic().SelectedRoomId();
        return true;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

} // namespace AvRooms
