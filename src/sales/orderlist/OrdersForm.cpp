/*
 * Builds the order and quote list page as a widget over the data module's qryOrders. The
 * constructor creates the filter menu, the search box, the grid, the buttons and the grid's menu,
 * and connects each one to a slot. Each refresh gathers the status switches, the stored period,
 * the search text and the grid's sort into a TListFilter, lets OrderListLogic build the SQL and
 * the label from it, and reopens qryOrders. Showing the page reapplies captions, command
 * visibility and fonts, refreshes, and reselects the last order; hiding it stores the current
 * order id, closes the query and saves the switches. The grid and the data set share one current
 * row, and every command reads the order from the data set's current row.
 */
#include "sales/orderlist/OrdersForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/MainOrderActions.h"
#include "core/services/OrderPrompts.h"
#include "core/services/Prompt.h"
#include "core/services/StatusBar.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/ExSysUtils.h"
#include "core/text/Tr.h"
#include "core/util/ColorRef.h"
#include "sales/order/OrderScreen.h"
#include "sales/orderdialogs/DeleteOrders.h"
#include "sales/orderlist/OrderListLogic.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/touch/TouchPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

// Converts the ASCII literals used here (object names, ini keys, fallback English texts) to
// QString.
QString ofText(const char* text) { return QString::fromLatin1(text); }

// The ini section that holds both the four status switches and the grid layout, written by
// saveSwitches and read in the constructor.
const char* const kOrdersSection = "Orders";

// The grid's columns in order.
const char* const kColumns[] = {"orderno",         "chit",  "code",           "persons",        "sdate",
                                "statusname",      "total", "ClientFullName", "WorkerFullName", "WaitressFullName",
                                "CashierFullName", "name",  "TagName",        "pmntname"};

