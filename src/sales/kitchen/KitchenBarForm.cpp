/*
 * Builds the kitchen/bar page's widgets and connects them to a TKitchenBarLogic, which holds the
 * locations, the sort column and the rows. The buttons, header clicks, the refresh timer and the
 * broadcast refresh each ask the logic to change or rebuild, and FillList then copies the logic's
 * rows into the tree. Each step that reaches the database runs inside Guarded. Row numbers passed
 * back to the logic are the tree's top-level indexes; they match the logic's rows because FillList
 * adds one item per row, in order. Showing the page loads the locations, rebuilds and starts both
 * timers, hiding stops the timers, and destruction saves the column layout and the sort column.
 */
#include "sales/kitchen/KitchenBarForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Database.h"
#include "core/orders/OrderLines.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/ExSysUtils.h"
#include "core/text/RichText.h"
#include "core/text/Tr.h"
#include "sales/order/OrderScreenPanels.h"
#include "sales/totals/OrderTotalsCalc.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/util/VCLUtils.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// One config section holds both the list's column layout and the sort column; the constructor
// reads it and SaveLayout writes it.
const QString kKitchenBarSection = QStringLiteral("KitchenBar");
const QString kKitchenBarSortKey = QStringLiteral("SortByCol");

// id is the text id given to Tr, with caption as the fallback; right also aligns every cell of
// that column in FillList, not only the header.
struct KitchenBarColumn {
    int id;
    const char* caption;
    int width;
    bool right;
};
// The list's columns: caption text id, caption, designed width, right-aligned.
const KitchenBarColumn kKitchenBarColumns[KitchenBar::kColumnCount] = {
    {10600, "Order Number", 90, false}, {10601, "Name", 226, false},     {10602, "Price", 74, true},
    {10603, "Qty", 70, true},           {10604, "Table", 54, false},     {10605, "Worker", 108, false},
    {10606, "Waitress", 108, false},    {10607, "Received", 151, false}, {10608, "Finished", 151, false},
    {10609, "Note", 54, false}};

// Buttons are 40 pixels high; the tag is registered with the translator so the caption follows a
// change of language.
TVelmorButton* kbButton(QWidget* parent, const char* name, int tag, const char* caption, int width = 130) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(Tr(tag, QString::fromLatin1(caption)));
    agTranslator::SetTextTag(b, tag);
    b->setFixedSize(width, 40);
    return b;
}

} // namespace

void TfrmKitchenBar::RegisterPage() {
    PageRegistry::RegisterPage(QStringLiteral("KitchenBar"), [] { return new TfrmKitchenBar(frmDM().co()); });
}

