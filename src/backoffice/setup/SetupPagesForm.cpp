/*
 * Builds the eight set-up list pages on the shared TListPage base and registers them. Each
 * constructor hands the base two things: a list from SetupLists::MakeList with its Name and Code
 * grid labels set, and a spec that joins SetupLists::Def with the page's command set and its hide
 * behaviour. It then runs SetupLists::SetUpLogic and adds its own edit fields. RegisterPages maps
 * each page id to a factory that builds the page on the data module's connection, and adds two
 * dialog commands. The sales-locations page adds a Set Current button; the templates page adds a
 * preview and a clipboard paste into the body.
 */
#include "backoffice/setup/SetupPagesForm.h"

#include "backoffice/setup/ChooseCurrentLocationsForm.h"
#include "backoffice/setup/SQLConsoleForm.h"
#include "core/data/DataModule.h"
#include "core/services/HtmlViewer.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QShortcut>

using BackOffice::ListCommand;
using SetupLists::Page;

namespace SetupPages {

namespace {

// Picks the command buttons for a page. Sales and stock locations get the full set. Workstations
// get only Edit and Save, so no workstation can be added or deleted here. Templates get New, Save
// and Delete but no Edit. The other four pages fall to the default.
QList<ListCommand> commandsOf(Page page) {
    switch (page) {
    case Page::SalesLocations:
    case Page::StockLocations: return {ListCommand::Add, ListCommand::Edit, ListCommand::Delete, ListCommand::Save};
    case Page::Workstations: return {ListCommand::Edit, ListCommand::Save};
    case Page::Templates: return {ListCommand::New, ListCommand::Save, ListCommand::Delete};
    default: return {ListCommand::New, ListCommand::Save, ListCommand::Edit, ListCommand::Delete};
    }
}

// Every page's list passes through here (via listOf), so the NAME and CODE columns get translated
// labels (texts 8003 and 8004, with English fallbacks) whichever page the list belongs to.
void labelGrid(Db::DataSet& ds) {
    ds.setDisplayLabel(QStringLiteral("NAME"), Tr(8003, QStringLiteral("Name")));
    ds.setDisplayLabel(QStringLiteral("CODE"), Tr(8004, QStringLiteral("Code")));
}

} // namespace

BackOffice::ListPageSpec SpecOf(Page page) {
    const SetupLists::PageDef& def = SetupLists::Def(page);
    BackOffice::ListPageSpec spec;
    spec.objectName = def.objectName;
    spec.className = def.className;
    spec.caption = def.caption;
    spec.textId = def.textId;
    spec.layoutSection = def.layoutSection;
    spec.gridFields = def.gridFields;
    spec.commands = commandsOf(page);
    // Location and workstation pages close when hidden, and only Templates saves when hidden; the
    // other four pages do neither.
    spec.closeWhenHidden = page == Page::SalesLocations || page == Page::StockLocations || page == Page::Workstations;
    spec.saveWhenHidden = page == Page::Templates;
    return spec;
}

void RegisterPages() {
    // The factory captures make by copy and calls it with frmDM().co() only when the registry runs
    // it. The page is therefore built on the connection the data module has at that moment, not at
    // registration.
    auto reg = [](Page page, auto make) {
        PageRegistry::RegisterPage(SetupLists::Def(page).pageId, [make] { return make(frmDM().co()); });
    };
    reg(Page::OrderTypes, [](Db::Database& db) { return new TfrmOrderTypes(db); });
    reg(Page::OrderTags, [](Db::Database& db) { return new TfrmOrderTags(db); });
    reg(Page::ClientTypes, [](Db::Database& db) { return new TfrmClientTypes(db); });
    reg(Page::ClientActivities, [](Db::Database& db) { return new TfrmClientActivities(db); });
    reg(Page::SalesLocations, [](Db::Database& db) { return new TfrmSalesLocations(db); });
    reg(Page::StockLocations, [](Db::Database& db) { return new TfrmStockLocations(db); });
    reg(Page::Workstations, [](Db::Database& db) { return new TfrmWorkstations(db); });
    reg(Page::Templates, [](Db::Database& db) { return new TfrmTempates(db); });
    // The int argument is ignored; the command's result is whatever the current-locations dialog
    // returns.
    PageRegistry::RegisterCommand(QStringLiteral("ChooseLocations"),
                                  [](int) { return ChooseCurrentLocations::ShowCurrentLocations(); });
    // The SQL console has no outcome to report, so this command always returns true.
    PageRegistry::RegisterCommand(QStringLiteral("SQLConsole"), [](int) {
        SQLConsole::ShowSQLConsole();
        return true;
    });
}

} // namespace SetupPages

