#pragma once
// The price schedules of one item or modifier: a grid of the schedule rows (price, dates, times and
// the weekdays as "daysrange"), the fields of the current row below it, and Add, Save and Delete. It
// works on the data set it is given (the data module's qryPriceSchedules for items, qryModPriceScheds
// for modifiers), whose rules give a new row all weekdays and the owner's price. The grid's layout is
// kept in the owner page's configuration section.

#include <QWidget>

class QCheckBox;
class TDBDateTimePicker;
class TVelmorButton;
class TVelmorDBGrid;

namespace Db {
class DataSet;
}
// Declared where they live: the back-office pages name them through aliases of these (DetailControlsForm.h),
// and a second declaration in BackOffice would clash with those aliases in one translation unit.
namespace DbControls {
class TDBCheckBox;
class TDBEdit;
} // namespace DbControls

class TPriceScheduleGrid : public QWidget {
    Q_OBJECT
public:
    TPriceScheduleGrid(Db::DataSet& schedules, const QString& layoutSection, QWidget* parent = nullptr);
    ~TPriceScheduleGrid() override;

    Db::DataSet& Schedules() const { return m_ds; }
    void SaveLayout();

    // Add appends a row, Save posts it, Delete removes the current row when there is one.
    void btnSchedAddClick();
    void btnSchedSaveClick();
    void btnSchedDeleteClick();

    TVelmorDBGrid* grdPriceSchedules = nullptr;
    TVelmorButton* btnSchedAdd = nullptr;
    TVelmorButton* btnSchedSave = nullptr;
    TVelmorButton* btnSchedDelete = nullptr;
    DbControls::TDBEdit* edtSchedPrice = nullptr;
    TDBDateTimePicker* dtpFromDate = nullptr;
    TDBDateTimePicker* dtpToDate = nullptr;
    TDBDateTimePicker* dtpFromTime = nullptr;
    TDBDateTimePicker* dtpToTime = nullptr;
    DbControls::TDBCheckBox* chkDays[7] = {}; // Monday first

private:
    void updateCommands();
    Db::DataSet& m_ds;
    QString m_section;
};
