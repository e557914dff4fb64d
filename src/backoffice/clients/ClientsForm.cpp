/*
 * Builds and runs the back-office Clients page, a searchable list of clients beside a tabbed card
 * for the current client's details, custom fields, account moves, loyalty points, stored files and
 * orders. Callers reach it through ShowClients, which parks the requested mode, owner and client
 * in a pending record. Either showEvent or ShowClients itself then hands that request to Activate.
 * Activate stores the request, opens the datasets and calls ApplyRules, which sets each button's
 * and field's visibility and editability from the logged-on worker's rights and the preferences.
 * The four detail datasets take the client list as their master, and each tab's buttons act on the
 * current row of their own dataset.
 */
#include "backoffice/clients/ClientsForm.h"

#include "backoffice/clients/ChooseSOrderForm.h"
#include "backoffice/clients/Clients.h"
#include "backoffice/common/AddressLookups.h"
#include "backoffice/common/GridCommandsForm.h"
#include "backoffice/items/DataImportForm.h"
#include "core/accounts/ClientAccounts.h"
#include "core/choose/CheckListItems.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/data/FieldRules.h"
#include "core/devices/HandlerStack.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/ClientChooser.h"
#include "core/services/HtmlViewer.h"
#include "core/services/OrderScreen.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/templates/ChooseTemplate.h"
#include "core/templates/TemplateTags.h"
#include "core/text/Tr.h"
#include "core/util/VelmorFileUtils.h"
#include "platform/imagescan/ImageScan.h"
#include "platform/shell/Shell.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/touch/TouchPanel.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Clients {

namespace {

// Hand-off from ShowClients to the page. pending is true only between ShowClients storing a
// request and showEvent or ShowClients consuming it.
struct PendingShow {
    bool pending = false;
    int mode = 0, ownerId = 0, clientId = 0;
};
// Only the first consumer of a request sees pending set, and both consumers clear it.
PendingShow g_clPending;

// A function-local static, so it exists before any call. It stays empty until SetStatementCommand
// stores a callback, and while it is empty btnStatementClick reports the command as unavailable.
StatementFn& statementSource() {
    static StatementFn fn;
    return fn;
}

// Adapter that lets other modules ask for the client chooser through the Services interface. Each
// request goes straight to Clients::ShowClients.
class ClientChooserService : public Services::IClientChooser {
public:
    void ShowClients(int mode, int ownerId, int clientId) override { Clients::ShowClients(mode, ownerId, clientId); }
};
ClientChooserService g_clChooser;

} // namespace

// The request is stored before the page opens, because opening it normally shows it and its
// showEvent reads the request.
void ShowClients(int mode, int ownerId, int clientId) {
    g_clPending = {true, mode, ownerId, clientId};
    QWidget* page =
        PageRegistry::OpenPage(QString::fromLatin1(kClientsPageId), Tr(10377, QStringLiteral("Clients")), 10377);
    // Already the current page: it was not shown again, so it takes the call here.
    if (auto* clients = qobject_cast<TfrmClients*>(page); clients && g_clPending.pending) {
        g_clPending.pending = false;
        clients->Activate(mode, ownerId, clientId);
    }
    // Cleared on every path, so a later show without a new call falls back to the page's own last
    // mode rather than a stale request.
    g_clPending.pending = false;
}

// The page is created lazily by the registered factory. The scanner and reader callbacks are
// called only at that point. An empty callback gives the page no device, so showEvent installs no
// handler for it.
void RegisterPage(std::function<Services::IPOSScanner*()> scanner, std::function<Services::IPOSMSR*()> reader) {
    PageRegistry::RegisterPage(QString::fromLatin1(kClientsPageId), [scanner, reader] {
        return new TfrmClients(frmDM(), scanner ? scanner() : nullptr, reader ? reader() : nullptr);
    });
    // The main window's Clients command browses.
    PageRegistry::RegisterCommand(QString::fromLatin1(kClientsPageId), [](int) {
        ShowClients(mdBrowse, 0, 0);
        return true;
    });
    // From here on, chooser requests from other modules land in ShowClients. RemoveClientChooser
    // undoes this.
    Services::SetClientChooser(&g_clChooser);
}

// Clears the chooser only while it is still this file's adapter, so a chooser set by someone else
// afterwards is left in place.
void RemoveClientChooser() {
    if (&Services::ClientChooser() == &g_clChooser)
        Services::SetClientChooser(nullptr);
}

// Replaces any earlier callback. Passing an empty function makes the Statement button report the
// command as unavailable again.
void SetStatementCommand(StatementFn statement) { statementSource() = std::move(statement); }

} // namespace Clients

namespace {

// Turns Latin-1 literals into QString. The file passes field, object and query names through it.
QString cf(const char* s) { return QString::fromLatin1(s); }

// Describes the list page for TListPage. It gives the grid columns in display order, the layout
// section name and the standard commands New, Save, Edit and Delete.
BackOffice::ListPageSpec clientsSpec() {
    BackOffice::ListPageSpec spec;
    spec.objectName = cf("frmClients");
    spec.className = cf("TfrmClients");
    // Text 269 is the menu's "Clients...": the page's header has its own.
    spec.caption = Tr(10377, QStringLiteral("Clients"));
    spec.textId = 10377;
    spec.layoutSection = cf("Clients");
    spec.gridFields = {cf("FNAME"),  cf("LNAME"), cf("COMPANY"), cf("PHONE"),
                       cf("MOBILE"), cf("CITY"),  cf("EMAIL"),   cf("ACCOUNTBALANCE")};
    using BackOffice::ListCommand;
    spec.commands = {ListCommand::New, ListCommand::Save, ListCommand::Edit, ListCommand::Delete};
    return spec;
}

// A null value shows as an empty cell rather than a zero amount. Any other value is read as a
// double and formatted as money.
Db::DisplayRule moneyRule() {
    Db::DisplayRule money;
    money.text = [](const QVariant& v) { return v.isNull() ? QString() : POSUtils::FormatAmount(v.toDouble()); };
    return money;
}

// The shared list's titles and money columns; the list keeps them.
Db::DataSet& clientsLabelled(Db::DataSet& clients) {
    clients.setDisplayLabel(cf("FNAME"), Tr(10312, QStringLiteral("First Name")));
    clients.setDisplayLabel(cf("LNAME"), Tr(10313, QStringLiteral("Last Name")));
    clients.setDisplayLabel(cf("COMPANY"), Tr(10314, QStringLiteral("Company")));
    clients.setDisplayLabel(cf("PHONE"), Tr(10315, QStringLiteral("Phone")));
    clients.setDisplayLabel(cf("MOBILE"), Tr(10316, QStringLiteral("Mobile")));
    clients.setDisplayLabel(cf("CITY"), Tr(10317, QStringLiteral("City")));
    clients.setDisplayLabel(cf("EMAIL"), Tr(10318, QStringLiteral("E-mail")));
    clients.setDisplayLabel(cf("ACCOUNTBALANCE"), Tr(10319, QStringLiteral("Balance")));
    // The limit and authorized amount are not grid columns, but they get the money rule as well.
    for (const char* f : {"ACCOUNTBALANCE", "ACCOUNTLIMIT", "AUTHORIZEDAMOUNT"})
        clients.setDisplay(cf(f), moneyRule());
    // Returning the same reference lets the constructor label the list inside the TListPage
    // initializer, so the base receives a dataset that already has its titles.
    return clients;
}

// Tab and search buttons made here share a minimum size of 130 by 40 pixels. Callers may widen a
// button afterwards, as buildAccount does for the deposit button.
TVelmorButton* tabButton(QWidget* parent, const QString& name, int id, const QString& text) {
    TVelmorButton* b = MakeTextButton(parent, name, id, text);
    b->setMinimumSize(130, 40);
    return b;
}

// Builds a read-only, single-row-selection grid over one detail dataset. ds is captured by
// reference in the click handler, so the dataset has to stay alive as long as the grid can be
// clicked.
TVelmorDBGrid* detailGrid(QWidget* parent, const QString& name, Db::DataSet& ds, const QStringList& fields) {
    auto* g = new TVelmorDBGrid(parent);
    g->setObjectName(name);
    g->SetColumnFields(fields);
    g->SetDataSet(&ds);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click moves the dataset's current row, which the tab buttons read. An invalid index, such
    // as a click below the last row, leaves the current row unchanged.
    QObject::connect(g, &QAbstractItemView::clicked, g, [&ds](const QModelIndex& i) {
        if (i.isValid())
            ds.moveTo(i.row());
    });
    return g;
}

} // namespace

