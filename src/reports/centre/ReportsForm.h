#pragma once
// The report centre page ("Reports"): the tree of report groups, the filters of the selected report
// and Preview. The page is made once; Reports::ShowReports resets its period controls each time it is
// opened. Runs and SQL live in ReportRun and ReportCentre.

#include "reports/centre/ReportRun.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QTreeWidget;
class TVelmorButton;

class TfrmReports : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmReports")
public:
    explicit TfrmReports(QWidget* parent = nullptr);
    ~TfrmReports() override;

    int ReportId() const { return m_reportId; }
    // What Preview would run now.
    Reports::RunRequest Request() const;
    // Sets the period controls (This Day: the business day running now) and the report id as on every
    // opening; clears the label and disables Preview, since the tree's selection starts again on the
    // first group.
    void ResetForOpening();
    // Selects the report node of id (as a click); false when the tree has none.
    bool SelectReport(int id);

    void FormShow();
    void FormHide();
    void radAllDatesClick();
    void trwReportsClick();
    void btnPreviewClick();
    void btnChooseCatsClick();
    void btnChooseItemsClick();
    void btnChooseEventsClick();

    QTreeWidget* trwReports;
    QLabel* lblRepName;
    QWidget* pnlPeriod;
    QRadioButton *radAllDates, *radBetween, *radForLast, *radThis;
    QDateEdit *dtFromDate, *dtToDate;
    QTimeEdit *dtFromTime, *dtToTime;
    QLabel* lblBetween;
    QSpinBox* seLast;
    QComboBox *cbxLast, *cbxThis;
    QWidget* pnlDatePeriod;
    QComboBox* cbxDatePeriod;
    QWidget* pnlForDate;
    QLabel* lblForDate;
    QDateEdit* dtForDate;
    QRadioButton *radForDate, *radForPeriod;
    QCheckBox *chkShowNegOnHQty, *chkShowROPoint;
    QLabel *lblSalesLocation, *lblStockLocation, *lblWorker;
    QComboBox *cbxSalesLocation, *cbxStockLocation, *cbxWorker;
    TVelmorButton *btnChooseCats, *btnChooseItems, *btnChooseEvents;
    QWidget* pnlOrderBy;
    QComboBox *cbxOrderByParam, *cbxOrderByOrder;
    QWidget* pnlButtons;
    TVelmorButton *btnPreview, *btnHelp;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void UpdateOptionPanels();

    int m_reportId = 0;
    QString m_events, m_categories, m_items;
};

namespace Reports {

// How the location combos are filled (the set-up subsystem installs its fillers at start-up);
// without them each combo holds only its "All" entry.
struct CentreHooks {
    std::function<void(QComboBox*)> fillSalesLocations;
    std::function<void(QComboBox*)> fillStockLocations;
};
CentreHooks& Hooks();

// View > Reports...: makes the page once, resets it and shows it.
TfrmReports* ShowReports();
// Page and command "Reports", and the sales-by-time reports.
void RegisterReportCentre();

} // namespace Reports
