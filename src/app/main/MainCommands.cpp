#include "app/main/MainCommands.h"

#include "core/prefs/Prefs.h"
#include "core/services/Backup.h"
#include "core/services/BillPrinting.h"
#include "core/services/MainPages.h"
#include "core/services/OrderScreen.h"
#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QWidget>

namespace MainParts {

namespace {
QString mcId(const char* id) { return QString::fromLatin1(id); }

// A page of the registry, made once, with a caption of its mode; shown afterwards by the caller.
QWidget* mcModePage(const char* id, const QString& caption, int textId) {
    QWidget* page = PageRegistry::CreatePage(mcId(id), caption, textId);
    PageRegistry::SetPageCaption(page, caption, textId);
    return page;
}
} // namespace

bool TMainCommands::Run(const QString& id, const QString& caption, int textId, int arg) {
    return PageRegistry::RunCommand(id, arg, caption, textId);
}

// ---- Order flow

void TMainCommands::NewOrder() {
    // Without an order screen (no log-on yet, or a build without one) its placeholder is shown.
    if (!POSUtils::CreateOrderPage()) {
        Run(QStringLiteral("NewOrder"), QStringLiteral("New Order"), 5);
        return;
    }
    POSUtils::OpenOrderPage(1, 0);
}
void TMainCommands::NewQuote() {
    if (!POSUtils::CreateOrderPage()) {
        Run(QStringLiteral("NewQuote"), QStringLiteral("New Quote"), 2032);
        return;
    }
    POSUtils::OpenOrderPage(0, 0);
}

void TMainCommands::ShowOrdersPage(int kind) {
    const QString caption = kind == 1 ? QStringLiteral("Orders") : QStringLiteral("Quotes");
    QWidget* page = mcModePage(CommandIds::Orders, caption, kind == 1 ? 170 : 906);
    if (auto* list = dynamic_cast<Services::IOrderListPage*>(page))
        list->SetOrderKind(kind);
    POSUtils::ShowPage(page);
}

void TMainCommands::CloseOrder() {
    const auto& settings = POSUtils::Settings();
    if (POSUtils::ProductFlavour() == 0 && settings.PrintNotifsBeforeCloseOrder)
        Services::BillPrinting().PrintNotifications();
    // Loaded with the settings (and again by the bill renderer), so the first close of a run sees it.
    if (settings.CashDrawerMode == 2)
        Services::BillPrinting().OpenCashDrawer();
    Services::OrderScreen().CloseOrderFlow();
    // What follows runs whether the order was closed or not.
    switch (Preferences::Prefs()->WindowAfterCloseOrder) {
    case 1: ShowOrdersPage(1); break;
    case 2: Clients(); break;
    case 3: m_host.ChooseTable(); break;
    default: break;
    }
    if (POSUtils::Settings().LogOffAfterCloseOrder)
        LogOff();
}

void TMainCommands::TransferOrder() { Run(mcId(CommandIds::TransferOrder), QStringLiteral("Transfer Order"), 221); }

void TMainCommands::SplitOrder() {
    const int orderId = Services::OrderScreen().OrderId();
    if (orderId <= 0)
        return;
    // Until the split dialog lands its placeholder is shown and the order is left alone.
    // The split moved lines: the table's open order is saved and loaded again. A split that did not
    // start (the screen's save failed) leaves the screen as it is.
    if (Run(mcId(CommandIds::SplitOrder), QStringLiteral("Split Order"), 218, orderId))
        m_host.TablesChange();
}

void TMainCommands::DivideOrder() {
    const int orderId = Services::OrderScreen().OrderId();
    if (orderId == 0)
        return;
    Run(mcId(CommandIds::DivideOrder), QStringLiteral("Divide Order"), 223, orderId);
}

void TMainCommands::ArrangeTablesPlan() {
    QWidget* page = PageRegistry::CreatePage(mcId(CommandIds::TablesPlan), QStringLiteral("Tables Plan"), 352);
    if (auto* plan = dynamic_cast<Services::ITablesPlanPage*>(page)) {
        plan->SetPlanMode(0);
        plan->LoadTables();
    }
    POSUtils::ShowPage(page);
}

void TMainCommands::ChooseTablesPlan() { m_host.ChooseTable(); }

void TMainCommands::LogOff() {
    // A focused Log Off button reports one press twice: every second activation is dropped.
    if (m_host.LogOffButtonHasFocus()) {
        if (m_logOffToggle) {
            m_logOffToggle = false;
            return;
        }
        m_logOffToggle = true;
    }
    if (!m_host.LogOn(true)) {
        m_host.EndProgram();
        return;
    }
    m_host.ShowOrderScreen();
}

// ---- Other commands

void TMainCommands::ShowVendorDocsPage(int type) {
    static const struct {
        int textId;
        const char* caption;
    } captions[] = {{650, "Purchase Orders"}, {646, "Receiving Vouchers"}, {648, "Return Vouchers"}};
    const int i = type >= 0 && type <= 2 ? type : 0;
    QWidget* page = mcModePage(CommandIds::VendorDocs, QString::fromLatin1(captions[i].caption), captions[i].textId);
    if (auto* docs = dynamic_cast<Services::IVendorDocsPage*>(page))
        docs->SetDocType(type);
    POSUtils::ShowPage(page);
}

void TMainCommands::Clients() { Run(mcId(CommandIds::Clients), QStringLiteral("Clients"), 269); }

void TMainCommands::GiftCards() { Run(mcId(CommandIds::GiftCards), QStringLiteral("Gift Cards"), 0); }

void TMainCommands::Preferences() {
    Run(mcId(CommandIds::Preferences), QStringLiteral("Preferences"), 10);
    m_host.RefreshUI();
    RefreshOrdersIfVisible();
}

void TMainCommands::EnterBeginCash() { Run(mcId(CommandIds::EnterBeginCash), QStringLiteral("Enter Begin Cash"), 342); }

void TMainCommands::ReconcileCashDrawer() {
    if (Run(mcId(CommandIds::ReconcileCashDrawer), QStringLiteral("Reconcile Cash Drawer"), 343))
        RefreshOrdersIfVisible();
}

void TMainCommands::EndOfDay() {
    if (Run(mcId(CommandIds::EndOfDay), QStringLiteral("End of Day"), 344))
        RefreshOrdersIfVisible();
}

void TMainCommands::EndOfDayToolbar() { Run(mcId(CommandIds::EndOfDayToolbar), QStringLiteral("End of Day"), 344); }

void TMainCommands::Stays() {
    // The hotel's stays list, made on first use; without the hotel's pages nothing opens.
    if (PageRegistry::HasPage(mcId(CommandIds::Stays)) || PageRegistry::PageOf(mcId(CommandIds::Stays)))
        Run(mcId(CommandIds::Stays), QStringLiteral("Stays"), 822);
}

void TMainCommands::Backup() {
    Services::IBackup& backup = Services::Backup();
    if (!backup.available()) {
        Services::Prompt().information(QString(), Services::BackupNotAvailableText());
        return;
    }
    backup.BackupData(true);
}

void TMainCommands::RefreshOrdersIfVisible() {
    if (QWidget* page = VisibleOrderList())
        if (auto* list = dynamic_cast<Services::IOrderListPage*>(page))
            list->RefreshList();
}

QWidget* TMainCommands::VisibleOrderList() {
    QWidget* page = PageRegistry::PageOf(mcId(CommandIds::Orders));
    return page && page->isVisible() ? page : nullptr;
}

} // namespace MainParts