// Only configures the detail datasets and widgets here. Activate opens the datasets when the page
// is first shown.
TfrmClients::TfrmClients(DataModule& dm, Services::IPOSScanner* scanner, Services::IPOSMSR* reader, QWidget* parent)
    : TListPage(clientsLabelled(dm.qryClients), clientsSpec(), parent), m_dm(dm), m_scanner(scanner), m_reader(reader),
      m_account(dm.co(), cf("qryClientAccount")), m_loyalty(dm.co(), cf("qryLoyaltyPoints")),
      m_files(dm.co(), cf("qryClientFiles")), m_orders(dm.co(), cf("qryClientOrders")) {
    // Clients are edited in the card beside the list; a double click edits the row.
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grdList, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click edits only while ApplyRules has left the Edit command visible and it is
        // enabled, so the worker's rights still apply.
        if (btnEdit->isVisible() && btnEdit->isEnabled())
            EditClick();
    });
    // Sorting by a header reruns the query with the grid's sort field and order, see refreshList.
    connect(grdList, &TVelmorDBGrid::OnSortByColumn, this, &TfrmClients::refreshList);

    // ---- Search bar
    auto* search = new QHBoxLayout;
    search->addWidget(MakeTextLabel(this, cf("lblSearch"), 10320, QStringLiteral("Search:")));
    cbxFindText = new TRVComboBox(this);
    cbxFindText->setObjectName(cf("cbxFindText"));
    cbxFindText->setMinimumSize(260, 34);
    search->addWidget(cbxFindText);
    btnFindNow = tabButton(this, cf("btnFindNow"), 257, QStringLiteral("Find Now"));
    btnClear = tabButton(this, cf("btnClear"), 258, QStringLiteral("Clear"));
    search->addWidget(btnFindNow);
    search->addWidget(btnClear);
    search->addStretch(1);
    connect(btnFindNow, &TVelmorButton::clicked, this, &TfrmClients::btnFindNowClick);
    connect(btnClear, &TVelmorButton::clicked, this, &TfrmClients::btnClearClick);
    // Enter in the search box runs the same search as the Find Now button.
    connect(cbxFindText->lineEdit(), &QLineEdit::returnPressed, this, &TfrmClients::btnFindNowClick);
    TouchPanel::OpenOnTouch(cbxFindText->lineEdit());
    // With this filter installed, a click into the search box can start editing, see eventFilter.
    cbxFindText->lineEdit()->installEventFilter(this);
    // The search bar becomes the first row of the page, above what the base placed in its vertical
    // layout. Nothing is inserted if the base uses another kind of layout.
    if (auto* page = qobject_cast<QVBoxLayout*>(layout()))
        page->insertLayout(0, search);

    // ---- Detail lists of the current client
    m_account.setSql(Clients::AccountListSql());
    m_account.setReadOnly(true);
    // The action name is not a query column. The calc hook fills it for each row.
    m_account.addCalculatedField(cf("movetypename"), QMetaType::fromType<QString>());
    m_account.hooks.calcFields = [](Db::RowRef row) { DM::FillMoveTypeName(row); };
    m_account.setDisplayLabel(cf("SDATE"), Tr(10308, QStringLiteral("Date")));
    m_account.setDisplayLabel(cf("AMOUNT"), Tr(10321, QStringLiteral("Amount")));
    m_account.setDisplayLabel(cf("MOVETYPENAME"), Tr(10322, QStringLiteral("Action")));
    m_account.setDisplayLabel(cf("ORDERNO"), Tr(10307, QStringLiteral("Order No")));
    m_account.setDisplayLabel(cf("STAYID"), Tr(10323, QStringLiteral("Folio No")));
    m_account.setDisplay(cf("AMOUNT"), moneyRule());
    m_loyalty.setSql(Clients::LoyaltyListSql());
    m_loyalty.setReadOnly(true);
    m_loyalty.setDisplayLabel(cf("SDATE"), Tr(10308, QStringLiteral("Date")));
    m_loyalty.setDisplayLabel(cf("POINTS"), Tr(10324, QStringLiteral("Points")));
    // The bodies stay in the database until a file is viewed or saved.
    m_files.setSql(Clients::FilesListSql());
    // The files list is the only writable detail. The table, key and generator let renamed rows be
    // posted back, and EXT stays read-only so that only the name can change.
    m_files.setTable(cf("ClientFile"), cf("clientfileid"), cf("GEN_CLIENTFILE_ID"));
    m_files.setFieldReadOnly(cf("EXT"), true);
    m_files.setDisplayLabel(cf("NAME"), Tr(10325, QStringLiteral("Name")));
    m_files.setDisplayLabel(cf("EXT"), Tr(10326, QStringLiteral("Ext")));
    m_orders.setSql(Clients::OrdersListSql());
    m_orders.setReadOnly(true);
    m_orders.setDisplayLabel(cf("ORDERNO"), Tr(10307, QStringLiteral("Order No")));
    m_orders.setDisplayLabel(cf("SDATE"), Tr(10308, QStringLiteral("Date")));
    m_orders.setDisplayLabel(cf("PERSONS"), Tr(10327, QStringLiteral("For persons")));
    m_orders.setDisplayLabel(cf("TOTAL"), Tr(10309, QStringLiteral("Total")));
    m_orders.setDisplay(cf("TOTAL"), moneyRule());

    // ---- Card
    pgcClient = new QTabWidget(pnlDetail);
    pgcClient->setObjectName(cf("pgcClient"));
    tshGeneral = buildGeneral();
    tshCustom = buildCustom();
    tshAccount = buildAccount();
    tshLoyalty = buildLoyalty();
    tshFiles = buildFiles();
    tshOrders = buildOrders();
    pgcClient->addTab(tshGeneral, Tr(10328, QStringLiteral("General")));
    pgcClient->addTab(tshCustom, Tr(10329, QStringLiteral("Custom")));
    pgcClient->addTab(tshAccount, Tr(10330, QStringLiteral("Account")));
    pgcClient->addTab(tshLoyalty, Tr(10331, QStringLiteral("Loyalty Points")));
    pgcClient->addTab(tshFiles, Tr(10332, QStringLiteral("Files")));
    pgcClient->addTab(tshOrders, Tr(10333, QStringLiteral("Orders")));
    if (auto* form = qobject_cast<QFormLayout*>(pnlDetail->layout()))
        form->addRow(pgcClient);
    pnlDetail->show();
    // Switching tabs reapplies the rules, so the buttons on the newly shown tab get the current
    // visibility.
    connect(pgcClient, &QTabWidget::currentChanged, this, [this] { ApplyRules(); });

    // ---- Bottom bar: the choose button first, then New, Save, Edit, Delete and the page's own
    btnChoose = AddCommandButton(cf("btnChoose"), 5, QStringLiteral("New Order"), 0);
    btnChoose->setFixedSize(160, 40);
    btnImport = AddCommandButton(cf("btnImport"), 10334, QStringLiteral("Import..."));
    btnExport = AddCommandButton(cf("btnExport"), 10335, QStringLiteral("Export..."));
    btnStatement = AddCommandButton(cf("btnStatement"), 10336, QStringLiteral("Statement..."));
    btnPrintForm = AddCommandButton(cf("btnPrintForm"), 10337, QStringLiteral("Print Form..."));
    connect(btnChoose, &TVelmorButton::clicked, this, &TfrmClients::btnChooseClick);
    connect(btnImport, &TVelmorButton::clicked, this, &TfrmClients::btnImportClick);
    connect(btnExport, &TVelmorButton::clicked, this, &TfrmClients::btnExportClick);
    connect(btnStatement, &TVelmorButton::clicked, this, &TfrmClients::btnStatementClick);
    connect(btnPrintForm, &TVelmorButton::clicked, this, &TfrmClients::btnPrintFormClick);
    // Keyboard shortcuts on the list grid trigger the buttons: Insert makes a new client, F2 edits
    // and Delete deletes. Save gets no key.
    BackOffice::AddGridCommands(grdList, {{btnNew, QKeySequence(Qt::Key_Insert)},
                                          {btnEdit, QKeySequence(Qt::Key_F2)},
                                          {btnDelete, QKeySequence(Qt::Key_Delete)},
                                          {btnSave, QKeySequence()}});

    Db::DataSet& ds = clients();
    // Each detail dataset takes the client list as master, so moving in the list changes the
    // client whose rows they follow.
    for (Db::DataSet* detail : {&m_account, &m_loyalty, &m_files, &m_orders})
        detail->setMaster(&ds);
    // The points total is not a dataset. It is recomputed whenever the current client changes or
    // the list is reloaded.
    connect(&ds, &Db::DataSet::currentRowChanged, this, [this] { refreshPoints(); });
    connect(&ds, &Db::DataSet::resetDone, this, [this] { refreshPoints(); });
    // Entering or leaving edit state changes which commands apply, so the rules run again.
    connect(&ds, &Db::DataSet::stateChanged, this, [this] { ApplyRules(); });
    pgcClient->setCurrentWidget(tshGeneral);
}

