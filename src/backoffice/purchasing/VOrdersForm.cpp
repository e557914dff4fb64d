/*
 * Builds the vendor-document list page and registers it and the single-document page with the page
 * registry. ShowVOrders gets the list page from the registry, gives it the caption and document
 * type and shows it. The page runs the shared qryVOrders query with the stored type whenever it is
 * shown by the program or its type changes. Show and New hand a document id to
 * VOrders::ShowVOrder, where 0 means a new document. Delete loads the document and deletes it
 * through the document page's logic.
 */
#include "backoffice/purchasing/VOrdersForm.h"

#include "backoffice/common/GridCommandsForm.h"
#include "backoffice/purchasing/VOrderForm.h"
#include "backoffice/vendors/Vendors.h"
#include "core/data/DataModule.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QShowEvent>

namespace {

QString volS(const char* s) { return QString::fromLatin1(s); }

// Type 1 and type 2 get their own text ids; any other type, 0 included, falls back to 650, the id
// the list spec itself uses.
int volListTextId(int type) { return type == 1 ? 646 : type == 2 ? 648 : 650; }

// The spec lists only New and Delete; the constructor adds Show itself.
BackOffice::ListPageSpec vordersSpec() {
    BackOffice::ListPageSpec spec;
    spec.objectName = volS("frmVOrders");
    spec.className = volS("TfrmVOrders");
    spec.caption = Tr(650, "Purchase Orders");
    spec.textId = 650;
    spec.layoutSection = volS("VOrders");
    spec.gridFields = {volS("CODE"), volS("STATUSNAME"), volS("SDATE"), volS("VENDORNAME")};
    spec.commands = {BackOffice::ListCommand::New, BackOffice::ListCommand::Delete};
    return spec;
}

// The labels are put on the shared data set before it reaches the TListPage constructor. Returning
// the same set lets this call sit in the member initializer.
Db::DataSet& vordersLabelled(Db::DataSet& vorders) {
    vorders.setDisplayLabel(volS("CODE"), Tr(11122, "Code"));
    vorders.setDisplayLabel(volS("STATUSNAME"), Tr(11119, "Status"));
    vorders.setDisplayLabel(volS("SDATE"), Tr(11121, "Date"));
    vorders.setDisplayLabel(volS("VENDORNAME"), Tr(11134, "Vendor"));
    return vorders;
}

} // namespace

namespace VOrders {

void ShowVOrders(int type) {
    const QString id = volS(kVendorDocsPageId);
    QWidget* page = PageRegistry::CreatePage(id, ListCaption(type), volListTextId(type));
    // The caption is set again after the page is obtained, because the page is kept and reused for
    // every type.
    PageRegistry::SetPageCaption(page, ListCaption(type), volListTextId(type));
    // A type can be given only to a page that implements IVendorDocsPage; any other page is shown
    // as it is.
    if (auto* docs = dynamic_cast<Services::IVendorDocsPage*>(page))
        docs->SetDocType(type);
    POSUtils::ShowPage(page);
}

void RegisterPages() {
    // Each lambda runs only when the registry builds the page.
    PageRegistry::RegisterPage(volS(kVendorDocsPageId), [] { return new TfrmVOrders(frmDM()); });
    PageRegistry::RegisterPage(volS(kVOrderPageId), [] { return new TfrmVOrder(frmDM().co()); });
    // The vendors page's Choose has written the vendor: the document is shown again with it.
    Vendors::SetChooseTarget([](int vorderId, int) { ShowVOrder(vorderId); });
}

} // namespace VOrders

TfrmVOrders::TfrmVOrders(DataModule& dm, QWidget* parent)
    : TListPage(vordersLabelled(dm.qryVOrders), vordersSpec(), parent), m_dm(dm) {
    // The grid is read-only: a row is opened through Show, a double-click or Return.
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnShow = AddCommandButton(volS("btnShow"), 11135, QStringLiteral("Show"), 0);
    connect(btnShow, &TVelmorButton::clicked, this, &TfrmVOrders::btnShowClick);
    connect(grdList, &QAbstractItemView::doubleClicked, this, [this] { btnShowClick(); });
    BackOffice::AddGridCommands(grdList, {{btnShow, QKeySequence(Qt::Key_Return)},
                                          {btnNew, QKeySequence(Qt::Key_Insert)},
                                          {btnDelete, QKeySequence(Qt::Key_Delete)}});
}

// The type is stored in VOrders state, not in the page.
int TfrmVOrders::DocType() const { return VOrders::ListDocType(); }

void TfrmVOrders::SetDocType(int type) {
    // A type outside 0 to 2 is stored as 0.
    VOrders::SetListDocType(type >= 0 && type <= 2 ? type : 0);
    setWindowTitle(VOrders::ListCaption(type));
    // A hidden page is not re-queried here; showEvent refreshes it when it is next shown.
    if (isVisible())
        RefreshList();
}

void TfrmVOrders::RefreshList() {
    try {
        // The vendor lookup is opened the first time and refreshed after that.
        if (!m_dm.qryVendorLookup.isOpen())
            m_dm.qryVendorLookup.open();
        else
            m_dm.qryVendorLookup.refresh();
        Db::DataSet& list = m_dm.qryVOrders;
        // The query is closed before the parameter is set, so the next open runs with the new
        // type.
        list.close();
        list.setParam(volS("ordertype"), DocType());
        list.open();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    UpdateCommands();
}

int TfrmVOrders::CurrentVOrderId() const {
    const Db::DataSet& list = m_dm.qryVOrders;
    // A closed list or a list without a current row gives 0. btnShowClick and DeleteClick treat 0
    // as "nothing selected".
    if (!list.isOpen() || list.currentRow() < 0)
        return 0;
    return list.keyValue().toInt();
}

void TfrmVOrders::showEvent(QShowEvent* e) {
    TListPage::showEvent(e);
    // Only shows the program starts trigger a refresh; spontaneous show events from the window
    // system do not.
    if (!e->spontaneous())
        RefreshList();
}

void TfrmVOrders::btnShowClick() {
    if (const int id = CurrentVOrderId())
        VOrders::ShowVOrder(id);
}

void TfrmVOrders::NewClick() { VOrders::ShowVOrder(0); }

void TfrmVOrders::DeleteClick() {
    const int id = CurrentVOrderId();
    if (id == 0)
        return;
    const QString question = Tr(654, "Are you sure you want to delete it?");
    // m_ask, when set, replaces the standard Yes/No question, which uses the window title.
    if (!(m_ask ? m_ask(question) : Services::AskYesNo(windowTitle(), question)))
        return;
    // The list is closed before the document is loaded and deleted, and RefreshList opens it again
    // at the end.
    m_dm.qryVOrders.close();
    VOrders::LoadVOrder(id);
    // The deletion runs through the document page's logic. When that page cannot be found, nothing
    // is deleted but the list is still refreshed.
    if (auto* page = qobject_cast<TfrmVOrder*>(PageRegistry::PageOf(volS(VOrders::kVOrderPageId)))) {
        page->PageLogic().Open();
        page->PageLogic().Delete();
    }
    RefreshList();
}
