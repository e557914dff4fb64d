/*
 * Asks for a date range and deletes every SOrder whose edate falls within it, showing progress.
 * btnOKClick checks the range with PeriodError, asks for confirmation and collects the ids with
 * OrdersOfPeriod. It then hands the ids to OrderDialogsLogic::DeleteOrders with callbacks that
 * move the progress bar and close and reopen the order list's data set around the work. When an
 * order fails, it reports how many were deleted and stays open; otherwise it says Done and
 * accepts.
 */
#include "sales/orderdialogs/DeleteOrders.h"

#include "core/db/DataSet.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/text/Tr.h"
#include "sales/orderdialogs/OrderDialogsLogic.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
QString dorText(const char* text) { return QString::fromLatin1(text); }

QDateEdit* dorDateEdit(QWidget* parent, const char* name, const QDate& date) {
    auto* edit = new QDateEdit(date, parent);
    edit->setObjectName(dorText(name));
    edit->setCalendarPopup(true);
    edit->setMinimumHeight(32);
    return edit;
}
} // namespace

TfrmDeleteOrders::TfrmDeleteOrders(Db::Database& db, Db::DataSet* orderList, QWidget* parent)
    : QDialog(parent), m_db(db), m_orderList(orderList) {
    setObjectName(dorText("frmDeleteOrders"));
    setWindowTitle(Tr(580, dorText("Delete Orders")));
    agTranslator::SetTextTag(this, 580);
    const QDate today = QDate::currentDate();
    // The range defaults to yesterday through today.
    dtpFrom = dorDateEdit(this, "dtpFrom", today.addDays(-1));
    dtpTo = dorDateEdit(this, "dtpTo", today);
    pbDelete = new QProgressBar(this);
    pbDelete->setObjectName(dorText("pbDelete"));
    pbDelete->setVisible(false);
    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmDeleteOrders::btnOKClick);
    auto* grid = new QGridLayout;
    grid->addWidget(MakeTextLabel(this, dorText("lblFrom"), 29, dorText("Between")), 0, 0);
    grid->addWidget(dtpFrom, 0, 1);
    grid->addWidget(MakeTextLabel(this, dorText("lblTo"), 30, dorText("and")), 1, 0);
    grid->addWidget(dtpTo, 1, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(pbDelete);
    main->addStretch();
    main->addLayout(buttons);
    resize(380, 200);
}

void TfrmDeleteOrders::btnOKClick() {
    const QDate from = dtpFrom->date();
    const QDate to = dtpTo->date();
    const QString invalid = OrderDialogsLogic::PeriodError(from, to);
    if (!invalid.isEmpty()) {
        Services::Prompt().error(QString(), invalid);
        return;
    }
    if (!Services::AskYesNo(QString(), Tr(899, dorText("Are you sure you want to delete orders for specified period?\n"
                                                       "You cannot recover deleted orders later."))))
        return;
    const QList<int> orders = OrderDialogsLogic::OrdersOfPeriod(m_db, from, to);
    // A period with no orders returns without a message and leaves the dialog open.
    if (orders.isEmpty())
        return;
    pbDelete->setMaximum(static_cast<int>(orders.size()));
    pbDelete->setValue(0);
    pbDelete->setVisible(true);
    // Both buttons are disabled while deleting, because the progress callback's processEvents lets
    // clicks be handled mid-run.
    btnOK->setEnabled(false);
    btnCancel->setEnabled(false);
    // The lambdas capture this pointer, which may be nullptr, so each of them checks it before
    // use.
    Db::DataSet* list = m_orderList;
    const OrderDialogsLogic::PeriodDeletion result = OrderDialogsLogic::DeleteOrders(
        m_db, orders,
        [this](int done) {
            pbDelete->setValue(done);
            // processEvents lets the bar repaint between orders.
            Services::Prompt().processEvents();
        },
        [list] {
            if (list)
                list->close();
        },
        [list] {
            // Reopens only when the list is still closed.
            if (list && !list->isOpen())
                list->open();
        });
    btnOK->setEnabled(true);
    btnCancel->setEnabled(true);
    // Orders deleted before the failure stay deleted. The message gives their count: with 3
    // deleted before the failing one, it reads "3 orders were deleted before it."
    if (result.failed) {
        pbDelete->setVisible(false);
        Services::Prompt().error(QString(), OrderDialogsLogic::DeletionStoppedText(result.deleted));
        return;
    }
    Services::Prompt().information(QString(), Tr(472, dorText("Done!")));
    accept();
}

namespace DeleteOrders {
// orderList may be nullptr; the callbacks then skip closing and reopening.
void ShowDeleteOrders(Db::Database& db, Db::DataSet* orderList) {
    TfrmDeleteOrders window(db, orderList);
    window.exec();
}
} // namespace DeleteOrders
