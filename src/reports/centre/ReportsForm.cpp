/*
 * Builds the report centre page: a tree of reports on the left and, on the right, the period
 * controls, the location, worker and choice filters, the option panels and the Preview and Help
 * buttons. A change of the tree's current item calls trwReportsClick, which stores the report id
 * and asks Reports::FiltersFor which filters to show. The period radios call radAllDatesClick so
 * that only the chosen period's editors are visible. Request reads the widgets back into a
 * RunRequest and sends 0 for filters that are not shown, and btnPreviewClick passes it to
 * RunReport on the data module's connection. The tree is rebuilt each time the page is shown and
 * cleared when it is hidden, and the last block registers the page, its command and the report
 * modules.
 */
#include "reports/centre/ReportsForm.h"

#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/services/Subsystems.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "core/worklog/WorkerLog.h"
#include "reports/SqlFragments.h"
#include "reports/accounting/Accounting.h"
#include "reports/centre/ReportCentre.h"
#include "reports/html/accounting/AccountingReports.h"
#include "reports/html/hotel/HotelLists.h"
#include "reports/printable/hotel/HotelReports.h"
#include "reports/printable/sales/SalesReports.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/choose/ChooseMultiItems.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Report nodes carry their id under this role and groups carry nothing, which is how the handlers
// tell the two apart.
const int kIdRole = Qt::UserRole + 1; // report id on report nodes; absent on groups

// Gives the widget its object name and returns it, so creating and naming fit in one expression.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* rfLabel(QWidget* parent, const char* name, int textId, const char* english) {
    // A positive textId takes the translated text and tags the label for the form translator; 0
    // keeps the English text as it is.
    auto* l = named(
        new QLabel(textId > 0 ? Tr(textId, QString::fromLatin1(english)) : QString::fromLatin1(english), parent), name);
    if (textId > 0)
        agTranslator::SetTextTag(l, textId);
    return l;
}

QComboBox* rfCombo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = named(new QComboBox(parent), name);
    c->addItems(items);
    return c;
}

TVelmorButton* rfButton(QWidget* parent, const char* name, int textId, const char* english, int width = 140) {
    TVelmorButton* b = MakeTextButton(parent, QString::fromLatin1(name), textId, QString::fromLatin1(english));
    // Every button is 40 high. The width defaults to 140, and the bottom buttons use 120.
    b->setFixedSize(width, 40);
    return b;
}

} // namespace

