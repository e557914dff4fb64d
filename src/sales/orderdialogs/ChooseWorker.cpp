/*
 * One worker chooser window is kept for the run and reused by every call. It lists workers from
 * the data module's shared qryChooseWorker, filtered by Mode. ChooseWorker sets Mode and the
 * preselected id and runs exec; showEvent then reloads the mode's list and moves to that id.
 * Search reopens the same query with a name or bar-code filter. btnChooseClick copies the current
 * row into SelectedWorkerId and SelectedWorkerName, which ChooseWorker reads back. While the
 * window is shown, a scanner handler may feed scanned labels into Search.
 */
#include "sales/orderdialogs/ChooseWorker.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/devices/HandlerStack.h"
#include "core/prefs/Prefs.h"
#include "core/text/Tr.h"
#include "sales/orderdialogs/KeptDialogs.h"
#include "sales/orderdialogs/OrderDialogsLogic.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/touch/TouchPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace {
QString cwkText(const char* text) { return QString::fromLatin1(text); }
// A QPointer becomes null once FreeKeptDialogs deletes the window, and frmChooseWorker then builds
// a new one.
QPointer<TfrmChooseWorker> g_chooseWorker;
// Empty until SetScannerSource is called; while empty, ChooseWorker installs no scan handler.
std::function<Services::IPOSScanner*()> g_scannerSource;
} // namespace

TfrmChooseWorker::TfrmChooseWorker(QWidget* parent) : QDialog(parent) {
    setObjectName(cwkText("frmChooseWorker"));
    cbxSearchText = new TRVComboBox(this);
    cbxSearchText->setObjectName(cwkText("cbxSearchText"));
    cbxSearchText->setMinimumHeight(32);
    cbxSearchText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbxSearchText->installEventFilter(this);
    if (cbxSearchText->lineEdit())
        cbxSearchText->lineEdit()->installEventFilter(this);
    TouchPanel::OpenOnTouch(cbxSearchText);
    btnFindNow = MakeTextButton(this, cwkText("btnFindNow"), 257, cwkText("Find Now"));
    btnFindNow->setMinimumSize(100, 34);
    connect(btnFindNow, &TVelmorButton::clicked, this, [this] { Search(cbxSearchText->currentText()); });
    btnClear = MakeTextButton(this, cwkText("btnClear"), 258, cwkText("Clear"));
    btnClear->setMinimumSize(100, 34);
    // Clear reloads the mode's full list but leaves the search box text as it is.
    connect(btnClear, &TVelmorButton::clicked, this, [this] { LoadList(); });

    grdWorkers = new TVelmorDBGrid(this);
    grdWorkers->setObjectName(cwkText("grdWorkers"));
    grdWorkers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdWorkers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdWorkers->setSelectionMode(QAbstractItemView::SingleSelection);
    grdWorkers->SetColumnFields({cwkText("fname"), cwkText("lname"), cwkText("company")});
    grdWorkers->LoadGridLayout(POSUtils::ConfigIni(), cwkText("ChooseWorker"));
    // A double click uses the data set's current row, which the currentRowChanged hookup in
    // openList keeps in step with the grid.
    connect(grdWorkers, &QAbstractItemView::doubleClicked, this, &TfrmChooseWorker::btnChooseClick);

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnChoose, &btnCancel);
    btnChoose->setObjectName(cwkText("btnChoose"));
    btnChoose->SetCaption(Tr(176, cwkText("Choose")));
    agTranslator::SetTextTag(btnChoose, 176);
    btnChoose->SetDefault(true);
    connect(btnChoose, &TVelmorButton::clicked, this, &TfrmChooseWorker::btnChooseClick);

    auto* search = new QHBoxLayout;
    search->addWidget(cbxSearchText, 1);
    search->addWidget(btnFindNow);
    search->addWidget(btnClear);
    auto* main = new QVBoxLayout(this);
    main->addLayout(search);
    main->addWidget(grdWorkers, 1);
    main->addLayout(buttons);
    resize(560, 460);
}

// Saving the layout in the destructor makes column changes persist when the kept window is freed.
TfrmChooseWorker::~TfrmChooseWorker() { grdWorkers->SaveGridLayout(POSUtils::ConfigIni(), cwkText("ChooseWorker")); }

void TfrmChooseWorker::showEvent(QShowEvent* event) {
    // The list reloads on every show, so a kept window picks up the Mode and SelectedWorkerId set
    // since its last use, along with any changed worker rows.
    LoadList();
    cbxSearchText->setFocus();
    QDialog::showEvent(event);
}

