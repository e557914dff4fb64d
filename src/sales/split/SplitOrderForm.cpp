/*
 * Builds the Split Order window around a TSplitOrderLogic: two read-only line grids on the logic's
 * datasets, a column of move buttons between them and OK below. The layout is placed by hand on
 * each resize. Each button or double-click reads the chosen line's id from its grid and hands it
 * to the logic's move; on success the cursor goes back to the same row. ShowSplitOrder runs a
 * split from its start to its end on the order screen. RegisterCommands registers that command and
 * the divide command with the page registry.
 */
#include "sales/split/SplitOrderForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/services/OrderScreen.h"
#include "core/services/Prompt.h"
#include "core/state/BillValues.h"
#include "core/text/Tr.h"
#include "sales/split/DivideOrderForm.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"

#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
QString spf(const char* text) { return QString::fromLatin1(text); }
const QString kSection = QStringLiteral("SplitOrder");
// Pixel sizes used only by FormResize to place the grids, the button column and OK.
constexpr int kMargin = 8;
constexpr int kButtonPanelWidth = 96;
constexpr int kOkHeight = 48;

// Both grids are read-only with single whole-row selection, and they show the name, price and qty
// fields of the line query.
TVelmorDBGrid* makeLinesGrid(QWidget* parent, const char* name) {
    auto* grid = new TVelmorDBGrid(parent);
    grid->setObjectName(spf(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->SetColumnFields({spf("name"), spf("price"), spf("qty")});
    grid->SetColumnWidth(0, 180);
    grid->SetColumnWidth(1, 90);
    grid->SetColumnWidth(2, 70);
    return grid;
}

// Price and qty use the program's amount and quantity formats, and a null value shows as blank
// rather than as zero.
void labelLines(Db::DataSet& lines) {
    lines.setDisplayLabel(spf("name"), Tr(119, spf("Name")));
    lines.setDisplayLabel(spf("price"), Tr(391, spf("Price")));
    lines.setDisplayLabel(spf("qty"), Tr(6404, spf("Qty")));
    Db::DisplayRule money;
    money.text = [](const QVariant& v) { return v.isNull() ? QString() : POSUtils::FormatAmount(v.toDouble()); };
    lines.setDisplay(spf("price"), money);
    Db::DisplayRule qty;
    qty.text = [](const QVariant& v) { return v.isNull() ? QString() : POSUtils::FormatQty(v.toDouble()); };
    lines.setDisplay(spf("qty"), qty);
}
} // namespace

TfrmSplitOrder::TfrmSplitOrder(SplitOrder::TSplitOrderLogic& logic, QWidget* parent) : QDialog(parent), m_logic(logic) {
    setObjectName(spf("frmSplitOrder"));
    setWindowTitle(Tr(218, spf("Split Order")));
    agTranslator::SetTextTag(this, 218);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    grdOriginal = makeLinesGrid(this, "grdOriginal");
    grdNew = makeLinesGrid(this, "grdNew");
    // Both grids keep their layout in the one section.
    grdOriginal->LoadGridLayout(POSUtils::ConfigIni(), kSection);
    grdNew->LoadGridLayout(POSUtils::ConfigIni(), kSection);
    // A double-click on a left row acts like ">", moving one step right; a double-click on a right
    // row acts like "<".
    connect(grdOriginal, &QAbstractItemView::doubleClicked, this, &TfrmSplitOrder::btnCopyOneRightClick);
    connect(grdNew, &QAbstractItemView::doubleClicked, this, &TfrmSplitOrder::btnCopyOneLeftClick);

    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(spf("pnlButtons"));
    auto* column = new QVBoxLayout(pnlButtons);
    column->setContentsMargins(0, 0, 0, 0);
    // Each button is added to the column in call order and wired to its handler. The stretches
    // before and after keep the group centred vertically.
    auto add = [this, column](const char* name, const char* caption, void (TfrmSplitOrder::*handler)()) {
        TVelmorButton* b = MakeTextButton(pnlButtons, spf(name), 0, spf(caption));
        b->setMinimumHeight(56);
        connect(b, &TVelmorButton::clicked, this, handler);
        column->addWidget(b);
        return b;
    };
    column->addStretch();
    btnCopyOneRight = add("btnCopyOneRight", ">", &TfrmSplitOrder::btnCopyOneRightClick);
    btnCopyAllRight = add("btnCopyAllRight", ">>", &TfrmSplitOrder::btnCopyAllRightClick);
    column->addSpacing(24);
    btnCopyOneLeft = add("btnCopyOneLeft", "<", &TfrmSplitOrder::btnCopyOneLeftClick);
    btnCopyAllLeft = add("btnCopyAllLeft", "<<", &TfrmSplitOrder::btnCopyAllLeftClick);
    column->addStretch();

    // OK only accepts the dialog. The end of the split, meaning the deletion of an empty new order
    // and the totals save, is done by ShowSplitOrder after exec returns.
    btnOK = MakeTextButton(this, spf("btnOK"), 45, spf("OK"));
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);
    resize(900, 560);
    FormCreate();
}