TfrmReports::TfrmReports(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Reports"));
    auto* top = new QHBoxLayout(this);

    trwReports = named(new QTreeWidget(this), "trwReports");
    trwReports->setHeaderHidden(true);
    trwReports->setMinimumWidth(300);
    top->addWidget(trwReports, 2);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 3);
    lblRepName = named(new QLabel(this), "lblRepName");
    QFont f = lblRepName->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lblRepName->setFont(f);
    right->addWidget(lblRepName);

    // Period
    pnlPeriod = named(new QWidget(this), "pnlPeriod");
    auto* pg = new QGridLayout(pnlPeriod);
    radAllDates = named(new QRadioButton(QStringLiteral("All Dates"), pnlPeriod), "radAllDates");
    radBetween = named(new QRadioButton(QStringLiteral("Between"), pnlPeriod), "radBetween");
    dtFromDate = named(new QDateEdit(pnlPeriod), "dtFromDate");
    dtFromTime = named(new QTimeEdit(pnlPeriod), "dtFromTime");
    lblBetween = rfLabel(pnlPeriod, "lblBetween", 0, "and");
    dtToDate = named(new QDateEdit(pnlPeriod), "dtToDate");
    dtToTime = named(new QTimeEdit(pnlPeriod), "dtToTime");
    for (QDateEdit* d : {dtFromDate, dtToDate})
        d->setCalendarPopup(true);
    radForLast = named(new QRadioButton(QStringLiteral("For Last"), pnlPeriod), "radForLast");
    seLast = named(new QSpinBox(pnlPeriod), "seLast");
    // The spin range keeps ReportPeriod::last within 1 to 30.
    seLast->setRange(1, 30);
    // The entries follow ReportPeriod::Unit from Day to Year, because Request casts the current
    // index straight to that enum.
    cbxLast = rfCombo(pnlPeriod, "cbxLast",
                      {QStringLiteral("Days"), QStringLiteral("Weeks"), QStringLiteral("Months"),
                       QStringLiteral("Quarters"), QStringLiteral("Years")});
    radThis = named(new QRadioButton(QStringLiteral("This"), pnlPeriod), "radThis");
    // Same order as the Unit enum, for the same cast in Request.
    cbxThis = rfCombo(pnlPeriod, "cbxThis",
                      {QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month"),
                       QStringLiteral("Quarter"), QStringLiteral("Year")});
    pg->addWidget(radAllDates, 0, 0);
    pg->addWidget(radBetween, 1, 0);
    pg->addWidget(dtFromDate, 1, 1);
    pg->addWidget(dtFromTime, 1, 2);
    pg->addWidget(lblBetween, 1, 3);
    pg->addWidget(dtToDate, 1, 4);
    pg->addWidget(dtToTime, 1, 5);
    pg->addWidget(radForLast, 2, 0);
    pg->addWidget(seLast, 2, 1);
    pg->addWidget(cbxLast, 2, 2);
    pg->addWidget(radThis, 3, 0);
    pg->addWidget(cbxThis, 3, 1);
    pg->setColumnStretch(6, 1);
    right->addWidget(pnlPeriod);
    // The form opens on This Day.
    radThis->setChecked(true);
    // toggled fires for the radio turned off as well as the one turned on, so radAllDatesClick
    // runs twice per change. It reads only the checked states, so the second call gives the same
    // result.
    for (QRadioButton* r : {radAllDates, radBetween, radForLast, radThis})
        connect(r, &QRadioButton::toggled, this, [this] { radAllDatesClick(); });

    pnlDatePeriod = named(new QWidget(this), "pnlDatePeriod");
    auto* dp = new QHBoxLayout(pnlDatePeriod);
    // Request sends this combo's index as datePeriodUnit. The first five entries follow the unit
    // order above, and two more come after them.
    cbxDatePeriod =
        rfCombo(pnlDatePeriod, "cbxDatePeriod",
                {QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Quarter"),
                 QStringLiteral("Year"), QStringLiteral("Hour"), QStringLiteral("Day of Week")});
    dp->addWidget(cbxDatePeriod);
    dp->addStretch();
    right->addWidget(pnlDatePeriod);

    pnlForDate = named(new QWidget(this), "pnlForDate");
    auto* fd = new QHBoxLayout(pnlForDate);
    // The radio carries its own caption; the label stands in for it where the radios are hidden.
    radForDate = named(new QRadioButton(QStringLiteral("For Date:"), pnlForDate), "radForDate");
    lblForDate = rfLabel(pnlForDate, "lblForDate", 0, "For Date:");
    dtForDate = named(new QDateEdit(pnlForDate), "dtForDate");
    dtForDate->setCalendarPopup(true);
    // Dates as the period line writes them (four-digit year), times in the long format.
    for (QDateEdit* d : {dtFromDate, dtToDate, dtForDate})
        d->setDisplayFormat(Reports::ReportPeriod::DateFormat());
    for (QTimeEdit* t : {dtFromTime, dtToTime})
        t->setDisplayFormat(Reports::ReportPeriod::TimeFormat());
    radForPeriod = named(new QRadioButton(QStringLiteral("For Period:"), pnlForDate), "radForPeriod");
    // For Period is the default, so For Date applies only when it is picked.
    radForPeriod->setChecked(true);
    fd->addWidget(radForDate);
    fd->addWidget(lblForDate);
    fd->addWidget(dtForDate);
    fd->addWidget(radForPeriod);
    fd->addStretch();
    right->addWidget(pnlForDate);

    chkShowNegOnHQty =
        named(new QCheckBox(QStringLiteral("Show items with negative on hand quantities"), this), "chkShowNegOnHQty");
    chkShowROPoint = named(new QCheckBox(QStringLiteral("Show items reached reorder point"), this), "chkShowROPoint");
    right->addWidget(chkShowNegOnHQty);
    right->addWidget(chkShowROPoint);

    auto* locs = new QGridLayout;
    lblSalesLocation = rfLabel(this, "lblSalesLocation", 0, "Sales Location:");
    cbxSalesLocation = named(new QComboBox(this), "cbxSalesLocation");
    lblStockLocation = rfLabel(this, "lblStockLocation", 0, "Stock Location:");
    cbxStockLocation = named(new QComboBox(this), "cbxStockLocation");
    lblWorker = rfLabel(this, "lblWorker", 0, "Worker:");
    cbxWorker = named(new QComboBox(this), "cbxWorker");
    btnChooseEvents = rfButton(this, "btnChooseEvents", 0, "Choose Events");
    locs->addWidget(lblSalesLocation, 0, 0);
    locs->addWidget(cbxSalesLocation, 0, 1);
    locs->addWidget(lblStockLocation, 1, 0);
    locs->addWidget(cbxStockLocation, 1, 1);
    locs->addWidget(lblWorker, 2, 0);
    locs->addWidget(cbxWorker, 2, 1);
    locs->addWidget(btnChooseEvents, 2, 2);
    locs->setColumnStretch(3, 1);
    right->addLayout(locs);
    // The reorder-point box depends on the stock location, so it is checked again whenever that
    // combo changes.
    connect(cbxStockLocation, &QComboBox::currentIndexChanged, this, [this] { UpdateOptionPanels(); });

    auto* choose = new QHBoxLayout;
    btnChooseCats = rfButton(this, "btnChooseCats", 0, "Choose Categories");
    btnChooseItems = rfButton(this, "btnChooseItems", 0, "Choose Items");
    choose->addWidget(btnChooseCats);
    choose->addWidget(btnChooseItems);
    choose->addStretch();
    right->addLayout(choose);

    pnlOrderBy = named(new QWidget(this), "pnlOrderBy");
    auto* ob = new QHBoxLayout(pnlOrderBy);
    ob->addWidget(new QLabel(QStringLiteral("Order by"), pnlOrderBy));
    cbxOrderByParam = rfCombo(pnlOrderBy, "cbxOrderByParam",
                              {QStringLiteral("Total"), QStringLiteral("Name"), QStringLiteral("Code"),
                               QStringLiteral("Orders"), QStringLiteral("Items")});
    cbxOrderByOrder = rfCombo(pnlOrderBy, "cbxOrderByOrder", {QStringLiteral("Asc"), QStringLiteral("Desc")});
    ob->addWidget(cbxOrderByParam);
    ob->addWidget(cbxOrderByOrder);
    ob->addStretch();
    right->addWidget(pnlOrderBy);
    right->addStretch();

    pnlButtons = named(new QWidget(this), "pnlButtons");
    pnlButtons->setProperty("role", QStringLiteral("bottombuttons"));
    auto* bb = new QHBoxLayout(pnlButtons);
    btnPreview = rfButton(pnlButtons, "btnPreview", 0, "Preview", 120);
    btnHelp = rfButton(pnlButtons, "btnHelp", 0, "Help", 120);
    bb->addStretch();
    bb->addWidget(btnPreview);
    bb->addWidget(btnHelp);
    right->addWidget(pnlButtons);
    btnPreview->setEnabled(false);

    // The highlighted report is the one run, whether the tree was moved by mouse, arrow keys or touch.
    connect(trwReports, &QTreeWidget::currentItemChanged, this, [this] { trwReportsClick(); });
    connect(btnPreview, &TVelmorButton::clicked, this, [this] { btnPreviewClick(); });
    connect(btnHelp, &TVelmorButton::clicked, this, [] { POSUtils::OpenHelpPage(QStringLiteral("reports")); });
    connect(btnChooseCats, &TVelmorButton::clicked, this, [this] { btnChooseCatsClick(); });
    connect(btnChooseItems, &TVelmorButton::clicked, this, [this] { btnChooseItemsClick(); });
    connect(btnChooseEvents, &TVelmorButton::clicked, this, [this] { btnChooseEventsClick(); });

    // FormCreate
    btnHelp->setVisible(Preferences::Prefs()->ShowHelpButtons);
    // Each worker choice is a text and an id, and the id is stored as item data for Request to
    // read back.
    for (const auto& [text, id] : Reports::WorkerChoices(frmDM().co()))
        cbxWorker->addItem(text, id);
    // Each location combo starts with an "all" entry whose id is 0. A registered hook replaces the
    // whole list, including that entry.
    cbxSalesLocation->addItem(Tr(11003, QStringLiteral("All sales locations")), 0);
    cbxStockLocation->addItem(Tr(11004, QStringLiteral("All stock locations")), 0);
    if (Reports::Hooks().fillSalesLocations) {
        cbxSalesLocation->clear();
        Reports::Hooks().fillSalesLocations(cbxSalesLocation);
    }
    if (Reports::Hooks().fillStockLocations) {
        cbxStockLocation->clear();
        Reports::Hooks().fillStockLocations(cbxStockLocation);
    }
    // Index 0 is chosen whether or not a hook filled the list.
    cbxSalesLocation->setCurrentIndex(0);
    cbxStockLocation->setCurrentIndex(0);
    // The worker events start from the preferences and change only through Choose Events.
    m_events = Preferences::Prefs()->WorkerLogggingEvents;

    ResetForOpening();
    trwReportsClick(); // no report chosen: every filter of report 0 until the first click
    btnPreview->setEnabled(false);
}

