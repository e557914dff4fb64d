/*
 * A dialog that lists a stay's room charges in a grid and deletes the current one. The grid and
 * the logic's data set keep their current rows in step: a grid selection moves the data set, and
 * the data set's row is selected in the grid after opening and after each delete. Delete is
 * enabled only while a charge is current. ShowRoomCharges builds the dialog on the data module's
 * connection, then runs it through the test runner when one is set, or through exec otherwise.
 */
#include "hotel/charges/StayRoomChargesForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace {

// One key serves as both the config section the grid layout is loaded from and saved to and the
// key for saving on change, so the three calls always agree.
const QString kChargesLayout = QStringLiteral("StayRoomCharges");

// This is a function-local static, so the runner exists on first use whatever the order of static
// start-up. It starts out empty, which means exec.
StayRoomCharges::Runner& chargesRunner() {
    static StayRoomCharges::Runner r;
    return r;
}

} // namespace

TfrmStayRoomCharges::TfrmStayRoomCharges(Db::Database& db, int stayId, QWidget* parent) : QDialog(parent), m_logic(db) {
    setObjectName(QStringLiteral("frmStayRoomCharges"));
    setWindowTitle(Tr(12905, QStringLiteral("Room Charges")));
    agTranslator::SetTextTag(this, 12905);
    resize(720, 460);

    // This reference is to the logic member, which lives as long as the dialog. That is why the
    // row-change lambda below can capture it by reference.
    Db::DataSet& charges = m_logic.qryStayRoomCharges;
    charges.setDisplayLabel(QStringLiteral("code"), Tr(12901, QStringLiteral("Room")));
    charges.setDisplayLabel(QStringLiteral("sdate"), Tr(12906, QStringLiteral("Charge Date")));
    charges.setDisplayLabel(QStringLiteral("fromdate"), Tr(12907, QStringLiteral("From Date")));
    charges.setDisplayLabel(QStringLiteral("todate"), Tr(12908, QStringLiteral("To Date")));
    charges.setDisplayLabel(QStringLiteral("total"), Tr(12909, QStringLiteral("Total")));
    charges.setOpenFetch(100); // a screenful, read inside the open
    // The list is opened before the grid is attached, so the grid gets its columns and first rows
    // right away.
    m_logic.Open(stayId);

    grdCharges = new TVelmorDBGrid(this);
    grdCharges->setObjectName(QStringLiteral("grdCharges"));
    grdCharges->SetColumnFields({QStringLiteral("code"), QStringLiteral("sdate"), QStringLiteral("fromdate"),
                                 QStringLiteral("todate"), QStringLiteral("total")});
    grdCharges->SetDataSet(&charges);
    grdCharges->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCharges->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCharges->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < 4; ++c)
        grdCharges->SetColumnWidth(c, c == 0 ? 100 : 150);
    // The saved layout is loaded after the default widths, so a user's own widths take precedence.
    grdCharges->LoadGridLayout(POSUtils::ConfigIni(), kChargesLayout);
    grdCharges->SaveLayoutOnChange(kChargesLayout);
    // A grid selection moves the data set's current row. Without this, Delete would act on the
    // data set's row and not on the one the user picked.
    connect(grdCharges->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&charges](const QModelIndex& i) {
                if (i.isValid())
                    charges.moveTo(i.row());
            });
    // The grid is told about the data set's current row here, because the connection above only
    // carries changes in the other direction.
    if (charges.currentRow() >= 0)
        grdCharges->selectRow(charges.currentRow());

    btnDelete = MakeTextButton(this, QStringLiteral("btnDelete"), 12910, QStringLiteral("Delete"));
    btnOK = MakeTextButton(this, QStringLiteral("btnOK"), 12911, QStringLiteral("OK"));
    btnCancel = MakeTextButton(this, QStringLiteral("btnCancel"), 12904, QStringLiteral("Cancel"));
    btnOK->SetDefault(true);
    btnCancel->SetCancel(true);
    for (TVelmorButton* b : {btnDelete, btnOK, btnCancel})
        b->setFixedSize(110, 44);
    // The result of the delete is not checked here: DeleteCurrent has already shown any failure.
    // After the refresh, the data set's current row is selected again in the grid, and the button
    // state is updated.
    connect(btnDelete, &TVelmorButton::clicked, this, [this] {
        m_logic.DeleteCurrent();
        if (m_logic.qryStayRoomCharges.currentRow() >= 0)
            grdCharges->selectRow(m_logic.qryStayRoomCharges.currentRow());
        UpdateButtons();
    });
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &TVelmorButton::clicked, this, &QDialog::reject);
    // A refresh can empty the list or move the row. Both signals re-run the enable check, so
    // Delete never stays enabled with no charge current.
    connect(&charges, &Db::DataSet::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(&charges, &Db::DataSet::resetDone, this, [this] { UpdateButtons(); });
    UpdateButtons();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdCharges, 1);
    layout->addLayout(buttons);
    grdCharges->setFocus();
}

// The destructor saves the grid layout too, so widths the user changed are kept however the dialog
// closes.
TfrmStayRoomCharges::~TfrmStayRoomCharges() { grdCharges->SaveGridLayout(POSUtils::ConfigIni(), kChargesLayout); }

void TfrmStayRoomCharges::UpdateButtons() { btnDelete->setEnabled(m_logic.CurrentChargeId() != 0); }

namespace StayRoomCharges {

// The old runner is returned, so a test can put it back when it is done.
Runner SetRunner(Runner r) {
    Runner previous = std::move(chargesRunner());
    chargesRunner() = std::move(r);
    return previous;
}

// A database error, whether from opening the list in the constructor or raised while the dialog
// runs, is shown to the user and counts as not accepted.
bool ShowRoomCharges(int stayId) {
    try {
        TfrmStayRoomCharges dialog(frmDM().co(), stayId, QApplication::activeWindow());
        // If a runner is set, it decides the dialog's result in place of the user.
        const int answer = chargesRunner() ? chargesRunner()(dialog) : dialog.exec();
        return answer == QDialog::Accepted;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

} // namespace StayRoomCharges
