/*
 * Lists the lines of one order that carry a given item, leaving out one line id, in a grid of
 * name, quantity and price, and returns the id and price of the row picked. The dataset is opened
 * and fully fetched in the constructor, so IsEmpty can be tested before exec, and ChooseMenuItem
 * skips the dialog when there are no rows. OK and a double-click accept only when there is a
 * current row; ChosenLineId then moves the dataset to that row to read menuitemid and price. The
 * grid's column layout is loaded from the config file on open and saved back in the destructor.
 */
#include "sales/linedialogs/ChooseMenuItem.h"

#include "core/config/ConfigFile.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/text/Tr.h"
#include "sales/linedialogs/LineDialogsLogic.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
QString cmiText(const char* text) { return QString::fromLatin1(text); }
// The same section name is used for loading and saving, so a layout the user changes is restored
// the next time the dialog opens.
const char* const kLayoutSection = "ChooseMenuItem";
} // namespace

TfrmChooseMenuItem::TfrmChooseMenuItem(Db::Database& db, int orderId, int itemId, int leaveOutLineId, QWidget* parent)
    : QDialog(parent), m_lines(db, cmiText("qryLines")) {
    setObjectName(cmiText("frmChooseMenuItem"));
    setWindowTitle(Tr(464, cmiText("Choose Menu Item")));
    agTranslator::SetTextTag(this, 464);

    m_lines.setSql(LineDialogsLogic::ChooseMenuItemSql());
    m_lines.setParam(cmiText("orderid"), orderId);
    m_lines.setParam(cmiText("itemid"), itemId);
    // The SQL compares menuitemid with <>, so the line passed as leaveOutLineId never appears in
    // the list.
    m_lines.setParam(cmiText("menuitemid"), leaveOutLineId);
    Db::DisplayRule money;
    // A null price is shown as an empty cell instead of a formatted zero.
    money.text = [](const QVariant& v) { return v.isNull() ? QString() : POSUtils::FormatAmount(Db::DecimalValue(v)); };
    m_lines.setDisplay(cmiText("price"), money);
    m_lines.setDisplayLabel(cmiText("name"), Tr(9210, cmiText("Name")));
    m_lines.setDisplayLabel(cmiText("qty"), Tr(6404, cmiText("Qty")));
    m_lines.setDisplayLabel(cmiText("price"), Tr(391, cmiText("Price")));
    m_lines.open();
    m_lines.fetchAll(); // a few lines of one order: all rows at once, so the keys reach each

    grdLines = new TVelmorDBGrid(this);
    grdLines->setObjectName(cmiText("grdLines"));
    grdLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLines->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLines->SetColumnFields({cmiText("name"), cmiText("qty"), cmiText("price")});
    grdLines->LoadGridLayout(POSUtils::ConfigIni(), cmiText(kLayoutSection));
    grdLines->SetDataSet(&m_lines);
    // The first row is preselected so OK works without a click; with no rows there is no current
    // index and OK does nothing.
    if (!m_lines.isEmpty())
        grdLines->selectRow(0);
    // A double-click uses the same check as OK, so a click on empty grid space does not close the
    // dialog.
    connect(grdLines, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            btnOKClick();
    });

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmChooseMenuItem::btnOKClick);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grdLines, 1);
    main->addLayout(buttons);
    resize(520, 360);
    grdLines->setFocus();
}

TfrmChooseMenuItem::~TfrmChooseMenuItem() {
    grdLines->SaveGridLayout(POSUtils::ConfigIni(), cmiText(kLayoutSection));
    // Members are destroyed before the QDialog base deletes its child widgets, so the grid is
    // detached here while m_lines still exists.
    grdLines->SetDataSet(nullptr);
}

int TfrmChooseMenuItem::ChosenLineId(double& price) {
    const QModelIndex current = grdLines->currentIndex();
    // With no current row, or when the dataset cannot move to it, the result is 0 and price is not
    // written.
    if (!current.isValid() || !m_lines.moveTo(current.row()))
        return 0;
    price = Db::DecimalValue(m_lines.value(cmiText("price")));
    return m_lines.value(cmiText("menuitemid")).toInt();
}

void TfrmChooseMenuItem::btnOKClick() {
    if (grdLines->currentIndex().isValid())
        accept();
}

namespace ChooseMenuItem {
int ChooseMenuItem(Db::Database& db, int orderId, int itemId, int leaveOutLineId, double& price) {
    TfrmChooseMenuItem window(db, orderId, itemId, leaveOutLineId);
    // An empty list returns 0 without showing the window at all.
    if (window.IsEmpty() || window.exec() != QDialog::Accepted)
        return 0;
    double chosen = 0;
    const int lineId = window.ChosenLineId(chosen);
    // The caller's price is overwritten only when a line was found, which keeps the header's
    // promise that a 0 result leaves price alone.
    if (lineId != 0)
        price = chosen;
    return lineId;
}
} // namespace ChooseMenuItem