// Detaches the details before the members are destroyed, so no detail dataset keeps pointing at
// the client list as its master.
TfrmClients::~TfrmClients() {
    for (Db::DataSet* detail : {&m_account, &m_loyalty, &m_files, &m_orders})
        detail->setMaster(nullptr);
}

// Binds a plain field to one column of the client list and registers it in m_fields. ApplyRules
// makes those fields read-only, and eventFilter watches them for clicks.
BackOffice::TDBEdit* TfrmClients::dbEdit(QWidget* parent, const QString& name, const QString& field) {
    auto* e = new BackOffice::TDBEdit(parent);
    e->setObjectName(name);
    e->DataLink()->SetDataSource(&clients());
    e->DataLink()->SetDataField(field);
    watchField(e);
    return e;
}

// A watched field can start edit mode when clicked and opens the touch panel when touched.
void TfrmClients::watchField(QWidget* field) {
    m_fields << field;
    field->installEventFilter(this);
    TouchPanel::OpenOnTouch(field);
}

QWidget* TfrmClients::buildGeneral() {
    auto* tab = new QWidget;
    tab->setObjectName(cf("tshGeneral"));
    auto* grid = new QGridLayout(tab);
    int row = 0, col = 0;
    // Lays label and field pairs two to a grid row: col 0 uses grid columns 0 and 1, and col 1
    // uses columns 2 and 3. The first field lands at row 0, columns 0 and 1, the second at row 0,
    // columns 2 and 3, and the third at row 1, columns 0 and 1. The label name drops the field
    // name's first three letters, so "edtFName" gives "lblFName", which is a name btnImportClick
    // looks up.
    const auto place = [&](const QString& name, int textId, const QString& label, QWidget* field) {
        QLabel* l = MakeTextLabel(tab, cf("lbl") + name.mid(3), textId, label);
        l->setBuddy(field);
        grid->addWidget(l, row, col * 2);
        grid->addWidget(field, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    const auto text = [&](const char* name, const char* field, int textId, const char* label) {
        BackOffice::TDBEdit* e = dbEdit(tab, cf(name), cf(field));
        place(cf(name), textId, Tr(textId, cf(label)), e);
        return e;
    };
    // A lookup combo fills its list from its own query, keyed by the given column and showing
    // NAME. It joins m_fields and the click filter, but unlike dbEdit fields it does not open the
    // touch panel. Activate reloads its list on every activation.
    const auto lookup = [&](const char* name, const char* field, int textId, const char* label, const QString& sql,
                            const char* key) {
        auto* c = new BackOffice::TDBLookupComboBox(tab);
        c->setObjectName(cf(name));
        c->DataLink()->SetDataSource(&clients());
        c->DataLink()->SetDataField(cf(field));
        c->SetList(m_dm.co(), sql, cf(key), cf("NAME"));
        m_fields << c;
        c->installEventFilter(this);
        place(cf(name), textId, Tr(textId, cf(label)), c);
        return c;
    };
    edtFName = text("edtFName", "FNAME", 10338, "Name:");
    edtLName = text("edtLName", "LNAME", 10339, "Surname:");
    text("edtCompany", "COMPANY", 10340, "Company:");
    text("edtJobTitle", "JOBTITLE", 10341, "Job Title:");
    text("edtPhone", "PHONE", 10342, "Phone:");
    text("edtMobile", "MOBILE", 10343, "Mobile:");
    text("edtFax", "FAX", 10344, "Fax:");
    text("edtEmail", "EMAIL", 10345, "E-mail:");
    text("edtStreet1", "STREET1", 10346, "Street:");
    text("edtStreet2", "STREET2", 10347, "Street1:");
    text("edtZip", "ZIP", 10348, "ZIP:");
    text("edtCity", "CITY", 10349, "City:");
    lookup("cbxState", "STATEID", 10350, "State:", AddressLookups::StatesSql(), "STATEID");
    lookup("cbxCountry", "COUNTRYID", 10351, "Country:", AddressLookups::CountriesSql(), "COUNTRYID");
    text("edtCode", "CODE", 10352, "Code:");
    text("edtBarcode", "BARCODE", 10353, "Barcode:");
    text("edtBirthDate", "BIRTHDATE", 10354, "Birth Date:");
    text("edtDiscPerc", "DISC_PERC", 10355, "Discount %:");
    lookup("cbxClientType", "CLIENTTYPEID", 10356, "Client Type:", Clients::ClientTypesSql(), "CLIENTTYPEID");
    lookup("cbxClientAct", "CLIENTACTID", 10357, "Activity:", Clients::ClientActivitiesSql(), "CLIENTACTID");
    text("edtVatId", "VATID", 10358, "VAT ID:");
    text("edtTaxId", "TAXID", 10359, "Tax ID:");
    text("edtWebsite", "WEBSITE", 10360, "Web Site:");
    text("edtTermC", "TERMC", 10361, "Payment Term (days):");
    // An odd number of fields would leave the last row half full, so the notes then start on a
    // fresh row.
    if (col != 0) {
        col = 0;
        ++row;
    }
    auto* notes = new BackOffice::TDBMemo(tab);
    notes->setObjectName(cf("mmoNotes"));
    notes->DataLink()->SetDataSource(&clients());
    notes->DataLink()->SetDataField(cf("NOTES"));
    watchField(notes);
    QLabel* l = MakeTextLabel(tab, cf("lblNotes"), 10362, Tr(10362, QStringLiteral("Notes:")));
    grid->addWidget(l, row, 0);
    // The notes span grid columns 1 to 3, and their row takes all the spare height.
    grid->addWidget(notes, row, 1, 1, 3);
    grid->setRowStretch(row, 1);
    return tab;
}

// Builds five rows bound to CFIELD1 to CFIELD5. The labels get no text here: Activate sets them
// from the preference names and hides rows whose name is empty. m_customLabels and m_customFields
// keep the same index order.
QWidget* TfrmClients::buildCustom() {
    auto* tab = new QWidget;
    tab->setObjectName(cf("tshCustom"));
    auto* form = new QFormLayout(tab);
    for (int i = 1; i <= 5; ++i) {
        BackOffice::TDBEdit* e = dbEdit(tab, QStringLiteral("edtCField%1").arg(i), QStringLiteral("CFIELD%1").arg(i));
        auto* l = new QLabel(tab);
        l->setObjectName(QStringLiteral("lblCField%1").arg(i));
        l->setBuddy(e);
        form->addRow(l, e);
        m_customLabels << l;
        m_customFields << e;
    }
    return tab;
}

QWidget* TfrmClients::buildAccount() {
    auto* tab = new QWidget;
    tab->setObjectName(cf("tshAccount"));
    auto* top = new QGridLayout;
    auto* balanceLabel = MakeTextLabel(tab, cf("lblAccountBalance"), 10363, Tr(10363, QStringLiteral("Balance:")));
    edtAccountBalance = dbEdit(tab, cf("edtAccountBalance"), cf("ACCOUNTBALANCE"));
    edtAccountBalance->setReadOnly(true);
    m_fields.removeOne(edtAccountBalance); // never editable
    lblAccountLimit = MakeTextLabel(tab, cf("lblAccountLimit"), 10364, Tr(10364, QStringLiteral("Account Limit:")));
    edtAccountLimit = dbEdit(tab, cf("edtAccountLimit"), cf("ACCOUNTLIMIT"));
    edtAccountLimit->SetAmount();
    lblAuthorizedAmount =
        MakeTextLabel(tab, cf("lblAuthorizedAmount"), 10365, Tr(10365, QStringLiteral("Authorized Amount:")));
    edtAuthorizedAmount = dbEdit(tab, cf("edtAuthorizedAmount"), cf("AUTHORIZEDAMOUNT"));
    edtAuthorizedAmount->setReadOnly(true);
    // Like the balance, the authorized amount leaves m_fields. ApplyRules therefore never unlocks
    // it, and a click on it does not start editing.
    m_fields.removeOne(edtAuthorizedAmount);
    top->addWidget(balanceLabel, 0, 0);
    top->addWidget(edtAccountBalance, 0, 1);
    top->addWidget(lblAccountLimit, 0, 2);
    top->addWidget(edtAccountLimit, 0, 3);
    top->addWidget(lblAuthorizedAmount, 1, 0);
    top->addWidget(edtAuthorizedAmount, 1, 1);

    // Column positions matter, because ApplyRules hides column 4, the folio number, by index.
    grdAccount = detailGrid(tab, cf("grdAccount"), m_account,
                            {cf("SDATE"), cf("AMOUNT"), cf("MOVETYPENAME"), cf("ORDERNO"), cf("STAYID")});
    // Widths are set by index: column 0 is the date and column 2 is the action.
    grdAccount->SetColumnWidth(0, 150);
    grdAccount->SetColumnWidth(2, 170);
    btnDeposit = tabButton(tab, cf("btnDeposit"), 842, QStringLiteral("Deposit into Account"));
    btnDeleteDeposit = tabButton(tab, cf("btnDeleteDeposit"), 10366, QStringLiteral("Delete Deposit"));
    btnChooseOrder = tabButton(tab, cf("btnChooseOrder"), 10306, QStringLiteral("Choose Order"));
    btnShowAccOrder = tabButton(tab, cf("btnShowAccOrder"), 10367, QStringLiteral("Show Order"));
    btnDeposit->setMinimumWidth(180);
    connect(btnDeposit, &TVelmorButton::clicked, this, &TfrmClients::btnDepositClick);
    connect(btnDeleteDeposit, &TVelmorButton::clicked, this, &TfrmClients::btnDeleteDepositClick);
    connect(btnChooseOrder, &TVelmorButton::clicked, this, &TfrmClients::btnChooseOrderClick);
    connect(btnShowAccOrder, &TVelmorButton::clicked, this, &TfrmClients::btnShowAccOrderClick);
    auto* buttons = new QHBoxLayout;
    for (TVelmorButton* b : {btnDeposit, btnDeleteDeposit, btnChooseOrder, btnShowAccOrder})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* v = new QVBoxLayout(tab);
    v->addLayout(top);
    v->addWidget(grdAccount, 1);
    v->addLayout(buttons);
    return tab;
}

QWidget* TfrmClients::buildLoyalty() {
    auto* tab = new QWidget;
    tab->setObjectName(cf("tshLoyalty"));
    grdLoyalty = detailGrid(tab, cf("grdLoyalty"), m_loyalty, {cf("SDATE"), cf("POINTS")});
    // This label is filled by refreshPoints, not by the grid.
    lblTotalPoints = new QLabel(tab);
    lblTotalPoints->setObjectName(cf("lblTotalPoints"));
    auto* row = new QHBoxLayout;
    row->addWidget(MakeTextLabel(tab, cf("lblTotalPointsCaption"), 10368, Tr(10368, QStringLiteral("Total points"))));
    row->addWidget(lblTotalPoints);
    row->addStretch(1);
    auto* v = new QVBoxLayout(tab);
    v->addWidget(grdLoyalty, 1);
    v->addLayout(row);
    return tab;
}

QWidget* TfrmClients::buildFiles() {
    auto* tab = new QWidget;
    tab->setObjectName(cf("tshFiles"));
    grdFiles = detailGrid(tab, cf("grdFiles"), m_files, {cf("NAME"), cf("EXT")});
    // A file's name is edited in place; Enter saves it.
    grdFiles->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The filter catches Enter in the grid itself, see eventFilter. ApplyRules turns in-place
    // editing off when the worker may not edit.
    grdFiles->installEventFilter(this);
    // The in-place editor takes the Enter key itself: the name it hands back is saved when it closes.
    connect(grdFiles->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // Closing the editor without a change leaves the dataset out of edit state, so nothing is
        // posted. A failed post shows the dataset's error.
        if (m_files.isEditing() && !m_files.post())
            Services::Prompt().error(windowTitle(), m_files.lastError());
    });
    btnScanFile = tabButton(tab, cf("btnScanFile"), 10369, QStringLiteral("Scan File"));
    btnAddFile = tabButton(tab, cf("btnAddFile"), 10370, QStringLiteral("Add File"));
    btnDeleteFile = tabButton(tab, cf("btnDeleteFile"), 10371, QStringLiteral("Delete File"));
    btnViewFile = tabButton(tab, cf("btnViewFile"), 10372, QStringLiteral("View File"));
    btnSaveFile = tabButton(tab, cf("btnSaveFile"), 10373, QStringLiteral("Save File"));
    connect(btnScanFile, &TVelmorButton::clicked, this, &TfrmClients::btnScanFileClick);
    connect(btnAddFile, &TVelmorButton::clicked, this, &TfrmClients::btnAddFileClick);
    connect(btnDeleteFile, &TVelmorButton::clicked, this, &TfrmClients::btnDeleteFileClick);
    connect(btnViewFile, &TVelmorButton::clicked, this, &TfrmClients::btnViewFileClick);
    connect(btnSaveFile, &TVelmorButton::clicked, this, &TfrmClients::btnSaveFileClick);
    auto* buttons = new QHBoxLayout;
    for (TVelmorButton* b : {btnScanFile, btnAddFile, btnDeleteFile, btnViewFile, btnSaveFile})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* v = new QVBoxLayout(tab);
    v->addWidget(grdFiles, 1);
    v->addLayout(buttons);
    return tab;
}

QWidget* TfrmClients::buildOrders() {
    auto* tab = new QWidget;
    tab->setObjectName(cf("tshOrders"));
    grdOrders = detailGrid(tab, cf("grdOrders"), m_orders, {cf("ORDERNO"), cf("SDATE"), cf("PERSONS"), cf("TOTAL")});
    btnShowOrder = tabButton(tab, cf("btnShowOrder"), 10367, QStringLiteral("Show Order"));
    connect(btnShowOrder, &TVelmorButton::clicked, this, &TfrmClients::btnShowOrderClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnShowOrder);
    buttons->addStretch(1);
    auto* v = new QVBoxLayout(tab);
    v->addWidget(grdOrders, 1);
    v->addLayout(buttons);
    return tab;
}

// ---- Showing

void TfrmClients::showEvent(QShowEvent* e) {
    // Spontaneous shows come from the window system, such as restoring a minimized window, and do
    // not re-activate the page.
    TListPage::showEvent(e);
    if (e->spontaneous())
        return;
    // Every caller goes through ShowClients; shown again otherwise (the main window laying out its
    // pages), the page keeps the mode, owner and client of the last call.
    const Clients::PendingShow p = Clients::g_clPending.pending
                                       ? Clients::g_clPending
                                       : Clients::PendingShow{false, m_mode, m_ownerId, m_clientId};
    // Consumed here so that ShowClients, which runs after the page opens, does not activate the
    // page a second time.
    Clients::g_clPending.pending = false;
    Activate(p.mode, p.ownerId, p.clientId);

    // Device handlers exist only while the page is shown. They are created here once, when the
    // preferences call for them, and dropped in hideEvent. A scanned label or swiped card
    // therefore searches this list only while the page is visible.
    const auto prefs = Preferences::Prefs();
    if (m_scanner && prefs->UseBarcodeReader && prefs->UseBarcodeReaderForClientCards && !m_scan)
        m_scan = std::make_unique<Devices::ScopedScanHandler>(*m_scanner,
                                                              [this](const QString& label) { SearchFor(label); });
    // For a card, the second track is the text searched for. The third callback ignores its three
    // integers.
    if (m_reader && prefs->UseMSR && prefs->UseMSRForClientCards && !m_card)
        m_card = std::make_unique<Devices::ScopedCardHandler>(
            *m_reader, [this](const Services::TMSRData& card) { SearchFor(card.Track2); }, [](int, int, int) {});
}

void TfrmClients::hideEvent(QHideEvent* e) {
    TListPage::hideEvent(e);
    // Releasing the handlers lets showEvent create them again on the next show, since it creates
    // them only while they are null.
    m_scan.reset();
    m_card.reset();
}

// Stores the request first. showEvent reuses these values when the page is shown again without a
// new call, and ApplyRules and btnChooseClick read m_mode and m_ownerId.
void TfrmClients::Activate(int mode, int ownerId, int clientId) {
    m_mode = mode;
    m_ownerId = ownerId;
    m_clientId = clientId;
    const auto prefs = Preferences::Prefs();
    // Custom fields by their names in the preferences; the tab only with one of them.
    const QString names[5] = {prefs->ClientCField1Name, prefs->ClientCField2Name, prefs->ClientCField3Name,
                              prefs->ClientCField4Name, prefs->ClientCField5Name};
    bool anyCustom = false;
    for (int i = 0; i < 5; ++i) {
        const bool shown = !names[i].isEmpty();
        anyCustom = anyCustom || shown;
        // Index i pairs with the i-th row from buildCustom. With names "Size", "", "", "", "",
        // only row 1 shows and the tab stays visible.
        m_customLabels[i]->setText(names[i]);
        if (auto* form = qobject_cast<QFormLayout*>(tshCustom->layout()))
            form->setRowVisible(m_customFields[i], shown);
    }
    pgcClient->setTabVisible(pgcClient->indexOf(tshCustom), anyCustom);
    // The Account tab shows only when client accounts are used.
    pgcClient->setTabVisible(pgcClient->indexOf(tshAccount), prefs->UseClientAccounts);
    // Lookup lists are reloaded on every activation, so states, countries, types and activities
    // added elsewhere appear.
    for (auto* combo : pnlDetail->findChildren<BackOffice::TDBLookupComboBox*>())
        combo->Reload();

    Db::DataSet& ds = clients();
    // A closed list gets the full query. An open list is refreshed only when client changes have
    // been flagged, after any edit in progress is posted. The flag is reset before the refresh, so
    // it stays false even if the refresh throws.
    try {
        if (!ds.isOpen())
            refreshList();
        else if (DBLogic::ClientsChanged()) {
            DBLogic::ClientsChanged() = false;
            ds.postIfEditing();
            ds.refresh();
        }
        for (Db::DataSet* detail : {&m_account, &m_loyalty, &m_files, &m_orders})
            if (!detail->isOpen())
                detail->open();
        // A requested client is located only when the list is not editing, see selectClient.
        if (clientId != 0)
            selectClient(clientId);
    } catch (const Db::SqlError& err) {
        Services::Prompt().error(windowTitle(), err.message());
    }
    refreshPoints();
    ApplyRules();
}

// The rules come from Clients::Rules, using admin status, worker rights, product flavour and two
// account preferences. This method only maps them onto widgets. It runs on every activation, tab
// change and client dataset state change.
void TfrmClients::ApplyRules() {
    const POSUtils::LogOnState& logOn = POSUtils::LogOn();
    const auto prefs = Preferences::Prefs();
    const Clients::PageRules r = Clients::Rules(logOn.IsAdmin, logOn.WorkerRights.data(), POSUtils::ProductFlavour(),
                                                prefs->UseClientAccounts, prefs->UseAccountLimits);
    for (QWidget* b :
         {static_cast<QWidget*>(btnNew), static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnEdit),
          static_cast<QWidget*>(btnDelete), static_cast<QWidget*>(btnExport), static_cast<QWidget*>(btnAddFile),
          static_cast<QWidget*>(btnDeleteFile), static_cast<QWidget*>(btnSaveFile)})
        b->setVisible(r.editing);
    btnImport->setVisible(r.import);
    btnShowOrder->setVisible(r.orderButtons);
    btnChooseOrder->setVisible(r.orderButtons);
    btnShowAccOrder->setVisible(r.orderButtons);
    btnDeleteDeposit->setVisible(r.deleteDeposit);
    btnPrintForm->setVisible(r.printForm);
    btnDeposit->setVisible(r.depositButton);
    lblAccountLimit->setVisible(r.accountLimits);
    edtAccountLimit->setVisible(r.accountLimits);
    lblAuthorizedAmount->setVisible(r.accountLimits);
    edtAuthorizedAmount->setVisible(r.accountLimits);
    grdAccount->SetColumnVisible(4, r.folioColumn);
    // Line edits and memos become read-only rather than disabled. The account limit also needs
    // limitEditable before it can be edited. Other widgets, such as lookup combos, are disabled
    // instead.
    for (QWidget* f : m_fields) {
        if (auto* e = qobject_cast<QLineEdit*>(f))
            e->setReadOnly(!r.editing || (f == edtAccountLimit && !r.limitEditable));
        else if (auto* m = qobject_cast<QPlainTextEdit*>(f))
            m->setReadOnly(!r.editing);
        else
            f->setEnabled(r.editing);
    }
    grdFiles->setEditTriggers(r.editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
    // The choose button by mode; the hotel's modes only with their target registered.
    // The page's translation goes by the tag: it names the mode's text too.
    agTranslator::SetTextTag(btnChoose, Clients::ChooseCaptionId(m_mode));
    btnChoose->SetCaption(Clients::ChooseCaption(m_mode));
    // In browse or choose-for-order mode the button always shows. In a mode at or above
    // mdReservationGuest it shows only when a choose target is registered and accepts that mode.
    // Any other mode hides it.
    bool chooseShown = m_mode == Clients::mdBrowse || m_mode == Clients::mdChooseForOrder;
    if (m_mode >= Clients::mdReservationGuest) {
        Services::IClientChooseTarget* target = Services::ClientChooseTarget();
        chooseShown = target && target->TakesMode(m_mode);
    }
    btnChoose->setVisible(chooseShown);
    // The base's command state update runs last, after the visibility set here.
    UpdateCommands();
}

// ---- Lists

void TfrmClients::refreshList() {
    // Reruns the client query with the current search text and grid sort, then tries to stand on
    // the same client again.
    Db::DataSet& ds = clients();
    // Read before the reload. keep is 0 when nothing was current, and then no row is located
    // afterwards.
    const int keep = currentClientId();
    try {
        // An edit that cannot be posted stops the reload, so the worker's changes stay on screen.
        // This early return also skips the points and command updates at the end.
        if (ds.isEditing() && !ds.postIfEditing())
            return;
        Clients::RefreshClientList(ds, m_searchText, grdList->SortFieldName(),
                                   grdList->SortFieldOrder() == VelmorDBGrid::sfoDesc);
        // The client type lookup is reloaded together with the list, or opened the first time.
        if (m_dm.qryClientTypeLookup.isOpen())
            m_dm.qryClientTypeLookup.refresh();
        else
            m_dm.qryClientTypeLookup.open();
        if (keep != 0)
            ds.locateKey(keep);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(windowTitle(), e.message());
    }
    refreshPoints();
    UpdateCommands();
}

// Reloads the four detail lists for the current client, opening any that are closed. An error
// stops the loop at the failing list, so the later lists keep their old rows. The points are
// refreshed either way.
void TfrmClients::refreshDetails() {
    try {
        for (Db::DataSet* detail : {&m_account, &m_loyalty, &m_files, &m_orders})
            if (detail->isOpen())
                detail->refresh();
            else
                detail->open();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(windowTitle(), e.message());
    }
    refreshPoints();
}

// With no current client the label is emptied. A query error is shown in the label itself instead
// of in a dialog.
void TfrmClients::refreshPoints() {
    const int id = currentClientId();
    QString text;
    if (id != 0) {
        try {
            text = Clients::TotalPointsText(m_dm.co(), id);
        } catch (const Db::SqlError& e) {
            text = e.message();
        }
    }
    lblTotalPoints->setText(text);
}

// Does nothing while editing, so the cursor never leaves an unsaved client. A 0 id or a closed
// list is also skipped.
void TfrmClients::selectClient(int clientId) {
    Db::DataSet& ds = clients();
    if (clientId != 0 && ds.isOpen() && !ds.isEditing())
        ds.locateKey(clientId);
}

// Returns 0 for "no client" when the list is closed or has no current row. Otherwise it returns
// the row's key value as an int.
int TfrmClients::currentClientId() {
    Db::DataSet& ds = clients();
    if (!ds.isOpen() || ds.currentRow() < 0)
        return 0;
    return ds.keyValue().toInt();
}

// When m_ask is set, it answers in place of the yes/no dialog.
bool TfrmClients::ask(const QString& question) {
    return m_ask ? m_ask(question) : Services::AskYesNo(windowTitle(), question);
}

bool TfrmClients::eventFilter(QObject* watched, QEvent* event) {
    // A click into a field of the card (or the search box) puts the client into edit mode.
    if (event->type() == QEvent::MouseButtonPress && isVisible() && btnEdit->isVisible()) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Editing starts only when the list is not already editing and has a row. The event is not
        // consumed, so the click still reaches the field.
        if (w && (m_fields.contains(w) || w == cbxFindText->lineEdit()) && !clients().isEditing() && Logic().HasRows())
            Logic().Edit();
    }
    // Enter in the files grid saves an edited file name.
    if (watched == grdFiles && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_files.isEditing()) {
            if (!m_files.post())
                Services::Prompt().error(windowTitle(), m_files.lastError());
            // Enter is consumed only while a file name is being edited. Otherwise the grid handles
            // the key as usual.
            return true;
        }
    }
    return TListPage::eventFilter(watched, event);
}

