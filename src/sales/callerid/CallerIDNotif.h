#pragma once
// The pop-up shown when the telephone rings: the caller's number and name and the client found for
// the number; "New Order" starts a delivery order for that client on the order screen.

#include "core/services/Devices.h"
#include "sales/callerid/CallerIDLogic.h"

#include <QDialog>

class QLabel;
class TVelmorButton;

class TfrmCallerIDNotif : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCallerIDNotif(QWidget* parent = nullptr);
    // Shows the call and the client found for it.
    void ShowCall(const Services::TCallerIDData& call, const CallerIDNotif::TCallerClient& client);

    QLabel* lblPhone = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblClientName = nullptr;
    TVelmorButton* btnOK = nullptr; // "New Order"
    TVelmorButton* btnCancel = nullptr;
};

namespace CallerIDNotif {

// Shows the pop-up modally for the call and acts on the answer.
void ShowCallerIDNotif(const Services::TCallerIDData& call);
// Makes the pop-up the caller-ID device's handler of incoming calls.
void InstallCallerIDHandler(Services::IPOSCallerID& device);

} // namespace CallerIDNotif