// Parses a stored font string. An empty string, or one that StrToFont rejects by throwing, gives
// nullopt. Colour is written only when parsing succeeds, so a caller that resets it beforehand
// ends up with an invalid colour on failure.
std::optional<QFont> ofFont(const QString& stored, QColor* colour = nullptr) {
    if (stored.isEmpty())
        return std::nullopt;
    try {
        const TextFont f = ExSysUtils::StrToFont(stored);
        if (colour)
            *colour = ColorRef(quint32(f.color)).toQColor();
        return f.toQFont();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Open rows in the open colours and fonts, every other status in the closed ones; the selected row in
// the "Sel" ones.
class TOrdersCellPainter : public QStyledItemDelegate {
public:
    // The grid is both the delegate's parent and the source of the data set whose status column
    // decides each row's look.
    TOrdersCellPainter(TVelmorDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    struct Look {
        QColor fill;
        std::optional<QFont> font;
        QColor text;
    };
    // Indexed [0 open, 1 closed][0 normal, 1 selected] and filled by Load from the preferences.
    // Until Load runs, every fill and text colour is invalid and no font is set, so paint falls
    // back to the palette.
    Look looks[2][2]; // [closed][selected]

    // Invalid text colours are reset first, because ofFont only writes the colour of a font it
    // could parse; an unset or unreadable font therefore draws in the palette's text colour.
    void Load() {
        const auto prefs = Preferences::Prefs();
        const int fills[2][2] = {{prefs->OrdersOpenNormalFillColor, prefs->OrdersOpenSelFillColor},
                                 {prefs->OrdersClosedNormalFillColor, prefs->OrdersClosedSelFillColor}};
        const QString fonts[2][2] = {{prefs->OrdersOpenNormalFont, prefs->OrdersOpenSelFont},
                                     {prefs->OrdersClosedNormalFont, prefs->OrdersClosedSelFont}};
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 2; ++s) {
                Look& l = looks[c][s];
                // The stored fill is a packed colour integer, converted through ColorRef.
                l.fill = ColorRef(quint32(fills[c][s])).toQColor();
                l.text = QColor();
                l.font = ofFont(fonts[c][s], &l.text);
            }
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        Db::DataSet* ds = m_grid->DataSet();
        // Status is read from the data set by model row, not from the model's columns. When there
        // is no data set or no status column, the status is null and the row gets the open look.
        const int statusColumn = ds ? ds->fieldIndex(ofText("status")) : -1;
        const QVariant status = statusColumn >= 0 ? ds->valueAt(index.row(), statusColumn) : QVariant();
        // A status of 0 is open. Any other value, such as closed, reconciled or z-closed, uses the
        // closed look; for example, status 2 selects looks[1][…].
        const bool closed = !status.isNull() && status.toInt() != 0;
        const bool selected = option.state & QStyle::State_Selected;
        const Look& look = looks[closed ? 1 : 0][selected ? 1 : 0];
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // With no stored fill, a selected row still gets the palette highlight, while an
        // unselected one is not filled.
        if (look.fill.isValid())
            painter->fillRect(opt.rect, look.fill);
        else if (selected)
            painter->fillRect(opt.rect, opt.palette.brush(QPalette::Highlight));
        if (look.font)
            opt.font = *look.font;
        QColor pen = look.text;
        if (!pen.isValid())
            pen = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(pen);
        // The text is inset 3 pixels on each side and clipped to the cell, so long names are cut
        // at the cell edge rather than spilling into the next column.
        const QRect r = opt.rect.adjusted(3, 0, -3, 0);
        painter->setClipRect(opt.rect);
        painter->drawText(r, int(opt.displayAlignment | Qt::AlignVCenter), opt.text);
        painter->restore();
    }

private:
    TVelmorDBGrid* m_grid;
};

// Every page button uses this touch-sized minimum of 120 by 44 pixels.
TVelmorButton* ofButton(QWidget* parent, const char* name, int textId, const char* english) {
    auto* b = MakeTextButton(parent, ofText(name), textId, ofText(english));
    b->setMinimumSize(120, 44);
    return b;
}

// Resets the text tag along with the caption, so that a later retranslation uses the new id (for
// example the quote captions) rather than the one the button was created with.
void ofCaption(TVelmorButton* b, int textId, const char* english) {
    b->SetCaption(Tr(textId, ofText(english)));
    agTranslator::SetTextTag(b, textId);
}

} // namespace

namespace OrderList {
void RegisterOrdersPage() {
    // The registry calls the factory to create the page; per the header, it is created once and
    // kept for the whole run.
    PageRegistry::RegisterPage(QString::fromLatin1(kOrdersPageId), [] { return new TfrmOrders; });
}
} // namespace OrderList

TfrmOrders::TfrmOrders(QWidget* parent) : QWidget(parent) {
    setObjectName(ofText("frmOrders"));
    setWindowTitle(Tr(170, ofText("Orders")));
    agTranslator::SetTextTag(this, 170);

    // ---- Filter label and its menu
    lblFilter = new QLabel(this);
    lblFilter->setObjectName(ofText("lblFilter"));
    lblFilter->setCursor(Qt::PointingHandCursor);
    QFont bold = lblFilter->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblFilter->setFont(bold);
    // The label gets clicks through eventFilter; the arrow button next to it opens the same menu.
    lblFilter->installEventFilter(this);
    btnFilter = new QToolButton(this);
    btnFilter->setObjectName(ofText("btnFilter"));
    btnFilter->setArrowType(Qt::DownArrow);
    btnFilter->setAutoRaise(true);
    connect(btnFilter, &QToolButton::clicked, this, &TfrmOrders::lblFilterClick);

    pmFilter = new QMenu(this);
    pmFilter->setObjectName(ofText("pmFilter"));
    // Each status switch starts from its ini key and defaults to checked when there is no ini or
    // no key. Toggling any switch rebuilds the list at once.
    const auto status = [this](const char* name, int id, const char* english, const char* key) {
        QAction* a = pmFilter->addAction(Tr(id, ofText(english)));
        a->setObjectName(ofText(name));
        agTranslator::SetTextTag(a, id);
        a->setCheckable(true);
        const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
        a->setChecked(ini ? ini->ReadBool(ofText(kOrdersSection), ofText(key), true) : true);
        connect(a, &QAction::triggered, this, &TfrmOrders::RefreshList);
        return a;
    };
    mniOpenOrders = status("mniOpenOrders", 9910, "Open Orders", "ShowOpenOrders");
    mniClosedOrders = status("mniClosedOrders", 9911, "Closed Orders", "ShowClosedOrders");
    mniZCounterOrders = status("mniZCounterOrders", 9912, "Reconciled Orders", "ShowZCounterOrders");
    mniZStoreOrders = status("mniZStoreOrders", 9913, "Z-Closed Orders", "ShowZStoreOrders");
    mniStatusSeparator = pmFilter->addSeparator();
    grpPeriods = new QActionGroup(this);
    // The index p of each entry is the period code (0 AllDates through 6 CurrentYear), so
    // mniPeriods[p] and SetPeriod(p) line up with the Period enum.
    static const struct {
        const char* name;
        int id;
        const char* english;
    } periods[7] = {{"mniAllDates", 9914, "All Dates"},         {"mniToday", 9915, "Today"},
                    {"mniLast2Days", 9916, "Last 2 Days"},      {"mniCurrentWeek", 9917, "Current Week"},
                    {"mniCurrentMonth", 9918, "Current Month"}, {"mniCurrentQuarter", 9919, "Current Quarter"},
                    {"mniCurrentYear", 9920, "Current Year"}};
    for (int p = 0; p < 7; ++p) {
        QAction* a = pmFilter->addAction(Tr(periods[p].id, ofText(periods[p].english)));
        a->setObjectName(ofText(periods[p].name));
        agTranslator::SetTextTag(a, periods[p].id);
        a->setCheckable(true);
        // The action group makes the seven period entries mutually exclusive.
        grpPeriods->addAction(a);
        connect(a, &QAction::triggered, this, [this, p] { SetPeriod(p); });
        mniPeriods[p] = a;
    }

    // ---- Search
    lblSearch = MakeTextLabel(this, ofText("lblSearch"), 393, ofText("Search for order:"));
    cbxFindText = new TRVComboBox(this);
    cbxFindText->setObjectName(ofText("cbxFindText"));
    cbxFindText->setMinimumSize(240, 34);
    TouchPanel::OpenOnTouch(cbxFindText);
    // Pressing Enter in the search field does the same as the Find button.
    connect(cbxFindText->lineEdit(), &QLineEdit::returnPressed, this, &TfrmOrders::btnFindClick);
    btnFind = ofButton(this, "btnFind", 257, "Find Now");
    btnClear = ofButton(this, "btnClear", 258, "Clear");
    connect(btnFind, &TVelmorButton::clicked, this, &TfrmOrders::btnFindClick);
    connect(btnClear, &TVelmorButton::clicked, this, &TfrmOrders::btnClearClick);

    // ---- Grid
    Db::DataSet& orders = frmDM().qryOrders;
    const struct {
        const char* field;
        int id;
        const char* english;
    } titles[] = {{"orderno", 9921, "Order Number"},
                  {"chit", 9922, "Chit Number"},
                  {"code", 9923, "Table Code"},
                  {"persons", 9924, "For Persons"},
                  {"sdate", 9925, "Start Date"},
                  {"statusname", 9926, "Status"},
                  {"total", 9927, "Total"},
                  {"ClientFullName", 9928, "Client"},
                  {"WorkerFullName", 9929, "Server"},
                  {"WaitressFullName", 9930, "Waitress"},
                  {"CashierFullName", 9931, "Cashier"},
                  {"name", 9932, "Workstation"},
                  {"TagName", 9933, "Tag"},
                  {"pmntname", 9934, "Payment Method"}};
    // The column titles are set as display labels on the data set, which the grid shows as
    // headers.
    for (const auto& t : titles)
        orders.setDisplayLabel(ofText(t.field), Tr(t.id, ofText(t.english)));
    Db::DisplayRule money;
    // A null total is shown as an empty cell rather than a formatted zero.
    money.text = [](const QVariant& v) { return v.isNull() ? QString() : POSUtils::FormatAmount(v.toDouble()); };
    orders.setDisplay(ofText("total"), money);

    grdOrders = new TVelmorDBGrid(this);
    grdOrders->setObjectName(ofText("grdOrders"));
    QStringList fields;
    for (const char* f : kColumns)
        fields << ofText(f);
    // Column indices used below (widths, visibility) are positions in kColumns: 1 chit, 2 code, 3
    // persons, 4 sdate, 9 WaitressFullName, 13 pmntname.
    grdOrders->SetColumnFields(fields);
    grdOrders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOrders->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOrders->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOrders->setContextMenuPolicy(Qt::CustomContextMenu);
    // Widths of the wider columns until the layout of the section says otherwise.
    for (const auto& [column, width] : {std::pair{4, 150}, {7, 150}, {8, 130}, {9, 130}, {10, 130}, {13, 160}})
        grdOrders->SetColumnWidth(column, width);
    // The saved layout is loaded after the default widths so that any stored widths win.
    grdOrders->LoadGridLayout(POSUtils::ConfigIni(), ofText(kOrdersSection));
    // Without a stored sort, the list sorts by Order.orderid descending, highest id first.
    if (grdOrders->SortFieldName().isEmpty()) {
        grdOrders->SetSortFieldName(ofText("Order.orderid"));
        grdOrders->SetSortFieldOrder(VelmorDBGrid::sfoDesc);
    }
    grdOrders->setItemDelegate(new TOrdersCellPainter(grdOrders));
    grdOrders->SetDataSet(&orders);
    // Sorting by a column re-runs the query with the grid's new sort field and direction rather
    // than sorting the rows in the view.
    connect(grdOrders, &TVelmorDBGrid::OnSortByColumn, this, &TfrmOrders::RefreshList);
    connect(grdOrders->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [](const QModelIndex& current) {
        Db::DataSet& ds = frmDM().qryOrders;
        // Keeps the data set's current row in step with the grid selection. The equality check
        // skips a move when selectRow already put the data set on that row.
        if (current.isValid() && current.row() != ds.currentRow())
            ds.moveTo(current.row());
    });
    connect(grdOrders, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        // The data set is moved first, because btnShowOrderClick and the status check read the
        // current row. Whether a double click opens the order is decided by FieldRules from its
        // status.
        frmDM().qryOrders.moveTo(index.row());
        if (FieldRules::OrderOpensOnDoubleClick(frmDM().qryOrders.value(ofText("status"))))
            btnShowOrderClick();
    });

    // ---- Buttons and the grid's menu
    btnShowOrder = ofButton(this, "btnShowOrder", 173, "Show Order");
    btnDeleteOrder = ofButton(this, "btnDeleteOrder", 197, "Delete Order");
    btnDeleteOrders = ofButton(this, "btnDeleteOrders", 9935, "Delete Orders...");
    btnRefundOrder = ofButton(this, "btnRefundOrder", 9936, "Refund Order");
    btnTransferToWoker = ofButton(this, "btnTransferToWoker", 9903, "Transfer to Worker");
    btnTransferToWoker->setToolTip(Tr(9937, ofText("Transfer all open orders to another worker")));
    btnNewOrder = ofButton(this, "btnNewOrder", 5, "New Order");
    connect(btnShowOrder, &TVelmorButton::clicked, this, &TfrmOrders::btnShowOrderClick);
    connect(btnDeleteOrder, &TVelmorButton::clicked, this, &TfrmOrders::btnDeleteOrderClick);
    connect(btnDeleteOrders, &TVelmorButton::clicked, this, &TfrmOrders::btnDeleteOrdersClick);
    connect(btnRefundOrder, &TVelmorButton::clicked, this, &TfrmOrders::btnRefundOrderClick);
    connect(btnTransferToWoker, &TVelmorButton::clicked, this, &TfrmOrders::btnTransferToWokerClick);
    connect(btnNewOrder, &TVelmorButton::clicked, this, &TfrmOrders::btnNewOrderClick);

    pmOrders = new QMenu(this);
    pmOrders->setObjectName(ofText("pmOrders"));
    const auto item = [this](const char* name, int id, const char* english, void (TfrmOrders::*slot)()) {
        QAction* a = pmOrders->addAction(Tr(id, ofText(english)));
        a->setObjectName(ofText(name));
        agTranslator::SetTextTag(a, id);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mniShowOrder = item("mniShowOrder", 173, "Show Order", &TfrmOrders::btnShowOrderClick);
    // Marks Show Order as the menu's default entry. Each entry calls the same slot as the matching
    // button, so both paths behave alike.
    pmOrders->setDefaultAction(mniShowOrder);
    mniDeleteOrder = item("mniDeleteOrder", 197, "Delete Order", &TfrmOrders::btnDeleteOrderClick);
    mniDeleteOrders = item("mniDeleteOrders", 9935, "Delete Orders...", &TfrmOrders::btnDeleteOrdersClick);
    mniRefundOrder = item("mniRefundOrder", 9936, "Refund Order", &TfrmOrders::btnRefundOrderClick);
    mniTransferToWoker = item("mniTransferToWoker", 9903, "Transfer to Worker", &TfrmOrders::btnTransferToWokerClick);
    mniNewOrder = item("mniNewOrder", 5, "New Order", &TfrmOrders::btnNewOrderClick);
    connect(grdOrders, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmOrders->popup(grdOrders->viewport()->mapToGlobal(pos)); });
    // A service command, reached only by its shortcut while the grid has the focus.
    mniServiceChangeDate = new QAction(this);
    mniServiceChangeDate->setObjectName(ofText("mniServiceChangeDate"));
    mniServiceChangeDate->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    // WidgetShortcut together with adding the action to the grid limits Ctrl+Alt+E to when the
    // grid has the keyboard focus.
    mniServiceChangeDate->setShortcutContext(Qt::WidgetShortcut);
    grdOrders->addAction(mniServiceChangeDate);
    connect(mniServiceChangeDate, &QAction::triggered, this, &TfrmOrders::mniServiceChangeDateClick);

    // ---- Layout
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(lblFilter);
    filterRow->addWidget(btnFilter);
    filterRow->addStretch(1);
    filterRow->addWidget(lblSearch);
    filterRow->addWidget(cbxFindText);
    filterRow->addWidget(btnFind);
    filterRow->addWidget(btnClear);
    auto* buttonRow = new QHBoxLayout;
    // New Order sits at the right end, after the stretch; the other commands sit at the left.
    for (TVelmorButton* b : {btnShowOrder, btnDeleteOrder, btnDeleteOrders, btnRefundOrder, btnTransferToWoker})
        buttonRow->addWidget(b);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnNewOrder);
    auto* main = new QVBoxLayout(this);
    main->addLayout(filterRow);
    main->addWidget(grdOrders, 1);
    main->addLayout(buttonRow);

    applyFonts();
    // Hands this page to the data module as its order-list commands; the destructor passes nullptr
    // before the page goes away.
    frmDM().SetOrderListCommands(this);
}