// ---- Search

void TfrmClients::btnFindNowClick() {
    const auto prefs = Preferences::Prefs();
    const QString typed = cbxFindText->currentText();
    // Blank or whitespace-only input leaves the current search and list unchanged.
    if (typed.trimmed().isEmpty())
        return;
    bool wasCard = false;
    // When MSR use is on, SearchTextOf may treat the typed text as a card swipe. It then reports
    // wasCard, and the box shows the extracted text instead of the raw swipe. The search text is
    // also added to the box's history.
    m_searchText = Clients::SearchTextOf(typed, prefs->UseMSR, &wasCard);
    if (wasCard)
        cbxFindText->setEditText(m_searchText);
    cbxFindText->AddValue(m_searchText);
    refreshList();
}

void TfrmClients::btnClearClick() {
    // Resets both the stored search text and the box, so the reload below returns the whole list.
    m_searchText.clear();
    cbxFindText->setCurrentIndex(-1);
    cbxFindText->setEditText(QString());
    refreshList();
}

// Used by the barcode and card handlers. The text is trimmed and empty text is ignored. Unlike
// Find Now, it does no card parsing.
void TfrmClients::SearchFor(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    cbxFindText->setEditText(t);
    m_searchText = t;
    cbxFindText->AddValue(t);
    refreshList();
}

