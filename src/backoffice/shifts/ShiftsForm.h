#pragma once
// The Shifts page (View > Shifts..., the toolbar's Shifts button): the workers on the left and the
// shifts of the selected worker on the right, newest first, with Clock In and Clock Out; a shift's
// note is typed into its grid. Made on first use and kept for the run.

#include "backoffice/shifts/Shifts.h"
#include "core/db/DataSet.h"

#include <QWidget>

class DataModule;
class QLabel;
class QSplitter;
class TVelmorButton;
class TVelmorDBGrid;

class TfrmShifts : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmShifts")
public:
    explicit TfrmShifts(DataModule& dm, QWidget* parent = nullptr);
    ~TfrmShifts() override;

    static void RegisterPage();

    void btnClockInClick();
    void btnClockOutClick();

    QSplitter* splWorkers;
    TVelmorDBGrid* grdWorkers;
    QLabel* lblShifts;
    TVelmorButton* btnClockIn;
    TVelmorButton* btnClockOut;
    TVelmorDBGrid* grdShifts;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SaveLayout();

    DataModule& m_dm;
    Shifts::TShiftsLogic m_logic;
    Db::HookLink m_noteLength;
};