TfrmOrders::~TfrmOrders() {
    frmDM().SetOrderListCommands(nullptr);
    saveSwitches();
}

// Without a config ini nothing is saved. The keys match those read by the status lambda in the
// constructor.
void TfrmOrders::saveSwitches() const {
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    if (!ini)
        return;
    const QString section = ofText(kOrdersSection);
    ini->WriteBool(section, ofText("ShowOpenOrders"), mniOpenOrders->isChecked());
    ini->WriteBool(section, ofText("ShowClosedOrders"), mniClosedOrders->isChecked());
    ini->WriteBool(section, ofText("ShowZCounterOrders"), mniZCounterOrders->isChecked());
    ini->WriteBool(section, ofText("ShowZStoreOrders"), mniZStoreOrders->isChecked());
    grdOrders->SaveGridLayout(ini, section);
}

// The grid's point size becomes the largest among the four stored order fonts; for example, 10,
// 12, unset and 11 give 12. When none can be parsed, the grid font is left unchanged.
void TfrmOrders::applyFonts() {
    const auto prefs = Preferences::Prefs();
    int size = 0;
    for (const QString& stored : {prefs->OrdersOpenSelFont, prefs->OrdersOpenNormalFont, prefs->OrdersClosedSelFont,
                                  prefs->OrdersClosedNormalFont})
        if (const auto f = ofFont(stored))
            size = std::max(size, f->pointSize());
    if (size > 0) {
        QFont f = grdOrders->font();
        f.setPointSize(size);
        grdOrders->setFont(f);
    }
    // Reloads the painter's looks so that changed preferences apply on the next show. The cast
    // skips this when another delegate is set.
    if (auto* painter = dynamic_cast<TOrdersCellPainter*>(grdOrders->itemDelegate()))
        painter->Load();
}