// ---- Editing

void TfrmClients::NewClick() {
    // After the base starts a new record, focus moves to the first name only when the General tab
    // is showing and the list actually entered edit mode.
    TListPage::NewClick();
    if (clients().isEditing() && pgcClient->currentWidget() == tshGeneral)
        edtFName->setFocus();
}

void TfrmClients::EditClick() {
    TListPage::EditClick();
    if (clients().isEditing() && pgcClient->currentWidget() == tshGeneral)
        edtFName->setFocus();
}

void TfrmClients::DeleteClick() {
    // A new, unsaved client still counts: its id is 0 but the list is editing, so the question is
    // asked.
    if (currentClientId() == 0 && !clients().isEditing())
        return;
    if (!ask(Tr(662, QStringLiteral("Are you sure you want to delete this client?"))))
        return;
    Clients::DeleteClient(clients());
    refreshPoints();
    UpdateCommands();
}

// ---- Choose

void TfrmClients::btnChooseClick() {
    // A pending edit must save first. A failed save or no current client stops here.
    Db::DataSet& ds = clients();
    if (ds.isEditing() && !Logic().Save())
        return;
    const int clientId = currentClientId();
    if (clientId == 0)
        return;
    // Browse opens the order page for this client. Choosing for an order writes the client into
    // the owner's order, then returns to the order page. Other modes go to the registered choose
    // target if it accepts the mode.
    switch (m_mode) {
    case Clients::mdBrowse: POSUtils::OpenOrderPage(1, clientId); return;
    case Clients::mdChooseForOrder: {
        const auto prefs = Preferences::Prefs();
        if (prefs->UseDueDates) {
            const double overdue = Clients::ClientOverdue(m_dm.co(), clientId);
            // The overdue amount is only a warning, and the client is written into the order
            // anyway.
            if (overdue > 0)
                Services::Prompt().information(windowTitle(), Clients::OverdueMessage(overdue));
        }
        // Passes the owner id from ShowClients with the client's data taken from the list. A
        // failed write keeps the page where it is.
        if (!Clients::WriteOrderClient(m_dm.co(), m_ownerId, Clients::OrderClientOf(ds), prefs->UseDueDates,
                                       QDate::currentDate()))
            return;
        if (QWidget* order = POSUtils::OrderPage())
            POSUtils::ShowPage(order);
        return;
    }
    default:
        if (Services::IClientChooseTarget* target = Services::ClientChooseTarget(); target && target->TakesMode(m_mode))
            target->ClientChosen(m_mode, m_ownerId, clientId);
        return;
    }
}

