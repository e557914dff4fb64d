/*
 * Shows the Shifts page: a splitter with the worker grid on the left and, on the right, a header
 * with Clock In and Clock Out above the shift grid. Both grids are bound to the data module's data
 * sets, and the commands go through TShiftsLogic. Grid layouts and the splitter's first size are
 * read from the config ini at construction. They are written back on every splitter move, column
 * resize and title-menu action, and once more at destruction. A validate hook attached at window
 * level, and held in m_noteLength, limits the length of shift notes.
 */
#include "backoffice/shifts/ShiftsForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/touch/TouchPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("Shifts");
// The key holds the splitter's first size, which is the worker grid's width across the page.
const QString kWorkersHeight = QStringLiteral("Workers_Height");
constexpr int kDesignedWorkersWidth = 430;
// Longest note the validate hook accepts, in characters.
constexpr int kNotesLength = 250;

// All shift buttons share one fixed 110 by 40 size and get a translation tag.
TVelmorButton* shiftsButton(QWidget* parent, const char* name, const QString& caption, int tag) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    agTranslator::SetTextTag(b, tag);
    b->setFixedSize(110, 40);
    return b;
}

// Both grids select single whole rows and follow the data set's current row through
// LinkCurrentRow.
TVelmorDBGrid* shiftsGrid(QWidget* parent, const char* name, int tag, Db::DataSet& data, const QStringList& fields) {
    auto* g = new TVelmorDBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    agTranslator::SetTextTag(g, tag);
    g->SetColumnFields(fields);
    g->SetDataSet(&data);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    VelmorDBGrid::LinkCurrentRow(g);
    return g;
}
} // namespace

void TfrmShifts::RegisterPage() {
    PageRegistry::RegisterPage(QStringLiteral("Shifts"), [] { return new TfrmShifts(frmDM()); });
}

TfrmShifts::TfrmShifts(DataModule& dm, QWidget* parent) : QWidget(parent), m_dm(dm), m_logic(dm) {
    setObjectName(QStringLiteral("frmShifts"));
    setWindowTitle(Tr(296, QStringLiteral("Shifts")));
    agTranslator::SetTextTag(this, 296);

    Db::DataSet& workers = dm.qryWorkerList;
    // These display labels are plain English strings and are not run through Tr.
    workers.setDisplayLabel(QStringLiteral("workerid"), QStringLiteral("Code"));
    workers.setDisplayLabel(QStringLiteral("fname"), QStringLiteral("First name"));
    workers.setDisplayLabel(QStringLiteral("lname"), QStringLiteral("Last name"));
    workers.setDisplayLabel(QStringLiteral("login"), QStringLiteral("Login"));
    Db::DataSet& shifts = dm.tblWShifts;
    shifts.setDisplayLabel(QStringLiteral("wshiftid"), QStringLiteral("Code"));
    shifts.setDisplayLabel(QStringLiteral("sdate"), QStringLiteral("Start time"));
    shifts.setDisplayLabel(QStringLiteral("edate"), QStringLiteral("Finish time"));
    shifts.setDisplayLabel(QStringLiteral("notes"), QStringLiteral("Note"));
    // Only the note is typed here; the times come from Clock In and Clock Out.
    for (const char* field : {"wshiftid", "sdate", "edate"})
        shifts.setFieldReadOnly(QString::fromLatin1(field), true);

    splWorkers = new QSplitter(Qt::Horizontal, this);
    splWorkers->setObjectName(QStringLiteral("splWorkers"));
    splWorkers->setChildrenCollapsible(false);

    grdWorkers = shiftsGrid(
        splWorkers, "grdWorkers", 425, workers,
        {QStringLiteral("workerid"), QStringLiteral("fname"), QStringLiteral("lname"), QStringLiteral("login")});
    // The worker grid is read-only. The shift grid below allows editing, but only notes can change
    // because the other three fields are read-only.
    grdWorkers->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* right = new QWidget(splWorkers);
    right->setObjectName(QStringLiteral("pnlShifts"));
    auto* header = new QHBoxLayout;
    lblShifts = new QLabel(Tr(296, QStringLiteral("Shifts")), right);
    lblShifts->setObjectName(QStringLiteral("lblShifts"));
    agTranslator::SetTextTag(lblShifts, 296);
    QFont bold = lblShifts->font();
    bold.setBold(true);
    lblShifts->setFont(bold);
    btnClockIn = shiftsButton(right, "btnClockIn", QStringLiteral("Clock In"), 427);
    btnClockOut = shiftsButton(right, "btnClockOut", QStringLiteral("Clock Out"), 428);
    header->addWidget(lblShifts);
    header->addStretch(1);
    header->addWidget(btnClockIn);
    header->addWidget(btnClockOut);
    grdShifts = shiftsGrid(
        right, "grdShifts", 426, shifts,
        {QStringLiteral("wshiftid"), QStringLiteral("sdate"), QStringLiteral("edate"), QStringLiteral("notes")});
    grdShifts->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    TouchPanel::OpenOnTouchInView(grdShifts);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(header);
    rightLayout->addWidget(grdShifts, 1);

    splWorkers->addWidget(grdWorkers);
    splWorkers->addWidget(right);
    // Extra width goes to the shifts pane; the worker grid keeps its stored width.
    splWorkers->setStretchFactor(1, 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(splWorkers);

    // The worker grid's extent across the page (it stands left of the shifts) and the grids' layouts.
    const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    const int workersSize =
        ini ? ini->ReadInteger(kSection, kWorkersHeight, kDesignedWorkersWidth) : kDesignedWorkersWidth;
    // The stored width is raised to at least 80, so a tiny or zero value cannot make the grid
    // unusable; a stored 30 becomes 80. The 800 only sets the initial ratio.
    splWorkers->setSizes({qMax(80, workersSize), 800});
    // Widths for the start, finish and note columns are set before LoadGridLayout, so a stored
    // layout overrides them.
    grdShifts->SetColumnWidth(1, 170);
    grdShifts->SetColumnWidth(2, 170);
    grdShifts->SetColumnWidth(3, 320);
    grdWorkers->LoadGridLayout(ini, kSection);
    grdShifts->LoadGridLayout(ini, kSection);

    connect(btnClockIn, &TVelmorButton::clicked, this, &TfrmShifts::btnClockInClick);
    connect(btnClockOut, &TVelmorButton::clicked, this, &TfrmShifts::btnClockOutClick);
    // A note is kept by Enter in the grid, as any edit of the list.
    connect(grdShifts->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (!m_dm.tblWShifts.postIfEditing())
            Services::Prompt().error(QString(), m_dm.tblWShifts.lastError());
    });
    // The configuration is written when the program ends, so changes are kept as they are made.
    connect(splWorkers, &QSplitter::splitterMoved, this, [this] { SaveLayout(); });
    for (TVelmorDBGrid* g : {grdWorkers, grdShifts}) {
        connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { SaveLayout(); });
        connect(g->TitleMenu(), &QMenu::triggered, this, [this] { SaveLayout(); });
    }
    // The hook compares the field name without regard to case. A 251-character note is rejected
    // with the translated message and 250 is accepted; an empty string means the value is
    // accepted.
    m_noteLength = m_dm.tblWShifts.attachHooks(
        [] {
            Db::DataSetHooks h;
            h.validate = [](Db::DataSet&, const QString& field, const QVariant& value) {
                if (field.compare(QStringLiteral("notes"), Qt::CaseInsensitive) == 0 &&
                    value.toString().size() > kNotesLength)
                    return Tr(10400, QStringLiteral("A note can hold at most %1 characters.")).arg(kNotesLength);
                return QString();
            };
            return h;
        }(),
        Db::HookLayer::Window);
}