bool TfrmOrders::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the filter label opens the menu and is consumed; every other
    // event goes on to the base class.
    if (watched == lblFilter && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblFilterClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmOrders::SetOrderKind(int kind) {
    // Any kind other than 0 counts as orders; for example, 2 becomes 1. The list itself is not
    // refreshed here.
    m_orderKind = kind == 0 ? 0 : 1;
    applyKind();
}

void TfrmOrders::applyKind() {
    const bool orders = m_orderKind == 1;
    if (orders) {
        lblSearch->setText(Tr(393, ofText("Search for order:")));
        agTranslator::SetTextTag(lblSearch, 393);
        ofCaption(btnShowOrder, 173, "Show Order");
        ofCaption(btnDeleteOrder, 197, "Delete Order");
        mniShowOrder->setText(Tr(173, ofText("Show Order")));
        mniDeleteOrder->setText(Tr(197, ofText("Delete Order")));
        // The orderno column header follows the kind, as Order Number or Quote Number.
        frmDM().qryOrders.setDisplayLabel(ofText("orderno"), Tr(9921, ofText("Order Number")));
    } else {
        lblSearch->setText(Tr(891, ofText("Search for quote:")));
        agTranslator::SetTextTag(lblSearch, 891);
        ofCaption(btnShowOrder, 893, "Show Quote");
        ofCaption(btnDeleteOrder, 892, "Delete Quote");
        mniShowOrder->setText(Tr(893, ofText("Show Quote")));
        mniDeleteOrder->setText(Tr(892, ofText("Delete Quote")));
        frmDM().qryOrders.setDisplayLabel(ofText("orderno"), Tr(907, ofText("Quote Number")));
    }
}

void TfrmOrders::applyVisibility() {
    const POSUtils::LogOnState& logOn = POSUtils::LogOn();
    // Which commands may be shown is decided by OrderListLogic from the settings, the logged-on
    // worker and the kind; buttons and menu entries are always set as pairs.
    const OrderList::TCommandVisibility v = OrderList::CommandVisibility(POSUtils::Settings(), logOn, m_orderKind);
    btnDeleteOrder->setVisible(v.DeleteOrder);
    mniDeleteOrder->setVisible(v.DeleteOrder);
    btnDeleteOrders->setVisible(v.DeleteOrders);
    mniDeleteOrders->setVisible(v.DeleteOrders);
    btnTransferToWoker->setVisible(v.TransferToWorker);
    mniTransferToWoker->setVisible(v.TransferToWorker);
    btnRefundOrder->setVisible(v.RefundOrder);
    mniRefundOrder->setVisible(v.RefundOrder);
    btnNewOrder->setVisible(v.NewOrder);
    mniNewOrder->setVisible(v.NewOrder);
    // The separator is hidden along with the four status switches, so the period entries are not
    // left under a lone separator.
    for (QAction* a : {mniOpenOrders, mniClosedOrders, mniZCounterOrders, mniZStoreOrders, mniStatusSeparator})
        a->setVisible(v.StatusItems);

    const int flavour = POSUtils::ProductFlavour();
    // Column 1 (chit) follows the ShowChitNumber preference. Column 2 (table code) shows only for
    // flavours 0 and 2 with UseTables, and columns 3 (persons) and 9 (waitress) only for flavour
    // 0.
    grdOrders->SetColumnVisible(1, Preferences::Prefs()->ShowChitNumber);
    grdOrders->SetColumnVisible(2, (flavour == 0 || flavour == 2) && Preferences::Prefs()->UseTables);
    grdOrders->SetColumnVisible(3, flavour == 0);
    grdOrders->SetColumnVisible(9, flavour == 0);
}

QString TfrmOrders::FilterText() const { return m_filterText; }

void TfrmOrders::RefreshList() {
    int period = POSUtils::Settings().OrderFilterPeriod;
    // A stored period outside 0..6 is treated as AllDates for both the query and the label; for
    // example, 9 becomes 0.
    if (period < OrderList::AllDates || period > OrderList::CurrentYear)
        period = OrderList::AllDates;
    const OrderList::TListFilter filter = OrderList::CurrentFilter(
        mniOpenOrders->isChecked(), mniClosedOrders->isChecked(), mniZCounterOrders->isChecked(),
        mniZStoreOrders->isChecked(), m_orderKind, period, m_searchText, grdOrders->SortFieldName(),
        grdOrders->SortFieldOrder() == VelmorDBGrid::sfoDesc);
    const OrderList::TListQuery query = OrderList::BuildListQuery(filter);
    // The label is built from the status names the query builder chose, so the text always matches
    // the SQL actually run.
    m_filterText = OrderList::FilterLabel(query.statusNames, m_orderKind, period);
    lblFilter->setText(m_filterText);
    OrderList::OpenList(frmDM().qryOrders, query);
    // After the query is reopened, the grid selection is moved to the data set's current row.
    selectRow(frmDM().qryOrders.currentRow());
}

void TfrmOrders::selectRow(int row) {
    // A row of -1 (an empty or closed set) or one past the model's end is ignored.
    if (row >= 0 && grdOrders->model() && row < grdOrders->model()->rowCount())
        grdOrders->selectRow(row);
}

bool TfrmOrders::hasRow() const {
    const Db::DataSet& ds = frmDM().qryOrders;
    // Commands return early when the list is closed or has no current row.
    return ds.isOpen() && ds.currentRow() >= 0;
}

// Gives 0 when there is no row, and showEvent treats a LastOrderId of 0 as no order to reselect.
int TfrmOrders::CurrentOrderId() const {
    if (!hasRow())
        return 0;
    return frmDM().qryOrders.value(ofText("orderid")).toInt();
}

void TfrmOrders::SetShowOrderEnabled(bool enabled) {
    btnShowOrder->setEnabled(enabled);
    mniShowOrder->setEnabled(enabled);
}

void TfrmOrders::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Kind, visibility and fonts are applied before RefreshList, so the first query already sees
    // the current kind and the painter's reloaded looks.
    applyKind();
    applyVisibility();
    applyFonts();
    for (int p = 0; p < 7; ++p)
        mniPeriods[p]->setChecked(p == POSUtils::Settings().OrderFilterPeriod);
    RefreshList();
    Db::DataSet& ds = frmDM().qryOrders;
    const int last = POSUtils::LogOn().LastOrderId;
    // When the last order is found in the refreshed list, its row is selected; otherwise the
    // selection stays where RefreshList left it.
    if (last != 0 && ds.locate(ofText("orderid"), last))
        selectRow(ds.currentRow());
    // The day's totals are queried afresh on every show and put in the status bar.
    if (Preferences::Prefs()->ShowDailyTotals)
        POSUtils::SetStatusText(OrderList::DailyTotalsText(OrderList::DailyTotals(frmDM().co())));
}