TfrmKitchenBar::TfrmKitchenBar(Db::Database& db, QWidget* parent) : QWidget(parent), m_logic(db) {
    setObjectName(QStringLiteral("frmKitchenBar"));
    setWindowTitle(Tr(345, QStringLiteral("Kitchen/Bar")));
    // Modifier rows get the same count of leading blanks as Totals::kModifierIndent.
    m_logic.SetModifierIndent(Totals::kModifierIndent);

    actRefreshList = new QAction(Tr(422, QStringLiteral("Refresh")), this);
    actRefreshList->setObjectName(QStringLiteral("actRefreshList"));
    actMarkAsCooked = new QAction(Tr(423, QStringLiteral("Mark as cooked")), this);
    actMarkAsCooked->setObjectName(QStringLiteral("actMarkAsCooked"));
    actMarkAsUncooked = new QAction(Tr(757, QStringLiteral("Mark as Uncooked")), this);
    actMarkAsUncooked->setObjectName(QStringLiteral("actMarkAsUncooked"));
    // The toolbar buttons only trigger these actions, so a button and its action run the same
    // handler.
    connect(actRefreshList, &QAction::triggered, this, &TfrmKitchenBar::actRefreshListExecute);
    connect(actMarkAsCooked, &QAction::triggered, this, &TfrmKitchenBar::actMarkAsCookedExecute);
    connect(actMarkAsUncooked, &QAction::triggered, this, &TfrmKitchenBar::actMarkAsUncookedExecute);

    pnlTop = new TVelmorPanel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->SetRole(QStringLiteral("topbuttons"));
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(6, 4, 6, 4);
    lblLocationCaption = new QLabel(Tr(421, QStringLiteral("Location:")), pnlTop);
    lblLocationCaption->setObjectName(QStringLiteral("lblLocationCaption"));
    agTranslator::SetTextTag(lblLocationCaption, 421);
    lblLocation = new QLabel(pnlTop);
    lblLocation->setObjectName(QStringLiteral("lblLocation"));
    lblLocation->setMinimumWidth(140);
    // The same enlarged bold font is used for the location name and the clock.
    QFont bold = lblLocation->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblLocation->setFont(bold);
    // The arrows have tag 0 and no text id, so their caption is set again as plain text rather
    // than through Tr.
    btnPrior = kbButton(pnlTop, "btnPrior", 0, "<", 44);
    btnPrior->SetCaption(QStringLiteral("<"));
    btnNext = kbButton(pnlTop, "btnNext", 0, ">", 44);
    btnNext->SetCaption(QStringLiteral(">"));
    btnMarkAsCooked = kbButton(pnlTop, "btnMarkAsCooked", 423, "Mark as cooked");
    btnMarkAsUncooked = kbButton(pnlTop, "btnMarkAsUncooked", 757, "Mark as Uncooked");
    btnRefresh = kbButton(pnlTop, "btnRefresh", 422, "Refresh", 100);
    pnlClock = new QLabel(pnlTop);
    pnlClock->setObjectName(QStringLiteral("pnlClock"));
    pnlClock->setFont(bold);
    pnlClock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlClock->setMinimumWidth(110);
    top->addWidget(lblLocationCaption);
    top->addWidget(lblLocation);
    top->addWidget(btnPrior);
    top->addWidget(btnNext);
    top->addSpacing(16);
    top->addWidget(btnMarkAsCooked);
    top->addWidget(btnMarkAsUncooked);
    top->addWidget(btnRefresh);
    top->addStretch(1);
    top->addWidget(pnlClock);

    splRecipe = new QSplitter(Qt::Vertical, this);
    splRecipe->setObjectName(QStringLiteral("splRecipe"));
    splRecipe->setChildrenCollapsible(false);
    // Flat, single-row selection with no editing: each top-level item is one of the logic's rows,
    // so an item's index is also the row number.
    grdItems = new QTreeWidget(splRecipe);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setRootIsDecorated(false);
    grdItems->setUniformRowHeights(true);
    grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItems->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItems->setColumnCount(KitchenBar::kColumnCount);
    // Grid lines; a styled item needs its selection colours spelled out.
    grdItems->setStyleSheet(QStringLiteral("QTreeWidget::item { border-right: 1px solid #d0d0d0; "
                                           "border-bottom: 1px solid #d0d0d0; } QTreeWidget::item:selected { "
                                           "background: palette(highlight); color: palette(highlighted-text); }"));
    QStringList captions;
    for (const KitchenBarColumn& c : kKitchenBarColumns)
        captions << Tr(c.id, QString::fromLatin1(c.caption));
    grdItems->setHeaderLabels(captions);
    for (int i = 0; i < KitchenBar::kColumnCount; ++i) {
        grdItems->setColumnWidth(i, kKitchenBarColumns[i].width);
        if (kKitchenBarColumns[i].right)
            grdItems->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Clicking a header section sorts by that column.
    grdItems->header()->setSectionsClickable(true);
    grdItems->header()->setStretchLastSection(true);

    // The recipe pane stays hidden until ShowRecipe finds a non-blank recipe for the current row.
    pnlRecipe = new QWidget(splRecipe);
    pnlRecipe->setObjectName(QStringLiteral("pnlRecipe"));
    auto* recipe = new QVBoxLayout(pnlRecipe);
    recipe->setContentsMargins(0, 2, 0, 0);
    lblRecipe = new QLabel(Tr(424, QStringLiteral("Recipe")), pnlRecipe);
    lblRecipe->setObjectName(QStringLiteral("lblRecipe"));
    agTranslator::SetTextTag(lblRecipe, 424);
    QFont header = lblRecipe->font();
    header.setBold(true);
    lblRecipe->setFont(header);
    txtRecipe = new QTextBrowser(pnlRecipe);
    txtRecipe->setObjectName(QStringLiteral("txtRecipe"));
    txtRecipe->setReadOnly(true);
    txtRecipe->setOpenLinks(false);
    recipe->addWidget(lblRecipe);
    recipe->addWidget(txtRecipe, 1);
    splRecipe->addWidget(grdItems);
    splRecipe->addWidget(pnlRecipe);
    // The list gets three parts of the height for each part given to the recipe.
    splRecipe->setStretchFactor(0, 3);
    splRecipe->setStretchFactor(1, 1);
    pnlRecipe->hide();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(pnlTop);
    page->addWidget(splRecipe, 1);

    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    tmrRefresh->setInterval(KitchenBar::kRefreshIntervalMs);
    tmrClock = new QTimer(this);
    tmrClock->setObjectName(QStringLiteral("tmrClock"));
    tmrClock->setInterval(1000);
    // The list is refilled only when the logic actually rebuilt. For example, after a manual
    // refresh at 10:00:20, a tick at 10:00:30 is less than one interval later, so nothing is
    // reread.
    connect(tmrRefresh, &QTimer::timeout, this, [this] {
        Guarded([this] {
            if (m_logic.TimerTick())
                FillList();
        });
    });
    connect(tmrClock, &QTimer::timeout, this, &TfrmKitchenBar::ShowClock);

    // Prior and Next return false when the location did not change, and the list is then left as
    // it is.
    connect(btnPrior, &TVelmorButton::clicked, this, [this] {
        Guarded([this] {
            if (m_logic.Prior())
                FillList();
        });
    });
    connect(btnNext, &TVelmorButton::clicked, this, [this] {
        Guarded([this] {
            if (m_logic.Next())
                FillList();
        });
    });
    connect(btnMarkAsCooked, &TVelmorButton::clicked, actMarkAsCooked, &QAction::trigger);
    connect(btnMarkAsUncooked, &TVelmorButton::clicked, actMarkAsUncooked, &QAction::trigger);
    connect(btnRefresh, &TVelmorButton::clicked, actRefreshList, &QAction::trigger);
    // SetSortByCol rebuilds the rows itself, so only the refill is needed; a column without its
    // own order sorts by received time.
    connect(grdItems->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        Guarded([this, column] {
            m_logic.SetSortByCol(column);
            FillList();
        });
    });
    // A click is also handled because clicking the row that is already current does not change the
    // current item.
    connect(grdItems, &QTreeWidget::itemClicked, this, [this] { ShowRecipe(); });
    connect(grdItems, &QTreeWidget::currentItemChanged, this, [this] { ShowRecipe(); });

    // Without a config file, the designed widths and sort column 7 (received time) stay in place.
    const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    if (ini) {
        VCLUtils::LoadListViewColumns(grdItems, ini, kKitchenBarSection);
        m_logic.SetSortByCol(ini->ReadInteger(kKitchenBarSection, kKitchenBarSortKey, KitchenBar::kDefaultSortByCol));
    }
}

