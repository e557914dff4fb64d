#include "app/Startup.h"
#include "app/shutdown/QuitOnSignal.h"

#include "app/OrderServices.h"
#include "app/ReceiptMailService.h"
#include "app/WidgetPrompt.h"
#include "app/WebServerWiring.h"
#include "app/main/MainCommands.h"
#include "app/main/MainWindow.h"
#include "app/welcome/WelcomeForm.h"
#include "app/welcome/WelcomeLogic.h"
#include "app/main/MainOrderActionsHost.h"
#include "app/preferences/PreferencesForm.h"
#include "app/security/SecRolesPage.h"
#include "backoffice/clients/Clients.h"
#include "backoffice/clients/ClientsForm.h"
#include "backoffice/inventory/InvChange.h"
#include "backoffice/items/ChooseItemForm.h"
#include "backoffice/settings/PropSettingsForm.h"
#include "backoffice/paymethods/PayMethodsForm.h"
#include "backoffice/setup/ChooseClientTypeForm.h"
#include "backoffice/setup/ChooseCurrentLocationsForm.h"
#include "backoffice/nprinters/NPrintersForm.h"
#include "backoffice/categories/ItemCatsForm.h"
#include "reports/accounting/AccountingPages.h"
#include "backoffice/inventory/PhysInvForm.h"
#include "backoffice/inventory/InventoryPrint.h"
#include "backoffice/inventory/TSlipForm.h"
#include "reports/html/client/TransferSlip.h"
#include "reports/inventory/PhysInvReport.h"
#include "reports/centre/ReportsForm.h"
#include "backoffice/shifts/ShiftsForm.h"
#include "backoffice/tasks/TasksForm.h"
#include "backoffice/modifiers/ItemModsForm.h"
#include "backoffice/pricing/PricingPagesForm.h"
#include "backoffice/setup/SetupPagesForm.h"
#include "backoffice/tables/TablesForm.h"
#include "backoffice/vendors/VendorsForm.h"
#include "backoffice/purchasing/VOrderForm.h"
#include "backoffice/purchasing/VOrdersForm.h"
#include "backoffice/workers/WorkersForm.h"
#include "backoffice/notes/NotesForm.h"
#include "backoffice/emailsender/EmailSenderForm.h"
#include "reports/engine/BillPage.h"
#include "reports/html/HtmlViewerService.h"
#include "reports/invoice/InvoiceReport.h"
#include "reports/purchasing/VendorDocReport.h"
#include "reports/html/client/AccountStatement.h"
#include "reports/html/client/ClientOverdue.h"
#include "reports/html/client/Deposit.h"
#include "reports/html/ViewReport.h"
#include "reports/html/hotel/Reservation.h"
#include "reports/html/hotel/Folio.h"
#include "core/services/HotelPages.h"
#include "core/data/DataModule.h"
#include "core/prefs/Prefs.h"
#include "core/services/ClientTypeChooser.h"
#include "core/services/MultiChoice.h"
#include "core/services/OrderPrompts.h"
#include "core/services/OrderScreen.h"
#include "core/services/Subsystems.h"
#include "core/services/TemplatePicker.h"
#include "core/services/YesNo.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/text/Tr.h"
#include "core/worklog/WorkerLog.h"
#include "devices/CounterDevices.h"
#include "devices/DeviceHolder.h"
#include "devices/bill/BillConfigForm.h"
#include "devices/bill/BillRenderer.h"
#include "exchange/upgrade/NewDatabase.h"
#include "hotel/charges/RoomCharges.h"
#include "hotel/data/HotelData.h"
#include "hotel/reservations/ReservationForm.h"
#include "hotel/setup/HotelSetupForm.h"
#include "hotel/stay/StayForm.h"
#include "exchange/storesync/StoreSyncForm.h"
#include "exchange/access/DbConvForm.h"
#include "exchange/backup/Backup.h"
#include "platform/instance/SingleInstance.h"
#include "reports/drawer/BeginCash.h"
#include "reports/drawer/DrawerCommands.h"
#include "reports/drawer/MediaTotals.h"
#include "reports/xzout/XZOutReports.h"
#include "core/services/EndOfDay.h"
#include "reports/endofday/EndOfDayService.h"
#include "reports/endofday/EndOfDayToolbar.h"
#include "widgets/button/VelmorButton.h"
#include "sales/billtags/OrderBillTagsService.h"
#include "sales/cards/ReadCardLogic.h"
#include "sales/giftcards/GiftCardPrompts.h"
#include "sales/modifiers/ChooseModPrompts.h"
#include "sales/giftcards/GiftCardsPage.h"
#include "sales/linedialogs/LineOrderPrompts.h"
#include "backoffice/items/ItemsForm.h"
#include "sales/order/OrderScreen.h"
#include "sales/order/OrderDialogs.h"
#include "sales/payment/TakePayment.h"
#include "sales/split/SplitOrderForm.h"
#include "sales/tablesplan/TablesPlanForm.h"
#include "sales/kitchen/KitchenBarForm.h"
#include "widgets/choose/Tip.h"
#include "widgets/dialogs/ChooseTemplateForm.h"
#include "widgets/dialogs/DlgYesNo.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/prompts/PlainOrderPrompts.h"
#include "sales/orderdialogs/ChooseWorker.h"
#include "sales/orderdialogs/KeptDialogs.h"
#include "sales/orderlist/OrdersForm.h"
#include "core/util/ProgramLog.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/touch/TouchPanel.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>