TfrmReports::~TfrmReports() = default;

void TfrmReports::ResetForOpening() {
    // The id goes back to 0 without touching the tree, so Preview stays off until trwReportsClick
    // sees a report node.
    m_reportId = 0;
    // The tree starts again on its first group: no report is selected, so none can be previewed.
    lblRepName->clear();
    btnPreview->setEnabled(false);
    // The business day running now: a whole-history run is a choice the manager makes (it reads off the
    // window thread with Cancel).
    radThis->setChecked(true);
    cbxLast->setCurrentIndex(0);
    cbxThis->setCurrentIndex(0);
    // Between defaults to midnight 30 days ago through the last millisecond of today, and For Date
    // defaults to today.
    const QDate today = QDate::currentDate();
    dtFromDate->setDate(today.addDays(-30));
    dtFromTime->setTime(QTime(0, 0));
    dtToDate->setDate(today);
    dtToTime->setTime(QTime(23, 59, 59, 999));
    dtForDate->setDate(today);
    // The option panels follow the reset id before the period editors are refreshed.
    UpdateOptionPanels();
    radAllDatesClick();
}

void TfrmReports::radAllDatesClick() {
    // Only the checked radio's editors are shown: Between shows both date-time pairs, and This
    // shows its unit combo.
    const bool between = radBetween->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(dtFromDate), static_cast<QWidget*>(dtFromTime), static_cast<QWidget*>(lblBetween),
          static_cast<QWidget*>(dtToDate), static_cast<QWidget*>(dtToTime)})
        w->setVisible(between);
    // isVisibleTo keeps the For Last count and unit hidden when FiltersFor has hidden the For Last
    // radio, even if that radio is still checked.
    seLast->setVisible(radForLast->isChecked() && radForLast->isVisibleTo(this));
    cbxLast->setVisible(radForLast->isChecked() && radForLast->isVisibleTo(this));
    cbxThis->setVisible(radThis->isChecked());
}