bool TfrmChooseWorker::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == cbxSearchText || watched == cbxSearchText->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter runs the search and is consumed here, so it goes no further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Search(cbxSearchText->currentText());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmChooseWorker::openList(const QString& sql, const QString& text) {
    Db::DataSet& workers = frmDM().qryChooseWorker;
    // The same data-module query serves the full list and every search, so it is closed, given new
    // SQL and parameters, and reopened each time.
    workers.close();
    workers.setSql(sql);
    // LoadList passes a null text, so the plain list SQL gets no parameters. Search SQL takes the
    // contains pattern for both names and the raw lowered text for the bar-code match.
    if (!text.isNull()) {
        const QString pattern = OrderDialogsLogic::WorkerSearchPattern(text);
        workers.setParam(cwkText("fpattern"), pattern);
        workers.setParam(cwkText("lpattern"), pattern);
        workers.setParam(cwkText("text"), text);
    }
    workers.setDisplayLabel(cwkText("fname"), Tr(9211, cwkText("First Name")));
    workers.setDisplayLabel(cwkText("lname"), Tr(9212, cwkText("Last Name")));
    workers.setDisplayLabel(cwkText("company"), Tr(9213, cwkText("Company")));
    workers.open();
    // The data set is attached only once; connecting on every open would stack duplicate
    // row-tracking handlers.
    if (grdWorkers->DataSet() != &workers) {
        grdWorkers->SetDataSet(&workers);
        connect(grdWorkers->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [](const QModelIndex& current) {
                    if (current.isValid())
                        frmDM().qryChooseWorker.moveTo(current.row());
                });
    }
    // After a reopen, the grid selection is put back on the data set's current row.
    if (workers.currentRow() >= 0)
        grdWorkers->selectRow(workers.currentRow());
}

void TfrmChooseWorker::LoadList() {
    setWindowTitle(OrderDialogsLogic::WorkerCaption(Mode));
    openList(OrderDialogsLogic::WorkerListSql(Mode), QString());
    Db::DataSet& workers = frmDM().qryChooseWorker;
    // When the id is 0 or not in this mode's list, the selection stays where openList left it.
    if (SelectedWorkerId != 0 && workers.locate(cwkText("workerid"), SelectedWorkerId))
        grdWorkers->selectRow(workers.currentRow());
}

void TfrmChooseWorker::Search(const QString& text) {
    const QString trimmed = text.trimmed();
    // Only non-empty texts go into the combo's history; an empty search still runs.
    if (!trimmed.isEmpty())
        cbxSearchText->AddValue(trimmed);
    openList(OrderDialogsLogic::WorkerSearchSql(Mode), OrderDialogsLogic::WorkerSearchText(trimmed));
}

void TfrmChooseWorker::btnChooseClick() {
    Db::DataSet& workers = frmDM().qryChooseWorker;
    // Does nothing with no open list or no current row, for example after a search that found
    // nobody.
    if (!workers.isOpen() || workers.currentRow() < 0)
        return;
    SelectedWorkerId = workers.value(cwkText("workerid")).toInt();
    SelectedWorkerName = OrderDialogsLogic::ChosenWorkerName(workers.value(cwkText("fname")).toString(),
                                                             workers.value(cwkText("lname")).toString());
    accept();
}

namespace ChooseWorker {

TfrmChooseWorker& frmChooseWorker() {
    // Built on first use and registered with KeepDialog, so FreeKeptDialogs deletes it at
    // shut-down.
    if (!g_chooseWorker) {
        g_chooseWorker = new TfrmChooseWorker;
        OrderDialogs::KeepDialog(g_chooseWorker);
    }
    return *g_chooseWorker;
}

void SetScannerSource(std::function<Services::IPOSScanner*()> source) { g_scannerSource = std::move(source); }

bool ChooseWorker(int mode, int& workerId, QString& workerName) {
    TfrmChooseWorker& window = frmChooseWorker();
    window.Mode = mode;
    // workerName is not passed in; SelectedWorkerName keeps the previous choice until
    // btnChooseClick sets it.
    window.SelectedWorkerId = workerId;
    // An employee card scanned while the chooser is open searches; the scope gives the scanner back to
    // the handler it had, however the dialog ends.
    std::unique_ptr<Devices::ScopedScanHandler> scan;
    const auto prefs = Preferences::Prefs();
    Services::IPOSScanner* scanner = g_scannerSource ? g_scannerSource() : nullptr;
    // Scanning is set up only when the source gives a scanner and both preferences are on;
    // otherwise scan stays empty.
    if (scanner && prefs->UseBarcodeReader && prefs->LoginEmplBarcodeCard)
        scan = std::make_unique<Devices::ScopedScanHandler>(*scanner, [&window](const QString& label) {
            // The label goes into the box and runs a search, where WorkerSearchSql compares it
            // with the lowered bar code.
            window.cbxSearchText->setEditText(label);
            window.Search(label);
        });
    // On cancel the function returns before touching workerId or workerName. In both paths scan is
    // destroyed on return, releasing the scanner.
    if (window.exec() != QDialog::Accepted)
        return false;
    workerId = window.SelectedWorkerId;
    workerName = window.SelectedWorkerName;
    return true;
}

// Adapts the chooser to IOrderPrompts by dropping the name and turning cancel into nullopt. The
// call is qualified because, inside this member, an unqualified ChooseWorker would name the member
// itself.
std::optional<int> WorkerChooserPrompts::ChooseWorker(int mode, int preselectedWorkerId) {
    int id = preselectedWorkerId;
    QString name;
    if (!::ChooseWorker::ChooseWorker(mode, id, name))
        return std::nullopt;
    return id;
}

} // namespace ChooseWorker