// ---- Import and export

void TfrmClients::btnImportClick() {
    // Import captions come from the General tab's labels with the colon removed, so "Name:"
    // becomes "Name". A missing label gives an empty caption.
    const auto label = [this](const char* name) {
        auto* l = pnlDetail->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text().remove(u':') : QString();
    };
    Clients::ImportCaptions c;
    c.fname = label("lblFName");
    c.lname = label("lblLName");
    c.phone = label("lblPhone");
    c.fax = label("lblFax");
    c.mobile = label("lblMobile");
    c.email = label("lblEmail");
    c.street1 = label("lblStreet1");
    c.street2 = label("lblStreet2");
    c.jobtitle = label("lblJobTitle");
    c.company = label("lblCompany");
    c.zip = label("lblZip");
    c.city = label("lblCity");
    c.notes = label("lblNotes");
    TCheckBoxListItems columns;
    Clients::BuildImportColumns(columns, c);
    // A successful import clears the search and reloads, so the new clients appear.
    if (DataImport::ImportData(cf("Client"), columns))
        btnClearClick();
}

void TfrmClients::btnExportClick() {
    // When set, m_dialogs.exportFile replaces the save dialog. An empty result cancels the export.
    const QString file =
        m_dialogs.exportFile
            ? m_dialogs.exportFile()
            : QFileDialog::getSaveFileName(this, QString(), QString(), cf("Text (Tab delimited) (*.txt)"), nullptr);
    if (file.isEmpty())
        return;
    QString target = file;
    // A name without a suffix gets ".txt", so "clients" becomes "clients.txt", while "clients.csv"
    // is kept as typed.
    if (QFileInfo(target).suffix().isEmpty())
        target += cf(".txt");
    QString error;
    if (!Clients::ExportClients(m_dm.co(), target, &error))
        Services::Prompt().error(windowTitle(), error);
}