void TfrmReports::UpdateOptionPanels() {
    // The order-by panel shows only for report 8. A combo with no current index is set to its
    // first entry, so Request never sends -1.
    pnlOrderBy->setVisible(m_reportId == 8);
    if (cbxOrderByParam->currentIndex() < 0)
        cbxOrderByParam->setCurrentIndex(0);
    if (cbxOrderByOrder->currentIndex() < 0)
        cbxOrderByOrder->setCurrentIndex(0);
    chkShowNegOnHQty->setVisible(m_reportId == 25 || m_reportId == 26 || m_reportId == 27 || m_reportId == 71);
    // The reorder-point box needs one stock location. The "all" entry, and any entry whose data is
    // not a positive number, reads as 0 or below and hides it.
    chkShowROPoint->setVisible((m_reportId == 25 || m_reportId == 71) && cbxStockLocation->currentData().toInt() > 0);
}

void TfrmReports::trwReportsClick() {
    // Preview is disabled first and enabled again only for a report node.
    btnPreview->setEnabled(false);
    QTreeWidgetItem* node = trwReports->currentItem();
    if (node && node->data(0, kIdRole).isValid()) {
        lblRepName->setText(node->text(0));
        m_reportId = node->data(0, kIdRole).toInt();
        btnPreview->setEnabled(true);
    } else if (node) {
        return;
    }
    // With no current item at all, as on an empty or cleared tree, the panels are still refreshed
    // for the current m_reportId.
    UpdateOptionPanels();
    const Reports::FilterVisibility v =
        Reports::FiltersFor(m_reportId, cbxSalesLocation->count(), cbxStockLocation->count());
    pnlPeriod->setVisible(v.period);
    pnlDatePeriod->setVisible(v.datePeriod);
    radForLast->setVisible(v.forLast);
    pnlForDate->setVisible(v.forDate);
    radForDate->setVisible(v.forDateRadios);
    radForPeriod->setVisible(v.forDateRadios);
    // Where the For Date radios are hidden, the label stands in for them, and Request then ignores
    // radForDate.
    lblForDate->setVisible(!v.forDateRadios);
    for (QWidget* w :
         {static_cast<QWidget*>(cbxWorker), static_cast<QWidget*>(lblWorker), static_cast<QWidget*>(btnChooseEvents)})
        w->setVisible(v.worker);
    cbxSalesLocation->setVisible(v.salesLocation);
    lblSalesLocation->setVisible(v.salesLocation);
    cbxStockLocation->setVisible(v.stockLocation);
    lblStockLocation->setVisible(v.stockLocation);
    btnChooseCats->setVisible(v.chooseCatsItems);
    btnChooseItems->setVisible(v.chooseCatsItems);
    // This runs last, so the period editors follow any radio that FiltersFor has just hidden.
    radAllDatesClick();
}

