/*
 * Shows the caller-ID pop-up for an incoming call and, on "New Order", starts the delivery order.
 * The dialog only displays the caller's number, caller-ID name and matched client name, with "--"
 * for anything empty. ShowCallerIDNotif looks up the client, runs the dialog modally and, when it
 * is accepted and the order screen is available, hands over to NewOrder with a callback that
 * switches to the order page. InstallCallerIDHandler makes that function the device's callback for
 * every call.
 */
#include "sales/callerid/CallerIDNotif.h"

#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/services/OrderScreen.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QString cin(const char* text) { return QString::fromLatin1(text); }
QString orDashes(const QString& text) { return text.isEmpty() ? cin("--") : text; }

// Value labels start at "--" in bold, so an empty field looks the same before and after ShowCall.
QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(cin("--"), parent);
    label->setObjectName(cin(name));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}
} // namespace

TfrmCallerIDNotif::TfrmCallerIDNotif(QWidget* parent) : QDialog(parent) {
    setObjectName(cin("frmCallerIDNotif"));
    setWindowTitle(Tr(932, cin("Caller ID Notification")));
    agTranslator::SetTextTag(this, 932);
    QLabel* header = MakeTextLabel(this, cin("lblHeader"), 932, cin("Caller ID Notification"));
    SetHeaderFont(header);
    lblPhone = valueLabel(this, "lblPhone");
    lblName = valueLabel(this, "lblName");
    lblClientName = valueLabel(this, "lblClientName");
    auto* fields = new QGridLayout;
    fields->addWidget(MakeTextLabel(this, cin("lblPhoneCaption"), 10504, cin("Phone")), 0, 0);
    fields->addWidget(lblPhone, 0, 1);
    fields->addWidget(MakeTextLabel(this, cin("lblNameCaption"), 119, cin("Name")), 1, 0);
    fields->addWidget(lblName, 1, 1);
    fields->addWidget(MakeTextLabel(this, cin("lblClientNameCaption"), 10505, cin("Client's Name")), 2, 0);
    fields->addWidget(lblClientName, 2, 1);
    fields->setColumnStretch(1, 1);
    // MakeOkCancelRow creates both buttons. The OK button is relabelled "New Order", made the
    // default and wired to accept, which is what ShowCallerIDNotif checks after exec.
    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->setObjectName(cin("btnOK"));
    btnOK->SetCaption(Tr(5, cin("New Order")));
    agTranslator::SetTextTag(btnOK, 5);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);
    auto* main = new QVBoxLayout(this);
    main->addWidget(header);
    main->addLayout(fields);
    main->addStretch();
    main->addLayout(buttons);
    resize(420, 230);
}

void TfrmCallerIDNotif::ShowCall(const Services::TCallerIDData& call, const CallerIDNotif::TCallerClient& client) {
    lblPhone->setText(orDashes(call.Phone));
    lblName->setText(orDashes(call.Name));
    // A number without a client shows "Unknown client" here; a withheld number or a failed look-up
    // leaves an empty name, which shows as "--".
    lblClientName->setText(orDashes(client.name));
}

namespace CallerIDNotif {

void ShowCallerIDNotif(const Services::TCallerIDData& call) {
    // Without a data module there is no database to search, so the call is ignored and no pop-up
    // appears.
    if (!HasDataModule())
        return;
    Db::Database& db = frmDM().co();
    TCallerClient client;
    try {
        client = FindClient(db, call.Phone);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    TfrmCallerIDNotif window;
    window.ShowCall(call, client);
    if (window.exec() != QDialog::Accepted)
        return;
    Services::IOrderScreen& screen = Services::OrderScreen();
    // The dialog may be accepted while the order screen is unavailable; then nothing is created.
    if (!screen.available())
        return;
    NewOrder(db, screen, call, client, [] { POSUtils::ShowPage(POSUtils::OrderPage()); });
}

// Every call the device reports goes straight to ShowCallerIDNotif, which blocks in its modal
// dialog until it is answered.
void InstallCallerIDHandler(Services::IPOSCallerID& device) { device.SetOnCallerID(ShowCallerIDNotif); }

} // namespace CallerIDNotif