void TfrmOrders::hideEvent(QHideEvent* event) {
    // The current order id is recorded before the query is closed, because after close hasRow is
    // false and the id would read as 0.
    POSUtils::LogOn().LastOrderId = CurrentOrderId();
    frmDM().qryOrders.close();
    // The status text is cleared only when showEvent would have set it.
    if (Preferences::Prefs()->ShowDailyTotals)
        POSUtils::SetStatusText(QString());
    saveSwitches();
    QWidget::hideEvent(event);
}

void TfrmOrders::closeEvent(QCloseEvent* event) {
    // The page stays until the program ends.
    event->ignore();
}

void TfrmOrders::lblFilterClick() {
    // Syncs the period checks to the stored setting before the menu pops up just below the label.
    for (int p = 0; p < 7; ++p)
        mniPeriods[p]->setChecked(p == POSUtils::Settings().OrderFilterPeriod);
    pmFilter->popup(lblFilter->mapToGlobal(QPoint(0, lblFilter->height())));
}

void TfrmOrders::SetPeriod(int period) {
    // The setting is written first because RefreshList reads the period back from the settings,
    // not from this argument.
    POSUtils::EditSettings().OrderFilterPeriod = period;
    mniPeriods[period]->setChecked(true);
    RefreshList();
}

void TfrmOrders::btnFindClick() {
    // An empty search still refreshes, which lists everything again, but only non-empty texts are
    // added to the combo's history.
    m_searchText = cbxFindText->currentText().trimmed();
    if (!m_searchText.isEmpty())
        cbxFindText->AddValue(m_searchText);
    RefreshList();
}