bool TfrmReports::SelectReport(int id) {
    // Only groups and their direct children are searched. The first node with the id becomes
    // current, and trwReportsClick is also called directly, so it runs even when that node was
    // already current.
    for (int g = 0; g < trwReports->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = trwReports->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, kIdRole).toInt() == id) {
                trwReports->setCurrentItem(group->child(i));
                trwReportsClick();
                return true;
            }
    }
    // An unknown id leaves the selection as it was.
    return false;
}

void TfrmReports::FormShow() {
    // The accounting documents and the money columns read the home currency.
    if (HasDataModule() && frmDM().co().isOpen()) {
        // The currency is loaded only when there is a data module with an open connection. A SQL
        // error is shown, and the tree is still built.
        try {
            Accounting::LoadHomeCurrency(frmDM().co());
        } catch (const Db::SqlError& e) {
            Services::Prompt().error(QString(), e.message());
        }
    }
    // The tree is rebuilt on every show, so changes to the preferences and to the user's admin
    // rights take effect the next time the page appears.
    trwReports->clear();
    Reports::TreeConditions c;
    c.flavour = POSUtils::ProductFlavour();
    c.useTables = Preferences::Prefs()->UseTables;
    c.useInventory = Preferences::Prefs()->UseInventoryModule;
    c.useTickets = Preferences::Prefs()->UseTickets;
    c.admin = POSUtils::LogOn().IsAdmin;
    for (const Reports::ReportGroup& group : Reports::ReportTree(c)) {
        auto* g = new QTreeWidgetItem(trwReports, {Reports::GroupCaption(group)});
        for (const Reports::ReportNode& node : group.reports) {
            auto* n = new QTreeWidgetItem(g, {Reports::NodeCaption(node)});
            n->setData(0, kIdRole, node.id);
        }
    }
    trwReports->expandAll();
    // The first group becomes current and trwReportsClick returns early on it, so Preview stays
    // off until a report is picked.
    trwReports->setCurrentItem(trwReports->topLevelItem(0)); // a group: nothing to preview yet
    trwReports->setFocus();
}

// The tree stays empty until FormShow runs again.
void TfrmReports::FormHide() { trwReports->clear(); }

void TfrmReports::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

void TfrmReports::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    FormHide();
}

void TfrmReports::keyPressEvent(QKeyEvent* e) {
    // Escape closes the page through the placement helper, and other keys go on to QWidget.
    if (e->key() == Qt::Key_Escape) {
        POSUtils::CloseFormWithPlacement(this, false);
        return;
    }
    QWidget::keyPressEvent(e);
}

Reports::RunRequest TfrmReports::Request() const {
    Reports::RunRequest r;
    Reports::ReportRunContext& c = r.context;
    // The caption is the selected node's text, which trwReportsClick copied into lblRepName.
    c.reportId = m_reportId;
    c.caption = lblRepName->text();
    // Filters that are hidden for this report send 0 instead of the combo's value.
    const Reports::FilterVisibility v =
        Reports::FiltersFor(m_reportId, cbxSalesLocation->count(), cbxStockLocation->count());
    c.salesLocId = v.salesLocation ? cbxSalesLocation->currentData().toInt() : 0;
    c.stockLocId = v.stockLocation ? cbxStockLocation->currentData().toInt() : 0;
    c.workerId = v.worker ? cbxWorker->currentData().toInt() : 0;
    // The chosen id lists go out as they are stored, and PrintableRun::Prepare normalises them.
    c.events = m_events;
    c.categories = m_categories;
    c.items = m_items;
    c.datePeriodUnit = cbxDatePeriod->currentIndex();
    c.orderByParam = cbxOrderByParam->currentIndex();
    c.orderByOrder = cbxOrderByOrder->currentIndex();
    c.showNegOnHQty = chkShowNegOnHQty->isChecked();
    c.showROPoint = chkShowROPoint->isChecked();

    Reports::ReportPeriod& p = r.period;
    // The first checked radio in this order wins, and if none is checked the period is All Dates.
    p.choice = radBetween->isChecked()   ? Reports::ReportPeriod::Between
               : radForLast->isChecked() ? Reports::ReportPeriod::ForLast
               : radThis->isChecked()    ? Reports::ReportPeriod::This
                                         : Reports::ReportPeriod::AllDates;
    p.fromDate = dtFromDate->date();
    p.fromTime = dtFromTime->time();
    p.toDate = dtToDate->date();
    p.toTime = dtToTime->time();
    p.last = seLast->value();
    // max keeps an empty combo's -1 out of the cast to Unit.
    p.lastUnit = Reports::ReportPeriod::Unit(std::max(0, cbxLast->currentIndex()));
    p.thisUnit = Reports::ReportPeriod::Unit(std::max(0, cbxThis->currentIndex()));
    // For Date counts only where its radios are shown, so a checked but hidden radio is ignored.
    p.forDate = v.forDateRadios && radForDate->isChecked();
    p.forDateValue = dtForDate->date();
    // now is not set here. ReportPeriod's constructor took Clock::Now() when r was made, so the
    // period counts from the moment Preview is pressed.
    p.midnightMinutes = Preferences::Prefs()->MidnightMinutes;
    r.salesLocText = cbxSalesLocation->currentText();
    r.stockLocText = cbxStockLocation->currentText();
    r.showChart = POSUtils::Settings().ShowChart;
    r.useTickets = Preferences::Prefs()->UseTickets;
    return r;
}