// Saves once more so the last layout is kept even without a resize event.
TfrmShifts::~TfrmShifts() { SaveLayout(); }

void TfrmShifts::SaveLayout() {
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    if (!ini)
        return;
    grdWorkers->SaveGridLayout(ini, kSection);
    grdShifts->SaveGridLayout(ini, kSection);
    // A hidden worker grid reports size 0, so the width is written only when it is positive;
    // hiding the grid then never overwrites the stored width.
    if (!splWorkers->sizes().isEmpty() && splWorkers->sizes().first() > 0)
        ini->WriteInteger(kSection, kWorkersHeight, splWorkers->sizes().first());
}

// Every show reopens the lists and moves back to the logged-on worker, then applies the visibility
// rule, which may have changed since the last show.
void TfrmShifts::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_logic.Show();
    // A worker who may see only the own shifts cannot pick another worker.
    grdWorkers->setVisible(
        Shifts::SeesAllWorkers(POSUtils::Settings().OnlyAdminCanSeeAllShifts, POSUtils::LogOn().IsAdmin));
}

// Opened and NoWorker pass silently; only an open shift or a database failure is reported.
void TfrmShifts::btnClockInClick() {
    switch (m_logic.ClockIn()) {
    case Shifts::ClockInOutcome::AlreadyOpen:
        Services::Prompt().error(
            QString(), Tr(682, QStringLiteral("Cannot Clock In because the worker already has started a shift.")));
        break;
    case Shifts::ClockInOutcome::Failed: Services::Prompt().error(QString(), m_logic.LastError()); break;
    default: break;
    }
}

void TfrmShifts::btnClockOutClick() {
    // A refused clock-out with no message stays silent, for example on a shift that already has a
    // finish time.
    if (!m_logic.ClockOut() && !m_logic.LastError().isEmpty())
        Services::Prompt().error(QString(), m_logic.LastError());
}
