/*
 * Builds the vendors page on top of the generic list page. It labels the shared qryVendors
 * columns, adds a search bar, the General card of data-bound editors and a Choose button, and
 * routes search, clear and choose to VendorsPageLogic. ShowVendors creates or fetches the
 * registered page, gives it the ids and opens it. The ids take effect when the page becomes
 * visible: through showEvent, or directly in SetIds when the page is already visible. Delete asks
 * through m_ask when a test has set it, otherwise through a Yes/No dialog titled with the window
 * title.
 */
#include "backoffice/vendors/VendorsForm.h"

#include "backoffice/common/AddressLookups.h"
#include "backoffice/common/GridCommandsForm.h"
#include "core/data/DataModule.h"
#include "core/services/YesNo.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/RVComboBox.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/touch/TouchPanel.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Vendors {

void ShowVendors(int vendorId, int vorderId) {
    const QString id = QString::fromLatin1(kVendorsPageId);
    const QString caption = Tr(11202, QStringLiteral("Vendors"));
    // The ids go to the page before it shows, and again after: a page that is already the current
    // one is not shown again.
    auto* page = qobject_cast<TfrmVendors*>(PageRegistry::CreatePage(id, caption, 11202));
    if (page)
        page->SetIds(vendorId, vorderId);
    PageRegistry::OpenPage(id, caption, 11202);
    if (page && page->isVisible())
        page->SetIds(vendorId, vorderId);
}

void RegisterPage() {
    // The factory binds the page to the process-wide data module, so every instance works on the
    // same qryVendors.
    PageRegistry::RegisterPage(QString::fromLatin1(kVendorsPageId), [] { return new TfrmVendors(frmDM()); });
    // Purchasing > Vendors... browses: no vendor, no document to choose for.
    PageRegistry::RegisterCommand(QString::fromLatin1(kVendorsPageId), [](int) {
        ShowVendors(0, 0);
        return true;
    });
}

} // namespace Vendors

namespace {

QString vf(const char* s) { return QString::fromLatin1(s); }

BackOffice::ListPageSpec vendorsSpec() {
    BackOffice::ListPageSpec spec;
    spec.objectName = vf("frmVendors");
    spec.className = vf("TfrmVendors");
    spec.caption = Tr(11202, QStringLiteral("Vendors"));
    spec.textId = 11202;
    spec.layoutSection = vf("Vendors");
    spec.gridFields = {vf("COMPANY"), vf("FNAME"), vf("LNAME"), vf("PHONE"), vf("MOBILE")};
    using BackOffice::ListCommand;
    spec.commands = {ListCommand::New, ListCommand::Save, ListCommand::Edit, ListCommand::Delete};
    return spec;
}

// The shared list's column titles; the list keeps them.
Db::DataSet& vendorsLabelled(Db::DataSet& vendors) {
    vendors.setDisplayLabel(vf("COMPANY"), Tr(10314, QStringLiteral("Company")));
    vendors.setDisplayLabel(vf("FNAME"), Tr(11204, QStringLiteral("Name")));
    vendors.setDisplayLabel(vf("LNAME"), Tr(11205, QStringLiteral("Surname")));
    vendors.setDisplayLabel(vf("PHONE"), Tr(10315, QStringLiteral("Phone")));
    vendors.setDisplayLabel(vf("MOBILE"), Tr(10316, QStringLiteral("Mobile")));
    return vendors;
}

TVelmorButton* searchButton(QWidget* parent, const char* name, int id, const char* text) {
    TVelmorButton* b = MakeTextButton(parent, vf(name), id, vf(text));
    b->setMinimumSize(130, 40);
    return b;
}

} // namespace