void TfrmReports::btnPreviewClick() {
    // The button stays disabled for the whole run because RunReport runs an event loop while rows
    // are read. It is enabled again whatever the outcome.
    btnPreview->setEnabled(false);
    Reports::RunReport(frmDM().co(), Request(), this);
    btnPreview->setEnabled(true);
}

void TfrmReports::btnChooseCatsClick() {
    // The chosen category ids pass through IntegerList before they are stored.
    m_categories = Reports::SqlFragments::IntegerList(ChooseMultiItems::ChooseMultiItemsFromSQL(
        Tr(11005, QStringLiteral("Choose categories")), Reports::CategoryChoiceSql(), QStringLiteral("name"),
        QStringLiteral("itemcatid")));
}

void TfrmReports::btnChooseItemsClick() {
    // The item choice SQL is built with the chosen categories, so choosing categories first
    // changes the items offered.
    const QString sql = Reports::ItemChoiceSql(Reports::SqlFragments::IntegerList(m_categories));
    m_items = Reports::SqlFragments::IntegerList(ChooseMultiItems::ChooseMultiItemsFromSQL(
        Tr(11006, QStringLiteral("Choose items")), sql, QStringLiteral("name"), QStringLiteral("itemid")));
}

void TfrmReports::btnChooseEventsClick() {
    // The current events are offered as the starting choice, and the result replaces them.
    m_events = Reports::SqlFragments::IntegerList(WorkerLog::ChooseLogEvents(m_events));
}

namespace Reports {

CentreHooks& Hooks() {
    // One hook table for the whole program, created on first use. The form reads it only in its
    // constructor, so hooks set later do not refill a form that already exists.
    static CentreHooks hooks;
    return hooks;
}

TfrmReports* ShowReports() {
    // The page is reset to This Day with no report selected before it opens. If the created page
    // is not a TfrmReports, nullptr is returned and the page is still opened.
    auto* page =
        qobject_cast<TfrmReports*>(PageRegistry::CreatePage(QStringLiteral("Reports"), QStringLiteral("Reports"), 17));
    if (page)
        page->ResetForOpening();
    PageRegistry::OpenPage(QStringLiteral("Reports"), QStringLiteral("Reports"), 17);
    return page;
}

namespace {
// The reports' data module: the report centre works on the shared connection of the data module.
class ReportsData : public Services::IReportsData {
public:
    bool available() const override { return true; }
};
} // namespace

void RegisterReportCentre() {
    // The data maker is registered first, then each report module, then the page factory and the
    // Reports command.
    Services::Makers().reportsData = [] { return std::make_unique<ReportsData>(); };
    RegisterSalesByTimeReports();
    RegisterSalesReports();
    RegisterAccountingDocuments();
    HotelPages::RegisterHotelDocuments();
    RegisterHotelReports();
    PageRegistry::RegisterPage(QStringLiteral("Reports"), [] { return new TfrmReports; });
    // The command ignores its integer argument and always reports success.
    PageRegistry::RegisterCommand(QStringLiteral("Reports"), [](int) {
        ShowReports();
        return true;
    });
}

} // namespace Reports