void TfrmOrders::btnClearClick() {
    m_searchText.clear();
    cbxFindText->setEditText(QString());
    RefreshList();
}

void TfrmOrders::btnShowOrderClick() {
    if (!hasRow())
        return;
    Db::DataSet& ds = frmDM().qryOrders;
    // Both ids are read from the list's current row before the order screen is involved.
    const int orderId = ds.value(ofText("orderid")).toInt();
    const int tableId = ds.value(ofText("tableid")).toInt();
    // The document on the order screen is saved first; a failed save keeps it there.
    if (auto* screen = dynamic_cast<TfrmOrder*>(POSUtils::CreateOrderPage()))
        if (!screen->UpdateAll())
            return;
    POSUtils::ShowOrder(orderId, m_orderKind, tableId);
}

void TfrmOrders::btnDeleteOrderClick() {
    if (!hasRow())
        return;
    // The wording depends on the kind: order (79) or quote (945).
    const QString question = m_orderKind == 1 ? Tr(79, ofText("Are you sure you want to delete this order?"))
                                              : Tr(945, ofText("Are you sure you want to delete this quote?"));
    if (!Services::AskYesNo(QString(), question))
        return;
    // The result is not checked: on failure a message has already been shown, and the list is
    // reopened on every path, so the selection is simply moved to the data set's current row.
    OrderList::DeleteCurrentOrder(frmDM().co(), frmDM().qryOrders);
    selectRow(frmDM().qryOrders.currentRow());
}