TfrmSplitOrder::~TfrmSplitOrder() {
    // The right grid saves last, so its widths are the ones kept for keys both share.
    grdOriginal->SaveGridLayout(POSUtils::ConfigIni(), kSection);
    grdNew->SaveGridLayout(POSUtils::ConfigIni(), kSection);
}

void TfrmSplitOrder::FormCreate() {
    labelLines(m_logic.qryOriginal);
    labelLines(m_logic.qryNew);
    grdOriginal->SetDataSet(&m_logic.qryOriginal);
    grdNew->SetDataSet(&m_logic.qryNew);
    // The first row is selected so that ">" works at once, without a click first.
    if (grdOriginal->model() && grdOriginal->model()->rowCount() > 0)
        grdOriginal->selectRow(0);
}

int TfrmSplitOrder::chosenLine(const TVelmorDBGrid* grid) {
    Db::DataSet* lines = grid->DataSet();
    if (!lines || !lines->isOpen() || !grid->selectionModel())
        return 0;
    const QModelIndex current = grid->selectionModel()->currentIndex();
    if (!current.isValid() || !grid->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return 0;
    const int field = lines->fieldIndex(spf("menuitemid"));
    // The id is taken from the menuitemid column; 0 when the dataset has no such field.
    return field < 0 ? 0 : lines->valueAt(current.row(), field).toInt();
}

void TfrmSplitOrder::moved(TVelmorDBGrid* from, int row) {
    // The cursor stays where it was, so repeated presses keep taking from the same place.
    const int rows = from->model() ? from->model()->rowCount() : 0;
    // For example, when row 4 of 5 is moved out whole, 4 rows remain and the cursor goes to row 3,
    // the last one.
    if (rows > 0)
        from->selectRow(std::min(row, rows - 1));
}

void TfrmSplitOrder::btnCopyOneRightClick() {
    // The row is taken before the move, because the move reopens both lists.
    const int row = grdOriginal->currentIndex().row();
    if (m_logic.MoveOneRight(chosenLine(grdOriginal)))
        moved(grdOriginal, row);
}
void TfrmSplitOrder::btnCopyAllRightClick() {
    const int row = grdOriginal->currentIndex().row();
    if (m_logic.MoveAllRight(chosenLine(grdOriginal)))
        moved(grdOriginal, row);
}
void TfrmSplitOrder::btnCopyOneLeftClick() {
    const int row = grdNew->currentIndex().row();
    if (m_logic.MoveOneLeft(chosenLine(grdNew)))
        moved(grdNew, row);
}
void TfrmSplitOrder::btnCopyAllLeftClick() {
    const int row = grdNew->currentIndex().row();
    if (m_logic.MoveAllLeft(chosenLine(grdNew)))
        moved(grdNew, row);
}

void TfrmSplitOrder::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmSplitOrder::FormResize() {
    const int w = width() - 2 * kMargin;
    // At 900 by 560 pixels, w is 884 and half is (884 - 96) / 2 = 394. The left grid spans x 8 to
    // 402, the buttons 402 to 498, and the right grid 498 onwards, 394 wide. The grids are 560 -
    // 24 - 48 = 488 high.
    const int gridHeight = height() - 3 * kMargin - kOkHeight;
    // The left grid takes half of what the move buttons leave.
    const int half = (w - kButtonPanelWidth) / 2;
    grdOriginal->setGeometry(kMargin, kMargin, half, gridHeight);
    pnlButtons->setGeometry(kMargin + half, kMargin, kButtonPanelWidth, gridHeight);
    grdNew->setGeometry(kMargin + half + kButtonPanelWidth, kMargin, w - half - kButtonPanelWidth, gridHeight);
    // OK sits below, at the left edge of the ">" button.
    const int okLeft = pnlButtons->x() + btnCopyOneRight->x();
    // OK is 110 wide, the larger of the two values, and sits 8 pixels above the bottom: at a
    // height of 560 that is y 504.
    btnOK->setGeometry(okLeft, height() - kMargin - kOkHeight, std::max(kButtonPanelWidth, 110), kOkHeight);
}

namespace SplitOrder {

namespace {
// Set by RegisterCommands. When it is empty, the totals settings are made with no printer.
std::function<const Services::IPOSPrinter*()> g_printer;

Totals::TotalsSettings programTotalsSettings() {
    return Totals::TotalsSettings::FromProgram(POSUtils::BillValues().IsFiscalPrinter,
                                               g_printer ? g_printer() : nullptr);
}
} // namespace

bool ShowSplitOrder(int orderId, const Totals::TotalsSettings& settings) {
    auto& screen = Services::OrderScreen();
    // The logic works on the data module's shared connection, the same one the order screen uses.
    TSplitOrderLogic logic(frmDM().co(), orderId);
    // The screen makes the new order its current one, and its id is then read back from the
    // screen.
    logic.makeNewOrder = [&screen] {
        screen.MakeNewOrder(0);
        return screen.OrderId();
    };
    bool begun = false;
    try {
        begun = logic.Begin();
        if (begun) {
            TfrmSplitOrder window(logic);
            window.exec();
        }
    } catch (const Db::SqlError& e) {
        // The moves made so far stay (each was its own transaction); the end below still runs.
        Services::Prompt().error(QString(), e.message());
    }
    // Finish runs even when Begin failed or an error was thrown. With no new order it saves only
    // the source order's totals.
    logic.Finish(settings);
    // The screen made the new order its current one, and it may be gone now: the source comes back.
    screen.SetOrderId(orderId);
    screen.GetOrder();
    // The result reports only whether the split began; a failed totals save in Finish has already
    // shown its own message.
    return begun;
}

void RegisterCommands(std::function<const Services::IPOSPrinter*()> printer) {
    g_printer = std::move(printer);
    // Ids of zero or below are refused before anything is saved or shown.
    PageRegistry::RegisterCommand(spf("SplitOrder"), [](int orderId) {
        if (orderId <= 0)
            return false;
        // What the screen holds (discount, persons) is saved first; a failed save stops the split.
        if (!Services::OrderScreen().UpdateAll())
            return false;
        return ShowSplitOrder(orderId, programTotalsSettings());
    });
    // Only an id of 0 is refused here; then the kept Divide Order window is shown with the
    // program's totals settings.
    PageRegistry::RegisterCommand(spf("DivideOrder"), [](int orderId) {
        if (orderId == 0)
            return false;
        return DivideOrderForm::ShowDivideOrder(orderId, programTotalsSettings());
    });
}

} // namespace SplitOrder
