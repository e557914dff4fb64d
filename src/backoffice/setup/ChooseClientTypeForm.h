#pragma once
// The client-type picker "Choose Client Type": one big button per client type in the caller's face
// colour and the item buttons' icon size, the given type preselected. A double click on a type (one
// tap on a touch screen) or Choose confirms; Cancel cancels.

#include "backoffice/setup/ChooseClientType.h"
#include "core/util/ColorRef.h"

#include <QDialog>

class TVelmorButton;
class TVelmorDBListView;
class TVelmorPanel;

namespace Db {
class Database;
}

namespace ChooseClientType {

// The picker's answer follows ApplyChoice.
// On the program's connection.
bool SelectClientType(ColorRef faceColor, int& clientTypeId);
bool SelectClientType(Db::Database& db, ColorRef faceColor, int& clientTypeId);

// Serves Services::ClientTypeChooser() (the order screen's Client Type) with this picker.
void InstallClientTypeChooser();

} // namespace ChooseClientType

class TfrmChooseClientType : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmChooseClientType")
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TfrmChooseClientType(QWidget* parent = nullptr);

    TVelmorPanel* pnlHeader;
    TVelmorDBListView* lstTypes;
    TVelmorPanel* pnlButtons;
    TVelmorButton* btnChoose;
    TVelmorButton* btnCancel;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void chooseSelected();
};