namespace {

// A free function because it runs in the member initializer, before the TListPage base exists; the
// labels are set before the base takes ownership of the list.
std::unique_ptr<BackOffice::OwnedList> listOf(Db::Database& db, Page page) {
    auto list = SetupLists::MakeList(db, page);
    SetupPages::labelGrid(list->data);
    return list;
}

// The page's list with its delete question.
template <typename P> void setUp(P* self, Page page) { SetupLists::SetUpLogic(self->Logic(), page); }

} // namespace

// Order types add series, ticket count, code and tips fields, then six tax check boxes.
TfrmOrderTypes::TfrmOrderTypes(Db::Database& db, QWidget* parent)
    : TListPage(listOf(db, Page::OrderTypes), SetupPages::SpecOf(Page::OrderTypes), parent) {
    setUp(this, Page::OrderTypes);
    AddTextField(QStringLiteral("edtSeries"), QStringLiteral("SERIES"), 8005, QStringLiteral("Series"));
    AddNumberField(QStringLiteral("edtTicketCount"), QStringLiteral("TICKETCOUNT"), 8006,
                   QStringLiteral("Ticket Count"));
    AddTextField(QStringLiteral("edtCode"), QStringLiteral("CODE"), 8004, QStringLiteral("Code"));
    AddCheckField(QStringLiteral("chkChargeTips"), QStringLiteral("CHARGETIPS"), 8007, QStringLiteral("Charge Tips"));
    // The loop bound 6 must match this array. For example, i = 2 gives widget chkCalcTax3, field
    // CALCTAX3, text id 8010 and caption "Calculate Tax 3"; the ids run 8008 to 8013.
    const char* fields[] = {"CALCTAX", "CALCTAX2", "CALCTAX3", "CALCTAX4", "CALCTAX5", "CALCTAX6"};
    for (int i = 0; i < 6; ++i)
        AddCheckField(QStringLiteral("chkCalcTax%1").arg(i + 1), QLatin1String(fields[i]), 8008 + i,
                      QStringLiteral("Calculate Tax %1").arg(i + 1));
}

TfrmOrderTags::TfrmOrderTags(Db::Database& db, QWidget* parent)
    : TListPage(listOf(db, Page::OrderTags), SetupPages::SpecOf(Page::OrderTags), parent) {
    setUp(this, Page::OrderTags);
}

TfrmClientTypes::TfrmClientTypes(Db::Database& db, QWidget* parent)
    : TListPage(listOf(db, Page::ClientTypes), SetupPages::SpecOf(Page::ClientTypes), parent) {
    setUp(this, Page::ClientTypes);
    AddCheckField(QStringLiteral("chkCalcCom"), QStringLiteral("CALCCOM"), 8014,
                  QStringLiteral("Calculate Commission"));
}

TfrmClientActivities::TfrmClientActivities(Db::Database& db, QWidget* parent)
    : TListPage(listOf(db, Page::ClientActivities), SetupPages::SpecOf(Page::ClientActivities), parent) {
    setUp(this, Page::ClientActivities);
}