// The product line is chosen when building (CMake's VELMOR_FLAVOUR) and read here only.
#ifndef VELMOR_FLAVOUR
#error "VELMOR_FLAVOUR is given by src/app/CMakeLists.txt"
#endif

namespace MainParts {

namespace {
// A new workstation gets its database on the first start, so that the log-on has one to open.
void ensureFirstDatabase(DataModule& dm, Services::IPrompt& prompt) {
    const QString path = dm.DataFolder() + QStringLiteral("vantor.fdb");
    if (QFile::exists(path) || QFile::exists(dm.ConfigFilePath()))
        return;
    dm.EnsureDataFolder();
    QString error;
    prompt.setBusy(true);
    const bool created = Upgrade::CreateNewDatabase(Db::ParseLocation(path), &error);
    prompt.setBusy(false);
    if (!created)
        prompt.error(QString(),
                     Tr(180, QStringLiteral("Error when trying to connect to DB:")) + QLatin1Char(' ') + error);
}
} // namespace

AppForms::~AppForms() = default;

// The main window's End of Day command runs the end of day (its order list is refreshed when that
// answers true) and its End of Day button shows the end-of-day toolbar.
void RegisterEndOfDayCommands() {
    PageRegistry::RegisterCommand(QString::fromLatin1(MainParts::CommandIds::EndOfDay),
                                  [](int) { return Services::EndOfDay().RunEndOfDay(); });
    PageRegistry::RegisterCommand(QString::fromLatin1(MainParts::CommandIds::EndOfDayToolbar), [](int) {
        Services::EndOfDay().ShowEndOfDayToolbar();
        return true;
    });
}

// The order screen's whole-order commands: Transfer Order (F4 and More Actions) and the order list's
// refund of a closed order, which makes the new refund order the order screen's current document.
void RegisterWholeOrderCommands() {
    PageRegistry::RegisterCommand(QString::fromLatin1(MainParts::CommandIds::TransferOrder), [](int) {
        if (!POSUtils::CreateOrderPage() || !frmOrder)
            return false;
        frmOrder->TransferOrder();
        return true;
    });
    PageRegistry::RegisterCommand(QString::fromLatin1(MainParts::CommandIds::RefundOrder), [](int orderId) {
        if (orderId <= 0 || !POSUtils::CreateOrderPage() || !frmOrder)
            return false;
        // A refund is an order (the list refunds orders), whatever the screen held last. The caller then
        // shows the order screen, whose show loads the refund order made current here.
        frmOrder->SetOrderKind(1);
        return frmOrder->RefundOrder(orderId);
    });
}

// The toolbar under the main window's button, running the main window's three drawer commands.
void ShowMainEndOfDayToolbar(TfrmMain* main) {
    if (!main)
        return;
    auto trigger = [main](const char* name) {
        return [main, name] {
            if (QAction* a = main->Action(QString::fromLatin1(name)))
                a->trigger();
        };
    };
    EndOfDayToolbar::ShowEndOfDayToolbar(
        main->ToolButton(QStringLiteral("btnEndOfDay")), main->ClientPanel(),
        {trigger("actEnterBeginCash"), trigger("actReconcileCashDrawer"), trigger("mniEndOfDay")});
}

void CreateAppForms(AppForms& forms) {
    forms.dataModule = std::make_unique<DataModule>();
    SetDataModule(forms.dataModule.get());
    // Warnings and errors are kept in the data folder: a till started from the desktop shows no terminal.
    ProgramLog::Install(forms.dataModule->DataFolder() + QLatin1String(ProgramLog::kFileName));
    ensureFirstDatabase(*forms.dataModule, Services::Prompt());
    forms.mainWindow = std::make_unique<TfrmMain>(*forms.dataModule, DeviceHolder::MakeDefault());
    ReadCard::SetCardReader(&forms.mainWindow->Devices().POSMSR());
    {
        TfrmMain* mw = forms.mainWindow.get();
        Bill::BillRenderer::Hooks hooks;
        hooks.closeOrder = [] { Services::OrderScreen().CloseOrderFlow(); };
        hooks.logOff = [mw] {
            if (QAction* logOff = mw->Action(QStringLiteral("actLogOff")))
                logOff->trigger();
        };
        // A bill or a drawer without its device named opens the bill configuration.
        BillConfig::SetCashDrawer(&mw->Devices().POSCashDrawer());
        hooks.showBillConfig = [] { BillConfig::ShowBillConfig(BillConfig::kBillMode); };
        forms.billPrinting = std::make_unique<Bill::ScopedBillPrinting>(mw->Devices().POSPrinter(),
                                                                        mw->Devices().POSCashDrawer(), hooks);
    }
    XZOutReports::Output().printer = [mw = forms.mainWindow.get()] { return &mw->Devices().POSPrinter(); };
    WorkersPage::RegisterPage([mw = forms.mainWindow.get()] { return &mw->Devices().POSScanner(); },
                              [mw = forms.mainWindow.get()] { return &mw->Devices().POSMSR(); });
    // View > Clients... and the order screen's Choose Client (mode 1); the page takes over the scanner and
    // the card reader for client cards while it is shown.
    Clients::RegisterPage([mw = forms.mainWindow.get()] { return &mw->Devices().POSScanner(); },
                          [mw = forms.mainWindow.get()] { return &mw->Devices().POSMSR(); });
    Clients::SetStatementCommand(
        [mw = forms.mainWindow.get()](int clientId) { Reports::ShowAccountStatement(clientId, mw); });
    Clients::SetOverdueSource(
        [](Db::Database& db, int clientId) { return Reports::ClientOverdue(db, clientId, 1, 30000); });
    forms.loggedIn = forms.mainWindow->FormCreate();
    if (forms.mainWindow->ConfigCorrupt())
        return;
    forms.hotelData = Services::Makers().hotelData();
    if (!forms.loggedIn)
        return;
    // The order screen exists only after a successful log-on; it is shown by the first show.
    OrderScreen::RegisterOrderPage([dm = forms.dataModule.get()]() -> Db::Database& { return dm->co(); },
                                   [mw = forms.mainWindow.get()] { return &mw->Devices().POSScanner(); },
                                   [mw = forms.mainWindow.get()] { return &mw->Devices().POSPrinter(); });
    POSUtils::CreateOrderPage();
    // Split Order and Divide Order work on the order screen's current order.
    SplitOrder::RegisterCommands([mw = forms.mainWindow.get()] { return &mw->Devices().POSPrinter(); });
    // Print Invoice has an invoice signed by the receipt printer's e-invoice driver.
    OrderScreenDialogs::SetInvoicePrinter([mw = forms.mainWindow.get()] { return &mw->Devices().POSPrinter(); });
    forms.reportsData = Services::Makers().reportsData();
}

void SetProductFlavour(int flavour) {
    POSUtils::SetProductFlavour(flavour);
    QApplication::setApplicationDisplayName(About::ProductTitle(flavour));
}

int Run(QApplication& app) {
    POSUtils::SetAppFolder(QCoreApplication::applicationDirPath());
    CheckPrevious::SingleInstance guard(CheckPrevious::InstanceName(QCoreApplication::applicationFilePath()));
    if (CheckPrevious::RestoreIfRunning(guard, POSUtils::AppFolder()))
        return 0; // the running instance was asked to come to the front; nothing is created or saved
    QApplication::setApplicationName(QStringLiteral("Velmor Counterline"));
    SetProductFlavour(VELMOR_FLAVOUR);

    WidgetPrompt prompt;
    Services::SetPrompt(&prompt);
    agTranslator::InstallFormTranslation();
    Inventory::InstallStockEngine();
    CounterDevices::InstallPartsMaker();
    Services::SetYesNo(&DlgYesNo::Service());
    AppServices::OrderPostingService orderPosting;
    Services::SetOrderPosting(&orderPosting);
    AppServices::ClockInService clockIn;
    Services::SetClockIn(&clockIn);
    PlainOrderPrompts orderPrompts;
    LineDialogs::LineOrderPrompts linePrompts(orderPrompts);
    ChooseMod::ModifierOrderPrompts modifierPrompts(linePrompts);
    ChooseWorker::WorkerChooserPrompts workerChooser(modifierPrompts);
    GiftCards::GiftCardOrderPrompts giftCardPrompts(workerChooser);
    Services::SetOrderPrompts(&giftCardPrompts);
    WidgetMultiChoice multiChoice;
    Services::SetMultiChoice(&multiChoice);
    MainParts::Parts().workerLogger = [] { return WorkerLog::MakeWorkerLogger(frmDM().co()); };
    Services::SetTemplatePicker(&ChooseTemplateForm::Picker());
    ChooseItem::InstallItemChooser();
    ChooseClientType::InstallClientTypeChooser();
    Inventory::SetInvMethodSource([] { return Preferences::Prefs()->InvMethod; });
    PageRegistry::RegisterPage(QStringLiteral("SecRoles"), [] { return new TfrmSecRoles(frmDM()); });
    GiftCards::RegisterGiftCardsPage();
    OrderList::RegisterOrdersPage();
    // The set-up lists of the Configuration menu, the current-locations dialog and the SQL console.
    SetupPages::RegisterPages();
    PayMethodsPage::RegisterPage();
    TablesPage::RegisterPage();
    TfrmTablesPlan::RegisterPage();
    NPrinters::RegisterPage();
    PricingPages::RegisterPages();
    TfrmItemCats::RegisterPage();
    AccountingPages::RegisterPages();
    EmailSenderPage::RegisterPage();
    // View > Reports...: the report centre, its location combos filled by the set-up's fillers.
    Reports::Hooks().fillSalesLocations = [](QComboBox* c) { ChooseCurrentLocations::FillSalesLocations(c, true); };
    Reports::Hooks().fillStockLocations = [](QComboBox* c) { ChooseCurrentLocations::FillStockLocations(c, true); };
    Reports::RegisterReportCentre();
    TfrmShifts::RegisterPage();
    // View > Tasks...: the to-do tree.
    TfrmTasks::RegisterPage();
    TfrmPhysInv::RegisterPage();
    TfrmNotes::RegisterPage();
    // The inventory pages print through the reports: the slip document, the count layouts and list.
    InventoryPrint::SetTransferSlipPrint([](int tslipId) { Reports::ShowTransferSlip(tslipId); });
    InventoryPrint::SetPhysInvPrint([](int layout, const QStringList& fields, const QVector<QVector<QVariant>>& rows,
                                       const QString& name) { Reports::ShowPhysInvLayout(layout, fields, rows, name); },
                                    [](const QString& table) { Reports::ShowPhysInvHtml(table); });
    TfrmItemMods::RegisterPage();
    TfrmKitchenBar::RegisterPage();
    // Purchasing > Vendors..., also the vendor picker of a vendor document.
    Vendors::RegisterPage();
    // Purchasing > Purchase Orders / Receive Vouchers / Return Vouchers: the list page "VendorDocs",
    // the document page, and the vendor picker's way back to the document.
    VOrders::RegisterPages();
    StoreSync::RegisterPage();
    Services::SetVendorDocPrintout(&VendorDocReport::TheVendorDocPrintoutService());
    Services::SetHtmlViewer(&ViewReport::HtmlViewerService());
    // The log-on converts an old Access database it is pointed at.
    Services::SetAccessConversion(&DBConv::TheAccessConversionService());
    // A client's deposit offers its receipt: in the viewer, or on the bill printer.
    static Reports::TDepositDocument depositDocument;
    DBLogic::SetDepositDocument(&depositDocument);
    // The receipt printer's "Alternative" module prints the bill page through the band report engine.
    Services::SetBillPage(&ReportEngine::TheBillPageService());
    // The order screen's Print Invoice shows the built-in invoice layout when templates are off.
    Services::SetInvoicePrintout(&InvoiceReport::TheInvoicePrintoutService());
    // The main window's Gift Cards command opens the page to keep cards, never in a sale's choose mode.
    PageRegistry::RegisterCommand(QString::fromLatin1(MainParts::CommandIds::GiftCards), [](int) {
        GiftCards::ShowGiftCards(0);
        return true;
    });
    MainParts::Parts().welcome = [] { Welcome::ShowWelcome(); };
    // The drawer commands of the Action menu; a reconciliation that was done refreshes the order list.
    PageRegistry::RegisterCommand(QString::fromLatin1(MainParts::CommandIds::EnterBeginCash),
                                  [](int) { return BeginCash::EnterBeginCash(); });
    PageRegistry::RegisterCommand(QString::fromLatin1(MainParts::CommandIds::ReconcileCashDrawer),
                                  [](int) { return MediaTotals::ReconcileDrawer(); });
    RegisterEndOfDayCommands();
    RegisterWholeOrderCommands();
    BillConfig::RegisterBillConfig();
    PageRegistry::RegisterCommand(QStringLiteral("PropSettings"), [](int) {
        PropSettings::ShowPropSettings();
        return true;
    });
    TfrmTip tip;
    tip.InstallAsAsker();
    Backup::BackupService backup;
    Services::SetBackup(&backup);
    TakePayment::InstallPaymentWindow();
    Drawer::DrawerCommands drawerCommands;
    DBLogic::SetShiftCommands(&drawerCommands);
    ReceiptMailService receiptMail;
    Services::SetReceiptMail(&receiptMail);
    EndOfDay::EndOfDayService endOfDay;
    Services::SetEndOfDay(&endOfDay);

    AppForms forms;
    // Configuration > Menu Items...: the page takes over the counter's scanner while it is shown.
    ItemsPageForm::RegisterPage([&forms]() -> Services::IPOSScanner* {
        return forms.mainWindow ? &forms.mainWindow->Devices().POSScanner() : nullptr;
    });
    // Inventory > Transfer Slips...: the slip page takes over the scanner while it is shown.
    TfrmTSlip::RegisterPages([&forms]() -> Services::IPOSScanner* {
        return forms.mainWindow ? &forms.mainWindow->Devices().POSScanner() : nullptr;
    });
    modifierPrompts.SetScanner(
        [&forms] { return forms.mainWindow ? &forms.mainWindow->Devices().POSScanner() : nullptr; });
    ChooseWorker::SetScannerSource([&forms]() -> Services::IPOSScanner* {
        return forms.mainWindow ? &forms.mainWindow->Devices().POSScanner() : nullptr;
    });
    TfrmVOrder::SetScannerSource([&forms]() -> Services::IPOSScanner* {
        return forms.mainWindow ? &forms.mainWindow->Devices().POSScanner() : nullptr;
    });
    VOrders::SetBillPrinterSource([&forms]() -> const Services::IPOSPrinter* {
        return forms.mainWindow ? &forms.mainWindow->Devices().POSPrinter() : nullptr;
    });
    // The hotel: its data module, its set-up pages and the daily room charges, whose taxes ask the
    // receipt printer whether its fiscal driver is the e-invoice kind.
    Hotel::InstallHotelDataMaker();
    HotelPages::RegisterPages();
    // Hotel > Reservations..., the reservation page and the Clients page's guest of a reservation.
    StayResPages::RegisterPages();
    // Print Reservation: the reservation document in the viewer (the page has set its mail subject).
    StayRes::SetPrintout([](int clientId, int reservationId) {
        try {
            ViewReport::ShowHtmlReport(TReservation(frmDM().co(), reservationId, clientId).Render());
        } catch (const Db::SqlError& e) {
            Services::Prompt().error(QString(), e.message());
        }
    });
    // The stay page (Services::ShowStay, the Clients page's guest and payer) and the stays list.
    Stay::RegisterStayPages();
    Services::SetFolioDocuments(&Reports::TheFolioDocuments());
    HotelDBLogic::SetBillPrinterSource([&forms]() -> const Services::IPOSPrinter* {
        return forms.mainWindow ? &forms.mainWindow->Devices().POSPrinter() : nullptr;
    });
    // The reservation printout prices its nights as the charges are posted.
    HotelDBLogic::InstallRoomChargePlanner();
    // After OK the new scanner and card-reader names go to the main window's devices.
    Preferences::RegisterPreferencesCommand(
        [&forms]() -> DeviceHolder* { return forms.mainWindow ? &forms.mainWindow->Devices() : nullptr; });
    endOfDay.SetToolbar([&forms] { ShowMainEndOfDayToolbar(forms.mainWindow.get()); });
    MainOrderActionsHost mainOrderActions([&forms] { return forms.mainWindow.get(); });
    Services::SetMainOrderActions(&mainOrderActions);
    // The report and command servers the main window starts after the log-on when they are switched on.
    AppWeb::InstallWebServers([&forms] { return forms.mainWindow.get(); });
    // A second start brings this one to the front: the log-on dialog while it is open, else the main
    // window, restored to the state it had before it was minimised.
    QObject::connect(&guard, &CheckPrevious::SingleInstance::restoreRequested, &app, [&forms] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            window = forms.mainWindow.get();
        if (!window || !window->isVisible())
            return;
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    });
    QuitOnSignal quitOnSignal;
    quitOnSignal.Install();
    // The order's bill and payment tags, over the order screen's current order.
    BillTags::ScopedOrderBillTags orderBillTags(
        {[&forms]() -> Db::Database& { return forms.dataModule->co(); },
         [&forms]() -> Services::IPOSPrinter* {
             return forms.mainWindow ? &forms.mainWindow->Devices().POSPrinter() : nullptr;
         },
         [&forms] { return forms.dataModule ? forms.dataModule->DataFolder() : QString(); },
         {}});
    CreateAppForms(forms);
    quitOnSignal.Install(); // the database engine put its own handlers in when it attached
    int rc = 0;
    if (forms.loggedIn && !quitOnSignal.Requested()) {
        TfrmMain* main = forms.mainWindow.get();
        main->showMaximized();
        rc = app.exec();
    }
    forms.reportsData.reset();
    forms.billPrinting.reset();
    BillConfig::SetCashDrawer(nullptr);
    Services::SetMainOrderActions(nullptr);
    ReadCard::SetCardReader(nullptr);
    TouchPanel::FreeTouchPanel();
    ChooseWorker::SetScannerSource({});
    TfrmVOrder::SetScannerSource({});
    VOrders::SetBillPrinterSource({});
    HotelDBLogic::SetBillPrinterSource({});
    Services::SetVendorDocPrintout(nullptr);
    OrderDialogs::FreeKeptDialogs();
    forms.mainWindow.reset(); // shut-down steps: settings and configuration file written
    forms.hotelData.reset();
    SetDataModule(nullptr);
    forms.dataModule.reset();
    agTranslator::RemoveFormTranslation();
    TakePayment::RemovePaymentWindow();
    Services::SetReceiptMail(nullptr);
    DBLogic::SetDepositDocument(nullptr);
    Services::SetFolioDocuments(nullptr);
    Services::SetStayOpener({});
    Services::SetTemplatePicker(nullptr);
    Services::SetClientTypeChooser(nullptr);
    Clients::RemoveClientChooser();
    Clients::SetStatementCommand({});
    Clients::SetOverdueSource({});
    DBLogic::SetShiftCommands(nullptr);
    XZOutReports::Output().printer = nullptr;
    Services::SetMultiChoice(nullptr);
    Services::SetOrderPrompts(nullptr);
    Services::SetClockIn(nullptr);
    Services::SetOrderPosting(nullptr);
    Services::SetYesNo(nullptr);
    Services::SetPrompt(nullptr);
    Services::SetBackup(nullptr);
    Services::SetEndOfDay(nullptr);
    return rc;
}

} // namespace MainParts