// The initializer list runs vendorsLabelled before TListPage receives the data set, so the titles
// are in place when the grid is built. m_page wraps the same qryVendors.
TfrmVendors::TfrmVendors(DataModule& dm, QWidget* parent)
    : TListPage(vendorsLabelled(dm.qryVendors), vendorsSpec(), parent), m_dm(dm), m_page(dm.qryVendors) {
    // Vendors are edited in the card beside the list; a double click edits the row.
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grdList, &QAbstractItemView::doubleClicked, this, [this] { EditClick(); });
    // The question text ignores the row passed in, so every delete asks the same question.
    Logic().SetDeleteQuestion(BackOffice::DeleteQuestion::YesNo,
                              [](Db::DataSet&) { return Vendors::DeleteQuestion(); });
    // A test can replace the prompt with SetAsk without any dialog appearing; the DeleteQuestion
    // kind is ignored here.
    SetConfirm([this](const QString& question, BackOffice::DeleteQuestion) {
        return m_ask ? m_ask(question) : Services::AskYesNo(windowTitle(), question);
    });

    // ---- Search bar
    auto* search = new QHBoxLayout;
    search->addWidget(MakeTextLabel(this, vf("lblSearch"), 11200, QStringLiteral("Search by vendor:")));
    cbxFindText = new TRVComboBox(this);
    cbxFindText->setObjectName(vf("cbxFindText"));
    cbxFindText->setMinimumSize(260, 34);
    search->addWidget(cbxFindText);
    btnFindNow = searchButton(this, "btnFindNow", 257, "Find Now");
    btnClear = searchButton(this, "btnClear", 258, "Clear");
    search->addWidget(btnFindNow);
    search->addWidget(btnClear);
    search->addStretch(1);
    connect(btnFindNow, &TVelmorButton::clicked, this, &TfrmVendors::btnFindNowClick);
    connect(btnClear, &TVelmorButton::clicked, this, &TfrmVendors::btnClearClick);
    // Enter in the combo's editor runs the same search as the Find Now button.
    connect(cbxFindText->lineEdit(), &QLineEdit::returnPressed, this, &TfrmVendors::btnFindNowClick);
    TouchPanel::OpenOnTouch(cbxFindText->lineEdit());
    // The search bar only goes in when the list page's layout is a QVBoxLayout; insertLayout(0)
    // puts it above everything else.
    if (auto* page = qobject_cast<QVBoxLayout*>(layout()))
        page->insertLayout(0, search);

    // ---- Card: General; the second tab stays hidden
    pgcVendor = new QTabWidget(pnlDetail);
    pgcVendor->setObjectName(vf("pgcVendor"));
    tshGeneral = buildGeneral();
    tshPOrders = new QWidget;
    tshPOrders->setObjectName(vf("tshPOrders"));
    pgcVendor->addTab(tshGeneral, Tr(10328, QStringLiteral("General")));
    pgcVendor->addTab(tshPOrders, Tr(650, QStringLiteral("Purchase Orders")));
    // The tab is added and then hidden, so it still owns its index in pgcVendor.
    pgcVendor->setTabVisible(pgcVendor->indexOf(tshPOrders), false);
    if (auto* form = qobject_cast<QFormLayout*>(pnlDetail->layout()))
        form->addRow(pgcVendor);
    pnlDetail->show();

    // ---- Bottom bar: Choose first, then New, Save, Edit, Delete
    btnChoose = AddCommandButton(vf("btnChoose"), 11201, QStringLiteral("Choose"), 0);
    connect(btnChoose, &TVelmorButton::clicked, this, &TfrmVendors::btnChooseClick);
    BackOffice::AddGridCommands(grdList, {{btnNew, QKeySequence(Qt::Key_Insert)},
                                          {btnEdit, QKeySequence(Qt::Key_F2)},
                                          {btnDelete, QKeySequence(Qt::Key_Delete)},
                                          {btnSave, QKeySequence()}});

    // Made for the main window: no vendor, no document.
    SetIds(0, 0);
}

