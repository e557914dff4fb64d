#pragma once
// The dialog "Choose Current Locations": the sales and stock location this workstation works with for
// the rest of the run (nothing is stored). The fillers serve every window offering location lists.

#include <QDialog>

class QComboBox;
class TVelmorButton;

namespace Db {
class Database;
}

namespace ChooseCurrentLocations {

// Clears the combo and fills it with the locations by name, each item carrying its id; withAll puts
// "All sales locations" / "All stock locations" (id 0) first. A database failure is shown.
void FillSalesLocations(QComboBox* combo, bool withAll);
void FillStockLocations(QComboBox* combo, bool withAll);
void FillSalesLocations(QComboBox* combo, bool withAll, Db::Database& db);
void FillStockLocations(QComboBox* combo, bool withAll, Db::Database& db);

// Shows the dialog modally; true when Choose was pressed.
bool ShowCurrentLocations();

} // namespace ChooseCurrentLocations

class TfrmChooseCurrentLocations : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmChooseCurrentLocations")
public:
    explicit TfrmChooseCurrentLocations(Db::Database& db, QWidget* parent = nullptr);
    void btnChooseClick();

    QComboBox* cbxSalesLocation;
    QComboBox* cbxStockLocation;
    TVelmorButton* btnChoose;
    TVelmorButton* btnCancel;
};
