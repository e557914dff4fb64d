/*
 * Builds the Store Sync page and drives one merge run from it: the user picks a branch store's
 * database file, Sync checks the path and starts a TStoreSyncRun on it, and the run's signals move
 * the two progress bars. The form holds at most one run at a time in m_run. The buttons and path
 * stay locked from start until runFinished, which collects the outcome, frees the run and tells
 * the user. Every press of Sync ends in syncFinished, whether the run was refused, finished,
 * failed or stopped.
 */
#include "exchange/storesync/StoreSyncForm.h"

#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "exchange/storesync/StoreMerge.h"
#include "exchange/storesync/StoreSyncRun.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/touch/TouchPanel.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// Makes a label whose caption comes from Tr with the given tag, falling back to the English
// caption, and registers the tag with the translator so the caption can be translated again later.
QLabel* syncLabel(QWidget* parent, const char* name, const char* caption, int tag) {
    auto* l = new QLabel(Tr(tag, QString::fromLatin1(caption)), parent);
    l->setObjectName(QString::fromLatin1(name));
    agTranslator::SetTextTag(l, tag);
    return l;
}

// Makes a bar on a 0 to 100 scale starting empty; callers change the range where they count
// something else.
QProgressBar* syncBar(QWidget* parent, const char* name) {
    auto* b = new QProgressBar(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(0, 100);
    b->setValue(0);
    b->setMinimumHeight(24);
    return b;
}

QString title() { return Tr(12300, QStringLiteral("Store Sync")); }
} // namespace

namespace StoreSync {

// The factory's lambda does not keep a database: it calls frmDM().co() each time the form asks, so
// a Sync uses the connection current at that moment.
void RegisterPage() {
    PageRegistry::RegisterPage(QStringLiteral("StoreSync"),
                               [] { return new TfrmStoreSync([]() -> Db::Database& { return frmDM().co(); }); });
}

// The dialog lives on the stack and owns the form through its layout, so both are freed when exec
// returns.
void ShowStoreSync(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title());
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new TfrmStoreSync([]() -> Db::Database& { return frmDM().co(); }, &dialog);
    layout->addWidget(form);
    dialog.resize(560, 260);
    dialog.exec();
}

} // namespace StoreSync

TfrmStoreSync::TfrmStoreSync(StoreSync::OwnDatabase own, QWidget* parent) : QWidget(parent), m_own(std::move(own)) {
    setObjectName(QStringLiteral("frmStoreSync"));
    setWindowTitle(title());
    agTranslator::SetTextTag(this, 12300);

    pnlHeader = new TVelmorPanel(this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader->SetRole(QStringLiteral("header"));
    pnlHeader->setFixedHeight(35);
    pnlHeader->SetCaption(title());
    agTranslator::SetTextTag(pnlHeader, 12300);

    pnlDetails = new TVelmorPanel(this);
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
    pnlDetails->SetRole(QStringLiteral("details"));

    lblPath = syncLabel(pnlDetails, "lblPath", "Path to store database file", 12301);
    edtPath = new QLineEdit(pnlDetails);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    edtPath->setMinimumHeight(30);
    lblPath->setBuddy(edtPath);
    TouchPanel::OpenOnTouch(edtPath);

    btnLoad = new TVelmorButton(pnlDetails);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    btnLoad->SetCaption(QStringLiteral("..."));
    btnLoad->setToolTip(Tr(12302, QStringLiteral("Open database file")));
    btnLoad->setFixedSize(40, 30);

    lblProgress = syncLabel(pnlDetails, "lblProgress", "Progress", 12304);
    barProgress = syncBar(pnlDetails, "barProgress");
    lblTotalProgress = syncLabel(pnlDetails, "lblTotalProgress", "Total Progress", 12305);
    barTotalProgress = syncBar(pnlDetails, "barTotalProgress");
    // The total bar counts stages rather than percent: each stageDone signal moves it one step, up
    // to kStageCount.
    barTotalProgress->setRange(0, StoreSync::kStageCount);

    auto* grid = new QGridLayout(pnlDetails);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setVerticalSpacing(6);
    grid->addWidget(lblPath, 0, 0, 1, 2);
    grid->addWidget(edtPath, 1, 0);
    grid->addWidget(btnLoad, 1, 1);
    grid->addWidget(lblProgress, 2, 0, 1, 2);
    grid->addWidget(barProgress, 3, 0, 1, 2);
    grid->addWidget(lblTotalProgress, 4, 0, 1, 2);
    grid->addWidget(barTotalProgress, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);

    pnlButtons = new TVelmorPanel(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->SetRole(QStringLiteral("bottombuttons"));
    pnlButtons->setFixedHeight(50);
    pnlButtons->ControlsSizing()->SetLayout(TControlsSizing::cslRightToLeft);
    btnSync = new TVelmorButton(pnlButtons);
    btnSync->setObjectName(QStringLiteral("btnSync"));
    btnSync->SetCaption(Tr(12303, QStringLiteral("Sync")));
    agTranslator::SetTextTag(btnSync, 12303);
    btnSync->resize(110, 40);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pnlHeader);
    column->addWidget(pnlDetails, 1);
    column->addWidget(pnlButtons);

    // Tab runs from the path to the browse button, then to Sync; focusing the form focuses the
    // path.
    setTabOrder(edtPath, btnLoad);
    setTabOrder(btnLoad, btnSync);
    setFocusProxy(edtPath);

    connect(btnLoad, &TVelmorButton::clicked, this, &TfrmStoreSync::btnLoadClick);
    connect(btnSync, &TVelmorButton::clicked, this, &TfrmStoreSync::btnSyncClick);
    // Enter in the path runs the sync, as the window's default button would.
    connect(edtPath, &QLineEdit::returnPressed, this, &TfrmStoreSync::btnSyncClick);
}

TfrmStoreSync::~TfrmStoreSync() {
    // The program ends mid-run: the run stops, rolls back and is waited for.
    delete m_run;
}

void TfrmStoreSync::btnLoadClick() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgOpen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(Tr(12309, QStringLiteral("Database files (*.fdb)")));
    dialog.setDefaultSuffix(QStringLiteral("fdb"));
    // The file dialog opens in the folder of the path already typed, if there is one.
    if (!edtPath->text().isEmpty())
        dialog.setDirectory(QFileInfo(edtPath->text()).absolutePath());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edtPath->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void TfrmStoreSync::btnSyncClick() {
    // Guards against a second run, for instance Enter in the path while one is going; the running
    // one is left alone.
    if (m_run)
        return;
    const QString path = edtPath->text().trimmed();
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists() || !file.isFile()) {
        Services::Prompt().error(title(),
                                 Tr(12306, QStringLiteral("Database file not found. Please check path to database")));
        // A refused run still emits syncFinished, so whoever waits on the signal is released.
        emit syncFinished();
        return;
    }
    Db::Database& own = m_own();
    // Merging a database into itself would only double its orders.
    if (own.location().isLocal() && StoreSync::SameDatabaseFile(own.location().path, path)) {
        Services::Prompt().error(title(), Tr(12310, QStringLiteral("This is the database the program works on. "
                                                                   "Choose the database file of the other store.")));
        emit syncFinished();
        return;
    }
    // Both bars are reset, as a previous run may have left them full or on another range.
    barTotalProgress->setRange(0, StoreSync::kStageCount);
    barTotalProgress->setValue(0);
    barProgress->setRange(0, 100);
    barProgress->setValue(0);

    m_run = new StoreSync::TStoreSyncRun(own.location(), own.credentials(), file.absoluteFilePath());
    connect(m_run, &StoreSync::TStoreSyncRun::stageDone, this, [this](int) { StepDone(); });
    connect(m_run, &StoreSync::TStoreSyncRun::orderProgress, this, &TfrmStoreSync::ShowOrderProgress);
    // Queued so runFinished runs on this form's thread through the event loop, after the signal
    // has returned, which lets it wait for the run's thread and delete it.
    connect(m_run, &StoreSync::TStoreSyncRun::runFinished, this, &TfrmStoreSync::runFinished, Qt::QueuedConnection);
    // The inputs stay locked until runFinished unlocks them, so the path cannot change under a
    // running merge.
    btnSync->setEnabled(false);
    btnLoad->setEnabled(false);
    edtPath->setReadOnly(true);
    setCursor(Qt::BusyCursor);
    m_run->start();
}