QWidget* TfrmVendors::buildGeneral() {
    auto* tab = new QWidget;
    tab->setObjectName(vf("tshGeneral"));
    auto* grid = new QGridLayout(tab);
    // row and col are captured by reference, so each place call moves the shared cursor.
    int row = 0, col = 0;
    const auto place = [&](const QString& name, int textId, const char* label, QWidget* field) {
        // The label's object name is "lbl" plus the editor name without its first three letters,
        // e.g. "edtFName" gives "lblFName".
        QLabel* l = MakeTextLabel(tab, vf("lbl") + name.mid(3), textId, vf(label));
        l->setBuddy(field);
        grid->addWidget(l, row, col * 2);
        grid->addWidget(field, row, col * 2 + 1);
        // There are two label/field pairs per row in grid columns 0–3. The 12 text fields and 2
        // lookups fill rows 0–6 exactly.
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    const auto text = [&](const char* name, const char* field, int textId, const char* label) {
        auto* e = new BackOffice::TDBEdit(tab);
        e->setObjectName(vf(name));
        e->DataLink()->SetDataSource(&Data());
        e->DataLink()->SetDataField(vf(field));
        TouchPanel::OpenOnTouch(e);
        place(vf(name), textId, label, e);
        return e;
    };
    const auto lookup = [&](const char* name, const char* field, int textId, const char* label, const QString& sql,
                            const char* key) {
        auto* c = new BackOffice::TDBLookupComboBox(tab);
        c->setObjectName(vf(name));
        c->DataLink()->SetDataSource(&Data());
        c->DataLink()->SetDataField(vf(field));
        // Each lookup lists the NAME column of its SQL, keyed by the given id column, read over
        // the data module's connection.
        c->SetList(m_dm.co(), sql, vf(key), vf("NAME"));
        place(vf(name), textId, label, c);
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
    // This moves to a fresh row only when the last row is half filled, so Notes never shares a row
    // with a field.
    if (col != 0)
        ++row;
    auto* notes = new BackOffice::TDBMemo(tab);
    notes->setObjectName(vf("mmoNotes"));
    notes->DataLink()->SetDataSource(&Data());
    notes->DataLink()->SetDataField(vf("NOTES"));
    TouchPanel::OpenOnTouch(notes);
    grid->addWidget(MakeTextLabel(tab, vf("lblNotes"), 10362, QStringLiteral("Notes:")), row, 0);
    // Notes spans three columns (1–3), and the row stretch gives it the leftover height.
    grid->addWidget(notes, row, 1, 1, 3);
    grid->setRowStretch(row, 1);
    return tab;
}

void TfrmVendors::SetIds(int vendorId, int vorderId) {
    m_page.SetIds(vendorId, vorderId);
    // A hidden page only updates the button; the data set work waits for showEvent.
    if (isVisible())
        applyIds();
    else
        btnChoose->setVisible(m_page.ChooseVisible());
}

void TfrmVendors::applyIds() {
    m_page.Show();
    // The grid selection follows the row that Show located; without a current row the selection is
    // left alone.
    if (m_dm.qryVendors.currentRow() >= 0)
        grdList->selectRow(m_dm.qryVendors.currentRow());
    btnChoose->setVisible(m_page.ChooseVisible());
    // The State and Country lists are read again on each apply, so rows added elsewhere appear.
    for (auto* combo : tshGeneral->findChildren<BackOffice::TDBLookupComboBox*>())
        combo->Reload();
    UpdateCommands();
}

void TfrmVendors::showEvent(QShowEvent* e) {
    TListPage::showEvent(e);
    // Only non-spontaneous shows apply the ids; spontaneous ones, such as a window restored by the
    // system, do not reopen or relocate.
    if (!e->spontaneous())
        applyIds();
}

void TfrmVendors::NewClick() {
    if (Logic().New()) {
        const int row = Data().currentRow();
        // The grid model can lag behind the data set right after the insert, so the row is
        // bounds-checked before it is selected.
        if (row >= 0 && grdList->model() && row < grdList->model()->rowCount())
            grdList->selectRow(row);
        pgcVendor->setCurrentWidget(tshGeneral);
        edtFName->setFocus();
    }
    UpdateCommands();
}

void TfrmVendors::btnFindNowClick() {
    const QString typed = cbxFindText->currentText();
    // Only non-blank texts enter the combo's history, but a blank search still runs and lists
    // every vendor.
    if (!typed.trimmed().isEmpty())
        cbxFindText->AddValue(typed);
    m_page.FindNow(typed);
    UpdateCommands();
}

void TfrmVendors::btnClearClick() {
    // The box is emptied only if the list reopened, so after a database error the typed text
    // stays.
    if (m_page.Clear()) {
        cbxFindText->setCurrentIndex(-1);
        cbxFindText->setEditText(QString());
    }
    UpdateCommands();
}

void TfrmVendors::btnChooseClick() {
    m_page.Choose();
    UpdateCommands();
}