void TfrmOrders::btnDeleteOrdersClick() {
    // The dialog works on the same data set, and the selection is resynced afterwards as for a
    // single delete.
    DeleteOrders::ShowDeleteOrders(frmDM().co(), &frmDM().qryOrders);
    selectRow(frmDM().qryOrders.currentRow());
}

void TfrmOrders::btnRefundOrderClick() {
    if (!hasRow())
        return;
    Db::DataSet& ds = frmDM().qryOrders;
    // An open order is left alone without any message.
    if (!OrderList::CanRefundStatus(ds.value(ofText("status"))))
        return;
    const int orderId = ds.value(ofText("orderid")).toInt();
    const QString id = QString::fromLatin1(OrderList::kRefundOrderCommandId);
    // Without the refund command its placeholder is shown and the order is left alone.
    const bool refunds = PageRegistry::HasCommand(id);
    const bool done = PageRegistry::RunCommand(id, orderId, ofText("Refund Order"), 9936);
    // The order page is shown only when a real refund command ran and reported success.
    if (refunds && done)
        POSUtils::ShowOrderPage(1);
}

void TfrmOrders::btnTransferToWokerClick() {
    // Cancelling the worker choice returns nullopt, and nothing changes.
    const std::optional<int> chosen = Services::OrderPrompts().ChooseWorker(0, 0);
    if (!chosen)
        return;
    const int current = POSUtils::CurrentWorkerId();
    // Choosing the current worker returns without asking TransferOpenOrders.
    if (*chosen == current)
        return;
    // On failure the list is not refreshed and no Done message appears.
    if (!OrderList::TransferOpenOrders(frmDM().co(), current, *chosen))
        return;
    RefreshList();
    Services::Prompt().information(QString(), ofText("Done!"));
}