void TfrmStoreSync::StepDone() {
    // Clamped so a stage signal beyond the last stage keeps the bar at its maximum rather than
    // past it.
    barTotalProgress->setValue(std::min(barTotalProgress->value() + 1, barTotalProgress->maximum()));
    // The range is restored because ShowOrderProgress may have rescaled it; the full bar marks the
    // finished stage.
    barProgress->setRange(0, 100);
    barProgress->setValue(100);
}

void TfrmStoreSync::ShowOrderProgress(int row, int count) {
    // The bar counts hundreds of orders. For example, with 2350 orders the range is 0 to 23 and
    // row 1200 shows 12; with fewer than 100 orders the range is 0 to 1.
    barProgress->setRange(0, std::max(1, count / 100));
    // The clamp keeps a row in the last partial hundred from exceeding the maximum.
    barProgress->setValue(std::min(row / 100, barProgress->maximum()));
}

void TfrmStoreSync::runFinished() {
    // Does nothing if no run is held, so a late or repeated signal is harmless.
    if (!m_run)
        return;
    // Waits for the run's thread to end before the run is read and deleted; the result and error
    // are copied first because the object is freed next.
    m_run->wait();
    const StoreSync::Outcome outcome = m_run->Result();
    const QString error = m_run->Error();
    delete m_run;
    m_run = nullptr;
    unsetCursor();
    btnSync->setEnabled(true);
    btnLoad->setEnabled(true);
    edtPath->setReadOnly(false);

    switch (outcome) {
    case StoreSync::Outcome::Done: Services::Prompt().information(title(), Tr(12308, QStringLiteral("Done!"))); break;
    case StoreSync::Outcome::StoreNotOpened:
        Services::Prompt().error(title(), Tr(180, QStringLiteral("Error when trying to connect to DB:")) +
                                              QLatin1Char(' ') + error);
        break;
    case StoreSync::Outcome::NoSalesLocation:
        Services::Prompt().error(title(), Tr(12307, QStringLiteral("Sales location is not defined on remote store "
                                                                   "database")) +
                                              QStringLiteral("\n") +
                                              Tr(12311, QStringLiteral("Nothing of the store was merged.")));
        break;
    case StoreSync::Outcome::Failed:
        Services::Prompt().error(title(), Tr(12312, QStringLiteral("The store could not be merged; nothing of it "
                                                                   "was kept:")) +
                                              QLatin1Char('\n') + error);
        break;
    // A stopped run shows no message, because the stop was the caller's own choice.
    case StoreSync::Outcome::Stopped: break;
    }
    // Emitted for every outcome, after the form is unlocked, so a listener sees the form ready for
    // another run.
    emit syncFinished();
}