// ---- Documents

void TfrmClients::btnStatementClick() {
    // The checks run in order: no client does nothing, then an empty command shows the message,
    // then a pending edit is saved. The message names "Statement", the caption without its dots.
    const int clientId = currentClientId();
    if (clientId == 0)
        return;
    if (!Clients::statementSource()) {
        Services::Prompt().information(QString(),
                                       Tr(6520, QStringLiteral("\"%1\" is not available yet."))
                                           .arg(Tr(10336, QStringLiteral("Statement...")).remove(cf("..."))));
        return;
    }
    // The save comes after the availability check, so an unavailable command leaves an edit
    // untouched.
    if (clients().isEditing() && !Logic().Save())
        return;
    try {
        Clients::statementSource()(clientId);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(windowTitle(), e.message());
    }
}

void TfrmClients::btnPrintFormClick() {
    if (currentClientId() == 0)
        return;
    int templateId = 0;
    QString body;
    // The worker picks a client form template, and a cancel ends here.
    if (!ChooseTemplate::SelectTemplate(ChooseTemplate::ttClientForm, Tr(912, QStringLiteral("Choose Client Form")),
                                        templateId, true, body))
        return;
    // Tags are processed in this order: brace tags converted, property tags, client tags from the
    // current list row in the order screen's print mode, then inserted text restored. The result
    // is shown in the HTML viewer.
    POSUtils::ConvertBraceTags(body);
    POSUtils::ReplacePropertyTags(body);
    POSUtils::ReplaceClientTags(clients(), body, Services::OrderScreen().PrintMode());
    POSUtils::RestoreInsertedText(body);
    Services::HtmlViewer().ShowHtml(body);
}

// ---- Account

