/*
 * A dialog that lists the client's orders on account that a deposit could go to, through a
 * read-only data set opened in the constructor with Clients::QualifyingOrdersSql. The grid shows
 * that data set, and its clicks move the data set's current row, which SelectedOrderId then reads.
 * SelectAccountOrder builds the dialog and answers without showing it when no order qualifies.
 * Otherwise it runs the dialog through a replaceable runner, or exec when none is set. A
 * Db::SqlError is shown through the prompt and counts as a cancel.
 */
#include "backoffice/clients/ChooseSOrderForm.h"

#include "backoffice/clients/Clients.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A function-local static, so the slot exists on first use; it stays empty, meaning exec, until
// SetRunner fills it.
ChooseSOrder::Runner& runner() {
    static ChooseSOrder::Runner r;
    return r;
}

} // namespace

TfrmChooseSOrder::TfrmChooseSOrder(Db::Database& db, int clientId, double depositAmount, QWidget* parent)
    : QDialog(parent), m_orders(db, QStringLiteral("qryChooseSOrder")) {
    setObjectName(QStringLiteral("frmChooseSOrder"));
    setWindowTitle(Tr(10306, QStringLiteral("Choose Order")));
    agTranslator::SetTextTag(this, 10306);
    resize(640, 420);

    m_orders.setSql(Clients::QualifyingOrdersSql());
    m_orders.setParam(QStringLiteral("clientid"), clientId);
    // Rounded to money as QualifyingOrders does, so the dialog and the plain query compare
    // totaldue against the same deposit value.
    m_orders.setParam(QStringLiteral("deposit"), POSUtils::RoundMoney(depositAmount));
    m_orders.setReadOnly(true);
    m_orders.setDisplayLabel(QStringLiteral("ORDERNO"), Tr(10307, QStringLiteral("Order No")));
    m_orders.setDisplayLabel(QStringLiteral("SDATE"), Tr(10308, QStringLiteral("Date")));
    m_orders.setDisplayLabel(QStringLiteral("TOTAL"), Tr(10309, QStringLiteral("Total")));
    m_orders.setDisplayLabel(QStringLiteral("DUEDATE"), Tr(10310, QStringLiteral("Due Date")));
    m_orders.setDisplayLabel(QStringLiteral("TOTALDUE"), Tr(10311, QStringLiteral("Total Due")));
    Db::DisplayRule money;
    // A null amount shows as empty text rather than as a formatted zero.
    money.text = [](const QVariant& v) { return v.isNull() ? QString() : POSUtils::FormatAmount(v.toDouble()); };
    m_orders.setDisplay(QStringLiteral("TOTAL"), money);
    m_orders.setDisplay(QStringLiteral("TOTALDUE"), money);
    // The constructor runs inside SelectAccountOrder's try, so a Db::SqlError raised while opening
    // reaches the prompt there.
    m_orders.open();

    grdOrders = new TVelmorDBGrid(this);
    grdOrders->setObjectName(QStringLiteral("grdOrders"));
    grdOrders->SetColumnFields({QStringLiteral("ORDERNO"), QStringLiteral("SDATE"), QStringLiteral("TOTAL"),
                                QStringLiteral("DUEDATE"), QStringLiteral("TOTALDUE")});
    grdOrders->SetDataSet(&m_orders);
    grdOrders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOrders->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOrders->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOrders->LoadGridLayout(POSUtils::ConfigIni(), QStringLiteral("ChooseSOrder"));
    // A single click only moves the data set's current row, so SelectedOrderId follows the clicked
    // grid row.
    connect(grdOrders, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            m_orders.moveTo(i.row());
    });
    connect(grdOrders, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // Accepts only when moveTo succeeds, so an accepted double click always leaves the clicked
        // order current.
        if (i.isValid() && m_orders.moveTo(i.row()))
            accept();
    });
    // Selects the row that is current after opening, so OK without any click returns that order.
    if (m_orders.currentRow() >= 0)
        grdOrders->selectRow(m_orders.currentRow());

    btnOK = MakeTextButton(this, QStringLiteral("btnOK"), 0, QStringLiteral("OK"));
    btnCancel = MakeTextButton(this, QStringLiteral("btnCancel"), 0, QStringLiteral("Cancel"));
    for (TVelmorButton* b : {btnOK, btnCancel})
        b->setFixedSize(100, 40);
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &TVelmorButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdOrders, 1);
    layout->addLayout(buttons);
}

// Runs on every close, cancel included, so column changes made in the dialog are kept under
// "ChooseSOrder".
TfrmChooseSOrder::~TfrmChooseSOrder() {
    grdOrders->SaveGridLayout(POSUtils::ConfigIni(), QStringLiteral("ChooseSOrder"));
}

int TfrmChooseSOrder::SelectedOrderId() const {
    // Gives 0 when the list is closed or has no current row.
    return m_orders.isOpen() && m_orders.currentRow() >= 0 ? m_orders.value(QStringLiteral("orderid")).toInt() : 0;
}

namespace ChooseSOrder {

// Hands back the runner it replaces, so a test can put it back afterwards.
Runner SetRunner(Runner r) {
    Runner previous = std::move(runner());
    runner() = std::move(r);
    return previous;
}

bool SelectAccountOrder(int clientId, int& orderId, double depositAmount) {
    try {
        TfrmChooseSOrder dialog(frmDM().co(), clientId, depositAmount);
        // With no qualifying order the window is never shown, and the answer is true with orderId
        // 0.
        if (dialog.Orders().isEmpty()) {
            orderId = 0;
            return true;
        }
        // The runner's result is compared with QDialog::Accepted, so a test runner must return
        // that code to mean a choice.
        const int answer = runner() ? runner()(dialog) : dialog.exec();
        if (answer != QDialog::Accepted)
            return false;
        // Read while the dialog and its data set are still alive, before the destructor saves the
        // layout.
        orderId = dialog.SelectedOrderId();
        return true;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

} // namespace ChooseSOrder
