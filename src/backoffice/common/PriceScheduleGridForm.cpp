#include "backoffice/common/PriceScheduleGridForm.h"

#include "backoffice/common/DetailControlsForm.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/DataSet.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDateTimePicker.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/TextLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>

namespace {

struct Day {
    const char* name;
    const char* field;
    int textId;
    const char* english;
};
// Monday first, as the days range lists them.
const Day kDays[7] = {{"chkMonday", "dmonday", 0, "Monday"},          {"chkTuesday", "dtuesday", 0, "Tuesday"},
                      {"chkWednesday", "dwednesday", 0, "Wednesday"}, {"chkThursday", "dthursday", 0, "Thursday"},
                      {"chkFriday", "dfriday", 0, "Friday"},          {"chkSaturday", "dsaturday", 0, "Saturday"},
                      {"chkSunday", "dsunday", 0, "Sunday"}};

} // namespace

// Edits a detail list of schedule rows. The grid is read-only and only moves the data set's
// current row. The price edit, date and time pickers and the seven weekday boxes below it are
// bound to that row, and the Add, Save and Delete buttons act on the data set directly. Add is
// enabled only while the data set's master has a current row, because a schedule belongs to that
// row.
TPriceScheduleGrid::TPriceScheduleGrid(Db::DataSet& schedules, const QString& layoutSection, QWidget* parent)
    : QWidget(parent), m_ds(schedules), m_section(layoutSection) {
    setObjectName(QStringLiteral("PriceScheduleGrid"));
    // Only the grid's display format: the from and to times show hours and minutes, while the
    // pickers below use their own format.
    m_ds.setDisplayFormat(QStringLiteral("fromtime"), QStringLiteral("hh:mm"));
    m_ds.setDisplayFormat(QStringLiteral("totime"), QStringLiteral("hh:mm"));
    for (const auto& [field, text] :
         {std::pair{"price", "Price"}, std::pair{"fromdate", "From date"}, std::pair{"todate", "To date"},
          std::pair{"fromtime", "From time"}, std::pair{"totime", "To time"}, std::pair{"daysrange", "Days"}})
        m_ds.setDisplayLabel(QLatin1String(field), QLatin1String(text));

    grdPriceSchedules = new TVelmorDBGrid(this);
    grdPriceSchedules->setObjectName(QStringLiteral("grdPriceSchedules"));
    grdPriceSchedules->SetColumnFields({QStringLiteral("price"), QStringLiteral("fromdate"), QStringLiteral("todate"),
                                        QStringLiteral("fromtime"), QStringLiteral("totime"),
                                        QStringLiteral("daysrange")});
    grdPriceSchedules->SetDataSet(&m_ds);
    grdPriceSchedules->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPriceSchedules->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no edit triggers, the grid never edits a cell; values are changed only through the
    // fields below.
    grdPriceSchedules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPriceSchedules->LoadGridLayout(POSUtils::ConfigIni(), m_section);
    connect(grdPriceSchedules->horizontalHeader(), &QHeaderView::sectionResized, this, &TPriceScheduleGrid::SaveLayout);
    // The layout is saved on each column resize and again in the destructor.
    VelmorDBGrid::LinkCurrentRow(grdPriceSchedules);

    auto bind = [this](TDataControlLink* link, const char* field) {
        link->SetDataSource(&m_ds);
        link->SetDataField(QLatin1String(field));
    };
    auto* fields = new QGridLayout;
    edtSchedPrice = new BackOffice::TDBEdit(this);
    edtSchedPrice->setObjectName(QStringLiteral("edtSchedPrice"));
    bind(edtSchedPrice->DataLink(), "price");
    edtSchedPrice->SetAmount();
    // Time pickers show 24-hour "HH:mm" with no calendar; date pickers show "yyyy-MM-dd" with a
    // calendar popup. Every picker is bound to m_ds.
    const auto picker = [&](const char* name, const char* field, bool time) {
        auto* p = new TDBDateTimePicker(this);
        p->setObjectName(QLatin1String(name));
        p->setDisplayFormat(time ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd"));
        p->setCalendarPopup(!time);
        p->SetDataSource(&m_ds);
        p->SetDataField(QLatin1String(field));
        return p;
    };
    dtpFromDate = picker("dtpFromDate", "fromdate", false);
    dtpToDate = picker("dtpToDate", "todate", false);
    dtpFromTime = picker("dtpFromTime", "fromtime", true);
    dtpToTime = picker("dtpToTime", "totime", true);
    fields->addWidget(MakeTextLabel(this, QStringLiteral("lblSchedPrice"), 0, QStringLiteral("Price:")), 0, 0);
    fields->addWidget(edtSchedPrice, 0, 1);
    fields->addWidget(MakeTextLabel(this, QStringLiteral("lblFromDate"), 0, QStringLiteral("From date:")), 1, 0);
    fields->addWidget(dtpFromDate, 1, 1);
    fields->addWidget(MakeTextLabel(this, QStringLiteral("lblToDate"), 0, QStringLiteral("To date:")), 1, 2);
    fields->addWidget(dtpToDate, 1, 3);
    fields->addWidget(MakeTextLabel(this, QStringLiteral("lblFromTime"), 0, QStringLiteral("From time:")), 2, 0);
    fields->addWidget(dtpFromTime, 2, 1);
    fields->addWidget(MakeTextLabel(this, QStringLiteral("lblToTime"), 0, QStringLiteral("To time:")), 2, 2);
    fields->addWidget(dtpToTime, 2, 3);
    auto* days = new QHBoxLayout;
    // The array index ties each check box to kDays, so chkDays[0] is Monday and is bound to
    // "dmonday"; the box captions use the English text directly.
    for (int i = 0; i < 7; ++i) {
        chkDays[i] = new BackOffice::TDBCheckBox(this);
        chkDays[i]->setObjectName(QLatin1String(kDays[i].name));
        chkDays[i]->setText(QLatin1String(kDays[i].english));
        bind(chkDays[i]->DataLink(), kDays[i].field);
        days->addWidget(chkDays[i]);
    }
    days->addStretch(1);

    btnSchedAdd = MakeTextButton(this, QStringLiteral("btnSchedAdd"), 51, QStringLiteral("Add"));
    btnSchedSave = MakeTextButton(this, QStringLiteral("btnSchedSave"), 41, QStringLiteral("Save"));
    btnSchedDelete = MakeTextButton(this, QStringLiteral("btnSchedDelete"), 53, QStringLiteral("Delete"));
    auto* buttons = new QHBoxLayout;
    for (TVelmorButton* b : {btnSchedAdd, btnSchedSave, btnSchedDelete}) {
        b->setFixedSize(90, 34);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    connect(btnSchedAdd, &TVelmorButton::clicked, this, &TPriceScheduleGrid::btnSchedAddClick);
    connect(btnSchedSave, &TVelmorButton::clicked, this, &TPriceScheduleGrid::btnSchedSaveClick);
    connect(btnSchedDelete, &TVelmorButton::clicked, this, &TPriceScheduleGrid::btnSchedDeleteClick);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(grdPriceSchedules, 1);
    page->addLayout(fields);
    page->addLayout(days);
    page->addLayout(buttons);

    connect(&m_ds, &Db::DataSet::resetDone, this, &TPriceScheduleGrid::updateCommands);
    connect(&m_ds, &Db::DataSet::rowsInserted, this, &TPriceScheduleGrid::updateCommands);
    connect(&m_ds, &Db::DataSet::rowsRemoved, this, &TPriceScheduleGrid::updateCommands);
    // The line is selected only when the grid is not already on that row, so a row the user picked
    // in the grid is not selected a second time.
    connect(&m_ds, &Db::DataSet::currentRowChanged, this, [this](int row) {
        if (row >= 0 && grdPriceSchedules->model() && row < grdPriceSchedules->model()->rowCount() &&
            grdPriceSchedules->currentIndex().row() != row)
            grdPriceSchedules->selectRow(row);
        updateCommands();
    });
    updateCommands();
}

TPriceScheduleGrid::~TPriceScheduleGrid() { SaveLayout(); }

void TPriceScheduleGrid::SaveLayout() { grdPriceSchedules->SaveGridLayout(POSUtils::ConfigIni(), m_section); }

void TPriceScheduleGrid::updateCommands() {
    // Delete needs a current row. Add also needs a master whose current row exists, so Add stays
    // disabled when the data set has no master or the master list is empty.
    const bool rows = m_ds.isOpen() && m_ds.currentRow() >= 0;
    btnSchedDelete->setEnabled(rows);
    btnSchedAdd->setEnabled(m_ds.isOpen() && m_ds.master() && m_ds.master()->currentRow() >= 0);
}

void TPriceScheduleGrid::btnSchedAddClick() {
    if (!m_ds.isOpen())
        return;
    // A refused append is shown only when the data set has a message; an empty message means
    // nothing is shown.
    if (!m_ds.append() && !m_ds.errorToShow().isEmpty())
        Services::Prompt().error(QString(), m_ds.errorToShow());
    updateCommands();
}

void TPriceScheduleGrid::btnSchedSaveClick() {
    // Posts only when a row is being edited or inserted; the result is not checked here.
    POSUtils::PostIfEditing(m_ds);
    updateCommands();
}

void TPriceScheduleGrid::btnSchedDeleteClick() {
    if (!m_ds.isOpen() || m_ds.currentRow() < 0)
        return;
    // Deletes without asking, and any refusal message is shown the same way as for Add.
    if (!m_ds.remove() && !m_ds.errorToShow().isEmpty())
        Services::Prompt().error(QString(), m_ds.errorToShow());
    updateCommands();
}