// The layout and the sort column are written on every destruction of the page.
TfrmKitchenBar::~TfrmKitchenBar() { SaveLayout(); }

void TfrmKitchenBar::SaveLayout() {
    TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    if (!ini)
        return;
    VCLUtils::SaveListViewColumns(grdItems, ini, kKitchenBarSection);
    ini->WriteInteger(kKitchenBarSection, kKitchenBarSortKey, m_logic.SortByCol());
}

// The override cursor is restored on both paths, on failure before the prompt so the error does
// not show a wait cursor. Only std::exception is caught.
template <typename F> void TfrmKitchenBar::Guarded(F&& step) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        step();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Services::Prompt().error(QString(), QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TfrmKitchenBar::FillList() {
    // The current line's id is read before clear() deletes the items. Because a modifier row
    // carries its line's id and only Line rows can match, selecting a modifier and refreshing
    // makes its line current. If the line is gone, no row is current.
    const int currentLine = grdItems->currentItem() ? grdItems->currentItem()->data(0, Qt::UserRole).toInt() : 0;
    lblLocation->setText(m_logic.LocationName());
    grdItems->clear();
    QList<QTreeWidgetItem*> items;
    QTreeWidgetItem* current = nullptr;
    for (const KitchenBar::DisplayRow& row : m_logic.Rows()) {
        auto* item = new QTreeWidgetItem(row.cells);
        // The line id and the row kind are kept on column 0 of each item.
        item->setData(0, Qt::UserRole, row.lineId);
        item->setData(0, Qt::UserRole + 1, int(row.kind));
        if (row.kind == KitchenBar::RowKind::Line) {
            // Only line rows get a status icon; modifier and separator rows have none.
            item->setIcon(0, OrderLineStatusIcon(row.imageIndex));
            if (row.lineId == currentLine)
                current = item;
        }
        for (int i = 0; i < KitchenBar::kColumnCount; ++i)
            if (kKitchenBarColumns[i].right)
                item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    grdItems->addTopLevelItems(items);
    if (current)
        grdItems->setCurrentItem(current);
    // Shown after the fill, so the recipe follows the restored current row, or is hidden when
    // there is none.
    ShowRecipe();
}

void TfrmKitchenBar::actRefreshListExecute() {
    Guarded([this] {
        m_logic.Rebuild();
        FillList();
    });
}

// The sound file comes from the settings at each call.
void TfrmKitchenBar::RefreshWithSound() {
    Guarded([this] {
        m_logic.RefreshWithSound(POSUtils::Settings().KitchenBarNewItemsSound);
        FillList();
    });
}

void TfrmKitchenBar::Mark(int status) {
    // With no current item the row is -1, which the logic treats as out of range, so nothing is
    // marked and the list is not refilled.
    const int row = grdItems->currentItem() ? grdItems->indexOfTopLevelItem(grdItems->currentItem()) : -1;
    Guarded([this, row, status] {
        // The worker logged on at this workstation is the cook, whoever the worker lists point at.
        if (m_logic.Mark(row, status, POSUtils::CurrentWorkerId()))
            FillList();
    });
}

void TfrmKitchenBar::actMarkAsCookedExecute() { Mark(POSUtils::kLineCooked); }

// Uncooked is the status of a line that has been sent.
void TfrmKitchenBar::actMarkAsUncookedExecute() { Mark(POSUtils::kLineSent); }

// A recipe that is empty or only whitespace hides the pane and clears the old text; otherwise
// RichText loads it, as HTML or RTF.
void TfrmKitchenBar::ShowRecipe() {
    QTreeWidgetItem* item = grdItems->currentItem();
    const QString recipe = item ? m_logic.RecipeOf(grdItems->indexOfTopLevelItem(item)) : QString();
    if (recipe.trimmed().isEmpty()) {
        pnlRecipe->hide();
        txtRecipe->clear();
        return;
    }
    RichText::LoadDocument(*txtRecipe->document(), recipe);
    pnlRecipe->show();
}

// The clock reads the logic's clock, so a clock set through SetNow also drives the display.
void TfrmKitchenBar::ShowClock() { pnlClock->setText(KitchenBar::LongTimeText(m_logic.Now().time())); }

void TfrmKitchenBar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The stored items font is applied on every show, so a changed preference is picked up the
    // next time the page opens.
    const QString font = Preferences::Prefs()->KitchenBarItemsFont;
    if (!font.isEmpty()) {
        try {
            grdItems->setFont(ExSysUtils::StrToFont(font).toQFont());
            // The headers take the new font's height only when laid out anew.
            grdItems->header()->hide();
            grdItems->header()->show();
        } catch (const std::exception&) {
            // a stored font that cannot be read leaves the list's own font
        }
    }
    // Every show rereads the locations, keeping the current one, and rebuilds, whether or not the
    // timer is due.
    Guarded([this] {
        m_logic.LoadLocations();
        m_logic.Rebuild();
        FillList();
    });
    // Hidden after the fill, even when the restored row has a recipe; the pane comes back on the
    // next click or row change.
    pnlRecipe->hide();
    ShowClock();
    // The first timed refresh comes one interval after showing, and the clock starts at once.
    tmrRefresh->start();
    tmrClock->start();
}

// Stopping both timers means a hidden page neither reads the database nor updates its clock.
void TfrmKitchenBar::hideEvent(QHideEvent* e) {
    tmrRefresh->stop();
    tmrClock->stop();
    QWidget::hideEvent(e);
}