void TfrmClients::btnDepositClick() {
    // As with the statement, no client does nothing and a pending edit must save first.
    const int clientId = currentClientId();
    if (clientId == 0)
        return;
    if (clients().isEditing() && !Logic().Save())
        return;
    DBLogic::MakeDeposit(m_dm.co(), clientId);
    // The deposit changes the balance and the account moves, so the client is reloaded.
    reloadClient(clientId);
}

// The balance changed: the list is read again, standing on the client, with its account shown anew.
void TfrmClients::reloadClient(int clientId) {
    // A refresh error is shown, but the client is still relocated and its details reloaded.
    try {
        clients().refresh();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(windowTitle(), e.message());
    }
    selectClient(clientId);
    refreshDetails();
}

void TfrmClients::btnDeleteDepositClick() {
    // Acts on the selected account row, whose move type and move order ids tell DeleteDepositOfRow
    // what to remove.
    if (!m_account.isOpen() || m_account.currentRow() < 0)
        return;
    if (!ask(Tr(901, QStringLiteral("Are you sure you want to delete deposit?"))))
        return;
    // Read before the delete so that reloadClient can stand on the same client afterwards.
    const int clientId = currentClientId();
    if (!Clients::DeleteDepositOfRow(m_dm.co(), m_account.value(cf("movetypeid")).toInt(),
                                     m_account.value(cf("moveorderid")).toInt()))
        return;
    reloadClient(clientId);
}

void TfrmClients::btnChooseOrderClick() {
    if (!m_account.isOpen() || m_account.currentRow() < 0)
        return;
    // CanChooseOrder decides from the row's stay and order ids whether an order may be linked to
    // this row.
    if (!Clients::CanChooseOrder(m_account.value(cf("stayid")), m_account.value(cf("orderid"))))
        return;
    int orderId = 0;
    // The row's amount is passed negated, so a row of -25.00 is passed as 25.00.
    if (!ChooseSOrder::SelectAccountOrder(currentClientId(), orderId, -m_account.value(cf("amount")).toDouble()))
        return;
    // Only a successful link reloads the details.
    if (Clients::SetAccountRowOrder(m_dm.co(), m_account.value(cf("clientaccountid")).toInt(), orderId))
        refreshDetails();
}

void TfrmClients::btnShowAccOrderClick() {
    if (!m_account.isOpen() || m_account.currentRow() < 0)
        return;
    const int orderId = m_account.value(cf("orderid")).toInt();
    // An order id of 0 means the row has no order, and nothing opens. The table id passed is 0.
    if (orderId != 0)
        POSUtils::ShowOrder(orderId, 1, 0);
}

void TfrmClients::btnShowOrderClick() {
    if (!m_orders.isOpen() || m_orders.currentRow() < 0)
        return;
    // The orders list passes the row's table id along with the order id.
    POSUtils::ShowOrder(m_orders.value(cf("orderid")).toInt(), 1, m_orders.value(cf("tableid")).toInt());
}

// ---- Files

void TfrmClients::btnScanFileClick() {
    // Without a current client there is nothing to attach a scan to.
    const int clientId = currentClientId();
    if (clientId == 0)
        return;
    ImageScan::IImageScanner& scanner = ImageScan::CurrentImageScanner();
    // Looking for scanners takes seconds (SANE probes every backend).
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList sources = scanner.Sources();
    QApplication::restoreOverrideCursor();
    // The source comes from the chooseSource hook when it is set, from the only source when there
    // is one, or else from a list dialog where cancel clears the choice.
    QString source;
    if (m_dialogs.chooseSource)
        source = m_dialogs.chooseSource(sources);
    else if (sources.size() == 1)
        source = sources.first();
    else if (!sources.isEmpty()) {
        bool ok = false;
        source = QInputDialog::getItem(this, Tr(10375, QStringLiteral("Select Source")),
                                       Tr(10376, QStringLiteral("Scanner:")), sources, 0, false, &ok);
        if (!ok)
            source.clear();
    }
    // An empty source list is an error even if the hook returned a name. A cleared choice simply
    // ends.
    if (sources.isEmpty()) {
        Services::Prompt().error(windowTitle(), Clients::NoImageMessage());
        return;
    }
    if (source.isEmpty())
        return; // no source chosen
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImageScan::ScanResult scanned = scanner.Acquire(source);
    QApplication::restoreOverrideCursor();
    QString error;
    // StoreScannedImage returns 0 on failure and fills error. It is given the temp folder. On
    // success the files list is reloaded.
    if (Clients::StoreScannedImage(m_dm.co(), clientId, scanned.image, VelmorFileUtils::GetTempFolder(), &error) == 0) {
        Services::Prompt().error(windowTitle(), error);
        return;
    }
    refreshDetails();
}

void TfrmClients::btnAddFileClick() {
    const int clientId = currentClientId();
    if (clientId == 0)
        return;
    // When set, m_dialogs.openFile replaces the open dialog. An empty path cancels.
    const QString path = m_dialogs.openFile
                             ? m_dialogs.openFile()
                             : QFileDialog::getOpenFileName(this, QString(), QString(), cf("All Files (*)"));
    if (path.isEmpty())
        return;
    QString error;
    // AddFile returns 0 on failure and fills error. On success the files list is reloaded.
    if (Clients::AddFile(m_dm.co(), clientId, path, &error) == 0) {
        Services::Prompt().error(windowTitle(), error);
        return;
    }
    refreshDetails();
}

void TfrmClients::btnDeleteFileClick() {
    if (!m_files.isOpen() || m_files.currentRow() < 0)
        return;
    if (!ask(Tr(913, QStringLiteral("Are you sure you want to delete this file?"))))
        return;
    // The row is removed through the files dataset itself. Unlike adding, no refreshDetails
    // follows.
    if (!m_files.remove())
        Services::Prompt().error(windowTitle(), m_files.lastError());
}

void TfrmClients::btnViewFileClick() {
    if (!m_files.isOpen() || m_files.currentRow() < 0)
        return;
    // The body is written to the temp folder under the name ViewFileName gives for the extension,
    // then opened with ShellOpen.
    const QString path = VelmorFileUtils::GetTempFolder() + Clients::ViewFileName(m_files.value(cf("ext")).toString());
    QString error;
    if (!Clients::SaveFileBody(m_dm.co(), m_files.value(cf("clientfileid")).toInt(), path, &error)) {
        Services::Prompt().error(windowTitle(), error);
        return;
    }
    ShellOpen(path);
}

void TfrmClients::btnSaveFileClick() {
    if (!m_files.isOpen() || m_files.currentRow() < 0)
        return;
    const QString ext = m_files.value(cf("ext")).toString();
    // A name "report" with ext "pdf" proposes "report.pdf". An empty ext proposes "report".
    const QString proposed = m_files.value(cf("name")).toString() + (ext.isEmpty() ? QString() : u'.' + ext);
    // When set, m_dialogs.saveFile replaces the save dialog and receives the proposed name. An
    // empty path cancels.
    const QString path =
        m_dialogs.saveFile ? m_dialogs.saveFile(proposed) : QFileDialog::getSaveFileName(this, QString(), proposed);
    if (path.isEmpty())
        return;
    QString error;
    if (!Clients::SaveFileBody(m_dm.co(), m_files.value(cf("clientfileid")).toInt(), path, &error))
        Services::Prompt().error(windowTitle(), error);
}
