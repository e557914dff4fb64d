#pragma once
// "End of Day Process" (text id 466): which closing tasks the end of day runs (backup, upload, the
// property Z-out), OK and Cancel. The close itself is EndOfDayLogic.h.

#include "reports/endofday/EndOfDayLogic.h"

#include <QDialog>

class QCheckBox;
class TVelmorButton;

class TfrmEndOfDay : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmEndOfDay")
public:
    explicit TfrmEndOfDay(const EndOfDay::EndOfDayOptions& options, QWidget* parent = nullptr);

    QCheckBox* chkBackupData = nullptr;
    QCheckBox* chkUploadSalesData = nullptr;
    QCheckBox* chkZOutReport = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // The boxes as they stand (a hidden box keeps the state it was given).
    EndOfDay::EndOfDayOptions Options() const;

private:
    EndOfDay::EndOfDayOptions m_initial;
};

namespace EndOfDay {
// The end of day on the program's database with this dialog; see EndOfDay::RunEndOfDay.
bool RunEndOfDay();
} // namespace EndOfDay
