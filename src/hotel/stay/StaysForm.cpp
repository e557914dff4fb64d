/*
 * Builds the "Stays" page: a search field, an "All stays" box, a read-only grid over the list
 * logic's dataset, and Open and New Stay buttons. Typing starts a 250 ms timer, while Enter,
 * ticking the box and each showing of the page refresh at once. Each path ends in RefreshList,
 * which reads the list again through the logic and reselects its current row. The Open button is
 * enabled only while the logic reports a current stay id other than 0. The grid's column layout is
 * loaded under the key "Stays" when the form is built and saved again when it is destroyed.
 */
#include "hotel/stay/StaysForm.h"

#include "hotel/stay/StayForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Key under which the grid's column layout is loaded and saved in the configuration file.
const QString kStaysLayout = QStringLiteral("Stays");
// Key under which the page factory is registered and then opened by ShowStaysList.
const QString kStaysPage = QStringLiteral("Stays");
} // namespace

TfrmStays::TfrmStays(Db::Database& db, QWidget* parent) : QWidget(parent), m_logic(db) {
    setObjectName(QStringLiteral("frmStays"));
    agTranslator::SetFormClass(this, QStringLiteral("TfrmStays"));
    setWindowTitle(Tr(13640, QStringLiteral("Stays")));
    agTranslator::SetTextTag(this, 13640);

    auto* lblSearch = new QLabel(Tr(13652, QStringLiteral("Search")), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    agTranslator::SetTextTag(lblSearch, 13652);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMinimumHeight(36);
    edtSearch->setClearButtonEnabled(true);
    edtSearch->setPlaceholderText(Tr(13653, QStringLiteral("Guest name or room")));
    chkAllStays = new QCheckBox(Tr(13654, QStringLiteral("All stays")), this);
    chkAllStays->setObjectName(QStringLiteral("chkAllStays"));
    agTranslator::SetTextTag(chkAllStays, 13654);

    // The grid and the signal hookups below all work on the logic's own dataset, so every refresh
    // the logic makes shows up in this grid.
    Db::DataSet& list = m_logic.qryStaysList;
    const struct {
        const char* field;
        int id;
        const char* english;
    } columns[] = {{"stayid", 13614, "Folio #"}, {"guest", 13613, "Guest"}, {"roomcodes", 13655, "Rooms"},
                   {"cidate", 13656, "From"},    {"codate", 13657, "To"},   {"statuslabel", 13615, "Status"}};
    // Each field named in the table above must exist in the dataset, either as a query column or
    // as a calculated field such as guest or statuslabel. The grid shows these columns in the same
    // order.
    QStringList fields;
    for (const auto& c : columns) {
        list.setDisplayLabel(QString::fromLatin1(c.field), Tr(c.id, QString::fromLatin1(c.english)));
        fields << QString::fromLatin1(c.field);
    }
    grdStays = new TVelmorDBGrid(this);
    grdStays->setObjectName(QStringLiteral("grdStays"));
    grdStays->SetColumnFields(fields);
    grdStays->SetDataSet(&list);
    // The list is for picking rows only; it opens stays and never edits them.
    grdStays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStays->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdStays->setSelectionMode(QAbstractItemView::SingleSelection);
    // The saved layout is applied before saving on change is switched on.
    grdStays->LoadGridLayout(POSUtils::ConfigIni(), kStaysLayout);
    grdStays->SaveLayoutOnChange(kStaysLayout);
    VelmorDBGrid::LinkCurrentRow(grdStays);

    btnOpen = MakeTextButton(this, QStringLiteral("btnOpen"), 13658, QStringLiteral("Open"));
    btnNewStay = MakeTextButton(this, QStringLiteral("btnNewStay"), 13641, QStringLiteral("New Stay"));
    for (TVelmorButton* b : {btnOpen, btnNewStay})
        b->setFixedSize(130, 48);

    auto* top = new QHBoxLayout;
    top->addWidget(lblSearch);
    top->addWidget(edtSearch, 1);
    top->addWidget(chkAllStays);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnNewStay);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(top);
    page->addWidget(grdStays, 1);
    page->addLayout(buttons);

    // A search runs once typing pauses, not on every key.
    m_searchDelay.setSingleShot(true);
    m_searchDelay.setInterval(250);
    connect(&m_searchDelay, &QTimer::timeout, this, &TfrmStays::RefreshList);
    // Each edit restarts the single-shot timer, so a burst of keys ends in one refresh, 250 ms
    // after the last key.
    connect(edtSearch, &QLineEdit::textEdited, this, [this] { m_searchDelay.start(); });
    connect(edtSearch, &QLineEdit::returnPressed, this, &TfrmStays::RefreshList);
    connect(chkAllStays, &QCheckBox::toggled, this, &TfrmStays::RefreshList);
    connect(grdStays, &QAbstractItemView::activated, this, &TfrmStays::OpenCurrent);
    connect(btnOpen, &TVelmorButton::clicked, this, &TfrmStays::OpenCurrent);
    // Id 0 is the same value that CurrentStayId returns when no stay is current.
    connect(btnNewStay, &TVelmorButton::clicked, this, [] { Stay::ShowStay(0); });
    // After a reset or a row change, Open follows whether the dataset now has a current stay.
    connect(&list, &Db::DataSet::resetDone, this, [this] { btnOpen->setEnabled(m_logic.CurrentStayId() != 0); });
    connect(&list, &Db::DataSet::currentRowChanged, this,
            [this] { btnOpen->setEnabled(m_logic.CurrentStayId() != 0); });
}

// Saves the grid's column layout under the same key it was loaded from.
TfrmStays::~TfrmStays() { grdStays->SaveGridLayout(POSUtils::ConfigIni(), kStaysLayout); }

void TfrmStays::RefreshList() {
    // Stopping the timer keeps a pending delayed search from running a second time after Enter or
    // a checkbox toggle.
    m_searchDelay.stop();
    try {
        m_logic.Open(chkAllStays->isChecked(), edtSearch->text());
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    // Open in the logic may have moved the current row back to the previously current stay, so the
    // grid selection is brought in line with it.
    if (m_logic.qryStaysList.currentRow() >= 0)
        grdStays->selectRow(m_logic.qryStaysList.currentRow());
    btnOpen->setEnabled(m_logic.CurrentStayId() != 0);
}

void TfrmStays::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Stays change on other pages and workstations: the list is read again each time it shows.
    RefreshList();
    edtSearch->setFocus();
}

void TfrmStays::OpenCurrent() {
    // With no current stay (id 0) nothing is opened.
    if (const int id = m_logic.CurrentStayId())
        Stay::ShowStay(id);
}

namespace Stay {

void ShowStaysList() { PageRegistry::OpenPage(kStaysPage, QStringLiteral("Stays"), 13640); }

void RegisterStaysList() {
    // The page is built only when the factory is called. It gets the main data module's database.
    PageRegistry::RegisterPage(kStaysPage, [] { return new TfrmStays(frmDM().co()); });
}

} // namespace Stay