// New Order runs the main window's actNewOrder command by name rather than creating the order
// here.
void TfrmOrders::btnNewOrderClick() { Services::MainOrderActions().RunOrderCommand(ofText("actNewOrder")); }

void TfrmOrders::mniServiceChangeDateClick() {
    if (!hasRow())
        return;
    Db::DataSet& ds = frmDM().qryOrders;
    const int orderId = ds.value(ofText("orderid")).toInt();
    const QString title = Tr(9905, ofText("Change order' date"));
    bool ok = false;
    // The field is prefilled with the row's start date in the format that ParseServiceDate
    // accepts; cancelling the dialog returns without changes.
    const QString text = QInputDialog::getText(
        this, title, Tr(9909, ofText("Please correct order's date using the format displaye below")), QLineEdit::Normal,
        OrderList::ServiceDateText(ds.value(ofText("sdate")).toDateTime()), &ok);
    if (!ok)
        return;
    const std::optional<QDateTime> date = OrderList::ParseServiceDate(text);
    if (!date) {
        Services::Prompt().error(title, OrderList::BadServiceDateMessage());
        return;
    }
    // The list is refreshed only when the change was saved; on failure ChangeOrderDate has already
    // shown its message.
    if (OrderList::ChangeOrderDate(frmDM().co(), orderId, *date))
        RefreshList();
}
