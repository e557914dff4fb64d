/*
 * Builds the current-locations dialog and the location combo fillers that other windows use.
 * fillFrom clears a combo and refills it from CurrentLocations' sales or stock list, each item
 * carrying the location id as its data. The constructor fills both combos on the given connection
 * and selects the running locations from the log-on state. Choose turns each combo's selection
 * into an optional Location and hands both to CurrentLocations::ApplyChoice, which updates the
 * running ids and the status bar, and then accepts. Cancel only rejects, so nothing changes.
 */
#include "backoffice/setup/ChooseCurrentLocationsForm.h"

#include "backoffice/setup/CurrentLocations.h"
#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ChooseCurrentLocations {

namespace {
// Appends in list order, so the id-0 "All" entry stays first when it is present.
void fill(QComboBox* combo, const QList<CurrentLocations::Location>& list) {
    for (const CurrentLocations::Location& l : list)
        combo->addItem(l.name, l.id);
}

// Clearing comes first, so a failed query leaves the combo empty rather than holding old items.
// The error is shown with an empty title and not rethrown.
void fillFrom(QComboBox* combo, bool sales, bool withAll, Db::Database& db) {
    combo->clear();
    try {
        fill(combo,
             sales ? CurrentLocations::SalesLocations(db, withAll) : CurrentLocations::StockLocations(db, withAll));
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
}

// Index -1 (an empty combo, or a running id not found) gives no location, which ApplyChoice treats
// as keeping that running location. Otherwise the id comes from the item data and the name from
// the shown text.
std::optional<CurrentLocations::Location> selected(const QComboBox* combo) {
    if (combo->currentIndex() < 0)
        return std::nullopt;
    return CurrentLocations::Location{combo->currentData().toInt(), combo->currentText()};
}
} // namespace

void FillSalesLocations(QComboBox* combo, bool withAll, Db::Database& db) { fillFrom(combo, true, withAll, db); }
void FillStockLocations(QComboBox* combo, bool withAll, Db::Database& db) { fillFrom(combo, false, withAll, db); }
// These overloads work on the program's connection from the data module.
void FillSalesLocations(QComboBox* combo, bool withAll) { FillSalesLocations(combo, withAll, frmDM().co()); }
void FillStockLocations(QComboBox* combo, bool withAll) { FillStockLocations(combo, withAll, frmDM().co()); }

bool ShowCurrentLocations() {
    // Accepted only comes from btnChooseClick, after the choice has been applied.
    TfrmChooseCurrentLocations form(frmDM().co());
    return form.exec() == QDialog::Accepted;
}

} // namespace ChooseCurrentLocations

TfrmChooseCurrentLocations::TfrmChooseCurrentLocations(Db::Database& db, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChooseCurrentLocations"));
    setWindowTitle(Tr(8032, QStringLiteral("Choose Current Locations")));
    agTranslator::SetTextTag(this, 8032);

    cbxSalesLocation = new QComboBox(this);
    cbxSalesLocation->setObjectName(QStringLiteral("cbxSalesLocation"));
    cbxStockLocation = new QComboBox(this);
    cbxStockLocation->setObjectName(QStringLiteral("cbxStockLocation"));
    for (QComboBox* c : {cbxSalesLocation, cbxStockLocation})
        c->setMinimumSize(240, 30);
    auto* form = new QFormLayout;
    form->addRow(MakeTextLabel(this, QStringLiteral("lblSalesLocation"), 8033, QStringLiteral("Sales Location")),
                 cbxSalesLocation);
    form->addRow(MakeTextLabel(this, QStringLiteral("lblStockLocation"), 8034, QStringLiteral("Stock Location")),
                 cbxStockLocation);

    btnChoose = MakeTextButton(this, QStringLiteral("btnChoose"), 176, QStringLiteral("Choose"));
    btnCancel = MakeTextButton(this, QStringLiteral("btnCancel"), 380, QStringLiteral("Cancel"));
    for (TVelmorButton* b : {btnChoose, btnCancel})
        b->setFixedSize(100, 40);
    btnChoose->SetDefault(true);
    btnCancel->SetCancel(true);
    // Choose goes through btnChooseClick so the choice is applied before accept; Cancel rejects
    // directly.
    connect(btnChoose, &TVelmorButton::clicked, this, &TfrmChooseCurrentLocations::btnChooseClick);
    connect(btnCancel, &TVelmorButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnChoose);
    buttons->addWidget(btnCancel);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addStretch(1);
    column->addLayout(buttons);

    // Both lists without the "All" entry, on the running locations (nothing selected when none matches).
    ChooseCurrentLocations::FillSalesLocations(cbxSalesLocation, false, db);
    ChooseCurrentLocations::FillStockLocations(cbxStockLocation, false, db);
    // Example: with items for ids 1 and 2 and SalesLocationId 3, findData gives -1. That combo
    // then yields no location, so Choose keeps 3 as the running sales location.
    cbxSalesLocation->setCurrentIndex(cbxSalesLocation->findData(POSUtils::LogOn().SalesLocationId));
    cbxStockLocation->setCurrentIndex(cbxStockLocation->findData(POSUtils::LogOn().StockLocationId));
}

void TfrmChooseCurrentLocations::btnChooseClick() {
    // Both selections are read before ApplyChoice changes the log-on state and the status bar;
    // nothing is written to the database.
    CurrentLocations::ApplyChoice(ChooseCurrentLocations::selected(cbxSalesLocation),
                                  ChooseCurrentLocations::selected(cbxStockLocation));
    accept();
}