TfrmSalesLocations::TfrmSalesLocations(Db::Database& db, QWidget* parent)
    : TListPage(listOf(db, Page::SalesLocations), SetupPages::SpecOf(Page::SalesLocations), parent) {
    setUp(this, Page::SalesLocations);
    // STOCKLOCID is stored; the drop-down rows come from StockLocationsSql, keyed by STOCKLOCID
    // and showing NAME.
    AddLookupField(QStringLiteral("cbxStockLocation"), QStringLiteral("STOCKLOCID"), 8015,
                   QStringLiteral("Stock Location"), SetupLists::StockLocationsSql(), QStringLiteral("STOCKLOCID"),
                   QStringLiteral("NAME"));
    btnSetCurrent = AddCommandButton(QStringLiteral("btnSetCurrent"), 8031, QStringLiteral("Set Current"));
    connect(btnSetCurrent, &TVelmorButton::clicked, this, &TfrmSalesLocations::btnSetCurrentClick);
}

// Passes the page's data set to SetupLists::SetCurrentSalesLocation, which works from it.
void TfrmSalesLocations::btnSetCurrentClick() { SetupLists::SetCurrentSalesLocation(Data()); }

TfrmStockLocations::TfrmStockLocations(Db::Database& db, QWidget* parent)
    : TListPage(listOf(db, Page::StockLocations), SetupPages::SpecOf(Page::StockLocations), parent) {
    setUp(this, Page::StockLocations);
}

TfrmWorkstations::TfrmWorkstations(Db::Database& db, QWidget* parent)
    : TListPage(listOf(db, Page::Workstations), SetupPages::SpecOf(Page::Workstations), parent) {
    setUp(this, Page::Workstations);
    // Same lookup pattern as the sales-location page's stock lookup: SALESLOCID is stored and NAME
    // is shown.
    AddLookupField(QStringLiteral("cbxSalesLocation"), QStringLiteral("SALESLOCID"), 8016,
                   QStringLiteral("Sales Location:"), SetupLists::SalesLocationsSql(), QStringLiteral("SALESLOCID"),
                   QStringLiteral("NAME"));
    AddTextField(QStringLiteral("edtCode"), QStringLiteral("CODE"), 8017, QStringLiteral("Code:"));
}

TfrmTempates::TfrmTempates(Db::Database& db, QWidget* parent)
    : TListPage(listOf(db, Page::Templates), SetupPages::SpecOf(Page::Templates), parent) {
    setUp(this, Page::Templates);
    AddTextField(QStringLiteral("edtName"), QStringLiteral("NAME"), 8003, QStringLiteral("Name"));
    AddListField(QStringLiteral("cbxType"), QStringLiteral("TEMPLATETYPE"), 8018, QStringLiteral("Type"),
                 SetupLists::TemplateTypeNames());
    mmoBody = AddMemoField(QStringLiteral("mmoBody"), QStringLiteral("BODY"), 8019, QStringLiteral("Body"));
    btnPreview = AddCommandButton(QStringLiteral("btnPreview"), 8030, QStringLiteral("Preview"), 0);
    connect(btnPreview, &TVelmorButton::clicked, this, &TfrmTempates::btnPreviewClick);
    // The widget-shortcut context makes the key combination fire only while the body memo has
    // focus, so it does not clash with other pages.
    auto* paste = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_V), mmoBody);
    paste->setContext(Qt::WidgetShortcut);
    connect(paste, &QShortcut::activated, this, &TfrmTempates::PasteBodyFromClipboard);
}

void TfrmTempates::btnPreviewClick() {
    // The body as it is stored: no tag is filled in.
    Services::HtmlViewer().ShowHtml(Data().value(QStringLiteral("BODY")).toString());
}

// Does nothing without an open list or a current row. Otherwise setPlainText replaces the whole
// body rather than inserting at the cursor.
void TfrmTempates::PasteBodyFromClipboard() {
    if (!Data().isOpen() || Data().currentRow() < 0)
        return;
    mmoBody->setPlainText(QApplication::clipboard()->text());
}
